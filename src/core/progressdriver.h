#pragma once
#include <QString>

// The progress window driver. StapVoortgang hands control to the event loop, so the Cancel
// button is seen, and reports whether it was pressed (AfbrekenLaden is set then too).
// `titel`, when given, becomes the window's caption.
void ToonVoortgang(int minimum, int maximum, int waarde, const QString &tekst,
                   const QString &titel = QString());
void StapVoortgang(int waarde, bool *afgebroken);
void SluitVoortgang();
