/*
 * Sorts action states into stances and groups by comparing them with runs of the enum's numbers,
 * so a state inserted or moved there shifts these results.
 */
#include "characters/BotTypes.h"

namespace SimulationSystem
{
int32_t getStance(int32_t state)
{
    if (state == BOT_STAND || (state >= BOT_RUN_FORWARD && state <= BOT_TURN_RIGHT))
        return BOT_STANCE_STANDING;
    if (state == BOT_CROUCHED || (state >= BOT_CROUCH_FORWARD && state <= BOT_CROUCH_TURN_RIGHT))
        return BOT_STANCE_CROUCHED;
    if (state == BOT_LYING || (state >= BOT_CRAWL_FORWARD && state <= BOT_LYING_TURN_RIGHT))
        return BOT_STANCE_LYING;
    // Airborne, seated, idle and aiming states end here, 9 and 33 for example.
    return BOT_STANCE_NONE;
}

bool isAirborneState(int32_t state)
{
    return state == BOT_FALLING || state == BOT_LEAVING || state == BOT_PARACHUTE;
}

bool isSeatedState(int32_t state)
{
    return state >= BOT_STAND_IN_SEAT && state <= BOT_SEATED_LOOKOUT;
}
} // namespace SimulationSystem
