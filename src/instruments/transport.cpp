#include "instruments/transport.h"

#include "core/shared.h"
#include "instruments/connection.h"
#include "instruments/protocol.h"
#include "platform/clock.h"
#include "platform/pump.h"

namespace {

// The reply gathered so far, replayed to a decoder: what its waits would have seen, and when.
struct Replay {
    InstrumentConnection &c;
    QByteArray bytes;     // everything received since the send
    qsizetype taken = 0;  // what the waits have cut from the front
    qint64 waitStartMs;   // when the current wait began
    qint64 nowMs;
    bool timedOut = false;
    int linesToCome = 1; // as the decoder said before its current wait

    // The batch that brought the byte before offset end.
    const InstrumentConnection::Arrival *batchOf(qsizetype end) const
    {
        for (const auto &arrival : c.replyArrivals())
            if (arrival.size >= end)
                return &arrival;
        return nullptr;
    }
    // How much had come at the moment.
    qsizetype availableAt(qint64 ms) const
    {
        qsizetype size = 0;
        for (const auto &arrival : c.replyArrivals()) {
            if (arrival.ms > ms)
                break;
            size = arrival.size;
        }
        return size;
    }
};
Replay *replay = nullptr;
// Thrown by a replayed wait for bytes still to come: the run ends there.
struct NotYetIn {};

// As the blocking wait judges: it looks at the port, then at its counter. So a line end counts
// as come in time unless an earlier look, made after the deadline, found none; and the wait
// times out only once a look after the deadline found no line end. A program held busy past
// the deadline thus takes what came meanwhile as come in time.
void replayWait(Replay &a, QByteArray &reply, const QByteArray &terminator)
{
    const qint64 limitMs = qint64(Hoofdmodule::AntwoordWachttijd) * 100;
    a.timedOut = false;
    if (!reply.contains(terminator) && a.c.CommConditiesOK() && !Pump::ending()) {
        const qint64 deadline = a.waitStartMs + limitMs;
        const qsizetype at = a.bytes.indexOf(terminator, a.taken);
        const auto *batch = at >= 0 ? a.batchOf(at + terminator.size()) : nullptr;
        if (batch && batch->lookBeforeMs < deadline) {
            a.waitStartMs = qMax(a.waitStartMs, batch->ms);
        } else if (batch || a.c.lastLookMs() >= deadline) {
            a.timedOut = true;
            a.waitStartMs = deadline;
        } else {
            // No try before the lines the decoder still needs are in, or this wait times out.
            a.c.wantLineEnds(a.bytes.left(a.taken).count('\n') + qMax(1, a.linesToCome));
            a.c.setReplyWait(deadline);
            throw NotYetIn{};
        }
    }
    const qsizetype at = a.bytes.indexOf(terminator, a.taken);
    const qsizetype end = at + terminator.size();
    if (at >= 0 && end <= a.availableAt(a.waitStartMs)) {
        reply += a.bytes.mid(a.taken, end - a.taken);
        a.taken = end;
    }
}

bool validSlot(qint16 slot) { return slot >= 1 && slot <= MaxToestellen; }

// The text a frame's checksum sums for the slot's model: the bare command or the addressed one.
QByteArray checksummed(qint16 slot, const QByteArray &addressed, const QByteArray &command)
{
    return ModelRowOfSlot(slot).checksumSpan == ChecksumSpan::BareCommand ? command : addressed;
}

void sendBytes(InstrumentConnection &c, const QByteArray &bytes)
{
    if (!c.MSComm1.isOpen())
        return;
    c.MSComm1.write(bytes);
    Transport::VerzondenTekens += qint16(bytes.size());
}

} // namespace

QString AdresTekst(qint32 n)
{
    const QString digits = QString::number(qAbs(qint64(n))).rightJustified(3, '0');
    return QLatin1Char('#') + (n < 0 ? QStringLiteral("-") : QString()) + digits;
}

quint8 Controlegetal(const QByteArray &text)
{
    qint32 sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return quint8(sum - 256 * (sum / 256));
}

QByteArray FrameBytes(qint16 slot, const QByteArray &command)
{
    if (!validSlot(slot))
        return {};
    QByteArray frame = AdresTekst(Toestel[slot].Idno).toLatin1() + '\t' + command;
    if (Protocol::MetControlegetal[size_t(slot)])
        frame += char(Controlegetal(checksummed(slot, frame, command)));
    return frame + "\r\n";
}

void ZendCommando(qint16 slot, const QByteArray &command)
{
    waitForQuietLine();
    sendFrameNow(slot, command);
}

void sendFrameNow(qint16 slot, const QByteArray &command)
{
    Hoofdmodule::AfbrekenZoeken = false;
    InstrumentConnection &c = InstrumentConnection::current();
    // A reply belongs to the last frame sent: one still awaited is no longer gathered.
    c.disarmReply();
    if (!c.MSComm1.isOpen() || !validSlot(slot))
        return;

    // A reply belongs to the last frame sent: whatever is unread goes.
    c.dropInput();
    c.MSComm1.clearOutput();

    c.Commando = AdresTekst(Toestel[slot].Idno).toLatin1() + '\t' + command;
    c.AantalbytesUIT = quint8(c.Commando.size());
    Transport::LaatsteCommando[size_t(slot)] = checksummed(slot, c.Commando, command);

    c.MSComm1.setDtr(true);
    Transport::VerzondenTekens = 0;
    if (Protocol::MetControlegetal[size_t(slot)]) {
        c.ChecksumUIT = 0;
        for (char byte : std::as_const(Transport::LaatsteCommando[size_t(slot)]))
            c.ChecksumUIT += static_cast<unsigned char>(byte);
    }
    // The whole frame in one write: byte by byte, every byte would be a call to the system.
    const QByteArray frame = FrameBytes(slot, command);
    sendBytes(c, frame);
    if (!c.MSComm1.isOpen())
        return;
    c.MSComm1.flush();
    c.frameSent(AdresTekst(Toestel[slot].Idno).toLatin1());
    c.MSComm1.setDtr(true);
    c.MSComm1.setRts(false);
    if (Hoofdmodule::ToonCodeZenden)
        c.emitSent(c.Commando + "\r\n");
}

qint64 replyTimeoutNs()
{
    return qint64(StandaardWachttijd(Hoofdmodule::Baudrate)) * 100'000'000LL;
}

qint64 FrameHold::mayGoInNs(const QByteArray &to)
{
    InstrumentConnection &c = InstrumentConnection::current();
    const qint64 longest = replyTimeoutNs();
    const qint64 rest = c.restInNs(longest, to);
    if (rest <= 0)
        return 0;
    const qint64 now = c.lineClockNs();
    if (m_sinceNs < 0)
        m_sinceNs = now;
    return qMax<qint64>(0, qMin(rest, m_sinceNs + longest - now));
}

void waitForQuietLine()
{
    InstrumentConnection &c = InstrumentConnection::current();
    // A reply still awaited is cut short by this frame: its rest may still be coming.
    if (c.replyArmed())
        c.exchangeEnded(false);
    FrameHold hold;
    for (;;) {
        const qint64 ns = hold.mayGoInNs();
        if (ns <= 0 || !c.MSComm1.isOpen() || Pump::ending())
            return;
        Pump::waitRealMs((ns + 999'999) / 1'000'000);
    }
}

QDateTime replyMoment()
{
    Clock &clock = Clock::current();
    if (!replay)
        return clock.now();
    return clock.now().addMSecs(qMin<qint64>(0, replay->waitStartMs - replay->nowMs));
}

qint32 StandaardWachttijd(const QString &baudrate)
{
    if (baudrate == QLatin1String("300"))
        return 30;
    if (baudrate == QLatin1String("600"))
        return 20;
    return 15;
}

void StartTimeOut(float timeout)
{
    InstrumentConnection &c = InstrumentConnection::current();
    c.TimerComm.setInterval(100);
    c.TimerComm.setEnabled(true);
    c.setTellerCOMM(0);
    Hoofdmodule::AntwoordWachttijd =
        timeout == 0 ? StandaardWachttijd(Hoofdmodule::Baudrate) : qint32(qRound(timeout));
}

void WachtOpAntwoord(QByteArray &reply, const QByteArray &terminator, float timeout)
{
    InstrumentConnection &c = InstrumentConnection::current();
    StartTimeOut(timeout);
    if (replay) {
        replayWait(*replay, reply, terminator);
        return;
    }
    if (!reply.contains(terminator)) {
        const qint32 limit = Hoofdmodule::AntwoordWachttijd;
        for (;;) {
            c.readInput();
            if (c.BufferRS232.contains(terminator) || c.TellerCOMM() >= limit ||
                !c.CommConditiesOK() || Pump::ending())
                break;
            // Received bytes, a lost port and the deadline all wake this wait.
            Clock::current().waitUntil(c.TimerComm.deadline(limit));
        }
    }
    const qsizetype at = c.BufferRS232.indexOf(terminator);
    if (at >= 0) {
        const qsizetype end = at + terminator.size();
        reply += c.BufferRS232.left(end);
        c.BufferRS232.remove(0, end);
    }
}

void WachtMilliseconden(qint32 &ms)
{
    if (ms > 65535)
        ms = 65535;
    if (ms <= 0)
        return;
    InstrumentConnection &c = InstrumentConnection::current();
    c.TimerComm.setEnabled(false);
    c.setTellerCOMM(0);
    c.TimerComm.setInterval(ms);
    c.TimerComm.setEnabled(true);
    while (c.TellerCOMM() < 1 && !c.Pauzeren && !Pump::ending())
        Clock::current().waitUntil(c.TimerComm.deadline(1));
    c.TimerComm.setEnabled(false);
}

void expectReply(qint16 slot)
{
    InstrumentConnection &c = InstrumentConnection::current();
    if (!c.MSComm1.isOpen() || !validSlot(slot))
        return;
    const qint64 limitMs = qint64(StandaardWachttijd(Hoofdmodule::Baudrate)) * 100;
    c.armReply(Clock::current().monotonicMs() + limitMs, MinsteAntwoordRegels(slot));
}

ReplayOutcome replayReply(const std::function<void()> &decode)
{
    InstrumentConnection &c = InstrumentConnection::current();
    if (!c.replyArmed())
        return ReplayOutcome::NotArmed;
    // What the port holds and has not yet announced counts too.
    c.readInput();
    Replay a{c, c.BufferRS232, 0, c.replyStartMs(), Clock::current().monotonicMs()};
    struct Current {
        explicit Current(Replay *r) { replay = r; }
        ~Current() { replay = nullptr; }
    } current(&a);
    try {
        decode();
    } catch (const NotYetIn &) {
        return ReplayOutcome::Incomplete;
    }
    c.BufferRS232.remove(0, a.taken);
    c.disarmReply();
    return ReplayOutcome::Complete;
}

void replyLinesToCome(int lines)
{
    if (replay)
        replay->linesToCome = lines;
}

bool replyTimedOut()
{
    if (replay)
        return replay->timedOut;
    return InstrumentConnection::current().TellerCOMM() >= Hoofdmodule::AntwoordWachttijd;
}
