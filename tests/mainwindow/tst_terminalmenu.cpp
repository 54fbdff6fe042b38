/*
 * Each test builds a freshly wired main window and drives the one terminal window, reached through
 * frmTerminal::instance() and its MDI frame. The first test toggles the checkable item and checks
 * that the frame's visibility, the check mark and the terminal's text follow it, including a close
 * from the frame itself. The second fills WindowSettings::terminal and the two echo flags and has
 * WindowHost read them. It then clears the settings and has the host collect them back, so a read
 * followed by a collect must give back the same check state, placement and font size.
 */
#include "core/shared.h"
#include "core/windowsettings.h"
#include "instruments/terminal.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/wiring.h"
#include "testkit/testhome.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
struct ProgramWindow : mdiQLV2 {
    ProgramWindow() { KoppelHoofdvenster(*this); }
};

// Yields null if the terminal's parent is not an MDI frame.
QMdiSubWindow *terminalSub()
{
    return qobject_cast<QMdiSubWindow *>(frmTerminal::instance()->parentWidget());
}
} // namespace

// The View menu's terminal item and the settings file's terminal block, in the main window.
class TestTerminalMenu : public QObject {
    Q_OBJECT
    TestHome home;
private slots:
    void viewItemShowsAndHides()
    {
        ProgramWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAction *item = w.menuItem("mnuExtraTerminal");
        QVERIFY(item && item->isVisible() && item->isCheckable());
        QVERIFY(!terminalSub()->isVisible());

        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(terminalSub()->isVisible());
        QCOMPARE(frmTerminal::instance()->property("Tag").toString(), QStringLiteral("terminal"));
        // Adds text in the send colour, so the hide that follows can be shown to empty the
        // terminal.
        frmTerminal::instance()->ToevoegenBytes("#001\t>?\r\n", TerminalKleurZenden);
        QVERIFY(!frmTerminal::instance()->Tekst().isEmpty());

        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!terminalSub()->isVisible());
        QVERIFY(frmTerminal::instance()->Tekst().isEmpty());

        // Closed from its own frame, the item loses its check mark too.
        item->trigger();
        QVERIFY(item->isChecked());
        // Closing the frame only hides it: it keeps its parent, so the menu item can show it
        // again.
        terminalSub()->close();
        QVERIFY(!item->isChecked());
        QVERIFY(!terminalSub()->isVisible());
        QVERIFY(terminalSub()->parent()); // only hidden
    }

    void settingsBlockPlacesIt_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("send");
        QTest::addColumn<bool>("receive");
        QTest::newRow("shown, both echoes") << true << true << true;
        QTest::newRow("shown, sent only") << true << true << false;
        // The hidden row sets the echo flags the other way round, so the flags are seen to be kept
        // as given whether or not the terminal shows.
        QTest::newRow("hidden") << false << false << true;
    }
    void settingsBlockPlacesIt()
    {
        QFETCH(bool, shown);
        QFETCH(bool, send);
        QFETCH(bool, receive);
        ProgramWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(20);
        TerminalSettings &t = WindowSettings::terminal;
        // The expected geometry is each placement value divided by 15: 1500 gives x 100, 900 gives
        // y 60, 6000 gives width 400 and 3000 gives height 200.
        t.placement = {0, 900, 1500, 3000, 6000};
        t.font.size = 11;
        t.menuChecked = shown;
        ToonCodeZenden = send;
        ToonCodeOntvangen = receive;
        WindowHost::current().terminalRead();

        QCOMPARE(w.menuItem("mnuExtraTerminal")->isChecked(), shown);
        QCOMPARE(terminalSub()->isVisible(), shown);
        QCOMPARE(terminalSub()->geometry(), QRect(100, 60, 400, 200));
        QCOMPARE(ToonCodeZenden, send);
        QCOMPARE(ToonCodeOntvangen, receive);
        QCOMPARE(frmTerminal::instance()->TxtLineInput()->font().pointSizeF(), 11.0);

        // Defaults go in before the collect, so the values compared next can only have come from
        // the window itself.
        WindowSettings::terminal = TerminalSettings();
        WindowHost::current().collectWindowSettings();
        QCOMPARE(WindowSettings::terminal.menuChecked, shown);
        QCOMPARE(WindowSettings::terminal.placement, (WindowPlacement{0, 900, 1500, 3000, 6000}));
        QCOMPARE(WindowSettings::terminal.font.size, 11.0f);
    }
};

QTEST_MAIN(TestTerminalMenu)
#include "tst_terminalmenu.moc"
