#pragma once
// The network services the root object runs a multiplayer game over: the
// simulation thread's roles on UDP, the joining player's mission-file
// download client and the hosting player's mission-file download server.
// Each is installed only where nobody installed one before (a test's
// doubles stay).
void installNetworkServices();
