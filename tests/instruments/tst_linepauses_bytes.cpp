// Healthy controllers beside a bad one, the port handing bytes on one by one.
#include "linepauses.h"

int main(int argc, char **argv) { return runLinePauses(argc, argv, Sim::Delivery::Bytes, false, 60); }
