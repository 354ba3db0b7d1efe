#pragma once
// The small rigid body a ship moves by: mass, inertia moments about its own
// axes, a world position and velocity, an angular velocity about its own
// axes, force and torque accumulators, and an orientation whose rows are the
// hull's forward (x, along its length), up (y) and side (z, across the
// beam) axes in world coordinates. Forces are gathered through addForce and
// addLocalForce and integrated with explicit Euler steps by step; five
// ground probes (bow, beam +z, stern, beam -z, top) follow the ground under
// the hull. World metres, kilograms, newtons and seconds, y up.
#include "vehicles/TerrainProbe.h"

#include <cstdint>
#include <vector>

class CFGREADER;

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class ISimulationHost;

// One buoyancy point of the hull.
struct SBuoyancyPoint
{
    double local[3] = {0, 0, 0}; // hull frame
    double rest[3] = {0, 0, 0};  // the configured local position
    float massShare = 0;         // its share of the mass, kg
    float volume = 0;            // m^3, only falls
    float configuredVolume = 0;
    float floodingRate = 0;      // m^3/s lost while its section is destroyed
    float sinkingRate = 0;       // m^3/s lost by every point once the ship is lost
};

// One ground probe of the hull.
struct SGroundProbe
{
    float local[3] = {0, 0, 0};
    double world[3] = {0, 0, 0};
    float normal[4] = {0, 0, 0, 0}; // all zero until the probe has been placed
    STerrainProbe tracker;
    double groundHeight = 0;
    uint8_t noContact = 1; // more than 1 m above the ground
};

// The 3 x 3 inverse of in (row by row) by cofactors; false, out untouched,
// when the determinant is below the smallest normal float.
bool invertMatrix3(double out[9], const double in[9]);

class CPlatform
{
public:
    enum EProbe
    {
        PROBE_BOW = 0,
        PROBE_BEAM_PLUS = 1,
        PROBE_STERN = 2,
        PROBE_BEAM_MINUS = 3,
        PROBE_TOP = 4,
        PROBE_COUNT = 5,
    };
    // The clamp of "Cang".
    static constexpr float kMaxAngularDamping = 49.9f;

    CPlatform();
    virtual ~CPlatform() = default;

    // "Cang", "length", "height", "width", "mass", "axisInertion",
    // "TotalPoints" and "point%d"; places the probes.
    virtual void loadConfig(const CFGREADER* config);
    // Integrates one step (the water step first, in the floating platform).
    virtual void step(float dt);
    // A world force at a world point.
    virtual void addForce(const double force[3], const double point[3]);
    // A force and point given in hull axes.
    virtual void addLocalForce(const double force[3], const double point[3]);
    virtual void setPlatformPosition(const double position[3]);
    // A pure turn about the vertical by angle (radians).
    virtual void setPlatformHeading(double angle);

    // The five probes at the body transform (4 x 4, row by row, translation
    // in the fourth row); nothing without a landscape.
    void updateGroundProbes(float dt, ISimulationHost* host, const double transform[16]);
    // One of bow, beams and stern touches.
    bool isTouchingGround() const;

    // The world point of a hull-frame point, and a world vector in hull axes.
    void toWorld(const double local[3], double out[3]) const;
    void toWorldVector(const double local[3], double out[3]) const;
    void toLocalVector(const double world[3], double out[3]) const;
    // Velocity of the body at a world point.
    void velocityAt(const double point[3], double out[3]) const;
    // The body transform (4 x 4, rows forward, up, side, position).
    void getTransform(double out[16]) const;
    // The world angular velocity.
    void worldAngularVelocity(double out[3]) const;
    void clearAccumulators();

    const double* forward() const { return &m_Orientation[0]; }
    const double* up() const { return &m_Orientation[4]; }
    const double* side() const { return &m_Orientation[8]; }
    // Rows written directly (righting, resting on the ground).
    void setAxes(const double forward[3], const double up[3], const double side[3]);

    float m_fMass = 100;
    float m_Inertia[3] = {1, 1, 1};
    double m_Position[3] = {0, 0, 0};
    float m_Velocity[3] = {0, 0, 0};
    float m_AngularVelocity[3] = {0, 0, 0}; // about the hull's own axes
    double m_Force[3] = {0, 0, 0};          // world
    double m_Torque[3] = {0, 0, 0};         // hull axes
    double m_Orientation[16];               // rows: forward, up, side, zero
    double m_InverseOrientation[16];
    float m_fTotalVolume = 0;
    float m_fAngularDamping = 2;
    float m_fLength = 5;
    float m_fHeight = 5;
    float m_fWidth = 5;
    std::vector<SBuoyancyPoint> m_Points;
    SGroundProbe m_Probes[PROBE_COUNT];
    const MissionManagerSpace::DBLandscape* m_pProbeLandscape = nullptr; // fetched on first use

protected:
    void refreshInverse();
};
} // namespace SimulationSystem
