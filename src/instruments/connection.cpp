#include "instruments/connection.h"

#include "core/shared.h"
#include "instruments/decoders.h"
#include "platform/clock.h"

#include <utility>

namespace {
InstrumentConnection *installed = nullptr;
// The trigger level of a PC serial port's receive buffer: it hands bytes on in groups of this
// many while they stream in.
constexpr qint64 ReceiveGroupBytes = 8;
// However fast the line, a gap shorter than this is lost in the system's own scheduling.
constexpr qint64 MinQuietNs = 3'000'000;
// Bytes nobody judges may have more behind them in the next packet of a USB adapter, which hands
// bytes on every 16 ms.
constexpr qint64 MinUnjudgedQuietNs = 20'000'000;
}

void TickTimer::setInterval(int ms)
{
    const qint16 now = ticks();
    m_interval = qMax(1, ms);
    setTicks(now);
}

void TickTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    const qint16 now = ticks();
    m_enabled = enabled;
    setTicks(now);
}

qint16 TickTimer::ticks() const
{
    if (!m_enabled)
        return qint16(m_base);
    const qint64 elapsed = Clock::current().monotonicMs() - m_startMs;
    return qint16((m_base + qMax<qint64>(0, elapsed) / m_interval) % 32768);
}

void TickTimer::setTicks(qint16 value)
{
    m_base = value;
    m_startMs = Clock::current().monotonicMs();
}

qint64 TickTimer::deadline(qint32 n) const
{
    return m_startMs + qint64(qMax(0, n - m_base)) * m_interval;
}

InstrumentConnection::InstrumentConnection(QObject *parent) : QObject(parent)
{
    TimerComm.setInterval(1000);
    m_lineClock.start();
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    // The wait's time-out: the try that follows looks at the port, and what it finds decides.
    connect(&m_replyTimer, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        Clock::current().timerReached(m_replyDeadlineMs);
        emit replyProgress();
    });
    connect(&MSComm1, &SerialPort::readyRead, this, &InstrumentConnection::onReadyRead);
    // A port opened anew holds nothing of before. The rest owed is the line's, not the port's:
    // on the line it was owed on, a reply cut short by the close may still be coming, so the
    // rest counts from the reopen. Another line owes nothing to an exchange of this one.
    connect(&MSComm1, &SerialPort::opened, this, [this] {
        m_unreadNoted = 0;
        const QString line = MSComm1.devicePath();
        if (line != std::exchange(m_linePath, line)) {
            forgetLine();
            m_linePath = line;
        } else if (m_lastInputNs >= 0 || m_lastSendNs >= 0) {
            m_lastInputNs = m_lineClock.nsecsElapsed();
        }
    });
    connect(&MSComm1, &SerialPort::lost, this, [this] {
        if (m_reply)
            emit replyProgress();
    });
}

InstrumentConnection::~InstrumentConnection()
{
    if (installed == this)
        installed = nullptr;
}

InstrumentConnection &InstrumentConnection::current()
{
    if (installed)
        return *installed;
    // Never destroyed: it may hold an open port when the program's objects are gone.
    static auto *fallback = new InstrumentConnection;
    return *fallback;
}

void InstrumentConnection::install(InstrumentConnection *connection) { installed = connection; }

QByteArray InstrumentConnection::readInput(bool portJustRead)
{
    if (!MSComm1.isOpen())
        return {};
    const qint64 lookBefore = m_lastLookMs;
    QByteArray bytes = MSComm1.inBufferCount() > 0 ? MSComm1.readAll() : QByteArray();
    m_unreadNoted = 0;
    const qint64 now = Clock::current().monotonicMs();
    // A look that left bytes in the system saw only part of what had come: it proves nothing
    // about a deadline. The port's own read, just done, took all there was.
    const bool wholeLook = portJustRead || MSComm1.unreadInSystem() == 0;
    if (wholeLook)
        m_lastLookMs = now;
    if (!bytes.isEmpty()) {
        noteInput(bytes.size());
        // Only NUL and 255 are line noise; blanks belong to the replies.
        bytes.removeIf([](char c) { return c == '\0' || c == '\xff'; });
        BufferRS232.append(bytes);
    }
    if (m_reply && m_reply->verdict() == ReplyParser::Verdict::NeedsMore) {
        m_reply->feed(bytes, now, lookBefore);
        if (wholeLook)
            m_reply->looked(now);
        if (m_reply->verdict() == ReplyParser::Verdict::NeedsMore)
            setReplyWait(m_reply->deadlineMs());
        else
            m_replyTimer.stop();
    }
    if (!bytes.isEmpty() && Hoofdmodule::ToonCodeOntvangen)
        emit received(bytes);
    return bytes;
}

QByteArray InstrumentConnection::takeThrough(const QByteArray &terminator)
{
    const qsizetype at = BufferRS232.indexOf(terminator);
    if (at < 0)
        return {};
    const QByteArray taken = BufferRS232.left(at + terminator.size());
    BufferRS232.remove(0, taken.size());
    return taken;
}

void InstrumentConnection::dropInput()
{
    if (clearInput())
        BufferRS232.clear();
}

void InstrumentConnection::forgetLine()
{
    m_lastInputNs = m_lastSendNs = -1;
    m_longRest = m_sameMayGo = m_resent = m_lastBatchWhole = m_lastInputJudged = false;
    m_lastAddress.clear();
    m_linePath.clear();
}

bool InstrumentConnection::clearInput()
{
    if (m_reply)
        return false;
    noteUnread();
    MSComm1.clearInput();
    m_unreadNoted = 0;
    return true;
}

void InstrumentConnection::noteInput(qint64 count)
{
    if (count <= 0)
        return;
    m_lastInputNs = m_lineClock.nsecsElapsed();
    m_lastBatchWhole = count >= ReceiveGroupBytes;
    m_lastInputJudged = false;
}

void InstrumentConnection::noteUnread()
{
    const qint64 unread = MSComm1.inBufferCount();
    // Fewer than noted: the input was cleared behind the count's back (a reopened port).
    if (unread < m_unreadNoted)
        m_unreadNoted = 0;
    noteInput(unread - m_unreadNoted);
    m_unreadNoted = unread;
}

void InstrumentConnection::frameSent(const QByteArray &address, bool earlierMayAnswer)
{
    m_lastSendNs = m_lineClock.nsecsElapsed();
    m_resent = earlierMayAnswer && m_longRest && !address.isEmpty() && address == m_lastAddress;
    m_lastAddress = address;
    // A new exchange: until it is judged, the next frame needs only the short rest, as for the
    // exchanges nobody judges (a command's echo, a download's lines).
    m_longRest = false;
}

void InstrumentConnection::echoEnded() { m_longRest = false; }

void InstrumentConnection::exchangeEnded(ExchangeEnd end)
{
    const bool whole = end == ExchangeEnd::Whole && !m_resent;
    m_longRest = !whole;
    m_sameMayGo = end != ExchangeEnd::CutShort;
    // A reply read whole is all its controller sends: its last group has nothing behind it.
    if (whole) {
        m_lastBatchWhole = false;
        m_lastInputJudged = true;
    }
}

qint64 InstrumentConnection::restInNs(qint64 longRestNs, const QByteArray &to)
{
    if (!MSComm1.isOpen())
        return 0;
    // What the system holds and the event loop has not yet handed on came just now.
    if (MSComm1.unreadInSystem() > 0) {
        m_lastInputNs = m_lineClock.nsecsElapsed();
        m_lastBatchWhole = true;
    } else {
        noteUnread();
    }
    qint64 from = m_lastInputNs;
    const qint64 character = MSComm1.characterNs();
    // A PC's serial port hands bytes on in groups as its receive buffer fills, and the rest
    // once the line has rested. After a group or more the line may still be carrying the next
    // one, which the system hands on with delays of its own.
    const qint64 shortRest = qMax(character * 7 / 2, MinQuietNs);
    qint64 rest = shortRest;
    if (!m_lastInputJudged) {
        rest = qMax(rest, MinUnjudgedQuietNs);
        if (m_lastBatchWhole)
            rest = qMax(rest, character * (7 + 2 * ReceiveGroupBytes) / 2 + MinQuietNs);
    }
    if (m_longRest && m_sameMayGo && !to.isEmpty() && to == m_lastAddress) {
        // The same controller again: what is left of its reply comes before its acknowledgment.
        rest = shortRest;
    } else if (m_longRest) {
        // A controller that has not begun its reply may still answer up to a time-out after the
        // frame.
        from = qMax(from, m_lastSendNs);
        rest = qMax(rest, longRestNs);
    }
    if (from < 0)
        return 0;
    return qMax<qint64>(0, from + rest - m_lineClock.nsecsElapsed());
}

void InstrumentConnection::armReply(std::unique_ptr<ReplyParser> parser)
{
    m_reply = std::move(parser);
    m_replyDeadlineMs = -1;
    if (!m_reply)
        return;
    const qint64 now = Clock::current().monotonicMs();
    m_lastLookMs = now;
    // Whatever the buffer holds already is the reply's first batch.
    m_reply->feed(BufferRS232, now, now);
    if (m_reply->verdict() == ReplyParser::Verdict::NeedsMore)
        setReplyWait(m_reply->deadlineMs());
}

void InstrumentConnection::replyJudged(bool whole)
{
    if (!m_reply)
        return;
    BufferRS232.remove(0, m_reply->taken());
    exchangeEnded(whole ? ExchangeEnd::Whole : ExchangeEnd::Rejected);
    disarmReply();
}

void InstrumentConnection::disarmReply()
{
    m_replyTimer.stop();
    m_reply.reset();
}

void InstrumentConnection::setReplyWait(qint64 deadlineMs)
{
    if (!m_reply || (deadlineMs == m_replyDeadlineMs && m_replyTimer.isActive()))
        return;
    m_replyDeadlineMs = deadlineMs;
    const qint64 delay = Clock::current().timerDelayMs(deadlineMs);
    m_replyTimer.start(int(qMin<qint64>(delay, 24LL * 3600 * 1000)));
}

void InstrumentConnection::onReadyRead()
{
    if (!m_reply) {
        // Nobody reads them now; they are dropped at the next send, or read by a wait. Their
        // coming keeps the line busy.
        noteUnread();
        return;
    }
    readInput(true);
    // The parser has read as far as the bytes go: only a judged reply is worth a try now.
    if (m_reply && m_reply->verdict() != ReplyParser::Verdict::NeedsMore)
        emit replyProgress();
}
