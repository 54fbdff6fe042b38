/*
 * Reads an instrument's log memory over the serial line and hands each record on as a reading.
 * UitlezenLogGeheugen shows the transfer window and, for the standard models, walks the
 * controller's memory menu, waiting for each command's echo in zendGeheugen; for a T57 model it
 * asks the user to start the transmission instead. It then takes CR LF lines one at a time, shows
 * each one and passes it to Lezer, which writes units and values straight into the slot's record
 * and calls VerwerkenMeting. The shared globals OntvangenActief, AantalRijen and MeetTijdstip
 * connect these steps. TekstNaarDatum and TekstNaarTijd turn the record's date and time fields
 * into a QDateTime.
 */
#include "instruments/download.h"

#include "core/conversions.h"
#include "core/datafile.h"
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/commandecho.h"
#include "instruments/connection.h"
#include "instruments/datatransfer.h"
#include "instruments/decoders.h"
#include "instruments/pollloop.h"
#include "instruments/protocol.h"
#include "instruments/transport.h"
#include "platform/dialogs.h"
#include "platform/pump.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "support/utilities.h"
#include "support/wrappers.h"

#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Hoofdmodule;

namespace {

// The end of every line the download waits for and splits on.
const QByteArray crlf = QByteArrayLiteral("\r\n");

bool validSlot(qint16 slot) { return slot >= 1 && slot <= MaxToestellen; }

InstrumentConnection &line() { return InstrumentConnection::current(); }

// The line can carry the exchange: the port is open and the program is not ending.
bool lijnBruikbaar() { return line().MSComm1.isOpen() && !Pump::ending(); }

// The wait window while it shows, so a question asked in the middle of a download stays
// usable; otherwise the main window.
QWidget *vraagOuder()
{
    if (FormDataTransfer *w = FormDataTransfer::bestaand(); w && w->Geladen())
        return w;
    return MainLink::mainWindow();
}

int systeemVraag(const QString &tekst, int vlaggen, const QString &titel)
{
    return DialogProvider::current().messageBox(vraagOuder(), tekst, vlaggen, titel);
}

// Inserts the slot's name wherever "##" stands in the language text.
QString metNaam(int tekst, qint16 slot)
{
    return Taaltekst(tekst).replace(QStringLiteral("##"), Toestel[slot].Naam);
}

// Returns a tab-delimited field; the callers take successive fields with successive calls on the
// same text.
QByteArray veld(QByteArray &text)
{
    QByteArray tab = "\t";
    return NeemWoord(text, tab, 3);
}

QString veldTekst(QByteArray &text) { return QString::fromLatin1(veld(text)); }

// A channel with a unit containing "cm" or "/l" carries its own unit field in a record line, while
// the other channels give a bare number.
bool eenheidMetWaarde(const QString &eenheid)
{
    return eenheid.contains(QLatin1String("cm")) || eenheid.contains(QLatin1String("/l"));
}

// How one memory command ended.
enum class Echo { Ontvangen, Genegeerd, Afgebroken, LijnWeg };

// An invalid slot counts as aborted without sending anything. Choosing Abort at the silence
// question clears OntvangenActief, and stillWanted reads that flag, so the echo wait stops and the
// whole download ends as well.
Echo zendGeheugen(qint16 slot, const QByteArray &commando)
{
    if (!validSlot(slot))
        return Echo::Afgebroken;
    EchoWait wait;
    wait.pauseMs = Ontvangen::CommandoPauze;
    wait.timeoutTicks = 30;
    wait.onSilence = [] {
        const int keuze = systeemVraag(Taaltekst(291), MsgBox::AbortRetryIgnore | MsgBox::Question,
                                       Taaltekst(262));
        if (keuze == MsgBox::Abort) {
            OntvangenActief = false;
            return NoEchoAnswer::Cancel;
        }
        return keuze == MsgBox::Ignore ? NoEchoAnswer::Ignore : NoEchoAnswer::Retry;
    };
    wait.stillWanted = [] { return OntvangenActief; };
    switch (ZendEnWachtOpEcho(slot, commando, wait)) {
    case EchoEnd::Echoed: return Echo::Ontvangen;
    case EchoEnd::Ignored: return Echo::Genegeerd;
    case EchoEnd::Cancelled: return Echo::Afgebroken;
    case EchoEnd::LineLost: return Echo::LijnWeg;
    }
    // Reached only for an EchoEnd value that none of the cases above names.
    return Echo::Afgebroken;
}

// "N" followed by the two bytes that NaarByte and HoogsteByte give for the number.
QByteArray genummerd(qint16 nummer)
{
    QByteArray commando("N");
    commando += char(NaarByte(nummer));
    commando += char(HoogsteByte(nummer));
    return commando;
}

// One download's reading of the lines: headers set the units, records are handed over.
class Lezer {
public:
    // m_t refers to the slot's own record, so everything the reader parses lands in Toestel[slot]
    // at once.
    explicit Lezer(qint16 slot)
        : m_slot(slot), m_t(Toestel[slot]), m_model(ModelRowOfSlot(slot)), m_t57(IsT57Model(Toestel[slot].Type))
    {
    }

    // Takes the line by value because the readers consume it from the front. A "LOG." line counts
    // only once AantalRijen is 0 or more. A standard download starts at -1, so its records are
    // skipped until a valid header has been read; a T57 download starts at 0.
    void regel(QByteArray r)
    {
        m_t.FoutTeller = 0;
        LezenAdresVeld(r, m_slot);
        if (r.toLower().startsWith("   #")) {
            kopRegel(r);
        } else if (AantalRijen >= 0 && r.startsWith("LOG.")) {
            record(r);
        }
    }

    // The last group of a T57 transmission, still to be handed over.
    void einde()
    {
        if (m_t57 && m_open)
            overdragenGroep();
    }

private:
    // A line whose first two fields do not begin with "d" and with "t", "h" or "z" is not the
    // column header, so it changes nothing and records stay blocked. Note that the cm and /l test
    // reads each channel's unit before this header replaces it.
    void kopRegel(QByteArray &r)
    {
        r.remove(0, 4);
        VerwijderTotRegeleinde(r);
        const QByteArray datum = veld(r);
        const QByteArray tijd = veld(r);
        const QByteArray d = datum.left(1).toLower(), t = tijd.left(1).toLower();
        if (d != "d" || (t != "t" && t != "h" && t != "z"))
            return;
        const bool temperaturen = m_model.logTemperatureChannels;
        for (int k = 1; k <= MaxKanalen; ++k) {
            KanaalGegevens &kanaal = m_t.Kanaal[size_t(k)];
            if (temperaturen && k > 1 && eenheidMetWaarde(kanaal.Eenheid))
                VerwijderTotRegeleinde(r);
            kanaal.Eenheid = ZetEenheidOm(veld(r)).trimmed().left(m_model.logUnitLength);
        }
        // Opens the way for the record lines that follow.
        AantalRijen = 0;
    }

    void record(QByteArray &r)
    {
        r.remove(0, 4);
        // Only what is left after the marker, the number and the skipped part is read as the date,
        // time and values.
        NeemGetal(r, 2);
        VerwijderTotRegeleinde(r);
        QString datum = veldTekst(r);
        QString tijd = veldTekst(r);
        QDateTime tijdstip = TekstNaarDatum(datum);
        TekstNaarTijd(tijdstip, tijd);
        // A standard line is a whole record: it is counted and handed over at once under its own
        // time.
        if (!m_t57) {
            ++AantalRijen;
            MeetTijdstip = tijdstip;
            standaardRecord(r);
            VerwerkenMeting(QString(), m_slot);
            return;
        }
        // A T57 controller sends one line per channel, all lines of a record with the same
        // time: a line with a new time first hands the group before it over.
        if (m_open && tijdstip != m_groepTijd)
            overdragenGroep();
        m_groepTijd = tijdstip;
        m_open = true;
        MeetTijdstip = tijdstip;
        t57Regel(r);
    }

    void standaardRecord(QByteArray &r)
    {
        // Every channel's status is cleared and every channel is stamped, but only the first
        // Kanalen channels read a value. Those above keep the values they already held.
        const bool temperaturen = m_model.logTemperatureChannels;
        for (int k = 1; k <= MaxKanalen; ++k) {
            KanaalGegevens &kanaal = m_t.Kanaal[size_t(k)];
            kanaal.Status.clear();
            kanaal.GeenWaarde = false;
            if (k <= m_t.Kanalen) {
                if (temperaturen && eenheidMetWaarde(kanaal.Eenheid)) {
                    LezenWaardeEenheid(kanaal, r, MeetTijdstip, m_slot);
                } else {
                    LezenWaardeGetal(kanaal, r, MeetTijdstip, m_slot);
                    if (temperaturen)
                        kanaal.Eenheid = QStringLiteral("°C");
                }
            }
            kanaal.Tijdstip = MeetTijdstip;
        }
    }

    void t57Regel(QByteArray &r)
    {
        if (!r.startsWith("CH"))
            return;
        r.remove(0, 2);
        // A line without a valid channel number is dropped, and the group stays as it was.
        const int k = TekstNaarInteger(veldTekst(r));
        if (k < 1 || k > MaxKanalen)
            return;
        // The second value goes to the channel after next, or to the last one for the models
        // whose last channel rides on every line.
        const int j = m_model.secondValue == SecondValue::LastChannel ? 4 : k + 2;
        // For example, a line for channel 1 fills channel 1 and then channel 3, or channel 4 for
        // the LastChannel models. A second value whose channel would lie above MaxKanalen is not
        // read.
        LezenWaardeEenheid(m_t.Kanaal[size_t(k)], r, MeetTijdstip, m_slot);
        if (j <= MaxKanalen)
            LezenWaardeEenheid(m_t.Kanaal[size_t(j)], r, MeetTijdstip, m_slot);
        const QString vlag = ZetEenheidOm(veld(r));
        // The relay text is read before the flag is checked, because an "S" flag then overrides
        // it.
        m_t.Relais = ZetEenheidOm(veld(r)).remove(QLatin1String("REL."));
        const QString kanaal = QStringLiteral("CH%1: ").arg(k);
        QString &status = m_t.Kanaal[size_t(k)].Status;
        // An empty flag, too, names its channel: the record shows which channels reported.
        if (vlag == QLatin1String("A"))
            status = kanaal + Taaltekst(220);
        else if (vlag == QLatin1String("S")) {
            status = kanaal + QStringLiteral("S");
            m_t.Relais = Taaltekst(115);
        } else if (vlag == QLatin1String("M"))
            status = kanaal + Taaltekst(321);
        else
            status = kanaal + vlag;
    }

    // Hands the group over under the group's own time and afterwards restores the time of the line
    // that triggered it. The relays are reset to "----" for the next group.
    void overdragenGroep()
    {
        const QDateTime regelTijd = MeetTijdstip;
        MeetTijdstip = m_groepTijd;
        ++AantalRijen;
        VerwerkenMeting(QString(), m_slot);
        MeetTijdstip = regelTijd;
        m_open = false;
        m_t.Relais = QStringLiteral("----");
        // A group starts empty: a channel whose line is missing from the next record must not
        // repeat this record's value as if it had been measured again.
        for (int k = 1; k <= MaxKanalen; ++k) {
            KanaalGegevens &kanaal = m_t.Kanaal[size_t(k)];
            kanaal.Status.clear();
            kanaal.Waarde.clear();
            kanaal.GeenWaarde = false;
        }
    }

    qint16 m_slot;
    ToestelGegevens &m_t;
    const ModelRow &m_model;
    bool m_t57;
    QDateTime m_groepTijd;
    bool m_open = false; // a T57 group has lines that were not handed over yet
};

// The line was lost in the middle of a download: nothing more can come, so it ends here
// instead of starting again and again.
void lijnVerloren(FormDataTransfer &venster)
{
    // Clearing the flag stops any loop still waiting, and the log file is closed so the records
    // already handed over stay in it.
    OntvangenActief = false;
    DataLog::instance().close();
    venster.Sluiten();
    // The program closing closed the line: nothing to tell.
    if (!Pump::ending())
        systeemVraag(Taaltekst(152) + SeriePoort + QStringLiteral("' !"),
                     MsgBox::OkOnly | MsgBox::Exclamation, Taaltekst(262));
}

void toonRegel(FormDataTransfer &venster, const QByteArray &regel)
{
    // Drops the NUL and 255 bytes the line may carry before it is shown.
    QByteArray schoon = regel;
    schoon.removeIf([](char c) { return c == '\0' || c == '\xff'; });
    venster.TextActie()->setPlainText(Taaltekst(303) + QLatin1Char('\n') +
                                      ZetEenheidOm(schoon.trimmed()));
}

} // namespace

void ZendGeheugenCommando(qint16 slot, const QByteArray &commando, bool &genegeerd)
{
    // True only for Ignore; an echo, an abort and a lost line all give false.
    genegeerd = zendGeheugen(slot, commando) == Echo::Genegeerd;
}

void ZendGeheugenRecordCommando(qint16 slot, qint16 nummer, bool &genegeerd)
{
    ZendGeheugenCommando(slot, genummerd(nummer), genegeerd);
}

void UitlezenLogGeheugen(qint16 slot)
{
    if (!validSlot(slot))
        return;
    FormDataTransfer &venster = FormDataTransfer::instance();
    venster.VideoNr = 102;
    venster.setWindowTitle(Toestel[slot].Naam + QStringLiteral(": ") + Taaltekst(262));
    venster.setWindowIcon(QIcon(AnimatieBron(107)));
    venster.LabelActie()->setText(metNaam(292, slot));
    venster.TextActie()->clear();
    venster.Tonen();
    OntvangenActief = true;
    venster.TextActie()->setPlainText(Taaltekst(300));

    const bool t57 = IsT57Model(Toestel[slot].Type);
    if (!t57) {
        // The controller's memory menu: open it, choose the log, and start the transmission.
        const QList<QByteArray> start = {"M", genummerd(7), "4", QByteArray(), genummerd(4), "4"};
        for (const QByteArray &commando : start) {
            if (commando.isEmpty()) {
                qint32 pauze = Ontvangen::GeheugenPauze;
                WachtMilliseconden(pauze);
                continue;
            }
            const Echo e = zendGeheugen(slot, commando);
            if (e == Echo::LijnWeg) {
                lijnVerloren(venster);
                return;
            }
            // An Abort answer during the echo wait clears OntvangenActief, which ends the download
            // here.
            if (!OntvangenActief) {
                venster.Sluiten();
                return;
            }
            // Ignore: the user starts the transmission on the instrument.
            if (e == Echo::Genegeerd)
                break;
        }
    } else {
        systeemVraag(metNaam(316, slot), MsgBox::OkOnly | MsgBox::Exclamation, Taaltekst(262));
    }
    if (!OntvangenActief) {
        venster.Sluiten();
        return;
    }

    venster.LabelActie()->setText(Taaltekst(305));
    venster.TextActie()->setPlainText(Taaltekst(303));
    venster.LaadVideo(101);

    // A T57 transmission has no header to wait for, so its records count from the first one.
    AantalRijen = t57 ? 0 : -1;
    DataLog::instance().open();
    Lezer lezer(slot);
    InstrumentConnection &c = line();
    QByteArray ontvangen;
    bool verloren = false;
    do {
        QByteArray regel;
        // ontvangen keeps the bytes after the first CR LF, so lines already received are taken on
        // later turns. A line of 7 bytes or fewer, CR LF included, or no complete line yet, makes
        // the loop wait again.
        do {
            WachtOpAntwoord(ontvangen, crlf, 0);
            if (!c.CommConditiesOK() || Pump::ending()) {
                verloren = true;
                break;
            }
            const qsizetype einde = ontvangen.indexOf(crlf);
            if (einde < 0) {
                regel.clear();
            } else {
                regel = ontvangen.left(einde + 2);
                ontvangen.remove(0, einde + 2);
            }
        } while (regel.size() <= 7 && OntvangenActief);
        if (verloren || !OntvangenActief)
            break;
        toonRegel(venster, regel);
        lezer.regel(regel);
    } while (c.MSComm1.isOpen() && OntvangenActief);

    // Whatever the reader gathered before the line went is kept; lijnVerloren closes the log.
    if (verloren || !lijnBruikbaar()) {
        // What was complete is kept; the line cannot give the rest.
        lezer.einde();
        lijnVerloren(venster);
        return;
    }
    if (!t57) {
        // The closing commands are sent only for the standard models. After an ignored "1" or a
        // lost line, "C" is not sent.
        const Echo e = zendGeheugen(slot, "1");
        if (e != Echo::Genegeerd && e != Echo::LijnWeg)
            zendGeheugen(slot, "C");
    }
    // Hands over the last T57 group, which no later time line can trigger; for a standard model
    // this does nothing.
    lezer.einde();
    DataLog::instance().close();
    venster.Sluiten();
}

// Day, month and year, split by "-" or "/"; the caller's text is emptied. A text without two
// separators gives 30 Dec 1899 at midnight.
QDateTime TekstNaarDatum(QString &tekst)
{
    const QDateTime nul(QDate(1899, 12, 30), QTime(0, 0));
    QString t = tekst.replace(QLatin1Char('-'), QLatin1Char('/'));
    tekst.clear();
    const qsizetype eerste = t.indexOf(QLatin1Char('/'));
    if (eerste < 0)
        return nul;
    const qsizetype tweede = t.indexOf(QLatin1Char('/'), eerste + 1);
    if (tweede < 0)
        return nul;
    bool okDag = false, okMaand = false, okJaar = false;
    int dag = t.left(eerste).trimmed().toInt(&okDag);
    int maand = t.mid(eerste + 1, tweede - eerste - 1).trimmed().toInt(&okMaand);
    int jaar = t.mid(tweede + 1).trimmed().toInt(&okJaar);
    if (!okDag || !okMaand || !okJaar)
        dag = maand = jaar = 0;
    // Years 00 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999: "95" gives 1995.
    if (jaar >= 0 && jaar < 30)
        jaar += 2000;
    else if (jaar >= 30 && jaar < 100)
        jaar += 1900;
    // Months and days beyond their range carry into the next ones, as the instruments expect.
    const QDate datum = QDate(jaar, 1, 1).addMonths(maand - 1).addDays(dag - 1);
    // For example, "31/12/23" gives 1 Jan 2023, plus 11 months to 1 Dec, plus 30 days to 31 Dec
    // 2023, and "32/1/24" carries over to 1 Feb 2024.
    return QDateTime(datum, QTime(0, 0));
}

void TekstNaarTijd(QDateTime &datum, QString &tekst)
{
    // Colons are turned into the configured separator, so a time written with either one can be
    // read. The separator may be longer than one character, which is why its size is used for the
    // offsets.
    const QString scheiding = Tijdscheidingsteken.isEmpty() ? QStringLiteral(":")
                                                            : Tijdscheidingsteken;
    QString t = tekst.replace(QLatin1Char(':'), scheiding);
    tekst.clear();
    const qsizetype eerste = t.indexOf(scheiding);
    if (eerste < 0)
        return;
    bool ok = false;
    const int uren = t.left(eerste).trimmed().toInt(&ok);
    if (!ok)
        return;
    // Each part is added as soon as it has been read. The parse stops at the first part it cannot
    // find or read and keeps what it has already added, and seconds take at most two characters.
    // For example, "13:05:09" adds 13 hours, 5 minutes and 9 seconds.
    datum = datum.addSecs(qint64(uren) * 3600);
    const qsizetype tweede = t.indexOf(scheiding, eerste + scheiding.size());
    if (tweede < 0)
        return;
    const int minuten = t.mid(eerste + scheiding.size(), tweede - eerste - scheiding.size())
                            .trimmed()
                            .toInt(&ok);
    if (!ok)
        return;
    datum = datum.addSecs(qint64(minuten) * 60);
    const int seconden = t.mid(tweede + scheiding.size(), 2).trimmed().toInt(&ok);
    if (!ok)
        return;
    datum = datum.addSecs(seconden);
}
