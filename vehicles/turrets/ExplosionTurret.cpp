/*
 * Fires artillery rounds without simulating a shell in flight: each round is a countdown with a
 * stored target, and an explosion is placed when it runs out. fireMainRound queues the rounds, and
 * update counts them down and hands each one due to placeShellExplosion. The dispersion manager
 * that picks the impact point is created in the first update, before any round can land.
 */
#include "vehicles/turrets/ExplosionTurret.h"

#include "ballistics/BatchExplosion.h"
#include "ballistics/ExplosionObject.h"
#include "ballistics/ProjectileParameters.h"

#include "objects/BatchObject.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Explosion.h"

#include <cmath>

namespace SimulationSystem
{
// Lets the owning pointer give the manager back through its release function instead of deleting
// it.
void CVehicleExplosionTurret::SManagerRelease::operator()(Kestrin::CKestrinArtilleryExplosionManager* manager) const
{
    releaseArtilleryExplosionManager(manager);
}

CVehicleExplosionTurret::CVehicleExplosionTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CVehicleTurret(gid, networkType, owner)
{
}

CVehicleExplosionTurret::~CVehicleExplosionTurret() = default;

bool CVehicleExplosionTurret::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CVehicleTurret::init(reader, attributes))
        return false;
    if (reader)
    {
        // Must be read before the first update, which passes both values to the manager once.
        m_fDispersionX = reader->GetVarFloat("ArtDispX", 0.01f);
        m_fDispersionZ = reader->GetVarFloat("ArtDispZ", 0.003f);
    }
    return true;
}

void CVehicleExplosionTurret::setTargetPoint(const double point[3])
{
    if (point)
        for (int i = 0; i < 3; ++i)
            m_Target[i] = point[i];
}

// Uses the horizontal distance only: 3000 m at 600 m/s takes 5 s. A muzzle speed of 0 gives 0, so
// the round lands in the next stepShells.
float CVehicleExplosionTurret::getShellFlightTime() const
{
    const double* p = getPosition();
    const double dx = m_Target[0] - p[0], dz = m_Target[2] - p[2];
    const float speed = getMainMuzzleSpeed();
    return speed != 0 ? static_cast<float>(std::sqrt(dx * dx + dz * dz) / speed) : 0.0f;
}

void CVehicleExplosionTurret::queueShell()
{
    if (m_Shells.size() >= kMaxPendingShells)
        return; // the round is lost
    SPendingShell shell;
    shell.timeLeft = getShellFlightTime();
    // The target is copied when the round is fired, so aiming elsewhere later does not move rounds
    // already on their way.
    for (int i = 0; i < 3; ++i)
        shell.target[i] = m_Target[i];
    m_Shells.push_back(shell);
}

void CVehicleExplosionTurret::fireMainRound()
{
    // A net replica queues nothing, so it places no explosion of its own for the round.
    if (!isNetReplica())
        queueShell();
}

void CVehicleExplosionTurret::stepShells(float timeStep)
{
    for (size_t i = 0; i < m_Shells.size();)
    {
        m_Shells[i].timeLeft -= timeStep;
        if (m_Shells[i].timeLeft > 0)
        {
            ++i;
            continue;
        }
        // Copied first because erase overwrites the element; i stays put since the next shell
        // moves into its place.
        const SPendingShell shell = m_Shells[i];
        m_Shells.erase(m_Shells.begin() + static_cast<std::ptrdiff_t>(i));
        placeShellExplosion(shell.target);
    }
}

void CVehicleExplosionTurret::update(float timeStep)
{
    CVehicleTurret::update(timeStep);
    if (!m_bManagerCreated)
    {
        // Set before the attempt, so the manager is asked for only once. It waits for update
        // because the seed comes from the turret's position: x 1200 and z -300 give 900.
        m_bManagerCreated = true;
        const double* p = getPosition();
        const int32_t seed = core::limitedInt(static_cast<float>(p[0] + p[2]), INT32_MIN + 1, INT32_MAX, 0);
        m_pManager.reset(makeArtilleryExplosionManager(seed, m_fDispersionX, m_fDispersionZ));
    }
    stepShells(timeStep);
}

void CVehicleExplosionTurret::placeShellExplosion(const double point[3])
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    if (!m_pManager || !host)
        return;
    const MissionManagerSpace::DBLandscape* landscape = missions ? missions->getDBLandscape() : nullptr;
    const double* p = getPosition();
    const float from[3] = {static_cast<float>(p[0]), 0, static_cast<float>(p[2])};
    const float to[3] = {static_cast<float>(point[0]), 0, static_cast<float>(point[2])};
    // Starts as the target itself, so it holds a valid point before the dispersion is applied.
    double impact[3] = {point[0], point[1], point[2]};
    getArtilleryExplosionPos(m_pManager.get(), from, to, landscape, impact);
    if (m_iMainKind < 0 || m_iMainKind >= static_cast<int32_t>(m_MainKinds.size()))
        return;
    const std::string& projectile = m_MainKinds[static_cast<size_t>(m_iMainKind)].bulletScript;
    if (projectile.empty())
        return;
    const CFGREADER* config = host->getCachedConfig(projectile.c_str());
    if (!config)
        return;
    Kestrin::BulletParameters parameters;
    readProjectileConfig(parameters, config);
    // Tested at the impact and not at the target, since dispersion can carry a round from land
    // into water.
    const bool water = landscape && landscape->isWater(impact[0], impact[2]);
    const char* effect = water ? parameters.m_sHitWater : parameters.m_sHitGround;
    CBatchObject* item = *effect ? host->createBatchObject(effect, CBatchExplosionHandler::kItemSize) : nullptr;
    if (!item)
        return;
    static const float kUp[3] = {0, 1, 0};
    item->placeExplosionItem(kUp, impact, parameters.m_fHitDefaultDelay, nullptr);
    CPhysicsBody* carrier = getCarrier();
    // The hit is credited to the vehicle that carries the turret, or to the turret when it has no
    // carrier.
    item->setAttackerId(carrier ? carrier->getGID() : getGID());
}
} // namespace SimulationSystem
