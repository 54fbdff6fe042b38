#pragma once
#include <QString>

class mdiQLV2;

// The File menu's commands: New, Open, Save as, Settings, Read settings, Save settings (as),
// Print, Exit and the recent-file entries, wired to the main window's menu.
void KoppelBestandsmenu(mdiQLV2 &w);

// File > Open (no name given: the open dialog asks for one) and a recent-file entry (its name):
// logging stops and pending edits of the current data file are settled (Cancel leaves
// everything as it was); the file is then loaded and, once read, goes on top of the recent-file
// list. A listed file that is no data file is told before anything stops.
void OpenDataFile(mdiQLV2 &w, const QString &listed = QString());
