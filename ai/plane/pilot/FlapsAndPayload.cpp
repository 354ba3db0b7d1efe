/*
 * Decides flaps commands and lists the timed presses of a payload drop, without touching an
 * aircraft. A flaps state goes to the blocked rule first, then to the continuous or the stepped
 * rule by its number of positions. Both rules follow the pilot's demand, or the airspeed when
 * there is none and the gear is up, and use tolerances to keep the flaps from hunting. The caller
 * carries the blocked flag and the running command from one decision to the next.
 */
#include "ai/plane/pilot/FlapsAndPayload.h"

#include "ai/plane/pilot/FireRequest.h"

#include <algorithm>
#include <cmath>

namespace AI
{
namespace
{
// Continuous flaps: a command starts beyond the wide tolerance, or beyond
// the narrow one at either end, and stops within the narrow one.
constexpr float kStartError = 0.2f;
constexpr float kStopError = 0.01f;
// Stepped flaps: the speed band of a step is widened by this share of a step.
constexpr float kStepHysteresis = 0.2f;
// The control system's answer between these two: the flaps cannot follow.
constexpr float kFlapsStuckLow = 0.1f, kFlapsStuckHigh = 0.9f;

SFlapsDecision decideContinuous(const SFlapsState& s)
{
    SFlapsDecision d;
    float b = s.demand;
    // With limits of 100 and 250 km/h, a speed of 250 gives 0, 175 gives 0.5 and 100 gives 1.
    if (b <= 0 && !s.gearDown)
        b = std::clamp((s.cas - s.minFlapsCAS) / (s.maxFlapsCAS - s.minFlapsCAS), 0.0f, 1.0f);
    // Equal limits met exactly by the airspeed give 0 / 0, and clamp lets the NaN through.
    if (std::isnan(b))
        b = 0;
    d.wanted = b;
    const float e = b - s.position;
    if (s.command < 0)
        d.action = e >= -kStopError ? EFlapsAction::STOP : EFlapsAction::KEEP;
    else if (s.command > 0)
        d.action = e <= kStopError ? EFlapsAction::STOP : EFlapsAction::KEEP;
    else if (std::fabs(e) > kStartError || (std::fabs(e) > kStopError && (b <= 0 || b >= 1)))
        d.action = e >= 0 ? EFlapsAction::DOWN : EFlapsAction::UP;
    return d;
}

SFlapsDecision decideStepped(const SFlapsState& s)
{
    SFlapsDecision d;
    const int32_t n = s.positions;
    d.wanted = s.demand / static_cast<float>(n);
    // Between decision ticks the running command is kept, but the wanted position is still
    // reported.
    if (!s.decisionTick)
        return d;
    const int32_t c = s.selectedStep + 1;
    // Bounded before the cast, since converting an out-of-range float to an integer is undefined.
    const int32_t demanded = std::isfinite(s.demand) ? static_cast<int32_t>(std::clamp(s.demand, 0.0f, 64.0f)) : 0;
    int32_t target = demanded;
    if (demanded <= 0 && !s.gearDown)
    {
        // The speed band of the selected step, centred on L.
        const float g = (s.minFlapsCAS - s.maxFlapsCAS) / static_cast<float>(n - 1);
        const float l = s.minFlapsCAS - static_cast<float>(c - 1) * g;
        // With four steps and limits of 100 and 250, g is 50 and step 2 has l = 200: below 165
        // km/h the flaps go down a step, above 235 up one.
        target = s.cas < l - 0.5f * g - kStepHysteresis * g && c < n ? c + 1 : c;
        if (s.cas > l + 0.5f * g + kStepHysteresis * g && c > 1)
            --target;
    }
    d.action = target > c ? EFlapsAction::DOWN : target < c ? EFlapsAction::UP : EFlapsAction::STOP;
    return d;
}
} // namespace

SFlapsDecision decideFlaps(const SFlapsState& state)
{
    if (state.blocked)
    {
        SFlapsDecision d;
        d.action = state.position > 0 ? EFlapsAction::UP : state.command != 0 ? EFlapsAction::STOP : EFlapsAction::KEEP;
        return d;
    }
    return state.positions <= 0 ? decideContinuous(state) : decideStepped(state);
}

bool flapsBlockedAfter(const SFlapsState& state, float answer)
{
    return state.command == 0 && answer > kFlapsStuckLow && answer < kFlapsStuckHigh;
}

float flapsQueryPosition(SFlapsState state)
{
    // The blocked branch leaves wanted at 0, so the flag is cleared in this copy to get the real
    // demand.
    state.blocked = false;
    return decideFlaps(state).wanted;
}

std::vector<SPayloadPress> payloadDropPresses(bool withRockets, int32_t rockets, int32_t bombs, bool hasDoors,
                                              bool doorsOpen)
{
    std::vector<SPayloadPress> presses;
    if (withRockets)
        for (int32_t i = 0; i < rockets; ++i)
            presses.push_back({FIRE_LAUNCH_ROCKETS, 0});
    if (bombs < 1)
        return presses;
    if (hasDoors && !doorsOpen)
        presses.push_back({FIRE_BOMB_DOORS, 1});
    presses.push_back({FIRE_PAUSE, 0.6f});
    for (int32_t i = 1; i < bombs; ++i)
        presses.push_back({FIRE_DROP_BOMBS, 0.1f});
    presses.push_back({FIRE_DROP_BOMBS, 5});
    // The button toggles, so doors that were already open get only this press.
    if (hasDoors)
        presses.push_back({FIRE_BOMB_DOORS, 1});
    return presses;
}
} // namespace AI
