#include "instruments/protocol.h"

namespace {

using enum EchoRule;
using enum ChecksumSpan;
using enum SecondValue;
using enum ReplyLines;

// Longer codes first: the first row whose code starts the model code is the model's. The last
// row, without a code, takes every other code (an empty one included).
constexpr ModelRow modelRows[] = {
    // code, T57 family, poll, acknowledgment end, no-value marker, address marker, stop command,
    // echo, checksum; checksum span, second value, reply lines, log temperatures, log unit length
    {"T5741", true,  ">?", "<?{\r\n", "--",    "#", "B\x05", FirstCharacter, true,
     BareCommand,      NextChannel, Paired,            false, 7},
    {"T5781", true,  ">?", "<?{\r\n", "--",    "#", "B\x05", FirstCharacter, true,
     BareCommand,      NextChannel, Paired,            false, 7},
    {"T5751", true,  ">?", "<?{\r\n", "--",    "#", "B\x05", FirstCharacter, true,
     BareCommand,      LastChannel, AllButLastChannel, false, 7},
    {"T574",  true,  ">?", "<?\r\n",  "--",    "#", "B\x07", FirstCharacter, false,
     AddressedCommand, NextChannel, Paired,            false, 7},
    {"T578",  true,  ">?", "<?\r\n",  "--",    "#", "B\x07", FirstCharacter, false,
     AddressedCommand, NextChannel, Paired,            false, 7},
    {"T575",  true,  ">?", "<?\r\n",  "--",    "#", "B\x07", FirstCharacter, false,
     AddressedCommand, LastChannel, AllButLastChannel, false, 7},
    {"T512",  false, ">?", "<?\r\n",  "99999", "#", "5",     WholeCommand,   false,
     AddressedCommand, Temperature, Paired,            false, 7},
    {"T542",  false, ">?", "<?\r\n",  "99999", "#", "5",     WholeCommand,   false,
     AddressedCommand, Temperature, Paired,            true,  7},
    {"T552",  false, ">?", "<?\r\n",  "99999", "#", "5",     WholeCommand,   false,
     AddressedCommand, Absent,      OnePerChannel,     false, 8},
    {"",      false, ">?", "<?\r\n",  "99999", "#", "5",     WholeCommand,   false,
     AddressedCommand, Temperature, Paired,            false, 7},
};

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
    return std::end(modelRows)[-1];
}

const ModelRow &ModelRowOfSlot(qint16 slot)
{
    return ModelRowOf(validSlot(slot) ? Toestel[slot].Type : QString());
}

bool IsT57Model(const QString &modelCode) { return ModelRowOf(modelCode).t57; }

bool IsNoValue(qint16 slot, const QString &value)
{
    if (!validSlot(slot) || value.isEmpty())
        return false;
    const QByteArray &marker = Protocol::GeenWaardeTeken[size_t(slot)];
    return !marker.isEmpty() && value.contains(QLatin1String(marker));
}

void InstellenToestelProtocol(qint16 slot)
{
    if (validSlot(slot))
        fill(slot, ModelRowOf(Toestel[slot].Type));
}

void InstellenProtocolStandaard(qint16 slot) { fill(slot, ModelRowOf(QStringLiteral("T512"))); }
void InstellenProtocolT57(qint16 slot) { fill(slot, ModelRowOf(QStringLiteral("T574"))); }
void InstellenProtocolT57Controle(qint16 slot) { fill(slot, ModelRowOf(QStringLiteral("T5741"))); }

int AntwoordRegels(qint16 slot, bool secondValues)
{
    if (!validSlot(slot))
        return 1;
    const int kanalen = qBound(1, int(Toestel[slot].Kanalen), MaxKanalen);
    switch (ModelRowOfSlot(slot).replyLines) {
    case Paired: return 1 + (secondValues ? (kanalen + 1) / 2 : kanalen);
    case OnePerChannel: return 1 + kanalen;
    case AllButLastChannel: return 1 + qMax(1, kanalen - 1);
    }
    return 1 + kanalen;
}

int MinsteAntwoordRegels(qint16 slot)
{
    if (slot >= 1 && slot <= MaxToestellen && IsT57Model(Toestel[slot].Type))
        return 2;
    return AntwoordRegels(slot);
}
