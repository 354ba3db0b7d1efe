/*
 * Turns the look angles and the person's motion into view angles, an eye offset and a smoothed
 * acceleration. stepInertia compares the body's velocities with those kept from its last run,
 * drives the lag and the three springs from the difference, then adds the spring values to the
 * look angles set beforehand. The shake and the blink keep state of their own and do not depend on
 * it.
 */
#include "characters/BotHeadMotion.h"

#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr double kDegPerRad = 180.0 / Math::kPi;
constexpr double kAccelScale = 30.0; // m/s^2 that read as a full gun tilt

double clampd(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }
} // namespace

void SHeadShake::step(float dt)
{
    for (int i = 0; i < 3; ++i)
    {
        phase[i] += static_cast<float>(2.0 * Math::kPi) * frequency[i] * dt;
        // The half makes the amplitude the full swing: 2 moves the output between -1 and 1.
        output[i] = std::sin(phase[i]) * amplitude[i] * 0.5f;
    }
}

void SHeadSpring::step(double target, float dt)
{
    // Damping is a little under critical (12 against 2 x sqrt(50) = 14.1), so the value overshoots
    // slightly before it settles on the target.
    rate += ((target - value) * 50.0 - rate * 12.0) * dt;
    value += rate * dt;
}

void CBotHeadMotion::setLocalPosition(const double position[3])
{
    std::copy(position, position + 3, m_LocalPosition);
}

void CBotHeadMotion::setLookAngles(float roll, float yaw, float pitch)
{
    m_fLookRoll = roll;
    m_fLookYaw = yaw;
    m_fLookPitch = pitch;
}

void CBotHeadMotion::setPositionShake(const float amplitude[3], const float frequency[3])
{
    std::copy(amplitude, amplitude + 3, m_PositionShake.amplitude);
    std::copy(frequency, frequency + 3, m_PositionShake.frequency);
}

void CBotHeadMotion::setRotationShake(const float amplitude[3], const float frequency[3])
{
    for (int i = 0; i < 3; ++i)
        m_RotationShake.amplitude[i] = amplitude[i] * Math::kRadiansPerDegreeF;
    std::copy(frequency, frequency + 3, m_RotationShake.frequency);
}

void CBotHeadMotion::stepShake(float dt)
{
    m_PositionShake.step(dt);
    m_RotationShake.step(dt);
}

void CBotHeadMotion::stepInertia(const SHeadBodyMotion& body, float dt, const float* dizziness)
{
    // Written negated so that a NaN dt returns here too.
    if (!(dt > 0.0f))
        return;
    double a[3];
    for (int i = 0; i < 3; ++i)
    {
        double dv = 0.0;
        for (int k = 0; k < 3; ++k)
            dv += body.rows[i][k] * (body.velocity[k] - m_PreviousVelocity[k]);
        a[i] = dv / dt;
    }
    for (int i = 0; i < 3; ++i)
    {
        m_SmoothedAccel[i] += static_cast<float>((clampd(a[i] / kAccelScale, -1.0, 1.0) - m_SmoothedAccel[i]) * 0.01);
        // The lag opposes the acceleration and saturates at 25 m/s^2: 10 m/s^2 aims at -0.2.
        const double target = clampd(-0.02 * a[i], -0.5, 0.5);
        m_TranslationLag[i] += (target - m_TranslationLag[i]) * 0.05;
        m_ViewOffset[i] = static_cast<float>(m_LocalPosition[i] + dt * m_TranslationLag[i]);
    }
    const float* w = body.angularVelocity;
    // Points at the member itself, so the copy into it must stay below the last use of w0.
    const float* w0 = m_PreviousAngularVelocity;
    const double yaw = clampd(w[1] - 0.1 * a[2] + (w[1] - w0[1]) / dt, -3.0, 3.0);
    const double pitch = clampd(0.5 * a[0] - 0.2 * a[1], -10.0, 10.0);
    const double roll = clampd(-w[0] - 1.5 * (w[0] - w0[0]) / dt, -5.0, 5.0);
    m_YawSpring.step(yaw, dt);
    m_PitchSpring.step(pitch, dt);
    m_RollSpring.step(roll, dt);
    std::copy(body.velocity, body.velocity + 3, m_PreviousVelocity);
    std::copy(w, w + 3, m_PreviousAngularVelocity);

    double viewRoll = clampd(m_fLookRoll * kDegPerRad, -45.0, 45.0) + m_RollSpring.value;
    // Pitch is negated here and back at the end, so a positive spring or dizziness pitch lowers
    // the view pitch: 5 degrees of look with 1 of dizziness give 4.
    double viewPitch = -(m_fLookPitch * kDegPerRad) + m_PitchSpring.value;
    double viewYaw = m_fLookYaw * kDegPerRad + m_YawSpring.value;
    if (dizziness)
    {
        viewYaw += dizziness[0];
        viewPitch += dizziness[1];
        viewRoll += dizziness[2];
    }
    m_fViewRoll = static_cast<float>(viewRoll / kDegPerRad);
    m_fViewYaw = static_cast<float>(viewYaw / kDegPerRad);
    m_fViewPitch = static_cast<float>(-viewPitch / kDegPerRad);
}

float CBotHeadMotion::stepBlink(float cue, int32_t tick)
{
    if (!(cue > 0.1f))
        return 0.0f;
    // A cue of 1 waits 50 ticks and 0.5 waits 175. The cap keeps the cast in range, and 64 bits
    // keep the sum from overflowing.
    const int64_t due = static_cast<int64_t>(m_iLastBlinkTick) + 300 - static_cast<int64_t>(250.0f * std::min(cue, 1.0e6f));
    if (tick > due)
    {
        m_iLastBlinkTick = tick;
        m_bBlinkOn = !m_bBlinkOn;
    }
    return m_bBlinkOn ? cue : 0.0f;
}

float headDropsFactor(float canopyOpen)
{
    return static_cast<float>(clampd((canopyOpen - 0.9) * 10.0, 0.0, 1.0));
}
} // namespace SimulationSystem
