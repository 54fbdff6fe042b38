/*
 * Converts packed settings colours to and from QColor, and looks up a graph series' pen colour,
 * giving 0 when the graph number is out of range.
 */
#include "core/colours.h"

#include "core/windowsettings.h"

QColor KleurNaarQColor(qint32 kleur)
{
    return QColor(RoodDeel(kleur), GroenDeel(kleur), BlauwDeel(kleur));
}

qint32 QColorNaarKleur(const QColor &colour)
{
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

qint32 GrafiekKleur(int graph, qint16 serie)
{
    if (graph < 1 || graph > MaxGrafieken)
        return 0;
    return WindowSettings::graph[size_t(graph)].GrafiekKleur(serie);
}
