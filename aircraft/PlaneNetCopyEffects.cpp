// A network copy's fires, leaks and smoke: the owner's switch bits and
// intensity bytes smoothed into the copy's effect arguments.
#include "aircraft/Plane.h"

#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneEngineEffectsMessages.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Engine.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"

#include <algorithm>
#include <optional>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Also the offset of the fire bits in the fuel word: leaks use bits 0 to 7, fires bits 8 to 15.
constexpr int32_t kNetFuelEffects = 8;
// The copy's effect intensities follow the owner's bytes at 0.3 a second.
constexpr double kNetEffectRate = 0.3;
// Least level of a switched-on table effect, and the level under which a faded table leak counts
// as none.
constexpr double kNetEffectLeast = 0.01;
constexpr double kFireSwitchTAS = 10;
constexpr double kLeakSwitchTAS = 20;
constexpr const char kOnlyEightEffects[] = "Only maximum %i effects are supported here!";
constexpr const char kTankItemOutOfRange[] = "nItem index for fuel tank %i is out of range: [0...%i]!\niItem = %i";

// The cast makes the shift a plain one even when the word is negative, that is, when bit 31 is
// set.
bool bitOf(int32_t word, int32_t bit)
{
    return ((static_cast<uint32_t>(word) >> bit) & 1u) != 0;
}

// A negative id means that there is no such argument. The values were already smoothed on their
// way here, so the table is told not to smooth them again.
void effectArgument(CPhysicsBody::TArgTable& args, int32_t id, double value)
{
    if (id >= 0)
        args.findOrInsert(id) = SAnimationVal{id, static_cast<float>(value), 0.0f, ANIMVAL_NO_SMOOTH, 0, 0};
}

// The filter takes the time for a change of one unit, the inverse of the rate: at 0.3 a second,
// going from 0 to 1 takes about 3.3 s.
void smoothEffect(double& intensity, double target)
{
    Kestrin::CLinearFilter::linearIncrement(intensity, target, 1.0 / kNetEffectRate, kNetStep);
}
} // namespace

// For each effect a switch bit and a byte give a target, the stored intensity moves toward it, and
// FX_animation turns the intensity into the drawn value. The intensities live in the members
// between calls, so an effect whose bit goes off fades out instead of vanishing. Fuel comes first,
// because the burning state set after the engine fires also depends on the tank fire flag.
void CPlane::netCopyEffects(TArgTable& args)
{
    // Zero defaults leave the effects switched off when a command has not arrived.
    int32_t fuelBits = 0, engineBits = 0, radiatorBits = 0;
    getCommandI(CMD_PLANE_FUEL_EFFECT_BITS, &fuelBits);
    getCommandI(CMD_PLANE_ENGINE_BITS, &engineBits);
    getCommandI(CMD_PLANE_RADIATOR_BITS, &radiatorBits);
    const bool inFlight = !m_bNetOnGround;
    // Computed on first use and kept for this call, so a plane without active fuel effects does
    // not pay for it and several effects share one result.
    std::optional<double> tas;
    auto originTas = [&] {
        if (!tas)
        {
            const double origin[3] = {0, 0, 0};
            double wind = 0, speed = 0;
            calcTrueAirSpeedAndWindComponent(origin, speed, wind);
            tas = speed;
        }
        return *tas;
    };
    std::optional<double> fade;
    auto leakFade = [&] {
        if (!fade)
            fade = getLeakFade();
        return *fade;
    };
    // Four bytes to a command: t = 5 reads byte 1 of command first + 1. An undelivered byte gives
    // 0.
    auto effectByte = [&](int32_t first, int32_t t) {
        float byte = 0;
        getCommandByte(first + t / 4, t % 4, &byte);
        return static_cast<double>(byte);
    };

    // Fuel effects: fires first, then leaks.
    clearFuelEffectFlags();
    for (const bool fire : {true, false})
    {
        const int32_t bytes = fire ? CMD_PLANE_FUEL_FIRE_BYTES : CMD_PLANE_FUEL_LEAK_BYTES;
        // Has a side effect besides its result: a switched-on effect raises the tank fire or fuel
        // leak flag. It must therefore be called for each effect, even one whose target is already
        // reached.
        auto target = [&](int32_t t, bool on, bool table) {
            if (!on)
                return 0.0;
            (fire ? m_bTankFire : m_bFuelLeak) = true;
            double b = effectByte(bytes, t);
            // A byte that arrives as 0 would otherwise hide a table effect whose bit is on.
            if (table)
                b = std::max(b, kNetEffectLeast);
            if (fire)
                return b;
            const double product = b * leakFade();
            // A table leak with byte 0.004 is first raised to 0.01; a fade of 0.5 makes that
            // 0.005, which is below the least level and gives 0. A classic tank would keep its
            // 0.002.
            return table && product < kNetEffectLeast ? 0.0 : product;
        };
        auto value = [&](bool on, double intensity) {
            double v = 0;
            // An effect that is off still animates while its intensity runs down. At zero the call
            // is skipped and so is the airspeed it needs.
            if (on || intensity > 0)
                FX_animation(fire ? inFlight : false, fire ? kFireSwitchTAS : kLeakSwitchTAS, originTas(),
                             std::min(intensity, 1.0), v);
            return v;
        };
        if (m_bNetFuelSystemBlock)
            for (auto& [id, effect] : m_fuelEffects)
            {
                // The table mixes both kinds, and each pass takes only its own.
                if (effect.kind != (fire ? kFuelEffectFire : kFuelEffectLeak))
                    continue;
                const int32_t t = effect.ordinal;
                // The ordinal selects both the switch bit and the byte. One beyond 7 would run
                // from the leak bits into the fire bits.
                if (t < 0 || t >= kNetFuelEffects)
                {
                    CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                             PlaneNetCopyFunction::kReceiveNetArguments, kOnlyEightEffects,
                                             kNetFuelEffects);
                    continue;
                }
                // Ordinal 3 has its leak in bit 3 and its fire in bit 11.
                const bool on = bitOf(fuelBits, (fire ? kNetFuelEffects : 0) + t);
                smoothEffect(effect.intensity, target(t, on, true));
                effect.value = value(on, effect.intensity);
                effectArgument(args, id, effect.value);
            }
        else
            // A classic tank's effect arguments: the leak's, then the fire's.
            for (int32_t t = 0; t < kClassicFuelTanks; ++t)
            {
                SClassicFuelTank& tank = m_aFuelTanks[t];
                const int32_t id = tank.commandIds[fire ? 1 : 0];
                if (id < 0)
                    continue;
                // The part indexes m_abItemExists below, so it has to be checked first.
                if (tank.part < 0 || tank.part >= m_nItems)
                {
                    CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                             PlaneNetCopyFunction::kReceiveNetArguments, kTankItemOutOfRange, t + 1,
                                             m_nItems - 1, tank.part);
                    continue;
                }
                double& intensity = fire ? tank.fireLevel : tank.leakLevel;
                double& shown = fire ? tank.fireValue : tank.leakValue;
                const bool exists = m_abItemExists && m_abItemExists[tank.part];
                // A lost tank is not dropped at once: while it still shows something it goes on
                // with a target of 0 and fades.
                if (!exists && shown == 0)
                    continue;
                const bool on = exists && bitOf(fuelBits, (fire ? kNetFuelEffects : 0) + t);
                smoothEffect(intensity, target(t, on, false));
                shown = value(on, intensity);
                effectArgument(args, id, shown);
            }
        // Counted in the fire pass only, once a call. The time restarts from 0 as soon as no tank
        // burns.
        if (fire)
            m_tankFireTime = m_bTankFire ? m_tankFireTime + kNetStep : 0;
    }
    markFireReason();

    // Engine fires, in the engine records of the exterior record.
    const bool content2 = m_iContentType == 2;
    bool engineFire = false;
    // Takes an index from 0, while the function it calls numbers engines from 1.
    auto engineTas = [&](int32_t l, double* wind = nullptr) {
        double tas = 0, w = 0;
        calcEngineTrueAirSpeedAndWindComponent(l + 1, tas, w);
        if (wind)
            *wind = w;
        return tas;
    };
    for (int32_t l = 0; l < m_nEngines; ++l)
    {
        SExteriorEngineAnimation& shown = m_ExteriorAnimation.engines[static_cast<size_t>(l)];
        const bool exists = m_pAeroplane->getPointerToEngine(l) != nullptr;
        // As with the tanks, a lost engine keeps fading until its shown fire is 0.
        if (!exists && shown.fire == 0)
            continue;
        bool on = false;
        // The word and the command hold values for kNetEngines engines only. An engine beyond them
        // is reported and treated as not burning.
        if (l >= kNetEngines)
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                     PlaneNetCopyFunction::kReceiveNetArguments, "%s", PlaneNetCopyText::kOnlyThreeEngines);
        else
            on = exists && bitOf(engineBits, kEngineFireBit + l);
        float byte = 0;
        if (on)
            getCommandByte(CMD_PLANE_ENGINE_FIRE_BYTES, l, &byte);
        engineFire = engineFire || on;
        smoothEffect(shown.filteredFire, on ? byte : 0.0);
        // Cleared first, so that a fire that has ended writes 0 below and not its last value.
        shown.fire = 0;
        if (on || shown.filteredFire > 0)
            FX_animation(inFlight, kEngineFXSwitchTAS, engineTas(l), std::min(shown.filteredFire, 1.0), shown.fire);
        effectArgument(args, (content2 ? 45300 : 50300) + l, shown.fire);
    }
    setEngineFire(engineFire);
    // Runs on through a change from engine to tank fire, and returns to 0 only when neither burns.
    m_burningTime = engineFire || m_bTankFire ? m_burningTime + kNetStep : 0;
    m_bBurning = engineFire || m_bTankFire;

    // Engine smoke: the owner's ramp of heavy smoke, or its light smoke's
    // level turned into the value as the owner turns it.
    for (int32_t l = 0; l < std::min(m_nEngines, kNetEngines); ++l)
    {
        if (!m_pAeroplane->getPointerToEngine(l))
            continue;
        const SNetEngine& net = m_aNetEngines[static_cast<size_t>(l)];
        SExteriorEngineAnimation& shown = m_ExteriorAnimation.engines[static_cast<size_t>(l)];
        float byte = 0;
        getCommandByte(CMD_PLANE_ENGINE_SMOKE_BYTES, l, &byte);
        if (content2)
        {
            // With content type 2 smoke follows the running engine and not a smoke bit: a running
            // engine shows at least 0.01, a stopped one fades to 0.
            smoothEffect(shown.filteredSmoke, net.running ? std::max<double>(byte, kNetEffectLeast) : 0.0);
            shown.smoke = shown.filteredSmoke;
            effectArgument(args, 47000 + 2 * l, shown.smoke);
            effectArgument(args, 47001 + 2 * l, shown.smoke);
            continue;
        }
        if (bitOf(engineBits, kEngineSmokeRampBit + l))
        {
            // Light smoke that follows the ramp has to build up again from nothing.
            shown.filteredSmoke = 0;
            // Continues from the value of the last call, so this must not be cleared in between.
            // It jumps to kHeavySmokeStart if lower, then climbs at kHeavySmokeRate a second up to
            // 1.
            shown.smoke = std::min(std::max(shown.smoke, kHeavySmokeStart) + kHeavySmokeRate * kNetStep, 1.0);
        }
        else
        {
            const bool light = bitOf(engineBits, kEngineSmokeBit + l);
            smoothEffect(shown.filteredSmoke, light ? byte : 0.0);
            // Only when the bit is off and the filtered level has run out is the smoke cut; until
            // then the simulation goes on with the falling level.
            if (!light && shown.filteredSmoke <= 0)
                shown.smoke = 0;
            else
            {
                double wind = 0;
                const double tas = engineTas(l, &wind);
                engineSmokeSimulation(inFlight, tas, wind, std::min(shown.filteredSmoke, 1.0), shown.smoke, kNetStep);
            }
        }
        // One value feeds six arguments: engine index 1 uses 57002, 57012, 57003, 57013, 57051 and
        // 57061.
        for (int32_t id : {57000 + 2 * l, 57010 + 2 * l, 57001 + 2 * l, 57011 + 2 * l, 57050 + l, 57060 + l})
            effectArgument(args, id, shown.smoke);
    }

    // Oil and water radiators, in the coolers of the exterior record.
    for (const bool oil : {true, false})
        for (int32_t r = 0; r < kPlaneRadiators; ++r)
        {
            const SPlaneRadiatorSite& radiator = (oil ? m_aOilRadiators : m_aWaterRadiators)[r];
            if (radiator.effectCommandId < 0)
                continue;
            if (radiator.part < 0 || radiator.part >= m_nItems)
            {
                CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                         PlaneNetCopyFunction::kReceiveNetArguments,
                                         oil ? DamageText::kOilRadiatorItem : DamageText::kWaterRadiatorItem, r,
                                         m_nItems - 1, radiator.part);
                continue;
            }
            // Engines are numbered from 1 here, and the code below subtracts 1 for the pointer and
            // the airspeed. A 0 would give index -1.
            if (radiator.engine < 1 || radiator.engine > m_nEngines)
            {
                CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                         PlaneNetCopyFunction::kReceiveNetArguments,
                                         oil ? DamageText::kOilRadiatorEngine : DamageText::kWaterRadiatorEngine, r,
                                         m_nEngines, radiator.engine);
                continue;
            }
            SExteriorCoolerAnimation& cooler =
                (oil ? m_ExteriorAnimation.oilCoolers : m_ExteriorAnimation.waterCoolers)[static_cast<size_t>(r)];
            // Oil radiators use the bits from 0, water radiators those from 8, so water radiator 2
            // has bit 10. The bit alone is not enough: the radiator's part and its engine must
            // still exist on the copy.
            const bool on = bitOf(radiatorBits, (oil ? 0 : 8) + r) && m_abItemExists && m_abItemExists[radiator.part] &&
                            m_pAeroplane->getPointerToEngine(radiator.engine - 1);
            // A leak whose switch is off, or whose part or engine is gone, gets a target of 0 and
            // fades at the common rate.
            const double target =
                on ? effectByte(oil ? CMD_PLANE_OIL_LEAK_BYTES : CMD_PLANE_WATER_LEAK_BYTES, r) * leakFade() : 0.0;
            smoothEffect(cooler.leakRate, target);
            cooler.value = 0;
            if (on || cooler.leakRate > 0)
                FX_animation(inFlight, kEngineFXSwitchTAS, engineTas(radiator.engine - 1),
                             std::min(cooler.leakRate, 1.0), cooler.value);
            // Written on each pass, zero included, so a finished leak disappears from the model.
            effectArgument(args, radiator.effectCommandId, cooler.value);
        }
}
} // namespace SimulationSystem
