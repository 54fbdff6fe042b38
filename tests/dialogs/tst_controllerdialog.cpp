/*
 * Widget tests for FormSettingsController, the per-slot settings dialog, run in front of a shown
 * main window. initTestCase swaps the dialog hooks for lambdas that record rack marks and count
 * settings writes. init gives each test a fresh ScriptedDialogProvider, a registry name and
 * settings file under a temporary directory, language 0, and slots 2 and 9 in use. cleanup cancels
 * any dialog still open, runs deferred deletes and frees the provider. The tests cover slot
 * stepping, pausing measurement while the dialog is open, questions about unsaved edits, channel
 * tabs, and layouts checked through saved screenshots.
 */
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/controllerdialog.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "testkit/testhome.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Hoofdmodule;

namespace {
// Clears every slot and fills only the given ones as two-channel T512 units, with id equal to the
// slot number and the name "Slot N", which the expected titles and names rely on; an empty list
// leaves no slot in use.
void useSlots(const QList<int> &used)
{
    ResetToestellen();
    for (int s : used) {
        Toestel[s].Type = QStringLiteral("T512");
        Toestel[s].Idno = s;
        Toestel[s].Kanalen = 2;
        Toestel[s].Naam = QStringLiteral("Slot %1").arg(s);
    }
}
} // namespace

class TestControllerDialog : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedKingdom)};

    QMainWindow m_main;
    QTemporaryDir m_dir;
    // Owned by the test: made in init and deleted in cleanup; it holds the scripted answers to
    // message boxes and the texts it was asked to show.
    ScriptedDialogProvider *m_system = nullptr;
    int m_writes = 0;
    // Each markRack call as a (slot, on) pair, so a test can check the slot was marked on when the
    // dialog opened and off when it closed.
    QList<QPair<int, bool>> m_marks;

    // Runs pending deferred deletes so a closed dialog is really destroyed and every QPointer to
    // it becomes null.
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase()
    {
        // The main window must be registered and shown because tests check that it is disabled
        // while a dialog is open.
        MainLink::setMainWindow(&m_main);
        m_main.show();
        ControllerDialogHooks &h = controllerDialogHooks();
        h.markRack = [this](int slot, bool on) { m_marks << qMakePair(slot, on); };
        h.writeSettings = [this](const QString &) {
            ++m_writes;
            return true;
        };
    }

    void init()
    {
        m_system = new ScriptedDialogProvider;
        RegisterNaam = QStringLiteral("QLV2-CTRLTEST");
        // Keeps the settings file, and the registry key under a test name, away from the program's
        // real settings.
        InstellingenBestandsnaam = m_dir.filePath(QStringLiteral("Qlv2.CFG"));
        m_writes = 0;
        m_marks.clear();
        // Measuring starts on so the pause on opening can be seen.
        MetenActief = true;
        qint16 english = 0;
        LaadTaal(english);
        useSlots({2, 9});
    }

    void cleanup()
    {
        // Closing through the cancel path restores measuring and the main window before the next
        // test.
        if (FormSettingsController *d = FormSettingsController::geopend())
            d->CancelButton_Click();
        flush();
        delete m_system;
    }

    void nextValidSlot_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("to");
        // Only slots 2 and 9 are used, so stepping skips every free slot and wraps: up from 10
        // finds nothing above and ends at 2.
        QTest::newRow("up past 9 wraps to 2") << 10 << 1 << 2;
        QTest::newRow("down below 2 wraps to 9") << 1 << -1 << 9;
        QTest::newRow("spinner above the top") << 32 << 1 << 2;
        QTest::newRow("spinner below the bottom") << 0 << -1 << 9;
        QTest::newRow("up from 3 finds 9") << 3 << 1 << 9;
    }
    void nextValidSlot()
    {
        QFETCH(int, from);
        QFETCH(int, step);
        QFETCH(int, to);
        QCOMPARE(int(VolgendGeldigToestel(qint16(from), qint16(step))), to);
    }

    void noValidSlotStops()
    {
        useSlots({});
        // With no slot in use the search gives back the slot it started from.
        QCOMPARE(int(VolgendGeldigToestel(5, 1)), 5);
    }

    void openPausesAndCloseRestores_data()
    {
        QTest::addColumn<bool>("measuring");
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("OK, measuring") << true << "ok";
        QTest::newRow("Cancel, not measuring") << false << "cancel";
        QTest::newRow("frame") << true << "frame";
    }
    // For each way of closing: opening pauses measuring, disables the main window, marks slot 2
    // and leaves Apply off until an edit. Closing destroys the dialog, restores measuring to its
    // earlier value, re-enables and unmarks, and only OK stores the new name and writes the
    // settings once.
    void openPausesAndCloseRestores()
    {
        QFETCH(bool, measuring);
        QFETCH(QString, closeBy);
        MetenActief = measuring;
        QPointer<FormSettingsController> d = FormSettingsController::Tonen(2);
        QVERIFY(!MetenActief);
        QVERIFY(!m_main.isEnabled());
        QVERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Settings: Slot 2"));
        // The id is shown as three zero-padded digits: 2 becomes #002.
        QCOMPARE(d->LabelIdno->text(), QStringLiteral("#002"));
        QVERIFY(!d->CommandApply->isEnabled());
        QVERIFY(m_marks.contains(qMakePair(2, true)));
        d->TextControllerNaam->setText(QStringLiteral("Dryer"));
        QVERIFY(d->CommandApply->isEnabled());
        if (closeBy == QLatin1String("ok"))
            d->OKButton->click();
        else if (closeBy == QLatin1String("cancel"))
            d->CancelButton->click();
        else
            d->close();
        flush();
        QVERIFY(!d);
        QCOMPARE(MetenActief, measuring);
        QVERIFY(m_main.isEnabled());
        QVERIFY(m_marks.contains(qMakePair(2, false)));
        const bool applied = closeBy == QLatin1String("ok");
        QCOMPARE(Toestel[2].Naam, applied ? QStringLiteral("Dryer") : QStringLiteral("Slot 2"));
        QCOMPARE(m_writes, applied ? 1 : 0);
        QVERIFY(Registry::contains(RegisterNaam, "DialogSettings", "Top"));
    }

    void switchingSlotsAsksAboutEdits_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("slotAfter");
        QTest::addColumn<QString>("nameOfNine");
        QTest::addColumn<bool>("applyPending");
        QTest::newRow("Yes applies and moves") << int(MsgBox::Yes) << 2 << "Changed" << false;
        QTest::newRow("No drops and moves") << int(MsgBox::No) << 2 << "Slot 9" << false;
        QTest::newRow("Cancel stays") << int(MsgBox::Cancel) << 9 << "Slot 9" << true;
    }
    // Stepping up from slot 9 with an edited name asks text 281 once. Yes stores the name and
    // moves on to 2, No drops it and moves, and Cancel stays on 9 with Apply still pending.
    void switchingSlotsAsksAboutEdits()
    {
        QFETCH(int, answer);
        QFETCH(int, slotAfter);
        QFETCH(QString, nameOfNine);
        QFETCH(bool, applyPending);
        QPointer<FormSettingsController> d = FormSettingsController::Tonen(9);
        QVERIFY(d->UpDownController->isVisible());
        d->TextControllerNaam->setText(QStringLiteral("Changed"));
        // The answer must be scripted before stepUp, because the question is asked inside the
        // step.
        m_system->answerMessage(answer);
        d->UpDownController->stepUp(); // 9 -> 10 -> through 31 and 1 to 2
        QCOMPARE(m_system->messageTexts(), QStringList{Taaltekst(281)});
        QCOMPARE(int(d->Ti), slotAfter);
        QCOMPARE(d->UpDownController->value(), slotAfter);
        QCOMPARE(Toestel[9].Naam, nameOfNine);
        QCOMPARE(d->CommandApply->isEnabled(), applyPending);
        // Down from 2 comes back to 9 with nothing to ask.
        if (slotAfter == 2) {
            m_system->clear();
            d->UpDownController->stepDown();
            QCOMPARE(int(d->Ti), 9);
            QVERIFY(m_system->messageTexts().isEmpty());
        }
    }

    void singleControllerHidesTheSpinner()
    {
        useSlots({4});
        QPointer<FormSettingsController> d = FormSettingsController::Tonen(4);
        // With only one slot in use there is nothing to step to, so the spinner is hidden.
        QVERIFY(!d->UpDownController->isVisible());
    }

    void channelTabsAndNames()
    {
        // HuidigKanaalTab counts from 1, so 2 opens tab index 1. It is static, so the tab picked
        // last time is used on the next opening, as the reopening at the end shows.
        FormSettingsController::HuidigKanaalTab = 2;
        QPointer<FormSettingsController> d = FormSettingsController::Tonen(2);
        QCOMPARE(d->SSTab->currentIndex(), 1); // the tab of last time
        QVERIFY(d->SSTab->isTabEnabled(1));
        // Slot 2 has two channels, so the third and fourth tabs are disabled but still titled, and
        // a name typed on one is still stored.
        QVERIFY(!d->SSTab->isTabEnabled(2));
        QVERIFY(!d->SSTab->isTabEnabled(3));
        QCOMPARE(d->SSTab->tabText(3), QStringLiteral("Input 4"));
        d->TextNaam[3]->setText(QStringLiteral("Spare channel"));
        d->TextNaam[0]->clear();
        // Forty characters are typed but only thirty reach the channel name.
        QTest::keyClicks(d->TextNaam[0], QString(40, u'x'));
        d->SSTab->setCurrentIndex(0);
        d->CommandApply->click();
        // The dialog's arrays count from 0 while Kanaal counts from 1: TextNaam[0] is Kanaal[1].
        QCOMPARE(Toestel[2].Kanaal[1].Naam, QString(30, u'x'));
        QCOMPARE(Toestel[2].Kanaal[4].Naam, QStringLiteral("Spare channel"));
        QCOMPARE(m_writes, 1);
        // Apply already stored everything, so OK has nothing pending and the count stays at 1.
        d->OKButton->click(); // nothing pending: nothing written again
        QCOMPARE(m_writes, 1);
        flush();
        d = FormSettingsController::Tonen(2);
        QCOMPARE(d->SSTab->currentIndex(), 0);
    }

    void switchingOffPolling()
    {
        QPointer<FormSettingsController> d = FormSettingsController::Tonen(9);
        QVERIFY(d->CheckControllerIngesteld->isChecked());
        // The box starts ticked for slot 9, so this click unticks it, and OK stores Actief as
        // false.
        d->CheckControllerIngesteld->click();
        QVERIFY(d->CommandApply->isEnabled());
        d->OKButton->click();
        QVERIFY(!Toestel[9].Actief);
    }

    // Times of the readings use the locale's time separator, as everywhere else in the program.
    void readingTimeSeparator_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("colon") << ":";
        QTest::newRow("point") << ".";
    }
    void readingTimeSeparator()
    {
        QFETCH(QString, separator);
        // The separator is put back as soon as the dialog has built its text; restoring it after
        // the QCOMPARE would be skipped if the compare failed.
        const QString saved = Tijdscheidingsteken;
        Tijdscheidingsteken = separator;
        Toestel[2].Kanaal[1].Tijdstip = QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9));
        QPointer<FormSettingsController> d = FormSettingsController::Tonen(2);
        Tijdscheidingsteken = saved;
        // The second line of the info label is the reading's time.
        QCOMPARE(d->LabelInfo[0]->text().section(u'\n', 1, 1),
                 QStringLiteral("14") + separator + "05" + separator + "09");
    }

    void pictures_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("Dutch") << 2;
    }
    // Opens slot 2 in languages 0 and 2, checks the info label (unit, time, status), saves a
    // screenshot to QLV2_PICTURES or the temporary directory, and checks that each visible label
    // and button is at least as wide as its size hint.
    void pictures()
    {
        QFETCH(int, language);
        qint16 l = qint16(language);
        LaadTaal(l);
        Toestel[2].Kanaal[1].Eenheid = QStringLiteral("°C");
        Toestel[2].Kanaal[1].Status = QStringLiteral("Alarm high");
        Toestel[2].Kanaal[1].Tijdstip = QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9));
        FormSettingsController::HuidigKanaalTab = 1;
        QPointer<FormSettingsController> d = FormSettingsController::Tonen(2);
        QCOMPARE(d->LabelInfo[0]->text(), QStringLiteral("°C\n14:05:09\nAlarm high"));
        // Lets pending events run so the dialog is laid out before it is grabbed.
        QCoreApplication::processEvents();
        QDir out(qEnvironmentVariable("QLV2_PICTURES", m_dir.path()));
        QVERIFY(d->grab().save(
            out.filePath(QStringLiteral("controller-%1.png").arg(language == 0 ? "en" : "nl"))));
        for (const QWidget *w : d->findChildren<QWidget *>()) {
            if (!w->isVisible() ||
                !(qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)))
                continue;
            // The object name in the failure message shows which widget is too narrow for its
            // text.
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
        }
    }
};

QTEST_MAIN(TestControllerDialog)
#include "tst_controllerdialog.moc"
