// The engines' smoke and fire and the radiators' leaks: the levels and
// effect values the exterior record keeps, the airflow that puts engine
// fires out, and what the network copies read of them (2002 bits 3..5 and
// 9..14, 2003, 2025..2030).
#include "aircraft/Plane.h"

#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneEngineEffectsMessages.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"
#include "aircraft/PlaneNetworkArgs.h"

#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Instruments.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// engineSmokeSimulation: the switch speed (m/s) between the slow and fast
// bands, 10 m/s unless the wind moves it (up to 50) above 5 m/s; from 100
// m/s the intensity counts in full.
constexpr double kSmokeSwitchTAS = 10;
constexpr double kSmokeWindFromTAS = 5;
constexpr double kSmokeSwitchMost = 50;
constexpr double kSmokeFullTAS = 100;
constexpr double kSmokeFastLow = 0.26, kSmokeFastSpan = 0.23;
constexpr double kSmokeSlowLow = 0.01, kSmokeSlowSpan = 0.161;
constexpr double kSmokeFastTop = 0.5;
constexpr double kSmokeSlideRate = 0.23;
// The light smoke's level: an engine smoke of 0.01 .. 0.49 spread over 0 .. 1.
constexpr double kLightSmokeFloor = 0.01;
constexpr double kLightSmokeScale = 2.0833333333333335;
// Levels follow their targets at 0.3 a second.
constexpr double kEffectLevelRate = 0.3;
// Fire-off: a rate of 1 puts out 0.198 of a fire a second; the airspeed
// band is 0.4 .. 0.7 of "max_CAS"; sideslip counts a third (a tenth for
// content type 2) per degree.
constexpr double kFireOffScale = 0.198;
constexpr double kFireOffLow = 0.4, kFireOffHigh = 0.7;
constexpr double kFireOffSlipPerDegree = 3, kFireOffSlipPerDegreeWW1 = 10;
// Radiator leaks: 0.2 a hole; boiling coolant counts 5 times its steam.
constexpr double kLeakPerHole = 0.2;
constexpr double kSteamLeak = 5;
constexpr double kLeakThreshold = 0.01;

uint32_t bit(int32_t i) { return 1u << i; }

void followLevel(double& level, double target, double dt)
{
    Kestrin::CSimulatedObject::simulateValue(level, target, kEffectLevelRate, dt);
}
} // namespace

int32_t CPlane::engineSmokeSimulation(bool fast, double tas, double windComponent, double intensity, double& value,
                                      double dt)
{
    const char* const function = EngineEffectsFunction::kEngineSmokeSimulation;
    if (!(tas >= 0))
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                        PlaneText::kFXNegativeTAS, tas);
    if (!(intensity >= 0 && intensity <= 1))
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        EngineEffectsText::kSmokeIntensityOutOfRange, intensity);
    double e = kSmokeSwitchTAS;
    if (tas > kSmokeWindFromTAS)
        e = std::min(std::max(std::min(tas * 0.2 - 1, 1.0) * windComponent + kSmokeSwitchTAS, 0.0), kSmokeSwitchMost);
    const double f =
        tas >= kSmokeFullTAS ? intensity : intensity * ((tas - e) * 0.7 / (kSmokeFullTAS - e) + 0.3);
    if (fast || tas > e)
    {
        value = kSmokeFastLow + kSmokeFastSpan * f;
        return 0;
    }
    // Slow: a value of the fast band slides down to its floor first.
    if (value > kSmokeFastLow && value < kSmokeFastTop)
        Kestrin::CSimulatedObject::simulateValue(value, kSmokeFastLow, kSmokeSlideRate, dt);
    if (value <= kSmokeFastLow || value > kSmokeFastTop)
        value = kSmokeSlowLow + kSmokeSlowSpan * intensity;
    return 0;
}

double CPlane::calcFireOffRate() const
{
    const char* const function = EngineEffectsFunction::kCalcFireOffRate;
    const double maxCAS = m_Config.maxCAS; // "max_CAS", km/h
    const double low = kFireOffLow * maxCAS, high = kFireOffHigh * maxCAS;
    if (low < 0)
    {
        CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                 EngineEffectsText::kCASMinNegative, low);
        return 0;
    }
    if (low >= high)
    {
        CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                 EngineEffectsText::kCASMinNotBelowMax, low, high);
        return 0;
    }
    const Kestrin::SInstruments* instruments = m_pAeroplane ? m_pAeroplane->getPointerToInstruments() : nullptr;
    if (!instruments)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                 EngineEffectsText::kInstrumentsNull);
        return 0;
    }
    const double cas = instruments->cas;
    if (!(cas > low))
        return 0;
    double alpha = 0, beta = 0;
    m_pAeroplane->calcAnglesOfAttackAndSlipInCoG(alpha, beta);
    const double perDegree = m_iContentType == 2 ? kFireOffSlipPerDegreeWW1 : kFireOffSlipPerDegree;
    // Above the band the airflow only grows stronger: the share is not limited.
    return std::fabs(beta * Math::kDegreesPerRadian) / perDegree * (cas - low) / (high - low);
}

int32_t CPlane::calcEngineTrueAirSpeedAndWindComponent(int32_t engine, double& tas, double& windComponent) const
{
    if (engine < 1 || engine > m_nEngines)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                        EngineEffectsFunction::kCalcEngineTAS, EngineEffectsText::kEngineOutOfRange,
                                        m_nEngines, engine, getModelName().c_str());
    // The engine's place on the airframe: the engine's own, or its type's
    // once the engine has gone with its part.
    static constexpr double kOrigin[3] = {0, 0, 0};
    const double* at = kOrigin;
    const Kestrin::CEngine* object = m_pAeroplane ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr;
    const Kestrin::SAeroplaneType* type = Kestrin::CAeroplaneTypes::instance().getType(m_planeType);
    if (object)
        at = object->getSpec().position;
    else if (type && static_cast<size_t>(engine) <= type->engines.size())
        at = type->engines[static_cast<size_t>(engine - 1)].position;
    // Every engine of the physics model pulls along the aircraft's x axis
    // (a positive direction): the point lies 1 m behind it.
    const double point[3] = {at[0] - 1, at[1], at[2]};
    calcTrueAirSpeedAndWindComponent(point, tas, windComponent);
    return 0;
}

double CPlane::engineAirspeed(int32_t engine, SEngineAirspeeds& airspeeds) const
{
    const size_t i = static_cast<size_t>(engine - 1);
    if (airspeeds.tas[i] < 0)
    {
        double tas = 0, wind = 0;
        calcEngineTrueAirSpeedAndWindComponent(engine, tas, wind);
        airspeeds.tas[i] = tas;
        airspeeds.wind[i] = wind;
    }
    return airspeeds.tas[i];
}

void CPlane::enginesEffects(double dt)
{
    const char* const function = EngineEffectsFunction::kEnginesEffects;
    if (m_iContentType == 0)
    {
        CDebugInfo::errorMessage(kNotInitialisedResult, true, true, __LINE__, function, "%s",
                                 PlaneNetCopyText::kContentTypeNotInitialized);
        return;
    }
    m_bEngineFire = false;
    if (m_bEffectsStopped)
        return;
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kAirplaneNull,
                                 getPlaneClassName().c_str());
        return;
    }
    const bool fast = m_pAeroplane->getInFlightTimer() > kEngineFXFastFlightTime;
    const bool firstWar = m_iContentType == 2;
    SEngineAirspeeds airspeeds;
    bool offRateKnown = false;
    double offRate = 0;
    // Engines beyond the third have no bits and only byte 3 of 2025 and 2026.
    auto beyondThree = [&](int32_t n) {
        if (n > kNetEngines)
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, "%s",
                                     PlaneNetCopyText::kOnlyThreeEngines);
        return n > kNetEngines;
    };
    for (int32_t i = 0; i < m_nEngines; ++i)
    {
        const int32_t n = i + 1;
        if (n > kMaxPlaneEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, "%s",
                                     PlaneText::kTooManyEngines);
            continue;
        }
        Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(i);
        SExteriorEngineAnimation& shown = m_ExteriorAnimation.engines[static_cast<size_t>(i)];
        if (engine && engine->getPointerToAirscrew() && shown.propTime >= 0)
            shown.propTime += dt;
        const double smoke = engine ? engine->getSmoke() : 0.0;

        // Smoke.
        if (firstWar)
        {
            if (engine)
                shown.filteredSmoke = smoke;
            else
                followLevel(shown.filteredSmoke, smoke, dt);
            shown.smoke = shown.filteredSmoke;
            // No smoke bits: the copies of these aircraft read the byte alone.
            beyondThree(n);
            setCommandByte(CMD_PLANE_ENGINE_SMOKE_BYTES, i, static_cast<float>(smoke), kEngineByteFlags);
        }
        else
        {
            const bool heavy = smoke > kHeavySmoke;
            double level = smoke;
            if (heavy)
            {
                shown.filteredSmoke = 0;
                shown.smoke = shown.smoke < kHeavySmokeStart ? kHeavySmokeStart
                                                             : std::min(shown.smoke + kHeavySmokeRate * dt, 1.0);
            }
            else
            {
                // A smoke up to the floor shows as level 0, never below: the
                // smoke step takes levels of 0 to 1 only.
                if (smoke > 0)
                    level = std::max((smoke - kLightSmokeFloor) * kLightSmokeScale, 0.0);
                followLevel(shown.filteredSmoke, level, dt);
                if (smoke <= 0 && shown.filteredSmoke <= 0)
                    shown.smoke = 0;
                else
                {
                    const double tas = engineAirspeed(n, airspeeds);
                    // A smoke just below heavy spreads a little above 1: shown as 1.
                    engineSmokeSimulation(fast, tas, airspeeds.wind[static_cast<size_t>(i)],
                                          std::min(shown.filteredSmoke, 1.0), shown.smoke, dt);
                }
            }
            if (!beyondThree(n))
            {
                const uint32_t heavyBit = bit(kEngineSmokeRampBit + i), lightBit = bit(kEngineSmokeBit + i);
                setCommandBits(CMD_PLANE_ENGINE_BITS, heavy ? heavyBit : (smoke > 0 ? lightBit : 0u),
                               heavyBit | lightBit, kEngineBitsFlags);
            }
            setCommandByte(CMD_PLANE_ENGINE_SMOKE_BYTES, i, static_cast<float>(level), kEngineByteFlags);
        }

        // Fire: the damage model's, put out by the airflow.
        Kestrin::CEngineDamageModel* damage = engine ? engine->getPointerToDamageModel() : nullptr;
        double fire = damage ? damage->getFire() : 0.0;
        // The airflow only puts out a fire that burns: the rate is asked
        // once a tick, of the first burning engine.
        if (damage && fire > 0 && !offRateKnown)
        {
            offRate = calcFireOffRate();
            offRateKnown = true;
        }
        if (damage && fire > 0 && offRate > 0)
        {
            fire = std::max(fire - offRate * kFireOffScale * dt, 0.0);
            damage->setFire(fire);
        }
        followLevel(shown.filteredFire, fire, dt);
        const bool burning = shown.filteredFire > 0;
        shown.fire = 0;
        if (burning)
        {
            m_bEngineFire = true;
            FX_animation(fast, kEngineFXSwitchTAS, engineAirspeed(n, airspeeds), std::min(shown.filteredFire, 1.0),
                         shown.fire);
        }
        m_SoundState.engines[static_cast<size_t>(i)].fireLevel = shown.filteredFire;
        if (!beyondThree(n))
            setCommandBits(CMD_PLANE_ENGINE_BITS, burning ? bit(kEngineFireBit + i) : 0u, bit(kEngineFireBit + i),
                           kEngineBitsFlags);
        setCommandByte(CMD_PLANE_ENGINE_FIRE_BYTES, i, static_cast<float>(fire), kEngineByteFlags);
    }
    const double fade = calcFireOnsetFade();
    radiatorsEffects(true, fast, fade, airspeeds, dt);
    radiatorsEffects(false, fast, fade, airspeeds, dt);
}

void CPlane::radiatorsEffects(bool oil, bool fast, double fade, SEngineAirspeeds& airspeeds, double dt)
{
    const char* const function = EngineEffectsFunction::kEnginesEffects;
    const SPlaneRadiatorSite* radiators = oil ? m_aOilRadiators : m_aWaterRadiators;
    const auto& damages = oil ? m_aOilRadiatorDamage : m_aWaterRadiatorDamage;
    auto& coolers = oil ? m_ExteriorAnimation.oilCoolers : m_ExteriorAnimation.waterCoolers;
    for (int32_t r = 0; r < kPlaneRadiators; ++r)
    {
        const SPlaneRadiatorSite& radiator = radiators[r];
        const int32_t k = r + 1;
        if (radiator.part < 0)
            continue; // not set up
        if (radiator.engine < 1 || radiator.engine > m_nEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                     oil ? DamageText::kOilRadiatorEngine : DamageText::kWaterRadiatorEngine, k,
                                     m_nEngines, radiator.engine);
            continue;
        }
        if (radiator.part >= m_nItems)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                     oil ? DamageText::kOilRadiatorItem : DamageText::kWaterRadiatorItem, k,
                                     m_nItems - 1, radiator.part);
            continue;
        }
        const Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(radiator.engine - 1);
        const bool present = m_abItemExists && m_abItemExists[radiator.part];
        const int32_t holes = damages[static_cast<size_t>(r)].holes;
        double leak = 0;
        if (oil)
        {
            if (const Kestrin::COilSystem* system = engine ? engine->getPointerToOilSystem() : nullptr; present && system)
                leak = std::min(holes * kLeakPerHole, 1.0) * std::min(system->getOil(), 1.0);
        }
        else if (const Kestrin::CCoolingSystem* system = engine ? engine->getPointerToCoolingSystem() : nullptr;
                 present && system)
        {
            double g = holes * kLeakPerHole;
            if (g < 1)
                g += kSteamLeak * system->getSteam();
            leak = std::min(g, 1.0) * std::min(system->getWater(), 1.0);
        }
        // A fire on board burns the leaking fluid away within its first 3 s.
        const bool on = leak * fade > kLeakThreshold;
        SExteriorCoolerAnimation& cooler = coolers[static_cast<size_t>(r)];
        followLevel(cooler.leakRate, leak * fade, dt);
        cooler.value = 0;
        if (on || cooler.leakRate > 0)
            FX_animation(fast, kEngineFXSwitchTAS, engineAirspeed(radiator.engine, airspeeds),
                         std::min(cooler.leakRate, 1.0), cooler.value);
        const uint32_t mask = bit((oil ? 0 : kPlaneRadiators) + r);
        setCommandBits(CMD_PLANE_RADIATOR_BITS, on ? mask : 0u, mask, kEngineBitsFlags);
        setCommandByte((oil ? CMD_PLANE_OIL_LEAK_BYTES : CMD_PLANE_WATER_LEAK_BYTES) + r / 4, r % 4,
                       static_cast<float>(leak), kEngineByteFlags);
    }
}
} // namespace SimulationSystem
