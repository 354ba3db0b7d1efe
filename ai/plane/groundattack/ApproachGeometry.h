#pragma once
// The geometry of a ground attack, apart from the aircraft: the weapon
// mode of a payload variant, the entry height of the shallow dive, the
// lateral offset of a flight's rocket runs, the approach heading over the
// target's ground and the approach points of the legs.
#include <cstdint>
#include <functional>

namespace AI
{
struct SPlaneAIProfile;

// The approach heading: a horizontal unit direction, the side to its
// right, and the ground's slopes (degrees) past the target along each.
struct SApproachFrame
{
    float direction[3] = {0, 0, 1};
    float side[3] = {1, 0, 0};
    float alongSlope = 90, sideSlope = 90;
};

struct SWeaponMode
{
    bool deep = false, shallow = false;
};

// A variant listed in "DeepDiveWeaponSet" dives deep unless the climb to
// "DiveBombAltitude" takes longer than the time limit (s), then shallow; a
// variant in "ShallowDiveWeaponSet" dives shallow; any other flies level.
SWeaponMode chooseWeaponMode(const SPlaneAIProfile& p, float timeLimit, int32_t variant, float climbSeconds);
// The shallow dive's entry height (m) from 41 degrees on: the exit height,
// the dive at the speeds of the profile and the pull-out's height loss.
float shallowEntryHeight(const SPlaneAIProfile& p);
// The height above the target (m) a shallow dive of theta degrees starts
// from below 41 degrees: 400 at 10 degrees to 2000 at 80.
float shallowStartHeight(float theta);
// The approach leg's lateral offset: the radius, and for rocket runs
// (n - 1) x 150 m more to alternate sides by the slot n (1 on).
float lateralOffset(float radius, bool rockets, int32_t slot);

// Ground height under (x, z).
using TGroundHeight = std::function<float(float x, float z)>;
// The heading: the target's horizontal motion unit (zero when it stands)
// while the wind value is below 10, else the wind vector reversed (or not
// when followWind) while its value exceeds 0.1, else of the 72 headings
// 5 degrees apart the first whose two slopes no later heading beats.
SApproachFrame chooseApproachFrame(const float target[3], const float motion[3], float windValue,
                                   const float wind[3], bool followWind, const TGroundHeight& ground);

// The sight line from the aircraft at to the target T.
struct SSightGeometry
{
    float hT = 0;         // height above the target
    float r = 0;          // horizontal distance
    float u[3] = {0, 0, 0}; // horizontal unit toward the target
    float c = 0;          // cosine of the bearing
    float b = 0;          // signed bearing (degrees)
};
SSightGeometry sightGeometry(const double at[3], const float target[3], const float heading[3]);

// What an approach point depends on.
struct SApproachInputs
{
    float target[3] = {0, 0, 0};
    SApproachFrame frame;
    float distance = 0, radius = 0; // "ApproachDistance", "ApproachRadius"
    float approachHeight = 0;
    float ownHeight = 0; // world y of the aircraft
    int32_t slot = 0;    // place in the group (1 on, 0 alone)
    bool rockets = false, deep = false, shallow = false, cluster = false;
    float diveBombAltitude = 0, theta = 45, entryHeight = 0;
};
// The point of the approach leg flown toward the attack run.
void legApproachPoint(const SApproachInputs& in, float out[3]);
// The point of a new approach after a pull-out.
void newApproachPoint(const SApproachInputs& in, float out[3]);
} // namespace AI
