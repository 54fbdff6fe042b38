/*
 * Checks, with no window, the rules the graph window keeps for which measurements its rows show:
 * the stand after loading, after a live measurement moves a full window, after scrolling, and how
 * the scroll bar is scaled once measurements pass its range. ChartModel replays the window's
 * drawing against VerschuifVenster, so after each step every row can be checked against the stand.
 * The other slots test label steps, the recorder's timing, row and recorder labels, the statistics
 * text and footnote numbers. Each x_data slot feeds the rows of slot x; the rest run fixed
 * sequences.
 */
#include "graph/graphrules.h"
#include "testkit/testhome.h"

#include <QtTest>
#include <cmath>
#include <vector>

// Needed so VensterStand can be a QTest data column and a QFETCH target; QCOMPARE on it relies on
// the type's operator==.
Q_DECLARE_METATYPE(VensterStand)

namespace {

// What a chart shows, row by row, when the window draws the way the graph window does: a move
// redraws rows 1..AantalPunten from EersteMeting on and empties the rest; each new measurement
// fills one more row.
struct ChartModel {
    // The window's row count; rows holds exactly this many entries and is never resized.
    qint32 max;
    // A default stand is the empty window: after VensterStand() the next feed must put measurement
    // 1 in row 1.
    VensterStand stand;
    std::vector<qint32> rows; // measurement per row, 0 = empty; index row - 1

    explicit ChartModel(qint32 m) : max(m), rows(size_t(m), 0) {}
    void redraw()
    {
        // Example: stand {26, 75} with max 99 fills rows 1..75 with measurements 26..100 and
        // empties rows 76..99.
        for (qint32 r = 1; r <= max; ++r)
            rows[size_t(r - 1)] = r <= stand.AantalPunten ? stand.EersteMeting + r - 1 : 0;
    }
    void feed(qint32 n)
    {
        // When VerschuifVenster reports that the window moved, the rows are redrawn from the new
        // stand before the new row is added, as the window does.
        if (VerschuifVenster(stand, max, n))
            redraw();
        // qMax makes a stand with no points put the first measurement in row 1.
        stand.AantalPunten = qMax(1, stand.AantalPunten + 1);
        // VerschuifVenster must have made room first: an AantalPunten above max would write past
        // the end of rows.
        rows[size_t(stand.AantalPunten - 1)] = stand.EersteMeting + stand.AantalPunten - 1;
    }
    // Every filled row shows EersteMeting + r - 1, and nothing lies beyond AantalPunten.
    QString fault() const
    {
        // Returns the first row that differs from the stand, or an empty string when all agree.
        for (qint32 r = 1; r <= max; ++r) {
            const qint32 want = r <= stand.AantalPunten ? stand.EersteMeting + r - 1 : 0;
            if (rows[size_t(r - 1)] != want)
                return QStringLiteral("row %1 shows %2, not %3").arg(r).arg(rows[size_t(r - 1)]).arg(want);
        }
        return QString();
    }
};

} // namespace

class TestGraphRules : public QObject {
    Q_OBJECT
    TestHome home;

private slots:
    void load_data()
    {
        QTest::addColumn<qint32>("max");
        QTest::addColumn<qint32>("rows");
        QTest::addColumn<VensterStand>("expected");
        QTest::newRow("no measurements") << 99 << 0 << VensterStand{1, 0};
        QTest::newRow("10 measurements show rows 1..10") << 99 << 10 << VensterStand{1, 10};
        // 200 measurements in 99 rows: the first shown is 200 - 99 + 1 = 102.
        QTest::newRow("200 measurements, the last 99") << 99 << 200 << VensterStand{102, 99};
        QTest::newRow("exactly full") << 50 << 50 << VensterStand{1, 50};
        // 51 into 50 rows: 51 - 50 + 1 = 2, one past the full window.
        QTest::newRow("one more than full") << 50 << 51 << VensterStand{2, 50};
    }
    void load()
    {
        QFETCH(qint32, max);
        QFETCH(qint32, rows);
        QFETCH(VensterStand, expected);
        // LadenGrafiekStand gets the row count and how many measurements were loaded.
        const VensterStand s = LadenGrafiekStand(max, rows);
        QCOMPARE(s, expected);
        if (rows > 0) // the newest measurement is in the last filled row
            QCOMPARE(s.EersteMeting + s.AantalPunten - 1, rows);
    }

    // A live window, from empty on, measurement after measurement: after every step each row
    // shows its own measurement and the newest is in the last filled row.
    void liveShift_data()
    {
        QTest::addColumn<qint32>("max");
        QTest::addColumn<qint32>("records");
        QTest::addColumn<qint32>("moveBy");
        // moveBy is max minus the 3 * max / 4 rows kept: 50 - 37 = 13, 99 - 74 = 25, 30000 - 22500
        // = 7500.
        QTest::newRow("50 points move by 13") << 50 << 400 << 13;
        QTest::newRow("99 points move by 25") << 99 << 700 << 25;
        // 75000 records in 30000 rows checks the same quarter move on a large window.
        QTest::newRow("30000 points move by 7500") << 30000 << 75000 << 7500;
    }
    void liveShift()
    {
        QFETCH(qint32, max);
        QFETCH(qint32, records);
        QFETCH(qint32, moveBy);
        ChartModel chart(max);
        qint32 moves = 0;
        for (qint32 n = 1; n <= records; ++n) {
            // A move shows as a change of EersteMeting between two feeds.
            const qint32 before = chart.stand.EersteMeting;
            chart.feed(n);
            if (chart.stand.EersteMeting != before) {
                ++moves;
                QCOMPARE(chart.stand.EersteMeting - before, moveBy);
                // After a move, the kept rows plus the new one: for 99 rows, 3 * 99 / 4 = 74 kept,
                // so 75.
                QCOMPARE(chart.stand.AantalPunten, 3 * max / 4 + 1);
            }
            const QString fault = chart.fault();
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(n).arg(fault)));
            // The newest measurement n must sit in the last filled row after every feed, moved or
            // not.
            QCOMPARE(chart.stand.EersteMeting + chart.stand.AantalPunten - 1, n);
        }
        // A run that never filled the window would pass the move checks without testing them.
        QVERIFY(moves > 0);
    }

    void firstMoveOf99()
    {
        // A full window of 99 keeps 74 rows; the new measurement lands in row 75.
        VensterStand s{1, 99};
        // VolgendePunt returns true when the window moved; with 75 rows ending at 100, the first
        // shown is 100 - 75 + 1 = 26.
        QVERIFY(VolgendePunt(s, 99, 100));
        QCOMPARE(s, (VensterStand{26, 75}));
    }

    // The window scrolled back, then live measurements go on: it moves on from where the user
    // left it, every row still showing its own measurement.
    void scrolledBackMovesOn()
    {
        const qint32 max = 50;
        ChartModel chart(max);
        for (qint32 n = 1; n <= 500; ++n)
            chart.feed(n);
        // Scrolling to 100 gives a full window of 50 from measurement 100, as the middle row of
        // scroll also expects.
        chart.stand = ScrollStand(100, max, 500);
        QCOMPARE(chart.stand, (VensterStand{100, 50}));
        // Redrawn so the rows match the scrolled stand before feeding resumes; otherwise fault()
        // would still see the live rows.
        chart.redraw();
        // Each feed moves the last shown measurement on by one whatever n is: from 149 (100 + 50 -
        // 1), 400 feeds end at 549, short of the 900 recorded.
        for (qint32 n = 501; n <= 900; ++n) {
            chart.feed(n);
            const QString fault = chart.fault();
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(n).arg(fault)));
        }
        // It moved on by quarters, one measurement per record, and has not reached the end yet.
        QCOMPARE(chart.stand.EersteMeting + chart.stand.AantalPunten - 1, 100 + 50 + 400 - 1);
    }

    void scroll_data()
    {
        // value is the scroll bar's position. Past the last full window the window shortens: 500 -
        // 480 + 1 = 21 points. A value below 1 is taken as 1.
        QTest::addColumn<int>("value");
        QTest::addColumn<qint32>("max");
        QTest::addColumn<qint32>("rows");
        QTest::addColumn<VensterStand>("expected");
        QTest::newRow("middle") << 100 << 50 << 500 << VensterStand{100, 50};
        QTest::newRow("last full window") << 451 << 50 << 500 << VensterStand{451, 50};
        QTest::newRow("past the last full window") << 480 << 50 << 500 << VensterStand{480, 21};
        QTest::newRow("the end") << 500 << 50 << 500 << VensterStand{500, 1};
        QTest::newRow("below 1") << 0 << 50 << 500 << VensterStand{1, 50};
        // With 60000 rows the expected bar spans 30000 steps: 22500 * 60000 / 30000 = 45000.
        QTest::newRow("scaled beyond 30000") << 22500 << 99 << 60000 << VensterStand{45000, 99};
        QTest::newRow("scaled, far end") << 30000 << 99 << 300000 << VensterStand{300000, 1};
        // 29999 * 2000000000 needs more than 32 bits; the expected 1999933333 is that product
        // divided by 30000 and rounded down, so it has to be formed in a wider type.
        QTest::newRow("no 32-bit overflow") << 29999 << 99 << 2000000000
                                            << VensterStand{1999933333, 99};
    }
    void scroll()
    {
        QFETCH(int, value);
        QFETCH(qint32, max);
        QFETCH(qint32, rows);
        QFETCH(VensterStand, expected);
        QCOMPARE(ScrollStand(value, max, rows), expected);
    }

    void scrollBar_data()
    {
        // Up to 29999 rows the expected bar counts measurements directly, from 1; at 60000 rows
        // and more it has 30000 steps from 0 and value first * 30000 / rows rounded down: 45001 *
        // 30000 / 60000 = 22500.5, so 22500.
        QTest::addColumn<qint32>("first");
        QTest::addColumn<qint32>("rows");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minimum");
        QTest::newRow("29,999 measurements") << 1234 << 29999 << 29999 << 1234 << 1;
        QTest::newRow("60,000 with E 45,001") << 45001 << 60000 << 30000 << 22500 << 0;
        QTest::newRow("300,000 at the end") << 299902 << 300000 << 30000 << 29990 << 0;
        // first * 30000 passes 2^31 - 1 once first exceeds 71582, so this row checks that 100000 *
        // 30000 / 200000 = 15000 still comes out exact.
        QTest::newRow("past 71,582 no overflow") << 100000 << 200000 << 30000 << 15000 << 0;
        // With no measurements the bar is expected at 1 in a range of 1..1.
        QTest::newRow("none") << 1 << 0 << 1 << 1 << 1;
        // The first records of a scaled bar: its far left shows measurement 1.
        QTest::newRow("100,000 at the start") << 1 << 100000 << 30000 << 0 << 0;
    }
    void scrollBar()
    {
        QFETCH(qint32, first);
        QFETCH(qint32, rows);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, minimum);
        const ScrollBarStand bar = AanpassenScrollBarStand(first, rows);
        QCOMPARE(bar, (ScrollBarStand{maximum, value, minimum}));
        // The bar's far left is measurement 1.
        QCOMPARE(ScrollStand(bar.minimum, 99, rows).EersteMeting, 1);
    }

    // File > New after a long run: the graphs are emptied (EersteMeting back to 1) and the
    // first record of the new file goes into row 1.
    void newFileAfterLongRun()
    {
        ChartModel chart(99);
        for (qint32 n = 1; n <= 5000; ++n)
            chart.feed(n);
        // Confirms the long run moved the window far, so the reset has something to undo.
        QVERIFY(chart.stand.EersteMeting > 4000);
        // VensterStand() is the emptied graph; redraw clears every row before the new file's
        // records arrive.
        chart.stand = VensterStand();
        chart.redraw();
        for (qint32 n = 1; n <= 150; ++n) {
            chart.feed(n);
            const QString fault = chart.fault();
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            QCOMPARE(chart.stand.EersteMeting + chart.stand.AantalPunten - 1, n);
        }
    }

    void counts_data()
    {
        // GeldigAantalPunten turns a count of 0 or less into 99; LabelStap divides the points by
        // the divisions rounded down, 99 / 7 = 14 and 99 / 3 = 33, gives the whole count for zero
        // divisions and at least 1 when divisions outnumber points.
        QTest::addColumn<qint32>("points");
        QTest::addColumn<qint32>("divisions");
        QTest::addColumn<qint32>("rows");
        QTest::addColumn<qint32>("step");
        QTest::newRow("99 in 7") << 99 << 7 << 99 << 14;
        QTest::newRow("zero divisions") << 99 << 0 << 99 << 99;
        QTest::newRow("more divisions than points") << 50 << 60 << 50 << 1;
        QTest::newRow("zero points counts as 99") << 0 << 7 << 99 << 14;
        QTest::newRow("negative points counts as 99") << -5 << 3 << 99 << 33;
    }
    void counts()
    {
        QFETCH(qint32, points);
        QFETCH(qint32, divisions);
        QFETCH(qint32, rows);
        QFETCH(qint32, step);
        QCOMPARE(GeldigAantalPunten(points), rows);
        QCOMPARE(LabelStap(points, divisions), step);
    }

    void recorderSchedule_data()
    {
        // Times are milliseconds and the interval seconds: an interval of 5 moves next on by 5000.
        // When due and at most one interval late, next moves on from the old next, keeping the
        // rhythm; later than that, from now: 112000 + 5000. When not due, next stays.
        QTest::addColumn<qint64>("next");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("due");
        QTest::addColumn<qint64>("nextAfter");
        QTest::newRow("on time") << qint64(100000) << qint64(100000) << true << qint64(105000);
        QTest::newRow("3 s late keeps the rhythm") << qint64(100000) << qint64(103000) << true
                                                   << qint64(105000);
        QTest::newRow("12 s late starts anew") << qint64(100000) << qint64(112000) << true
                                               << qint64(117000);
        QTest::newRow("exactly one interval late") << qint64(100000) << qint64(105000) << true
                                                   << qint64(105000);
        QTest::newRow("not yet") << qint64(105000) << qint64(104999) << false << qint64(105000);
    }
    void recorderSchedule()
    {
        QFETCH(qint64, next);
        QFETCH(qint64, now);
        QFETCH(bool, due);
        QFETCH(qint64, nextAfter);
        QCOMPARE(RecorderMoment(next, now, 5), due);
        QCOMPARE(next, nextAfter);
    }

    void recorderSameSecond()
    {
        // After a recording at 100200, nothing is due until the next five-second mark, 105000,
        // even within the same second.
        qint64 next = 100000;
        QVERIFY(RecorderMoment(next, 100200, 5));
        QVERIFY(!RecorderMoment(next, 100700, 5));
        QVERIFY(!RecorderMoment(next, 104999, 5));
        QVERIFY(RecorderMoment(next, 105000, 5));
    }

    void labels_data()
    {
        // RijLabel picks between the given number, date and time texts by choice 0..3, joining
        // date and time with a space for 0; any other choice gives an empty text and sets the out
        // flag. RecorderLabel formats the moment itself and uses the count 42 for the number
        // choice and for unknown choices.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<bool>("none");
        QTest::addColumn<QString>("recorder");
        const QDateTime at(QDate(2026, 1, 5), QTime(10, 4, 5));
        QTest::newRow("date and time") << 0 << "5 Jan 2026 10:04:05" << false
                                       << "5 Jan 2026 10:04:05";
        QTest::newRow("time") << 1 << "10:04:05" << false << "10:04:05";
        QTest::newRow("date") << 2 << "5 Jan 2026" << false << "5 Jan 2026";
        QTest::newRow("number") << 3 << "17" << false << "42";
        QTest::newRow("other choice") << 7 << "" << true << "42";
    }
    void labels()
    {
        QFETCH(int, choice);
        QFETCH(QString, normal);
        QFETCH(bool, none);
        QFETCH(QString, recorder);
        // Starts false, so the rows expecting true check that RijLabel sets it.
        bool geen = false;
        QCOMPARE(RijLabel(qint16(choice), "17", "5 Jan 2026", "10:04:05", &geen), normal);
        QCOMPARE(geen, none);
        QCOMPARE(RecorderLabel(qint16(choice), QDateTime(QDate(2026, 1, 5), QTime(10, 4, 5)), 42),
                 recorder);
    }

    void statistics_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        const double n = qQNaN();
        // flags is a bit set: 1 asks for MIN, 2 for MAX and 4 for the mean; the mean of 1, 2 and 6
        // is 3.
        QTest::newRow("mean of 1, 2, 6") << QList<double>{1, 2, 6} << 4 << " [MEAN:3°C]";
        // NaN values are gaps: only 4 and 7 count, mean 5.5. Items end in two spaces, and with no
        // mean the text ends in two spaces and a bracket.
        QTest::newRow("gaps skipped") << QList<double>{4, n, n, n, 7} << 7
                                      << " [MIN: 4°C  MAX: 7°C  MEAN:5.5°C]";
        QTest::newRow("first value null") << QList<double>{n, 5, 3} << 3 << " [MIN: 3°C  MAX: 5°C  ]";
        // When no value is a number, there are no values, or no flags are set, the text is empty,
        // not empty brackets.
        QTest::newRow("all null") << QList<double>{n, n} << 7 << "";
        QTest::newRow("no rows") << QList<double>{} << 7 << "";
        QTest::newRow("no flags") << QList<double>{1, 2} << 0 << "";
        // 1e-7 is above -0.25, so MIN shows -0.25.
        QTest::newRow("negative and fractions") << QList<double>{-0.25, 1e-7} << 1
                                                << " [MIN: -0.25°C  ]";
        QTest::newRow("large numbers without grouping") << QList<double>{1234567.5} << 2
                                                        << " [MAX: 1234567.5°C  ]";
    }
    void statistics()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, flags);
        QFETCH(QString, text);
        // The unit and the mean's caption come from the caller, so no translated caption is built
        // into StatistiekTekst.
        QCOMPARE(StatistiekTekst(values, flags, QStringLiteral("°C"), QStringLiteral("MEAN:")), text);
    }

    void footnoteNumbers()
    {
        // VoetnootGetal follows the default QLocale's decimal sign and groups no thousands; 0.1 +
        // 0.2 in doubles is 0.30000000000000004, so the expected 0,3 shows the digits are
        // shortened.
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        QCOMPARE(VoetnootGetal(1234.5), QStringLiteral("1234,5"));
        QCOMPARE(VoetnootGetal(0.1 + 0.2), QStringLiteral("0,3"));
        // Back to C so later tests, and the last check, use a decimal point.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(VoetnootGetal(123456789012.25), QStringLiteral("123456789012.25"));
    }
};

// No widgets are made here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestGraphRules)
#include "tst_graphrules.moc"
