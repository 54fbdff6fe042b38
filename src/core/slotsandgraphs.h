#pragma once
#include <QString>
#include <QtGlobal>

// Which controller slots, graphs and child windows there are.

// Graph number 1..32 is live when its GrafiekIndex equals its place.
bool GrafiekInGebruik(int graph);

// With 0: the first valid slot into `slot` (32 when there is none). With a slot: whether it is
// valid; when it is not, `slot` moves on by one.
bool VolgendToestel(qint16 &slot);
int AantalToestellen();
int VrijeGrafiek();
void HerInitialiseerGrafieken();
bool ZijnErVensters();
// The slot of a rack window tag ("meting12" -> 12), the graph of a graph tag, else 0.
int VensterSoort(const QString &tag);
