// The static block's damage: projectile hits, blasts, hard contacts and the
// set-damage command all end in damagePart, which defers damage, lets a
// part fall with its debris, emitter and dependants, writes the level into
// the mission static and posts the per-part messages.
#include "world/MissionCommand.h"
#include "world/StaticBlock.h"
#include "world/StaticPartDamage.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/BatchObject.h"
#include "objects/BodyContact.h"
#include "objects/SimulationHost.h"

#include "platform/math/Transform.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
// Damages the struck part and then lets CDamage::onHit do the general hit handling. That handling
// still runs when the part itself takes nothing, because it is already at level 1 or too durable.
// It is skipped when the hit names no part with a convex or the block has no static id.
void CStaticBlock::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                         const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    // Reset before the early return, so a caller gets a default result even when nothing was hit.
    if (result)
        *result = SHitResult{};
    Collision::CConvexInstance* instance = hit ? damagePartAt(hit->m_Part.m_iIndex) : nullptr;
    if (!instance || !instance->getConvex() || m_iStaticId < 0)
        return;
    const float durability = m_Config.getPartDurability(*instance, m_iStaticId);
    // The scaled durability serves twice: as the limit that decides whether projectiles can hurt
    // the part at all, and as the divisor-side input of the damage formula in bulletPartDamage.
    const float scaled = durability * m_fBallisticsDurabilityK;
    if (getPartLevel(*instance) < 1 && scaled <= m_fBallisticsMaxDurability)
    {
        const float speed = velocity ? Math::length3(velocity) : 0.0f;
        const float d = bulletPartDamage(ammoConfig(shot ? shot->m_pAmmoPath : nullptr), speed, m_fShield, scaled);
        damagePart(partOf(*instance), d, attackerId, true, instance);
    }
    CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
}

// Works like onHit, but takes durability from the static's average instead of the part's own, and
// applies no upper durability limit.
void CStaticBlock::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                               const SHitPart* shape, const double* targetPoint, const float* normal)
{
    if (!explosion || !position || !shape || !targetPoint || !normal || m_iStaticId < 0)
        return;
    Collision::CConvexInstance* instance = damagePartAt(shape->m_iIndex);
    if (instance && getPartLevel(*instance) < 1)
    {
        const Collision::Vec3d at = instance->getPosition();
        // Exposure is measured to the centre of the part; targetPoint is merely passed on to
        // CDamage::onExplosion.
        const double centre[3] = {at[0], at[1], at[2]};
        const SExplosionExposure exposure = computeExplosionExposure(position, centre, normal);
        const MissionManagerSpace::MDamageableStatic* mission = target();
        const float average = mission ? mission->getAverageDurability() : 0.0f;
        const float d =
            explosionPartDamage(*explosion, exposure, shape, normal, average, m_fBallisticsDurabilityK, m_fShield);
        damagePart(partOf(*instance), d, attackerId, true, instance);
    }
    CDamage::onExplosion(explosion, position, attackerId, shape, targetPoint, normal);
}

// A contact either breaks the part outright, with damage 1 and attacker -1 for nobody, or does
// nothing to it. The result is false in both cases, also after a break.
bool CStaticBlock::onContact(SContactPoint& contact)
{
    CPhysicsBody* other = contact.m_pHitBody;
    Collision::CConvexInstance* part = contact.m_pOwnPart;
    // Bodies with the debris mask are ignored, so thrown debris that lands on the block cannot
    // break further parts.
    if (!other || other->getCollisionMask() == kDebrisCollisionMask || !part || partOf(*part) == -1)
        return false;
    if (contactBreaksPart(m_Config, contact, *part, getOwner()))
        damagePart(partOf(*part), 1.0f, -1, true, part);
    return false;
}

void CStaticBlock::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    if (message && message->m_iMspmKind == MSPM_CMD_SETDAMAGE)
    {
        const auto* command = static_cast<const SMissionCommand*>(message);
        // The sign of the code carries the direction and its size the argument plus one, so
        // argument 0 still asks for something. Argument 2 gives 3 with the flag set and -3 without
        // it; a code of 0 is ignored by damageRandomParts.
        const int32_t n = command->m_iArgument + 1;
        damageRandomParts(command->m_uFlag ? n : -n);
        return;
    }
    CPhysicsBody::onMissionCommand(sourceKey, message);
}

// Collects the parts the code may act on and leaves the choice and the amounts to
// damageRandomCandidates, which gets each chosen part back through the callback into damagePart.
void CStaticBlock::damageRandomParts(int32_t code)
{
    const MissionManagerSpace::MDamageableStatic* mission = target();
    const std::vector<Collision::CConvexInstance*>* parts = getVisualParts();
    if (!mission || !parts || code == 0)
        return;
    std::vector<SPartCandidate> candidates;
    std::set<int32_t> seen;
    for (Collision::CConvexInstance* instance : *parts)
    {
        const int32_t part = partOf(*instance);
        // Several instances can share one part number; the first one stands for the part, so it
        // cannot become a candidate twice. The set also counts parts that fail the level test
        // below, and its size is passed on as the total.
        if (part < 0 || part > kMaxDamagedPart || !seen.insert(part).second)
            continue;
        const float level = mission->getDamageLevel(part);
        // A positive code wants parts that are not yet beyond the kill level, a negative one parts
        // that already carry damage.
        if (code > 0 ? level >= 0 && level <= kPartKillLevel : level > 0)
            candidates.push_back({part, instance});
    }
    damageRandomCandidates(code, std::move(candidates), static_cast<int32_t>(seen.size()),
                           [this](const SPartCandidate& chosen, float amount) {
                               damagePart(chosen.part, amount, -1, true, chosen.instance);
                           });
}

// Has two paths. The deferred path collects the hit in m_PendingDamage, and may start the fall,
// without writing a level to the mission static. The immediate path writes the level, posts the
// messages and marks the state as changed. Part numbers outside 0 to kMaxDamagedPart are dropped.
void CStaticBlock::damagePart(int32_t part, float damage, int32_t attackerId, bool deferred,
                              Collision::CConvexInstance* instance)
{
    MissionManagerSpace::MDamageableStatic* mission = target();
    if (part > kMaxDamagedPart || part < 0 || !mission)
        return;
    // Negative damage is a repair and is applied at once, since there is no fall to wait for.
    if (damage < 0)
        deferred = false;
    const float amount = std::min(damage, 1.0f);
    const float f = mission->getDamageLevel(part);
    const float threshold = m_fDebrisSpawnDamage;
    const int32_t ticks = getBodyTicks();

    if (deferred)
    {
        SPendingPartDamage& r = m_PendingDamage[part];
        r.part = part;
        r.attacker = attackerId;
        // addDeferredHit decides from the stored level, the new amount and the threshold whether
        // the callbacks run: the first throws the debris, the second sets the due tick and spawns
        // the emitter.
        const SDeferredHit hit = addDeferredHit(
            r, f, amount, threshold, ticks, [&] { spawnDebris(part); },
            [&] {
                // With debris configured the short debris delay applies, otherwise the block's own
                // crash delay.
                const int32_t delay = m_Config.hasDebris() ? kDebrisDelay : m_iCrashDelay;
                r.due = ticks + delay;
                if (instance)
                {
                    // A delay longer than kDebrisDelay asks for the emitter with -1 for both
                    // static and part, so it is not looked up for this particular part.
                    if (delay <= kDebrisDelay)
                        spawnPartEmitter(instance, m_iStaticId, part);
                    else
                        spawnPartEmitter(instance, -1, -1);
                }
            });
        // A replica does not bring down dependants by itself. Elsewhere the fall spreads through
        // destroyDependants, which calls back into damagePart for the parts standing on this one.
        if (hit.fell && !isNetReplica())
            destroyDependants(part, 1.0f, attackerId, instance);
        return;
    }

    // The level stays within 0 to 1, and the events carry the real change. Level 0.4 with amount
    // 0.8 gives 1.0 and reports 0.6; when nothing changes, nothing is written or sent.
    const float g = std::clamp(amount + f, 0.0f, 1.0f);
    if (g == f)
        return;
    // A bridge that already has a destroyed part posts no further messages, but its levels are
    // still written below.
    const bool silentBridge = m_iStaticType == STATIC_TYPE_BRIDGE && hasDestroyedPart();
    auto pending = m_PendingDamage.find(part);
    // The attacker is known from the pending record alone, so a change without one, such as a
    // repair of an untouched part, is applied silently.
    if (!silentBridge && pending != m_PendingDamage.end())
    {
        const double* at = mission->getPosition();
        postPartDamageEvent(pending->second.attacker, getGID(), g - f, at, m_iStaticId, static_cast<int16_t>(part));
        reportDamagedToMission();
        // True just when this change crosses the kill level upwards. A part already beyond it is
        // not reported as killed again, and a repair cannot match.
        if (g > kPartKillLevel && kPartKillLevel >= f)
        {
            postPartKillEvent(pending->second.attacker, getGID(), at, m_iStaticId, static_cast<int16_t>(part));
            reportDestroyedToMission();
        }
    }
    writeStaticLevel(getOwner(), m_iStaticId, part, g);
    m_PartDamage[part] = partDamageByte(g);
    if (g > kPartKillLevel && kPartKillLevel >= f)
        showDestroyedParts();
    m_bHealthDirty = true;
    markStateChanged();
}

// Passes damage to the parts standing on a fallen one. Each of them that falls as well comes back
// here through damagePart, so a whole stack can collapse from one hit.
void CStaticBlock::destroyDependants(int32_t part, float damage, int32_t attackerId,
                                     Collision::CConvexInstance* instance)
{
    auto record = m_Config.dependencies.find(part);
    MissionManagerSpace::MDamageableStatic* mission = target();
    if (record == m_Config.dependencies.end() || record->second.dependants.empty() || !mission)
        return;
    const float threshold = m_fDebrisSpawnDamage;
    // Deferred damage has not reached the mission static yet, so it is added here: a support with
    // level 0.3 and 0.5 pending counts as 0.8. Without it, a support that has just fallen would
    // still look intact.
    auto levelWithPending = [&](int32_t q) { return mission->getDamageLevel(q) + m_PendingDamage[q].accumulated; };
    // The list is copied: damaging a dependant may reach this record again.
    const std::vector<int32_t> dependants = record->second.dependants;
    for (int32_t p : dependants)
    {
        if (mission->getDamageLevel(p) >= threshold)
            continue;
        // A dependant may rest on several parts; dependantMayFall checks its supports against its
        // configured record before it is damaged.
        if (!dependantMayFall(m_Config, p, levelWithPending, threshold))
            continue;
        damagePart(p, damage, attackerId, true, instance);
    }
}

// Finds where the part stands and hands that to spawnPartDebris with the static's position and
// yaw. The first destructible instance with the part number wins.
void CStaticBlock::spawnDebris(int32_t part)
{
    const MissionManagerSpace::MDamageableStatic* mission = target();
    if (!mission)
        return;
    const std::vector<Collision::CConvexInstance*>* parts = damageParts();
    const double* partPosition = nullptr;
    double world[3];
    // A missing list becomes an empty temporary, so the loop is skipped and partPosition stays
    // null.
    for (Collision::CConvexInstance* instance : parts ? *parts : std::vector<Collision::CConvexInstance*>{})
        if (partOf(*instance) == part && isDestructiblePartName(instance->getConvex()->getName()))
        {
            const Collision::Mat4d& m = instance->getWorldMatrix();
            // Translation sits in row 3 of the world matrix.
            world[0] = m.m[3][0];
            world[1] = m.m[3][1];
            world[2] = m.m[3][2];
            partPosition = world;
            break;
        }
    spawnPartDebris(getOwner(), chooseDebris(m_Config, part), mission->getPosition(), mission->getOrientation()[1],
                    partPosition);
}

void CStaticBlock::spawnPartEmitter(Collision::CConvexInstance* instance, int32_t staticId, int32_t part)
{
    // Small parts get no emitter; the radius that passes here also selects the closest match in
    // the emitter list.
    if (!instance || instance->getRadius(false) < kMinEmitterRadius)
        return;
    // Runs before the position is read, so that the centre comes from updated images.
    updateImages(nullptr, 0.0f, nullptr);
    const Collision::Vec3d at = instance->getPosition();
    const double centre[3] = {at[0], at[1], at[2]};
    if (const SStaticEmitterRef* entry =
            nearestEmitter(partEmitterList(m_Config, staticId, part), instance->getRadius(false)))
        createEmitterAt(getOwner(), *entry, centre);
}
} // namespace SimulationSystem
