// The aircraft's tick: the order of its steps, the physics step in
// substeps, the systems step, who flies it, the explosion timer, the ground
// contact and the status flags.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/Controller.h"
#include "objects/SimulationHost.h"

#include "world/GroundSurfaceEmitter.h"
#include "world/SignalFlares.h"

#include "platform/core/ChangedStore.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/CacheLines.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Pilot.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The fine substep near the ground and in contact.
constexpr double kContactStep = 0.004;
// An aircraft left by its crew is removed after this long on the ground.
constexpr double kAbandonedGroundTime = 30.0;
// Status flags: every tick during the first ticks, then every 57th (the
// counter runs 1 to 57 and restarts at 0 on the tick it reaches 57).
constexpr int32_t kStatusEveryTickCount = 10;
constexpr int32_t kStatusPeriod = 57;
// Information flags the tick keeps, and the ones it sets.
constexpr uint32_t kInfoKeptBits = 0x30 | ~0xFFu;
constexpr uint32_t kInfoGroupMember = 0x4;
constexpr uint32_t kInfoAlive = 0x8;
constexpr float kAliveHealth = 0.0001f;
constexpr uint32_t kInfoExploded = 0x10;
constexpr uint32_t kLocalPlayerAboard = 0x2;
constexpr uint32_t kLocalPlayerHasBeenAboard = 0x10;
// Body command 2001: bit 0 in flight over 3 s; bit 0x4000 exploded.
constexpr int32_t CMD_PLANE_STATE = 2001;
constexpr uint32_t kStateInFlight = 0x1;
constexpr uint32_t kStateExploded = 0x4000;
constexpr double kInFlightStateTime = 3.0;
constexpr double kEffectsStopTime = 0.1;
// The dust check period and the least dust that counts; an aircraft
// younger than kDustAge raises none; on land only dust above kGroundDust
// makes a cloud, and not on surfaces of the kinds below.
constexpr double kDustPeriod = 0.2;
constexpr double kLeastDust = 0.001;
constexpr double kDustAge = 3.0;
constexpr double kGroundDust = 3.0;
constexpr int32_t kNoDustKinds[2] = {9, 11};
constexpr int32_t kNoDustSecondKind = 6;
constexpr float kPlaneDustDuration = 1.0f;
// A fire that has burnt this long is endless.
constexpr double kEndlessFireTime = 30.0;
// Control modes.
constexpr int32_t kModeNobody = 0;
constexpr int32_t kModeAI = 1;
constexpr int32_t kModeHuman = 2;
constexpr int32_t kBotStateGone = 8;
// Pilot byte 14: the AI flies the aircraft.
constexpr int32_t kPilotFlagAI = 14;
} // namespace

bool CPlane::checkPointers() const
{
    bool ok = getOwner() && m_pAeroplane && m_apItems;
    for (int32_t i = 0; ok && i < m_nItems; ++i)
        ok = (*m_apItems)[static_cast<size_t>(i)] != nullptr;
    if (!ok)
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kCheckPointers, "%s",
                                 PlaneText::kAssert);
    return ok;
}

void CPlane::prefetchObjectLines(Kestrin::CLineAsks& asks) const
{
    // The object in the stretches its tick reads, in the order they lie:
    // the body's part as the body asks it (all records); the decals' and the
    // controlled head; the controlled tail and the damage state's head;
    // the tactical code; then the aircraft's records, each laid with what
    // the tick reads at the end that meets its neighbour's: the systems'
    // and the weapons', the item pushes' and the damage state's, the
    // controls', the crew's, the settings' and the maintenance's, the force
    // feedback's and the trails'; the aircraft's own head from the
    // profile's priority through the configuration's payload lists and
    // limits; the exterior record's doors and revisions and all after them
    // (the exterior rows, the animation record, the cockpit mirror, the
    // sound slots and the sound state); the body's virtual base after them
    // all. Of the records kept by engine that end a stretch (the controls'
    // rotations, the trails, the exterior record's engines, the sound
    // state's engines) it asks those of the engines the aircraft has; of
    // the exterior coolers, those its radiators bind.
    // Between the stretches lies what a tick leaves: the network copy's
    // motion and received arguments, the last state sent, the decal
    // queue's own slots (its head after them is asked: the damage's step
    // tests it), the records' cold members (the radiators' part names and
    // the wheels, the bomb sight, the cargo's and the cases' times, the
    // explosion's place), the network copy's state, the configuration's
    // guns' places and texts, the cached frames and damage states.
    const size_t engines = static_cast<size_t>(std::max(m_nEngines, 0));
    const auto upToEngines = [engines](const auto& byEngine)
    { return byEngine.data() + std::min(engines, byEngine.size()); };
    const uint8_t* lastSent = getLastSentState();
    prefetchBodyPartLines(asks, true);
    asks.addBetween(static_cast<const CDecalsContainer*>(this), lastSent);
    asks.addBetween(lastSent + kMaxSavedStateLength, &getDecalQueue());
    asks.addBetween(getDecalQueue().headBegin(), &getDecalQueue() + 1);
    asks.addBetween(static_cast<const CTacticalCodeAnimator*>(this), static_cast<const IBombSightCarrier*>(this));
    asks.addBetween(&m_aAirWash, &m_BombSight);
    asks.addBetween(&m_bItemPushesHeld, &m_bFuelTanksExploded);
    asks.addBetween(&m_bControlModeSent, upToEngines(m_aEngineRotation));
    asks.addBetween(&m_dGlassesTimer, &m_dAntiGPressure);
    asks.addBetween(&m_uCallSign, &m_bMaintenanceRequested);
    asks.addBetween(&m_bForceFeedbackActive, upToEngines(m_aEngineTrails));
    asks.addBetween(&m_Performance.priorityType, &m_Config.payloadHiddenSlots);
    asks.addBetween(&m_ExteriorAnimation.caches.bombBayDoors, upToEngines(m_ExteriorAnimation.engines));
    const SExteriorAnimationData& exterior = m_ExteriorAnimation;
    const size_t coolers = std::min<size_t>(exterior.coolersInUse, kExteriorCoolers);
    asks.add(exterior.oilCoolers.data(), coolers * sizeof(SExteriorCoolerAnimation));
    asks.add(exterior.waterCoolers.data(), coolers * sizeof(SExteriorCoolerAnimation));
    asks.addBetween(&exterior.fuelTanks, upToEngines(m_SoundState.engines));
    // The oxygen provider, the body's virtual base, lies after every member:
    // the crew's step asks it for the supply every tick.
    asks.add(static_cast<const COxygenProvider*>(this), sizeof(COxygenProvider));
    // The blocks the object links to at once: the aeroplane, the aiming
    // record (its head and its impacts, cleared every tick).
    if (m_pAeroplane)
        m_pAeroplane->prefetchObjectLines(asks);
    const SAimingRecord& aiming = *m_AimingRecord;
    asks.add(&aiming, sizeof(aiming.count) + sizeof(aiming.leadState));
    const char* impacts = reinterpret_cast<const char*>(&aiming.bombImpact);
    asks.add(impacts, static_cast<size_t>(reinterpret_cast<const char*>(&aiming + 1) - impacts));
    // The blocks kept apart from the object that every tick still reads: a
    // taken gun slot's first line (the walks over the slots read no more),
    // the stores' bomb series and ripple slots, the pilot, the terrain the
    // true altitude asks, the sound switches' offsets (the sound steps
    // write through them all).
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
        asks.add(&m_aGuns[static_cast<size_t>(std::countr_zero(slots))], Kestrin::kCacheLineBytes);
    const SPlaneStores& stores = *m_Stores;
    asks.add(&stores.bombSeries, sizeof(stores.bombSeries));
    asks.add(stores.rippleSlot.data(), sizeof(stores.rippleSlot));
    if (m_pPilot)
        asks.add(m_pPilot.get(), sizeof(Kestrin::CPilot));
    if (m_pTerrain[0])
        asks.add(m_pTerrain[0].get(), sizeof(Kestrin::CEarth_Terrain));
    if (m_SoundSlots.offsetsApart())
        asks.add(m_SoundSlots.offsetsApart(), m_SoundSlots.offsetsApartBytes());
}

void CPlane::prefetchForNextTick(Kestrin::CLineAsks& asks) const
{
    prefetchObjectLines(asks);
    CControlled::prefetchForNextTick(asks);
    if (m_pAeroplane)
        m_pAeroplane->prefetchForNextStep(asks);
    // What a tick reads of the cockpit mirror's plans: their words and the
    // sources of the writes worked out again whatever the draw arguments;
    // for a plan settled on its last pass, whose next one most likely is
    // left out, the table's counts its test compares; for another, the
    // writes, their entries and fields (a settled plan's writes are read
    // only once the draw arguments move).
    const uint32_t* changeCounts = getCommandTable().changeCounts();
    for (const SCockpitMirrorPart& part : m_CockpitMirror.parts)
    {
        const CCommandWritePlan& plan = part.writes;
        const size_t writes = static_cast<size_t>(plan.size());
        if (plan.isSettled())
        {
            const size_t lines = static_cast<size_t>(plan.settledLines());
            asks.add(changeCounts + plan.settledFirstLine(), lines * sizeof(uint32_t));
        }
        else
        {
            asks.add(plan.writes(), writes * sizeof(CCommandWritePlan::SWrite));
            asks.add(plan.steady(), writes * sizeof(CCommandWritePlan::SSteady));
            asks.add(plan.clearMasks(), plan.clearMaskCount() * sizeof(uint32_t));
        }
        asks.add(plan.words(), writes * sizeof(uint32_t));
        // They lie inside the part, and so come with the object's lines,
        // unless there were more than it holds.
        if (!part.changing.isInline())
            asks.add(part.changing.data(), part.changing.size() * sizeof(SCockpitChangingWrite));
        if (!part.changingSources.isInline())
            asks.add(part.changingSources.data(), part.changingSources.size() * sizeof(SCockpitFieldSource));
    }
}

void CPlane::update(float timeStep)
{
    if (!checkPointers())
        return;
    if (m_bDeleteAfterDeath)
    {
        if (m_explosionTime >= 0)
        {
            if (m_explosionTime >= m_Config.hidePeriodAfterExplosion)
            {
                markForRemoval(true);
                return;
            }
        }
        else if (!getCrewMember() && m_pLastCrew &&
                 (getOwner()->getNetworkMode() != 0 ||
                  (!m_pAeroplane->isInFlight() && m_pAeroplane->getInContactTimer() > kAbandonedGroundTime)) &&
                 getOwner()->getObjectByGID(m_lastCrewId) == nullptr)
        {
            markForRemoval(true);
            return;
        }
    }
    Kestrin::g_FOR_TEST_bPlayerIsAboard = m_bPlayerAboard;
    core::storeChanged(m_bGunsightResync, false);
    startUpSteps();
    CControlled::update(timeStep);
    // The aircraft's own steps take the tick in whole milliseconds.
    const double dt = std::trunc(static_cast<double>(timeStep) * 1000.0 + 0.5) * 0.001;
    playerPresenceUpdate(dt);
    updateControls(dt);
    if (m_bPlayerAboard)
        FFB_update(dt);
    else
        FFB_reset();
    maintenanceStep(dt);
    payloadSimulation(dt);
    KestrinObjectSimulate(dt);
    keepForceFeedbackKicks();
    checkGroundCollision(dt);
    releaseBrokenOffParts();
    if (m_pAeroplane->isReConnectedParts())
    {
        m_abItemExists = m_pAeroplane->getExistsItems();
        checkEnginesExist();
        checkGunsExist();
    }
    checkPayLoad();
    setWeaponInfoToAeroplaneInstruments();
    bombsThrowSimulation(dt);
    rocketsLaunchSimulation(dt);
    systemsSimulate(dt);
    // The sound collection first: the engine animation publishes its readings.
    if (!isNetReplica())
    {
        setSound(dt);
        enginesAnimation(dt);
    }
    gunsReleasedRoundsSimulate(dt);
    equipmentSimulation(dt);
    stepHeartbeatBit(dt);
    updateDetectionLevel();
    if (m_pSignalFlares)
        m_pSignalFlares->tick();
    CDamage::simulate();
    updateBurnThreshold();
    sendGunStatePacket();
    updateStatusFlags();
    Kestrin::g_FOR_TEST_bDrawContactPoints = false;
    Kestrin::g_FOR_TEST_bPlayerIsAboard = false;
    if (m_bPlayerAboard)
    {
        aimingHelper();
        technochat(dt);
        updateHeadShake(dt);
        telemetrySetupStep();
    }
}

void CPlane::playerPresenceUpdate(double dt)
{
    (void)dt;
    CBot* crew = getCrewMember();
    const bool aboard = crew && crew->isPlayerControlled();
    if (Kestrin::g_bSimpleFM_changed)
    {
        Kestrin::g_bSimpleFM_changed = false;
        m_bPresenceSent = false;
    }
    if (aboard != m_bPlayerAboard || !m_bPresenceSent)
    {
        setPlayerAboard(aboard);
        m_pAeroplane->setPlayerPresence(aboard);
        m_bPresenceSent = true;
    }
    int32_t mode = kModeNobody;
    if (crew && crew->isAlive() && crew->getActionState() != kBotStateGone && crew->getActiveController())
        mode = crew->getActiveController()->isArtificial() ? kModeAI : kModeHuman;
    if (mode != m_controlMode || !m_bControlModeSent)
    {
        m_controlMode = mode;
        m_pAeroplane->setControlledByAI(mode == kModeAI);
        if (m_pPilot)
            m_pPilot->setFlag(kPilotFlagAI, mode == kModeAI ? 1 : 0);
        m_bControlModeSent = true;
        m_bGunsightResync = true;
    }
}

void CPlane::KestrinObjectSimulate(double dt)
{
    // The items' pushes below are handed over with the tick's step; in flight
    // it stays the step of the tick before, so it is written on a change. On
    // and near the ground the short step follows, after the pushes.
    core::storeChanged(m_dPhysicsStep, dt);
    setExternalForcesAndMoments();
    m_pAeroplane->setAtmosphereZone(getGID());
    const bool contact = !m_pAeroplane->isInFlight();
    const bool nearGround =
        m_pAeroplane->getPhysicsRealism() == 1 && m_bPlayerAboard &&
        m_pAeroplane->getClosestDistanceToTerrainGeneralSurfaceWithMaxRoughnessDuringTheTime(2 * dt) < 1.0;
    if (contact || nearGround)
        core::storeChanged(m_dPhysicsStep, kContactStep);

    CBot* crew = getCrewMember();
    if (!crew && m_pPilot)
    {
        m_pPilot->outCockpit();
        m_pPilot.reset();
    }
    else if (crew && !m_pPilot)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kKestrinObjectSimulate,
                                 "%s", PlaneText::kAssert);
        m_pPilot = std::make_unique<Kestrin::CPilot>();
        m_pPilot->setAeroplane(m_pAeroplane.get());
        m_pPilot->setFlag(kPilotFlagAI, m_controlMode == kModeAI ? 1 : 0);
    }

    for (double done = 0; dt > 0 && done < dt - 1e-9; done += m_dPhysicsStep)
    {
        if (m_bGunsInitialised)
        {
            gunsControl(m_dPhysicsStep);
            m_pAeroplane->simulateGuns(m_dPhysicsStep);
            gunsMoving(m_dPhysicsStep);
        }
        if (m_pPilot)
        {
            m_pPilot->setLife(crew ? crew->getHealth() : 0.0);
            m_pPilot->simulation(m_dPhysicsStep);
        }
        m_age += m_dPhysicsStep;
        if (!m_pDynamicBody)
        {
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kDynamicsSimulation,
                                     "%s", PlaneText::kAssert);
            continue;
        }
        if (!m_bEffectsStopped)
            m_pAeroplane->simulation(m_dPhysicsStep);
        explosionTimerSimulate(m_dPhysicsStep);
    }
    if (m_bGunsCheck)
        checkGunsExist();
    m_eas = std::sqrt(2.0 * m_pAeroplane->calcDynamicPressureInCoG() / Kestrin::g_AirDensity);
    m_pAeroplane->setAtmosphereZone(0);
}

void CPlane::explosionTimerSimulate(double dt)
{
    if (m_explosionTime < -0.5)
    {
        const bool exploded = isNetReplica() ? false : m_pAeroplane && m_pAeroplane->isExplosion();
        if (!exploded)
            return;
        m_explosionTime = 0;
        markExplodedReason();
        setCommandBits(CMD_PLANE_STATE, kStateExploded, 0, CMD_STATE);
        setInfoFlags(getInfoFlags() | kInfoExploded);
        if (m_pDynamicBody)
            setExplosionVelocity(m_pDynamicBody->getVelocity());
        return;
    }
    explosionAirplane(-1);
    m_explosionTime += dt;
    if (m_explosionTime >= kEffectsStopTime && !m_bHidden)
    {
        m_bHidden = true;
        markExplodedReason();
        stopAllEffects();
        if (m_pAeroplane)
            m_pAeroplane->hide();
    }
}

void CPlane::checkGroundCollision(double dt)
{
    const bool flying = m_pAeroplane->isInFlight() && m_pAeroplane->getInFlightTimer() > kInFlightStateTime;
    setCommandBits(CMD_PLANE_STATE, flying ? kStateInFlight : 0, kStateInFlight, CMD_STATE);
    if (m_pDynamicBody)
        m_dSmoothedVerticalSpeed += (m_pDynamicBody->getVelocity()[1] - m_dSmoothedVerticalSpeed) * dt;
    m_dDustTimer += dt;
    if (m_dDustTimer <= kDustPeriod)
        return;
    double point[3];
    const double dust = m_pAeroplane->getDust(point);
    if (dust <= kLeastDust || m_age <= kDustAge)
        return;
    if (!m_pTerrain[0] || !m_pTerrainPoint)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kCheckGroundCollision,
                                 "%s", PlaneText::kAssert);
        return;
    }
    SObjectAttr attributes;
    attributes.m_CountryID = getAttr().m_CountryID;
    attributes.m_BelongsToID = getGID();
    m_pTerrainPoint->clean();
    m_pTerrainPoint->setPosition(point);
    m_pTerrain[0]->querySurface(*m_pTerrainPoint, Kestrin::CEarth_Terrain::kSurfaceGeneral);
    if (m_pTerrainPoint->getKind() == Kestrin::TERRAIN_SURFACE_WATER)
    {
        spawnGroundSurfaceEmitter(nullptr, getOwner(), attributes, point[0], point[2], kGroundEmitterPlane,
                                  kPlaneDustDuration, true);
        m_dDustTimer = 0;
        return;
    }
    const int32_t kind = m_pTerrainPoint->getKind(0);
    if (dust > kGroundDust && kind != kNoDustKinds[0] && kind != kNoDustKinds[1] &&
        m_pTerrainPoint->getKind(1) != kNoDustSecondKind)
    {
        spawnGroundSurfaceEmitter(nullptr, getOwner(), attributes, point[0], point[2], kGroundEmitterPlane,
                                  kPlaneDustDuration, false);
        m_dDustTimer = 0;
    }
}

void CPlane::systemsSimulate(double dt)
{
    m_dSparkTimer += dt;
    clearFuelEffectFlags();
    if (m_bEffectsStopped)
    {
        m_tankFireTime = 0;
        markFireReason();
        // Blown apart: the engine effects only put the engine-fire flag down.
        enginesEffects(dt);
        return;
    }
    storeEngineRotationReadings();
    stepEngineRotation(dt);
    fuelSystemEffects(dt);
    core::storeChanged(m_tankFireTime, m_bTankFire ? m_tankFireTime + dt : 0.0);
    markFireReason();
    enginesEffects(dt);
    fireSimulation(dt);
    storeEngineAxialAirflow();
    setEnginesAirWashData(dt);
    setEnginesCondensationTrailsData(dt);
    calcSmokeGeneratorBombholderlData();
    smokeGeneratorsStep(dt);
    setGroundTrail(dt);
}

void CPlane::updateDetectionLevel()
{
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kSetUnmaskLevel,
                                 PlaneText::kAirplaneNull, m_Config.planeClass.c_str());
        return;
    }
    if (m_bGunFired)
    {
        m_bGunFired = false;
        markGunsReason();
        raiseDetectionLevel(true);
        return;
    }
    for (int32_t engine = 0; engine < m_nEngines; ++engine)
        if (const Kestrin::CEngine* object = m_pAeroplane->getPointerToEngine(engine);
            object && object->getState() == Kestrin::CEngine::STATE_RUNNING)
        {
            raiseDetectionLevel(false);
            return;
        }
}

void CPlane::updateBurnThreshold()
{
    if (m_burnThreshold >= 0 || !m_pAeroplane)
        return;
    bool burning = m_tankFireTime >= kEndlessFireTime;
    bool allEngines = m_nEngines > 0;
    for (int32_t engine = 0; engine < m_nEngines && allEngines; ++engine)
    {
        const Kestrin::CEngine* object = m_pAeroplane->getPointerToEngine(engine);
        allEngines = !object; // this engine model does not burn
    }
    if (burning || allEngines)
        m_burnThreshold = 0.5 * m_pAeroplane->getLife();
}

void CPlane::updateStatusFlags()
{
    const int32_t tick = getTickCount();
    if (tick > kStatusEveryTickCount)
    {
        if (++m_statusCounter < kStatusPeriod)
            return;
        m_statusCounter = 0;
    }
    uint32_t info = getInfoFlags() & kInfoKeptBits;
    if (m_bPlayerAboard)
        info |= PLANE_INFO_PLAYER_ABOARD;
    // The shared group the command monitor keeps the aircraft in.
    if (const CCommandMonitor* monitor = getCommandMonitor(); monitor && monitor->getSharedGroup())
    {
        info |= kInfoGroupMember;
        if (monitor->isGroupLeader())
            info |= PLANE_INFO_GROUP_LEADER;
    }
    if (getHealth() > kAliveHealth)
        info |= kInfoAlive;
    if (const CBot* crew = getCrewMember(); crew && (crew->getInfoFlags() & BOT_INFO_ALIVE))
        info |= 0x80;
    setInfoFlags(info);
    if (m_bPlayerAboard)
        m_bPlayerHasBeenAboard = true;
    setLocalFlags((m_bPlayerAboard ? kLocalPlayerAboard : 0) | (m_bPlayerHasBeenAboard ? kLocalPlayerHasBeenAboard : 0));
}

namespace
{
constexpr double kLeastPush = 0.001;
constexpr int32_t kPushIgnored = PlaneResult::kNotExists;

double length(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

int32_t CPlane::addExternalForce(std::vector<SItemPush>* records, Kestrin::CAeroplane* aeroplane, int32_t item,
                                 const double point[3], const double force[3], double& forceWeight,
                                 double& momentWeight)
{
    const char* const function = PlaneFunction::kAddExternalForce;
    if (!records)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                        PlaneText::kNoPartCollisions);
    if (!aeroplane)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        PlaneText::kAirplaneNull, "");
    const int32_t items = std::min(aeroplane->getNumberOfItems(), static_cast<int32_t>(records->size()));
    if (item < 0 || item >= items)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        PlaneText::kItemOutOfRange, items - 1, item);
    const double size = length(force);
    if (size < kLeastPush)
        return kPushIgnored;
    SItemPush& record = (*records)[static_cast<size_t>(item)];
    record.forceSet = true;
    const double* origin = aeroplane->getPointersToItems()[static_cast<size_t>(item)]->getPosition();
    const double arm[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    const double moment[3] = {arm[1] * force[2] - arm[2] * force[1], arm[2] * force[0] - arm[0] * force[2],
                              arm[0] * force[1] - arm[1] * force[0]};
    addExternalMoment(records, item, moment, momentWeight);
    forceWeight += size;
    for (int i = 0; i < 3; ++i)
        record.force[i] += size * force[i];
    return 0;
}

int32_t CPlane::addExternalMoment(std::vector<SItemPush>* records, int32_t item, const double moment[3],
                                  double& momentWeight)
{
    const char* const function = PlaneFunction::kAddExternalMoment;
    if (!records)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                        PlaneText::kNoPartCollisions);
    if (item < 0 || item >= kMaxItemPushes || static_cast<size_t>(item) >= records->size())
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        PlaneText::kItemOutOfRange, kMaxItemPushes - 1, item);
    const double size = length(moment);
    if (size < kLeastPush)
        return kPushIgnored;
    SItemPush& record = (*records)[static_cast<size_t>(item)];
    record.momentSet = true;
    momentWeight += size;
    for (int i = 0; i < 3; ++i)
        record.moment[i] += size * moment[i];
    return 0;
}

int32_t CPlane::addExternalForce(int32_t item, const double point_wcs[3], const double force_wcs[3])
{
    if (!m_pDynamicBody)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__,
                                        PlaneFunction::kAddExternalForce, PlaneText::kAirplaneNull,
                                        m_Config.planeClass.c_str());
    double point[3], force[3];
    m_pDynamicBody->calcPosition_ocsByPosition_bcs(point_wcs, point);
    m_pDynamicBody->calcVector_ocsByVector_bcs(force_wcs, force);
    return addExternalForce(&m_ItemPushes, m_pAeroplane.get(), item, point, force, m_forceWeight, m_momentWeight);
}

const double* CPlane::getItemForce(int32_t item) const
{
    if (item < 0 || item >= m_nItems || item >= kMaxItemPushes)
        return nullptr;
    const SItemPush& record = m_ItemPushes[static_cast<size_t>(item)];
    for (int i = 0; i < 3; ++i)
        m_ItemForceMean[static_cast<size_t>(i)] =
            record.forceSet && m_forceWeight > 0 ? record.force[i] / m_forceWeight : 0.0;
    return m_ItemForceMean.data();
}

void CPlane::setExternalForcesAndMoments()
{
    // Nothing pushed, nothing anchored, and the items cleared their forces
    // after the last step (the aeroplane does): every record is clear and
    // every hand-over would be a zero.
    if (!m_bItemPushesHeld && m_forceWeight == 0 && m_momentWeight == 0)
        return;
    m_bItemPushesHeld = m_forceWeight != 0 || m_momentWeight != 0;
    static const std::vector<Kestrin::CSimpleObject*> kNoItems;
    handItemPushes(m_ItemPushes, m_apItems ? *m_apItems : kNoItems, m_nItems, m_dPhysicsStep, m_forceWeight,
                   m_momentWeight, PlaneFunction::kSetExternalForces);
}

void CPlane::handItemPushes(std::vector<SItemPush>& records, const std::vector<Kestrin::CSimpleObject*>& objects,
                            int32_t itemCount, double step, double& forceWeight, double& momentWeight,
                            const char* function)
{
    const int32_t items = std::min({itemCount, kMaxItemPushes, static_cast<int32_t>(objects.size()),
                                    static_cast<int32_t>(records.size())});
    for (int32_t i = 0; i < items; ++i)
    {
        SItemPush& record = records[static_cast<size_t>(i)];
        Kestrin::CSimpleObject* object = objects[static_cast<size_t>(i)];
        if (!object)
        {
            if (function)
                CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", PlaneText::kAssert);
            continue;
        }
        auto hand = [&](bool set, const double (&sum)[3], double weight, bool force) {
            double value[3] = {0, 0, 0};
            if (set && weight > 0)
            {
                const double mean[3] = {sum[0] / weight, sum[1] / weight, sum[2] / weight};
                object->calcVector_ocsByVector_bcs(mean, value);
                for (double& v : value)
                    v /= step;
            }
            else if (set && function)
                CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s",
                                         PlaneText::kAssert);
            if (force)
                object->setExternalForce_ocs(value);
            else
                object->setExternalMoment_ocs(value);
        };
        hand(record.forceSet, record.force, forceWeight, true);
        hand(record.momentSet, record.moment, momentWeight, false);
        // Without pushes the sums are zero and without a contact part the
        // anchor is the empty one: the record is clear already.
        if (!record.forceSet && !record.momentSet && !record.anchor.convex)
            continue;
        // An item that took no push this step lets its contact anchor go.
        const SPlaneContactAnchor anchor = record.forceSet || record.momentSet ? record.anchor : SPlaneContactAnchor{};
        record = SItemPush{};
        record.anchor = anchor;
    }
    forceWeight = 0;
    momentWeight = 0;
}

void CPlane::setExplosionPoint(const double point[3])
{
    if (point[0] == m_explosionPoint[0] && point[1] == m_explosionPoint[1] && point[2] == m_explosionPoint[2])
        return;
    for (int i = 0; i < 3; ++i)
        m_explosionPoint[i] = point[i];
    m_explosionCount = m_explosionCount < 0 ? 0 : m_explosionCount + 1;
}
} // namespace SimulationSystem
