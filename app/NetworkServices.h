#pragma once
// The network services the root object runs a multiplayer game over: the
// simulation thread's roles on UDP, the joining player's mission-file
// download client, the hosting player's mission-file download server, and
// the hosted server's description for the reports to the online service.
// Each is installed only where nobody installed one before (a test's
// doubles stay).
void installNetworkServices();
