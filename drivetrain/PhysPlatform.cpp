// The physical platform: construction, configuration, the local and the
// network copy's tick, the driver's controls, the state flags and the
// visor cameras.
#include "drivetrain/PhysPlatform.h"

#include "drivetrain/DevicePrototypes.h"
#include "drivetrain/EngineCommonSystems.h"
#include "drivetrain/EngineScript.h"
#include "drivetrain/Limits.h"
#include "drivetrain/PhysHub.h"
#include "drivetrain/PhysWheel.h"

#include "ai/ground/TankCommandsPool.h"
#include "characters/BotPhysiology.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "collision/ConvexSet.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlIds.h"
#include "platform/mission/Mission.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
using Math::length3;

// A sound event that never sounded is never held back by its gate.
constexpr int32_t kNeverSounded = -1000000;
// Serves twice: as the delay of a block that names none, and as the source of the default tick
// count in readConfig.
constexpr float kDefaultDestroyDelay = 15.0f; // seconds

// Bits of the platform's information flags the platform keeps.
constexpr uint32_t INFO_PLAYER = 0x1;
constexpr uint32_t INFO_GROUP_LEADER = 0x2;
constexpr uint32_t INFO_ALIVE = 0x8;
constexpr uint32_t INFO_CREW_ALIVE = 0x80;
// Bits of its local flags.
constexpr uint32_t LOCAL_PLAYER_DRIVEN = 0x2;
constexpr uint32_t LOCAL_EVER_PLAYER = 0x10;
// The tick on which a player's platform describes itself to the mission.
constexpr int32_t kObjectInfoTick = 5;

// A platform without a crew member counts as not driven by a player.
bool isCrewPlayer(const CBot* crew) { return crew && crew->isPlayerControlled(); }
} // namespace

CPhysPlatform::CPhysPlatform(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CSolidControlled(gid, networkType, owner, typeCode)
{
    // Filled before any update can run, so the first playSoundEvent of an event is not measured
    // against a false earlier sounding.
    std::fill(std::begin(m_SoundEventTicks), std::end(m_SoundEventTicks), kNeverSounded);
    m_Prototypes = makeDevicePrototypes(this);
    registerFunction("SpawnTrash", new CDirectFunc<CTrashSpawner, bool, int32_t>(this, &CTrashSpawner::spawnById));
}

CPhysPlatform::CPhysPlatform(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CPhysPlatform(gid, configHash, owner, GOT_PHYS_PLATFORM)
{
}

CPhysPlatform::~CPhysPlatform()
{
    // A platform deleted without uninit: the devices go without theirs.
    m_Wheels.clear();
    // The wheel, engine and hub lists hold plain pointers to devices that m_Devices owns, so they
    // are emptied before the devices are destroyed.
    m_Engines.clear();
    m_Hubs.clear();
    m_Devices.clear();
    m_Prototypes.clear();
}

bool CPhysPlatform::init(CFGREADER* config, const SObjectAttr& attributes)
{
    readCarrierConfig(config);
    if (config)
    {
        static const SCFGList detachPart("DetachPart");
        for (int i = 0; i < config->GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = config->GetVar(i);
            if (!var || config->GetVarID(i, detachPart) != 0 || var->AllVals != 2)
                continue;
            // The site is stored in 16 bits. A number outside that range is skipped, since
            // narrowing would turn 65537 into site 1.
            const int32_t site = var->apVal[0]->I;
            if (site >= INT16_MIN && site <= INT16_MAX)
                m_DetachParts.emplace(static_cast<int16_t>(site), var->apVal[1]->Text);
        }
    }
    // On failure nothing below has happened: no devices exist and the unit is not in the command
    // pool.
    if (!CSolidControlled::init(config, attributes))
        return false;
    CDamageGroups::init(config, this);

    static const SCFGList deviceBlock("device");
    // Blocks are taken in configuration order.
    for (int i = 0; config && i < config->GetAllBlocks(); ++i)
        if (config->GetBlockID(i, deviceBlock) == 0)
            createDevice(config->GetBlock(i), nullptr);
    // Registered after the device loop, when the configured engines already exist.
    registerEngineFunctions(*this);
    CPlatformPoisoningProvider::init(this, config);
    m_pHatch = createHatch();
    // A null hatch is allowed; the tick tests for it as well.
    if (m_pHatch)
        m_pHatch->init(config);

    CCommObjProperties::init(config, this);
    CTrashSpawner::init(config);
    setSpinSmoothing(0.2f);
    readConfig(config);
    setCommandByte(CMD_CHILDREN_FLAG, 0, 1.0f, CMD_STATE);
    setCommandByte(CMD_CHILDREN_FLAG, 1, 1.0f, CMD_STATE);
    m_pIndicators = createIndicators();
    if (m_pIndicators)
        m_pIndicators->init(config);
    // A network copy is not registered with the pool, and uninit makes the same test before it
    // unregisters.
    if (!isNetReplica())
        if (CTankCommandsPool* pool = CTankCommandsPool::find(getOwner()))
            pool->registerUnit(getGID());
    return true;
}

std::unique_ptr<CPlatformHatch> CPhysPlatform::createHatch() { return std::make_unique<CPlatformHatch>(this); }

void CPhysPlatform::readConfig(CFGREADER* config)
{
    // Without an owner to ask, a tick is taken as 0.02 s.
    const float step = getOwner() ? getOwner()->getTimeStep() : 0.02f;
    float delay = kDefaultDestroyDelay;
    if (config)
    {
        setEngageable(config->GetVarInt("Engageable", 1) != 0 ? 1 : 0);
        m_bDebug = config->GetVarBoolean("debug", false) ? 1 : 0;
    }
    // Set before the early return below, so a platform without a block is also marked alive.
    setCommandValue(CMD_LIFE_STATE, PLATFORM_ALIVE, CMD_STATE);
    m_pBodyGroup = findByName("Body");
    if (!config)
        return;
    m_iExhaustArg = config->GetVarInt("ExhaustArg", 0);
    m_iDustArg = config->GetVarInt("DustArg", 0);
    delay = config->GetVarFloat("DestroyDelay", kDefaultDestroyDelay);
    const int32_t defaultTicks = static_cast<int32_t>(kDefaultDestroyDelay / step + 0.5f);
    // Seconds become ticks, rounded to the nearest: a delay of 3 s at 0.02 s a tick gives 150.5
    // and so 150.
    m_iDestroyCountdown = limitToInt(delay / step + 0.5, 0, INT32_MAX, defaultTicks);
    m_bDeleteAfterDeath = config->GetVarBoolean("DeleteAfterDeath", true) ? 1 : 0;
    m_fSndBrakesMinSpeed = config->GetVarFloat("SndBrakesMinSpeed", 5.0f);
    m_fAirResistanceMul = config->GetVarFloat("AirResistanceMul", 1.0f);
}

std::unique_ptr<CPPIndicators> CPhysPlatform::createIndicators() { return std::make_unique<CPPIndicators>(this); }

bool CPhysPlatform::uninit()
{
    // Looked up once at the start, since the pool is needed again after the devices are gone.
    CTankCommandsPool* pool = CTankCommandsPool::find(getOwner());
    if (pool && !isNetReplica())
        pool->unregisterUnit(getGID());
    if (m_pIndicators)
        m_pIndicators->uninit();
    m_pIndicators.reset();
    CDamageGroups::uninit();
    // Each removal tells the devices left (a wheel forgets its engine, a
    // group its member); an uninit may remove devices of its own.
    while (!m_Devices.empty())
        removeDevice(m_Devices.front().get());
    // Done for network copies too, unlike the unregistering above, and only after the last device
    // has been removed.
    if (pool)
        pool->removeUnitOrders(getGID());
    // The base goes last, because the steps above still use the owner and the object id.
    return CSolidControlled::uninit();
}

void CPhysPlatform::setPosition(const double position[3])
{
    double p[3] = {position[0], position[1], position[2]};
    // Before the body's first tick the given height is ignored and the platform is put
    // kSpawnHeight above the ground at that spot. From then on the height is used as given.
    if (getBodyTicks() == 0)
        p[1] = getDistortedHeight(p[0], p[2], 0.0f, nullptr, HEIGHT_UNDER_POINT) + kSpawnHeight;
    CSolidControlled::setPosition(p);
}

void CPhysPlatform::getCurrentWorldMatrix(double out[16]) const
{
    // A network copy takes the transform kept for it, a local platform the matrix of its solid
    // body. The engines' tilt and air intake checks go through here and so work from whichever
    // applies.
    if (isNetReplica())
        std::memcpy(out, getWorldTransform(), 16 * sizeof(double));
    else
        CSolidProperty::getWorldMatrix(out);
}

// ---- the local tick ----------------------------------------------------------

void CPhysPlatform::update(float dt)
{
    CSolidControlled::update(dt);
    CDamageGroups::simulate();
    // Refreshed ahead of the device loop, so the devices work with this tick's crew and health
    // flags.
    updateStateFlags();
    const int32_t tick = getBodyTicks();
    // Happens on a single tick, and only if the player is already the crew member by then.
    if (tick == 1 && isCrewPlayer(getCrewMember()))
        if (CTankCommandsPool* pool = CTankCommandsPool::find(getOwner()))
            pool->setOrdersViewer(getGID());
    // Forced on the first ticks, as the periodic check wants a moving body and would leave a
    // platform that spawned at rest without a surface state.
    updateSurfaceState(tick <= 2);
    applyAirResistance();

    // The list is walked from its end, so devices later in it are stepped before earlier ones.
    for (auto device = m_Devices.rbegin(); device != m_Devices.rend(); ++device)
        if ((*device)->isEnabled())
            (*device)->simulate(dt);

    float fastestWheel = 0;
    publishWheels(fastestWheel);
    // These starting values stand when no engine reports its own: ratio 0, no braking, full
    // health.
    float gearRatio = 0, brakes = 0, engineHealth = 1;
    bool working = false, starting = false, stopping = false;
    // Must follow the device loop, so that spins, loads and running states are those of this tick.
    publishEngines(gearRatio, brakes, engineHealth, working, starting, stopping);
    // A running engine without load still shows a small one.
    if (working)
        m_fEngineLoad = std::max(m_fEngineLoad, 0.1f);
    if (gearRatio != m_fLastGearRatio)
    {
        // Going from 0 to a ratio, as on the first tick with an engine, is recorded silently. A
        // change from 3 to 2, or from 3 to 0, sounds.
        if (m_fLastGearRatio != 0)
        {
            // The damage value is set before the event is started, so the sound begins with the
            // current one.
            setCommand(SND_GEAR_CHANGE_DAMAGE, 1.0f - engineHealth, 0);
            playSoundEvent(SOUND_EVENT_GEAR_CHANGE);
        }
        m_fLastGearRatio = gearRatio;
    }
    // The devices have already been stepped, so the axes written to the hub and engines here act
    // on their next step. The wheels are stepped further down and have them this tick.
    applyDriverControls();
    updateLifeState(dt);
    soundWhenBegun(starting, m_bStartingSeen, SOUND_EVENT_ENGINE_START_A, SOUND_EVENT_ENGINE_START_B);
    soundWhenBegun(stopping, m_bStoppingSeen, SOUND_EVENT_ENGINE_STOP_A, SOUND_EVENT_ENGINE_STOP_B);
    if (starting)
        m_fExhaustLevel = 1.0f;
    else
    {
        // Fades by one percent a tick: from 1 it takes about 230 ticks to come down to the 0.1
        // that a working engine holds.
        m_fExhaustLevel *= 0.99f;
        if (working)
            m_fExhaustLevel = std::max(m_fExhaustLevel, 0.1f);
    }
    if (brakes > 0.75f && fastestWheel > m_fSndBrakesMinSpeed)
        playSoundEvent(SOUND_EVENT_BRAKES);
    // From metres a second to km/h: 10 becomes 36.
    setCommand(SND_SPEED_KMH, fastestWheel * 3.6f, 0);
    setCommand(SND_ENGINE_HEALTH_LOSS, 1.0f - engineHealth, 0);

    updateEngineRunningFlag(dt);
    // Tested after the driver's controls, which may have unfrozen the body in this same tick.
    if (!isFrozen() && isEnabled())
        simulateWheels(dt);
    stepRemovalCountdown();

    if (m_pIndicators)
        m_pIndicators->update(dt);
    m_bCrewPlayerControlled = isCrewPlayer(getCrewMember()) ? 1 : 0;
    CPlatformPoisoningProvider::simulate(dt);
    if (m_pHatch)
        m_pHatch->simulate(dt);
    CTrashSpawner::simulate(dt);
    updateVisorCameras();
}

// Sounds on the change from off to on only. The change back just clears the mark, so the next
// beginning sounds again.
void CPhysPlatform::soundWhenBegun(bool on, uint8_t& seen, int32_t first, int32_t second)
{
    if ((on ? 1 : 0) == seen)
        return;
    seen = on ? 1 : 0;
    if (on)
    {
        playSoundEvent(first);
        playSoundEvent(second);
    }
}

void CPhysPlatform::applyAirResistance()
{
    Collision::CConvexSet* set = getCollisionImage();
    if (!set)
        return;
    const float* v = getVelocity();
    const float speed = length3(v);
    const float radius = set->getBoundingRadius();
    // The velocity multiplied by this scale has the length of the magnitude and the opposite
    // direction. The magnitude grows with the square of the speed, so twice the speed means four
    // times the drag.
    const float magnitude = kAirResistance * radius * radius * speed * speed * m_fAirResistanceMul;
    // Against the velocity; a body at rest gets the zero vector.
    const float scale = speed > 0.0f ? -magnitude / speed : -magnitude;
    const float force[3] = {v[0] * scale, v[1] * scale, v[2] * scale};
    addImpulse(force, nullptr);
}

void CPhysPlatform::publishWheels(float& fastestWheel)
{
    const size_t count = std::min<size_t>(m_Wheels.size(), 4);
    // The spin is packed around a middle of 0.5 so that both directions fit: -100..100 rad/s maps
    // to 0..1, and 40 gives 0.7. Wheels after the fourth are not published.
    for (size_t i = 0; i < count; ++i)
        setCommandByte(CMD_WHEEL_SPINS, static_cast<int32_t>(i), m_Wheels[i]->getSmoothedSpin() * 0.005f + 0.5f,
                       CMD_STATE);
    fastestWheel = fastestWheelSpeed();
}

float CPhysPlatform::fastestWheelSpeed() const
{
    float fastest = 0;
    const size_t count = std::min<size_t>(m_Wheels.size(), 4);
    // The spin's sign is dropped, so reversing counts the same: 10 rad/s on a 0.5 m radius is 5
    // m/s. Like publishWheels, this looks at no more than four wheels.
    for (size_t i = 0; i < count; ++i)
        fastest = std::max(fastest, std::fabs(m_Wheels[i]->getSmoothedSpin()) * m_Wheels[i]->getRadius());
    return fastest;
}

// Working, starting and stopping are true if any engine says so. The ratio, brakes, revolutions
// and health come from the first CEngineCommon in the list alone. Without such an engine the
// caller's starting values stay.
void CPhysPlatform::publishEngines(float& gearRatio, float& brakes, float& engineHealth, bool& working,
                                   bool& starting, bool& stopping)
{
    m_fEngineLoad = 0;
    bool commonSeen = false;
    for (size_t k = 0; k < m_Engines.size(); ++k)
    {
        CPhysEngine* engine = m_Engines[k];
        working = working || engine->isWorking();
        starting = starting || engine->isStarting();
        stopping = stopping || engine->isStopping();
        if (auto* common = dynamic_cast<CEngineCommon*>(engine); common && !commonSeen)
        {
            commonSeen = true;
            // A negative load counts as 0, since its square root would not be a number. The root
            // lifts small loads: 0.25 shows as 0.5.
            m_fEngineLoad = std::max(m_fEngineLoad, std::sqrt(std::max(common->getLoad(), 0.0f)));
            m_fEngineRPM = std::fabs(common->getSpin()) * kSpinToRpm;
            gearRatio = common->getGearRatio();
            brakes = common->getBrakes();
            common->setSurfaceRoughness(getSurfaceRoughness());
            if (const auto* systems = dynamic_cast<const CEngineCommonSystems*>(common))
            {
                // The fraction is packed into 0..255: half a tank gives 127.5 + 0.5 = 128.
                const int32_t fuel = limitToInt(systems->getFuelFraction() * 255.0 + 0.5, 0, 255, 0);
                setCommandValue(CMD_FUEL_LEVEL, static_cast<uint32_t>(fuel), CMD_STATE);
                const uint32_t state = (systems->isWorking() ? ENGINE_STATE_WORKING : 0u) |
                                       (systems->getOilFraction() <= 0.1f ? ENGINE_STATE_LOW_OIL : 0u);
                // The mask limits the write to these two bits and also clears one whose condition
                // has ended.
                setCommandBits(CMD_ENGINE_STATE, state, ENGINE_STATE_WORKING | ENGINE_STATE_LOW_OIL, CMD_STATE);
                engineHealth = systems->getSystemGroupLife(CEngineCommonSystems::SYSTEM_GEARBOX);
            }
        }
        // The sound slot is the engine's place in the list, so an engine that declines leaves a
        // gap and does not shift the ones after it.
        if (k < static_cast<size_t>(kMaxSoundEngines) && engine->hasEngineArguments())
            publishEngineSounds(*engine, static_cast<int32_t>(k));
    }
}

// Each command constant is the first of a run of ids, one per engine, and k picks the place in the
// run. The caller keeps k below kMaxSoundEngines, without which the index would run on into other
// commands.
void CPhysPlatform::publishEngineSounds(const CPhysEngine& engine, int32_t k)
{
    const float level = engine.isWorking() ? 0.8f : 0.5f;
    setCommand(SND_ENGINE_WORKING_A + k, level, 0);
    setCommand(SND_ENGINE_WORKING_B + k, level, 0);
    setCommand(SND_ENGINE_RPM + k, std::fabs(engine.getSpin()) * kSpinToRpm, 0);
    setCommand(SND_ENGINE_LOAD + k, std::sqrt(std::max(engine.getLoad(), 0.0f)), 0);
    const SDamageGroup* group = engine.getDamageGroup();
    // An engine without a damage group reports no damage.
    setCommand(SND_ENGINE_DAMAGE + k, group ? 1.0f - group->getLife() : 0.0f, 0);
}

void CPhysPlatform::stepRemovalCountdown()
{
    // With a crew member present the countdown rests and keeps what is left; it does not start
    // over.
    if (getCrewMember() || !m_bDeleteAfterDeath)
        return;
    // The test keeps the counter from going below zero. A count of 150 marks the platform on the
    // 150th call without crew, and a count of 0 marks it on the first.
    if (m_iDestroyCountdown != 0)
        --m_iDestroyCountdown;
    if (m_iDestroyCountdown == 0)
        markForRemoval(true);
}

// ---- the network copy's tick -------------------------------------------------

void CPhysPlatform::networkUpdate(float dt, float delay)
{
    // A copy reads no driver controls and publishes no engine state; it only steps what is needed
    // to show the platform.
    CSolidControlled::networkUpdate(dt, delay);
    updateRoughness(false);
    updateSurfaceState(false);
    // The same back-to-front order as the local tick, but without asking whether a device is
    // enabled.
    for (auto device = m_Devices.rbegin(); device != m_Devices.rend(); ++device)
        (*device)->simulateReplica(dt);
    updateLifeState(dt);
    simulateWheels(dt);
    // The local tick gets this speed through publishWheels. Here it is computed directly, so that
    // no wheel command bytes are written.
    setCommand(SND_SPEED_KMH, fastestWheelSpeed() * 3.6f, 0);
    CTrashSpawner::simulate(dt);
}

// ---- surface, controls, flags --------------------------------------------------

void CPhysPlatform::updateSurfaceState(bool force)
{
    if (!force)
    {
        // Looked at on every 64th tick, and only above 0.2 m/s, as a platform at rest stays on the
        // same surface. The negated test also returns when the speed is not a number.
        if (getBodyTicks() % 64 != 0 || !(length3(getVelocity()) > 0.2f))
            return;
    }
    // Both are cleared first, so leaving the water or the ice needs no case of its own.
    m_bInWater = m_bOnRiverIce = 0;
    MissionManagerSpace::DBLandscape* landscape = getLandscape();
    if (!landscape)
        return;
    const double* p = getPosition();
    const float ground = landscape->getHeight(p[0], p[2], nullptr, 0);
    // The first call gives the terrain height, this one the surface found from just above the
    // platform's position. On something 5 m above the terrain the difference is 5, so the platform
    // is not on the ground and water below it is not considered.
    const float surface = landscape->getHeight(p[0], p[1] + 0.1, p[2], nullptr, 0);
    m_bOnGround = surface - ground <= 0.1f ? 1 : 0;
    if (m_bOnGround && landscape->getWaterDepth(p[0], p[2]) >= 0.1f)
    {
        // Ice and water exclude each other: over a frozen river the platform is on ice and not in
        // the water.
        m_bOnRiverIce = landscape->isRiversIce() ? 1 : 0;
        m_bInWater = m_bOnRiverIce ? 0 : 1;
    }
}

void CPhysPlatform::applyDriverControls()
{
    CBot* crew = getCrewMember();
    // A knocked-out crew member operates nothing, the engine switch included. Without a crew
    // member the cast gives null and the method goes on.
    if (const auto* physiology = dynamic_cast<const CBotPhysiology*>(crew); physiology && physiology->isKnockedOut())
        return;
    if (ctrlDown(inputinterface::controls::All_Engines_Switch))
    {
        // With a hub, the last one in the list decides for its engines as a whole. Without one,
        // each engine is toggled from its own state.
        if (!m_Hubs.empty())
            m_Hubs.back()->setEngineStarted(!m_Hubs.back()->isEngineWorking());
        else
            for (CPhysEngine* engine : m_Engines)
                engine->setStarted(!engine->isWorking());
    }
    const float gas = ctrlAxis(inputinterface::controls::VC_GAS);
    const float turn = ctrlAxis(inputinterface::controls::VC_TURN);
    if (!m_Hubs.empty())
    {
        CPhysHub* hub = m_Hubs.back();
        hub->setInput(0, turn);
        hub->setInput(1, gas);
        if (ctrlDown(inputinterface::controls::VC_GEARUP))
            hub->changeGearLimit(0);
        if (ctrlDown(inputinterface::controls::VC_GEARDOWN))
            hub->changeGearLimit(1);
    }
    for (CPhysWheel* wheel : m_Wheels)
    {
        wheel->setControl(0, turn);
        wheel->setControl(1, gas);
    }
    bool working = false;
    // The engines get the raw axes even when there is a hub. CPhysEngine::getControlThrottle then
    // prefers the hub's value and falls back to these axes without one.
    for (CPhysEngine* engine : m_Engines)
    {
        engine->setControl(0, turn);
        engine->setControl(1, gas);
        working = working || engine->isWorking();
    }
    // Moving the controls wakes a frozen platform only while an engine works. The 0.01 threshold
    // ignores a slightly off-centre axis.
    if (working && (std::fabs(gas) > 0.01f || std::fabs(turn) > 0.01f))
        unfreeze();
}

void CPhysPlatform::updateStateFlags()
{
    const CBot* crew = getCrewMember();
    const bool player = isCrewPlayer(crew);
    const CCommandMonitor* monitor = getCommandMonitor();
    // Only the four bits worked out below are cleared; the other information flags pass through
    // unchanged.
    uint32_t info = getInfoFlags() & ~(INFO_PLAYER | INFO_GROUP_LEADER | INFO_ALIVE | INFO_CREW_ALIVE);
    if (getHealth() > 0.0001f)
        info |= INFO_ALIVE;
    if (monitor && monitor->isGroupLeader())
        info |= INFO_GROUP_LEADER;
    if (crew && (crew->getInfoFlags() & BOT_INFO_ALIVE))
        info |= INFO_CREW_ALIVE;
    if (player)
        info |= INFO_PLAYER;
    setInfoFlags(info);
    // The old flag is read before the flags are rewritten, so once a player has been the crew
    // member this bit stays set after he leaves.
    const bool everPlayer = (getLocalFlags() & LOCAL_EVER_PLAYER) != 0 || player;
    setLocalFlags((everPlayer ? LOCAL_EVER_PLAYER : 0u) | (player ? LOCAL_PLAYER_DRIVEN : 0u));
    if (getBodyTicks() == kObjectInfoTick && player && getOwner())
        getOwner()->reportObjectInfo(getGID());
}

void CPhysPlatform::updateEngineRunningFlag(float)
{
    bool working = false;
    for (const CPhysEngine* engine : m_Engines)
        working = working || engine->isWorking();
    // Called after the driver's controls, so an engine switched on or off this tick shows at once.
    // The mask leaves the other state bits alone.
    setCommandBits(CMD_PLATFORM_STATE, working ? PLATFORM_ENGINE_RUNNING : 0u, PLATFORM_ENGINE_RUNNING, CMD_STATE);
}

void CPhysPlatform::applyMissionSettings(const SPlatformSettings& settings)
{
    // Without a player as crew member the engines always start warm. For a player this takes both
    // settings.
    const bool warm = (settings.hasRealism && settings.warmEngines) || !isCrewPlayer(getCrewMember());
    for (CPhysEngine* engine : m_Engines)
    {
        // The cast finds engines that also carry indicator values; others have no temperatures to
        // set.
        if (auto* indicators = dynamic_cast<CPhysIndicators*>(engine); indicators && warm)
        {
            indicators->setIndicator(CEI_OIL_T, 50.0f);
            indicators->setIndicator(CEI_COOLANT_T, 50.0f);
            indicators->setIndicator(CEI_ENGINE_T, 100.0f);
        }
        // The fuel is set whether or not the engine is warm.
        if (auto* systems = dynamic_cast<CEngineCommonSystems*>(engine))
            systems->setFuelFraction(settings.fuel);
    }
    m_iCallSign = settings.callSign;
    m_iCallNumber = settings.callNumber;
}

// ---- visor cameras -------------------------------------------------------------

bool CPhysPlatform::attachChild(CPhysicsBody* child, int32_t siteId)
{
    const bool attached = CSolidControlled::attachChild(child, siteId);
    // Other kinds of children give null here and get no entry in the camera list.
    if (auto* visor = dynamic_cast<CVisorCamera*>(child))
        addVisorCamera(visor);
    return attached;
}

void CPhysPlatform::detachChild(CPhysicsBody* child)
{
    // Taken off the list as the child leaves, since updateVisorCameras walks the list every tick
    // and would otherwise go on switching a detached camera.
    removeVisorCamera(child);
    CSolidControlled::detachChild(child);
}

void CPhysPlatform::updateVisorCameras()
{
    const CBot* crew = getCrewMember();
    // The cameras run only for a crew member with player input. Where they are barred while
    // opened, the canopy must also be under 0.3: at 0.5 they go off.
    const bool wanted = crew && (crew->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) != 0 &&
                        (!isNoVisorCameraWhenOpened() || getCanopyOpen() < 0.3f);
    // setEnabled is called only on a change, not on every tick.
    for (CVisorCamera* camera : getVisorCameras())
        if (camera->isEnabled() != wanted)
            camera->setEnabled(wanted);
}
} // namespace SimulationSystem
