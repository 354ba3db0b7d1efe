/*
 * Derives floating, engine force, sounds and drawing from one depth value, which follows a dive
 * command. Move orders and smoke set the command; the depth step, run after the ship's own tick,
 * integrates it, shifts the buoyancy points and publishes the depth as a body command. A network
 * update takes the depth back from that command. Submerged is no stored state but a comparison of
 * depth with threshold, so sounds and wakes change over at the same depth.
 */
#include "vehicles/ships/Submarine.h"

#include "vehicles/ships/ShipIds.h"

#include "vehicles/LandObject.h"
#include "vehicles/VehicleDrive.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Brings win::rand(), 0 to 32767, down to 0 to about 0.1, a slight flicker added to the speed in
// the wake values.
constexpr float kTinyStep = 3.051851e-6f;
constexpr size_t kObjectiveY = 45; // f64: the objective's height in a scenario record
// A move order this far or less below the water level keeps the boat up.
constexpr double kSurfaceOrderDepth = 2;
} // namespace

CSubmarine::CSubmarine(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CShip(gid, networkType, owner, GOT_SUBMARINE)
{
}

bool CSubmarine::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // The submarine's own settings are read even if the ship's init fails, and its result is
    // passed on unchanged. Without a reader the member defaults stay.
    const bool result = CShip::init(reader, attributes);
    if (reader)
    {
        m_fMaxEngineForceSubmerged = reader->GetVarFloat("maxengineforcesubmerged", 1500000.0f);
        m_iPeriscopeTrailArg = reader->GetVarInt("perisctrailarg", 63235);
        m_iDiveSplashArg = reader->GetVarInt("splasharg", 500);
        // Never negative, because the depth is clamped to 0..m_fDiveInDepth and std::clamp needs
        // its bounds in order.
        m_fDiveInDepth = std::max(reader->GetVarFloat("diveindepth", 5.0f), 0.0f);
        m_fDiveInThreshold = reader->GetVarFloat("diveinthreshold", 3.0f);
        m_fDiveInSpeed = reader->GetVarFloat("diveinspeed", 0.3f);
        m_fEmersionSpeed = reader->GetVarFloat("emersionspeed", 0.3f);
    }
    return result;
}

void CSubmarine::update(float timeStep)
{
    CShip::update(timeStep);
    controlDepth(timeStep);
}

void CSubmarine::controlDepth(float dt)
{
    float d = 0;
    if (m_fDiveCommand > 0)
    {
        // With the defaults the boat sinks 0.3 m per second: it passes the 3 m threshold after 10
        // s and stops at 5 m after about 17 s.
        d = m_fDepth + m_fDiveCommand * m_fDiveInSpeed * dt;
        if (d > m_fDiveInThreshold)
        {
            m_fCurrentMaxEngineForce = m_fMaxEngineForceSubmerged;
            // Half the time step per step: the animation takes 2 s from 0 to 1 and starts once the
            // threshold is passed, not with the order.
            m_fDiveAnimation = std::min(m_fDiveAnimation + dt / 2, 1.0f);
        }
    }
    else
    {
        // The command is zero or negative here, so this subtracts depth; at exactly zero the boat
        // holds its depth.
        d = m_fDepth + m_fDiveCommand * m_fEmersionSpeed * dt;
        if (d < m_fDiveInThreshold)
        {
            m_fCurrentMaxEngineForce = m_fMaxEngineForce;
            m_fDiveAnimation = std::max(m_fDiveAnimation - dt / 2, 0.0f);
        }
    }
    // The points are set from their rest height, not from their last one, so the shift cannot add
    // up over the steps.
    m_fDepth = std::clamp(d, 0.0f, m_fDiveInDepth);
    for (SBuoyancyPoint& point : m_Points)
        point.local[1] = point.rest[1] + m_fDepth;
    setCommand(CMD_SUBMARINE_DEPTH, m_fDepth, 4);
}

void CSubmarine::networkUpdate(float timeStep, float delay)
{
    CShip::networkUpdate(timeStep, delay);
    float depth = 0;
    // The finite test is needed because std::clamp lets a NaN through. A missing or unusable value
    // keeps the last depth.
    if (commandFloat(*this, CMD_SUBMARINE_DEPTH, depth) && std::isfinite(depth))
        m_fDepth = std::clamp(depth, 0.0f, m_fDiveInDepth);
}

void CSubmarine::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    CShip::onMissionCommand(sourceKey, message);
    if (!message)
        return;
    const auto record = MissionManagerSpace::SWorldMessage::copyOf(message);
    if (record.getKind() != MISSION_CMD_MOVE)
        return;
    const double level = waterHeight(m_Position[0], m_Position[2], WATER_LEVEL);
    // With the water level at 0, an objective at -2 still surfaces the boat and one at -2.5 makes
    // it dive.
    if (record.getF64(kObjectiveY) + kSurfaceOrderDepth >= level)
        m_fDiveCommand = -1;
    else
    {
        m_fDiveCommand = 1;
        queueSoundCue(CUE_DIVE, 0.75f);
    }
}

void CSubmarine::onSmokeStarted()
{
    queueSoundCue(CUE_ALARM, 0.75f);
    // This replaces an earlier dive order but does not lock the boat up: a later deep move order
    // dives it again.
    m_fDiveCommand = -1;
}

void CSubmarine::updateSounds(float dt)
{
    (void)dt;
    // The boat's cue cool-downs do not run: each of cues 361 and 362 sounds
    // at most once, as the boat has always done.
    const bool surfaced = !isSubmerged();
    soundWaterAndCues(surfaced, 0);
    if (m_bSplashFlag && surfaced && horizontalSpeed() > 1)
        queueSoundCue(CUE_SPLASH, 1.0f);
    // Cleared even when no cue was queued, so a splash under water is not heard after surfacing.
    m_bSplashFlag = 0;
}

void CSubmarine::collectArgValues(TAnimationVals& list)
{
    // Calls CControlled directly, past CShip, and builds the ship's values itself, since many
    // depend on being submerged.
    CControlled::collectArgValues(list);
    collectSectionArgs(list);
    const bool submerged = isSubmerged();
    const float d = std::clamp((static_cast<float>(win::rand()) * kTinyStep + horizontalSpeed()) * 0.1f, 0.0f, 1.0f) *
                    m_fWakeIntensity;
    // The smoothed trails run on but are not shown.
    const float s = trailTarget(true);
    // The factors apply per call, not per second: a trail grows by 0.2 percent of the gap and
    // fades by 2 percent.
    m_fBackTrail += (s - m_fBackTrail) * (s > m_fBackTrail ? 0.002f : 0.02f);
    m_fFrontTrail += (s - m_fFrontTrail) * (s > m_fFrontTrail ? 0.002f : 0.02f);
    addAnimationVal(list, m_iNavLightsArg, submerged ? 0.0f : navLightsValue(), 0);
    addAnimationVal(list, m_iBackTrailArg, submerged ? 0.0f : d, 0);
    addAnimationVal(list, m_iFrontTrailArg, submerged ? 0.0f : d, 0);
    // Idle still shows 0.06 and full throttle 1; half throttle gives 0.53. Lost propulsion gives
    // 0.
    const float exhaust = m_bPropulsionLost ? 0.0f : std::min(std::fabs(m_fThrottle), 1.0f) * 0.94f + 0.06f;
    addAnimationVal(list, m_iEngineExhaustArg, submerged ? 0.0f : exhaust, 0);
    addAnimationVal(list, m_iPeriscopeTrailArg, submerged ? d : 0.0f, submerged ? 0 : 4);
    float spray = 0;
    if (!submerged && m_bPropInWater)
    {
        const float share = m_fPrioritySpeed > 0 ? std::clamp(speed() / m_fPrioritySpeed, 0.0f, 1.0f) : 0.0f;
        spray = propSprayValue(false);
        (void)share;
    }
    addAnimationVal(list, m_iPropSprayArg, spray, 0);
    addAnimationVal(list, m_iDiveSplashArg, m_fDiveAnimation, 4);
    for (const SShipFloatHook& hook : m_FloatHooks)
        addAnimationVal(list, hook.arg, hook.value, 1);
    for (SShipSplashPoint& point : m_SplashPoints)
        addAnimationVal(list, point.arg, splashArgValue(point), 0);
    addAnimationVal(list, ARG_SHIP_SEASON, m_fSeasonValue, 0);
    advancePropeller(true);
    addAnimationVal(list, m_iPropRotationArg, m_fPropAngle, 128);
    collectTurretArgs(list);
}

void CSubmarine::collectAnimArgs(TArgTable& table)
{
    // The ship fills the table first; the calls below then overwrite the entries that depend on
    // depth.
    CShip::collectAnimArgs(table);
    if (!isSubmerged())
    {
        setArg(table, m_iPeriscopeTrailArg, 0, 0);
        return;
    }
    setArg(table, m_iNavLightsArg, 0, 0);
    // The wake reaches its full value of 1 at about 10 m/s.
    setArg(table, m_iPeriscopeTrailArg,
           std::clamp((static_cast<float>(win::rand()) * kTinyStep + horizontalSpeed()) * 0.1f, 0.0f, 1.0f), 0);
    for (int32_t arg : {m_iBackTrailArg, m_iFrontTrailArg, m_iEngineExhaustArg, m_iPropSprayArg})
        setArg(table, arg, 0, 0);
}
} // namespace SimulationSystem
