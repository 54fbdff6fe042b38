#include "instruments/pollloop.h"

#include "core/services.h"
#include "core/shared.h"
#include "instruments/connection.h"
#include "instruments/decoders.h"
#include "instruments/transport.h"
#include "platform/clock.h"
#include "platform/pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <utility>

using namespace Hoofdmodule;

namespace {

// Start of the current poll cycle on the monotonic clock; unset before the first cycle, which
// therefore does not wait.
qint64 cyclusStartMs = -1;

template <typename F, typename... A> void call(const F &f, A &&...args)
{
    if (f)
        f(std::forward<A>(args)...);
}

bool slotUsable(int slot) { return ToestelGeldig(slot) && Toestel[slot].Actief; }

// A step is running (from its first state to its last; it never waits for the line), or
// something holds polling (a record's write, a command exchange with one controller, a download).
bool stapBezig = false;
int houders = 0;
// StartenMeten's loop runs: only then do the waits of the program advance polling.
bool lusBinnen = false;

// After a wrapped cycle, the next one starts once more whole seconds than the reply time-out
// (in seconds) have passed since the cycle began. Measured on the monotonic clock, so a wall
// clock set back does not stall polling. The wait is no wait inside a step: the loop simply
// starts no step before then, and every wait of the program goes on meanwhile.
qint64 volgendeCyclusMs()
{
    if (cyclusStartMs < 0)
        return 0;
    const qint64 startSecond = cyclusStartMs / 1000;
    const qint64 needed = qint64(AntwoordWachttijd / 10) + 1; // "greater than"
    return (startSecond + needed) * 1000;
}

// The pacing wait begun when the cycle wrapped, measuring on: it runs out whatever clears
// CyclusRond meanwhile (a rack window wiping its readings). -1: none.
qint64 tempoTotMs = -1;

void beginTempo()
{
    if (CyclusRond && MetenActief && tempoTotMs < 0)
        tempoTotMs = volgendeCyclusMs();
}

// The moment the next step may start (0: now).
qint64 volgendeStapMs()
{
    if (tempoTotMs >= 0)
        return tempoTotMs;
    // A wrap while measuring was off paces once measuring is on again.
    return CyclusRond && MetenActief ? volgendeCyclusMs() : 0;
}

// True when the next step may start now; a wrapped cycle starts over here.
bool cyclusMagBeginnen()
{
    if (tempoTotMs < 0 && !(CyclusRond && MetenActief))
        return true;
    Clock &clock = Clock::current();
    if (clock.monotonicMs() < volgendeStapMs())
        return false;
    cyclusStartMs = clock.monotonicMs();
    CyclusRond = false;
    tempoTotMs = -1;
    return true;
}

// The poll exchange on the line, and when the loop's next step may run: the loop's plan and its
// turns both ask this one object, and it gives up its exchange and its held frame in one place.
class PollExchange {
public:
    // A poll went out and its reply is being gathered.
    bool awaited() const { return m_awaited; }
    // Something came (bytes, the time-out, a lost port) that may finish the reply.
    void news() { m_news = true; }
    void sent()
    {
        m_awaited = true;
        m_news = false;
        m_hold.release();
    }
    // A try found the reply incomplete: the next one waits for news (the lines the decoder
    // still needs, the wait's time-out, a lost port).
    void waitForNews() { m_news = false; }
    // The reply was tried: read or failed (the decoder told the line how it ended), or cut
    // short by another send.
    void tried()
    {
        m_awaited = false;
        m_news = false;
    }
    // The exchange ends here: a reply still awaited is cut short, and the line then rests one
    // reply time-out, as after any reply not read whole; a held frame will not go.
    void giveUp()
    {
        if (m_awaited)
            InstrumentConnection::current().exchangeEnded(
                InstrumentConnection::ExchangeEnd::CutShort);
        tried();
        m_hold.release();
    }
    // Work held the loop up (a record's write, a command of the user's): a held frame starts
    // its hold anew, and still waits for the line's rest.
    void restartHold() { m_hold.release(); }
    // Real nanoseconds until the next step may run: 0 now, -1 when an event must bring it (the
    // reply's bytes or its time-out). A step that sends waits for the line's rest; a wrapped
    // cycle waits for its pacing.
    qint64 nextStepInNs()
    {
        m_tempoTot = -1;
        m_longHold = false;
        if (m_awaited)
            return m_news ? 0 : -1;
        Clock &clock = Clock::current();
        if (const qint64 tot = volgendeStapMs(); tot > clock.monotonicMs()) {
            m_tempoTot = tot;
            return clock.timerDelayMs(tot) * 1'000'000;
        }
        // State 1 done: the next step sends the slot's poll.
        if (Toestellen::OpvraagStatus == 1 && ToestelGeldig(Toestellen::HuidigToestel)) {
            const qint64 ns =
                m_hold.mayGoInNs(AdresTekst(Toestel[Toestellen::HuidigToestel].Idno).toLatin1());
            m_longHold = ns >= LongHoldNs;
            return ns;
        }
        m_hold.release();
        return 0;
    }
    // The last answer held a frame long: the line owes the long rest after an exchange that did
    // not end whole, up to a reply time-out.
    bool longHold() const { return m_longHold; }
    // The pacing deadline the last answer waits for (-1: none), for a test clock to jump to.
    qint64 tempoTot() const { return m_tempoTot; }

private:
    bool m_awaited = false;
    bool m_news = false;
    // Longer than a healthy exchange's short rest by far.
    static constexpr qint64 LongHoldNs = 100'000'000;
    FrameHold m_hold;
    qint64 m_tempoTot = -1;
    bool m_longHold = false;
};
PollExchange uitwisseling;

// Polling goes on, or the exchange under way still ends.
bool uitwisselingLoopt() { return MetenActief || uitwisseling.awaited(); }

// Between two exchanges: no poll sent whose reply is still to be read.
bool tussenUitwisselingen() { return !uitwisseling.awaited() && Toestellen::OpvraagStatus != 2; }

struct Tussenwerk {
    QPointer<QObject> owner;
    bool owned;
    std::function<void()> werk;
    bool alive() const { return !owned || owner; }
};

std::deque<Tussenwerk> &tussenwerk()
{
    static std::deque<Tussenwerk> queue;
    return queue;
}

// Records being written (with their questions), and what waits for them.
int schrijvers = 0;
std::deque<Tussenwerk> &naSchrijven()
{
    static std::deque<Tussenwerk> queue;
    return queue;
}

void dropGone(std::deque<Tussenwerk> &queue)
{
    std::erase_if(queue, [](const Tussenwerk &w) { return !w.alive(); });
}

} // namespace

void TussenOpvraagStappen(QObject *owner, std::function<void()> werk)
{
    tussenwerk().push_back({owner, owner != nullptr, std::move(werk)});
}

bool UitvoerenTussenwerk()
{
    dropGone(tussenwerk());
    // A poll went out and its reply is still to be read: the work waits for the exchange's end.
    while (!tussenwerk().empty() && tussenUitwisselingen() &&
           !stapBezig && !Pump::ending()) {
        Tussenwerk werk = std::move(tussenwerk().front());
        tussenwerk().pop_front();
        if (!werk.alive())
            continue;
        // The work may wait (a question, a command's reply): no step starts meanwhile.
        OpvragenGehouden hold;
        werk.werk();
    }
    return !tussenwerk().empty();
}

bool RecordWriteRunning() { return schrijvers > 0; }

void AfterRecordWrite(QObject *owner, std::function<void()> work)
{
    if (schrijvers == 0) {
        work();
        return;
    }
    naSchrijven().push_back({owner, owner != nullptr, std::move(work)});
}

bool ReplyAwaited() { return uitwisseling.awaited(); }

void OpvraagBeurt()
{
    UitvoerenTussenwerk();
    if (uitwisselingLoopt())
        UitvoerenOpvraagStap();
}

OpvragenGehouden::OpvragenGehouden() { ++houders; }
OpvragenGehouden::~OpvragenGehouden()
{
    // The time the work took is no part of a held frame's hold.
    if (--houders == 0)
        uitwisseling.restartHold();
}

bool OpvraagStapBezig() { return stapBezig; }
bool OpvragenGepauzeerd() { return stapBezig || houders > 0; }

namespace {

// A reply awaited no longer counts: the exchange was cut short (measuring off, a dialog that
// pauses polling, a lost line, the end of the program). The read is not counted; the slot
// finishes with state 4 when polling goes on.
void afbrekenAntwoord()
{
    const bool verwacht = uitwisseling.awaited();
    uitwisseling.giveUp();
    if (!verwacht)
        return;
    InstrumentConnection &c = InstrumentConnection::current();
    c.disarmReply();
    // What came of it is read by nobody else: the next frame waits for the rest to pass, and
    // whatever came before it is dropped.
    c.dropInput();
    if (Toestellen::OpvraagStatus == 2)
        Toestellen::OpvraagStatus = 3;
}

// Polling no longer waits for the read under way: a dialog that pauses polling, the end of the
// program or a line that went away cut it short, and it says nothing about the controller.
// Measuring switched off is no such cut: the exchange under way ends as it would.
bool leesAfgebroken()
{
    const PollHooks &h = pollHooks();
    return Bezig || Pump::ending() || (h.portOpen && !h.portOpen());
}

void schrijfDueRecord();

// Drives the poll loop from the event loop: every loop of the program, its own waits and Qt's
// modal ones (a menu held open, a file dialog) alike, runs its turns. No step waits for the
// line: a poll goes out, and the turn ends; the reply's bytes and its time-out start the next
// turn, which reads it. So the event loop handles the user's input between any two steps.
class Beurtplanner : public QObject {
    // More than the steps of one slot with every re-send, for every slot: a line where no poll
    // goes out (a closed port) still ends the turn.
    static constexpr int MaxStappenPerBeurt = 4 * MaxToestellen * 12;
    // Turns run at rest only: not inside a record's write or other work that pumps, and not
    // while a data file is read into the table.
    // A closed port (a lost line) polls nothing: every frame would be lost, and the lamps that
    // show the line lost would be lit green again by slots finished for nothing.
    static bool pollen()
    {
        const PollHooks &h = pollHooks();
        return uitwisselingLoopt() && HeeftTePollenToestel() && (!h.portOpen || h.portOpen());
    }
    static bool recordWaits()
    {
        const PollHooks &h = pollHooks();
        return LoggenActief && h.recordDue && h.recordDue();
    }
    static bool magDraaien()
    {
        return lusBinnen && !OpvragenGepauzeerd() && Pump::atRest() && !LadenBezig &&
               !Pump::ending();
    }

public:
    Beurtplanner()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { beurt(); });
        // Whatever switched polling on (a dialog closing, Measure, a reloaded port), the loop
        // passes here before it sleeps.
        if (auto *dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { plan(); });
        connect(&InstrumentConnection::current(), &InstrumentConnection::replyProgress, this,
                [] { ReplyProgress(); });
    }

    // Arms the timer for the next turn, when there is one to take.
    void plan()
    {
        // A reply that polling no longer waits for is given up at once, not at its time-out.
        if (uitwisseling.awaited() && !stapBezig && leesAfgebroken())
            afbrekenAntwoord();
        if (!magDraaien())
            return;
        qint64 ns = -1;
        if (!tussenwerk().empty() && tussenUitwisselingen())
            ns = 0;
        else if (pollen())
            ns = uitwisseling.nextStepInNs();
        // A record that fell due while a frame waits for the line's long rest is written in a
        // turn of its own.
        if (ns > 0 && uitwisseling.longHold() && recordWaits())
            ns = 0;
        if (ns < 0)
            return;
        const qint64 wachten = (ns + 999'999) / 1'000'000;
        if (m_timer.isActive() && m_timer.remainingTime() <= wachten)
            return;
        m_tempoTot = uitwisseling.tempoTot();
        m_timer.start(int(qMin<qint64>(wachten, 24LL * 3600 * 1000)));
    }

    void beurt()
    {
        // A pacing wait's timer brings its deadline (a test clock jumps to it).
        if (m_tempoTot >= 0)
            Clock::current().timerReached(std::exchange(m_tempoTot, -1));
        if (!magDraaien())
            return;
        UitvoerenTussenwerk();
        // The steps follow each other, from a reply read to the next slot's poll, until a poll's
        // reply is to be awaited: none of them waits, and the bytes of the reply start the next
        // turn. Work waiting between exchanges, the line's rest and the pacing end the turn too.
        for (int steps = 0; steps < MaxStappenPerBeurt; ++steps) {
            if (!pollen() || OpvragenGepauzeerd() || Pump::ending())
                break;
            if (Toestellen::OpvraagStatus <= 0 && !tussenwerk().empty())
                break;
            if (uitwisseling.nextStepInNs() != 0) {
                // Between two exchanges, the next frame held for the line's long rest (up to a
                // reply time-out after a failed exchange): a record due meanwhile is written now
                // rather than after the rest and the next exchange, so a bad controller does not
                // hold the records back.
                if (uitwisseling.longHold() && recordWaits())
                    schrijfDueRecord();
                break;
            }
            OpvraagBeurt();
        }
        plan();
    }

    // The reply's bytes came: read them now, when a turn may run here, rather than a turn of
    // the event loop later.
    void nieuws()
    {
        uitwisseling.news();
        if (magDraaien() && pollen())
            beurt();
        else
            plan();
    }

private:
    QTimer m_timer;
    qint64 m_tempoTot = -1; // the pacing deadline the timer runs to
};

Beurtplanner &planner()
{
    static QPointer<Beurtplanner> p;
    if (!p)
        p = new Beurtplanner;
    return *p;
}

} // namespace

void ResetPollCycle()
{
    cyclusStartMs = -1;
    tempoTotMs = -1;
    afbrekenAntwoord();
}

void StartFreshCycle()
{
    CyclusRond = false;
    CyclusVoltooid = false;
}

PollingPausedForCommand::PollingPausedForCommand() : m_measuring(MetenActief)
{
    // Between two exchanges: nothing is under way to cut short.
    MetenActief = false;
}

PollingPausedForCommand::~PollingPausedForCommand() { ZetMetenActief(m_measuring); }

void LineLost()
{
    afbrekenAntwoord();
    const PollHooks &h = pollHooks();
    for (qint16 d = 1; d <= MaxToestellen; ++d) {
        if (!ToestelGeldig(d))
            continue;
        // As after failed reads: no value is shown, logged or drawn until one is read again,
        // which also clears the count.
        // Manual service is what the controller said last, no more live than a value: the next
        // read says it again if it still holds.
        ToestelGegevens &t = Toestel[d];
        t.FoutTeller = qMax(t.FoutTeller, 3);
        if (t.Defect) {
            t.Defect = false;
            t.Wachtbeurten = 5;
        }
        for (KanaalGegevens &k : t.Kanaal) {
            k.Waarde.clear();
            k.GeenWaarde = false;
        }
        call(h.showReading, int(d));
    }
    call(h.refreshLamps, 0, false, true);
}

void TakeOverLine()
{
    afbrekenAntwoord();
    waitForQuietLine();
    InstrumentConnection::current().dropInput();
}

void ReplyProgress()
{
    if (uitwisseling.awaited())
        planner().nieuws();
}

PollHooks &pollHooks()
{
    static PollHooks hooks;
    return hooks;
}

bool HeeftTePollenToestel()
{
    for (int d = 1; d <= MaxToestellen; ++d)
        if (slotUsable(d))
            return true;
    return false;
}

void ZetMetenActief(bool on)
{
    MetenActief = on;
    if (!on) {
        afbrekenAntwoord();
    }
    call(pollHooks().measuringShown);
}

void InstellenKnoppenMeten()
{
    MetenActief = true;
    call(pollHooks().measuringIndicators, true);
}

namespace {
// A record the log timer found due goes to the file, the table and the graphs.
void schrijfDueRecord()
{
    const PollHooks &h = pollHooks();
    if (LoggenActief && h.recordDue && h.recordDue()) {
        call(h.takeRecord);
        VerwerkenLegeMeting(QString());
    }
}
} // namespace

void StartStopMeten()
{
    // The flag goes first: the indicators show every rack window's reading as measuring off.
    MetenActief = false;
    call(pollHooks().measuringIndicators, false);
    // The exchange under way ends as it would: its reply is read, or times out, and counts;
    // then the slot is finished and no new frame goes out.
    if (uitwisseling.awaited())
        return;
    // A poll held for the line's rest never goes.
    uitwisseling.giveUp();
    // The slot being polled is finished with state 4. Between two slots (the last one done and
    // the next not yet begun) there is none: the next slot stays first when measuring goes on,
    // and only a record that is due is written.
    if (Toestellen::OpvraagStatus <= 0) {
        if (!stapBezig)
            schrijfDueRecord();
        return;
    }
    Toestellen::OpvraagStatus = 4;
    OpvragenToestel(Toestellen::HuidigToestel, Toestellen::OpvraagStatus);
}

void VolgendOpvraagToestel(qint16 &slot)
{
    const qint16 start = slot;
    do {
        ++slot;
        if (slot > MaxToestellen) {
            slot = 1;
            CyclusRond = true;
            CyclusVoltooid = true;
            call(pollHooks().cycleEnded);
        }
        if (slotUsable(slot))
            return;
    } while (slot != start);
}

void HerstartOpvraagCyclus()
{
    VolgendOpvraagToestel(Toestellen::HuidigToestel);
    Toestellen::OpvraagStatus = 1;
}

void UitvoerenOpvraagStap()
{
    if (stapBezig || !cyclusMagBeginnen())
        return;
    if (!ToestelGeldig(Toestellen::HuidigToestel)) {
        VolgendOpvraagToestel(Toestellen::HuidigToestel);
        Toestellen::OpvraagStatus = 1;
        return;
    }
    ++Toestellen::OpvraagStatus;
    if (Toestellen::OpvraagStatus > 4)
        HerstartOpvraagCyclus();
    OpvragenToestel(Toestellen::HuidigToestel, Toestellen::OpvraagStatus);
}

namespace {
void zendPoll(qint16 slot)
{
    // Awaited from the moment the frame goes: what runs meanwhile leaves its reply alone.
    uitwisseling.sent();
    call(pollHooks().sendPoll, int(slot));
}

// A slot the record carries whose last read failed has no relays to tell: the record and the
// table row leave them blank, and they stay blank in the slot (the rack shows them too) until a
// read derives them again.
void wisRelaisNaFout(const QString &info, qint16 tnr)
{
    if (info == QLatin1String("Stop"))
        return;
    for (qint16 d = 1; d <= MaxToestellen; ++d) {
        if ((tnr != 0 && tnr != d) || !ToestelGeldig(d))
            continue;
        ToestelGegevens &t = Toestel[d];
        if (t.Actief && t.FoutTeller > 0)
            t.Relais.clear();
    }
}

// The slot's last state: its reading shown, a due record written, the next slot taken.
void afronden(qint16 slot, qint16 &state)
{
    const PollHooks &h = pollHooks();
    call(h.showReading, int(slot));
    call(h.refreshLamps, int(slot), false, false);
    schrijfDueRecord();
    VolgendOpvraagToestel(Toestellen::HuidigToestel);
    // The pacing wait begins here, as the cycle wraps.
    beginTempo();
    state = 0;
}
} // namespace

void OpvragenToestel(qint16 slot, qint16 &state)
{
    // A step never starts inside another one.
    if (stapBezig)
        return;
    struct Stap {
        Stap() { stapBezig = true; }
        ~Stap() { stapBezig = false; }
    } stap;
    // The slot is taken by value: a command run inside a record's question may move
    // HuidigToestel on, and the running step must still be counted against its own slot.
    if (!ToestelGeldig(slot)) {
        VolgendOpvraagToestel(Toestellen::HuidigToestel);
        slot = Toestellen::HuidigToestel;
        state = 1;
        if (!ToestelGeldig(slot))
            return;
    }
    PollHooks &h = pollHooks();
    ToestelGegevens &t = Toestel[slot];
    switch (state) {
    case 1:
        if (t.Defect) {
            if (t.Wachtbeurten > 0) {
                --t.Wachtbeurten;
                return;
            }
            t.Defect = false;
            t.Wachtbeurten = 5;
        }
        call(h.refreshLamps, int(slot), true, true);
        break;
    case 2:
        // The loop runs this step only once the line has rested.
        zendPoll(slot);
        break;
    case 3: {
        const ReadResult read = h.readReply ? h.readReply(slot) : ReadResult::Failed;
        if (read == ReadResult::Waiting) {
            // Not all in yet: the reply's bytes or its time-out bring the next try, not the
            // next turn.
            uitwisseling.waitForNews();
            state = 2;
            return;
        }
        uitwisseling.tried();
        if (read == ReadResult::CutShort)
            return;
        // A read cut short is not counted: the controller is polled again later.
        if (read == ReadResult::Failed && !leesAfgebroken()) {
            VerhogenFoutTeller(slot);
            if (t.FoutTeller > 10) {
                MarkerenToestelDefect(slot);
            } else if (MetenActief) {
                // Sent again as soon as the line has rested: the next step is the send.
                state = 1;
                return;
            }
        }
        // Measuring was switched off during the exchange: the slot is finished now.
        if (!MetenActief)
            afronden(slot, state);
        break;
    }
    case 4:
        afronden(slot, state);
        break;
    default:
        break;
    }
}

void InitialiserenToestellen()
{
    ResetToestellen();
}

void VerwerkenLegeMeting(const QString &info)
{
    if (AantalRijen == 0 && RelatieveTijd)
        TijdBasis = MeetTijdstip;
    ++AantalRijen;
    VerwerkenMeting(info, 0);
}

void VerwerkenMeting(const QString &info, qint16 tnr)
{
    // The write may ask the user (a file that cannot be reopened): that answer belongs to the
    // record, and no poll step runs before it is given, nor a command that touches the file or
    // the table.
    {
        OpvragenGehouden hold;
        ++schrijvers;
        PollHooks &h = pollHooks();
        wisRelaisNaFout(info, tnr);
        const bool written = !h.writeRecord || h.writeRecord(info, int(tnr));
        if (written) {
            call(h.appendTableRow, info, int(tnr));
            call(h.feedGraphs, AantalRijen);
        } else if (AantalRijen > 0) {
            // A record the data file did not take (a full disk) is shown nowhere, and its row
            // number goes to the next record: the table and the graphs never hold a row the file
            // lacks, and the rows stay numbered as the file's records, also after a reload. The
            // status bar counts the records not written.
            --AantalRijen;
        }
        --schrijvers;
    }
    if (schrijvers > 0)
        return;
    // What waited runs at the event loop's next turn, each piece asking again: another record
    // may be written first.
    dropGone(naSchrijven());
    while (!naSchrijven().empty()) {
        Tussenwerk w = std::move(naSchrijven().front());
        naSchrijven().pop_front();
        QObject *context = w.owned ? w.owner.data() : QCoreApplication::instance();
        if (!context)
            continue;
        QTimer::singleShot(0, context, [w = std::move(w)] {
            if (w.alive())
                AfterRecordWrite(w.owner, w.werk);
        });
    }
}

QString ToestelLabel(const ToestelGegevens &toestel)
{
    const QString naam = toestel.Naam.trimmed();
    if (!naam.isEmpty())
        return naam;
    return toestel.Type.trimmed() + QStringLiteral(" #") +
           QStringLiteral("%1").arg(toestel.Idno, 3, 10, QLatin1Char('0'));
}

void StartenMeten()
{
    PollHooks &h = pollHooks();
    const auto portOpen = [&] { return h.portOpen ? h.portOpen() : false; };
    if (!portOpen())
        call(h.openPort);
    if (!portOpen() || AantalToestellen() == 0)
        call(h.runSettingsDialog);
    call(h.clearPortBuffers);
    if (AantalToestellen() > 0) {
        if (LaadBestand || BestandOpCommando)
            call(h.loadDataFile);
        else
            call(h.newDataFileName);
        call(h.addRecentFile, Meetbestandsnaam);
    }
    BestandOpCommando = false;
    call(h.prepareRackWindows);
    InstellenKnoppenMeten();
    Toestellen::OpvraagStatus = 1;
    Toestellen::HuidigToestel = 1;
    CyclusRond = false;
    CyclusVoltooid = false;
    ResetPollCycle();
    OpvragenToestel(Toestellen::HuidigToestel, Toestellen::OpvraagStatus);
    if (StartLoggen)
        call(h.startStopLogging);
    else
        call(h.setLogTimerEnabled, true);
    InstellingenGewijzigd = false;

    // From here every wait of the program advances the loop, this one included.
    lusBinnen = true;
    planner().plan();
    Pump::until([] {
        // Objects deleted at this level are otherwise never freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ProgrammaStoppen || InstellingenHerladen;
    });
    lusBinnen = false;
}
