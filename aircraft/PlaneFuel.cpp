// The aircraft's fuel: building the pipeline system of its data file, the
// per-tick leak and fire effects of either fuel system, and the fuel
// queries and setters of the mission and the AI.
#include "aircraft/Plane.h"

#include "aircraft/DataFileBlocks.h"
#include "aircraft/FuelSystemBlocks.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/SpeedUnits.h"

#include "platform/common/CfgReader.h"
#include "platform/core/ChangedStore.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Tank.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
constexpr const char kFuelSystemBlock[] = "FUEL_SYSTEM";
// Body command 2004: bit i leak effect i, bit 8 + i fire effect i.
constexpr int32_t CMD_FUEL_EFFECT_SWITCHES = 2004;
// One byte per effect, four effects a command.
constexpr int32_t CMD_FUEL_FIRE_BYTES = 2031;
constexpr int32_t CMD_FUEL_LEAK_BYTES = 2033;
constexpr uint16_t kSwitchFlags = 2;
constexpr uint16_t kByteFlags = 4;
// Eight effects at four bytes a command fill two commands, so fires use 2031 and 2032 and leaks
// 2033 and 2034. A larger limit would run the fire bytes into the leak commands.
constexpr int32_t kMaxFuelEffects = 8;
constexpr double kEffectThreshold = 0.01;
constexpr double kLeakSwitchTAS = 20;
constexpr double kFireSwitchTAS = 10;
// Fires are drawn at full size once the aeroplane has flown this long.
constexpr double kForcedFireFlightTime = 3;
// Both the excluded upper limit of a switch speed and the airspeed at which the effect value
// reaches its top, which keeps the divisor in FX_animation above zero.
constexpr double kMaxSwitchTAS = 250;
// Classic tank fires, per second: growth on an attached part, on a part in
// the water, and on a part that came off.
constexpr double kFireGrowth = 0.099;
// A fire at level 1 dies in about 2 s at this rate, and in about 0.3 s at the detached rate below.
constexpr double kFireGrowthInWater = -0.495;
constexpr double kFireGrowthDetached = -3.3000000000000003;
// The airflow knocks a young fire down harder: k falls from 2 to 1 over
// the first 30 s of the tank fire.
constexpr double kKnockDownTime = 30;
// Fuel burnt by a burning tank: fire level x 5 kg/s.
constexpr double kFireFuelBurn = 5;
// The fuel factor reaches its limit of 1 at 50 kg; 25 kg gives 0.5.
constexpr double kFuelFactorPerKg = 0.02;
// Five holes bring a tank's leak to its limit of 1.
constexpr double kLeakPerHole = 0.2;
// The leak level follows its target at 0.2 per second: the whole range in 5 s.
constexpr double kLeakFilterTime = 5;
constexpr double kBurningFadeTime = 3;

uint32_t bit(int32_t i) { return 1u << i; }
} // namespace

// The aeroplane must exist first, because the context passed to the reader holds a reference to
// it. The results go into the classic tanks and the refuelling flow.
void CPlane::initFuelSystem()
{
    if (!m_pAeroplane)
    {
        reportNoAeroplane(PlaneFunction::kInitFuelSystem, __LINE__);
        return;
    }
    SFuelSystemContext context{*m_pAeroplane, m_collisionMap, getModelName()};
    readFuelSystem(getConfig(), context, m_aFuelTanks, m_Config.reFuelFlow);
}

// Unlike initFuelSystem, this needs no physics aeroplane: it takes just the TANK blocks and fills
// m_fuelEffects from them. A data file without the fuel block is accepted silently.
void CPlane::initNetFuelSystem()
{
    const CFGREADER* block = getPointerToBlock(kFuelSystemBlock);
    if (!block)
        return;
    for (int32_t i = 0; i < block->GetAllBlocks(); ++i)
    {
        const CFGREADER* inner = block->GetBlock(i);
        if (!inner)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kInitNetFuelSystem,
                                     PlaneText::kInternalBlockNull, getBlockContext().prefix.c_str(), i + 1);
            // One unreadable inner block is reported, counted from 1, and the remaining tanks are
            // still read.
            continue;
        }
        if (block->GetBlockID(i, "TANK") == 0)
            initNetTank(m_collisionMap, inner, false, m_fuelEffects);
    }
}

// Turns an effect's intensity and the airspeed into its animation value. On bad input it returns
// an error code and leaves value untouched, so callers set value to zero beforehand.
int32_t CPlane::FX_animation(bool forced, double switchTAS, double tas, double intensity, double& value)
{
    const char* const function = PlaneFunction::kFXAnimation;
    // Written as a negated range so that a NaN fails it as well; the two checks below work the
    // same way.
    if (!(switchTAS >= 0 && switchTAS < kMaxSwitchTAS))
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        PlaneText::kFXSwitchOutOfRange, kMaxSwitchTAS, switchTAS);
    if (!(tas >= 0))
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                        PlaneText::kFXNegativeTAS, tas);
    if (!(intensity >= 0 && intensity <= 1))
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        PlaneText::kFXIntensityOutOfRange, intensity);
    // With a switch speed of 20, airspeed 135 and intensity 1, the quotient is 115 / 230 = 0.5 and
    // the value 0.555. At or below the switch speed, unforced, the same intensity gives 0.09.
    if (forced || tas > switchTAS)
        value = Kestrin::CMathematics::limitValue((tas - switchTAS) / (kMaxSwitchTAS - switchTAS), 1.0) * intensity * 0.89 +
                0.11;
    else
        value = intensity * 0.08 + 0.01;
    return 0;
}

// Takes the velocity of the given point, subtracts the wind there, and returns the length of the
// result and the wind's component along it. A velocity of (100, 0, 0) in a wind of (-20, 0, 0)
// gives 120 and -20, so a headwind is negative.
void CPlane::calcTrueAirSpeedAndWindComponent(const double* point_ocs, double& tas, double& windComponent) const
{
    const char* const function = PlaneFunction::kCalcTAS;
    if (!point_ocs)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kPositionNull,
                                 getModelName().c_str());
        return;
    }
    // Set before the body check, so a plane without a body yields zeros. A null point has already
    // returned with both outputs unchanged.
    tas = 0;
    windComponent = 0;
    if (!m_pDynamicBody)
        return;
    const Kestrin::Vec3 point(point_ocs[0], point_ocs[1], point_ocs[2]);
    const Kestrin::Vec3 velocity = m_pDynamicBody->toWorld(m_pDynamicBody->calcSpeed_ocsInPoint_ocs(point));
    Kestrin::Vec3 wind(0, 0, 0);
    // A missing atmosphere is reported but does not stop the calculation, which goes on as if in
    // still air.
    if (m_pAtmosphere)
    {
        const Kestrin::Vec3 where = m_pDynamicBody->getPositionVector() + m_pDynamicBody->toWorld(point);
        const double position[3] = {where[0], where[1], where[2]};
        float w[3] = {0, 0, 0};
        m_pAtmosphere->getWind(position, 10.0f, w);
        wind = Kestrin::Vec3(w[0], w[1], w[2]);
    }
    else
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kAtmosphereNull,
                                 getModelName().c_str());
    const Kestrin::Vec3 air = velocity - wind;
    tas = air.length();
    // With no relative air there is no direction to project on, and the test avoids a division by
    // zero.
    windComponent = tas > 0 ? air.dot(wind) / tas : 0;
}

// Leaks fade out as the burning time grows: 1.5 s gives 0.5, and 3 s or more gives 0.
double CPlane::getLeakFade() const
{
    return 1 - std::min(m_burningTime / kBurningFadeTime, 1.0);
}

double CPlane::calcSideSlipRate() const
{
    const Kestrin::SInstruments* instruments = m_pAeroplane ? m_pAeroplane->getPointerToInstruments() : nullptr;
    // This one check also covers a missing aeroplane, which makes the pointer null above. The rate
    // of 0 then leaves a fire's growth unreduced.
    if (!instruments)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kCalcSideSlipRate,
                                 PlaneText::kInstrumentsNull, getModelName().c_str());
        return 0;
    }
    double alpha = 0, beta = 0;
    m_pAeroplane->calcAnglesOfAttackAndSlipInCoG(alpha, beta);
    return Kestrin::CTank::calcFlameKnockingDownRate(instruments->eas, beta);
}

void CPlane::fuelSystemEffects(double dt)
{
    const char* const function = PlaneFunction::kFuelSystemEffects;
    if (m_bEffectsStopped)
        return;
    if (!m_pAeroplane)
    {
        reportNoAeroplane(function, __LINE__);
        return;
    }
    // The classic system is asked for first, and the pipeline system is used only when there is
    // none. Only the classic path needs dt, because it integrates the fire and leak levels itself.
    if (m_pAeroplane->getPointerToFuelSystem())
        oldFuelSystemEffects(dt);
    else if (m_pAeroplane->getPointerToPipelineFuelSystem())
        newFuelSystemEffects();
    else
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kFuelSystemNull,
                                 getModelName().c_str());
}

namespace
{
// The true airspeed at the aircraft's origin, computed once, when first needed.
class COriginAirspeed
{
public:
    // Keeps a reference to the plane, so it must not outlive it. Each tick makes a new one, since
    // the stored airspeed is never refreshed.
    explicit COriginAirspeed(const CPlane& plane) : m_plane(plane) {}
    double operator()()
    {
        if (!m_bKnown)
        {
            const double origin[3] = {0, 0, 0};
            double wind = 0;
            m_plane.calcTrueAirSpeedAndWindComponent(origin, m_dTas, wind);
            m_bKnown = true;
        }
        return m_dTas;
    }

private:
    const CPlane& m_plane;
    double m_dTas = 0;
    bool m_bKnown = false;
};

// Effect i's byte: commands first and first + 1 hold four each.
void setEffectByte(CPlane& plane, int32_t first, int32_t effect, double x)
{
    // Effect 5 of the fires goes to command 2031 + 1 = 2032, byte 1.
    plane.setCommandByte(first + effect / 4, effect % 4, static_cast<float>(x), kByteFlags);
}
} // namespace

// Copies the pipeline system's effect records into m_fuelEffects and sends those that have an item
// on to the body commands. The levels come ready from the system, so only the fading of leaks and
// the animation value are worked out here.
void CPlane::newFuelSystemEffects()
{
    Kestrin::CPipelineSystem* system = m_pAeroplane ? m_pAeroplane->getPointerToPipelineFuelSystem() : nullptr;
    if (!system)
        return;
    COriginAirspeed airspeed(*this);
    const double fade = getLeakFade();
    const bool forcedFire = m_pAeroplane->getInFlightTimer() > kForcedFireFlightTime;
    const std::map<int32_t, Kestrin::SPipelineVFX>& vfx = system->getVFX();
    // Kind 1 is handled as a leak and kind 2 as a fire; records of another kind are passed over.
    // All leaks go before the first fire.
    for (int32_t kind : {1, 2})
    {
        const bool leak = kind == 1;
        for (const auto& [key, record] : vfx)
        {
            if (record.m_iKind != kind)
                continue;
            double intensity = leak ? fade * record.m_dIntensity : record.m_dIntensity;
            double value = 0;
            const bool on = intensity >= kEffectThreshold;
            // The two plane flags are only raised here, never lowered, so one active effect is
            // enough to set them.
            if (on)
            {
                (leak ? m_bFuelLeak : m_bTankFire) = true;
                // An effect without an item keeps a value of 0, though its intensity is still
                // recorded below.
                if (record.m_iItem >= 0)
                    FX_animation(leak ? false : forcedFire, leak ? kLeakSwitchTAS : kFireSwitchTAS, airspeed(),
                                 intensity, value);
            }
            else
                intensity = 0;
            // A known entry changes only its intensity and value; its other fields stay as they
            // were when it was created.
            auto entry = m_fuelEffects.find(key);
            if (entry != m_fuelEffects.end())
            {
                entry->second.intensity = intensity;
                entry->second.value = value;
            }
            else
                m_fuelEffects.emplace(key, SFuelEffect{kind, 0, record.m_iItem, intensity, value});
            if (record.m_iItem < 0)
                continue;
            // The ordinal picks both the switch bit and the byte. One outside 0 to 7 would reach
            // into another effect's bits, so it is reported and not sent.
            const int32_t i = record.m_iOrdinal;
            if (i < 0 || i >= kMaxFuelEffects)
            {
                CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                         PlaneFunction::kNewFuelSystemEffects, PlaneText::kTooManyEffects,
                                         kMaxFuelEffects);
                continue;
            }
            const uint32_t mask = bit(leak ? i : kMaxFuelEffects + i);
            // The mask confines the command to this effect's bit: leak 3 uses bit 3 and fire 3
            // uses bit 11. An effect that is off sends 0 under its mask, which clears the bit.
            setCommandBits(CMD_FUEL_EFFECT_SWITCHES, on ? mask : 0, mask, kSwitchFlags);
            setEffectByte(*this, leak ? CMD_FUEL_LEAK_BYTES : CMD_FUEL_FIRE_BYTES, i, value);
        }
    }
}

// For each classic tank, moves the fire level on, burns fuel, then works out the leak, and sends
// the switches and bytes of both.
void CPlane::oldFuelSystemEffects(double dt)
{
    Kestrin::CFuelSystem* fuelSystem = m_pAeroplane ? m_pAeroplane->getPointerToFuelSystem() : nullptr;
    if (!fuelSystem)
        return;
    // Taken once before the loop, so fuel burnt by one tank in this tick does not change the
    // factor for the tanks after it.
    const double fuelFactor = std::min(fuelSystem->getFuel() * kFuelFactorPerKg, 1.0);
    // Both are worked out at the first tank that needs them and shared by the rest of the tick.
    std::optional<double> fade, knockDown;
    COriginAirspeed airspeed(*this);
    const bool forcedFire = m_pAeroplane->getInFlightTimer() > kForcedFireFlightTime;
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
    {
        SClassicFuelTank& tank = m_aFuelTanks[t];
        // A tank with neither command id has no effects to drive and is skipped before its item is
        // looked up.
        if (tank.commandIds[0] < 0 && tank.commandIds[1] < 0)
            continue;
        Kestrin::CItem* item = getFuelTankItem(t);
        if (!item)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__,
                                     PlaneFunction::kOldFuelSystemEffects, PlaneText::kFuelTankItem, t + 1);
            continue;
        }
        // Without the table of existing items, a tank counts as detached: its fire dies quickly
        // and it has no leak target.
        const bool attached = m_abItemExists && m_abItemExists[tank.part];

        // Fire.
        if (tank.fireLevel < kEffectThreshold)
            core::storeChanged(tank.fireLevel, 0.0);
        else
        {
            // The detached rate is the default, and only an attached part gets the slow growth or
            // the water rate.
            double growth = kFireGrowthDetached;
            if (attached)
                growth = m_pAeroplane->isPartTouchesWater(tank.part) ? kFireGrowthInWater : kFireGrowth;
            if (!tank.tanksFire && growth > 0)
            {
                // k is 2 at the start, 1.5 after 15 s, 1 after 30 s and 0 from 60 s on, when the
                // airflow no longer matters.
                const double k = std::max(0.0, (kKnockDownTime - m_tankFireTime) / kKnockDownTime + 1);
                if (k > 0)
                {
                    if (!knockDown)
                        knockDown = calcSideSlipRate();
                    // A knock-down rate of 0.5 with k = 1.5 leaves 0.099 - 0.07425 = 0.02475 per
                    // second. A product of rate and k above 1 makes the fire shrink.
                    growth -= growth * *knockDown * k;
                }
            }
            tank.fireLevel += dt * growth;
            // The fuel left limits the fire: 1 with a full factor, 0.75 at 25 kg and 0.5 when
            // empty.
            if (attached)
                tank.fireLevel = std::min(tank.fireLevel, (fuelFactor + 1) * 0.5);
            // A fire that falls below the threshold is put out, and the first branch keeps it out:
            // growth never starts from zero, so a new fire needs its level set elsewhere.
            if (tank.fireLevel < kEffectThreshold)
                tank.fireLevel = 0;
        }
        const bool burning = tank.fireLevel > 0;
        core::storeChanged(tank.fireValue, 0.0);
        if (burning)
        {
            m_bTankFire = true;
            if (attached)
            {
                item->setFire(tank.fireLevel);
                // Level 0.5 over a tick of 0.1 s burns 0.25 kg. The fuel is read again here so
                // that several burning tanks add up, and it stops at zero.
                fuelSystem->setFuel(std::max(fuelSystem->getFuel() - dt * tank.fireLevel * kFireFuelBurn, 0.0), true);
            }
            else
                item->setFire(0);
            // A detached tank skips the fuel limit above, so the level is held to 1 here because
            // FX_animation rejects anything larger.
            FX_animation(forcedFire, kFireSwitchTAS, airspeed(), std::min(tank.fireLevel, 1.0), tank.fireValue);
        }
        const uint32_t fireMask = bit(kMaxFuelEffects + t);
        setCommandBits(CMD_FUEL_EFFECT_SWITCHES, burning ? fireMask : 0, fireMask, kSwitchFlags);
        setEffectByte(*this, CMD_FUEL_FIRE_BYTES, t, tank.fireLevel);

        // Leak.
        double target = 0;
        bool leaking = false;
        if (attached)
        {
            if (!fade)
                fade = getLeakFade();
            // Three holes give 0.6; with a fuel factor of 0.5 and no fading the target is 0.3.
            target = std::min(tank.holes * kLeakPerHole, 1.0) * fuelFactor * *fade;
            if (target > kEffectThreshold)
                leaking = m_bFuelLeak = true;
            else
                target = 0;
        }
        // Also runs for a detached tank, whose target is 0, so its leak level dies away gradually
        // instead of vanishing at once.
        Kestrin::CLinearFilter::linearIncrement(tank.leakLevel, target, kLeakFilterTime, dt);
        tank.leakValue = 0;
        if (tank.leakLevel > 0)
            FX_animation(false, kLeakSwitchTAS, airspeed(), std::min(tank.leakLevel, 1.0), tank.leakValue);
        const uint32_t leakMask = bit(t);
        setCommandBits(CMD_FUEL_EFFECT_SWITCHES, leaking ? leakMask : 0, leakMask, kSwitchFlags);
        // The byte carries the target, not the filtered level, so it drops to zero while leakLevel
        // may still be fading.
        setEffectByte(*this, CMD_FUEL_LEAK_BYTES, t, target);
    }
}

// Resolves a tank's part number to its item and stores both in the tank. A null result is stored
// as well, and a part outside the item list is one way to get it.
Kestrin::CItem* CPlane::lookUpFuelTankItem(int32_t t)
{
    SClassicFuelTank& tank = m_aFuelTanks[t];
    Kestrin::CItem* item = nullptr;
    if (tank.part >= 0 && tank.part < m_nItems && m_apItems)
        if (Kestrin::CSimpleObject* part = (*m_apItems)[static_cast<size_t>(tank.part)])
            item = part->asItem();
    // The stored part number has 16 bits. One that does not fit is not cached, since the cast
    // would turn it into another part's number, but the item found is still returned.
    if (tank.part > INT16_MIN && tank.part <= INT16_MAX)
    {
        tank.itemPart = static_cast<int16_t>(tank.part);
        tank.item = item;
    }
    else
        tank.forgetItem();
    return item;
}

void CPlane::forgetFuelTankItems()
{
    for (SClassicFuelTank& tank : m_aFuelTanks)
        tank.forgetItem();
}

// On true exactly one of the two pointers is set, so callers may use the pipeline whenever classic
// is null. On false both are null and the error has already been reported under the caller's name.
bool CPlane::findFuelSystem(const char* function, Kestrin::CFuelSystem*& classic,
                            Kestrin::CPipelineSystem*& pipeline) const
{
    classic = nullptr;
    pipeline = nullptr;
    if (!m_pAeroplane)
    {
        reportNoAeroplane(function, __LINE__);
        return false;
    }
    classic = m_pAeroplane->getPointerToFuelSystem();
    pipeline = classic ? nullptr : m_pAeroplane->getPointerToPipelineFuelSystem();
    if (classic || pipeline)
        return true;
    CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kFuelSystemNull,
                             getModelName().c_str());
    return false;
}

float CPlane::getFuelCapacity() const
{
    Kestrin::CFuelSystem* classic = nullptr;
    Kestrin::CPipelineSystem* pipeline = nullptr;
    if (!findFuelSystem(PlaneFunction::kGetFuelCapacity, classic, pipeline))
        return 0;
    const double fuel = classic ? classic->getFuel() : pipeline->getQuantity();
    const double capacity = classic ? classic->getFuelSystemCapacity() : pipeline->getCapacity();
    // Returns a fraction, not an amount: 120 of 400 gives 0.3. A capacity of zero gives 0 instead
    // of a division by zero.
    return capacity > 0 ? static_cast<float>(fuel / capacity) : 0.0f;
}

double CPlane::getFuelLeakRemainingTime() const
{
    Kestrin::CFuelSystem* classic = nullptr;
    Kestrin::CPipelineSystem* pipeline = nullptr;
    if (!findFuelSystem(PlaneFunction::kGetFuelLeakTime, classic, pipeline))
        return 0;
    const double fuel = classic ? classic->getFuel() : pipeline->getQuantity();
    const double leak = classic ? classic->getFuelLeak() : pipeline->getLeak();
    // 300 of fuel leaking at 0.5 gives 600. The result 0 also stands for no leak at all, so
    // callers must not read it as an empty tank.
    return leak > 0 ? fuel / leak : 0;
}

void CPlane::setFuelCapacity(float fraction)
{
    Kestrin::CFuelSystem* classic = nullptr;
    Kestrin::CPipelineSystem* pipeline = nullptr;
    if (!findFuelSystem(PlaneFunction::kSetFuelCapacity, classic, pipeline))
        return;
    const double capacity = classic ? classic->getFuelSystemCapacity() : pipeline->getInternalCapacity();
    // The amount is held between empty and full: a fraction of 1.2 fills the system and a negative
    // one empties it.
    const double amount = Kestrin::CMathematics::limitValue(capacity * fraction, 0, capacity);
    if (classic)
        classic->setFuel(amount, false);
    else
        pipeline->setQuantity(amount, &pipeline->getDensity());
    // Told only after the new amount is set. The aeroplane needs no check, because findFuelSystem
    // fails without one.
    if (Kestrin::CCockpitInstruments* cockpit = m_pAeroplane->getPointerToCockpitInstruments())
        cockpit->fuelLoadChanged();
}

// One setting under two names: negative use in the classic system, omnidirectional use in the
// pipeline system.
void CPlane::setEngineNegativeUse(bool on)
{
    Kestrin::CFuelSystem* classic = nullptr;
    Kestrin::CPipelineSystem* pipeline = nullptr;
    if (!findFuelSystem(PlaneFunction::kSetEngineNegativeUse, classic, pipeline))
        return;
    if (classic)
        classic->setNegativeUse(on);
    else
        pipeline->setOmnidirectionalUse(on);
}

void CPlane::setUnlimFuel(bool on)
{
    // Stored before the look-up, so the plane remembers the setting even when no fuel system is
    // found.
    m_bUnlimFuel = on;
    Kestrin::CFuelSystem* classic = nullptr;
    Kestrin::CPipelineSystem* pipeline = nullptr;
    if (findFuelSystem(PlaneFunction::kSetUnlimFuel, classic, pipeline))
    {
        if (classic)
            classic->setUnlimFuel(on);
        else
            pipeline->setUnlimitedQuantity(on);
    }
    // The boost fluid follows even without a fuel system.
    if (m_pAeroplane)
        if (Kestrin::CInjectionSystem* injection = m_pAeroplane->getPointerToInjectionSystem())
            injection->setUnlimFluid(on);
}
} // namespace SimulationSystem
