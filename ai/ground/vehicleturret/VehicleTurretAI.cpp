// The vehicle turret AI: its configuration, the mission commands and the
// tick that searches, aims and fires.
#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include "ai/ground/vehicleturret/VehicleTurretGeometry.h"
#include "ai/ground/vehicleturret/VehicleTurretKinds.h"

#include "ai/ground/platformturret/GunnerLevel.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include "vehicles/CommObjProperties.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace AI
{
using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;

namespace
{
// Only the five MSPM_CMD kinds have a case in propagateCommand; a record of another kind changes
// nothing here beyond what the base controller did with it. The MSPM_EVENT kind goes the other
// way, out through reportAreaAttacked.
constexpr int32_t MSPM_CMD_WAYTO = 11;
constexpr int32_t MSPM_CMD_ATTACK = 14;
constexpr int32_t MSPM_CMD_ATTACK_AREA = 15;
constexpr int32_t MSPM_CMD_BEHAVIOUR_AILEVEL = 23;
constexpr int32_t MSPM_CMD_FORCECOMPLETE = 33;
constexpr int32_t MSPM_EVENT_AREA_ATTACKED = 35;
// Priorities: 0 low, 1 medium, 2 high; anything else from outside is limited.
int32_t priorityOf(int32_t value) { return std::clamp(value, 0, 2); }
} // namespace

// The result is within 0 to 2 for whatever level comes in, so it can index the three-element
// tuning arrays without a further check.
int32_t skillEntry(int32_t level)
{
    // The levels fall on the gunner's entries; only the tables' order differs.
    switch (gunnerLevelEntry(level))
    {
    case GUNNER_LEVEL_HIGH:
        return SKILL_ENTRY_HIGH;
    case GUNNER_LEVEL_MED:
        return SKILL_ENTRY_MEDIUM;
    default:
        return SKILL_ENTRY_LOW;
    }
}

CVehicleTurretAI::CVehicleTurretAI(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CVehicleTurretController(gid, owner, typeCode)
{
    setArtificial(true);
    // Level 2 selects the medium tuning entry until a behaviour command sets another level.
    setSkillLevel(2);
}

CVehicleTurretAI::~CVehicleTurretAI() = default;

float CVehicleTurretAI::uniformOpen(float a, float b)
{
    // The remainder is 0 to 32767, so the fraction ends at 32767/32768 and stays short of 1. C
    // guarantees a RAND_MAX of at least 32767, so the whole range can occur.
    return a + (b - a) * static_cast<float>(std::rand() % 32768) / 32768.0f;
}

float CVehicleTurretAI::uniformClosed(float a, float b)
{
    // Dividing by 32767 lets the largest draw give exactly b: for 0 and 120 the results run from 0
    // to 120 inclusive.
    return a + (b - a) * static_cast<float>(std::rand() % 32768) / 32767.0f;
}

// Without a reader the tuning keeps the values of the member initialisers. The mode, timers and
// priorities after the block are set in either case, and they depend on the tuning having been
// read first.
bool CVehicleTurretAI::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CVehicleTurretController::init(reader, attributes);
    if (reader)
    {
        // Reads one value per skill level, either as a vector of three or as a single number used
        // for all three. The present contents of out are the defaults, divided by scale to be in
        // the configuration's unit; a missing key leaves them alone. With the degree scale, 0.12
        // in the configuration is stored as about 0.0021 rad.
        const auto three = [reader](const char* key, float out[3], float scale) {
            float values[3] = {out[0] / scale, out[1] / scale, out[2] / scale};
            if (reader->GetVarFloatVector(values, 3, key))
                for (int i = 0; i < 3; ++i)
                    out[i] = values[i] * scale;
            else if (reader->GetVar(key))
                out[0] = out[1] = out[2] = reader->GetVarFloat(key, out[0] / scale) * scale;
        };
        m_fAirPriority = reader->GetVarFloat("AirPriority", 0);
        m_fLandPriority = reader->GetVarFloat("LandPriority", 0);
        m_fMaxSearchTime = reader->GetVarFloat("MaxSearchTime", 10);
        m_bHasFuse = reader->GetVarBoolean("HasFuse", false);
        m_fMediumCriteria = reader->GetVarFloat("DefaultMediumPriorityCriteria", 0.5f);
        m_fLowCriteria = reader->GetVarFloat("DefaultLowPriorityCriteria", 0.85f);
        m_fDangerDistance = reader->GetVarFloat("DangerDistance", 1000);
        // The search time just read is the default here, so MaxSearchTime has to be read before
        // this line.
        m_fGroundAttackTime = reader->GetVarFloat("GroundAttackTime", m_fMaxSearchTime);
        m_bPointingWhenRecharge = reader->GetVarBoolean("PointingWhenRecharge", true);
        m_bCanFreeSearch = reader->GetVarBoolean("CanFreeSearchTargets", false);
        m_fMaxVehicleSpeedToAttack = reader->GetVarFloat("MaxVehicleSpeedToAttack", 0.1f);
        m_bArtilleryFire = reader->GetVarBoolean("ArtilleryFire", false);
        float airError[3] = {1, 1, 1}, landError[3] = {1, 1, 1};
        three("AirTargetMaxError", airError, 1);
        three("LandTargetMaxError", landError, 1);
        m_fLowTargetAngle = reader->GetVarFloat("LowTargetAngle", -90) * Math::kRadiansPerDegreeF;
        three("minFuseDisp", m_fMinFuse, 1);
        three("maxFuseDisp", m_fMaxFuse, 1);
        const float airDisp = reader->GetVarFloat("MaxAirTargetDisp", 1);
        const float landDisp = reader->GetVarFloat("MaxLandTargetDisp", 1);
        m_fTargetingDistance = reader->GetVarFloat("targetingDistance", 1);
        m_fSearchErrorTime = reader->GetVarFloat("SearchErrorTime", 1);
        m_fTargetingError = reader->GetVarFloat("targetingError", 0.0025f);
        m_bSubmergedAiming = reader->GetVarBoolean("SubmergedAiming", false);
        // Both timeouts are configured in seconds and kept in ticks, so they compare with the tick
        // counter and not with the float timers.
        m_iShootTimeout = core::limitedInt(reader->GetVarFloat("ShootTimeout", 0.5f) * core::kTicksPerSecond, 0, 1000000, 25);
        m_iNotShootTimeout =
            core::limitedInt(reader->GetVarFloat("NotShootTimeout", 3.0f) * core::kTicksPerSecond, 0, 1000000, 150);
        m_bProcessColls = reader->GetVarBoolean("ProcessColls", true);
        three("StartAimErr", m_fStartAimErr, Math::kRadiansPerDegreeF);
        three("TargetRecognitionDelay", m_fRecognitionDelay, 1);
        m_fKvSide = reader->GetVarFloat("KvSide", 0.2f);
        for (int i = 0; i < 3; ++i)
        {
            // The second number is the error divided by the allowed displacement, so clampLimit
            // gives the displacement back: an error of 2 with a displacement of 4 stores 0.5, and
            // 2 / 0.5 is 4. A displacement of zero would divide by zero; the error itself is
            // stored then, which makes the limit 1 for a positive error.
            m_AirPair[i] = {airError[i], airDisp != 0 ? airError[i] / airDisp : airError[i]};
            m_LandPair[i] = {landError[i], landDisp != 0 ? landError[i] / landDisp : landError[i]};
        }
    }
    // This is the mode the turret falls back to when an order ends, so a turret without free
    // search then has no search of its own to run.
    m_iDefaultMode = m_bCanFreeSearch ? VTAI_MODE_FREE : VTAI_MODE_NONE;
    m_iMode = m_iDefaultMode;
    m_iSelectedGun = 0;
    // The random start shifts the phase of the periodic searches, so turrets created together do
    // not all repeat them on the same tick. The very first search does not wait for it, because
    // m_bSearchNow is set below.
    m_fSearchTimer = uniformClosed(0, m_fMaxSearchTime);
    m_fPointTimer = m_fGroundAttackTime * uniformOpen(0.5f, 1.0f);
    m_fErrorRedrawTimer = uniformOpen(10, 15);
    drawPointAimOffset(1000, false);
    m_iPriority = m_iSearchPriority = 1;
    m_iDropTick = 0;
    m_bBarrelClear = true;
    m_bSearchNow = true;
    m_TargetOffset[0] = m_TargetOffset[1] = m_TargetOffset[2] = 0;
    return true;
}

bool CVehicleTurretAI::uninit()
{
    const bool done = CVehicleTurretController::uninit();
    m_Tables.clear();
    return done;
}

// Keeps m_pTurret in step with the seat of the controlled crew member. The pointer is null
// whenever the type is not a vehicle turret or the seat holds something else, and control then
// does nothing but count the tick.
void CVehicleTurretAI::setCurrentType(int32_t typeCode)
{
    CVehicleTurretController::setCurrentType(typeCode);
    if (typeCode != GOT_VEHICLE_TURRET)
    {
        m_pTurret = nullptr;
        m_pVehicleAI = nullptr;
        return;
    }
    CBot* crew = getControlledBody();
    m_pTurret = crew ? dynamic_cast<CVehicleTurret*>(crew->getSeat()) : nullptr;
    // The turret's own configuration overrides the speed limit read in init; if it has no such
    // key, the present value stays.
    if (m_pTurret && m_pTurret->getConfig())
        m_fMaxVehicleSpeedToAttack =
            m_pTurret->getConfig()->GetVarFloat("MaxVehicleSpeedToAttack", m_fMaxVehicleSpeedToAttack);
    // Tables already built belong to the earlier turret and are made anew. If none were built yet,
    // control builds them on its first tick with a turret.
    if (m_pTurret && m_bTablesBuilt)
        buildFiringTables();
}

void CVehicleTurretAI::propagateCommand(const SScenarioMessage* command)
{
    CVehicleTurretController::propagateCommand(command);
    if (!command)
        return;
    SWorldMessage record; // a copy: the record goes on as it came
    std::memcpy(record.bytes, command, sizeof record.bytes);
    const int32_t kind = record.getKind();
    switch (kind)
    {
    case MSPM_CMD_WAYTO:
        // A move order sets both priorities directly and returns, so it skips the rule for attack
        // orders at the end and leaves mode and target as they are.
        m_iPriority = m_iSearchPriority = priorityOf(record.get<int32_t>(97));
        return;
    case MSPM_CMD_ATTACK: {
        m_iPriority = priorityOf(record.get<int32_t>(21));
        const int32_t id = record.get<int32_t>(16);
        // A nonzero byte makes the id be looked up now, because the attack may widen to the
        // object's group. With zero the id is stored unresolved, so the object need not exist yet.
        if (record.get<uint8_t>(25))
        {
            CGameObject* object = getOwner() ? getOwner()->getObjectByGID(id) : nullptr;
            if (!object)
                return;
            auto* body = dynamic_cast<CPhysicsBody*>(object);
            if (!body)
            {
                m_iTargetId = -1;
                return;
            }
            CCommandMonitor* monitor = body->getCommandMonitor();
            IObjectGroup* group = monitor ? monitor->getSharedGroup() : nullptr;
            // A target whose command monitor has a shared group turns the order into an attack on
            // that whole group; otherwise the single object is attacked.
            if (auto* groupObject = dynamic_cast<CGameObject*>(group))
            {
                m_iCommandGroupId = groupObject->getGID();
                m_iMode = VTAI_MODE_GROUP;
            }
            else
            {
                m_iCommandTargetId = id;
                m_iMode = VTAI_MODE_TARGET;
            }
        }
        else
        {
            m_iCommandTargetId = id;
            resetStartAimError(id);
            m_iMode = VTAI_MODE_TARGET;
        }
        // Asks for a search on the next tick instead of waiting for the periodic timer.
        m_bSearchNow = true;
        // Attack and area orders both go on to the shared end of the function. There a turret
        // without free search gets priority 2 for both values whatever the record said; with free
        // search the record's priority is used for both.
        break;
    }
    case MSPM_CMD_ATTACK_AREA: {
        m_iPriority = priorityOf(record.get<int32_t>(45));
        m_AreaCentre[0] = record.get<double>(21);
        m_AreaCentre[1] = record.get<double>(29);
        m_AreaCentre[2] = record.get<double>(37);
        // A radius or duration that is no number is none (an area of no
        // size; no end but force-complete).
        m_fAreaRadius = std::isfinite(record.get<float>(53)) ? std::max(0.0f, record.get<float>(53)) : 0.0f;
        // Infinity passes this test and never runs out. A zero or negative duration ends the order
        // at the first call of stepAreaTime.
        m_fAreaDuration = std::isnan(record.get<float>(57)) ? 99999.0f : record.get<float>(57);
        m_bAreaAir = record.get<uint8_t>(49) != 0;
        m_bAreaShell = record.get<uint8_t>(50) != 0;
        m_bAreaGround = record.get<uint8_t>(51) != 0;
        m_fAreaElapsed = 0;
        // Kept so that the report at the end of the order can name the command it answers.
        m_iAreaCommandId = record.get<int32_t>(12);
        double point[3];
        // Shelling gets its first point and a running fire delay at once, so the first shot at the
        // ground waits for that delay. The aim offset is drawn only for a point within the
        // turret's attack distance.
        if (m_bAreaShell && m_pTurret && choosePointInArea(false, point))
        {
            std::copy(point, point + 3, m_GroundPoint);
            m_fFireDelay = drawFireDelay();
            m_bFireDelayArmed = true;
            const double distance = horizontalDistance(point, m_pTurret->getPosition());
            if (distance < m_pTurret->getAttackDistanceGeneric())
                drawPointAimOffset(distance, false);
        }
        m_iMode = VTAI_MODE_AREA;
        m_bSearchNow = true;
        break;
    }
    case MSPM_CMD_BEHAVIOUR_AILEVEL:
        setSkillLevel(record.get<uint8_t>(21));
        return;
    case MSPM_CMD_FORCECOMPLETE:
        // The mode has to be tested before it is reset below, since only an area order is answered
        // with a report.
        if (m_iMode == VTAI_MODE_AREA)
            reportAreaAttacked();
        m_iMode = m_iDefaultMode;
        m_iPriority = m_iSearchPriority = priorityOf(record.get<int32_t>(16));
        m_bGroundAttack = false;
        m_iTargetId = -1;
        return;
    default:
        return;
    }
    // After an attack or an area attack.
    if (!m_bCanFreeSearch)
        m_iPriority = m_iSearchPriority = 2;
    else
        m_iSearchPriority = m_iPriority;
}

// Targets are kept as ids and looked up again on use, so a removed object yields null and not a
// dangling pointer. Null also comes back for a negative id, a missing owner or an object that is
// no physics body.
CPhysicsBody* CVehicleTurretAI::findBody(int32_t id) const
{
    if (id < 0 || !getOwner())
        return nullptr;
    return dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(id));
}

CPhysicsBody* CVehicleTurretAI::getParentBody() const { return m_pTurret ? m_pTurret->getParent() : nullptr; }

CPhysicsBody* CVehicleTurretAI::getTopmostBody() const
{
    // The climb starts at the turret, so a turret without a parent is its own topmost body, and no
    // turret gives null.
    CPhysicsBody* body = m_pTurret;
    while (body && body->getParent())
        body = body->getParent();
    return body;
}

void CVehicleTurretAI::reportAreaAttacked()
{
    CPhysicsBody* parent = getParentBody();
    if (!parent)
        return;
    SWorldMessage report;
    report.setKind(MSPM_EVENT_AREA_ATTACKED);
    // The id goes to offset 12, the same place it was read from in the area command.
    report.setI32(12, m_iAreaCommandId);
    parent->reportToMission(MSPM_EVENT_AREA_ATTACKED, reinterpret_cast<const SScenarioMessage*>(report.bytes));
}

void CVehicleTurretAI::updateVehicleAILink()
{
    auto* parent = controlledOf(getParentBody());
    if (!parent)
    {
        m_pVehicleAI = nullptr;
        return;
    }
    CBot* driver = parent->getCrewMember();
    // The link changes only when the driver's active controller is a vehicle AI; with another
    // controller or no driver the earlier link remains.
    if (auto* ai = dynamic_cast<CVehicleAI*>(driver ? driver->getActiveController() : nullptr))
        m_pVehicleAI = ai;
}

bool CVehicleTurretAI::standDownIfUnfit()
{
    if (!isCarrierUnfit() && (m_bSubmergedAiming || !isSubmerged()))
        return false;
    m_iMode = m_iDefaultMode;
    m_iTargetId = -1;
    resetAim();
    return true;
}

bool CVehicleTurretAI::isCarrierUnfit() const
{
    CPhysicsBody* parent = getParentBody();
    const auto* properties = dynamic_cast<const CCommObjProperties*>(parent);
    CDamage* damage = getDamagePart(parent);
    // A carrier without these properties or without a damage part has no health to judge by and
    // counts as fit.
    if (!properties || !damage)
        return false;
    // The weaker of the carrier and the body that carries it decides. With 0.8 and 0.3 the health
    // is 0.3, and a minimum of 0.3 already makes it unfit because the comparison includes
    // equality.
    float health = damage->getHealth();
    if (CDamage* above = getDamagePart(parent->getParent()))
        health = std::min(health, above->getHealth());
    return health <= properties->getMinAttackHealth();
}

bool CVehicleTurretAI::isSubmerged() const
{
    CPhysicsBody* parent = getParentBody();
    MissionManagerSpace::MissionManager* manager = getOwner() ? getOwner()->getMissionManager() : nullptr;
    const MissionManagerSpace::DBLandscape* landscape = manager ? manager->getDBLandscape() : nullptr;
    if (!parent || !landscape)
        return false;
    const double* p = parent->getPosition();
    // Ships, submarines and whatever rides directly on a ship are measured against the water
    // surface, all other carriers against the ground height.
    const bool floating = parent->getType() == GOT_SHIP || parent->getType() == GOT_SUBMARINE ||
                          (parent->getParent() && parent->getParent()->getType() == GOT_SHIP);
    const int32_t flags =
        floating ? MissionManagerSpace::LANDSCAPE_HEIGHT_WATER_SURFACE : MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND;
    // The margin of 0.1 keeps a body right at the surface from counting: with a surface at 10 it
    // must be lower than 9.9.
    return p[1] < landscape->getHeight(p[0], p[2], nullptr, flags) - 0.1;
}

bool CVehicleTurretAI::stepAreaTime(float timeStep)
{
    if (m_iMode != VTAI_MODE_AREA)
        return false;
    m_fAreaElapsed += timeStep;
    if (m_fAreaElapsed < m_fAreaDuration)
        return false;
    // Leaving the area mode makes this function return true once per order, because the default
    // mode is none or free and the first test then stops it.
    m_iMode = m_iDefaultMode;
    m_iTargetId = -1;
    m_fAreaDuration = 99999;
    m_fAreaElapsed = 0;
    m_bGroundAttack = false;
    return true;
}

void CVehicleTurretAI::runSearch(bool withErrors)
{
    const int32_t before = m_iTargetId;
    // Without ammunition the target is dropped before any search, and the aim errors are left
    // untouched.
    if (!m_pTurret->hasAmmunition())
    {
        m_iTargetId = -1;
        return;
    }
    m_iPreviousTargetId = m_iTargetId;
    switch (m_iMode)
    {
    case VTAI_MODE_AREA: {
        bool shell = false;
        // The search returns a target id and, through shell, whether the ground may be shelled. A
        // found target takes precedence and stops the ground attack; shelling starts only if the
        // order allowed it too.
        const int32_t found = searchAttackArea(shell);
        m_iTargetId = found;
        if (found >= 0)
        {
            m_fPointTimer = 0;
            m_bGroundAttack = false;
        }
        else if (shell && m_bAreaShell)
            m_bGroundAttack = true;
        break;
    }
    case VTAI_MODE_TARGET:
        m_iTargetId = searchAttackTarget();
        m_bGroundAttack = false;
        break;
    case VTAI_MODE_GROUP:
        m_iTargetId = searchAttackGroup();
        m_bGroundAttack = false;
        break;
    case VTAI_MODE_FREE:
        m_iTargetId = searchFree();
        m_bGroundAttack = false;
        break;
    // With no mode there is no search, and the present target stays.
    default:
        break;
    }
    if (!withErrors)
        return;
    const bool changed = m_iTargetId != m_iPreviousTargetId;
    // Area and single-target orders reset the starting error only when the target changed, while
    // group and free searches ask for it after each search.
    if (((m_iMode == VTAI_MODE_AREA || m_iMode == VTAI_MODE_TARGET) && changed) || m_iMode == VTAI_MODE_GROUP ||
        m_iMode == VTAI_MODE_FREE)
        resetStartAimError(m_iTargetId);
    if (m_iMode == VTAI_MODE_TARGET && changed && m_iTargetId >= 0)
    {
        // A new commanded target gets its own offset at once, and the timer restarts so the offset
        // is not redrawn on the leftover time of the old target.
        drawTargetAimOffset(m_iTargetId);
        m_fErrorRedrawTimer = uniformOpen(0, 2);
    }
    if (m_iTargetId != before)
        refineAimError();
}

// Each step can end the tick: fitness, aim point, gun choice, firing solution, deployment,
// recharge, cover and fire delay. The aim commands at the end are reached only if none of them
// returned, so a new step must be placed with these returns in mind.
void CVehicleTurretAI::control(float timeStep)
{
    // Counted before any return, so deadlines kept in ticks go on running while there is no
    // turret.
    ++m_iTick;
    if (!m_pTurret || !m_pTurret->getParent())
        return;
    updateVehicleAILink();
    if (!m_bTablesBuilt)
        buildFiringTables();
    if (standDownIfUnfit())
        return;
    if (stepAreaTime(timeStep))
        reportAreaAttacked();
    // A search is due by request or by the timer, which is tested before the step is added.
    bool searchDue = m_bSearchNow;
    if (m_fSearchTimer >= m_fMaxSearchTime)
    {
        m_fSearchTimer = 0;
        searchDue = true;
    }
    else
        m_fSearchTimer += timeStep;
    // A destroyed target stays in sight until its drop tick: no search
    // replaces it before.
    if (searchDue && m_iDropTick > now() && m_iTargetId >= 0)
        m_bSearchNow = true;
    else if (searchDue)
    {
        runSearch(true);
        // Cleared only after a search has run. A search held back by the drop tick sets the flag
        // instead, so it runs on the first tick the hold is over although the timer was already
        // reset.
        m_bSearchNow = false;
    }
    // The lost target: the gun stays where it was for a while.
    if (m_iLastTickTargetId >= 0 && m_iTargetId < 0 && !m_pTurret->turnsParentForAim() &&
        m_pTurret->getSiegeArgNum() < 0)
        m_iLostTargetFold = now() + static_cast<int32_t>(60 + uniformClosed(0, 120)) * core::kTicksPerSecond;
    // A new target cancels the wait. The wait set above is 60 to 180 whole seconds, cut to an
    // integer before it is turned into ticks.
    if (m_iTargetId >= 0)
        m_iLostTargetFold = 0;
    // Stored after the comparison above, so the loss of a target is noticed on one tick only and
    // the wait is not drawn again.
    m_iLastTickTargetId = m_iTargetId;
    if (isCommandedMode(m_iMode) && m_pVehicleAI && !m_pVehicleAI->isManeuvering())
    {
        bool coaxial = false;
        // The results are not used here; under a commanded mode the readiness and deployment steps
        // run even if no aim point is found below. Firing is decided by the later calls.
        isReadyToFire(coaxial);
        prepareDeployment();
    }
    double aim[3];
    float velocity[3] = {0, 0, 0};
    if (!computeAimPoint(timeStep, aim, velocity, true))
        return;
    // A negative index means no gun is chosen, so the order is given up before the index reaches
    // selectMainAmmunition.
    if (m_iSelectedGun < 0)
    {
        m_iMode = m_iDefaultMode;
        m_iTargetId = -1;
        m_bGroundAttack = false;
        return;
    }
    m_pTurret->selectMainAmmunition(m_iSelectedGun);
    // Read once, after the ammunition is selected, since the answer depends on that choice. The
    // rest of the tick uses these two values.
    const bool mainLoaded = m_pTurret->isMainBurstLoaded();
    const bool coaxialLoadedNow = m_pTurret->hasSecondGun() && m_pTurret->isCoaxialBurstLoaded();
    if (!mainLoaded)
        m_pTurret->setMainTrigger(0);
    if (!coaxialLoadedNow)
        m_pTurret->setCoaxialTrigger(0);
    if (!mainLoaded && !coaxialLoadedNow)
    {
        // The flag makes the error refinement happen once while both weapons are empty, not on
        // every tick of the reload.
        if (m_bReRefine)
        {
            refineAimError();
            m_bReRefine = false;
        }
        // The cover is given direction -1 only after the time since the last shot has run down to
        // zero.
        if (m_fPostShotTimer > 0)
            m_fPostShotTimer = std::max(0.0f, m_fPostShotTimer - timeStep);
        else if (m_pTurret->getCoverArgNum() >= 0)
            m_pTurret->setCoverDirection(-1);
    }
    bool coaxialLoaded = false;
    const bool mainMayFire = isReadyToFire(coaxialLoaded);
    m_fErrorRedrawTimer += timeStep;
    // The restart value lies between 0 and 2, so the time to the next redraw varies. With a limit
    // of 1, a restart at 0.4 waits another 0.6 s, while one at 1.5 is already past the limit and
    // redraws on the next tick.
    if (m_fErrorRedrawTimer >= m_fSearchErrorTime)
    {
        if (m_bGroundAttack && m_iTargetId < 0)
            drawPointAimOffset(horizontalDistance(m_GroundPoint, m_pTurret->getPosition()), m_bAirPoint);
        else
            drawTargetAimOffset(m_iTargetId);
        m_fErrorRedrawTimer = uniformOpen(0, 2);
    }
    SFiringSolution solution;
    if (!computeFiringSolution(aim, velocity, true, solution))
        return;
    requestHullTurn(aim, solution);
    // Deployment is asked for only when the main gun could fire; until it is done the tick ends
    // here.
    if (mainMayFire && !prepareDeployment())
        return;
    // With pointing during recharge turned off, the barrel gets no new aim while both weapons are
    // empty.
    if (!mainLoaded && !coaxialLoadedNow && !m_bPointingWhenRecharge)
        return;
    if (m_pTurret->getCoverArgNum() >= 0 && !isCoverOpen())
        return;
    if (isFireAllowed())
    {
        m_fBarrelTimer += timeStep;
        // Yaw and pitch are the turns still left, so they are the present laying error. The
        // default of 0.0025 rad is about 2.5 m at 1000 m.
        const bool outside = std::abs(solution.yaw) > m_fTargetingError || std::abs(solution.pitch) > m_fTargetingError;
        // Both triggers are released if the barrel is off, no weapon is ready or none is loaded,
        // but the aim commands below still go out so the barrel keeps turning.
        if (outside || (!mainMayFire && !coaxialLoaded) || (!mainLoaded && !coaxialLoadedNow))
        {
            m_pTurret->setMainTrigger(0);
            m_pTurret->setCoaxialTrigger(0);
        }
        else
        {
            bool fire = false;
            bool delayRunning = false;
            // The target fired at last is engaged again without a delay, and a delay left from
            // another target is cancelled.
            if (m_iTargetId >= 0 && m_iTargetId == m_iLastFiredTargetId)
            {
                fire = true;
                m_fFireDelay = 0;
                m_bFireDelayArmed = false;
            }
            else if (m_iTargetId < 0 && m_iLastFiredTargetId < 0)
            {
                // Ground fire after ground fire uses up the delay drawn with the point. Once at or
                // below zero it keeps falling, so shelling goes on until a new delay is drawn.
                m_fFireDelay -= timeStep;
                fire = m_fFireDelay <= 0;
                delayRunning = !fire;
            }
            else if (m_bFireDelayArmed)
            {
                // The delay for a newly engaged target counts down only on ticks when the gun is
                // laid, ready and loaded. A delay of 0.5 s at steps of 0.02 s takes about 25 such
                // ticks.
                m_fFireDelay -= timeStep;
                fire = m_fFireDelay <= 0;
                delayRunning = !fire;
            }
            else if (m_fFireDelay >= 0.01f)
                fire = true;
            else
            {
                // First tick on a new target: the delay is drawn and starts to count on the next
                // one. Without the armed flag it would be drawn again each tick.
                m_fFireDelay = drawFireDelay();
                m_bFireDelayArmed = true;
                delayRunning = true;
            }
            // While the delay runs the tick ends without aim commands, and the triggers stay as
            // they were.
            if (delayRunning)
                return;
            if (fire)
            {
                // Remembering the id lets the next tick skip the delay for the same target. Ground
                // fire stores a negative id, which the ground case above tests for.
                m_iLastFiredTargetId = m_iTargetId;
                m_bFireDelayArmed = false;
                pullTriggers(aim, velocity, solution, mainMayFire, coaxialLoaded);
            }
        }
    }
    // Also reached when isFireAllowed refuses, so such a turret goes on aiming without touching
    // its triggers here.
    setAimCommands(solution);
}
} // namespace AI
