#pragma once
// Healthy controllers beside a bad one, on a line that pauses as real lines do: the port hands
// bytes on byte by byte, in UART groups, a line at a time or in 16 ms USB packets, and
// controllers may pause between their lines. Every controller and channel sends a value of its
// own, so a reading taken from another reply, or from another line of the same one, shows.
// Each delivery runs as a test program of its own (tst_linepauses_*.cpp), so they run side by
// side; the simulator keeps its time in a thread of its own, whatever holds the test's loop.
#include "simulator.h"
#include "testkit/testhome.h"

#include <QObject>

class LinePauses : public QObject {
    Q_OBJECT
public:
    // pauses: the controllers pause between their lines (each its own pause).
    LinePauses(Sim::Delivery delivery, bool pauses, int portNumber)
        : m_delivery(delivery), m_pauses(pauses), m_port(portNumber)
    {
    }

private slots:
    void cleanup();
    void healthyControllersReadTheirOwnValues_data();
    void healthyControllersReadTheirOwnValues();

private:
    TestHome home;
    Sim::Delivery m_delivery;
    bool m_pauses;
    int m_port;
};

// Runs the cases for one way of handing bytes on.
int runLinePauses(int argc, char **argv, Sim::Delivery delivery, bool pauses, int portNumber);
