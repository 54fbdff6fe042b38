#pragma once
#include "core/slots.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

// Turn a controller's reply to the poll command into the slot's channel records.

// Reads the reply to one poll as its bytes come. It is fed each batch with the moment the
// program found it, keeps its place between batches, and says after each line whether the
// reply is whole, rejected, or needs more: by the deadline of its own wait for the next line,
// measured from when that line's predecessor came, as the controller's pauses between lines
// are. No line count is guessed ahead: a reply whose lines mix one channel and two a line is
// whole at the line that fills its last channel. The slot's records are written once, when the
// reply is judged (commit); a reply cut short before changes nothing.
//
// The decoder is that of the T57 family for every model code beginning with "T57", else the
// standard models' one (T512, T542, T552).
class ReplyParser {
public:
    enum class Verdict {
        NeedsMore, // not judged: more bytes, or the time-out at deadlineMs()
        Read,      // a reading that counts
        Rejected,  // no reading; the errors the decoder counts are in the record
    };
    // sentMs: when the poll went (the first wait counts from it); lineWaitMs: each wait's
    // time-out.
    ReplyParser(qint16 slot, qint64 sentMs, qint64 lineWaitMs);

    // A batch of bytes (NUL and 255 already dropped), found by a look at the port at ms; the
    // look before it, at lookBeforeMs, found less.
    void feed(const QByteArray &bytes, qint64 ms, qint64 lookBeforeMs);
    // A look at the port at ms found all that had come. A wait times out only when a look after
    // its deadline found no line end: bytes that lay in the port while the program was held
    // busy came in time.
    void looked(qint64 ms);

    Verdict verdict() const { return m_verdict; }
    // Read with every line its channels ask for, and nothing more to come: the next frame needs
    // only a short rest.
    bool whole() const { return m_verdict == Verdict::Read && m_whole; }
    // When the wait for the next line times out (while it needs more).
    qint64 deadlineMs() const { return m_waitStartMs + m_lineWaitMs; }
    // The bytes of the reply taken up to the judgment.
    qsizetype taken() const { return m_taken; }
    qint16 slot() const { return m_slot; }
    // The slot's record as the decode leaves it.
    const ToestelGegevens &record() const { return m_t; }
    // Writes what the decode changed (channels, relays, failure count and mark) into the slot.
    void commit() const;

private:
    enum class Stap { Bevestiging, Kanaalregel, EersteKanaalregel, Geoordeeld };
    struct Batch {
        qsizetype end; // the size of the bytes with this batch
        qint64 ms;
        qint64 lookBeforeMs;
    };
    bool wacht(const QByteArray &terminator);
    void verder();
    void leesBevestiging();
    void opening();
    void volgendKanaal();
    void leesKanaalregel();
    void zoekEersteKanaalregel();
    void leesKanaal();
    bool herstart();
    void naLus();
    void oordeel(Verdict verdict, bool whole = false);
    bool adresKlopt(QByteArray &text) const;
    QDateTime stempel() const;

    qint16 m_slot;
    ToestelGegevens m_t;
    bool m_t57;
    bool m_laatsteUitTweede; // the last channel is every line's second value
    bool m_metTemperatuur;   // a standard line's second value is the temperature
    char m_eersteTeken;
    char m_tweedeTeken;
    QByteArray m_einde;
    QByteArray m_adres;
    qint64 m_lineWaitMs;

    // Bytes since the poll, and what the waits took of them.
    QByteArray m_bytes;
    std::vector<Batch> m_batches;
    qsizetype m_taken = 0;
    qint64 m_waitStartMs;
    qint64 m_lastLookMs;
    bool m_timedOut = false;

    // The receive text: the lines the waits took, consumed from the front.
    QByteArray m_r;
    Stap m_stap = Stap::Bevestiging;
    Verdict m_verdict = Verdict::NeedsMore;
    bool m_whole = false;
    int m_vreemd = 0; // other controllers' acknowledgments let pass
    int m_k = 0;
    bool m_eersteRegel = true;
    int m_herstarts = 0;
    bool m_vroegWeg = false; // left before the controller's last line
    QDateTime m_tijdstip;
};

// What a try at reading the awaited poll reply found.
enum class ReadResult {
    Counted,  // a reading that counts
    Failed,   // the reply failed (counted by the decoder as it says)
    Waiting,  // not all of it is in yet, nor its time-out come: nothing changed
    CutShort, // the exchange was cut short (another send, a closed port): nothing counted
};
// Takes what the port holds and asks the awaited reply's parser; a judged reply is written
// into its slot and ends the exchange.
ReadResult tryReadReading(qint16 slot);

// The relay string from the channels' status texts ("REL1".."REL4" / "REL 1".."REL 4", "STOP").
void AfleidenRelaisT57(qint16 slot);
void AfleidenRelaisStandaard(qint16 slot);

// One more failed read (counting stops at 10000).
void VerhogenFoutTeller(qint16 slot);
// Marks the slot failed: Defect, 5 back-off turns, one more failed read.
void MarkerenToestelDefect(qint16 slot);

// True when the part occurs in the text; an empty text contains nothing.
bool BevatTekst(const QString &text, const QString &part);

// Line readers; each consumes what it reads from the front of the text.
// The address number of a line ("" when the line has no address marker).
QByteArray LezenAdresVeld(QByteArray &text, qint16 slot);
// Skips the acknowledgment line and stamps the reading anew.
void LezenTijdVeld(QByteArray &text, QDateTime &tijdstip, qint16 slot);
// A value field and a unit field.
void LezenWaardeEenheid(KanaalGegevens &kanaal, QByteArray &text, const QDateTime &tijdstip,
                        qint16 slot);
// A bare number (memory download).
void LezenWaardeGetal(KanaalGegevens &kanaal, QByteArray &text, const QDateTime &tijdstip,
                      qint16 slot);

// A reading's time stamp: one second later when it falls on the record being logged.
QDateTime BerekenTijdstip(const QDateTime &tijdstip);
