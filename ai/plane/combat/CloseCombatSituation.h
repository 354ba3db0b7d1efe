#pragma once
// What the close-combat states read of a fight: the own aircraft and the
// target resolved anew, the distances and angles between them, and the
// tests that several states share (the threat test, the evasion options).
#include <cstdint>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
class CPlaneAI;
struct SPlaneAIProfile;

// The close-combat states' ids.
enum ECloseCombatState : int32_t
{
    CLOSE_COMBAT_NONE = 0,
    CLOSE_COMBAT_IDLE = 1,
    CLOSE_COMBAT_FINE_TURN_FIRE = 2,
    CLOSE_COMBAT_VERTICAL_APPROACH = 3,
    CLOSE_COMBAT_HORIZONTAL_APPROACH = 4,
    CLOSE_COMBAT_THREAT_EVASION = 5,
    CLOSE_COMBAT_SEARCH_LOOSE_TARGET = 6,
    CLOSE_COMBAT_GAIN_ALTITUDE = 7,
    CLOSE_COMBAT_COLLISION_EVASION = 8,
    CLOSE_COMBAT_TEST_MANEUVER = 9,
};

// The fight as one state sees it in one tick (metres, degrees, km/h; world
// y up).
struct SCombatSituation
{
    SimulationSystem::CPlane* own = nullptr;
    SimulationSystem::CPlane* target = nullptr;
    const SPlaneAIProfile* profile = nullptr;
    float D = 0;    // distance between the two
    float dH = 0;   // target y - own y
    float B = 0;    // bearing of the target, -180..180, negative to the left
    float beta = 0; // |B|
    float A = 0;    // angle between the own nose and the target, 0..180
    float h = 0;    // own height above the terrain
    float cas = 0;
    int32_t skill = 4; // 1 novice .. 4 ace; 0 reads as ace
    bool fighter = false;
    // Horizontal unit direction to the target and the own horizontal heading.
    float toTarget[3] = {0, 0, 0};
    float heading[3] = {1, 0, 0};

    bool atLeastNormal() const { return skill >= 2; }
    bool highOrAce() const { return skill >= 3; }
};

// The target of an id as an aircraft, or null.
SimulationSystem::CPlane* findTargetPlane(CPlaneAI* ai, int32_t targetId);
// False (and the situation partly filled) when the own aircraft or the
// target is missing, or the profile when it is needed.
bool readSituation(CPlaneAI* ai, int32_t targetId, SCombatSituation& out, bool needProfile = true);
// The AI pilot's skill as the states weigh it: 0 counts as ace.
int32_t combatSkill(const CPlaneAI& ai);
// The failed looks at the target after which a pilot of the combat skill
// has lost it; the search for a lost target counts on from there.
int32_t lostLookLimit(int32_t skill);
// The target's bearing from the own horizontal heading, -180..180,
// negative when heading x direction points up; 180 straight behind.
float bearingDeg(const float heading[3], const float direction[3]);
// The angle (degrees, 0..180) between two vectors of any length; 0 when
// either is zero.
float angleBetweenDeg(const float a[3], const float b[3]);
// True airspeed in km/h: the instruments of an own aircraft, the motion of
// a network copy.
float trueAirspeedKmh(const SimulationSystem::CPlane& plane);
// The angle between the target's nose and the direction from it to the
// own aircraft (degrees).
float targetAimAngleDeg(const SimulationSystem::CPlane& own, const SimulationSystem::CPlane& target);
// Whether the direction from the own aircraft to the target can be seen
// from the cockpit.
bool isTargetVisible(const SimulationSystem::CPlane& own, const SimulationSystem::CPlane& target);

// The target attacks the own aircraft: it points at it within a cone that
// closes from 45 degrees at a third of "AttackDistance" to nothing at a
// third of "EngageDistance", sits behind the wing line, nearer than
// "AttackDistance", while the own aircraft is slower than "MaxSpeed" and
// healthier than "MinStructureHealth".
bool isThreatenedBy(CPlaneAI* ai, const SimulationSystem::CPlane* target);

// The eight evasive figures in the order of their weights.
enum EEvasionOption : int32_t
{
    EVASION_SPLIT,
    EVASION_SPIRAL_DOWN,
    EVASION_SLIP,
    EVASION_SCISSORS,
    EVASION_SWING,
    EVASION_STALL_BARREL,
    EVASION_DEF_TURN,
    EVASION_DIVE,
    EVASION_OPTIONS
};
struct SEvasionWeights
{
    int32_t weight[EVASION_OPTIONS] = {};
    int32_t total() const;
};
SEvasionWeights evasionWeights(const SCombatSituation& s);
// The weighted draw of one rand() value (0..32767): the first index whose
// running sum reaches rand × total / 32767, none (-1) while that sum is 0.
int32_t pickEvasion(const SEvasionWeights& w, int32_t randValue);
// rand() in 0..32767 on every platform.
int32_t cRandom15();
} // namespace AI
