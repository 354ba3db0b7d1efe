/*
 * Measures the load on a body from the change of its velocity between steps, and separately maps a
 * contact's impulse to damage. step keeps the previous velocity and seat state, so it has to see
 * consecutive body steps for its difference to mean anything. contactImpulseDamage keeps no state.
 */
#include "characters/BotLoad.h"

#include "characters/BotTypes.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr int32_t FIRST_MEASURED_STEP = 3;
} // namespace

// Every person steps it every tick: its loops of three are written out.
void CBotLoad::step(float dt, bool seated, const float velocity[3], const float rows[9], const float chainAngularVelocity[3])
{
    if (dt > 0.0f)
    {
        // The stored velocity starts at 0, so the first difference would read a moving body as a
        // huge jolt; the early steps only record it.
        if (++m_iSteps >= FIRST_MEASURED_STEP)
        {
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i)
                m_afAcceleration[i] = (velocity[i] - m_afPreviousVelocity[i]) / dt;
            m_afAcceleration[1] += BOT_GRAVITY;
            // Only the magnitude is held on a seat change; the acceleration and the load vector
            // are still renewed.
            if (seated == m_bWasSeated)
                m_fMagnitude = std::sqrt(m_afAcceleration[0] * m_afAcceleration[0] + m_afAcceleration[1] * m_afAcceleration[1] +
                                         m_afAcceleration[2] * m_afAcceleration[2]);
#pragma GCC unroll 3
            // Upright at rest this gives (0, 1, 0), in free fall without drag all zeros.
            for (int r = 0; r < 3; ++r)
                m_adLoad[r] = (static_cast<double>(rows[3 * r]) * m_afAcceleration[0] + rows[3 * r + 1] * m_afAcceleration[1] +
                               rows[3 * r + 2] * m_afAcceleration[2]) /
                              BOT_GRAVITY;
        }
        std::copy(velocity, velocity + 3, m_afPreviousVelocity);
        m_bWasSeated = seated;
    }
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r)
        m_adAngularVelocity[r] = static_cast<double>(rows[3 * r]) * chainAngularVelocity[0] +
                                 rows[3 * r + 1] * chainAngularVelocity[1] + rows[3 * r + 2] * chainAngularVelocity[2];
}

float CBotLoad::getExcessAcceleration() const
{
    return std::max(0.0f, m_fMagnitude - BOT_GRAVITY);
}

float contactImpulseDamage(float ownMass, float otherMass, const float normal[3], const float relativeVelocity[3],
                           float impulseMinimumLevel, float impulseToDestroy)
{
    if (ownMass <= 0.0f)
        return 0.0f;
    const float inverse = 1.0f / ownMass + (otherMass > 0.0f ? 1.0f / otherMass : 0.0f);
    const float approach = normal[0] * relativeVelocity[0] + normal[1] * relativeVelocity[1] + normal[2] * relativeVelocity[2];
    // 80 kg meeting an immovable body at 5 m/s gives 400; between levels of 200 and 1000 that is a
    // damage of 0.25. Bodies moving apart give a negative impulse.
    const float impulse = -approach / inverse;
    const float range = impulseToDestroy - impulseMinimumLevel;
    // With no span between the levels the damage is all or nothing, which also avoids dividing by
    // zero.
    if (!(range > 0.0f))
        return impulse > impulseMinimumLevel ? 1.0f : 0.0f;
    return std::clamp((impulse - impulseMinimumLevel) / range, 0.0f, 1.0f);
}
} // namespace SimulationSystem
