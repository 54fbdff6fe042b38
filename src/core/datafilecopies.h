#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <limits>
#include <vector>

#include "core/datafilebackup.h"
#include "core/datafilenames.h"
#include "core/datafileparse.h"
#include "core/datafilesave.h"
#include "core/loggedlineedits.h"

// The working copy through which edits of logged lines wait until the user accepts or drops
// them. The data file itself is never edited in place. All names here are already expanded
// ("#date#" replaced). The data file's names, its backup, its whole write and the edits of
// logged lines live in files of their own; they are included here for the code that has always
// found them through this header.

// "<real path>.new" and "<real path>.newcopy".
QString WerkkopieNaam(const QString &naam);
QString HerschrijfNaam(const QString &naam);

// One edit of logged lines: each line of the working copy (created from the data file at the
// first edit) is handed to `bewerking` with its number (1 = header), which may change it or
// return false to drop it. A Windows-1252 copy that a changed line does not fit is made again
// from the first line as UTF-8, so `bewerking` must give the same result when it is called
// again for the same lines. The result is written to ".newcopy" in full and synced, and only
// then replaces ".new". On any failure ".newcopy" is removed, ".new" is as before, the user is
// told, and false is returned (the caller then leaves its grids alone).
using RegelBewerking = std::function<bool(QString &regel, qint64 nummer)>;
bool HerschrijfWerkkopie(const QString &naam, const RegelBewerking &bewerking);

// Settles a pending working copy of the data file: Yes accepts it (backup, then it becomes the
// data file, with the records appended to the data file since), No drops it. A data file
// changed in any other way since the copy was made keeps its contents, and the edits are kept
// apart as a data file of their own; the user is told its name. So is a copy whose source is
// not known, when the data file has grown since it was made. `herladen` coming in True asks
// that the table and the graphs show the data file again when it was changed or dropped edits
// (the caller loads nothing after); it goes out True only when the user chose Cancel (offered
// when jaNee is false).
void HerstelNieuwBestand(const QString &naam, bool &herladen, bool jaNee);
// Pending edits of the data file settled before a command leaves it, copies it or starts a new
// run on it: HerstelNieuwBestand on currentDataFile() with Yes, No and Cancel, the table and
// graphs showing the file again when it changed. False when the user chose Cancel: the command
// then stops with nothing changed.
bool settlePendingEdits();

