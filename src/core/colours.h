#pragma once
#include <QColor>
#include <QtGlobal>

// Colour values as the settings keep them (red + 256 * green + 65536 * blue) and QColor.

inline int RoodDeel(qint32 kleur) { return kleur & 0xFF; }
inline int GroenDeel(qint32 kleur) { return (kleur >> 8) & 0xFF; }
inline int BlauwDeel(qint32 kleur) { return (kleur >> 16) & 0xFF; }
// A colour value (red + 256 * green + 65536 * blue) and back.
QColor KleurNaarQColor(qint32 kleur);
qint32 QColorNaarKleur(const QColor &colour);
// The pen colour of a graph's series.
qint32 GrafiekKleur(int graph, qint16 serie);
