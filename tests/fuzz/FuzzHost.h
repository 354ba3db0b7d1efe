#pragma once
// The simulation host the fuzz targets' bodies live on: the quiet host of
// the tests (objects by GID from a map the target fills, every message and
// text swallowed). Targets derive from it for what their bodies ask beyond
// that.
#include "tests/support/QuietSimulationHost.h"

using CFuzzHostBase = CQuietSimulationHost;
