#pragma once
// The few lines of motion that the light debris pieces share, whether game
// objects or batch items: the flight keys of the batch pieces, a random
// tumbling orientation and spin, the spin step of a quaternion, the
// quaternion of a frame, the mission's shared physics random draw and the
// landscape's ground height with its crossing of a step.
#include <cstdint>

class CFGREADER;

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class ISimulationHost;

// The motion every debris piece shares: gravity (m/s²), the spin kept per
// step, the speed (m/s) below which a settling piece stops, and the time
// (s) a piece keeps its launch speed.
constexpr float kTrashGravity = 9.8f;
constexpr float kTrashSpinDecay = 0.9999f;
constexpr float kTrashStopSpeed = 0.1f;
constexpr float kTrashFreeFlight = 0.1f;

// The flight keys of a batch debris piece: "mass" (0.1), "radius" (0.2 m),
// "lifetime" (2 s) and "horiz_friction" (1, the share of the drag taken
// across the vertical).
struct STrashFlightKeys
{
    float mass = 0.1f;
    float radius = 0.2f;
    float lifetime = 2.0f;
    float horizFriction = 1.0f;

    void read(const CFGREADER& config);
};

// A unit vector from components uniform in [-1, 1] (drawn with rand).
void randomUnitVector(float out[3]);
// The orientation of two random unit vectors u, w: y = u, z = unit(u x w),
// x = y x z; the quaternion (x, y, z, w) of the frame with those rows.
void randomTrashOrientation(float quaternion[4]);
// A random unit axis times a speed uniform in [0, 4] rad/s.
void randomTrashSpin(float spin[3]);
// quaternion = quaternion x (the turn by |spin| x dt about the unit spin axis).
void turnBySpin(float quaternion[4], const float spin[3], float dt);
// The quaternion (x, y, z, w) of the frame with rows x, y, z.
void quaternionOfRows(const float x[3], const float y[3], const float z[3], float quaternion[4]);
// The next state of the mission's shared physics random generator (of the
// step's own sequence on a worker, objects/StepRandom.h); 0 when the host
// has no mission.
uint32_t drawPhysicsRandom(ISimulationHost* host);

// A piece that moved from old to position this step against the ground
// (the landscape height query, no normal, flags 6) raised by lift: when
// both ends lie at or below the new ground, position goes back to where
// the step crossed the ground, or onto it. True when the ground holds it.
// Without a landscape the ground is at height 0.
bool settleOnGround(const MissionManagerSpace::DBLandscape* landscape, const double old[3], double position[3],
                    float lift);
} // namespace SimulationSystem
