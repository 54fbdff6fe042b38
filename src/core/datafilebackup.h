#pragma once
#include <QString>

// The backup of a data file, made as the data file is replaced.

// The data file becomes the backup; a named working copy becomes the data file. Nothing is done
// while the data is read-only (AlleenLezen). Each step replaces a name in one go, the new backup
// first, so a program stopped at any point leaves the data file (old or new) and a backup.
// False when a step failed; the data file is then as it was.
bool MaakBackup(const QString &naam, const QString &werkkopie = QString());
