// Healthy controllers beside a bad one, a USB adapter handing bytes on in 16 ms packets.
#include "linepauses.h"

int main(int argc, char **argv) { return runLinePauses(argc, argv, Sim::Delivery::UsbPackets, false, 63); }
