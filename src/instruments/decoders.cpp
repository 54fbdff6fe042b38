#include "instruments/decoders.h"

#include "core/conversions.h"
#include "core/shared.h"
#include "instruments/connection.h"
#include "instruments/protocol.h"
#include "instruments/transport.h"
#include "platform/clock.h"
#include "support/language.h"
#include "support/wrappers.h"

#include <QLocale>

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");

// A controller that keeps sending acknowledgments would restart the channel loop without end;
// a reply is given up after this many restarts.
constexpr int maxHerstarts = 4;
// Acknowledgments of other controllers let pass before this controller's own: a line that keeps
// sending them must not hold the decoder without end.
constexpr int maxVreemdeBevestigingen = 8;

bool validSlot(qint16 slot) { return slot >= 1 && slot <= MaxToestellen; }

// The 1-based position of the first occurrence, 0 when absent.
int positie(const QByteArray &text, char c)
{
    const qsizetype i = text.indexOf(c);
    return i < 0 ? 0 : int(i) + 1;
}

bool binnenEersteDrie(const QByteArray &text, char c)
{
    const int p = positie(text, c);
    return p >= 1 && p <= 3;
}

bool isNumberByte(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The leading number of the text as it stands, taken off the text: what lies before it is
// skipped up to a control character. Read from the bytes in place: every reply passes here
// several times, and a copy of the rest of the reply as text each time costs more than the
// whole decoding.
QByteArray takeNumberBytes(QByteArray &text)
{
    qsizetype begin = 0;
    while (begin < text.size() && !isNumberByte(text[begin]) && !IsStuurteken(text[begin], true, 2))
        ++begin;
    qsizetype end = begin;
    while (end < text.size() && isNumberByte(text[end]))
        ++end;
    QByteArray number = text.mid(begin, end - begin);
    text.remove(0, end);
    return number;
}

// A number as the program shows it: with the locale's decimal sign.
QString withDecimalSign(const QByteArray &number)
{
    QString n = QString::fromLatin1(number);
    if (number.contains('.'))
        n.replace(QLatin1Char('.'), DecimaalTeken());
    return n.trimmed();
}

// The leading number of the text with the locale's decimal sign, taken off the text.
QString neemGetal(QByteArray &text) { return withDecimalSign(takeNumberBytes(text)); }

QByteArray volgendVeld(QByteArray &text, QByteArray &scheiding)
{
    return NeemWoord(text, scheiding, 3);
}

QString eenheid(const QByteArray &bytes) { return ZetEenheidOm(bytes).trimmed().left(8); }

// A moment to the whole second, as the data file writes it. The milliseconds are taken off the
// moment itself: setting the time of day again would work the local time out anew.
QDateTime opDeSeconde(const QDateTime &t)
{
    const int ms = t.time().msec();
    return ms == 0 ? t : t.addMSecs(-ms);
}

// The number of an address field. It is all but always a few plain digits, read here
// directly; anything else takes the general conversion.
qint32 addressNumber(const QByteArray &veld)
{
    if (veld.isEmpty() || veld.size() > 9)
        return TekstNaarLong(QString::fromLatin1(veld));
    qint32 n = 0;
    for (char c : veld) {
        if (c < '0' || c > '9')
            return TekstNaarLong(QString::fromLatin1(veld));
        n = n * 10 + (c - '0');
    }
    return n;
}

void wisKanaal(KanaalGegevens &k)
{
    k.Waarde.clear();
    k.Eenheid.clear();
    k.Status.clear();
    k.GeenWaarde = false;
}

QString geenWaardeTeken(qint16 slot)
{
    return QString::fromLatin1(Protocol::GeenWaardeTeken[size_t(slot)]);
}

void afleidenRelais(ToestelGegevens &t, const QString &woord)
{
    t.Relais = QStringLiteral("----");
    for (int k = 1; k <= MaxKanalen && k <= t.Kanalen; ++k) {
        QString &status = t.Kanaal[size_t(k)].Status;
        if (status.trimmed().isEmpty())
            continue;
        if (status.contains(QLatin1String("STOP"))) {
            t.Relais = QStringLiteral("STOP");
            status.replace(QLatin1String("STOP"), QLatin1String(" "));
            continue;
        }
        for (int n = 1; n <= 4; ++n) {
            const QString w = woord + QString::number(n);
            if (status.contains(w)) {
                t.Relais = t.Relais.left(n - 1) + QString::number(n) + t.Relais.mid(n);
                status.replace(w, QLatin1String(" "));
            }
        }
    }
}

// The maintenance record of the T57 family: "M", phase, end date, end time and a fourth field.
void leesOnderhoud(ToestelGegevens &t, QByteArray &r, QByteArray &scheiding)
{
    volgendVeld(r, scheiding);
    for (int j = 1; j <= MaxKanalen; ++j)
        wisKanaal(t.Kanaal[size_t(j)]);
    const QString a = ZetEenheidOm(volgendVeld(r, scheiding));
    const QString b = ZetEenheidOm(volgendVeld(r, scheiding));
    const QString c = ZetEenheidOm(volgendVeld(r, scheiding));
    const QString d = ZetEenheidOm(volgendVeld(r, scheiding));
    t.Kanaal[1].Status = Taaltekst(321) + QStringLiteral(", ") + Taaltekst(322) + a +
                         QStringLiteral(", ") + Taaltekst(323) + b + QLatin1Char(' ') + c +
                         QLatin1Char(' ') + d;
}

void verhoogFoutTeller(ToestelGegevens &t)
{
    if (t.FoutTeller < 10000)
        ++t.FoutTeller;
}

void markeerDefect(ToestelGegevens &t)
{
    t.Defect = true;
    t.Wachtbeurten = 5;
    verhoogFoutTeller(t);
}

QString relaisWoord(bool t57) { return t57 ? QStringLiteral("REL") : QStringLiteral("REL "); }

} // namespace

ReplyParser::ReplyParser(qint16 slot, qint64 sentMs, qint64 lineWaitMs)
    : m_slot(validSlot(slot) ? slot : 0), m_t(validSlot(slot) ? Toestel[slot] : ToestelGegevens()),
      m_t57(IsT57Model(m_t.Type)), m_lineWaitMs(lineWaitMs), m_waitStartMs(sentMs),
      m_lastLookMs(sentMs)
{
    const ModelRow &model = ModelRowOfSlot(m_slot);
    m_laatsteUitTweede = m_t57 && model.secondValue == SecondValue::LastChannel;
    m_metTemperatuur = !m_t57 && model.secondValue != SecondValue::Absent;
    m_eersteTeken = m_t57 ? '/' : ':';
    m_tweedeTeken = m_t57 ? ':' : '/';
    if (m_slot == 0) {
        oordeel(Verdict::Rejected);
        return;
    }
    m_einde = Protocol::AntwoordEinde[size_t(m_slot)];
    m_adres = AdresTekst(m_t.Idno).toLatin1();
}

void ReplyParser::feed(const QByteArray &bytes, qint64 ms, qint64 lookBeforeMs)
{
    if (bytes.isEmpty() || m_verdict != Verdict::NeedsMore)
        return;
    m_bytes += bytes;
    m_batches.push_back({m_bytes.size(), ms, lookBeforeMs});
    verder();
}

void ReplyParser::looked(qint64 ms)
{
    m_lastLookMs = qMax(m_lastLookMs, ms);
    verder();
}

void ReplyParser::commit() const
{
    if (m_slot == 0 || m_verdict == Verdict::NeedsMore)
        return;
    ToestelGegevens &t = Toestel[m_slot];
    t.Kanaal = m_t.Kanaal;
    t.Relais = m_t.Relais;
    t.FoutTeller = m_t.FoutTeller;
    t.Defect = m_t.Defect;
    t.Wachtbeurten = m_t.Wachtbeurten;
}

// As the blocking wait of the line judges: a line end counts as come in time unless an earlier
// look, made after the deadline, found none; the wait times out once a look after the deadline
// found no line end. When the text already holds a whole line, nothing is waited for, and a
// further line is taken only if it had come by then. False: not yet decided.
bool ReplyParser::wacht(const QByteArray &terminator)
{
    m_timedOut = false;
    if (!m_r.contains(terminator)) {
        const qint64 deadline = deadlineMs();
        const qsizetype at = m_bytes.indexOf(terminator, m_taken);
        const Batch *batch = nullptr;
        if (at >= 0)
            for (const Batch &b : m_batches)
                if (b.end >= at + terminator.size()) {
                    batch = &b;
                    break;
                }
        if (batch && batch->lookBeforeMs < deadline) {
            m_waitStartMs = qMax(m_waitStartMs, batch->ms);
        } else if (batch || m_lastLookMs >= deadline) {
            m_timedOut = true;
            m_waitStartMs = deadline;
        } else {
            return false;
        }
    }
    const qsizetype at = m_bytes.indexOf(terminator, m_taken);
    if (at < 0)
        return true;
    const qsizetype end = at + terminator.size();
    qsizetype available = 0;
    for (const Batch &b : m_batches) {
        if (b.ms > m_waitStartMs)
            break;
        available = b.end;
    }
    if (end <= available) {
        m_r += m_bytes.mid(m_taken, end - m_taken);
        m_taken = end;
    }
    return true;
}

void ReplyParser::verder()
{
    while (m_verdict == Verdict::NeedsMore) {
        switch (m_stap) {
        case Stap::Bevestiging:
            if (!wacht(m_einde))
                return;
            leesBevestiging();
            break;
        case Stap::Kanaalregel:
            if (!wacht(crlf))
                return;
            leesKanaalregel();
            break;
        case Stap::EersteKanaalregel:
            if (!wacht(crlf))
                return;
            zoekEersteKanaalregel();
            break;
        case Stap::Geoordeeld:
            return;
        }
    }
}

void ReplyParser::oordeel(Verdict verdict, bool whole)
{
    m_verdict = verdict;
    m_whole = whole;
    m_stap = Stap::Geoordeeld;
}

bool ReplyParser::adresKlopt(QByteArray &text) const
{
    return addressNumber(LezenAdresVeld(text, m_slot)) == m_t.Idno;
}

// The moment the bytes the decoder has come to arrived, on the wall clock.
QDateTime ReplyParser::stempel() const
{
    Clock &clock = Clock::current();
    return BerekenTijdstip(
        opDeSeconde(clock.now().addMSecs(qMin<qint64>(0, m_waitStartMs - clock.monotonicMs()))));
}

// Lines before this controller's acknowledgment are not its reply: the tail of an earlier
// reply, a line too many of the controller polled before, a late answer. They are dropped (the
// terminal has shown them as received) and count against nobody; an acknowledgment of another
// controller is let pass, and the wait goes on for this one's own.
void ReplyParser::leesBevestiging()
{
    const qsizetype eindeOp = m_einde.isEmpty() ? -1 : m_r.indexOf(m_einde);
    if (eindeOp >= 0) {
        m_r.remove(0, eindeOp > 0 ? m_r.lastIndexOf('\n', eindeOp - 1) + 1 : 0);
        if (m_t57 && m_r.contains(m_adres))
            m_r.remove(0, m_r.indexOf(m_adres));
        QByteArray bevestiging = m_r;
        if (!adresKlopt(bevestiging) && m_vreemd < maxVreemdeBevestigingen) {
            ++m_vreemd;
            m_r.clear();
            return;
        }
    }
    opening();
}

void ReplyParser::opening()
{
    m_t.Defect = false;
    if (m_r.isEmpty() && m_timedOut)
        verhoogFoutTeller(m_t);
    if (m_einde.isEmpty() || !m_r.contains(m_einde)) {
        verhoogFoutTeller(m_t);
        oordeel(Verdict::Rejected);
        return;
    }
    QByteArray lf = m_einde.right(1);
    QByteArray bevestiging = NeemWoord(m_r, lf, 1);
    if (!adresKlopt(bevestiging)) {
        oordeel(Verdict::Rejected);
        return;
    }
    m_tijdstip = stempel();
    m_k = 1;
    volgendKanaal();
}

// The channel loop's head, from channel k on: the channels beyond the slot's count are cleared,
// and the first one that takes a line waits for it.
void ReplyParser::volgendKanaal()
{
    for (; m_k <= MaxKanalen; ++m_k) {
        // Tested before the channel is cleared: it holds the second values just read.
        if (m_laatsteUitTweede && m_k == m_t.Kanalen) {
            for (int j = m_t.Kanalen + 1; j <= MaxKanalen; ++j)
                wisKanaal(m_t.Kanaal[size_t(j)]);
            break;
        }
        KanaalGegevens &kanaal = m_t.Kanaal[size_t(m_k)];
        kanaal.Status.clear();
        kanaal.GeenWaarde = false;
        if (m_k > m_t.Kanalen) {
            kanaal.Waarde.clear();
            kanaal.Eenheid.clear();
            continue;
        }
        m_stap = Stap::Kanaalregel;
        return;
    }
    naLus();
}

// The acknowledgment came again: the channels are read from the first one anew.
bool ReplyParser::herstart()
{
    if (++m_herstarts > maxHerstarts) {
        oordeel(Verdict::Rejected);
        return false;
    }
    QByteArray lf = m_einde.right(1);
    NeemWoord(m_r, lf, 1);
    m_tijdstip = stempel();
    m_k = 1;
    return true;
}

void ReplyParser::leesKanaalregel()
{
    if (m_timedOut) {
        if (m_k <= 1) {
            if (m_t57) {
                m_vroegWeg = true;
                naLus();
            } else {
                oordeel(Verdict::Rejected);
            }
            return;
        }
        // The next line did not come: what was read counts.
        m_t.FoutTeller = 0;
        afleidenRelais(m_t, relaisWoord(m_t57));
        oordeel(Verdict::Read);
        return;
    }
    if (m_r.contains(m_einde) && !herstart())
        return;
    if (!adresKlopt(m_r)) {
        oordeel(Verdict::Rejected);
        return;
    }
    if (m_k == 1 && !binnenEersteDrie(m_r, m_eersteTeken)) {
        m_stap = Stap::EersteKanaalregel;
        return;
    }
    leesKanaal();
}

// The first channel line starts with its date (T57) or time (standard): until it does, a
// further line is looked at only when the acknowledgment came again.
void ReplyParser::zoekEersteKanaalregel()
{
    if (m_timedOut) {
        oordeel(Verdict::Rejected);
        return;
    }
    if (m_r.contains(m_einde)) {
        if (!herstart())
            return;
    } else if (!binnenEersteDrie(m_r, m_eersteTeken)) {
        if (!m_t57)
            markeerDefect(m_t);
        oordeel(Verdict::Rejected);
        return;
    }
    if (binnenEersteDrie(m_r, m_eersteTeken))
        leesKanaal();
}

void ReplyParser::leesKanaal()
{
    const auto afgekeurd = [this] {
        if (!m_t57)
            markeerDefect(m_t);
        oordeel(Verdict::Rejected);
    };
    QByteArray scheiding = "\t";
    const QByteArray eersteVeld = volgendVeld(m_r, scheiding);
    if (m_eersteRegel && positie(eersteVeld, m_eersteTeken) != 3)
        return afgekeurd();
    if (scheiding != "\t" && !m_eersteRegel) {
        m_vroegWeg = true;
        return naLus();
    }
    const QByteArray tweedeVeld = volgendVeld(m_r, scheiding);
    if (m_eersteRegel) {
        if (positie(tweedeVeld, m_tweedeTeken) < 2)
            return afgekeurd();
        m_eersteRegel = false;
    }
    if (scheiding != "\t") {
        m_vroegWeg = true;
        return naLus();
    }
    if (m_t57 && m_r.startsWith('M')) {
        leesOnderhoud(m_t, m_r, scheiding);
        return naLus();
    }

    int &k = m_k;
    LezenWaardeEenheid(m_t.Kanaal[size_t(k)], m_r, m_tijdstip, m_slot);
    int m = k; // the channel that receives the status text
    if (m_t57) {
        const QString n = neemGetal(m_r);
        if (!n.isEmpty()) {
            VerwijderTotRegeleinde(m_r);
            const int j = m_laatsteUitTweede ? m_t.Kanalen : k + 1;
            if (!m_laatsteUitTweede)
                ++k; // the next line is for the channel after j
            QByteArray tab = "\t";
            const QByteArray veld = volgendVeld(m_r, tab);
            if (j >= 1 && j <= MaxKanalen) {
                KanaalGegevens &tweede = m_t.Kanaal[size_t(j)];
                tweede.Tijdstip = m_tijdstip;
                tweede.Waarde = n;
                tweede.Eenheid = eenheid(veld);
                tweede.GeenWaarde = IsNoValue(m_slot, tweede.Waarde);
            }
        } else {
            // The empty second value and second unit fields.
            VerwijderTotRegeleinde(m_r);
            VerwijderTotRegeleinde(m_r);
        }
    } else if (m_metTemperatuur) {
        const QString n = neemGetal(m_r);
        if (!n.isEmpty() && k < MaxKanalen) {
            ++k;
            KanaalGegevens &temperatuur = m_t.Kanaal[size_t(k)];
            temperatuur.Tijdstip = m_tijdstip;
            temperatuur.Waarde = n;
            temperatuur.Eenheid = QStringLiteral("°C");
            temperatuur.GeenWaarde = IsNoValue(m_slot, n);
            m = k - 1;
        }
        VerwijderTotRegeleinde(m_r);
    }

    QByteArray cr = "\r";
    const QByteArray s = NeemWoord(m_r, cr, 2).trimmed();
    if (!s.isEmpty() && m >= 1 && m <= MaxKanalen) {
        QString &status = m_t.Kanaal[size_t(m)].Status;
        if (s.size() == 4 && s.contains("STOP"))
            status = ZetEenheidOm(s);
        else
            status = QStringLiteral("CH%1: ").arg(m) + ZetEenheidOm(s);
    }
    VerwijderTotRegeleinde(m_r);
    ++k;
    volgendKanaal();
}

void ReplyParser::naLus()
{
    if (m_t57 || m_k >= 2)
        afleidenRelais(m_t, relaisWoord(m_t57));
    if (m_k >= 2) {
        m_t.FoutTeller = 0;
        oordeel(Verdict::Read, !m_vroegWeg);
        return;
    }
    if (!m_t57)
        verhoogFoutTeller(m_t);
    oordeel(Verdict::Rejected);
}

ReadResult tryReadReading(qint16 slot)
{
    InstrumentConnection &c = InstrumentConnection::current();
    ReplyParser *parser = c.awaitedReply();
    if (!parser || parser->slot() != slot || !c.MSComm1.isOpen())
        return ReadResult::CutShort;
    // What the port holds and has not yet announced counts too.
    c.readInput();
    if (parser->verdict() == ReplyParser::Verdict::NeedsMore)
        return ReadResult::Waiting;
    parser->commit();
    const bool counted = parser->verdict() == ReplyParser::Verdict::Read;
    // Only a reply read whole lets the next frame go after a short rest.
    c.replyJudged(parser->whole());
    return counted ? ReadResult::Counted : ReadResult::Failed;
}

void AfleidenRelaisT57(qint16 slot)
{
    if (validSlot(slot))
        afleidenRelais(Toestel[slot], relaisWoord(true));
}

void AfleidenRelaisStandaard(qint16 slot)
{
    if (validSlot(slot))
        afleidenRelais(Toestel[slot], relaisWoord(false));
}

void VerhogenFoutTeller(qint16 slot)
{
    if (validSlot(slot))
        verhoogFoutTeller(Toestel[slot]);
}

void MarkerenToestelDefect(qint16 slot)
{
    if (validSlot(slot))
        markeerDefect(Toestel[slot]);
}

bool BevatTekst(const QString &text, const QString &part)
{
    return !text.isEmpty() && text.contains(part);
}

QByteArray LezenAdresVeld(QByteArray &text, qint16 slot)
{
    if (!validSlot(slot))
        return {};
    const QByteArray marker = Protocol::AdresTeken[size_t(slot)];
    const qsizetype at = text.indexOf(marker);
    if (text.isEmpty() || at < 0)
        return {};
    text.remove(0, at + marker.size());
    const QByteArray n = takeNumberBytes(text);
    VerwijderTotRegeleinde(text);
    return n.contains('.') ? withDecimalSign(n).toLatin1() : n;
}

void LezenTijdVeld(QByteArray &text, QDateTime &tijdstip, qint16 slot)
{
    if (validSlot(slot)) {
        QByteArray lf = Protocol::AntwoordEinde[size_t(slot)].right(1);
        NeemWoord(text, lf, 1);
    }
    tijdstip = BerekenTijdstip(opDeSeconde(Clock::current().now()));
}

void LezenWaardeEenheid(KanaalGegevens &kanaal, QByteArray &text, const QDateTime &tijdstip,
                        qint16 slot)
{
    kanaal.Tijdstip = tijdstip;
    kanaal.Waarde = neemGetal(text);
    if (kanaal.Waarde.isEmpty()) {
        VerwijderTotRegeleinde(text);
        return;
    }
    QByteArray tab = "\t";
    if (text.startsWith("E-") || text.startsWith("e-")) {
        // These controllers send a concentration with a negative exponent in g/l, whatever
        // the unit field says.
        kanaal.Waarde += QString::fromLatin1(volgendVeld(text, tab));
        kanaal.Eenheid = QStringLiteral("g/l");
        VerwijderTotRegeleinde(text);
    } else if (text.startsWith("E+") || text.startsWith("e+")) {
        kanaal.Waarde += QString::fromLatin1(volgendVeld(text, tab));
        tab = "\t";
        kanaal.Eenheid = eenheid(volgendVeld(text, tab));
    } else {
        VerwijderTotRegeleinde(text);
        kanaal.Eenheid = eenheid(volgendVeld(text, tab));
    }
    kanaal.GeenWaarde = IsNoValue(slot, kanaal.Waarde);
}

void LezenWaardeGetal(KanaalGegevens &kanaal, QByteArray &text, const QDateTime &tijdstip,
                      qint16 slot)
{
    kanaal.Tijdstip = tijdstip;
    const QString n = neemGetal(text);
    VerwijderTotRegeleinde(text);
    // A missing or empty field must not repeat the previous value in the records.
    if (n.isEmpty()) {
        kanaal.Waarde.clear();
        kanaal.GeenWaarde = false;
        return;
    }
    if (IsNoValue(slot, n)) {
        kanaal.GeenWaarde = true;
        kanaal.Waarde = geenWaardeTeken(slot);
        return;
    }
    kanaal.GeenWaarde = false;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    kanaal.Waarde = locale.toString(double(TekstNaarSingle(n)), 'g', 7);
}

QDateTime BerekenTijdstip(const QDateTime &tijdstip)
{
    // Compared to the whole second, as the data file writes both.
    const QDateTime &meet = Hoofdmodule::MeetTijdstip;
    if (meet.isValid() && tijdstip.isValid() &&
        tijdstip.toSecsSinceEpoch() == meet.toSecsSinceEpoch() && Hoofdmodule::AantalRijen > 0)
        return tijdstip.addSecs(1);
    return tijdstip;
}
