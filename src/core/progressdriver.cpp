/*
 * Drives the progress window: ToonVoortgang opens and sets it, StapVoortgang runs the event loop
 * once per step and reports a cancel, SluitVoortgang unloads it.
 */
#include "core/progressdriver.h"

#include "core/shared.h"
#include "platform/pump.h"
#include "support/progress.h"

#include <QProgressBar>

using namespace Hoofdmodule;

void ToonVoortgang(int minimum, int maximum, int waarde, const QString &tekst,
                   const QString &titel)
{
    FrmVoortgang &w = FrmVoortgang::instance();
    w.VoortgangTekst = tekst;
    w.show();
    if (!titel.isEmpty())
        w.setWindowTitle(titel);
    w.ProgressBar->setRange(minimum, maximum);
    w.ProgressBar->setValue(qBound(minimum, waarde, maximum));
    w.repaint();
    // Each new display clears a cancel left over from an earlier run.
    AfbrekenLaden = false;
}

void StapVoortgang(int waarde, bool *afgebroken)
{
    Pump::once();
    // A window unloaded meanwhile makes a step report no cancel and change nothing.
    if (!FrmVoortgang::isLoaded()) {
        if (afgebroken)
            *afgebroken = false;
        return;
    }
    FrmVoortgang &w = FrmVoortgang::instance();
    // A file that grows while it is read would pass the maximum.
    w.ProgressBar->setValue(qBound(w.ProgressBar->minimum(), waarde, w.ProgressBar->maximum()));
    const bool stop = w.VoortgangOnderbroken || Pump::ending();
    if (stop)
        AfbrekenLaden = true;
    if (afgebroken)
        *afgebroken = stop;
}

void SluitVoortgang()
{
    FrmVoortgang::unload();
}
