/*
 * Works out how fast a turret joint may turn from its kind of drive, the carrier's power bits and
 * the life of three damage groups. bindMovementGroups looks the groups up; until then they are
 * null and count as missing. getDriveFactor picks a factor and says whether the crew works the
 * joint by hand, and getJointDriveSpeed turns both into a speed.
 */
#include "turrets/TurretParts.h"

#include "turrets/Turret.h"
#include "turrets/TurretIds.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
float condition(const SDamageGroup* group)
{
    return group ? group->getLife() : 0.0f;
}
bool alive(const SDamageGroup* group)
{
    return condition(group) > 0.001f;
}
bool dead(const SDamageGroup* group)
{
    // A missing group is neither alive nor dead, so this test does not stop a turret that lacks
    // it.
    return group && condition(group) < 0.001f;
}
float share(const SDamageGroup* group)
{
    // Damage alone slows a drive to no less than half: life 1 gives 1, 0.5 gives 0.75 and 0 gives
    // 0.5. A full stop comes from the alive and dead tests.
    return (condition(group) + 1) / 2;
}
} // namespace

void CTurretMovementData::bindMovementGroups(CTurret* owner)
{
    m_pMovementOwner = owner;
    m_pTurnMain = owner ? owner->findByName("TurretTurnMain") : nullptr;
    m_pTurn = owner ? owner->findByName("TurretTurn") : nullptr;
    m_pGunTurn = owner ? owner->findByName("GunTurn") : nullptr;
}

bool CTurretMovementData::isTurnGroupIntact() const
{
    return !m_pTurn || 1.0f - condition(m_pTurn) > 0.001f;
}

float CTurretMovementData::getDriveFactor(const STurretJoint& joint, bool* manualOut) const
{
    const SDamageGroup* M = m_pTurnMain;
    const SDamageGroup* T = m_pTurn;
    const SDamageGroup* G = m_pGunTurn;
    const CPhysicsBody* parent = m_pMovementOwner ? m_pMovementOwner->getParent() : nullptr;
    const uint32_t power = parent ? static_cast<uint32_t>(parent->getCommandOrDefault(CMD_TURRET_POWER, 0)) : 0;
    const bool powerA = (power & 1) != 0;
    const bool powerB = (power & 2) != 0;
    const bool hand = joint.m_bHaveManualControl != 0;
    bool manual = false;
    // Reports manual as it stands at the call, so each branch must set it before it answers.
    auto answer = [&](float factor) {
        if (manualOut)
            *manualOut = manual;
        return factor;
    };
    auto turnShare = [&]() { return !T ? 1.0f : (alive(T) ? share(T) : 0.0f); };

    if (joint.m_bHaveSelfPowered)
    {
        if (joint.m_bGunMovement)
        {
            manual = hand;
            if (!G)
                return answer(1);
            return answer(alive(G) ? share(M) : 0);
        }
        if (!M)
            return answer(1);
        if (dead(T))
            return answer(0);
        if (alive(M))
            return answer(share(M));
        // The main drive is dead here, so the crew takes over by hand and the turn group sets the
        // factor.
        manual = true;
        if (!hand)
            return answer(0);
        return answer(turnShare());
    }
    if (joint.m_bHaveHydraulicControl)
    {
        // A gun joint without its damage group goes on to the traverse rules below.
        if (joint.m_bGunMovement && G)
        {
            if (powerA)
                manual = false;
            else
            {
                manual = hand;
                if (!hand)
                    return answer(0);
            }
            return answer(alive(G) ? share(G) : 0);
        }
        if (!powerA)
        {
            if (!hand)
                return answer(0);
            manual = true;
            return answer(1);
        }
        if (dead(T))
            return answer(0);
        if (!M)
            return answer(1);
        if (alive(M))
            return answer(share(M));
        if (!hand)
            return answer(0);
        manual = true;
        return answer(turnShare());
    }
    // Without a parent there is no power to read, and the joint is left to the hand rules at the
    // end.
    if (joint.m_bHaveElectroControl && parent)
    {
        const bool needHand = !powerA || !powerB;
        if (needHand && !hand)
            return answer(0);
        if (joint.m_bGunMovement)
        {
            manual = needHand;
            if (!G)
                return answer(1);
            return answer(alive(G) ? share(G) : 0);
        }
        if (dead(T))
            return answer(0);
        if (!needHand && !M)
            return answer(1);
        if (!needHand && alive(M))
            return answer(share(M));
        if (!hand)
            return answer(0);
        manual = true;
        return answer(turnShare());
    }
    if (!hand)
        return answer(0);
    manual = true;
    if (joint.m_bGunMovement && G)
        return answer(alive(G) ? share(G) : 0);
    return answer(turnShare());
}

double CTurretMovementData::getJointDriveSpeed(const STurretJoint& joint) const
{
    bool manual = false;
    const double factor = getDriveFactor(joint, &manual);
    double incline = 1;
    if (joint.m_dMaxInclineAngle > 0 && m_pMovementOwner)
    {
        // Element 5 is the y part of the turret's up axis, the cosine of its lean. The clamp keeps
        // a rounding excess from making acos return NaN. With a limit of 0.5 rad, a lean of 0.2
        // scales the speed by 0.6.
        const double i = std::acos(std::clamp(m_pMovementOwner->getWorldTransform()[5], -1.0, 1.0));
        incline = i > joint.m_dMaxInclineAngle ? 0.0 : 1 - i / joint.m_dMaxInclineAngle;
    }
    return factor * (manual ? joint.m_dManualAngularSpeed : joint.m_dAngularSpeed) * incline;
}
} // namespace SimulationSystem
