#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <limits>
#include <vector>

#include "core/datafileparse.h"

// Edits of logged lines made in the table: the record time of a line or row, the field of a
// cell, and the change or clearing of a row in the working copy.

// The record time of data-file lines as whole seconds of local wall-clock time (the grids keep
// their rows' times so), read in whichever known form the file writes them: the form that read
// the last line is tried first, so a rewrite of a large file parses each time once.
class RegelTijden {
public:
    static constexpr qint64 GeenTijd = std::numeric_limits<qint64>::min();
    RegelTijden();
    // The seconds of the line's first field, or GeenTijd when it is not a time.
    qint64 seconden(QStringView regel);
    // The same for a moment (a row's time); GeenTijd when it is invalid.
    static qint64 seconden(const QDateTime &moment);

private:
    std::vector<DataFileParse::TimeReader> m_readers;
    int m_last = -1;
};

// Field number in a data line of column position 1..11 of the grid of slot grid + 1.
int VeldVanToestel(int grid, int positie);
// A row's record time; invalid ("0") when the row has none.
QDateTime RijTijd(int grid, qint32 rij);
// The record time from the relative-time cells (days; sign and hh:mm:ss) and TijdBasis.
QDateTime TekstNaarDuur(const QString &dagen, const QString &tijd);
// Changes one field in every line of the working copy with that row's time (same second).
// False when nothing could be written (read-only data, no time, a failed rewrite).
bool WijzigVeldInMeetbestand(int grid, qint32 rij, int positie, const QString &tekst);
// Empties columns 1..KolomOpmerking of that row in every valid slot's grid.
void WisSelectieInTabel(qint32 rij);
