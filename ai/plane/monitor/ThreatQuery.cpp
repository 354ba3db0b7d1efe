// The picture's threat query: which tracked enemy aircraft aim at the
// leader (and at one protected friend), and which one the leader aims at.
#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/monitor/PictureMath.h"

#include "aircraft/Plane.h"

#include <algorithm>

using SimulationSystem::CPhysicsBody;
using SimulationSystem::CPlane;

namespace AI
{
namespace
{
void velocityOf(const CPhysicsBody* body, float out[3])
{
    if (const auto* plane = dynamic_cast<const CPlane*>(body))
        plane->getVelocity_wcs(out);
    else
        std::copy(body->getVelocity(), body->getVelocity() + 3, out);
}

// How much the body at from aims at the body at to: the closing factor,
// scaled down beyond the reference distance.
float aimValue(const CPhysicsBody* from, const CPhysicsBody* to, float reference)
{
    float a[3], va[3], b[3], vb[3];
    positionOf(from, a);
    positionOf(to, b);
    velocityOf(from, va);
    velocityOf(to, vb);
    const float d = distanceBetween(from, to);
    return closingFactor(a, va, b, vb) * reference / std::max(d, reference);
}

void keepStronger(STargetEntry& entry, const CObjectRef& object, float value)
{
    if (value > entry.score)
    {
        entry.target = object;
        entry.score = value;
    }
}
} // namespace

const SThreatChain& CGroupTacticalPicture::getTargets(float interval, int32_t keyId)
{
    if (m_fThreatTimer > 0 && keyId == m_iThreatKey)
        return m_Threats;
    m_fThreatTimer = interval;
    m_iThreatKey = keyId;
    m_Threats = SThreatChain{};
    CPlane* leader = resolveLeader();
    if (!leader)
        return m_Threats;
    const CPhysicsBody* key = nullptr;
    if (keyId != -1)
        key = CObjectRef(m_pThread, static_cast<uint32_t>(keyId)).getPhysicsBody();
    for (const auto& [id, track] : m_Tracks)
    {
        const CPlane* enemy = track.object.getPlane();
        if (!enemy || enemy == leader || isObjectDisabled(enemy) || !areEnemies(leader, enemy))
            continue;
        keepStronger(m_Threats.strongest, track.object, aimValue(enemy, leader, m_fReferenceDistance));
        keepStronger(m_Threats.second, track.object, aimValue(leader, enemy, m_fReferenceDistance));
        if (key && key != enemy)
            keepStronger(m_Threats.toProtected, track.object, aimValue(enemy, key, m_fReferenceDistance));
    }
    return m_Threats;
}
} // namespace AI
