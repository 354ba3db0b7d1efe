#pragma once
// The physics engine's explosions: the parameter record of one blast, the
// explosion that counts its time, the blast wave the atmosphere carries, and
// the artillery manager that scatters the shells of a salvo.
#include "platform/physics/Kestrin.h"

#include <cstdint>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace Kestrin
{
// One blast as its creator places it.
struct ExplosionParameters
{
    static constexpr float kNotStarted = -100.0f;

    bool m_bHaveDirection = false;
    double m_Position[3] = {0, 0, 0};
    double m_Direction[3] = {0, 1, 0};
    float m_fRadius = 0;          // m
    float m_fTntEquivalent = 0;   // kg
    float m_fShrapnelQuantity = 0;
    ArmorDescription m_Spec1;   // the blast (armour kind 1)
    ArmorDescription m_Spec2;   // the fragments (armour kind 2)
    float m_fLiveTime = 6;        // s after the start delay
    float m_fAnimationTime = 1;   // s
    float m_fElapsed = kNotStarted; // s
    float m_fStartDelay = 0;      // s
};

class CKestrinExplosion
{
public:
    // Default parameters, not started.
    void init();
    ExplosionParameters& getParameters() { return m_Parameters; }
    const ExplosionParameters& getParameters() const { return m_Parameters; }
    // The blast's clock runs on by dt (a not-started clock stays at −100).
    void update(float dt);

private:
    ExplosionParameters m_Parameters;
};

// The pressure front of a charge in the air: it leaves the centre at the
// speed of sound.
class CBlastWave
{
public:
    // centre (world), charge (kg TNT), time since the detonation (s).
    void init(const double centre[3], float tntEquivalent, float age);
    const double* getCentre() const { return m_Centre; }
    float getTntEquivalent() const { return m_fTntEquivalent; }
    bool isStarted() const { return m_bStarted; }
    // The front's distance from the centre after the given time since
    // init (m); 0 before init.
    float getFrontRadius(float sinceInit) const;

private:
    double m_Centre[3] = {0, 0, 0};
    float m_fTntEquivalent = 0;
    float m_fAge = 0;
    bool m_bStarted = false;
};

// Impact points of a salvo: each shell lands scattered about the aim point,
// along the line of fire by the range fraction times the distance and
// across it by the lateral fraction times the distance, on the ground.
class CKestrinArtilleryExplosionManager
{
public:
    CKestrinArtilleryExplosionManager(int32_t count, float rangeSpread, float lateralSpread);
    void setRangeSpread(float value) { m_fRangeSpread = value; }
    void setLateralSpread(float value) { m_fLateralSpread = value; }
    float getRangeSpread() const { return m_fRangeSpread; }
    float getLateralSpread() const { return m_fLateralSpread; }
    int32_t getCount() const { return m_iCount; }
    // A shell fired from "from" at "target": the point where it bursts,
    // drawn uniformly within the spreads about the aim point, its height
    // the landscape's there (the target's without one). The count is the
    // salvo's size, kept for the caller.
    void getArtilleryExplosionPos(const float from[3], const float target[3],
                                  const MissionManagerSpace::DBLandscape* landscape, double out[3]);

private:
    int32_t m_iCount;
    float m_fRangeSpread;
    float m_fLateralSpread;
};
} // namespace Kestrin
