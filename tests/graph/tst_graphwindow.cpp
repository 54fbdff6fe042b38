/*
 * Drives frmGrafiek graph windows through GraphFixture, which supplies records, slot settings and
 * open windows, and checks what each window's Chart shows after loading, live logging, user
 * scrolling, point clicks, closing, file drops, printing and recorder sampling. Most checks go
 * through rowFault, which compares every chart row with the record number the fixture logs, so a
 * window at any position can be checked without tracing how it got there. The tests set shared
 * program state such as AantalRijen, LoggenActief, MetenActief, InstellingenGewijzigd, Toestel and
 * WindowSettings::graph directly. Tests that install a ManualClock remove it again at their end,
 * and boxes the program opens are answered by a timer scheduled before the call that opens them.
 */
#include "graphfixture.h"

#include "core/services.h"
#include "core/shared.h"
#include "core/slots.h"
#include "graph/graphwindow.h"
#include "platform/chart.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/messagebox.h"
#include "views/table.h"

#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <cmath>

using namespace Hoofdmodule;

namespace {

constexpr int Low = 1, High = 2, Line1 = 3, Line2 = 4;

// Every filled row r shows measurement EersteMeting + r - 1 (value: slot 1 channel 1 logs the
// record's number; label, on the rows the time axis labels), the rest are empty.
QString rowFault(const frmGrafiek &w)
{
    // Walks every row the chart has, not just the filled ones, so stale values left past the last
    // point are caught too.
    const Chart &c = *w.Diagram();
    for (int r = 1; r <= c.rowCount(); ++r) {
        if (r <= w.AantalPunten()) {
            // Example: EersteMeting 120 puts measurement 124 in row 5.
            const qint32 m = w.EersteMeting() + r - 1;
            // Only every labelStep-th row carries a label, counted from row 1. With a step of 14,
            // rows 1 and 15 read "120" and "134" and row 2 must be empty.
            const QString label = (r - 1) % c.labelStep() == 0 ? QString::number(m) : QString();
            // The value comparison is exact because the fixture logs whole record numbers, which
            // doubles hold exactly.
            if (c.rowLabel(r) != label || c.value(Line1, r) != double(m))
                return QStringLiteral("row %1 shows %2 / %3, not %4")
                    .arg(r).arg(c.rowLabel(r)).arg(c.value(Line1, r)).arg(m);
        } else if (!c.isNull(Line1, r) || !c.rowLabel(r).isEmpty()) {
            // A row past AantalPunten fails if it still holds a value or a label, for example when
            // the window shrank from 50 to 11 points.
            return QStringLiteral("row %1 beyond %2 is not empty").arg(r).arg(w.AantalPunten());
        }
    }
    // An empty string means the window matches its position; tests compare against QString() so a
    // failure prints the message.
    return QString();
}

// The rows of a window that moved on follow on its own turn of the event loop: the fault left
// after a few turns.
QString rowFaultAfterTurns(const frmGrafiek &w)
{
    // Checked once before any turn, so a window that is already up to date costs no event
    // processing.
    QString fault = rowFault(w);
    // Ten turns is the limit; the loop stops at the first turn that leaves no fault and otherwise
    // returns the fault seen last.
    for (int turn = 0; turn < 10 && !fault.isEmpty(); ++turn) {
        // Lets the queued row update of a window that moved on run before checking again.
        QCoreApplication::processEvents();
        fault = rowFault(w);
    }
    // Still non-empty when the rows never caught up within the ten turns.
    return fault;
}

// Sets the number of points a window shows together with label choice 3, the setting these tests
// pair with rowFault's record-number labels.
void numbered(GraphSettings &g, int points)
{
    g.MaxGrafiekZichtbaar = qint16(points);
    g.LabelKeuze = 3;
}

// Answers the next box of the program with the given button.
void answerNextBox(int answer)
{
    // The box is modal and opened inside the call under test, so the answer has to arrive from a
    // timer that fires within the box's own event loop; the caller must schedule it before that
    // call.
    QTimer::singleShot(0, [answer] {
        // Takes the newest open box; if none is open yet, the lambda schedules itself again for
        // the next turn.
        const auto boxes = FormMelding::openBoxes();
        if (!boxes.isEmpty())
            boxes.last()->knop(answer)->click();
        else
            answerNextBox(answer);
    });
}

} // namespace

// Each private slot is one test; a slot with a _data partner runs once per row it adds.
class TestGraphWindow : public QObject {
    Q_OBJECT

private slots:
    // A window with room for 99 points loaded from a file of the given size: the expected first
    // measurement and point count.
    void load_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("points");
        // With no records the window still starts at measurement 1 and shows no points.
        QTest::newRow("no records") << 0 << 1 << 0;
        QTest::newRow("10 records") << 10 << 1 << 10;
        // 200 records with room for 99 show the newest 99: the first is 200 - 99 + 1 = 102.
        QTest::newRow("200 records") << 200 << 102 << 99;
    }
    void load()
    {
        QFETCH(int, records);
        QFETCH(int, first);
        QFETCH(int, points);
        GraphFixture f;
        // Records are written before the window opens, so the window finds them on its first load.
        f.records(records);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) { numbered(g, 99); });
        QCOMPARE(w->EersteMeting(), first);
        QCOMPARE(w->AantalPunten(), points);
        // Besides the first and count, each row must show its own measurement and rows past the
        // count must be empty.
        QCOMPARE(rowFault(*w), QString());
        // Antwoord() must read 1 once the window is made.
        QCOMPARE(Antwoord(), qint16(1));
    }

    // Record after record, each row shows its own measurement and the newest is always drawn.
    void liveFeed_data()
    {
        // Both point counts are run far enough past their window size for the window to move on
        // several times.
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("records");
        QTest::newRow("50 points") << 50 << 220;
        QTest::newRow("99 points") << 99 << 260;
    }
    void liveFeed()
    {
        QFETCH(int, points);
        QFETCH(int, records);
        GraphFixture f;
        frmGrafiek *w = f.graph(1, [points](GraphSettings &g) { numbered(g, points); });
        for (int n = 1; n <= records; ++n) {
            // One new record, then VulGrafiekAan with the new row total, as the logging loop hands
            // it over.
            f.records(1);
            w->VulGrafiekAan(AantalRijen);
            // The rows may follow on a later turn of the event loop, so the check waits a few
            // turns for them.
            const QString fault = rowFaultAfterTurns(*w);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("record %1: %2").arg(n).arg(fault)));
            // The last shown measurement must be the record just added, whether or not the window
            // moved on.
            QCOMPARE(w->EersteMeting() + w->AantalPunten() - 1, n);
        }
        // The bar's range ends at the record count, and the bar stands at the first shown
        // measurement.
        QCOMPARE(w->HorScrollBar()->maximum(), records);
        QCOMPARE(w->HorScrollBar()->value(), w->EersteMeting());
    }

    // The user's scroll positions are read as first measurements, and a new record moves the
    // window on from where the user left it.
    void scrollingByTheUser()
    {
        GraphFixture f;
        f.records(300);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) { numbered(g, 50); });
        // setValue emits valueChanged as a drag does, so the window redraws at once with no event
        // loop turn.
        w->HorScrollBar()->setValue(120); // as the user's drag does
        QCOMPARE(w->EersteMeting(), 120);
        QCOMPARE(w->AantalPunten(), 50);
        QCOMPARE(rowFault(*w), QString());
        // From 290 only 290..300 exist: 11 points, and rows 12..50 must be empty.
        w->HorScrollBar()->setValue(290);
        QCOMPARE(w->AantalPunten(), 11);
        QCOMPARE(rowFault(*w), QString());
        // Scrolled back, a new record moves the window on from there.
        w->HorScrollBar()->setValue(100);
        // Record 301 moves the window on from 100 to 113, the same step of 13 a 50-point window
        // takes when full (1 to 14 in moveOnSpreadOverTurns).
        f.records(1);
        w->VulGrafiekAan(AantalRijen);
        QCOMPARE(rowFaultAfterTurns(*w), QString());
        QCOMPARE(w->EersteMeting(), 113);
        QCOMPARE(w->HorScrollBar()->value(), 113);
    }

    // A file too long for one bar step per record: 60000 records give a bar maximum of 30000, two
    // records per step.
    void scaledScrollBar()
    {
        GraphFixture f;
        f.records(60000);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) { numbered(g, 99); });
        QCOMPARE(w->HorScrollBar()->maximum(), 30000);
        // Step 22500 times two gives first measurement 45000.
        w->HorScrollBar()->setValue(22500);
        QCOMPARE(w->EersteMeting(), 45000);
        QCOMPARE(rowFault(*w), QString());
    }

    // A file of 100,000 records scrolled to the far left shows its first records, also when
    // the user drags the bar back there after scrolling away.
    void farLeftOfAScaledBar()
    {
        // Too many records for one bar step per record, so the scaled bar must still map its
        // minimum exactly to record 1.
        GraphFixture f;
        f.records(100000);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) { numbered(g, 99); });
        QScrollBar *bar = w->HorScrollBar();
        // SliderToMinimum is the keyboard and Home path, separate from setValue.
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(w->EersteMeting(), 1);
        QCOMPARE(rowFault(*w), QString());
        // Moves off the minimum first, so the return to it below is a real change of value.
        bar->setValue(15000);
        QVERIFY(w->EersteMeting() > 1);
        // Dragging back to the minimum has to give record 1 again, not the nearest multiple of the
        // bar's scale.
        bar->setValue(bar->minimum());
        QCOMPARE(w->EersteMeting(), 1);
        // Row 1 must hold measurement 1 itself, checked apart from rowFault's full walk.
        QCOMPARE(w->Diagram()->value(Line1, 1), 1.0);
        QCOMPARE(rowFault(*w), QString());
    }

    // File > New after a long run: the graph is emptied and the new file's first record is
    // drawn in row 1.
    void newFileAfterLongRun()
    {
        // The window opens with no records, so everything it shows comes from live logging.
        GraphFixture f;
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) { numbered(g, 50); });
        // 400 records at 50 points make it move on many times, well past record 300.
        for (int n = 1; n <= 400; ++n) {
            f.records(1);
            w->VulGrafiekAan(AantalRijen);
        }
        QVERIFY(w->EersteMeting() > 300);
        // Clears the graph, then the tables, then the row total, the order a new file goes
        // through.
        w->WisGrafiekGegevens();
        for (int i = 0; i < frmTabel::AantalTabellen; ++i)
            f.table->WisTabelGegevens(i);
        AantalRijen = 0;
        // Clearing alone must return the window to measurement 1.
        QCOMPARE(w->EersteMeting(), 1);
        // Sixty records take the fresh window past its 50 points again, so the move-on is checked
        // on the new file too.
        for (int n = 1; n <= 60; ++n) {
            f.records(1);
            w->VulGrafiekAan(AantalRijen);
            QCOMPARE(rowFaultAfterTurns(*w), QString());
        }
    }

    // At the record where every window moves on, the hand-over sets each window's position and
    // leaves its rows to its own turn of the event loop, so that the program keeps answering
    // between them. Whatever comes before a window's turn finds its rows at its position, and
    // what is drawn in the end is what a full redraw draws.
    void moveOnSpreadOverTurns_data()
    {
        // What runs between the hand-over and the windows' own turns; an empty string runs
        // nothing.
        QTest::addColumn<QString>("between");
        QTest::newRow("nothing") << QString();
        QTest::newRow("the next record") << QStringLiteral("record");
        QTest::newRow("a window closed") << QStringLiteral("close");
        QTest::newRow("a window printed") << QStringLiteral("print");
        QTest::newRow("a window scrolled") << QStringLiteral("scroll");
    }
    void moveOnSpreadOverTurns()
    {
        QFETCH(QString, between);
        // Several windows, so some are still waiting for their turn while the others have caught
        // up.
        constexpr int Windows = 4;
        GraphFixture f;
        f.records(50);
        // QPointer so that a window closed in the close case reads as null instead of dangling.
        QList<QPointer<frmGrafiek>> windows;
        for (int n = 1; n <= Windows; ++n)
            windows << f.graph(n, [](GraphSettings &g) {
                numbered(g, 50);
                g.SchrijfGrafiekLijnRef(1, 3, 1); // minimum and maximum lines
                g.SchrijfGrafiekLijnRef(1, 4, 1);
            });
        // Counts open windows whose rows do not yet match their position; closed windows are
        // skipped.
        const auto behind = [&windows] {
            int n = 0;
            for (const QPointer<frmGrafiek> &w : windows)
                n += w && !rowFault(*w).isEmpty() ? 1 : 0;
            return n;
        };
        // All four windows start in line with their positions.
        QCOMPARE(behind(), 0);

        // Record 51 fills a full 50-point window one past its end.
        f.records(1);
        GrafiekVenster.VulGrafiekenAan(AantalRijen);
        for (const QPointer<frmGrafiek> &w : windows) {
            // The position changes at once: first 14, and 14..51 gives 38 points.
            QCOMPARE(w->EersteMeting(), 14);
            QCOMPARE(w->AantalPunten(), 38);
            QCOMPARE(w->HorScrollBar()->value(), 14);
        }
        // At least one window must still be waiting, otherwise the rows were all redrawn inside
        // the hand-over.
        QVERIFY2(behind() > 0, "every window's rows moved on within the record's hand-over");

        if (between == QLatin1String("record")) {
            // A second record before the turns: the first window goes to 14..52, 39 points.
            f.records(1);
            GrafiekVenster.VulGrafiekenAan(AantalRijen);
            QCOMPARE(windows[0]->AantalPunten(), 39);
        } else if (between == QLatin1String("close")) {
            // Closing by code, then flushing deferred deletes, so the waiting turn of that window
            // finds it gone.
            windows[1]->SluitDoorCode();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!windows[1]);
        } else if (between == QLatin1String("print")) {
            // Printing reads the chart through the print interface before the window's own turn.
            const PrintableGraph &printable = *windows[2];
            // Row 38 is the newest point, 14 + 38 - 1 = 51, and row 1 is labelled with the new
            // first measurement 14.
            QCOMPARE(printable.chartValue(Line1, 38), 51.0);
            QCOMPARE(printable.rowLabel(1), QStringLiteral("14"));
            // Printing must have brought this window's rows up to its position.
            QCOMPARE(rowFault(*windows[2]), QString());
        } else if (between == QLatin1String("scroll")) {
            // A user scroll before the turn must win: the window stands at 5 with rows to match,
            // and its turn must not undo that.
            windows[0]->HorScrollBar()->setValue(5);
            QCOMPARE(windows[0]->EersteMeting(), 5);
            QCOMPARE(rowFault(*windows[0]), QString());
        }
        // Up to ten turns per window for the waiting rows to follow.
        for (int turn = 0; turn < 10 * Windows && behind() > 0; ++turn)
            QCoreApplication::processEvents();
        // All remaining windows have caught up.
        QCOMPARE(behind(), 0);

        for (const QPointer<frmGrafiek> &w : windows) {
            if (!w)
                continue;
            // Compares the picture left by the spread-out update with a full redraw at the same
            // size; the two must be identical.
            Chart &c = *w->Diagram();
            const QImage spread = c.toImage(QSize(500, 300));
            w->HertekenGrafiek();
            QCOMPARE(c.toImage(QSize(500, 300)), spread);
        }
    }

    // Gaps in a line for unreadable, empty and no-value readings, and a later reading in another
    // unit converted into the line's unit.
    void gapsAndConversion()
    {
        GraphFixture f;
        // Slot 2 channel 1 reads in "g".
        f.configureSlot(2, 1, QStringLiteral("g"));
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            g.SchrijfGrafiekLijnRef(2, 1, 2);
            g.SchrijfGrafiekLijnRef(2, 2, 1);
        });
        // Line 2 learns "g" from its first row; a later reading in mg is converted.
        f.record({"1.5"}, {"2"});
        f.record({"OR."}, {"2"});
        f.record({""}, {"2"});
        f.record({"99999"}, {"2"}); // the model's no-value marker, as the table keeps it
        Toestel[2].Kanaal[1].Eenheid = QStringLiteral("mg");
        // 12.5 mg is stored as 12.5 / 1000 = 0.0125 g.
        f.record({"4"}, {"12.5"});
        // A full load reads all five records from the table in one pass.
        w->LadenGrafiek();
        const Chart &c = *w->Diagram();
        QCOMPARE(c.value(Line1, 1), 1.5);
        QVERIFY(c.isNull(Line1, 2));
        QVERIFY(c.isNull(Line1, 3));
        QVERIFY(c.isNull(Line1, 4));
        QCOMPARE(c.value(Line1, 5), 4.0);
        QCOMPARE(w->GrafiekEenheid(2), QStringLiteral("g"));
        QCOMPARE(c.value(Line2, 4), 2.0);
        QCOMPARE(c.value(Line2, 5), 0.0125);
        QCOMPARE(c.legendText(Line2), QStringLiteral("g (CH1)"));
    }

    // Builds a window from settings with sources that are both valid and invalid, plus a low limit
    // and a legend, and checks every series the build sets up.
    void rebuild()
    {
        GraphFixture f;
        f.records(5);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            // Field 1 of SchrijfGrafiekLijnRef is the slot and field 2 the channel; fields 3, 4
            // and 5 turn on minimum, maximum and mean, as the comments here mark.
            g.SchrijfGrafiekLijnRef(1, 3, 1);  // minimum
            g.SchrijfGrafiekLijnRef(1, 5, -7); // mean: any non-zero value
            g.SchrijfGrafiekLijnRef(16, 1, 1);
            g.SchrijfGrafiekLijnRef(16, 2, 2);
            g.SchrijfGrafiekLijnRef(3, 1, 1); // channel 0: no source
            g.SchrijfGrafiekLijnRef(4, 1, 1);
            g.SchrijfGrafiekLijnRef(4, 2, 9); // channel beyond 4: no source
            g.AlarmLaag = true;
            g.AlarmLaagWaarde = 8;
            g.LegendeKeuze = true;
        });
        const Chart &c = *w->Diagram();
        QCOMPARE(c.statistics(Line1), 5);
        QCOMPARE(c.penColour(Line1), QColor(0, 0, 0));
        QCOMPARE(c.penColour(Line2), QColor(0, 0, 128));
        QCOMPARE(c.penColour(16 + 2), QColor(0, 0, 0));
        // Low limit drawn blue and high limit red.
        QCOMPARE(c.penColour(Low), QColor(0, 0, 255));
        QCOMPARE(c.penColour(High), QColor(255, 0, 0));
        QCOMPARE(c.legendText(Line1), QStringLiteral("°C (CH1)"));
        QCOMPARE(c.legendText(16 + 2), QStringLiteral("°C (CH2)"));
        for (int line : {3, 4}) {
            QVERIFY(!c.isSeriesVisible(line + 2));
            QCOMPARE(c.legendText(line + 2), QString());
        }
        QVERIFY(c.isSeriesVisible(Low));
        QCOMPARE(c.legendText(Low), QStringLiteral("Low limit"));
        // The high limit is off, so its series stays hidden and holds only gaps.
        QVERIFY(!c.isSeriesVisible(High));
        // The low limit is a flat line: value 8 on every row the chart has.
        for (int r = 1; r <= c.rowCount(); ++r) {
            QCOMPARE(c.value(Low, r), 8.0);
            QVERIFY(c.isNull(High, r));
        }
        QVERIFY(c.isLegendVisible());
        QCOMPARE(c.labelStep(), 14);
    }

    // A line given another source finds its unit again at the next fill.
    void unitFollowsTheSource()
    {
        GraphFixture f;
        // The unit has trailing spaces; the window shows it trimmed to "mg".
        f.configureSlot(2, 1, QStringLiteral("mg   "));
        f.records(3);
        frmGrafiek *w = f.graph(1);
        QCOMPARE(w->GrafiekEenheid(1), QStringLiteral("°C"));
        // Changes the line's source in the stored settings only; nothing changes in the window
        // until it is set up again.
        WindowSettings::graph[1].SchrijfGrafiekLijnRef(1, 1, 2);
        // A fresh setup reads the new source's unit and the legend follows it.
        w->HerInitialiseerGrafiek();
        QCOMPARE(w->GrafiekEenheid(1), QStringLiteral("mg"));
        QCOMPARE(w->Diagram()->legendText(Line1), QStringLiteral("mg (CH1)"));
    }

    void colours()
    {
        GraphFixture f;
        frmGrafiek *w = f.graph(1);
        // 0x0080FF splits low byte first: red FF = 255, green 80 = 128, blue 00 = 0.
        w->ZetDiagramKleur(5, 0x0080FF);
        QCOMPARE(w->LeesDiagramRood(5), 255);
        QCOMPARE(w->LeesDiagramGroen(5), 128);
        QCOMPARE(w->LeesDiagramBlauw(5), 0);
        // The chart pen gets the same colour, and the settings keep the integer unchanged.
        QCOMPARE(w->Diagram()->penColour(5), QColor(255, 128, 0));
        QCOMPARE(WindowSettings::graph[1].GrafiekKleur(5), 0x0080FF);
    }

    // ---- point inspection ----

    void clickOnAPoint()
    {
        // 300 records at 50 points with minimum and maximum on, so a click reports statistics.
        GraphFixture f;
        f.records(300);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            g.MaxGrafiekZichtbaar = 50;
            g.SchrijfGrafiekLijnRef(1, 3, 1);
            g.SchrijfGrafiekLijnRef(1, 4, 1);
        });
        // Shown and exposed so the chart has real geometry for the click to hit.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->HorScrollBar()->setValue(120);
        QCOMPARE(w->EersteMeting(), 120);
        // Row 5 of a window at 120 is measurement 124.
        GraphFixture::clickPoint(*w, Line1, 5);
        QCOMPARE(w->GeselecteerdeSerie(), Line1);
        QCOMPARE(w->GeselecteerdPunt(), 5);
        const Chart &c = *w->Diagram();
        QVERIFY(c.isFootnoteVisible());
        // The point text takes the time from column 2 and column 1 of table row 124, the same row
        // as the measurement.
        const QString time = f.table->gridData(0).textMatrix(124, 2);
        QCOMPARE(w->puntTekst(), QStringLiteral("CH1: No.124(%1 %2): 124°C")
                                     .arg(f.table->gridData(0).textMatrix(124, 1), time));
        // Minimum and maximum cover only the shown points, 120..169.
        QCOMPARE(w->statistiekTekst(), QStringLiteral(" [MIN: 120°C  MAX: 169°C  ]"));
        QVERIFY(c.markersVisible(Line1));
        // A redraw replaces the statistics; it does not add another copy.
        w->HertekenGrafiek();
        w->HertekenGrafiek();
        QCOMPARE(c.footnote(), w->puntTekst() + QStringLiteral(" [MIN: 120°C  MAX: 169°C  ]"));
        // Beside the line: the selection goes.
        GraphFixture::clickPoint(*w, Line1, 20, QPoint(0, 60));
        QVERIFY(!c.isFootnoteVisible());
        QVERIFY(!c.markersVisible(Line1));
        QCOMPARE(c.footnote(), QString());
    }

    // The footnote tells of one measurement. Logging on moves the window; while the window
    // shows that measurement the footnote stays and its point follows it, and when the window
    // leaves it behind the footnote goes. Data that replace the rows (Receive, a file loaded)
    // take it away at once.
    void footnoteGoesWithItsPoint_data()
    {
        // Row clicked in a window at 251..300; rowAfter is where the point is expected afterwards.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rowAfter"); // 0: the footnote is gone
        // Logging record 301 moves the window from 251 to 264. Row 5 (255) drops out, row 40 (290)
        // moves to 290 - 264 + 1 = 27.
        QTest::newRow("logging moves it out") << 5 << "log" << 0;
        QTest::newRow("logging keeps it in view") << 40 << "log" << 27;
        // Scrolling to 100 leaves 255 out of view, so the footnote goes.
        QTest::newRow("scrolled away") << 5 << "scroll" << 0;
        QTest::newRow("Receive replaces the data") << 40 << "receive" << 0;
        QTest::newRow("a file loaded") << 40 << "load" << 0;
    }
    void footnoteGoesWithItsPoint()
    {
        QFETCH(int, row);
        QFETCH(QString, how);
        QFETCH(int, rowAfter);
        GraphFixture f;
        f.records(300);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) { numbered(g, 50); });
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // 300 records at 50 points start at 251.
        QCOMPARE(w->EersteMeting(), 251);
        GraphFixture::clickPoint(*w, Line1, row);
        const Chart &c = *w->Diagram();
        QVERIFY(c.isFootnoteVisible());
        // The text before the change; where the point stays in view, the footnote must begin with
        // it.
        const QString told = w->puntTekst();
        if (how == "log") {
            // Logging on is what lets the footnote follow its point through a move-on.
            LoggenActief = true;
            f.records(1);
            w->VulGrafiekAan(AantalRijen);
            QCOMPARE(rowFaultAfterTurns(*w), QString());
            // Reset, since the test shares the flag with other tests.
            LoggenActief = false;
        } else if (how == "scroll") {
            w->HorScrollBar()->setValue(100);
        } else if (how == "receive") {
            // The download empties the graphs and the table, then fills the table anew.
            w->WisGrafiekGegevens();
            for (int i = 0; i < frmTabel::AantalTabellen; ++i)
                f.table->WisTabelGegevens(i);
            AantalRijen = 0;
            f.records(288);
            w->HerInitialiseerGrafiek();
        } else {
            // A file load rebuilds the rows from the table and drops the selection.
            w->LadenGrafiek();
        }
        if (rowAfter == 0) {
            QVERIFY(!c.isFootnoteVisible());
            QCOMPARE(c.footnote(), QString());
            QVERIFY(!c.markersVisible(Line1));
            // A selected series of 0 means no point is chosen.
            QCOMPARE(w->GeselecteerdeSerie(), 0);
        } else {
            QVERIFY(c.isFootnoteVisible());
            QVERIFY(c.footnote().startsWith(told));
            QVERIFY(c.markersVisible(Line1));
            QCOMPARE(w->GeselecteerdPunt(), rowAfter);
        }
    }

    // A click on the high limit line reports the limit value and puts no markers on it.
    void clickOnTheHighLimit()
    {
        GraphFixture f;
        f.records(10);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            g.AlarmHoog = true;
            g.AlarmHoogWaarde = 25;
            // A fixed scale of 0 to 40 keeps the limit of 25 inside the plot.
            g.AutomatischeSchaal = false;
            g.GrafiekMinimum = 0;
            g.GrafiekMaximum = 40;
        });
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        GraphFixture::clickPoint(*w, High, 30);
        QCOMPARE(w->Diagram()->footnote(), QStringLiteral("High limit: 25 "));
        QVERIFY(!w->Diagram()->markersVisible(High));
    }

    // While logging runs, a click on a point selects nothing.
    void noInspectionWhileLogging()
    {
        GraphFixture f;
        f.records(10);
        frmGrafiek *w = f.graph(1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Set only around the click and reset at once, so later tests find logging off.
        LoggenActief = true;
        GraphFixture::clickPoint(*w, Line1, 5);
        LoggenActief = false;
        QCOMPARE(w->GeselecteerdeSerie(), 0);
        QVERIFY(!w->Diagram()->isFootnoteVisible());
        QVERIFY(!w->Diagram()->markersVisible(Line1));
    }

    // ---- closing ----

    void userClose_data()
    {
        // The box button to press, and whether the window ends closed or minimised.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("Yes removes it") << int(MsgBox::Yes) << true << false;
        QTest::newRow("No minimises it") << int(MsgBox::No) << false << true;
        // Cancel leaves the window open and not minimised.
        QTest::newRow("Cancel keeps it") << int(MsgBox::Cancel) << false << false;
    }
    void userClose()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, minimised);
        GraphFixture f;
        // Two graphs open, so closing one leaves one behind.
        frmGrafiek *w = f.graph(3);
        f.graph(4);
        // Shows whether the window was deleted after closing.
        QPointer<frmGrafiek> guard(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QSignalSpy unloaded(w, &frmGrafiek::ontladen);
        // Cleared so that only a close that removes the window can set it.
        InstellingenGewijzigd = false;
        // Scheduled before close(), which opens the box and waits in it.
        answerNextBox(answer);
        w->close();
        // The window is deleted later, so pending deletes are flushed before the guard is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(guard.isNull(), closed);
        QCOMPARE(unloaded.size(), closed ? 1 : 0);
        QCOMPARE(GrafiekInGebruik(3), !closed);
        // The graph count falls from 2 to 1 only on Yes.
        QCOMPARE(AantalGrafieken, qint16(closed ? 1 : 2));
        QCOMPARE(InstellingenGewijzigd, closed);
        if (!closed)
            QCOMPARE(w->isMinimized(), minimised);
    }

    // Closing all windows from code asks no question and deletes them the same way.
    void closeByCodeAsksNothing()
    {
        GraphFixture f;
        frmGrafiek *w = f.graph(2);
        QPointer<frmGrafiek> guard(w);
        QSignalSpy unloaded(w, &frmGrafiek::ontladen);
        // Closes every graph window without a box.
        GrafiekVenster.Ontladen();
        QVERIFY(FormMelding::openBoxes().isEmpty());
        QCOMPARE(unloaded.size(), 1);
        // The unload signal carries the graph number, here 2.
        QCOMPARE(unloaded[0][0].toInt(), 2);
        // The window is still alive here because its deletion is deferred; its Tag is read as
        // "grafiek0".
        QCOMPARE(w->property("Tag").toString(), QStringLiteral("grafiek0"));
        QCOMPARE(AantalGrafieken, qint16(0));
        QVERIFY(!GrafiekVenster.bestaand(2));
        // Flushing deferred deletes removes it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    // A file dropped on the window is passed on by path in bestandGesleept and not opened here.
    void droppedDataFile()
    {
        GraphFixture f;
        frmGrafiek *w = f.graph(1);
        QSignalSpy dropped(w, &frmGrafiek::bestandGesleept);
        QMimeData data;
        // The file does not have to exist; only its path is carried.
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/run.csv"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &enter);
        // Without accepting the enter event, the drop event would not arrive in normal use.
        QVERIFY(enter.isAccepted());
        // Sent directly to the window with no drag session, so only the window's own handlers run.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &drop);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped[0][0].toString(), QStringLiteral("/tmp/run.csv"));
    }

    // A resize marks the settings as changed, and so does a mouse move that follows one over the
    // bottom edge.
    void resizeAndMouseMarkSettingsChanged()
    {
        GraphFixture f;
        frmGrafiek *w = f.graph(1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Cleared before each action so every check covers only that action.
        InstellingenGewijzigd = false;
        w->resize(700, 450);
        QVERIFY(InstellingenGewijzigd);
        InstellingenGewijzigd = false;
        // Three pixels above the bottom, where the scroll bar's edge lies.
        QTest::mouseMove(w, QPoint(w->width() / 2, w->height() - 3)); // over the scroll bar's edge
        // Sent as an event with no button held, away from the edge.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        QVERIFY(InstellingenGewijzigd);
    }

    // Printing draws the chart through a scaled painter at the screen's proportions.
    void renderForPrinting()
    {
        GraphFixture f;
        f.records(40);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) { g.LegendeKeuze = true; });
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const PrintableGraph &printable = *w;
        // The print interface reports graph 1.
        QCOMPARE(printable.GrafiekIndex(), qint16(1));
        QCOMPARE(printable.LezenGrafiekIndexen(1).Rg, qint16(1));
        QCOMPARE(printable.LezenGrafiekIndexen(2).Rg, qint16(0));
        // Record 40 is the newest point in row 40.
        QCOMPARE(printable.chartValue(Line1, 40), 40.0);
        // The caption names the window; the chart has no title to print under it.
        QVERIFY(!w->windowTitle().isEmpty());
        QCOMPARE(printable.chartTitle(), QString());
        // A white page twice the target size on each side, so any stray drawing shows up outside
        // the target.
        QImage page(2000, 1200, QImage::Format_ARGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            // Target rectangle 500,300 to 1500,900; the two flags passed are true.
            printable.renderChart(painter, QRectF(500, 300, 1000, 600), true, true);
        }
        int inside = 0, outside = 0;
        // Samples every fourth pixel each way; each non-white sample counts as inside or outside
        // the target.
        for (int y = 0; y < page.height(); y += 4)
            for (int x = 0; x < page.width(); x += 4) {
                const bool drawn = page.pixel(x, y) != qRgb(255, 255, 255);
                const bool in = x >= 500 && x < 1500 && y >= 300 && y < 900;
                (in ? inside : outside) += drawn ? 1 : 0;
            }
        // More than 100 drawn samples inside, none outside.
        QVERIFY(inside > 100);
        QCOMPARE(outside, 0);
    }

    // The legend stands whole inside the window, its frame too, beside the plot, in a
    // narrow window as in a wide one.
    void legendInsideTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 320;
        QTest::newRow("as made") << 640;
        QTest::newRow("wide") << 1400;
    }
    void legendInsideTheWindow()
    {
        // Three widths from narrow to wide; the height is fixed at 420.
        QFETCH(int, width);
        GraphFixture f;
        f.configureSlot(2, 1);
        // A long name for slot 1 makes the legend wide.
        Toestel[1].Naam = QStringLiteral("Annealing kiln, top zone");
        f.records(30);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            g.LegendeKeuze = true;
            g.AlarmHoog = true;
            g.AlarmHoogWaarde = 25;
            g.SchrijfGrafiekLijnRef(3, 1, 2);
            g.SchrijfGrafiekLijnRef(3, 2, 1);
        });
        w->resize(width, 420);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Chart &chart = *w->Diagram();
        // Lays the chart out at once so the legend frame can be measured.
        chart.replotNow();
        // Saves a picture for each width.
        savePicture(*w, QStringLiteral("graph_legend_%1").arg(width));
        const QRect frame = chart.legendFrame();
        QVERIFY(!frame.isEmpty());
        // Checked in chart coordinates, with the frame's size in the message on failure.
        QVERIFY2(chart.rect().contains(frame),
                 qPrintable(QStringLiteral("legend %1,%2 %3x%4 in a chart %5 wide")
                                .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                .arg(frame.height()).arg(chart.width())));
        // The frame's bottom-right corner must also lie inside the window, not only the chart.
        QVERIFY(w->rect().contains(chart.mapTo(w, frame.bottomRight())));
        // Beside the plot, not over it: the last point is drawn left of the legend.
        QVERIFY(chart.pointPosition(Line1, w->AantalPunten()).x() < frame.left());
    }

    // ---- new graphs ----

    void newGraph_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("made");
        // Answer 1 from the settings dialog confirms, 2 cancels.
        QTest::newRow("confirmed") << 1 << true;
        QTest::newRow("cancelled") << 2 << false;
    }
    void newGraph()
    {
        QFETCH(int, answer);
        QFETCH(bool, made);
        GraphFixture f;
        f.records(30);
        // Graphs 1 and 3 are taken, so the new graph gets the lowest free number, 2.
        f.graph(1);
        f.graph(3);
        int asked = 0;
        graphSettingsDialogHook() = [&](int graph) {
            asked = graph;
            WindowSettings::graph[size_t(graph)].SchrijfGrafiekLijnRef(1, 1, 1);
            WindowSettings::graph[size_t(graph)].SchrijfGrafiekLijnRef(1, 2, 2);
            return qint16(answer);
        };
        // false asks for a normal graph, not a recorder.
        frmGrafiek *w = NieuweGrafiek(false);
        QCOMPARE(asked, 2);
        QCOMPARE(GekozenNummer, qint16(2));
        QCOMPARE(w != nullptr, made);
        QCOMPARE(GrafiekInGebruik(2), made);
        // Three graphs when confirmed, still two when cancelled.
        QCOMPARE(AantalGrafieken, qint16(made ? 3 : 2));
        if (made) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Graph 2"));
            QCOMPARE(w->AantalPunten(), 30);
            // The new window loads the 30 records that already exist.
            QCOMPARE(w->Diagram()->value(Line1, 30), 13.5);
            // After a confirmed setup the settings no longer count as new.
            QVERIFY(!WindowSettings::graph[2].NieuweGrafiek);
        }
    }

    void newRecorderCaption()
    {
        GraphFixture f;
        // No graphs open beforehand, so the recorder is number 1.
        frmGrafiek *w = NieuweGrafiek(true);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("XY-recorder 1"));
        // A recorder has no scroll bar to show.
        QVERIFY(w->HorScrollBar()->isHidden());
    }

    // ---- recorder ----

    void recorderSamples()
    {
        GraphFixture f;
        // The manual clock decides when a sample is due; it must be removed at the end so later
        // tests get the real clock.
        ManualClock clock;
        Clock::install(&clock);
        int printed = 0;
        // Counts direct prints in place of real printing.
        graphDirectPrintHook() = [&](frmGrafiek &) { ++printed; };
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            g.XYrecorder = true;
            g.MaxGrafiekZichtbaar = 50;
            g.LabelKeuze = 3;
            // One sample every 5 s, with printing turned on.
            g.RecorderTussentijd = 5;
            g.AfdrukkenRecorder = true;
            g.SchrijfGrafiekLijnRef(2, 1, 1);
            g.SchrijfGrafiekLijnRef(2, 2, 2);
        });
        const Chart &c = *w->Diagram();
        // Not due yet.
        clock.advance(4000);
        w->VulGrafiekAan(0);
        QVERIFY(c.rowLabel(50).isEmpty());
        // 120 samples, one per interval; the labels count 0..49 and start again.
        for (int s = 0; s < 120; ++s) {
            clock.advance(5000);
            // Each sample logs its own index, and every tenth sample makes channel 2 unreadable.
            Toestel[1].Kanaal[1].Waarde = QString::number(s);
            Toestel[1].Kanaal[2].Waarde = s % 10 == 0 ? QStringLiteral("OR.") : QStringLiteral("7");
            w->VulGrafiekAan(0);
            // A second call at the same moment must add nothing.
            w->VulGrafiekAan(0); // the same moment: no second sample
        }
        // 120 samples make two full rounds of 50 and 20 into a third, which the two prints and
        // AantalPunten of 20 check.
        QCOMPARE(printed, 2);
        QCOMPARE(w->AantalPunten(), 20);
        for (int r = 1; r <= 50; ++r) {
            // The chart keeps the newest 50: samples 70..119 in rows 1..50.
            const int sample = 70 + r - 1;
            QCOMPARE(c.value(Line1, r), double(sample));
            QCOMPARE(c.rowLabel(r), QString::number(sample % 50));
            QCOMPARE(c.isNull(Line2, r), sample % 10 == 0);
        }
        // Switched off: the newest point is a gap, the older ones move on.
        Toestel[1].Actief = false;
        clock.advance(5000);
        w->VulGrafiekAan(0);
        QVERIFY(c.isNull(Line1, 50));
        // Sample 119 has moved from row 50 to row 49.
        QCOMPARE(c.value(Line1, 49), 119.0);
        // Polling off: nothing changes, nothing counts.
        Toestel[1].Actief = true;
        // With polling off a due sample adds nothing: the count stays at 21, the 20 plus the gap
        // sample.
        MetenActief = false;
        clock.advance(5000);
        w->VulGrafiekAan(0);
        QVERIFY(c.isNull(Line1, 50));
        QCOMPARE(w->AantalPunten(), 21);
        MetenActief = true;
        Clock::install(nullptr);
    }

    // Labels keep wall time; the schedule keeps to the monotonic clock when the wall clock is
    // set back an hour.
    void recorderClockSetBack()
    {
        GraphFixture f;
        // Wall time starts at 12:00:00.
        ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0)));
        Clock::install(&clock);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            g.XYrecorder = true;
            g.MaxGrafiekZichtbaar = 50;
            g.LabelKeuze = 1;
            g.RecorderTussentijd = 10;
        });
        // The first sample is due 10 s on, labelled with the wall time.
        clock.advance(10000);
        w->VulGrafiekAan(0);
        QCOMPARE(w->Diagram()->rowLabel(50), QStringLiteral("12:00:10"));
        // The wall clock goes back to 11:00:05 while the monotonic clock keeps running.
        clock.setWall(QDateTime(QDate(2026, 3, 1), QTime(11, 0, 5)));
        clock.advance(10000);
        w->VulGrafiekAan(0);
        // The new label reads 11:00:15, and the older label moves to row 49 unchanged.
        QCOMPARE(w->Diagram()->rowLabel(50), QStringLiteral("11:00:15"));
        QCOMPARE(w->Diagram()->rowLabel(49), QStringLiteral("12:00:10"));
        // 3 s late keeps the rhythm, 12 s late starts again from the sample.
        clock.advance(13000);
        w->VulGrafiekAan(0);
        QCOMPARE(w->volgendeRecorderMs(), clock.monotonicMs() + 7000);
        // 19 s after that is 12 s past due, more than one interval, so the schedule starts again a
        // full 10 s from now.
        clock.advance(19000);
        w->VulGrafiekAan(0);
        QCOMPARE(w->volgendeRecorderMs(), clock.monotonicMs() + 10000);
        Clock::install(nullptr);
    }

    void recorderStatistics()
    {
        GraphFixture f;
        ManualClock clock;
        Clock::install(&clock);
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            g.XYrecorder = true;
            g.MaxGrafiekZichtbaar = 50;
            g.SchrijfGrafiekLijnRef(1, 5, 1);
        });
        w->resize(640, 420);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Three samples at 5 s each: 1, 2 and 6, all whole numbers.
        for (const char *v : {"1", "2", "6"}) {
            clock.advance(5000);
            Toestel[1].Kanaal[1].Waarde = QString::fromLatin1(v);
            w->VulGrafiekAan(0);
        }
        // Row 50 is the newest sample, 6.
        GraphFixture::clickPoint(*w, Line1, 50);
        // Mean of 1, 2 and 6 is 9 / 3 = 3.
        QCOMPARE(w->statistiekTekst(), QStringLiteral(" [MEAN:3°C]"));
        QVERIFY(w->puntTekst().startsWith(QStringLiteral("CH1: ")));
        QVERIFY(w->puntTekst().endsWith(QStringLiteral(": 6°C")));
        // The footnote follows the selected position as samples move in.
        clock.advance(5000);
        Toestel[1].Kanaal[1].Waarde = QStringLiteral("11");
        // The new sample 11 moves into row 50 and the selection stays on that row.
        w->VulGrafiekAan(0);
        QVERIFY(w->puntTekst().endsWith(QStringLiteral(": 11°C")));
        // Mean of 1, 2, 6 and 11 is 20 / 4 = 5.
        QCOMPARE(w->statistiekTekst(), QStringLiteral(" [MEAN:5°C]"));
        Clock::install(nullptr);
    }

    // ---- pictures ----

    void pictures()
    {
        GraphFixture f;
        f.configureSlot(2, 1);
        for (int n = 1; n <= 80; ++n) {
            const double t = n / 8.0;
            f.record({n >= 30 && n <= 36 ? QStringLiteral("OR.") : QString::number(20 + 6 * std::sin(t), 'f', 1),
                      QString::number(18 + 4 * std::cos(t), 'f', 1)},
                     {QString::number(15 + n / 10.0, 'f', 1)});
        }
        frmGrafiek *w = f.graph(1, [](GraphSettings &g) {
            g.MaxGrafiekZichtbaar = 60;
            g.LegendeKeuze = true;
            g.AlarmHoog = true;
            g.AlarmHoogWaarde = 25;
            g.TitelWaardenas = QStringLiteral("Temperature");
            g.TitelTijdsas = QStringLiteral("Time");
            g.LabelKeuze = 1;
            g.SchrijfGrafiekLijnRef(1, 4, 1);
            g.SchrijfGrafiekLijnRef(2, 1, 1);
            g.SchrijfGrafiekLijnRef(2, 2, 2);
            g.SchrijfGrafiekLijnRef(3, 1, 2);
            g.SchrijfGrafiekLijnRef(3, 2, 1);
        });
        w->resize(800, 480);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Selects a point so the footnote is part of the picture.
        GraphFixture::clickPoint(*w, Line1, 20);
        QVERIFY(w->Diagram()->isFootnoteVisible());
        w->Diagram()->replotNow();
        // Logs what savePicture returns for the normal graph.
        qInfo() << savePicture(*w, QStringLiteral("graph_normal"));

        ManualClock clock;
        Clock::install(&clock);
        // A recorder window next to the graph, with its own clock.
        frmGrafiek *r = f.graph(2, [](GraphSettings &g) {
            g.XYrecorder = true;
            g.MaxGrafiekZichtbaar = 50;
            g.LegendeKeuze = true;
            g.LabelKeuze = 1;
            g.AlarmLaag = true;
            g.AlarmLaagWaarde = 14;
            g.SchrijfGrafiekLijnRef(2, 1, 2);
            g.SchrijfGrafiekLijnRef(2, 2, 1);
        });
        // 35 samples at 5 s fill part of the 50 rows.
        for (int s = 0; s < 35; ++s) {
            clock.advance(5000);
            Toestel[1].Kanaal[1].Waarde = QString::number(20 + 5 * std::sin(s / 5.0), 'f', 2);
            Toestel[2].Kanaal[1].Waarde = QString::number(12 + s / 5.0, 'f', 2);
            r->VulGrafiekAan(0);
        }
        r->resize(800, 480);
        r->show();
        QVERIFY(QTest::qWaitForWindowExposed(r));
        r->Diagram()->replotNow();
        qInfo() << savePicture(*r, QStringLiteral("graph_recorder"));
        Clock::install(nullptr);
    }
};

// Runs every private slot through the Qt Test runner inside a QApplication.
QTEST_MAIN(TestGraphWindow)
#include "tst_graphwindow.moc"
