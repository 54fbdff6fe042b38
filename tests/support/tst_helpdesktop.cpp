// The help window on a real X server with a window manager: its native window taken away
// without a close (a window manager's kill, another X client destroying it), then the language
// switched twice; help asked for again must still open.
#include "desktoptest.h"
#include "support/helpwindow.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QMainWindow>
#include <QWindow>
#include <QtTest>
#include <xcb/xcb.h>

namespace {
// Whether the X server shows the window (it exists and is mapped where it can be seen).
bool viewable(xcb_connection_t *c, WId window)
{
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, xcb_window_t(window)), &error);
    const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    free(error);
    return shown;
}

void loadLanguage(int language)
{
    qint16 index = qint16(language);
    LaadTaal(index);
}
} // namespace

class TestHelpDesktop : public QObject {
    Q_OBJECT
    TestHome home;

private slots:
    void cleanup() { loadLanguage(0); }

    void opensAfterItsWindowWasDestroyed()
    {
        // A loaded machine's X server and window manager may take a while to show a window.
        constexpr int ShowMs = 30000;
        QMainWindow main;
        main.resize(900, 700);
        // A window mapped while the window manager is still settling in may never be shown: it
        // is mapped again until it is.
        bool exposed = false;
        for (int tries = 0; tries < 5 && !exposed; ++tries) {
            main.hide();
            main.show();
            exposed = QTest::qWaitForWindowExposed(&main, 5000);
        }
        QVERIFY(exposed);
        ToonHelp("::/main_window.htm");
        HelpWindow &w = HelpWindow::instance();
        QVERIFY(QTest::qWaitForWindowExposed(&w, ShowMs));

        // Another client destroys the window, as xkill or a window manager's kill does.
        xcb_connection_t *other = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        QVERIFY(other && !xcb_connection_has_error(other));
        const auto cleanup = qScopeGuard([other] { xcb_disconnect(other); });
        QVERIFY(viewable(other, w.winId()));
        xcb_destroy_window(other, xcb_window_t(w.winId()));
        xcb_flush(other);
        QTRY_VERIFY_WITH_TIMEOUT(!viewable(other, w.winId()), ShowMs);
        // The program hears of it a moment later, long before the user asks for help again.
        QTRY_VERIFY_WITH_TIMEOUT(!w.windowHandle()->isExposed(), ShowMs);

        loadLanguage(1);
        loadLanguage(2);
        ToonHelp("::/main_window.htm");
        // On the screen, as the X server sees it.
        QTRY_VERIFY_WITH_TIMEOUT(viewable(other, w.winId()), ShowMs);
        QVERIFY(w.isVisible());
        QCOMPARE(w.browser()->source().path().section(QLatin1Char('/'), -2),
                 QStringLiteral("nl/main_window.htm"));
        w.close();
    }
};

int main(int argc, char **argv) { return runOnDesktop<TestHelpDesktop>(argc, argv); }
#include "tst_helpdesktop.moc"
