/*
 * Tests the parser and decoders that turn a controller's reply into channel values. Replies for
 * the T57 family and for the standard models are built as text, cut into batches the way a port
 * might hand them on, and fed to a ReplyParser. Each batch carries the moment it was found and the
 * look before it. Then the remaining waits are timed out one by one. The verdict, whether the
 * reply was whole, and the slot after commit are checked. Every test shares the global entry
 * Toestel[slot], so each one sets its Type, Idno and Kanalen and calls InstellenToestelProtocol
 * before building a parser, and only commit writes the result into that entry.
 */
#include "core/slots.h"
#include "instruments/decoders.h"
#include "instruments/protocol.h"
#include "platform/clock.h"
#include "support/language.h"
#include "testkit/testhome.h"

#include <QtTest>

namespace {

// The one Toestel entry every test uses; since it is shared, each test sets it up again before it
// runs.
constexpr int slot = 5;
// The line wait given to every ReplyParser; a deadline is the last line's moment plus this, so a
// parser started at 1000 ms first waits until 2500 ms.
constexpr qint64 lineWaitMs = 1500;

// Value, unit, no-value flag and status of a channel in one text.
QString describe(const KanaalGegevens &k)
{
    // Joins the four fields with '|', so a whole channel can be compared in one QCOMPARE;
    // "old|u|1|s" reads as Waarde "old", Eenheid "u", GeenWaarde true, Status "s".
    return k.Waarde + '|' + k.Eenheid + '|' + (k.GeenWaarde ? '1' : '0') + '|' + k.Status;
}

const QString old = QStringLiteral("old|u|1|s");      // a channel the decode left alone
const QString cleared = QStringLiteral("||0|");        // a channel beyond the channel count
// The value and unit are still preset's, but the no-value flag and the status are emptied; rows
// expect this for the first channel when only the acknowledgment or a rejected line came.
const QString flagsCleared = QStringLiteral("old|u|0|"); // status and no-value flag cleared

void preset()
{
    // Writes known values into the slot so that each row can tell which fields commit changed:
    // FoutTeller 3, Defect true, Wachtbeurten 0, Relais "pre", and channels 1 to 4 as "old|u|1|s".
    ToestelGegevens &t = Toestel[slot];
    t.FoutTeller = 3;
    t.Defect = true;
    t.Wachtbeurten = 0;
    t.Relais = QStringLiteral("pre");
    // Channels are indexed from 1 to 4; index 0 is never touched here or compared.
    for (int k = 1; k <= 4; ++k) {
        KanaalGegevens &c = t.Kanaal[size_t(k)];
        c.Waarde = QStringLiteral("old");
        c.Eenheid = QStringLiteral("u");
        c.GeenWaarde = true;
        c.Status = QStringLiteral("s");
    }
}

// Builds one T57-family line: address, date, time, then the fields and CRLF; l57("7.00\tpH\t")
// gives "#001\t12/05/09\t10:15:30\t7.00\tpH\t\r\n". The default address #001 matches the Idno 1
// that t57 runs with.
QByteArray l57(const QByteArray &fields, const QByteArray &address = "#001")
{
    return address + "\t12/05/09\t10:15:30\t" + fields + "\r\n";
}
// A standard-model line puts the time before the date and carries #012, matching the Idno 12 that
// standard runs with.
QByteArray lStd(const QByteArray &fields) { return "#012\t10:15:30\t12/05/09\t" + fields + "\r\n"; }

// The acknowledgment line that opens each reply; the checksum models (T5781, T5751) are given
// ackSum, which has an extra '{' after "<?".
const QByteArray ack57 = "#001\t<?\r\n";
const QByteArray ackSum = "#001\t<?{\r\n";
const QByteArray ackStd = "#012\t<?\r\n";
// The channel 1 text the rows expect after a manual-service line "M\t2\t12/05/09\t10:00\t0": no
// value, no unit, no no-value flag, and the phase and end in the status.
const QString maintenance = QStringLiteral("||0|Maintenance, Phase 2, End 12/05/09 10:00 0");

// The ways a port hands a reply on: the moments its batches are found, each with the look
// before it. A reply is fed as it comes; the parser keeps its place between the batches.
enum class Delivery { Whole, Bytes, Uart, Lines, HeldBusy };
// One piece of a reply: bytes found at ms, after a look at lookBeforeMs that had not yet found
// them. pausesBetweenLines shows that the look before decides whether a late piece still came in
// time.
struct Batch {
    QByteArray bytes;
    qint64 ms;
    qint64 lookBeforeMs;
};
// Cuts a reply into batches for one Delivery. All times are in ms from the send at 0. An empty
// reply gives no batches for Bytes, Uart and Lines, and one empty batch for Whole and HeldBusy.
QList<Batch> deliver(const QByteArray &reply, Delivery how)
{
    QList<Batch> batches;
    // Cuts the reply into chunks of size bytes, found stepMs apart from 10 ms on, each with its
    // look one step earlier; a 20-byte reply as Uart gives batches at 10, 18 and 26 ms, looked
    // before at 2, 10 and 18.
    const auto cut = [&](qsizetype size, qint64 stepMs) {
        for (qsizetype i = 0; i < reply.size(); i += size) {
            // i / size is the chunk's index, so chunk n is found at 10 + n * stepMs.
            const qint64 ms = 10 + stepMs * (i / size);
            batches.append({reply.mid(i, size), ms, ms - stepMs});
        }
    };
    switch (how) {
    // The whole reply in one batch at 10 ms, the look before being the send itself.
    case Delivery::Whole: batches.append({reply, 10, 0}); break;
    case Delivery::Bytes: cut(1, 1); break;
    case Delivery::Uart: cut(8, 8); break;
    case Delivery::Lines: {
        // A line at a time, the controller pausing 200 ms before each.
        qint64 ms = 0;
        // Splits after each '\n'; a tail without one is the last batch. An acknowledgment plus one
        // line gives batches at 200 and 400 ms, looked before at 0 and 200.
        for (qsizetype from = 0; from < reply.size();) {
            const qsizetype lf = reply.indexOf('\n', from);
            const qsizetype end = lf < 0 ? reply.size() : lf + 1;
            batches.append({reply.mid(from, end - from), ms + 200, ms});
            ms += 200;
            from = end;
        }
        break;
    }
    case Delivery::HeldBusy:
        // The program was held past every deadline; its last look was at the send, so what
        // lay in the port came in time.
        batches.append({reply, 10 * lineWaitMs, 0});
        break;
    }
    return batches;
}

// A parser of the slot's reply fed the batches as the line's connection feeds them; then the
// waits that still need a line time out one by one. Returns how many time-outs the judgment
// took.
int feedAndJudge(ReplyParser &p, const QList<Batch> &batches)
{
    for (const Batch &b : batches) {
        p.feed(b.bytes, b.ms, b.lookBeforeMs);
        p.looked(b.ms);
    }
    int timeOuts = 0;
    // Ten time-outs at most, so a parser that never decides cannot hold the test; the caller
    // checks the verdict afterwards.
    while (p.verdict() == ReplyParser::Verdict::NeedsMore && timeOuts < 10) {
        p.looked(p.deadlineMs());
        ++timeOuts;
    }
    return timeOuts;
}

} // namespace

// Data-driven tests: t57 and standard share the columns, the row builder and run, and differ only
// in their rows and in the address passed to run. The TestHome is set to the Dutch locale, which
// is why the expected values show a decimal comma ("7.00" read as "7,00").
class TestDecoders : public QObject {
    Q_OBJECT
    TestHome home{QLocale(QLocale::Dutch, QLocale::Netherlands)};

    // The columns every decoder row fills: counts is whether the verdict is Read; failures, defect
    // and relais are FoutTeller, Defect and Relais after commit; expected holds the describe text
    // of channels 1 to 4.
    void columns()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("defect");
        QTest::addColumn<QString>("relais");
        QTest::addColumn<QStringList>("expected");
        // Judged at its last line, without a time-out, and read whole: the next frame may go
        // after a short rest.
        QTest::addColumn<bool>("whole");
    }

    // One row per delivery for every case: whatever way the bytes come, the parser judges the
    // reply alike.
    struct Case {
        // The fields follow the order of the columns; failures defaults to 0 and defect to false,
        // which rows that are read leave as they are.
        const char *name;
        QByteArray model;
        int channels;
        QByteArray reply;
        bool counts;
        int failures = 0;
        bool defect = false;
        QString relais;
        QStringList expected;
        bool whole;
    };
    // Each case gives five rows, one per Delivery, named "case, way". The delivery is stored as
    // int because that is the column's type, and run turns it back into a Delivery.
    static void rows(std::initializer_list<Case> cases)
    {
        const std::pair<Delivery, const char *> deliveries[] = {
            {Delivery::Whole, "whole"},  {Delivery::Bytes, "bytes"},
            {Delivery::Uart, "uart"},    {Delivery::Lines, "lines, 200 ms apart"},
            {Delivery::HeldBusy, "found after a held loop"}};
        for (const Case &c : cases)
            for (const auto &[delivery, how] : deliveries)
                QTest::addRow("%s, %s", c.name, how)
                    << c.model << c.channels << c.reply << int(delivery) << c.counts
                    << c.failures << c.defect << c.relais << c.expected << c.whole;
    }

    // idno is the address the replies carry: 1 for the T57 rows, 12 for the standard rows.
    void run(int idno)
    {
        QFETCH(QByteArray, model);
        QFETCH(int, channels);
        QFETCH(QByteArray, reply);
        QFETCH(int, delivery);
        QFETCH(bool, counts);
        QFETCH(int, failures);
        QFETCH(bool, defect);
        QFETCH(QString, relais);
        QFETCH(QStringList, expected);
        QFETCH(bool, whole);

        // Sets the model, address and channel count first, since InstellenToestelProtocol is
        // called with the slot after they are set.
        ToestelGegevens &t = Toestel[slot];
        t.Type = QString::fromLatin1(model);
        t.Idno = idno;
        t.Kanalen = qint16(channels);
        InstellenToestelProtocol(slot);
        // preset comes after the protocol setup, so every run starts from the same known values.
        preset();
        // A copy, used to check that feeding leaves channel 1 alone and that Naam is the same
        // after commit.
        const ToestelGegevens before = t;

        // Started at 0 ms, the moment of the send that the batch times count from.
        ReplyParser p(slot, 0, lineWaitMs);
        const QList<Batch> batches = deliver(reply, Delivery(delivery));
        // Until it is judged, the slot is as it was.
        for (const Batch &b : batches) {
            p.feed(b.bytes, b.ms, b.lookBeforeMs);
            p.looked(b.ms);
            // Each batch in turn must leave channel 1 as it was; only commit may write the slot.
            QCOMPARE(describe(t.Kanaal[1]), describe(before.Kanaal[1]));
        }
        // Only time-outs remain, since every batch has already been fed.
        const int timeOuts = feedAndJudge(p, {});
        QVERIFY(p.verdict() != ReplyParser::Verdict::NeedsMore);
        QCOMPARE(p.verdict() == ReplyParser::Verdict::Read, counts);
        // A reply judged whole must have needed no time-out. Any reply needs two at most: one for
        // the opening and one for a line.
        QCOMPARE(p.whole(), whole);
        if (whole)
            QCOMPARE(timeOuts, 0);
        // However bad the line, a reply is judged after the opening and one line at most.
        QVERIFY(timeOuts <= 2);
        // Writes the judged reply into Toestel[slot]; everything checked below is read after this
        // call.
        p.commit();
        QCOMPARE(t.FoutTeller, failures);
        QCOMPARE(t.Defect, defect);
        if (defect)
            QCOMPARE(t.Wachtbeurten, qint16(5));
        QCOMPARE(t.Relais, relais);
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(describe(t.Kanaal[size_t(k)]), expected[k - 1]);
        // The decoding never renames the slot.
        QCOMPARE(t.Naam, before.Naam);
    }

private slots:
    // Loads language 0, which the code names english; the status texts in the rows, such as
    // "Maintenance", are in English. The manual clock is installed for all tests.
    void initTestCase()
    {
        qint16 english = 0;
        LaadTaal(english);
        Clock::install(&m_clock);
    }
    // Removes the clock before m_clock goes away with the test object.
    void cleanupTestCase() { Clock::install(nullptr); }

    void t57_data()
    {
        columns();
        const QByteArray silent;
        // A complete, well-formed reply, but from address #002, used where this controller's reply
        // must not be taken.
        const QByteArray otherReply = "#002\t<?\r\n" + l57("7.00\tpH\t25.1\t\xf8" "C\t", "#002");
        // Among these rows, the exponent rows differ in unit as well: "1.5E-03" with mS is
        // expected as g/l, while "1.5E+03" keeps mS.
        rows({
            {.name = "value and second value", .model = "T574", .channels = 2,
             .reply = ack57 + l57("7.00\tpH\t25.1\t\xf8" "C\tREL1"), .counts = true,
             .relais = "1---", .expected = {"7,00|pH|0|CH1:  ", "25,1|°C|0|s", cleared, cleared},
             .whole = true},
            {.name = "second value without reading", .model = "T578", .channels = 2,
             .reply = ack57 + l57("7.00\tpH\t--\t\xf8" "C\t"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", "--|°C|1|s", cleared, cleared}, .whole = true},
            {.name = "empty second value, next line never comes", .model = "T574", .channels = 2,
             .reply = ack57 + l57("7.00\tpH\t\t\tREL2"), .counts = true, .relais = "-2--",
             .expected = {"7,00|pH|0|CH1:  ", flagsCleared, old, old}, .whole = false},
            {.name = "no reading", .model = "T574", .channels = 1,
             .reply = ack57 + l57("--\tpH\t\t\t"), .counts = true, .relais = "----",
             .expected = {"--|pH|1|", cleared, cleared, cleared}, .whole = true},
            {.name = "no reading, padded", .model = "T578", .channels = 2,
             .reply = ack57 + l57("---\tpH\t---\tpH\t"), .counts = true, .relais = "----",
             .expected = {"---|pH|1|", "---|pH|1|s", cleared, cleared}, .whole = true},
            {.name = "negative exponent", .model = "T574", .channels = 1,
             .reply = ack57 + l57("1.5E-03\tmS\t\t\t"), .counts = true, .relais = "----",
             .expected = {"1,5E-03|g/l|0|", cleared, cleared, cleared}, .whole = true},
            {.name = "positive exponent", .model = "T574", .channels = 1,
             .reply = ack57 + l57("1.5E+03\tmS\t\t\t"), .counts = true, .relais = "----",
             .expected = {"1,5E+03|mS|0|", cleared, cleared, cleared}, .whole = true},
            {.name = "stop", .model = "T574", .channels = 1,
             .reply = ack57 + l57("7.00\tpH\t\t\tSTOP"), .counts = true, .relais = "STOP",
             .expected = {"7,00|pH|0| ", cleared, cleared, cleared}, .whole = true},
            {.name = "relays", .model = "T574", .channels = 1,
             .reply = ack57 + l57("7.00\tpH\t\t\tREL1 REL3"), .counts = true, .relais = "1-3-",
             .expected = {"7,00|pH|0|CH1:    ", cleared, cleared, cleared}, .whole = true},
            {.name = "manual service on the first line", .model = "T574", .channels = 2,
             .reply = ack57 + l57("M\t2\t12/05/09\t10:00\t0"), .counts = false, .failures = 3,
             .relais = "----", .expected = {maintenance, cleared, cleared, cleared},
             .whole = false},
            {.name = "manual service on a later line", .model = "T574", .channels = 4,
             .reply = ack57 + l57("7.00\tpH\t25.1\t\xf8" "C\t") + l57("M\t2\t12/05/09\t10:00\t0"),
             .counts = true, .relais = "----", .expected = {maintenance, cleared, cleared, cleared},
             .whole = true},
            {.name = "checksum model", .model = "T5781", .channels = 2,
             .reply = ackSum + l57("7.00\tpH\t25.1\t\xf8" "C\tREL4"), .counts = true,
             .relais = "---4", .expected = {"7,00|pH|0|CH1:  ", "25,1|°C|0|s", cleared, cleared},
             .whole = true},
            {.name = "noise before the acknowledgment", .model = "T574", .channels = 1,
             .reply = "\x15zz" + ack57 + l57("7.00\tpH\t\t\t"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", cleared, cleared, cleared}, .whole = true},
            // Every channel but the last has a line of its own; the last is each line's
            // second value.
            {.name = "T575 with 3 channels", .model = "T575", .channels = 3,
             .reply = ack57 + l57("7.00\tpH\t25.1\t\xf8" "C\tREL1") +
                      l57("8.00\tpH\t25.2\t\xf8" "C\t"),
             .counts = true, .relais = "1---",
             .expected = {"7,00|pH|0|CH1:  ", "8,00|pH|0|", "25,2|°C|0|s", cleared}, .whole = true},
            {.name = "T5751 keeps the last channel's no-value mark", .model = "T5751",
             .channels = 2, .reply = ackSum + l57("7.00\tpH\t--\t\xf8" "C\t"), .counts = true,
             .relais = "----", .expected = {"7,00|pH|0|", "--|°C|1|s", cleared, cleared},
             .whole = true},
            // Lines that mix one channel and two a line: whole at the line that fills the
            // last channel, each value in its own channel.
            {.name = "4 channels, the first line without a second value", .model = "T574",
             .channels = 4,
             .reply = ack57 + l57("1\tpH\t\t\t") + l57("2\tpH\t3\tmV\t") + l57("4\tpH\t\t\t"),
             .counts = true, .relais = "----",
             .expected = {"1|pH|0|", "2|pH|0|", "3|mV|0|s", "4|pH|0|"}, .whole = true},
            {.name = "4 channels, only the first line with a second value", .model = "T574",
             .channels = 4,
             .reply = ack57 + l57("1\tpH\t2\tmV\t") + l57("3\tpH\t\t\t") + l57("4\tpH\t\t\t"),
             .counts = true, .relais = "----",
             .expected = {"1|pH|0|", "2|mV|0|s", "3|pH|0|", "4|pH|0|"}, .whole = true},
            // A code that only begins with "T57" is still read by the T57 family's decoder.
            {.name = "unknown code beginning with T57", .model = "T57", .channels = 2,
             .reply = ack57 + l57("7.00\tpH\t25.1\t\xf8" "C\t"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", "25,1|°C|0|s", cleared, cleared}, .whole = true},
            {.name = "silent", .model = "T574", .channels = 2, .reply = silent, .counts = false,
             .failures = 5, .relais = "pre", .expected = {old, old, old, old}, .whole = false},
            {.name = "acknowledgment only", .model = "T574", .channels = 2, .reply = ack57,
             .counts = false, .failures = 3, .relais = "----",
             .expected = {flagsCleared, old, old, old}, .whole = false},
            // Another controller's reply is not this one's: its lines are let pass, and the
            // wait for this one's acknowledgment runs out as for a silent controller.
            {.name = "wrong address", .model = "T574", .channels = 2, .reply = otherReply,
             .counts = false, .failures = 5, .relais = "pre", .expected = {old, old, old, old},
             .whole = false},
            {.name = "another controller's reply first", .model = "T574", .channels = 1,
             .reply = otherReply + ack57 + l57("7.00\tpH\t\t\t"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", cleared, cleared, cleared}, .whole = true},
            {.name = "wrong address on the channel line", .model = "T574", .channels = 2,
             .reply = ack57 + l57("7.00\tpH\t\t\t", "#002"), .counts = false, .failures = 3,
             .relais = "pre", .expected = {flagsCleared, old, old, old}, .whole = false},
            // The address number of a line is read as a number, however it is written.
            {.name = "address #0001", .model = "T574", .channels = 1,
             .reply = ack57 + l57("7.00\tpH\t\t\t", "#0001"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", cleared, cleared, cleared}, .whole = true},
            {.name = "address #+01", .model = "T574", .channels = 1,
             .reply = ack57 + l57("7.00\tpH\t\t\t", "#+01"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", cleared, cleared, cleared}, .whole = true},
            {.name = "address #1.0", .model = "T574", .channels = 1,
             .reply = ack57 + l57("7.00\tpH\t\t\t", "#1.0"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", cleared, cleared, cleared}, .whole = true},
            {.name = "address #0000000001", .model = "T574", .channels = 1,
             .reply = ack57 + l57("7.00\tpH\t\t\t", "#0000000001"), .counts = true,
             .relais = "----", .expected = {"7,00|pH|0|", cleared, cleared, cleared},
             .whole = true},
            {.name = "garbage", .model = "T574", .channels = 2,
             .reply = QByteArray("\x15\x80?@\x1b[2J~*#\r\n%&\x7f noise"), .counts = false,
             .failures = 5, .relais = "pre", .expected = {old, old, old, old}, .whole = false},
            {.name = "truncated line", .model = "T574", .channels = 2,
             .reply = ack57 + l57("7.00\tpH\t25.1\t\xf8" "C\t").left(20), .counts = false,
             .failures = 3, .relais = "----", .expected = {flagsCleared, old, old, old},
             .whole = false},
            {.name = "malformed first line: date", .model = "T574", .channels = 2,
             .reply = ack57 + "#001\t2012-05-09\t10:15:30\t7.00\tpH\t\t\t\r\n", .counts = false,
             .failures = 3, .relais = "pre", .expected = {flagsCleared, old, old, old},
             .whole = false},
            {.name = "malformed first line: time", .model = "T574", .channels = 2,
             .reply = ack57 + "#001\t12/05/09\t101530\t7.00\tpH\t\t\t\r\n", .counts = false,
             .failures = 3, .relais = "pre", .expected = {flagsCleared, old, old, old},
             .whole = false},
            // The acknowledgment again where a channel line is due takes the channels from the
            // start: the line after it is not in the text then, and the reply is rejected.
            {.name = "acknowledgment again", .model = "T574", .channels = 1,
             .reply = ack57 + ack57 + l57("7.00\tpH\t\t\t"), .counts = false, .failures = 3,
             .relais = "pre", .expected = {flagsCleared, old, old, old}, .whole = false},
        });
    }
    // The T57 rows carry address #001.
    void t57() { run(1); }

    void standard_data()
    {
        columns();
        const QByteArray silent;
        // A reply from address #013, while the slot's controller answers as #012.
        const QByteArray otherReply = "#013\t<?\r\n#013\t10:15:30\t12/05/09\t7.00\tpH\t25.1\t\r\n";
        rows({
            {.name = "value and temperature", .model = "T542", .channels = 2,
             .reply = ackStd + lStd("7.00\tpH\t25.1\tREL 1"), .counts = true, .relais = "1---",
             .expected = {"7,00|pH|0|CH1:  ", "25,1|°C|0|s", cleared, cleared}, .whole = true},
            {.name = "temperature without reading", .model = "T512", .channels = 2,
             .reply = ackStd + lStd("7.00\tpH\t99999\t"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", "99999|°C|1|s", cleared, cleared}, .whole = true},
            {.name = "empty temperature, next line never comes", .model = "T542", .channels = 2,
             .reply = ackStd + lStd("7.00\tpH\t\tREL 2"), .counts = true, .relais = "-2--",
             .expected = {"7,00|pH|0|CH1:  ", flagsCleared, old, old}, .whole = false},
            {.name = "no reading", .model = "T542", .channels = 1,
             .reply = ackStd + lStd("99999\tpH\t\t"), .counts = true, .relais = "----",
             .expected = {"99999|pH|1|", cleared, cleared, cleared}, .whole = true},
            {.name = "no reading, padded", .model = "T552", .channels = 1,
             .reply = ackStd + lStd("999999\tpH\t"), .counts = true, .relais = "----",
             .expected = {"999999|pH|1|", cleared, cleared, cleared}, .whole = true},
            {.name = "negative exponent", .model = "T542", .channels = 1,
             .reply = ackStd + lStd("1.5E-03\tmS\t\t"), .counts = true, .relais = "----",
             .expected = {"1,5E-03|g/l|0|", cleared, cleared, cleared}, .whole = true},
            {.name = "positive exponent", .model = "T542", .channels = 1,
             .reply = ackStd + lStd("1.5E+03\tmS\t\t"), .counts = true, .relais = "----",
             .expected = {"1,5E+03|mS|0|", cleared, cleared, cleared}, .whole = true},
            {.name = "stop", .model = "T542", .channels = 1,
             .reply = ackStd + lStd("7.00\tpH\t\tSTOP"), .counts = true, .relais = "STOP",
             .expected = {"7,00|pH|0| ", cleared, cleared, cleared}, .whole = true},
            {.name = "relays", .model = "T542", .channels = 1,
             .reply = ackStd + lStd("7.00\tpH\t\tREL 1 REL 4"), .counts = true, .relais = "1--4",
             .expected = {"7,00|pH|0|CH1:    ", cleared, cleared, cleared}, .whole = true},
            {.name = "T57 relay words do not count", .model = "T542", .channels = 1,
             .reply = ackStd + lStd("7.00\tpH\t\tREL1"), .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|CH1: REL1", cleared, cleared, cleared}, .whole = true},
            // In manual service the controller sends no time: the slot is shown in manual
            // service.
            {.name = "manual service", .model = "T542", .channels = 2,
             .reply = ackStd + "#012\tM\r\n", .counts = false, .failures = 4, .defect = true,
             .relais = "pre", .expected = {flagsCleared, old, old, old}, .whole = false},
            {.name = "malformed first line: time", .model = "T542", .channels = 2,
             .reply = ackStd + "#012\t1:15:30\t12/05/09\t7.00\tpH\t\t\r\n", .counts = false,
             .failures = 4, .defect = true, .relais = "pre",
             .expected = {flagsCleared, old, old, old}, .whole = false},
            {.name = "malformed first line: date", .model = "T542", .channels = 2,
             .reply = ackStd + "#012\t10:15:30\t120509\t7.00\tpH\t\t\r\n", .counts = false,
             .failures = 4, .defect = true, .relais = "pre",
             .expected = {flagsCleared, old, old, old}, .whole = false},
            {.name = "silent", .model = "T542", .channels = 2, .reply = silent, .counts = false,
             .failures = 5, .relais = "pre", .expected = {old, old, old, old}, .whole = false},
            {.name = "acknowledgment only", .model = "T542", .channels = 2, .reply = ackStd,
             .counts = false, .failures = 3, .relais = "pre",
             .expected = {flagsCleared, old, old, old}, .whole = false},
            {.name = "wrong address", .model = "T542", .channels = 2, .reply = otherReply,
             .counts = false, .failures = 5, .relais = "pre", .expected = {old, old, old, old},
             .whole = false},
            {.name = "garbage", .model = "T542", .channels = 2,
             .reply = QByteArray("\x15\x80?@\x1b[2J~*#\r\n%&\x7f noise"), .counts = false,
             .failures = 5, .relais = "pre", .expected = {old, old, old, old}, .whole = false},
            {.name = "truncated line", .model = "T542", .channels = 2,
             .reply = ackStd + lStd("7.00\tpH\t25.1\t").left(20), .counts = false, .failures = 3,
             .relais = "pre", .expected = {flagsCleared, old, old, old}, .whole = false},
            {.name = "T552 has no temperature", .model = "T552", .channels = 2,
             .reply = ackStd + lStd("7.00\tpH\tREL 1") + lStd("8.00\tmV\t"), .counts = true,
             .relais = "1---", .expected = {"7,00|pH|0|CH1:  ", "8,00|mV|0|", cleared, cleared},
             .whole = true},
            {.name = "T512 with 4 channels, two lines without temperature", .model = "T512",
             .channels = 4, .reply = ackStd + lStd("7.00\tpH\t\t") + lStd("8.00\tpH\t\t"),
             .counts = true, .relais = "----",
             .expected = {"7,00|pH|0|", "8,00|pH|0|", flagsCleared, old}, .whole = false},
            {.name = "temperature after the fourth channel has no place", .model = "T512",
             .channels = 4,
             .reply = ackStd + lStd("1\tpH\t\t") + lStd("2\tpH\t\t") + lStd("3\tpH\t\t") +
                      lStd("4\tpH\t5\t"),
             .counts = true, .relais = "----",
             .expected = {"1|pH|0|", "2|pH|0|", "3|pH|0|", "4|pH|0|"}, .whole = true},
            // Lines that mix: whole at the line that fills the last channel.
            {.name = "4 channels, the first line without temperature", .model = "T512",
             .channels = 4,
             .reply = ackStd + lStd("1\tpH\t\t") + lStd("2\tpH\t3\t") + lStd("4\tpH\t\t"),
             .counts = true, .relais = "----",
             .expected = {"1|pH|0|", "2|pH|0|", "3|°C|0|s", "4|pH|0|"}, .whole = true},
            {.name = "4 channels, only the first line with temperature", .model = "T542",
             .channels = 4,
             .reply = ackStd + lStd("1\tpH\t2\t") + lStd("3\tpH\t\t") + lStd("4\tpH\t\t"),
             .counts = true, .relais = "----",
             .expected = {"1|pH|0|", "2|°C|0|s", "3|pH|0|", "4|pH|0|"}, .whole = true},
        });
    }
    // The standard rows carry address #012.
    void standard() { run(12); }

    // A pause between two lines counts from the moment the line before came: within the
    // time-out the reply is read on, beyond it the reading counts with what came. A line found
    // late because the program was held busy came in time when the look before it was in
    // time.
    void pausesBetweenLines_data()
    {
        // The second line comes at 200 ms, so with a 1500 ms wait the third is due by 1700 ms.
        QTest::addColumn<QList<int>>("found");      // when each line was found
        // The moment of the last look that had not yet found the line.
        QTest::addColumn<QList<int>>("lookBefore"); // the look before each
        QTest::addColumn<QString>("channel2");
        QTest::addColumn<bool>("whole");
        // The third line at 1650 ms is 1450 ms after the second, within the wait; past the
        // time-out, it comes at 1750 ms and its look before, at 1710, is past 1700 as well. Found
        // late at 4000 ms, its look before at 1600 was in time, so the line still counts.
        QTest::newRow("within the time-out") << QList<int>{100, 200, 1650} << QList<int>{0, 100, 1600}
                                             << "8,00|pH|0|" << true;
        QTest::newRow("past the time-out") << QList<int>{100, 200, 1750} << QList<int>{0, 100, 1710}
                                           << QString(flagsCleared) << false;
        QTest::newRow("found late, looked in time")
            << QList<int>{100, 200, 4000} << QList<int>{0, 100, 1600} << "8,00|pH|0|" << true;
    }
    // A T552 with two channels sends one value a line, so channel 2 depends only on the third
    // line.
    void pausesBetweenLines()
    {
        QFETCH(QList<int>, found);
        QFETCH(QList<int>, lookBefore);
        QFETCH(QString, channel2);
        QFETCH(bool, whole);
        ToestelGegevens &t = Toestel[slot];
        t.Type = QStringLiteral("T552");
        t.Idno = 12;
        t.Kanalen = 2;
        InstellenToestelProtocol(slot);
        preset();
        const QByteArray lines[] = {ackStd, lStd("7.00\tpH\t"), lStd("8.00\tpH\t")};
        ReplyParser p(slot, 0, lineWaitMs);
        for (int i = 0; i < 3; ++i) {
            // Looks between the lines found nothing.
            p.looked(lookBefore[i]);
            p.feed(lines[i], found[i], lookBefore[i]);
            p.looked(found[i]);
        }
        // Times out whatever wait is still open.
        feedAndJudge(p, {});
        // All three rows are read; only whether the reply is whole and what channel 2 holds
        // differ.
        QCOMPARE(p.verdict(), ReplyParser::Verdict::Read);
        QCOMPARE(p.whole(), whole);
        p.commit();
        QCOMPARE(describe(t.Kanaal[2]), channel2);
    }

    // Until a line end comes, the parser waits for its deadline: the opening's counts from the
    // send, each line's from the line before.
    void deadlineFollowsTheLines()
    {
        ToestelGegevens &t = Toestel[slot];
        t.Type = QStringLiteral("T552");
        t.Idno = 12;
        t.Kanalen = 2;
        InstellenToestelProtocol(slot);
        // Started at 1000 ms, so the opening's deadline is 2500 ms.
        ReplyParser p(slot, 1000, lineWaitMs);
        QCOMPARE(p.deadlineMs(), 1000 + lineWaitMs);
        // Only "#012", not a full line, so the deadline stays with the send.
        p.feed(ackStd.left(4), 1100, 1000);
        QCOMPARE(p.verdict(), ReplyParser::Verdict::NeedsMore);
        QCOMPARE(p.deadlineMs(), 1000 + lineWaitMs);
        // The line end of the acknowledgment moves the deadline to 1300 + 1500 = 2800 ms.
        p.feed(ackStd.mid(4), 1300, 1100);
        QCOMPARE(p.deadlineMs(), 1300 + lineWaitMs);
        p.feed(lStd("7.00\tpH\t"), 1900, 1300);
        QCOMPARE(p.deadlineMs(), 1900 + lineWaitMs);
        // The second line fills the last channel, and a foreign acknowledgment follows in the same
        // batch.
        p.feed(lStd("8.00\tpH\t") + "#099\t<?\r\n", 2000, 1900);
        QCOMPARE(p.verdict(), ReplyParser::Verdict::Read);
        QVERIFY(p.whole());
        // What came after the reply is not the reply's.
        QCOMPARE(p.taken(), (ackStd + lStd("7.00\tpH\t") + lStd("8.00\tpH\t")).size());
    }
    // Tests the number field reader alone: a value with a decimal comma, the no-value marks 99999
    // and -99999 (both kept as "99999"), and an empty field.
    void downloadNumbers_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("waarde");
        QTest::addColumn<bool>("geenWaarde");
        QTest::newRow("number") << QByteArray("25.10\t") << "25,1" << false;
        QTest::newRow("no reading") << QByteArray("99999\t") << "99999" << true;
        QTest::newRow("no reading, padded") << QByteArray("-99999\t") << "99999" << true;
        QTest::newRow("empty") << QByteArray("\t") << "" << false;
    }
    // LezenWaardeGetal takes the field and its tab from the front of text, leaving "rest". It sets
    // Waarde, GeenWaarde and Tijdstip, and Eenheid stays "pH".
    void downloadNumbers()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, waarde);
        QFETCH(bool, geenWaarde);
        Toestel[slot].Type = QStringLiteral("T542");
        Toestel[slot].Idno = 12;
        Toestel[slot].Kanalen = 1;
        InstellenToestelProtocol(slot);
        // Waarde starts as "previous", so the empty row shows that an empty field empties the
        // value rather than keeping it.
        KanaalGegevens k;
        k.Waarde = "previous";
        k.Eenheid = "pH";
        QByteArray text = field + "rest";
        const QDateTime when(QDate(2026, 2, 2), QTime(9, 0));
        LezenWaardeGetal(k, text, when, slot);
        QCOMPARE(k.Waarde, waarde);
        QCOMPARE(k.GeenWaarde, geenWaarde);
        QCOMPARE(k.Eenheid, QStringLiteral("pH"));
        QCOMPARE(k.Tijdstip, when);
        QCOMPARE(text, QByteArray("rest"));
    }

    // A reading is stamped with the whole second its acknowledgment came in, as the data file
    // writes it.
    void stampedToTheSecond_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::newRow("on the second") << QTime(10, 15, 30);
        QTest::newRow("just after") << QTime(10, 15, 30, 1);
        QTest::newRow("just before the next") << QTime(10, 15, 30, 999);
        QTest::newRow("before midnight") << QTime(23, 59, 59, 500);
    }
    // The manual clock stands at the given moment while the parser is built and the reply fed.
    // m_clock is back before commit, so the stamp must come from when the acknowledgment was
    // taken. 10:15:30.999 must become 10:15:30.
    void stampedToTheSecond()
    {
        QFETCH(QTime, time);
        const QDate day(2026, 3, 4);
        ManualClock clock(QDateTime(day, time));
        Clock::install(&clock);
        ToestelGegevens &t = Toestel[slot];
        t.Type = QStringLiteral("T574");
        t.Idno = 1;
        t.Kanalen = 1;
        InstellenToestelProtocol(slot);
        // The send moment, the find and the look all share the clock's one moment, so the reply is
        // judged within the feed.
        ReplyParser p(slot, clock.monotonicMs(), lineWaitMs);
        p.feed(ack57 + l57("7.00\tpH\t\t\t"), clock.monotonicMs(), clock.monotonicMs());
        // Put back before clock leaves scope, and before commit, so any time read at commit would
        // be m_clock's.
        Clock::install(&m_clock);
        QCOMPARE(p.verdict(), ReplyParser::Verdict::Read);
        p.commit();
        QCOMPARE(t.Kanaal[1].Tijdstip,
                 QDateTime(day, QTime(time.hour(), time.minute(), time.second())));
    }

private:
    // The clock installed for every test that does not set its own.
    ManualClock m_clock;
};

// Runs the tests without a GUI application object, since nothing here shows a widget.
QTEST_GUILESS_MAIN(TestDecoders)
#include "tst_decoders.moc"
