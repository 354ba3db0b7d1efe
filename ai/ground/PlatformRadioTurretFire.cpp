// The tank gunner's fire: the main gun's and the secondary weapon's
// triggers, the halt before firing, the line of fire, the candidate
// filters (reach, line of sight, recognition), target priorities and the
// shell table.
#include "ai/ground/PlatformRadioTurretAI.h"

#include "ai/ground/TurretQueries.h"

#include "ai/ground/platformturret/ShellChoice.h"
#include "ai/ground/platformturret/TargetPriority.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"
#include "turrets/TurretsGun.h"

#include "world/TerrainArray.h"
#include "world/TrashMotion.h"

#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/StepRandom.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Object kinds the line-of-fire and line-of-sight searches meet.
constexpr uint32_t kLineOfFireMask = 31;
// 28 is 31 without its two lowest bits, so the sight search asks for fewer kinds of object than
// the line-of-fire search does.
constexpr uint32_t kLineOfSightMask = 28;
// The terrain array's query for a gunner's lines.
constexpr uint8_t kTerrainQueryFlags = 3;
// A candidate is measured from 1 m above its position.
constexpr double kCandidateRaise = 1.0;
// The line of sight runs 2 m beyond the candidate's aim point.
constexpr double kBeyondTarget = 2.0;
constexpr double kDegreesPerRadian = 57.29577791868204;

// Gives 0 when the host, manager, mission or body is missing. filterByLineOfSight treats an
// obstacle with coalition 0 like one of its own side, so an unknown owner hides a target.
int32_t coalitionOf(ISimulationHost* host, const CPhysicsBody* body)
{
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    const MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
    return mission && body ? mission->getMissionCountryCoalition(body->getAttr().m_CountryID) : 0;
}

CTerrainArray* terrainOf(ISimulationHost* host)
{
    return host ? dynamic_cast<CTerrainArray*>(host->getTerrainArray()) : nullptr;
}
} // namespace

// The line-of-fire test's view of the world from this gunner's turret.
class CPhysPlatformRadioTurretAI::CLineOfFireWorld : public ILineOfFireWorld
{
public:
    explicit CLineOfFireWorld(CPhysPlatformRadioTurretAI& ai) : m_AI(ai) {}
    // getAim and findFirstOnSegment use the aim solver, host and platform without checking them,
    // so this must have returned true before either is called. The turret itself is checked by
    // isLineOfFireBlocked before the object is built.
    bool canTest() const override
    {
        ISimulationHost* host = m_AI.getOwner();
        return m_AI.getAimSolver() && m_AI.getPlatform() && host && host->getMissionManager();
    }
    bool getMuzzle(double muzzle[3]) const override
    {
        const CTurretsGun* gun = m_AI.getTurret()->getGunByIndex(0);
        if (!gun)
            return false;
        getMuzzlePosition(*gun, muzzle);
        return true;
    }
    void getAim(double target[3], double direction[3]) const override
    {
        const CTurretAimSolver& solver = *m_AI.getAimSolver();
        std::copy(solver.getTargetPosition(), solver.getTargetPosition() + 3, target);
        std::copy(solver.getAimDirection(), solver.getAimDirection() + 3, direction);
    }
    SLineHit findFirstOnSegment(const double from[3], const double to[3]) override
    {
        SLineHit hit;
        ISimulationHost* host = m_AI.getOwner();
        const CPhysicsBody* platform = m_AI.getPlatform();
        CPhysicsBody* body = host->findObjectOnSegment(from, to, hit.point, nullptr, kLineOfFireMask, platform->getGID());
        if (!body)
            return hit;
        // The terrain array is itself a body that the segment search can return, so the cast tells
        // ground from objects.
        hit.kind = dynamic_cast<CTerrainArray*>(body) ? SLineHit::TERRAIN : SLineHit::OBJECT;
        hit.coalition = coalitionOf(host, body);
        return hit;
    }
    bool terrainHidesSegment(const double from[3], const double to[3]) override
    {
        CTerrainArray* terrain = terrainOf(m_AI.getOwner());
        return terrain &&
               terrain->queryLineOfSight(m_AI.getPlatform(), m_AI.getTurret(), from, to, nullptr, kTerrainQueryFlags) != 0;
    }
    int32_t getOwnCoalition() const override { return coalitionOf(m_AI.getOwner(), m_AI.getPlatform()); }

private:
    CPhysPlatformRadioTurretAI& m_AI;
};

bool CPhysPlatformRadioTurretAI::isLineOfFireBlocked()
{
    if (!getTurret())
        return false;
    CLineOfFireWorld world(*this);
    // The adapter lives for this one call and holds only a reference to the gunner. Whatever must
    // last between calls belongs in m_pLineOfFire, which updateFire steps before the test is made.
    return m_pLineOfFire->isBlocked(world, stepRand(), m_bCheckFullLine);
}

bool CPhysPlatformRadioTurretAI::isStoppedForFire()
{
    CTurret* turret = getTurret();
    if (!turret)
        return false;
    const CTurretsGun* gun = getCurrentGun(*turret);
    if (!gun)
        gun = turret->getGunByIndex(0);
    const bool burstLeft = getBurstTime() < getBurstLength();
    // Between the rounds of a requested burst isReadyForFire may be false, yet the gun still
    // counts as ready while burst time is left. A reload ends readiness in both cases.
    const bool ready = gun && !gun->isReloading() && (gun->isReadyForFire() || (isFireRequested() && burstLeft));
    const CPhysicsBody* mover = getPlatform() ? getPlatform() : turret;
    const float* v = mover->getVelocity();
    const double velocity[3] = {v[0], v[1], v[2]};
    const SHaltAnswer answer = m_Halt.check(getFireMode(), ready, velocity, getTickCounter());
    // The message carries integers, so the limit travels in thousandths and any finer fraction is
    // cut off: 2.5 is sent as 2500.
    if (answer.sendSpeedLimit)
        sendToDriver(MSG_DRIVER_SPEED_LIMIT, static_cast<int32_t>(answer.speedLimit * 1000.0f), 0);
    return answer.stopped;
}

void CPhysPlatformRadioTurretAI::turnHullToAim()
{
    CTurret* turret = getTurret();
    const CTurretAimSolver* solver = getAimSolver();
    // The hull is turned only for an order of low priority or less and only with an aim.
    // filterByReach tests the same turret flag and priority, so a change here must be matched
    // there.
    if (!turret || !solver || !turret->turnsParentForAim() || m_iCommandPriority > kPriorityLow || !m_bHasAim)
        return;
    const double* at = turret->getWorldTransform() + 12;
    const double* target = solver->getTargetPosition();
    const double dx = target[0] - at[0], dz = target[2] - at[2];
    // A target straight above or below has no heading, and atan2 of two zeros would send the hull
    // to heading 0.
    if (dx == 0 && dz == 0)
        return;
    // The heading is measured in the x-z plane from the x axis and cut toward zero to whole
    // degrees. With dx 3 and dz 4 it is 53.13 and goes out as 53; with dx -3 and dz -4 it is
    // -126.87 and goes out as -126.
    const auto heading = static_cast<int32_t>(std::atan2(dz, dx) * kDegreesPerRadian);
    sendToDriver(MSG_DRIVER_TURN_HULL, heading, turret->getGID());
}

void CPhysPlatformRadioTurretAI::fireSecondary(float dt)
{
    CTurret& turret = *getTurret();
    const bool able = turret.getGunByIndex(0) && !isOverheatHold();
    // Both numbers come from the same random source, burst first. Swapping the two draws would
    // give each the other's value.
    auto draw = [this](int32_t& burst, int32_t& pause) {
        burst = static_cast<int32_t>(drawPhysicsRandom(getOwner()));
        pause = static_cast<int32_t>(drawPhysicsRandom(getOwner()));
    };
    // The step runs even when secondary fire is off or the gun is unable, so the burst timing is
    // told of both conditions instead of standing still.
    const bool trigger = m_Secondary.step(dt, m_bSecondaryFire, able, m_SecondaryTiming, draw);
    turret.setSecondaryTrigger(trigger);
    // The main gun adds to the same continuous fire time, so a step in which both triggers are
    // pressed counts dt twice.
    if (trigger)
        setContinuousFireTime(getContinuousFireTime() + dt);
    // The reload is asked for only while secondary fire is on, though main gun time counts toward
    // the limit. Clearing the time keeps the request from being repeated on the next step.
    if (m_bSecondaryFire && getContinuousFireTime() > kReloadFireTime)
    {
        turret.requestReload();
        setContinuousFireTime(0);
    }
}

void CPhysPlatformRadioTurretAI::fireMainGun(float dt, bool fire)
{
    CTurret& turret = *getTurret();
    // During an overheat hold the burst and pause times stand still, and the trigger stays
    // released as updateFire left it.
    if (!turret.getGunByIndex(0) || isOverheatHold())
        return;
    float burst = getBurstTime(), pause = getPauseTime();
    const bool burstLeft = burst < getBurstLength();
    if (fire)
    {
        turret.setTrigger(true);
        setContinuousFireTime(getContinuousFireTime() + dt);
        setFireTimes(burst + dt, pause);
        return;
    }
    // The pause is over: a new burst begins. The trigger stays off here: the
    // fire decision alone presses it (under fire control or a halt it must
    // not fire a round).
    if (isFireRequested() && pause >= getPauseLength())
    {
        // With the burst back at 0 and below its new length, burstLeft holds on the next step and
        // the fire decision can press the trigger. Clearing the pause keeps this branch from
        // starting yet another burst.
        setFireTimes(0, 0);
        drawFireLengths();
        return;
    }
    // Fire is wanted but was refused, for example by a blocked line. A burst already begun runs on
    // and is used up, while one still at 0 waits and keeps its full length. Once the burst is
    // spent, the pause counts up to the next one.
    if (isFireRequested())
    {
        if (burstLeft)
        {
            if (burst > 0.001f)
                burst += dt;
        }
        else
            pause += dt;
        setFireTimes(burst, pause);
        return;
    }
    // Without a request a begun burst still runs out and its pause is still served, so dropping
    // and renewing the request does not skip the pause.
    if (burst > 0.001f && burstLeft)
        burst += dt;
    else if (pause >= getPauseLength())
        burst = 0;
    const bool pauseLeft = pause < getPauseLength();
    // With a spent burst, a pause length of 1.0 and dt 0.5, the pause goes to 0.5, then 1.0. On
    // the third step the burst was cleared above, so the pause is cleared too, and the next
    // request opens a full burst with the lengths already drawn.
    if (pauseLeft && (!(burst < getBurstLength()) || pause > 0.001f))
        pause += dt;
    else if (burst == 0)
        pause = 0;
    setFireTimes(burst, pause);
}

void CPhysPlatformRadioTurretAI::updateFire(float dt)
{
    CTurret* turret = getTurret();
    // Cleared before the early return, so isMainGunFiring does not report an old decision when the
    // skill is 0 or the turret is gone.
    m_bMainGunFiring = false;
    if (getSkillLevel() == 0 || !turret)
        return;
    m_pLineOfFire->step(dt);
    // Two limits keep the hold from flickering: it starts at kOverheatHold and ends only below
    // kOverheatRelease. At a heat in between, the flag keeps its value.
    if (getMaxGunHeat(*turret) >= kOverheatHold)
        setOverheatHold(true);
    else if (isOverheatHold() && getMaxGunHeat(*turret) < kOverheatRelease)
        setOverheatHold(false);
    // Passed on at each fire step because the loaded set can change in between, as selectShellType
    // does, and the solver must aim for the round now in use.
    if (CTurretAimSolver* solver = getAimSolver())
        if (const CTurretsGun* first = turret->getGunByIndex(0))
            solver->setAmmunition(first->getGunIndex(), first->getCurrentAmmunitionSet());
    // Both triggers start each step released, so a weapon fires only if fireSecondary or
    // fireMainGun presses its trigger again below.
    turret->setTrigger(false);
    turret->setSecondaryTrigger(false);
    turnHullToAim();

    SMainGunInputs in;
    in.fireRequest = isFireRequested();
    in.burstLeft = getBurstTime() < getBurstLength();
    in.capableCrew = hasCapableCrew(*turret);
    in.fireControlAllows = m_Orders.fireControlAllows(getTickCounter());
    in.haltRequired = m_bHaltRequired;
    // A turret without a first gun has no muzzle to test from: nothing to
    // fire either.
    in.lineOfFireBlocked = !turret->getGunByIndex(0) || (in.fireRequest && isLineOfFireBlocked());
    // The halt test is handed over as a callable because it has a side effect: isStoppedForFire
    // can send the driver a speed limit. Evaluating it up front would do so whether or not the
    // decision needs it.
    const bool fire = decideMainGunFire(in, [this] { return isStoppedForFire(); });
    m_bMainGunFiring = fire;
    fireSecondary(dt);
    fireMainGun(dt, fire);
}

float CPhysPlatformRadioTurretAI::getTargetPriority(CPhysicsBody* object)
{
    if (!object)
        return -1;
    bool armed = false;
    for (const auto& [child, info] : object->getChildren())
        armed = armed || (child && child->getType() == GOT_VEHICLE_TURRET);
    return platformTargetPriority(object->getType(), armed);
}

void CPhysPlatformRadioTurretAI::filterCandidates(TTurretTargets& list)
{
    // The order matters: a candidate out of reach or out of sight is gone before recognition, so
    // no recognition delay is worked out for it.
    filterByReach(list);
    filterByLineOfSight(list);
    filterByRecognition(list);
}

void CPhysPlatformRadioTurretAI::filterByReach(TTurretTargets& list)
{
    CTurret* turret = getTurret();
    if (!turret)
        return;
    const double* at = turret->getWorldTransform() + 12;
    const CTurretAimSolver* solver = getAimSolver();
    std::erase_if(list, [&](CPhysicsBody* candidate) {
        const double* p = candidate->getPosition();
        const double d = std::hypot(p[0] - at[0], p[1] + kCandidateRaise - at[1], p[2] - at[2]);
        if (d > turret->getAttackDistanceForType(candidate->getType()))
            return true;
        double pitch = 0, yaw = 0;
        // Without a solver or a current aim the distance alone decides, and the candidate stays.
        if (!solver || !solver->getCurrentAim(&pitch, &yaw))
            return false;
        // A target outside the guns' traverse is kept here, since turnHullToAim can bring the hull
        // round to it. Under a higher priority the hull is not turned, so some gun must be able to
        // aim at it.
        if (turret->turnsParentForAim() && m_iCommandPriority <= kPriorityLow)
            return false;
        return !solver->aimAnyGun(p);
    });
}

void CPhysPlatformRadioTurretAI::filterByLineOfSight(TTurretTargets& list)
{
    CTurret* turret = getTurret();
    ISimulationHost* host = getOwner();
    if (!turret || !host)
        return;
    const CPhysicsBody* platform = getPlatform();
    const int32_t excluded = platform ? platform->getGID() : turret->getGID();
    const int32_t own = coalitionOf(host, platform ? platform : turret);
    CTerrainArray* terrain = terrainOf(host);
    std::erase_if(list, [&](CPhysicsBody* candidate) {
        double aim[3] = {candidate->getPosition()[0], candidate->getPosition()[1], candidate->getPosition()[2]};
        if (const CDamage* damage = getDamagePart(candidate))
        {
            const double* m = candidate->getWorldTransform();
            // The aim point is raised along the candidate's own up axis, not the world's, so on a
            // tilted vehicle it also shifts sideways.
            for (int i = 0; i < 3; ++i)
                aim[i] += m[4 + i] * damage->getTargetHeight();
        }
        double from[3] = {turret->getWorldTransform()[12], turret->getWorldTransform()[13],
                          turret->getWorldTransform()[14]};
        if (const CTurretsGun* gun = getCurrentGun(*turret))
            getMuzzlePosition(*gun, from);
        double u[3] = {aim[0] - from[0], aim[1] - from[1], aim[2] - from[2]};
        const double l = Math::length3(u);
        // The line is lengthened so that it passes into the candidate instead of ending at its aim
        // point: at 100 m it ends at 102 m. At zero length there is no direction to divide out,
        // and the end stays on the aim point.
        double to[3] = {aim[0], aim[1], aim[2]};
        if (l > 0)
            for (int i = 0; i < 3; ++i)
                to[i] += u[i] / l * kBeyondTarget;
        double hitPoint[3] = {0, 0, 0};
        const CPhysicsBody* hit = host->findObjectOnSegment(from, to, hitPoint, nullptr, kLineOfSightMask, excluded);
        int32_t hitCoalition = hit ? coalitionOf(host, hit) : 0;
        // Something else stands in the way and is of the gunner's side or of none, which hides the
        // candidate, planes included.
        if (hit && hit != candidate && (hitCoalition == own || hitCoalition == 0))
            return true;
        bool terrainHit = false;
        // Terrain is asked only when the object search met nothing; an object hit settles the
        // matter without it.
        if (!hit && terrain)
            terrainHit = terrain->queryLineOfSight(const_cast<CPhysicsBody*>(platform ? platform : turret), turret,
                                                   from, to, nullptr, kTerrainQueryFlags) != 0;
        // Planes are kept past this point even if terrain hides them or the line met nothing.
        if (candidate->getType() == GOT_PLANE)
            return false;
        if (terrainHit)
            return true;
        if (hit == candidate)
            return false;
        // What is left is either no hit or a hit on another object of an opposing coalition. The
        // second keeps the candidate; a line that met nothing drops it.
        return !(hit && hitCoalition != 0 && hitCoalition != own);
    });
}

int32_t CPhysPlatformRadioTurretAI::computeRecognitionDelay(CPhysicsBody* candidate)
{
    const CTurret* turret = getTurret();
    if (!turret || !candidate)
        return 0;
    const double* m = turret->getWorldTransform();
    const double* p = candidate->getPosition();
    const double to[3] = {p[0] - m[12], p[1] - m[13], p[2] - m[14]};
    const double distance = Math::length3(to);
    const double forward = std::atan2(m[2], m[0]);
    // Two angles from atan2 can differ by more than half a turn, so the difference is folded back.
    // A forward angle of 3.0 and a target at -3.0 differ by 6.0, which becomes about 0.28 radians.
    double bearing = std::fabs(std::atan2(to[2], to[0]) - forward);
    if (bearing > M_PI)
        bearing = 2 * M_PI - bearing;
    return computeRecognitionDelayTicks(m_RecognitionDelays.forLevel(getSkillLevel()), distance, bearing, stepRand(),
                                        turret->getAIAimDelayModifier());
}

void CPhysPlatformRadioTurretAI::filterByRecognition(TTurretTargets& list)
{
    const int32_t now = getTickCounter();
    std::erase_if(list, [&](CPhysicsBody* candidate) {
        if (!isGroundOrNavalVehicleType(candidate->getType()))
            return false;
        // The delay is passed as a callable because computing it takes a random number, which
        // should be drawn only when the recognition asks for it.
        return !m_Recognition.admit(candidate->getGID(), now, [&] { return computeRecognitionDelay(candidate); });
    });
    m_Recognition.forget(now);
}

void CPhysPlatformRadioTurretAI::readShellTable()
{
    for (SShellEntry& entry : m_Shells)
        entry = SShellEntry{};
    // Set before the checks below, so a missing gun leaves an empty table that counts as read. Its
    // set count of 0 makes the table stale as soon as a gun with sets appears.
    m_bShellTableRead = true;
    m_iShellTableSets = 0;
    CTurret* turret = getTurret();
    CTurretsGun* gun = turret ? turret->getGunByIndex(0) : nullptr;
    ISimulationHost* host = getOwner();
    if (!gun || !host)
        return;
    const int32_t sets = std::min(gun->getAmmunitionSetCount(), kShellSets);
    m_iShellTableSets = sets;
    const float reach = turret->getAttackDistance(searchAirTargets(), searchLandTargets()) * getSearchDistanceFactor();
    for (int32_t i = 0; i < sets; ++i)
    {
        const std::string path = gun->getBulletConfig(i);
        const CFGREADER* config = path.empty() ? nullptr : host->getCachedConfig(path.c_str());
        int type = -1;
        if (!config || !config->GetVarInt(type, "shellType", 6))
            continue;
        // A set skipped above keeps type -1 but also its place, so an index into the table is
        // always the gun's own set index.
        SShellEntry& entry = m_Shells[i];
        entry.shellType = type;
        Kestrin::CBullet::readArmorParameters(config, true, Kestrin::ARMOR_KIND_ROUND, entry.armor, true);
        entry.lastDistance = reach;
        entry.maxArmor = Kestrin::CBullet::getMaxArmorByDistance(entry.armor, reach);
    }
}

bool CPhysPlatformRadioTurretAI::isShellTableStale() const
{
    if (!m_bShellTableRead)
        return true;
    // The gun's belts come after the gunner took the turret: read again once
    // the gun holds other sets than the table was read from.
    CTurret* turret = getTurret();
    const CTurretsGun* gun = turret ? turret->getGunByIndex(0) : nullptr;
    // The count is capped as in readShellTable. A gun with 10 sets compares 8 with the stored 8;
    // without the cap it would look stale forever and each query would read the configs again.
    return gun && std::min(gun->getAmmunitionSetCount(), kShellSets) != m_iShellTableSets;
}

int32_t CPhysPlatformRadioTurretAI::getShellType(int32_t index)
{
    if (isShellTableStale())
        readShellTable();
    return index >= 0 && index < kShellSets ? m_Shells[index].shellType : -1;
}

float CPhysPlatformRadioTurretAI::getShellMaxArmor(int32_t index, float distance)
{
    if (isShellTableStale())
        readShellTable();
    if (index < 0 || index >= kShellSets)
        return 0;
    SShellEntry& entry = m_Shells[index];
    // The stored value is reused while both distances are at most 100, or while
    // penetrationStillValid accepts the change. Storing at least 100 below supports this: after a
    // query at 60 the entry holds 100, and one at 90 takes the same value.
    if ((entry.lastDistance > 100 || distance > 100) && !penetrationStillValid(entry.lastDistance, distance))
    {
        entry.maxArmor = Kestrin::CBullet::getMaxArmorByDistance(entry.armor, distance);
        entry.lastDistance = std::max(distance, 100.0f);
    }
    return entry.maxArmor;
}

void CPhysPlatformRadioTurretAI::selectShellType(int32_t shellType)
{
    // Stored before the gun is looked up, so the request stands even when there is no gun to
    // switch.
    m_Orders.setRequestedShellType(shellType);
    CTurret* turret = getTurret();
    CTurretsGun* gun = turret ? turret->getGunByIndex(0) : nullptr;
    if (!gun)
        return;
    SShellSet sets[kShellSets];
    const int32_t count = std::min(gun->getAmmunitionSetCount(), kShellSets);
    for (int32_t i = 0; i < count; ++i)
    {
        sets[i].type = getShellType(i);
        sets[i].hasRounds = gun->getRounds(true, i) > 0;
    }
    const int32_t current = gun->getCurrentAmmunitionSet();
    // The loaded set already fits and has rounds, so the gun is left alone and not told to change
    // sets.
    if (current >= 0 && current < count && sets[current].type == shellType && sets[current].hasRounds)
        return;
    // A type of 0 or less searches for nothing. It must not reach the search, because sets without
    // a readable type carry -1 and could match it. Then, as when no set fits, the gun keeps its
    // present set.
    const int32_t set = shellType > 0 ? findSetForShellType(sets, count, current, shellType) : -1;
    if (set >= 0)
        gun->setAmmunitionSet(set);
}
} // namespace AI
