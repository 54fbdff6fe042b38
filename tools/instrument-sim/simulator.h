#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QString>
#include <QTimer>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QSocketNotifier;

namespace Sim {

// How a controller answers a poll.
enum class Behaviour {
    Normal,       // acknowledgment, then its channel lines
    Silent,       // nothing
    AckOnly,      // the acknowledgment line only
    Garbage,      // noise without an acknowledgment
    WrongAddress, // a complete reply carrying another identification number
    Truncated,    // acknowledgment and the first channel line cut off before its line end
    Late,         // acknowledgment at once, the channel lines after lateMs
    HangUp,       // closes the line (as an unplugged adapter)
    ExtraLine,    // the normal reply and one channel line more (its first one again)
    NoiseFirst,   // a line of garbage text ending CR LF, then the normal reply
    LateWhole,    // the whole reply, acknowledgment included, lateMs after the poll
};

// How the PC's side of a paced line hands received bytes on to the program.
enum class Delivery {
    Bytes,      // each byte as soon as it has crossed the line
    Uart,       // a receive buffer's trigger level: groups of FifoBytes, and the last bytes
                // before the line falls idle as soon as they are in
    Lines,      // a line at a time, up to and including its LF, once its last byte is in
    UsbPackets, // a USB adapter's latency timer: every 16 ms, on a fixed grid, whatever has
                // crossed since the last packet
};

struct Channel {
    QByteArray value = "0.00";
    QByteArray unit = "pH";
    bool noValue = false; // sends the model's no-value marker (shown as "OR.")
    QByteArray status;    // free status text of the channel
};

// One record of a controller's log memory.
struct LogRecord {
    QDateTime time;
    std::array<QByteArray, 4> value; // per channel; empty sends the model's no-value marker
    // T57 family only: the flag of each channel's line ("A" alarm, "S" stop, "M" maintenance,
    // empty for none) and the relay field after "REL." (one character per relay).
    std::array<QByteArray, 4> flag;
    QByteArray relays = "----";
};

// The records a controller keeps, oldest first, and the units it reports them in.
struct LogMemory {
    std::array<QByteArray, 4> unit; // per channel; empty takes the channel's present unit
    QList<LogRecord> records;
    char dateSeparator = '/';       // the instruments write dd/mm/yy; some write dd-mm-yy
    // Lines a standard model sends ahead of its header (CR LF included), as some firmware
    // repeats its last records or sends blank lines there.
    QList<QByteArray> beforeHeader;
};

// One simulated controller. Fields may be changed at any time; the next poll uses them.
struct Controller {
    QByteArray model; // one of the nine model codes
    int idno = 1;
    int channels = 1;
    std::array<Channel, 4> channel;
    std::array<bool, 4> relay{};
    bool stop = false;        // regulation stopped
    bool maintenance = false; // manual service
    // Channel lines carry a second value (a standard model's temperature, a T57's next channel):
    // one line serves two channels. When false, every channel has a line of its own with the
    // second value's fields empty, as a controller without a temperature sensor sends them.
    bool secondValues = true;
    // The first channel line goes the other way: without a second value when the others carry
    // one, with one when they do not (a controller whose first sensor differs).
    bool firstLineDiffers = false;
    // The maintenance record's fields after "M" (phase, end date, end time, fourth field).
    QByteArray maintenanceFields = "2\t12/05/09\t10:00\t0";
    // Sends its no-value marker padded by one character ("---", "999999"), as some firmware does.
    bool padsNoValue = false;
    Behaviour behaviour = Behaviour::Normal;
    int lateMs = 2000;
    // Milliseconds the line stays idle after each line the controller sends in answer to a
    // frame (the acknowledgment included) before its next line starts, as a controller that
    // formats each line before sending it; 0..1000.
    int linePauseMs = 0;
    // When not empty: answers every poll with exactly these bytes.
    QByteArray rawReply;
    // Commands other than the poll go unanswered (the poll is answered as `behaviour` says).
    bool commandsSilent = false;
    // When not empty: a line sent before the echo of every command other than the poll.
    QByteArray noiseBeforeEcho;
    // Every frame received for this controller, as it came (checksum byte and CR LF included).
    QList<QByteArray> frames;

    LogMemory log;
    // Commands the controller does not hear (no echo, no effect), keyed by the command without
    // its leading ">" (for example "M" or "N\x07\x00"): the count of sends still to be missed,
    // or a negative count for all of them.
    std::map<QByteArray, int> unanswered;
    // Standard models: ">4" commands since ">M" opened the memory menu (-1: menu closed); the
    // second one starts the transmission of the memory.
    int memoryStep = -1;

    bool checksumModel() const;
    // The model's stop/reactivate command, without the leading ">".
    QByteArray stopCommand() const;
    bool t57() const;
    QByteArray noValueMarker() const;
    // The marker as some firmware pads it: one character more ("---", "999999").
    QByteArray paddedNoValueMarker() const;
    QByteArray address() const; // "#" and three digits
    // The bytes of a normal answer to a poll.
    QByteArray normalReply() const;
    QByteArray acknowledgment(const QByteArray &command) const;
    QList<QByteArray> channelLines() const;
    // Whether a channel line (the first one, or a later one) carries a second value.
    bool pairedLine(bool first) const;
    // The lines (CR LF included) in which the controller transmits its log memory: for the
    // standard models a header line and one "LOG." line per record, for the T57 family one
    // "LOG." line per channel line of each record, every line starting with the address field.
    QList<QByteArray> logLines() const;
    // The unit the log memory reports for channel k (1..4): its own, else the temperature unit
    // for the temperature channels of the standard models, else the channel's unit.
    QByteArray logUnit(int k) const;
    // Whether the command is one the controller is set not to hear; counts the miss.
    bool missesCommand(const QByteArray &command);
};

// The garbage line a NoiseFirst controller sends before its reply (CR LF included).
QByteArray noiseLine();

// "N", the low byte and the high byte of the number: the numbered memory command.
QByteArray numberedCommand(int number);

// Serves controllers on the master side of a pseudo-terminal from the Qt event loop.
class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(QObject *parent = nullptr);
    ~Simulator() override;

    // Opens the pseudo-terminal; false when the system has none.
    bool start();
    // The device the program opens (the slave side).
    QString devicePath() const { return m_path; }
    bool running() const { return m_master >= 0; }

    Controller &add(const QByteArray &model, int idno, int channels);
    Controller *find(int idno);
    const std::vector<std::unique_ptr<Controller>> &controllers() const { return m_controllers; }

    // Every complete frame received, in order.
    const QList<QByteArray> &frames() const { return m_frames; }
    // Copies of the frames received, all or for one controller: safe to call from any thread
    // while the simulator serves the line in its own.
    QList<QByteArray> receivedFrames() const;
    QList<QByteArray> framesOf(int idno) const;
    // The frames that came while a reply was still on its way on the line (paced lines only):
    // on a real line they would have met it.
    QList<QByteArray> framesIntoReplies() const;
    void clearFrames();
    // Closes the line at once.
    void hangUp();
    // Sends bytes at once, unasked. While a transmission is under way they queue behind it.
    void send(const QByteArray &bytes);
    // Transmits lines unasked and in full, as fast as the line takes them or one line per
    // line delay. Nothing is dropped while the other side is not reading.
    void transmit(const QList<QByteArray> &lines);
    // Free text lines (a printout from the instrument's keyboard), each given CR LF.
    void sendText(const QList<QByteArray> &lines);
    // The user pressed SEND on the controller: it transmits its log memory.
    void sendLogMemory(const Controller &c);
    // Milliseconds from the start of one line of a transmission to the start of the next; 0
    // sends them as fast as possible.
    void setLineDelay(int ms) { m_lineDelayMs = qMax(0, ms); }
    // Bytes of a transmission still to go.
    bool transmitting() const { return !m_out.isEmpty(); }
    // Paces everything the controllers send as a line at this many bits per second does, 10
    // bits a byte: a reply starts once the frame it answers has crossed the line, and its bytes
    // follow one another in time, so the acknowledgment is there before the channel lines. They
    // are handed on as the delivery says (by default as a PC's serial port does, in groups of
    // FifoBytes). 0 (the default) writes each reply at once.
    void setBaud(int baud);
    static constexpr qsizetype FifoBytes = 8;
    static constexpr qint64 UsbPacketNs = 16'000'000;
    int baud() const { return m_baud; }
    // How paced bytes reach the program; Uart unless set.
    void setDelivery(Delivery delivery);
    Delivery delivery() const { return m_delivery; }

signals:
    void frameReceived(const QByteArray &frame);

private:
    // Bytes that go on the wire back to back, the first one starting at startNs.
    struct Run {
        qsizetype bytes;
        qint64 startNs;
    };

    void onReadable();
    void handleFrame(const QByteArray &frame);
    void answer(Controller &c, const QByteArray &command);
    void answerMemoryCommand(Controller &c, const QByteArray &command);
    // What a controller sends in answer to a frame: line by line with its pause between them.
    void reply(const Controller &c, const QByteArray &bytes);
    // Puts bytes on the line behind whatever is on it, not before notBeforeNs; returns when
    // the first one starts.
    qint64 schedule(const QByteArray &bytes, qint64 notBeforeNs = 0);
    void flush();
    qint64 nowNs() const { return m_paceClock.nsecsElapsed(); }
    qint64 byteNs() const { return m_baud > 0 ? 10'000'000'000LL / m_baud : 0; }
    // Bytes of m_out that have crossed the line by the given time.
    qsizetype crossedBy(qint64 ns) const;
    // When byte i of m_out has crossed the line.
    qint64 crossedAt(qsizetype i) const;
    // Bytes of m_out that may be handed on now, and when more may be.
    qsizetype deliverable(qint64 now) const;
    qint64 nextDeliveryNs() const;
    void armTimer(qint64 atNs);
    void onTimer();

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_input;
    std::unique_ptr<QSocketNotifier> m_writable;
    QByteArray m_out;   // bytes put on the line and not yet handed on
    QList<Run> m_runs;  // m_out in runs with the line idle between them
    int m_lineDelayMs = 0;
    qint64 m_nextLineNs = 0; // when the next line of a transmission may start
    int m_baud = 0;
    Delivery m_delivery = Delivery::Uart;
    QElapsedTimer m_paceClock;
    qint64 m_lineFreeNs = 0;  // on m_paceClock: when the next byte put on the line may start
    qint64 m_replyFromNs = 0; // when the last frame received has crossed the line
    // A timer with a resolution finer than a character time, on a timer descriptor.
    int m_timerFd = -1;
    std::unique_ptr<QSocketNotifier> m_timer;
    mutable QMutex m_framesLock; // m_frames and the controllers' frames
    QList<QByteArray> m_frames;
    QList<QByteArray> m_framesIntoReplies;
    std::vector<std::unique_ptr<Controller>> m_controllers; // stable addresses
};

// Serves a simulator from a thread of its own, so its timing stays its own while the caller's
// event loop is held (a test that blocks, a loaded machine). Configure the simulator before
// start(), or through call() while it runs; its frames can be read at any time through
// Simulator::receivedFrames() and framesOf().
class SimulatorThread {
public:
    explicit SimulatorThread(Simulator &sim);
    ~SimulatorThread();
    SimulatorThread(const SimulatorThread &) = delete;
    SimulatorThread &operator=(const SimulatorThread &) = delete;

    // Moves the simulator into the thread and opens its pseudo-terminal there.
    bool start();
    // Brings the simulator back into the calling thread, its line still open.
    void stop();
    bool running() const { return m_thread.isRunning(); }
    Simulator &simulator() { return m_sim; }

    // Runs f(simulator) in the simulator's thread and waits for its result; at once when the
    // thread does not run or is the caller's.
    template <class F> auto call(F &&f) -> std::invoke_result_t<F &, Simulator &>
    {
        using Result = std::invoke_result_t<F &, Simulator &>;
        if (!running() || QThread::currentThread() == &m_thread)
            return f(m_sim);
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(&m_sim, [&] { f(m_sim); }, Qt::BlockingQueuedConnection);
        } else {
            std::optional<Result> result;
            QMetaObject::invokeMethod(&m_sim, [&] { result.emplace(f(m_sim)); },
                                      Qt::BlockingQueuedConnection);
            return std::move(*result);
        }
    }

private:
    Simulator &m_sim;
    QThread m_thread;
    QThread *m_home = nullptr;
};

// The sum of the byte values modulo 256, as the checksum models compute it.
quint8 checksum(const QByteArray &text);

} // namespace Sim
