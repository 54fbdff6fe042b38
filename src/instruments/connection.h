#pragma once
#include "platform/serialport.h"

class ReplyParser;

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <memory>

// A tick counter read from the injectable clock: while enabled it counts one tick per interval
// since it was started, so a test clock that jumps moves it too and no timer event is needed.
// Waits on it must wait until deadline(n), which always wakes.
class TickTimer {
public:
    void setInterval(int ms);
    int interval() const { return m_interval; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The counter: 0..32767, the tick after 32767 gives 0.
    qint16 ticks() const;
    // Sets the counter; counting goes on from there.
    void setTicks(qint16 value);
    // The clock's monotonic time at which the counter (counting from its last set) reaches n.
    qint64 deadline(qint32 n) const;

private:
    int m_interval = 1000;
    bool m_enabled = false;
    qint64 m_startMs = 0;
    qint32 m_base = 0;
};

// The serial line with its receive buffer and tick counter: what the acquisition code
// exchanges frames through. The main window owns one and installs it; until then a default
// one serves (tests and tools use that one or install their own).
class InstrumentConnection : public QObject {
    Q_OBJECT
public:
    explicit InstrumentConnection(QObject *parent = nullptr);
    ~InstrumentConnection() override;

    static InstrumentConnection &current();
    // Installs a connection (not owned); nullptr restores the default one.
    static void install(InstrumentConnection *connection);

    SerialPort MSComm1;
    TickTimer TimerComm;
    QByteArray Commando;       // the last frame sent: address text, TAB, command
    quint8 AantalbytesUIT = 0; // length of Commando
    qint32 ChecksumUIT = 0;    // running sum of the last checksum
    bool Pauzeren = false;     // ends a timed wait early

    qint16 TellerCOMM() const { return TimerComm.ticks(); }
    void setTellerCOMM(qint16 value) { TimerComm.setTicks(value); }
    // An exchange may go on: the tick timer runs and the port is open.
    bool CommConditiesOK() const { return TimerComm.isEnabled() && MSComm1.isOpen(); }

    // Reads what the port holds into the received bytes (BufferRS232), dropping NUL and 255
    // bytes; returns the bytes kept. Echoes them when the terminal asked for received bytes.
    // portJustRead: the port has just read all the system held (its readyRead).
    QByteArray readInput(bool portJustRead = false);
    // The bytes received and not yet taken by a reply or a wait.
    const QByteArray &receivedBytes() const { return BufferRS232; }
    // Takes the received bytes up to and including the first terminator; nothing when it has
    // not come.
    QByteArray takeThrough(const QByteArray &terminator);
    // Drops what came and was not taken: in the port and in the received bytes. A reply still
    // awaited keeps its bytes: only a send, which disarms it, or its judgment lets them go.
    void dropInput();

    void emitSent(const QByteArray &frame) { emit sent(frame); }

    // The reply to a poll is read without waiting for it: once armed, the port's bytes are read
    // into BufferRS232 as they come and each batch is fed, with the moment it was found, to the
    // reply's parser, which keeps its place. replyProgress() says when it has judged the reply,
    // when its wait's time-out has come or when the port went away. Armed right after the frame
    // went out; any other send disarms it.
    void armReply(std::unique_ptr<ReplyParser> parser);
    // The parser of the reply awaited; nullptr when none is.
    ReplyParser *awaitedReply() const { return m_reply.get(); }
    bool replyArmed() const { return m_reply != nullptr; }
    // The awaited reply was judged: its bytes are taken, the exchange ends (whole: read whole)
    // and the reply is awaited no longer.
    void replyJudged(bool whole);
    void disarmReply();

    // A frame goes out only once the line has rested, so no frame meets a reply still coming.
    // After a reply read whole (every line its channels ask for) a short rest will do: 3.5
    // character times, a few ms at least. Bytes nobody judges, such as unasked text or a
    // command's echo, may have more behind them: they rest 20 ms at least, and 11.5 character
    // times and 3 ms after a whole group of the port's receive buffer. After any other end of an
    // exchange (a reply rejected, another's number, a time-out with bytes in, a decoder that
    // left before the controller's last line, an exchange cut short) the line must rest one
    // reply time-out before a frame to another controller or a command: controllers pause
    // between their lines up to that long, and ports hand bytes on in packets, so the rest of
    // that reply may still be on its way. The rest is counted in real time (the line's own
    // clock, whatever clock the program runs on) from the last byte seen or the last frame sent.
    // address: the frame's address text, which says which controller may answer it.
    // earlierMayAnswer: the line had not rested since the last exchange, so a late answer to the
    // frame before may still come.
    void frameSent(const QByteArray &address = {}, bool earlierMayAnswer = false);
    // How an exchange ended, for the rest the line is owed.
    enum class ExchangeEnd {
        Whole,    // the reply was read whole
        Rejected, // the reply was judged (rejected, or read without its last lines)
        CutShort, // nobody judged the reply (a dialog, a time-out of a command's echo)
    };
    void exchangeEnded(ExchangeEnd end);
    // A command's echo came: the exchange ended as the caller wished, but nobody judges whether
    // more of the line is on its way, so its bytes rest as unasked text does.
    void echoEnded();
    // Nanoseconds until the line has rested, 0 when it has. longRestNs: one reply time-out.
    // to: the address of the frame that waits. The long rest owed after a judged reply that was
    // not read whole is owed by a frame to another controller or a command (no address): a
    // frame to the controller that sent that reply needs only the short rest, since what is
    // left of it comes before the controller's next acknowledgment and is dropped there. After
    // an exchange cut short every frame owes the long rest. A reply read whole after a frame
    // that went before the line had rested may answer the frame before: the answer to the last
    // one may still come, and the long rest is owed before a frame to another controller.
    qint64 restInNs(qint64 longRestNs, const QByteArray &to = {});
    bool longRestAsked() const { return m_longRest; }
    // The last exchange was cut short: its reply may still be coming, up to its last line.
    bool lastExchangeCutShort() const { return m_longRest && !m_sameMayGo; }
    qint64 lineClockNs() const { return m_lineClock.nsecsElapsed(); }
    // A new run of the program on the line (a main window built anew): no rest is owed to an
    // exchange of before.
    void forgetLine();
    // Clears what the port holds unread, unless a poll's reply is awaited (with part of a line
    // dropped its value would be read without its unit; the next send drops what is left of
    // it anyway). Every clear of the port's input goes through here: the bytes it drops came,
    // and the line's rest counts from them. False when a reply kept them.
    bool clearInput();

signals:
    // Echo for the terminal window (shown only while its flags are set): the frame text with
    // CR LF but without the checksum byte, and received bytes as they were kept.
    void sent(const QByteArray &frame);
    void received(const QByteArray &bytes);
    void replyProgress();

private:
    void onReadyRead();
    // Bytes came: the line was busy now.
    void noteInput(qint64 count);
    // Bytes the port holds unread that were not noted yet came: the line was busy now.
    void noteUnread();

    // The next wait of the reply's parser times out at that moment.
    void setReplyWait(qint64 deadlineMs);

    // BufferRS232: what came and was not taken.
    QByteArray BufferRS232;
    std::unique_ptr<ReplyParser> m_reply;
    qint64 m_replyDeadlineMs = -1;
    qint64 m_lastLookMs = 0;
    QTimer m_replyTimer;
    QElapsedTimer m_lineClock;
    qint64 m_lastInputNs = -1;
    qint64 m_lastSendNs = -1;
    bool m_longRest = false;
    // A frame to the controller of the last exchange needs only the short rest.
    bool m_sameMayGo = false;
    // The last frame went before the line had rested after a failed exchange of its controller.
    bool m_resent = false;
    // The device of the line the rest is owed on.
    QString m_linePath;
    // The address of the last frame sent.
    QByteArray m_lastAddress;
    // The last bytes that came ended a reply read whole: nothing of them is still on its way.
    bool m_lastInputJudged = false;
    // The last batch filled at least a group of the port's receive buffer: more may be behind
    // it, unless it ended a reply read whole.
    bool m_lastBatchWhole = false;
    // Unread bytes in the port already noted as come.
    qint64 m_unreadNoted = 0;
};
