#include "instruments/commandecho.h"

#include "core/conversions.h"
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/connection.h"
#include "instruments/protocol.h"
#include "instruments/transport.h"
#include "platform/pump.h"

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");

// The line can carry the exchange: the port is open and the program is not ending.
bool lineUsable(InstrumentConnection &c) { return c.MSComm1.isOpen() && !Pump::ending(); }

} // namespace

QByteArray VerwachteEcho(qint16 slot, const QByteArray &commando)
{
    if (slot < 1 || slot > MaxToestellen)
        return {};
    QByteArray echo = AdresTekst(Toestel[slot].Idno).toLatin1() + "\t<";
    switch (ModelRowOfSlot(slot).echo) {
    case EchoRule::WholeCommand: echo += commando + crlf; break;
    case EchoRule::FirstCharacter: echo += commando.left(1); break;
    }
    echo.removeIf([](char c) { return c == '\0' || c == '\xff'; });
    return echo;
}

EchoEnd ZendEnWachtOpEcho(qint16 slot, const QByteArray &commando, const EchoWait &wait)
{
    if (slot < 1 || slot > MaxToestellen)
        return EchoEnd::Cancelled;
    InstrumentConnection &c = InstrumentConnection::current();
    const QByteArray echo = VerwachteEcho(slot, commando);
    const QByteArray frame = '>' + commando;
    qint32 pause = wait.pauseMs;
    WachtMilliseconden(pause);
    if (!lineUsable(c))
        return EchoEnd::LineLost;
    ZendCommando(slot, frame);
    QByteArray received;
    for (;;) {
        // Lines that are not the echo (the controller's last words, noise) go.
        while (received.contains(crlf) && !received.contains(echo))
            received.remove(0, received.indexOf('\n') + 1);
        WachtOpAntwoord(received, crlf, wait.timeoutTicks);
        if (!c.CommConditiesOK() || Pump::ending())
            return EchoEnd::LineLost;
        if (received.contains(echo)) {
            c.echoEnded();
            return EchoEnd::Echoed;
        }
        if (c.TellerCOMM() >= Hoofdmodule::AntwoordWachttijd) {
            // Whatever came may be the start of a late answer: the line owes its rest, as
            // after a poll that timed out.
            c.exchangeEnded(InstrumentConnection::ExchangeEnd::CutShort);
            const NoEchoAnswer answer =
                wait.onSilence ? wait.onSilence() : NoEchoAnswer::Cancel;
            if (answer == NoEchoAnswer::Cancel)
                return EchoEnd::Cancelled;
            if (answer == NoEchoAnswer::Ignore)
                return EchoEnd::Ignored;
            if (!lineUsable(c))
                return EchoEnd::LineLost;
            received.clear();
            ZendCommando(slot, frame);
            continue;
        }
        if (wait.stillWanted && !wait.stillWanted())
            return EchoEnd::Cancelled;
    }
}
