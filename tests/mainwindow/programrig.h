#pragma once
// What the tests that run the whole program share: the main window wired as the program wires
// it; the home of the test's own and the settings file live in the test kit every folder shares.
#include "mainwindow/mainwindow.h"
#include "mainwindow/wiring.h"
#include "testkit/testhome.h"

#include <QLabel>

// The main window wired as the program wires it, without the splash's two seconds.
struct WiredProgram : mdiQLV2 {
    WiredProgram()
    {
        KoppelHoofdvenster(*this);
        setShowSplash(false);
    }
};

// The status bar's note of a loss (records not written, logging ended by a lost line), as far
// as it is in view.
inline QString lossNote(const mdiQLV2 &w)
{
    const auto *note = w.findChild<QLabel *>(QStringLiteral("Loss"));
    return note && note->isVisible() ? note->text() : QString();
}
