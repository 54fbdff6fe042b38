/*
 * Connects the table window's edit commands and signals to the main window. Each menu handler
 * looks up the table behind the work area's current child window when it runs, not the table
 * passed in. Only the remark request keeps a guarded pointer to the given table, and it does
 * nothing once that table is deleted. The pop-up and refresh signals reuse the main window's Edit
 * menu.
 */
#include "mainwindow/tableeditmenu.h"

#include "core/datafile.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/menucommands.h"
#include "platform/dialogs.h"
#include "support/language.h"
#include "views/remarkdialog.h"
#include "views/table.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

using namespace Hoofdmodule;

namespace {

// Null when no child window is active, or when the active one holds something other than a table.
frmTabel *activeTable(mdiQLV2 &w)
{
    QMdiSubWindow *active = w.mdiArea()->currentSubWindow();
    return active ? qobject_cast<frmTabel *>(active->widget()) : nullptr;
}

} // namespace

void TabelBewerkMenu(mdiQLV2 &w)
{
    // The table's own pop-up is the Edit menu: the same rules decide what it offers.
    mnuEdit_Click(w);
}

void KoppelTabelBewerkingen(mdiQLV2 &w, frmTabel *tabel)
{
    // QPointer reads null once the table is deleted, so the remark handler below checks it before
    // use.
    QPointer<frmTabel> table = tabel;
    auto on = [&w](const char *name, std::function<void()> handler) {
        w.onMenuItem(QLatin1String(name), std::move(handler));
    };
    on("mnuClearLine", [&w] {
        if (frmTabel *t = activeTable(w))
            t->WissenSelectie();
    });
    on("mnuDeleteLine", [&w] {
        if (frmTabel *t = activeTable(w)) {
            t->ToonLijnSelectie();
            t->VerwijderSelectie();
        }
    });
    on("mnuEditInfo", [&w] {
        // Its shortcut works without the menu's refresh: no remarks while logging.
        frmTabel *t = activeTable(w);
        if (!t || LoggenActief)
            return;
        t->setFocus();
        // Remarks open only for the data file named by Meetbestandsnaam. For any other file, a
        // message with that name as its title is shown and nothing opens.
        if (currentDataFile() != Meetbestandsnaam) {
            WindowHost::current().message(Taaltekst(444), MsgBox::OkOnly | MsgBox::Exclamation,
                                          Meetbestandsnaam);
            return;
        }
        // Only a tab index of zero or more is passed on as a double-click on that grid.
        if (t->Tab() >= 0)
            t->MSHFlexGrid_DblClick(t->Tab());
    });
    // A refresh request runs the Edit menu's own click handler, so the menu's items follow the
    // same rules as when the user opens it.
    QObject::connect(tabel, &frmTabel::bewerkMenuBijwerken, &w, [&w] { TabelBewerkMenu(w); });
    // The pop-up shows the main window's Edit menu at the given point. If no menu of that name
    // exists, nothing happens.
    QObject::connect(tabel, &frmTabel::bewerkMenuGevraagd, &w, [&w](const QPoint &at) {
        if (QMenu *edit = w.menu("mnuEdit"))
            edit->popup(at);
    });
    QObject::connect(tabel, &frmTabel::opmerkingGevraagd, &w, [table](int grid, qint32 row) {
        if (table)
            ToonOpmerking(table, grid, row);
    });
}
