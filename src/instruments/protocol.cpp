/*
 * Maps a controller's model code to one row of protocol texts and rules, and copies a slot's texts
 * into the per-slot Protocol arrays. ModelRowOf scans the table in order, so longer codes must
 * come before their prefixes. InstellenToestelProtocol must run after a slot's model code is set,
 * because the arrays only hold what it copied. IsNoValue reads those arrays, not the table.
 */
#include "instruments/protocol.h"

namespace {

using enum EchoRule;
using enum ChecksumSpan;
using enum SecondValue;

// Longer codes first: the first row whose code starts the model code is the model's. The last
// row, without a code, takes every other code (an empty one included).
constexpr ModelRow modelRows[] = {
    // code, poll, acknowledgment end, no-value marker, address marker, stop command, echo,
    // checksum; checksum span, second value, log temperatures, log unit length
    {"T5741", ">?", "<?{\r\n", "--",    "#", "B\x05", FirstCharacter, true,
     BareCommand,      NextChannel, false, 7},
    {"T5781", ">?", "<?{\r\n", "--",    "#", "B\x05", FirstCharacter, true,
     BareCommand,      NextChannel, false, 7},
    {"T5751", ">?", "<?{\r\n", "--",    "#", "B\x05", FirstCharacter, true,
     BareCommand,      LastChannel, false, 7},
    {"T574",  ">?", "<?\r\n",  "--",    "#", "B\x07", FirstCharacter, false,
     AddressedCommand, NextChannel, false, 7},
    {"T578",  ">?", "<?\r\n",  "--",    "#", "B\x07", FirstCharacter, false,
     AddressedCommand, NextChannel, false, 7},
    {"T575",  ">?", "<?\r\n",  "--",    "#", "B\x07", FirstCharacter, false,
     AddressedCommand, LastChannel, false, 7},
    {"T512",  ">?", "<?\r\n",  "99999", "#", "5",     WholeCommand,   false,
     AddressedCommand, Temperature, false, 7},
    {"T542",  ">?", "<?\r\n",  "99999", "#", "5",     WholeCommand,   false,
     AddressedCommand, Temperature, true,  7},
    {"T552",  ">?", "<?\r\n",  "99999", "#", "5",     WholeCommand,   false,
     AddressedCommand, Absent,      false, 8},
    {"",      ">?", "<?\r\n",  "99999", "#", "5",     WholeCommand,   false,
     AddressedCommand, Temperature, false, 7},
};

// Slots count from 1: index 0 of the per-slot arrays is left alone by these functions.
bool validSlot(qint16 slot) { return slot >= 1 && slot <= MaxToestellen; }

void fill(qint16 slot, const ModelRow &row)
{
    if (!validSlot(slot))
        return;
    const auto s = size_t(slot);
    Protocol::PollCommando[s] = row.pollCommand;
    Protocol::AntwoordEinde[s] = row.acknowledgmentEnd;
    Protocol::GeenWaardeTeken[s] = row.noValueMarker;
    Protocol::AdresTeken[s] = row.addressMarker;
    Protocol::StopCommando[s] = row.stopCommand;
    Protocol::MetControlegetal[s] = row.withChecksum;
}

} // namespace

const ModelRow &ModelRowOf(const QString &modelCode)
{
    for (const ModelRow &row : modelRows)
        if (modelCode.startsWith(QLatin1String(row.code)))
            return row;
    // The last row is the catch-all for codes that no earlier row starts.
    return std::end(modelRows)[-1];
}

const ModelRow &ModelRowOfSlot(qint16 slot)
{
    // An out-of-range slot looks up an empty code and so gets the last, standard row.
    return ModelRowOf(validSlot(slot) ? Toestel[slot].Type : QString());
}

bool IsT57Model(const QString &modelCode)
{
    return modelCode.startsWith(QLatin1String("T57"));
}

bool IsNoValue(qint16 slot, const QString &value)
{
    if (!validSlot(slot) || value.isEmpty())
        return false;
    const QByteArray &marker = Protocol::GeenWaardeTeken[size_t(slot)];
    // An empty marker would be contained in every text, so it counts as no marker. For example, a
    // T5741 slot's marker "--" makes "---" a no-value text, while "12.5" is not.
    return !marker.isEmpty() && value.contains(QLatin1String(marker));
}

void InstellenToestelProtocol(qint16 slot)
{
    if (validSlot(slot))
        fill(slot, ModelRowOf(Toestel[slot].Type));
}
