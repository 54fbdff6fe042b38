#include "instruments/transport.h"

#include "core/shared.h"
#include "instruments/connection.h"
#include "instruments/decoders.h"
#include "instruments/protocol.h"
#include "platform/clock.h"
#include "platform/pump.h"

namespace {

bool validSlot(qint16 slot) { return slot >= 1 && slot <= MaxToestellen; }

void sendFrameNow(qint16 slot, const QByteArray &command);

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

void SendPoll(qint16 slot)
{
    if (!validSlot(slot))
        return;
    sendFrameNow(slot, Protocol::PollCommando[size_t(slot)]);
    expectReply(slot);
}

namespace {

// Sends the frame now: its caller has waited for the line's rest.
void sendFrameNow(qint16 slot, const QByteArray &command)
{
    Hoofdmodule::AfbrekenZoeken = false;
    InstrumentConnection &c = InstrumentConnection::current();
    // A reply belongs to the last frame sent: one still awaited is no longer gathered.
    c.disarmReply();
    if (!c.MSComm1.isOpen() || !validSlot(slot))
        return;

    // Whether the line had rested since the last exchange, as far as a frame to anyone goes: a
    // frame that did not wait for that may draw a late answer to the one before.
    const bool earlierMayAnswer = c.restInNs(replyTimeoutNs()) > 0;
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
    c.frameSent(AdresTekst(Toestel[slot].Idno).toLatin1(), earlierMayAnswer);
    c.MSComm1.setDtr(true);
    c.MSComm1.setRts(false);
    if (Hoofdmodule::ToonCodeZenden)
        c.emitSent(c.Commando + "\r\n");
}

} // namespace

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
    // After an exchange cut short nobody knows where its reply stood: it may still be coming up
    // to its last line, each line a time-out after the one before.
    const qint64 hold = c.lastExchangeCutShort() ? longest * (MaxKanalen + 1) : longest;
    if (now < m_sinceNs + hold)
        return qMin(rest, m_sinceNs + hold - now);
    // The limit is for a line that keeps busy: one still carrying bytes gives way now. One
    // that fell quiet (the rest of a rejected reply came and stopped) has its rest out after
    // its last bytes, which came before the limit; bytes that come later and stop again hold
    // the frame no longer than that.
    if (c.restInNs(0, to) > 0)
        return 0;
    return qMax<qint64>(0, qMin(rest, m_sinceNs + hold + longest - now));
}

void waitForQuietLine()
{
    InstrumentConnection &c = InstrumentConnection::current();
    // A reply still awaited is cut short by this frame: its rest may still be coming.
    if (c.replyArmed())
        c.exchangeEnded(InstrumentConnection::ExchangeEnd::CutShort);
    FrameHold hold;
    for (;;) {
        const qint64 ns = hold.mayGoInNs();
        if (ns <= 0 || !c.MSComm1.isOpen() || Pump::ending())
            return;
        Pump::waitRealMs((ns + 999'999) / 1'000'000);
    }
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
    if (!reply.contains(terminator)) {
        const qint32 limit = Hoofdmodule::AntwoordWachttijd;
        for (;;) {
            c.readInput();
            if (c.receivedBytes().contains(terminator) || c.TellerCOMM() >= limit ||
                !c.CommConditiesOK() || Pump::ending())
                break;
            // Received bytes, a lost port and the deadline all wake this wait.
            Clock::current().waitUntil(c.TimerComm.deadline(limit));
        }
    }
    reply += c.takeThrough(terminator);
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
    // Each of the decoder's waits for a line times out as the line's wait does, counted anew.
    StartTimeOut(0);
    c.armReply(std::make_unique<ReplyParser>(slot, Clock::current().monotonicMs(),
                                             qint64(Hoofdmodule::AntwoordWachttijd) * 100));
}

bool replyTimedOut()
{
    return InstrumentConnection::current().TellerCOMM() >= Hoofdmodule::AntwoordWachttijd;
}
