// The automatic gearbox hub.
#include "drivetrain/HubAuto.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/EngineCommon.h"
#include "drivetrain/EngineCommonSystems.h"
#include "drivetrain/Limits.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"
#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SimulationSystem
{
namespace
{
float signOf(float x) { return CEngineCommon::signOf(x); }

// One or two values of a key; the count read (0 when absent).
int readPair(const CFGREADER* block, const char* key, float out[2])
{
    const CFGVARIABLE* var = block->GetVar(key, 1);
    if (!var)
        return 0;
    out[0] = var->apVal[0]->F;
    out[1] = var->AllVals >= 2 ? var->apVal[1]->F : out[0];
    return var->AllVals >= 2 ? 2 : 1;
}
} // namespace

void CHubAuto::init(CFGREADER* block)
{
    CPhysHub::init(block);
    // The fields are converted before the test for a missing block, so a hub without a
    // configuration also works in spin units. With a block, the values read below replace them.
    m_fShiftSpin *= kRpmToSpin;
    m_fParkOffSpin *= kRpmToSpin;
    m_fStallSpin *= kRpmToSpin;
    if (!block)
        return;
    readControlMapRows(block, "ThrottleMapRow", m_ThrottleMap);
    readControlMapRows(block, "BalanceMapRow", m_BalanceMap);
    block->GetVarFloatVector(m_ShiftSpinRatio, 2, "ShiftSpinRatio");
    float pair[2];
    const int release = readPair(block, "ClutchReleaseSpeedK", pair);
    if (release > 0)
    {
        // With two values the second is kept at least 0.001 above the first: 0.3 and 0.2 become
        // 0.3 and 0.301.
        m_ClutchReleaseSpeed[0] = clamp01(pair[0]);
        m_ClutchReleaseSpeed[1] =
            release == 2 ? std::max(m_ClutchReleaseSpeed[0] + 0.001f, clamp01(pair[1])) : m_ClutchReleaseSpeed[0];
    }
    const int duration = readPair(block, "GearsSwitchDuration", pair);
    if (duration == 1)
        m_ShiftDuration[0] = m_ShiftDuration[1] = secondsToSteps(pair[0]);
    else if (duration == 2)
    {
        // The first duration is raised to at least the second, so a steeper slope can shorten a
        // shift but not lengthen it: 0.5 and 1.0 both become 1.0 seconds.
        m_ShiftDuration[0] = secondsToSteps(std::max(pair[0], pair[1]));
        m_ShiftDuration[1] = secondsToSteps(pair[1]);
    }
    m_fShiftSpin = block->GetVarFloat("ShiftGearRPM", 300.0f) * kRpmToSpin;
    m_fParkOffThrottle = block->GetVarFloat("ParkOffThrottle", 0.5f);
    m_fParkOffSpin = block->GetVarFloat("ParkOffRPM", 1700.0f) * kRpmToSpin;
    const float stall = block->GetVarFloat("StallProtectionRPM", 360.0f);
    // The clamp would let a value that is not a number through, hence the separate test. The lower
    // bound keeps the spin above zero, since gearboxStep divides by it.
    m_fStallSpin = (std::isnan(stall) ? 360.0f : std::clamp(stall, 0.1f, 1000.0f)) * kRpmToSpin;
    m_fBalanceBrakes = block->GetVarFloat("BalanceBrakes", 2.0f);
    m_iParkingGear = block->GetVarInt("ParkingGear", 1);
    if (readPair(block, "GearShiftDelayUp", pair) > 0)
    {
        // readPair copies a lone value to both slots, but here a missing second delay must mean
        // none, so the count is looked up again. The key is known to exist at this point. The same
        // holds for the down delays.
        const CFGVARIABLE* var = block->GetVar("GearShiftDelayUp", 1);
        m_UpDelays[0] = secondsToSteps(pair[0]);
        m_UpDelays[1] = var->AllVals >= 2 ? secondsToSteps(pair[1]) : 0;
    }
    if (readPair(block, "GearShiftDelayDown", pair) > 0)
    {
        const CFGVARIABLE* var = block->GetVar("GearShiftDelayDown", 1);
        m_DownDelays[0] = secondsToSteps(pair[0]);
        m_DownDelays[1] = var->AllVals >= 2 ? secondsToSteps(pair[1]) : 0;
    }
    m_bAutoBalance = block->GetVarBoolean("AutoBalance", true);
}

// The first engine added becomes the main engine; later ones do not replace it.
void CHubAuto::addClient(CPhysDevice* device)
{
    CPhysHub::addClient(device);
    if (!m_pMainEngine)
        m_pMainEngine = dynamic_cast<CEngineCommon*>(device);
}

// Clears the hub's own pointers to the device so that no later step uses them, and cancels a shift
// in progress on it. After the main engine is removed there is none until another engine is added.
uint32_t CHubAuto::removeClient(CPhysDevice* device)
{
    const uint32_t index = CPhysHub::removeClient(device);
    if (device && device == m_pMainEngine)
        m_pMainEngine = nullptr;
    if (device && device == m_pShiftingEngine)
    {
        m_pShiftingEngine = nullptr;
        m_iShiftCountdown = 0;
    }
    return index;
}

void CHubAuto::setInput(int32_t index, float value)
{
    // Damage weakens input 0, which feeds both control maps: a life of 0.5 passes 75 percent, a
    // life just above zero about half, and a life of zero or below nothing.
    if (index == 0)
        if (const SDamageGroup* group = getDamageGroup())
            value = group->getLife() > 0.0f ? value * (group->getLife() + 1.0f) * 0.5f : 0.0f;
    CPhysHub::setInput(index, value);
}

// Direction 0 raises the limit and 1 lowers it, but not below 1. The upper end is cut to the
// engine's forward gears in gearboxStep.
void CHubAuto::changeGearLimit(int32_t direction)
{
    if (direction == 0)
        m_iGearLimit = m_iGearLimit < INT32_MAX ? m_iGearLimit + 1 : m_iGearLimit;
    else if (direction == 1)
        m_iGearLimit = std::max(m_iGearLimit - 1, 1);
}

void CHubAuto::setEngineStarted(bool started)
{
    if (m_pMainEngine)
        m_pMainEngine->setStarted(started);
}

bool CHubAuto::isEngineWorking() const { return m_pMainEngine && m_pMainEngine->isWorking(); }

float CHubAuto::throttleValue() const { return CEngineCommon::evaluateControlMap(m_ThrottleMap, getInput(0), getInput(1)); }

float CHubAuto::balanceValue() const { return CEngineCommon::evaluateControlMap(m_BalanceMap, getInput(0), getInput(1)); }

float CHubAuto::getControlValue(int32_t kind, const CPhysDevice* device) const
{
    switch (kind)
    {
    case HUB_VALUE_THROTTLE:
        return throttleValue() * m_fThrottleFactor;
    case HUB_VALUE_BRAKES:
        return getBrakesFor(device);
    case HUB_VALUE_CLUTCH:
        return m_fClutchOut;
    case HUB_VALUE_BALANCE:
        // A value of -1 marks automatic balance, which the side brake methods recognise by its
        // sign. Otherwise the range -1 to 1 is mapped to 1 to 0, so 0.5 gives 0.25.
        return m_bAutoBalance ? -1.0f : clamp01(0.5f - balanceValue() * 0.5f);
    default:
        return 0.0f;
    }
}

void CHubAuto::simulate(float dt)
{
    CPhysHub::simulate(dt);
    CPhysPlatform* platform = getPlatform();
    if (platform)
    {
        double world[16];
        platform->getCurrentWorldMatrix(world);
        // Rounding can push the matrix element slightly past 1, where the arc sine is undefined.
        const double upY = std::clamp(world[5], -1.0, 1.0);
        const auto tilt = static_cast<float>(1.5707963267948966 - std::asin(upY));
        // The slope is the tilt from upright and reaches 1 at 22.5 degrees.
        float slope = clamp01(tilt * 2.546479f);
        // Gearbox damage raises the slope, doubling it at a life of 0.5, so the interpolation
        // below can run past its second value. With 60 and 40 steps and a slope of 2 the shift
        // takes 20. A result below 1 makes requestShift change gear at once.
        slope *= 1.0f + 2.0f * (1.0f - m_fGearboxLife);
        // Long shift times from the configuration stay within the step count.
        m_iShiftDurationNow = limitToInt(static_cast<float>(m_ShiftDuration[0]) +
                                             static_cast<float>(m_ShiftDuration[1] - m_ShiftDuration[0]) * slope + 0.5f,
                                         INT32_MIN, INT32_MAX, 0);
        m_fClutchReleaseNow = m_ClutchReleaseSpeed[0] + (m_ClutchReleaseSpeed[1] - m_ClutchReleaseSpeed[0]) * slope;
    }
    // Only the first engine among the clients is driven through the gearbox logic; the loop ends
    // after it. The gearbox life is refreshed on every fourth update and kept in between.
    for (CPhysDevice* client : getClients())
        if (auto* engine = dynamic_cast<CEngineCommon*>(client))
        {
            if (getUpdateCount() % 4 == 0)
                if (const auto* systems = dynamic_cast<const CEngineCommonSystems*>(engine))
                    if (const SDamageGroup* gearbox = systems->getSystemGroup(CEngineCommonSystems::SYSTEM_GEARBOX))
                        m_fGearboxLife = gearbox->getLife();
            gearboxStep(*engine);
            break;
        }
    // The gear changes in the middle of the shift. With 10 steps the half is 5, and the engine
    // shifts when the countdown stands at 6, on the fifth step. With 1 step the half is 0 and the
    // shift happens in the step that requested it, because this block follows gearboxStep.
    if (m_iShiftCountdown > 0)
    {
        if (m_iShiftCountdown == m_iShiftHalf + 1 && m_pShiftingEngine)
            m_pShiftingEngine->shiftGear(m_iShiftDirection);
        if (--m_iShiftCountdown == 0)
            m_pShiftingEngine = nullptr;
    }
}

// Requests are dropped, not queued, when the gearbox life is below 0.25, when the last gear in
// that direction is reached, or while another shift is running. Callers are not told and restart
// their delay timers either way.
void CHubAuto::requestShift(CEngineCommon& engine, int32_t direction)
{
    if (m_fGearboxLife < 0.25f)
        return;
    if (direction > 0 && engine.getGear() >= engine.getForwardGearCount())
        return;
    // Reverse gears are negative, so with two of them gear -2 refuses a further step down.
    if (direction < 0 && -engine.getGear() >= engine.getRearGearCount())
        return;
    if (m_iShiftDurationNow < 1)
    {
        engine.shiftGear(direction);
        return;
    }
    if (m_iShiftCountdown > 0)
        return;
    m_iShiftCountdown = m_iShiftDurationNow;
    m_iShiftHalf = m_iShiftDurationNow / 2;
    m_iShiftDirection = direction;
    m_pShiftingEngine = &engine;
}

// Up here means towards a higher gear in the direction of travel, so it also follows a shift from
// -1 to -2. The first up delay holds back another such shift, and the second down delay holds back
// its reversal.
void CHubAuto::timersAfterUp()
{
    m_iUpTimer = m_UpDelays[0];
    m_iDownTimer = m_DownDelays[1];
}

void CHubAuto::timersAfterDown()
{
    m_iUpTimer = m_UpDelays[1];
    m_iDownTimer = m_DownDelays[0];
}

// Here k is the clutch value aimed for. Each condition can lower it or set it to zero, and the
// clutch then moves towards the result. The gear is chosen midway, so the later tests see the new
// gear and any shift just started.
void CHubAuto::gearboxStep(CEngineCommon& engine)
{
    float u = throttleValue();
    if (std::fabs(u) < 0.25f)
        u = 0.0f;
    m_iGearLimit = std::min<int32_t>(m_iGearLimit, engine.getForwardGearCount());
    // A change of the parked state takes effect from the next step.
    float k = 1.0f;
    if (!m_bParked)
        m_bParked = std::fabs(u) < 0.25f && std::fabs(engine.getFeedbackSpin()) < 0.2f;
    else
    {
        // While parked the clutch stays open and the timers are cleared, so no old delay holds up
        // the first shift. Leaving needs both enough throttle and enough engine spin.
        k = 0.0f;
        m_iUpTimer = m_iDownTimer = 0;
        m_bParked = !(std::fabs(u) > m_fParkOffThrottle && engine.getSpin() > m_fParkOffSpin);
    }
    const float spin = std::fabs(engine.getSpin());
    const bool nearNeutral = engine.getGear() >= -1 && engine.getGear() <= 1;
    // The clutch starts to open below the stall spin and is fully open at two thirds of it: with
    // 360 rpm configured, 300 rpm gives 0.5 and 240 rpm gives 0. The electric hub applies this
    // only in gears -1 to 1.
    if (spin < m_fStallSpin && (!m_bElectric || nearNeutral))
        k *= clamp01(1.0f - 3.0f * (m_fStallSpin - spin) / m_fStallSpin);
    if (m_iUpTimer != 0)
        --m_iUpTimer;
    if (m_iDownTimer != 0)
        --m_iDownTimer;
    selectGear(u, engine);
    if (!m_bElectric && (engine.getGear() == 0 || m_fGearboxLife <= 0.0f))
        k = 0.0f;
    float g = 1.0f;
    if (m_iShiftCountdown > 0)
    {
        // During a shift the throttle is brought down to the share of the maximum spin given by
        // the shift spin: 300 rpm out of 3000 gives 0.1.
        g = clamp01(m_fShiftSpin / engine.getMaxSpin());
        k = 0.0f;
    }
    // The clutch opens while a side brakes by 0.5 or more; a drive without
    // sides has none braking.
    float least = 1.0f;
    bool sides = false;
    for (const CPhysDevice* client : getClients())
        if (const auto* axle = dynamic_cast<const CEngineCommonAxle*>(client))
            if (axle->getCommonEngine())
            {
                sides = true;
                least = std::min(least, getBrakesFor(axle));
            }
    // The smallest brake value of the sides counts, so the clutch reacts only when every side with
    // a common engine brakes: up to 0.3 it is unaffected, 0.4 halves it and 0.5 opens it.
    if (sides)
        k *= clamp01((0.5f - clamp01(least)) * 5.0f);
    // Opening is immediate, while closing covers a share of the remaining gap per step: at a speed
    // of 0.1 the clutch goes from 0 to 0.1, then 0.19. This softens the take-up after a shift.
    if (k >= m_fClutch)
        m_fClutch += (k - m_fClutch) * m_fClutchReleaseNow;
    else
        m_fClutch = k;
    // The electric hub follows the gear ratio directly. Otherwise the factor jumps to its target
    // when both are already near the same end, and elsewhere covers 7.5 percent of the gap per
    // step.
    if (m_bElectric)
        m_fThrottleFactor = clamp01(std::fabs(m_pMainEngine ? m_pMainEngine->getGearRatio() : 0.0f) * g);
    else if ((g > 0.9f && m_fThrottleFactor > 0.9f) || (g < 0.1f && m_fThrottleFactor < 0.1f))
        m_fThrottleFactor = g;
    else
        m_fThrottleFactor += (g - m_fThrottleFactor) * 0.075f;
    m_fClutchOut = m_fClutch;
}

void CHubAuto::selectGear(float u, CEngineCommon& engine)
{
    shiftBySpin(u, engine.getFeedbackSpin() / engine.getMaxSpin(), engine, true);
}

// The sign of u picks the direction, and r is the spin ratio compared with the up and down
// thresholds. At most one gear is requested per call, so a change of several gears takes repeated
// steps.
void CHubAuto::shiftBySpin(float u, float r, CEngineCommon& engine, bool reverseWhenSlow)
{
    const int32_t n = engine.getGear();
    const int32_t parking = m_iParkingGear;
    const int32_t limit = m_iGearLimit;
    const float up = m_ShiftSpinRatio[0];
    const float down = m_ShiftSpinRatio[1];
    if (!engine.isWorking())
    {
        if (n != 0)
            engine.setGear(0); // neutral keeps the ratio of gear 1
        return;
    }
    const bool upReady = r > up && m_iUpTimer == 0;
    if (u >= 0.0f)
    {
        // Below the parking gear the hub shifts up without waiting for spin or timer. In the same
        // way a gear above a lowered limit is left without waiting for the down timer.
        if ((upReady || n < parking) && n < limit)
        {
            requestShift(engine, +1);
            timersAfterUp();
        }
        else if ((r < down && n > parking && m_iDownTimer == 0) || n > limit)
        {
            requestShift(engine, -1);
            timersAfterDown();
        }
        return;
    }
    // Mirrors the parking gear for reverse: a parking gear of 1 gives 0, so reverse settles in -1
    // first; a parking gear of 2 gives 1 and leads to -2.
    const int32_t c = std::max(parking - 1, 0);
    // Coming from neutral or a forward gear, this waits until the ratio is below 0.2, so the drive
    // is not thrown into reverse at speed. A reverse gear is exempt.
    const bool slowEnough = !reverseWhenSlow || r < 0.2f || n < 0;
    if (slowEnough && (upReady || n >= -c) && n > -limit)
    {
        requestShift(engine, -1);
        timersAfterUp();
    }
    else if ((r < down && n < -c - 1 && m_iDownTimer == 0) || n < -limit)
    {
        requestShift(engine, +1);
        timersAfterDown();
    }
}

float CHubAuto::getBrakesFor(const CPhysDevice* device) const
{
    if (!device)
        return 0.0f;
    const float t = throttleValue();
    if (const auto* engine = dynamic_cast<const CEngineCommon*>(device))
    {
        const float maxSpin = engine->getMaxSpin();
        const float ratioOfGears = engine->getGearRatio();
        if (ratioOfGears * t > 0.0f)
        {
            const float target = std::max(std::fabs(t * maxSpin), 0.01f * maxSpin) * signOf(t);
            // The ratio is the part of the target still missing: 0 at the target, 1 at standstill,
            // above 1 when turning the wrong way. With a target of 150, a spin of 100 gives 0.33
            // and no brake, while -60 gives 1.4 and the full brake.
            const float ratio =
                std::fabs(t) <= 0.01f ? 0.0f : (target - engine->getFeedbackSpin() * signOf(ratioOfGears)) / target;
            if (std::fabs(t) >= 0.1f && ratio <= 1.3f)
                return 0.0f;
        }
        return 1.0f;
    }
    if (dynamic_cast<const CEngineCommonAxle*>(device))
        return sideBrakes(*device);
    return 0.0f;
}

float CHubAuto::sideBrakes(const CPhysDevice& device) const
{
    const auto& axle = static_cast<const CEngineCommonAxle&>(device);
    const CEngineCommon* common = axle.getCommonEngine();
    const float t = throttleValue();
    const float balance = getControlValue(HUB_VALUE_BALANCE, &device);
    const float fastest = common ? fastestSide() : 0.0f;
    // Automatic balance leaves the braking to the engine, so both sides get the same value.
    if (balance < 0.0f)
    {
        if (common)
            return common->getBrakes();
        return m_pMainEngine ? m_pMainEngine->getBrakes() : 0.0f;
    }
    const float b = device.getName() == "left" ? balance : 1.0f - balance;
    // Only the side with b below 0.5 is slowed: a balance of 0.25 gives the left side half the
    // throttle and the other side all of it.
    const float sideThrottle = t * clamp01(2.0f * b);
    float target = 0.0f;
    if (common)
    {
        // A product of zero also brakes fully, which covers neutral and a side whose share of the
        // throttle is zero.
        if (common->getGearRatio() * sideThrottle <= 0.0f)
            return 1.0f;
        target = clamp01(2.0f * b) * fastest;
    }
    const float q = clamp01(fastest * 0.47746482f);
    // The floor keeps the target away from zero at low speed. It is about 2.09 at standstill and
    // falls to about 1.05 once the fastest side reaches 2.09.
    target = std::max(std::fabs(target), (2.0f - q) * 1.0471976f) * signOf(sideThrottle);
    const float ratio = std::fabs(sideThrottle) <= 0.01f ? 0.0f : (target - axle.getFeedbackSpin()) / target;
    if (getPlatform() && getPlatform()->isDebugOutput())
        std::printf("Balance %s: %.1f; Spin: %.1f (TSpin: %.1f; Ratio: %.1f)\n", device.getName().c_str(), b,
                    axle.getFeedbackSpin(), target, ratio);
    // A side running more than a tenth too fast is braked in proportion: a target of 4 and a spin
    // of 5 give a ratio of -0.25, which the default factor of 2 turns into 0.5. Between -0.1 and
    // 1.3 the side rolls free.
    if (std::fabs(sideThrottle) >= 0.25f && ratio <= 1.3f)
        return ratio < -0.1f ? clamp01(-ratio * m_fBalanceBrakes) : 0.0f;
    return 1.0f;
}
float CHubAuto::fastestSide() const
{
    float fastest = 0.0f;
    for (const CPhysDevice* client : getClients())
        if (const auto* side = dynamic_cast<const CEngineCommonAxle*>(client))
            fastest = std::max(fastest, std::fabs(side->getFeedbackSpin()));
    return fastest;
}

// Shifts on the engine's own spin instead of the feedback spin, and passes false so that reverse
// may be selected without slowing down first.
void CHubElectroAuto::selectGear(float u, CEngineCommon& engine)
{
    shiftBySpin(u, engine.getSpin() / engine.getMaxSpin(), engine, false);
}

float CHubElectroAuto::getBrakesFor(const CPhysDevice* device) const
{
    if (device && dynamic_cast<const CEngineCommonAxle*>(device))
        return electricSideBrakes(*device);
    return CHubAuto::getBrakesFor(device);
}

float CHubElectroAuto::electricSideBrakes(const CPhysDevice& device) const
{
    const auto& axle = static_cast<const CEngineCommonAxle&>(device);
    const CEngineCommon* common = axle.getCommonEngine();
    const float t = throttleValue();
    const float balance = getControlValue(HUB_VALUE_BALANCE, &device);
    if (balance < 0.0f)
        return common ? common->getBrakes() : 0.0f;
    const float fastest = common ? fastestSide() : 0.0f;
    const float b = device.getName() == "left" ? balance : 1.0f - balance;
    const float gears = axle.getGearRatio();
    float target = common ? clamp01(2.0f * b) * fastest : 0.0f;
    // The speed is measured before the axle's gearing here. With a gear ratio of zero the division
    // is skipped and the floor below becomes zero, which is why the ratio also tests for a zero
    // target.
    const float q = gears != 0.0f ? clamp01(fastest / gears * 0.1790493f) : 1.0f;
    target = std::max(std::fabs(target), (2.0f - q) * 2.792527f * gears) * signOf(t);
    const float ratio = std::fabs(t) <= 0.01f || target == 0.0f ? 0.0f : (target - axle.getFeedbackSpin()) / target;
    // Unlike sideBrakes, this tests the whole throttle, and a balance at least 0.25 away from the
    // middle lifts the upper limit. In a sharp turn a side that still runs backwards, with a ratio
    // of 1.6 for example, is left free instead of braked.
    if (std::fabs(t) >= 0.25f && (ratio <= 1.3f || std::fabs(b - 0.5f) >= 0.25f))
        return ratio < -0.1f ? clamp01(-ratio * m_fBalanceBrakes) : 0.0f;
    return 1.0f;
}
} // namespace SimulationSystem
