// Where the controller dialog comes back on a real desktop, with a window manager framing it:
// only there does the place of the frame differ from the place of the dialog's contents. The
// test starts its own X server with openbox and reads the frame's place from the server.
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/controllerdialog.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "desktoptest.h"
#include "xdesktop.h"
#include "testkit/testhome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

using namespace Hoofdmodule;

class TestControllerDialogPlace : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    QMainWindow m_main;
    QTemporaryDir m_dir;
    xcb_connection_t *m_x = nullptr;

    // The dialog's frame once it is framed and has stopped moving.
    QRect settledFrame(QWidget *w)
    {
        const quint32 id = quint32(w->winId());
        QElapsedTimer waited;
        waited.start();
        QRect last;
        int same = 0;
        while (waited.elapsed() < 5000) {
            QTest::qWait(20);
            bool framed = false;
            const QRect now = outerWindowRect(m_x, id, &framed);
            if (!w->isVisible() || !framed) {
                same = 0;
                continue;
            }
            same = now == last ? same + 1 : 0;
            last = now;
            if (same >= 10)
                return now;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        m_x = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(m_x));
        RegisterNaam = QStringLiteral("QLV2-CTRLPLACE");
        InstellingenBestandsnaam = m_dir.filePath(QStringLiteral("Qlv2.CFG"));
        qint16 english = 0;
        LaadTaal(english);
        ResetToestellen();
        Toestel[2].Type = QStringLiteral("T512");
        Toestel[2].Idno = 2;
        Toestel[2].Kanalen = 2;
        Toestel[2].Naam = QStringLiteral("Slot 2");
        controllerDialogHooks().writeSettings = [](const QString &) { return true; };
        m_main.setGeometry(50, 50, 900, 700);
        // A window mapped while the window manager is still settling in may never be shown:
        // it is mapped again until it is.
        bool exposed = false;
        for (int tries = 0; tries < 5 && !exposed; ++tries) {
            m_main.hide();
            m_main.show();
            exposed = QTest::qWaitForWindowExposed(&m_main, 5000);
        }
        QVERIFY(exposed);
        MainLink::setMainWindow(&m_main);
        Registry::remove(RegisterNaam, QStringLiteral("DialogSettings"), QStringLiteral("Top"));
        Registry::remove(RegisterNaam, QStringLiteral("DialogSettings"), QStringLiteral("Left"));
    }
    void cleanupTestCase()
    {
        MainLink::setMainWindow(nullptr);
        xcb_disconnect(m_x);
    }

    // Closed and opened again, the dialog keeps its place; moved, it comes back where it was
    // left.
    void dialogComesBackWhereItWas()
    {
        QRect first;
        for (int n = 1; n <= 6; ++n) {
            QPointer<FormSettingsController> d = FormSettingsController::Tonen(2);
            QVERIFY(d && QTest::qWaitForWindowExposed(d, 30000));
            const QRect frame = settledFrame(d);
            QVERIFY(frame.isValid());
            if (n == 1)
                first = frame;
            if (n == 4) { // the user moves it
                d->move(d->pos() + QPoint(-70, 90));
                first = settledFrame(d);
                QCOMPARE(first.topLeft(), frame.topLeft() + QPoint(-70, 90));
            } else {
                QVERIFY2((frame.topLeft() - first.topLeft()).manhattanLength() <= 2,
                         qPrintable(QStringLiteral("opening %1: (%2,%3) against (%4,%5)")
                                        .arg(n)
                                        .arg(frame.x())
                                        .arg(frame.y())
                                        .arg(first.x())
                                        .arg(first.y())));
            }
            d->CancelButton_Click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTRY_VERIFY(!d);
            QTest::qWait(100);
        }
    }
};

// The test needs the X window system itself, with a window manager.
int main(int argc, char **argv) { return runOnDesktop<TestControllerDialogPlace>(argc, argv); }

#include "tst_controllerdialogplace.moc"
