/*
 * Spots the moment a leader's gun fires and picks the candidate it points at. remember stores the
 * command values that hasFired compares against, so it must run first. pickAtBearing keeps no
 * state and works on the x and z plane only.
 */
#include "ai/ground/platformturret/LeaderGunWatch.h"

#include <cmath>

namespace AI
{
void CLeaderGunWatch::remember(int32_t leaderId, const float commands[kGunCommands])
{
    m_iLeaderId = leaderId;
    for (int32_t i = 0; i < kGunCommands; ++i)
        m_GunState[i] = commands[i];
}

bool CLeaderGunWatch::hasFired(const float commands[kGunCommands]) const
{
    // 0.2 rising to 0.5 counts as a shot; 0.5 falling to 0 does not.
    for (int32_t i = 0; i < kGunCommands; ++i)
        if (commands[i] != m_GunState[i] && commands[i] > kFiredValue)
            return true;
    return false;
}

int32_t CLeaderGunWatch::pickAtBearing(const double turret[3], const double forward[3],
                                       const std::vector<const double*>& candidatePositions)
{
    const double fl = std::sqrt(forward[0] * forward[0] + forward[2] * forward[2]);
    // A vertical gun has no bearing to compare.
    if (!(fl > 0))
        return -1;
    const double fx = forward[0] / fl, fz = forward[2] / fl;
    int32_t best = -1;
    double bestAngle = 0;
    for (size_t i = 0; i < candidatePositions.size(); ++i)
    {
        const double dx = candidatePositions[i][0] - turret[0], dz = candidatePositions[i][2] - turret[2];
        const double dl = std::sqrt(dx * dx + dz * dz);
        double dot = dl > 0 ? (dx * fx + dz * fz) / dl : 1.0;
        // Rounding can push the cosine just past 1, where acos gives NaN.
        dot = dot > 1.0 ? 1.0 : (dot < -1.0 ? -1.0 : dot);
        const double angle = std::acos(dot);
        if (best < 0 || angle < bestAngle)
        {
            best = static_cast<int32_t>(i);
            bestAngle = angle;
        }
    }
    return best >= 0 && bestAngle < kMaxBearing ? best : -1;
}
} // namespace AI
