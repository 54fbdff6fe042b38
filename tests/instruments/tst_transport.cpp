/*
 * Tests the serial transport to simulated controllers. It covers the frames ZendCommando and
 * FrameBytes put on the line, the reply wait WachtOpAntwoord with its end marker, time-out and
 * leftover bytes, the plain WachtMilliseconden wait, and a port that is closed or lost. Each test
 * opens a SimLine and times against its clock. Tests switch shared Hoofdmodule flags on only
 * around the call they check and off again afterwards, because those globals outlive the test.
 */
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/connection.h"
#include "instruments/decoders.h"
#include "instruments/protocol.h"
#include "instruments/transport.h"
#include "platform/pump.h"
#include "simline.h"

#include <QtTest>

namespace {
// The shared connection that every call below goes through.
InstrumentConnection &line() { return InstrumentConnection::current(); }

// Lets the simulator take what was sent.
bool simulatorGot(Sim::Simulator &sim, int frames)
{
    // Pumps events until the simulator has logged at least that many frames, for at most 5000 ms;
    // gives false on time-out.
    return Pump::until([&] { return sim.frames().size() >= frames; }, 5000);
}
} // namespace

class TestTransport : public QObject {
    Q_OBJECT
private slots:
    // timeOutKeepsWhatCame changes the baud rate, so every test starts again from 9600.
    void init() { Hoofdmodule::Baudrate = "9600"; }

    // What the controller receives, byte for byte, and what the checksum was computed over.
    void framesOnTheLine_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("summed");
        // Older models get the address and command followed by CR LF, and their checksum covers
        // the whole "#007\t>?".
        for (const char *m : {"T512", "T542", "T552", "T574", "T578", "T575"})
            QTest::newRow(m) << QByteArray(m) << QByteArray("#007\t>?\r\n")
                             << QByteArray("#007\t>?");
        // These models get a checksum byte ('}' here) before CR LF, computed over the command
        // alone.
        for (const char *m : {"T5741", "T5781", "T5751"})
            QTest::newRow(m) << QByteArray(m) << QByteArray("#007\t>?}\r\n") << QByteArray(">?");
    }
    void framesOnTheLine()
    {
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, summed);
        SimLine s(21);
        QVERIFY(s.open());
        Sim::Controller &c = s.sim.add(model, 7, 1);
        // Silent, so no reply interferes; only what was sent is checked.
        c.behaviour = Sim::Behaviour::Silent;
        configureSlot(1, model, 7, 1);

        QList<QByteArray> echoed;
        QMetaObject::Connection echo = connect(&line(), &InstrumentConnection::sent,
                                               [&](const QByteArray &f) { echoed << f; });
        // The send flag is on for this one send only, so the echo can be captured.
        Hoofdmodule::ToonCodeZenden = true;
        ZendCommando(1, ">?");
        Hoofdmodule::ToonCodeZenden = false;
        disconnect(echo);

        QVERIFY(simulatorGot(s.sim, 1));
        QCOMPARE(s.sim.frames().first(), bytes);
        // What goes on the line is the frame built for it, not a second making of it.
        QCOMPARE(FrameBytes(1, ">?"), bytes);
        QCOMPARE(Transport::LaatsteCommando[1], summed);
        QCOMPARE(line().Commando, QByteArray("#007\t>?"));
        // 7 is the length of "#007\t>?": the command count leaves out the checksum and CR LF,
        // while VerzondenTekens counts every byte written (9 or 10).
        QCOMPARE(int(line().AantalbytesUIT), 7);
        QCOMPARE(int(Transport::VerzondenTekens), bytes.size());
        // The terminal sees the frame without its checksum byte.
        QCOMPARE(echoed, QList<QByteArray>{QByteArray("#007\t>?\r\n")});
    }

    // NUL and 255 are line noise; blanks are part of the reply.
    void receivedBytesKeepBlanks()
    {
        SimLine s(21);
        QVERIFY(s.open());
        QList<QByteArray> echoed;
        QMetaObject::Connection echo = connect(&line(), &InstrumentConnection::received,
                                               [&](const QByteArray &b) { echoed << b; });
        Hoofdmodule::ToonCodeOntvangen = true;
        // A NUL and a 0xFF sit inside the reply, and the blank after the tab belongs to the value.
        s.sim.send(QByteArray("#001\t 7.0") + '\0' + '\xff' + " 5\r\n#001\t<?\r\n");
        QByteArray reply;
        // The wait ends at the first "<?\r\n", which here is the end of the second line, so both
        // lines arrive.
        WachtOpAntwoord(reply, "<?\r\n", 0);
        Hoofdmodule::ToonCodeOntvangen = false;
        disconnect(echo);
        QCOMPARE(reply, QByteArray("#001\t 7.0 5\r\n#001\t<?\r\n"));
        QVERIFY(line().receivedBytes().isEmpty());
        // The echo receives the same cleaned bytes as the reply.
        QCOMPARE(echoed.join(), reply);
    }

    void onlyTheFirstReplyIsTaken()
    {
        SimLine s(21);
        QVERIFY(s.open());
        s.sim.send("A<?\r\nB<?\r\n");
        QByteArray first;
        // The wait stops at the first marker and leaves "B<?\r\n" in the connection's buffer.
        WachtOpAntwoord(first, "<?\r\n", 0);
        QCOMPARE(first, QByteArray("A<?\r\n"));
        // The rest waits for the next wait, which needs nothing new from the line.
        Pump::until([] { return line().MSComm1.inBufferCount() == 0; }, 1000);
        // The reply is not emptied first: the wait appends to it, giving "kept " + "B<?\r\n".
        QByteArray second = "kept ";
        WachtOpAntwoord(second, "<?\r\n", 0);
        QCOMPARE(second, QByteArray("kept B<?\r\n"));
        QVERIFY(line().receivedBytes().isEmpty());
    }

    // A time-out cuts nothing, and the wait ends at its time-out, not later.
    void timeOutKeepsWhatCame_data()
    {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<float>("argument");
        QTest::addColumn<int>("ms");
        // With argument 0 the time-out follows the baud rate: 1500 ms at 9600, 2000 at 600 and
        // 3000 at 300. A given 4 yields 400 ms, so each unit of the argument is 100 ms.
        QTest::newRow("9600") << "9600" << 0.0f << 1500;
        QTest::newRow("600") << "600" << 0.0f << 2000;
        QTest::newRow("300") << "300" << 0.0f << 3000;
        QTest::newRow("given 4 ticks") << "9600" << 4.0f << 400;
    }
    void timeOutKeepsWhatCame()
    {
        QFETCH(QString, baud);
        QFETCH(float, argument);
        QFETCH(int, ms);
        Hoofdmodule::Baudrate = baud;
        SimLine s(21);
        QVERIFY(s.open());
        s.sim.send("#001\t<");
        QByteArray reply = "before";
        const qint64 start = s.clock.monotonicMs();
        WachtOpAntwoord(reply, "<?\r\n", argument);
        QCOMPARE(s.clock.monotonicMs() - start, qint64(ms));
        // On time-out nothing is appended to the reply; the partial "#001\t<" stays unread in the
        // connection.
        QCOMPARE(reply, QByteArray("before"));
        QCOMPARE(line().receivedBytes(), QByteArray("#001\t<"));
        QVERIFY(line().TellerCOMM() >= Hoofdmodule::AntwoordWachttijd);
        QVERIFY(line().CommConditiesOK()); // the tick timer is left running
    }

    void sendDiscardsUnreadInput()
    {
        SimLine s(21);
        QVERIFY(s.open());
        Sim::Controller &c = s.sim.add("T542", 12, 1);
        c.behaviour = Sim::Behaviour::Silent;
        configureSlot(1, "T542", 12, 1);
        // Stale input is placed in two spots: readInput takes one part into the connection, and
        // more waits in the port.
        s.sim.send("stale<?\r\n");
        Pump::until([] { return line().MSComm1.inBufferCount() > 0; }, 1000);
        // Stale bytes taken from the port, and more left in it.
        line().readInput();
        QVERIFY(!line().receivedBytes().isEmpty());
        s.sim.send("old<?\r\n");
        Pump::until([] { return line().MSComm1.inBufferCount() > 0; }, 1000);
        // Sending discards both stale parts, and the Silent controller adds nothing, so the wait
        // that follows times out with an empty reply.
        ZendCommando(1, ">?");
        QVERIFY(line().receivedBytes().isEmpty());
        QByteArray reply;
        WachtOpAntwoord(reply, "<?\r\n", 0);
        QVERIFY(reply.isEmpty());
    }

    void timedWait()
    {
        SimLine s(21);
        qint32 ms = 70000;
        const qint64 start = s.clock.monotonicMs();
        WachtMilliseconden(ms);
        // 70000 is cut to 65535 (the largest unsigned 16-bit value), written back through the
        // reference, and waited in full.
        QCOMPARE(ms, 65535);
        QCOMPARE(s.clock.monotonicMs() - start, qint64(65535));
        QVERIFY(!line().TimerComm.isEnabled());

        // Pauzeren set by a handler ends the wait early.
        QTimer::singleShot(0, [] { line().Pauzeren = true; });
        ms = 4000;
        const qint64 again = s.clock.monotonicMs();
        WachtMilliseconden(ms);
        QVERIFY(s.clock.monotonicMs() - again < 4000);
        line().Pauzeren = false;
    }

    void closedPortSendsNothingAndWaitsNot()
    {
        SimLine s(21);
        QVERIFY(s.open());
        s.sim.add("T542", 12, 1);
        configureSlot(1, "T542", 12, 1);
        line().MSComm1.close();
        Hoofdmodule::AfbrekenZoeken = true;
        ZendCommando(1, ">?");
        // The failed send on the closed port clears AfbrekenZoeken.
        QVERIFY(!Hoofdmodule::AfbrekenZoeken);
        const qint64 start = s.clock.monotonicMs();
        QByteArray reply;
        WachtOpAntwoord(reply, "<?\r\n", 0);
        // On a closed port the wait returns without any time passing.
        QCOMPARE(s.clock.monotonicMs(), start);
        QVERIFY(!line().CommConditiesOK());
        QVERIFY(s.sim.frames().isEmpty());
    }

    // The line goes away during an exchange: the port is closed and the wait ends at once.
    void lineClosedUnderThePort_data()
    {
        QTest::addColumn<QByteArray>("model");
        QTest::newRow("standard") << QByteArray("T542");
        QTest::newRow("T57") << QByteArray("T5781");
    }
    void lineClosedUnderThePort()
    {
        QFETCH(QByteArray, model);
        SimLine s(21);
        QVERIFY(s.open());
        // HangUp makes the line go away in the middle of the exchange.
        s.sim.add(model, 12, 2).behaviour = Sim::Behaviour::HangUp;
        configureSlot(1, model, 12, 2);
        // Reset first, so the check below shows the loss was not counted against the controller.
        Toestel[1].FoutTeller = 0;
        QSignalSpy lost(&line().MSComm1, &SerialPort::lost);
        const qint64 start = s.clock.monotonicMs();
        QCOMPARE(pollOnce(1), ReadResult::CutShort);
        // Well under the 1500 ms time-out at 9600, so the poll did not wait the time-out out.
        QVERIFY(s.clock.monotonicMs() - start < 1500);
        QVERIFY(!line().MSComm1.isOpen());
        // lost is emitted exactly once.
        QCOMPARE(lost.count(), 1);
        QCOMPARE(Toestel[1].FoutTeller, 0); // not the controller's failure
        // Nothing further happens on the dead port.
        QCOMPARE(pollOnce(1), ReadResult::CutShort);
    }

    void linesOfAPseudoTerminalAreIgnored()
    {
        SimLine s(21);
        QVERIFY(s.open());
        // Changing DTR and RTS on a pseudo-terminal leaves the port open and the exchange
        // unchanged.
        line().MSComm1.setDtr(false);
        line().MSComm1.setRts(true);
        QVERIFY(line().MSComm1.isOpen());
        s.sim.add("T542", 12, 1);
        configureSlot(1, "T542", 12, 1);
        ZendCommando(1, ">?");
        QByteArray reply;
        WachtOpAntwoord(reply, "<?\r\n", 0);
        QCOMPARE(reply, QByteArray("#012\t<?\r\n"));
    }
};

// No widgets are used, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
