#include "programrig.h"

#include "core/datafile.h"
#include "instruments/connection.h"
#include "instruments/controllerdialog.h"
#include "instruments/pollloop.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "simulator.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "views/rack.h"
#include "views/rackstop.h"
#include "views/readingdisplay.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

SerialPort &port() { return InstrumentConnection::current().MSComm1; }

// The rack window of a slot, shown as the user would have it on screen.
FormRack *shownRack(int slot)
{
    FormRack *rack = RackVenster.bestaand(slot);
    if (rack && !rack->Zichtbaar()) {
        rack->FormInstellenControls();
        qobject_cast<QMdiSubWindow *>(rack->parentWidget())->show();
    }
    return rack;
}

QString valueShown(int slot)
{
    FormRack *rack = shownRack(slot);
    return rack && rack->Zichtbaar() ? rack->LabelWaarde(0)->text() : QStringLiteral("?");
}

// What the main window and the racks showed the moment the line was lost.
struct AtLoss {
    bool seen = false;
    bool measuring = true;
    bool measureChecked = true;
    bool measureButtonPressed = true;
    bool logging = true;
    QStringList values;   // slot 1, slot 2
    QStringList statuses; // the racks' one-text status (the manual-service text), if shown
    QList<QColor> lamps;
};

} // namespace

// The line to the controllers goes away under a running program (the adapter pulled out, the
// other end of the pseudo-terminal closed): measuring shows off at once, every rack shows that
// it has no live reading (the one in manual service too), the user is told that the line was
// lost, and one Measure opens the line that came back and polls it again.
class TestLostLine : public QObject {
    Q_OBJECT
    TestHome home{QStringLiteral("QLV2-PORTS-lostline")};
    // Notes the text of every box of the program's own and answers it as scripted here, or
    // closes it as its Escape would.
    QTimer boxCloser;
    QStringList told;
    QHash<QString, int> answers;

    QStringList dataLines() const
    {
        QFile f(home.dataFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return Cp1252::decode(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        connect(&boxCloser, &QTimer::timeout, this, [this] {
            for (FormMelding *box : FormMelding::openBoxes())
                if (box->isVisible() && box->GeklikteToets == 0) {
                    told << box->MijnMelding;
                    if (answers.contains(box->MijnMelding))
                        box->knop(answers.value(box->MijnMelding))->click();
                    else
                        box->close();
                }
        });
        boxCloser.start(50);
    }

    void init()
    {
        told.clear();
        answers.clear();
    }

    void lostWhilePolling_data()
    {
        QTest::addColumn<bool>("logging");
        QTest::addColumn<bool>("byKey"); // Ctrl+M, or the toolbar's Measure button
        QTest::newRow("polling, Ctrl+M") << false << true;
        QTest::newRow("logging, toolbar button") << true << false;
    }
    void lostWhilePolling()
    {
        QFETCH(bool, logging);
        QFETCH(bool, byKey);
        Sim::Simulator sim;
        QVERIFY(sim.start());
        sim.add("T542", 12, 1).channel[0].value = "7.10";
        sim.add("T512", 14, 1).maintenance = true;
        SerialPortTable::bind(9, sim.devicePath());
        QVERIFY(writeProgramSettings(home.settingsFile(), {{1, "T542", 12, 1}, {2, "T512", 14, 1}},
                                     1, logging));
        QFile::remove(home.dataFile());

        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::No); // do not save the settings at the close
        WiredProgram w;
        AtLoss atLoss;
        // Connected after the program's own handler: sees what the loss left at once.
        connect(&port(), &SerialPort::lost, &w, [&] {
            atLoss.seen = true;
            atLoss.measuring = MetenActief;
            atLoss.measureChecked = w.menuItem("mnuDataMeasure")->isChecked();
            atLoss.measureButtonPressed = w.toolButton("tbrMeasure")->isChecked();
            atLoss.logging = LoggenActief;
            for (int slot : {1, 2}) {
                FormRack *rack = RackVenster.bestaand(slot);
                atLoss.values << rack->LabelWaarde(0)->text();
                atLoss.statuses << rack->StatusTekst();
                atLoss.lamps << rack->ShapeLED()->colour();
            }
        });
        Sim::Simulator back;
        QString noteAfterMeasure = QStringLiteral("?"), noteAfterLog = QStringLiteral("?");
        int framesBeforeMeasure = -1;
        bool measureShownOn = false;
        qsizetype linesAtLoss = -1;
        QTimer driver;
        int step = 0;
        connect(&driver, &QTimer::timeout, &w, [&] {
            if (step == 0 && valueShown(1) == QLatin1String("7.10") &&
                valueShown(2) == QLatin1String("MAN.") && (!logging || AantalRijen >= 2)) {
                step = 1;
                sim.hangUp();
            } else if (step == 1 && atLoss.seen && !told.isEmpty() &&
                       FormMelding::openBoxes().isEmpty()) {
                // Told, and the box answered: the line comes back under the same port.
                step = 2;
                linesAtLoss = dataLines().size();
                QVERIFY(back.start());
                back.add("T542", 12, 1).channel[0].value = "7.20";
                back.add("T512", 14, 1).channel[0].value = "8.30"; // out of manual service
                SerialPortTable::bind(9, back.devicePath());
                framesBeforeMeasure = back.frames().size();
                if (byKey) {
                    // The key goes to the main window, in front again after the box.
                    w.activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(&w));
                    QTest::keyClick(w.windowHandle(), Qt::Key_M, Qt::ControlModifier);
                } else {
                    w.toolButton("tbrMeasure")->trigger();
                }
                measureShownOn = MetenActief && w.menuItem("mnuDataMeasure")->isChecked() &&
                                 w.toolButton("tbrMeasure")->isChecked();
            } else if (step == 2 && valueShown(1) == QLatin1String("7.20") &&
                       valueShown(2) == QLatin1String("8.30")) {
                step = 3;
                // Polling again: the status bar still says that logging is off, until Log.
                noteAfterMeasure = lossNote(w);
                if (logging) {
                    w.menuItem("mnuDatalogging")->trigger();
                    noteAfterLog = lossNote(w);
                }
                w.mnuFileExit_Click();
            }
        });
        driver.start(50);
        QTimer::singleShot(60000, &w, [&w] { w.mnuFileExit_Click(); });
        QVERIFY(w.MDIForm_Load({}));

        QVERIFY(atLoss.seen);
        QVERIFY(!atLoss.measuring);
        QVERIFY(!atLoss.measureChecked);
        QVERIFY(!atLoss.measureButtonPressed);
        QVERIFY(!atLoss.logging);
        QCOMPARE(atLoss.values, (QStringList{QString(), QString()}));
        QCOMPARE(atLoss.statuses, (QStringList{QString(), QString()}));
        QCOMPARE(atLoss.lamps, (QList<QColor>{RackKleur::Rood, RackKleur::Rood}));
        // The loss is told once, as a loss: the port was open, nothing failed to open.
        const QString lost = Taaltekst(596).replace(QLatin1Char('#'), QStringLiteral("COM9"));
        QCOMPARE(told.value(0), lost);
        for (const QString &text : told)
            QVERIFY2(!text.startsWith(Taaltekst(152)), qPrintable(text));
        QVERIFY(measureShownOn);
        QVERIFY2(step == 3, qPrintable(QStringLiteral("step %1, told: %2").arg(step).arg(told.join('|'))));
        QVERIFY(back.frames().size() > framesBeforeMeasure);
        if (logging) {
            QVERIFY2(noteAfterMeasure.startsWith(QStringLiteral("Logging is off: the line was lost at ")),
                     qPrintable(noteAfterMeasure));
            QCOMPARE(noteAfterLog, QString());
        } else {
            QCOMPARE(noteAfterMeasure, QString()); // logging was not on: nothing ended
        }
        if (logging) {
            // The run ended with its stop record (the time, no values) at the loss.
            const QStringList lines = dataLines();
            QVERIFY2(linesAtLoss >= 3, qPrintable(lines.join('\n')));
            QVERIFY2(!lines.value(linesAtLoss - 1).contains(QStringLiteral("7.10")),
                     qPrintable(lines.join('\n')));
        }
    }

    // The line goes while something holds polling (the controller dialog, the rack's stop
    // command): when the hold ends, polling does not resume on a port that is gone. Measuring
    // shows off, and every rack shows no live reading, the one in manual service too.
    void lostWhilePollingHeld_data()
    {
        QTest::addColumn<bool>("stopCommand"); // else the controller dialog
        QTest::newRow("controller dialog") << false;
        QTest::newRow("stop command") << true;
    }
    void lostWhilePollingHeld()
    {
        QFETCH(bool, stopCommand);
        Sim::Simulator sim;
        QVERIFY(sim.start());
        sim.add("T542", 12, 1).channel[0].value = "7.10";
        sim.add("T512", 14, 1).maintenance = true;
        SerialPortTable::bind(9, sim.devicePath());
        QVERIFY(writeProgramSettings(home.settingsFile(), {{1, "T542", 12, 1}, {2, "T512", 14, 1}},
                                     1, false));

        answers.insert(Taaltekst(301), MsgBox::Yes); // stop the regulation
        ScriptedDialogProvider dialogs;
        dialogs.answerMessage(MsgBox::Ok); // the command's word that the line went
        dialogs.answerMessage(MsgBox::No); // do not save the settings at the close
        WiredProgram w;
        connect(&sim, &Sim::Simulator::frameReceived, &w, [&](const QByteArray &frame) {
            if (stopCommand && !frame.contains(">?"))
                sim.hangUp(); // the command reached the line, its echo never comes
        });
        bool measuring = true, measureChecked = true, measureButtonPressed = true;
        QStringList values;
        QList<QColor> lamps;
        QStringList boxes;
        QTimer driver;
        int step = 0;
        connect(&driver, &QTimer::timeout, &w, [&] {
            if (step == 0 && valueShown(1) == QLatin1String("7.10") &&
                valueShown(2) == QLatin1String("MAN.")) {
                step = 1;
                if (stopCommand) {
                    shownRack(1)->StatusBar_PanelClick(1);
                } else {
                    FormSettingsController::Tonen(1);
                    sim.hangUp();
                }
            } else if (step == 1 && !w.poortOpen() && !StopCommandoBezig(1)) {
                step = 2;
                if (FormSettingsController *d = FormSettingsController::geopend())
                    d->CancelButton_Click();
                measuring = MetenActief;
                measureChecked = w.menuItem("mnuDataMeasure")->isChecked();
                measureButtonPressed = w.toolButton("tbrMeasure")->isChecked();
                for (int slot : {1, 2}) {
                    values << valueShown(slot) << shownRack(slot)->StatusTekst();
                    lamps << shownRack(slot)->ShapeLED()->colour();
                }
                boxes = dialogs.messageTexts();
                w.mnuFileExit_Click();
            }
        });
        driver.start(50);
        QTimer::singleShot(60000, &w, [&w] { w.mnuFileExit_Click(); });
        QVERIFY(w.MDIForm_Load({}));

        QCOMPARE(step, 2);
        QVERIFY(!measuring);
        QVERIFY(!measureChecked);
        QVERIFY(!measureButtonPressed);
        QCOMPARE(values, (QStringList{QString(), QString(), QString(), QString()}));
        QCOMPARE(lamps, (QList<QColor>{RackKleur::Rood, RackKleur::Rood}));
        if (stopCommand) {
            // Told once, by the command that never reached the controller.
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.value(0).contains(QStringLiteral("COM9")), qPrintable(boxes.join('|')));
            QCOMPARE(told, QStringList{Taaltekst(301)});
        }
    }
};

QTEST_MAIN(TestLostLine)
#include "tst_lostline.moc"
