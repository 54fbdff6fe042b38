// Where the message box comes back on a real desktop: the frame a window manager puts around
// it is unknown to the program until the box is on the screen, and offscreen there is no frame
// at all, so only an X server with a window manager shows whether a box opened again sits where
// the last one was. The test starts its own (Xvfb with openbox) and reads the frame's place from
// the server.
#include "core/shared.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "support/messagebox.h"
#include "desktoptest.h"
#include "xdesktop.h"
#include "testkit/testhome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace MsgBox;

namespace {

const QString app = QStringLiteral("QLV2-CFG");

// A second client of the server: it sees the frames as the window manager made them and moves
// the pointer as the user's mouse does.
class Server {
public:
    Server() : m_c(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~Server() { xcb_disconnect(m_c); }
    bool ok() const { return !xcb_connection_has_error(m_c); }

    // The window that holds the client on the root window: the window manager's frame, or the
    // client itself while it is not framed. Empty when the window is unknown.
    QRect outerRect(quint32 client) { return outerWindowRect(m_c, client); }
    bool framed(quint32 client) { return outerRect(client).size() != clientRect(client).size(); }
    QRect clientRect(quint32 client)
    {
        xcb_get_geometry_reply_t *g =
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, client), nullptr);
        xcb_translate_coordinates_reply_t *t = xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, client, m_root, 0, 0), nullptr);
        QRect r;
        if (g && t)
            r = QRect(t->dst_x, t->dst_y, g->width, g->height);
        std::free(g);
        std::free(t);
        return r;
    }

    // Presses the left button at `from`, drags to `to` in small steps and lets go.
    void drag(QPoint from, QPoint to)
    {
        pointer(from);
        xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_c);
        QTest::qWait(50);
        for (int i = 1; i <= 10; ++i) {
            pointer(from + (to - from) * i / 10);
            QTest::qWait(20);
        }
        xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_c);
    }

private:
    void pointer(QPoint at)
    {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(at.x()),
                            qint16(at.y()), 0);
        xcb_flush(m_c);
    }

    xcb_connection_t *m_c;
    quint32 m_root = 0;
};

FormMelding *newestBox()
{
    const auto boxes = FormMelding::openBoxes();
    return boxes.isEmpty() ? nullptr : boxes.last();
}

} // namespace

class TestMessageBoxPlace : public QObject {
    Q_OBJECT
    TestHome home;
    Server server;
    QWidget mainWindow; // the boxes stand over the program's main window, as in the program

    // The frame of the box once the window manager has framed it and it has stopped moving.
    QRect settledFrame(FormMelding *box)
    {
        const quint32 id = quint32(box->winId());
        QElapsedTimer waited;
        waited.start();
        QRect last;
        int same = 0;
        while (waited.elapsed() < 5000) {
            QTest::qWait(20);
            if (!box->isVisible() || !server.framed(id)) {
                same = 0;
                continue;
            }
            const QRect now = server.outerRect(id);
            same = now == last ? same + 1 : 0;
            last = now;
            if (same >= 10)
                return now;
        }
        return {};
    }

    // Opens a box without waiting and returns it once it stands on the screen.
    FormMelding *openBox(int n, QRect &frame)
    {
        TonenMelding(QStringLiteral("Box %1: the reading was saved.").arg(n),
                     OkOnly | Information | DoNotWait, QStringLiteral("Saved"));
        FormMelding *box = newestBox();
        if (!box || !QTest::qWaitForWindowExposed(box, 30000))
            return nullptr;
        frame = settledFrame(box);
        return frame.isValid() ? box : nullptr;
    }

    // Answers the box as the user does and lets it go from the screen.
    void answer(FormMelding *box)
    {
        const quint32 id = quint32(box->winId());
        box->knop(Ok)->click();
        QTRY_VERIFY(FormMelding::openBoxes().isEmpty());
        QTRY_VERIFY(server.outerRect(id).isNull() || !server.framed(id));
    }

    static QString diff(QPoint a, QPoint b)
    {
        return QStringLiteral("(%1,%2) against (%3,%4)").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y());
    }
    static bool near(QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; }

private slots:
    void initTestCase()
    {
        QVERIFY(server.ok());
        qint16 english = 0;
        LaadTaal(english);
        mainWindow.setWindowTitle(QStringLiteral("Readings"));
        mainWindow.setGeometry(100, 100, 900, 700);
        // A window mapped while the window manager is still settling in may never be shown:
        // it is mapped again until it is.
        bool exposed = false;
        for (int tries = 0; tries < 5 && !exposed; ++tries) {
            mainWindow.hide();
            mainWindow.show();
            exposed = QTest::qWaitForWindowExposed(&mainWindow, 5000);
        }
        QVERIFY(exposed);
        MainLink::setMainWindow(&mainWindow);
    }
    void cleanupTestCase() { MainLink::setMainWindow(nullptr); }
    void init()
    {
        Registry::remove(app, "Messagewindow", "Top");
        Registry::remove(app, "Messagewindow", "Left");
    }

    // Answered and opened again and again, the box keeps its place: no creep by a title bar.
    void reopenedBoxStaysPut()
    {
        // A place away from the centre, so that a box that strays is not pulled back by chance.
        const double tpp = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        Registry::write(app, "Messagewindow", "Top", QString::number(qRound(300 * tpp)));
        Registry::write(app, "Messagewindow", "Left", QString::number(qRound(200 * tpp)));
        QPoint first;
        for (int n = 1; n <= 8; ++n) {
            QRect frame;
            FormMelding *box = openBox(n, frame);
            QVERIFY2(box, qPrintable(QStringLiteral("box %1 did not come up").arg(n)));
            if (n == 1) {
                first = frame.topLeft();
                // Where the stored place says: the frame's top left corner.
                const QPoint stored =
                    QGuiApplication::primaryScreen()->availableGeometry().topLeft()
                    + QPoint(200, 300);
                QVERIFY2(near(first, stored), qPrintable(diff(first, stored)));
            }
            QVERIFY2(near(frame.topLeft(), first),
                     qPrintable(QStringLiteral("box %1: ").arg(n) + diff(frame.topLeft(), first)));
            answer(box);
        }
    }

    // A box the user dragged by its title bar comes back where they left it.
    void draggedBoxComesBackThere()
    {
        QRect frame;
        FormMelding *box = openBox(1, frame);
        QVERIFY(box);
        const QRect client = server.clientRect(quint32(box->winId()));
        // The title bar: between the frame's top and the client's, clear of the buttons.
        const QPoint grip(frame.left() + 60, (frame.top() + client.top()) / 2);
        QVERIFY(client.top() > frame.top());
        const QPoint shift(-150, 110);
        server.drag(grip, grip + shift);
        const QRect moved = settledFrame(box);
        QVERIFY2(near(moved.topLeft(), frame.topLeft() + shift),
                 qPrintable(diff(moved.topLeft(), frame.topLeft() + shift)));
        answer(box);

        for (int n = 2; n <= 4; ++n) {
            QRect again;
            box = openBox(n, again);
            QVERIFY(box);
            QVERIFY2(near(again.topLeft(), moved.topLeft()),
                     qPrintable(QStringLiteral("box %1: ").arg(n)
                                + diff(again.topLeft(), moved.topLeft())));
            answer(box);
        }
    }

    // A box the program moves after it is shown (the user's move as Qt sees it) comes back
    // there too.
    void movedBoxComesBackThere()
    {
        QRect frame;
        FormMelding *box = openBox(1, frame);
        QVERIFY(box);
        box->move(box->pos() + QPoint(80, -60));
        const QRect moved = settledFrame(box);
        QVERIFY2(near(moved.topLeft(), frame.topLeft() + QPoint(80, -60)),
                 qPrintable(diff(moved.topLeft(), frame.topLeft() + QPoint(80, -60))));
        answer(box);
        QRect again;
        box = openBox(2, again);
        QVERIFY(box);
        QVERIFY2(near(again.topLeft(), moved.topLeft()), qPrintable(diff(again.topLeft(), moved.topLeft())));
        answer(box);
    }
};

// The test needs the X window system itself, with a window manager.
int main(int argc, char **argv) { return runOnDesktop<TestMessageBoxPlace>(argc, argv); }

#include "tst_messageboxplace.moc"
