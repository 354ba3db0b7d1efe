/*
 * Turns one queued fire request into button values. Each step runs the clock down, picks pressed,
 * held or released from the progress so far, and sends that value to the controls the kind
 * selects: a bank of gun buttons, or one bomb or rocket button found in a table. The request
 * itself carries its progress from step to step, and isDone reads it.
 */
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

// The one button a bomb or rocket request presses; -1 for any other kind.
int32_t singleButtonOf(uint32_t kind)
{
    using namespace AIControl;
    static constexpr struct
    {
        uint32_t kind;
        int32_t button;
    } kButtons[] = {{FIRE_BOMB_DOORS, kBombDoors},
                    {FIRE_BOMB_MODE, kThrowBombsMode},
                    {FIRE_DROP_BOMBS, kThrowBombs},
                    {FIRE_ROCKET_MODE, kRocketsMode},
                    {FIRE_LAUNCH_ROCKETS, kRockets}};
    for (const auto& entry : kButtons)
        if (entry.kind == kind)
            return entry.button;
    return -1;
}
} // namespace

void SFireRequest::step(float dt, const CPlaneAIControls& controls)
{
    using namespace AIControl;
    timeLeft -= dt;
    // The first step presses even if the time has already run out. With 0.12 s and steps of 0.05
    // the request presses at 0.07, holds at 0.02 and releases at -0.03 and -0.08.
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
    // Ignores the phase, so releases go out from the first step on.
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
    default: // one button, a pause or a kind that presses nothing
        if (const int32_t button = singleButtonOf(kind); button >= 0)
            controls.setButton(button, value);
        break;
    }
}
} // namespace AI
