// The crew's small cues and the aircraft's small setters: why the pilot
// wants his goggles, the 20-second heartbeat bit, who a person aboard is
// credited to, and the rotation arguments of a turning part.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "objects/Bot.h"
#include "objects/TypeCodes.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/AnimatedObject.h"
#include "platform/physics/DebugInfo.h"

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The goggles go on in flight after this long (s) or rolling faster (m/s).
constexpr double kGlassesFlightTime = 3.0;
constexpr double kGlassesRollingSpeed = 1.0;
// The heartbeat flips this often (s).
constexpr double kHeartbeatPeriod = 20.0;
constexpr uint16_t kHeartbeatFlags = 2;
} // namespace

bool CPlane::checkReasonToPutOnProtectiveGlasses() const
{
    if (isNetReplica())
    {
        int32_t bits = 0;
        getCommandI(CMD_PLANE_ENGINE_BITS, &bits);
        for (int32_t e = 0; e < m_nEngines; ++e)
            if (static_cast<uint32_t>(bits) & (1u << (kEngineRunningBit + e)))
                return true;
        if (!m_bNetOnGround)
            return true;
    }
    else
    {
        for (int32_t e = 1; e <= m_nEngines; ++e)
            if (getEngineState(e) == 1)
                return true;
        if (!m_pAeroplane)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__,
                                     PlaneFunction::kCheckGlassesReason, PlaneText::kAirplaneNull,
                                     getModelName().c_str());
        else if (m_pAeroplane->getInFlightTimer() > kGlassesFlightTime)
            return true;
    }
    const float* v = getVelocity();
    return double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2] >
           kGlassesRollingSpeed * kGlassesRollingSpeed;
}

void CPlane::stepHeartbeatBit(double dt)
{
    if (isNetReplica())
    {
        int32_t bits = 0;
        getCommandI(CMD_PLANE_STATE_BITS, &bits);
        m_bHeartbeat = (static_cast<uint32_t>(bits) & PLANE_STATE_TOGGLE_20S) != 0;
        return;
    }
    m_dHeartbeatTimer += dt;
    if (m_dHeartbeatTimer < kHeartbeatPeriod)
        return;
    m_dHeartbeatTimer = 0;
    m_bHeartbeat = !m_bHeartbeat;
    setCommandBits(CMD_PLANE_STATE_BITS, m_bHeartbeat ? PLANE_STATE_TOGGLE_20S : 0, PLANE_STATE_TOGGLE_20S,
                   kHeartbeatFlags);
}

int32_t CPlane::getOwnerId() const
{
    return getBodyOwnerId() >= 0 ? getBodyOwnerId() : getGID();
}

bool CPlane::attachChild(CPhysicsBody* child, int32_t siteId)
{
    if (child && child->getType() == GOT_BOT && dynamic_cast<CBot*>(child))
        child->setBodyOwnerId(getOwnerId());
    return CControlled::attachChild(child, siteId);
}

void CPlane::pushRotationAnimationArgs(TAnimationVals* list, const Kestrin::CAnimatedRotationObject* object)
{
    if (!object || !object->isAnimation())
        return;
    int32_t first = -1, second = -1;
    object->getRotationAnimationArgs(first, second);
    const auto value = static_cast<float>(object->getDrawArg());
    // The first turns round and round: smoothed the short way across 1.
    if (first >= 0)
        animationArg_push_back(list, first, value, ANIMVAL_CYCLIC);
    if (second >= 0)
        animationArg_push_back(list, second, value, 0);
}
} // namespace SimulationSystem
