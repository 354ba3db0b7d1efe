// The AI pilot's control step, in its order: the pilot's automation taken
// over, the damageability guard, the wreck rule, the overstress and spin
// watches, the angle-of-attack rate, the terrain lookout, the start record,
// the formations' blending, the bail-out, the maneuvers, the fire requests,
// the control outputs and the gains.
#include "ai/plane/pilot/EmergencyManeuvers.h"
#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAITexts.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "aircraft/Plane.h"

#include "characters/BotCharacter.h"

#include "objects/ApartPosts.h"
#include "objects/ObjectGroup.h"

#include "platform/core/Print.h"
#include "platform/core/Vararg.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <string>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Bytes of the pilot record the AI takes over: 0 to 11 and 15 to 17.
constexpr int32_t kSavedPilotBytes[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17};
constexpr int32_t kFirstSwitch = 1, kLastSwitch = 7;
// The damageability guard works above this height (m).
constexpr double kGuardHeight = 50;
// The wreck rule: on the ground, slower than this.
constexpr double kWreckHeight = 10;
constexpr float kWreckCAS = 50;
// Standby: only a moving (m/s) aircraft in the air (m).
constexpr float kStandbySpeed = 1;
constexpr double kStandbyHeight = 10;
// Bail-out: the pilot goes only above this height (m); the delay is 2 s
// plus up to 13 s (a damaged aircraft) or 3 s (a destroyed one).
constexpr double kBailOutHeight = 100;
constexpr float kBailOutRearm = -15;
constexpr float kBailOutDelay = 2, kBailOutDamagedSpread = 13, kBailOutDestroyedSpread = 3;
// The flight's phases the trace log names; an aircraft counts as on the
// ground below kPhaseGroundHeight (m) and as stopped below
// kPhaseStoppedSpeed (m/s).
enum class EFlightPhase : int32_t
{
    NONE = -1,
    TAKE_OFF,
    ROUTE,
    FORMATION,
    ATTACK,
    COVER,
    LANDING,
    LANDED,
};
constexpr double kPhaseGroundHeight = 10;
constexpr float kPhaseStoppedSpeed = 10;

const char* flightPhaseName(EFlightPhase phase)
{
    switch (phase)
    {
    case EFlightPhase::TAKE_OFF: return "take-off";
    case EFlightPhase::ROUTE: return "route";
    case EFlightPhase::FORMATION: return "formation";
    case EFlightPhase::ATTACK: return "attack";
    case EFlightPhase::COVER: return "cover";
    case EFlightPhase::LANDING: return "landing";
    case EFlightPhase::LANDED: return "landed";
    default: return "";
    }
}

const char* typeName(const CPlane& aircraft)
{
    return aircraft.getPlaneConfig().planeClass.c_str();
}

int32_t gidOf(const CPlane& aircraft) { return aircraft.getGID(); }
} // namespace

void CPlaneAI::control(float timeStep)
{
    const float dt = timeStep;
    // What the step reads of its aircraft holds until it returns.
    m_StepReadings = SStepReadings{true};
    struct SCloseReadings
    {
        SStepReadings& readings;
        ~SCloseReadings() { readings = SStepReadings{}; }
    } closeReadings{m_StepReadings};
    m_bVerticalSpeedMode = false;
    m_bTaxiing = false;
    CPlaneController::control(dt);
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return;
    capturePilotSettings(*aircraft);
    const SPlaneAIProfile* profile = getProfile();
    if (profile)
        guardDamageability(*aircraft, *profile);
    if (stopWreck(*aircraft))
        return;
    if (profile)
    {
        watchCollision(*aircraft, *profile);
        watchStructure(*aircraft, *profile);
        watchSpin(*aircraft, *profile);
    }
    trackAttackAngle(dt);
    if (!m_pVision)
        m_pVision = std::make_unique<CVision>(this);
    recordStart(*aircraft);
    m_pVision->update(dt);
    blendFormations(dt);
    if (IPlaneAIOrders* orders = getOrders())
        orders->stepWingmanSearch(dt, pickLeaderOrTarget() == nullptr);
    for (int32_t control = AIControl::kAllEnginesSwitch; control <= AIControl::kAllEnginesSwitch + AIControl::kEngines;
         ++control)
        m_Controls.setButton(control, AIButton::kIdle);
    bailOutStep(*aircraft, dt);
    maneuverStep(*aircraft, dt);
    fireRequestStep(dt);
    controlFlaps();
    applyControlOutputs(dt);
    updateRegulatorGains();
    if (m_uTickCount < kRandomThrottleTicks)
    {
        // The C library's generator: spreads the first ticks of a mission's aircraft.
        const double random = (std::rand() % 100) * 0.01;
        m_Controls.setAxis(AIControl::kThrottle, random);
    }
    ++m_uTickCount;
}

void CPlaneAI::simulate(float timeStep)
{
    CPlaneController::simulate(timeStep);
    if (m_bPilotDeathReported || !isActive() || !isInputBlocked() || isPilotAlive())
        return;
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return;
    m_bPilotDeathReported = true;
    report(m_bLossReported ? PlaneAIText::kPilotKilledAfterLoss : PlaneAIText::kPilotKilled, gidOf(*aircraft),
           typeName(*aircraft));
    m_bLossReported = true;
}

bool CPlaneAI::isPilotAlive() const
{
    const CBot* pilot = getControlledBody();
    return !pilot || pilot->getHealth() > 0;
}

bool CPlaneAI::canSimulateApart() const
{
    // A pilot flying a quiet aircraft (one whose own tick the workers take,
    // which holds only a single player's mission, an intact aircraft in
    // flight with idle guns and no stores) on a fly-to or a circle, with
    // nothing pending: its step reads the world and writes itself, its
    // schedule, its control values and its aircraft. What it prints goes
    // out after the pass (report); a climbing spiral's call to the flight
    // too. Everything else keeps the step serial: the first ticks (the
    // profile's load, the spread throttle of the C library's sequence), the
    // airfield dialogue, an emergency, a flight task, the wingman search's
    // step, fire requests, messages kept or a break-off, the collision
    // watch (the flight's picture), a maneuver parked or of another kind.
    if (!stepsControl() || !isArtificial() || isNetReplica() || getScriptInstance() || !m_pProfile ||
        m_bRecapture || m_uTickCount < kRandomThrottleTicks)
        return false;
    const SimulationSystem::ISimulationHost* host = getOwner();
    const CPlane* aircraft = getAircraft();
    if (!host || host->getNetworkMode() != 0 || !aircraft || !aircraft->stepsOnPool() || !aircraft->isEnabled())
        return false;
    const CAirfieldDialogue* dialogue = getAirfieldDialogue();
    if (!dialogue || dialogue->getAircraft() != aircraft || dialogue->m_bTakeoffActive || dialogue->m_bLandingActive)
        return false;
    if (m_pEmergency || m_pTaskSchedule || !m_FireRequests.empty() || !m_DeferredMessages.empty() ||
        m_bBreakOffPending || m_bCollisionWatch || m_fBailOutTimer >= 0 || m_bSteppingManeuvers)
        return false;
    const CManeuver* current = m_pMainSchedule->getCurrent();
    if (!current || m_pMainSchedule->getParked() ||
        (current->getKind() != EManeuverKind::FLY_TO && current->getKind() != EManeuverKind::FLY_AROUND))
        return false;
    // The orders are made on the first step; a pilot without them searches nothing.
    const bool followsNobody = pickLeaderOrTarget() == nullptr;
    return m_bOrdersMade && (!m_pOrders || m_pOrders->isWingmanSearchQuiet(host->getTimeStep(), followsNobody));
}

void CPlaneAI::report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = CVararg::format(format, args);
    va_end(args);
    postAfterApartStep([line = std::move(line)] { CGPrintf("%s", line.c_str()); });
}

void CPlaneAI::capturePilotSettings(CPlane& aircraft)
{
    // An aircraft whose physics pilot is not made yet has no settings to
    // take: they are taken on the first step it has one, or the AI would
    // fly (and later hand back) the record of a pilot that was not there.
    if (!m_bRecapture || !aircraft.getPilot())
        return;
    m_bRecapture = false;
    for (int32_t i = 0; i < 15; ++i)
        m_aSavedPilotBytes[i] = aircraft.getPilotFlag(kSavedPilotBytes[i]);
    m_dSavedDamageable = aircraft.getDamageable();
    // The AI flies with the automation on, the assists off.
    aircraft.setPilotFlag(0, 1);
    aircraft.setPilotAutomationSwitch(1, false);
    for (int32_t n = 2; n <= 6; ++n)
        aircraft.setPilotAutomationSwitch(n, true);
    for (int32_t n = 8; n <= 11; ++n)
        aircraft.setPilotFlag(n, 1);
    aircraft.setPilotAutomationSwitch(7, true);
    for (int32_t n = 15; n <= 17; ++n)
        aircraft.setPilotFlag(n, 0);
}

void CPlaneAI::restorePilotSettings(CPlane& aircraft)
{
    for (int32_t i = 0; i < 15; ++i)
    {
        const int32_t index = kSavedPilotBytes[i];
        if (index >= kFirstSwitch && index <= kLastSwitch)
            aircraft.setPilotAutomationSwitch(index, m_aSavedPilotBytes[i] != 0);
        else
            aircraft.setPilotFlag(index, m_aSavedPilotBytes[i]);
    }
}

void CPlaneAI::guardDamageability(CPlane& aircraft, const SPlaneAIProfile& profile)
{
    if (!(m_dSavedDamageable > 0))
        return;
    // Beyond its speed or pitch rate, a mishandled aircraft is not broken
    // by it; a badly damaged one is. A limit the profile lacks (0) is none.
    double wanted = 1;
    if (getOwnHeight() > kGuardHeight)
    {
        float tas[3];
        aircraft.getTrueAirSpeed_ocs(tas);
        if (profile.maxSpeed > 0 && tas[0] * kMsToKmhF > profile.maxSpeed)
            wanted = 0;
        else if (profile.turnRate[1] > 0 && getOwnPitchRate() > profile.turnRate[1])
            wanted = 0;
    }
    if (getOwnHealth() < profile.minStructureHealth)
        wanted = 1;
    if (wanted != aircraft.getDamageable())
        aircraft.setOptionsDamageable(wanted);
}

bool CPlaneAI::stopWreck(CPlane& aircraft)
{
    if (!(m_dSavedDamageable > 0) || getOwnHealth() > 0 ||
        !(getOwnHeight() < kWreckHeight) || !(getCAS() < kWreckCAS))
        return false;
    if (aircraft.getEngineState(1) == 1)
        m_Controls.setButton(AIControl::kAllEnginesSwitch, AIButton::kShutDown);
    if (!m_bWreckReported)
    {
        m_bWreckReported = true;
        report(PlaneAIText::kWreck, gidOf(aircraft), typeName(aircraft));
    }
    return true;
}

float CPlaneAI::safeHeight(const SPlaneAIProfile& profile, float roll, float pitch)
{
    if (pitch <= -45)
        return profile.maxSafeAltitudeVP;
    const float w = clamp01(std::fabs(roll) / 45);
    float c = (1 - w) * profile.maxSafeAltitude0 + w * profile.maxSafeAltitude45;
    if (pitch < -15)
    {
        const float v = clamp01((std::fabs(pitch) - 15) / 30);
        c = (1 - v) * c + v * profile.maxSafeAltitudeVP;
    }
    return c;
}

void CPlaneAI::watchCollision(CPlane& aircraft, const SPlaneAIProfile& profile)
{
    if (!m_bCollisionWatch || (m_pEmergency && m_pEmergency->getKind() == EManeuverKind::COLLISION_EVASION))
        return;
    IFlightTacticalPicture* picture = getFlightTacticalPicture(true);
    if (!picture)
        return;
    const SCollisionForecast threat = picture->getNearestAirCollision(kCollisionWatchRefresh);
    if (!threat.namesObject() || !(threat.time > 0 && threat.time < profile.collisionTimeTreshold))
        return;
    // Not with the nose down this near the ground.
    const float pitch = predictPitch();
    if (pitch < 10 && getOwnHeight() <= safeHeight(profile, predictRoll(), pitch))
        return;
    m_pEmergency = std::make_unique<CPlaneCollisionEvasion>(this, 0);
    report(PlaneAIText::kCollision, gidOf(aircraft), typeName(aircraft), threat.object.getId(), threat.time);
}

void CPlaneAI::watchStructure(CPlane& aircraft, const SPlaneAIProfile& profile)
{
    if (!profile.structureAlert || m_pEmergency)
        return;
    const Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
    const Kestrin::SInstruments* instruments = aeroplane ? aeroplane->getPointerToInstruments() : nullptr;
    const double ny = getLoadFactor();
    const float cas = getCAS();
    const double mach = instruments ? instruments->mach : 0.0;
    if (!(ny > profile.structureAlertNy || cas > profile.structureAlertTAS || mach > profile.structureAlertMach))
        return;
    m_pEmergency = std::make_unique<CPlaneBraking>(this, 0);
    report(PlaneAIText::kStructureAlert, gidOf(aircraft), typeName(aircraft), ny, cas, mach);
}

void CPlaneAI::watchSpin(CPlane& aircraft, const SPlaneAIProfile& profile)
{
    // Without the profile's stall rates there is nothing to compare with.
    if (m_pEmergency || !(profile.stallRollRate > 0) || !(profile.stallYawRate > 0))
        return;
    const float roll = getOwnRollRate(), yaw = getOwnYawRate();
    if (!(std::fabs(roll) > profile.stallRollRate && std::fabs(yaw) > profile.stallYawRate))
        return;
    m_pEmergency = std::make_unique<CPlaneSpinRecovery>(this, 0);
    report(PlaneAIText::kSpin, gidOf(aircraft), typeName(aircraft), roll, yaw);
}

void CPlaneAI::trackAttackAngle(float dt)
{
    const float a = getAttackAngle();
    const float rate = dt > 0 ? (a - m_fLastAoA) / dt : 0.0f;
    m_afAoARates[0] = m_afAoARates[1];
    m_afAoARates[1] = m_afAoARates[2];
    m_afAoARates[2] = std::isfinite(rate) ? rate : 0.0f;
    m_fMeanAoARate = (m_afAoARates[0] + m_afAoARates[1] + m_afAoARates[2]) / 3;
    m_fLastAoA = a;
}

void CPlaneAI::recordStart(CPlane& aircraft)
{
    if (m_Start.recorded || aircraft.getBodyTicks() <= 1)
        return;
    m_Start.recorded = true;
    const double* at = aircraft.getPosition();
    for (int k = 0; k < 3; ++k)
        m_Start.position[k] = static_cast<float>(at[k]);
    const double* m = aircraft.getWorldTransform();
    m_Start.heading = static_cast<float>(std::atan2(m[0], m[2])) * kRadToDeg;
    m_Start.groupPlace = getPositionInGroup();
    if (m_Start.groupPlace > 1)
        if (const IObjectGroup* group = getPlaneSharedGroup(&aircraft))
            m_Start.memberAhead = group->getGroupMember(m_Start.groupPlace - 2);
}

void CPlaneAI::blendFormations(float dt)
{
    const float step = m_Settings.formationBlendingTime > 0 ? dt / m_Settings.formationBlendingTime : 1.0f;
    m_Formation.weight = std::clamp(m_Formation.weight + step, 0.0f, 1.0f);
    for (SFormation& fading : m_FadingFormations)
        fading.weight -= step;
    m_FadingFormations.erase(std::remove_if(m_FadingFormations.begin(), m_FadingFormations.end(),
                                            [](const SFormation& f) { return f.weight <= 0; }),
                             m_FadingFormations.end());
}

void CPlaneAI::setFormation(int32_t type, int32_t variant)
{
    if (type == m_Formation.type && variant == m_Formation.variant)
        return;
    m_FadingFormations.push_back(m_Formation);
    m_Formation = SFormation{type, variant, 0};
}

void CPlaneAI::bailOutStep(CPlane& aircraft, float dt)
{
    if (m_fBailOutTimer >= 0)
    {
        m_fBailOutTimer -= dt;
        if (m_fBailOutTimer < 0)
        {
            const auto* pilot = dynamic_cast<const CBotCharacter*>(getControlledBody());
            const bool alive = pilot && isPilotAlive();
            const bool high = getOwnHeight() > kBailOutHeight;
            if (alive && high)
            {
                m_fBailOutTimer = kBailOutDone;
                const bool going = pilot->isBailingOut();
                m_Controls.setButton(AIControl::kEject, going ? AIButton::kIdle : AIButton::kPressed);
                if (going)
                    report(PlaneAIText::kBailOutRefused, gidOf(aircraft), typeName(aircraft),
                             PlaneAIText::kBailOutGoing);
                else
                    report(PlaneAIText::kBailOut, gidOf(aircraft), typeName(aircraft));
            }
            else
                report(PlaneAIText::kBailOutRefused, gidOf(aircraft), typeName(aircraft),
                         alive ? PlaneAIText::kBailOutTooLow : PlaneAIText::kBailOutNoPilot);
        }
    }
    const float health = getOwnHealth();
    if ((health <= 0 || aircraft.isOutOfAction()) && m_fBailOutTimer < kBailOutRearm)
    {
        const float u = Kestrin::CRandomizer::instance().getRandom();
        m_fBailOutTimer = kBailOutDelay + u * (health > 0 ? kBailOutDamagedSpread : kBailOutDestroyedSpread);
        report(PlaneAIText::kBailOutArmed, gidOf(aircraft), typeName(aircraft), m_fBailOutTimer);
        m_bLossReported = true;
    }
}

void CPlaneAI::maneuverStep(CPlane& aircraft, float dt)
{
    aircraft.setDesiredPoint(false, nullptr);
    if (m_pEmergency)
    {
        setSteppingManeuvers(true);
        m_pEmergency->update(dt);
        setSteppingManeuvers(false);
        handleDeferredMessages();
        if (m_pEmergency && m_pEmergency->status() == MANEUVER_FINISHED)
        {
            report(PlaneAIText::kEmergencyEnd, gidOf(aircraft), typeName(aircraft),
                     emergencyName(m_pEmergency->getKind()));
            m_pEmergency.reset();
        }
        return;
    }
    setSteppingManeuvers(true);
    if (m_pTaskSchedule)
    {
        if (IPlaneAIOrders* orders = getOrders())
            orders->stepFlightTask(dt);
    }
    else
        m_pMainSchedule->update(dt);
    setSteppingManeuvers(false);
    handleDeferredMessages();
    breakOffIfAsked();
    endAirAttackOnGround(aircraft);
    logFlightPhase(aircraft);
    if (m_pTaskSchedule)
        return;
    float velocity[3];
    aircraft.getVelocity_ocs(velocity);
    if (m_pMainSchedule->isEmpty() && !isObjectDisabled(&aircraft) && velocity[0] > kStandbySpeed &&
        getOwnHeight() > kStandbyHeight)
        pushStandby(aircraft);
}

void CPlaneAI::endAirAttackOnGround(CPlane& aircraft)
{
    const CManeuver* current = getActiveSchedule().getCurrent();
    if (!current || current->getKind() != EManeuverKind::ATTACK_AIR_TARGET || isPlaneMovingOrAirborne(&aircraft))
        return;
    if (IPlaneAIOrders* orders = getOrders())
        orders->takeOffFirst();
}

void CPlaneAI::logFlightPhase(CPlane& aircraft)
{
    const CManeuver* current = getCurrentManeuver();
    if (!current)
        return;
    const EManeuverKind kind = current->getKind();
    const bool onGround = getOwnHeight() < kPhaseGroundHeight;
    float v[3];
    aircraft.getVelocity_wcs(v);
    const bool stopped = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < kPhaseStoppedSpeed;
    const CPlane* leader = pickLeaderOrTarget();
    EFlightPhase phase = EFlightPhase::NONE;
    switch (kind)
    {
    case EManeuverKind::TAKE_OFF_AGAINST_WIND:
    case EManeuverKind::TAKE_OFF_FROM_AIRFIELD: phase = EFlightPhase::TAKE_OFF; break;
    case EManeuverKind::ATTACK_AIR_TARGET:
    case EManeuverKind::ATTACK_STATIC_TARGET:
    case EManeuverKind::ATTACK_GROUND_TARGET:
    case EManeuverKind::ATTACK_AREA: phase = EFlightPhase::ATTACK; break;
    case EManeuverKind::COVER_TARGET: phase = EFlightPhase::COVER; break;
    case EManeuverKind::LANDING:
    case EManeuverKind::LAND_AFTER_TARGET:
    {
        // Landed: down and slow after the landing (the run out, the taxi in).
        const bool landed = m_iLoggedPhase == static_cast<int32_t>(EFlightPhase::LANDED);
        const bool landing = m_iLoggedPhase == static_cast<int32_t>(EFlightPhase::LANDING);
        phase = landed || (landing && onGround && stopped) ? EFlightPhase::LANDED : EFlightPhase::LANDING;
        break;
    }
    default:
        // A route on the ground is a take-off still (a wingman's follows its
        // leader's); in the air a wingman keeps formation on its leader.
        if (isRouteKind(kind))
            phase = onGround ? EFlightPhase::TAKE_OFF : leader ? EFlightPhase::FORMATION : EFlightPhase::ROUTE;
        break;
    }
    const int32_t leaderId = phase == EFlightPhase::FORMATION && leader ? leader->getGID() : -1;
    if (phase == EFlightPhase::NONE || (static_cast<int32_t>(phase) == m_iLoggedPhase && leaderId == m_iLoggedLeader))
        return;
    m_iLoggedPhase = static_cast<int32_t>(phase);
    m_iLoggedLeader = leaderId;
    if (phase == EFlightPhase::FORMATION)
        report(PlaneAIText::kPhaseFormation, gidOf(aircraft), typeName(aircraft), leaderId);
    else
        report(PlaneAIText::kPhase, gidOf(aircraft), typeName(aircraft), flightPhaseName(phase));
}

void CPlaneAI::pushStandby(CPlane& aircraft)
{
    // The circle runs through the aircraft: its centre lies the radius
    // away along the horizontal lateral axis, at the aircraft's height. (A
    // wingman's standby is the cruise after its leader; until there is
    // one, a wingman circles as a leader does.)
    const float radius = m_Settings.standByRadius;
    const double* m = aircraft.getWorldTransform();
    double side[3] = {m[8], 0, m[10]};
    const double length = std::sqrt(side[0] * side[0] + side[2] * side[2]);
    if (length > 0)
        side[0] /= length, side[2] /= length;
    const double* at = aircraft.getPosition();
    const float centre[3] = {static_cast<float>(at[0] + side[0] * radius), static_cast<float>(at[1]),
                             static_cast<float>(at[2] + side[2] * radius)};
    const float speed = m_pProfile ? m_pProfile->minCruiseCAS : 0.0f;
    m_pMainSchedule->push(std::make_unique<CPlaneFlyAround>(this, 0, centre, speed, radius));
    report(PlaneAIText::kStandby, gidOf(aircraft), typeName(aircraft), centre[0], centre[1], centre[2], radius,
             speed);
}
} // namespace AI
