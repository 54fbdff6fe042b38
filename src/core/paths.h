#pragma once
#include <QString>
#include <QtGlobal>

// Paths: the folder of a path, whether a file is read-only, a path shortened for display.

// The folder of a path with its final separator; a path without one gives the data folder.
// *netwerk tells whether the folder is on a network share (starts with two slashes).
QString SplitsPad(const QString &pad, bool *netwerk = nullptr);
// True when the file exists and its permission bits grant no one write access.
bool IsAlleenLezen(const QString &bestandsnaam);
// Sets AlleenLezen for the data file of that (expanded) name, whichever road opened it: a
// write-protected file, or one on a network share, takes no edits.
void ZetAlleenLezen(const QString &pad);
// A path longer than `lengte` (below 6: 25) shortened with "..." in the middle.
QString KortPad(const QString &pad, qint16 lengte);
