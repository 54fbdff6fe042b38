#pragma once
#include <QString>

// The data file the user chooses: File > Open of one, the load of a chosen one, and the name
// File > New offers.

// The name File > New offers in its save dialog: `naam` itself when, in the folder the dialog
// opens in, no file of that name ("#date#" filled in) stands and no edits of one wait in its
// working copy; otherwise the first free "name (2).csv", "name (3).csv"... there.
QString freeDataFileName(const QString &naam);
// File > Open of a data file; the name becomes the data file and is loaded. False when the
// dialog was cancelled, or the file refused or not read (as LaadMeetbestand).
bool OpenMeetbestand(QString &naam);
// The load of a data file the user chose, by the open dialog or from the recent-file list:
// logging stops, the name becomes the data file (and the one opened last), the graphs and
// relative time start again and the file is read; Antwoord() tells whether it was, the
// returned value also whether it could be read (as LaadMeetbestand).
bool loadChosenDataFile(const QString &naam);
