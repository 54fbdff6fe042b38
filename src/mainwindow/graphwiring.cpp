/*
 * Wires the Graph menu, each graph window's popup menu and several hook slots to the main window.
 * When the Graph menu opens, its enabling is refreshed from GraphMenuRules. A graph window's
 * menuGevraagd signal reuses that same menu as a popup, shows the popup's items, and then puts the
 * menu-bar layout back. The hooks let dialog, printing, table-edit and menu code reach graph
 * windows by number through GrafiekVenster, without holding window pointers.
 */
#include "mainwindow/graphwiring.h"

#include "core/services.h"
#include "core/shared.h"
#include "core/windowsettings.h"
#include "graph/graphsettingsdialog.h"
#include "graph/graphwindow.h"
#include "mainwindow/graphmenu.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/menucommands.h"
#include "printing/printdialog.h"
#include "printing/printrun.h"
#include "views/tableedits.h"

#include <QAction>
#include <QMenu>

using namespace Hoofdmodule;

namespace {

// nullptr when the active child is not a graph window.
frmGrafiek *activeGraph(mdiQLV2 &w) { return qobject_cast<frmGrafiek *>(activeChild(w)); }

// Items not found by name are skipped.
void applyVisibility(mdiQLV2 &w, const QHash<QString, bool> &visible)
{
    for (auto it = visible.cbegin(); it != visible.cend(); ++it)
        if (QAction *a = w.menuItem(it.key()))
            a->setVisible(it.value());
}

void mnuGraph_Click(mdiQLV2 &w)
{
    qint16 slot = 0;
    // The result of VolgendToestel from slot 0 serves as the valid-controller flag.
    const bool valid = VolgendToestel(slot);
    QWidget *active = activeChild(w);
    const GraphMenuEnabling e = GraphMenuRules(
        valid, AantalGrafieken, active ? active->property("Tag").toString() : QString());
    w.menuItem("mnuExtraSettingsGraph")->setEnabled(e.settings);
    w.menuItem("mnuGraphNew")->setEnabled(e.newGraph);
    // When New is enabled, the toolbar's graph button is refreshed as well.
    if (e.newGraph)
        w.InstellenKnopMenus();
}

void nieuweGrafiek(bool recorder)
{
    NewGraphHooks hooks;
    // A load that succeeds answers 1; anything else answers 2, and NieuweGrafiek then closes the
    // window and gives its number back.
    hooks.loadNewWindow = [](int g) -> qint16 { return LaadNieuweGrafiek(g) ? 1 : 2; };
    // The window's load already built its chart from the confirmed settings.
    hooks.unloadWindow = [](int g) {
        // A graph with no window is skipped.
        if (frmGrafiek *window = GrafiekVenster.bestaand(g))
            window->SluitDoorCode();
    };
    NieuweGrafiek(recorder, hooks);
}

} // namespace

void HerstelGrafiekMenu(mdiQLV2 &w) { applyVisibility(w, GraphMenuVisibility(false, {})); }

void KoppelGrafiekVenster(mdiQLV2 &w, frmGrafiek *graph)
{
    QObject::connect(graph, &frmGrafiek::menuGevraagd, &w, [&w](const QPoint &at) {
        QMenu *menu = w.menu("mnuGraph");
        if (!menu)
            return;
        // Both menus' enabling comes first: the popup's Copy follows Edit > Copy.
        mnuGraph_Click(w);
        mnuEdit_Click(w);
        applyVisibility(w, GraphMenuVisibility(true, {}));
        w.menuItem("mnuGraphCopy")->setEnabled(w.menuItem("mnuEditCopy")->isEnabled());
        w.menuItem("mnuGraphCopySettings")->setEnabled(true);
        w.menuItem("mnuGraphPasteSettings")->setEnabled(w.KopieerSetGraph);
        menu->exec(at);
        // Runs after exec returns, so the menu bar does not keep showing the popup's items.
        HerstelGrafiekMenu(w);
    });
}

void KoppelGrafieken(mdiQLV2 &w)
{
    graphSettingsDialogHook() = [](int g) -> qint16 {
        // A new graph's dialog starts on its lines; later ones where the user left it.
        const bool nieuw = WindowSettings::graph[size_t(g)].NieuweGrafiek;
        // A new graph's dialog is asked to start at 3; any other graph passes -1.
        return ToonGrafiekInstellingen(g, GrafiekVenster.bestaand(g), nieuw ? 3 : -1);
    };
    graphDirectPrintHook() = [](frmGrafiek &graph) { Printerkode::PrintDirect(&graph); };
    Printerkode::printDialogHooks().grafiek = [](int g) -> const PrintableGraph * {
        return GrafiekVenster.inGebruik(g);
    };
    tableEditHooks().hertekenGrafiek = [](int g) {
        if (frmGrafiek *window = GrafiekVenster.inGebruik(g))
            window->HertekenGrafiek();
    };
    tableEditHooks().isXYRecorder = [](int g) {
        const frmGrafiek *window = GrafiekVenster.inGebruik(g);
        return window && window->XYrecorder();
    };
    // A graph window keeps its settings in WindowSettings::graph: nothing to collect.
    menuHooks().graphApply = [](int g) {
        if (frmGrafiek *window = GrafiekVenster.inGebruik(g))
            window->HerInitialiseerGrafiek();
    };

    // Items missing from the menu are skipped, with no connection made.
    auto on = [&w](const char *name, auto handler) {
        if (QAction *a = w.menuItem(name))
            QObject::connect(a, &QAction::triggered, &w, handler);
    };
    if (QMenu *menu = w.menu("mnuGraph"))
        QObject::connect(menu, &QMenu::aboutToShow, &w, [&w] { mnuGraph_Click(w); });
    on("mnuExtraSettingsGraph", [&w] {
        QWidget *active = activeChild(w);
        // Does nothing with no active window or no graph; an open dialog is brought forward
        // instead of opening a second one.
        if (!active || AantalGrafieken <= 0)
            return;
        if (GrafiekInstellenOpen()) {
            BrengGrafiekInstellenNaarVoren();
            return;
        }
        const qint16 antwoord = GrafiekInstellingenCommando(
            active, active->property("Tag").toString(), [](int g) {
                if (frmGrafiek *window = GrafiekVenster.inGebruik(g))
                    window->HerInitialiseerGrafiek();
            });
        // The answer is kept in w.Antwoord; only 1 marks the settings as changed.
        w.Antwoord = antwoord;
        if (antwoord == 1)
            Hoofdmodule::markSettingsChanged();
    });
    on("mnuGraphNewTable", [] { nieuweGrafiek(false); });
    on("mnuGraphNewRecorder", [] { nieuweGrafiek(true); });
    on("mnuGraphCopy", [&w] {
        mnuEdit_Click(w);
        // Edit > Copy's enabling is refreshed first, so the copy acts exactly as that command
        // would.
        w.menuItem("mnuEditCopy")->trigger();
    });
    on("mnuGraphPrint", [&w] {
        if (frmGrafiek *graph = activeGraph(w))
            Printerkode::PrintDirect(graph);
    });
    on("mnuGraphCopySettings", [&w] { mnuEditCopySettings_Click(w); });
    // Paste in the popup is enabled only once settings have been copied (KopieerSetGraph).
    on("mnuGraphPasteSettings", [&w] { mnuEditPasteSettings_Click(w); });
}
