/*
 * Tests DialogInputTijdstip, which takes its date from the month view and its time from the time
 * picker. Each test sets Tijdstip, and sometimes a minimum, then calls run(). run() shows the
 * dialog with Toon and drives it from a zero-delay timer, so controls are set and buttons pressed
 * while Toon waits. Toon's result, Tijdstip and Onderbroken are checked afterwards. Message boxes
 * go to a ScriptedDialogProvider made inside the test, which records each request.
 */
#include "platform/dialogs.h"
#include "support/datedialog.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// The start moment every test measures against.
const QDateTime start(QDate(2026, 3, 2), QTime(10, 0, 0));
}

class TestDateDialog : public QObject {
    Q_OBJECT
    TestHome home;

    // Runs the dialog; the action sets its controls and presses its buttons while it waits.
    bool run(DialogInputTijdstip &d, std::function<void()> action)
    {
        // A zero timer fires only once Toon is waiting, so the action sees the dialog shown.
        QTimer::singleShot(0, &d, [&d, action] {
            action();
            // Cancel is clicked from a second zero timer, after the events caused by the action
            // have been handled.
            if (d.isVisible()) // the action left it open: close it so the test does not hang
                QTimer::singleShot(0, &d, [&d] { d.CancelButton->click(); });
        });
        return d.Toon();
    }

private slots:
    void initTestCase()
    {
        qint16 english = 0;
        LaadTaal(english);
    }

    // The minimum is start plus one second. The start itself and anything before it are refused,
    // while the next day passes even at an earlier hour.
    void stopTimeLimit_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same moment as the start") << start.date() << QTime(10, 0, 0) << false;
        QTest::newRow("one second later") << start.date() << QTime(10, 0, 1) << true;
        QTest::newRow("earlier that day") << start.date() << QTime(9, 59, 59) << false;
        QTest::newRow("next day, earlier hour") << start.date().addDays(1) << QTime(8, 0) << true;
    }
    void stopTimeLimit()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(bool, accepted);
        ScriptedDialogProvider dialogs;
        DialogInputTijdstip d;
        d.Tijdstip = start.addSecs(3600);
        // The title is set so the check below can show that the refusal's message box carries the
        // same title.
        d.setWindowTitle(Taaltekst(326));
        d.setMinimum(start.addSecs(1));
        bool openAfterRefusal = false;
        const bool ok = run(d, [&] {
            d.MonthView->setSelectedDate(date);
            d.DTPicker->setTime(time);
            d.OKButton->click();
            // Read straight after OK, before run() could close the dialog: a refused moment must
            // leave it open.
            openAfterRefusal = d.isVisible();
        });
        QCOMPARE(ok, accepted);
        if (accepted) {
            QCOMPARE(d.Tijdstip, QDateTime(date, time));
            QVERIFY(dialogs.requests().isEmpty());
        } else {
            QVERIFY(openAfterRefusal);
            QCOMPARE(dialogs.messageTexts(), QStringList{Taaltekst(327)});
            QCOMPARE(dialogs.requests().first().flags, MsgBox::OkOnly | MsgBox::Exclamation);
            QCOMPARE(dialogs.requests().first().title, Taaltekst(326));
            QCOMPARE(d.Tijdstip, start.addSecs(3600)); // the refusal changed nothing
        }
    }

    // The date comes only from the calendar and the time only from the picker; the picker's own
    // date is ignored.
    void dateFromCalendarTimeFromPicker()
    {
        DialogInputTijdstip d;
        d.Tijdstip = start;
        QVERIFY(run(d, [&] {
            d.MonthView->setSelectedDate(QDate(2026, 5, 1));
            d.DTPicker->setDateTime(QDateTime(QDate(2030, 1, 1), QTime(14, 30, 15)));
            d.OKButton->click();
        }));
        QCOMPARE(d.Tijdstip, QDateTime(QDate(2026, 5, 1), QTime(14, 30, 15)));
        QVERIFY(!d.Onderbroken);
    }

    // Without setMinimum even a date years before the start is accepted, and the start's time is
    // kept.
    void startTimeHasNoLimit()
    {
        DialogInputTijdstip d;
        d.Tijdstip = start;
        QVERIFY(run(d, [&] {
            d.MonthView->setSelectedDate(QDate(2001, 1, 1));
            d.OKButton->click();
        }));
        QCOMPARE(d.Tijdstip, QDateTime(QDate(2001, 1, 1), QTime(10, 0, 0)));
    }

    void cancelKeepsTheMoment_data()
    {
        QTest::addColumn<int>("how"); // 0 Cancel button, 1 Escape, 2 close by the frame
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("frame") << 2;
    }
    // Each of the three ways out returns false and sets Onderbroken, and Tijdstip stays the same
    // although both controls were changed.
    void cancelKeepsTheMoment()
    {
        QFETCH(int, how);
        DialogInputTijdstip d;
        d.Tijdstip = start;
        const bool ok = run(d, [&] {
            d.MonthView->setSelectedDate(QDate(2026, 6, 1));
            d.DTPicker->setTime(QTime(1, 2, 3));
            if (how == 0)
                d.CancelButton->click();
            else if (how == 1)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        QVERIFY(!ok);
        QVERIFY(d.Onderbroken);
        QCOMPARE(d.Tijdstip, start);
    }

    // On opening, the controls show Tijdstip and the button texts follow the loaded language. A
    // later LaadTaal relabels the buttons of the existing dialog.
    void loadShowsTheMomentAndTexts()
    {
        qint16 french = 1;
        LaadTaal(french);
        DialogInputTijdstip d;
        d.Tijdstip = start;
        QDate shownDate;
        QTime shownTime;
        QString ok;
        run(d, [&] {
            shownDate = d.MonthView->selectedDate();
            shownTime = d.DTPicker->time();
            ok = d.OKButton->text();
            d.CancelButton->click();
        });
        QCOMPARE(shownDate, start.date());
        QCOMPARE(shownTime, start.time());
        QCOMPARE(ok, Taaltekst(140));
        QCOMPARE(d.CancelButton->text(), QStringLiteral("&Annuler"));
        qint16 english = 0;
        LaadTaal(english);
        QCOMPARE(d.CancelButton->text(), QStringLiteral("&Cancel"));
    }
};

QTEST_MAIN(TestDateDialog)
#include "tst_datedialog.moc"
