// The flight tips: after each pass of the cockpit message reporter, the
// flight is compared with the limits of the aircraft's configuration and
// the advice that applies is posted (ids 578 to 664). A limit that is not
// given switches its tip off.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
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
constexpr int32_t kDangerAoA = 578;
constexpr int32_t kCriticalAoA = 579;
constexpr int32_t kOverspeed = 586;
constexpr int32_t kOverload = 587;
constexpr int32_t kMach = 588;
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
} // namespace TipId

// The tip group: types whose climb, approach and descent tips have their own ids.
bool isTipGroup(int32_t type)
{
    static constexpr int32_t kGroup[] = {16, 28, 30, 31, 36, 52, 54, 57, 58, 59, 62, 63, 65, 67, 71};
    return std::find(std::begin(kGroup), std::end(kGroup), type) != std::end(kGroup);
}

// Types that get no fire tip.
bool hasNoFireTip(int32_t type)
{
    static constexpr int32_t kTypes[] = {39, 43, 44, 45, 46, 47, 69, 73, 74, 76, 77, 79, 82, 83};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

bool positive(float limit) { return limit > 0; }
} // namespace

void CPlane::tipsInTechnochat(double elapsed)
{
    if (m_age < kTipsStartAge || !m_pAeroplane)
        return;
    SPlaneFlightTips& tips = m_FlightTips;
    auto& flag = tips.flags;
    const SFlightLimits& limits = m_Config.limits;
    const Kestrin::SInstruments* instruments = m_pAeroplane->getPointerToInstruments();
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
    const bool freeTailWheel = false; // the gear model has no tail-wheel lock state
    Kestrin::CControlSystem* controls = m_pAeroplane->getPointerToControlSystem();
    const double flaps = controls ? controls->getFlapsPosition() : 0;
    Kestrin::CFuelSystem* classic = nullptr;
    Kestrin::CPipelineSystem* pipeline = nullptr;
    double fuel = 0;
    if (findFuelSystem(kTipsInTechnochat, classic, pipeline))
        fuel = classic ? classic->getFuel() : pipeline->getQuantity();
    auto set = [&flag](int32_t id, bool on = true) { flag[static_cast<size_t>(id)] = on ? 1 : 0; };
    auto clear = [&set](int32_t id) { set(id, false); };
    auto isSet = [&flag](int32_t id) { return flag[static_cast<size_t>(id)] != 0; };

    // Flight checks.
    if (H > 10)
    {
        if (tips.spinTimer < 2)
        {
            if (positive(limits.dangerAoA) && A > limits.dangerAoA)
                set(TipId::kDangerAoA);
            if (positive(limits.minV) && V < limits.minV - limits.minVDeltaFlaps * flaps)
                set(TipId::kMinSpeed);
        }
        if (A < limits.dangerAoA - 1)
            clear(TipId::kDangerAoA);
        if (limits.dangerAoA < 0 || A < limits.dangerAoA || tips.spinTimer > 2)
            clear(TipId::kCriticalAoA);
        if (positive(limits.dangerV) && V > limits.dangerV)
            set(TipId::kOverspeed);
        set(TipId::kMach, positive(limits.dangerMach) && M > limits.dangerMach);
        if (V < limits.dangerV - 50)
            clear(TipId::kOverspeed);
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
        if (tips.fireOnce == 255 && (m_tankFireTime > 0 || m_bEngineFire || m_bTankFire) && !hasNoFireTip(m_planeType))
        {
            tips.fireOnce = 1;
            set(TipId::kFireOnce);
        }
    }
    else
    {
        for (int32_t id : {578, 579, 580, 581, 582, 583, 585, 587, 637, 638})
            clear(id);
        tips.diveTimer = 0;
    }

    // Take-off checks: the timer starts with the take-off order.
    if (m_bTakeoffClearanceTip)
    {
        m_bTakeoffClearanceTip = false;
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
            if (V > 25)
                for (int32_t id : {641, 642, 643, 644})
                    clear(id);
            if (positive(limits.takeOffV) && V > limits.takeOffV)
                set(TipId::kTakeOffSpeed);
        }
        if (retractable)
        {
            if (gearPosition <= 0.01)
                clear(TipId::kGearUp);
            else if (H > 10 || (positive(limits.maxGearV) && V > limits.maxGearV))
                set(TipId::kGearUp);
        }
        if ((limits.isTakeOffFlaps && H > 30 && flaps > 0.01) ||
            (flaps > 0.01 && positive(limits.maxFlapV) && V > limits.maxFlapV))
            set(TipId::kFlapsUp);
        if (H > 100 && positive(limits.climbV))
            set(isTipGroup(m_planeType) ? TipId::kClimbSpeedGroup : TipId::kClimbSpeed);
        if (H > 300)
            tips.takeOffTimer = 0;
    }

    // Landing checks.
    if (!tips.landingApproach && tips.takeOffTimer <= 0 && retractable && gearPosition > 0.95 &&
        V < limits.maxGearV && H > 30 && H < 600)
    {
        tips.landingApproach = true;
        set(isTipGroup(m_planeType) ? TipId::kApproachGroup : TipId::kApproach);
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
                set(isTipGroup(m_planeType) ? TipId::kDescendSpeedGroup : TipId::kDescendSpeed);
            if (4 * Vz < -H)
                set(TipId::kSinkRate);
        }
        if (H > 20 && H < 30)
            set(TipId::kFlare);
        if (H > 5 && H < 8)
            set(TipId::kTouchDown);
        if (V > 50 && V < 130 && H < 4 && m_iContentType == 1)
            set(TipId::kRollOut);
        if (V < 10 || H > 650 || gearPosition < 0.2)
            tips.landingApproach = false;
    }
    if (retractable && gearPosition > 0.01 && positive(limits.maxGearV) && V > limits.maxGearV)
        set(TipId::kGearUp);
    if (flaps > 0.01 && positive(limits.maxFlapV) && V > limits.maxFlapV)
        set(TipId::kFlapsUp);

    // Posting.
    for (int32_t id = 578; id <= 588; ++id)
        postTechMessage(id, isSet(id) ? 1.0f : 0.0f);
    if (isSet(TipId::kFuelLow))
    {
        postTechMessage(TipId::kFuelLow, 1.0f);
        clear(TipId::kFuelLow);
    }
    postTechMessage(TipId::kFireHigh, isSet(TipId::kFireHigh) ? 1.0f : 0.0f);
    postTechMessage(TipId::kFireLow, isSet(TipId::kFireLow) ? 1.0f : 0.0f);
    if (isSet(TipId::kFireOnce))
    {
        postTechMessage(TipId::kFireOnce, 1.0f);
        clear(TipId::kFireOnce);
    }
    for (int32_t id = TipId::kTakeOffFlaps; id <= kLastFlightTip; ++id)
    {
        if (!isSet(id))
            continue;
        float value = 1.0f;
        if (id == TipId::kClimbSpeed || id == TipId::kClimbSpeedGroup)
            value = static_cast<float>(static_cast<int32_t>(limits.climbV));
        else if (id == TipId::kDescendSpeed || id == TipId::kDescendSpeedGroup)
            value = static_cast<float>(static_cast<int32_t>(limits.descendV));
        postTechMessage(id, value);
        clear(id);
    }
}
} // namespace SimulationSystem
