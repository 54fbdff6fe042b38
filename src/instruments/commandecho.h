#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <functional>

// A command other than the poll (a memory command of the download, the rack's stop command) is
// sent as ">" and the command, and the controller says it heard it with an echo line. One wait
// serves them all.

// The echo a controller gives of a command: its address text, a tab, "<" and what its model's
// echo rule says (the whole command and the line's end, or the command's first character), as
// the line's reader keeps it (NUL and 255 dropped, as they are from every received byte).
QByteArray VerwachteEcho(qint16 slot, const QByteArray &commando);

// What the caller says when the echo did not come within the time-out.
enum class NoEchoAnswer { Retry, Ignore, Cancel };
// How the command ended.
enum class EchoEnd {
    Echoed,   // the echo came
    Ignored,  // the user will act on the instrument
    Cancelled,
    LineLost, // the port went away or the program is ending: the controller may not have heard
};

struct EchoWait {
    qint32 pauseMs = 0;     // the line rests this long before the first send
    float timeoutTicks = 0; // the wait for each line (ticks of 100 ms)
    // Asked at each time-out.
    std::function<NoEchoAnswer()> onSilence;
    // Asked after each line that is not the echo: false ends the wait as cancelled.
    std::function<bool()> stillWanted;
};

// Sends ">" & commando to the slot and waits for its echo, skipping the lines that are not the
// echo; on a time-out asks onSilence, and on Retry sends again.
EchoEnd ZendEnWachtOpEcho(qint16 slot, const QByteArray &commando, const EchoWait &wait);
