/*
 * Ties the program's serial connection to a simulated controller for tests. SimLine creates the
 * simulator, optionally on its own thread, and installs the quiet clock for its lifetime. open()
 * starts the simulator, binds its device path to the port number and opens the program's port at
 * 9600,N,8,1; the destructor closes the port, drops its input, unbinds the number and restores the
 * system clock. resetLoop and wirePollLoopToLine prepare the poll loop's state and hooks, and
 * configureSlot and pollOnce drive a single slot.
 */
#include "simline.h"

#include "core/shared.h"
#include "core/slots.h"
#include "instruments/connection.h"
#include "instruments/decoders.h"
#include "instruments/pollloop.h"
#include "instruments/transport.h"
#include "instruments/protocol.h"
#include "platform/serialport.h"
#include "testkit/testhome.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStandardPaths>
#include <QTimer>

void QuietClock::waitUntil(qint64 deadlineMs)
{
    // A deadline already reached only lets pending events run; time does not move.
    if (deadlineMs <= m_ms) {
        QCoreApplication::processEvents();
        return;
    }
    // The real-time measure restarts only for a new deadline, so repeated calls for one deadline
    // add up towards the longest wait.
    if (deadlineMs != m_waitingFor) {
        m_waitingFor = deadlineMs;
        m_waitStarted.start();
    }
    bool quiet = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&quiet] { quiet = true; });
    timer.start(m_quietMs);
    // Returns once any event has been handled. If that event was this timer, nothing else came
    // within m_quietMs.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // With quietMs 300, bytes every 100 ms keep the clock still; after 300 ms with none, m_ms
    // jumps to the deadline.
    if (quiet || (m_longestMs >= 0 && m_waitStarted.elapsed() >= m_longestMs))
        m_ms = deadlineMs;
}

SimLine::SimLine(int number, bool ownThread) : portNumber(number)
{
    if (ownThread)
        runner = std::make_unique<Sim::SimulatorThread>(sim);
    QStandardPaths::setTestModeEnabled(true);
    SerialPortTable::setRegistryApplication(QStringLiteral("QLV2-PORTS-") +
                                            QCoreApplication::applicationName());
    Clock::install(&clock);
}

SimLine::~SimLine()
{
    InstrumentConnection &c = InstrumentConnection::current();
    c.MSComm1.close();
    c.dropInput();
    c.TimerComm.setEnabled(false);
    c.Pauzeren = false;
    SerialPortTable::unbind(portNumber);
    Clock::install(nullptr);
}

bool SimLine::open()
{
    if (!(runner ? runner->start() : sim.start()))
        return false;
    // The device path is bound only after the simulator has started.
    SerialPortTable::bind(portNumber, sim.devicePath());
    InstrumentConnection &c = InstrumentConnection::current();
    c.MSComm1.close();
    c.MSComm1.setPortNumber(portNumber);
    c.MSComm1.setSettings(QStringLiteral("9600,N,8,1"));
    if (!c.MSComm1.open()) {
        qWarning() << "cannot open" << sim.devicePath() << c.MSComm1.errorText();
        return false;
    }
    return true;
}

void configureSlot(int slot, const QByteArray &model, int idno, int channels)
{
    ToestelGegevens &t = Toestel[slot];
    t.Type = QString::fromLatin1(model);
    t.Idno = idno;
    t.Kanalen = qint16(channels);
    InstellenToestelProtocol(qint16(slot));
}

ReadResult pollOnce(int slot)
{
    waitForQuietLine();
    SendPoll(qint16(slot));
    ReadResult r = ReadResult::Waiting;
    // The reply's bytes and its time-out wake the event loop.
    while ((r = tryReadReading(qint16(slot))) == ReadResult::Waiting)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return r;
}

void resetLoop()
{
    using namespace Hoofdmodule;
    resetSharedState();
    // No exchange of another test is awaited, and no rest is owed to one (a pseudo-terminal's
    // name comes again).
    ResetPollCycle();
    InstrumentConnection::current().disarmReply();
    InstrumentConnection::current().forgetLine();
    // Nor are bytes of another test's line taken for the first reply.
    InstrumentConnection::current().dropInput();
    StartLoggen = false;
    CyclusRond = CyclusVoltooid = false;
}

void wirePollLoopToLine()
{
    PollHooks &h = pollHooks();
    // Cleared first, so hooks such as showReading or cycleEnded set by an earlier test do not
    // carry over.
    h = PollHooks();
    h.portOpen = [] { return InstrumentConnection::current().MSComm1.isOpen(); };
    h.sendPoll = [](int slot) {
        SendPoll(qint16(slot));
    };
    h.readReply = [](int slot) { return tryReadReading(qint16(slot)); };
}
