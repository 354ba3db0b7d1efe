#pragma once
// The physics engine's flying models as balloons use them: the aeroplane
// interface (terrain, atmosphere, its dynamic body and the items forces act
// on, the distance to the ground ahead) and the tethered balloon with its
// three kinds. A balloon model knows the envelope's weight, inertia and
// drag; the caller adds buoyancy, cord and contact forces each step as the
// external force and moment of the first item (the body itself). The drag
// area shrinks as the envelope empties.
#include "platform/physics/DynamicBody.h"

#include <cstdint>
#include <vector>

namespace Kestrin
{
class CAtmosphere;
class CEarth_Terrain;

// What a model starts from: where and how it lies. Default: at the origin,
// level, at rest.
struct SDebris
{
    double m_Position[3] = {0, 0, 0};
    double m_Orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double m_Velocity[3] = {0, 0, 0};
};

class CAeroplane
{
public:
    virtual ~CAeroplane() = default;

    virtual void init(const SDebris& debris);
    virtual void simulation(double dt) = 0;

    // Not owned; either may be null.
    void setTerrain(CEarth_Terrain* terrain) { m_pTerrain = terrain; }
    void setAtmosphere(CAtmosphere* atmosphere) { m_pAtmosphere = atmosphere; }
    CEarth_Terrain* getTerrain() const { return m_pTerrain; }
    CAtmosphere* getAtmosphere() const { return m_pAtmosphere; }
    CDynamicBody* getPointerToDynamicBody() { return &m_Body; }
    const CDynamicBody* getPointerToDynamicBody() const { return &m_Body; }
    // The objects forces are set on; the first is the dynamic body.
    const std::vector<CSimpleObject*>& getPointersToItems() { return m_Items; }
    // The least height of the body above the general surface, now and
    // where its velocity takes it within time seconds (negative below it).
    double getClosestDistanceToTerrainGeneralSurfaceWithMaxRoughnessDuringTheTime(double time) const;

protected:
    CAeroplane();

    CDynamicBody m_Body;
    std::vector<CSimpleObject*> m_Items;
    CEarth_Terrain* m_pTerrain = nullptr;
    CAtmosphere* m_pAtmosphere = nullptr;
};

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

    void init(const SDebris& debris) override;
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
