// Shared motion of the light debris pieces.
#include "world/TrashMotion.h"

#include "objects/MathHelpers.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/StepRandom.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/mission/PhysicsRandom.h"
#include "platform/win/Rand.h"
#include "platform/math/Transform.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kMaxTrashSpin = 4.0f;

// Both ends can occur: for -1 to 1, a draw of 0 gives -1 and a draw of RAND_MAX15 gives 1.
float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(win::rand()) / win::RAND_MAX15; }

using Math::cross;
} // namespace

void STrashFlightKeys::read(const CFGREADER& config)
{
    mass = config.GetVarFloat("mass", 0.1f);
    radius = config.GetVarFloat("radius", 0.2f);
    lifetime = config.GetVarFloat("lifetime", 2.0f);
    horizFriction = config.GetVarFloat("horiz_friction", 1.0f);
}

// Scales a random point of a cube to length 1, so directions towards the cube's corners come up
// more often than those along the axes. The zero vector has no direction and becomes the x axis.
void randomUnitVector(float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = uniform(-1.0f, 1.0f);
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            out[i] /= length;
    else
        out[0] = 1.0f, out[1] = out[2] = 0.0f;
}

void randomTrashOrientation(float quaternion[4])
{
    float u[3], w[3], z[3], x[3];
    randomUnitVector(u);
    randomUnitVector(w);
    cross(u, w, z);
    // The cross product of unit vectors is as long as the sine of their angle, 0.5 at 30 degrees,
    // so z needs scaling. x needs none, since u and z are already perpendicular unit vectors.
    normalize3f(z);
    cross(u, z, x);
    quaternionOfRows(x, u, z, quaternion);
}

// Axis and rate share one vector whose length is the rate; turnBySpin takes them apart again.
void randomTrashSpin(float spin[3])
{
    randomUnitVector(spin);
    const float speed = uniform(0.0f, kMaxTrashSpin);
    for (int i = 0; i < 3; ++i)
        spin[i] *= speed;
}

void turnBySpin(float q[4], const float spin[3], float dt)
{
    const float rate = std::sqrt(spin[0] * spin[0] + spin[1] * spin[1] + spin[2] * spin[2]);
    // Without spin there is no axis, and the division by rate below would fail.
    if (!(rate > 0))
        return;
    // Dividing the sine by rate also normalises the axis. Spin (0, 2, 0) over 0.5 s gives half =
    // 0.5 and the turn (0, 0.479, 0, 0.878).
    const float half = rate * dt * 0.5f, s = std::sin(half) / rate;
    const float d[4] = {spin[0] * s, spin[1] * s, spin[2] * s, std::cos(half)};
    // Built in a separate array because each component needs the old values of all four.
    const float out[4] = {q[3] * d[0] + q[0] * d[3] + q[1] * d[2] - q[2] * d[1],
                          q[3] * d[1] - q[0] * d[2] + q[1] * d[3] + q[2] * d[0],
                          q[3] * d[2] + q[0] * d[1] - q[1] * d[0] + q[2] * d[3],
                          q[3] * d[3] - q[0] * d[0] - q[1] * d[1] - q[2] * d[2]};
    for (int i = 0; i < 4; ++i)
        q[i] = out[i];
}

void quaternionOfRows(const float x[3], const float y[3], const float z[3], float quaternion[4])
{
    const float m[9] = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    quaternionFromRotation3f(m, quaternion);
}

uint32_t drawPhysicsRandom(ISimulationHost* host)
{
    MissionManagerSpace::Mission* mission = runningMissionOf(host);
    if (!mission)
        return 0;
    // On a worker, the step's own sequence (objects/StepRandom.h).
    return SimulationSystem::stepSharedRandom(mission->getPhysicsRandom());
}

bool settleOnGround(const MissionManagerSpace::DBLandscape* landscape, const double old[3], double position[3],
                    float lift)
{
    // The lift is part of the ground height in each comparison below, so a held piece rests at the
    // lifted height.
    auto ground = [&](double x, double z) {
        return (landscape ? landscape->getHeight(x, z, nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND) : 0.0f) +
               static_cast<double>(lift);
    };
    const double g = ground(position[0], position[2]);
    // Both ends are compared with the ground under the new position; if either is above it,
    // position stays untouched.
    if (!(g >= position[1] && g >= old[1]))
        return false;
    const double g0 = ground(old[0], old[2]);
    // The step already began on or under its own ground, so there is no crossing to find and the
    // piece is raised straight up.
    if (g0 >= old[1])
    {
        position[1] = g;
        return true;
    }
    const double den = (g - g0) - position[1] + old[1];
    // den is the old gap above the ground plus the new depth below it. Under a centimetre, the
    // piece is simply set on the ground.
    if (std::fabs(den) < 0.01)
    {
        position[1] = g;
        return true;
    }
    // The share of the step before the crossing. Falling from 1 to 0.8 while the ground rises from
    // 0.6 to 1.4 gives den = 1 and s = 0.4, and both are at 0.92 there. The horizontal move is cut
    // back by the same share.
    const double s = (old[1] - g0) / den;
    if (s > 0 && s < 1)
        for (int i = 0; i < 3; ++i)
            position[i] = old[i] + (position[i] - old[i]) * s;
    else
        position[1] = g;
    return true;
}
} // namespace SimulationSystem
