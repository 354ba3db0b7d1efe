#pragma once
// The explosion tilt: nearby explosions become impulses that shake the
// current view once their blast front, moving at 320 m/s, reaches the eye,
// and decay over a life of at most 2.5 s. The strongest impulse that has
// reached the eye is the current tilt; it is found anew every tick.
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
struct SExplosionImpulse
{
    double position[3];
    float elapsed;   // seconds since the explosion
    float radius;
    float strength;  // 0 to 1
    float remaining; // seconds of life left
};

class CExplosionTilt
{
public:
    static constexpr float kLife = 2.5f;         // seconds
    static constexpr float kWaveSpeed = 320.0f;  // metres per second
    static constexpr float kMaxReach = 2500.0f;  // metres the front runs before an impulse is dropped

    // An explosion of TNT equivalent tnt and that radius at position, seen
    // from eye. Nothing when tnt is 0 or the strength comes out 0; a radius
    // of 0 counts as 1.
    void addExplosion(const double eye[3], const double position[3], float tnt, float radius);
    // One tick of stepTime seconds seen from eye: ages the impulses, drops the
    // spent and far ones and picks the current tilt.
    void update(const double eye[3], float stepTime);
    // Tilt amplitude of an impulse of that strength and remaining life.
    static float getAmplitude(float strength, float remaining);
    // Of the current tilt.
    float getAmplitude() const { return getAmplitude(m_fTiltStrength, m_fTiltAge); }
    float getFrequency() const;
    void clear();

    float getTiltStrength() const { return m_fTiltStrength; }
    float getTiltAge() const { return m_fTiltAge; }
    const std::vector<SExplosionImpulse>& getImpulses() const { return m_explosions; }

private:
    float m_fTiltStrength = 0;
    float m_fTiltAge = 0; // remaining life of the current tilt
    std::vector<SExplosionImpulse> m_explosions;
};
} // namespace SimulationSystem
