// A network copy's fires, leaks and smoke: the owner's switch bits and
// intensity bytes smoothed into the copy's effect arguments.
#include "aircraft/Plane.h"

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
constexpr int32_t kNetFuelEffects = 8;
constexpr double kOrigin[3] = {0, 0, 0};
// The copy's effect intensities follow the owner's bytes at 0.3 a second.
constexpr double kNetEffectRate = 0.3;
constexpr double kNetEffectLeast = 0.01;
constexpr double kFireSwitchTAS = 10;
constexpr double kLeakSwitchTAS = 20;
// The smoke ramp of a failing engine: from 0.51 up to 1 in steps of a tick.
constexpr double kSmokeRampStart = 0.51;
constexpr double kSmokeRampStep = 0.0032666666;
constexpr const char kOnlyEightEffects[] = "Only maximum %i effects are supported here!";
constexpr const char kTankItemOutOfRange[] = "nItem index for fuel tank %i is out of range: [0...%i]!\niItem = %i";
constexpr const char kRadiatorItemOutOfRange[] = "nItem index for %s radiator %i is out of range: [0...%i]!\niItem = %i";
constexpr const char kRadiatorEngineOutOfRange[] = "nEngineID for %s radiator %i is out of range: [1...%i]!\nnEngineID = %i";

bool bitOf(int32_t word, int32_t bit)
{
    return ((static_cast<uint32_t>(word) >> bit) & 1u) != 0;
}

void effectArgument(CPhysicsBody::TArgTable& args, int32_t id, double value)
{
    if (id >= 0)
        args.findOrInsert(id) = SAnimationVal{id, static_cast<float>(value), 0.0f, ANIMVAL_NO_SMOOTH, 0, 0};
}

void smoothEffect(double& intensity, double target)
{
    Kestrin::CLinearFilter::linearIncrement(intensity, target, 1.0 / kNetEffectRate, kNetStep);
}
} // namespace

void CPlane::netCopyEffects(TArgTable& args)
{
    int32_t fuelBits = 0, engineBits = 0, radiatorBits = 0;
    getCommandI(CMD_PLANE_FUEL_EFFECT_BITS, &fuelBits);
    getCommandI(CMD_PLANE_ENGINE_BITS, &engineBits);
    getCommandI(CMD_PLANE_RADIATOR_BITS, &radiatorBits);
    const bool inFlight = !m_bNetOnGround;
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
        auto target = [&](int32_t t, bool on, bool table) {
            if (!on)
                return 0.0;
            (fire ? m_bTankFire : m_bFuelLeak) = true;
            double b = effectByte(bytes, t);
            if (table)
                b = std::max(b, kNetEffectLeast);
            if (fire)
                return b;
            const double product = b * leakFade();
            return table && product < kNetEffectLeast ? 0.0 : product;
        };
        auto value = [&](bool on, double intensity) {
            double v = 0;
            if (on || intensity > 0)
                FX_animation(fire ? inFlight : false, fire ? kFireSwitchTAS : kLeakSwitchTAS, originTas(),
                             std::min(intensity, 1.0), v);
            return v;
        };
        if (m_bNetFuelSystemBlock)
            for (auto& [id, effect] : m_fuelEffects)
            {
                if (effect.kind != (fire ? kFuelEffectFire : kFuelEffectLeak))
                    continue;
                const int32_t t = effect.ordinal;
                if (t < 0 || t >= kNetFuelEffects)
                {
                    CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                             PlaneNetCopyFunction::kReceiveNetArguments, kOnlyEightEffects,
                                             kNetFuelEffects);
                    continue;
                }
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
                if (!exists && shown == 0)
                    continue;
                const bool on = exists && bitOf(fuelBits, (fire ? kNetFuelEffects : 0) + t);
                smoothEffect(intensity, target(t, on, false));
                shown = value(on, intensity);
                effectArgument(args, id, shown);
            }
        if (fire)
            m_tankFireTime = m_bTankFire ? m_tankFireTime + kNetStep : 0;
    }

    // Engine fires.
    const bool content2 = m_iContentType == 2;
    bool engineFire = false;
    for (int32_t l = 0; l < m_nEngines; ++l)
    {
        double& intensity = m_aEngineFire[static_cast<size_t>(l)];
        const bool exists = m_pAeroplane->getPointerToEngine(l) != nullptr;
        if (!exists && intensity == 0)
            continue;
        bool on = false;
        if (l >= kNetEngines)
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                     PlaneNetCopyFunction::kReceiveNetArguments, "%s", PlaneNetCopyText::kOnlyThreeEngines);
        else
            on = exists && bitOf(engineBits, kEngineFireBit + l);
        float byte = 0;
        if (on)
            getCommandByte(CMD_PLANE_ENGINE_FIRE_BYTES, l, &byte);
        engineFire = engineFire || on;
        smoothEffect(intensity, on ? byte : 0.0);
        double shown = 0;
        if (on || intensity > 0)
        {
            double wind = 0, speed = 0;
            const Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(l);
            calcTrueAirSpeedAndWindComponent(engine ? engine->getSpec().position : kOrigin, speed, wind);
            FX_animation(inFlight, kFireSwitchTAS, speed, std::min(intensity, 1.0), shown);
        }
        effectArgument(args, (content2 ? 45300 : 50300) + l, shown);
    }
    setEngineFire(engineFire);
    m_burningTime = engineFire || m_bTankFire ? m_burningTime + kNetStep : 0;
    m_bBurning = engineFire || m_bTankFire;

    // Engine smoke.
    for (int32_t l = 0; l < std::min(m_nEngines, kNetEngines); ++l)
    {
        if (!m_pAeroplane->getPointerToEngine(l))
            continue;
        SNetEngine& net = m_aNetEngines[static_cast<size_t>(l)];
        float byte = 0;
        getCommandByte(CMD_PLANE_ENGINE_SMOKE_BYTES, l, &byte);
        if (content2)
        {
            smoothEffect(net.smoke, net.running ? std::max<double>(byte, kNetEffectLeast) : 0.0);
            effectArgument(args, 47000 + 2 * l, net.smoke);
            effectArgument(args, 47001 + 2 * l, net.smoke);
            continue;
        }
        if (bitOf(engineBits, kEngineSmokeRampBit + l))
            net.smoke = std::min(std::max(net.smoke, kSmokeRampStart) + kSmokeRampStep, 1.0);
        else
            smoothEffect(net.smoke, bitOf(engineBits, kEngineSmokeBit + l) ? byte : 0.0);
        for (int32_t id : {57000 + 2 * l, 57010 + 2 * l, 57001 + 2 * l, 57011 + 2 * l, 57050 + l, 57060 + l})
            effectArgument(args, id, net.smoke);
    }

    // Oil and water radiators.
    for (const bool oil : {true, false})
        for (int32_t r = 0; r < kPlaneRadiators; ++r)
        {
            const SPlaneRadiator& radiator = (oil ? m_aOilRadiators : m_aWaterRadiators)[r];
            if (radiator.effectCommandId < 0)
                continue;
            const char* kind = oil ? "oil" : "water";
            if (radiator.part < 0 || radiator.part >= m_nItems)
            {
                CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                         PlaneNetCopyFunction::kReceiveNetArguments, kRadiatorItemOutOfRange, kind, r,
                                         m_nItems - 1, radiator.part);
                continue;
            }
            if (radiator.engine < 1 || radiator.engine > m_nEngines)
            {
                CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                         PlaneNetCopyFunction::kReceiveNetArguments, kRadiatorEngineOutOfRange, kind, r,
                                         m_nEngines, radiator.engine);
                continue;
            }
            double& intensity = m_aNetRadiatorLeak[oil ? 0 : 1][static_cast<size_t>(r)];
            const bool on = bitOf(radiatorBits, (oil ? 0 : 8) + r) && m_abItemExists && m_abItemExists[radiator.part] &&
                            m_pAeroplane->getPointerToEngine(radiator.engine - 1);
            const double target =
                on ? effectByte(oil ? CMD_PLANE_OIL_LEAK_BYTES : CMD_PLANE_WATER_LEAK_BYTES, r) * leakFade() : 0.0;
            smoothEffect(intensity, target);
            double shown = 0;
            if (on || intensity > 0)
            {
                double wind = 0, speed = 0;
                const Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(radiator.engine - 1);
                calcTrueAirSpeedAndWindComponent(engine ? engine->getSpec().position : kOrigin, speed, wind);
                FX_animation(inFlight, kFireSwitchTAS, speed, std::min(intensity, 1.0), shown);
            }
            effectArgument(args, radiator.effectCommandId, shown);
        }
}
} // namespace SimulationSystem
