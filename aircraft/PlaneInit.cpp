// The aircraft's two configuration steps: init reads the object
// configuration and the AI profile and builds the collision map; initKestrin
// creates the physics aeroplane for an aircraft this peer simulates.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTypeData.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"

#include "objects/SimulationHost.h"

#include "world/SignalFlares.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <string>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The trailing separator is needed: init appends the class name and ".txt" directly.
constexpr const char* kAIProfileFolder = "LuaScripts\\AI\\";
// Countries of the two sides are 1xx and 2xx.
constexpr int32_t kCountriesPerSide = 100;
constexpr float kSnowTrailFrequency = 0.1f;

} // namespace

// Sets up all that does not need the physics aeroplane, for network copies as well; initKestrin
// relies on the atmosphere and terrain made here. The order matters: the configuration is read
// before the steps that use m_Config, and m_planeType is set before the collision map, the cockpit
// engine and the engine count, which look up their tables by it.
bool CPlane::init(CFGREADER* config, const SObjectAttr& attributes)
{
    // The propeller blur of the VR view, once per process.
    if (!getPropBlurCalculator().isInitialized())
        getPropBlurCalculator().init();
    CControlled::init(config, attributes);
    CDamage::init(config, this);
    CTacticalCodeAnimator::init(config, this);

    // An atmosphere left from an earlier call is reported and kept, so pointers to it stay valid.
    if (m_pAtmosphere)
        reportPlaneAssert(PlaneFunction::kInit, __LINE__);
    else
        m_pAtmosphere = Kestrin::CAtmosphere::create();

    // Stands in for a missing configuration. It has to live as long as the reference below, which
    // may refer to it through the rest of the function.
    CFGREADER empty;
    const CFGREADER& reader = config ? *config : empty;
    readPlaneConfig(reader, m_Config);
    m_uPayloadSlotsInUse = static_cast<uint8_t>(m_Config.payloadSlotsInUse);
    m_BombDoor.init(reader);
    *m_Stores = SPlaneStores();
    m_explosionTime = -1;
    markExplodedReason();
    // The cameras the configuration attaches come from the simulation thread.
    if (getOwner())
        getOwner()->attachCameras(this, nullptr);

    // The performance of the class's AI profile; the pool keeps the reader.
    SSmartPtr<CFGREADER> profile;
    // Without a class name the profile stays null, and the performance reader is called with a
    // null pointer.
    if (!m_Config.planeClass.empty())
        profile = CCFGPool::inst().getConfig((kAIProfileFolder + m_Config.planeClass + ".txt").c_str());
    readPlanePerformance(profile.get(), isNetReplica(), m_Performance);

    // The shake is made once; a further call keeps the existing one, and an aircraft without the
    // block gets none.
    if (const CFGREADER* snowTrail = reader.GetBlock("snowtrail"); snowTrail && !m_pSnowTrailShake)
    {
        m_pSnowTrailShake = std::make_unique<CCameraOperatorMotion>();
        initShakeOscillator(*m_pSnowTrailShake, snowTrail);
        m_pSnowTrailShake->setAmplitude(1.0f);
        m_pSnowTrailShake->setFrequency(kSnowTrailFrequency);
    }
    selectPayloadVariant(-1);
    setPayloadVariant(m_Config.defaultAmmunition);
    initGunAmmunitions();
    setParallaxDistance(m_Config.parallaxDistance);
    resolvePayloadConvexes();

    m_planeType = Kestrin::CAeroplane::getPlaneType(getPlaneClassName().c_str());
    initCollisionMap();
    markCockpitEngineByType();
    initEnginesAirWashData();
    initOilRadiators(config);
    initWaterRadiators(config);
    initFuelTanks();
    initWheels();
    createTerrainObjects();

    // The run-time state of the systems.
    m_fHealth = 1;
    m_burnThreshold = -1;
    // All factors start at 1, so onHit and hitFuelSystem take hits until another value is set. The
    // aeroplane's own factors start at 0 in initKestrin.
    m_dOptionsDamageable = m_dMissionDamageable = m_dDamageable = 1;
    m_dOptionsVulnerable = m_dMissionVulnerable = m_dVulnerable = 1;
    m_iStartMode = 2;

    setNumberOfEnginesByType();
    // A copy stays out of sight until its owner's looks have arrived.
    if (isNetReplica())
        setSkipInQueries(true);
    // The signal flares of "FlarePath"; the payload setting starts unset.
    if (!m_pSignalFlares)
    {
        m_pSignalFlares = std::make_unique<CSignalFlares>();
        m_pSignalFlares->init(getOwner());
        m_pSignalFlares->loadConfig(m_Config.flarePath.c_str());
    }
    m_fPayloadSetting = -1;

    // Added with OR, so the groups the object already has are kept.
    setCollisionGroup(getCollisionGroup() | kPlaneCollisionGroup);
    return true;
}

// Fills one entry per payload slot, at the slot's own index. The entries are borrowed pointers to
// the visual parts, and they stay null for a slot without a name or without a matching part, so
// users have to check them.
void CPlane::resolvePayloadConvexes()
{
    // A slot's carrier is the visual part of exactly that name.
    m_PayloadConvexes.assign(kPayloadSlots, nullptr);
    const std::vector<Collision::CConvexInstance*>* parts = getVisualParts();
    if (!parts)
        return;
    for (size_t slot = 0; slot < m_Config.payloadSlots.size(); ++slot)
    {
        const std::string& name = m_Config.payloadSlots[slot].convex;
        if (name.empty())
            continue;
        for (const Collision::CConvexInstance* part : *parts)
            if (part && part->getConvex() && part->getConvex()->getName() == name)
            {
                m_PayloadConvexes[slot] = part;
                // The first part of that name wins; later ones with the same name are not looked
                // at.
                break;
            }
    }
}

// Makes the terrain objects initKestrin insists on. Objects that already exist are reported and
// kept rather than replaced. Without an owner or a mission manager the landscape is null, and the
// terrains are created all the same.
void CPlane::createTerrainObjects()
{
    MissionManagerSpace::MissionManager* missions = getOwner() ? getOwner()->getMissionManager() : nullptr;
    const MissionManagerSpace::DBLandscape* landscape = missions ? missions->getDBLandscape() : nullptr;
    for (auto& terrain : m_pTerrain)
    {
        if (terrain)
        {
            reportPlaneAssert(PlaneFunction::kInit, __LINE__);
            continue;
        }
        terrain = std::make_unique<Kestrin::CEarth_Terrain>();
        terrain->init(landscape);
    }
    if (m_pTerrainPoint)
        reportPlaneAssert(PlaneFunction::kInit, __LINE__);
    else
        m_pTerrainPoint = std::make_unique<Kestrin::CTerrainPoint>();
}

void CPlane::markCockpitEngineByType()
{
    const int32_t engine = getPlaneTypeCockpitEngine(m_planeType);
    // A negative number means the type has no entry in the table. It is reported and 0 is stored,
    // so later code never sees the negative value.
    if (engine < 0)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kInitEngines,
                                 PlaneText::kPlaneTypeOutOfRange, Kestrin::CAeroplane::getPlaneTypesTotal(),
                                 m_planeType);
        m_iCockpitEngine = 0;
        return;
    }
    m_iCockpitEngine = engine;
}

// Uses the engines of the physics type, cut to kMaxPlaneEngines, or the built-in count when the
// type is unknown or lists none. The number is provisional: checkEnginesExist may lower it once
// the aeroplane exists.
void CPlane::setNumberOfEnginesByType()
{
    // The physics engine's own type data decide where it has them: its type
    // numbers need not be those the built-in count was made for.
    const Kestrin::SAeroplaneType* type = Kestrin::CAeroplaneTypes::instance().getType(m_planeType);
    m_nEngines = type && !type->engines.empty()
                     ? std::min(static_cast<int32_t>(type->engines.size()), kMaxPlaneEngines)
                     : getPlaneTypeEngineCount(m_planeType);
    // Sets the starting sound values of engines 2 and 3 only: with one engine the loop does not
    // run, with four it still ends at 3.
    for (int32_t engine = 2; engine <= std::min(m_nEngines, 3); ++engine)
    {
        int32_t count = 0;
        const SInitialSoundVariable* variables = getEngineSoundVariables(engine, count);
        for (int32_t i = 0; i < count; ++i)
            setCommand(variables[i].id, variables[i].value, variables[i].flags);
    }
}

// Matches the names of the hit parts with the table of the aircraft type and stores the result in
// m_collisionMap, which getPlanePart and onHit search. It returns 0 in every case, so a failure
// shows in the report, not in the result.
int32_t CPlane::initCollisionMap()
{
    const char* const function = PlaneFunction::kInitCollisionMap;
    const std::string className = getPlaneClassName();
    const std::vector<Collision::CConvexInstance*>* hitParts = getHitParts();
    if (!hitParts)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kHitConvicesNull, className.c_str());
        return 0;
    }
    // The type has to be known both to the physics and to the part tables, so the smaller count is
    // the limit: with 90 and 85, type 86 is refused.
    const int32_t last = std::min(Kestrin::CAeroplane::getPlaneTypesTotal(), getNamedPlanePartTableCount());
    const SNamedPlanePart* table = getNamedPlaneParts(m_planeType);
    if (m_planeType < 1 || m_planeType > last || !table)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                 PlaneText::kPartTypeOutOfRange, last, m_planeType, className.c_str());
        return 0;
    }
    std::vector<std::string> names;
    names.reserve(hitParts->size());
    for (const Collision::CConvexInstance* part : *hitParts)
        if (part && part->getConvex())
            names.push_back(part->getConvex()->getName());
    // Types count from 1, but the map builder is given the number counted from 0.
    buildPlaneCollisionMap(names, table, m_planeType - 1, className.c_str(), m_collisionMap);
    return 0;
}

bool CPlane::getPlanePart(const Collision::CConvexInstance* instance, SPlanePart& out) const
{
    // The name falls back to the aircraft's class, so a lookup also works before initKestrin and
    // on a network copy.
    const std::string model = m_pAeroplane ? m_pAeroplane->getModelName() : getPlaneClassName();
    return findPlanePart(model.c_str(), m_collisionMap, instance, out);
}

// Keeps borrowed pointers into the aeroplane together with the item count. It has to run again
// whenever m_pAeroplane is created or reset, or these pointers would refer to a destroyed object.
// Without an aeroplane it leaves null and 0, which makes onHit refuse each item index.
void CPlane::bindAeroplaneItems()
{
    m_apItems = m_pAeroplane ? &m_pAeroplane->getPointersToItems() : nullptr;
    m_nItems = m_apItems ? static_cast<int32_t>(m_apItems->size()) : 0;
    m_abItemExists = m_pAeroplane ? m_pAeroplane->getExistsItems() : nullptr;
    forgetFuelTankItems();
}

// Creates the physics aeroplane and the pilot, and connects them to the terrain and atmosphere
// from init. It returns false without a report for a network copy, which has no physics of its
// own, and with a report when something is missing or already there.
bool CPlane::initKestrin()
{
    const char* const function = PlaneFunction::kInitKestrin;
    if (isNetReplica())
        return false;
    if (!m_pTerrain[0] || !m_pTerrain[1] || !m_pAtmosphere || !m_pTerrainPoint)
    {
        reportPlaneAssert(function, __LINE__);
        return false;
    }
    // A second call is refused, since replacing the aeroplane would leave the pilot and the bound
    // items pointing at the old one.
    if (m_pAeroplane || m_pDynamicBody || m_pPilot)
    {
        reportPlaneAssert(function, __LINE__);
        return false;
    }
    m_pAeroplane.reset(Kestrin::CAeroplane::createAeroplane(m_planeType));
    if (!m_pAeroplane)
    {
        reportNoAeroplane(function, __LINE__);
        return false;
    }
    m_pAeroplane->init(Kestrin::SDebris());
    initContentType();

    bindAeroplaneItems();
    m_pDynamicBody = m_pAeroplane->getPointerToDynamicBody();
    if (!m_pDynamicBody)
    {
        reportPlaneAssert(function, __LINE__);
        // Undoes the creation. Items are bound again at once so that none point into the destroyed
        // aeroplane, and the check above does not refuse a later attempt.
        m_pAeroplane.reset();
        bindAeroplaneItems();
        return false;
    }
    m_pPilot = std::make_unique<Kestrin::CPilot>();
    m_pPilot->setAeroplane(m_pAeroplane.get());
    m_pAeroplane->setTerrain(m_pTerrain[0].get());
    m_pAeroplane->setAtmosphere(m_pAtmosphere);

    if (Kestrin::CRadioReceiver* radio = m_pAeroplane->getPointerToCockpitInstruments()->getPointerToRadioReceiver())
    {
        // Whole division gives the side: country 101 gives 1 and 203 gives 2. Anything else, such
        // as 0 or 300, is reported and the radio's side is not set.
        const int32_t side = getAttr().m_CountryID / kCountriesPerSide;
        if (side == 1 || side == 2)
            radio->setSide(side);
        else
            reportPlaneAssert(function, __LINE__);
    }
    // The factors reach the aeroplane from the first ticks on.
    m_pAeroplane->setVulnerability(0);
    m_pAeroplane->setDamageability(0);
    m_dPhysicsStep = 0.02;

    // Comes before the steps that follow because it can lower m_nEngines to what the aeroplane
    // really has.
    checkEnginesExist();
    bindSirens();
    m_EngineAxes->init(*this);
    initCockpit();
    initFuelSystem();
    initControlSystemLinksDM();
    initPlanePartsProtection();
    // Set last, so the flag is not raised by a call that returned early or before the systems
    // above are set up.
    m_bAeroplaneReady = true;
    return true;
}

// The order counts: trails of missing engines are removed under the old number, then the number is
// lowered, then trails are made for the engines left. With 4 recorded and 2 present, 3 and 4 are
// cleaned up first; lowering the number earlier would leave their trails behind.
void CPlane::checkEnginesExist()
{
    // An engine that is gone leaves no trails behind; an engine record
    // beyond the aeroplane's engines cannot be used. An engine there has
    // its trail items.
    for (int32_t engine = 1; engine <= m_nEngines; ++engine)
        if (!m_pAeroplane || !m_pAeroplane->getPointerToEngine(engine - 1))
            deleteEngineTrailsEffects(engine);
    if (m_pAeroplane && m_nEngines > m_pAeroplane->getNumberOfEngines())
        m_nEngines = m_pAeroplane->getNumberOfEngines();
    for (int32_t engine = 1; engine <= m_nEngines; ++engine)
        if (m_pAeroplane && m_pAeroplane->getPointerToEngine(engine - 1))
            createEngineTrailsEffects(engine);
}
} // namespace SimulationSystem
