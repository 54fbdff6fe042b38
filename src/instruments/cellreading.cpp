/*
 * Sorts a slot's value text into no reading, over range or a number, after trimming its blanks.
 */
#include "instruments/cellreading.h"

#include "instruments/protocol.h"

CellReading ReadingOf(const QString &waarde, int slot)
{
    const QString tekst = waarde.trimmed();
    // Only a slot within 1..MaxToestellen has its no-value mark checked: for slot 0, "---" falls
    // through to Number.
    if (tekst.isEmpty() || (slot >= 1 && slot <= MaxToestellen && IsNoValue(qint16(slot), tekst)))
        return CellReading::None;
    if (tekst.startsWith(QLatin1String("OR.")))
        return CellReading::OverRange;
    return CellReading::Number;
}
