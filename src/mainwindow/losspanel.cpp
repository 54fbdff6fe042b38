#include "mainwindow/losspanel.h"

#include "core/datafile.h"
#include "mainwindow/mainwindow.h"
#include "platform/clock.h"
#include "platform/datetimetext.h"
#include "support/language.h"

#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>

namespace {

LossState state;
QPointer<QLabel> panel;

void show()
{
    if (!panel)
        return;
    const QString text = LossText(state);
    panel->setText(text);
    // Read whole: the other panels give way to it, and where the window is too narrow for
    // that, its tool tip holds it.
    panel->setToolTip(text);
    panel->setMinimumWidth(panel->sizeHint().width());
    panel->setVisible(!text.isEmpty());
}

} // namespace

QString LossText(const LossState &s)
{
    QStringList parts;
    // What holds now first: in a narrow window the end of the note is cut.
    if (s.lineLostAt.isValid())
        parts << Taaltekst(587).replace(QLatin1Char('#'), DateTimeText::format(s.lineLostAt));
    if (s.unwritten > 0) {
        QString text = Taaltekst(s.resumedAt.isValid() ? 584 : 502);
        text.replace(QStringLiteral("##"), QString::number(s.unwritten));
        text.replace(QLatin1Char('#'), DateTimeText::format(s.resumedAt));
        parts << text;
    }
    return parts.join(QStringLiteral(" | "));
}

void KoppelVerliesPaneel(mdiQLV2 &w)
{
    state = LossState();
    auto *label = new QLabel(w.statusBar());
    label->setObjectName(QStringLiteral("Loss"));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->hide();
    // Permanent: a message shown over the status bar's panels leaves this one in view.
    w.statusBar()->addPermanentWidget(label);
    panel = label;

    DataLog &log = DataLog::instance();
    QObject::connect(&log, &DataLog::unwrittenRecordsChanged, label, [](int count) {
        // None: a new run of logging, which ends every loss told before.
        if (count <= 0)
            state = LossState();
        else
            state.unwritten = count, state.resumedAt = QDateTime();
        show();
    });
    QObject::connect(&log, &DataLog::writingResumed, label, [](int missing) {
        state.unwritten = missing;
        state.resumedAt = DataLog::instance().resumedAt();
        show();
    });
    QObject::connect(&LanguageNotifier::instance(), &LanguageNotifier::languageLoaded, label,
                     [] { show(); });
}

void VerliesLijnTijdensLoggen()
{
    state.lineLostAt = Clock::current().now();
    show();
}
