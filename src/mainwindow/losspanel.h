#pragma once
#include <QDateTime>
#include <QString>

class mdiQLV2;

// The status bar's note of a loss that is not over: records the data file refused (their count
// while they are refused, then when writing resumed and how many are missing), and a run of
// logging that a lost line ended (logging stays off until the user starts it again). A panel
// of its own that stays in view: the messages of the "Message" panel (a print, a file moved)
// do not take its place. Gone when a new run of logging starts.
struct LossState {
    int unwritten = 0;        // records of this run not written
    QDateTime resumedAt;      // when writing resumed after the last refused one; invalid while refused
    QDateTime lineLostAt;     // when a lost line ended the run; invalid when none did
};

// The note for a state, in the current language; empty when there is nothing to tell.
QString LossText(const LossState &state);

// Puts the panel (object name "Loss") in the main window's status bar and keeps it told.
void KoppelVerliesPaneel(mdiQLV2 &venster);
// The line was lost while logging: the run ended with it.
void VerliesLijnTijdensLoggen();
