#include "ai/plane/pilot/FireRequest.h"

#include "ai/plane/pilot/PlaneAIControls.h"

namespace AI
{
namespace
{
void setGuns(const CPlaneAIControls& controls, int32_t first, char value)
{
    for (int32_t gun = 0; gun < AIControl::kGuns; ++gun)
        controls.setButton(first + gun, value);
}
} // namespace

void SFireRequest::step(float dt, const CPlaneAIControls& controls)
{
    using namespace AIControl;
    timeLeft -= dt;
    char value = AIButton::kHeld;
    if (!started)
    {
        value = AIButton::kPressed;
        started = 1;
    }
    else if (!(timeLeft > 0))
    {
        value = AIButton::kReleased;
        ++releaseCount;
    }
    switch (kind)
    {
    case FIRE_CEASE:
        for (int32_t first : {kGunSafetyLock1, kGunFire1, kGunReload1})
            setGuns(controls, first, AIButton::kReleased);
        break;
    case FIRE_GUN_RELOAD:
        setGuns(controls, kGunReload1, value);
        break;
    case FIRE_GUN_SAFETY:
        setGuns(controls, kGunSafetyLock1, value);
        break;
    case FIRE_GUN_TRIGGERS:
        setGuns(controls, kGunFire1, value);
        break;
    case FIRE_BOMB_DOORS:
        controls.setButton(kBombDoors, value);
        break;
    case FIRE_BOMB_MODE:
        controls.setButton(kThrowBombsMode, value);
        break;
    case FIRE_DROP_BOMBS:
        controls.setButton(kThrowBombs, value);
        break;
    case FIRE_ROCKET_MODE:
        controls.setButton(kRocketsMode, value);
        break;
    case FIRE_LAUNCH_ROCKETS:
        controls.setButton(kRockets, value);
        break;
    default: // a pause, or a kind that presses nothing
        break;
    }
}
} // namespace AI
