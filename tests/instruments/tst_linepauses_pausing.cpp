// Healthy controllers beside a bad one, every controller pausing between its lines.
#include "linepauses.h"

int main(int argc, char **argv) { return runLinePauses(argc, argv, Sim::Delivery::Lines, true, 64); }
