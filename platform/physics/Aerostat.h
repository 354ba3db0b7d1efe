#pragma once
// The tethered balloon of the physics engine with its three kinds: an
// aeroplane without a type (terrain, atmosphere, its dynamic body as the one
// item forces act on, the distance to the ground ahead) that steps itself.
// A balloon model knows the envelope's weight, inertia and drag; the caller
// adds buoyancy, cord and contact forces each step as the external force
// and moment of the first item (the body itself). The drag area shrinks as
// the envelope empties.
#include "platform/physics/Aeroplane.h"

#include <cstdint>
#include <vector>

namespace Kestrin
{
// The constants of one balloon kind.
struct SAerostatParameters
{
    double m_dMass;        // envelope, basket and crew, kg
    double m_Inertia[3];   // kg m² about the body axes
    double m_dDragArea;    // m², full envelope
    double m_dDragCoefficient;
    double m_dSpinDamping; // N m per rad/s
};

class CAerostat : public CAeroplane
{
public:
    explicit CAerostat(const SAerostatParameters& parameters);

    int32_t init(const SDebris& debris = SDebris()) override;
    // Weight, the drag of the air moving past (wind included), the spin
    // damping, and the caller's external force and moment. The body never
    // sinks below the general surface.
    void simulation(double dt) override;
    // Mends the envelope by amount (1: whole again); the gas is set apart.
    void repair(float amount);
    // The share of gas left, 0..1.
    void setGasLife(float life);
    float getGasLife() const { return m_fGasLife; }
    float getStructure() const { return m_fStructure; }
    const SAerostatParameters& getParameters() const { return m_Parameters; }
    // The drag area the envelope shows with the gas it holds.
    double getDragArea() const;

private:
    SAerostatParameters m_Parameters;
    float m_fGasLife = 1.0f;
    float m_fStructure = 1.0f;
};

// The kite balloon with three stabilising lobes.
class CAerostat_Caquot : public CAerostat
{
public:
    CAerostat_Caquot();
};
// The sausage-shaped kite balloon.
class CAerostat_Drachen : public CAerostat
{
public:
    CAerostat_Drachen();
};
// The small barrage balloon.
class CAerostat_M1_VLA : public CAerostat
{
public:
    CAerostat_M1_VLA();
};
} // namespace Kestrin
