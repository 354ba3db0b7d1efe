/*
 * Picks an ammunition set in one pass over the gun's sets: a requested type ends the pass at once,
 * otherwise the armour ranking and the two soft-target types are collected side by side and the
 * target's armour decides between them afterwards. The functions keep no state, so the caller
 * supplies current penetration figures and can use penetrationStillValid to tell when those need
 * computing again.
 */
#include "ai/ground/platformturret/ShellChoice.h"

#include "ai/ground/platformturret/PlatformTurretIds.h"

namespace AI
{
int32_t shellRank(int32_t type)
{
    switch (type)
    {
    case 1: return 10;
    case 4: return 9;
    case 2: return 8;
    case 3: return 7;
    case 7: return 6;
    case 5: return 5;
    case 6: return 4;
    default: return 0;
    }
}

SShellChoice chooseShellSet(const SShellSet* sets, int32_t count, int32_t current, int32_t requested, float armour)
{
    int32_t set6 = -1, set5 = -1, last = -1;
    SShellChoice running;
    // A running choice that does not penetrate gives way to any ranked
    // shell that does.
    int32_t runningRank = 0;
    for (int32_t i = 0; i < count && i < 8; ++i)
    {
        const SShellSet& s = sets[i];
        if (s.type < 0 || !s.hasRounds)
            continue;
        // Returned before penetration is looked at, so an ordered shell is taken even if it cannot
        // pierce the target.
        if (requested > 0 && requested == s.type)
            return {i, s.type};
        // Kept out of the ranking: against hard armour this type is only a fallback.
        if (s.type == kShellSoftPreferred)
        {
            set6 = i;
            last = i;
            continue;
        }
        if (s.type == kShellSoftSecond)
            set5 = i;
        const bool penetrates = s.penetration > kPenetrationMargin * armour;
        // The strict comparison keeps the earlier of two sets with equal rank.
        if (penetrates && shellRank(s.type) > runningRank)
        {
            running = {i, s.type};
            runningRank = shellRank(s.type);
        }
        else if (!penetrates && running.set < 0)
            running = {i, s.type};
        last = i;
    }

    // Armour of exactly 5 is already hard. A soft target also takes the ranked choice when neither
    // soft type has rounds.
    if (armour >= kHardArmour || (set5 < 0 && set6 < 0))
    {
        if (running.set >= 0)
            return running;
        if (set6 >= 0)
            return {set6, kShellSoftPreferred};
        // Reached when the sets with rounds penetrate but have rank 0, so none became the running
        // choice.
        if (last >= 0)
            return {last, sets[last].type};
        return {};
    }
    // A soft target: the preferred high-explosive set, kept when it is
    // already loaded.
    (void)current;
    if (set6 >= 0)
        return {set6, kShellSoftPreferred};
    // set5 is valid here, because the case of both being absent was handled above.
    return {set5, kShellSoftSecond};
}

int32_t findSetForShellType(const SShellSet* sets, int32_t count, int32_t current, int32_t type)
{
    if (type <= 0)
        return -1;
    // The loaded set holds the shell already.
    if (current >= 0 && current < count && current < 8 && sets[current].type == type && sets[current].hasRounds)
        return -1;
    for (int32_t i = 0; i < count && i < 8; ++i)
        if (sets[i].type == type && sets[i].hasRounds && i != current)
            return i;
    return -1;
}

bool penetrationStillValid(float lastDistance, float distance)
{
    if (!(lastDistance > 100.0f || distance > 100.0f))
        return true;
    // Computed at 1000 m, the value serves between 800 m and 1200 m, both ends excluded.
    return distance > 0.8f * lastDistance && distance < 1.2f * lastDistance;
}
} // namespace AI
