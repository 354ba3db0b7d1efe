/*
 * Keeps a list of explosion impulses and reduces it on each update to one current tilt, from which
 * amplitude and frequency are worked out. An impulse's strength is fixed when it is added, from
 * the eye's distance at that moment, so a new explosion shows only after a later update.
 */
#include "cameras/ExplosionTilt.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
void CExplosionTilt::addExplosion(const double eye[3], const double position[3], float tnt, float radius)
{
    if (tnt == 0.0f)
        return;
    if (radius == 0.0f)
        radius = 1.0f;
    const double dx = eye[0] - position[0], dy = eye[1] - position[1], dz = eye[2] - position[2];
    const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    // With a radius of 30 m an eye 45 m away gets exp(-1), about 0.37.
    const float strength = std::clamp(std::exp(-2.0f * distance / (3.0f * radius)), 0.0f, 1.0f);
    if (!(strength > 0.0f))
        return;
    SExplosionImpulse impulse;
    for (int i = 0; i < 3; ++i)
        impulse.position[i] = position[i];
    impulse.elapsed = 0;
    impulse.radius = radius;
    impulse.strength = strength;
    // The floor of 0.6 gives a small charge 1.5 s; it holds up to a tnt of about 61, and 100 gives
    // about 1.9 s.
    impulse.remaining = kLife * std::clamp(1.0f - std::exp(-0.015f * tnt), 0.6f, 1.0f);
    m_explosions.push_back(impulse);
}

void CExplosionTilt::update(const double eye[3], float stepTime)
{
    m_fTiltStrength = 0;
    m_fTiltAge = 0;
    for (auto it = m_explosions.begin(); it != m_explosions.end();)
    {
        SExplosionImpulse& impulse = *it;
        impulse.elapsed += stepTime;
        const float dx = static_cast<float>(eye[0] - impulse.position[0]);
        const float dy = static_cast<float>(eye[1] - impulse.position[1]);
        const float dz = static_cast<float>(eye[2] - impulse.position[2]);
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The front passes kMaxReach after about 7.8 s, which also removes impulses that never
        // reached the eye.
        if (distance > 3.0f * impulse.radius || impulse.remaining < 0.0f ||
            impulse.elapsed * kWaveSpeed > kMaxReach)
        {
            it = m_explosions.erase(it);
            continue;
        }
        // The impulse acts once its blast front has reached the eye.
        if (distance < impulse.elapsed * kWaveSpeed)
        {
            impulse.remaining -= stepTime;
            // Amplitudes are compared, not strengths: a strength of 1 with 0.5 s left gives 0.09
            // and loses to a fresh 0.3.
            if (getAmplitude(impulse.strength, impulse.remaining) > getAmplitude(m_fTiltStrength, m_fTiltAge))
            {
                m_fTiltAge = impulse.remaining;
                m_fTiltStrength = impulse.strength;
            }
        }
        ++it;
    }
}

float CExplosionTilt::getAmplitude(float strength, float remaining)
{
    const float a = std::clamp(remaining, 0.0f, kLife);
    return strength * std::clamp(std::exp(-3.0f * (kLife - a) / kLife), 0.0f, 1.0f);
}

float CExplosionTilt::getFrequency() const
{
    // Rises from 0.5 at a full life of 2.5 s to almost 1 at its end.
    const float x = std::clamp(1.0f - std::exp(-5.0f * (kLife - m_fTiltAge) / kLife), 0.0f, 1.0f);
    return (x + 1.0f) * 0.5f;
}

void CExplosionTilt::clear()
{
    m_explosions.clear();
    m_fTiltStrength = 0;
    m_fTiltAge = 0;
}
} // namespace SimulationSystem
