#pragma once
// Where each state of the gunner's commander machine goes for the request
// pending on it: the commander's orders arrive as request codes (3, 18 to
// 23) and each state maps them to a state id. Where the tank is under a
// commander whose orders apply (the server lets commands apply and no
// human drives the tank), the attack states keep their order; a free
// gunner follows the request.
#include <cstdint>

namespace AI
{
// What a state does with its pending request.
struct SCommanderRequestAnswer
{
    int32_t nextStateId = -1;
    bool consumed = false;           // the pending code is cleared
    bool commanderModeOff = false;   // the gunner returns to his gun machine
    bool takeCommanderTarget = false; // AttackTarget takes the commander's new target
    bool resetPointTime = false;     // AttackPoint draws a new point at once
    bool plainChoice = false;        // DefaultLow answers as a plain turret state
};

// stateId: one of the commander machine's states (17 to 22, or 3);
// pending: the request code, -1 for none; commandsApply: the tank's
// commander's orders bind the gunner.
SCommanderRequestAnswer mapCommanderRequest(int32_t stateId, int32_t pending, bool commandsApply);
} // namespace AI
