#include "simulator.h"


#include <QDateTime>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

namespace Sim {

quint8 checksum(const QByteArray &text)
{
    unsigned sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return quint8(sum % 256);
}

bool Controller::checksumModel() const
{
    const QByteArray five = model.left(5);
    return five == "T5741" || five == "T5781" || five == "T5751";
}

bool Controller::t57() const { return model.startsWith("T57"); }

QByteArray Controller::noValueMarker() const { return t57() ? "--" : "99999"; }

QByteArray Controller::paddedNoValueMarker() const { return t57() ? "---" : "999999"; }

QByteArray Controller::address() const
{
    return '#' + QByteArray::number(idno).rightJustified(3, '0');
}

QByteArray Controller::acknowledgment(const QByteArray &command) const
{
    QByteArray line = address() + '\t' + '<' + command;
    if (checksumModel())
        line += char(checksum('<' + command));
    return line + "\r\n";
}

bool Controller::pairedLine(bool first) const
{
    return first && firstLineDiffers ? !secondValues : secondValues;
}

QList<QByteArray> Controller::channelLines() const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray date = now.toString(QStringLiteral("dd/MM/yy")).toLatin1();
    const QByteArray time = now.toString(QStringLiteral("HH:mm:ss")).toLatin1();
    auto valueOf = [&](int i) {
        const Channel &c = channel[size_t(i - 1)];
        if (!c.noValue)
            return c.value;
        return padsNoValue ? paddedNoValueMarker() : noValueMarker();
    };
    // Status of a line: stop, or the channel's text with the closed relays.
    auto statusOf = [&](int i, bool first) {
        if (first && stop)
            return QByteArray("STOP");
        QByteArray s = channel[size_t(i - 1)].status;
        if (first) {
            for (int r = 1; r <= 4; ++r) {
                if (!relay[size_t(r - 1)])
                    continue;
                if (!s.isEmpty())
                    s += ' ';
                s += (t57() ? "REL" : "REL ") + QByteArray::number(r);
            }
        }
        return s;
    };

    QList<QByteArray> lines;
    const int n = qBound(1, channels, 4);
    const QByteArray head = address() + '\t';
    if (t57()) {
        const QByteArray stamp = date + '\t' + time + '\t';
        if (maintenance) {
            lines << head + stamp + "M\t" + maintenanceFields + "\r\n";
            return lines;
        }
        // Pairs of channels per line; T575 and T5751 send their last channel as the second
        // value of every line.
        const bool lastAsSecond = model.startsWith("T575") && n > 1;
        QList<std::pair<int, int>> pairs;
        if (lastAsSecond) {
            for (int i = 1; i < n; ++i)
                pairs.append({i, n});
        } else {
            for (int i = 1; i <= n;) {
                const bool paired = pairedLine(pairs.isEmpty());
                pairs.append({i, paired && i + 1 <= n ? i + 1 : 0});
                i += paired ? 2 : 1;
            }
        }
        bool first = true;
        for (const auto &[a, b] : pairs) {
            QByteArray line = head + stamp + valueOf(a) + '\t' + channel[size_t(a - 1)].unit + '\t';
            if (b)
                line += valueOf(b) + '\t' + channel[size_t(b - 1)].unit + '\t';
            else
                line += "\t\t";
            line += statusOf(a, first) + "\r\n";
            lines << line;
            first = false;
        }
        return lines;
    }

    const QByteArray stamp = time + '\t' + date + '\t';
    if (maintenance) {
        // No readings while in manual service: the line has no time field.
        lines << head + "M\r\n";
        return lines;
    }
    const bool withTemperature = !model.startsWith("T552");
    bool first = true;
    for (int i = 1; i <= n;) {
        const bool paired = withTemperature && pairedLine(first);
        QByteArray line = head + stamp + valueOf(i) + '\t' + channel[size_t(i - 1)].unit + '\t';
        if (withTemperature)
            line += (paired && i + 1 <= n ? valueOf(i + 1) : QByteArray()) + '\t';
        line += statusOf(i, first) + "\r\n";
        lines << line;
        first = false;
        i += paired ? 2 : 1;
    }
    return lines;
}

QByteArray numberedCommand(int number)
{
    QByteArray command("N");
    command += char(number & 0xff);
    command += char((number >> 8) & 0xff);
    return command;
}

QByteArray Controller::logUnit(int k) const
{
    const QByteArray &own = log.unit[size_t(k - 1)];
    if (!own.isEmpty())
        return own;
    // The second channel of a standard line is the temperature, which carries no unit live.
    if (!t57() && !model.startsWith("T552") && k % 2 == 0)
        return "\xf8" "C";
    return channel[size_t(k - 1)].unit;
}

QList<QByteArray> Controller::logLines() const
{
    const QString separator = QString(QLatin1Char(log.dateSeparator));
    const QString dateFormat = QStringLiteral("dd%1MM%1yy").arg(separator);
    const QByteArray head = address() + '\t';
    const int n = qBound(1, channels, 4);
    auto valueOf = [&](const LogRecord &r, int k) {
        const QByteArray &v = r.value[size_t(k - 1)];
        return v.isEmpty() ? noValueMarker() : v;
    };
    auto recordStart = [&](const LogRecord &r, qsizetype number) {
        return head + "LOG." + QByteArray::number(number) + '\t' +
               r.time.toString(dateFormat).toLatin1() + '\t' +
               r.time.toString(QStringLiteral("HH:mm:ss")).toLatin1() + '\t';
    };

    QList<QByteArray> lines;
    if (t57()) {
        // One line per channel with its second value: channel k + 2, or the last channel for
        // the T575 models, which send it beside every other channel.
        const bool lastAsSecond = model.startsWith("T575");
        const int lineCount = lastAsSecond ? qMax(1, n - 1) : qMin(n, 2);
        qsizetype number = 0;
        for (const LogRecord &r : log.records) {
            for (int k = 1; k <= lineCount; ++k) {
                const int j = lastAsSecond ? 4 : k + 2;
                lines << recordStart(r, ++number) + "CH" + QByteArray::number(k) + '\t' +
                             valueOf(r, k) + '\t' + logUnit(k) + '\t' + valueOf(r, j) + '\t' +
                             logUnit(j) + '\t' + r.flag[size_t(k - 1)] + "\tREL." + r.relays +
                             "\r\n";
            }
        }
        return lines;
    }

    // The T542 gives conductivity and concentration channels with their unit on every record;
    // its header has an extra column before each such unit after the first channel.
    const bool t542 = model.startsWith("T542");
    auto unitOnRecord = [&](int k) {
        const QByteArray unit = logUnit(k);
        return t542 && (unit.contains("cm") || unit.contains("/l"));
    };
    lines << log.beforeHeader;
    QByteArray header = head + "   #\tDate\tTime";
    for (int k = 1; k <= n; ++k) {
        if (k > 1 && unitOnRecord(k))
            header += '\t';
        header += '\t' + logUnit(k);
    }
    lines << header + "\r\n";
    qsizetype number = 0;
    for (const LogRecord &r : log.records) {
        QByteArray line = recordStart(r, ++number);
        for (int k = 1; k <= n; ++k) {
            if (k > 1)
                line += '\t';
            line += valueOf(r, k);
            if (unitOnRecord(k))
                line += '\t' + logUnit(k);
        }
        lines << line + "\r\n";
    }
    return lines;
}

bool Controller::missesCommand(const QByteArray &command)
{
    const auto it = unanswered.find(command.startsWith('>') ? command.mid(1) : command);
    if (it == unanswered.end())
        return false;
    if (it->second == 0) {
        unanswered.erase(it);
        return false;
    }
    if (it->second > 0 && --it->second == 0)
        unanswered.erase(it);
    return true;
}

QByteArray noiseLine() { return QByteArray("\x15\x80?@~*%&\x7f\x1b[2J line noise\r\n"); }

QByteArray Controller::normalReply() const
{
    QByteArray reply = acknowledgment("?");
    for (const QByteArray &line : channelLines())
        reply += line;
    return reply;
}

Simulator::Simulator(QObject *parent) : QObject(parent)
{
    m_paceClock.start();
}

void Simulator::setBaud(int baud)
{
    m_baud = qMax(0, baud);
    const qint64 now = nowNs();
    // What is still on its way goes on from now at the new speed.
    if (!m_out.isEmpty())
        m_runs = {Run{m_out.size(), now}};
    m_lineFreeNs = now + m_out.size() * byteNs();
    m_replyFromNs = m_nextLineNs = now;
    flush();
}

void Simulator::setDelivery(Delivery delivery)
{
    m_delivery = delivery;
    flush();
}

qsizetype Simulator::crossedBy(qint64 ns) const
{
    const qint64 each = byteNs();
    qsizetype through = 0;
    for (const Run &r : m_runs) {
        if (ns < r.startNs + (each > 0 ? each : 0))
            break;
        const qsizetype n = each > 0 ? qMin(r.bytes, qsizetype((ns - r.startNs) / each)) : r.bytes;
        through += n;
        if (n < r.bytes)
            break;
    }
    return through;
}

qint64 Simulator::crossedAt(qsizetype i) const
{
    for (const Run &r : m_runs) {
        if (i < r.bytes)
            return r.startNs + (i + 1) * byteNs();
        i -= r.bytes;
    }
    return m_lineFreeNs;
}

qsizetype Simulator::deliverable(qint64 now) const
{
    if (m_runs.isEmpty())
        return 0;
    if (m_baud == 0)
        return crossedBy(now);
    // The bytes before the line next falls idle (a pause, or nothing more to send).
    const qsizetype block = m_runs.front().bytes;
    switch (m_delivery) {
    case Delivery::Bytes:
        return crossedBy(now);
    case Delivery::Uart: {
        const qsizetype through = crossedBy(now);
        return through >= qMin(FifoBytes, block) ? through : 0;
    }
    case Delivery::Lines: {
        // Whole lines; a piece without its LF goes once the line falls idle after it.
        const qsizetype crossed = crossedBy(now);
        qsizetype at = 0;
        qsizetype lines = 0;
        for (const Run &r : m_runs) {
            const qsizetype through = crossed - at;
            if (through >= r.bytes) {
                at += r.bytes;
                lines = at;
                continue;
            }
            if (through > 0)
                lines = qMax(lines, m_out.lastIndexOf('\n', at + through - 1) + 1);
            break;
        }
        return lines;
    }
    case Delivery::UsbPackets:
        return crossedBy(now / UsbPacketNs * UsbPacketNs);
    }
    return 0;
}

qint64 Simulator::nextDeliveryNs() const
{
    if (m_runs.isEmpty())
        return -1;
    if (m_baud == 0)
        return m_runs.front().startNs;
    const qsizetype block = m_runs.front().bytes;
    switch (m_delivery) {
    case Delivery::Bytes:
        break;
    case Delivery::Uart:
        return crossedAt(qMin(FifoBytes, block) - 1);
    case Delivery::Lines: {
        const qsizetype lf = m_out.indexOf('\n');
        return crossedAt(lf >= 0 && lf < block ? lf : block - 1);
    }
    case Delivery::UsbPackets:
        return (crossedAt(0) + UsbPacketNs - 1) / UsbPacketNs * UsbPacketNs;
    }
    return crossedAt(0);
}

void Simulator::armTimer(qint64 atNs)
{
    if (m_timerFd < 0)
        return;
    itimerspec spec{};
    if (atNs >= 0) {
        const qint64 waitNs = qMax<qint64>(1000, atNs - nowNs());
        spec.it_value.tv_sec = time_t(waitNs / 1'000'000'000);
        spec.it_value.tv_nsec = long(waitNs % 1'000'000'000);
    }
    ::timerfd_settime(m_timerFd, 0, &spec, nullptr);
}

void Simulator::onTimer()
{
    quint64 expirations = 0;
    while (::read(m_timerFd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
    }
    flush();
}

Simulator::~Simulator()
{
    m_notifier.reset();
    m_writable.reset();
    m_timer.reset();
    if (m_timerFd >= 0)
        ::close(m_timerFd);
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

bool Simulator::start()
{
    if (m_master >= 0)
        return true;
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return false;
    }
    // The slave stays open here as well, so the master never reads a hang-up while the
    // program has the port closed.
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_path = QString::fromLocal8Bit(name);
    // The notifiers are children, so that they move along when the simulator moves to a
    // thread of its own.
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read, this);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Simulator::onReadable);
    m_writable = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable.get(), &QSocketNotifier::activated, this, &Simulator::flush);
    if (m_timerFd < 0)
        m_timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timerFd >= 0) {
        m_timer = std::make_unique<QSocketNotifier>(m_timerFd, QSocketNotifier::Read, this);
        connect(m_timer.get(), &QSocketNotifier::activated, this, &Simulator::onTimer);
    }
    return true;
}

Controller &Simulator::add(const QByteArray &model, int idno, int channels)
{
    auto c = std::make_unique<Controller>();
    c->model = model;
    c->idno = idno;
    c->channels = channels;
    m_controllers.push_back(std::move(c));
    return *m_controllers.back();
}

Controller *Simulator::find(int idno)
{
    for (auto &c : m_controllers)
        if (c->idno == idno)
            return c.get();
    return nullptr;
}

void Simulator::clearFrames()
{
    QMutexLocker lock(&m_framesLock);
    m_frames.clear();
    m_framesIntoReplies.clear();
    for (auto &c : m_controllers)
        c->frames.clear();
}

QList<QByteArray> Simulator::framesIntoReplies() const
{
    QMutexLocker lock(&m_framesLock);
    return m_framesIntoReplies;
}

QList<QByteArray> Simulator::receivedFrames() const
{
    QMutexLocker lock(&m_framesLock);
    return m_frames;
}

QList<QByteArray> Simulator::framesOf(int idno) const
{
    QMutexLocker lock(&m_framesLock);
    for (const auto &c : m_controllers)
        if (c->idno == idno)
            return c->frames;
    return {};
}

void Simulator::hangUp()
{
    m_notifier.reset();
    m_writable.reset();
    m_out.clear();
    m_runs.clear();
    armTimer(-1);
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}

qint64 Simulator::schedule(const QByteArray &bytes, qint64 notBeforeNs)
{
    if (m_master < 0 || bytes.isEmpty())
        return -1;
    // A resting line starts now, an answer not before its frame is in, and everything behind
    // what is already on the line.
    const qint64 start = qMax(qMax(m_lineFreeNs, m_replyFromNs), qMax(nowNs(), notBeforeNs));
    const qint64 each = byteNs();
    if (!m_runs.isEmpty() && m_runs.back().startNs + m_runs.back().bytes * each == start)
        m_runs.back().bytes += bytes.size();
    else
        m_runs.append(Run{bytes.size(), start});
    m_out += bytes;
    m_lineFreeNs = start + bytes.size() * each;
    return start;
}

void Simulator::send(const QByteArray &bytes)
{
    schedule(bytes);
    flush();
}

void Simulator::reply(const Controller &c, const QByteArray &bytes)
{
    const int pauseMs = qBound(0, c.linePauseMs, 1000);
    if (pauseMs == 0) {
        send(bytes);
        return;
    }
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', from);
        const qsizetype to = lf < 0 ? bytes.size() : lf + 1;
        if (from > 0)
            m_lineFreeNs += pauseMs * 1'000'000LL;
        schedule(bytes.mid(from, to - from));
        from = to;
    }
    flush();
}

void Simulator::transmit(const QList<QByteArray> &lines)
{
    if (m_master < 0)
        return;
    if (m_lineDelayMs == 0) {
        schedule(lines.join());
    } else {
        for (const QByteArray &line : lines) {
            const qint64 start = schedule(line, m_nextLineNs);
            if (start >= 0)
                m_nextLineNs = start + m_lineDelayMs * 1'000'000LL;
        }
    }
    flush();
}

void Simulator::sendText(const QList<QByteArray> &lines)
{
    QList<QByteArray> ended;
    for (const QByteArray &line : lines)
        ended << line + "\r\n";
    transmit(ended);
}

void Simulator::sendLogMemory(const Controller &c) { transmit(c.logLines()); }

void Simulator::flush()
{
    while (m_master >= 0 && !m_out.isEmpty()) {
        const qsizetype due = deliverable(nowNs());
        if (due == 0) {
            if (m_writable)
                m_writable->setEnabled(false);
            armTimer(nextDeliveryNs());
            return;
        }
        const ssize_t n = ::write(m_master, m_out.constData(), size_t(due));
        if (n > 0) {
            m_out.remove(0, n);
            // The runs lose their first n bytes; a run's later bytes start later.
            qsizetype left = n;
            while (left > 0 && !m_runs.isEmpty()) {
                Run &r = m_runs.front();
                const qsizetype k = qMin(left, r.bytes);
                r.bytes -= k;
                r.startNs += k * byteNs();
                left -= k;
                if (r.bytes == 0)
                    m_runs.removeFirst();
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            armTimer(-1);
            m_writable->setEnabled(true); // the other side reads slower: go on when it has
            return;
        } else {
            m_out.clear();
            m_runs.clear();
            break;
        }
    }
    armTimer(-1);
    if (m_writable)
        m_writable->setEnabled(false);
}

void Simulator::onReadable()
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            m_input.append(buffer, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // End of line or an error (no reader on the other side): stop listening until the
        // next start rather than spin.
        if (n == 0 || errno == EIO) {
            m_notifier->setEnabled(false);
            QTimer::singleShot(20, this, [this] {
                if (m_notifier)
                    m_notifier->setEnabled(true);
            });
        }
        break;
    }
    for (;;) {
        const qsizetype end = m_input.indexOf("\r\n");
        if (end < 0)
            break;
        const QByteArray frame = m_input.left(end + 2);
        m_input.remove(0, end + 2);
        handleFrame(frame);
        if (m_master < 0)
            break;
    }
    // A line that never ends must not grow without bound.
    if (m_input.size() > 4096)
        m_input.clear();
}

void Simulator::handleFrame(const QByteArray &frame)
{
    {
        QMutexLocker lock(&m_framesLock);
        m_frames.append(frame);
        // On a real line this frame would have met bytes still on their way.
        if (crossedBy(m_paceClock.nsecsElapsed()) < m_out.size())
            m_framesIntoReplies.append(frame);
    }
    // The pseudo-terminal hands over the frame at once; a real line has only just begun to.
    if (m_baud > 0)
        m_replyFromNs = m_paceClock.nsecsElapsed() + frame.size() * byteNs();
    emit frameReceived(frame);
    // "#", three digits, TAB, the command, maybe a checksum byte, CR LF.
    if (frame.size() < 7 || frame[0] != '#' || frame[4] != '\t')
        return;
    bool ok = false;
    const int idno = frame.mid(1, 3).toInt(&ok);
    if (!ok)
        return;
    Controller *c = find(idno);
    if (!c)
        return;
    {
        QMutexLocker lock(&m_framesLock);
        c->frames.append(frame);
    }
    QByteArray command = frame.mid(5, frame.size() - 7);
    if (c->checksumModel()) {
        if (command.isEmpty())
            return;
        const quint8 sum = quint8(command.back());
        command.chop(1);
        if (sum != checksum(command))
            return; // a corrupted frame is not answered
    }
    answer(*c, command);
}

QByteArray Controller::stopCommand() const
{
    return t57() ? (checksumModel() ? QByteArray("B\x05", 2) : QByteArray("B\x07", 2))
                 : QByteArray("5");
}

void Simulator::answer(Controller &c, const QByteArray &command)
{
    if (command != ">?" && c.missesCommand(command))
        return;
    if (command != ">?" && c.commandsSilent)
        return;
    if (command != ">?" && !c.noiseBeforeEcho.isEmpty() && c.behaviour != Behaviour::Silent)
        reply(c, c.noiseBeforeEcho + "\r\n");
    if (command.startsWith('>') && command != ">?") {
        // The stop command toggles the regulation, sent with or without its ">".
        if (command.mid(1) == c.stopCommand())
            c.stop = !c.stop;
        answerMemoryCommand(c, command.mid(1));
        return;
    }
    if (command != ">?") {
        if (command == c.stopCommand())
            c.stop = !c.stop;
        if (c.behaviour != Behaviour::Silent)
            reply(c, c.acknowledgment(command));
        return;
    }
    if (!c.rawReply.isEmpty()) {
        reply(c, c.rawReply);
        return;
    }
    // Sent later as the controller is then: its pause may have changed, or it may be gone.
    auto later = [this, idno = c.idno](int ms, const QByteArray &bytes) {
        QTimer::singleShot(ms, Qt::PreciseTimer, this, [this, idno, bytes] {
            if (const Controller *now = find(idno))
                reply(*now, bytes);
        });
    };
    switch (c.behaviour) {
    case Behaviour::Normal:
        reply(c, c.normalReply());
        break;
    case Behaviour::Silent:
        break;
    case Behaviour::AckOnly:
        reply(c, c.acknowledgment("?"));
        break;
    case Behaviour::Garbage:
        reply(c, QByteArray("\x15\x80?@\x1b[2J~*#\r\n%&\x7f noise"));
        break;
    case Behaviour::WrongAddress: {
        Controller other = c;
        other.idno = c.idno % 999 + 1;
        reply(c, other.normalReply());
        break;
    }
    case Behaviour::Truncated: {
        QByteArray cut = c.acknowledgment("?");
        const QList<QByteArray> lines = c.channelLines();
        if (!lines.isEmpty())
            cut += lines.first().left(lines.first().size() / 2);
        reply(c, cut);
        break;
    }
    case Behaviour::Late: {
        reply(c, c.acknowledgment("?"));
        QByteArray rest;
        for (const QByteArray &line : c.channelLines())
            rest += line;
        later(c.lateMs, rest);
        break;
    }
    case Behaviour::HangUp:
        hangUp();
        break;
    case Behaviour::ExtraLine: {
        const QList<QByteArray> lines = c.channelLines();
        reply(c, c.normalReply() + lines.value(0));
        break;
    }
    case Behaviour::NoiseFirst:
        reply(c, noiseLine() + c.normalReply());
        break;
    case Behaviour::LateWhole:
        later(c.lateMs, c.normalReply());
        break;
    }
}

// The standard models' memory menu: ">M" opens it, ">N" with a number picks an entry, ">4"
// confirms; the second confirmation starts the transmission of the log memory. ">1" and ">C"
// leave it. Every command is echoed first, as the controller does.
void Simulator::answerMemoryCommand(Controller &c, const QByteArray &command)
{
    if (c.behaviour == Behaviour::Silent)
        return;
    reply(c, c.acknowledgment(command));
    if (command == "M") {
        c.memoryStep = 0;
    } else if (command == "4" && c.memoryStep >= 0 && ++c.memoryStep == 2) {
        c.memoryStep = -1;
        sendLogMemory(c);
    } else if (command == "1" || command == "C") {
        c.memoryStep = -1;
    }
}

SimulatorThread::SimulatorThread(Simulator &sim) : m_sim(sim)
{
    m_thread.setObjectName(QStringLiteral("instrument-sim"));
}

SimulatorThread::~SimulatorThread() { stop(); }

bool SimulatorThread::start()
{
    if (running())
        return m_sim.running();
    m_home = m_sim.thread();
    m_sim.moveToThread(&m_thread);
    m_thread.start();
    return call([](Simulator &s) {
        // A line keeps its pace whatever the computer is doing; the simulator's thread can only
        // come close to that when the scheduler lets it run before the program's busy work. A
        // stalled simulator would leave gaps in a transmission that no real line has. Only a
        // privileged user may raise it; otherwise it runs as it is.
        (void)::setpriority(PRIO_PROCESS, 0, -10);
        return s.start();
    });
}

void SimulatorThread::stop()
{
    if (!running())
        return;
    QThread *home = m_home;
    call([home](Simulator &s) { s.moveToThread(home); });
    m_thread.quit();
    m_thread.wait();
}

} // namespace Sim
