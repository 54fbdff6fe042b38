#pragma once
#include <QRect>
#include <QtGlobal>

#include "core/windowsettings.h"

class mdiQLV2;
class QMdiSubWindow;
class QWidget;

// Where the main window and its child windows stand: the places kept in the settings file (in
// twips, with a state 0 normal, 1 minimised, 2 maximised) read from the windows and put back.

constexpr double TwipsPerPixel = 15.0;

// A child window in the work area. Its window menu's Close would take Ctrl+W, which the File
// menu's Save as owns: with both, Qt runs neither.
QMdiSubWindow *kindVenster(mdiQLV2 &w, QWidget *child);

QRect pixels(const WindowPlacement &p);
// The main window's place is that of its work area without the frame, as it was before it was
// maximised or minimised: setGeometry() restores exactly that.
WindowPlacement placementOfMain(const QWidget &w);
// A child window is written with the state the user sees it in and the normal place it keeps
// meanwhile, as noted while it was normal; it is not touched.
WindowPlacement placementOfChild(QMdiSubWindow *sub);
void applyState(QWidget *w, qint16 state);
// The child window that holds `w`; null for none.
QMdiSubWindow *subWindowOf(QWidget *w);
// Child windows are placed within the work area, which has its size only once the main window
// is on screen: placements read before that wait until it is shown.
void place(QMdiSubWindow *sub, const WindowPlacement &p, bool visible);
