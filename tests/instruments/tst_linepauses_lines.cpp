// Healthy controllers beside a bad one, the port handing bytes on a line at a time.
#include "linepauses.h"

int main(int argc, char **argv) { return runLinePauses(argc, argv, Sim::Delivery::Lines, false, 62); }
