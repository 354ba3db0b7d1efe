/*
 * Carries a land body through its life: it reads its keys, steps death, burning and removal, and
 * exchanges its placement with peers in one packet. update() runs these steps in a fixed order
 * around the controlled body's own update, while networkUpdate() makes a copy follow the ground.
 * The cached health decides the death flag, which in turn starts the destruction effect and the
 * removal timer. m_Orientation and m_PreviousRows belong together: a placement writes both, so
 * that fillRootRenderState() does not take it for a turn. The turret and spotlight lists mirror
 * the children and own nothing.
 */
#include "vehicles/LandObject.h"

#include "objects/AnimationValRun.h"
#include "objects/BodyContact.h"

#include "vehicles/GroundInfoFlags.h"
#include "vehicles/HeadingChecks.h"
#include "vehicles/LandState.h"
#include "vehicles/VehicleTurretLink.h"

#include "world/Spotlight.h"

#include "objects/BatchObject.h"
#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// The info flags are refreshed on every 58th tick.
constexpr int32_t kInfoFlagPeriod = 56;
// Times mass and radius squared this is the inertia of a solid sphere, the shape
// fillRootRenderState takes for the body about all three axes.
constexpr float kInertiaFactor = 0.4f;
// Stands in for the inertia of a frozen wreck, so large that a torque hardly turns it.
constexpr float kFrozenInertia = 1e15f;
// The debris of a destruction rises from this far above the position.
constexpr double kDebrisLift = 0.3;

// The mission's season factor of a season prefix.
float seasonFactor(const char* prefix)
{
    if (!prefix)
        return 0;
    if (std::strcmp(prefix, "sp") == 0)
        return 0.33f;
    if (std::strcmp(prefix, "su") == 0)
        return 0.66f;
    if (std::strcmp(prefix, "au") == 0)
        return 1.0f;
    // Winter and an unknown prefix both end here with 0; init tells them apart by asking for "wi"
    // itself.
    return 0;
}
} // namespace

CLandObject::CLandObject(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CControlled(gid, networkType, owner, typeCode)
{
    // Neither m_Orientation nor m_PreviousRows has an initialiser in the class, so both are filled
    // here. The identity comes first, as keepPreviousRows copies from it.
    Math::setIdentity4(m_Orientation);
    keepPreviousRows();
    // The index of a probe fixes its surface. Other code asks by number, such as the surface
    // height difference (probe 0 less probe 1), so the order must not change.
    m_Probes[0].surfaceKind = SURFACE_MAIN_GROUND;
    m_Probes[1].surfaceKind = SURFACE_SECOND_GROUND;
    m_Probes[2].surfaceKind = SURFACE_WATER;
    m_Probes[3].surfaceKind = SURFACE_SOLID_BED;
}

CLandObject::~CLandObject()
{
    // Drops borrowed pointers only; no turret or spotlight is deleted by this.
    m_Turrets.clear();
    m_Spotlights.clear();
}

void CLandObject::setParent(CPhysicsBody* parent)
{
    CControlled::setParent(parent);
    // Worked out after the base call, since getParent must already answer with the new parent.
    // With a parent or on a network copy the flag is 0 and getPosition takes the longer way.
    m_bOwnPosition = !getParent() && !isNetReplica() ? 1 : 0;
}

void CLandObject::clearParent()
{
    CControlled::clearParent();
    m_bOwnPosition = !getParent() && !isNetReplica() ? 1 : 0;
}

void CLandObject::setNetReplica()
{
    CControlled::setNetReplica();
    // A copy gives up its own position whether or not it has a parent, so nothing needs asking
    // here; a later clearParent leaves the flag at 0 too.
    m_bOwnPosition = 0;
}

MissionManagerSpace::DBLandscape* CLandObject::landscape() const
{
    // Before init has stored the landscape, each call asks the host again; a missing host or
    // mission manager gives null.
    if (m_pLandscape)
        return m_pLandscape;
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    return missions ? missions->getDBLandscape() : nullptr;
}

double CLandObject::landscapeHeight(double x, double z, int32_t surfaceKind, double fallback) const
{
    const MissionManagerSpace::DBLandscape* land = landscape();
    return land ? land->getHeight(x, z, nullptr, surfaceKind) : fallback;
}

bool CLandObject::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // The base goes first: when it fails, none of the parts below has read its keys yet.
    if (!CControlled::init(reader, attributes))
        return false;
    CCrewEscape::init(reader, this);
    CDamageVehicleObj::init(reader, this);
    CCommObjProperties::init(reader, this);
    CVehicleMaintenance::init(reader, this);
    ISimulationHost* host = getOwner();
    // Keeps the landscape for the later calls of landscape(), which then no longer go through the
    // host.
    m_pLandscape = landscape();
    if (host)
        host->attachCameras(this, reader);
    readLandKeys(reader);

    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    const char* season = host ? host->getSeasonPrefix() : "";
    m_fSeasonValue = missions && missions->getMission() ? seasonFactor(season) : 0.0f;
    // Spring's 0.33 is not below the bound and stays on an owned object. A factor of 0 from an
    // unknown prefix or a missing mission is raised to 1, unless the prefix is "wi". A network
    // copy takes 1 in every season but winter.
    if ((isNetReplica() || m_fSeasonValue < 0.33f) && std::strcmp(season ? season : "", "wi") != 0)
        m_fSeasonValue = 1;

    rebuildAttachmentLists();
    m_AmmunitionList = buildAmmunitionList(reader, host);
    m_GunSounds.setStandard();
    return true;
}

void CLandObject::readLandKeys(CFGREADER* reader)
{
    // These levels are reset even without a reader; the keys below then keep the values they had.
    m_fMinAttackHealth = 0;
    m_fLastGroundHeight = 0;
    m_fFireElapsed = m_fFireIntensity = m_fSmokeIntensity = m_fDestructArgValue = 0;
    if (!reader)
        return;
    m_fMass = reader->GetVarFloat("Mass", 1e15f);
    m_fMinFiringHealth = reader->GetVarFloat("MinFiringHealth", 0.0f);
    // The serial mark depends on "MinFiringHealth", so it is worked out again as soon as that
    // limit is known. Left out, the mark would still rest on the old limit until the health is
    // next written.
    onCachedHealth();
    m_fDivingSpeed = reader->GetVarFloat("DivingSpeed", 0.3f);
    m_fCriticalWaterLevel = reader->GetVarFloat("CriticalWaterLevel", 1.0f);
    m_fCriticalHeightLevel = reader->GetVarFloat("CriticalHeigthLevel", 4.0f);
    m_sOnDropLandScript = limitedScriptPath(reader->GetVarString("OnDropLandScript", ""));
    m_sOnDropWaterScript = limitedScriptPath(reader->GetVarString("OnDropWaterScript", ""));
    // NaN stays at the lower bound.
    const float smooth = reader->GetVarFloat("MoveOrientSmooth", 0.35f);
    // The factor ends up in 0.01 .. 1: a configured 2 becomes 1 and a 0 becomes 0.01.
    m_fMoveOrientSmooth = smooth > 0.01f ? std::min(smooth, 1.0f) : 0.01f;
    m_iDestructArg = reader->GetVarInt("DestructArg", 281);
    m_iSmokeArgBase = reader->GetVarInt("SmokeArgBase", 60000);
    m_iSmokeArgTotalNum = reader->GetVarInt("SmokeArgTotalNum", 1);
    m_fSmokeStartHealth = reader->GetVarFloat("SmokeStartHealth", 0.6f);
    m_iFiringArg = reader->GetVarInt("FiringArg", 60100);
    m_bIsExplosive = reader->GetVarBoolean("IsExplosive", true) ? 1 : 0;
    m_bIsFiring = reader->GetVarBoolean("IsFiring", true) ? 1 : 0;
    m_bFreezeOnDestroy = reader->GetVarBoolean("FreezeOnDestroy", false) ? 1 : 0;
    m_bUseDistortions = reader->GetVarBoolean("UseDistortions", true) ? 1 : 0;
    m_fFireEffectTime = reader->GetVarFloat("FireEffectTime", 100.0f);
    m_sExplosionScript = limitedScriptPath(reader->GetVarString("ExplosionScript", ""));
}

void CLandObject::rebuildAttachmentLists()
{
    // Emptied first, so that a turret already added by attachChild is not listed twice.
    m_Turrets.clear();
    m_Spotlights.clear();
    for (const auto& [child, info] : getChildren())
    {
        (void)info;
        // A child that answers as a turret goes into the turret list alone; only the others are
        // tried as spotlights.
        if (IVehicleTurret* turret = child->asVehicleTurret())
            m_Turrets.push_back(turret);
        else if (auto* spotlight = dynamic_cast<CSpotlight*>(child))
            m_Spotlights.push_back(spotlight);
    }
    findTurretChild();
}

void CLandObject::findTurretChild()
{
    // Asks the children and not m_Turrets, so the flag tells what is attached even where the list
    // has been emptied, as removeAttachments does.
    const auto children = getChildList();
    m_bTurretChild = std::any_of(children.begin(), children.end(),
                                 [](const TChildEntry& entry) { return entry.first->asVehicleTurret() != nullptr; })
                         ? 1
                         : 0;
}

bool CLandObject::uninit()
{
    // Taken down in the reverse order of init: the damage part goes while the controlled body is
    // still set up.
    CDamageVehicleObj::uninit();
    return CControlled::uninit();
}

void CLandObject::setEnabled(bool enabled)
{
    if (!enabled)
    {
        // Both steps come before the base call, so the silence and one last step of the sound
        // variables are written while the body is not yet disabled.
        m_GunSounds.silence(*this);
        if (getSoundObject())
            updateSoundVariables(0.02f);
    }
    CControlled::setEnabled(enabled);
}

void CLandObject::registerPackets()
{
    CControlled::registerPackets();
    registerPacketSlot(LAND_SLOT_STATE, this, &CLandObject::receiveLandState, LAND_STATE_PACKET_TYPE, true);
}

bool CLandObject::attachChild(CPhysicsBody* child, int32_t siteId)
{
    // A refused child must not reach the list, so nothing is added until the base has accepted it.
    if (!CControlled::attachChild(child, siteId))
        return false;
    if (IVehicleTurret* turret = child->asVehicleTurret())
        m_Turrets.push_back(turret);
    findTurretChild();
    return true;
}

void CLandObject::keepAttachedOnly()
{
    // Only the children are asked: a deleted child is no longer among them,
    // and the pointers held are compared, never followed.
    const auto children = getChildList();
    std::erase_if(m_Turrets, [&](const IVehicleTurret* turret) {
        // Compared as turret interfaces: with multiple inheritance the interface's address may
        // differ from that of the body in the child list.
        return std::none_of(children.begin(), children.end(),
                            [&](const TChildEntry& entry) { return entry.first->asVehicleTurret() == turret; });
    });
    std::erase_if(m_Spotlights, [&](const CSpotlight* spotlight) {
        return std::none_of(children.begin(), children.end(), [&](const TChildEntry& entry) {
            return dynamic_cast<const CSpotlight*>(entry.first) == spotlight;
        });
    });
    findTurretChild();
}

void CLandObject::detachChild(CPhysicsBody* child)
{
    // The base must take the child out first; otherwise keepAttachedOnly would still find it among
    // the children and keep its pointer.
    CControlled::detachChild(child);
    keepAttachedOnly();
}

void CLandObject::forgetDeletedChild(CPhysicsBody* child)
{
    // The child has left the children already.
    CControlled::forgetDeletedChild(child);
    keepAttachedOnly();
}

void CLandObject::update(float timeStep)
{
    CDamageVehicleObj::simulate();
    // Settled before the fire and smoke steps, which branch on the death flag. Fire damage follows
    // it, so health burnt down to 0 in this tick is met by this step in the next one.
    updateDeathState();
    applyFireDamage(timeStep);
    updateFireAndSmoke(timeStep);
    updateTurretFireArgs(timeStep);
    CControlled::update(timeStep);
    updateRemovalTimer(timeStep);
    refreshInfoFlags();
    // Sinking moves the object before the ground contact, the contact points and the alignment run
    // for this tick.
    if (m_bSunk)
        sink(timeStep);
    updateGroundContact(timeStep);
    updateContactPoints(timeStep);
    alignToGround(timeStep);
    checkWaterNearby();
    CCrewEscape::update();
}

void CLandObject::networkUpdate(float timeStep, float delay)
{
    CControlled::networkUpdate(timeStep, delay);
    const int32_t tick = getBodyTicks();
    // A copy gets its probes placed once, at body tick 50, and follows the ground from tick 51 on.
    // Before that it is left to the base update, so no probe is stepped before it has been placed.
    if (tick == 50)
        initGroundProbes();
    else if (tick > 50)
        updateReplicaGround(timeStep);
    CCrewEscape::update();
}

void CLandObject::updateReplicaImage(float timeStep)
{
    CControlled::updateReplicaImage(timeStep);
    updateTurretFireArgs(timeStep);
}

void CLandObject::refreshInfoFlags()
{
    // The counter is compared before it grows: values 0 to 56 leave here, and 57, on the 58th
    // call, goes on and starts again from 0.
    if (m_iInfoFlagTicks++ <= kInfoFlagPeriod)
        return;
    m_iInfoFlagTicks = 0;
    setInfoFlags(GroundInfoFlags::refreshed(getInfoFlags(), getHealth(), getCommandMonitor()));
}

// --- death, fire and removal ---

void CLandObject::updateDeathState()
{
    // Sets the health to exactly 0 before the flag, so the revival test further down cannot undo
    // the death in the same call.
    if (!m_bDead && health() <= 0)
    {
        setCachedHealth(0);
        setDead(true);
    }
    if (m_bDead)
    {
        // Runs once per death, as the done flag is set right after it. A sunk object is marked
        // done without sound or debris and keeps its destruct argument as it was.
        if (!m_bDestroyedEffectsDone && !m_bSunk)
        {
            m_bExplosionSoundPending = 1;
            spawnDestructionEffect();
        }
        m_bDestroyedEffectsDone = 1;
        if (!m_bSunk)
            m_fDestructArgValue = 1.0f;
    }
    // A repair is noticed by health above 0 on a dead object. Clearing the done flag and the fire
    // time lets a second death play its effect and burn for the full time again.
    if (m_bDead && health() > 0)
    {
        setDead(false);
        m_bDestroyedEffectsDone = 0;
        m_fFireElapsed = 0;
    }
}

bool CLandObject::checkDeath()
{
    // Written as "not above 0", so a health that is not a number counts as dead here too.
    if (!m_bDead && !(health() > 0))
    {
        setCachedHealth(0);
        setDead(true);
    }
    return m_bDead != 0;
}

void CLandObject::spawnDestructionEffect()
{
    ISimulationHost* host = getOwner();
    // Without the explosive flag, a script or a host there is nothing to create, and the death
    // goes on without an effect.
    if (!m_bIsExplosive || m_sExplosionScript.empty() || !host)
        return;
    CBatchObject* item = host->createBatchObject(m_sExplosionScript.c_str(), 0);
    if (!item)
        return;
    const std::string kind = item->getBatchClassName();
    // The created item decides how it is placed: animated debris starts 0.3 above the object with
    // its velocity, an explosion stands at the position itself. An item of another class is left
    // as it was created.
    if (kind == kBatchTrashAnimatedClass)
    {
        const double at[3] = {m_Position[0], m_Position[1] + kDebrisLift, m_Position[2]};
        item->setPosition(at);
        const TVec3f velocity = getAbsVelocity();
        item->setTrashVelocity(velocity.data(), 0.0f);
        item->setFlagBit(2, true);
    }
    else if (kind == kBatchExplosionClass)
    {
        const float up[3] = {0, 1, 0};
        item->placeExplosionItem(up, m_Position, 0, nullptr);
        // Damage of the blast is put down to the carrier if the object is attached to one, else to
        // the object itself.
        item->setAttackerId(getParent() ? getParent()->getGID() : getGID());
    }
}

bool CLandObject::contactForce(const SContactPoint& contact, float force[3]) const
{
    constexpr float kRestitution = 1.1f;
    // A mass that is zero, negative or infinite counts as immovable and adds nothing, as does a
    // contact without another body.
    auto inverseMass = [](float mass) { return mass > 0 && std::isfinite(mass) ? 1.0f / mass : 0.0f; };
    float v = 0;
    for (int i = 0; i < 3; ++i)
        v += (contact.m_OtherVelocity[i] - contact.m_OwnVelocity[i]) * contact.m_Normal[i];
    // A positive speed along the normal means the bodies part. Exactly 0 passes and gives a zero
    // force with true.
    if (v > 0)
        return false;
    const float inverse = inverseMass(contact.m_pHitBody ? contact.m_pHitBody->getMass() : 0.0f) + inverseMass(getMass());
    // With both masses 1000 and v = -2 the sum of inverses is 0.002 and j = 1.1 * 2 / 0.002 =
    // 1100; at 50 ticks per second the force is -55000 along the normal. Two immovable bodies get
    // j = 0, which avoids a division by zero.
    const float j = inverse > 0 ? -kRestitution * v / inverse : 0.0f;
    for (int i = 0; i < 3; ++i)
        force[i] = -core::kTicksPerSecond * j * contact.m_Normal[i];
    return true;
}

void CLandObject::fadeWreckFire(float timeStep, bool intoSmoke)
{
    float fading = 0;
    // Also guards the division: with an effect time of 0 the test fails at once and the fading
    // stays 0. With 100 s, an elapsed time of 25 s gives 0.75.
    if (m_fFireElapsed < m_fFireEffectTime)
    {
        m_fFireElapsed += timeStep;
        // The last step of the fire may pass its end: never below 0.
        fading = std::max(0.0f, 1 - m_fFireElapsed / m_fFireEffectTime);
    }
    m_fFireIntensity = intoSmoke ? 0.0f : fading;
    m_fSmokeIntensity = intoSmoke ? fading : 0.0f;
}

void CLandObject::smokeByHealth(float h)
{
    m_fDestructArgValue = 0;
    // With the default start of 0.6, health 0.7 gives no smoke and health 0.5 gives 0.5. The smoke
    // sets in at 0.4 when the limit is reached and does not grow from 0.
    m_fSmokeIntensity = h <= m_fSmokeStartHealth ? 1 - h : 0;
}

void CLandObject::collectSmokeAndFire(TAnimationVals& list, int32_t smokeArg, uint16_t flags) const
{
    const SArgOut values[] = {{smokeArg, m_fSmokeIntensity, flags}, {m_iFiringArg, m_fFireIntensity, flags}};
    // The fire entry stands last so that the count alone can leave it out; moving it would drop
    // the smoke instead.
    addAnimationVals(list, values, m_bIsFiring && !m_bSunk ? 2 : 1);
}

void CLandObject::applyFireDamage(float timeStep)
{
    // Burning costs health only at or below "MinFiringHealth". With its default of 0 a living
    // object therefore loses nothing here.
    if (m_bDead || !(getFiring() > 0) || health() > m_fMinFiringHealth)
        return;
    // A firing rate of 0.1 takes 0.002 in a step of 0.02 s; the last step is cut off at 0.
    setCachedHealth(std::max(0.0f, health() - getFiring() * timeStep));
}

float CLandObject::updateRemovalTimer(float timeStep)
{
    if (m_bDead && isDeleteAfterDeath())
    {
        // Tested before the step is added, so the mark comes on the call after the timer has
        // reached the delay. A revived object starts again from 0.
        if (m_fRemovalTimer >= kRemovalDelay)
            markForRemoval(true);
        m_fRemovalTimer += timeStep;
    }
    else
        m_fRemovalTimer = 0;
    return m_fRemovalTimer;
}

void CLandObject::applyImpactDamage(float impulse, const SContactPoint* contact)
{
    (void)impulse;
    (void)contact;
}

// --- placement and render state ---

void CLandObject::setPosition(const double position[3])
{
    std::copy(position, position + 3, m_Position);
    initGroundProbes();
}

void CLandObject::setOrientation(const float angles[4])
{
    // The matrix must be written first, since the kept rows and both quaternions are taken from
    // it.
    makeHeadingMatrix(m_Orientation, angles[1]);
    // A placement is no turn: the rates of the next tick start from it.
    keepPreviousRows();
    matrixToQuaternion(m_Orientation, m_OrientationQuaternion);
    std::copy(m_OrientationQuaternion, m_OrientationQuaternion + 4, m_OrientationQuaternionCopy);
}

void CLandObject::setLandVelocity(const double velocity[3]) { std::copy(velocity, velocity + 3, m_Velocity); }

void CLandObject::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    // The wreck freezes only after its effects are done, so debris spawned at death still gets the
    // object's velocity. It then reports no motion, and its position and orientation go out as
    // usual.
    const bool frozen = m_bDead && m_bFreezeOnDestroy && m_bDestroyedEffectsDone;
    // The rates of the last tick: R = previous^T x current in the body's
    // frame, then turned into the world frame; a heading that grows turns
    // the body clockwise seen from above, about -y. Worked out anew each
    // tick from the orientations the tick has read: a copy of them kept to
    // skip the arc sines cost more lines than the arithmetic costs time.
    const double* p = m_PreviousRows;
    const double* c = m_Orientation;
    auto r = [&](int i, int j) { return p[i] * c[j] + p[3 + i] * c[4 + j] + p[6 + i] * c[8 + j]; };
    // Half the difference of two mirrored elements is the sine of the turn when it is about one
    // axis: 0.02 in a tick is about 1 radian per second. The clamp keeps rounding beyond 1 from
    // making the arc sine NaN.
    auto rate = [](double x) { return arcSine(std::clamp(x, -1.0, 1.0)) * core::kTicksPerSecond; };
    const double body[3] = {rate((r(2, 1) - r(1, 2)) / 2), rate((r(0, 2) - r(2, 0)) / 2),
                            rate((r(1, 0) - r(0, 1)) / 2)};
    double quaternion[4];
    matrixToQuaternion(m_Orientation, quaternion);
    const float radius = getRadius(false);
    const float inertia = frozen ? kFrozenInertia : kInertiaFactor * m_fMass * radius * radius;
    for (int i = 0; i < 3; ++i)
    {
        // Multiplies by the transposed rows, which leads from the body's frame to the world's; the
        // minus below gives the sense of turning the record uses.
        const double world = body[0] * c[i] + body[1] * c[4 + i] + body[2] * c[8 + i];
        s.m_Position[i] = m_Position[i];
        s.m_Velocity[i] = frozen ? 0.0f : static_cast<float>(m_Velocity[i]);
        s.m_AngularVelocity[i] = frozen ? 0.0f : static_cast<float>(-world);
        s.m_Inertia[i] = inertia;
    }
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = static_cast<float>(quaternion[i]);
    s.m_fMass = m_fMass;
}

// --- damage part and common properties ---

void CLandObject::onCachedHealth()
{
    const float h = health();
    // A "MinFiringHealth" of 1 marks even an intact object, because fire could cost it health in
    // any tick. With the limit at 0, health 1 clears the mark and 0.5 sets it.
    markSerial(SERIAL_HEALTH, h < kIntactHealth || h <= m_fMinFiringHealth);
}

float CLandObject::getLocalHealth()
{
    // While invulnerable the stored value is handed back, so the state of the elements cannot
    // change the health.
    return isVulnerable() ? CDamageVehicleObj::getLocalHealth() : getCachedHealth();
}

void CLandObject::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                        const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    // The qualified call to CDamage goes past the vehicle damage part, so the hit still gets the
    // basic handling.
    if (isVulnerable())
        CDamageVehicleObj::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    else
        CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
}

void CLandObject::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                              const SHitPart* shape, const double* target, const float* normal)
{
    if (isVulnerable())
        CDamageVehicleObj::onExplosion(explosion, position, attackerId, shape, target, normal);
    else
        CDamage::onExplosion(explosion, position, attackerId, shape, target, normal);
}

int32_t CLandObject::getMaterialType(const SHitPart* part, const double* position)
{
    (void)part;
    (void)position;
    return MT_ARMOR;
}

void CLandObject::setAISkill(int32_t level)
{
    // Clamped before narrowing to a byte: 300 becomes 255, where the bare cast would give 44.
    const auto skill = static_cast<uint8_t>(std::clamp(level, 0, 255));
    if (CBot* crew = getCrewMember())
        crew->setControllersAISkill(skill);
    for (IVehicleTurret* turret : m_Turrets)
        if (CControlled* body = turret->getTurretBody())
            if (CBot* crew = body->getCrewMember())
                crew->setControllersAISkill(skill);
}

// --- turrets, spotlights and drop objects ---

bool CLandObject::isOtherTurretInSiege(const IVehicleTurret* turret) const
{
    return std::any_of(m_Turrets.begin(), m_Turrets.end(), [&](IVehicleTurret* other) {
        // A turret with a negative siege argument does not count, whatever its pose says; the
        // asking turret is left out of the search.
        return other != turret && other->getArgRecord().siegeArg >= 0 && other->getPose().siege != 0;
    });
}

void CLandObject::removeAttachments()
{
    // The lists are emptied at once, though the children remain attached until their removal is
    // carried out. Network copies are passed over, as they are not this process's to remove.
    m_Turrets.clear();
    m_Spotlights.clear();
    for (const auto& [child, info] : getChildren())
    {
        (void)info;
        if (!child->isNetReplica())
            child->markForRemoval(true);
    }
}

void CLandObject::resetTurretAIs()
{
    for (IVehicleTurret* turret : m_Turrets)
        turret->dropVehicleAILink();
}

CPhysicsBody* CLandObject::spawnDropObject(const std::string& path)
{
    ISimulationHost* host = getOwner();
    if (!host || path.empty())
        return nullptr;
    // The cast gives null both for a failed creation and for an object that is no physics body, so
    // callers must be ready for null.
    auto* body = dynamic_cast<CPhysicsBody*>(host->createObject(path.c_str(), 0, SObjectAttr{}));
    if (body)
        body->setPosition(m_Position);
    return body;
}

CPhysicsBody* CLandObject::spawnWaterDropObject(float fallHeight)
{
    (void)fallHeight;
    return spawnDropObject(m_sOnDropWaterScript);
}

CPhysicsBody* CLandObject::spawnLandDropObject(float fallHeight)
{
    (void)fallHeight;
    return spawnDropObject(m_sOnDropLandScript);
}

// --- the land state ---

SLandState CLandObject::makeLandState() const
{
    SLandState state;
    state.country = getAttr().m_CountryID;
    state.belongsTo = getAttr().m_BelongsToID;
    state.creator = getBodyOwnerId();
    const CPhysicsBody* parent = getParent();
    // -1 stands for no parent, and receiveLandState uses the same value for its own side, so two
    // free objects compare as equal.
    state.parent = parent ? parent->getGID() : -1;
    const SAttachInfo* info = parent ? parent->getAttachInfo(this) : nullptr;
    state.site = info ? static_cast<uint8_t>(info->m_iAttachSiteID) : 0;
    for (int i = 0; i < 3; ++i)
        state.position[i] = static_cast<float>(m_Position[i]);
    double quaternion[4];
    matrixToQuaternion(m_Orientation, quaternion);
    for (int i = 0; i < 4; ++i)
        state.orientation[i] = packQuaternionComponent(quaternion[i]);
    state.enabled = isEnabled() ? 1 : 0;
    return state;
}

void CLandObject::sendLandState()
{
    // Goes out on the slot that registerPackets ties to receiveLandState, so writer and reader
    // must keep the same layout.
    sendSlotPacket(LAND_SLOT_STATE, [this](CNetPacket& packet) { writeLandState(packet, makeLandState()); });
}

bool CLandObject::receiveLandState(CNetPacket* packet)
{
    SLandState state;
    // Read in full into a local state first, so a packet that fails leaves the object untouched.
    if (!packet || !readLandState(*packet, state))
        return false;
    getAttr().m_CountryID = state.country;
    getAttr().m_BelongsToID = state.belongsTo;
    setBodyOwnerId(state.creator);
    for (int i = 0; i < 3; ++i)
        m_Position[i] = state.position[i];
    const int32_t parentId = getParent() ? getParent()->getGID() : -1;
    // Asked only when the parents differ, so a repeated state does not attach the object anew.
    // Without a host the difference simply stays.
    if (state.parent != parentId)
        if (ISimulationHost* host = getOwner())
            host->requestReattachment(this, state.parent, state.site);
    rotationFromPackedQuaternion(state.orientation, m_Orientation);
    // The received orientation is a placement like setOrientation's: without this the next render
    // state would report the jump as a turn rate.
    keepPreviousRows();
    // Called on a change only; otherwise each packet with the object disabled would silence the
    // guns and step the sound variables again.
    if ((state.enabled != 0) != isEnabled())
        setEnabled(state.enabled != 0);
    return true;
}
} // namespace SimulationSystem
