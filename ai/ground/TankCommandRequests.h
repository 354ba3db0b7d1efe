#pragma once
// The requests other peers send to the tank commands pool's owner as
// game-mission messages: 52 with first int 0 (an addition: the 12-byte
// header, then the 32-byte command) or 1 (a removal: the header), and 53
// (first int the issuer whose orders all go).
#include <cstdint>

struct SStructMessage;

namespace SimulationSystem
{
class ISimulationHost;

// Applies the request to the world's pool when this peer owns it. sender
// is the requesting machine's client index and ownIndex this machine's:
// another machine may only speak for an issuer it owns (the low 10 bits of
// the issuer's object id). Short records and other machines' issuers are
// ignored. False for a message that is no pool request.
bool handleTankCommandRequest(ISimulationHost* host, int32_t sender, int32_t ownIndex, const SStructMessage& message);
} // namespace SimulationSystem
