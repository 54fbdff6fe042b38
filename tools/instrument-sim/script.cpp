/*
 * Parses and runs the simulator's command language, one line at a time. runScriptLine collapses
 * blanks and dispatches on the first word. The commands quit, linedelay, baud, delivery and after
 * act on the Simulator as a whole. Every other command finds a controller by the number in its
 * second word and changes that controller's channels, relays, behaviour or log memory. The helpers
 * resolve escapes in texts, turn date and time words into a QDateTime and fill a log with
 * generated records, while after runs its line again from a timer and tells its result through
 * report.
 */
#include "script.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace Sim {

namespace {

// Only "on", "1" and "true" count as on, so any other word, a misspelling included, turns the
// setting off.
bool onOff(const QByteArray &word) { return word == "on" || word == "1" || word == "true"; }

// The line after its first n words, as written.
QByteArray afterWords(const QByteArray &line, int n)
{
    // Skips blanks and then one word, n times over, then the blanks after them; for "after 500
    // value 3 1 x" and n = 2 this gives "value 3 1 x" with its spacing as written, unlike the
    // simplified words.
    qsizetype i = 0;
    auto skip = [&](bool blanks) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t') == blanks)
            ++i;
    };
    for (int k = 0; k < n; ++k) {
        skip(true);
        skip(false);
    }
    skip(true);
    return line.mid(i);
}

// A memory command as a script names it: "N7" is the numbered command 7, anything else the
// text itself.
QByteArray memoryCommand(const QByteArray &word)
{
    bool numbered = false;
    // "N7" gives numberedCommand(7); a bare "N" or "Nx" fails toInt and is taken as text, like "M"
    // or "4".
    const int number = word.startsWith('N') ? word.mid(1).toInt(&numbered) : 0;
    return numbered ? numberedCommand(number) : unescape(word);
}

QDateTime recordTime(const QByteArray &date, const QByteArray &time)
{
    // Day first, then month, then year, with "-" read as "/"; a missing part reads as 0, which
    // makes the date invalid for the caller to reject.
    const QList<QByteArray> d = QByteArray(date).replace('-', '/').split('/');
    int year = d.value(2).toInt();
    // A year of two digits or fewer gets a century: "05" becomes 2005 and "95" becomes 1995.
    if (d.value(2).size() <= 2)
        year += year < 30 ? 2000 : 1900;
    return QDateTime(QDate(year, d.value(1).toInt(), d.value(0).toInt()),
                     QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss")));
}

} // namespace

std::optional<Delivery> deliveryNamed(const QByteArray &name)
{
    // Searched in order; an unknown name gives nullopt, and each caller prints the accepted names.
    static const std::pair<const char *, Delivery> deliveries[] = {
        {"bytes", Delivery::Bytes},
        {"uart", Delivery::Uart},
        {"lines", Delivery::Lines},
        {"usb", Delivery::UsbPackets}};
    for (const auto &[n, d] : deliveries)
        if (name == n)
            return d;
    return std::nullopt;
}

QByteArray unescape(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end of the text is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char e = text[++i];
        bool ok = false;
        // Only when the two characters after "x" read as hex does this become one byte and skip
        // them; otherwise a lone "x" is written out through the last branch.
        const int hex = e == 'x' ? text.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            out += char(hex);
            i += 2;
        } else if (e == 't') {
            out += '\t';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 'n') {
            out += '\n';
        } else if (e == '0') {
            out += '\0';
        } else {
            // Any other escaped character stands for itself, which is how "\\" gives one
            // backslash.
            out += e;
        }
    }
    return out;
}

void fillLog(Controller &c, int count, int seconds, const QDateTime &last)
{
    for (int i = 0; i < count; ++i) {
        LogRecord r;
        // Record i lies (count - 1 - i) intervals before last, so the final record falls on last:
        // count 3 and 600 seconds give last - 1200 s, last - 600 s and last.
        r.time = last.addSecs(-qint64(seconds) * (count - 1 - i));
        for (int k = 0; k < c.channels; ++k) {
            const QByteArray &present = c.channel[size_t(k)].value;
            bool ok = false;
            const double v = present.toDouble(&ok);
            // The generated value keeps the present value's decimals: "12.34" gives 2 and "7"
            // gives 0.
            const int decimals =
                present.contains('.') ? int(present.size() - present.indexOf('.') - 1) : 0;
            // A sine over the record index, shifted by the channel, at 5% of |v| + 1; a value that
            // is not a number is copied unchanged.
            const double swing = 0.05 * (qAbs(v) + 1.0) * std::sin(i * 0.3 + k);
            r.value[size_t(k)] = ok ? QByteArray::number(v + swing, 'f', decimals) : present;
        }
        c.log.records << r;
    }
}

QString runScriptLine(Simulator &sim, const QByteArray &line,
                      const std::function<void(const QString &)> &report)
{
    // Once blanks are collapsed, words are split on single spaces; an empty line gives one empty
    // word.
    const QList<QByteArray> w = line.simplified().split(' ');
    if (w.isEmpty() || w[0].isEmpty() || w[0].startsWith('#'))
        return {};
    if (w[0] == "quit") {
        QCoreApplication::quit();
        return {};
    }
    // Every command from here on needs at least one argument.
    if (w.size() < 2)
        return QStringLiteral("? %1").arg(QString::fromLatin1(line));
    if (w[0] == "linedelay") {
        sim.setLineDelay(w[1].toInt());
        return {};
    }
    if (w[0] == "baud") {
        sim.setBaud(w[1].toInt());
        return {};
    }
    if (w[0] == "delivery") {
        const std::optional<Delivery> d = deliveryNamed(w[1]);
        if (!d)
            return QStringLiteral("delivery bytes|uart|lines|usb");
        sim.setDelivery(*d);
        return {};
    }
    if (w[0] == "after") {
        const QByteArray later = afterWords(line, 2);
        // The later line is copied into the timer, which has sim as its context, and its result
        // goes through report; with no report it is dropped.
        QTimer::singleShot(w[1].toInt(), &sim, [&sim, later, report] {
            const QString result = runScriptLine(sim, later, report);
            if (report)
                report(result);
        });
        return {};
    }
    Controller *c = sim.find(w[1].toInt());
    if (!c)
        return QStringLiteral("no controller %1").arg(QString::fromLatin1(w[1]));
    // Reads a channel number from word at; a missing number or one outside 1..4 gives nullptr, so
    // the command falls through to the "?" complaint.
    auto channel = [&](int at) -> Channel * {
        const int k = w.size() > at ? w[at].toInt() : 0;
        return k >= 1 && k <= 4 ? &c->channel[size_t(k - 1)] : nullptr;
    };
    const QByteArray cmd = w[0];
    // Taken before the command runs; only logflag and logrelays use it.
    LogRecord *last = c->log.records.isEmpty() ? nullptr : &c->log.records.last();
    if (cmd == "value" && w.size() >= 4 && channel(2)) {
        channel(2)->value = unescape(w[3]);
        channel(2)->noValue = false;
        if (w.size() >= 5)
            channel(2)->unit = unescape(w[4]);
    } else if (cmd == "status" && w.size() >= 3 && channel(2)) {
        // The status is every word from the fourth on, joined by single spaces; with no words it
        // is cleared.
        channel(2)->status = unescape(w.mid(3).join(' '));
    } else if (cmd == "novalue" && w.size() >= 4 && channel(2)) {
        // "padded": the controller pads its marker from now on.
        if (w[3] == "padded")
            c->padsNoValue = true;
        // "padded" sets padsNoValue for good, and a later "off" clears only the channel's marker.
        channel(2)->noValue = w[3] == "padded" || onOff(w[3]);
    } else if (cmd == "relay" && w.size() >= 4) {
        const int r = w[2].toInt();
        if (r < 1 || r > 4)
            return QStringLiteral("relay 1..4");
        c->relay[size_t(r - 1)] = onOff(w[3]);
    } else if (cmd == "stop" && w.size() >= 3) {
        c->stop = onOff(w[2]);
    } else if (cmd == "second" && w.size() >= 3) {
        // firstalone: the first line without a second value, the others with one; firstpaired:
        // the other way round.
        c->firstLineDiffers = w[2] == "firstalone" || w[2] == "firstpaired";
        // firstalone sets secondValues, so pairedLine leaves the first line alone and pairs the
        // rest; firstpaired does the reverse.
        c->secondValues = c->firstLineDiffers ? w[2] == "firstalone" : onOff(w[2]);
    } else if (cmd == "maintenance" && w.size() >= 3) {
        c->maintenance = onOff(w[2]);
    } else if (cmd == "late" && w.size() >= 3) {
        c->lateMs = w[2].toInt();
    } else if (cmd == "pause" && w.size() >= 3) {
        bool ok = false;
        const int ms = w[2].toInt(&ok);
        if (!ok || ms < 0 || ms > 1000)
            return QStringLiteral("pause 0..1000 ms");
        c->linePauseMs = ms;
    } else if (cmd == "mode" && w.size() >= 3) {
        static const std::pair<const char *, Behaviour> modes[] = {
            {"normal", Behaviour::Normal},     {"silent", Behaviour::Silent},
            {"ack", Behaviour::AckOnly},       {"garbage", Behaviour::Garbage},
            {"wrong", Behaviour::WrongAddress}, {"truncated", Behaviour::Truncated},
            {"late", Behaviour::Late},         {"hangup", Behaviour::HangUp},
            {"extraline", Behaviour::ExtraLine}, {"noise", Behaviour::NoiseFirst},
            {"latewhole", Behaviour::LateWhole}};
        bool found = false;
        for (const auto &[name, b] : modes) {
            if (w[2] == name) {
                c->behaviour = b;
                found = true;
            }
        }
        // An unknown mode leaves the behaviour as it was.
        if (!found)
            return QStringLiteral("unknown mode %1").arg(QString::fromLatin1(w[2]));
    } else if (cmd == "show") {
        // The listed characters stay readable; tabs, CR, LF and other bytes show as %XX, so the
        // reply fits on one report line.
        return QString::fromLatin1(c->normalReply().toPercentEncoding("#<?{/:. -"));
    } else if (cmd == "log" && w.size() >= 5) {
        LogRecord r;
        r.time = recordTime(w[2], w[3]);
        if (!r.time.isValid())
            return QStringLiteral("date DD/MM/YY and time HH:MM:SS");
        // Values start at the fifth word, four at most; "-" stores an empty value, which logLines
        // sends as the no-value marker.
        for (int k = 0; k < 4 && 4 + k < w.size(); ++k)
            r.value[size_t(k)] = w[4 + k] == "-" ? QByteArray() : unescape(w[4 + k]);
        c->log.records << r;
    } else if ((cmd == "logflag" || cmd == "logrelays") && !last) {
        return QStringLiteral("no record in the memory of %1").arg(QString::fromLatin1(w[1]));
    } else if (cmd == "logflag" && w.size() >= 4 && channel(2)) {
        // channel(2) has already kept the number within 1..4, so this index stays in range.
        last->flag[size_t(w[2].toInt() - 1)] = unescape(w[3]);
    } else if (cmd == "logrelays" && w.size() >= 3) {
        last->relays = unescape(w[2]);
    } else if (cmd == "logunit" && w.size() >= 4 && channel(2)) {
        c->log.unit[size_t(w[2].toInt() - 1)] = unescape(w[3]);
    } else if (cmd == "logdate" && w.size() >= 3 && (w[2] == "/" || w[2] == "-")) {
        c->log.dateSeparator = w[2][0];
    } else if (cmd == "logclear") {
        c->log.records.clear();
    } else if (cmd == "logfill" && w.size() >= 3) {
        fillLog(*c, w[2].toInt(), w.size() >= 4 ? w[3].toInt() : 600,
                QDateTime::currentDateTime());
    } else if (cmd == "showlog") {
        QStringList shown;
        for (const QByteArray &l : c->logLines())
            shown << QString::fromLatin1(l.toPercentEncoding("#<?{/:. -"));
        return shown.join(QLatin1Char('\n'));
    } else if (cmd == "send") {
        sim.sendLogMemory(*c);
    } else if (cmd == "text" && w.size() >= 3) {
        // The text comes from the raw line, so tabs and repeated spaces inside it survive.
        sim.sendText({unescape(afterWords(line, 2))});
    } else if (cmd == "unanswered" && w.size() >= 3) {
        // Without a count the command is missed always (-1); a count of 0 makes missesCommand drop
        // the entry the next time that command comes.
        c->unanswered[memoryCommand(w[2])] = w.size() >= 4 ? w[3].toInt() : -1;
    } else {
        // Also reached by a known command that has too few words or a channel out of range.
        return QStringLiteral("? %1").arg(QString::fromLatin1(line));
    }
    return {};
}

} // namespace Sim
