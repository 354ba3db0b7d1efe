// What a ship's simulated state sounds and looks like: the sound variables
// and one-shot cues of the command table (cues 361 and 362 at most once a
// minute), the gun sounds of its turrets, the float hooks and bow splashes,
// the turret gun fire channels, and the animation arguments of the hull.
#include "vehicles/ships/Ship.h"

#include "vehicles/ships/ShipIds.h"

#include "vehicles/LandObject.h"
#include "vehicles/VehicleDrive.h"
#include "vehicles/VehicleTurretLink.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float kCueSpread = 3.051851e-6f;  // rand() x this: 0 .. 0.1
// Same factor as the cue spread, but trailTarget also uses it alone, as the margin that keeps a
// trail strictly between 0 and 1.
constexpr float kTinyStep = 3.051851e-6f;
constexpr float kSpeedSoundScale = 10.799999f;
constexpr float kArgPassTime = 0.02f;
constexpr uint16_t kArgState = 2;
constexpr uint16_t kArgUnsmoothed = 4;
constexpr uint16_t kArgSmoothed = 136;
constexpr uint16_t kArgWrapped = 128;

float randomValue() { return static_cast<float>(win::rand()); }
float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float lerpToOne(float a, float t) { return a + (1 - a) * t; }
} // namespace

// Both lists are emptied before the null check, so a second read replaces the hooks and splash
// points instead of adding to them. A null reader leaves the lists empty and the scalar settings
// as they were.
void CShip::readSoundKeys(CFGREADER* reader)
{
    m_FloatHooks.clear();
    m_SplashPoints.clear();
    if (!reader)
        return;
    m_iEngineExhaustArg = reader->GetVarInt("EngineExhaustArg", 63200);
    m_iPropRotationArg = reader->GetVarInt("PropRotationArg", 701);
    m_fMaxPropRotationRPM = reader->GetVarFloat("MaxPropRotationRPM", 120.0f);
    m_fPropRotationSmoothK = reader->GetVarFloat("PropRotationSmoothK", 0.01f);
    m_iBackTrailArg = reader->GetVarInt("BackTrailArg", 63221);
    m_iFrontTrailArg = reader->GetVarInt("FrontTrailArg", 63222);
    m_iPropSprayArg = reader->GetVarInt("PropSprayArg", 63231);
    m_iNavLightsArg = reader->GetVarInt("NavLightsArg", 60200);
    for (int i = 0; i < reader->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader->GetVar(i);
        // A hook needs exactly five values; an entry with another count is skipped silently.
        if (!var || std::strcmp(var->Name, "floathook") != 0 || var->AllVals != 5)
            continue;
        SShipFloatHook hook;
        for (int k = 0; k < 3; ++k)
            hook.local[k] = var->apVal[k]->F;
        hook.arg = var->apVal[3]->I;
        hook.waves = var->apVal[4]->I == 1 ? 1 : 0;
        m_FloatHooks.push_back(hook);
    }
    for (int i = 0; i < reader->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader->GetBlock(i);
        if (!block || reader->GetBlockID(i, "splash") < 0)
            continue;
        SShipSplashPoint point;
        block->GetVarFloatVector(point.local, 3, "pos");
        point.arg = block->GetVarInt("splasharg", 63224);
        point.totalTime = block->GetVarFloat("splashtotaltime", 1.0f);
        point.attackTime = block->GetVarFloat("splashattacktime", 0.5f);
        point.startValue = block->GetVarFloat("startargvalue", 0.5f);
        point.diffHeight = block->GetVarFloat("splashdiffheight", 2.0f);
        // updateSplashes casts the count to size_t, where a negative one would become huge. The
        // upper bound limits its pairwise search, which needs four samples; a count of 1 or 2
        // never gathers them.
        point.stackCount = std::clamp(block->GetVarInt("splashstackcount", 30), 1, 4096);
        point.stackTime = block->GetVarFloat("splashstacktime", 0.1f);
        m_SplashPoints.push_back(point);
    }
}

// --- sounds ---

void CShip::initSound()
{
    // Of the ids below, 5358 to 5363 are cues 358 to 363 plus 5000. Cue 386 reaches
    // SHIP_SOUND_SPLASH by the same sum.
    CControlled::initSound();
    for (const auto& [id, flags] : std::initializer_list<std::pair<int32_t, uint16_t>>{
             {SHIP_SOUND_ENGINE, 258}, {SHIP_SOUND_ENGINE_LOAD, 2}, {SHIP_SOUND_WATER, 258},
             {SHIP_SOUND_WATER_SPEED, 4}, {5358, 260}, {5359, 260}, {5360, 260}, {5361, 260}, {5362, 260},
             {5363, 260}, {SHIP_SOUND_SPLASH, 258}, {SHIP_SOUND_RESERVED, 4}, {SHIP_SOUND_GUN, 258}})
        setCommand(id, 0, flags);
}

void CShip::setEnabled(bool enabled)
{
    CControlled::setEnabled(enabled);
    // Enabling writes no values here; the next updateSounds derives the engine and water variables
    // from the ship's state again.
    if (enabled)
        return;
    setCommand(SHIP_SOUND_ENGINE, kSoundOff, 0);
    setCommand(SHIP_SOUND_ENGINE_LOAD, 0, 0);
    setCommand(SHIP_SOUND_WATER, kSoundOff, 0);
    setCommand(SHIP_SOUND_WATER_SPEED, 11, 0);
    setCommand(SHIP_SOUND_SPLASH, kSoundOff, 0);
    m_TurretSounds.silence(*this);
    // Comes last so that this update already sees the off values written above.
    if (getSoundObject())
        updateSoundVariables(0.02f);
}

// Cues wait in m_PendingCues until soundWaterAndCues sends them. A cue 361 or 362 that comes while
// its cooldown runs is dropped, not postponed; other cues have no cooldown.
void CShip::queueSoundCue(int32_t cue, float value)
{
    float* cooldown = cue == CUE_ALARM ? &m_fAlarmCooldown : (cue == CUE_ORDER ? &m_fOrderCooldown : nullptr);
    if (cooldown && *cooldown > 0)
        return;
    // Keyed by cue, so several requests before the next flush sound once.
    m_PendingCues[cue] = value;
    // Zero means not running, so the clock starts just above it; updateSounds then counts it up
    // past 60 and resets it to 0.
    if (cooldown)
        *cooldown = 0.01f;
}

void CShip::simulateLocal(float timeStep)
{
    CControlled::simulateLocal(timeStep);
    updateSounds(timeStep);
}

void CShip::soundWaterAndCues(bool surfaced, uint16_t cueFlags)
{
    // The magnitude is used, so going astern sounds like going ahead.
    const float throttle = std::fabs(m_fThrottle);
    const float h = horizontalSpeed();
    const bool destroyed = health() <= 0;
    setCommand(SHIP_SOUND_ENGINE, throttle > 0 && surfaced ? kSoundOn : kSoundOff, 0);
    setCommand(SHIP_SOUND_ENGINE_LOAD, std::min(throttle, 0.99f), 0);
    setCommand(SHIP_SOUND_WATER, surfaced && (h > 0.5f || destroyed) ? kSoundOn : kSoundOff, 0);
    // A speed of 2 gives 21.6, and from about 2.78 upward the value stays at 30. A destroyed ship
    // gets a fixed 11 whatever its speed.
    setCommand(SHIP_SOUND_WATER_SPEED, destroyed ? 11.0f : std::clamp(h * kSpeedSoundScale, 0.0f, 30.0f), 0);
    for (const auto& [cue, value] : m_PendingCues)
    {
        (void)value;
        // The random part makes it unlikely that two cues in a row carry the same value.
        setCommand(cue + CMD_SOUND_BASE, kSoundOn + randomValue() * kCueSpread, cueFlags);
    }
    // Without this every cue would be sent again on each step.
    m_PendingCues.clear();
}

void CShip::updateSounds(float dt)
{
    // Pending cues are flushed here, before the splash cue is queued below, so a splash is sent
    // one step later.
    soundWaterAndCues(true, 260);
    for (float* cooldown : {&m_fAlarmCooldown, &m_fOrderCooldown})
        if (*cooldown > 0)
        {
            *cooldown += dt;
            if (*cooldown > kCueCooldown)
                *cooldown = 0;
        }
    if (m_bSplashFlag && horizontalSpeed() > 1)
        queueSoundCue(CUE_SPLASH, 1.0f);
    // Cleared even when the ship was too slow for the cue, so that splash is lost rather than
    // heard once the ship speeds up.
    m_bSplashFlag = 0;
    // The guns sound while the ship lives; a lost or disabled ship is silent.
    if (health() <= 0 || !isEnabled())
        m_TurretSounds.silence(*this);
    else
        m_TurretSounds.sound(*this, m_Turrets);
}

// --- float hooks, splashes and gun channels ---

void CShip::updateFloatHooks()
{
    for (SShipFloatHook& hook : m_FloatHooks)
    {
        const double local[3] = {hook.local[0], hook.local[1], hook.local[2]};
        double centre[3];
        toWorld(local, centre);
        const double* u = up();
        const double low[3] = {centre[0] - u[0] * 10, centre[1] - u[1] * 10, centre[2] - u[2] * 10};
        const double plane = waterHeight(centre[0], centre[2], hook.waves ? WATER_WAVES : WATER_LEVEL) + 0.1;
        // The segment from 10 m below to 10 m above along the up axis
        // crosses the horizontal water plane at t (0..20 m along it).
        if (std::fabs(u[1]) < 1e-9)
        {
            hook.value = 0.5f;
            continue;
        }
        // Dividing by the axis's vertical part turns height into distance along the axis. For an
        // upright ship with the hook 4 m below the plane, t is 14 and the value 0.7; a hook on the
        // plane gives 0.5. Beyond 10 m either way the value returns to 0.5 instead of stopping at
        // 0 or 1.
        const double t = (plane - low[1]) / u[1];
        hook.value = t >= 0 && t <= 20 ? static_cast<float>(t * 0.05) : 0.5f;
    }
}

void CShip::updateSplashes(float dt)
{
    m_fSinceSplashSound += dt;
    for (SShipSplashPoint& point : m_SplashPoints)
    {
        point.running += dt;
        // The first sample is taken at once, later ones every stackTime. With the defaults, 30
        // samples at 0.1 s cover about 3 seconds.
        if (!point.heights.empty() && point.running - point.lastSample < point.stackTime)
            continue;
        const double local[3] = {point.local[0], point.local[1], point.local[2]};
        double world[3];
        toWorld(local, world);
        const float height = static_cast<float>(world[1] - (waterHeight(world[0], world[2], WATER_WAVES) + 0.1));
        // The new sample is the newest of the history it is compared in.
        point.heights.push_back(height);
        bool dropped = false;
        // Any earlier sample may be compared with any later one, so a drop spread over several
        // samples counts and a rise never does. With a limit of 2, heights 3.0, 2.5, 1.4, 0.8
        // trigger on 3.0 - 0.8 = 2.2.
        if (point.heights.size() > 3)
            for (size_t i = 0; i + 1 < point.heights.size() && !dropped; ++i)
                for (size_t j = i + 1; j < point.heights.size(); ++j)
                    if (point.heights[i] - point.heights[j] > point.diffHeight)
                    {
                        dropped = true;
                        break;
                    }
        if (dropped)
        {
            point.timer = point.totalTime;
            // Forgets the high samples, which would otherwise report the same drop again. Two
            // copies of the present height remain, so two more samples must arrive before the next
            // comparison.
            point.heights.clear();
            point.heights.push_back(height);
            point.heights.push_back(height);
            // The sound interval is shared by all points, while the timer above restarts for each
            // point on every drop.
            if (m_fSinceSplashSound > m_fMinSplashSoundDelta)
            {
                m_fSinceSplashSound = 0;
                m_bSplashFlag = 1;
            }
        }
        point.lastSample = point.running;
        if (point.heights.size() > static_cast<size_t>(point.stackCount))
            point.heights.pop_front();
    }
}

void CShip::updateGunChannels(float dt)
{
    // The channel states advanced here are only read by the two collect methods below.
    for (IVehicleTurret* turret : m_Turrets)
        for (int32_t gun = 0; gun < turret->gunCount(); ++gun)
            driveGunAnimations(m_GunChannels, *turret, gun, dt);
}

// --- animation arguments ---

float CShip::splashArgValue(SShipSplashPoint& point)
{
    // Each call takes off 0.02 s, so the splash runs by the number of calls, not by elapsed time.
    point.timer = std::max(point.timer - kArgPassTime, 0.0f);
    const float v = speed();
    const float total = point.totalTime;
    const float attack = point.attackTime;
    // The timer counts down from totalTime: the value climbs from startValue to 1 during the
    // attack, then falls back. With the defaults (1, 0.5, 0.5), timer 0.75 gives 0.75, 0.5 gives 1
    // and 0.25 gives 0.75 again.
    if (point.timer > total - attack && v > 2.5f)
        return lerpToOne(point.startValue, attack > 0 ? clamp01((total - point.timer) / attack) : 1.0f);
    if (point.timer > 0 && v > 2.5f)
        return lerpToOne(point.startValue, total - attack > 0 ? clamp01(point.timer / (total - attack)) : 0.0f);
    // With no splash running, or at 2.5 or slower, the value follows speed: 5 with a startValue of
    // 0.5 gives 0.25.
    if (v > 1)
        return std::clamp(v * 0.1f, 0.0f, 0.98f) * point.startValue;
    return 0;
}

float CShip::trailTarget(bool wakeFactor) const
{
    // Speed 10 is full scale and the random part adds at most 0.01, so speed 4 gives 0.40 to 0.41.
    float s = clamp01((randomValue() * kTinyStep + horizontalSpeed()) * 0.1f);
    if (s <= 0)
        s = kTinyStep;
    if (s >= 1)
        s = 1 - kTinyStep;
    return wakeFactor ? s * m_fWakeIntensity : s;
}

float CShip::propSprayValue(bool cutOff) const
{
    // Throttle supplies up to 0.909 and the random part up to 0.091, so full throttle stays within
    // 1. At zero throttle the random part alone is below the 0.1 cutoff, which keeps a stopped
    // propeller from flickering.
    float p = clamp01(randomValue() * 2.77441e-6f + std::fabs(m_fThrottle) * 0.9090909f);
    if (cutOff && p < 0.1f)
        return 0;
    // Spray is halved at standstill and reaches full strength at m_fPrioritySpeed: p = 0.8 at half
    // that speed gives 0.6. A priority speed of 0 counts as standstill and avoids the division.
    const float share = m_fPrioritySpeed > 0 ? clamp01(speed() / m_fPrioritySpeed) : 0.0f;
    return p * ((share + 1) / 2);
}

void CShip::advancePropeller(bool clampAngle)
{
    // Approaches the target by a fixed share per call. At 120 RPM, full throttle and K = 0.01 the
    // target is 2.4, and the first call from rest gives 0.024.
    m_fPropSpeed += (m_fMaxPropRotationRPM * m_fThrottle * 0.02f - m_fPropSpeed) * m_fPropRotationSmoothK;
    // The angle is in turns: speed 2.4 adds 0.04 per call, which is 120 RPM at 50 calls a second.
    // Lost propulsion stops the angle, though the speed keeps easing.
    if (!m_bPropulsionLost && std::fabs(m_fPropSpeed) > 0.01f)
        m_fPropAngle += m_fPropSpeed / 60;
    if (clampAngle)
        m_fPropAngle = std::clamp(m_fPropAngle, -100.0f, 100.0f);
    // Keeps the fraction of a turn, also when running astern: -0.04 becomes 0.96.
    m_fPropAngle -= std::floor(m_fPropAngle);
}

float CShip::exhaustValue() const
{
    // Idling gives 0.05 to 0.06 and full throttle 0.99 to 1.
    return m_bPropulsionLost ? 0.0f : randomValue() * 3.051851e-7f + 0.05f + std::min(std::fabs(m_fThrottle), 1.0f) * 0.94f;
}

float CShip::navLightsValue() const
{
    const ISimulationHost* host = getOwner();
    // Without a host it counts as full day, so the lights stay off.
    const float daylight = host ? host->getDaylightFactor() : 1.0f;
    return health() > 0 && daylight <= 0.5f ? 1.0f : 0.0f;
}

void CShip::collectTurretArgs(TAnimationVals& list) { addTurretPoseArgs(list, m_Turrets, kArgSmoothed, false); }

void CShip::collectArgValues(TAnimationVals& list)
{
    CControlled::collectArgValues(list);
    collectSectionArgs(list);
    CTacticalCodeAnimator::collectArgValues(list);
    const bool wet = m_bBowInWater || m_bSternInWater;
    // With both ends dry the trails keep their last values while 0 is sent below, so they resume
    // from there on refloating.
    if (m_bSternInWater || m_bBowInWater)
    {
        const float s = trailTarget(true);
        // Trails build slowly and fade ten times faster: from 0 toward 0.5 one call adds 0.001,
        // from 0.5 toward 0 it removes 0.01.
        m_fBackTrail += (s - m_fBackTrail) * (s > m_fBackTrail ? 0.002f : 0.02f);
        m_fFrontTrail += (s - m_fFrontTrail) * (s > m_fFrontTrail ? 0.002f : 0.02f);
    }
    addAnimationVal(list, m_iBackTrailArg, m_bSternInWater ? m_fBackTrail : 0.0f, 0);
    addAnimationVal(list, m_iFrontTrailArg, m_bBowInWater ? m_fFrontTrail : 0.0f, 0);
    addAnimationVal(list, m_iPropSprayArg, m_bPropInWater ? propSprayValue(true) * m_fWakeIntensity : 0.0f, 0);
    addAnimationVal(list, m_iNavLightsArg, navLightsValue(), 0);
    for (const SShipFloatHook& hook : m_FloatHooks)
        addAnimationVal(list, hook.arg, wet ? hook.value : 0.5f, 1);
    // A dry hull skips splashArgValue, which also pauses the splash timers.
    for (SShipSplashPoint& point : m_SplashPoints)
        addAnimationVal(list, point.arg, wet ? splashArgValue(point) : 0.0f, 0);
    addAnimationVal(list, m_iEngineExhaustArg, exhaustValue(), 0);
    advancePropeller(true);
    addAnimationVal(list, m_iPropRotationArg, m_fPropAngle, kArgWrapped);
    // Maps the rudder from -1..1 to 0..1, with 0.5 amidships.
    addAnimationVal(list, ARG_SHIP_RUDDER, (m_fRudder + 1) * 0.5f, 0);
    addAnimationVal(list, ARG_SHIP_SEASON, m_fSeasonValue, 0);
    collectTurretArgs(list);
    for (const auto& [number, state] : m_GunChannels)
        addAnimationVal(list, number, state.value, 0);
    if (m_iLandingApronArg >= 0)
        addAnimationVal(list, m_iLandingApronArg, m_fApronValue, 3);
    addAnimationVal(list, getEscapeVisArg(), getFlag() ? 0.0f : 1.0f, 0);
}

// Advances the same trail, splash and propeller state as collectArgValues, so each call to either
// method moves it on.
void CShip::collectAnimArgs(TArgTable& table)
{
    CControlled::collectAnimArgs(table);
    CTacticalCodeAnimator::update(table);
    for (const auto& [number, state] : m_GunChannels)
        setArg(table, number, state.value, 0);
    // Here the trail is measured against m_fPrioritySpeed, without the wake intensity and the bow
    // and stern water checks of collectArgValues.
    const float target = m_fPrioritySpeed > 0 ? clamp01((randomValue() * kTinyStep + horizontalSpeed()) / m_fPrioritySpeed) : 0.0f;
    m_fBackTrail += (target - m_fBackTrail) * (target > m_fBackTrail ? 0.002f : 0.02f);
    m_fFrontTrail += (target - m_fFrontTrail) * (target > m_fFrontTrail ? 0.002f : 0.02f);
    setArg(table, m_iBackTrailArg, m_fBackTrail, 0);
    setArg(table, m_iFrontTrailArg, m_fFrontTrail, 0);
    setArg(table, m_iPropSprayArg, propSprayValue(true), 0);
    for (const SShipFloatHook& hook : m_FloatHooks)
        setArg(table, hook.arg, hook.value, 1);
    for (SShipSplashPoint& point : m_SplashPoints)
        setArg(table, point.arg, splashArgValue(point), 0);
    setArg(table, m_iEngineExhaustArg, exhaustValue(), 0);
    advancePropeller(false);
    setArg(table, m_iPropRotationArg, m_fPropAngle, kArgWrapped);
    setArg(table, ARG_SHIP_SEASON, m_fSeasonValue, 0);
    setArg(table, m_iNavLightsArg, navLightsValue(), 0);
    for (const auto& [number, state] : m_GunChannels)
        setArg(table, number, state.value, 0);
    (void)kArgState;
    (void)kArgUnsmoothed;
}
} // namespace SimulationSystem
