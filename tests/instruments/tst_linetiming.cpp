// A real line's timing: replies paced at the baud rate, a controller whose reply the decoder
// gives up on before its end, and a program held busy past the reply wait. A reply belongs to
// the frame it answers.
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/connection.h"
#include "instruments/decoders.h"
#include "instruments/pollloop.h"
#include "instruments/protocol.h"
#include "instruments/transport.h"
#include "platform/clock.h"
#include "platform/pump.h"
#include "platform/serialport.h"
#include "simline.h"
#include "testkit/testhome.h"

#include <QElapsedTimer>
#include <QProcess>
#include <memory>
#include <QtTest>
#include <unistd.h>

using namespace Hoofdmodule;

namespace {

struct Healthy {
    int slot;
    const char *model;
    int channels;
};

QString instrumentSim() { return QStringLiteral(QLV2_BINARY_DIR "/tools/instrument-sim/instrument-sim"); }

} // namespace

Q_DECLARE_METATYPE(Sim::Delivery)

// How an exchange ended, and how one was cut short.
enum End { Rejected, CutShort, WholeAfterAnEarlyResend };
enum Cut { SettingsCancelled, MeasureOffThenTransfer };

class TestLineTiming : public QObject {
    Q_OBJECT
    TestHome home;
private slots:
    void cleanup()
    {
        resetLoop();
        Baudrate = QStringLiteral("9600");
    }

    // Beside a controller whose reply the decoder gives up on before its last line is on the
    // wire (a one-channel T5751, never read), or one that sends a line more than its channels
    // take, every other controller reads in every cycle: the next frame waits for the rest of
    // that reply to pass instead of taking it for its own answer.
    void healthyControllersReadEveryCycle_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("lineTooMany");
        QTest::addColumn<Sim::Delivery>("delivery");
        QTest::addColumn<int>("pauseMs");
        for (int baud : {9600, 38400}) {
            QTest::addRow("rejected at its first line, %d baud", baud)
                << baud << false << Sim::Delivery::Uart << 0;
            QTest::addRow("a line too many, %d baud", baud)
                << baud << true << Sim::Delivery::Uart << 0;
        }
        // The other ways a port hands bytes on, and controllers pausing between their lines,
        // are the line-pause tests' (tst_linepauses_*), beside every kind of bad controller.
    }
    void healthyControllersReadEveryCycle()
    {
        QFETCH(int, baud);
        QFETCH(bool, lineTooMany);
        QFETCH(Sim::Delivery, delivery);
        QFETCH(int, pauseMs);
        resetLoop();
        // The simulator keeps the line's time in a thread of its own, whatever holds this one.
        SimLine s(27, true);
        s.sim.setBaud(baud);
        s.sim.setDelivery(delivery);
        Sim::Controller &odd = s.sim.add("T5751", 9, lineTooMany ? 2 : 1);
        configureSlot(9, "T5751", 9, lineTooMany ? 2 : 1);
        if (lineTooMany)
            odd.behaviour = Sim::Behaviour::ExtraLine;
        const QList<Healthy> healthy{
            {10, "T512", 1}, {11, "T542", 2}, {12, "T552", 1}, {19, "T512", 1}};
        for (const Healthy &d : healthy) {
            Sim::Controller &c = s.sim.add(d.model, d.slot, d.channels);
            c.channel[0].value = QByteArray::number(d.slot) + ".25";
            configureSlot(d.slot, d.model, d.slot, d.channels);
        }
        for (const auto &c : s.sim.controllers())
            c->linePauseMs = pauseMs;
        QVERIFY(s.open());
        InstrumentConnection::current().MSComm1.setSettings(QStringLiteral("%1,N,8,1").arg(baud));
        Baudrate = QString::number(baud);

        // What each slot showed at the end of its turn, cycle by cycle.
        int cycles = 0;
        QStringList misread;
        QMap<int, int> read;
        wirePollLoopToLine();
        PollHooks &h = pollHooks();
        h.showReading = [&](int slot) {
            if (slot == 9)
                return;
            const ToestelGegevens &t = Toestel[slot];
            const QString expected = QString::number(slot) + QStringLiteral(".25");
            if (t.FoutTeller != 0 || t.Kanaal[1].Waarde != expected)
                misread << QStringLiteral("cycle %1: #%2 errors %3 value '%4'")
                               .arg(cycles)
                               .arg(slot)
                               .arg(t.FoutTeller)
                               .arg(t.Kanaal[1].Waarde);
            else
                ++read[slot];
        };
        h.cycleEnded = [&] {
            if (++cycles > 4)
                ProgrammaStoppen = true;
        };
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, [] { ProgrammaStoppen = true; });
        giveUp.start(60000);
        StartenMeten();
        QVERIFY2(cycles > 4, "the loop stopped before its cycles were done");
        QVERIFY2(misread.isEmpty(), qPrintable(misread.join(QLatin1Char('\n'))));
        for (const Healthy &d : healthy)
            QVERIFY2(read.value(d.slot) >= 4, qPrintable(QStringLiteral("#%1 read %2 times")
                                                             .arg(d.slot)
                                                             .arg(read.value(d.slot))));
        // Each healthy controller got one frame a cycle: none had to be sent again.
        for (const Healthy &d : healthy)
            QCOMPARE(s.sim.framesOf(d.slot).size(), read.value(d.slot));
    }

    // The program held busy (a long print, a big file read) past the reply wait, while the
    // reply lies whole in the port, or its channel lines do: what the first look after the
    // stall finds counts as come in time.
    void lateLookIsNoTimeOut_data()
    {
        QTest::addColumn<bool>("afterAck");
        QTest::newRow("whole reply in the port") << false;
        QTest::newRow("channel lines in the port") << true;
    }
    void lateLookIsNoTimeOut()
    {
        QFETCH(bool, afterAck);
        resetLoop();
        SerialPortTable::setRegistryApplication(QStringLiteral("QLV2-PORTS-linetiming"));
        // A simulator of its own process answers while this one is held.
        QProcess sim;
        QStringList args{QStringLiteral("--controller"), QStringLiteral("T542:12:2")};
        if (afterAck)
            args << QStringLiteral("--run") << QStringLiteral("mode 12 late")
                 << QStringLiteral("--run") << QStringLiteral("late 12 300");
        sim.start(instrumentSim(), args);
        QVERIFY2(sim.waitForReadyRead(10000), "the simulator printed no device path");
        SerialPortTable::bind(28, QString::fromLocal8Bit(sim.readLine().trimmed()));
        InstrumentConnection &line = InstrumentConnection::current();
        line.MSComm1.setPortNumber(28);
        QVERIFY(line.MSComm1.open());
        configureSlot(1, "T542", 12, 2);
        Toestel[1].FoutTeller = 0;

        SendPoll(1);
        ReadResult result = ReadResult::Waiting;
        if (afterAck) {
            // The acknowledgment is read on time; the lines come 300 ms later.
            QTRY_VERIFY_WITH_TIMEOUT(line.receivedBytes().contains("<?"), 1000);
            QCOMPARE(result = tryReadReading(1), ReadResult::Waiting);
        }
        // Held well past the 1.5 s wait, then the event loop runs again.
        ::usleep(2'200'000);
        while ((result = tryReadReading(1)) == ReadResult::Waiting)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        line.MSComm1.close();
        SerialPortTable::unbind(28);
        sim.kill();
        sim.waitForFinished();
        QCOMPARE(result, ReadResult::Counted);
        QCOMPARE(Toestel[1].FoutTeller, 0);
        QCOMPARE(Toestel[1].Kanaal[1].Waarde, QStringLiteral("0.00"));
    }

    // Readings are stamped when their bytes came, not when the reply was judged whole: a
    // controller sending its lines late is stamped at its acknowledgment, as the decoder takes
    // the time right after it.
    void readingStampedWhenItsBytesCame()
    {
        resetLoop();
        SimLine s(30);
        QVERIFY(s.open());
        Sim::Controller &c = s.sim.add("T542", 12, 1);
        c.behaviour = Sim::Behaviour::Late;
        c.lateMs = 200;
        configureSlot(1, "T542", 12, 1);
        SendPoll(1);
        QTRY_VERIFY_WITH_TIMEOUT(InstrumentConnection::current().receivedBytes().contains("<?"), 1000);
        const QDateTime ackCame = s.clock.now();
        // The clock moves on before the lines come.
        s.clock.timerReached(s.clock.monotonicMs() + 1000);
        ReadResult result = ReadResult::Waiting;
        while ((result = tryReadReading(1)) == ReadResult::Waiting)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCOMPARE(result, ReadResult::Counted);
        QCOMPARE(Toestel[1].Kanaal[1].Tijdstip, ackCame);
    }

    // Bytes that come after the port's input was cleared (Data > Log clears it) or after the
    // port was opened again keep the line busy, however many bytes lay unread before.
    void freshBytesAfterAClearKeepTheLineBusy_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("input cleared") << false;
        QTest::newRow("port opened again") << true;
    }
    void freshBytesAfterAClearKeepTheLineBusy()
    {
        QFETCH(bool, reopen);
        resetLoop();
        SimLine s(35);
        QVERIFY(s.open());
        InstrumentConnection &line = InstrumentConnection::current();
        // Slow character times, so that the short rest after a few bytes outlasts the look.
        line.MSComm1.setSettings(QStringLiteral("300,N,8,1"));
        const qint64 longRest = replyTimeoutNs();
        const auto quietSoon = [&] {
            QElapsedTimer t;
            t.start();
            while (line.restInNs(longRest) > 0 && t.elapsed() < 1000)
                QTest::qWait(5);
            return line.restInNs(longRest) == 0;
        };
        s.sim.send(QByteArray(40, 'x'));
        QTRY_COMPARE_WITH_TIMEOUT(line.MSComm1.inBufferCount(), qint64(40), 2000);
        QVERIFY(quietSoon());
        if (reopen) {
            line.MSComm1.close();
            QVERIFY(line.MSComm1.open());
        } else {
            line.clearInput();
        }
        QTest::qWait(100);
        s.sim.send(QByteArray(5, 'y'));
        QTRY_COMPARE_WITH_TIMEOUT(line.MSComm1.inBufferCount(), qint64(5), 2000);
        QVERIFY(line.restInNs(longRest) > 0);
        line.MSComm1.setSettings(QStringLiteral("9600,N,8,1"));
    }

    // After a judged reply that was not read whole, the long rest is owed by a frame to another
    // controller or a command; the controller whose reply it was may be asked again after the
    // short rest (the rest of its reply comes before its next acknowledgment and is dropped
    // there). After an exchange cut short (a dialog, measuring off) nobody knows where the
    // reply stood: every frame owes the long rest. A reply read whole after a re-send that went
    // before the line had rested may answer the frame before: the long rest is owed before a
    // frame to another controller. The rest owed is the line's: closing and opening the port
    // keeps it, and another line owes nothing.
    void restOwedAfterAFailedExchange_data()
    {
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("reopen"); // 0: open all along, 1: the same line, 2: another line
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("longRest");
        QTest::newRow("the same controller") << QByteArray("#007") << 0 << int(Rejected) << false;
        QTest::newRow("another controller") << QByteArray("#008") << 0 << int(Rejected) << true;
        QTest::newRow("a command") << QByteArray() << 0 << int(Rejected) << true;
        QTest::newRow("another controller, port opened again")
            << QByteArray("#008") << 1 << int(Rejected) << true;
        QTest::newRow("the same controller, port opened again")
            << QByteArray("#007") << 1 << int(Rejected) << false;
        QTest::newRow("a command, another line opened") << QByteArray() << 2 << int(Rejected)
                                                        << false;
        QTest::newRow("the same controller after a cut")
            << QByteArray("#007") << 0 << int(CutShort) << true;
        QTest::newRow("the same controller after a cut, port opened again")
            << QByteArray("#007") << 1 << int(CutShort) << true;
        QTest::newRow("another controller after an early re-send read whole")
            << QByteArray("#008") << 0 << int(WholeAfterAnEarlyResend) << true;
        QTest::newRow("the same controller after an early re-send read whole")
            << QByteArray("#007") << 0 << int(WholeAfterAnEarlyResend) << false;
    }
    void restOwedAfterAFailedExchange()
    {
        QFETCH(QByteArray, to);
        QFETCH(int, reopen);
        QFETCH(int, end);
        QFETCH(bool, longRest);
        resetLoop();
        SimLine s(37);
        s.sim.add("T512", 7, 1).behaviour = Sim::Behaviour::Silent;
        QVERIFY(s.open());
        configureSlot(1, "T512", 7, 1);
        InstrumentConnection &line = InstrumentConnection::current();
        using E = InstrumentConnection::ExchangeEnd;
        SendPoll(1);
        line.exchangeEnded(end == CutShort ? E::CutShort : E::Rejected);
        if (end == WholeAfterAnEarlyResend) {
            // Sent again at once, as after a rejected reply; the reply read then may be the
            // late answer to the first frame.
            SendPoll(1);
            line.exchangeEnded(E::Whole);
        }
        Sim::Simulator other;
        if (reopen) {
            line.MSComm1.close();
            if (reopen == 2) {
                QVERIFY(other.start());
                SerialPortTable::bind(s.portNumber, other.devicePath());
            }
            QTest::qWait(50);
            QVERIFY(line.MSComm1.open());
        }
        const qint64 longest = replyTimeoutNs();
        const qint64 rest = line.restInNs(longest, to);
        if (longRest)
            QVERIFY2(rest > longest / 2, qPrintable(QString::number(rest)));
        else
            QVERIFY2(rest < longest / 10, qPrintable(QString::number(rest)));
    }

    // A command's echo is what its caller waited for, but nobody judges whether more of the
    // line is on its way: its bytes rest 20 ms at least, as unasked text does, not the few
    // character times after a poll's reply read whole.
    void echoRestsAsBytesNobodyJudges_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::newRow("a command's echo") << true;
        QTest::newRow("a poll's reply read whole") << false;
    }
    void echoRestsAsBytesNobodyJudges()
    {
        QFETCH(bool, echo);
        resetLoop();
        SimLine s(40);
        QVERIFY(s.open());
        InstrumentConnection &line = InstrumentConnection::current();
        s.sim.send("#017\t<B\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(line.MSComm1.inBufferCount() > 0, 2000);
        const qint64 before = line.lineClockNs();
        line.readInput();
        if (echo)
            line.echoEnded();
        else
            line.exchangeEnded(InstrumentConnection::ExchangeEnd::Whole);
        const qint64 after = line.lineClockNs();
        const qint64 restEnds = after + line.restInNs(replyTimeoutNs());
        if (echo)
            QVERIFY2(restEnds >= before + 20'000'000, qPrintable(QString::number(restEnds - before)));
        else
            QVERIFY2(restEnds <= after + 5'000'000, qPrintable(QString::number(restEnds - after)));
    }

    // A record that falls due while the next frame waits for the line's long rest (after a
    // controller whose replies are always rejected) is written then, between two exchanges, not
    // after the rest and the next controller's exchange.
    void recordDueDuringTheLongRestIsWritten()
    {
        resetLoop();
        SimLine s(38, true);
        s.sim.setBaud(9600);
        s.sim.add("T5751", 9, 1);
        s.sim.add("T512", 10, 1);
        QVERIFY(s.open());
        Clock::install(nullptr);
        configureSlot(1, "T5751", 9, 1);
        configureSlot(2, "T512", 10, 1);
        wirePollLoopToLine();
        PollHooks &h = pollHooks();
        LoggenActief = true;
        // Timers end with the test: none fires into the next one.
        QObject scope;
        bool due = false;
        int sentToBad = 0;
        QStringList events;
        h.recordDue = [&] { return due; };
        h.takeRecord = [&] { due = false; };
        h.writeRecord = [&](const QString &, int) {
            events << QStringLiteral("record");
            return true;
        };
        const auto send = h.sendPoll;
        h.sendPoll = [&](int slot) {
            events << QStringLiteral("poll %1").arg(slot);
            send(slot);
            // Its last try: once it has failed, the frame to the next controller waits for the
            // long rest, and the record falls due meanwhile.
            if (slot == 1 && ++sentToBad == 11)
                QTimer::singleShot(300, &scope, [&] { due = true; });
            if (slot == 2)
                ProgrammaStoppen = true;
        };
        QTimer::singleShot(20000, &scope, [] { ProgrammaStoppen = true; });
        StartenMeten();
        LoggenActief = false;
        QCOMPARE(sentToBad, 11);
        const qsizetype record = events.indexOf(QStringLiteral("record"));
        const qsizetype next = events.indexOf(QStringLiteral("poll 2"));
        QVERIFY2(record >= 0 && next >= 0 && record < next, qPrintable(events.join(u',')));
    }

    // A poll held for a line that never rests goes at most one reply time-out after the hold
    // began; work that holds polling meanwhile (a record's write with its question, a command of
    // the user's) does not use that time up: once it ends, the poll still waits for the rest.
    void workMeanwhileDoesNotUseTheHoldUp()
    {
        resetLoop();
        SimLine s(36, true);
        s.sim.setBaud(9600);
        s.sim.add("T512", 5, 1);
        QVERIFY(s.open());
        Clock::install(nullptr);
        InstrumentConnection &line = InstrumentConnection::current();
        // Slow character times on the port: the bytes keep coming within its short rest.
        line.MSComm1.setSettings(QStringLiteral("300,N,8,1"));
        configureSlot(1, "T512", 5, 1);
        // Six seconds of text that keeps the line busy.
        s.onSim([](Sim::Simulator &sim) { sim.transmit({QByteArray(6000, 'x') + "\r\n"}); });
        QTRY_VERIFY_WITH_TIMEOUT(line.MSComm1.inBufferCount() > 0 || line.MSComm1.unreadInSystem() > 0,
                                 2000);
        wirePollLoopToLine();
        QElapsedTimer sinceStart;
        qint64 frameAtMs = -1;
        pollHooks().sendPoll = [&](int slot) {
            if (frameAtMs < 0)
                frameAtMs = sinceStart.elapsed();
            SendPoll(qint16(slot));
            ProgrammaStoppen = true;
        };
        std::unique_ptr<OpvragenGehouden> work;
        QObject scope;
        QTimer::singleShot(100, &scope, [&] { work = std::make_unique<OpvragenGehouden>(); });
        QTimer::singleShot(2100, &scope, [&] { work.reset(); });
        QTimer::singleShot(15000, &scope, [] { ProgrammaStoppen = true; });
        sinceStart.start();
        StartenMeten();
        MetenActief = false;
        line.MSComm1.setSettings(QStringLiteral("9600,N,8,1"));
        // The hold began anew when the work ended, 2.1 s in: not before 3.6 s.
        QVERIFY2(frameAtMs >= 3400, qPrintable(QString::number(frameAtMs)));
        QVERIFY2(frameAtMs < 6000, qPrintable(QString::number(frameAtMs)));
    }

    // The hold's limit is for a line that keeps busy. Bytes that come after the hold began (the
    // rest of a rejected reply, still on the wire) and then stop leave the frame its whole rest
    // after them, even past the hold's limit; a line still busy at the limit gives way then.
    void holdLimitGivesWayOnlyToABusyLine_data()
    {
        QTest::addColumn<bool>("busyAtTheLimit");
        QTest::newRow("quiet again before the limit") << false;
        QTest::newRow("busy at the limit") << true;
    }
    void holdLimitGivesWayOnlyToABusyLine()
    {
        QFETCH(bool, busyAtTheLimit);
        resetLoop();
        SimLine s(41);
        s.sim.add("T512", 7, 1).behaviour = Sim::Behaviour::Silent;
        QVERIFY(s.open());
        Clock::install(nullptr);
        configureSlot(1, "T512", 7, 1);
        InstrumentConnection &line = InstrumentConnection::current();
        SendPoll(1);
        line.exchangeEnded(InstrumentConnection::ExchangeEnd::Rejected);
        line.disarmReply();
        const qint64 longest = replyTimeoutNs();
        FrameHold hold;
        const qint64 began = line.lineClockNs();
        QVERIFY(hold.mayGoInNs("#008") > longest / 2);
        // A line of the reply, 300 ms into the hold.
        QTest::qWait(300);
        s.sim.send("#007\t12/12/26\t10:00:00\t7.00\tpH\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(line.MSComm1.inBufferCount() > 0, 2000);
        // The bytes came no later than this.
        const qint64 lastBytes = line.lineClockNs();
        line.readInput();
        if (busyAtTheLimit) {
            // Text that keeps coming until past the limit.
            QTimer more;
            QObject::connect(&more, &QTimer::timeout, [&] {
                s.sim.send("x");
                line.readInput();
            });
            more.start(20);
            QTest::qWait(int((began + longest - line.lineClockNs()) / 1'000'000) + 100);
            more.stop();
            // Bytes still arriving as the frame asks.
            s.sim.send("x");
            QTRY_VERIFY_WITH_TIMEOUT(line.MSComm1.inBufferCount() > 0, 2000);
            line.readInput();
            QCOMPARE(hold.mayGoInNs("#008"), 0);
            return;
        }
        QTest::qWait(int((began + longest - line.lineClockNs()) / 1'000'000) + 50);
        const qint64 left = hold.mayGoInNs("#008");
        const qint64 now = line.lineClockNs();
        // The rest after the reply's last bytes is had in full: the frame goes no sooner.
        QVERIFY2(now + left >= lastBytes + longest,
                 qPrintable(QStringLiteral("%1 ms short")
                                .arg((lastBytes + longest - now - left) / 1e6)));
        QVERIFY(left <= longest);
    }

    // A frame waits for a quiet line, and a line that never falls quiet holds it at most one
    // reply time-out; bytes that came before the frame are dropped.
    void frameWaitsForAQuietLine()
    {
        resetLoop();
        SimLine s(31);
        QVERIFY(s.open());
        InstrumentConnection &line = InstrumentConnection::current();
        Sim::Controller &c = s.sim.add("T512", 5, 1);
        configureSlot(1, "T512", 5, 1);
        // Unasked text keeps coming, paced at the line's speed: three seconds of it. The port is
        // set slower than that, so that even a busy machine's pauses between the bytes stay
        // far below the quiet gap.
        line.MSComm1.setSettings(QStringLiteral("300,N,8,1"));
        s.sim.setBaud(9600);
        s.sim.transmit({QByteArray(2900, 'x') + "\r\n"});
        QTRY_VERIFY_WITH_TIMEOUT(line.MSComm1.inBufferCount() > 0 || !line.receivedBytes().isEmpty(),
                                 1000);
        QElapsedTimer held;
        held.start();
        ZendCommando(1, Protocol::PollCommando[1]);
        const qint64 heldMs = held.elapsed();
        QVERIFY2(heldMs >= 1400 && heldMs < 2500, qPrintable(QString::number(heldMs)));
        QCOMPARE(line.receivedBytes(), QByteArray());
        line.MSComm1.setSettings(QStringLiteral("9600,N,8,1"));
        // Once quiet, a frame goes at once.
        QTRY_VERIFY_WITH_TIMEOUT(!s.sim.transmitting(), 5000);
        QTest::qWait(50);
        held.restart();
        ZendCommando(1, Protocol::PollCommando[1]);
        QVERIFY2(held.elapsed() < 50, qPrintable(QString::number(held.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(c.frames.size(), 2, 2000);
    }

    // At 300 baud a T574 pausing 300 ms between its lines takes seconds to reply. An exchange
    // cut short 0.2 s into it (File > Settings closes the port and Cancel opens it again;
    // measuring switched off and Data > Transfer at once) leaves the rest of that reply on the
    // line: no frame goes into it, and none of it reaches the capture.
    void slowReplyCutShort_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("settings dialog, Cancel") << int(SettingsCancelled);
        QTest::newRow("measuring off, then Transfer") << int(MeasureOffThenTransfer);
    }
    void slowReplyCutShort()
    {
        QFETCH(int, cut);
        resetLoop();
        SimLine s(39, true);
        Clock::install(nullptr);
        s.sim.setBaud(300);
        Sim::Controller &c = s.sim.add("T574", 7, 4);
        c.linePauseMs = 300;
        configureSlot(1, "T574", 7, 4);
        QVERIFY(s.open());
        InstrumentConnection &line = InstrumentConnection::current();
        line.MSComm1.setSettings(QStringLiteral("300,N,8,1"));
        Baudrate = QStringLiteral("300");
        wirePollLoopToLine();

        QByteArray captured;
        bool cutDone = false;
        bool replyOverAtTakeOver = false;
        QTimer watch;
        QElapsedTimer sinceFirstFrame;
        connect(&watch, &QTimer::timeout, [&] {
            const int frames = int(s.sim.receivedFrames().size());
            if (frames >= 1 && !sinceFirstFrame.isValid())
                sinceFirstFrame.start();
            if (cutDone || !sinceFirstFrame.isValid() || sinceFirstFrame.elapsed() < 200)
                return;
            cutDone = true;
            if (cut == SettingsCancelled) {
                // The dialog pauses polling and closes the port; Cancel opens it again.
                Hoofdmodule::Bezig = true;
                ZetMetenActief(false);
                line.MSComm1.close();
                QTimer::singleShot(300, &watch, [&] {
                    QVERIFY(line.MSComm1.open());
                    Hoofdmodule::Bezig = false;
                    ZetMetenActief(true);
                });
                // The loop ends once the next poll went.
                connect(&watch, &QTimer::timeout, [&] {
                    if (s.sim.receivedFrames().size() >= 2)
                        Hoofdmodule::ProgrammaStoppen = true;
                });
            } else {
                StartStopMeten();
                TakeOverLine();
                replyOverAtTakeOver = !s.onSim([](Sim::Simulator &sim) { return sim.transmitting(); });
                // What a capture would read for as long as the reply took.
                QElapsedTimer reading;
                reading.start();
                while (reading.elapsed() < 4000) {
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                    line.readInput();
                    captured += line.receivedBytes();
                    line.dropInput();
                }
                Hoofdmodule::ProgrammaStoppen = true;
            }
        });
        watch.start(5);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, [] { Hoofdmodule::ProgrammaStoppen = true; });
        giveUp.start(30000);
        StartenMeten();
        watch.stop();
        line.MSComm1.close();
        Baudrate = QStringLiteral("9600");
        QVERIFY(cutDone);
        if (cut == SettingsCancelled) {
            QVERIFY2(s.sim.receivedFrames().size() >= 2, "no poll after the dialog");
            const QList<QByteArray> into = s.sim.framesIntoReplies();
            QVERIFY2(into.isEmpty(), into.join(' ').constData());
        } else {
            QVERIFY(replyOverAtTakeOver);
            QCOMPARE(captured, QByteArray());
        }
    }
};

QTEST_GUILESS_MAIN(TestLineTiming)
#include "tst_linetiming.moc"
