// The AI pilot's control outputs: the throttle limits of the situation and
// the regulator outputs written into the control values once per step.
#include "ai/plane/pilot/ControlOutputs.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/ObjectGroup.h"

namespace AI
{
using namespace SimulationSystem;

namespace
{
// These kinds are kept clear of both the cruise limit and the leader's limits, so an aircraft that
// is rolling, lifting off or touching down can use the whole range the defaults give. A kind not
// listed, OTHER included, counts as ordinary flight.
bool isTakeOffLandingOrTaxiing(EManeuverKind kind)
{
    switch (kind)
    {
    case EManeuverKind::TAKE_OFF_AGAINST_WIND:
    case EManeuverKind::TAKE_OFF_FROM_AIRFIELD:
    case EManeuverKind::LANDING:
    case EManeuverKind::TAXIING:
    case EManeuverKind::TAXIING_ASIDE:
    case EManeuverKind::TAXIING_TO_HANGAR:
        return true;
    default:
        return false;
    }
}

// ATTACK_AREA is named on top of the target attacks because an area attack needs the same freedom
// of throttle; `breakOffIfAsked` tests `isTargetAttackKind` alone.
bool isAttack(EManeuverKind kind)
{
    return isTargetAttackKind(kind) || kind == EManeuverKind::ATTACK_AREA;
}
} // namespace

// Starts from the defaults of SThrottleLimits, narrows them by the aircraft's role in its flight,
// and lets an attack lift the rate limit last.
CPlaneAI::SThrottleLimits CPlaneAI::getThrottleLimits() const
{
    SThrottleLimits limits;
    const CManeuver* current = getCurrentManeuver();
    const EManeuverKind kind = current ? current->getKind() : EManeuverKind::OTHER;
    // An emergency, a gun attack, no current maneuver or no profile leaves the default limits
    // standing.
    if (!m_pEmergency && !m_bGunAttack && current && m_pProfile)
    {
        const SPlaneAIProfile& p = *m_pProfile;
        const IObjectGroup* group = getPlaneSharedGroup(getAircraft());
        // `pickLeaderOrTarget` gives null for the leader itself but also for an aircraft without a
        // group, so the size test is needed to tell a leader from a single aircraft. A bomber
        // escorting another aircraft follows that one and so does not lead.
        const bool leadsFlight = !pickLeaderOrTarget() && group && group->getGroupSize() >= 2;
        if (!leadsFlight)
        {
            // A single aircraft or a wingman cruises below its limit.
            if (!isTakeOffLandingOrTaxiing(kind) && !isAttack(kind))
            {
                limits.upper = p.cruiseThrottleLimit;
                limits.rateLimited = true;
            }
        }
        else if (!isTakeOffLandingOrTaxiing(kind))
        {
            // A leader keeps power in hand for its wingmen.
            limits.lower = p.wingLeaderThrottleLowLimit;
            // The leader's ceiling is a share of the cruise limit: a limit of 0.9 with a factor of
            // 0.9 gives 0.81.
            limits.upper = p.cruiseThrottleLimit * p.wingLeaderThrottleUpLimit;
            limits.rateLimited = true;
        }
    }
    // This has to come after the role limits, because it clears the rate limit a leader was just
    // given. A leader's lower and upper bounds stay in force during its attack.
    if (m_bGunAttack || isAttack(kind))
    {
        limits.boostAllowed = true;
        limits.rateLimited = false;
    }
    return limits;
}

// Gathers the regulator outputs, the profile's limits and the flight state, and has
// `computeControlOutputs` turn them into positions, starting from those of the step before.
void CPlaneAI::applyControlOutputs(float dt)
{
    CPlane* aircraft = getAircraft();
    SControlOutputInputs in;
    in.dt = dt;
    in.roll = m_aRegulators[REG_ROLL].getOutput();
    in.pitch = m_aRegulators[REG_PITCH].getOutput();
    in.yaw = m_aRegulators[REG_YAW].getOutput();
    in.speed = m_aRegulators[REG_SPEED].getOutput();
    in.brakes = m_aRegulators[REG_WHEEL_BRAKES].getOutput();
    in.brakeLeft = m_aRegulators[REG_WHEEL_BRAKE_LEFT].getOutput();
    in.brakeRight = m_aRegulators[REG_WHEEL_BRAKE_RIGHT].getOutput();
    in.rollRange = m_Settings.rollRange;
    in.yawRange = m_Settings.yawRange;
    in.pitchRange = m_Settings.pitchRange;
    in.speedRange = m_Settings.speedRange;
    // Without a profile these inputs keep the defaults of SControlOutputInputs.
    if (const SPlaneAIProfile* p = m_pProfile.get())
    {
        in.needFilter = p->needFilter;
        in.minStickMoveTime = p->minStickMoveTime;
        in.maxStickMoveTime = p->maxStickMoveTime;
        in.minStickMoveCAS = p->minStickMoveCAS;
        in.maxStickMoveCAS = p->maxStickMoveCAS;
        in.minAttackAngle = p->minAttackAngle;
        in.maxAttackAngle = p->maxAttackAngle;
        in.minNegativeAttackAngle = p->minNegativeAttackAngle;
        in.maxNegativeAttackAngle = p->maxNegativeAttackAngle;
        in.brakePitchMax = p->brakePitchMax;
        in.brakePitchMin = p->brakePitchMin;
        in.brakeLimMin = p->brakeLimMin;
        in.pitchLead = p->pitchLead;
    }
    in.cas = getCAS();
    in.attackAngle = getAttackAngle();
    in.attackAngleRate = m_fMeanAoARate;
    if (aircraft)
    {
        in.rollRate = getOwnRollRate();
        in.pitchAngle = aircraft->getPitch();
        in.pitchRate = getOwnPitchRate();
        in.boostOn = aircraft->isEngineBoostOn(1);
    }
    const SThrottleLimits limits = getThrottleLimits();
    in.throttleLower = limits.lower;
    in.throttleUpper = limits.upper;
    in.boostAllowed = limits.boostAllowed;
    in.throttleRateLimited = limits.rateLimited;
    in.groundGains = m_bGroundGains;
    in.emergency = m_pEmergency != nullptr;

    SControlPositions last;
    last.roll = m_fLastRoll, last.yaw = m_fLastYaw, last.pitch = m_fLastPitch, last.throttle = m_fLastThrottle;
    const SControlPositions out = computeControlOutputs(in, last);
    // The positions are kept before the axis signs are applied, so that the next step starts from
    // values in the same sense as the regulator outputs. Boost and brakes are not carried over.
    m_fLastRoll = out.roll, m_fLastYaw = out.yaw, m_fLastPitch = out.pitch, m_fLastThrottle = out.throttle;
    m_Controls.setAxis(AIControl::kRoll, kRollAxisSign * out.roll);
    m_Controls.setAxis(AIControl::kYaw, out.yaw);
    m_Controls.setAxis(AIControl::kPitch, kPitchAxisSign * out.pitch);
    m_Controls.setAxis(AIControl::kThrottle, out.throttle);
    m_Controls.setButton(AIControl::kBoost, out.boost);
    m_Controls.setAxis(AIControl::kWheelBrakes, out.brakes);
    m_Controls.setAxis(AIControl::kWheelBrakesLeft, out.brakeLeft);
    m_Controls.setAxis(AIControl::kWheelBrakesRight, out.brakeRight);
}
} // namespace AI
