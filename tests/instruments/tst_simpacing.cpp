// The simulator as a line at a given baud rate: a reply comes in pieces, the acknowledgment first
// and the channel lines after it, as on a real line; unpaced, the whole reply comes at once.
// Read on the pseudo-terminal as the program reads its port, from the library and from the
// program's command line alike. The ways a PC's port hands bytes on (byte by byte, in UART
// groups, a line at a time, in USB packets) and a controller pausing between its lines are
// checked against the time each byte can have crossed the line, with the simulator in a thread
// of its own so that its timing is not this test's.
#include "script.h"
#include "simulator.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What the reading side saw of one reply.
struct Arrival {
    QByteArray bytes;
    int reads = 0;            // reads that found bytes
    qsizetype atAck = -1;     // bytes in when the acknowledgment line was first complete
};

int openRaw(const QString &path)
{
    const int fd = ::open(qPrintable(path), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// Sends the frame and reads until `expected` bytes are in, or ten seconds have passed.
Arrival exchange(int fd, const QByteArray &frame, qsizetype expected, const QByteArray &ack)
{
    Arrival a;
    if (::write(fd, frame.constData(), size_t(frame.size())) != frame.size())
        return a;
    QElapsedTimer waited;
    waited.start();
    while (a.bytes.size() < expected && waited.elapsed() < 10000) {
        QTest::qWait(1);
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        a.bytes.append(buffer, qsizetype(n));
        ++a.reads;
        if (a.atAck < 0 && a.bytes.startsWith(ack))
            a.atAck = a.bytes.size();
    }
    return a;
}

// One read of the slave side: when it returned, on the clock the frame was sent by.
struct Read {
    qint64 ns;
    QByteArray bytes;
};

// Sends the frame and reads, blocked in poll() between reads, until `expected` bytes are in or
// the wait is over. t0 is when the frame started to be written.
QList<Read> timedExchange(int fd, const QByteArray &frame, qsizetype expected, qint64 &t0,
                          int waitMs = 10000)
{
    QList<Read> reads;
    QElapsedTimer clock;
    clock.start();
    // Taken before the write: the other side may read the frame before write() returns here.
    t0 = clock.nsecsElapsed();
    if (::write(fd, frame.constData(), size_t(frame.size())) != frame.size())
        return reads;
    qsizetype in = 0;
    while (in < expected && clock.elapsed() < waitMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        reads.append({clock.nsecsElapsed(), QByteArray(buffer, qsizetype(n))});
        in += n;
    }
    return reads;
}

// Whether byte-by-byte delivery shows in the reads of a reply: somewhere a piece smaller than a
// UART's group that ended mid-line, and two pieces closer together than USB packets can come.
// `idleAfter` says where the line falls idle after so many bytes.
bool showsSingleBytes(const QList<Read> &reads, const std::function<bool(qsizetype)> &idleAfter)
{
    bool midLine = false;
    bool close = false;
    qsizetype through = 0;
    for (qsizetype k = 0; k < reads.size(); ++k) {
        through += reads[k].bytes.size();
        midLine = midLine || (reads[k].bytes.size() < Sim::Simulator::FifoBytes &&
                              !idleAfter(through) && !reads[k].bytes.endsWith('\n'));
        close = close ||
                (k > 0 && reads[k].ns - reads[k - 1].ns < Sim::Simulator::UsbPacketNs / 2);
    }
    return midLine && close;
}

QByteArray joined(const QList<Read> &reads)
{
    QByteArray all;
    for (const Read &r : reads)
        all += r.bytes;
    return all;
}

// A controller's reply with its date and time taken out, as they follow the clock.
QByteArray timeless(QByteArray reply)
{
    static const QRegularExpression stamp(QStringLiteral("\\d\\d[:/]\\d\\d[:/]\\d\\d"));
    return QString::fromLatin1(reply).replace(stamp, QStringLiteral("<stamp>")).toLatin1();
}

QString describe(const QList<Read> &reads, qint64 t0)
{
    QStringList out;
    for (const Read &r : reads)
        out << QStringLiteral("%1 ms: %2 bytes").arg(double(r.ns - t0) / 1e6, 0, 'f', 2)
                   .arg(r.bytes.size());
    return out.join(QLatin1String("; "));
}

// A reply of fixed lines of different lengths, so that order and completeness show.
const QByteArray fixedReply = "#041\t<?\r\n"
                              "#041\tfirst line\t1.11\tpH\t\r\n"
                              "#041\tsecond, a longer line\t22.22\tmS/cm\tREL 2\r\n"
                              "#041\tthird\t-3\tmV\t\r\n";

} // namespace

Q_DECLARE_METATYPE(Sim::Delivery)

class TestSimPacing : public QObject {
    Q_OBJECT
private slots:
    void replyArrivesAsTheLineCarriesIt_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("baud");
        QTest::newRow("unpaced") << "library" << 0;
        QTest::newRow("library, 2400") << "library" << 2400;
        QTest::newRow("script, 2400") << "script" << 2400;
        QTest::newRow("command line, 2400") << "program" << 2400;
    }
    void replyArrivesAsTheLineCarriesIt()
    {
        QFETCH(QString, road);
        QFETCH(int, baud);
        // Four channels of a T575: an acknowledgment and three channel lines.
        Sim::Controller model;
        model.model = "T575";
        model.idno = 41;
        model.channels = 4;
        const QByteArray ack = model.acknowledgment("?");
        const QList<QByteArray> lines = model.channelLines();
        QCOMPARE(lines.size(), 3);
        const qsizetype expected = model.normalReply().size();
        const QByteArray frame = model.address() + "\t>?\r\n";

        Sim::Simulator sim;
        QProcess program;
        QString path;
        if (road == QLatin1String("program")) {
            program.start(QStringLiteral(QLV2_BINARY_DIR "/tools/instrument-sim/instrument-sim"),
                          {QStringLiteral("--controller"), QStringLiteral("T575:41:4"),
                           QStringLiteral("--baud"), QString::number(baud)});
            QVERIFY2(program.waitForReadyRead(10000), "the simulator printed no device path");
            path = QString::fromLocal8Bit(program.readLine().trimmed());
        } else {
            QVERIFY(sim.start());
            sim.add("T575", 41, 4);
            if (road == QLatin1String("script"))
                QCOMPARE(Sim::runScriptLine(sim, "baud " + QByteArray::number(baud)), QString());
            else
                sim.setBaud(baud);
            path = sim.devicePath();
        }
        const int fd = openRaw(path);
        QVERIFY(fd >= 0);
        const Arrival a = exchange(fd, frame, expected, ack);
        ::close(fd);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }

        QCOMPARE(a.bytes.size(), expected);
        QVERIFY(a.bytes.startsWith(ack));
        QVERIFY(a.bytes.endsWith("\r\n"));
        QCOMPARE(a.bytes.count("\r\n"), 1 + lines.size());
        if (baud == 0) {
            QCOMPARE(a.reads, 1);
            return;
        }
        // The acknowledgment could be read while the last channel line was still on its way,
        // and the reply came in many pieces rather than a line at a time.
        QVERIFY2(a.atAck > 0 && a.atAck <= expected - lines.last().size(),
                 qPrintable(QStringLiteral("%1 of %2 bytes in with the acknowledgment")
                                .arg(a.atAck)
                                .arg(expected)));
        QVERIFY2(a.reads > 2 * (1 + lines.size()),
                 qPrintable(QStringLiteral("the reply came in %1 reads").arg(a.reads)));
    }

    // Each delivery at two speeds, with and without a controller pausing between its lines:
    // every byte comes complete and in order, none before it can have crossed the line (the
    // frame first, then the reply, then the pauses), and the pieces are the delivery's.
    void deliveryHandsBytesOnAsThePortDoes_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<Sim::Delivery>("delivery");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("pauseMs");
        const std::pair<const char *, Sim::Delivery> deliveries[] = {
            {"bytes", Sim::Delivery::Bytes},
            {"uart", Sim::Delivery::Uart},
            {"lines", Sim::Delivery::Lines},
            {"usb", Sim::Delivery::UsbPackets}};
        for (const auto &[name, delivery] : deliveries)
            for (int baud : {9600, 38400})
                for (int pause : {0, 30})
                    QTest::addRow("%s, %d baud, pause %d ms", name, baud, pause)
                        << QStringLiteral("library") << delivery << baud << pause;
        QTest::newRow("script: lines, 9600 baud, pause 40 ms")
            << QStringLiteral("script") << Sim::Delivery::Lines << 9600 << 40;
        QTest::newRow("script: usb, 38400 baud")
            << QStringLiteral("script") << Sim::Delivery::UsbPackets << 38400 << 0;
        QTest::newRow("command line: bytes, 9600 baud, pause 20 ms")
            << QStringLiteral("program") << Sim::Delivery::Bytes << 9600 << 20;
        QTest::newRow("command line: usb, 9600 baud")
            << QStringLiteral("program") << Sim::Delivery::UsbPackets << 9600 << 0;
    }
    void deliveryHandsBytesOnAsThePortDoes()
    {
        QFETCH(QString, road);
        QFETCH(Sim::Delivery, delivery);
        QFETCH(int, baud);
        QFETCH(int, pauseMs);
        const char *const names[] = {"bytes", "uart", "lines", "usb"};
        const QByteArray deliveryName = names[int(delivery)];
        const QByteArray frame = "#041\t>?\r\n";

        Sim::Simulator sim;
        Sim::SimulatorThread runner(sim);
        QProcess program;
        QString path;
        if (road == QLatin1String("program")) {
            program.start(
                QStringLiteral(QLV2_BINARY_DIR "/tools/instrument-sim/instrument-sim"),
                {QStringLiteral("--controller"), QStringLiteral("T575:41:4"),
                 QStringLiteral("--baud"), QString::number(baud), QStringLiteral("--delivery"),
                 QString::fromLatin1(deliveryName), QStringLiteral("--run"),
                 QStringLiteral("pause 41 %1").arg(pauseMs)});
            QVERIFY2(program.waitForReadyRead(10000), "the simulator printed no device path");
            path = QString::fromLocal8Bit(program.readLine().trimmed());
        } else {
            Sim::Controller &c = sim.add("T575", 41, 4);
            c.rawReply = fixedReply;
            if (road == QLatin1String("script")) {
                for (const QByteArray &line :
                     {"baud " + QByteArray::number(baud), "delivery " + deliveryName,
                      "pause 41 " + QByteArray::number(pauseMs)})
                    QCOMPARE(Sim::runScriptLine(sim, line), QString());
            } else {
                sim.setBaud(baud);
                sim.setDelivery(delivery);
                c.linePauseMs = pauseMs;
            }
            QVERIFY(runner.start());
            path = sim.devicePath();
        }
        const int fd = openRaw(path);
        QVERIFY(fd >= 0);
        // The program's controller answers with its live reply; its length is known all the same.
        Sim::Controller model;
        model.model = "T575";
        model.idno = 41;
        model.channels = 4;
        const QByteArray expected = road == QLatin1String("program") ? model.normalReply()
                                                                      : fixedReply;
        // Where the line falls idle: after each line when the controller pauses, and at the end.
        auto idleAfter = [&](qsizetype bytesIn) {
            return bytesIn == expected.size() || (pauseMs > 0 && expected[bytesIn - 1] == '\n');
        };
        qint64 t0 = 0;
        QList<Read> reads;
        bool more = false;
        // A loaded machine can hold this reader up long enough to join the single bytes of a
        // whole reply: then the controller is asked again, a few times at most. Every check
        // below holds for the reply kept.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            reads = timedExchange(fd, frame, expected.size(), t0);
            // Nothing more follows.
            pollfd p{fd, POLLIN, 0};
            more = ::poll(&p, 1, 100) > 0;
            if (more || delivery != Sim::Delivery::Bytes || joined(reads).size() != expected.size()
                || showsSingleBytes(reads, idleAfter))
                break;
        }
        ::close(fd);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        const QString seen = describe(reads, t0);

        // Complete and in order.
        QCOMPARE(timeless(joined(reads)), timeless(expected));
        QVERIFY(!more);

        // None before its time: byte i has crossed the line once the frame and i + 1 bytes
        // have, and the pause after every line before its own.
        const qint64 charNs = 10'000'000'000LL / baud;
        const qint64 pauseNs = pauseMs * 1'000'000LL;
        qsizetype through = 0;
        for (const Read &r : reads) {
            through += r.bytes.size();
            const qsizetype linesBefore = expected.left(through - 1).count('\n');
            const qint64 earliest = t0 + (frame.size() + through) * charNs + linesBefore * pauseNs;
            QVERIFY2(r.ns >= earliest,
                     qPrintable(QStringLiteral("byte %1 came %2 ms early: %3")
                                    .arg(through)
                                    .arg(double(earliest - r.ns) / 1e6)
                                    .arg(seen)));
        }
        // ... and the whole reply well within its time (generous for a loaded machine).
        const qint64 lineEnds = expected.count('\n');
        const qint64 lastNs = t0 + (frame.size() + expected.size()) * charNs +
                              (lineEnds - 1) * pauseNs;
        QVERIFY2(reads.last().ns < lastNs + 3'000'000'000LL, qPrintable(seen));

        through = 0;
        switch (delivery) {
        case Sim::Delivery::Bytes:
            // Byte by byte as they cross. A loaded machine joins some of them, so it is enough
            // that somewhere a piece came smaller than a UART's group and ended mid-line, and
            // that two came closer together than USB packets can.
            QVERIFY2(showsSingleBytes(reads, idleAfter), qPrintable(seen));
            break;
        case Sim::Delivery::Uart:
            // Groups of the trigger level; fewer bytes only as the line falls idle.
            for (const Read &r : reads) {
                through += r.bytes.size();
                QVERIFY2(r.bytes.size() >= Sim::Simulator::FifoBytes || idleAfter(through),
                         qPrintable(seen));
            }
            break;
        case Sim::Delivery::Lines:
            for (const Read &r : reads)
                QVERIFY2(r.bytes.endsWith("\r\n"), qPrintable(seen));
            break;
        case Sim::Delivery::UsbPackets:
            // One packet a 16 ms tick at most: the k-th read cannot come before k ticks have
            // passed since the first byte could have.
            for (qsizetype k = 1; k < reads.size(); ++k)
                QVERIFY2(reads[k].ns >= t0 + (frame.size() + 1) * charNs +
                                            k * Sim::Simulator::UsbPacketNs - 1'000'000,
                         qPrintable(seen));
            break;
        }
    }

    // The bad kinds of controller send what they say, and when: a line too many, a garbage line
    // before the acknowledgment, the whole reply late, and the channel lines late after an
    // acknowledgment on time. Set through the script language on a simulator of its own thread.
    void badControllersSendWhatTheySay_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("expected"); // d: the acknowledgment, c: a channel line,
                                                  // n: the noise line
        QTest::addColumn<int>("silentMs");        // nothing comes before
        QTest::addColumn<int>("linesMs");         // no channel line comes before
        QTest::newRow("a line too many") << QByteArray("extraline") << QByteArray("dc1") << 0 << 0;
        QTest::newRow("noise before the acknowledgment")
            << QByteArray("noise") << QByteArray("ndc") << 0 << 0;
        QTest::newRow("late beyond the time-out, whole")
            << QByteArray("latewhole") << QByteArray("dc") << 400 << 400;
        QTest::newRow("channel lines late") << QByteArray("late") << QByteArray("dc") << 0 << 400;
        QTest::newRow("another's number") << QByteArray("wrong") << QByteArray("DC") << 0 << 0;
    }
    void badControllersSendWhatTheySay()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, expected);
        QFETCH(int, silentMs);
        QFETCH(int, linesMs);
        Sim::Simulator sim;
        Sim::SimulatorThread runner(sim);
        // Two channel lines on a T575, so that a repeated first line shows.
        Sim::Controller &c = sim.add("T575", 41, 3);
        c.channel[0].value = "7.41";
        c.channel[1].value = "8.41";
        c.channel[2].value = "9.41";
        for (const QByteArray &line :
             {QByteArray("baud 38400"), "mode 41 " + mode,
              "late 41 " + QByteArray::number(qMax(silentMs, linesMs))})
            QCOMPARE(Sim::runScriptLine(sim, line), QString());
        const Sim::Controller model = c;
        QVERIFY(runner.start());
        const int fd = openRaw(sim.devicePath());
        QVERIFY(fd >= 0);

        Sim::Controller other = model;
        other.idno = 42;
        QByteArray want;
        for (char part : expected) {
            const QList<QByteArray> lines = (part == 'D' || part == 'C' ? other : model).channelLines();
            QCOMPARE(lines.size(), 2);
            if (part == 'd')
                want += model.acknowledgment("?");
            else if (part == 'D')
                want += other.acknowledgment("?");
            else if (part == 'c' || part == 'C')
                want += lines.join();
            else if (part == '1')
                want += lines.first();
            else if (part == 'n')
                want += Sim::noiseLine();
        }
        qint64 t0 = 0;
        const QList<Read> reads = timedExchange(fd, "#041\t>?\r\n", want.size(), t0);
        pollfd p{fd, POLLIN, 0};
        const bool more = ::poll(&p, 1, 100) > 0;
        ::close(fd);
        const QString seen = describe(reads, t0);
        QCOMPARE(timeless(joined(reads)), timeless(want));
        QVERIFY(!more);
        QCOMPARE(runner.call([](Sim::Simulator &s) { return s.framesOf(41).size(); }), 1);

        QVERIFY2(reads.first().ns - t0 >= silentMs * 1'000'000LL, qPrintable(seen));
        const qsizetype firstLine = want.indexOf("\n") + 1; // the first byte of a channel line
        qsizetype through = 0;
        for (const Read &r : reads) {
            through += r.bytes.size();
            if (through > firstLine)
                QVERIFY2(r.ns - t0 >= linesMs * 1'000'000LL, qPrintable(seen));
        }
        // A controller on time says all within a small part of a second.
        if (silentMs == 0 && linesMs == 0)
            QVERIFY2(reads.last().ns - t0 < 1'000'000'000LL, qPrintable(seen));
    }

    // The simulator in its own thread keeps its pace while the thread that reads is held: the
    // reply is all in the port after the hold, and what was asked can be read back safely.
    void ownThreadKeepsTheLineGoing()
    {
        Sim::Simulator sim;
        Sim::SimulatorThread runner(sim);
        sim.add("T512", 12, 1).rawReply = fixedReply;
        sim.setBaud(9600);
        QVERIFY(runner.start());
        QVERIFY(runner.running());
        const int fd = openRaw(sim.devicePath());
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "#012\t>?\r\n", 9), 9);
        // Held past the reply's time on the line, without turning the event loop.
        ::usleep(400'000);
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer, qsizetype(qMax<ssize_t>(0, n))), fixedReply);
        // Set through the thread while it runs, and read back.
        runner.call([](Sim::Simulator &s) { s.find(12)->rawReply = "#012\t<?\r\n"; });
        QCOMPARE(::write(fd, "#012\t>?\r\n", 9), 9);
        ::usleep(200'000);
        const ssize_t m = ::read(fd, buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer, qsizetype(qMax<ssize_t>(0, m))), QByteArray("#012\t<?\r\n"));
        QCOMPARE(sim.framesOf(12), QList<QByteArray>(2, "#012\t>?\r\n"));
        // Back in this thread it serves from this event loop.
        runner.stop();
        QVERIFY(!runner.running());
        QCOMPARE(::write(fd, "#012\t>?\r\n", 9), 9);
        QTRY_COMPARE(sim.framesOf(12).size(), 3);
        ::close(fd);
    }
};

QTEST_GUILESS_MAIN(TestSimPacing)
#include "tst_simpacing.moc"
