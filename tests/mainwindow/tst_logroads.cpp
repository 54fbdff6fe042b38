#include "boxcloser.h"
#include "programrig.h"

#include "core/datafile.h"
#include "core/datafilecopies.h"
#include "platform/grid.h"
#include "core/services.h"
#include "instruments/connection.h"
#include "instruments/pollloop.h"
#include "mainwindow/settingsdialog.h"
#include "platform/codec.h"
#include "platform/datetimetext.h"
#include "platform/dialogs.h"
#include "simulator.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "views/tableedits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QStatusBar>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Hoofdmodule;

// Roads into logging that a first hour of use leaves out: a schedule set in File > Settings
// while the program polls, and a line that goes away and comes back.
class TestLogRoads : public QObject {
    Q_OBJECT
    TestHome home{QStringLiteral("QLV2-PORTS-logroads")};
    QTimer boxCloser;

    // One controller on port 9; the run starts logging or not.
    void writeSettings(bool startLog)
    {
        QVERIFY(writeProgramSettings(home.settingsFile(), {{1, "T512", 4, 1}}, 1, startLog));
        QFile::remove(home.dataFile());
    }

    // The controller of writeSettings() on a simulated line at port 9.
    static bool startLine(Sim::Simulator &sim)
    {
        if (!sim.start())
            return false;
        sim.add("T512", 4, 1);
        SerialPortTable::bind(9, sim.devicePath());
        return true;
    }

    QStringList dataLines() const
    {
        QFile f(home.dataFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return Cp1252::decode(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    static QDateTime recordTime(const QString &line)
    {
        return DateTimeText::parse(line.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"')));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        closeMessageBoxesEvery(boxCloser);
    }

    // A start a few seconds ahead and a stop a few seconds after it, both ticked in File >
    // Settings while polling: the run starts and ends at those times.
    void scheduleSetInTheSettingsDialog()
    {
        Sim::Simulator sim;
        QVERIFY(startLine(sim));
        writeSettings(false);
        ScriptedDialogProvider dialogs;
        WiredProgram w;
        QDateTime start;
        QDateTime stop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &w, [&] {
            frmInstellen *d = frmInstellen::geopend();
            if (!d || !d->isVisible())
                return;
            poll.stop();
            d->CheckStartTijdstip->setChecked(true);
            d->CheckStopTijdstip->setChecked(true);
            d->OKButton_Click();
        });
        QTimer::singleShot(1500, &w, [&] {
            // The times the dialog offers; the user ticks them and presses OK.
            start = QDateTime::currentDateTime().addSecs(3);
            start = start.addMSecs(-start.time().msec());
            stop = start.addSecs(5);
            StartTijd = start;
            StopTijd = stop;
            poll.start(20);
            w.menuItem("mnuFileSettings")->trigger();
        });
        QTimer::singleShot(13000, &w, [&w] { w.mnuFileExit_Click(); });
        w.MDIForm_Load({});

        const QStringList lines = dataLines();
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n')));
        const QDateTime first = recordTime(lines[1]);
        const QDateTime last = recordTime(lines.last());
        QVERIFY2(first >= start && first <= start.addSecs(2),
                 qPrintable(first.toString() + " / " + start.toString()));
        // The stop record lies at the stop time.
        QVERIFY2(last >= stop && last <= stop.addSecs(2),
                 qPrintable(last.toString() + " / " + stop.toString()));
        QVERIFY(!LoggenActief);
    }

    // Data > Log clears the port's buffers, also while a poll's reply lies in the port: that
    // reply is left to its exchange, which reads it, instead of being cut so that its line
    // loses its unit or the controller counts a failed read.
    void bufferClearLeavesTheReplyUnderWay()
    {
        // A simulator of its own process answers while this one is held.
        QProcess sim;
        sim.start(QStringLiteral(QLV2_BINARY_DIR "/tools/instrument-sim/instrument-sim"),
                  {QStringLiteral("--controller"), QStringLiteral("T512:4:1"),
                   QStringLiteral("--run"), QStringLiteral("value 4 1 6.85 pH")});
        QVERIFY2(sim.waitForReadyRead(10000), "the simulator printed no device path");
        SerialPortTable::bind(9, QString::fromLocal8Bit(sim.readLine().trimmed()));
        writeSettings(false);
        ScriptedDialogProvider dialogs;
        WiredProgram w;
        bool cleared = false;
        int mostErrors = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &w, [&] {
            mostErrors = qMax(mostErrors, int(Toestel[1].FoutTeller));
        });
        // Once the program polls, a poll's frame goes out and its reply comes while the
        // program is held; then the buffers are cleared, as Data > Log clears them.
        QTimer::singleShot(500, &w, [&] {
            watch.start(0);
            PollHooks &h = pollHooks();
            h.sendPoll = [&w, &cleared, send = h.sendPoll](int slot) {
                send(slot);
                if (cleared)
                    return;
                cleared = true;
                ::usleep(300'000);
                w.WissenBuffersComm();
            };
        });
        QTimer::singleShot(4000, &w, [&w] { w.mnuFileExit_Click(); });
        w.MDIForm_Load({});
        sim.kill();
        sim.waitForFinished();

        QVERIFY(cleared);
        QCOMPARE(mostErrors, 0);
        QCOMPARE(Toestel[1].Kanaal[1].Waarde + Toestel[1].Kanaal[1].Eenheid, QStringLiteral("6.85pH"));
    }

    // The line goes away while logging (the run ends with its stop record, measuring shows
    // off); the same device comes back under the same port number, and Data > Measure and
    // Data > Log log on without a restart.
    void lineThatComesBackLogsAgain()
    {
        Sim::Simulator sim;
        QVERIFY(startLine(sim));
        writeSettings(true);
        ScriptedDialogProvider dialogs;
        WiredProgram w;
        bool endedWithTheLine = false;
        bool loggingAgain = false;
        qsizetype linesBefore = -1;
        QTimer::singleShot(3000, &w, [&] { sim.hangUp(); });
        QTimer::singleShot(5000, &w, [&] {
            endedWithTheLine = !LoggenActief && !w.poortOpen();
            linesBefore = dataLines().size();
            QVERIFY(sim.start());
            SerialPortTable::bind(9, sim.devicePath());
            dialogs.clear();
            w.menuItem("mnuDataMeasure")->trigger();
            w.menuItem("mnuDatalogging")->trigger();
            loggingAgain = LoggenActief;
        });
        QTimer::singleShot(9000, &w, [&w] { w.mnuFileExit_Click(); });
        w.MDIForm_Load({});

        QVERIFY(endedWithTheLine);
        QVERIFY2(loggingAgain, qPrintable(dialogs.messageTexts().join('|')));
        const QStringList lines = dataLines();
        // Records of the new run after the first run's stop record, and its own stop record.
        QVERIFY2(lines.size() >= linesBefore + 3, qPrintable(lines.join('\n')));
        QVERIFY2(!lines[lines.size() - 2].contains(QStringLiteral("Reading error")),
                 qPrintable(lines[lines.size() - 2]));
    }

    // Another program renames the data file while the program logs to it: the program says so
    // once, in a message that does not wait and in the status bar, naming both files, and logs
    // on in a new file under the data file's name.
    void dataFileRenamedWhileLogging()
    {
        Sim::Simulator sim;
        QVERIFY(startLine(sim));
        writeSettings(true);
        const QString data = home.dataFile();
        const QString moved = QFileInfo(data).path() + QStringLiteral("/Renamed.csv");
        QFile::remove(moved);
        ScriptedDialogProvider dialogs;
        // Every box the program shows is read and then closed, so one told again shows again.
        boxCloser.stop();
        QStringList boxes;
        QList<bool> waiting;
        QTimer reader;
        connect(&reader, &QTimer::timeout, [&] {
            for (FormMelding *box : FormMelding::openBoxes())
                if (box->isVisible()) {
                    boxes << box->MijnMelding;
                    waiting << !(box->MijnVlaggen & MsgBox::DoNotWait);
                    box->close();
                }
        });
        reader.start(20);
        WiredProgram w;
        bool renamed = false;
        QString panel;
        QTimer::singleShot(3000, &w, [&] { renamed = QFile::rename(data, moved); });
        QTimer::singleShot(6500, &w, [&] {
            panel = w.panelText("Message");
            w.mnuFileExit_Click();
        });
        w.MDIForm_Load({});
        reader.stop();
        boxCloser.start();

        QVERIFY(renamed);
        const QString text = QStringLiteral(
            "The data file\r\n    %1\r\nwas renamed or moved to\r\n    %2\r\nwhile logging.\r\n\r\n"
            "The records logged so far are in\r\n    %2\r\nthe next records go to\r\n    %1")
                                 .arg(data, moved);
        QCOMPARE(boxes.count(text), 1);
        QVERIFY(!waiting[boxes.indexOf(text)]);
        QCOMPARE(panel, QStringLiteral("Data file moved to %1; logging goes on in %2").arg(moved, data));
        // The records before the rename in the renamed file, those after it in a new file.
        QFile old(moved);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QStringList oldLines = Cp1252::decode(old.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QVERIFY2(oldLines.size() >= 2, qPrintable(oldLines.join('\n')));
        const QStringList lines = dataLines();
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join('\n')));
        QVERIFY(lines.first().startsWith(QStringLiteral("\"Time\"")));
        QVERIFY(recordTime(oldLines.last()) < recordTime(lines[1]));
    }

    // The disk is full for a while during a run: the records it refused are counted in the
    // status bar and shown nowhere. The count stays in view while records are refused, though
    // other messages come (a print, a message over the whole bar); when writing resumes the
    // status bar says when, and how many are missing, until the next run. The table holds the
    // data file's records row for row, numbered as the file's records are, so a reload shows
    // what was shown.
    void recordsTheDiskRefusedAreShownNowhere()
    {
        Sim::Simulator sim;
        QVERIFY(startLine(sim));
        writeSettings(true);
        ScriptedDialogProvider dialogs;
        WiredProgram w;
        rlimit normal {};
        ::getrlimit(RLIMIT_FSIZE, &normal);
        std::signal(SIGXFSZ, SIG_IGN);
        QString panel, resumedNote;
        int unwrittenWhileFull = -1, unwritten = -1;
        QList<qint64> rowTimes; // in whole seconds, as the file holds them
        QStringList rowNumbers;
        qint32 rows = -1;
        QTimer::singleShot(2500, &w, [&] {
            // The data file cannot grow past a few bytes more than it has: as a full disk.
            rlimit full = normal;
            full.rlim_cur = rlim_t(QFileInfo(home.dataFile()).size() + 10);
            ::setrlimit(RLIMIT_FSIZE, &full);
        });
        QTimer::singleShot(4500, &w, [&] {
            // Other news in the status bar while records are refused.
            w.setPanelText("Message", QStringLiteral("Printed to /tmp/graph.pdf"));
            w.statusBar()->showMessage(QStringLiteral("A message over the panels"));
            panel = lossNote(w);
            w.statusBar()->clearMessage();
            unwrittenWhileFull = DataLog::instance().unwrittenRecords();
            ::setrlimit(RLIMIT_FSIZE, &normal);
        });
        QTimer::singleShot(7900, &w, [&] {
            resumedNote = lossNote(w);
            unwritten = DataLog::instance().unwrittenRecords();
        });
        QTimer::singleShot(8000, &w, [&] {
            w.menuItem("mnuDatalogging")->trigger(); // the run ends with its stop record
            rows = AantalRijen;
            GridData &grid = dataViews().tabel->gridData(0);
            for (qint32 r = 1; r < grid.rows(); ++r) {
                if (!grid.rowTime(r).isValid())
                    continue;
                rowTimes << grid.rowTime(r).toSecsSinceEpoch();
                rowNumbers << grid.textMatrix(r, 0).trimmed();
            }
        });
        QTimer::singleShot(8500, &w, [&w] { w.mnuFileExit_Click(); });
        w.MDIForm_Load({});
        ::setrlimit(RLIMIT_FSIZE, &normal);

        QVERIFY(unwrittenWhileFull > 0);
        QCOMPARE(panel, QStringLiteral("Records not written: %1").arg(unwrittenWhileFull));
        QVERIFY2(resumedNote.startsWith(QStringLiteral("Writing resumed at ")), qPrintable(resumedNote));
        QVERIFY2(resumedNote.endsWith(QStringLiteral("; records not written: %1").arg(unwritten)),
                 qPrintable(resumedNote));
        const QStringList lines = dataLines();
        QList<qint64> fileTimes;
        QStringList numbers;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            fileTimes << recordTime(lines[i]).toSecsSinceEpoch();
            numbers << QString::number(i);
        }
        QVERIFY2(fileTimes.size() >= 3, qPrintable(lines.join('\n')));
        QCOMPARE(rows, qint32(fileTimes.size()));
        QCOMPARE(rowTimes, fileTimes);
        QCOMPARE(rowNumbers, numbers);
    }

    // Another copy of the program holds the data file for seconds (stopped in an accept of
    // its edits): the status bar says which file is waited for and counts every record that
    // falls due meanwhile, one by one; once the file can be had, the wait is no longer shown
    // and the records go on.
    void heldDataFileIsToldWhileRecordsWait()
    {
        Sim::Simulator sim;
        QVERIFY(startLine(sim));
        writeSettings(true);
        ScriptedDialogProvider dialogs;
        WiredProgram w;
        const QString data = home.dataFile();
        int held = -1;
        QString waitingPanel, afterPanel;
        int countWhileHeld = 0;
        qint64 sizeWhileHeld = -1;
        QTimer::singleShot(2500, &w, [&] {
            held = ::open(QFile::encodeName(data).constData(), O_RDONLY | O_CLOEXEC);
            ::flock(held, LOCK_EX);
        });
        // Held until three records have been counted, each on its own; then let go, and a
        // few records later the program ends.
        QTimer watch;
        connect(&watch, &QTimer::timeout, &w, [&] {
            if (held < 0 || countWhileHeld > 0 || DataLog::instance().unwrittenRecords() < 3)
                return;
            waitingPanel = w.panelText("Message") + QStringLiteral(" | ") + lossNote(w);
            countWhileHeld = DataLog::instance().unwrittenRecords();
            sizeWhileHeld = QFileInfo(data).size();
            ::close(held);
            QTimer::singleShot(5000, &w, [&] {
                afterPanel = w.panelText("Message") + QStringLiteral(" | ") + lossNote(w);
                w.mnuFileExit_Click();
            });
        });
        watch.start(50);
        // However slow the machine, the test ends.
        QTimer::singleShot(60000, &w, [&w] { w.mnuFileExit_Click(); });
        w.MDIForm_Load({});
        QVERIFY(held >= 0);
        QCOMPARE(countWhileHeld, 3);
        // The wait beside the count of records not written, then the count alone, with the
        // moment writing resumed.
        QCOMPARE(waitingPanel,
                 QStringLiteral("Waiting for %1: in use by another program | Records not written: 3")
                     .arg(data));
        QVERIFY2(afterPanel.trimmed().startsWith(QStringLiteral("| Writing resumed at")) &&
                     afterPanel.endsWith(QStringLiteral("records not written: 3")),
                 qPrintable(afterPanel));
        QVERIFY(QFileInfo(data).size() > sizeWhileHeld);
    }

    // A remark waits in the working copy of the logged run, and another program then changes
    // the data file's start. Data > Log asks about the edits; Yes keeps them in a data file of
    // their own, logging starts in the data file, and nothing is left pending: the program
    // closes without another question.
    void logAfterEditsTheDataFileCannotTake()
    {
        Sim::Simulator sim;
        QVERIFY(startLine(sim));
        writeSettings(true);
        const QString data = home.dataFile();
        const QString kept = QFileInfo(data).path() + QStringLiteral("/Untitled (edited).csv");
        QFile::remove(kept);
        ScriptedDialogProvider dialogs;
        WiredProgram w;
        bool remarked = false;
        QStringList told;
        bool loggingAgain = false;
        bool pending = true;
        qsizetype linesBefore = -1;
        QTimer::singleShot(3000, &w, [&] {
            w.menuItem("mnuDatalogging")->trigger(); // the run ends
            remarked = BewaarOpmerking(0, 1, QStringLiteral("checked"));
            QFile file(data);
            if (file.open(QIODevice::ReadWrite))
                file.write("\"Tijd\"");
            file.close();
            linesBefore = dataLines().size();
            dialogs.clear();
            dialogs.answerMessage(MsgBox::Yes);
            w.menuItem("mnuDatalogging")->trigger();
            told = dialogs.messageTexts();
            loggingAgain = LoggenActief;
            pending = QFile::exists(WerkkopieNaam(data));
        });
        QTimer::singleShot(6000, &w, [&] {
            dialogs.clear();
            w.mnuFileExit_Click();
        });
        w.MDIForm_Load({});

        QVERIFY(remarked);
        QString keptText = Taaltekst(523);
        keptText.replace("##", kept).replace("#", data);
        QCOMPARE(told, (QStringList{Taaltekst(424), keptText}));
        QVERIFY(loggingAgain);
        QVERIFY(!pending);
        QVERIFY2(dialogs.messageTexts().isEmpty(), qPrintable(dialogs.messageTexts().join('|')));
        const QStringList lines = dataLines();
        QVERIFY(lines.first().startsWith(QStringLiteral("\"Tijd\"")));
        QVERIFY2(lines.size() >= linesBefore + 2, qPrintable(lines.join('\n')));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        const QStringList keptLines = Cp1252::decode(keptFile.readAll()).split("\r\n");
        QVERIFY(keptLines.first().startsWith(QStringLiteral("\"Time\"")));
        QVERIFY2(keptLines.value(1).endsWith(QStringLiteral("\"checked\"")),
                 qPrintable(keptLines.value(1)));
    }
};

QTEST_MAIN(TestLogRoads)
#include "tst_logroads.moc"
