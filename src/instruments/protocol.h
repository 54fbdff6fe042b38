#pragma once
#include "core/slots.h"

#include <QByteArray>
#include <QString>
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

// How much of a command a controller sends back after "<" to say it heard it.
enum class EchoRule {
    WholeCommand,   // the whole command, and the line ends there
    FirstCharacter, // its first character; the rest of the line is not looked at
};

// What a frame's checksum byte sums, for the models whose frames carry one.
enum class ChecksumSpan {
    BareCommand,     // the command only
    AddressedCommand // address text, TAB and command
};

// What follows a channel line's first value and unit.
enum class SecondValue {
    Temperature, // a number without unit: the temperature, into the next channel
    NextChannel, // value and unit of the next channel
    LastChannel, // value and unit of the controller's last channel, on every line
    Absent,      // nothing: the status follows
};

// Everything the program decides by a controller's model, one row per model. Every place that
// treats models differently asks the row of the slot's model code, except the choice of the T57
// family's decoder (IsT57Model).
struct ModelRow {
    const char *code; // the model code's leading characters; empty: any other code
    const char *pollCommand;
    const char *acknowledgmentEnd;
    const char *noValueMarker;
    const char *addressMarker;
    const char *stopCommand;
    EchoRule echo;
    bool withChecksum;
    ChecksumSpan checksumSpan;
    SecondValue secondValue;
    // Log memory: the channels whose unit has no "cm" or "/l" are temperatures, logged as a bare
    // number in °C; the others log their value with its unit, and the header gives them an
    // extra column.
    bool logTemperatureChannels;
    int logUnitLength; // characters of a header's unit that are kept
};

// The row of a model code (blanks after the code allowed); any code the table does not know
// takes the standard models' row.
const ModelRow &ModelRowOf(const QString &modelCode);
// The row of the slot's model code.
const ModelRow &ModelRowOfSlot(qint16 slot);

// The reply decoder, the log memory and the download of the T57 family serve every code that
// begins with "T57", also one the table does not know (which keeps the standard texts).
bool IsT57Model(const QString &modelCode);

// Whether a value text of the slot holds no reading: it contains the no-value marker of the
// slot's model ("---" holds "--", "999999" holds "99999"), as controllers pad it. The one test
// of "no value": the decoders, the download, the graphs, the recorder and the alarm report ask
// it. An empty text holds no marker.
bool IsNoValue(qint16 slot, const QString &value);

// Fills the slot's entries from its model code.
void InstellenToestelProtocol(qint16 slot);
