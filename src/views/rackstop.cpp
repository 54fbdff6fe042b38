/*
 * Sends a command to a slot's controller and waits for its echo behind a wait window, and queues
 * stop/reactivate exchanges so that each slot has at most one waiting or running. A per-slot flag
 * array is set when an exchange is queued and cleared once it has run. StopCommandoBezig reports
 * that flag, and StopCommandoInWachtrij refuses a second request while it is set. The queued
 * exchange runs between poll steps with polling paused, and its callback runs only when the line
 * did not go away.
 */
#include "views/rackstop.h"

#include "core/conversions.h"
#include "core/shared.h"
#include "core/slots.h"
#include "core/windowsettings.h"
#include "instruments/commandecho.h"
#include "instruments/datatransfer.h"
#include "instruments/pollloop.h"
#include "instruments/protocol.h"
#include "instruments/transport.h"
#include "platform/dialogs.h"
#include "platform/pump.h"
#include "support/language.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <array>

using namespace Hoofdmodule;

namespace {

// A function-local static, built on first use; index 0 is unused because slots run from 1 to
// MaxToestellen.
std::array<bool, MaxToestellen + 1> &pending()
{
    static std::array<bool, MaxToestellen + 1> flags{};
    return flags;
}

} // namespace

bool ZendCommandoEnWachtOpAntwoord(qint16 slot, const QByteArray &Commando,
                                   const QString &TekstActie, const QString &Titel)
{
    // An out-of-range slot sends nothing and counts as heard.
    if (slot < 1 || slot > MaxToestellen)
        return true;
    // The wait window disables the main window while it is up.
    FormDataTransfer &window = FormDataTransfer::instance();
    window.VideoNr = 102;
    window.setWindowTitle(Titel);
    window.LabelActie()->setText(TekstActie);
    window.Tonen();
    window.TextActie()->setPlainText(Taaltekst(300));
    EchoWait wait;
    wait.pauseMs = 1000;
    wait.timeoutTicks = 25;
    wait.onSilence = [&Titel] {
        const int answer = WindowHost::current().message(
            Taaltekst(296), MsgBox::RetryCancel | MsgBox::Exclamation, Titel);
        return answer == MsgBox::Retry ? NoEchoAnswer::Retry : NoEchoAnswer::Cancel;
    };
    // Only LineLost makes the result false; any other end of the echo wait returns true.
    const bool lijnWeg = ZendEnWachtOpEcho(slot, Commando, wait) == EchoEnd::LineLost;
    window.Sluiten();
    if (lijnWeg && !Pump::ending()) {
        // The controller never heard the command: the user must hear why.
        DialogProvider::current().messageBox(
            nullptr, Taaltekst(152) + SeriePoort + QStringLiteral("' !"),
            MsgBox::OkOnly | MsgBox::Exclamation, Titel);
    }
    return !lijnWeg;
}

bool StopCommandoBezig(qint16 slot)
{
    return slot >= 1 && slot <= MaxToestellen && pending()[size_t(slot)];
}

bool StopCommandoInWachtrij(qint16 slot, const QString &titel, std::function<void()> klaar)
{
    if (slot < 1 || slot > MaxToestellen || pending()[size_t(slot)])
        return false;
    // Set before queuing, so a second request made while this one waits is refused.
    pending()[size_t(slot)] = true;
    TussenOpvraagStappen(nullptr, [slot, titel, klaar = std::move(klaar)] {
        // Polling pauses for the length of the exchange only.
        bool gehoord = false;
        {
            // Scoped so that polling resumes before the flag is cleared and before `klaar` runs.
            PollingPausedForCommand pause;
            gehoord = ZendCommandoEnWachtOpAntwoord(slot, Protocol::StopCommando[size_t(slot)],
                                                    Taaltekst(304), titel);
        }
        // Cleared whether or not the controller heard the command, so a new request can be queued
        // after a lost line.
        pending()[size_t(slot)] = false;
        if (klaar && gehoord)
            klaar();
    });
    return true;
}
