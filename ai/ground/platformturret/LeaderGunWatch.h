#pragma once
// How a tank gunner ordered to fire at his leader's target finds it: he
// watches the leader's main gun (its commands 600 to 607) and, once it
// fires, takes the candidate nearest the leader gun's bearing, within 5
// degrees.
#include <cstdint>
#include <vector>

namespace AI
{
class CLeaderGunWatch
{
public:
    static constexpr int32_t kFirstGunCommand = 600;
    static constexpr int32_t kGunCommands = 8;
    // A command above this that changed means the gun fired.
    static constexpr float kFiredValue = 0.3f;
    // Candidates farther off the leader gun's bearing are not its target.
    static constexpr double kMaxBearing = 0.08726646; // 5 degrees

    // The leader's gun as seen now (values 0 where absent).
    void remember(int32_t leaderId, const float commands[kGunCommands]);
    // Some command differs from what was remembered and exceeds 0.3.
    bool hasFired(const float commands[kGunCommands]) const;

    // The candidate nearest the bearing of the leader's gun at turret
    // (its forward vector forward), or -1 when none lies within 5 degrees.
    static int32_t pickAtBearing(const double turret[3], const double forward[3],
                                 const std::vector<const double*>& candidatePositions);

    int32_t getLeaderId() const { return m_iLeaderId; }
    void setLeaderId(int32_t id) { m_iLeaderId = id; }

private:
    float m_GunState[kGunCommands] = {};
    int32_t m_iLeaderId = -1;
};
} // namespace AI
