#include "ai/ground/platformturret/CommanderRequests.h"

#include "ai/ground/platformturret/PlatformTurretIds.h"

namespace AI
{
namespace
{
// The state a request asks for when the gunner is free to follow it.
int32_t targetOf(int32_t pending)
{
    switch (pending)
    {
    case COMMANDER_REQUEST_DEFAULT: return 3;
    case COMMANDER_REQUEST_ATTACK_MY: return PLATFORM_COMMANDER_ATTACK_MY;
    case COMMANDER_REQUEST_ATTACK_MY_TARGET: return PLATFORM_COMMANDER_ATTACK_MY_TARGET;
    case COMMANDER_REQUEST_ATTACK_TARGET: return PLATFORM_COMMANDER_ATTACK_TARGET;
    default: return -1;
    }
}

// Requests 3 to 20 a state does not handle at all.
bool handles(int32_t stateId, int32_t pending)
{
    const bool point = stateId == PLATFORM_COMMANDER_ATTACK_POINT || stateId == PLATFORM_COMMANDER_ATTACK_POINT_NOT_DIR;
    if (pending == COMMANDER_REQUEST_DEFAULT)
        return !point;
    if (pending == COMMANDER_REQUEST_ATTACK_MY)
        return stateId != PLATFORM_COMMANDER_ATTACK_MY;
    if (pending == COMMANDER_REQUEST_ATTACK_MY_TARGET)
        return stateId != PLATFORM_COMMANDER_ATTACK_MY && stateId != PLATFORM_COMMANDER_ATTACK_MY_TARGET;
    return true;
}

// Where a state stays when the commander's orders bind the gunner.
int32_t keptState(int32_t stateId)
{
    return stateId == PLATFORM_COMMANDER_IDLE || stateId == 3 ? PLATFORM_COMMANDER_IDLE : stateId;
}
} // namespace

SCommanderRequestAnswer mapCommanderRequest(int32_t stateId, int32_t pending, bool commandsApply)
{
    SCommanderRequestAnswer answer;
    const bool point = stateId == PLATFORM_COMMANDER_ATTACK_POINT || stateId == PLATFORM_COMMANDER_ATTACK_POINT_NOT_DIR;
    const bool known = (pending >= COMMANDER_REQUEST_ATTACK_MY && pending <= COMMANDER_REQUEST_IDLE) ||
                       pending == COMMANDER_REQUEST_DEFAULT;
    if (known && handles(stateId, pending))
    {
        answer.consumed = true;
        switch (pending)
        {
        case COMMANDER_REQUEST_ATTACK_POINT:
            answer.nextStateId = PLATFORM_COMMANDER_ATTACK_POINT;
            answer.resetPointTime = stateId == PLATFORM_COMMANDER_ATTACK_POINT;
            return answer;
        case COMMANDER_REQUEST_ATTACK_DIRECTION:
            answer.nextStateId = PLATFORM_COMMANDER_ATTACK_POINT_NOT_DIR;
            return answer;
        case COMMANDER_REQUEST_IDLE:
            answer.nextStateId = PLATFORM_COMMANDER_IDLE;
            // The point states leave that to Idle's next step.
            answer.commanderModeOff = !point;
            return answer;
        default:
            break;
        }
        if (pending == COMMANDER_REQUEST_ATTACK_TARGET && stateId == PLATFORM_COMMANDER_ATTACK_TARGET)
        {
            // A new fire-at-this-target order switches target in place.
            answer.nextStateId = PLATFORM_COMMANDER_ATTACK_TARGET;
            answer.takeCommanderTarget = !commandsApply;
            return answer;
        }
        answer.nextStateId = commandsApply ? keptState(stateId) : targetOf(pending);
        return answer;
    }

    // No request, or one the state leaves pending.
    switch (stateId)
    {
    case PLATFORM_COMMANDER_IDLE:
        answer.nextStateId = PLATFORM_COMMANDER_IDLE;
        answer.commanderModeOff = true;
        answer.consumed = true;
        break;
    case 3:
        answer.consumed = true;
        answer.plainChoice = true;
        break;
    default:
        answer.nextStateId = stateId;
        break;
    }
    return answer;
}
} // namespace AI
