#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "core/colours.h"
#include "core/commondialogs.h"
#include "core/datafilechoice.h"
#include "core/gridselection.h"
#include "core/paths.h"
#include "core/progressdriver.h"
#include "core/recentfiles.h"
#include "core/slotsandgraphs.h"
#include "core/tablesink.h"
#include "core/toolbarstate.h"

class QWidget;

// What core needs of the windows, and the main window's answer. The small services the windows
// share live in files of their own (the dialogs, paths, colours, the progress window, the
// recent-files list, the toolbar's state, the slots and graphs there are); they are included
// here for the code that has always found them through this header.

// What the data-file services need of windows that are built elsewhere. The main window fills
// it in where it is wired; every member may stay empty (tests, or a window not built yet), and
// is then skipped. The caption is renewed through WindowHost::titleChanged, questions go to the
// dialog provider with MainLink::mainWindow() as their parent.
struct DataViews {
    TableSink *tabel = nullptr;                      // the table window
    std::function<void(int graph)> wisGrafiekGegevens; // empty a graph window's data
    std::function<void(int graph)> ladenGrafiek;       // rebuild a graph window from the table
    // Stops logging as the user's stop does (stop record); the data file stays open.
    std::function<void()> stopVerbinding;
    // Puts a name on top of the recent-files list and refreshes the menu; empty: the list here.
    std::function<void(const QString &name)> updateFileMenu;
    // The reading display of a slot is emptied (the rack window's own empty state).
    std::function<void(qint16 slot)> tonenMeting;

    // The main window's result of its last action (its Antwoord).
    qint16 *antwoord = nullptr;
    // Enables or disables a toolbar button by its key ("tbrCopy") or a menu item by its name.
    std::function<void(const QString &key, bool enabled)> toolButtonEnabled;
    std::function<void(const QString &name, bool enabled)> menuItemEnabled;
    // Shows these names (newest first, at most four) as the File menu's recent files.
    std::function<void(const QStringList &names)> recentFilesMenu;
    // The active child window (its "Tag" property tells its kind), or null.
    std::function<QWidget *()> activeWindow;
    // The number of open child windows.
    std::function<int()> ActieveVensters;
};
DataViews &dataViews();

// The main window's result of its last action (1 done, 2 cancelled or failed). Written to the
// main window when there is one; kept here too, so it can be read without one.
void ZetAntwoord(qint16 antwoord);
qint16 Antwoord();
