/*
 * Answers which controller slots are valid, which graph numbers are live or free in
 * WindowSettings::graph, and what a child window tag names; graph reloading and window counting
 * use dataViews() hooks and do nothing when a hook is unset.
 */
#include "core/slotsandgraphs.h"

#include "core/services.h"
#include "core/slots.h"
#include "core/windowsettings.h"

bool GrafiekInGebruik(int graph)
{
    return graph >= 1 && graph <= MaxGrafieken && WindowSettings::graph[size_t(graph)].GrafiekIndex == graph;
}

bool VolgendToestel(qint16 &slot)
{
    if (slot == 0) {
        for (slot = 1; slot <= MaxToestellen; ++slot)
            if (ToestelGeldig(slot))
                return true;
        // The loop has left slot at MaxToestellen + 1, the 32 that callers read as none found.
        return false; // slot is 32
    }
    if (ToestelGeldig(slot))
        return true;
    ++slot;
    return false;
}

int AantalToestellen()
{
    int n = 0;
    for (int d = 1; d <= MaxToestellen; ++d)
        if (ToestelGeldig(d))
            ++n;
    return n;
}

int VrijeGrafiek()
{
    for (int g = 1; g <= MaxGrafieken; ++g)
        if (WindowSettings::graph[size_t(g)].GrafiekIndex == 0)
            return g;
    return 0;
}

void HerInitialiseerGrafieken()
{
    if (!dataViews().ladenGrafiek)
        return;
    for (int g = 1; g <= MaxGrafieken; ++g)
        if (GrafiekInGebruik(g))
            dataViews().ladenGrafiek(g);
}

bool ZijnErVensters()
{
    return dataViews().ActieveVensters && dataViews().ActieveVensters() > 0;
}

int VensterSoort(const QString &tag)
{
    // The first five letters, in any case, pick the kind; the number follows "meting" or
    // "grafiek", so "Grafiek3" gives 3 and a tag without a number gives 0.
    const QString kind = tag.left(5).toLower();
    if (kind == QLatin1String("metin"))
        return tag.mid(6).toInt();
    if (kind == QLatin1String("grafi"))
        return tag.mid(7).toInt();
    return 0;
}
