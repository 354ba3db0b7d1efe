// The platform vehicle's animations: the gear lever, the springs and tyres
// of the running gear, the tilt of the crew view and of the crew bots under
// acceleration, and the animation arguments of the owner and of a copy.
#include "vehicles/platform/PlatformVehicle.h"

#include "vehicles/platform/TiltDeviation.h"

#include "drivetrain/EngineCommon.h"

#include "cameras/HeadShake.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kLeverSlotsPerSecond = 2.5f;
constexpr int32_t kNoTarget = -100;
constexpr float kShakeScale = 0.6666667f;
constexpr float kTyreNibble = 0.06666667f;
// Arguments of a copy's table.
constexpr uint16_t kReplicaSpringFlags = 513;
constexpr uint16_t kReplicaFlags = 512;

// Replaces the whole entry for the id, so nothing of an earlier value, speed field or flags
// survives.
void resetArg(CPhysicsBody::TArgTable& table, int32_t id, float value, uint16_t flags)
{
    table.findOrInsert(id) = SAnimationVal{id, value, 0.0f, flags, 0, 0};
}
} // namespace

// ---- driver cabin -------------------------------------------------------------------

void CPlatformVehicle::updateDriverCabin(float dt)
{
    // A copy's lever is not stepped here, and stepGearLever dereferences m_pEngine without a check
    // of its own, so the engine test has to stay in front of the call.
    if (!isNetReplica() && m_pEngine)
        stepGearLever(dt);
    int32_t fire = 0;
    getCommand(CMD_FIRE_FLAG, &fire);
    setCommand(SND_BURNING, fire ? 0.8f : 0.5f, 0);
    setCommand(SND_BURNING_LEVEL, getFireLevel(), 0);
    updateTiltDeviation(dt);
}

void CPlatformVehicle::stepGearLever(float dt)
{
    CEngineCommon& engine = *m_pEngine;
    // Zero slots marks a lever not yet set up, so the layout is taken from the engine once and
    // kept. Slots run from the highest reverse gear through neutral to the highest forward gear.
    if (m_iLeverSlots == 0)
    {
        const int16_t reverse = engine.getRearGearCount();
        m_iLeverSlots = static_cast<int16_t>(engine.getForwardGearCount() + 1 + reverse);
        m_iReverseGears = reverse;
        m_iShownGear = 0;
        m_iTargetGear = kNoTarget;
        // The lever position is a fraction of the whole range, and a gear rests at the middle of
        // its slot. With 1 reverse and 4 forward gears there are 6 slots, and neutral rests at 1.5
        // / 6 = 0.25.
        m_fLeverPos = (static_cast<float>(reverse) + 0.5f) / static_cast<float>(m_iLeverSlots);
    }
    if (m_iLeverSlots <= 0)
        return;
    const float slots = static_cast<float>(m_iLeverSlots);
    // At rest the lever only watches for a gear change. The step that notices one just stores the
    // target; movement begins on the next step.
    if (m_iTargetGear < -99)
    {
        if (engine.getGear() != m_iShownGear)
            m_iTargetGear = engine.getGear();
        return;
    }
    // Counts half slots: an even number is the first half of a slot, an odd one the second.
    // Neutral at 0.25 of 6 slots gives 3, the start of the second half of slot 1.
    const int32_t before = static_cast<int32_t>(2.0f * slots * m_fLeverPos);
    m_fLeverPos += kLeverSlotsPerSecond * dt / slots;
    const int32_t after = static_cast<int32_t>(2.0f * slots * m_fLeverPos);
    // Arrival: the lever has crossed the first half of the new gear's slot, so it is snapped to
    // the middle and goes back to waiting. The snap removes the overshoot of the last step.
    if (m_iShownGear == m_iTargetGear && before % 2 == 0 && after != before)
    {
        m_iTargetGear = kNoTarget;
        m_fLeverPos = (static_cast<float>(m_iReverseGears + m_iShownGear) + 0.5f) / slots;
    }
    else if (m_iShownGear != m_iTargetGear && before % 2 != 0 && after != before)
    {
        // The lever has left the old slot through its second half. The engine's gear is read again
        // here, so a change made during that half is followed instead of the stored target.
        m_iShownGear = m_iTargetGear = engine.getGear();
        // Jumps to the start of the new slot whatever the distance between the gears. Each change
        // therefore takes two half slots, about 0.4 s at 2.5 slots per second.
        m_fLeverPos = static_cast<float>(m_iReverseGears + m_iShownGear) / slots;
    }
}

// ---- tilt ---------------------------------------------------------------------------

void CPlatformVehicle::updateTiltDeviation(float dt)
{
    // The crew view and the bots run the same calculation with their own gains, last velocity and
    // results; the last velocities must stay separate because each call is handed its own array to
    // work on.
    updateTiltPair(dt, m_pHeadShake.get(), m_fAccelDirK, m_fAccelDirSmooth, m_fAccelSideK, m_fAccelSideSmooth,
                   m_fPrioritySpeed, 1.0f, m_LastVelocity, m_fDirTilt, m_fSideTilt);
    updateTiltPair(dt, m_pBotHeadShake.get(), m_fAccelBotDirK, m_fAccelBotDirSmooth, m_fAccelBotSideK,
                   m_fAccelBotSideSmooth, m_fPriorityBotSpeed, -1.0f, m_LastBotVelocity, m_fBotDirTilt,
                   m_fBotSideTilt);
}

void CPlatformVehicle::updateTiltPair(float dt, CHeadShake* shake, float dirK, float dirSmooth, float sideK,
                                      float sideSmooth, float prioritySpeed, float verticalSign, float last[3],
                                      float& dirTilt, float& sideTilt)
{
    double world[16];
    getCurrentWorldMatrix(world);
    const STiltGains gains{dirK, dirSmooth, sideK, sideSmooth, prioritySpeed, kShakeScale, verticalSign};
    stepTiltDeviation(dt, getVelocity(), world, getBodyTicks() <= 1, shake, gains, last, dirTilt, sideTilt);
}

// ---- suspension -----------------------------------------------------------------------

void CPlatformVehicle::updateSuspensionAnimation()
{
    ISimulationHost* host = getOwner();
    // A missing host does not stop the animation; only a dedicated server or a vehicle without
    // springs skips it.
    if (m_SpringAnims.empty() || (host && host->isDedicatedServer()))
        return;
    double world[16];
    getCurrentWorldMatrix(world);
    int32_t tyreDamage = 0;
    getCommand(CMD_TYRE_DAMAGE, &tyreDamage);
    // Tyres are paired with springs by index, so they take part only when both lists have the same
    // length.
    const bool tyres = m_TireAnims.size() == m_SpringAnims.size();
    for (size_t i = 0; i < m_SpringAnims.size(); ++i)
    {
        SSpringAnim& spring = m_SpringAnims[i];
        double point[3];
        for (int k = 0; k < 3; ++k)
            point[k] = spring.x * world[k] + spring.y * world[4 + k] + spring.z * world[8 + k] + world[12 + k];
        const float ground = getDistortedHeight(point[0], point[2], 0.0f, nullptr, 0);
        const float scale = 1.0f;
        // Positive when the ground is above the spring's point, which means the wheel is pushed
        // up; zero or less means it hangs free.
        const float e = (ground - static_cast<float>(point[1])) * scale;
        // A travel of zero or less would break the divisions below, so it is replaced by 1.
        const float travel = spring.travel > 0.0f ? spring.travel : 1.0f;
        float h = std::clamp(e / travel, 0.0f, 1.0f);
        if (tyres && m_TireAnims[i].scale > 0.0f)
        {
            STireAnim& tyre = m_TireAnims[i];
            // Each tyre has four bits of the command, eight tyres to the word; index 8 reads the
            // same bits as index 0.
            const uint32_t nibble = (static_cast<uint32_t>(tyreDamage) >> (4 * (i % 8))) & 0xF;
            const float u = static_cast<float>(nibble) * kTyreNibble;
            // The tyre's own share of the compression: its full scale at nibble 0, half of it at
            // nibble 15.
            const float m = (1.0f - 0.5f * u) * tyre.scale;
            float value = 0.0f;
            if (h > 0.0f)
            {
                // Tyre and spring share the compression in proportion. With travel 0.2, scale 0.1
                // and nibble 15, m is 0.05, so e = 0.125 gives 0.5: the spring goes to 0.5 and the
                // tyre to 0.25. At nibble 0 the spring stays at 0 until the tyre is used up.
                const float hPrime = e / (travel * u + m);
                if (hPrime <= 1.0f)
                {
                    h = hPrime * u;
                    value = hPrime * m / tyre.scale;
                }
                else
                {
                    // The tyre is at its limit and the spring takes the rest. At the boundary both
                    // branches give h = u, so the spring does not jump.
                    value = m / tyre.scale;
                    h = std::clamp((e - m) / travel, 0.0f, 1.0f);
                }
            }
            // A tyre follows a rising load at once but gives back only a quarter of the gap per
            // call.
            tyre.state += value > tyre.state ? value - tyre.state : (value - tyre.state) * 0.25f;
        }
        // The spring closes half of the gap when pushed in and a quarter when released, per call
        // and not scaled by dt: from 0.8 towards 0.4 it goes to 0.7.
        spring.state += h > spring.state ? (h - spring.state) * 0.5f : (h - spring.state) * 0.25f;
    }
}

// ---- arguments ----------------------------------------------------------------------------

void CPlatformVehicle::collectArgValues(TAnimationVals& list)
{
    CPhysPlatform::collectArgValues(list);
    CTacticalCodeAnimator::collectArgValues(list);
    for (const SSpringAnim& spring : m_SpringAnims)
        addAnimationVal(list, spring.argument, spring.state, 1);
    for (const STireAnim& tyre : m_TireAnims)
        addAnimationVal(list, tyre.argument, tyre.state, 1);
    CWeaponModAnimator::collectArgValues(list);
    CVisorController::collectArgValues(list);
    // For the optional parts below, argument 0 means the model has none and nothing is added.
    if (m_iGearArg != 0)
        addAnimationVal(list, m_iGearArg, m_fLeverPos, 0);
    if (m_pEngine)
        static_cast<const CPhysIndicators*>(m_pEngine)->collectArgs(list);
    if (m_iFireExArg != 0)
        addAnimationVal(list, m_iFireExArg, m_fDischargeFraction, 0);
    if (m_iHeadLightArg != 0)
        addAnimationVal(list, m_iHeadLightArg, m_fHeadLightLevel, 3);
    // The wiring level multiplies the lamp's own level, so the light fades when the wiring fails
    // even while its switch stays on.
    if (m_iFloodLightArg != 0)
        addAnimationVal(list, m_iFloodLightArg, m_fWiringLevel * m_fFloodLevel, 1);
    if (m_iPointLightArg != 0)
        addAnimationVal(list, m_iPointLightArg, m_fWiringLevel * m_fPointLevel, 1);
    if (m_iCustomPhotoArg > 0)
        addAnimationVal(list, m_iCustomPhotoArg, m_bCustomPhotoShown ? 1.0f : 0.0f, 3);
    // Maps a tilt of -1 .. 1 to 0 .. 1, so a level view is 0.5. The four tilts take consecutive
    // arguments from the base, and collectAnimArgs has to use the same order and mapping.
    addAnimationVal(list, m_iTiltArgBase, (m_fDirTilt + 1.0f) / 2.0f, 0);
    addAnimationVal(list, m_iTiltArgBase + 1, (m_fSideTilt + 1.0f) / 2.0f, 0);
    addAnimationVal(list, m_iTiltArgBase + 2, (m_fBotDirTilt + 1.0f) / 2.0f, 0);
    addAnimationVal(list, m_iTiltArgBase + 3, (m_fBotSideTilt + 1.0f) / 2.0f, 0);
}

void CPlatformVehicle::collectAnimArgs(TArgTable& table)
{
    CPhysPlatform::collectAnimArgs(table);
    CTacticalCodeAnimator::update(table);
    for (const SSpringAnim& spring : m_SpringAnims)
        resetArg(table, spring.argument, spring.state, kReplicaSpringFlags);
    for (const STireAnim& tyre : m_TireAnims)
        resetArg(table, tyre.argument, tyre.state, kReplicaSpringFlags);
    resetArg(table, m_iTiltArgBase, (m_fDirTilt + 1.0f) / 2.0f, kReplicaFlags);
    resetArg(table, m_iTiltArgBase + 1, (m_fSideTilt + 1.0f) / 2.0f, kReplicaFlags);
    resetArg(table, m_iTiltArgBase + 2, (m_fBotDirTilt + 1.0f) / 2.0f, kReplicaFlags);
    resetArg(table, m_iTiltArgBase + 3, (m_fBotSideTilt + 1.0f) / 2.0f, kReplicaFlags);
}
} // namespace SimulationSystem
