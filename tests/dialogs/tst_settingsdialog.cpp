/*
 * Tests the general settings dialog, frmInstellen, against a pseudo-terminal that stands in for
 * the serial port named COM7. initTestCase swaps the dialog's port, file, text and rack-window
 * actions for lambdas in settingsDialogHooks that act on m_port or bump counters, so each test can
 * check which of them the dialog called. init resets the shared globals (slots, port, baud rate,
 * interval, language, measuring flags) and opens the port before every test, and cleanup closes
 * any dialog still open. Each test opens the dialog with Tonen, drives its widgets or commitCell,
 * closes it, and compares the globals, the counters and whether the port carries bytes again.
 * Messages shown on the way are collected from a BoxAnswerer and a ScriptedDialogProvider made
 * fresh for each test.
 */
#include "testsupport.h"

#include "core/defaults.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "mainwindow/settingsdialog.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "support/messagebox.h"
#include "testkit/testhome.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

// A copy of one slot's fields; the defaulted == compares them member by member, so two lists of
// these can be compared whole with QCOMPARE.
struct SlotPicture {
    QString type, naam;
    qint32 idno;
    qint16 kanalen;
    bool actief;
    QStringList kanaalNamen;
    bool operator==(const SlotPicture &) const = default;
};

// Takes a copy of slots 1..MaxToestellen, each with the names of channels 1..MaxKanalen; index 0
// of either array is left out. refusedOkChangesNothing takes one before the dialog opens and
// checks it is unchanged after a refused OK and after closing.
QList<SlotPicture> slotTable()
{
    QList<SlotPicture> result;
    for (int s = 1; s <= MaxToestellen; ++s) {
        const ToestelGegevens &t = Toestel[s];
        QStringList names;
        for (int k = 1; k <= MaxKanalen; ++k)
            names << t.Kanaal[size_t(k)].Naam;
        // Member order must match SlotPicture's aggregate order: type, naam, idno, kanalen,
        // actief, names.
        result << SlotPicture{t.Type, t.Naam, t.Idno, t.Kanalen, t.Actief, names};
    }
    return result;
}

// The first start asks the dialog through the window host, as the main window will.
class DialogHost : public WindowHost {
public:
    // Shows the dialog and waits for it; firstStart expects StandaardInstellingen's answer to be
    // the Accepted or Rejected code this returns.
    QDialog::DialogCode generalSettingsDialog() override { return frmInstellen::TonenEnWachten(); }
};

// A zero-delay single shot runs the action only once control is back in an event loop, so
// firstStart can act on the dialog while StandaardInstellingen is blocked in its modal wait.
void soon(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::English, QLocale::UnitedKingdom)};

    QMainWindow m_main;
    QTemporaryDir m_dir;
    // The slave side is opened as the serial port; bytes written to it are read back from the
    // master side.
    PtyPair m_pty;
    QSerialPort m_port;
    // Each counter is bumped by its hook, so a test can check how often the dialog called it; init
    // sets all three back to 0.
    int m_closeFiles = 0;
    int m_reopened = 0;
    int m_mainTexts = 0;
    // Last shown state the dialog asked for, keyed by slot number.
    QMap<int, bool> m_racks;
    // Created in init and deleted in cleanup, so each test collects only its own messages and
    // answers.
    BoxAnswerer *m_boxes = nullptr;
    ScriptedDialogProvider *m_system = nullptr;

    // Lives in the temporary directory; init deletes it, so no test sees a file written by an
    // earlier one.
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Qlv2.CFG")); }

    // Messages from both answerers in one list; tests expect it empty, or with exactly one entry
    // for a refused OK.
    QStringList messages() const { return m_boxes->texts + m_system->messageTexts(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_pty.ok());
        // The dialog reaches the main window through MainLink; the tests check that it disables it
        // while open and enables it again on close.
        MainLink::setMainWindow(&m_main);
        m_main.resize(640, 480);
        m_main.show();

        SettingsDialogHooks &h = settingsDialogHooks();
        h.portOpen = [this] { return m_port.isOpen(); };
        h.closePort = [this] { m_port.close(); };
        // A fixed list of three names, so the combo box always has three entries whatever the
        // machine has.
        h.scanPorts = [] { return QStringList{"COM3", "COM7", "COM100"}; };
        // COM7 maps to the pseudo-terminal, COM3 to a path that does not exist so that opening it
        // fails, and anything else, COM100 included, to an empty string.
        h.portDevice = [this](const QString &port) {
            if (port == QLatin1String("COM7"))
                return m_pty.slavePath();
            if (port == QLatin1String("COM3"))
                return QStringLiteral("/nonexistent/ttyS2");
            return QString();
        };
        // The device comes from the current SeriePoort through portDevice, so the port reopened
        // after the dialog follows whatever port name the dialog left in SeriePoort.
        h.initPort = [this] {
            LoggenActief = false;
            m_port.setPortName(settingsDialogHooks().portDevice(SeriePoort));
            m_port.setBaudRate(Baudrate.toInt());
        };
        // An open port counts as success; otherwise the message is built as Taaltekst(152) + port
        // name + "' !", which is the text the "port cannot be opened" row looks for.
        h.openPort = [this] {
            if (m_port.isOpen() || m_port.open(QIODevice::ReadWrite))
                return true;
            TonenMelding(Taaltekst(152) + SeriePoort + QStringLiteral("' !"),
                         MsgBox::OkOnly | MsgBox::Exclamation, QStringLiteral("RS232"));
            LoggenActief = false;
            return false;
        };
        h.closeFiles = [this] { ++m_closeFiles; };
        h.reopenDataFile = [this] { ++m_reopened; };
        h.mainTexts = [this] { ++m_mainTexts; };
        h.rackWindow = [this](int slot, bool shown) { m_racks[slot] = shown; };
    }

    // Two controllers before each test: slot 1 a T512 with four channels and address 1, slot 2 an
    // inactive T542 with two channels and address 2; slot 3 onward empty, so the grid shows them
    // plus one empty row.
    void init()
    {
        m_boxes = new BoxAnswerer;
        m_system = new ScriptedDialogProvider;
        RegisterNaam = QStringLiteral("QLV2-DIALOGTEST");
        // With no stored tab the dialog opens on its default one; openingFillsTheFields expects
        // that to be tab 1.
        Registry::remove(RegisterNaam, QStringLiteral("Settings"), QStringLiteral("TabConfiguration"));
        QFile::remove(settingsPath());
        InstellingenBestandsnaam = settingsPath();
        ResetToestellen();
        Toestel[1].Type = QStringLiteral("T512");
        Toestel[1].Idno = 1;
        Toestel[1].Kanalen = 4;
        Toestel[1].Naam = QStringLiteral("Oven");
        Toestel[2].Type = QStringLiteral("T542");
        Toestel[2].Idno = 2;
        Toestel[2].Kanalen = 2;
        Toestel[2].Naam = QStringLiteral("Kiln");
        Toestel[2].Actief = false;
        SeriePoort = QStringLiteral("COM7");
        Baudrate = QStringLiteral("9600");
        MeetInterval = 60;
        StartLoggen = LaadBestand = StartLoggenOpTijd = StopLoggenOpTijd = false;
        TaalIndex = 0;
        LaadTaal(TaalIndex);
        MetenActief = true;
        LoggenActief = false;
        Bezig = false;
        m_closeFiles = m_reopened = m_mainTexts = 0;
        m_racks.clear();
        m_port.setPortName(m_pty.slavePath());
        // The port is opened before each test so the tests can check that opening the dialog
        // closes it and closing the dialog opens it again.
        QVERIFY(m_port.isOpen() || m_port.open(QIODevice::ReadWrite));
        m_main.setEnabled(true);
    }

    void cleanup()
    {
        // A test that stopped halfway may leave its dialog open; cancelling it restores the
        // globals and lets the next Tonen start a fresh dialog.
        if (frmInstellen *d = frmInstellen::geopend())
            d->CancelButton_Click();
        // Runs pending deleteLater calls so the dialog is gone before the answerers it may still
        // use are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_boxes;
        delete m_system;
        m_port.close();
    }

    // Each row gives the measuring, logging and busy state before opening, and one of the four
    // ways to close: OK, Cancel, the frame's close, or Escape.
    void openingSuspendsAndClosingRestores_data()
    {
        QTest::addColumn<bool>("meten");
        QTest::addColumn<bool>("loggen");
        QTest::addColumn<bool>("bezig");
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("measuring, OK") << true << false << false << "ok";
        QTest::newRow("logging, Cancel") << true << true << false << "cancel";
        QTest::newRow("logging, frame") << true << true << false << "frame";
        QTest::newRow("idle, Escape") << false << false << true << "escape";
        QTest::newRow("logging, OK") << true << true << false << "ok";
    }
    // Opening the dialog clears MetenActief and LoggenActief, sets Bezig, disables the main
    // window, closes the port and calls closeFiles once. Any way of closing puts the three flags
    // back as they were, enables the main window, calls closeFiles a second time and reopens the
    // data file only if logging was on.
    void openingSuspendsAndClosingRestores()
    {
        QFETCH(bool, meten);
        QFETCH(bool, loggen);
        QFETCH(bool, bezig);
        QFETCH(QString, closeBy);
        MetenActief = meten;
        LoggenActief = loggen;
        Bezig = bezig;

        QPointer<frmInstellen> d = frmInstellen::Tonen();
        QVERIFY(d);
        // What a caller waiting for the dialog takes as its answer: accepted() is OK.
        QSignalSpy accepted(d.data(), &QDialog::accepted);
        QVERIFY(!MetenActief);
        QVERIFY(!LoggenActief);
        QVERIFY(Bezig);
        QVERIFY(!m_main.isEnabled());
        QVERIFY(d->isEnabled());
        QVERIFY(!m_port.isOpen());
        QCOMPARE(m_closeFiles, 1);
        // The port list says which device each number stands for.
        QCOMPARE(d->cboCommPoort->count(), 3);
        // The item data is the port name and the visible text names the device it maps to; COM100
        // maps to no device and is shown as its bare name.
        QCOMPARE(d->cboCommPoort->currentData().toString(), QStringLiteral("COM7"));
        QVERIFY(d->cboCommPoort->currentText().contains(m_pty.slavePath()));
        QCOMPARE(d->cboCommPoort->itemText(2), QStringLiteral("COM100"));

        if (closeBy == QLatin1String("ok"))
            d->OKButton->click();
        else if (closeBy == QLatin1String("cancel"))
            d->CancelButton->click();
        else if (closeBy == QLatin1String("frame"))
            d->close();
        else
            QTest::keyClick(d, Qt::Key_Escape);

        QVERIFY(!frmInstellen::geopend());
        // Only OK emits accepted; Cancel, the frame and Escape do not.
        QCOMPARE(accepted.count(), closeBy == QLatin1String("ok") ? 1 : 0);
        QCOMPARE(MetenActief, meten);
        QCOMPARE(LoggenActief, loggen);
        QCOMPARE(Bezig, bezig);
        QVERIFY(m_main.isEnabled());
        QCOMPARE(m_closeFiles, 2);
        QCOMPARE(m_reopened, loggen ? 1 : 0);
        QVERIFY(m_mainTexts >= 1);

        // The port is open again, on the pseudo-terminal, and carries bytes.
        QVERIFY(m_port.isOpen());
        QVERIFY(m_pty.slavePath().endsWith(m_port.portName()));
        // Eight bytes written and read back unchanged on the master side show that the reopened
        // port really is the pseudo-terminal.
        QCOMPARE(m_port.write("#001<?\r\n"), 8);
        // waitForBytesWritten can return false when everything was already written, so an empty
        // write buffer also counts.
        QVERIFY(m_port.waitForBytesWritten(1000) || m_port.bytesToWrite() == 0);
        QCOMPARE(m_pty.readMaster(8), QByteArray("#001<?\r\n"));
    }

    // 90 seconds is shown as 00:01:30. The combo boxes have no entry for 1200 baud or COM2, so
    // both show nothing (index -1) instead of picking another value.
    void openingFillsTheFields()
    {
        MeetInterval = 90;
        Baudrate = QStringLiteral("1200");
        SeriePoort = QStringLiteral("COM2");
        StartLoggen = true;
        Toestel[4].Type = QStringLiteral("T578");
        Toestel[4].Idno = 4;
        Toestel[4].Kanalen = 1;
        QPointer<frmInstellen> d = frmInstellen::Tonen();
        QCOMPARE(d->TextTijdsinterval->text(), QStringLiteral("00:01:30"));
        QCOMPARE(d->cboBaudrate->currentIndex(), -1);
        QCOMPARE(d->cboCommPoort->currentIndex(), -1);
        QCOMPARE(d->SSTab->currentIndex(), 1); // nothing stored: Connection
        QVERIFY(d->CheckLogStartup->isChecked());
        QVERIFY(!d->CheckStartTijdstip->isEnabled());
        QVERIFY(d->LabelStartTijdstip->text().isEmpty());
        // Slot 3 is empty; slot 4 is still listed, followed by a row for a new controller.
        QCOMPARE(d->MSHFlexGridController->rowCount(), 4);
        QCOMPARE(d->MSHFlexGridController->item(2, 1)->text(), QStringLiteral("T578"));
        QCOMPARE(d->MSHFlexGridController->item(3, 0)->text(), QStringLiteral("4"));
        QCOMPARE(d->MSHFlexGridController->horizontalHeaderItem(2)->text(), QStringLiteral("ID.no."));
        d->CancelButton->click();
        // Cancel leaves slot 4 as it was before opening.
        QCOMPARE(Toestel[4].Type, QStringLiteral("T578"));
        // Cancel reopens the port as configured; an empty port name becomes COM1.
        QCOMPARE(SeriePoort, QStringLiteral("COM2"));
    }

    void emptyBaudRateBecomes2400()
    {
        // With no stored baud rate the dialog shows 2400 and also writes it to Baudrate as soon as
        // it opens.
        Baudrate.clear();
        QPointer<frmInstellen> d = frmInstellen::Tonen();
        QCOMPARE(d->cboBaudrate->currentText(), QStringLiteral("2400"));
        QCOMPARE(Baudrate, QStringLiteral("2400"));
        d->CancelButton->click();
    }

    // The interval field runs 1..86400 seconds and wraps: one step down from 1 gives 86400, shown
    // as 00:00:00, and one step up from 86400 gives 1. Each change reaches MeetInterval at once.
    void intervalWrapsAndIsLive()
    {
        QPointer<frmInstellen> d = frmInstellen::Tonen();
        d->TextTijdsinterval->setValue(1);
        QCOMPARE(MeetInterval, 1);
        d->TextTijdsinterval->stepDown();
        QCOMPARE(d->TextTijdsinterval->value(), 86400);
        QCOMPARE(d->TextTijdsinterval->text(), QStringLiteral("00:00:00"));
        QCOMPARE(MeetInterval, 86400);
        d->TextTijdsinterval->stepUp();
        QCOMPARE(MeetInterval, 1);
        // Typed: 00:00:00 means a day, never 0.
        QLineEdit *edit = d->TextTijdsinterval->findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("00:00:00"));
        d->TextTijdsinterval->interpretText();
        QCOMPARE(MeetInterval, 86400);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("00:02:05"));
        d->TextTijdsinterval->interpretText();
        // 00:02:05 is 2 * 60 + 5 = 125 seconds.
        QCOMPARE(MeetInterval, 125);
        // Cancel takes the live edit back.
        d->CancelButton->click();
        // 60 is the value init set before the dialog opened.
        QCOMPARE(MeetInterval, 60);
    }

    // The interval field is masked "hh:mm:ss": typed digits take their places and, when the field
    // is left, are read as they stand, never put back to the last value. A text that is no time
    // of day, or 00:00:00, means one day, without a word.
    void intervalTypedIsReadWhenLeft_data()
    {
        // Each row gives the keys typed, the text shown once the field is left, and the interval
        // in seconds it must then hold.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("interval");
        // Typing 10 fills the hours: 10 * 3600 = 36000 seconds.
        QTest::newRow("10 is ten hours") << "10" << "10:00:00" << 36000;
        QTest::newRow("0 is a day") << "0" << "00:00:00" << 86400;
        QTest::newRow("two minutes five") << "000205" << "00:02:05" << 125;
        QTest::newRow("separators typed too") << "00:02:05" << "00:02:05" << 125;
        QTest::newRow("24:00:00 is no time of day") << "240000" << "00:00:00" << 86400;
        QTest::newRow("99:77:02 is no time of day") << "997702" << "00:00:00" << 86400;
    }
    void intervalTypedIsReadWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, interval);
        QPointer<frmInstellen> d = frmInstellen::Tonen(0);
        // The window must be active for the Tab key to move keyboard focus out of the field, which
        // is what makes the field read the text.
        QVERIFY(QTest::qWaitForWindowActive(d));
        IntervalSpinBox *field = d->TextTijdsinterval;
        QLineEdit *edit = field->findChild<QLineEdit *>();
        field->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Leaving the field by Tab, and not calling interpretText, is what these rows check.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(field->text(), shown);
        QCOMPARE(MeetInterval, interval);
        d->OKButton->click();
        QVERIFY(!frmInstellen::geopend());
        QCOMPARE(MeetInterval, interval);
        // No message for any row, not even for a text that is no time of day.
        QCOMPARE(messages(), QStringList());
    }

    // The number editors of the device grid take any digits, as a field masked for them does,
    // and hand what was typed to the grid's rules: an identification number outside 1..999
    // empties the cell, a channel count outside 1..4 becomes 4. Letters cannot be typed: the
    // number in the editor stays. Nothing is said (OK refuses an emptied number later).
    void deviceNumberEditors_data()
    {
        // Column 2 of the grid holds the identification number and column 3 the channel count.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::newRow("number 7") << 2 << "7" << "007";
        QTest::newRow("number 0 empties the cell") << 2 << "0" << "";
        QTest::newRow("number abc cannot be typed") << 2 << "abc" << "002";
        // Only three digits fit, so the fourth is dropped: 1000 becomes 100.
        QTest::newRow("number 1000 has three digits") << 2 << "1000" << "100";
        QTest::newRow("3 channels") << 3 << "3" << "3";
        QTest::newRow("9 channels become 4") << 3 << "9" << "4";
        QTest::newRow("0 channels become 4") << 3 << "0" << "4";
    }
    void deviceNumberEditors()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QPointer<frmInstellen> d = frmInstellen::Tonen(3);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTableWidget *grid = d->MSHFlexGridController;
        // Row 1 is slot 2, whose number is 002 and whose channel count is 2.
        const QModelIndex index = grid->model()->index(1, column); // the second controller
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *editor = qobject_cast<QSpinBox *>(grid->indexWidget(index));
        QVERIFY(editor);
        QLineEdit *edit = editor->findChild<QLineEdit *>();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // The editor is gone once the cell is committed; only then does the cell hold the text to
        // check.
        QTRY_VERIFY(!grid->indexWidget(index));
        QCOMPARE(grid->item(1, column)->text(), cell);
        QCOMPARE(messages(), QStringList());
        // An emptied number makes OK refuse, so the OK part applies only to rows that keep a
        // number.
        if (cell.isEmpty())
            return;
        d->OKButton->click();
        QVERIFY(!frmInstellen::geopend());
        // After OK the typed number must be in slot 2: the last three characters of its address
        // text, or its channel count.
        QCOMPARE(column == 2 ? AdresTekstVan(Toestel[2].Idno).right(3)
                             : QString::number(Toestel[2].Kanalen),
                 cell);
    }

    void languageOnTrial_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Cancel reverts") << false;
        QTest::newRow("OK keeps") << true;
    }
    // Choosing Dutch shows its texts at once, in the dialog and through the mainTexts hook in the
    // main window, while TaalIndex stays 0 until OK; Cancel goes back to English.
    void languageOnTrial()
    {
        QFETCH(bool, accept);
        QPointer<frmInstellen> d = frmInstellen::Tonen();
        QCOMPARE(d->ComboTaal->count(), 3);
        QCOMPARE(d->ComboTaal->itemText(2), QStringLiteral("Nederlands"));
        const int textsBefore = m_mainTexts;
        d->ComboTaal->setCurrentIndex(2);
        // setCurrentIndex emits only currentIndexChanged; activated, which stands for the user's
        // choice, is emitted by hand.
        emit d->ComboTaal->activated(2);
        QCOMPARE(d->SSTab->tabText(2), QStringLiteral("Taal"));
        QCOMPARE(d->CancelButton->text(), QStringLiteral("&Annuleren"));
        QCOMPARE(Taaltekst(500), QStringLiteral("Nederlands"));
        QVERIFY(m_mainTexts > textsBefore); // the main window too
        QCOMPARE(TaalIndex, qint16(0));
        if (accept)
            d->OKButton->click();
        else
            d->CancelButton->click();
        QCOMPARE(TaalIndex, qint16(accept ? 2 : 0));
        QCOMPARE(Taaltekst(500), accept ? QStringLiteral("Nederlands") : QStringLiteral("English"));
    }

    void okAppliesAndWritesTheSettingsFile()
    {
        QPointer<frmInstellen> d = frmInstellen::Tonen();
        QSignalSpy accepted(d.data(), &QDialog::accepted);
        // Tab 3 is stored in the registry on OK, as the check of TabConfiguration shows.
        d->cboBaudrate->setCurrentIndex(3); // 19200
        d->CheckLoadFile->setChecked(true);
        d->SSTab->setCurrentIndex(3);
        // Row 1 emptied: the second controller moves to slot 1 with its own name and flag.
        d->commitCell(1, 1, QString());
        // The empty third row gets a T552, which takes address 3 and the name "T552 #003" from its
        // model and address.
        d->commitCell(3, 1, QStringLiteral("T552"));
        d->OKButton->click();
        QVERIFY(!frmInstellen::geopend());
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(Baudrate, QStringLiteral("19200"));
        QVERIFY(LaadBestand);
        QCOMPARE(Registry::read(RegisterNaam, "Settings", "TabConfiguration"), QStringLiteral("3"));
        QCOMPARE(Toestel[1].Naam, QStringLiteral("Kiln"));
        QCOMPARE(Toestel[1].Actief, false);
        QCOMPARE(Toestel[2].Type, QStringLiteral("T552"));
        QCOMPARE(Toestel[2].Idno, 3);
        QCOMPARE(Toestel[2].Naam, QStringLiteral("T552 #003"));
        QVERIFY(Toestel[3].Type.isEmpty());
        // Slots 1 and 2 hold controllers after OK and their rack windows are asked to show; slot 3
        // is empty and its window is asked to hide.
        QCOMPARE(m_racks.value(1), true);
        QCOMPARE(m_racks.value(2), true);
        QCOMPARE(m_racks.value(3), false);

        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The file holds the port and baud rate as key=value lines and the names of both
        // controllers.
        QVERIFY(content.contains("SerialPort=COM7"));
        QVERIFY(content.contains("Baudrate=19200"));
        QVERIFY(content.contains("Kiln"));
        QVERIFY(content.contains("T552 #003"));
    }

    // A refused OK changes nothing and keeps measuring suspended; Cancel (or the frame) then
    // leaves everything as it was before the dialog opened.
    void refusedOkChangesNothing_data()
    {
        // Each row gives the fault put in, part of the one message expected, the tab the dialog
        // must switch to, and how it is closed afterwards.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("no port") << "noport" << "Choose the serial port used for the connection!"
                                 << 1 << "cancel";
        // Row 2's number set to 1 repeats slot 1's 001.
        QTest::newRow("repeated number") << "repeat" << "'#001' appears more than once" << 3
                                         << "frame";
        // A number of 0 empties the cell, so row 2 has no number left.
        QTest::newRow("row without number") << "nonumber" << "Device row 2 has no valid" << 3
                                            << "cancel";
        QTest::newRow("no controller") << "none" << "Choose the devices which are connected!" << 3
                                       << "frame";
        QTest::newRow("port cannot be opened") << "port" << "Error opening 'COM3' !" << 1
                                               << "cancel";
    }
    // Before OK the interval, baud rate, startup logging, language and a third controller are
    // changed, then one fault is added, so a refused OK could leak any of them. OK must leave the
    // dialog open, show one message, switch to the tab with the fault and take over nothing.
    void refusedOkChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(int, tab);
        QFETCH(QString, closeBy);
        const auto slotsBefore = slotTable();
        QPointer<frmInstellen> d = frmInstellen::Tonen();
        QSignalSpy accepted(d.data(), &QDialog::accepted);
        d->SSTab->setCurrentIndex(0);
        // The interval goes to MeetInterval at once, so only Cancel or the frame puts it back to
        // 60.
        d->TextTijdsinterval->setValue(300); // live, until Cancel
        d->cboBaudrate->setCurrentIndex(4);
        d->CheckLogStartup->setChecked(true);
        d->ComboTaal->setCurrentIndex(1);
        d->commitCell(3, 1, QStringLiteral("T578"));
        if (fault == QLatin1String("noport"))
            d->cboCommPoort->setCurrentIndex(-1);
        else if (fault == QLatin1String("repeat"))
            d->commitCell(2, 2, QStringLiteral("1"));
        else if (fault == QLatin1String("nonumber"))
            d->commitCell(2, 2, QStringLiteral("0"));
        else if (fault == QLatin1String("none"))
            for (int r = 1; r <= 3; ++r)
                d->commitCell(r, 1, QString());
        else
            d->cboCommPoort->setCurrentIndex(0); // COM3: no such device

        d->OKButton->click();
        QVERIFY(d);
        QCOMPARE(frmInstellen::geopend(), d.data());
        // Afsluiten stays false while the dialog is refused and open.
        QVERIFY(!d->Afsluiten);
        QCOMPARE(d->SSTab->currentIndex(), tab);
        const QStringList shown = messages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
        // Nothing taken over, measuring still suspended, port still closed.
        QCOMPARE(slotTable(), slotsBefore);
        QCOMPARE(SeriePoort, QStringLiteral("COM7"));
        QCOMPARE(Baudrate, QStringLiteral("9600"));
        QCOMPARE(TaalIndex, qint16(0));
        QVERIFY(!StartLoggen);
        QVERIFY(!MetenActief);
        QVERIFY(!m_port.isOpen());
        // Neither the settings file nor the stored tab is written by a refused OK.
        QVERIFY(!QFile::exists(settingsPath()));
        QVERIFY(!Registry::contains(RegisterNaam, "Settings", "TabConfiguration"));

        if (closeBy == QLatin1String("frame"))
            d->close();
        else
            d->CancelButton->click();
        QVERIFY(!frmInstellen::geopend());
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(slotTable(), slotsBefore);
        QCOMPARE(MeetInterval, 60);
        QCOMPARE(SeriePoort, QStringLiteral("COM7"));
        // Closing after a refusal resumes measuring and reopens the pseudo-terminal, as an
        // ordinary Cancel does.
        QVERIFY(MetenActief);
        QVERIFY(m_port.isOpen());
        QVERIFY(m_pty.slavePath().endsWith(m_port.portName()));
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void gridEditorsKeepControllers()
    {
        // Slot 1's model changed to T574, which the grid's comment calls a controller of the old
        // model.
        Toestel[1].Type = QStringLiteral("T574");
        QPointer<frmInstellen> d = frmInstellen::Tonen();
        QTableWidget *grid = d->MSHFlexGridController;
        d->SSTab->setCurrentIndex(3);
        // Clicking the model cell of a controller of the old model leaves it alone.
        grid->setCurrentCell(0, 1);
        grid->edit(grid->model()->index(0, 1));
        auto *combo = qobject_cast<QComboBox *>(grid->indexWidget(grid->model()->index(0, 1)));
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("T574"));
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("T574"));
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("001"));

        // A model chosen in the empty last row fills it and appends a new empty row.
        grid->setCurrentCell(2, 1);
        grid->edit(grid->model()->index(2, 1));
        combo = qobject_cast<QComboBox *>(grid->indexWidget(grid->model()->index(2, 1)));
        QVERIFY(combo);
        // Item 3 of the model list is T552; choosing it gives the row address 003 and 4 channels
        // and adds a new empty row.
        combo->setCurrentIndex(3);
        emit combo->activated(3);
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("T552"));
        QCOMPARE(grid->item(2, 2)->text(), QStringLiteral("003"));
        QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("4"));

        // Backspace on selected rows asks once; Yes empties them.
        m_system->answerMessage(MsgBox::Yes);
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 3), true);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Backspace);
        QCOMPARE(m_system->messageTexts(), QStringList{Taaltekst(285)});
        QVERIFY(grid->item(1, 1)->text().isEmpty());
        QVERIFY(grid->item(2, 1)->text().isEmpty());
        // Emptied rows keep their row number in column 0; only the controller cells are cleared.
        QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("3"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("T574"));
        d->OKButton->click();
        // After OK slot 1 keeps its T574 and slot 2, emptied by the Backspace, is empty.
        QCOMPARE(Toestel[1].Type, QStringLiteral("T574"));
        QVERIFY(Toestel[2].Type.isEmpty());
    }

    // The model list takes no typing: a letter picks nothing, in the closed list or in the open
    // one; the row stays as it was until a model is chosen.
    void modelListDiscardsTypedCharacters_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("empty row") << 2 << false;
        QTest::newRow("empty row, list open") << 2 << true;
        QTest::newRow("row with a controller") << 1 << false;
    }
    // A plain combo box would jump to the item that starts with the typed letters; this one must
    // not, whether its list is closed or open. Tonen(3) opens the dialog with the grid shown, and
    // the active window lets the editor take focus.
    void modelListDiscardsTypedCharacters()
    {
        QFETCH(int, row);
        QFETCH(bool, listOpen);
        QPointer<frmInstellen> d = frmInstellen::Tonen(3);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTableWidget *grid = d->MSHFlexGridController;
        const QStringList before = {grid->item(row, 1)->text(), grid->item(row, 2)->text(),
                                    grid->item(row, 3)->text()};
        const QModelIndex index = grid->model()->index(row, 1);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *combo = qobject_cast<QComboBox *>(grid->indexWidget(index));
        QVERIFY(combo);
        QTRY_VERIFY(combo->hasFocus());
        QWidget *typedInto = combo;
        if (listOpen) {
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
            typedInto = combo->view();
        }
        QTest::keyClicks(typedInto, QStringLiteral("T5"));
        QCOMPARE(combo->currentText(), before[0]);
        if (listOpen) {
            combo->hidePopup();
            QTRY_VERIFY(grid->indexWidget(index)); // the editor is still open
        }
        // Three rows: two controllers and the empty row; typing added none.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE((QStringList{grid->item(row, 1)->text(), grid->item(row, 2)->text(),
                              grid->item(row, 3)->text()}),
                 before);
        QCOMPARE(messages(), QStringList());
    }

    void firstStart_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void firstStart()
    {
        QFETCH(bool, accept);
        // All slots empty, so the grid shows only the row for a new controller.
        ResetToestellen();
        CommInitOverslaan = false;
        DialogHost host;
        WindowHost::install(&host);
        bool seen = false;
        // A failed QVERIFY in the lambda only returns from the lambda, so seen is checked after
        // StandaardInstellingen returns.
        soon([&] {
            frmInstellen *d = frmInstellen::geopend();
            QVERIFY(d);
            seen = true;
            QCOMPARE(d->MSHFlexGridController->rowCount(), 1);
            if (!accept) {
                d->CancelButton->click();
                return;
            }
            d->commitCell(1, 1, QStringLiteral("T512"));
            d->OKButton->click();
        });
        // Blocks until the dialog is closed; the queued action answers it meanwhile.
        const QDialog::DialogCode answer = StandaardInstellingen();
        // The host is a local variable, so it is removed before it goes out of scope.
        WindowHost::install(nullptr);
        QVERIFY(seen);
        QCOMPARE(answer, accept ? QDialog::Accepted : QDialog::Rejected);
        QCOMPARE(QFile::exists(settingsPath()), accept);
        // CommInitOverslaan is set only when the dialog is accepted.
        QCOMPARE(CommInitOverslaan, accept);
        QCOMPARE(Toestel[1].Type, accept ? QStringLiteral("T512") : QString());
        QVERIFY(m_main.isEnabled());
    }

    // Every tab in English and Dutch, saved for a person to look at; no text may be cut off.
    void pictures_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("Dutch") << 2;
    }
    void pictures()
    {
        QFETCH(int, language);
        TaalIndex = qint16(language);
        LaadTaal(TaalIndex);
        // Pictures go to the directory named in QLV2_PICTURES if it is set, otherwise to the
        // temporary directory, which is deleted with the test object.
        QDir out(qEnvironmentVariable("QLV2_PICTURES", m_dir.path()));
        out.mkpath(QStringLiteral("."));
        // Fixed start and stop times so the pictures show the same text on every run.
        StartTijd = QDateTime(QDate(2026, 3, 2), QTime(8, 0, 0));
        StopTijd = QDateTime(QDate(2026, 3, 6), QTime(17, 30, 0));
        QPointer<frmInstellen> d = frmInstellen::Tonen();
        for (int tab = 0; tab < d->SSTab->count(); ++tab) {
            d->SSTab->setCurrentIndex(tab);
            // Lets the new tab lay itself out before it is grabbed and measured.
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("settings-%1-tab%2.png")
                                     .arg(language == 0 ? "en" : "nl")
                                     .arg(tab);
            QVERIFY(d->grab().save(out.filePath(name)));
            const QWidget *page = d->SSTab->currentWidget();
            for (const QWidget *w : page->findChildren<QWidget *>()) {
                if (!w->isVisible() || !(qobject_cast<const QLabel *>(w) ||
                                         qobject_cast<const QAbstractButton *>(w)))
                    continue;
                // A label or button narrower than its size hint would cut off its text; its name
                // and text are printed with the failure.
                QVERIFY2(w->width() >= w->sizeHint().width(),
                         qPrintable(name + u' ' + w->objectName() + u' ' +
                                    (qobject_cast<const QLabel *>(w)
                                         ? qobject_cast<const QLabel *>(w)->text()
                                         : qobject_cast<const QAbstractButton *>(w)->text())));
            }
        }
        QTableWidget *grid = d->MSHFlexGridController;
        // Each of the grid's four columns must be at least as wide as its header text.
        for (int c = 0; c < 4; ++c)
            QVERIFY(grid->columnWidth(c) >=
                    grid->fontMetrics().horizontalAdvance(grid->horizontalHeaderItem(c)->text()));
        d->CancelButton->click();
    }
};

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
