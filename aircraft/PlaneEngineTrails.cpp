// The engines' trail items: the air wash each propeller or exhaust blows
// onto the ground below it, and the condensation trail behind each
// exhaust in cold air at speed. The items belong to the mission's batch
// factory; the aircraft places them and sets their levels every step.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTrailMessages.h"
#include "aircraft/SpeedUnits.h"

#include "ballistics/BatchHost.h"

#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Damage.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/DynamicBody.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Turns the kelvin temperature of getAirState into Celsius: 233.15 K becomes -40 °C.
constexpr double kKelvinToCelsius = 273.15;

} // namespace

// Asked anew at each use, as the factory can go while the aircraft still holds items. A null host
// counts as no factory. Callers that get false must not write through item pointers they kept.
bool hasPlaneTrailFactory(const ISimulationHost* host)
{
    return host && host->getBatchFactory();
}

// Gives null for a null host, a host that is no IBatchHost, a host without a factory, or a refused
// item. The record is requested with the size of SPlaneTrailItem, which the cast at the end relies
// on. The factory owns the memory, so callers keep only a reference.
SPlaneTrailItem* makePlaneTrailItem(ISimulationHost* host, const char* path)
{
    auto* batch = dynamic_cast<IBatchHost*>(host);
    void* record = batch && hasPlaneTrailFactory(host) ? batch->createBatchItem(path, sizeof(SPlaneTrailItem)) : nullptr;
    return static_cast<SPlaneTrailItem*>(record);
}

// Null is a normal result: callers store it, and the steps that place items skip empty slots. The
// function name passed in is the one the report carries.
SPlaneTrailItem* CPlane::createTrailItem(const char* path, const char* function)
{
    SPlaneTrailItem* item = makePlaneTrailItem(getOwner(), path);
    // A handler that refuses an item refuses the next one too: said once.
    if (!item && !m_bTrailItemReported)
    {
        m_bTrailItemReported = true;
        reportPlaneAssert(function, __LINE__);
    }
    return item;
}

// Fills every slot of the array, whatever the aircraft's engine count. A failed allocation leaves
// that slot null and goes on with the next, so users of airWashTimer have to test it.
void CPlane::initEngineAirWashTimers()
{
    for (SEngineTrailState& state : m_aEngineTrails)
    {
        state.airWashTimer.reset(new (std::nothrow) Kestrin::CTimer);
        if (!state.airWashTimer)
        {
            CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__, TrailFunction::kAirWashInit, "%s",
                                     TrailText::kAirWashTimerNotCreated);
            continue;
        }
        // The engines ask the surface at different moments.
        state.airWashTimer->setPeriod(kAirWashQueryPeriod);
        state.airWashTimer->simulate(Kestrin::CRandomizer::instance().getRandom() * kAirWashQueryPeriod);
    }
}

// On a copy, an engine number outside m_aNetEngines falls through to the local engine state. There
// only state 1 counts as running; any other nonzero state does not.
bool CPlane::isEngineRunningForTrails(int32_t engine) const
{
    // A copy runs its engines as its owner says.
    if (isNetReplica() && engine >= 1 && engine <= static_cast<int32_t>(m_aNetEngines.size()))
        return m_aNetEngines[static_cast<size_t>(engine - 1)].running;
    return getEngineState(engine) == 1;
}

// Unlike isEngineRunningForTrails, a copy never falls back to the local engine: a number outside
// its list gives 0. Otherwise 0 stands for a missing aeroplane, engine or airscrew. The sign is
// kept, so the caller compares the absolute value.
double CPlane::getPropellerRPMForTrails(int32_t engine) const
{
    if (isNetReplica())
        return engine >= 1 && engine <= static_cast<int32_t>(m_aNetEngines.size())
                   ? m_aNetEngines[static_cast<size_t>(engine - 1)].rotation
                   : 0.0;
    Kestrin::CEngine* object = m_pAeroplane ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr;
    const Kestrin::CAirscrew* airscrew = object ? object->getPointerToAirscrew() : nullptr;
    return airscrew ? airscrew->getRPM() : 0.0;
}

// Can be called again for the same engine: items already there are kept, and only empty slots ask
// the factory. An item refused earlier therefore gets another try.
void CPlane::createEngineTrailsEffects(int32_t engine)
{
    // Engine numbers count from 1 while m_aEngineTrails counts from 0. The number is held against
    // both the aircraft's engine count and the array size before it becomes an index.
    if (engine < 1 || engine > m_nEngines || engine > kMaxPlaneEngines)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, TrailFunction::kCreateEngineTrails,
                                 TrailText::kEngineOutOfRange, m_nEngines, engine, getModelName().c_str());
        return;
    }
    // A negative setUp marks an engine whose propeller data is not ready. Items it may hold from
    // before are dropped, not left standing.
    if (m_aEngineTrails[static_cast<size_t>(engine - 1)].setUp < 0)
    {
        deleteEngineTrailsEffects(engine);
        CDebugInfo::errorMessage(PlaneResult::kNotInitialized, true, true, __LINE__, TrailFunction::kCreateEngineTrails,
                                 TrailText::kPropellerDataNotInitialized, engine, getModelName().c_str());
        return;
    }
    if (!hasPlaneTrailFactory(getOwner()))
        return;
    // The order has to match kEngineAirWashItem and kEngineCondensationItem, the indices under
    // which the placement steps fetch the items.
    const char* const paths[kEngineTrailItems] = {kAirWashTrailPath, kCondensationTrailPath};
    for (int32_t which = 0; which < kEngineTrailItems; ++which)
        if (!getEngineTrailItem(engine, which))
            setEngineTrailItem(engine, which, createTrailItem(paths[which], TrailFunction::kCreateEngineTrails));
}

// Runs in two passes. The first advances the timers and looks for items; the second places each
// wash item on the ground under its engine and sets its level. The timers advance before the early
// returns, so they keep time while there are no items.
void CPlane::setEnginesAirWashData(double dt)
{
    const int32_t engines = std::min(m_nEngines, kMaxPlaneEngines);
    bool anyItem = false;
    for (int32_t e = 1; e <= engines; ++e)
    {
        SEngineTrailState& state = m_aEngineTrails[static_cast<size_t>(e - 1)];
        // Condensation items count too, because this method also drops the references of both
        // kinds once the factory is gone.
        anyItem = anyItem || getEngineTrailItem(e, kEngineAirWashItem) || getEngineTrailItem(e, kEngineCondensationItem);
        if (state.setUp < 0)
            continue;
        if (!state.airWashTimer)
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, TrailFunction::kAirWash,
                                     TrailText::kAirWashTimerNull, e);
        else
            state.airWashTimer->simulate(dt);
    }
    // Without items nothing is placed and nothing can be ended: the mission
    // need not be asked (the reset runs it as the aircraft goes).
    if (!anyItem)
        return;
    // Has to come before the second pass, which writes straight into the item headers.
    if (!hasPlaneTrailFactory(getOwner()))
    {
        deleteEngineTrailsEffects();
        return;
    }
    Kestrin::CEarth_Terrain* terrain = getTerrain(0);
    Kestrin::CTerrainPoint* point = getTerrainPoint();
    double heading[3];
    // The aircraft's nose direction is its x axis. One rotation into world axes serves all
    // engines.
    const double forward[3] = {1, 0, 0};
    calcVector3D_wcsByVector3D_ocs(forward, heading);
    for (int32_t e = 1; e <= engines; ++e)
    {
        SPlaneTrailItem* item = getEngineTrailItem(e, kEngineAirWashItem);
        if (!item)
            continue;
        SEngineTrailState& state = m_aEngineTrails[static_cast<size_t>(e - 1)];
        // An alias into the engine's state: the call below stores the wash point there. It keeps
        // its own height, while the item's copy is lowered to the ground.
        double* at = state.airWashPoint;
        calcPosition_wcsByPosition_ocs(m_aAirWash[e - 1].position, at);
        SBatchItemHeader& header = item->m_Header;
        std::copy(at, at + 3, header.m_Position);

        // Without terrain these defaults stand: level ground at height 0, with the point's world
        // height as height above ground.
        double ground = 0, height = at[1];
        float normal[3] = {0, 1, 0};
        if (terrain && point)
        {
            point->setPosition(at);
            ground = terrain->querySurface(*point, Kestrin::CEarth_Terrain::kSurfaceGeneral);
            point->getNormal().get(normal);
            height = at[1] - ground;
            // The timer is asked last, so above the query height it is not asked at all. Between
            // queries, and higher up, overWater keeps its last answer.
            if (height < kAirWashQueryHeight && state.airWashTimer && state.airWashTimer->isEvent(true))
                state.overWater = terrain->getTerrainProperties(at[0], at[2]).m_aValues[0] == kAirWashWaterProperty;
        }
        else
            reportPlaneAssert(TrailFunction::kAirWash, __LINE__);
        header.m_Position[1] = ground;
        header.m_auArgNumber[0] = kAirWashArgument;

        // Stays 0 over water, so the item is still placed there but shows no wash.
        double level = 0;
        if (!state.overWater)
        {
            const Kestrin::CEngine* object = m_pAeroplane ? m_pAeroplane->getPointerToEngine(e - 1) : nullptr;
            const bool jet = Kestrin::asTurboJetEngine(object) != nullptr;
            const double gain =
                Kestrin::asPistonEngine(object) ? kAirWashPistonGain : kAirWashJetGain;
            // Falls in a straight line from 1 at the ground to 0 at a height of 1 /
            // kAirWashReachPerMetre metres. A point below the surface gives more than 1, which the
            // min on the level caps.
            const double reach = std::max(1.0 - kAirWashReachPerMetre * height, 0.0);
            level = std::min(reach * getEngineAxialAirflow(e) * gain, 1.0);
            // Gives a weak airflow a visible least level when the propeller turns in either
            // direction, or when a jet is running. It only raises the level, never lowers it.
            if (level < kAirWashLeastLevel && (std::fabs(getPropellerRPMForTrails(e)) > kAirWashTurningRPM ||
                                               (jet && isEngineRunningForTrails(e))))
                level = kAirWashLeastLevel;
        }
        header.m_auArgValue[0] = planeTrailLevelByte(level);

        // Along the aircraft's heading laid on the ground.
        const double along[3] = {heading[0], -(normal[2] * heading[2] + normal[0] * heading[0]), heading[2]};
        double azimuth = 0, elevation = 0;
        // The vertical part is minus the horizontal product of normal and heading. Level ground,
        // normal (0, 1, 0), gives 0. Ground rising ahead, normal (-0.1, 0.995, 0) with heading (1,
        // 0, 0), gives 0.1, so the item tilts up with the slope. The aircraft's own pitch is left
        // out.
        Kestrin::CDirectionMethods::calcAzimuthAndElevationByVector3D(along, azimuth, elevation);
        double rows[9];
        // Roll is 0: the wash does not bank with the aircraft.
        Kestrin::COrientationMethods::calcMatrixRotationByYawPitchRoll(azimuth, elevation, 0, rows);
        float rotation[9];
        for (int k = 0; k < 9; ++k)
            rotation[k] = static_cast<float>(rows[k]);
        quaternionFromRotation3f(rotation, header.m_Quaternion);
    }
}

// Places the items, works out one factor of speed and cold for the whole aircraft, then multiplies
// it into each engine's own level. It does not ask for the factory itself, so in a step it belongs
// after setEnginesAirWashData, which drops references to items that went with the factory.
void CPlane::setEnginesCondensationTrailsData(double dt)
{
    const int32_t engines = std::min(m_nEngines, kMaxPlaneEngines);
    // Placement: behind the exhaust by a tenth of a second of the airflow.
    float airflow[3] = {0, 0, 0};
    bool airflowKnown = false;
    for (int32_t e = 1; e <= engines; ++e)
    {
        SPlaneTrailItem* item = getEngineTrailItem(e, kEngineCondensationItem);
        const Kestrin::CEngine* object = m_pAeroplane ? m_pAeroplane->getPointerToEngine(e - 1) : nullptr;
        if (!item || !object)
            continue;
        // Fetched for the first engine that needs it and reused for the rest.
        if (!airflowKnown)
        {
            getTrueAirSpeed_wcs(airflow);
            airflowKnown = true;
        }
        double exhaust[3];
        // Worked on as a copy, because the piston set-back below must not change the engine's
        // spec.
        std::copy(object->getSpec().position, object->getSpec().position + 3, exhaust);
        if (Kestrin::asPistonEngine(object))
            exhaust[0] -= kExhaustSetBack;
        double at[3];
        calcPosition_wcsByPosition_ocs(exhaust, at);
        // At 150 m/s of airflow the tenth of a second puts the item 15 m behind the exhaust.
        for (int k = 0; k < 3; ++k)
            item->m_Header.m_Position[k] = at[k] - kCondensationLag * airflow[k];
    }

    // The factor of speed and cold. Factors below 0 (slower than 20 km/h,
    // warmer than -30 °C) give no trail.
    double factor = 0;
    // A hidden copy keeps factor 0, so its trails go dark at once while the engine levels below
    // carry on.
    if (!(isNetReplica() && m_bNetHidden))
    {
        const double kmh = getTAS() * kMsToKmh;
        // Both terms are clamped before they are multiplied. Unclamped, a slow aircraft in warm
        // air would have two negative terms and so a positive factor.
        factor = std::clamp((kmh - kCondensationLeastSpeed) * kCondensationSpeedSlope, 0.0, 1.0);
        // The atmosphere is needed only above the least speed, so a parked aircraft without one
        // reports nothing.
        if (factor > 0 && !m_pAtmosphere)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, TrailFunction::kCondensation,
                                     PlaneText::kAtmosphereNull, getModelName().c_str());
            factor = 0;
        }
        else if (factor > 0)
        {
            const double origin[3] = {0, 0, 0};
            double at[3];
            // The air is sampled at the aircraft's origin, one temperature for all engines.
            calcPosition_wcsByPosition_ocs(origin, at);
            float temperature = 0, pressure = 0, density = 0, sound = 0;
            m_pAtmosphere->getAirState(at[1], temperature, pressure, density, sound);
            const double celsius = temperature - kKelvinToCelsius;
            double cold = std::clamp(-(celsius - kCondensationWarmest) * kCondensationColdSlope, 0.0, 1.0);
            if (cold > 0)
            {
                // Made at first need and kept. All engines share it, so their trails thin
                // together.
                if (!m_pCondensationRandomizer)
                {
                    m_pCondensationRandomizer.reset(new (std::nothrow) Kestrin::CSimulatedRandomizer);
                    if (m_pCondensationRandomizer)
                        m_pCondensationRandomizer->init(kCondensationNoiseAmplitude, kCondensationNoiseFrequency,
                                                        kCondensationNoiseTimeConstant);
                    else
                        CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__,
                                                 TrailFunction::kCondensation, TrailText::kRandomizerNotCreated,
                                                 getModelName().c_str());
                }
                // The trail thins at random, the less the colder it is.
                if (m_pCondensationRandomizer)
                {
                    m_pCondensationRandomizer->step(dt);
                    const double r = m_pCondensationRandomizer->getRandomValue();
                    // With r = 0.4, cold 0.5 drops to 0.5 + 0.4 * (0.25 - 1) = 0.2, while cold 1
                    // stays 1. A negative r thickens the trail, up to the cap of 1. Cold 0.1 would
                    // fall to -0.296, which the max below turns into 0.
                    cold = std::min(cold + r * (cold * cold - 1.0), 1.0);
                }
            }
            factor *= std::max(cold, 0.0);
        }
    }
    m_dCondensationFactor = factor;

    // Per engine: the level follows how much air the engine draws.
    for (int32_t e = 1; e <= engines; ++e)
    {
        SEngineTrailState& state = m_aEngineTrails[static_cast<size_t>(e - 1)];
        const Kestrin::CEngine* object = m_pAeroplane ? m_pAeroplane->getPointerToEngine(e - 1) : nullptr;
        if (!object)
            state.condensation = 0;
        else
        {
            // The order of the tests matters: a stopped engine aims at 0 on any aircraft, and a
            // copy aims at 1 without looking at air consumption. Otherwise the target is the place
            // of the consumption between the two limits of the engine type, 0.5 when midway;
            // values outside are clamped below.
            double target = 0;
            bool defined = true;
            if (!isEngineRunningForTrails(e))
                target = 0;
            else if (isNetReplica())
                target = 1;
            else if (const auto* piston = Kestrin::asPistonEngine(object))
                target = (piston->getAirConsumption() - kPistonTrailAir[0]) / (kPistonTrailAir[1] - kPistonTrailAir[0]);
            else if (const auto* jet = Kestrin::asTurboJetEngine(object))
                target = (jet->getAirConsumption() - kJetTrailAir[0]) / (kJetTrailAir[1] - kJetTrailAir[0]);
            else
            {
                defined = false;
                CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, TrailFunction::kCondensation,
                                         TrailText::kEngineTypeUndefined, e, getModelName().c_str());
            }
            // The level is carried from step to step and moves toward the target over time, so a
            // trail does not jump when an engine starts or stops.
            if (defined)
                Kestrin::CLinearFilter::linearIncrement(state.condensation, std::clamp(target, 0.0, 1.0),
                                                        1.0 / kCondensationRate, dt);
            else
                state.condensation = 0;
        }
        // Speed and cold are applied after the filter and so act at once: factor 0.8 with level
        // 0.5 publishes 0.4. The value is published even for an engine without an item.
        const double published = factor * state.condensation;
        setEngineCondensationTrail(e, published);
        if (SPlaneTrailItem* item = getEngineTrailItem(e, kEngineCondensationItem))
        {
            item->m_Header.m_auArgNumber[0] = kCondensationArgument;
            item->m_Header.m_auArgValue[0] = planeTrailLevelByte(published);
        }
    }
}

// Clears all slots up to kMaxPlaneEngines, beyond the aircraft's own engines. The timers and setUp
// are left alone, so the engines need no new set-up afterwards.
void CPlane::resetEngineTrails()
{
    for (int32_t e = 1; e <= kMaxPlaneEngines; ++e)
    {
        SEngineTrailState& state = m_aEngineTrails[static_cast<size_t>(e - 1)];
        state.overWater = 0;
        std::fill(std::begin(state.airWashPoint), std::end(state.airWashPoint), 0.0);
        state.condensation = 0;
        setEngineAxialAirflow(e, 0);
        setEngineCondensationTrail(e, 0);
    }
    // The items go dark where they are (a propeller still turning keeps no
    // wash, and no new item is made); without the factory they went with
    // it, and only the references go. Without items the mission need not
    // be asked.
    std::vector<SPlaneTrailItem*> items;
    for (int32_t e = 1; e <= kMaxPlaneEngines; ++e)
        for (int32_t which = 0; which < kEngineTrailItems; ++which)
            if (SPlaneTrailItem* item = getEngineTrailItem(e, which))
                items.push_back(item);
    // Smoke generator items join the list, since they depend on the same factory and have to go
    // dark or be dropped together with the engine items.
    for (const SSmokeGeneratorTrail& generator : m_aSmokeGeneratorTrails)
        if (generator.item)
            items.push_back(generator.item);
    if (items.empty())
        return;
    if (!hasPlaneTrailFactory(getOwner()))
    {
        deleteEngineTrailsEffects();
        deleteSmokeGeneratorTrailsEffects();
        // Cleared along with the references, so the flag does not claim items that are gone.
        m_bSmokeTrailsCreated = false;
        return;
    }
    for (SPlaneTrailItem* item : items)
        item->m_Header.m_auArgValue[0] = 0;
}
} // namespace SimulationSystem
