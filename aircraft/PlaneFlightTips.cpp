// The flight tips: after each pass of the cockpit message reporter, the
// flight is compared with the limits of the aircraft's configuration and
// the advice that applies is posted (ids 578 to 664). A limit that is not
// given switches its tip off.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTypeData.h"

#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/LandingGear.h"
#include "platform/physics/Instruments.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr const char kTipsInTechnochat[] = "SimulationSystem::CPlane::tipsInTechnochat";
// The tips are silent while the aircraft is younger than this.
constexpr double kTipsStartAge = 3.5;

namespace TipId
{
// Each id is both the message number and the index of its flag in tips.flags. The loops further
// down walk and clear ids by number, so a changed value here has to be changed there too.
constexpr int32_t kDangerAoA = 578;
constexpr int32_t kCriticalAoA = 579;
constexpr int32_t kSpin = 580;
constexpr int32_t kSpinLow = 581;
constexpr int32_t kSinkLow = 582;
constexpr int32_t kDive = 583;
constexpr int32_t kCowlFlapsShake = 584;
constexpr int32_t kDiveTrimmer = 585;
constexpr int32_t kOverspeed = 586;
constexpr int32_t kOverload = 587;
constexpr int32_t kMach = 588;
// This id lies just past the run 578 to 588 that is posted on every pass, so it is posted on its
// own.
constexpr int32_t kFuelLow = 589;
constexpr int32_t kFireHigh = 637;
constexpr int32_t kFireLow = 638;
constexpr int32_t kFireOnce = 640;
constexpr int32_t kTakeOffFlaps = 641;
constexpr int32_t kTakeOffRun = 642;
constexpr int32_t kLeftPedal = 643;
constexpr int32_t kRightPedal = 644;
constexpr int32_t kTakeOffSpeed = 645;
constexpr int32_t kGearUp = 646;
constexpr int32_t kFlapsUp = 647;
constexpr int32_t kClimbCritical = 648;
constexpr int32_t kClimbSpeed = 649;
constexpr int32_t kClimbSpeedGroup = 650;
constexpr int32_t kMinSpeed = 651;
constexpr int32_t kApproach = 652;
constexpr int32_t kApproachGroup = 653;
constexpr int32_t kBombsAboard = 654;
constexpr int32_t kTailWheel = 655;
constexpr int32_t kFlapsDown = 656;
constexpr int32_t kFlapsDownGear = 657;
constexpr int32_t kDescendSpeed = 658;
constexpr int32_t kDescendSpeedGroup = 659;
constexpr int32_t kFlare = 660;
constexpr int32_t kTouchDown = 661;
constexpr int32_t kRollOut = 662;
constexpr int32_t kSinkRate = 663;
constexpr int32_t kCruiseEngineMode = 664;
} // namespace TipId


// The spin: its timer runs while the aircraft falls faster than this
// (m/s), rolls more than kSpinRoll (degrees) and flies above the danger
// angle of attack by kSpinAoAMargin; it stops once the roll is below
// kSpinRollEnd.
constexpr double kSpinSink = -20;
constexpr double kSpinRoll = 10;
constexpr double kSpinRollEnd = 5;
// With a danger angle of 15 degrees the spin timer needs an angle of attack above 17.
constexpr double kSpinAoAMargin = 2;
// The dive: faster than this share of the danger speed, sinking faster
// than kDiveSink (m/s), for more than kDiveTime seconds.
constexpr double kDiveSpeedShare = 0.75;
constexpr double kDiveSink = -70;
constexpr double kDiveTime = 2;
// The cruise: level for kCruiseTime seconds, then the engine-mode tip at
// most every kCruiseRepeat seconds.
constexpr double kCruiseTime = 30;
constexpr double kCruiseRepeat = 60;

// A limit of zero or less counts as not given.
bool positive(float limit) { return limit > 0; }
} // namespace

// The listed types get the second message of each pair: 650 instead of 649 for the climb, 653
// instead of 652 for the approach and 659 instead of 658 for the descent.
bool isFlightTipGroup(int32_t type)
{
    return isPlaneTypeOneOf(type, {16, 28, 30, 31, 36, 52, 54, 57, 58, 59, 62, 63, 65, 67, 71});
}

bool hasFireTip(int32_t type)
{
    return !isPlaneTypeOneOf(type, {39, 43, 44, 45, 46, 47, 69, 73, 74, 76, 77, 79, 82, 83});
}

bool hasMixtureTip(int32_t type)
{
    return !isPlaneTypeOneOf(type, {3, 13, 17, 20, 27, 29});
}

bool hasInjectorTip(int32_t type)
{
    return isPlaneTypeOneOf(type, {35, 53, 66});
}

// The engine index counts from 0. Engine 2 of a four-engined aircraft gives 625 while running and
// 629 while stopped; the engine of a single-engined one gives 622 and 627.
int32_t mixtureTipId(int32_t engines, int32_t engine, bool running)
{
    if (!running)
        return 627 + engine;
    return engines == 1 ? 622 : 623 + engine;
}

// Works in two stages: the checks raise and withdraw flags, then the flags are posted. Flags,
// timers and latches live in m_FlightTips between calls, which is what lets a tip have different
// thresholds for coming and going.
void CPlane::tipsInTechnochat(double elapsed)
{
    // Leaving here advances no timer and consumes no take-off order, so an order given this early
    // is still pending once the aircraft is old enough.
    if (m_age < kTipsStartAge || !m_pAeroplane)
        return;
    SPlaneFlightTips& tips = *m_FlightTips;
    auto& flag = tips.flags;
    const SFlightLimits& limits = m_Config.limits;
    const Kestrin::SInstruments* instruments = m_pAeroplane->getPointerToInstruments();
    // Without instruments the readings are 0, and a height of 0 sends the flight checks down their
    // ground branch.
    const double V = instruments ? instruments->m_fIAS : 0;
    const double M = instruments ? instruments->m_fMach : 0;
    const double A = instruments ? instruments->angleOfAttack : 0;
    const double W = instruments ? instruments->fuelReserve : 0;
    const double H = instruments ? instruments->m_fRadarAltitude : 0;
    const double Vz = instruments ? instruments->vario : 0;
    const double N = instruments ? instruments->overload : 0;
    const int32_t bombs = instruments ? instruments->bombs : 0;
    const Kestrin::CLandingGear* gear = m_pAeroplane->getPointerToLandingGear();
    const bool retractable = gear && gear->isRetractionGear();
    const double gearPosition = gear ? gear->getGearPosition() : 0;
    // True only while a wheel that could be locked, and cannot be steered, is not locked.
    const bool freeTailWheel =
        gear && gear->isTailWheelLockable() && !gear->isTailWheelControllable() && !gear->isTailWheelLocked();
    Kestrin::CControlSystem* controls = m_pAeroplane->getPointerToControlSystem();
    const double flaps = controls ? controls->getFlapsPosition() : 0;
    const bool pitchTrimmer = controls && controls->isTrimmer(Kestrin::CControlSystem::CHANNEL_PITCH);
    // The attitude in degrees: P the pitch, Q the roll.
    double P = 0, Q = 0;
    if (const Kestrin::CDynamicBody* body = m_pAeroplane->getPointerToDynamicBody())
    {
        double yaw = 0;
        body->getYawPitchRoll(yaw, P, Q);
        P *= Math::kDegreesPerRadian;
        Q *= Math::kDegreesPerRadian;
    }
    int32_t criticalMode = 0;
    // The worst mode of the engines counts; an aircraft without engine objects stays at 0.
    for (int32_t e = 0; e < m_nEngines; ++e)
        if (const Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e))
            criticalMode = std::max(criticalMode, engine->getCriticalMode());
    Kestrin::CFuelSystem* classic = nullptr;
    Kestrin::CPipelineSystem* pipeline = nullptr;
    double fuel = 0;
    // The pipeline is read only when there is no classic system, and the quantity stays 0 when
    // neither is found.
    if (findFuelSystem(kTipsInTechnochat, classic, pipeline))
        fuel = classic ? classic->getFuel() : pipeline->getQuantity();
    auto set = [&flag](int32_t id, bool on = true) { flag[static_cast<size_t>(id)] = on ? 1 : 0; };
    auto clear = [&set](int32_t id) { set(id, false); };
    auto isSet = [&flag](int32_t id) { return flag[static_cast<size_t>(id)] != 0; };

    // Flight checks.
    if (H > 10)
    {
        // Once a spin has lasted two seconds these three are no longer raised, and the spin tips
        // take over.
        if (tips.spinTimer < 2)
        {
            if (positive(limits.dangerAoA) && A > limits.dangerAoA)
                set(TipId::kDangerAoA);
            if (positive(limits.criticalAoA) && A > limits.criticalAoA && std::fabs(P) > 30)
                set(TipId::kCriticalAoA);
            // Extended flaps lower the threshold: with minV 150, minVDeltaFlaps 30 and flaps at
            // 0.5 the tip comes below 135.
            if (positive(limits.minV) && V < limits.minV - limits.minVDeltaFlaps * flaps)
                set(TipId::kMinSpeed);
        }
        // One degree of hysteresis keeps the tip from flickering: with a limit of 15 it comes
        // above 15 and goes below 14.
        if (A < limits.dangerAoA - 1)
            clear(TipId::kDangerAoA);
        // Runs after the check that raises the tip, so a spin or a negative danger angle withdraws
        // it within the same pass.
        if (limits.dangerAoA < 0 || A < limits.dangerAoA || tips.spinTimer > 2)
            clear(TipId::kCriticalAoA);
        // Between the two conditions, for example at a roll of 7 degrees, the timer neither grows
        // nor resets, so a spin that eases for a moment goes on counting.
        if (Vz < kSpinSink && std::fabs(Q) > kSpinRoll && positive(limits.dangerAoA) &&
            A > limits.dangerAoA + kSpinAoAMargin)
            tips.spinTimer += elapsed;
        else if (std::fabs(Q) < kSpinRollEnd)
            tips.spinTimer = 0;
        if (tips.spinTimer > 2)
        {
            set(TipId::kSpin);
            // Below 800 the low-spin tip comes after 5 seconds. Otherwise more than 6 seconds are
            // remembered in highSpin, to be used when the spin ends.
            if (H < 800 && tips.spinTimer > 5)
                set(TipId::kSpinLow);
            else if (tips.spinTimer > 6)
                tips.highSpin = true;
        }
        else if (tips.spinTimer == 0)
        {
            // The timer is exactly 0 only after a reset. While it is above 0 and up to 2 the spin
            // flags are left as they are.
            clear(TipId::kSpin);
            clear(TipId::kSpinLow);
            if (tips.highSpin)
            {
                tips.highSpin = false;
                // A long spin that has stopped rolling but still sinks fast has turned into a
                // dive, so the dive tip comes at once, without waiting for the dive timer.
                if (Vz < kSpinSink)
                    set(TipId::kDive);
            }
        }
        set(TipId::kCowlFlapsShake, !m_pAeroplane->getCowlFlapsShake().isEmpty());
        // The permitted sink shrinks with height: at 1000 the tip needs a sink faster than 200, at
        // 100 one faster than 20.
        if (H < 1500 && Vz < -0.2 * H)
            set(TipId::kSinkLow);
        if (positive(limits.dangerV))
        {
            // The timer is not reset when the condition lapses, so two dives of 1.5 seconds add up
            // to a tip unless the sink eases to less than 5 in between.
            if (V > kDiveSpeedShare * limits.dangerV && Vz < kDiveSink)
                tips.diveTimer += elapsed;
            if (tips.diveTimer > kDiveTime)
            {
                set(TipId::kDive);
                if (pitchTrimmer)
                    set(TipId::kDiveTrimmer);
            }
        }
        if (positive(limits.dangerV) && V > limits.dangerV)
            set(TipId::kOverspeed);
        set(TipId::kMach, positive(limits.dangerMach) && M > limits.dangerMach);
        // Follows the checks above so that levelling out withdraws their tips and lets the next
        // dive count from zero.
        if (Vz > -5)
        {
            for (int32_t id : {TipId::kSinkLow, TipId::kDive, TipId::kDiveTrimmer})
                clear(id);
            tips.diveTimer = 0;
        }
        // With a danger speed of 700 the tip comes above 700 and goes only below 650.
        if (V < limits.dangerV - 50)
            clear(TipId::kOverspeed);
        // A window rather than a plain limit: with a reserve of 100 the tip is raised at 95 but no
        // longer at 90.
        if (fuel < W && fuel > 0.9 * W)
            set(TipId::kFuelLow);
        set(TipId::kOverload, positive(limits.maxNy) && N > limits.maxNy);
        if (!m_bBurning)
        {
            clear(TipId::kFireHigh);
            clear(TipId::kFireLow);
        }
        else if (H > 2000)
            set(TipId::kFireHigh);
        else
        {
            set(TipId::kFireLow);
            clear(TipId::kFireHigh);
        }
        // 255 marks the tip as not yet told. Storing 1 makes it a single message, however long the
        // fire lasts.
        if (tips.fireOnce == 255 && (m_tankFireTime > 0 || m_bEngineFire || m_bTankFire) && hasFireTip(m_planeType))
        {
            tips.fireOnce = 1;
            set(TipId::kFireOnce);
        }
    }
    else
    {
        // Withdraws the listed tips near the ground, so that the posting below sends 0 for those
        // of 578 to 588.
        for (int32_t id : {578, 579, 580, 581, 582, 583, 585, 587, 637, 638})
            clear(id);
        tips.diveTimer = 0;
    }

    // Take-off checks: the timer starts with the take-off order.
    if (m_bTakeoffClearanceTip)
    {
        m_bTakeoffClearanceTip = false;
        // A timer of 0 means that no take-off is under way, so a step of zero length still has to
        // start it above 0.
        tips.takeOffTimer = elapsed > 0 ? elapsed : 1e-6;
    }
    else if (tips.takeOffTimer > 0)
        tips.takeOffTimer += elapsed;
    if (!tips.landingApproach && tips.takeOffTimer > 0)
    {
        const double t = tips.takeOffTimer;
        const int32_t pedal = limits.isLeftPedal ? TipId::kLeftPedal : TipId::kRightPedal;
        if (H < 3)
        {
            // With take-off flaps the flaps tip comes first, and the run and pedal tips wait for
            // the ninth second or for a speed above 10. Without them the run tip takes the early
            // slot.
            if (limits.isTakeOffFlaps)
            {
                if (t > 2 && t < 3)
                    set(TipId::kTakeOffFlaps);
                if ((t > 8 && t < 9) || V > 10)
                {
                    set(TipId::kTakeOffRun);
                    set(pedal);
                }
            }
            else if (((t > 2 && t < 3) || V > 10) && m_planeType != 29 && m_planeType != 57)
            {
                set(TipId::kTakeOffRun);
                set(pedal);
            }
            // Has to follow the checks above, which raise the same tips at any speed over 10;
            // together they leave those tips for speeds up to 25.
            if (V > 25)
                for (int32_t id : {641, 642, 643, 644})
                    clear(id);
            if (positive(limits.takeOffV) && V > limits.takeOffV)
                set(TipId::kTakeOffSpeed);
        }
        if (retractable)
        {
            // The position runs towards 0 as the gear retracts, and at 0.01 it counts as up.
            if (gearPosition <= 0.01)
                clear(TipId::kGearUp);
            else if (H > 10 || (positive(limits.maxGearV) && V > limits.maxGearV))
                set(TipId::kGearUp);
        }
        if ((limits.isTakeOffFlaps && H > 30 && flaps > 0.01) ||
            (flaps > 0.01 && positive(limits.maxFlapV) && V > limits.maxFlapV))
            set(TipId::kFlapsUp);
        if (H > 100)
        {
            if (positive(limits.climbV))
                set(isFlightTipGroup(m_planeType) ? TipId::kClimbSpeedGroup : TipId::kClimbSpeed);
            // Stricter than the cruise check, which already acts on a mode of 1.
            if (criticalMode > 1)
                set(TipId::kClimbCritical);
        }
        // Ends the take-off phase, without which the landing approach below cannot begin.
        if (H > 300)
            tips.takeOffTimer = 0;
    }

    // Landing checks.
    if (!tips.landingApproach && tips.takeOffTimer <= 0 && retractable && gearPosition > 0.95 &&
        V < limits.maxGearV && H > 30 && H < 600)
    {
        // A latch: the approach tip comes once per approach, and the take-off checks are skipped
        // until it is released.
        tips.landingApproach = true;
        set(isFlightTipGroup(m_planeType) ? TipId::kApproachGroup : TipId::kApproach);
    }
    if (tips.landingApproach)
    {
        if (H > 30 && H < 500)
        {
            if (freeTailWheel)
                set(TipId::kTailWheel);
            if (bombs != 0)
                set(TipId::kBombsAboard);
        }
        if (H > 30 && H < 400)
        {
            if (flaps < 0.7 && V < limits.maxFlapV)
                set(retractable ? TipId::kFlapsDownGear : TipId::kFlapsDown);
            if (flaps > 0.7 && positive(limits.descendV) && V > limits.descendV + 10)
                set(isFlightTipGroup(m_planeType) ? TipId::kDescendSpeedGroup : TipId::kDescendSpeed);
            // At a height of 200 a sink faster than 50 raises the tip, at 40 one faster than 10.
            if (4 * Vz < -H)
                set(TipId::kSinkRate);
        }
        if (H > 20 && H < 30)
            set(TipId::kFlare);
        if (H > 5 && H < 8)
            set(TipId::kTouchDown);
        if (V > 50 && V < 130 && H < 4 && m_iContentType == 1)
            set(TipId::kRollOut);
        // The bounds lie outside those that start an approach (height 600, gear 0.95), so hovering
        // around one of them does not restart it and repeat the tip.
        if (V < 10 || H > 650 || gearPosition < 0.2)
            tips.landingApproach = false;
    }
    // Repeats the take-off check for the rest of the flight, when the take-off timer is 0.
    if (retractable && gearPosition > 0.01 && positive(limits.maxGearV) && V > limits.maxGearV)
        set(TipId::kGearUp);
    if (flaps > 0.01 && positive(limits.maxFlapV) && V > limits.maxFlapV)
        set(TipId::kFlapsUp);

    // Cruise: level flight for a while, then the engine mode now and then.
    if (Vz > 15 || P > 45 || N > 2.5)
    {
        // Only a clear manoeuvre starts the count anew. Readings between these limits and the ones
        // below merely pause the timer.
        tips.cruiseTimer = tips.cruiseRepeatTimer = 0;
        tips.cruise = false;
    }
    else if (Vz < 5 && P < 20 && N < 1.2)
    {
        tips.cruiseTimer += elapsed;
        if (tips.cruiseTimer > kCruiseTime)
            tips.cruise = true;
    }
    if (tips.cruise)
    {
        // Starts counting when the cruise is recognised, so the first engine-mode tip comes after
        // about 90 seconds.
        tips.cruiseRepeatTimer += elapsed;
        if (tips.cruiseRepeatTimer > kCruiseRepeat)
        {
            // Reset whatever the mode is, so an engine mode that turns critical just afterwards
            // waits for the next minute.
            tips.cruiseRepeatTimer = 0;
            if (criticalMode > 0)
                set(TipId::kCruiseEngineMode);
        }
    }

    // Posting.
    for (int32_t id = 578; id <= 588; ++id)
        postTechMessage(id, isSet(id) ? 1.0f : 0.0f);
    // Sent only when raised and dropped at once, unlike the run above, which sends 1 or 0 on every
    // pass.
    if (isSet(TipId::kFuelLow))
    {
        postTechMessage(TipId::kFuelLow, 1.0f);
        clear(TipId::kFuelLow);
    }
    engineFlightTips(elapsed, H);
    // Both pointers are null when no fuel system was found; the method tests them itself.
    tankAndOxygenTips(classic, pipeline);
    postTechMessage(TipId::kFireHigh, isSet(TipId::kFireHigh) ? 1.0f : 0.0f);
    postTechMessage(TipId::kFireLow, isSet(TipId::kFireLow) ? 1.0f : 0.0f);
    if (isSet(TipId::kFireOnce))
    {
        postTechMessage(TipId::kFireOnce, 1.0f);
        clear(TipId::kFireOnce);
    }
    // Each of these is an event: it is posted once for every pass that raises it, and no 0
    // follows.
    for (int32_t id = TipId::kTakeOffFlaps; id <= kLastFlightTip; ++id)
    {
        if (!isSet(id))
            continue;
        float value = 1.0f;
        // The speed tips carry the recommended speed as a whole number in place of the plain 1.
        if (id == TipId::kClimbSpeed || id == TipId::kClimbSpeedGroup)
            value = static_cast<float>(core::limitedInt<int32_t>(limits.climbV));
        else if (id == TipId::kDescendSpeed || id == TipId::kDescendSpeedGroup)
            value = static_cast<float>(core::limitedInt<int32_t>(limits.descendV));
        postTechMessage(id, value);
        clear(id);
    }
}
} // namespace SimulationSystem
