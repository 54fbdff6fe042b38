#include "instruments/cellreading.h"

#include "instruments/protocol.h"

CellReading ReadingOf(const QString &waarde, int slot)
{
    const QString tekst = waarde.trimmed();
    const QByteArray geen = slot >= 1 && slot <= MaxToestellen
                                ? Protocol::GeenWaardeTeken[size_t(slot)]
                                : QByteArray();
    if (tekst.isEmpty() || (!geen.isEmpty() && tekst == QLatin1String(geen)))
        return CellReading::None;
    if (tekst.startsWith(QLatin1String("OR.")))
        return CellReading::OverRange;
    return CellReading::Number;
}
