#pragma once
// What the deep and the shallow dive share: the flight state a dive reads
// once a tick (the figures' state plus the body axes, the bomb-impact
// prediction, the wind and the target), the target's position and motion,
// the correction for a crossing target, the bomb releases queued at the
// drop, the notice to the flight and the leader's formation speed.
#include "ai/plane/combat/FigureFrame.h"
#include "ai/regulator/Curves.h"

#include "platform/math/Transform.h"

#include <cstdint>
#include <vector>

namespace AI
{
class CPlaneAI;

namespace dive
{
// The world's up: y.
inline constexpr float kUp[3] = {0, 1, 0};
// x limited to 0..1; not a number gives 0.
using ::clamp01;
// Two-point blends: y0 at x0, y1 at x1, linear or with the fraction raised.
float lin(float x0, float y0, float x1, float y1, float x);
float powBlend(float x0, float y0, float x1, float y1, float x, float exponent);
// v with y = 0, normalised; unchanged (but flattened) when of no length.
void hor(const float v[3], float out[3]);
// v normalised; unchanged when of no length.
void unit(const float v[3], float out[3]);
using Math::dot;
using Math::length3;
// The signed angle (degrees) between u and v about n.
float sAng(const float u[3], const float v[3], const float n[3]);
// The roll-rate damping term: -rate * min(|rate| / k, 1)^2.
float rollDamping(float rollRate, float k);
// The demand limit of a pitch or roll error: 5 * min(|e| / 15, 1).
float softLimit(float e);

// A predicted impact counts as near the aim point only when a prediction
// exists and lies within 5 km of it (squared horizontal distance).
constexpr float kNearSquared = 25000000;
bool isNear(bool predictionValid, const float impact[3], const float aim[3]);

// Seconds a bomb falls from h metres above its target, released with the
// aircraft's vertical speed vy; an aircraft below its target whose climb
// cannot carry the bomb that high gives the time of a radicand of 0.
float fallTime(float vy, float h);

// The bearing correction (degrees) toward a target crossing the line of
// sight: D the line of sight, vT the target's velocity, V the own, W the
// wing axis, hd the horizontal distance.
float crossingTargetCorrection(const float D[3], const float vT[3], const float V[3], const float W[3], float hd,
                               float attackDistance, float engageDistance);

// The lengths (s) of the bomb releases queued at a drop: one short press
// per bomb for a point or a salvo of all, a pair or up to three short ones
// before a long press for the salvos of two and four, else one long press.
constexpr float kBombPress = 0.05f;
constexpr float kBombHold = 3.0f;
std::vector<float> bombReleasePresses(int32_t bombs, bool pointTarget, bool salvoAll, bool salvo2, bool salvo4);
} // namespace dive

// The target of a dive: its position and velocity (m, m/s).
struct SDiveTarget
{
    bool found = false;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
};

// The flight state of one dive step.
struct SDiveInputs : SFigureInputs
{
    // Longitudinal, up and wing axes (rows of the world matrix, normalised).
    float F[3] = {1, 0, 0}, U[3] = {0, 1, 0}, W[3] = {0, 0, 1};
    float velocity[3] = {0, 0, 0}; // ground velocity
    float tasVy = 0;               // vertical component of the true airspeed
    // The bomb-impact prediction: valid, point, fall time.
    bool predictionValid = false;
    float impact[3] = {0, 0, 0};
    float fallTime = 0;
    float wind = 0; // the aircraft's wind value
    SDiveTarget target;
    int32_t skillLevel = 4;
    float maxClimbCAS = 0;
    int32_t bombs = 0;
    // Bomb-bay doors: present, open.
    bool hasBombDoors = false;
    bool bombDoorsOpen = false;
};

// The four demands of a dive step (degrees, m/s or km/h as fed).
struct SDiveDemands
{
    float roll = 0, pitch = 0, yaw = 0, speed = 0;
    bool verticalSpeed = false;
    bool fed = false;
};

// The sight of a dive step toward its aim point A: the horizontal miss of
// the predicted impact (and how fast it grows), whether the prediction is
// near, the reference direction (to the impact when near, else the
// heading), the line of sight and its horizontal part, the bearing hA with
// the crossing correction, and in the vertical plane of the wings the
// angles from the sight line to the impact (pTA) and to the nose (plTA).
struct SDiveSight
{
    float miss[3] = {0, 0, 0};
    float missH = 0, missRate = 0;
    bool near = false;
    float R[3] = {0, 0, 0}, hIP[3] = {0, 0, 0};
    float D[3] = {0, 0, 0}, Dhat[3] = {0, 0, 0}, hD[3] = {0, 0, 0};
    float hd = 0, hA = 0, pTA = 0, plTA = 0;
};
SDiveSight diveSight(const SDiveInputs& in, const float aim[3], const float lastMiss[3], float dt);
// The sideslip that swings the nose onto the sight line: the angle about
// the up axis from the line's part in the plane of R and the wings to R.
float lineYaw(const SDiveInputs& in, const SDiveSight& s);
// The demands to the roll, pitch, yaw and speed regulators, with the
// vertical-speed flag where the pitch demand is one.
void feedDive(const SDiveInputs& in, SDiveDemands& out, float dt);

// The target of an id (-1: the point, standing still): an aircraft's,
// vehicle's or tank's motion (with the body it rides on), none for others.
SDiveTarget resolveDiveTarget(const SimulationSystem::CPlane& aircraft, int32_t targetId, const float point[3]);
// The dive's flight state of the AI pilot's aircraft: the prediction is
// switched on and read; false without AI pilot, aircraft or profile.
bool readDiveInputs(CPlaneAI* ai, int32_t targetId, const float point[3], SDiveInputs& out);
// Bomb-bay doors of an aircraft: how many bays have them.
int32_t bombDoorsCount(const SimulationSystem::CPlane& aircraft);

// Appends the bomb releases of a drop to the AI pilot's fire requests.
void queueBombRelease(CPlaneAI& ai, int32_t bombs, int32_t targetId, bool salvoAll, bool salvo2, bool salvo4);
// A leader attacking a point tells every other member to release all
// stores, then itself once it has members.
void notifyFlightOfRelease(CPlaneAI& ai, int32_t targetId);
// Sends a flight task with two integers to the pilot of every other
// member of the AI pilot's group.
void tellFlight(CPlaneAI& ai, uint32_t kind, int32_t first, int32_t second);
// A leader's speed error (km/h): the top speed, easing to "ApproachCAS" as
// its farthest member falls 50 m behind its place.
float formationSpeedError(CPlaneAI& ai, float cas);
// The current first fire request, when it is a gun burst with time left,
// runs out now.
void stopGunBurst(CPlaneAI& ai);
// Whether a new fire request may start: the list is empty or its first
// request is a pause.
bool fireListFree(CPlaneAI& ai);
} // namespace AI
