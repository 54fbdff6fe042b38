// What the real program (qlv2, beside this bench in the build folder) costs on an X server, in
// phases of the same length, each with a fresh program and a fresh line:
//  - idle: 31 controllers configured, none switched on;
//  - polling, logging every second, on six kinds of line: 31 controllers of the nine models at
//    38400 baud whose lines carry a second value (a temperature, a second channel); 31 two-channel
//    T512 and T542 without a temperature, one line a channel, at 9600 and at 38400 baud; T574s of
//    four channels, one line a channel, each line 200 ms after the one before it, at 9600; and 31
//    of the nine models at 9600, one line a channel and with the second value filled;
//  - one bad controller first on the line (a one-channel T575, whose replies are never read) and
//    five healthy ones: the time from the first poll to the first record.
// As CPU time in % of one core and per exchange; the time from the end of each reply on the line
// to the next frame, against the rest the line owes after it (the short rest after a reply read
// whole, one reply time-out after a failed exchange before a frame to another controller); and
// per poll cycle the time the line was busy with it against its wire time.
//
// The controllers are simulated in this process, their replies paced at the baud rate as a real
// line carries them: 10 bits a byte, a reply once its frame has crossed, the acknowledgment first
// and each channel line after it, with the controller's own pause between lines. Between them and
// the program sits a tap that passes every byte on at once and timestamps frames and replies. The
// program's CPU time is read from its process CPU clock (all threads, ended ones too). Without a
// DISPLAY the bench starts Xvfb itself, on a display number the server picks as free.
//
// This process only waits on its descriptors and timers while it measures, so that it takes no
// core from the program it measures; its own CPU time is reported beside the program's.
//
// Beside the polling program, over the same window, a bare loop of the bench's own polls a second
// set of the same simulated controllers (same models, channels, line counts and pauses), on a line
// of its own set up as the program's is (same pacing, same tap): in a process of its own, it sends
// each poll frame after the short rest, reads the reply with select() until all its lines are in
// or 1.5 s have passed, and goes on to the next controller, starting a cycle at most every 2 s as
// the program does. It does nothing else, so it is the least a poll costs on this machine: the
// program, which also paints every reading, is judged at no more than three times its CPU time
// per exchange. Both are reported per exchange and per batch of bytes the tap handed on (the
// simulated port hands bytes on in groups of 8), counted the same way on both lines. Every
// record of the program's data file must hold every reading. How often the program's decoder
// tries a reply cannot be seen from outside; its context switches per exchange are reported
// beside the bare loop's, as a loop that tries again and again shows there.
//
// Poll cycles are counted from the frames each simulated controller received; records are the
// data file's lines, and the spacing of their time stamps is checked against the log interval
// and the longest poll cycle. A missed goal or a failed check says MISSED and makes the exit
// status non-zero.
//
//   bench_program_cpu [seconds per phase, default 30]
#include "benchsupport.h"
#include "platform/serialport.h"
#include "programbench.h"
#include "xdesktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <pty.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Seconds between records, as the goal has it. At 9600 and 38400 baud the reply time-out is
// 1.5 s, and a poll cycle starts at most once per whole seconds beyond it: every 2 s. A record
// waits for a cycle that ended since the one before it, so records come every 1 or 2 s, or one
// poll cycle apart when a cycle takes longer.
constexpr int Interval = 1;
constexpr int CyclePace = 2;
constexpr double IdleGoal = 0.1; // % of one core
// The program polling, against the bare loop beside it: at most this many times its CPU time per
// exchange.
constexpr double BareLoopGoal = 3.0;
constexpr int ReplyTimeoutMs = 1500; // at 9600 and 38400 baud
// After a reply read whole the next frame may go after 3.5 character times, 3 ms at least; beyond
// that rest, 90 % of the gaps take at most this share of the wire time of one exchange.
constexpr double MinRestMs = 3.0;
constexpr double GapGoal = 1.0;
// A bad controller first on the line: the first record at most this long after the first poll.
constexpr double FirstRecordGoalS = 4.0;

double characterMs(int baud) { return 10.0 * 1000.0 / baud; }
double wireMs(qsizetype bytes, int baud) { return double(bytes) * characterMs(baud); }
double shortRestMs(int baud) { return std::max(3.5 * characterMs(baud), MinRestMs); }

void makeRaw(int fd)
{
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// This process's own CPU time, all threads, in seconds.
double ownCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
           + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The end of a reply on the line to the next frame: the slots (0 = the first) of the controllers
// polled before and after, in the order a poll cycle visits them.
struct Gap {
    double ms = 0;
    double at = 0; // when the frame came, on the line's clock
    int from = -1;
    int to = -1;
    bool again() const { return to == from; }        // the same controller: a re-send
    bool nextCycle() const { return to < from; }     // the loop's pacing between cycles
};

// What crossed the line.
struct Traffic {
    QList<Gap> gaps;
    QList<double> exchangeWireMs;
    // Per whole poll cycle seen in the window: from the arrival of its first frame to the last of
    // its bytes on the line, and the wire time of all its frame and reply bytes.
    QList<double> cycleMs;
    QList<double> cycleWireMs;
    QMap<QByteArray, int> framesTo; // per address
    int frames = 0;  // every one starts an exchange
    int batches = 0; // of reply bytes handed on to the poller
};

// The tap between a poller and the simulated controllers, which pace their replies themselves:
// it passes every byte on as it comes and notes the times.
class Line : public QObject {
public:
    // addresses: of the controllers, in the order of their slots.
    Line(int pollerSide, int controllerSide, const QList<QByteArray> &addresses, int baud)
        : m_poller(pollerSide), m_controllers(controllerSide), m_addresses(addresses), m_baud(baud)
    {
        m_clock.start();
        m_fromPoller = new QSocketNotifier(m_poller, QSocketNotifier::Read, this);
        m_fromControllers = new QSocketNotifier(m_controllers, QSocketNotifier::Read, this);
        connect(m_fromPoller, &QSocketNotifier::activated, this, [this] { fromPoller(); });
        connect(m_fromControllers, &QSocketNotifier::activated, this, [this] { fromControllers(); });
    }
    // In the window only.
    Traffic traffic;
    // Since the line was made: every gap, and when the first frame came (-1: none yet).
    QList<Gap> allGaps;
    double firstFrameMs = -1;
    double nowMs() const { return m_clock.nsecsElapsed() / 1e6; }
    int baud() const { return m_baud; }
    void reset()
    {
        traffic = {};
        // A cycle already under way is not whole in the window: the first counted starts anew.
        m_cycleFirst = -1;
    }

private:
    void fromPoller()
    {
        char buffer[4096];
        const ssize_t n = ::read(m_poller, buffer, sizeof buffer);
        if (n <= 0)
            return;
        const double now = nowMs();
        if (m_frame.isEmpty())
            m_frameFirst = now;
        m_frame.append(buffer, n);
        if (::write(m_controllers, buffer, size_t(n)) != n)
            std::fprintf(stderr, "line: short write to the controllers\n");
        qsizetype end;
        while ((end = m_frame.indexOf("\r\n")) >= 0) {
            const QByteArray frame = m_frame.left(end + 2);
            m_frame.remove(0, end + 2);
            const QByteArray address = frame.left(4);
            const int slot = int(m_addresses.indexOf(address));
            if (firstFrameMs < 0)
                firstFrameMs = m_frameFirst;
            ++traffic.framesTo[address];
            ++traffic.frames;
            // The exchange before ends with this frame: its frame and all reply bytes since.
            if (m_lastReplyEnd >= 0) {
                const Gap gap{now - m_lastReplyEnd, now, m_lastSlot, slot};
                traffic.gaps << gap;
                allGaps << gap;
                traffic.exchangeWireMs << wireMs(m_exchangeBytes, m_baud);
            }
            // A cycle ends where the next begins: at the last byte before that one's first frame,
            // so the pacing between them is no part of either.
            if (slot < m_lastSlot) {
                if (m_cycleFirst >= 0) {
                    traffic.cycleMs << m_cycleLast - m_cycleFirst;
                    traffic.cycleWireMs << wireMs(m_cycleBytes, m_baud);
                }
                m_cycleFirst = m_frameFirst;
                m_cycleBytes = 0;
            }
            m_lastReplyEnd = -1;
            m_lastSlot = slot;
            m_exchangeBytes = frame.size();
            m_cycleBytes += frame.size();
            m_cycleLast = now;
            // What is left began in this read.
            m_frameFirst = now;
        }
    }
    void fromControllers()
    {
        char buffer[4096];
        const ssize_t n = ::read(m_controllers, buffer, sizeof buffer);
        if (n <= 0)
            return;
        // Noted before the bytes are passed on: this process may lose its core between the two,
        // and the poller must not be seen answering bytes before they came.
        m_lastReplyEnd = nowMs();
        if (::write(m_poller, buffer, size_t(n)) != n)
            std::fprintf(stderr, "line: short write to the poller\n");
        ++traffic.batches;
        m_exchangeBytes += n;
        m_cycleBytes += n;
        m_cycleLast = m_lastReplyEnd;
    }

    int m_poller;
    int m_controllers;
    QList<QByteArray> m_addresses;
    int m_baud;
    QElapsedTimer m_clock;
    QSocketNotifier *m_fromPoller;
    QSocketNotifier *m_fromControllers;
    QByteArray m_frame;
    double m_lastReplyEnd = -1;
    int m_lastSlot = -1;
    qsizetype m_exchangeBytes = 0;
    double m_frameFirst = 0;  // the arrival of the first byte of the frame being read
    double m_cycleFirst = -1; // the arrival of this cycle's first frame; -1 before a whole one
    double m_cycleLast = 0;   // of its last byte so far, either way
    qsizetype m_cycleBytes = 0;
};

// Adds the controllers of a line to a simulator.
using Controllers = std::function<void(Sim::Simulator &)>;

// Simulated controllers behind a tap, for one phase: the poller opens the slave of the tap's
// pseudo-terminal.
class TappedLine {
public:
    TappedLine(const Controllers &controllers, int baud, const char *name)
    {
        if (!sim.start()) {
            std::fprintf(stderr, "no pseudo-terminal for %s\n", name);
            return;
        }
        controllers(sim);
        sim.setBaud(baud);
        if (openpty(&m_side, &slave, nullptr, nullptr, nullptr) != 0) {
            std::fprintf(stderr, "no pseudo-terminal for %s\n", name);
            return;
        }
        makeRaw(m_side);
        makeRaw(slave);
        m_controllers = ::open(qPrintable(sim.devicePath()), O_RDWR | O_NOCTTY);
        if (m_controllers < 0) {
            std::fprintf(stderr, "cannot open the controllers' end of %s\n", name);
            return;
        }
        makeRaw(m_controllers);
        QList<QByteArray> addresses;
        for (const auto &c : sim.controllers())
            addresses << c->address();
        line = std::make_unique<Line>(m_side, m_controllers, addresses, baud);
    }
    ~TappedLine()
    {
        line.reset();
        for (int fd : {m_side, slave, m_controllers})
            if (fd >= 0)
                ::close(fd);
    }
    TappedLine(const TappedLine &) = delete;
    TappedLine &operator=(const TappedLine &) = delete;
    bool ok() const { return line != nullptr; }
    // The poller's end, once handed to a process of its own.
    void releaseSlave()
    {
        ::close(slave);
        slave = -1;
    }

    Sim::Simulator sim;
    std::unique_ptr<Line> line;
    int slave = -1; // the poller's end

private:
    int m_side = -1;
    int m_controllers = -1;
};

// The bare loop's counts, in memory it shares with the bench.
struct BareCounts {
    std::atomic<long> replies{0};  // every line in
    std::atomic<long> timeOuts{0}; // not in 1.5 s
};

// What the bare loop sends a controller, and the lines of its reply.
struct BarePoll {
    QByteArray frame;
    int lines = 0;
};

// The polls of the simulator's controllers, in slot order: the poll command with the checksum
// byte where the model wants one, and the acknowledgment and channel lines it answers with.
std::vector<BarePoll> barePolls(const Sim::Simulator &sim)
{
    std::vector<BarePoll> polls;
    for (const auto &c : sim.controllers()) {
        QByteArray frame = c->address() + "\t>?";
        if (c->checksumModel())
            frame += char(Sim::checksum(">?"));
        polls.push_back({frame + "\r\n", 1 + int(c->channelLines().size())});
    }
    return polls;
}

qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The least a poll cycle can cost: a loop in a process of its own that writes each frame and
// waits in select() for the reply's lines, and does nothing else.
class BareLoop {
public:
    ~BareLoop()
    {
        stop();
        if (m_counts)
            munmap(m_counts, sizeof(BareCounts));
    }
    // Starts the loop on the descriptor of its end of the line.
    bool start(int fd, const std::vector<BarePoll> &polls, double restMs)
    {
        void *shared = mmap(nullptr, sizeof(BareCounts), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return false;
        m_counts = new (shared) BareCounts;
        m_pid = fork();
        if (m_pid == 0) {
            // Ends with the bench, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            run(fd, polls, qint64(restMs * 1e6), *m_counts);
        }
        return m_pid > 0;
    }
    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    qint64 pid() const { return m_pid; }
    long replies() const { return m_counts ? m_counts->replies.load() : 0; }
    long timeOuts() const { return m_counts ? m_counts->timeOuts.load() : 0; }

private:
    // As the program after a reply read whole: a frame goes out once no byte has come for the
    // short rest (this loop knows its replies end with their last line).
    static void waitForQuiet(int fd, qint64 restNs)
    {
        for (;;) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            timeval wait{0, long(restNs / 1000)};
            if (select(fd + 1, &readable, nullptr, nullptr, &wait) <= 0)
                return;
            char buffer[512];
            if (::read(fd, buffer, sizeof buffer) <= 0)
                return;
        }
    }
    // The child: only system calls on what was made before the fork, until it is ended.
    [[noreturn]] static void run(int fd, const std::vector<BarePoll> &polls, qint64 restNs,
                                 BareCounts &counts)
    {
        constexpr qint64 Pace = CyclePace * 1'000'000'000LL;
        qint64 cycleStart = monotonicNs();
        for (;;) {
            for (const BarePoll &poll : polls) {
                waitForQuiet(fd, restNs);
                if (::write(fd, poll.frame.constData(), size_t(poll.frame.size())) < 0)
                    _exit(1);
                const qint64 deadline = monotonicNs() + ReplyTimeoutMs * 1'000'000LL;
                int lines = 0;
                while (lines < poll.lines) {
                    const qint64 left = deadline - monotonicNs();
                    fd_set readable;
                    FD_ZERO(&readable);
                    FD_SET(fd, &readable);
                    timeval wait{left > 0 ? left / 1'000'000'000 : 0,
                                 left > 0 ? (left % 1'000'000'000) / 1000 : 0};
                    if (left <= 0 || select(fd + 1, &readable, nullptr, nullptr, &wait) <= 0)
                        break;
                    char buffer[512];
                    const ssize_t n = ::read(fd, buffer, sizeof buffer);
                    for (ssize_t i = 0; i < n; ++i)
                        lines += buffer[i] == '\n';
                }
                (lines >= poll.lines ? counts.replies : counts.timeOuts)++;
            }
            cycleStart += Pace;
            const qint64 rest = cycleStart - monotonicNs();
            if (rest > 0) {
                const timespec t{time_t(rest / 1'000'000'000), long(rest % 1'000'000'000)};
                nanosleep(&t, nullptr);
            } else {
                cycleStart = monotonicNs(); // a cycle that ran long: the next one starts now
            }
        }
    }

    qint64 m_pid = -1;
    BareCounts *m_counts = nullptr;
};

// The bare loop beside the program, and the tap on its line.
struct Beside {
    BareLoop &loop;
    Line &line;
};

struct Phase {
    bool ran = false; // through the whole window
    double cpu = 0;   // the program's
    double wall = 0;
    double ownCpu = 0;     // this bench's, serving the lines and the controllers
    double serverCpu = -1; // the X server's, when the bench started it
    int recordsInWindow = 0;
    Records records;     // every record of the data file at the end of the window
    Traffic traffic;     // in the window
    qint64 switches = 0; // the program's context switches
    // When the data file held its first record, on the line's clock (-1: never in the phase).
    double firstRecordMs = -1;
    // The bare loop's, when it ran beside the program.
    double bareCpu = 0;
    qint64 bareSwitches = 0;
    Traffic bareTraffic;
    long bareReplies = 0;
    long bareTimeOuts = 0;
    double percent() const { return wall > 0 ? 100.0 * cpu / wall : 0; }
    double barePercent() const { return wall > 0 ? 100.0 * bareCpu / wall : 0; }
    double perExchangeMs() const
    {
        return traffic.frames ? 1000.0 * cpu / traffic.frames : 0;
    }
    double barePerExchangeMs() const
    {
        return bareTraffic.frames ? 1000.0 * bareCpu / bareTraffic.frames : 0;
    }
};

// Starts the program, lets it settle, and measures it over the window, and the bare loop beside
// it when there is one. When asked, the data file is watched for its first record meanwhile, from
// the start.
Phase runProgram(const QString &program, const QProcessEnvironment &env, int seconds, Line &line,
                 const QString &dataFile, const QList<int> &channels, qint64 serverPid,
                 const Beside *beside = nullptr, bool watchFirstRecord = false)
{
    Phase phase;
    QProcess qlv2;
    qlv2.setProcessEnvironment(env);
    qlv2.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    qlv2.start(program, {});
    if (!qlv2.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return phase;
    }
    // A look every 10 ms while none is there: the file's size tells when to read it.
    QTimer watch;
    qint64 lastSize = -1;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 size = QFileInfo(dataFile).size();
        if (size == lastSize)
            return;
        lastSize = size;
        if (!readRecords(dataFile).stamps.isEmpty()) {
            phase.firstRecordMs = line.nowMs();
            watch.stop();
        }
    });
    if (watchFirstRecord)
        watch.start(10);
    waitMs(6000);
    line.reset();
    const int recordsBefore = int(readRecords(dataFile).stamps.size());
    QElapsedTimer wall;
    const double start = processCpu(qlv2.processId());
    const qint64 switchesStart = processContextSwitches(qlv2.processId());
    const double ownStart = ownCpu();
    const double serverStart = serverPid > 0 ? processCpu(serverPid) : 0;
    double bareStart = 0;
    qint64 bareSwitchesStart = 0;
    long repliesStart = 0, timeOutsStart = 0;
    if (beside) {
        beside->line.reset();
        bareStart = processCpu(beside->loop.pid());
        bareSwitchesStart = processContextSwitches(beside->loop.pid());
        repliesStart = beside->loop.replies();
        timeOutsStart = beside->loop.timeOuts();
    }
    wall.start();
    waitMs(seconds * 1000);
    watch.stop();
    if (qlv2.state() != QProcess::Running) {
        std::printf("the program ended before the window closed (exit status %d%s)\n",
                    qlv2.exitCode(), qlv2.exitStatus() == QProcess::CrashExit ? ", crashed" : "");
        return phase;
    }
    phase.ran = true;
    phase.cpu = processCpu(qlv2.processId()) - start;
    phase.switches = processContextSwitches(qlv2.processId()) - switchesStart;
    if (beside) {
        phase.bareCpu = processCpu(beside->loop.pid()) - bareStart;
        phase.bareSwitches = processContextSwitches(beside->loop.pid()) - bareSwitchesStart;
        phase.bareReplies = beside->loop.replies() - repliesStart;
        phase.bareTimeOuts = beside->loop.timeOuts() - timeOutsStart;
        phase.bareTraffic = beside->line.traffic;
    }
    phase.ownCpu = ownCpu() - ownStart;
    if (serverPid > 0)
        phase.serverCpu = processCpu(serverPid) - serverStart;
    phase.wall = wall.elapsed() / 1000.0;
    phase.traffic = line.traffic;
    // Read before the program ends, so the stop record it then writes is not among them.
    phase.records = readRecords(dataFile, channels);
    phase.recordsInWindow = int(phase.records.stamps.size()) - recordsBefore;
    // SIGTERM: the program closes as at a system shutdown.
    qlv2.terminate();
    if (!qlv2.waitForFinished(10000)) {
        qlv2.kill();
        qlv2.waitForFinished();
    }
    return phase;
}

void report(const char *what, const QString &figures)
{
    std::printf("%-52s %s\n", what, qPrintable(figures));
}

// The gaps of the list that the filter takes: median, 90th percentile, shortest and longest.
struct GapFigures {
    QList<double> ms;
    double median() const { return percentile(ms, 0.5); }
    double p90() const { return percentile(ms, 0.9); }
    double shortest() const { return ms.isEmpty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double longest() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    QString text() const
    {
        return QStringLiteral("median %1 ms, 90 % %2 ms, shortest %3 ms, longest %4 ms (%5 gaps)")
            .arg(median(), 0, 'f', 3)
            .arg(p90(), 0, 'f', 3)
            .arg(shortest(), 0, 'f', 3)
            .arg(longest(), 0, 'f', 3)
            .arg(ms.size());
    }
};
GapFigures gapsWhere(const QList<Gap> &gaps, const std::function<bool(const Gap &)> &take)
{
    GapFigures figures;
    for (const Gap &g : gaps)
        if (take(g))
            figures.ms << g.ms;
    return figures;
}

// A line of the closing summary.
struct Summary {
    QString name;
    Phase phase;
    bool recordsWhole = false;
};

// One kind of line the program polls.
struct Kind {
    QString name;
    int baud;
    Controllers controllers;
};

// Per channel, one line of its own, its second value empty.
void oneLineAChannel(Sim::Simulator &sim)
{
    for (const auto &c : sim.controllers())
        c->secondValues = false;
}

} // namespace

int main(int argc, char *argv[])
{
    ProgramHome home;
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    // A second argument runs only the kinds of line whose name holds it, to look at one closely
    // (under a profiler, say); the idle and the bad-controller phases are then left out.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString program = ProgramHome::program();

    XDesktop desktop;
    QProcessEnvironment env;
    if (!programEnvironment(desktop, env))
        return 1;

    const int port = 200;
    const QString settings = ProgramHome::settingsFile();
    const QString dataFile = ProgramHome::dataFile();
    const qint64 serverPid = desktop.display().isEmpty() ? 0 : desktop.serverPid();

    Goals goals;
    const auto ownLine = [](const Phase &p) {
        return QStringLiteral("%1 s CPU = %2 % of one core")
            .arg(p.ownCpu, 0, 'f', 3)
            .arg(100.0 * p.ownCpu / std::max(p.wall, 1e-9), 0, 'f', 3);
    };
    const auto serverLine = [](const Phase &p) {
        return QStringLiteral("%1 s CPU = %2 % of one core")
            .arg(p.serverCpu, 0, 'f', 2)
            .arg(100.0 * p.serverCpu / std::max(p.wall, 1e-9), 0, 'f', 3);
    };
    // A fresh program on a fresh line: the settings name the line's controllers, the data file
    // starts empty, and the port number is bound to the line.
    const auto prepare = [&](TappedLine &line, int baud, bool polling) {
        ProgramSettings setup;
        setup.port = port;
        setup.baud = baud;
        setup.interval = Interval;
        setup.switchedOn = setup.logging = polling;
        QFile::remove(settings);
        QFile::remove(dataFile);
        SerialPortTable::bind(port, QString::fromLocal8Bit(ttyname(line.slave)));
        return writeProgramSettings(line.sim, setup, settings);
    };

    std::printf("The program (%s) on an X server (%s), %d s per phase; CPU time from the "
                "processes' CPU clocks\n",
                qPrintable(program), qPrintable(env.value("DISPLAY")), seconds);
    // The gaps include the waits of both processes for a core: a busy machine lengthens them.
    std::printf("load average of the machine at the start: %s over %ld cores\n",
                qPrintable(loadAverage()), sysconf(_SC_NPROCESSORS_ONLN));

    if (only.isEmpty()) {
        TappedLine line([](Sim::Simulator &sim) { addControllers(sim, MaxToestellen); }, 38400,
                        "the line");
        if (!line.ok() || !prepare(line, 38400, false))
            return 1;
        const Phase idle = runProgram(program, env, seconds, *line.line, dataFile,
                                      channelsOf(line.sim), serverPid);
        report("idle (31 controllers configured, none switched on)",
               QStringLiteral("%1 s CPU in %2 s = %3 % of one core (goal < %4 %): %5")
                   .arg(idle.cpu, 0, 'f', 3)
                   .arg(idle.wall, 0, 'f', 1)
                   .arg(idle.percent(), 0, 'f', 3)
                   .arg(IdleGoal)
                   .arg(goals.judge(idle.ran && idle.percent() < IdleGoal)));
        // With nothing on the line the bench has nothing to do; should it keep a core busy, it
        // would take it from the program it measures.
        const double idleOwn = 100.0 * idle.ownCpu / std::max(idle.wall, 1e-9);
        report("  this bench meanwhile",
               QStringLiteral("%1 (goal < %2 %): %3")
                   .arg(ownLine(idle))
                   .arg(IdleGoal)
                   .arg(goals.judge(idle.ran && idleOwn < IdleGoal)));
        if (serverPid > 0)
            report("  the X server meanwhile", serverLine(idle));
    }

    // The kinds of line the program polls, each beside a bare loop polling the same kind.
    const auto nineModels = [](Sim::Simulator &sim) { addControllers(sim, MaxToestellen); };
    const auto twoChannels = [](Sim::Simulator &sim) {
        for (int i = 1; i <= MaxToestellen; ++i)
            sim.add(i % 2 ? "T512" : "T542", i, 2);
        oneLineAChannel(sim);
    };
    // Each exchange takes about a second: a row of eight makes a cycle of about 8 s, so the
    // window holds several records.
    const auto pausing = [](Sim::Simulator &sim) {
        for (int i = 1; i <= 8; ++i) {
            Sim::Controller &c = sim.add("T574", i, 4);
            c.secondValues = false;
            c.linePauseMs = 200;
        }
    };
    const QList<Kind> kinds = {
        {QStringLiteral("31 of the nine models, second values filled, 38400"), 38400, nineModels},
        {QStringLiteral("31 T512/T542, two channels, one line a channel, 9600"), 9600,
         twoChannels},
        {QStringLiteral("31 T512/T542, two channels, one line a channel, 38400"), 38400,
         twoChannels},
        {QStringLiteral("8 T574, four channels, one line a channel, 200 ms before each line, "
                        "9600"),
         9600, pausing},
        {QStringLiteral("31 of the nine models, one line a channel, 9600"), 9600,
         [nineModels](Sim::Simulator &sim) {
             nineModels(sim);
             oneLineAChannel(sim);
         }},
        {QStringLiteral("31 of the nine models, second values filled, 9600"), 9600, nineModels},
    };
    QList<Summary> summary;
    for (const Kind &kind : kinds) {
        if (!kind.name.contains(only))
            continue;
        TappedLine line(kind.controllers, kind.baud, "the program's line");
        TappedLine bareLine(kind.controllers, kind.baud, "the bare loop's line");
        if (!line.ok() || !bareLine.ok() || !prepare(line, kind.baud, true))
            return 1;
        BareLoop bare;
        if (!bare.start(bareLine.slave, barePolls(bareLine.sim), shortRestMs(kind.baud))) {
            std::fprintf(stderr, "cannot start the bare loop\n");
            return 1;
        }
        bareLine.releaseSlave(); // the loop's own now
        const Beside beside{bare, *bareLine.line};
        const QList<int> channels = channelsOf(line.sim);
        const int controllers = int(channels.size());
        std::printf("\n%s (load average %s)\n", qPrintable(kind.name), qPrintable(loadAverage()));
        const Phase polling = runProgram(program, env, seconds, *line.line, dataFile, channels,
                                         serverPid, &beside);
        bare.stop();
        const Traffic &t = polling.traffic;
        report("  the program",
               QStringLiteral("%1 s CPU in %2 s = %3 % of one core; %4 ms per exchange (%5)")
                   .arg(polling.cpu, 0, 'f', 3)
                   .arg(polling.wall, 0, 'f', 1)
                   .arg(polling.percent(), 0, 'f', 3)
                   .arg(polling.perExchangeMs(), 0, 'f', 3)
                   .arg(t.frames));
        report("  a bare loop beside it, on a line of its own",
               QStringLiteral("%1 s CPU = %2 % of one core; %3 ms per exchange (%4)")
                   .arg(polling.bareCpu, 0, 'f', 3)
                   .arg(polling.barePercent(), 0, 'f', 3)
                   .arg(polling.barePerExchangeMs(), 0, 'f', 3)
                   .arg(polling.bareTraffic.frames));
        const double ratio = polling.barePerExchangeMs() > 0
                                 ? polling.perExchangeMs() / polling.barePerExchangeMs()
                                 : 0;
        report("  program / bare loop, CPU per exchange",
               QStringLiteral("%1 (goal <= %2): %3")
                   .arg(ratio, 0, 'f', 2)
                   .arg(BareLoopGoal)
                   .arg(goals.judge(polling.ran && t.frames > 0 && polling.bareCpu > 0
                                    && ratio <= BareLoopGoal)));
        // Per exchange and per batch: the same count of the same taps on both lines.
        const auto perUnit = [](qint64 switches, double cpu, const Traffic &traffic) {
            return QStringLiteral("%1 context switches per exchange, %2 us CPU per batch of "
                                  "bytes (%3)")
                .arg(traffic.frames ? double(switches) / traffic.frames : 0, 0, 'f', 1)
                .arg(traffic.batches ? 1e6 * cpu / traffic.batches : 0, 0, 'f', 1)
                .arg(traffic.batches);
        };
        report("  the program", perUnit(polling.switches, polling.cpu, t));
        report("  the bare loop",
               perUnit(polling.bareSwitches, polling.bareCpu, polling.bareTraffic));
        // The bare loop checks only that every line of each reply came in time.
        report("  the bare loop's replies",
               QStringLiteral("%1 with every line in, %2 not in %3 s: %4")
                   .arg(polling.bareReplies)
                   .arg(polling.bareTimeOuts)
                   .arg(ReplyTimeoutMs / 1000.0)
                   .arg(goals.judge(polling.bareReplies > 0 && polling.bareTimeOuts == 0)));
        report("  this bench (both lines and controllers)",
               serverPid > 0 ? QStringLiteral("%1; the X server %2")
                                   .arg(ownLine(polling), serverLine(polling))
                             : ownLine(polling));

        // Each cycle polls every controller once: the cycles are the frames each received (a
        // controller polled while the window opened or closed may count one more). A re-send
        // would tell of a reply that failed.
        int fewest = -1, most = 0, silentOnes = 0;
        for (const auto &c : line.sim.controllers()) {
            const int n = t.framesTo.value(c->address());
            fewest = fewest < 0 ? n : std::min(fewest, n);
            most = std::max(most, n);
            silentOnes += n == 0;
        }
        const int cycles = std::max(fewest, 0);
        const int resent = int(gapsWhere(t.gaps, [](const Gap &g) { return g.again(); }).ms.size());
        report("  poll cycles",
               QStringLiteral("%1 (frames per controller %2 to %3); %4 of %5 controllers never "
                              "polled; %6 frames sent again: %7")
                   .arg(cycles)
                   .arg(fewest)
                   .arg(most)
                   .arg(silentOnes)
                   .arg(controllers)
                   .arg(resent)
                   .arg(goals.judge(cycles > 0 && silentOnes == 0 && most - fewest <= 1
                                    && resent == 0)));

        // Every record follows the one before by the interval, or by the wait for the next
        // cycle.
        const double longestCycle =
            t.cycleMs.isEmpty() ? 0 : *std::max_element(t.cycleMs.begin(), t.cycleMs.end());
        const int farthest =
            std::max(CyclePace, int(std::ceil(longestCycle / 1000.0)) + Interval);
        const QList<QDateTime> &stamps = polling.records.stamps;
        QStringList offSpacing;
        for (qsizetype i = 1; i < stamps.size(); ++i) {
            const qint64 spacing = stamps[i - 1].secsTo(stamps[i]);
            if (spacing < Interval || spacing > farthest)
                offSpacing << QStringLiteral("record %1 (%2) %3 s after the one before")
                                  .arg(i + 1)
                                  .arg(DateTimeText::format(stamps[i]))
                                  .arg(spacing);
        }
        report("  records in the window",
               QStringLiteral("%1; in the data file %2, of which %3 not %4 to %5 s after the "
                              "one before%6: %7")
                   .arg(polling.recordsInWindow)
                   .arg(stamps.size())
                   .arg(offSpacing.size())
                   .arg(Interval)
                   .arg(farthest)
                   .arg(polling.records.unreadable
                            ? QStringLiteral(", %1 stamps unreadable")
                                  .arg(polling.records.unreadable)
                            : QString())
                   .arg(goals.judge(polling.recordsInWindow > 0 && stamps.size() >= 2
                                    && offSpacing.isEmpty() && polling.records.unreadable == 0)));
        for (const QString &o : std::as_const(offSpacing))
            std::printf("    %s\n", qPrintable(o));
        // Every record of the run, so that "answering" means read.
        bool everyReading = false;
        const QString readings = readingsText(polling.records, &everyReading);
        report(qPrintable(QStringLiteral("  readings of all %1 controllers").arg(controllers)),
               QStringLiteral("%1: %2").arg(readings).arg(goals.judge(everyReading)));

        // The rest after a reply read whole, against what the line needs for one exchange.
        const double rest = shortRestMs(kind.baud);
        const double wire = percentile(t.exchangeWireMs, 0.5);
        const GapFigures whole =
            gapsWhere(t.gaps, [](const Gap &g) { return !g.again() && !g.nextCycle(); });
        report("  reply end to next frame within a cycle", whole.text());
        const double beyond = whole.p90() - rest;
        // The machine's share of the gap: the bare loop waits the same rest in select().
        const GapFigures bareWhole = gapsWhere(polling.bareTraffic.gaps, [](const Gap &g) {
            return !g.again() && !g.nextCycle();
        });
        report("  after the short rest",
               QStringLiteral("90 % of the gaps end %1 ms after the rest of %2 ms = %3 % of one "
                              "exchange's wire time of %4 ms (goal: < %5 %), none before it: %6")
                   .arg(beyond, 0, 'f', 3)
                   .arg(rest, 0, 'f', 2)
                   .arg(100.0 * beyond / std::max(wire, 1e-9), 0, 'f', 2)
                   .arg(wire, 0, 'f', 2)
                   .arg(GapGoal)
                   .arg(goals.judge(!whole.ms.isEmpty() && whole.shortest() >= rest
                                    && 100.0 * beyond / wire < GapGoal)));
        report("    the bare loop, measured the same way",
               QStringLiteral("%1; 90 % end %2 ms after the rest")
                   .arg(bareWhole.text())
                   .arg(bareWhole.p90() - rest, 0, 'f', 3));
        // What a user waits for a full round of readings, beside what the line needs for it:
        // the rests between exchanges and the controllers' own pauses make up the difference. A
        // cycle runs from the arrival of its first frame to its last byte on the line.
        const auto cycleLine = [](const Traffic &traffic) {
            QList<double> ratios;
            for (qsizetype i = 0; i < traffic.cycleMs.size(); ++i)
                if (traffic.cycleWireMs[i] > 0)
                    ratios << traffic.cycleMs[i] / traffic.cycleWireMs[i];
            return QStringLiteral("median %1 ms against %2 ms of wire time; cycle / wire, "
                                  "median %3, 90 % %4 (%5 cycles)")
                .arg(percentile(traffic.cycleMs, 0.5), 0, 'f', 1)
                .arg(percentile(traffic.cycleWireMs, 0.5), 0, 'f', 1)
                .arg(percentile(ratios, 0.5), 0, 'f', 3)
                .arg(percentile(ratios, 0.9), 0, 'f', 3)
                .arg(ratios.size());
        };
        report("  poll cycle time: the program", cycleLine(t));
        report("    the bare loop, measured the same way", cycleLine(polling.bareTraffic));
        summary << Summary{kind.name, polling, everyReading};
    }

    // A controller whose replies are always rejected, first on the line: the first record may
    // wait for its failed exchanges and one long rest, no more.
    if (only.isEmpty()) {
        const int baud = 9600;
        TappedLine line(
            [](Sim::Simulator &sim) {
                sim.add("T575", 1, 1);
                for (int i = 2; i <= 6; ++i)
                    sim.add(SimulatedModels[i - 2], i, 1 + (i - 2) % 4);
            },
            baud, "the line");
        if (!line.ok() || !prepare(line, baud, true))
            return 1;
        std::printf("\none bad controller first (a one-channel T575) and five healthy ones, 9600 "
                    "(load average %s)\n",
                    qPrintable(loadAverage()));
        const QList<int> channels = channelsOf(line.sim);
        const Phase bad = runProgram(program, env, seconds, *line.line, dataFile, channels,
                                     serverPid, nullptr, true);
        const double firstPoll = line.line->firstFrameMs;
        const double firstRecordS =
            bad.firstRecordMs >= 0 && firstPoll >= 0 ? (bad.firstRecordMs - firstPoll) / 1000.0
                                                     : -1;
        // Before the first record: how often the bad controller was asked, how many long
        // rests the line took, and when the first cycle's last reply ended (a record waits for a
        // whole cycle).
        int sentToBad = 0, longRests = 0;
        double firstCycleEnd = -1;
        for (const Gap &g : std::as_const(line.line->allGaps)) {
            if (firstCycleEnd < 0 && g.nextCycle())
                firstCycleEnd = g.at - g.ms;
            if (bad.firstRecordMs >= 0 && g.at > bad.firstRecordMs)
                continue;
            sentToBad += g.to == 0;
            longRests += g.ms >= ReplyTimeoutMs;
        }
        report("  first poll to first record",
               firstRecordS < 0
                   ? QStringLiteral("no record in the phase: %1").arg(goals.judge(false))
                   : QStringLiteral("%1 s (goal <= %2 s): %3; before it the bad controller was "
                                    "polled again %4 times and the line took %5 rests of a "
                                    "reply time-out or more; the first cycle's last reply "
                                    "ended %6 s after the first poll")
                         .arg(firstRecordS, 0, 'f', 2)
                         .arg(FirstRecordGoalS)
                         .arg(goals.judge(firstRecordS <= FirstRecordGoalS))
                         .arg(sentToBad)
                         .arg(longRests)
                         .arg(firstCycleEnd >= 0 ? (firstCycleEnd - firstPoll) / 1000.0 : -1.0,
                              0, 'f', 2));
        report("  the program",
               QStringLiteral("%1 s CPU in %2 s = %3 % of one core; %4 ms per exchange (%5)")
                   .arg(bad.cpu, 0, 'f', 3)
                   .arg(bad.wall, 0, 'f', 1)
                   .arg(bad.percent(), 0, 'f', 3)
                   .arg(bad.perExchangeMs(), 0, 'f', 3)
                   .arg(bad.traffic.frames));
        // Every record holds the healthy ones' readings, and none of the bad one.
        int healthyWhole = 0;
        for (const QList<int> &without : bad.records.withoutReading)
            healthyWhole += without == QList<int>{1};
        const qsizetype records = bad.records.withoutReading.size();
        report("  records",
               QStringLiteral("%1 in the window; %2 of %3 in the data file hold the readings of "
                              "slots 2 to 6 and none of slot 1: %4")
                   .arg(bad.recordsInWindow)
                   .arg(healthyWhole)
                   .arg(records)
                   .arg(goals.judge(bad.ran && records > 0 && healthyWhole == records)));
        // From the whole phase: the gaps after the bad controller's failed exchanges, before a
        // frame to it again (the short rest) and before a frame to another one (the long rest),
        // and after the healthy ones' replies.
        const QList<Gap> &gaps = line.line->allGaps;
        const double rest = shortRestMs(baud);
        const GapFigures again =
            gapsWhere(gaps, [](const Gap &g) { return g.from == 0 && g.again(); });
        const GapFigures onwards =
            gapsWhere(gaps, [](const Gap &g) { return g.from == 0 && !g.again(); });
        const GapFigures whole = gapsWhere(
            gaps, [](const Gap &g) { return g.from > 0 && !g.again() && !g.nextCycle(); });
        report("  after a failed exchange, to the same controller", again.text());
        report("    against the short rest",
               QStringLiteral("90 % end %1 ms after the rest of %2 ms, none before it: %3")
                   .arg(again.p90() - rest, 0, 'f', 3)
                   .arg(rest, 0, 'f', 2)
                   .arg(goals.judge(!again.ms.isEmpty() && again.shortest() >= rest)));
        report("  after a failed exchange, to another controller", onwards.text());
        report("    against the long rest",
               QStringLiteral("90 % end %1 ms after the rest of %2 ms, none before it: %3")
                   .arg(onwards.p90() - ReplyTimeoutMs, 0, 'f', 3)
                   .arg(ReplyTimeoutMs)
                   .arg(goals.judge(!onwards.ms.isEmpty() && onwards.shortest() >= ReplyTimeoutMs)));
        report("  after a healthy controller's reply", whole.text());
        report("    against the short rest",
               QStringLiteral("90 % end %1 ms after the rest of %2 ms, none before it: %3")
                   .arg(whole.p90() - rest, 0, 'f', 3)
                   .arg(rest, 0, 'f', 2)
                   .arg(goals.judge(!whole.ms.isEmpty() && whole.shortest() >= rest)));
    }

    // The kinds of line side by side, as the figures compare.
    std::printf("\n%-72s %9s %10s %9s %10s %6s %s\n", "polling, logging every second",
                "program %", "ms/exch.", "bare %", "ms/exch.", "ratio", "records whole");
    for (const Summary &s : std::as_const(summary)) {
        const Phase &p = s.phase;
        std::printf("%-72s %9.3f %10.3f %9.3f %10.3f %6.2f %s\n", qPrintable(s.name),
                    p.percent(), p.perExchangeMs(), p.barePercent(), p.barePerExchangeMs(),
                    p.barePerExchangeMs() > 0 ? p.perExchangeMs() / p.barePerExchangeMs() : 0.0,
                    s.recordsWhole ? "yes" : "no");
    }
    std::printf("load average of the machine at the end: %s\n", qPrintable(loadAverage()));
    std::printf("%s\n", goals.allMet() ? "All goals met." : "MISSED (see above).");
    return goals.status();
}
