#include "linepauses.h"

#include "core/shared.h"
#include "core/slots.h"
#include "instruments/connection.h"
#include "instruments/pollloop.h"
#include "platform/clock.h"
#include "simline.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtTest>

using namespace Hoofdmodule;

namespace {

enum class Bad { LineTooMany, NoiseFirst, OthersNumber, LateBeyondTimeOut, Garbage, OneChannelT5751 };

const char *badName(Bad b)
{
    switch (b) {
    case Bad::LineTooMany: return "a line too many";
    case Bad::NoiseFirst: return "noise before the acknowledgment";
    case Bad::OthersNumber: return "another's number";
    case Bad::LateBeyondTimeOut: return "late beyond the time-out";
    case Bad::Garbage: return "garbage";
    case Bad::OneChannelT5751: return "a one-channel T5751";
    }
    return "";
}

struct Model {
    const char *code;
    int channels;
};

// Six slots; the bad controller takes the place of one of them. Between them they send one
// line a reply, two lines, a second value on each line and a last channel on every line.
const Model models[] = {{"T512", 2}, {"T542", 2}, {"T552", 2},
                        {"T574", 4}, {"T5781", 3}, {"T575", 2}};
constexpr int slotCount = 6;

// Controller numbers follow the slots, so the one that answers with its neighbour's number
// answers with the number of the controller polled next.
int idnoOf(int slot) { return 20 + slot; }

// Each controller's channel k sends idno.k: 21.1, 21.2, ...
QByteArray valueOf(int idno, int channel)
{
    return QByteArray::number(idno) + '.' + QByteArray::number(channel);
}

} // namespace

void LinePauses::cleanup()
{
    resetLoop();
    Baudrate = QStringLiteral("9600");
}

void LinePauses::healthyControllersReadTheirOwnValues_data()
{
    QTest::addColumn<int>("bad");
    QTest::addColumn<int>("badSlot");
    QTest::addColumn<int>("baud");
    // Every bad kind once; which place it takes and the line's speed turn with the delivery, so
    // that over the deliveries each kind is first, in the middle and last, at both speeds.
    const int turn = int(m_delivery) + (m_pauses ? 2 : 0);
    const int places[] = {1, 4, slotCount};
    for (int kind = 0; kind <= int(Bad::OneChannelT5751); ++kind) {
        const int place = places[(kind + turn) % 3];
        const int baud = (kind + turn) % 2 ? 38400 : 9600;
        QTest::addRow("%s, slot %d, %d baud", badName(Bad(kind)), place, baud)
            << kind << place << baud;
    }
}

void LinePauses::healthyControllersReadTheirOwnValues()
{
    QFETCH(int, bad);
    QFETCH(int, badSlot);
    QFETCH(int, baud);
    const Bad kind = Bad(bad);
    resetLoop();
    SimLine s(m_port, true);
    // The line's own time: replies come when they come, time-outs run out when they do.
    Clock::install(nullptr);
    s.sim.setBaud(baud);
    s.sim.setDelivery(m_delivery);
    for (int slot = 1; slot <= slotCount; ++slot) {
        const bool isBad = slot == badSlot;
        Model m = models[slot - 1];
        if (isBad && kind == Bad::OneChannelT5751)
            m = {"T5751", 1};
        Sim::Controller &c = s.sim.add(m.code, idnoOf(slot), m.channels);
        for (int k = 1; k <= 4; ++k)
            c.channel[size_t(k - 1)].value = valueOf(idnoOf(slot), k);
        // Each controller its own pause between its lines, the bad one among them.
        if (m_pauses)
            c.linePauseMs = (slot * 37) % 160 + (isBad ? 100 : 0);
        if (isBad) {
            switch (kind) {
            case Bad::LineTooMany: c.behaviour = Sim::Behaviour::ExtraLine; break;
            case Bad::NoiseFirst: c.behaviour = Sim::Behaviour::NoiseFirst; break;
            case Bad::OthersNumber: c.behaviour = Sim::Behaviour::WrongAddress; break;
            case Bad::LateBeyondTimeOut:
                c.behaviour = Sim::Behaviour::LateWhole;
                c.lateMs = 2000;
                break;
            case Bad::Garbage: c.behaviour = Sim::Behaviour::Garbage; break;
            case Bad::OneChannelT5751: break;
            }
        }
        configureSlot(slot, m.code, idnoOf(slot), m.channels);
    }
    QVERIFY(s.open());
    InstrumentConnection::current().MSComm1.setSettings(QStringLiteral("%1,N,8,1").arg(baud));
    Baudrate = QString::number(baud);

    // What each healthy slot held at the end of its turn, cycle by cycle.
    constexpr int cycles = 3;
    int cycle = 0;
    QStringList misread;
    QMap<int, QSet<int>> readIn; // slot: the cycles it read in
    wirePollLoopToLine();
    PollHooks &h = pollHooks();
    h.showReading = [&](int slot) {
        if (slot == badSlot)
            return;
        const ToestelGegevens &t = Toestel[slot];
        QStringList wrong;
        for (int k = 1; k <= t.Kanalen; ++k) {
            const QString expected = QString::fromLatin1(valueOf(t.Idno, k));
            if (t.Kanaal[size_t(k)].Waarde != expected)
                wrong << QStringLiteral("channel %1 '%2'").arg(k).arg(t.Kanaal[size_t(k)].Waarde);
        }
        if (t.FoutTeller != 0 || !wrong.isEmpty())
            misread << QStringLiteral("cycle %1: #%2 errors %3 %4")
                           .arg(cycle)
                           .arg(t.Idno)
                           .arg(t.FoutTeller)
                           .arg(wrong.join(QStringLiteral(", ")));
        else
            readIn[slot].insert(cycle);
    };
    h.cycleEnded = [&] {
        if (++cycle >= cycles)
            ProgrammaStoppen = true;
    };
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, [] { ProgrammaStoppen = true; });
    giveUp.start(90000);
    StartenMeten();
    MetenActief = false;
    InstrumentConnection::current().MSComm1.close();

    QVERIFY2(cycle >= cycles, "the loop stopped before its cycles were done");
    QVERIFY2(misread.isEmpty(), qPrintable(misread.join(QLatin1Char('\n'))));
    for (int slot = 1; slot <= slotCount; ++slot) {
        if (slot == badSlot)
            continue;
        QVERIFY2(readIn.value(slot).size() == cycles,
                 qPrintable(QStringLiteral("#%1 read in cycles %2 of %3")
                                .arg(idnoOf(slot))
                                .arg(readIn.value(slot).size())
                                .arg(cycles)));
        // No frame went into a reply still coming: none had to be sent again, also after a
        // controller that answers later than the time-out (a reply read after its re-send may
        // answer the frame before, and the answer to the re-send is let pass).
        QCOMPARE(s.sim.framesOf(idnoOf(slot)).size(), cycles);
    }
    // A re-send to the bad controller may go into what is left of its own reply (dropped before
    // its next acknowledgment); a frame to any other never meets a reply still coming. (A
    // controller that sends a line more than its channels take is read whole at the line of
    // its last channel: nothing tells the short rest that one more follows.)
    const QByteArray badAddress = QStringLiteral("#%1").arg(idnoOf(badSlot), 3, 10, QLatin1Char('0')).toLatin1();
    QStringList intoReplies;
    for (const QByteArray &frame : s.sim.framesIntoReplies())
        if (!frame.startsWith(badAddress) && kind != Bad::LineTooMany)
            intoReplies << QString::fromLatin1(frame.trimmed());
    QVERIFY2(intoReplies.isEmpty(), qPrintable(intoReplies.join(QLatin1Char('\n'))));
}

int runLinePauses(int argc, char **argv, Sim::Delivery delivery, bool pauses, int portNumber)
{
    QCoreApplication app(argc, argv);
    LinePauses test(delivery, pauses, portNumber);
    return QTest::qExec(&test, argc, argv);
}
