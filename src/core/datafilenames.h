#pragma once
#include <QString>

// The names of a data file: its real path, whether two names are one file, and its backup's
// name. All names here are already expanded ("#date#" replaced).

// The one name of a data file however it is named (through a symbolic link, "..", a linked
// folder): its real path, or its real folder's when the file is not there yet. The working
// copy, the rewrite output, the backup and every rename follow from it, so two names of one
// file share one working copy, and replacing the file replaces the file, not a link to it.
QString DataFileRealPath(const QString &naam);
// Whether two names are one file: by canonical path, or by device and inode where both exist.
bool IsSameFile(const QString &a, const QString &b);

// "run.csv" -> "run.bak" (".csv" in any letter case); a name without ".csv" -> "<name>.bak",
// so a backup never has the data file's own name.
QString BackupNaam(const QString &naam);
