// Healthy controllers beside a bad one, the port handing bytes on in UART groups.
#include "linepauses.h"

int main(int argc, char **argv) { return runLinePauses(argc, argv, Sim::Delivery::Uart, false, 61); }
