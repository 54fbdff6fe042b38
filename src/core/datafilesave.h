#pragma once
#include <QString>

// Writing a data file as a whole from the table, and File > Save as.

// File > Save as (nieuwBestand false) and the choice of a new data file (true). On success the
// name is the new data file (Meetbestandsnaam, registry "LastFile", recent files, caption),
// Antwoord is 1 and true is returned; otherwise the old name stays, Antwoord is 2 and false is
// returned. Save as copies the data file, or writes it from the table when there is none; a
// file that is being logged goes on being logged under the new name from the next record.
bool BewaarMeetbestandAls(QString &naam, bool nieuwBestand);

// Writes the whole data file from the table: header, then every row with its absolute record
// time; in Windows-1252 when every text fits, else in UTF-8 behind the mark. The file is
// replaced only when it was written whole. False (after telling the user) when it could not be
// written.
bool SchrijfMeetbestand(const QString &bestandsnaam);
