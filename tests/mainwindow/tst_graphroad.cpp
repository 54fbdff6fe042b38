#include "boxcloser.h"
#include "graphroadsupport.h"

#include "core/datafile.h"
#include "core/services.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "printing/graphprint.h"
#include "graph/graphrules.h"
#include "graph/graphwindow.h"
#include "instruments/pollloop.h"
#include "instruments/protocol.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/wiring.h"
#include "printing/pageengine.h"
#include "platform/chart.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/printdevice.h"
#include "platform/serialport.h"
#include "support/language.h"
#include "views/table.h"
#include "simulator.h"
#include "testkit/testhome.h"

#include <QAction>
#include <QFile>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

constexpr int Line1 = 3, Line2 = 4, High = 2;

} // namespace

// Graph windows in the program as it is wired, against simulated controllers on a
// pseudo-terminal: a normal graph of two lines with a high limit and a recorder, both from the
// settings file; records polled from the line, logged and plotted; scrolling, File > New and
// File > Open; the settings written back as they were read.
class TestGraphRoad : public QObject {
    Q_OBJECT
    TestHome home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        SerialPortTable::setRegistryApplication("QLV2-PORTS-graphroad");
        qint16 english = 0;
        LaadTaal(english);
    }

    void recordsReachTheGraphs()
    {
        SkippingClock clock;
        Clock::install(&clock);
        Sim::Simulator sim;
        QVERIFY(sim.start());
        Sim::Controller &oven = sim.add("T542", 12, 2);
        oven.channel[0].unit = "\xf8" "C";
        oven.channel[1].unit = "\xf8" "C";
        oven.channel[1].value = "20.5";
        Sim::Controller &flow = sim.add("T512", 40, 1);
        flow.channel[0].unit = "mS";
        SerialPortTable::bind(37, sim.devicePath());
        ScriptedDialogProvider dialogs;
        QTimer boxCloser;
        closeMessageBoxesEvery(boxCloser);

        // The settings file: two controllers, a normal graph and a recorder.
        resetSharedState();
        SettingsFileBuilder file;
        file.controllers({{1, "T542", 12, 2}, {2, "T512", 40}}).port(37).interval(1);
        GraphSettings &normal = file.graph(1);
        normal.caption = "Oven";
        normal.MaxGrafiekZichtbaar = 50;
        normal.LabelKeuze = 3;
        normal.AlarmHoog = true;
        normal.AlarmHoogWaarde = 25;
        normal.LegendeKeuze = true;
        normal.SchrijfGrafiekLijnRef(1, 1, 1);
        normal.SchrijfGrafiekLijnRef(1, 2, 1);
        normal.SchrijfGrafiekLijnRef(1, 3, 1);
        normal.SchrijfGrafiekLijnRef(2, 1, 1);
        normal.SchrijfGrafiekLijnRef(2, 2, 2);
        normal.ZetDiagramKleur(4, 0x0080FF);
        GraphSettings &recorder = file.graph(2);
        recorder.caption = "Flow";
        recorder.XYrecorder = true;
        recorder.MaxGrafiekZichtbaar = 50;
        recorder.LabelKeuze = 3;
        recorder.RecorderTussentijd = 5;
        recorder.SchrijfGrafiekLijnRef(1, 1, 2);
        recorder.SchrijfGrafiekLijnRef(1, 2, 1);
        const QString settings = home.filePath("graphs.CFG");
        QVERIFY(file.write(settings));
        const QString written = fileText(settings);
        QCOMPARE(graphBlocks(written).size(), 2);

        mdiQLV2 w;
        KoppelHoofdvenster(w);
        w.show();
        LeesInstellingen(settings);
        QCOMPARE(AantalGrafieken, qint16(2));
        frmGrafiek *oven1 = GrafiekVenster.inGebruik(1);
        frmGrafiek *flow2 = GrafiekVenster.inGebruik(2);
        QVERIFY(oven1 && flow2);
        QCOMPARE(oven1->windowTitle(), QStringLiteral("Oven"));
        QVERIFY(flow2->XYrecorder());
        QVERIFY(qobject_cast<QMdiSubWindow *>(oven1->parentWidget()));

        Meetbestandsnaam = home.filePath("run.csv");
        w.initCommPoort();
        w.OpenCommPoort();
        QVERIFY(w.poortOpen());
        MetenActief = true;
        w.StartStopVerbinding();
        QVERIFY(LoggenActief);
        // The loop below is the one-second tick: the real timer, firing while replies are
        // awaited on a busy machine, would take a recorder sample a record early.
        QObject::disconnect(&w.TimerOpvragen, &QTimer::timeout, nullptr, nullptr);
        // Whatever the start left queued runs now, so the recorder's clock starts here.
        QTest::qWait(50);
        flow2->HerInitialiseerGrafiek();
        // The recorder counts its five seconds from here. Record k comes k seconds later on the
        // test's clock, whatever real time its polls took: under a sanitizer or a loaded machine
        // those add up past a second over the run, and a sample would come a record early.
        const qint64 recorderStart = flow2->volgendeRecorderMs() - 5000;

        // 120 records, one a second; the oven's first channel logs the record's number, its
        // second has no value every tenth record.
        PollHooks &h = pollHooks();
        int samples = 0;
        for (int k = 1; k <= 120; ++k) {
            oven.channel[0].value = QByteArray::number(k);
            oven.channel[1].noValue = k % 10 == 0; // the rack shows "OR."
            flow.channel[0].value = QByteArray::number(k * 2);
            for (int slot : {1, 2}) {
                h.sendPoll(slot);
                QVERIFY2(readReplyNow(slot), qPrintable(QStringLiteral("record %1 slot %2").arg(k).arg(slot)));
            }
            QVERIFY2(clock.skipTo(recorderStart + 1000 * k),
                     qPrintable(QStringLiteral("record %1 took over a second").arg(k)));
            const qint64 before = flow2->volgendeRecorderMs();
            h.sampleRecorders(AantalRijen);
            if (flow2->volgendeRecorderMs() != before)
                ++samples;
            MeetTijdstip = clock.now();
            VerwerkenLegeMeting(QString());
        }
        QCOMPARE(AantalRijen, 120);

        // The normal graph: rows 1..AantalPunten show the measurements up to 120, as in the
        // table, with gaps where the channel was over range.
        VensterStand stand;
        for (qint32 n = 1; n <= 120; ++n)
            VolgendePunt(stand, 50, n);
        QCOMPARE(oven1->EersteMeting(), stand.EersteMeting);
        QCOMPARE(oven1->AantalPunten(), stand.AantalPunten);
        const Chart &c = *oven1->Diagram();
        const GridData &grid = TabelVenster()->gridData(0);
        for (int r = 1; r <= 50; ++r) {
            const int m = oven1->EersteMeting() + r - 1;
            if (r > oven1->AantalPunten()) {
                QVERIFY(c.isNull(Line1, r));
                continue;
            }
            // The time axis labels every 7th row.
            QCOMPARE(c.rowLabel(r), (r - 1) % 7 == 0 ? QString::number(m) : QString());
            QCOMPARE(grid.textMatrix(m, 3), QString::number(m));
            QCOMPARE(c.value(Line1, r), double(m));
            QCOMPARE(c.isNull(Line2, r), m % 10 == 0);
            QCOMPARE(c.value(High, r), 25.0);
        }
        QCOMPARE(c.value(Line1, oven1->AantalPunten()), 120.0);
        QCOMPARE(c.legendText(Line1), QStringLiteral("\u00b0C (CH1)"));
        QCOMPARE(c.penColour(Line2), QColor(255, 128, 0));

        // The recorder: one sample per five seconds, the newest on the right.
        QCOMPARE(samples, 120 / 5);
        const Chart &rc = *flow2->Diagram();
        QCOMPARE(flow2->AantalPunten(), samples);
        for (int i = 0; i < samples; ++i) {
            const int row = 50 - samples + 1 + i;
            QCOMPARE(rc.rowLabel(row), QString::number(i));
            QVERIFY(!rc.isNull(Line1, row));
        }
        QVERIFY(rc.isNull(Line1, 50 - samples));
        QCOMPARE(rc.value(Line1, 50), 2.0 * 120);

        // Scrolling back, as the user drags the bar.
        oven1->HorScrollBar()->setValue(30);
        QCOMPARE(oven1->EersteMeting(), 30);
        for (int r = 1; r <= 50; ++r) {
            QCOMPARE(c.value(Line1, r), 29.0 + r);
            QCOMPARE(c.rowLabel(r), (r - 1) % 7 == 0 ? QString::number(29 + r) : QString());
        }

        // Saving writes the graph settings and line tables back as they were read.
        QVERIFY(SchrijfInstellingen(home.filePath("saved.CFG")));
        QCOMPARE(graphBlocks(fileText(home.filePath("saved.CFG"))), graphBlocks(written));

        // File > New: the graphs start again from the new file's first record.
        const QString fresh = home.filePath("fresh.csv");
        dialogs.answerFile(fresh);
        w.menuItem("mnuFileNew")->trigger();
        QCOMPARE(Meetbestandsnaam, fresh);
        QCOMPARE(oven1->EersteMeting(), 1);
        QCOMPARE(oven1->AantalPunten(), 0);
        MetenActief = true;
        w.StartStopVerbinding();
        QVERIFY(LoggenActief);
        for (int k = 1; k <= 3; ++k) {
            oven.channel[0].value = QByteArray::number(500 + k);
            for (int slot : {1, 2}) {
                h.sendPoll(slot);
                QVERIFY(readReplyNow(slot));
            }
            clock.skip(1000);
            MeetTijdstip = clock.now();
            VerwerkenLegeMeting(QString());
        }
        QCOMPARE(oven1->AantalPunten(), 3);
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(c.value(Line1, r), 500.0 + r);
        w.StopVerbinding();

        // File > Open of the first run: the last window of its records.
        dialogs.answerFile(home.filePath("run.csv"));
        w.menuItem("mnuFileOpen")->trigger();
        QCOMPARE(Meetbestandsnaam, home.filePath("run.csv"));
        QVERIFY(AantalRijen >= 120);
        QCOMPARE(oven1->EersteMeting() + oven1->AantalPunten() - 1, AantalRijen);
        for (int r = 1; r <= oven1->AantalPunten(); ++r) {
            const int m = oven1->EersteMeting() + r - 1;
            const QString logged = TabelVenster()->gridData(0).textMatrix(m, 3).trimmed();
            if (logged.isEmpty())
                QVERIFY(c.isNull(Line1, r)); // the stop record
            else
                QCOMPARE(c.value(Line1, r), logged.toDouble());
        }

        // Closing a graph other than the one whose settings were copied keeps the copy; closing
        // that one drops it.
        w.Rs = 1;
        w.KopieerSetGraph = true;
        flow2->SluitDoorCode();
        QVERIFY(w.KopieerSetGraph);
        oven1->SluitDoorCode();
        QVERIFY(!w.KopieerSetGraph);
        QCOMPARE(AantalGrafieken, qint16(0));

        w.StopVerbinding();
        DataLog::instance().close();
        GrafiekVenster.Ontladen();
        MetenActief = false;
        SerialPortTable::unbind(37);
        Clock::install(nullptr);
    }

    // A controller pads its no-value mark ("---" where its model's mark is "--"). The rack shows
    // "OR.", and no graph takes it for a reading of 0: not the graph drawn from the table, not
    // the recorder, not the graph read back from the data file, nor the alarm report, where a 0
    // would pass the low limit.
    void paddedMarkIsNoReading()
    {
        SkippingClock clock;
        Clock::install(&clock);
        Sim::Simulator sim;
        QVERIFY(sim.start());
        Sim::Controller &tank = sim.add("T574", 7, 2);
        tank.channel[0].unit = "pH";
        tank.channel[1].unit = "pH";
        tank.channel[1].value = "6.50";
        tank.padsNoValue = true;
        SerialPortTable::bind(37, sim.devicePath());
        ScriptedDialogProvider dialogs;
        QTimer boxCloser;
        closeMessageBoxesEvery(boxCloser);

        resetSharedState();
        SettingsFileBuilder file;
        file.controller({1, "T574", 7, 2}).port(37).interval(1);
        GraphSettings &normal = file.graph(1);
        normal.caption = "Tank";
        normal.MaxGrafiekZichtbaar = 50;
        normal.AlarmLaag = true;
        normal.AlarmLaagWaarde = 5;
        normal.SchrijfGrafiekLijnRef(1, 1, 1);
        normal.SchrijfGrafiekLijnRef(1, 2, 1);
        normal.SchrijfGrafiekLijnRef(2, 1, 1);
        normal.SchrijfGrafiekLijnRef(2, 2, 2);
        GraphSettings &recorder = file.graph(2);
        recorder.caption = "Tank now";
        recorder.XYrecorder = true;
        recorder.MaxGrafiekZichtbaar = 50;
        recorder.RecorderTussentijd = 1;
        recorder.SchrijfGrafiekLijnRef(1, 1, 1);
        recorder.SchrijfGrafiekLijnRef(1, 2, 1);
        recorder.SchrijfGrafiekLijnRef(2, 1, 1);
        recorder.SchrijfGrafiekLijnRef(2, 2, 2);
        const QString settings = home.filePath("tank.CFG");
        QVERIFY(file.write(settings));

        mdiQLV2 w;
        KoppelHoofdvenster(w);
        w.show();
        LeesInstellingen(settings);
        frmGrafiek *tank1 = GrafiekVenster.inGebruik(1);
        frmGrafiek *now2 = GrafiekVenster.inGebruik(2);
        QVERIFY(tank1 && now2);
        QVERIFY(now2->XYrecorder());
        Meetbestandsnaam = home.filePath("tank.csv");
        w.initCommPoort();
        w.OpenCommPoort();
        QVERIFY(w.poortOpen());
        MetenActief = true;
        w.StartStopVerbinding();
        QVERIFY(LoggenActief);
        QObject::disconnect(&w.TimerOpvragen, &QTimer::timeout, nullptr, nullptr);
        QTest::qWait(50);
        now2->HerInitialiseerGrafiek();

        // 12 records: channel 1 sends its mark padded every third record, channel 2 (the
        // second value of the same line) every fourth.
        auto padded1 = [](int k) { return k % 3 == 0; };
        auto padded2 = [](int k) { return k % 4 == 0; };
        PollHooks &h = pollHooks();
        for (int k = 1; k <= 12; ++k) {
            tank.channel[0].value = QByteArray::number(6 + k % 2);
            tank.channel[0].noValue = padded1(k);
            tank.channel[1].noValue = padded2(k);
            h.sendPoll(1);
            QVERIFY2(readReplyNow(1), qPrintable(QStringLiteral("record %1").arg(k)));
            QCOMPARE(Toestel[1].Kanaal[1].GeenWaarde, padded1(k));
            QCOMPARE(Toestel[1].Kanaal[2].GeenWaarde, padded2(k));
            clock.skip(1000);
            h.sampleRecorders(AantalRijen);
            MeetTijdstip = clock.now();
            VerwerkenLegeMeting(QString());
        }
        QCOMPARE(AantalRijen, 12);
        const GridData &grid = TabelVenster()->gridData(0);
        QCOMPARE(grid.textMatrix(3, 3).trimmed(), QStringLiteral("---"));

        // The graph from the table, and the recorder from the live readings.
        auto gapsAsSent = [&](const Chart &c, int firstRecord, int rows) {
            for (int r = 1; r <= rows; ++r) {
                const int k = firstRecord + r - 1;
                QVERIFY2(c.isNull(Line1, r) == padded1(k), qPrintable(QString::number(k)));
                QVERIFY2(c.isNull(Line2, r) == padded2(k), qPrintable(QString::number(k)));
                if (!padded1(k))
                    QCOMPARE(c.value(Line1, r), double(6 + k % 2));
            }
        };
        QCOMPARE(tank1->AantalPunten(), 12);
        gapsAsSent(*tank1->Diagram(), 1, 12);
        QCOMPARE(now2->AantalPunten(), 12);
        {
            // The recorder's newest sample is on the right: record k is row 38 + k.
            const Chart &rc = *now2->Diagram();
            for (int k = 1; k <= 12; ++k) {
                QVERIFY2(rc.isNull(Line1, 38 + k) == padded1(k), qPrintable(QString::number(k)));
                QVERIFY2(rc.isNull(Line2, 38 + k) == padded2(k), qPrintable(QString::number(k)));
            }
        }
        w.StopVerbinding();

        // The data file read back: the same gaps.
        dialogs.answerFile(home.filePath("tank.csv"));
        w.menuItem("mnuFileOpen")->trigger();
        QVERIFY(AantalRijen >= 12);
        const Chart &c = *tank1->Diagram();
        for (int r = 1; r <= tank1->AantalPunten(); ++r) {
            const int m = tank1->EersteMeting() + r - 1;
            const QString logged = TabelVenster()->gridData(0).textMatrix(m, 3).trimmed();
            QVERIFY2(c.isNull(Line1, r) == (logged.isEmpty() || logged == QLatin1String("---")),
                     qPrintable(logged));
        }

        // The alarm report: channel 1 never went under 5, however often it had no reading.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = home.filePath("tank.pdf");
        printer.setOutputFileName(pdf);
        {
            PrinterDevice device(printer);
            Printerkode::InstellenPrinter(device);
            Grafiekafdruk::AfdrukkenAlarmRapport(*tank1, device);
            QVERIFY(device.endDoc());
        }
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString report = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        QVERIFY2(!report.contains(QStringLiteral("Low limit exceeded")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("CH1 (pH): Low limit has not been exceeded.")),
                 qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("CH2 (pH): Low limit has not been exceeded.")),
                 qPrintable(report));

        DataLog::instance().close();
        GrafiekVenster.Ontladen();
        MetenActief = false;
        SerialPortTable::unbind(37);
        Clock::install(nullptr);
    }
};

QTEST_MAIN(TestGraphRoad)
#include "tst_graphroad.moc"
