#pragma once
// How a tank gunner picks his shell: the commander's shell when the gun
// holds it; against armour the best ranked shell that penetrates it; 
// against soft targets the high-explosive sets (type 6, else 5). And when
// a shell's penetration must be computed again for a new distance.
#include <cstdint>

namespace AI
{
// One ammunition set of the gun as the choice sees it.
struct SShellSet
{
    int32_t type = -1;       // -1: no shell type
    bool hasRounds = false;
    float penetration = 0;   // armour it penetrates at the target's distance
};

// The chosen set and its type; -1 for none.
struct SShellChoice
{
    int32_t set = -1;
    int32_t type = -1;
};

// Armour from which a target is hard; a shell penetrates above this
// times the target's armour.
constexpr float kHardArmour = 5.0f;
constexpr float kPenetrationMargin = 1.3f;

// The rank of a shell type against armour; 0 for an unranked type.
int32_t shellRank(int32_t type);

// The choice over up to eight sets; current is the gun's current set,
// requested the commander's shell order (-1 none).
SShellChoice chooseShellSet(const SShellSet* sets, int32_t count, int32_t current, int32_t requested, float armour);

// The set a shell order switches to: the first other set of that type
// with rounds; -1 for none, or when the loaded set holds that type and
// has rounds (the gun keeps its set).
int32_t findSetForShellType(const SShellSet* sets, int32_t count, int32_t current, int32_t type);

// The penetration computed at lastDistance still serves at distance:
// within 20 % either way, or both within 100 m.
bool penetrationStillValid(float lastDistance, float distance);
} // namespace AI
