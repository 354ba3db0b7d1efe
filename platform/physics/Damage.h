#pragma once
// What the engine gives the aircraft's damage code beside its parts: the
// name holder of a struck part, the oxygen system and the turbosupercharger
// with their hits, and the direction and rotation helpers the explosions
// orient their effects with.
#include "platform/physics/AnimatedObject.h"
#include "platform/physics/DynamicBody.h"
#include "platform/physics/PipelineSystem.h"

#include <cstdint>

namespace Kestrin
{
// The part a hit struck, by the name of its collision convex.
struct SUnitPart : CName
{
};

// The crew's oxygen system of a type that gives "oxygen_system = 1": the
// flow to the masks (open at creation), the breath indicator the crew's
// breathing moves, and the leaks of hits: each hit opens one, and the
// supply (0..1) runs down by kLossPerHole a second per leak; an empty
// supply gives no flow.
class COxygenSystem
{
public:
    static constexpr double kLossPerHole = 0.002;
    double getOxygenFlow() const { return m_dSupply > 0 ? m_dFlow : 0; }
    void setOxygenFlow(double flow) { m_dFlow = flow > 0 ? flow : 0; }
    // The valve to the masks: the flow it is set to, whatever the supply.
    double getOxygenValve() const { return m_dFlow; }
    double getBreathIndicator() const { return m_dBreath; }
    void setBreathIndicator(double value) { m_dBreath = value; }
    void hit() { ++m_nHoles; }
    int32_t getHoles() const { return m_nHoles; }
    double getSupply() const { return m_dSupply; }
    void simulation(double dt);
    void repair()
    {
        m_nHoles = 0;
        m_dSupply = 1;
    }
    // Field repair: value 0..1 (Repair.cpp); leaks need it.
    bool isNeedToRepair() const { return m_nHoles > 0; }
    void repair(double value);

private:
    double m_dFlow = 1;
    double m_dBreath = 0;
    int32_t m_nHoles = 0;
    double m_dSupply = 1;
};

// The turbosupercharger of a piston engine and its exhaust manifold: each
// hit halves what is left of it (1 whole).
class CTurboSupercharger
{
public:
    void turboSuperchargerHit() { m_dTurbo *= 0.5; }
    void exhaustManifoldHit() { m_dManifold *= 0.5; }
    double getTurboLife() const { return m_dTurbo; }
    double getManifoldLife() const { return m_dManifold; }
    // Its rotor as the model shows it (not animated unless the model says).
    const CAnimatedRotationObject* getConstPointerToRotor() const { return &m_Rotor; }
    // Its rotor's speed: no engine of this model drives one, so 0.
    double getRPM() const { return 0.0; }

private:
    CAnimatedRotationObject m_Rotor;
    double m_dTurbo = 1;
    double m_dManifold = 1;
};

class CDirectionMethods
{
public:
    // Azimuth (rad, from +x towards +z, about the vertical y) and elevation
    // (rad, positive up) of a vector; both 0 for a zero vector.
    static void calcAzimuthAndElevationByVector3D(const double v[3], double& azimuth, double& elevation);
};

} // namespace Kestrin
