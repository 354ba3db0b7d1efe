#pragma once
// The simulation host the fuzz targets' bodies live on: the quiet host of
// the tests (objects by GID from a map the target fills, every message and
// text swallowed). Targets derive from it for what their bodies ask beyond
// that.
#include "tests/support/QuietSimulationHost.h"

#include "objects/ObjectAttr.h"

using CFuzzHostBase = CQuietSimulationHost;

// A body as a peer's copy of it: marked a replica before its init, as the
// network makes one; what init answers.
template <class TBody, class TConfig>
bool initReplica(TBody& body, TConfig& config, const SimulationSystem::SObjectAttr& attributes = {})
{
    body.setNetReplica();
    return body.init(&config, attributes);
}
