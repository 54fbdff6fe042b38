#pragma once
// What the tests that run the whole program share: the main window wired as the program wires
// it; the home of the test's own and the settings file live in the test kit every folder shares.
#include "mainwindow/mainwindow.h"
#include "mainwindow/wiring.h"
#include "testkit/testhome.h"

// The main window wired as the program wires it, without the splash's two seconds.
struct WiredProgram : mdiQLV2 {
    WiredProgram()
    {
        KoppelHoofdvenster(*this);
        setShowSplash(false);
    }
};
