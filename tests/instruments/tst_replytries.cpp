// A reply is tried when news may have made it whole (a line came, its wait timed out), never
// again on the same bytes: a controller that sends one line a channel, or pauses between its
// lines, costs a try a line at most, not a loop that spins until the line comes. And a reply is
// read at the line that fills its last channel, also when its lines mix one channel and two a
// line: no exchange waits for a line that never comes.
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/connection.h"
#include "instruments/pollloop.h"
#include "platform/clock.h"
#include "simline.h"
#include "testkit/testhome.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QMap>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

struct Model {
    const char *code;
    int channels;
};

// Every model, each with the channels that make its reply longest.
const Model models[] = {{"T512", 4}, {"T542", 2}, {"T552", 3}, {"T574", 4}, {"T578", 3},
                        {"T575", 3}, {"T5741", 4}, {"T5781", 2}, {"T5751", 4}};

int idnoOf(int slot) { return 40 + slot; }

// How a controller's channel lines carry their second values.
enum class Lines { Filled, OneAChannel, FirstAlone, FirstPaired };

// Channel k of each controller sends idno.k.
QByteArray valueOf(int idno, int channel)
{
    return QByteArray::number(idno) + '.' + QByteArray::number(channel);
}

} // namespace

Q_DECLARE_METATYPE(Sim::Delivery)
Q_DECLARE_METATYPE(Lines)

class TestReplyTries : public QObject {
    Q_OBJECT
    TestHome home;
private slots:
    void cleanup()
    {
        resetLoop();
        Baudrate = QStringLiteral("9600");
    }

    void atMostOneTryPerLine_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<Sim::Delivery>("delivery");
        QTest::addColumn<int>("pauseMs");
        const std::pair<Lines, const char *> kinds[] = {
            {Lines::Filled, "second values filled"},
            {Lines::OneAChannel, "one line a channel"},
            {Lines::FirstAlone, "only the first line without a second value"},
            {Lines::FirstPaired, "only the first line with a second value"}};
        for (const auto &[lines, name] : kinds) {
            QTest::addRow("%s, UART groups", name) << lines << Sim::Delivery::Uart << 0;
            QTest::addRow("%s, byte by byte", name) << lines << Sim::Delivery::Bytes << 0;
            QTest::addRow("%s, USB packets", name) << lines << Sim::Delivery::UsbPackets << 0;
            QTest::addRow("%s, 200 ms between lines", name) << lines << Sim::Delivery::Lines << 200;
        }
    }
    void atMostOneTryPerLine()
    {
        QFETCH(Lines, lines);
        QFETCH(Sim::Delivery, delivery);
        QFETCH(int, pauseMs);
        resetLoop();
        SimLine s(43, true);
        s.sim.setBaud(9600);
        s.sim.setDelivery(delivery);
        int slot = 0;
        for (const Model &m : models) {
            ++slot;
            Sim::Controller &c = s.sim.add(m.code, idnoOf(slot), m.channels);
            for (int k = 1; k <= m.channels; ++k)
                c.channel[size_t(k - 1)].value = valueOf(idnoOf(slot), k);
            c.secondValues = lines == Lines::Filled || lines == Lines::FirstAlone;
            c.firstLineDiffers = lines == Lines::FirstAlone || lines == Lines::FirstPaired;
            c.linePauseMs = pauseMs;
            configureSlot(slot, m.code, idnoOf(slot), m.channels);
        }
        QVERIFY(s.open());
        // The line's own time: a controller pausing between its lines must not look silent.
        Clock::install(nullptr);
        Baudrate = QStringLiteral("9600");

        // The lines of each controller's reply as its simulator sends them, and the time they
        // take on the line with the controller's pauses.
        QMap<int, int> linesOf;
        QMap<int, qint64> wireMsOf;
        s.onSim([&](Sim::Simulator &sim) {
            for (int d = 1; d <= slot; ++d) {
                const QByteArray reply = sim.find(idnoOf(d))->normalReply();
                linesOf[d] = int(reply.count('\n'));
                wireMsOf[d] = reply.size() * 10 * 1000 / 9600 + linesOf[d] * pauseMs;
            }
        });

        wirePollLoopToLine();
        PollHooks &h = pollHooks();
        QMap<int, int> tries;
        QElapsedTimer sentAt;
        QStringList slow;
        const auto send = h.sendPoll;
        h.sendPoll = [&](int d) {
            send(d);
            sentAt.start();
        };
        const auto read = h.readReply;
        h.readReply = [&](int d) {
            ++tries[d];
            const ReadResult r = read(d);
            // Read at its last line, not at the time-out of a wait for a line that never comes
            // (1.5 s after the last one): its wire time, and room for a loaded machine.
            if (r != ReadResult::Waiting && sentAt.elapsed() > wireMsOf[d] + 750)
                slow << QStringLiteral("%1: %2 ms for a reply of %3 ms")
                            .arg(Toestel[d].Type)
                            .arg(sentAt.elapsed())
                            .arg(wireMsOf[d]);
            return r;
        };
        int cycles = 0;
        QStringList misread;
        h.showReading = [&](int d) {
            const ToestelGegevens &t = Toestel[d];
            for (int k = 1; k <= t.Kanalen; ++k) {
                const QString expected = QString::fromLatin1(valueOf(idnoOf(d), k));
                if (t.FoutTeller != 0 || t.Kanaal[size_t(k)].Waarde != expected)
                    misread << QStringLiteral("cycle %1: %2 #%3 channel %4: '%5', errors %6")
                                   .arg(cycles)
                                   .arg(t.Type)
                                   .arg(t.Idno)
                                   .arg(k)
                                   .arg(t.Kanaal[size_t(k)].Waarde)
                                   .arg(t.FoutTeller);
            }
        };
        h.cycleEnded = [&] {
            if (++cycles >= 3)
                ProgrammaStoppen = true;
        };
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, [] { ProgrammaStoppen = true; });
        giveUp.start(120000);
        StartenMeten();
        QVERIFY2(cycles >= 3, "the loop stopped before its cycles were done");

        QStringList tooMany;
        for (int d = 1; d <= slot; ++d) {
            const int exchanges = int(s.sim.framesOf(idnoOf(d)).size());
            // Once a line of the reply came, and once its last wait timed out.
            const int allowed = exchanges * (linesOf[d] + 1);
            if (exchanges == 0 || tries[d] > allowed)
                tooMany << QStringLiteral("%1 (%2 lines a reply): %3 tries in %4 exchanges")
                               .arg(Toestel[d].Type)
                               .arg(linesOf[d])
                               .arg(tries[d])
                               .arg(exchanges);
        }
        QVERIFY2(tooMany.isEmpty(), qPrintable(tooMany.join(QLatin1Char('\n'))));
        QVERIFY2(slow.isEmpty(), qPrintable(slow.join(QLatin1Char('\n'))));
        // The T575 models read no more channels than their lines carry: every other value was
        // read where it belongs.
        QVERIFY2(misread.isEmpty(), qPrintable(misread.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestReplyTries)
#include "tst_replytries.moc"
