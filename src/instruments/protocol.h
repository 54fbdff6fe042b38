#pragma once
#include "core/slots.h"

#include <QByteArray>
#include <array>

// The protocol texts of each slot, chosen by its controller's model code. Indexed by slot 1..31.
namespace Protocol {

using PerSlot = std::array<QByteArray, MaxToestellen + 1>;

inline PerSlot PollCommando;     // asks for the current readings
inline PerSlot AntwoordEinde;    // end of the acknowledgment line of a poll
inline PerSlot GeenWaardeTeken;  // value text of a channel without a valid reading
inline PerSlot AdresTeken;       // starts the address field of a reply
inline PerSlot StopCommando;     // stops or reactivates the controller's regulation
inline std::array<bool, MaxToestellen + 1> MetControlegetal{}; // frames carry a checksum byte

} // namespace Protocol

// The three families, told apart by the leading characters of the model code.
enum class ModelFamily { Standard, T57, T57Checksum };
ModelFamily FamilyOf(const QString &modelCode);
// The decoder of the T57 family serves every code starting with "T57".
bool IsT57Model(const QString &modelCode);

// The lines of a whole reply to the poll: the acknowledgment and the channel lines that the
// slot's model sends for its channels. secondValues: its channel lines carry a second value (a
// standard controller's temperature, a T57's next channel), so one line serves two channels;
// whether they do is known only once the first channel line is read, and until then the smaller
// count (true) holds. The T575 models send their last channel as the second value of every other
// line, and a T552 sends no temperature: their count does not depend on it.
int AntwoordRegels(qint16 slot, bool secondValues = true);
// The fewest lines a reply to the poll may hold and be read: AntwoordRegels, except that a T57
// may send a maintenance record in place of its channel lines. A reply is first tried once that
// many lines are in.
int MinsteAntwoordRegels(qint16 slot);

// Fills the slot's entries from its model code.
void InstellenToestelProtocol(qint16 slot);
void InstellenProtocolStandaard(qint16 slot);
void InstellenProtocolT57(qint16 slot);
void InstellenProtocolT57Controle(qint16 slot);
