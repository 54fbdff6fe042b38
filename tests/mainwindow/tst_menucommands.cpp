/*
 * Drives the main window's menu and toolbar commands through Qt Test, each case against a fresh
 * ProgramWindow that init builds and cleanup destroys. Dialogs are answered by a
 * ScriptedDialogProvider: each test queues its answers before triggering a command, and afterwards
 * inspects the requests the provider recorded. The program's own message boxes are closed by the
 * boxCloser timer unless a test stops it to read or answer them. init resets shared program state
 * (slots, window settings, the data file name, read-only and relative-time flags), and registry
 * entries go under a test-only name. The anonymous-namespace helpers set up graphs, slots,
 * recent-file lists and files on disk, and many cases are data-driven so that one check runs over
 * several roads into the same command.
 */
#include "boxcloser.h"

#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "core/datafilereader.h"
#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "instruments/pollloop.h"
#include "instruments/terminal.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/menucommands.h"
#include "mainwindow/settingsdialog.h"
#include "mainwindow/sysinfo.h"
#include "mainwindow/wiring.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "support/wrappers.h"
#include "views/rack.h"
#include "views/table.h"
#include "testkit/testhome.h"
#include "views/tableedits.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolTip>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
// Its constructor wires the freshly built main window through KoppelHoofdvenster, so constructing
// one is all init does before resizing and showing it.
struct ProgramWindow : mdiQLV2 {
    ProgramWindow() { KoppelHoofdvenster(*this); }
};

// A stand-in for a graph window: what the main window's commands see of one.
QMdiSubWindow *addGraph(mdiQLV2 &w, int number, const QString &caption)
{
    // In use before it shows: its activation sets the toolbar by the graphs in use.
    WindowSettings::graph[size_t(number)].resetToLoadDefaults(number);
    // GrafiekIndex and caption are set after resetToLoadDefaults, so the reset cannot overwrite
    // them; the caption is what the paste confirmation quotes, e.g. 'Oven graph' for graph 3.
    WindowSettings::graph[size_t(number)].GrafiekIndex = qint16(number);
    WindowSettings::graph[size_t(number)].caption = caption;
    // Each call adds one to AantalGrafieken, whatever graph number it is given.
    ++AantalGrafieken;
    auto *graph = new QWidget;
    // The Tag reads 'grafiek' followed by the number, e.g. 'grafiek3'; the window title is the
    // caption that the window-list and graph-cycling checks compare against.
    graph->setProperty("Tag", QStringLiteral("grafiek%1").arg(number));
    graph->setWindowTitle(caption);
    // The sub-window is sized and shown here because the window menu skips hidden windows, and the
    // tiling checks measure shown ones.
    QMdiSubWindow *sub = w.mdiArea()->addSubWindow(graph);
    sub->resize(300, 200);
    sub->show();
    return sub;
}

// Expects the widget to sit directly inside a QMdiSubWindow; for any other parent the cast yields
// nullptr.
QMdiSubWindow *subOf(QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

// Emitting aboutToShow makes the Edit menu refresh its items' enabled state and captions as if the
// user had opened it, without any popup.
void openEdit(mdiQLV2 &w) { emit w.menu("mnuEdit")->aboutToShow(); }

// Fills slot d as an active two-channel T512 with id d and the given name; init names slots 1 and
// 5 'Oven' and 'Dryer', and the table paste message later quotes those names.
void slot(int d, const char *name)
{
    Toestel[d].Type = QStringLiteral("T512");
    Toestel[d].Idno = qint32(d);
    Toestel[d].Kanalen = 2;
    Toestel[d].Actief = true;
    Toestel[d].Naam = QString::fromLatin1(name);
}

// Reads the recent-files list back from the program, for comparison with each test's expected
// list.
QStringList recent() { return RecenteBestanden(); }

// True only when the file opens for writing and every byte is written; Truncate drops whatever an
// earlier test row left in a reused file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened yields the marker "<missing>" rather than empty bytes, so a
// comparison with expected content fails instead of matching an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// Clears RecentFile1 to RecentFile4 first, so a shorter list leaves no stale keys: after
// {A,B,C,D}, setRecent({X}) leaves only RecentFile1 = X. Registry keys count from 1, while the
// menu items mnuRecentFile0 to 3 count from 0.
void setRecent(const QStringList &names)
{
    for (int n = 1; n <= 4; ++n)
        Registry::remove(RegisterNaam, "Recent Files", QStringLiteral("RecentFile%1").arg(n));
    for (int n = 0; n < names.size(); ++n)
        Registry::write(RegisterNaam, "Recent Files", QStringLiteral("RecentFile%1").arg(n + 1),
                        names[n]);
}

// Every visible item of a menu, sub-menus included.
void collectItems(QMenu *menu, QList<QAction *> &out)
{
    // Depth-first: each item is followed by the items of its sub-menu, so the caption check also
    // reaches nested entries.
    for (QAction *a : menu->actions()) {
        // A hidden item is skipped together with its sub-menu, because the recursion is never
        // reached for it.
        if (a->isSeparator() || !a->isVisible())
            continue;
        out << a;
        if (a->menu())
            collectItems(a->menu(), out);
    }
}
} // namespace

// The commands of the main window's menus and toolbar, with the windows they act on.
class TestMenuCommands : public QObject {
    Q_OBJECT
    TestHome home;
    // Started by closeMessageBoxesEvery in initTestCase. A test that must read or answer a box
    // stops it, and cleanup starts it again.
    QTimer boxCloser;
    // Recreated in each init, so queued answers and recorded requests never carry over from one
    // test to the next.
    std::unique_ptr<ScriptedDialogProvider> dialogs;
    // Recreated in each init and destroyed in cleanup, before the dialog provider.
    std::unique_ptr<ProgramWindow> w;

    // Looked up through TabelVenster on every call rather than kept, since each test builds a new
    // main window with its own table.
    frmTabel *table() { return TabelVenster(); }
    QMdiSubWindow *tableSub() { return subOf(table()); }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Every Registry call, in the tests and in the commands they check, uses this name, so
        // expected registry values come from this run alone.
        RegisterNaam = QStringLiteral("QLV2-MENUCOMMANDS");
        // Data files written by the commands under test land in the temporary home folder.
        DataMap = home.path();
        qint16 english = 0;
        // Language 0 is loaded, so the literal captions and messages compared later are the
        // English ones.
        LaadTaal(english);
        closeMessageBoxesEvery(boxCloser);
    }
    void init()
    {
        // resetSharedState runs first, so the slots and settings set right after it are not wiped
        // by it.
        resetSharedState();
        slot(1, "Oven");
        slot(5, "Dryer");
        WindowSettings::reset();
        // Flags that a previous test may have left set are cleared before the window is built; the
        // File menu's Save as, for one, depends on AlleenLezen.
        AlleenLezen = false;
        RelatieveTijd = false;
        // Default data file name in the home folder; tests that open other files compare
        // Meetbestandsnaam against their own paths.
        Meetbestandsnaam = home.filePath("run.csv");
        dialogs = std::make_unique<ScriptedDialogProvider>();
        w = std::make_unique<ProgramWindow>();
        w->resize(1000, 700);
        w->show();
        // Later steps send key presses and mouse clicks and need the window to be exposed on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        table()->StelTabelIn(false);
    }
    void cleanup()
    {
        // Restarts the box closer if the test stopped it, so the next test again has stray boxes
        // closed.
        if (!boxCloser.isActive())
            boxCloser.start();
        // Hooks are cleared before the window goes: pasteBetweenGraphs installs a lambda that
        // captures a local list by reference and must not be called once that test has returned.
        menuHooks() = MenuHooks();
        // The window is destroyed first and the dialog provider last, the reverse of the order
        // init creates them in.
        w.reset();
        dialogs.reset();
    }

    // Ctrl+W is File > Save as, also while a child window is active: its own window menu does
    // not claim the key as well (with two owners Qt runs neither).
    void saveAsShortcutWithAChildActive()
    {
        tableSub()->show();
        // The table becomes the active child so that the key press below starts in a child window.
        w->mdiArea()->setActiveSubWindow(tableSub());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The File menu refreshes first, because Save as gets its enabled state from that refresh
        // and Qt does not fire a disabled action's shortcut.
        emit w->menu("mnuFile")->aboutToShow();
        QVERIFY(w->menuItem("mnuFileSaveAs")->isEnabled());
        QSignalSpy saveAs(w->menuItem("mnuFileSaveAs"), &QAction::triggered);
        // Sent to the table widget rather than the main window; exactly one triggered signal shows
        // that the key reached File > Save as from inside the child.
        QTest::keyClick(table(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(saveAs.size(), 1);
    }

    void editMenuFollowsTheActiveWindow()
    {
        openEdit(*w);
        // Copy settings stays disabled until a child window is active.
        QVERIFY(!w->menuItem("mnuEditCopySettings")->isEnabled()); // no child window yet
        tableSub()->show();
        w->mdiArea()->setActiveSubWindow(tableSub());
        openEdit(*w);
        // (Items of commands built with other windows count only once they are shown.)
        for (const char *item : {"mnuEditCopy", "mnuEditInfo", "mnuClearLine", "mnuDeleteLine",
                                 "mnuRelatieveTijd", "mnuEditCopySettings"})
            QVERIFY2(w->menuItem(item)->isEnabled() || !w->menuItem(item)->isVisible(), item);
        // Nothing has been copied yet in this fresh window, so paste stays off, and so does the
        // time origin item.
        QVERIFY(!w->menuItem("mnuEditPasteSettings")->isEnabled());
        QVERIFY(!w->menuItem("mnuTimeOrigin")->isEnabled());
        // The captions name the kind of the active window; with a graph active below they are
        // expected to end in '(Graph)'.
        QCOMPARE(w->menuItem("mnuEditCopySettings")->text(), QStringLiteral("C&opy settings (Table)"));
        QCOMPARE(w->menuItem("mnuEditPasteSettings")->text(), QStringLiteral("Repl&ace settings (Table)"));

        // While logging runs, every Edit item except separators is expected to be disabled,
        // whichever window is active.
        LoggenActief = true;
        openEdit(*w);
        for (QAction *a : w->menu("mnuEdit")->actions())
            if (!a->isSeparator())
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        // Cleared again so that the graph checks below run without logging.
        LoggenActief = false;

        // Graph 3 becomes active: copy is enabled, while info and clear line, which belong to the
        // table, are disabled.
        QMdiSubWindow *graph = addGraph(*w, 3, "Oven graph");
        w->mdiArea()->setActiveSubWindow(graph);
        openEdit(*w);
        QVERIFY(w->menuItem("mnuEditCopySettings")->isEnabled());
        QVERIFY(!w->menuItem("mnuEditInfo")->isEnabled());
        QVERIFY(!w->menuItem("mnuClearLine")->isEnabled());
        QCOMPARE(w->menuItem("mnuEditCopySettings")->text(), QStringLiteral("C&opy settings (Graph)"));
        // The toolbar followed the activation: graph settings on, font off.
        QAction *graphSettings = w->menuItem("mnuExtraSettingsGraph");
        QVERIFY(graphSettings->isEnabled() || !graphSettings->isVisible());
        // With a graph active the font button is off and save settings is on.
        QVERIFY(!w->toolButton("tbrFont")->isEnabled());
        QVERIFY(w->toolButton("tbrSaveSettings")->isEnabled());
    }

    void pasteBetweenTables_data()
    {
        // One row answers the confirmation with No and the other with Yes; both expect the same
        // single question.
        QTest::addColumn<int>("answer");
        QTest::newRow("No changes nothing") << int(MsgBox::No);
        QTest::newRow("Yes copies") << int(MsgBox::Yes);
    }
    void pasteBetweenTables()
    {
        QFETCH(int, answer);
        tableSub()->show();
        w->mdiArea()->setActiveSubWindow(tableSub());
        // The message checked below expects tab 0 to carry the name 'Oven' and tab 4 'Dryer', the
        // names init gives to slots 1 and 5.
        GridData &source = table()->MSHFlexGrid(0)->data();
        GridData &target = table()->MSHFlexGrid(4)->data();
        source.setColWidth(3, 0); // hidden columns are copied too
        // Column 13 gets a distinctive width so that a Yes can be traced to the copy.
        source.setColWidth(13, 2345);
        QFont big("DejaVu Serif");
        big.setPointSizeF(14);
        big.setBold(true);
        source.setFont(big);
        source.setForeColor(QColor(0, 0, 200));
        // Target values saved before the paste, to show that a No leaves them as they were.
        const int widthBefore = target.colWidth(3);
        const QFont fontBefore = target.font();

        // Tab 0 is current when copying, so the copy takes the settings of tab 0.
        table()->setTab(0);
        w->menuItem("mnuEditCopySettings")->trigger();
        // Copying from a table sets the table flag and leaves the graph flag off.
        QVERIFY(w->KopieerSetTab);
        QVERIFY(!w->KopieerSetGraph);
        table()->setTab(4);
        // The answer is queued before the trigger, because the confirmation is asked while the
        // command runs.
        dialogs->answerMessage(answer);
        w->menuItem("mnuEditPasteSettings")->trigger();
        QCOMPARE(dialogs->requests().size(), 1);
        const ScriptedDialogProvider::Request &q = dialogs->requests().first();
        QCOMPARE(q.text, QStringLiteral("Replace the settings from table 'Dryer'\r\nwith those from 'Oven' ?"));
        QCOMPARE(q.title, QStringLiteral("Replace settings"));
        QCOMPARE(q.flags, MsgBox::YesNo | MsgBox::Question);
        // The answer given is recorded in the window's Antwoord.
        QCOMPARE(w->Antwoord, qint16(answer));
        if (answer == MsgBox::No) {
            QCOMPARE(target.colWidth(3), widthBefore);
            QCOMPARE(target.font(), fontBefore);
        } else {
            // Yes carries over the widths, including the zero width of hidden column 3, along with
            // the font and the text colour.
            QCOMPARE(target.colWidth(3), 0);
            QCOMPARE(target.colWidth(13), 2345);
            QCOMPARE(target.font().family(), big.family());
            QCOMPARE(target.font().pointSizeF(), 14.0);
            QVERIFY(target.font().bold());
            QCOMPARE(target.foreColor(), QColor(0, 0, 200));
        }
        QVERIFY(w->KopieerSetTab); // the same copy can be pasted again
    }

    void pasteBetweenGraphs_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No changes nothing") << int(MsgBox::No);
        QTest::newRow("Yes copies") << int(MsgBox::Yes);
    }
    void pasteBetweenGraphs()
    {
        QFETCH(int, answer);
        QMdiSubWindow *three = addGraph(*w, 3, "Oven graph");
        QMdiSubWindow *five = addGraph(*w, 5, "Dryer graph");
        // A reference into WindowSettings::graph, so the values set here are the ones the copy
        // reads.
        GraphSettings &from = WindowSettings::graph[3];
        from.AutomatischeSchaal = false;
        from.GrafiekMaximum = 250;
        from.AlarmHoog = true;
        from.AlarmHoogWaarde = 230;
        from.LegendeKeuze = true;
        from.ZetDiagramKleur(7, 0x00FF00);
        from.SchrijfGrafiekLijnRef(1, 1, 1); // source: slot 1
        from.SchrijfGrafiekLijnRef(1, 4, 1); // maximum line on
        from.TitelWaardenas = QStringLiteral("°C");
        GraphSettings &to = WindowSettings::graph[5];
        to.SchrijfGrafiekLijnRef(1, 1, 5);
        to.TitelWaardenas = QStringLiteral("%RH");
        // A full copy of the target settings; No must leave every field equal to it.
        const GraphSettings before = to;
        QList<int> applied;
        // The hook records the number of each graph whose settings are applied; Yes is expected to
        // apply graph 5 alone.
        menuHooks().graphApply = [&applied](int g) { applied << g; };

        w->mdiArea()->setActiveSubWindow(three);
        w->menuItem("mnuEditCopySettings")->trigger();
        QVERIFY(w->KopieerSetGraph);
        QCOMPARE(w->Rs, qint16(3));
        w->mdiArea()->setActiveSubWindow(five);
        // The Edit menu is refreshed with graph 5 active, and only then is paste expected to be
        // enabled.
        openEdit(*w);
        QVERIFY(w->menuItem("mnuEditPasteSettings")->isEnabled());
        dialogs->answerMessage(answer);
        w->menuItem("mnuEditPasteSettings")->trigger();
        // The message quotes the target graph's caption first, then the source's.
        QCOMPARE(dialogs->messageTexts(),
                 QStringList{"Replace the settings from graph 'Dryer graph'\r\nwith those from 'Oven graph' ?"});
        // No returns early: the settings are unchanged and no graph is applied.
        if (answer == MsgBox::No) {
            QVERIFY(to == before);
            QVERIFY(applied.isEmpty());
            return;
        }
        QCOMPARE(applied, QList<int>{5});
        QVERIFY(!to.AutomatischeSchaal);
        QCOMPARE(to.GrafiekMaximum, 250.0);
        QVERIFY(to.AlarmHoog);
        QCOMPARE(to.AlarmHoogWaarde, 230.0);
        QVERIFY(to.LegendeKeuze);
        QCOMPARE(to.GrafiekKleur(7), 0x00FF00);
        QCOMPARE(to.LeesGrafiekLijnRef(1, 4), qint16(1)); // the statistics switch came along
        QCOMPARE(to.LeesGrafiekLijnRef(1, 1), qint16(5)); // the line keeps its own source
        // The value axis title and the caption stay the target's own, '%RH' and 'Dryer graph'.
        QCOMPARE(to.TitelWaardenas, QStringLiteral("%RH"));
        QCOMPARE(to.caption, QStringLiteral("Dryer graph"));
    }

    void copyOnOtherWindowsClearsTheCopy()
    {
        tableSub()->show();
        w->mdiArea()->setActiveSubWindow(tableSub());
        w->menuItem("mnuEditCopySettings")->trigger();
        QVERIFY(w->KopieerSetTab);
        // Copying graph 2 next replaces the table copy.
        QMdiSubWindow *graph = addGraph(*w, 2, "G");
        w->mdiArea()->setActiveSubWindow(graph);
        w->menuItem("mnuEditCopySettings")->trigger();
        QVERIFY(!w->KopieerSetTab); // only one kind can be pasted at a time
        QVERIFY(w->KopieerSetGraph);
        // The terminal is opened through its own command so that it, and not the table or a graph,
        // can become the active window.
        frmTerminal::instance()->mnuExtraTerminal_Click();
        w->mdiArea()->setActiveSubWindow(subOf(frmTerminal::instance()));
        openEdit(*w);
        // With the terminal active the copy command is disabled.
        QVERIFY(!w->menuItem("mnuEditCopySettings")->isEnabled());
        mnuEditCopySettings_Click(*w); // as the command would if it were reached
        QVERIFY(!w->KopieerSetTab);
        QVERIFY(!w->KopieerSetGraph);
        // Both copy flags are now off, so paste asks no question: the dialog provider records no
        // request.
        w->menuItem("mnuEditPasteSettings")->trigger();
        QVERIFY(dialogs->requests().isEmpty());
    }

    void recentFiles_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("after");
        // Four names is the limit: A added to {B,C,D,E} goes on top and E falls off.
        QTest::newRow("new name on top, the fifth dropped")
            << QStringList{"/d/B.csv", "/d/C.csv", "/d/D.csv", "/d/E.csv"} << "/d/A.csv"
            << QStringList{"/d/A.csv", "/d/B.csv", "/d/C.csv", "/d/D.csv"};
        // Names match regardless of letter case, and the spelling just opened replaces the stored
        // one: '/d/b.CSV' takes the place of '/d/B.csv' at the top.
        QTest::newRow("second, other letter case, moves to the top")
            << QStringList{"/d/A.csv", "/d/B.csv", "/d/C.csv"} << "/d/b.CSV"
            << QStringList{"/d/b.CSV", "/d/A.csv", "/d/C.csv"};
        QTest::newRow("last moves to the top")
            << QStringList{"/d/A.csv", "/d/B.csv", "/d/C.csv", "/d/D.csv"} << "/d/D.csv"
            << QStringList{"/d/D.csv", "/d/A.csv", "/d/B.csv", "/d/C.csv"};
        QTest::newRow("first stays") << QStringList{"/d/A.csv", "/d/B.csv"} << "/d/A.csv"
                                     << QStringList{"/d/A.csv", "/d/B.csv"};
        QTest::newRow("empty list") << QStringList{} << "/d/A.csv" << QStringList{"/d/A.csv"};
        // The expected top entry is the name with #date# filled in by VervangDatum; it is computed
        // here so that the row matches the day it runs.
        const QString today = VervangDatum(QStringLiteral("/d/run#date#.csv"));
        QTest::newRow("date filled in") << QStringList{"/d/A.csv"} << "/d/run#date#.csv"
                                        << QStringList{today, "/d/A.csv"};
    }
    void recentFiles()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, opened);
        QFETCH(QStringList, after);
        setRecent(before);
        UpdateFileMenu(opened);
        QCOMPARE(recent(), after);
        // Menu entries 0 to 3 mirror the list: shown with the list's text up to the list's length,
        // hidden beyond it.
        for (int i = 0; i < 4; ++i) {
            QAction *entry = w->menuItem(QStringLiteral("mnuRecentFile%1").arg(i));
            QCOMPARE(entry->isVisible(), i < after.size());
            if (i < after.size())
                QCOMPARE(entry->text(), after[i]);
        }
        // Each row ends with at least one name, so the separator before the recent files is always
        // shown.
        QVERIFY(w->menuItem("SeparatorRecentFiles")->isVisible());
    }

    // A long path does not widen the File menu off the screen: the entry shows it shortened in
    // the middle, its tooltip shows it whole, and choosing it opens the whole path.
    void longRecentPathsAreShortened_data()
    {
        QTest::addColumn<int>("depth"); // folders below a temporary one
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short path, shown as it is") << 0 << "" << false;
        // Each folder name is 34 characters plus a number and a slash, so twelve of them add more
        // than 430 characters after the base path.
        QTest::newRow("long path, shortened") << 12 << "a-rather-long-folder-name-for-runs" << true;
        // R&D checks that an ampersand is doubled in the entry's text and not taken as the mark of
        // an access key.
        QTest::newRow("ampersand shown as itself") << 1 << "R&D" << false;
    }
    void longRecentPathsAreShortened()
    {
        QFETCH(int, depth);
        QFETCH(QString, folder);
        QFETCH(bool, shortened);
        // A folder right under /tmp, not under the temporary folder: that one's own path may be
        // of any length, and a path shown as it is must fit in the menu however long it is.
        QTemporaryDir base(QStringLiteral("/tmp/mcXXXXXX"));
        QVERIFY(base.isValid());
        QStringList parts{base.path()};
        for (int i = 0; i < depth; ++i)
            parts << folder + QString::number(i);
        // The folders are created as one chain; writeBytes then puts a one-line data file at the
        // bottom of it.
        const QString dir = parts.join('/');
        QVERIFY(QDir().mkpath(dir));
        const QString path = dir + "/run.csv";
        QVERIFY(writeBytes(path, "\"Time\"\r\n"));
        // VulRecenteBestanden rebuilds the menu entries from the list just written to the
        // registry.
        setRecent({path});
        VulRecenteBestanden();

        QMenu *file = w->menu("mnuFile");
        QAction *entry = w->menuItem("mnuRecentFile0");
        const QRect screen = w->screen()->availableGeometry();
        // The menu, shortcut column and all, stays well within the screen.
        QVERIFY2(file->sizeHint().width() < screen.width() / 2,
                 qPrintable(QString::number(file->sizeHint().width())));
        // Undoes the doubling of '&', so the shown text compares directly with the plain path.
        const QString shown = QString(entry->text()).replace("&&", "&");
        if (!shortened) {
            QCOMPARE(shown, path);
        } else {
            // A shortened text is shorter than the path, contains the ellipsis character U+2026,
            // starts with the path's first 8 characters and ends with the file name.
            QVERIFY(shown.size() < path.size());
            QVERIFY(shown.contains(QChar(0x2026)));
            QVERIFY(shown.startsWith(path.left(8)));
            QVERIFY(shown.endsWith("run.csv"));
        }
        // The text shows "&" itself, not as the mark of a key.
        QCOMPARE(entry->text().count("&&"), path.count('&'));

        // The tooltip, as the menu shows it over the entry.
        file->popup(w->mapToGlobal(QPoint(10, 10)));
        // The menu must be on screen before actionGeometry gives the entry's real place for the
        // help event.
        QVERIFY(QTest::qWaitForWindowExposed(file));
        const QRect place = file->actionGeometry(entry);
        // A ToolTip help event at the entry's centre, with local and global positions, makes the
        // menu show the entry's tooltip as hovering would.
        QHelpEvent help(QEvent::ToolTip, place.center(), file->mapToGlobal(place.center()));
        QApplication::sendEvent(file, &help);
        // QTRY_COMPARE polls, because the tooltip text may be set after the event returns.
        QTRY_COMPARE(QToolTip::text(), path);
        QToolTip::hideText();
        file->hide();

        // Triggering opens the full path, not the shortened text, and moves it to the top of the
        // list.
        entry->trigger();
        QCOMPARE(Meetbestandsnaam, path);
        QCOMPARE(recent().value(0), path);
    }

    // "Settings saved!" is not waited for, yet it holds the main window until it is answered:
    // a click on the File menu or a command key behind it does nothing.
    void settingsSavedHoldsTheMainWindow()
    {
        // Stopped so that the box stays open to be inspected; cleanup restarts it.
        boxCloser.stop();
        InstellingenBestandsnaam = home.filePath("Qlv2.CFG");
        w->menuItem("mnuFileSaveSettings")->trigger();
        const QList<FormMelding *> boxes = FormMelding::openBoxes();
        QCOMPARE(boxes.size(), 1);
        FormMelding *box = boxes.first();
        QVERIFY(box->isVisible());
        // The label is compared with the language table rather than a literal, so it follows the
        // language loaded in initTestCase.
        QCOMPARE(box->findChild<QLabel *>("LabelMelding")->text(), Taaltekst(184));

        QMenu *file = w->menu("mnuFile");
        QMenuBar *bar = w->menuBar();
        // Centre of the File menu's title in window coordinates, clicked once while the box is
        // open and once after it is answered.
        const QPoint fileTitle =
            bar->mapTo(w.get(), bar->actionGeometry(file->menuAction()).center());
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, fileTitle);
        QTest::keyClick(w->windowHandle(), Qt::Key_U, Qt::ControlModifier); // File > Settings
        QTest::keyClick(w->windowHandle(), Qt::Key_F, Qt::AltModifier);
        // A short wait gives any menu or dialog that these events would open the time to appear
        // before the checks.
        QTest::qWait(50);
        QVERIFY(!file->isVisible());
        QVERIFY(!frmInstellen::geopend());
        QVERIFY(box->isVisible());
        // GeklikteToets stays 0: none of the input above counted as a press on one of the box's
        // buttons.
        QCOMPARE(box->GeklikteToets, qint16(0));

        // A QPointer becomes null when the box is deleted, and QTRY_VERIFY waits for that after
        // the OK click.
        QPointer<FormMelding> guard = box;
        box->knop(MsgBox::Ok)->click();
        QTRY_VERIFY(!guard);
        // Answered: the same click opens the menu.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, fileTitle);
        QTRY_VERIFY(file->isVisible());
        file->hide();
    }

    void removedLastNameEmptiesTheMenu()
    {
        setRecent({"/d/A.csv"});
        VulRecenteBestanden();
        QVERIFY(w->menuItem("mnuRecentFile0")->isVisible());
        // Removing the only name empties the list and hides the separator and all four entries.
        VerwijderRecentBestand(QStringLiteral("/d/A.csv"));
        QVERIFY(recent().isEmpty());
        QVERIFY(!w->menuItem("SeparatorRecentFiles")->isVisible());
        for (int i = 0; i < 4; ++i)
            QVERIFY(!w->menuItem(QStringLiteral("mnuRecentFile%1").arg(i))->isVisible());
    }

    void fileOpenAddsTheFileOnce()
    {
        const QString a = home.filePath("a.csv");
        QFile file(a);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\"Time\"\r\n");
        file.close();
        // a is already second on the list; opening it moves it to the top instead of adding it a
        // second time.
        setRecent({"/d/B.csv", a});
        dialogs->answerFile(a);
        w->menuItem("mnuFileOpen")->trigger();
        QCOMPARE(Meetbestandsnaam, a);
        QCOMPARE(recent(), (QStringList{a, "/d/B.csv"}));
    }

    // A write-protected data file takes no edits, whichever road opened it.
    void openedReadOnlyByEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("protectedFile");
        for (const char *road : {"File > Open", "recent entry"}) {
            QTest::addRow("%s, write-protected", road) << QString::fromLatin1(road) << true;
            QTest::addRow("%s, writable", road) << QString::fromLatin1(road) << false;
        }
    }
    void openedReadOnlyByEveryRoad()
    {
        QFETCH(QString, road);
        QFETCH(bool, protectedFile);
        // Each protection state uses its own file name, so the two rows of a road do not share a
        // file.
        const QString a = home.filePath(protectedFile ? "protected.csv" : "open.csv");
        // Gives the owner write permission back, in case an earlier row left this file read-only,
        // so writeBytes can truncate it; the result is not checked because on the first run the
        // file does not exist yet.
        QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(writeBytes(a, "\"Time\"\r\n"));
        if (protectedFile)
            QVERIFY(QFile::setPermissions(a, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // AlleenLezen starts at the opposite of the expected value, so the comparison below shows
        // that opening the file set it.
        AlleenLezen = !protectedFile;
        if (road == QLatin1String("File > Open")) {
            dialogs->answerFile(a);
            w->menuItem("mnuFileOpen")->trigger();
        } else {
            setRecent({a});
            VulRecenteBestanden();
            w->menuItem("mnuRecentFile0")->trigger();
        }
        QCOMPARE(Meetbestandsnaam, a);
        QCOMPARE(AlleenLezen, protectedFile);
        emit w->menu("mnuFile")->aboutToShow();
        // Save as follows AlleenLezen: it is enabled only for a writable file.
        QCOMPARE(w->menuItem("mnuFileSaveAs")->isEnabled(), !protectedFile);
        AlleenLezen = false;
    }

    // File > Open and a recent entry leave the same program behind: the file is the data file
    // and the one opened last, on top of the list, shown with absolute times that a later
    // switch to relative time counts from this file's own start.
    void everyRoadOpensAlike_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("File > Open") << QStringLiteral("File > Open");
        QTest::newRow("recent entry") << QStringLiteral("recent entry");
    }
    void everyRoadOpensAlike()
    {
        QFETCH(QString, road);
        const QString a = home.filePath("alike.csv");
        QVERIFY(writeBytes(a, "\"Time\"\r\n"));
        // A different LastFile beforehand, so the comparison below shows that opening wrote the
        // new path.
        Registry::write(RegisterNaam, "Settings", "LastFile", "/d/other.csv");
        // Relative time is on with a valid base; opening is expected to switch it off and clear
        // the base.
        RelatieveTijd = true;
        TijdBasis = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
        if (road == QLatin1String("File > Open")) {
            setRecent({"/d/B.csv"});
            dialogs->answerFile(a);
            w->menuItem("mnuFileOpen")->trigger();
        } else {
            // On the recent road the file is already second on the list, at menu entry 1; the
            // other road starts with only B listed.
            setRecent({"/d/B.csv", a});
            VulRecenteBestanden();
            w->menuItem("mnuRecentFile1")->trigger();
        }
        QCOMPARE(Meetbestandsnaam, a);
        QCOMPARE(Registry::read(RegisterNaam, "Settings", "LastFile"), a);
        QCOMPARE(recent(), (QStringList{a, "/d/B.csv"}));
        QVERIFY(!RelatieveTijd);
        QVERIFY(!TijdBasis.isValid());
    }

    void openOffersTheDatedWorkingCopy()
    {
        // The name contains #date#; VervangDatum gives the file name actually written to disk.
        Meetbestandsnaam = home.filePath("run#date#.csv");
        const QString data = VervangDatum(Meetbestandsnaam);
        // Both the data file and a '.new' copy of it exist, and Open is expected to ask a question
        // before anything else.
        for (const QString &name : {data, data + QStringLiteral(".new")}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x\r\n");
        }
        dialogs->answerMessage(MsgBox::Cancel);
        w->menuItem("mnuFileOpen")->trigger();
        QVERIFY(!dialogs->requests().isEmpty());
        QCOMPARE(dialogs->requests().first().kind, QStringLiteral("message"));
        for (const ScriptedDialogProvider::Request &r : dialogs->requests())
            QVERIFY(r.kind != QLatin1String("open")); // Cancel ends File > Open
        // Meetbestandsnaam keeps its #date# form: Cancel changed nothing.
        QCOMPARE(Meetbestandsnaam, home.filePath("run#date#.csv"));
    }

    // File > Save as and File > New settle a pending working copy first; Cancel ends them with
    // nothing changed and no file dialog.
    void newAndSaveAsSettleTheWorkingCopy_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        for (const char *command : {"mnuFileSaveAs", "mnuFileNew"}) {
            QTest::addRow("%s, Cancel", command) << QString::fromLatin1(command) << int(MsgBox::Cancel);
            QTest::addRow("%s, Yes", command) << QString::fromLatin1(command) << int(MsgBox::Yes);
            QTest::addRow("%s, No", command) << QString::fromLatin1(command) << int(MsgBox::No);
        }
    }
    void newAndSaveAsSettleTheWorkingCopy()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        Meetbestandsnaam = home.filePath("run#date#.csv");
        const QString data = VervangDatum(Meetbestandsnaam);
        // Any old backup is removed so that its absence after No or Cancel shows nothing was
        // backed up.
        QFile::remove(BackupNaam(data));
        QVERIFY(writeBytes(data, "\"Time\",\"old\"\r\n"));
        QVERIFY(writeBytes(data + ".new", "\"Time\",\"edited\"\r\n"));
        // Answers are queued in the order the program asks: the row's answer to the first message,
        // Ok to a further message, then a cancelled file dialog.
        dialogs->answerMessage(answer);
        dialogs->answerMessage(MsgBox::Ok);
        dialogs->answerFile(QString()); // the file dialog, when it comes, is cancelled
        w->menuItem(command)->trigger();
        QVERIFY(!dialogs->requests().isEmpty());
        QCOMPARE(dialogs->requests().first().kind, QStringLiteral("message"));
        // The first question is language text 424, titled with the data file's name.
        QCOMPARE(dialogs->requests().first().text, Taaltekst(424));
        QCOMPARE(dialogs->requests().first().title, data);
        bool fileDialog = false;
        for (const ScriptedDialogProvider::Request &r : dialogs->requests())
            fileDialog = fileDialog || r.kind == QLatin1String("save");
        // A save dialog follows Yes and No, but not Cancel.
        QCOMPARE(fileDialog, answer != MsgBox::Cancel);
        QCOMPARE(Meetbestandsnaam, home.filePath("run#date#.csv"));
        // Yes puts the edited content into the data file and keeps the old content in the backup.
        if (answer == MsgBox::Yes) {
            QCOMPARE(readFile(data), QByteArray("\"Time\",\"edited\"\r\n"));
            QCOMPARE(readFile(BackupNaam(data)), QByteArray("\"Time\",\"old\"\r\n"));
        } else {
            QCOMPARE(readFile(data), QByteArray("\"Time\",\"old\"\r\n"));
            QVERIFY(!QFile::exists(BackupNaam(data)));
        }
        // The '.new' copy survives only Cancel; after Yes or No it is gone.
        QCOMPARE(QFile::exists(data + ".new"), answer == MsgBox::Cancel);
    }

    // File > New after an accept that failed (the data file could not become the backup): the
    // edits still wait in "<data>.new". The new run goes under a name nothing uses; the data
    // file's own name, chosen anyway, is refused, so neither the old data nor its edits are
    // taken over by the new run.
    void newAfterAFailedAccept_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QStringList>("chosen"); // answers to the save dialog, "" = Cancel
        QTest::addColumn<QString>("dataFile");  // afterwards
        QTest::newRow("the offer taken")
            << QStringList{} << "run (2).csv" << QStringList{"run (2).csv"} << "run (2).csv";
        // Both 'run (2).csv' and the '.new' of 'run (3).csv' count as taken, so the offer moves on
        // to 'run (4).csv'.
        QTest::newRow("numbered names in use")
            << QStringList{"run (2).csv", "run (3).csv.new"} << "run (4).csv"
            << QStringList{"run (4).csv"} << "run (4).csv";
        // Choosing the data file's own name is refused; the dialog then comes back, and here it is
        // cancelled, so Meetbestandsnaam stays 'run.csv'.
        QTest::newRow("its own name chosen: refused, then cancelled")
            << QStringList{} << "run (2).csv" << QStringList{"run.csv", ""} << "run.csv";
        QTest::newRow("its own name chosen: refused, then another")
            << QStringList{} << "run (2).csv" << QStringList{"run.csv", "next.csv"} << "next.csv";
    }
    void newAfterAFailedAccept()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, offered);
        QFETCH(QStringList, chosen);
        QFETCH(QString, dataFile);
        // A folder of its own, so the numbered names are checked against nothing but the files
        // this row writes.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // LaatsteMap points at the folder, and the save dialog's offered name is expected inside
        // it.
        LaatsteMap = folder.path();
        const QString data = folder.filePath("run.csv");
        Meetbestandsnaam = data;
        QVERIFY(writeBytes(data, "\"Time\",\"old\"\r\n"));
        QVERIFY(writeBytes(data + ".new", "\"Time\",\"edited\"\r\n"));
        for (const QString &name : present)
            QVERIFY(writeBytes(folder.filePath(name), "x\r\n"));
        // A backup that cannot be replaced: the accept fails and leaves everything in place.
        QVERIFY(QDir(folder.path()).mkpath("run.bak/inside"));

        dialogs->answerMessage(MsgBox::Yes); // accept the edits
        dialogs->answerMessage(MsgBox::Ok);  // the accept failed
        bool refused = false;
        // Each chosen name queues one file-dialog answer, empty for Cancel; choosing 'run.csv'
        // also queues Ok for the refusal that follows.
        for (const QString &name : chosen) {
            dialogs->answerFile(name.isEmpty() ? QString() : folder.filePath(name));
            if (name == QLatin1String("run.csv")) {
                dialogs->answerMessage(MsgBox::Ok);
                refused = true;
            }
        }
        w->menuItem("mnuFileNew")->trigger();

        QList<ScriptedDialogProvider::Request> saves;
        QStringList messages;
        for (const ScriptedDialogProvider::Request &r : dialogs->requests()) {
            if (r.kind == QLatin1String("save"))
                saves << r;
            else if (r.kind == QLatin1String("message"))
                messages << r.text;
        }
        // One save dialog per queued name, because a refused choice brings the dialog back.
        QCOMPARE(saves.size(), int(chosen.size()));
        for (const ScriptedDialogProvider::Request &r : saves)
            QCOMPARE(r.text, folder.filePath(offered));
        // Two messages, the question and the failed accept, plus one more when the data file's own
        // name was refused.
        QCOMPARE(messages.size(), refused ? 3 : 2);
        QCOMPARE(messages.first(), Taaltekst(424));
        if (refused)
            QCOMPARE(messages.last(), QString(Taaltekst(525)).replace('#', data));
        QCOMPARE(Meetbestandsnaam, folder.filePath(dataFile));
        // The old data and its edits are where they were, untouched.
        QCOMPARE(readFile(data), QByteArray("\"Time\",\"old\"\r\n"));
        QCOMPARE(readFile(data + ".new"), QByteArray("\"Time\",\"edited\"\r\n"));
        // run.bak is still the directory made above.
        QVERIFY(QFileInfo(folder.filePath("run.bak")).isDir());
        // Only when the new run took a new name: no '.new' exists for it, and it is on top of the
        // recent list.
        if (dataFile != QLatin1String("run.csv")) {
            QVERIFY(!QFile::exists(folder.filePath(dataFile) + ".new"));
            QCOMPARE(recent().value(0), folder.filePath(dataFile));
        }
        // Restores the home-folder names that later tests expect.
        Meetbestandsnaam = home.filePath("run.csv");
        LaatsteMap = home.path();
    }

    // Pending edits accepted while logging runs (Yes, then Cancel in the file dialog that
    // follows): the record logged next, or the stop record, goes to the data file, not into the
    // backup, and the table shows the accepted file with the record logged since the edit.
    void acceptWhileLoggingKeepsTheNextRecordInTheDataFile_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("File > Save as") << "mnuFileSaveAs";
        QTest::newRow("File > New") << "mnuFileNew";
        QTest::newRow("Data > Receive") << "receive";
    }
    void acceptWhileLoggingKeepsTheNextRecordInTheDataFile()
    {
        QFETCH(QString, road);
        const QString data = home.filePath("logged.csv");
        // The data file, backup and working copy left by an earlier row are removed, so each row
        // starts a new log.
        for (const QString &f : {data, BackupNaam(data), WerkkopieNaam(data)})
            QFile::remove(f);
        Meetbestandsnaam = data;
        // Timestamps ten seconds apart on one day; at(20) is the record logged after the edit,
        // at(30) the one logged after the accept.
        const auto at = [](int second) {
            return QDateTime(QDate(2026, 1, 5), QTime(9, 0, second));
        };
        // Two records are written and the log is closed, so the load below reads a complete file
        // of two rows.
        QVERIFY(DataLog::instance().open());
        for (int second : {0, 10}) {
            MeetTijdstip = at(second);
            QVERIFY(SchrijfMeting(QString(), 0));
        }
        DataLog::instance().close();
        LaadMeetbestand();
        QCOMPARE(AantalRijen, 2);
        // Row 0's field 11 becomes 'edited', leaving an edit pending for the accept.
        QVERIFY(WijzigVeldInMeetbestand(0, 1, 11, QStringLiteral("edited")));
        // Logging runs on: one record after the edit.
        LoggenActief = true;
        QVERIFY(DataLog::instance().open());
        MeetTijdstip = at(20);
        QVERIFY(SchrijfMeting(QString(), 0));
        // AantalRijen is set by hand to the three records the file now holds.
        AantalRijen = 3;
        // The data file just before the accept; the backup is expected to end up equal to it.
        const QByteArray before = readFile(data);

        // Receive asks a question of its own first, so its row queues an extra Yes ahead of the
        // one that accepts the edits.
        if (road == "receive")
            dialogs->answerMessage(MsgBox::Yes); // receive from the controller
        dialogs->answerMessage(MsgBox::Yes);     // accept the edits
        dialogs->answerFile(QString());          // the file dialog is cancelled
        if (road == "receive") {
            tableSub()->show();
            w->mdiArea()->setActiveSubWindow(tableSub());
            // Receive is called directly with the table active rather than through a menu item.
            w->mnuDataReceive_Click();
        } else {
            w->menuItem(road)->trigger();
        }
        QVERIFY(dialogs->requests().size() >= 2);
        QCOMPARE(Meetbestandsnaam, data);
        // Save as logs on; New and Receive end the run with its stop record.
        QCOMPARE(LoggenActief, road == "mnuFileSaveAs");
        // Only Save as keeps logging, so only its row writes a record at 9:00:30.
        if (LoggenActief) {
            MeetTijdstip = at(30);
            QVERIFY(SchrijfMeting(QString(), 0));
        }
        LoggenActief = false;
        DataLog::instance().close();

        // The backup holds the file as it was before the accept, including the record logged after
        // the edit.
        QCOMPARE(readFile(BackupNaam(data)), before);
        const QList<QByteArray> lines = readFile(data).split('\n');
        QCOMPARE(lines.size(), 6); // the header, three records, the next one, the end
        QVERIFY(lines[1].contains("edited"));
        QVERIFY(lines[3].contains("9:00:20"));
        if (road == "mnuFileSaveAs")
            QVERIFY(lines[4].contains("9:00:30"));
        // The table reloads the accepted file: row 1 shows the edit and row 3 the record logged
        // after it.
        const GridData &grid = table()->MSHFlexGrid(0)->data();
        QCOMPARE(grid.textMatrix(1, KolomOpmerking).trimmed(), QStringLiteral("edited"));
        QCOMPARE(grid.rowTime(3), at(20));
    }

    // Edits kept apart because the data file's start changed behind them (File > New, Yes, then
    // Cancel in the file dialog): the table shows the data file whose name the title shows,
    // with the deleted line back and without the remark.
    void keptApartEditsLeaveTheTableShowingTheDataFile()
    {
        const QString data = home.filePath("alarm.csv");
        const QString kept = home.filePath("alarm (edited).csv");
        for (const QString &f : {data, kept, BackupNaam(data), WerkkopieNaam(data)})
            QFile::remove(f);
        Meetbestandsnaam = data;
        QVERIFY(DataLog::instance().open());
        for (int second : {0, 10}) {
            MeetTijdstip = QDateTime(QDate(2026, 1, 5), QTime(9, 0, second));
            QVERIFY(SchrijfMeting(QString(), 0));
        }
        DataLog::instance().close();
        LaadMeetbestand();
        // A remark on row 1 and the deletion of row 2 become the pending edits.
        QVERIFY(BewaarOpmerking(0, 1, QStringLiteral("edited")));
        QVERIFY(VerwijderRijen(0, 2, 2));
        const GridData &grid = table()->MSHFlexGrid(0)->data();
        // Row 2 is blank right after the deletion.
        QVERIFY(grid.textMatrix(2, 1).trimmed().isEmpty());
        QByteArray bytes = readFile(data);
        bytes[2] = 'X'; // "Time" in the header: the records read as before
        QVERIFY(writeBytes(data, bytes));

        dialogs->answerMessage(MsgBox::Yes); // accept the edits
        dialogs->answerMessage(MsgBox::Ok);  // told where they are kept
        dialogs->answerFile(QString());      // the file dialog is cancelled
        w->menuItem("mnuFileNew")->trigger();
        // The edits are kept in a separate file beside the data file.
        QVERIFY(QFile::exists(kept));
        QCOMPARE(Meetbestandsnaam, data);
        // The data file keeps its altered bytes: nothing was written over it.
        QCOMPARE(readFile(data), bytes);
        // The table shows the data file's two rows again: no remark on row 1, and row 2 filled.
        QCOMPARE(AantalRijen, 2);
        QVERIFY(grid.textMatrix(1, KolomOpmerking).trimmed().isEmpty());
        QVERIFY(!grid.textMatrix(2, 1).trimmed().isEmpty());
    }

    void readSettingsTakesOnlyAFileThatIsThere_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("there: read") << true;
        QTest::newRow("deleted meanwhile: nothing changes") << false;
    }
    void readSettingsTakesOnlyAFileThatIsThere()
    {
        QFETCH(bool, exists);
        // gone.CFG is never created, standing for a file deleted after it was chosen.
        const QString chosen = home.filePath(exists ? "other.CFG" : "gone.CFG");
        if (exists) {
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        InstellingenBestandsnaam = home.filePath("Qlv2.CFG");
        InstellingenHerladen = false;
        dialogs->answerFile(chosen);
        w->menuItem("mnuReadSettings")->trigger();
        // Reloading is flagged and the chosen name taken only for a file that exists; otherwise
        // both stay as they were.
        QCOMPARE(InstellingenHerladen, exists);
        QCOMPARE(InstellingenBestandsnaam, exists ? chosen : home.filePath("Qlv2.CFG"));
        InstellingenHerladen = false;
    }

    // Read settings starts from the settings file in use: after Save settings as into another
    // folder, in that folder with that file.
    void readSettingsStartsAtTheFileInUse()
    {
        QVERIFY(QDir(home.path()).mkpath("elsewhere"));
        const QString saved = home.filePath("elsewhere/Mine.CFG");
        InstellingenBestandsnaam = home.filePath("Qlv2.CFG");
        dialogs->answerFile(saved);
        w->menuItem("mnuSaveSettingsAs")->trigger();
        QCOMPARE(InstellingenBestandsnaam, saved);
        dialogs->answerFile(QString());
        w->menuItem("mnuReadSettings")->trigger();
        // The open dialog's request carries the starting file, expected to be the one just saved.
        QCOMPARE(dialogs->requests().last().kind, QStringLiteral("open"));
        QCOMPARE(dialogs->requests().last().text, saved);
        QVERIFY(!InstellingenHerladen);
    }

    void rackFontKeepsTheUnitSizes()
    {
        // The rack window at index 1 is shown and made active, so that the font button acts on it.
        FormRack *rack = RackVenster[1];
        QMdiSubWindow *sub = subOf(rack);
        sub->show();
        w->mdiArea()->setActiveSubWindow(sub);
        // Only the first value label is set to 14 points, yet all four value labels are expected
        // at 14 afterwards.
        QFont value = rack->LabelWaarde(0)->font();
        value.setPointSize(14);
        rack->LabelWaarde(0)->setFont(value);
        // The units get 8 points and blue, so the checks can show the font command keeps their
        // size and colour.
        for (int i = 0; i < 4; ++i) {
            QLabel *unit = rack->LabelEenheid(i);
            QFont f = unit->font();
            f.setPointSize(8);
            unit->setFont(f);
            QPalette p = unit->palette();
            p.setColor(QPalette::WindowText, Qt::blue);
            unit->setPalette(p);
        }
        FontChoice choice;
        // 30 points is asked for, but the dialog request locks the size and the labels keep their
        // own sizes.
        choice.font = QFont("DejaVu Serif", 30);
        choice.font.setBold(true);
        dialogs->answerFontChoice(choice);
        w->toolButton("tbrFont")->trigger();
        QCOMPARE(dialogs->requests().size(), 1);
        // The rack's font dialog is asked with a locked size and without effects.
        QVERIFY(dialogs->requests().first().font.sizeLocked);
        QVERIFY(!dialogs->requests().first().font.effects);
        for (int i = 0; i < 4; ++i) {
            const QFont v = rack->LabelWaarde(i)->font();
            QCOMPARE(v.family(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(v.pointSize(), 14);
            QVERIFY(v.bold());
            const QFont u = rack->LabelEenheid(i)->font();
            QCOMPARE(u.family(), QStringLiteral("DejaVu Serif"));
            QVERIFY(u.bold());
            QCOMPARE(u.pointSize(), 8);
            QCOMPARE(rack->LabelEenheid(i)->palette().color(QPalette::WindowText), QColor(Qt::blue));
        }
    }

    // Every road that opens a data file judges it by one rule: stray bytes in a data file are
    // read as blanks and told once, zeros at its end as well, and a file that is no data file is
    // refused, never becomes the data file and does not go on the recent-files list.
    void everyRoadJudgesAlike_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("records"); // -1: refused
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("cleaned");
        const QByteArray header = "\"Time\",\"Value Oven\"\r\n";
        // Record i is a quoted timestamp i seconds after a fixed start, ten numeric fields and a
        // quoted remark, ended by CRLF.
        auto record = [](int i, const QByteArray &remark) {
            const QDateTime t = QDateTime(QDate(2026, 1, 5), QTime(9, 0)).addSecs(i);
            QByteArray line = "\"" + t.toString("yyyy-MM-dd HH:mm:ss").toLatin1() + "\"";
            for (int f = 0; f < 10; ++f)
                line += ",\"" + QByteArray::number(i % 97 + f) + "\"";
            return line + ",\"" + remark + "\"\r\n";
        };
        // The middle record's remark holds a NUL between 'b' and 'c'; the table is expected to
        // show it as 'b c'.
        QByteArray nul = header + record(0, "a") + record(1, QByteArray("b\0c", 3)) + record(2, "d");
        QByteArray powerLoss = header;
        // A record is about 225 bytes (21 for the time, about 49 for the fields, 155 for the
        // remark), so 6000 of them come to about 1.35 million bytes, more than 1 MiB (1,048,576),
        // before the 65,536 zero bytes.
        for (int i = 0; i < 6000; ++i)
            powerLoss += record(i, QByteArray(150, char('a' + i % 26)));
        powerLoss += QByteArray(1 << 16, '\0');
        QByteArray random(20'000, Qt::Uninitialized);
        // A fixed seed, so the random file is the same on every run.
        QRandomGenerator generator(29);
        for (char &c : random)
            c = char(generator.bounded(256));
        // Six roads times three files make eighteen rows.
        for (const char *road :
             {"command line", "start-up", "File > Open", "recent entry", "drop", "reload"}) {
            QTest::addRow("%s, one NUL in a remark", road) << QString::fromLatin1(road) << nul << 3 << 0 << 1;
            QTest::addRow("%s, zeros past the first MiB", road)
                << QString::fromLatin1(road) << powerLoss << 6000 << 1 << 0;
            QTest::addRow("%s, random bytes", road) << QString::fromLatin1(road) << random << -1 << 0 << 0;
        }
    }
    void everyRoadJudgesAlike()
    {
        QFETCH(QString, road);
        QFETCH(QByteArray, bytes);
        QFETCH(int, records);
        QFETCH(int, skipped);
        QFETCH(int, cleaned);
        if (records == 6000) // the zeros start past the first MiB
            QVERIFY(bytes.indexOf('\0') > (1 << 20));
        // A counter across rows gives each row its own file (road1.csv, road2.csv and so on), so
        // no row reads a file left by another.
        static int files = 0;
        const QString path = home.filePath(QStringLiteral("road%1.csv").arg(++files));
        QVERIFY(writeBytes(path, bytes));
        setRecent({"/d/B.csv"});
        // The program's own boxes, read and closed as they come (some do not wait), by this test
        // alone: the fixture's closer would take some away unread.
        boxCloser.stop();
        // Restart's destructor starts boxCloser again on every exit from the test, including the
        // early return of a failing QCOMPARE.
        struct Restart {
            QTimer &t;
            ~Restart() { t.start(); }
        } restart{boxCloser};
        QStringList texts;
        // Records the text of each visible box and closes it; the timer calls it while the command
        // runs, and it is called once more afterwards.
        auto readBoxes = [&texts] {
            for (FormMelding *box : FormMelding::openBoxes()) {
                if (!box->isVisible())
                    continue;
                texts << box->MijnMelding;
                box->close();
            }
        };
        // A 5 ms timer reads boxes while the command is still running, since some appear and the
        // command goes on without waiting.
        QTimer reader;
        connect(&reader, &QTimer::timeout, this, readBoxes);
        reader.start(5);
        if (road == "command line" || road == "start-up") {
            (road == "command line" ? BestandOpCommando : LaadBestand) = true;
            Meetbestandsnaam = path;
            pollHooks().loadDataFile();
            pollHooks().addRecentFile(Meetbestandsnaam);
            BestandOpCommando = LaadBestand = false;
        } else if (road == "File > Open") {
            dialogs->answerFile(path);
            w->menuItem("mnuFileOpen")->trigger();
        } else if (road == "recent entry") {
            setRecent({path, "/d/B.csv"});
            VulRecenteBestanden();
            w->menuItem("mnuRecentFile0")->trigger();
        } else if (road == "drop") {
            // The drop road hands the path to the window's drop handler as a one-item list.
            w->MDIForm_OLEDragDrop({path});
        } else {
            // The reload road loads the named file directly, and the recent-list check below skips
            // it.
            Meetbestandsnaam = path;
            LaadMeetbestand();
        }
        readBoxes();
        // Messages that went through the dialog provider count as well as the program's own boxes.
        texts << dialogs->messageTexts();
        // Language text 312 is expected exactly when the file is refused.
        QCOMPARE(texts.contains(Taaltekst(312)), records < 0);
        // Reading never changes the file on disk.
        QCOMPARE(readFile(path), bytes);
        if (records < 0) {
            QVERIFY(Meetbestandsnaam != path);
            // A refused file stays on the list only on the recent road, where it was already at
            // the top.
            QCOMPARE(recent().contains(path), road == "recent entry");
            return;
        }
        QCOMPARE(Meetbestandsnaam, path);
        QCOMPARE(AantalRijen, records);
        // Row 2 holds record 1: 'b c' when its NUL was cleaned, otherwise the 150 'b' characters
        // of the power-loss file ('a' + 1 for i = 1).
        QCOMPARE(table()->MSHFlexGrid(0)->data().textMatrix(2, KolomOpmerking).trimmed(),
                 cleaned ? QStringLiteral("b c") : QString(150, QLatin1Char('b')));
        if (road != "reload")
            QCOMPARE(recent().value(0), path);
        // The stray-bytes message built from the path and the expected counts must be among the
        // collected texts; the failure message joins them all.
        QVERIFY2(texts.contains(StrayBytesMessage(path, skipped, cleaned)), qPrintable(texts.join(" | ")));
    }

    void missingCommandLineFileIsNotAdded()
    {
        setRecent({"/d/B.csv"});
        // With the command-line flag raised, a path that does not exist is not added.
        BestandOpCommando = true;
        pollHooks().addRecentFile(home.filePath("not-there.csv"));
        BestandOpCommando = false;
        QCOMPARE(recent(), QStringList{"/d/B.csv"});
    }

    void captionsAndTipsInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("French") << 1;
        QTest::newRow("Dutch") << 2;
    }
    void captionsAndTipsInEveryLanguage()
    {
        QFETCH(int, language);
        // LaadTaal is given a qint16 variable holding the row's language number.
        qint16 index = qint16(language);
        LaadTaal(index);
        QList<QAction *> items;
        for (QAction *title : w->menuBar()->actions()) {
            // Every menu title has text; its menu's object name identifies which one failed.
            QVERIFY2(!title->text().isEmpty(), qPrintable(title->menu()->objectName()));
            collectItems(title->menu(), items);
        }
        for (QAction *a : items)
            QVERIFY2(!a->text().trimmed().isEmpty(), qPrintable(a->objectName()));
        // Each toolbar button needs a tooltip without '&' and an icon.
        for (QAction *b : w->findChild<QToolBar *>("Toolbar")->actions()) {
            if (b->isSeparator())
                continue;
            QVERIFY2(!b->toolTip().isEmpty() && !b->toolTip().contains(QLatin1Char('&')),
                     qPrintable(b->objectName()));
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        }
        for (QAction *entry : w->toolButton("tbrGraph")->menu()->actions())
            QVERIFY(!entry->text().isEmpty() && !entry->text().contains(QLatin1Char('&')));
        for (const char *panel : {"Settings", "Connect", "Counter", "ConnectionTime"})
            QVERIFY2(!w->panel(panel)->toolTip().isEmpty(), panel);
        // The first entry of the graph button's menu is language text 357.
        QCOMPARE(w->toolButton("tbrGraph")->menu()->actions().at(0)->text(), Taaltekst(357));
        // English is loaded again so that the English literals in other tests still match.
        index = 0;
        LaadTaal(index);
    }

    void windowMenuListsTheOpenWindows()
    {
        tableSub()->show();
        // Graph 4 'Pressure' is shown and made active, with the table shown behind it.
        QMdiSubWindow *graph = addGraph(*w, 4, "Pressure");
        w->mdiArea()->setActiveSubWindow(graph);
        QMenu *menu = w->menu("mnuWindow");
        emit menu->aboutToShow();
        // List entries count from 1 and are expected in this order: the table first, the graph
        // second.
        QAction *first = menu->findChild<QAction *>("mnuWindowList1");
        QAction *second = menu->findChild<QAction *>("mnuWindowList2");
        QVERIFY(first && second);
        QVERIFY(!menu->findChild<QAction *>("mnuWindowList3")); // hidden windows are not listed
        QVERIFY(first->text().endsWith(tableSub()->windowTitle()));
        QVERIFY(!first->isChecked());
        QVERIFY(second->text().endsWith(QStringLiteral("Pressure")));
        // The checked entry marks the active window.
        QVERIFY(second->isChecked());
        // With a graph active, Window > Font is disabled.
        QVERIFY(!w->menuItem("mnuWindowFont")->isEnabled()); // a graph is active
        // Triggering an entry activates its window.
        first->trigger();
        QCOMPARE(w->mdiArea()->activeSubWindow(), tableSub());
        emit menu->aboutToShow(); // built anew, not added to
        QVERIFY(menu->findChild<QAction *>("mnuWindowList1")->isChecked());
        QVERIFY(!menu->findChild<QAction *>("mnuWindowList3"));
        // With the table active, Window > Font is enabled again.
        QVERIFY(w->menuItem("mnuWindowFont")->isEnabled());
    }

    void fontStopsLoggingAndShowsIt()
    {
        tableSub()->show();
        w->mdiArea()->setActiveSubWindow(tableSub());
        LoggenActief = true;
        // Sets the Connect panel to the logging state before the font command runs.
        w->InstellenKnopLoggen();
        QCOMPARE(w->panelText("Connect"), Taaltekst(151));
        FontChoice choice;
        choice.font = QFont("DejaVu Serif", 13);
        choice.font.setItalic(true);
        choice.colour = QColor(200, 0, 0);
        dialogs->answerFontChoice(choice);
        w->menuItem("mnuWindowFont")->trigger();
        // Choosing a font ends logging, sets the Connect panel back and unchecks the logger
        // button.
        QVERIFY(!LoggenActief);
        QCOMPARE(w->panelText("Connect"), Taaltekst(150));
        QVERIFY(!w->toolButton("tbrLogger")->isChecked());
        // The grid of the current tab takes the chosen family, size, italic and colour.
        const GridData &g = table()->MSHFlexGrid(table()->Tab())->data();
        QCOMPARE(g.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(g.font().pointSizeF(), 13.0);
        QVERIFY(g.font().italic());
        QCOMPARE(g.foreColor(), QColor(200, 0, 0));
        QCOMPARE(dialogs->requests().size(), 1);
        // For the table the size is not locked, unlike for the rack.
        QVERIFY(!dialogs->requests().first().font.sizeLocked);
    }

    void fontButtonWithoutWindowDoesNothing()
    {
        // No child window is shown, so the font button asks nothing and Window > Font is disabled.
        w->toolButton("tbrFont")->trigger();
        QVERIFY(dialogs->requests().isEmpty());
        QVERIFY(!w->menuItem("mnuWindowFont")->isEnabled());
    }

    void toolbarSwitch()
    {
        QToolBar *bar = w->findChild<QToolBar *>("Toolbar");
        QAction *item = w->menuItem("mnuWindowToolbar");
        // Starts checked and visible, so the first trigger hides the toolbar.
        item->setChecked(true);
        bar->show();
        QCOMPARE(item->shortcut(), QKeySequence("F5"));
        item->trigger();
        QVERIFY(!bar->isVisible());
        // The visibility is stored in the registry as the strings 'False' and 'True'.
        QCOMPARE(Registry::read(RegisterNaam, "Settings", "Toolbar"), QStringLiteral("False"));
        item->trigger();
        QVERIFY(bar->isVisible());
        QCOMPARE(Registry::read(RegisterNaam, "Settings", "Toolbar"), QStringLiteral("True"));
    }

    void tilesPlaceTheWindowsByBands()
    {
        tableSub()->show();
        frmTerminal::instance()->mnuExtraTerminal_Click();
        QMdiSubWindow *terminal = subOf(frmTerminal::instance());
        QMdiSubWindow *g1 = addGraph(*w, 1, "one");
        QMdiSubWindow *g2 = addGraph(*w, 2, "two");
        // The table is maximised first, to show that tiling restores it.
        tableSub()->showMaximized();
        // Cleared so that only cascade, later on, sets it.
        InstellingenGewijzigd = false;
        // Viewport size, against which the two graph widths must add up.
        const QSize area = w->mdiArea()->viewport()->size();

        // Vertical: the table at the top left, the terminal below it, and the graphs stacked in a
        // column right of the table.
        w->menuItem("mnuWindowTileVertical")->trigger();
        QVERIFY(!tableSub()->isMaximized());
        QCOMPARE(tableSub()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(terminal->geometry().left(), 0);
        QCOMPARE(terminal->geometry().top(), tableSub()->geometry().bottom() + 1);
        // No racks: the graphs start right of the table column.
        QCOMPARE(g1->geometry().left(), tableSub()->geometry().right() + 1);
        QCOMPARE(g2->geometry().left(), g1->geometry().left());
        QCOMPARE(g2->geometry().top(), g1->geometry().bottom() + 1);

        // Horizontal: the terminal right of the table, and the graphs side by side below it,
        // filling the viewport's width.
        w->menuItem("mnuWindowTileHorizontal")->trigger();
        QCOMPARE(tableSub()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(terminal->geometry().left(), tableSub()->geometry().right() + 1);
        QCOMPARE(g1->geometry().top(), tableSub()->geometry().bottom() + 1);
        QCOMPARE(g2->geometry().top(), g1->geometry().top());
        QCOMPARE(g1->geometry().width() + g2->geometry().width(), area.width());

        // Cascade marks the settings changed, keeps the sizes from the tiling and offsets the
        // positions.
        w->menuItem("mnuWindowCascade")->trigger();
        QVERIFY(InstellingenGewijzigd);
        QCOMPARE(g1->size(), g2->size()); // sizes kept from the tiling
        QVERIFY(g1->pos() != g2->pos());
    }

    // Four racks, the table and the terminal, as the program makes them: each band is judged by
    // its own windows' smallest size, so the racks are placed below the table, not left under it.
    void racksTiledBesideTableAndTerminal_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("horizontal") << false;
        QTest::newRow("vertical") << true;
    }
    void racksTiledBesideTableAndTerminal()
    {
        QFETCH(bool, vertical);
        tableSub()->show();
        frmTerminal::instance()->mnuExtraTerminal_Click();
        QMdiSubWindow *terminal = subOf(frmTerminal::instance());
        // All four racks start at 0,0, overlapping the table, so the tiling has to move them.
        for (int d = 1; d <= 4; ++d) {
            slot(d, "R");
            subOf(RackVenster[d])->show();
            subOf(RackVenster[d])->move(0, 0);
        }
        w->resize(1024, 700);
        // A short wait lets the resize settle before the tiling measures the area.
        QTest::qWait(20);
        w->menuItem(vertical ? "mnuWindowTileVertical" : "mnuWindowTileHorizontal")->trigger();
        const QRect table = tableSub()->geometry();
        QVERIFY(!table.intersects(terminal->geometry()));
        for (int d = 1; d <= 4; ++d) {
            const QRect rack = subOf(RackVenster[d])->geometry();
            QVERIFY2(!rack.intersects(table) && !rack.intersects(terminal->geometry()),
                     qPrintable(QStringLiteral("rack %1 at %2,%3").arg(d).arg(rack.x()).arg(rack.y())));
            // Each rack gets at least its minimum size hint.
            QVERIFY(rack.width() >= subOf(RackVenster[d])->minimumSizeHint().width());
            QVERIFY(rack.height() >= subOf(RackVenster[d])->minimumSizeHint().height());
        }
    }

    // With the table, the terminal, racks and graphs shown, both tile commands give the
    // terminal its place under (vertical) or beside (horizontal) the table, on a main window
    // of the usual sizes.
    void terminalTiledWithTheRest_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("width");
        // Three widths times two directions make six rows.
        for (int width : {1024, 1280, 1600}) {
            QTest::addRow("vertical, %d", width) << true << width;
            QTest::addRow("horizontal, %d", width) << false << width;
        }
    }
    void terminalTiledWithTheRest()
    {
        QFETCH(bool, vertical);
        QFETCH(int, width);
        tableSub()->show();
        frmTerminal::instance()->mnuExtraTerminal_Click();
        QMdiSubWindow *terminal = subOf(frmTerminal::instance());
        for (int d = 1; d <= 4; ++d) {
            slot(d, "R");
            subOf(RackVenster[d])->show();
        }
        addGraph(*w, 1, "one");
        addGraph(*w, 2, "two");
        w->resize(width, 700);
        QTest::qWait(20);
        terminal->setGeometry(500, 400, 120, 90); // somewhere the tiling does not put it
        w->menuItem(vertical ? "mnuWindowTileVertical" : "mnuWindowTileHorizontal")->trigger();
        const QRect table = tableSub()->geometry();
        const QRect placed = terminal->geometry();
        if (vertical) {
            // Vertical puts the terminal right under the table at the same width; horizontal puts
            // it right of the table at the same height.
            QCOMPARE(placed.topLeft(), QPoint(0, table.bottom() + 1));
            QCOMPARE(placed.width(), table.width());
        } else {
            QCOMPARE(placed.topLeft(), QPoint(table.right() + 1, 0));
            QCOMPARE(placed.height(), table.height());
        }
    }

    void racksTiledInRows()
    {
        // Seven racks and nothing else shown.
        for (int d = 1; d <= 7; ++d) {
            slot(d, "R");
            subOf(RackVenster[d])->show();
        }
        w->resize(1200, 800);
        QTest::qWait(20);
        w->menuItem("mnuWindowTileHorizontal")->trigger();
        const QSize area = w->mdiArea()->viewport()->size();
        QList<QRect> places;
        for (int d = 1; d <= 7; ++d)
            places << subOf(RackVenster[d])->geometry();
        // Two rows, of four and of three windows, over the whole work area.
        for (int d = 0; d < 4; ++d) {
            QCOMPARE(places[d].top(), 0);
            // Row widths split the viewport evenly, rounded down: e.g. a 1180-pixel viewport gives
            // 295 per window in the row of four and 393 in the row of three.
            QCOMPARE(places[d].width(), area.width() / 4);
        }
        for (int d = 4; d < 7; ++d) {
            QCOMPARE(places[d].top(), places[0].bottom() + 1);
            QCOMPARE(places[d].width(), area.width() / 3);
        }
        // Each row is half the height, rounded down: e.g. a height of 761 gives rows of 380, and
        // 380 × 2 = 760 = 761 / 2 × 2.
        QCOMPARE(places[0].height() * 2, area.height() / 2 * 2);
    }

    void tilingIsNoChangeOfTheSettings()
    {
        addGraph(*w, 1, "one");
        addGraph(*w, 2, "two");
        InstellingenGewijzigd = false;
        // Tiling in either direction leaves InstellingenGewijzigd false, while arranging icons
        // sets it.
        w->menuItem("mnuWindowTileHorizontal")->trigger();
        w->menuItem("mnuWindowTileVertical")->trigger();
        QVERIFY(!InstellingenGewijzigd);
        w->menuItem("mnuWindowArrangeIcons")->trigger();
        QVERIFY(InstellingenGewijzigd);
    }

    void arrangeIconsLinesUpTheMinimised()
    {
        QMdiSubWindow *g1 = addGraph(*w, 1, "one");
        QMdiSubWindow *g2 = addGraph(*w, 2, "two");
        // g1 starts further right than g2.
        g1->move(300, 40);
        g2->move(50, 100);
        g1->showMinimized();
        g2->showMinimized();
        w->menuItem("mnuWindowArrangeIcons")->trigger();
        const int bottom = w->mdiArea()->viewport()->height();
        // Both minimised windows end with their bottom edge on the bottom of the viewport.
        QCOMPARE(g1->geometry().bottom() + 1, bottom);
        QCOMPARE(g2->geometry().bottom() + 1, bottom);
        // g1 comes first, at x 0, although it stood further right; g2 sits directly beside it.
        QCOMPARE(g1->x(), 0);
        QCOMPARE(g2->x(), g1->width());
    }

    void graphButtonCyclesTheGraphs()
    {
        addGraph(*w, 2, "two");
        QMdiSubWindow *five = addGraph(*w, 5, "five");
        QMdiSubWindow *nine = addGraph(*w, 9, "nine");
        w->mdiArea()->setActiveSubWindow(nine);
        // From graph 9, the last one, the button wraps to graph 2.
        w->toolButton("tbrGraph")->trigger();
        QCOMPARE(w->mdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("two"));
        w->mdiArea()->setActiveSubWindow(five);
        five->showMinimized();
        w->mdiArea()->setActiveSubWindow(nine);
        // The View menu item cycles like the button: from 9 it again goes to 2.
        w->menuItem("mnuViewGraph")->trigger();
        QCOMPARE(w->mdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("two"));
        // From 2 the next graph is 5, even though it is minimised.
        w->toolButton("tbrGraph")->trigger();
        QCOMPARE(w->mdiArea()->activeSubWindow(), five);
        QVERIFY(!five->isMinimized()); // restored before it is activated
    }

    void relativeClockWithoutSelectedRowStaysOff()
    {
        tableSub()->show();
        w->mdiArea()->setActiveSubWindow(tableSub());
        // Only cell 0,0 is selected, which the test expects to count as no selected row.
        table()->MSHFlexGrid(0)->data().setSelection(0, 0, 0, 0);
        w->menuItem("mnuRelatieveTijd")->trigger();
        QVERIFY(!RelatieveTijd);
        QVERIFY(!w->menuItem("mnuRelatieveTijd")->isChecked());
        // Switching on fails, so '0' is stored.
        QCOMPARE(Registry::read(RegisterNaam, "Time", "Relative"), QStringLiteral("0"));
    }

    void relativeClock_data()
    {
        QTest::addColumn<bool>("dateFilled");
        QTest::addColumn<bool>("baseMoves");
        QTest::addColumn<int>("milliseconds");
        // With a date and time in the row, the base moves to that row.
        QTest::newRow("row with date and time: relative to it") << true << true << 0;
        // A row logged live: the reference is the second its cells show.
        QTest::newRow("row held to the millisecond") << true << true << 700;
        // Without a date, relative time still switches on, but TijdBasis keeps its old value.
        QTest::newRow("row without a date: on, the old reference stays") << false << false << 0;
    }
    void relativeClock()
    {
        QFETCH(bool, dateFilled);
        QFETCH(bool, baseMoves);
        QFETCH(int, milliseconds);
        tableSub()->show();
        w->mdiArea()->setActiveSubWindow(tableSub());
        table()->setTab(0);
        GridData &g = table()->MSHFlexGrid(0)->data();
        // A new row at the end of tab 0, given a time in its cells and, in each row, its own row
        // time.
        const qint32 row = g.appendNumberedRow();
        const QDateTime moment(QDate(2026, 1, 5), QTime(10, 30, 0));
        g.setRowTime(row, moment.addMSecs(milliseconds));
        g.setTextMatrix(row, 1, dateFilled ? QStringLiteral("5-1-2026") : QString());
        g.setTextMatrix(row, 2, QStringLiteral("10:30:00"));
        g.setSelection(row, 1, row, 1);
        const QDateTime oldBase(QDate(2025, 1, 1), QTime(0, 0));
        TijdBasis = oldBase;
        w->menuItem("mnuRelatieveTijd")->trigger();
        QVERIFY(RelatieveTijd);
        QVERIFY(w->menuItem("mnuRelatieveTijd")->isChecked());
        QCOMPARE(Registry::read(RegisterNaam, "Time", "Relative"), QStringLiteral("-1"));
        // With a date the base becomes the row's whole second, e.g. a row time 700 ms past
        // 10:30:00 still gives 10:30:00; without a date the base stays at oldBase.
        QCOMPARE(TijdBasis, baseMoves ? moment : oldBase);
        openEdit(*w);
        // After switching on, the time origin item is enabled.
        QVERIFY(w->menuItem("mnuTimeOrigin")->isEnabled());
        // Cleared so later tests do not start in relative time.
        RelatieveTijd = false;
    }

    void viewMenuNeedsAController()
    {
        QMenu *view = w->menu("mnuView");
        emit view->aboutToShow();
        QVERIFY(w->menuItem("mnuDataRack")->isEnabled());
        QVERIFY(w->menuItem("mnuDataTabel")->isEnabled());
        // ResetToestellen clears the slots init filled, after which Rack and Table are disabled.
        ResetToestellen();
        emit view->aboutToShow();
        QVERIFY(!w->menuItem("mnuDataRack")->isEnabled());
        QVERIFY(!w->menuItem("mnuDataTabel")->isEnabled());
    }

    void fileMenuRules()
    {
        QMenu *file = w->menu("mnuFile");
        emit file->aboutToShow();
        QVERIFY(w->menuItem("mnuFileSaveAs")->isEnabled());
        QVERIFY(!w->menuItem("mnuFilePrint")->isEnabled()); // nothing shown to print
        // Read-only with the table shown: Save as is off, and print is enabled unless it is
        // hidden.
        AlleenLezen = true;
        tableSub()->show();
        emit file->aboutToShow();
        QVERIFY(!w->menuItem("mnuFileSaveAs")->isEnabled());
        QAction *print = w->menuItem("mnuFilePrint");
        QVERIFY(print->isEnabled() || !print->isVisible());
    }

    void systemInformationWindow()
    {
        w->menuItem("mnuSysInfo")->trigger();
        // Null when a modal widget is active, so the check also fails if the window came up modal.
        auto *info = QApplication::activeModalWidget() ? nullptr : w->findChild<SysteemInfoVenster *>();
        QVERIFY(info);
        QVERIFY(info->isVisible());
        const QString text = info->tekst()->toPlainText();
        // The text names the running Qt version as reported by qVersion, the serial ports and the
        // data folder.
        QVERIFY(text.contains(QStringLiteral("Qt version: ") + QString::fromLatin1(qVersion())));
        QVERIFY(text.contains(QStringLiteral("Serial ports: ")));
        QVERIFY(text.contains(QStringLiteral("Data folder: ") + DataMap));
        // The text is expected not to contain the word 'Windows'.
        QVERIFY(!text.contains(QStringLiteral("Windows")));
        QVERIFY(dialogs->requests().isEmpty()); // no message that a tool is missing
        info->close();

        QStringList args{"/SysInfo", "run.csv"};
        // VerzamelSysteemInfo takes '/SysInfo' out of the arguments, keeps the rest and shows the
        // same window again.
        VerzamelSysteemInfo(args);
        QCOMPARE(args, QStringList{"run.csv"});
        QVERIFY(info->isVisible());
        QVERIFY(dialogs->requests().isEmpty());
    }
};

// Runs each private slot as a test function under a QApplication, which the shown widgets need.
QTEST_MAIN(TestMenuCommands)
#include "tst_menucommands.moc"
