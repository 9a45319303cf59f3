#pragma once
#include "app/windowed.h"

// --benchmark: a fixed autopilot delivery; prints one JSON line of figures. Exit status.
int runBenchmark(eng::World& world, const AppOptions& options);
