/*
 * Binds the main window's Edit, File, View, Window and Help menu items and toolbar buttons to
 * their commands, and carries most of those commands out. KoppelMenuCommandos is called once with
 * the main window. It makes each menu refresh its item states from the rule functions just before
 * it opens, registers handlers through onMenuItem, and routes most toolbar buttons to the trigger
 * of the matching menu item. Child windows are found by their widget's "Tag" property ("tabel",
 * "terminal", "meting<n>", "grafiek<n>"). Copy and paste of settings share the window's
 * KopieerSetTab, KopieerSetGraph and Rs fields, so a copy must come before a paste can do
 * anything. The relative-time commands change the global RelatieveTijd and TijdBasis, reload the
 * data file and store both values in the registry.
 */
#include "mainwindow/menucommands.h"

#include "core/datafile.h"
#include "core/conversions.h"
#include "core/datafilereader.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "instruments/terminal.h"
#include "mainwindow/datamenu.h"
#include "mainwindow/layout.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/menurules.h"
#include "mainwindow/sysinfo.h"
#include "mainwindow/toolbaricons.h"
#include "mainwindow/windowplacement.h"
#include "mainwindow/wiring.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/registry.h"
#include "printing/graphprint.h"
#include "printing/printablegraph.h"
#include "support/helpwindow.h"
#include "support/language.h"
#include "support/splash.h"
#include "support/utilities.h"
#include "support/wrappers.h"
#include "views/rack.h"
#include "views/table.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

using namespace Hoofdmodule;

namespace {

// A null widget gives an empty tag, so callers can test isEmpty or compare without a separate null
// check.
QString tagOf(const QWidget *w) { return w ? w->property("Tag").toString() : QString(); }

// Child windows that are shown (minimised ones too): hidden ones are not open for the user.
QList<QMdiSubWindow *> openSubWindows(mdiQLV2 &w)
{
    QList<QMdiSubWindow *> out;
    // Sub-windows whose widget carries no Tag are left out, so only the program's tagged child
    // windows count as open.
    for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
        if (!sub->isHidden() && !tagOf(sub->widget()).isEmpty())
            out << sub;
    return out;
}

QMdiSubWindow *activeSub(mdiQLV2 &w)
{
    // The work area can keep a hidden window as current; that case returns null, so callers treat
    // it as having no active window.
    QMdiSubWindow *sub = w.mdiArea()->currentSubWindow();
    return sub && !sub->isHidden() ? sub : nullptr;
}

QMdiSubWindow *subWithTag(mdiQLV2 &w, const QString &tag)
{
    // The comparison ignores case and the first match wins. Hidden and minimised windows match
    // too, so callers that need a visible window must test for it themselves, as windowsToPlace
    // does with shown().
    for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
        if (tagOf(sub->widget()).compare(tag, Qt::CaseInsensitive) == 0)
            return sub;
    return nullptr;
}

// Declared ahead because tile uses it; its body is in the second anonymous namespace further down.
void arrangeIcons(mdiQLV2 &w);

// For example, graph 3 gives the tag "grafiek3".
QString graphTag(int g) { return QStringLiteral("grafiek%1").arg(g); }

// A name that has no menu item is skipped without a word.
void enable(mdiQLV2 &w, const char *name, bool on)
{
    if (QAction *a = w.menuItem(QLatin1String(name)))
        a->setEnabled(on);
}

// An empty optional means the rules leave this button as it is.
void enableButton(mdiQLV2 &w, const char *key, std::optional<bool> on)
{
    if (!on)
        return;
    if (QAction *b = w.toolButton(QLatin1String(key)))
        b->setEnabled(*on);
}

void enableItem(mdiQLV2 &w, const char *name, std::optional<bool> on)
{
    if (on)
        enable(w, name, *on);
}

// With no windows or no active child, the rules receive false and the kind of a null widget.
void applyWindowMenuRules(mdiQLV2 &w)
{
    QWidget *active = activeChild(w);
    const WindowMenuState s = windowMenuRules(ZijnErVensters() && active, vensterKind(active));
    enable(w, "mnuWindowFont", s.font);
    enable(w, "mnuExtraSettingsGraph", s.graphSettings);
}

// Points to the data of the grid on the table's current tab. It is null when there is no table
// window.
GridData *currentTableGrid()
{
    frmTabel *t = TabelVenster();
    return t ? &t->MSHFlexGrid(t->Tab())->data() : nullptr;
}

// An invalid base is never written. A valid one is stored as text under Time/Base in the program's
// registry section.
void writeTimeSettings()
{
    if (TijdBasis.isValid())
        Registry::write(RegisterNaam, QStringLiteral("Time"), QStringLiteral("Base"),
                        DateTimeText::format(TijdBasis));
}

// The record time of a table row whose date and time cells are filled, in the whole seconds
// those cells show; invalid otherwise. A row logged live holds its time to the millisecond: as
// a reference that would put every later record a second short once the file is read back.
QDateTime rowMoment(const GridData &g, qint32 row)
{
    if (row < 1 || row >= g.rows() || g.textMatrix(row, 1).trimmed().isEmpty()
        || g.textMatrix(row, 2).trimmed().isEmpty())
        return QDateTime();
    const QDateTime moment = g.rowTime(row);
    // The milliseconds are dropped. For example, 12:00:05.734 becomes 12:00:05.000.
    return moment.addMSecs(-moment.time().msec());
}

// Toggles relative time. Turning it off reloads the file with absolute times. Turning it on takes
// the selected row as the new origin. When no row is selected, the toggle is undone. When the
// selected row has no valid time, relative time stays on with the old TijdBasis and without a
// reload.
void mnuRelatieveTijd_Click(mdiQLV2 &w)
{
    GridData *g = currentTableGrid();
    if (!g)
        return;
    RelatieveTijd = !RelatieveTijd;
    if (!RelatieveTijd) {
        LaadMeetbestand();
    } else {
        const qint32 row = g->rowSel();
        if (row > 0) {
            const QDateTime moment = rowMoment(*g, row);
            // Moves the current row to the selection, because Time origin reads row() and not
            // rowSel().
            g->setRow(row);
            if (moment.isValid()) {
                TijdBasis = moment;
                LaadMeetbestand();
                writeTimeSettings();
            }
        } else {
            RelatieveTijd = false;
        }
    }
    // The check mark and the stored value follow the final state, including the undo when no row
    // was selected. True is stored as "-1" and false as "0".
    w.menuItem("mnuRelatieveTijd")->setChecked(RelatieveTijd);
    Registry::write(RegisterNaam, QStringLiteral("Time"), QStringLiteral("Relative"),
                    RelatieveTijd ? QStringLiteral("-1") : QStringLiteral("0"));
}

// Works only while relative time is on. It takes the grid's current row as the new origin.
void mnuTimeOrigin_Click()
{
    GridData *g = currentTableGrid();
    if (!g || !RelatieveTijd)
        return;
    const qint32 row = g->row();
    // With no current row, relative time is switched off in memory only; there is no reload,
    // check-mark update or registry write here.
    if (row < 1) {
        RelatieveTijd = false;
        return;
    }
    const QDateTime moment = rowMoment(*g, row);
    if (!moment.isValid())
        return;
    TijdBasis = moment;
    LaadMeetbestand();
    writeTimeSettings();
}

// The windows the tile commands place, in slot and graph-number order.
struct Placed {
    QMdiSubWindow *table = nullptr;
    QMdiSubWindow *terminal = nullptr;
    QList<QMdiSubWindow *> racks;
    QList<QMdiSubWindow *> graphs;
    QList<QMdiSubWindow *> minimised;
};

// True only for a window that exists, is not hidden and is not minimised.
bool shown(QMdiSubWindow *sub) { return sub && !sub->isHidden() && !sub->isMinimized(); }

Placed windowsToPlace(mdiQLV2 &w)
{
    Placed p;
    for (QMdiSubWindow *sub : openSubWindows(w))
        if (sub->isMinimized())
            p.minimised << sub;
    QMdiSubWindow *table = subWithTag(w, QStringLiteral("tabel"));
    QMdiSubWindow *terminal = subWithTag(w, QStringLiteral("terminal"));
    p.table = shown(table) ? table : nullptr;
    p.terminal = shown(terminal) ? terminal : nullptr;
    // Only slots that ToestelGeldig accepts are looked at, in slot order, by the tags "meting1",
    // "meting2" and so on.
    for (int d = 1; d <= MaxToestellen; ++d)
        if (ToestelGeldig(d))
            if (QMdiSubWindow *sub = subWithTag(w, QStringLiteral("meting%1").arg(d)); shown(sub))
                p.racks << sub;
    for (int g = 1; g <= MaxGrafieken; ++g)
        if (QMdiSubWindow *sub = subWithTag(w, graphTag(g)); shown(sub))
            p.graphs << sub;
    return p;
}

// An empty rectangle leaves the window where it is. A maximised window is restored first, so that
// the new geometry becomes its normal one.
void put(QMdiSubWindow *sub, const std::optional<QRect> &r)
{
    if (!sub || !r)
        return;
    if (sub->isMaximized())
        sub->showNormal();
    sub->setGeometry(*r);
}

void tile(mdiQLV2 &w, bool vertical)
{
    // The tile commands leave the settings' changed flag alone.
    arrangeIcons(w);
    // Icons are arranged before this, so the icon tops read below already stand in their band.
    // BerekenVensterMaat turns those tops into the height the icons take.
    const Placed p = windowsToPlace(w);
    std::vector<int> iconTops;
    for (QMdiSubWindow *sub : p.minimised)
        iconTops.push_back(sub->y());
    TegelInvoer in;
    in.client = w.mdiArea()->viewport()->size();
    in.iconBand = BerekenVensterMaat(in.client.height(), iconTops);
    in.table = p.table != nullptr;
    in.terminal = p.terminal != nullptr;
    in.racks = int(p.racks.size());
    in.graphs = int(p.graphs.size());
    // A window is never made smaller than its title bar, frame and controls can hold; each
    // band is judged by its own windows, not by the largest of all.
    const auto smallest = [](const QList<QMdiSubWindow *> &subs) {
        // The smallest size starts at 1×1, so an empty band still gives a positive minimum.
        QSize m(1, 1);
        for (QMdiSubWindow *sub : subs)
            m = m.expandedTo(sub->minimumSizeHint());
        return m;
    };
    if (p.table)
        in.tableMinimum = smallest({p.table});
    if (p.terminal)
        in.terminalMinimum = smallest({p.terminal});
    in.rackMinimum = smallest(p.racks);
    in.graphMinimum = smallest(p.graphs);
    // vertical chooses TegelVerticaal, otherwise TegelHorizontaal. Both get the same input.
    const TegelUitvoer out = vertical ? TegelVerticaal(in) : TegelHorizontaal(in);
    put(p.table, out.table);
    put(p.terminal, out.terminal);
    // Rectangles go to windows by index, in the order windowsToPlace listed them: slot order for
    // racks, graph number for graphs.
    for (size_t i = 0; i < out.racks.size(); ++i)
        put(p.racks[qsizetype(i)], out.racks[i]);
    for (size_t i = 0; i < out.graphs.size(); ++i)
        put(p.graphs[qsizetype(i)], out.graphs[i]);
}

// This property marks the actions that fillWindowList adds, so the next fill removes exactly those
// and leaves the fixed items alone.
const char *const windowListEntry = "windowListEntry";

// The Window menu ends with the open child windows; the active one is checked.
void fillWindowList(mdiQLV2 &w)
{
    QMenu *menu = w.menu("mnuWindow");
    // The list is rebuilt each time the menu opens, so earlier entries are deleted first. Deleting
    // an action also takes it off the menu.
    for (QAction *a : menu->actions())
        if (a->property(windowListEntry).toBool())
            delete a;
    const QList<QMdiSubWindow *> subs = openSubWindows(w);
    if (subs.isEmpty())
        return;
    // The separator is marked as well, so it goes away with the entries.
    menu->addSeparator()->setProperty(windowListEntry, true);
    QMdiSubWindow *active = activeSub(w);
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        ++n;
        QString title = sub->windowTitle();
        // Ampersands are doubled so that a title's "&" shows as written and does not become a
        // mnemonic.
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine entries get the keys 1 to 9. For example, the third window, titled
        // "Tabel", shows as "&3 Tabel". The tenth and later entries show only their title.
        QAction *a = menu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        a->setObjectName(QStringLiteral("mnuWindowList%1").arg(n));
        a->setCheckable(true);
        a->setChecked(sub == active);
        // The window can close while the menu still holds this entry; the QPointer then turns null
        // and the choice does nothing.
        QObject::connect(a, &QAction::triggered, &w, [&w, sub = QPointer<QMdiSubWindow>(sub)] {
            if (!sub)
                return;
            if (sub->isMinimized())
                sub->showNormal();
            w.mdiArea()->setActiveSubWindow(sub);
        });
        a->setProperty(windowListEntry, true);
    }
}

// A graph's own caption as its window shows it, else as its settings keep it.
QString graphCaption(mdiQLV2 &w, int g)
{
    // When the graph has no window and its number is outside 1..MaxGrafieken, the caption is
    // empty.
    if (QMdiSubWindow *sub = subWithTag(w, graphTag(g)))
        return sub->widget()->windowTitle();
    return g >= 1 && g <= MaxGrafieken ? WindowSettings::graph[size_t(g)].caption : QString();
}

} // namespace

// Returns the widget inside the active sub-window, or null when no sub-window is active or the
// current one is hidden.
QWidget *activeChild(mdiQLV2 &w)
{
    QMdiSubWindow *sub = activeSub(w);
    return sub ? sub->widget() : nullptr;
}

// A function-local static, so every caller shares one set of hooks. KopieerGrafiekInstellingen
// uses graphCollect and graphApply when they are set.
MenuHooks &menuHooks()
{
    static MenuHooks hooks;
    return hooks;
}

// Gathers the program's state into EditMenuInput, and editMenuRules decides every Edit item.
// slotValid is whatever VolgendToestel returns for a slot that starts at 0.
void mnuEdit_Click(mdiQLV2 &w)
{
    QWidget *active = activeChild(w);
    EditMenuInput in;
    qint16 slot = 0;
    in.slotValid = VolgendToestel(slot);
    in.windowsOpen = ZijnErVensters();
    in.logging = LoggenActief;
    in.kind = vensterKind(active);
    in.readOnly = AlleenLezen;
    in.copySetGraph = w.KopieerSetGraph;
    in.copySetTab = w.KopieerSetTab;
    in.relatieveTijd = RelatieveTijd;
    const EditMenuState s = editMenuRules(in);
    enable(w, "mnuEditCopy", s.copy);
    enable(w, "mnuEditInfo", s.info);
    enable(w, "mnuClearLine", s.clearLine);
    enable(w, "mnuDeleteLine", s.deleteLine);
    enable(w, "mnuRelatieveTijd", s.relatieveTijd);
    w.menuItem("mnuRelatieveTijd")->setChecked(s.relatieveTijdChecked);
    enable(w, "mnuTimeOrigin", s.timeOrigin);
    enable(w, "mnuEditCopySettings", s.copySettings);
    enable(w, "mnuEditPasteSettings", s.pasteSettings);
    // A zero settingsKindEntry gives no suffix. Any other value adds that language text in
    // parentheses to both the copy and the paste captions.
    const QString kind = s.settingsKindEntry
        ? QStringLiteral(" (") + Taaltekst(s.settingsKindEntry) + QLatin1Char(')')
        : QString();
    w.menuItem("mnuEditCopySettings")->setText(Taaltekst(342) + kind);
    w.menuItem("mnuEditPasteSettings")->setText(Taaltekst(343) + kind);
    // The copy button follows the copy item's state.
    if (QAction *b = w.toolButton("tbrCopy"))
        b->setEnabled(s.copy);
}

// Runs the Edit rules first, then buttonRules. Fields the rules leave empty keep their button or
// item as it was.
void InstellenButtons(mdiQLV2 &w)
{
    mnuEdit_Click(w);
    const ButtonStates s =
        buttonRules({ZijnErVensters(), vensterKind(activeChild(w)), MetenActief, AantalGrafieken});
    // The copy button follows whether there is something to copy.
    InstellenWerkbalk();
    enableButton(w, "tbrGraphSettings", s.graphSettings);
    enableItem(w, "mnuExtraSettingsGraph", s.graphSettings);
    enableButton(w, "tbrFont", s.font);
    enableItem(w, "mnuWindowFont", s.font);
    enableButton(w, "tbrSaveSettings", s.saveSettings);
    enableButton(w, "tbrReceive", s.receiveButton);
    enableButton(w, "tbrTransfer", s.transferButton);
    enableItem(w, "mnuDataReceive", s.receiveItem);
    enableItem(w, "mnuDataTransfer", s.transferItem);
}

void TonenGrafieken(mdiQLV2 &w)
{
    if (AantalGrafieken < 1)
        return;
    // With no graph active the search starts at the first graph.
    QWidget *active = activeChild(w);
    // When a graph is active, the search starts after that graph's number, taken from its tag by
    // VensterSoort.
    const int start = vensterKind(active) == QLatin1String("grafi") ? VensterSoort(tagOf(active)) : 0;
    // Only graphs in use that also have a window count. A result of 0 means there is no such
    // graph.
    const int g = volgendeGrafiek(start, MaxGrafieken, [&w](int n) {
        return GrafiekInGebruik(n) && subWithTag(w, graphTag(n));
    });
    if (g == 0)
        return;
    QMdiSubWindow *sub = subWithTag(w, graphTag(g));
    // show() comes first because the window may be hidden, and a hidden window cannot be restored
    // or activated.
    sub->show();
    if (sub->isMinimized())
        sub->showNormal();
    w.mdiArea()->setActiveSubWindow(sub);
}

// Both flags are cleared first, so only the latest copy counts. A window that is neither a table
// nor a graph leaves nothing to paste. Rs keeps the table's tab index or the graph's number.
void mnuEditCopySettings_Click(mdiQLV2 &w)
{
    w.KopieerSetGraph = false;
    w.KopieerSetTab = false;
    if (!ZijnErVensters())
        return;
    QWidget *active = activeChild(w);
    const QString kind = vensterKind(active);
    if (kind == QLatin1String("tabel") && TabelVenster()) {
        w.Rs = qint16(TabelVenster()->Tab());
        w.KopieerSetTab = true;
    } else if (kind == QLatin1String("grafi")) {
        w.Rs = qint16(VensterSoort(tagOf(active)));
        w.KopieerSetGraph = true;
    }
    // Replace settings is offered from now on, also to its toolbar and pop-up callers.
    mnuEdit_Click(w);
}

// Pastes only into a window of the same kind as the copied one. It asks a yes/no question in which
// XX names the source and YY the target. The answer is kept in Antwoord, and the settings are
// copied only on Yes.
void mnuEditPasteSettings_Click(mdiQLV2 &w)
{
    if (!ZijnErVensters())
        return;
    QWidget *active = activeChild(w);
    const QString kind = vensterKind(active);
    const QString title = VerwijderAmpersand(Taaltekst(343), QString());
    const auto ask = [&w, &title](QString text, const QString &from, const QString &to) {
        text.replace(QStringLiteral("XX"), from);
        text.replace(QStringLiteral("YY"), to);
        w.Antwoord = qint16(DialogProvider::current().messageBox(
            &w, text, MsgBox::YesNo | MsgBox::Question, title));
        return w.Antwoord == MsgBox::Yes;
    };
    if (kind == QLatin1String("tabel") && w.KopieerSetTab && TabelVenster()) {
        const int target = TabelVenster()->Tab();
        // A source or target tab outside 0..30 ends the paste without a question.
        if (w.Rs < 0 || w.Rs > 30 || target < 0 || target > 30)
            return;
        // Tab t belongs to Toestel[t + 1]. For example, Rs 0 is named by Toestel[1].Naam.
        if (ask(Taaltekst(340), Toestel[w.Rs + 1].Naam, Toestel[target + 1].Naam))
            KopieerTabelInstellingen(w.Rs, target);
    } else if (kind == QLatin1String("grafi") && w.KopieerSetGraph) {
        const int target = VensterSoort(tagOf(active));
        if (w.Rs < 1 || w.Rs > MaxGrafieken || target < 1 || target > MaxGrafieken)
            return;
        if (ask(Taaltekst(341), graphCaption(w, w.Rs), graphCaption(w, target)))
            KopieerGrafiekInstellingen(w.Rs, target);
    }
}

// Copies the column widths, font face and style, and text colour from one tab's grid to another's.
// Both tab indices must be below frmTabel::AantalTabellen.
void KopieerTabelInstellingen(int vanM, int naarM)
{
    frmTabel *t = TabelVenster();
    if (!t || vanM < 0 || naarM < 0 || vanM >= frmTabel::AantalTabellen
        || naarM >= frmTabel::AantalTabellen)
        return;
    const GridData &from = t->MSHFlexGrid(vanM)->data();
    GridData &to = t->MSHFlexGrid(naarM)->data();
    // Widths are copied column by column by index, for as many columns as the target has.
    for (int c = 0; c < to.cols(); ++c)
        to.setColWidth(c, from.colWidth(c));
    QFont font = to.font();
    font.setFamily(from.font().family());
    // When the source size is not positive, the target keeps its own point size.
    if (from.font().pointSizeF() > 0)
        font.setPointSizeF(from.font().pointSizeF());
    font.setBold(from.font().bold());
    font.setItalic(from.font().italic());
    font.setStrikeOut(from.font().strikeOut());
    font.setUnderline(from.font().underline());
    to.setForeColor(from.foreColor());
    to.setFont(font);
    // The grid is repainted because only its data was changed.
    t->MSHFlexGrid(naarM)->viewport()->update();
}

// Copies scale, divisions, labels, legend, statistics switches, series colours and alarms. What
// each line shows stays the target's own.
void copyGraphSettings(const GraphSettings &from, GraphSettings &to)
{
    to.AutomatischeSchaal = from.AutomatischeSchaal;
    to.GrafiekMinimum = from.GrafiekMinimum;
    to.GrafiekMaximum = from.GrafiekMaximum;
    to.AantalWaardenVerdelingen = from.AantalWaardenVerdelingen;
    to.AantalTijdVerdelingen = from.AantalTijdVerdelingen;
    to.AantalWaardenOnderverdelingen = from.AantalWaardenOnderverdelingen;
    to.MaxGrafiekZichtbaar = from.MaxGrafiekZichtbaar;
    to.LabelKeuze = from.LabelKeuze;
    to.LegendeKeuze = from.LegendeKeuze;
    // The statistics switches live in the line table (entries 3..5 of each line); the lines'
    // sources (entries 1 and 2) stay the target's own.
    for (int lijn = 1; lijn <= MaxGrafiekLijnen; ++lijn)
        for (int entry = 3; entry <= 5; ++entry)
            to.SchrijfGrafiekLijnRef(lijn, entry, from.LeesGrafiekLijnRef(lijn, entry));
    for (int serie = 1; serie <= GrafiekReeksen; ++serie)
        to.ZetDiagramKleur(serie, from.GrafiekKleur(serie));
    to.AlarmHoog = from.AlarmHoog;
    to.AlarmLaag = from.AlarmLaag;
    to.AlarmHoogWaarde = from.AlarmHoogWaarde;
    to.AlarmLaagWaarde = from.AlarmLaagWaarde;
}

void KopieerGrafiekInstellingen(int vanG, int naarG)
{
    if (vanG < 1 || naarG < 1 || vanG > MaxGrafieken || naarG > MaxGrafieken)
        return;
    const MenuHooks &h = menuHooks();
    // Both graphs are collected first, so the stored settings hold what each window shows right
    // now before the copy.
    if (h.graphCollect) {
        h.graphCollect(vanG);
        h.graphCollect(naarG);
    }
    copyGraphSettings(WindowSettings::graph[size_t(vanG)], WindowSettings::graph[size_t(naarG)]);
    // The target is then shown with its new settings, through the hook when one is set, otherwise
    // by WindowHost reading them in.
    if (h.graphApply)
        h.graphApply(naarG);
    else
        WindowHost::current().graphRead(naarG);
}

bool OnRecentFilesList(const QString &filename)
{
    // The match is exact but ignores case.
    return RecenteBestanden().contains(filename, Qt::CaseInsensitive);
}

void UpdateFileMenu(const QString &name)
{
    // The name goes through VervangDatum first, and that form is what gets looked up and stored.
    const QString filename = VervangDatum(name);
    const QStringList list = RecenteBestanden();
    // An escaped, anchored pattern gives a whole-name match that ignores case, since a QStringList
    // search by string alone would respect case.
    const qsizetype i = list.indexOf(QRegularExpression(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(filename)),
        QRegularExpression::CaseInsensitiveOption));
    // A new name is added through ToevoegenRecentBestand. A name already first is left as it is.
    if (i < 0) {
        ToevoegenRecentBestand(filename);
    } else if (i > 0) {
        const QString section = QStringLiteral("Recent Files");
        // Moves the entries above the file down one place, then writes the file at the top. For
        // example, with A, B, C and C at index 2: RecentFile3 becomes B, RecentFile2 becomes A,
        // RecentFile1 becomes C, so the list reads C, A, B.
        for (qsizetype k = i; k >= 1; --k) {
            const QString value = list[k - 1];
            Registry::write(RegisterNaam, section, QStringLiteral("RecentFile%1").arg(k + 1), value);
        }
        Registry::write(RegisterNaam, section, QStringLiteral("RecentFile1"), filename);
    }
    // The menu is refilled from the stored list in every case.
    VulRecenteBestanden();
}

// The caption width is the smaller of 60 average characters and a third of the available screen
// width, with 1024 pixels assumed when the menu has no screen. Middle elision keeps both the drive
// or folder start and the file name. Ampersands are doubled so they show as written.
QString recentFileCaption(const QString &path, const QWidget &menu)
{
    const QFontMetrics metrics = menu.fontMetrics();
    const QScreen *screen = menu.screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int width = qMin(60 * metrics.averageCharWidth(), screenWidth / 3);
    QString caption = metrics.elidedText(path, Qt::ElideMiddle, width);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

void mnuWindowFont_Click(mdiQLV2 &w)
{
    if (!ZijnErVensters())
        return;
    QWidget *active = activeChild(w);
    const QString kind = vensterKind(active);
    // For a rack, the dialog starts from the first value label. A chosen font is then applied to
    // every value through ZetWaardeLettertype.
    if (kind == QLatin1String("metin")) {
        auto *rack = qobject_cast<FormRack *>(active);
        if (!rack)
            return;
        // A cancelled dialog leaves the rack as it was: the units keep their own face.
        if (KiesLettertype(rack->LabelWaarde(0), false, false))
            rack->ZetWaardeLettertype(rack->WaardeLettertype());
    } else if (kind == QLatin1String("tabel")) {
        frmTabel *t = TabelVenster();
        if (!t)
            return;
        Grid *grid = t->MSHFlexGrid(t->Tab());
        GridData &g = grid->data();
        // The grid widget is given the font and colour stored in its data before the dialog, so
        // the dialog starts from those.
        grid->setFont(g.font());
        QPalette palette = grid->palette();
        palette.setColor(QPalette::WindowText, g.foreColor());
        grid->setPalette(palette);
        KiesLettertype(grid, true, true);
        // Whatever font and colour the grid holds after the dialog are written back to its data,
        // because its data is what is drawn.
        g.setFont(grid->font());
        g.setForeColor(grid->palette().color(QPalette::WindowText));
        grid->viewport()->update();
    } else if (kind == QLatin1String("termi")) {
        if (auto *terminal = qobject_cast<frmTerminal *>(active))
            KiesLettertype(terminal->TxtLineInput(), true, true);
    }
}

void mnuWindowTileHorizontal_Click(mdiQLV2 &w) { tile(w, false); }
void mnuWindowTileVertical_Click(mdiQLV2 &w) { tile(w, true); }

// Windows are taken in stacking order and raised in turn, so their order on screen is kept. Unlike
// tiling, cascading marks the settings as changed.
void mnuWindowCascade_Click(mdiQLV2 &w)
{
    QList<QMdiSubWindow *> subs;
    for (QMdiSubWindow *sub : w.mdiArea()->subWindowList(QMdiArea::StackingOrder))
        if (!sub->isHidden() && !sub->isMinimized())
            subs << sub;
    std::vector<QSize> sizes;
    for (QMdiSubWindow *sub : subs) {
        if (sub->isMaximized())
            sub->showNormal();
        sizes.push_back(sub->size());
    }
    // Each step moves the next window down and right by the title-bar height plus 4 pixels.
    const int step = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, subs.value(0)) + 4;
    const std::vector<QPoint> at = Trapsgewijs(w.mdiArea()->viewport()->size(), sizes, step);
    for (qsizetype i = 0; i < subs.size(); ++i) {
        subs[i]->move(at[size_t(i)]);
        subs[i]->raise();
    }
    Hoofdmodule::markSettingsChanged();
}

void mnuWindowArrangeIcons_Click(mdiQLV2 &w)
{
    arrangeIcons(w);
    Hoofdmodule::markSettingsChanged();
}

namespace {
// Every icon is placed as if it had the first icon's size. IconenSchikken returns one position for
// each icon, in list order.
void arrangeIcons(mdiQLV2 &w)
{
    QList<QMdiSubWindow *> icons;
    for (QMdiSubWindow *sub : openSubWindows(w))
        if (sub->isMinimized())
            icons << sub;
    if (!icons.isEmpty()) {
        const std::vector<QPoint> at =
            IconenSchikken(w.mdiArea()->viewport()->size(), icons.first()->size(), int(icons.size()));
        for (qsizetype i = 0; i < icons.size(); ++i)
            icons[i]->move(at[size_t(i)]);
    }
}
} // namespace

// Connects all the commands in this file to the main window. Call it once, after its menus,
// toolbar and work area exist.
void KoppelMenuCommandos(mdiQLV2 &w)
{
    // Goes through onMenuItem, so a choice made while a record's write waits for an answer runs
    // once that answer is given.
    auto on = [&w](const char *name, std::function<void()> handler) {
        w.onMenuItem(QLatin1String(name), std::move(handler));
    };
    QObject::connect(w.menu("mnuEdit"), &QMenu::aboutToShow, &w, [&w] { mnuEdit_Click(w); });
    QObject::connect(w.menu("mnuFile"), &QMenu::aboutToShow, &w, [&w] {
        const FileMenuState s = fileMenuRules({AlleenLezen, ZijnErVensters()});
        enable(w, "mnuFileSaveAs", s.saveAs);
        enable(w, "mnuFilePrint", s.print);
    });
    // The rack and table items need at least one controller.
    QObject::connect(w.menu("mnuView"), &QMenu::aboutToShow, &w, [&w] {
        const bool any = AantalToestellen() > 0;
        enable(w, "mnuDataRack", any);
        enable(w, "mnuDataTabel", any);
    });
    QObject::connect(w.menu("mnuWindow"), &QMenu::aboutToShow, &w, [&w] {
        applyWindowMenuRules(w);
        fillWindowList(w);
    });
    on("mnuEditCopy", [&w] {
        QMdiSubWindow *sub = w.mdiArea()->currentSubWindow();
        QWidget *active = sub ? sub->widget() : nullptr;
        if (auto *table = qobject_cast<frmTabel *>(active))
            table->CopyElementen(table->Tab());
        else if (auto *rack = qobject_cast<FormRack *>(active))
            rack->FormCopy();
        else if (auto *terminal = qobject_cast<frmTerminal *>(active))
            terminal->CopyTerminal();
        else if (const auto *graph = dynamic_cast<const PrintableGraph *>(active))
            Grafiekafdruk::CopyGrafiek(*graph);
    });
    on("mnuEditCopySettings", [&w] { mnuEditCopySettings_Click(w); });
    on("mnuEditPasteSettings", [&w] { mnuEditPasteSettings_Click(w); });
    on("mnuRelatieveTijd", [&w] { mnuRelatieveTijd_Click(w); });
    on("mnuTimeOrigin", [] { mnuTimeOrigin_Click(); });
    on("mnuViewGraph", [&w] { TonenGrafieken(w); });
    on("mnuDataRack", [&w] {
        // Each use brings the next controller's rack window forward, in turn.
        static qint16 laatsteRackVenster = 0;
        const qint16 slot = VolgendRackVenster(laatsteRackVenster);
        if (slot == 0)
            return;
        showRack(slot, true);
        if (QMdiSubWindow *sub = subWindowOf(RackVenster[slot])) {
            if (sub->isMinimized())
                sub->showNormal();
            w.mdiArea()->setActiveSubWindow(sub);
        }
        laatsteRackVenster = slot;
    });
    on("mnuDataTabel", [&w] {
        QMdiSubWindow *tableSubWindow = subWindowOf(TabelVenster());
        if (tableSubWindow && AantalToestellen() > 0) {
            tableSubWindow->show();
            if (tableSubWindow->isMinimized())
                tableSubWindow->showNormal();
            w.mdiArea()->setActiveSubWindow(tableSubWindow);
        }
    });
    on("mnuExtraTerminal", [] {
        frmTerminal *terminalWindow = TerminalVenster();
        if (terminalWindow)
            terminalWindow->mnuExtraTerminal_Click();
    });
    if (QAction *b = w.toolButton("tbrTerminal"))
        QObject::connect(b, &QAction::triggered, &w, [] {
            frmTerminal *terminalWindow = TerminalVenster();
            if (!terminalWindow)
                return;
            // While the terminal menu item is ticked, the button only brings the terminal forward;
            // otherwise it acts like that menu item.
            if (terminalWindow->MenuAangevinkt()) {
                terminalWindow->container()->show();
                terminalWindow->container()->raise();
                terminalWindow->setFocus();
            } else {
                terminalWindow->mnuExtraTerminal_Click();
            }
        });
    on("mnuWindowFont", [&w] { mnuWindowFont_Click(w); });
    on("mnuWindowTileHorizontal", [&w] { mnuWindowTileHorizontal_Click(w); });
    on("mnuWindowTileVertical", [&w] { mnuWindowTileVertical_Click(w); });
    on("mnuWindowCascade", [&w] { mnuWindowCascade_Click(w); });
    on("mnuWindowArrangeIcons", [&w] { mnuWindowArrangeIcons_Click(w); });
    on("mnuWindowToolbar", [&w] {
        // Reads the check state as it stands after the click and stores it through BooleanTekst.
        const bool shown = w.menuItem("mnuWindowToolbar")->isChecked();
        if (QToolBar *bar = w.findChild<QToolBar *>("Toolbar"))
            bar->setVisible(shown);
        Registry::write(RegisterNaam, "Settings", "Toolbar", BooleanTekst(shown));
    });
    on("mnuHelpContents", [] { ToonHelp(HelpCommando() + QStringLiteral("::/main_window.htm")); });
    on("mnuHelpInfo", [] { frmSplash::Toon(); });
    on("mnuSysInfo", [] { StartSysteemInfo(Taaltekst(247)); });
    // The relative-time items are checkable by the program only: a click runs the command.
    w.menuItem("mnuRelatieveTijd")->setCheckable(true);
    // The toolbar is shown until the stored setting says otherwise.
    w.menuItem("mnuWindowToolbar")->setChecked(!w.findChild<QToolBar *>("Toolbar")->isHidden());

    // A key with no button is skipped.
    auto button = [&w](const char *key, auto handler) {
        if (QAction *b = w.toolButton(QLatin1String(key)))
            QObject::connect(b, &QAction::triggered, &w, handler);
    };
    button("tbrFont", [&w] {
        // The Window menu's states are refreshed first, because the button can be pressed without
        // that menu ever having opened.
        applyWindowMenuRules(w);
        mnuWindowFont_Click(w);
    });
    button("tbrGraphSettings", [&w] {
        applyWindowMenuRules(w);
        // The graph-settings item is triggered only when it is enabled after the refresh.
        if (QAction *a = w.menuItem("mnuExtraSettingsGraph"); a && a->isEnabled())
            a->trigger();
    });
    button("tbrGraph", [&w] { TonenGrafieken(w); });
    for (auto [key, item] : {std::pair{"tbrSaveSettings", "mnuFileSaveSettings"},
                             {"tbrNew", "mnuFileNew"},
                             {"tbrOpen", "mnuFileOpen"},
                             {"tbrSave", "mnuFileSaveAs"},
                             {"tbrProperties", "mnuFileSettings"},
                             {"tbrTable", "mnuDataTabel"},
                             {"tbrRack", "mnuDataRack"},
                             {"tbrCascade", "mnuWindowCascade"},
                             {"tbrHor", "mnuWindowTileHorizontal"},
                             {"tbrVer", "mnuWindowTileVertical"},
                             {"tbrHelp", "mnuHelpContents"},
                             {"tbrPrint", "mnuFilePrint"},
                             {"tbrCopy", "mnuEditCopy"}}) {
        // These buttons trigger their menu item, so they run the same handlers and follow the same
        // waiting rule as the menu.
        QAction *b = w.toolButton(key);
        QAction *a = w.menuItem(item);
        if (b && a)
            QObject::connect(b, &QAction::triggered, a, &QAction::trigger);
    }
    // The graph button's drop-down: new graphs from table values or as XY recorder.
    if (QAction *graph = w.toolButton("tbrGraph")) {
        // The drop-down belongs to the main window. Its two entries trigger the matching Graph
        // menu items.
        auto *dropDown = new QMenu(&w);
        dropDown->setObjectName("tbrGraphMenu");
        for (const char *item : {"mnuGraphNewTable", "mnuGraphNewRecorder"}) {
            QAction *entry = dropDown->addAction(QString());
            entry->setObjectName(QLatin1String(item) + QLatin1String("Button"));
            QObject::connect(entry, &QAction::triggered, &w, [&w, item] {
                if (QAction *a = w.menuItem(QLatin1String(item)))
                    a->trigger();
            });
        }
        graph->setMenu(dropDown);
        // With MenuButtonPopup, a click on the button runs the graph command and its arrow opens
        // the drop-down.
        if (auto *tb = qobject_cast<QToolButton *>(
                w.findChild<QToolBar *>("Toolbar")->widgetForAction(graph)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The entry captions are set now and again each time a language is loaded. entries[0] and
    // entries[1] are the two entries added above.
    const auto labelDropDown = [&w] {
        if (QAction *graph = w.toolButton("tbrGraph"); graph && graph->menu()) {
            const QList<QAction *> entries = graph->menu()->actions();
            entries[0]->setText(Taaltekst(357));
            entries[1]->setText(VerwijderAmpersand(Taaltekst(344), QString()));
        }
    };
    labelDropDown();
    QObject::connect(&LanguageNotifier::instance(), &LanguageNotifier::languageLoaded, &w,
                     labelDropDown);

    // "/sysinfo" is answered while the program starts, before its language is loaded and its
    // main window shown: the report waits for the start-up to end, so that it opens in front
    // of the main window and with its captions.
    setSystemInfoViewer([&w] {
        // Once the main window is visible, the report opens at once. Otherwise it waits for
        // startedUp, and the single-shot connection keeps it to one opening.
        if (w.isVisible())
            ToonSysteemInfo(&w);
        else
            QObject::connect(&w, &mdiQLV2::startedUp, &w, [&w] { ToonSysteemInfo(&w); },
                             Qt::SingleShotConnection);
    });
    // The viewer is cleared when the window is destroyed, so a later request cannot reach the
    // lambda that holds &w.
    QObject::connect(&w, &QObject::destroyed, [] { setSystemInfoViewer({}); });

    ZetWerkbalkIconen(w);
    // Each change of active child refreshes the menu and button states. The instance test skips
    // the activations that happen while the window is being torn down.
    QObject::connect(w.mdiArea(), &QMdiArea::subWindowActivated, &w,
                     [&w](QMdiSubWindow *) {
                         // The work area still activates windows while the main window goes.
                         if (mdiQLV2::instance() == &w)
                             InstellenButtons(w);
                     });
    // Sets the starting states before any child window has been activated.
    InstellenButtons(w);
}
