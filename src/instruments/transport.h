#pragma once
#include "core/slots.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

// The one road between the program and the controllers: framing, sending, and waiting for a
// reply on the current InstrumentConnection.
namespace Transport {
// The text the checksum of the slot's last frame was computed over.
inline std::array<QByteArray, MaxToestellen + 1> LaatsteCommando;
// Characters written since the start of the current frame.
inline qint16 VerzondenTekens = 0;
} // namespace Transport

// "#" and the number as three digits: 7 gives "#007".
QString AdresTekst(qint32 n);
// Sum of the byte values modulo 256.
quint8 Controlegetal(const QByteArray &text);
// The bytes a frame of the command puts on the line for the slot (checksum and CR LF included).
QByteArray FrameBytes(qint16 slot, const QByteArray &command);

// Every frame goes out through one of these two, which know the line's rest. Nothing happens
// while the port is closed.
// Sends one framed command to the slot once the line has rested (see waitForQuietLine).
void ZendCommando(qint16 slot, const QByteArray &command);
// Sends the slot's poll now and awaits its reply (expectReply): for the poll loop, whose held
// frame (FrameHold) has waited for the line's rest without holding up the event loop.
void SendPoll(qint16 slot);
// A frame held for the line's rest (see InstrumentConnection::restInNs). A line that never rests
// holds it at most one reply time-out, counted from the hold (after an exchange cut short, as
// long as the rest of its reply may take); work that holds the caller up meanwhile starts the
// hold anew, so the frame still waits for the rest afterwards.
class FrameHold {
public:
    // Nanoseconds (real time) until the frame may go, 0 when it may go now. The first ask
    // starts the hold.
    // to: the frame's address (see InstrumentConnection::restInNs); none for a command.
    qint64 mayGoInNs(const QByteArray &to = {});
    // The frame went, or will not go, or work held its sender up: a next ask starts a new hold.
    void release() { m_sinceNs = -1; }

private:
    qint64 m_sinceNs = -1;
};
// One reply time-out, the longest rest the line is owed (nanoseconds).
qint64 replyTimeoutNs();
// Waits, handling events, until the line has rested (a line that keeps busy holds a frame at
// most one reply time-out; bytes before that limit are owed their rest in full).
void waitForQuietLine();
// Waits until the received bytes hold the terminator, the time-out passes (ticks of 100 ms; 0: the
// default by baud rate) or the exchange can no longer go on (port closed or lost, tick timer
// stopped, program ending); then moves the buffer's text up to and including the first
// terminator to the end of the reply.
void WachtOpAntwoord(QByteArray &reply, const QByteArray &terminator, float timeout);
// Starts the tick count and fixes AntwoordWachttijd.
void StartTimeOut(float timeout);
// The reply time-out by baud rate, in ticks of 100 ms.
qint32 StandaardWachttijd(const QString &baudrate);
// Waits the given milliseconds (at most 65535, the caller's variable is capped too) while
// handling events; Pauzeren ends it early.
void WachtMilliseconden(qint32 &ms);

// A poll exchange never blocks: the frame goes out and the connection is armed with a parser
// of the reply (expectReply), which is fed the port's bytes as they come (see ReplyParser).
void expectReply(qint16 slot);
// Whether the last WachtOpAntwoord ended by its time-out (TellerCOMM reached AntwoordWachttijd).
bool replyTimedOut();
