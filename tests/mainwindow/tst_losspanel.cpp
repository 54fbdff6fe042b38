#include "core/datafile.h"
#include "mainwindow/losspanel.h"
#include "mainwindow/mainwindow.h"
#include "platform/datetimetext.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QLabel>
#include <QStatusBar>

#include <QtTest>

// The status bar's note of a loss, as it reads: nothing while nothing is lost; the count while
// records are refused; when writing resumed, with the count of those missing; and a run ended
// by a lost line before the rest, so that a narrow window still shows what holds now.
class TestLossPanel : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<int>("unwritten");
        QTest::addColumn<bool>("resumed");
        QTest::addColumn<bool>("lineLost");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected"); // %1: the moment, as the program writes it
        QTest::newRow("nothing lost") << 0 << false << false << 0 << "";
        QTest::newRow("records refused") << 2 << false << false << 0 << "Records not written: 2";
        QTest::newRow("writing resumed")
            << 2 << true << false << 0 << "Writing resumed at %1; records not written: 2";
        QTest::newRow("line lost while logging")
            << 0 << false << true << 0 << "Logging is off: the line was lost at %1";
        QTest::newRow("both, the line first")
            << 3 << true << true << 0
            << "Logging is off: the line was lost at %1 | Writing resumed at %1; records not written: 3";
        QTest::newRow("French, writing resumed")
            << 2 << true << false << 1
            << QString::fromUtf8("Écriture reprise à %1 ; enregistrements non écrits : 2");
        QTest::newRow("Dutch, line lost")
            << 0 << false << true << 2 << "Loggen staat uit: de verbinding is verbroken om %1";
    }
    void text()
    {
        QFETCH(int, unwritten);
        QFETCH(bool, resumed);
        QFETCH(bool, lineLost);
        QFETCH(int, language);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QDateTime moment(QDate(2026, 1, 5), QTime(9, 30, 15));
        LossState state;
        state.unwritten = unwritten;
        if (resumed)
            state.resumedAt = moment;
        if (lineLost)
            state.lineLostAt = moment;
        qint16 taal = qint16(language);
        LaadTaal(taal);
        const QString text = LossText(state);
        qint16 english = 0;
        LaadTaal(english);
        QCOMPARE(text, expected.isEmpty() ? QString() : expected.arg(DateTimeText::format(moment)));
    }

    // In a window of the program's first size the note of a lost line and of records missing
    // stays in the window: what holds now is read whole, the other panels keep their texts,
    // and what does not fit is in the tool tips.
    void panelsStayInANarrowWindow()
    {
        TestHome home(QStringLiteral("QLV2-PORTS-losspanel"));
        qint16 english = 0;
        LaadTaal(english);
        mdiQLV2 w;
        KoppelVerliesPaneel(w);
        w.resize(1100, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setPanelText(QStringLiteral("Settings"), QStringLiteral("Check 'COM200' or select other port!"));
        w.setPanelText(QStringLiteral("Connect"), Taaltekst(150));
        const QString printed = QStringLiteral(
            "Printed to /home/someone/Documents/Marquel/QLV-2/Data/Untitled-261212-161754.pdf");
        w.setPanelText(QStringLiteral("Message"), printed);
        emit DataLog::instance().unwrittenRecordsChanged(28);
        emit DataLog::instance().writingResumed(28);
        VerliesLijnTijdensLoggen();
        QTRY_VERIFY(w.findChild<QLabel *>(QStringLiteral("Loss"))->isVisible());
        QApplication::processEvents();

        auto *loss = w.findChild<QLabel *>(QStringLiteral("Loss"));
        const QString lost = loss->text().section(QStringLiteral(" | "), 0, 0);
        QVERIFY2(loss->text().endsWith(QStringLiteral(": 28")), qPrintable(loss->text()));
        QCOMPARE(loss->toolTip(), loss->text());
        QVERIFY2(loss->width() >= loss->fontMetrics().horizontalAdvance(lost),
                 qPrintable(QString::number(loss->width())));
        QVERIFY2(loss->geometry().right() <= w.statusBar()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(loss->geometry().right())
                                .arg(w.statusBar()->width())));
        for (const char *key : {"Settings", "Connect"}) {
            QLabel *p = w.panel(QLatin1String(key));
            QVERIFY2(p->width() >= p->fontMetrics().horizontalAdvance(p->text()), key);
        }
        QCOMPARE(w.panel(QStringLiteral("Message"))->toolTip(), printed);
        QVERIFY(w.panel(QStringLiteral("Message"))->width() >= 110);
        emit DataLog::instance().unwrittenRecordsChanged(0);
    }
};

QTEST_MAIN(TestLossPanel)
#include "tst_losspanel.moc"
