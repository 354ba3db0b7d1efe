// The platform vehicle: construction, configuration, the ticks of the owner
// and of a network copy, the fire extinguishers and the life state.
#include "vehicles/platform/PlatformVehicle.h"

#include "drivetrain/EngineCommon.h"

#include "cameras/HeadShake.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/input/ControlIds.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
namespace ids = inputinterface::controls;

// Sets a crewed vehicle up from its configuration and then advances it tick by tick. init reads
// animations, damage groups and extinguisher data and sizes the status buffer; update serves the
// owner's side and networkUpdate does a shorter round for a copy. Slower jobs hang on the body's
// tick counter, some by modulo and some on one early tick. The fire flag command links the parts:
// it drives the smoke, starts the extinguisher countdown and is cleared halfway through a
// discharge. The life state is derived separately from the driver and the crewed parts.
constexpr float kSmokeOnFire = 0.17f;
constexpr float kSmokeEngineRunning = 0.0005f;
constexpr float kRadioVolumeRate = 1.0f / 3.0f; // of the full range per second
constexpr int32_t kCrewEventTicks = 16;
constexpr int32_t kGuidGroupTicks = 32;
constexpr int32_t kLifeStateTicks = 64;
constexpr float kDriverAliveHealth = 1e-5f;
constexpr uint32_t kAiCollisionBit = 0x2;
// Sound variables.
constexpr int32_t SND_EXTINGUISHER = 5399;
constexpr int32_t SND_CREW_A = 5309;
constexpr int32_t SND_CREW_B = 5310;
constexpr int32_t SND_RADIO_VOLUME = 5004;

float firstValue(const CFGVARIABLE* var, int index, float fallback)
{
    // A list shorter than the index also gives the fallback, so a one-value setting covers stage 0
    // and leaves stage 1 to its default.
    return var && var->AllVals > index ? var->apVal[index]->F : fallback;
}

// A head shake of its block at amplitude and frequency levels 1; none
// without a block.
std::unique_ptr<CHeadShake> headShakeOf(const CFGREADER* block)
{
    if (!block)
        return nullptr;
    auto shake = std::make_unique<CHeadShake>();
    shake->init(nullptr, block);
    shake->setLevel(1.0f);
    return shake;
}

SDamageGroup* groupNamed(const CDamageGroups& groups, const char* name)
{
    return name && *name ? groups.findByName(name) : nullptr;
}
} // namespace

CPlatformVehicle::CPlatformVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CPhysPlatform(gid, configHash, owner)
{
    // These two start as already raised, while the other latches start at 0.
    m_EventLatches[LATCH_FUEL_FILLED] = 1;
    m_EventLatches[LATCH_FUEL_LOW] = 1;
}

CPlatformVehicle::~CPlatformVehicle() = default;

bool CPlatformVehicle::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (config)
    {
        // The order of the names gives the case numbers below, and 5 and 2 match the number of
        // values each case reads. Being static, the list is built once for all vehicles.
        static const SCFGList animations("SpringAnim:5;tireanim:2");
        for (int i = 0; i < config->GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = config->GetVar(i);
            switch (config->GetVarID(i, animations))
            {
            case 0:
            {
                SSpringAnim spring;
                spring.x = var->apVal[0]->F;
                spring.y = var->apVal[1]->F;
                spring.z = var->apVal[2]->F;
                // The configuration puts the argument fourth and the travel fifth, unlike the
                // order of the struct's fields.
                spring.argument = var->apVal[3]->I;
                spring.travel = var->apVal[4]->F;
                m_SpringAnims.push_back(spring);
                break;
            }
            case 1:
            {
                STireAnim tire;
                tire.scale = var->apVal[0]->F;
                tire.argument = var->apVal[1]->I;
                m_TireAnims.push_back(tire);
                break;
            }
            default:
                break;
            }
        }
    }
    // The platform's answer does not stop the vehicle.
    (void)CPhysPlatform::init(config, attributes);
    CTacticalCodeAnimator::init(config, this);
    CWeaponModAnimator::init(config, this);
    CVisorController::init(config, this);
    CVehicleMaintenance::init(config, this);
    CCrewEjector::init(config, this);
    // Comes after the platform's init because the names it reads are looked up among this object's
    // damage groups.
    readVehicleConfig(config);
    sizeStatusBuffer();
    return true;
}

void CPlatformVehicle::readVehicleConfig(CFGREADER* config)
{
    // Without a configuration the empty reader stands in, so the reads below take their defaults
    // and need no null checks.
    CFGREADER empty;
    CFGREADER& c = config ? *config : empty;
    m_pWiringGroup = groupNamed(*this, c.GetVarString("DGWiring", ""));
    m_pRadioGroup = groupNamed(*this, c.GetVarString("DGRadio", ""));
    m_fPrioritySpeed = c.GetVarFloat("PrioritySpeed", 1.0f);
    // Falls back to the general speed, which therefore has to be read first.
    m_fPrioritySpeedRoad = c.GetVarFloat("PrioritySpeedRoad", m_fPrioritySpeed);
    m_fPrioritySpeedDropOnTurn = c.GetVarFloat("PrioritySpeedDropOnTurn", m_fPrioritySpeedDropOnTurn);
    m_iGearArg = c.GetVarInt("geararg", 0);
    // When the setting is there, a stage it does not list gets 1, so a single value 2 gives {2,
    // 1}. Counts are held within 0..255; without the setting both stages keep the 1 they were
    // created with.
    if (const CFGVARIABLE* count = c.GetVar("FireExCount"))
        for (int stage = 0; stage < 2; ++stage)
            m_FireExCount[stage] = core::limitedInt(firstValue(count, stage, 1.0f), 0, 255, 0);
    const CFGVARIABLE* timeout = c.GetVar("FireExTimeout");
    const CFGVARIABLE* duration = c.GetVar("FireExDuration");
    // Here the fallback is the field's own value: a single FireExTimeout of 3 gives {3, 5}, and
    // absent settings leave both stages unchanged.
    for (int stage = 0; stage < 2; ++stage)
    {
        m_FireExTimeout[stage] = firstValue(timeout, stage, m_FireExTimeout[stage]);
        m_FireExDuration[stage] = firstValue(duration, stage, m_FireExDuration[stage]);
    }
    m_iFireExArg = c.GetVarInt("FireExArg", 0);
    m_iHeadLightArg = c.GetVarInt("HeadLightArg", 0);
    m_iFloodLightArg = c.GetVarInt("ElectricFloodLightArg", 0);
    m_iPointLightArg = c.GetVarInt("ElectricPointLightArg", 0);
    m_GuidGroups.clear();
    if (const CFGREADER* guid = c.GetBlock("guidgroups"))
        for (int i = 0; i < guid->GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = guid->GetVar(i);
            if (var && strcasecmp(var->Name, "DGroup") == 0 && var->AllVals > 0)
                m_GuidGroups.push_back(groupNamed(*this, var->apVal[0]->Text));
        }
    m_iCustomPhotoArg = c.GetVarInt("CustomPhotoArg", -1);
    m_pHeadShake = headShakeOf(c.GetBlock("movedeviator"));
    readShakeTiltGains(c, false, m_fAccelDirK, m_fAccelDirSmooth, m_fAccelSideK, m_fAccelSideSmooth);
    m_pBotHeadShake = headShakeOf(c.GetBlock("botmovedeviator"));
    readShakeTiltGains(c, true, m_fAccelBotDirK, m_fAccelBotDirSmooth, m_fAccelBotSideK, m_fAccelBotSideSmooth);
    m_fPriorityBotSpeed = c.GetVarFloat("PriorityBotSpeed", 1.0f);
    m_iTiltArgBase = c.GetVarInt("TiltDeviationArgs", 660);
    m_iChassisType = c.GetVarBoolean("TracksChassis", true) ? 1 : 2;
    m_bHaveRadio = c.GetVarBoolean("HaveRadio", true) ? 1 : 0;
}

void CPlatformVehicle::sizeStatusBuffer()
{
    // The size is virtual and a tank's record is larger, so this has to run from init: called in
    // the constructor it would still get this class's own size. The buffer grows but never
    // shrinks, and a negative size counts as 0.
    const int32_t size = std::max(getStatusMessageSize(), 0);
    if (m_StatusBuffer.size() < static_cast<size_t>(size))
        m_StatusBuffer.resize(static_cast<size_t>(size));
    std::fill(m_StatusBuffer.begin(), m_StatusBuffer.end(), 0);
}

bool CPlatformVehicle::uninit()
{
    CVisorController::clearOwner();
    CWeaponModAnimator::release();
    return CPhysPlatform::uninit();
}

// ---- ticks -------------------------------------------------------------------

void CPlatformVehicle::update(float dt)
{
    CVisorController::step(dt);
    CPhysPlatform::update(dt);
    CCrewEjector::simulate();
    const int32_t tick = getBodyTicks();

    const bool quieter = ctrlPressed(ids::Radio_Volume_Decrease);
    const bool louder = ctrlPressed(ids::Radio_Volume_Increase);
    // Both keys held together cancel out. The full range takes three seconds, so a tick of 0.02 s
    // moves the volume by about 0.0067.
    if (quieter && !louder)
        m_fRadioVolume = std::max(m_fRadioVolume - dt * kRadioVolumeRate, 0.0f);
    else if (louder && !quieter)
        m_fRadioVolume = std::min(m_fRadioVolume + dt * kRadioVolumeRate, 1.0f);
    if (tick == 1)
        setRadioMode(1);

    // Cleared before the search so that an engine no longer in the list leaves no stale pointer
    // behind. The first engine of the common kind wins.
    m_pEngine = nullptr;
    for (CPhysEngine* engine : getEngines())
        if (auto* common = dynamic_cast<CEngineCommon*>(engine))
        {
            m_pEngine = common;
            break;
        }

    int32_t fire = 0, engineBits = 0;
    getCommand(CMD_FIRE_FLAG, &fire);
    getCommand(CMD_ENGINE_STATE, &engineBits);
    // Fire takes precedence: a burning vehicle smokes at 0.17 whether its engine runs or not.
    const float smoke = fire ? kSmokeOnFire : (engineBits & ENGINE_STATE_WORKING) ? kSmokeEngineRunning : 0.0f;
    setCommand(CMD_SMOKE_LEVEL, smoke, 2);

    updateDriverCabin(dt);
    if (isStatusMessageDue())
        postStatusRecord();
    stepExtinguishers(dt);
    if (tick % kCrewEventTicks == 0)
        raiseCrewEvents();
    const CBot* driver = getDriver();
    if (tick % kGuidGroupTicks == 0 && driver && driver->isPlayerControlled())
        publishGuidGroups();
    if (tick == 2)
    {
        const CController* controller = driver ? driver->getActiveController() : nullptr;
        const uint32_t group = getCollisionGroup();
        // Decided once, on the second tick: an artificial controller clears the bit, while a human
        // driver or an empty seat sets it. A later change of driver does not revisit it here.
        setCollisionGroup(controller && controller->isArtificial() ? group & ~kAiCollisionBit : group | kAiCollisionBit);
    }
}

void CPlatformVehicle::simulateLocal(float dt)
{
    CPhysPlatform::simulateLocal(dt);
    CVisorController::updateSound();
    const CBot* driver = getDriver();
    // Runs on the first tick only, and only for a human driver, so later boarding does not set
    // these two levels here.
    if (getBodyTicks() == 1 && driver && driver->isPlayerControlled())
    {
        setCommand(SND_CREW_A, 0.8f, 0);
        setCommand(SND_CREW_B, 0.75f, 0);
    }
    const float volume = std::clamp(m_fRadioVolume, 0.0f, 1.0f);
    setCommand(SND_RADIO_VOLUME, volume, 0);
    if (ISimulationHost* host = getOwner())
        host->setMissionIndicator5004(volume);
}

void CPlatformVehicle::networkUpdate(float dt, float delay)
{
    CPhysPlatform::networkUpdate(dt, delay);
    // A copy raises crew events on each network update, without the 16-tick spacing of update, and
    // this path does not step the extinguishers.
    raiseCrewEvents();
    if (isStatusMessageDue())
        postStatusRecord();
    updateDriverCabin(dt);
}

void CPlatformVehicle::postStatusRecord()
{
    ISimulationHost* host = getOwner();
    const int32_t size = getStatusMessageSize();
    // The fill writes at fixed offsets and takes no length, so a buffer shorter than the record
    // must stop here.
    if (!host || size <= 0 || m_StatusBuffer.size() < static_cast<size_t>(size))
        return;
    fillStatusMessage(m_StatusBuffer.data());
    SStructMessage message;
    message.kind = getStatusMessageKind();
    message.size = size;
    // Points into the member buffer, which the next post refills in place.
    message.data = m_StatusBuffer.data();
    host->postOutMessage(message);
}

void CPlatformVehicle::initSound()
{
    CPhysPlatform::initSound();
    CVisorController::initSound();
    setCommand(SND_EXTINGUISHER, 0, 258);
    setCommand(SND_CREW_A, 0, 258);
    setCommand(SND_CREW_B, 0, 258);
    setCommand(SND_BURNING, 0, 256);
    setCommand(SND_BURNING_LEVEL, 0, 0);
}

void CPlatformVehicle::simulateWheels(float dt)
{
    CPhysPlatform::simulateWheels(dt);
    // Follows the running gear so that it works from the state this step has left.
    updateSuspensionAnimation();
}

// ---- fire extinguishers ----------------------------------------------------------

void CPlatformVehicle::stepExtinguishers(float dt)
{
    // A zero or negative step counts as 0.02 s, since the step divides the times below.
    const float step = dt > 0 ? dt : 0.02f;
    // The delay is a small state machine: -1 is idle, a positive value counts down, and 0 starts a
    // discharge on this tick. Arming requires a charge in one of the stages, so the stage picked
    // here has one to spend.
    if (m_iExtinguisherDelay == 0)
    {
        const int32_t stage = extinguisherStage();
        --m_FireExCount[stage];
        // Seconds become ticks, rounded to the nearest: 4 s at 0.02 s gives 200. Left and total
        // start equal.
        m_iDischargeLeft = m_iDischargeTotal = core::limitedInt(m_FireExDuration[stage] / step + 0.5f, 0, INT32_MAX, 0);
        // A random part varies the sound a little; a rand value of 32767 would add about 0.1 to
        // the 0.76.
        setCommand(SND_EXTINGUISHER, 0.76f + static_cast<float>(win::rand()) * 3.051851e-6f, 0);
    }
    // Moves 0 on to -1 in the same tick that started the discharge, so one countdown spends one
    // charge.
    if (m_iExtinguisherDelay >= 0)
        --m_iExtinguisherDelay;
    if (m_iDischargeLeft == 0)
    {
        int32_t fire = 0;
        getCommand(CMD_FIRE_FLAG, &fire);
        // Arms only when idle, burning and with a charge left. A fire that still burns after a
        // discharge therefore starts the next countdown on its own, from stage 1 once stage 0 is
        // used up; 2 s at 0.02 s waits 100 ticks.
        if (m_iExtinguisherDelay < 0 && fire != 0 && (m_FireExCount[0] > 0 || m_FireExCount[1] > 0))
            m_iExtinguisherDelay =
                core::limitedInt(m_FireExTimeout[extinguisherStage()] / step + 0.5f, 0, INT32_MAX, 0);
        return;
    }
    --m_iDischargeLeft;
    // The fire goes out halfway: with 200 ticks in total, when 100 are left. The count passes this
    // value once per discharge, and the rest of the discharge runs on without fire.
    if (m_iDischargeLeft == m_iDischargeTotal / 2)
        setCommand(CMD_FIRE_FLAG, 0, 0);
    // Falls from just under 1 (199/200 on the first tick) to 0 on the last, and stays there until
    // another discharge.
    m_fDischargeFraction =
        m_iDischargeTotal > 0 ? static_cast<float>(m_iDischargeLeft) / static_cast<float>(m_iDischargeTotal) : 0.0f;
}

// ---- life state, health, repair ----------------------------------------------------

void CPlatformVehicle::updateLifeState(float dt)
{
    CPhysPlatform::updateLifeState(dt);
    // A network copy does not decide its own life state. On the owner's side a death can go
    // unnoticed here for up to 63 ticks.
    if (isNetReplica() || getBodyTicks() % kLifeStateTicks != 0)
        return;
    int32_t state = 0;
    getCommand(CMD_LIFE_STATE, &state);
    const bool deadPart = hasDeadCrewPart();
    const CBot* driver = getDriver();
    // An empty driver's seat counts the same as a dead driver.
    const bool driverAlive = driver && driver->getHealth() >= kDriverAliveHealth;
    // A dead crewed part is tested first and outranks the driver, also moving an already disabled
    // vehicle to destroyed. Neither branch leads back to alive.
    if ((state == PLATFORM_ALIVE || state == PLATFORM_DISABLED) && deadPart)
        setLifeState(PLATFORM_DESTROYED);
    else if (state == PLATFORM_ALIVE && !driverAlive)
        setLifeState(PLATFORM_DISABLED);
}

bool CPlatformVehicle::hasDeadCrewPart() const
{
    for (const auto& [child, info] : getChildren())
    {
        (void)info;
        const auto* controlled = dynamic_cast<const CControlled*>(child);
        const CDamage* damage = getDamagePart(child);
        // All four conditions must hold, so a wrecked turret with nobody in it does not destroy
        // the vehicle.
        if (controlled && damage && controlled->getCrewMember() && CDamage::getBodyHealth(child) < 0.01f)
            return true;
    }
    return false;
}

float CPlatformVehicle::getLocalHealth()
{
    const int32_t state = getLifeState();
    if (state == PLATFORM_DISABLED || state == PLATFORM_DESTROYED)
        return 0.0f;
    float weighted = 0, weight = 0;
    // The call also fills in the weighted health sum and the total weight used below.
    if (isDestroyed(&weighted, &weight))
        return 0.0f;
    // The weighted mean of the parts: a sum of 3 over a weight of 4 gives 0.75. The floor of 0.001
    // avoids dividing by zero when no part has weight.
    return std::clamp(weighted / std::max(weight, 0.001f), 0.0f, 1.0f);
}

bool CPlatformVehicle::isReadyForRepair()
{
    // With no engine found the answer is no. The pointer is set in update, so it is still null
    // before the first one.
    return m_pEngine && !m_pEngine->isWorking() && CPhysPlatform::isReadyForRepair();
}
} // namespace SimulationSystem
