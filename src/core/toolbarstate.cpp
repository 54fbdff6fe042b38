/*
 * Turns toolbar buttons and the Copy menu item on or off through dataViews() hooks, naming buttons
 * by their toolbar position; toolbarKeys maps positions to keys, with null at index 0 and at each
 * separator.
 */
#include "core/toolbarstate.h"

#include "core/services.h"
#include "core/shared.h"

#include <QVariant>
#include <QWidget>

using namespace Hoofdmodule;

namespace {

// Toolbar keys by index, separators as empty entries.
const char *const toolbarKeys[] = {
    nullptr, "tbrNew", "tbrOpen", "tbrSave", "tbrPrint", nullptr, "tbrCopy", nullptr,
    "tbrProperties", "tbrGraphSettings", "tbrFont", "tbrSaveSettings", nullptr, "tbrMeasure",
    "tbrLogger", "tbrReceive", "tbrTransfer", nullptr, "tbrTable", "tbrRack", "tbrGraph",
    "tbrTerminal", nullptr, "tbrHor", "tbrVer", "tbrCascade", nullptr, "tbrHelp",
};

void enableToolbarButton(int knop, bool enabled)
{
    const auto &hook = dataViews().toolButtonEnabled;
    // Positions outside 1..27, separators and an unset hook do nothing.
    if (hook && knop >= 1 && knop < int(std::size(toolbarKeys)) && toolbarKeys[knop])
        hook(QString::fromLatin1(toolbarKeys[knop]), enabled);
}

} // namespace

void WerkbalkKnoppenAan(int knop) { enableToolbarButton(knop, true); }

void WerkbalkKnoppenUit(int knop) { enableToolbarButton(knop, false); }

// Position 11 is tbrSaveSettings.
void ActiverenKnopBewaren() { WerkbalkKnoppenAan(11); }

void InstellenWerkbalk()
{
    const DataViews &views = dataViews();
    if (!views.toolButtonEnabled && !views.menuItemEnabled)
        return;
    bool enable = false;
    const QWidget *active = views.activeWindow ? views.activeWindow() : nullptr;
    // Copy needs an active window and at least one row; the table window also needs a selection in
    // its current tab.
    if (active && AantalRijen >= 1) {
        enable = true;
        const TableSink *table = views.tabel;
        if (table && active->property("Tag").toString() == QLatin1String("tabel")
            && table->Geselecteerd(table->Tab()) == 0)
            enable = false;
    }
    // Position 6 is tbrCopy.
    enableToolbarButton(6, enable);
    if (views.menuItemEnabled)
        views.menuItemEnabled(QStringLiteral("mnuEditCopy"), enable);
}
