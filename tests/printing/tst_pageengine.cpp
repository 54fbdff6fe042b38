/*
 * Drives the page engine's free functions against a RecordingDevice and checks the shared print
 * globals and the operations recorded on it. Each slot sets globals such as margins, orientation,
 * header texts or device slots, calls InstellenPrinter first so the print area is derived, and
 * then calls the routine under test. The expected numbers follow from the recording device's
 * metrics as the cases use them: 2 mm per character, 4 mm per line and a portrait page of 203.2 by
 * 287 mm. init restores the defaults and installs a manual clock before every slot, so the dated
 * header text is fixed.
 */
#include "fakegraph.h"
#include "recordingdevice.h"

#include "core/shared.h"
#include "core/slots.h"
#include "platform/clock.h"
#include "platform/datetimetext.h"
#include "printing/pageengine.h"
#include "printing/printablegraph.h"
#include "support/language.h"

#include <QtTest>

using namespace Printerkode;

// Qt Test runs initTestCase once, then init, the slot and cleanup around every slot and every data
// row.
class TestPageEngine : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The print settings are globals that outlive a slot, so each test starts again from the
        // defaults, portrait, with empty header texts.
        StandaardPrintInstellingen();
        PrintOrientatie = 1;
        PaginaTitel.clear();
        PrintOperator.clear();
        PrintBedrijf.clear();
        PrintAfdeling.clear();
        PrintNota.clear();
        // While installed, the header's date and time come from m_clock and not from the system;
        // cleanup removes it.
        Clock::install(&m_clock);
    }
    void cleanup() { Clock::install(nullptr); }
    void initTestCase()
    {
        // Language 0 is loaded once for the whole run; the label texts checked in headingBlock
        // come from it.
        qint16 engels = 0;
        LaadTaal(engels);
    }

    void printArea_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QList<float>>("margins"); // left, right, top, bottom as stored
        QTest::addColumn<QList<float>>("area"); // PrintLinks, PrintRechts, PrintBoven, PrintOnder
        QTest::addColumn<QList<float>>("stored");  // margins after the set-up

        using L = QList<float>;
        // Right and bottom are the page size less the margin: 203.2 - 10 = 193.2 and 287 - 10 =
        // 277.
        QTest::newRow("defaults on A4") << 1 << L{15, 10, 10, 10} << L{15, 193.2f, 10, 277}
                                        << L{15, 10, 10, 10};
        // Landscape swaps the sides, so PrintRechts is 287 - 10 and PrintOnder 203.2 - 10.
        QTest::newRow("landscape") << 2 << L{15, 10, 10, 10} << L{15, 277, 10, 193.2f}
                                   << L{15, 10, 10, 10};
        // A top margin over half the 287 mm height is clamped to 143.5, and the clamped value is
        // written back to MargeBoven as well.
        QTest::newRow("top past half the page") << 1 << L{15, 10, 200, 10}
                                                << L{15, 193.2f, 143.5f, 277}
                                                << L{15, 10, 143.5f, 10};
        // A negative margin is raised to 0, in the area and in the stored margin alike.
        QTest::newRow("negative left") << 1 << L{-5, 10, 10, 10} << L{0, 193.2f, 10, 277}
                                       << L{0, 10, 10, 10};
        // Each of the two clamps to half the page, so together they would leave no body.
        QTest::newRow("top and bottom take the page") << 1 << L{15, 10, 200, 200}
                                                      << L{15, 193.2f, 123.5f, 163.5f}
                                                      << L{15, 10, 143.5f, 143.5f};
        // When the margins leave less than 40 mm, both are scaled by (width - 40) / (left +
        // right): 163.2 / 180 turns 90 into 81.6, so the body runs from 81.6 to 121.6, 40 mm wide;
        // the stored margins stay 90.
        QTest::newRow("left and right leave 23 mm") << 1 << L{90, 90, 10, 10}
                                                    << L{81.6f, 121.6f, 10, 277}
                                                    << L{90, 90, 10, 10};
        // The same scale keeps the ratio: 100 * 163.2 / 180 = 90.667 and 80 * 163.2 / 180 =
        // 72.533, so PrintRechts is 203.2 - 72.533 = 130.667; the top and bottom row follows it
        // too, with 143.5 * 247 / 287 = 123.5.
        QTest::newRow("uneven margins shrink in proportion") << 1 << L{100, 80, 10, 10}
                                                             << L{90.667f, 130.667f, 10, 277}
                                                             << L{100, 80, 10, 10};
    }
    void printArea()
    {
        QFETCH(int, orientation);
        QFETCH(QList<float>, margins);
        QFETCH(QList<float>, area);
        QFETCH(QList<float>, stored);
        PrintOrientatie = orientation;
        MargeLinks = margins[0];
        MargeRechts = margins[1];
        MargeBoven = margins[2];
        MargeOnder = margins[3];
        RecordingDevice device;
        // InstellenPrinter derives PrintLinks to PrintOnder from the margins and the device page
        // and may also rewrite the margins, which is why both sets are compared.
        InstellenPrinter(device);
        const QList<float> got{PrintLinks, PrintRechts, PrintBoven, PrintOnder};
        const QList<float> kept{MargeLinks, MargeRechts, MargeBoven, MargeOnder};
        for (int i = 0; i < 4; ++i) {
            COMPARE_MM(got[i], area[i]);
            COMPARE_MM(kept[i], stored[i]);
        }
        // Orientation 2 selects landscape; any other value here means portrait.
        QCOMPARE(device.orientation(),
                 orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        QVERIFY(device.ops.isEmpty()); // setting up prints nothing
    }

    // Begrenzen clamps into 0..maximum; the edge rows show that a value equal to the maximum is
    // kept and one just below zero becomes 0.
    void begrenzen_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("expected");
        QTest::newRow("inside") << 12.5f << 20.0f << 12.5f;
        QTest::newRow("negative") << -0.1f << 20.0f << 0.0f;
        QTest::newRow("above") << 20.1f << 20.0f << 20.0f;
        QTest::newRow("at the maximum") << 20.0f << 20.0f << 20.0f;
    }
    void begrenzen()
    {
        QFETCH(float, value);
        QFETCH(float, maximum);
        QFETCH(float, expected);
        QCOMPARE(Begrenzen(value, maximum), expected);
    }

    void fontExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("listed") << "Courier New" << true;
        // The lookup is case-sensitive: a name that differs only in case counts as missing.
        QTest::newRow("other case") << "arial" << false;
        QTest::newRow("missing") << "Helvetica" << false;
    }
    void fontExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        RecordingDevice device;
        QCOMPARE(BestaatLettertype(device, name), exists);
    }

    void pageHeader()
    {
        RecordingDevice device;
        InstellenPrinter(device);
        PaginaTitel = QStringLiteral("/data/run.csv");
        QFont before(QStringLiteral("Courier New"));
        before.setPointSizeF(7);
        device.setFont(before);
        // The caller's own font and red colour are set first, so the test can show that the header
        // draws in its own style and hands the caller's style back.
        device.setForeColor(Qt::red);
        AfdrukkenPaginaHoofding(device);

        // The right-hand text is the formatted date plus the clock's time; at 2 mm per character
        // it is right-aligned to end at PrintRechts, so its x is 193.2 - 2 * length.
        const QString date = DateTimeText::formatDate(m_clock.now().date()) + " - 10:00";
        // The layout string lists each text piece as text@x,y, joined by "|".
        QCOMPARE(layout(device), QStringLiteral("/data/run.csv@15,10|%1@%2,10")
                                     .arg(date, mmText(193.2 - 2 * date.size())));
        const auto texts = device.of(RecordingDevice::Text);
        for (const auto &op : texts) {
            QCOMPARE(op.font.family(), QStringLiteral("Arial"));
            QVERIFY(op.font.bold());
            QCOMPARE(op.font.pointSizeF(), 10.0);
            QCOMPARE(op.colour, QColor(Qt::black));
        }
        const auto frames = device.of(RecordingDevice::Rect);
        QCOMPARE(frames.size(), 1);
        // The frame runs from the body top at 15 mm to the lower right corner of the print area,
        // drawn 3 wide.
        COMPARE_MM(frames[0].at, QRectF(QPointF(15, 15), QPointF(193.2, 277)));
        QCOMPARE(frames[0].drawWidth, 3);
        // The body starts under the title line, in the caller's font and colour.
        COMPARE_MM(device.currentPos(), QPointF(15, 15));
        QCOMPARE(device.font(), before);
        QCOMPARE(device.foreColor(), QColor(Qt::red));
        // The draw width goes back to 1 after the frame drawn 3 wide.
        QCOMPARE(device.drawWidth(), 1);
    }

    void wrap_data()
    {
        QTest::addColumn<float>("right");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // Words, punctuation and spaces are printed as separate pieces at 2 mm per character; a
        // new line starts again at the left edge 20, 4 mm lower.
        QTest::newRow("parentheses fit")
            << 120.0f << "alpha, beta (gamma)"
            << "alpha@20,50|,@30,50| @32,50|beta@34,50| @42,50|(gamma)@44,50";
        // With the right edge at 55, "(gamma)" at 44 would end at 58, so the whole parenthesised
        // word moves to the next line and is not split.
        QTest::newRow("parenthesised word moves whole")
            << 55.0f << "alpha, beta (gamma)"
            << "alpha@20,50|,@30,50| @32,50|beta@34,50| @42,50|(gamma)@20,54";
        // CR LF counts as one line break, not two.
        QTest::newRow("CR LF and LF") << 120.0f << "one\r\ntwo\nthree"
                                      << "one@20,50|two@20,54|three@20,58";
        // A form feed breaks the line but starts no page; wrap checks that the page count stays 1.
        QTest::newRow("form feed only ends the line") << 120.0f << "one\ftwo"
                                                      << "one@20,50|two@20,54";
        // A word wider than the width starts a fresh line and is printed whole, ending at 50 past
        // the edge of 40; the space after it stays on that line.
        QTest::newRow("word wider than the width")
            << 40.0f << "ab abcdefghijklmno cd"
            << "ab@20,50| @24,50|abcdefghijklmno@20,54| @50,54|cd@20,58";
        // Punctuation stays on its line even when it ends past the edge: "." runs from 30 to 32
        // with the edge at 30.
        QTest::newRow("punctuation stays past the limit") << 30.0f << "abcde. f"
                                                          << "abcde@20,50|.@30,50| @32,50|f@20,54";
        // Control characters take no room: "a\x01b" prints as "ab", while the "(" before \b and
        // the x before NUL come out as pieces of their own.
        QTest::newRow("control characters are no prefix")
            << 120.0f << QStringLiteral("a\x01""b(\bc x") + QChar(0) + "y"
            << "ab@20,50|(@24,50|c@26,50| @28,50|x@30,50|y@32,50";
        // A tab prints as one space.
        QTest::newRow("tab") << 120.0f << "a\tb" << "a@20,50| @22,50|b@24,50";
        // An opening quote and a slash join the word after them, while the closing quote is a
        // piece of its own.
        QTest::newRow("quote and slash glue")
            << 120.0f << "say \"hi\" a/b"
            << "say@20,50| @26,50|\"hi@28,50|\"@34,50| @36,50|a@38,50|/b@40,50";
    }
    void wrap()
    {
        QFETCH(float, right);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        RecordingDevice device;
        InstellenPrinter(device);
        // The first piece lands at the left edge 20, not at x 77, while y 50 is kept.
        device.setCurrentPos(QPointF(77, 50));
        AfdrukkenTekstTerugloop(device, 20, right, text);
        QCOMPARE(layout(device), expected);
        QCOMPARE(device.pageCount(), 1);
    }

    void pageEnd_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("newPage");
        // With 4 mm lines and PrintOnder at 277, 273 + 4 reaches the bottom and needs a new page,
        // while 272.9 + 4 = 276.9 still fits.
        QTest::newRow("line reaches the bottom") << 273.0 << true;
        QTest::newRow("line ends just above it") << 272.9 << false;
        QTest::newRow("past the bottom") << 280.0 << true;
    }
    void pageEnd()
    {
        QFETCH(double, y);
        QFETCH(bool, newPage);
        RecordingDevice device;
        InstellenPrinter(device);
        PaginaTitel = QStringLiteral("title");
        AfdrukkenPaginaHoofding(device);
        device.setCurrentPos(QPointF(40, y));
        ControlePaginaEinde(device, QStringLiteral("word"));
        QCOMPARE(device.pageCount(), newPage ? 2 : 1);
        // The new page repeats the header, so page 2 holds only the title and the same date line
        // as page 1.
        const QStringList header{QStringLiteral("title"), device.texts(1).last()};
        QCOMPARE(device.texts(2), newPage ? header : QStringList());
        // After a break the position is the body top at (15, 15); otherwise it is left alone.
        COMPARE_MM(device.currentPos(), newPage ? QPointF(15, 15) : QPointF(40, y));
    }

    void wrapAcrossPages()
    {
        RecordingDevice device;
        InstellenPrinter(device);
        PaginaTitel = QStringLiteral("T");
        AfdrukkenPaginaHoofding(device);
        // From y 269, "one two" fits on the line that ends at 273; the line break puts "three" at
        // 273, where 273 + 4 reaches the bottom and starts page 2.
        device.setCurrentY(269);
        AfdrukkenTekstTerugloop(device, 20, 60, QStringLiteral("one two\nthree"));
        QCOMPARE(device.pageCount(), 2);
        // "three" is on the second page, at the top of the body under a fresh header.
        const auto *three = device.findText(QStringLiteral("three"));
        QVERIFY(three);
        QCOMPARE(three->page, 2);
        COMPARE_MM(three->at.topLeft(), QPointF(20, 15));
        QCOMPARE(device.texts(2).first(), QStringLiteral("T"));
    }

    // A line taller than the whole body is placed at the top of the body: a new page would
    // give it no more room, and a page loop would turn out blank pages for ever.
    void lineTallerThanBody()
    {
        RecordingDevice device;
        // A 300 mm line is taller than the whole body.
        device.lineHeight = 300;
        InstellenPrinter(device);
        AfdrukkenPaginaHoofding(device);
        // At the body top the check adds no page even though the line cannot fit.
        ControlePaginaEinde(device, QStringLiteral("a"));
        QCOMPARE(device.pageCount(), 1);
        AfdrukkenTekstTerugloop(device, 20, 60, QStringLiteral("a\nb"));
        QCOMPARE(device.pageCount(), 2);
        COMPARE_MM(device.findText(QStringLiteral("a"))->at.topLeft(), QPointF(20, RompBoven));
        COMPARE_MM(device.findText(QStringLiteral("b"))->at.topLeft(), QPointF(20, RompBoven));
    }

    void lines()
    {
        RecordingDevice device;
        InstellenPrinter(device);
        device.setDrawWidth(2);
        // Draws from (30, 40) 5 mm to the right, width 5, in blue; the position ends at the line's
        // end and the device's own width stays 2.
        TekenLijn(device, 30, 40, 5, 5, Qt::blue);
        QCOMPARE(device.currentPos(), QPointF(35, 40));
        QCOMPARE(device.drawWidth(), 2);
        device.setCurrentPos(QPointF(100, 120));
        // The rule spans PrintLinks to PrintRechts at the current y, in black, with the given
        // width 3.
        TekenHorizontaleLijn(device, 3);
        const auto drawn = device.of(RecordingDevice::Line);
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(drawn[0].at, QRectF(QPointF(30, 40), QPointF(35, 40)));
        QCOMPARE(drawn[0].drawWidth, 5);
        QCOMPARE(drawn[0].colour, QColor(Qt::blue));
        COMPARE_MM(drawn[1].at, QRectF(QPointF(15, 120), QPointF(193.2, 120)));
        QCOMPARE(drawn[1].drawWidth, 3);
        QCOMPARE(drawn[1].colour, QColor(Qt::black));
        QCOMPARE(device.drawWidth(), 2);
    }

    void headingBlock_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("graph"); // -1 none, 0 normal, 1 recorder
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("ruleY");

        // The left column: file name, date, then label and value pairs for operator, company and
        // division.
        const QStringList left{"/d/run.csv", "DATE", "Operator:", "Ann", "Company:", "Acme",
                               "Division:", "Lab"};
        // For a device slot the right column shows the slot's name and type with the spaces
        // trimmed and its Idno padded to three digits, 12 as "#012".
        QTest::newRow("table of slot 5")
            << "tabel" << 5 << "" << -1
            << left + QStringList{"Table:", "Oven", "Device:", "T578", "ID.no.:", "#012"}
            << 39.0;
        QTest::newRow("number 0 leaves the column out") << "tabel" << 0 << "" << -1 << left << 39.0;
        QTest::newRow("terminal") << "terminal" << 1 << "" << -1
                                  << left + QStringList{"Terminal window"} << 39.0;
        // The note is split into words and a space printed as separate pieces, and it moves the
        // rule 8 mm down, from 39 to 47.
        QTest::newRow("note") << "tabel" << 0 << "hello world" << -1
                              << left + QStringList{"Note:", "hello", " ", "world"} << 47.0;
        QTest::newRow("graph") << "grafiek3" << 3 << "" << 0
                               << left + QStringList{"Graph:", "Oven temperatures"} << 39.0;
        // A recorder graph changes the label and adds an Info line.
        QTest::newRow("recorder")
            << "grafiek3" << 3 << "" << 1
            << left + QStringList{"XY-recorder:", "Oven temperatures", "Info:",
                                  "Interval of time=00:01:30"}
            << 39.0;
    }
    void headingBlock()
    {
        QFETCH(QString, tag);
        QFETCH(int, number);
        QFETCH(QString, note);
        QFETCH(int, graph);
        QFETCH(QStringList, texts);
        QFETCH(double, ruleY);
        Hoofdmodule::Meetbestandsnaam = QStringLiteral("/d/run.csv");
        PrintOperator = QStringLiteral("Ann");
        PrintBedrijf = QStringLiteral("Acme");
        PrintAfdeling = QStringLiteral("Lab");
        PrintNota = note;
        // The padded strings show that the header trims the slot's name and type.
        Toestel[5].Naam = QStringLiteral(" Oven ");
        Toestel[5].Type = QStringLiteral("T578    ");
        Toestel[5].Idno = 12;
        RecordingDevice device;
        InstellenPrinter(device);
        FakeGraph fake;
        fake.recorder = graph == 1;
        // A graph value of -1 passes no graph object.
        AfdrukkenVensterHoofding(AfTePrintenVenster{tag, graph >= 0 ? &fake : nullptr}, device,
                                 number);

        QStringList got = device.texts();
        // Element 1 is the date text; it is replaced so the list does not depend on date
        // formatting.
        got[1] = QStringLiteral("DATE");
        QCOMPARE(got, texts);
        // Labels at PrintLinks + 10 and values at + 40, one 4 mm line each from 19 mm on.
        COMPARE_MM(device.findText("Operator:")->at.topLeft(), QPointF(25, 19));
        COMPARE_MM(device.findText("Lab")->at.topLeft(), QPointF(55, 27));
        QVERIFY(!device.findText("Lab")->font.bold());
        QVERIFY(device.findText("Division:")->font.bold());
        if (number == 5) {
            // The right column's labels start at 104.1 and its values 35 mm further on, at 139.1.
            COMPARE_MM(device.findText("Table:")->at.topLeft(), QPointF(104.1, 19));
            COMPARE_MM(device.findText("#012")->at.topLeft(), QPointF(139.1, 27));
        }
        const auto rules = device.of(RecordingDevice::Line);
        QCOMPARE(rules.size(), 1);
        COMPARE_MM(rules[0].at.top(), ruleY);
        QCOMPARE(rules[0].drawWidth, 3);
        // The block leaves the position at the left edge on the rule, with the font no longer
        // bold.
        COMPARE_MM(device.currentPos(), QPointF(15, ruleY));
        QVERIFY(!device.font().bold());
    }

private:
    // The clock that supplies the header's date and time while it is installed.
    ManualClock m_clock;
};

QTEST_MAIN(TestPageEngine)
#include "tst_pageengine.moc"
