// The block array's damage, per static and part, by the rules a static
// block applies to its one static, and its replicated state: the excluded
// statics and the damage bytes of every damaged static.
#include "world/BlocksArray.h"
#include "world/StaticPartDamage.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/BatchObject.h"
#include "objects/BodyContact.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// The limit is tested with a strict comparison in spawnPartEmitter: a count of 15 still lets one
// more through, and a count of 16 refuses.
constexpr int16_t kMaxEmitters = 15; // more than this many recent emitters: no new one
constexpr int32_t kEmitterWindowTicks = 500;
constexpr float kAppliedRadius = 10.0f;
constexpr float kHitReach = 0.1f;
constexpr double kBlastPartReach = 0.5;

float lengthOf(const float* v) { return v ? Math::length3(v) : 0.0f; }
} // namespace

// Configurations are cached by the low 32 bits of the resource ID, so statics that share a
// resource share one entry and the file is parsed once. A static without a cached file gets a
// default configuration, which is stored as well and not looked up again. An unknown static gets
// the shared empty one and leaves no entry.
const SStaticBlockConfig& CBlocksArray::getBlockConfig(int32_t staticId)
{
    static const SStaticBlockConfig none;
    MissionManagerSpace::MissionObject* object = missionObject(staticId);
    if (!object)
        return none;
    const int32_t resource = static_cast<int32_t>(object->getResourceID() & 0xFFFFFFFF);
    auto found = m_Configs.find(resource);
    if (found != m_Configs.end())
        return found->second;
    CFGREADER* config = getOwner() ? getOwner()->getCachedConfig(object->getScript().c_str()) : nullptr;
    SStaticBlockConfig read = config ? SStaticBlockConfig::read(*config, manager()) : SStaticBlockConfig{};
    read.missionManager = manager();
    return m_Configs.emplace(resource, std::move(read)).first->second;
}

// The delay is settled on the first request and kept per static, so a later change of
// m_iCrashDelay does not reach statics already in m_CrashDelays.
int32_t CBlocksArray::getCrashDelay(int32_t staticId)
{
    auto found = m_CrashDelays.find(staticId);
    if (found != m_CrashDelays.end())
        return found->second;
    const int32_t delay = getBlockConfig(staticId).hasDebris() ? kDebrisDelay : m_iCrashDelay;
    m_CrashDelays.emplace(staticId, delay);
    return delay;
}

// An unknown static or a part outside 0 to kMaxDamagedPart reads as undamaged. Callers that test
// for a level of 1 therefore do not stop on it; damagePart makes its own checks afterwards.
float CBlocksArray::getPartLevel(int32_t staticId, int32_t part) const
{
    const MissionManagerSpace::MDamageableStatic* target = damageable(staticId);
    if (!target || part > kMaxDamagedPart || part < 0)
        return 0;
    return target->getDamageLevel(part);
}

// Looks only at the stored bytes, so damage still waiting in m_Pending does not count as a
// destroyed part.
bool CBlocksArray::hasDestroyedPart(int32_t staticId) const
{
    auto found = m_PartDamage.find(staticId);
    return found != m_PartDamage.end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [](const auto& entry) { return entry.second >= kDestroyedPartByte; });
}

// Works in two stages. A deferred call only adds to the part's pending record and schedules it;
// applyPendingDamage later calls again with deferred false, and that call writes the level, the
// replicated byte and the mission events.
void CBlocksArray::damagePart(int32_t staticId, int32_t part, float damage, bool deferred, int32_t attackerId,
                              const double* point, float radius)
{
    MissionManagerSpace::MDamageableStatic* target = damageable(staticId);
    // Written as a negated comparison so that a NaN damage is turned away along with zero and
    // negative values.
    if (!(damage > 0) || !target)
        return;
    // The array has one attribute record for many statics, so its country is switched to that of
    // the static being hit, even if the part is refused just below.
    getAttr().m_CountryID = target->getCountry();
    // The cast turns a part of -1 into 65535, so the upper bound catches it too. A part already at
    // level 1 takes no more damage.
    if (static_cast<uint16_t>(part) > kMaxDamagedPart || target->getDamageLevel(part) >= 1)
        return;
    const float amount = std::min(damage, 1.0f);
    const float f = target->getDamageLevel(part);
    const float threshold = m_fDebrisSpawnDamage;
    const int32_t ticks = getBodyTicks();

    if (deferred)
    {
        SPendingDamage& r = m_Pending[staticId][part];
        // The latest attacker replaces any earlier one and is credited with the whole accumulated
        // damage when it is applied.
        r.attacker = attackerId;
        const SDeferredHit hit = addDeferredHit(
            r, f, amount, threshold, ticks, [&] { spawnDebris(staticId, part); },
            [&] {
                const int32_t delay = getCrashDelay(staticId);
                // The emitter may place the slot anew: the record is found again.
                m_Pending[staticId][part].due = ticks + delay;
                if (point)
                {
                    // A static with a short delay uses the emitters listed for its own part. With
                    // a longer delay, the -1 pair selects the array's general list instead.
                    if (delay <= kDebrisDelay)
                        spawnPartEmitter(point, radius, staticId, part);
                    else
                        spawnPartEmitter(point, radius, -1, -1);
                }
            });
        if (hit.scheduled && hit.fell)
            invalidateSlot(staticId);
        // A replica does not work out the collapse itself; levels of dependent parts reach it
        // through the damage bytes in readStaticState.
        if (hit.fell && !isNetReplica())
            destroyDependants(staticId, part, 1.0f, attackerId, point, radius);
        return;
    }

    // The sum is capped at full damage: a part at 0.7 hit for 0.5 goes to 1.0, and the event below
    // reports the 0.3 really added. Since f is below 1 here, g equals f only when the amount is
    // too small to change the float.
    const float g = std::min(amount + f, 1.0f);
    if (g == f)
        return;
    // A bridge reports no more damage once one of its parts is destroyed. The test must come
    // before m_PartDamage is written below, or the hit that destroys the first part would silence
    // its own events.
    if (!isNetReplica() && !(m_iKind == BLOCKS_KIND_BRIDGES && hasDestroyedPart(staticId)))
    {
        const int32_t attacker = m_Pending[staticId][part].attacker;
        const double* at = target->getPosition();
        postPartDamageEvent(attacker, getGID(), g - f, at, staticId, static_cast<int16_t>(part));
        // True only on the step that crosses the kill level, so later damage to the same part
        // sends no second kill event.
        if (g > kPartKillLevel && kPartKillLevel >= f)
            postPartKillEvent(attacker, getGID(), at, staticId, static_cast<int16_t>(part));
    }
    writeStaticLevel(getOwner(), staticId, part, g);
    m_PartDamage[staticId][static_cast<int16_t>(part)] = partDamageByte(g);
    if (!isNetReplica())
        markStateChanged();
    // As g is above f, this skips only parts that were already at the threshold. With a threshold
    // of 0.5, steps from 0.2 to 0.3 and from 0.2 to 0.6 both invalidate the slot, while 0.6 to 0.8
    // leaves it alone.
    if (!(f >= threshold && g >= threshold))
        invalidateSlot(staticId);
}

// Brings down the parts that the configuration lists as resting on this one. Each goes through
// damagePart as a deferred hit, which can call back here for its own dependants, so a collapse
// spreads along the chain.
void CBlocksArray::destroyDependants(int32_t staticId, int32_t part, float damage, int32_t attackerId,
                                     const double* point, float radius)
{
    const SStaticBlockConfig& config = getBlockConfig(staticId);
    auto record = config.dependencies.find(part);
    const MissionManagerSpace::MDamageableStatic* target = damageable(staticId);
    if (record == config.dependencies.end() || record->second.dependants.empty() || !target)
        return;
    const float threshold = m_fDebrisSpawnDamage;
    // Adds damage that is scheduled but not yet applied, so a support that has just fallen already
    // counts as lost although its written level is still the old one.
    auto levelWithPending = [&](int32_t q) {
        auto pending = m_Pending.find(staticId);
        return target->getDamageLevel(q) + (pending != m_Pending.end() ? pending->second[q].accumulated : 0.0f);
    };
    // A copy is walked because damagePart can re-enter this method and the configuration lookup
    // while the loop is running.
    const std::vector<int32_t> dependants = record->second.dependants;
    for (int32_t p : dependants)
    {
        if (target->getDamageLevel(p) >= threshold || !dependantMayFall(config, p, levelWithPending, threshold))
            continue;
        damagePart(staticId, p, damage, true, attackerId, point, radius);
    }
}

void CBlocksArray::spawnDebris(int32_t staticId, int32_t part)
{
    MissionManagerSpace::MissionObject* object = missionObject(staticId);
    if (!object)
        return;
    // Stays null when the slot cannot be placed or holds no destructible instance of the part; the
    // debris call then has only the static's own position to go by.
    const double* partPosition = nullptr;
    double world[3];
    if (SBlockSlot* slot = placeSlot(static_cast<int32_t>(object->getResourceID() & 0xFFFFFFFF), staticId))
        for (Collision::CConvexInstance* instance : slot->set->instances())
            if (partOf(*instance) == part && isDestructible(*instance))
            {
                // The fourth row of the world matrix holds the translation, which is the part's
                // place in the world.
                const Collision::Mat4d& m = instance->getWorldMatrix();
                for (int k = 0; k < 3; ++k)
                    world[k] = m.m[3][k];
                partPosition = world;
                break;
            }
    spawnPartDebris(getOwner(), chooseDebris(getBlockConfig(staticId), part), object->getPosition(),
                    object->getOrientation()[1], partPosition);
}

// A static ID of -1 selects the array's general emitters; otherwise the list comes from the
// static's configuration and the part. The radius both gates the call and picks the entry, and the
// counter rises only when an entry was found.
void CBlocksArray::spawnPartEmitter(const double* point, float radius, int32_t staticId, int32_t part)
{
    if (radius < kMinEmitterRadius || m_iEmitterCount > kMaxEmitters)
        return;
    const std::vector<SStaticEmitterRef>& list =
        staticId == -1 ? m_vEmitters : partEmitterList(getBlockConfig(staticId), staticId, part);
    if (const SStaticEmitterRef* entry = nearestEmitter(list, radius))
    {
        createEmitterAt(getOwner(), *entry, point);
        ++m_iEmitterCount;
    }
}

// Applies the records whose delay has run out. They are copied to a list first, because damagePart
// and the erasing below both change m_Pending, which must not happen while it is being iterated.
// The comparison is strict: a record due at tick 120 is applied at tick 121.
void CBlocksArray::applyPendingDamage()
{
    const int32_t ticks = getBodyTicks();
    struct SDue
    {
        int32_t staticId, part;
        SPendingDamage record;
    };
    std::vector<SDue> due;
    for (const auto& [staticId, parts] : m_Pending)
        for (const auto& [part, record] : parts)
            if (record.due < ticks)
                due.push_back({staticId, part, record});
    for (const SDue& d : due)
    {
        // The record must still be in m_Pending during this call, since damagePart reads the
        // attacker from there and not from its argument. That is why it is erased only afterwards.
        damagePart(d.staticId, d.part, d.record.accumulated, false, d.record.attacker, nullptr, kAppliedRadius);
        auto parts = m_Pending.find(d.staticId);
        if (parts == m_Pending.end())
            continue;
        parts->second.erase(d.part);
        // Dropping the emptied entry keeps the outer map down to statics that still have pending
        // parts.
        if (parts->second.empty())
            m_Pending.erase(parts);
    }
    // The count falls by one at ticks 1, 501, 1001 and so on, whatever the age of the emitters.
    // After a burst that filled it, one new emitter is allowed about every 500 ticks.
    if ((ticks - 1) % kEmitterWindowTicks == 0 && m_iEmitterCount > 0)
        --m_iEmitterCount;
}

void CBlocksArray::update(float dt)
{
    CStaticBody::update(dt);
    applyPendingDamage();
}

// Finds the part under a bullet by a short probe along its flight, then turns speed, ammunition
// and durability into deferred damage. The result is cleared first, so it is reset even when the
// hit comes to nothing.
void CBlocksArray::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                         const double* position, const float*, const float* velocity, int32_t)
{
    if (result)
        *result = SHitResult{};
    const double* p = position ? position : hit ? hit->m_Position : nullptr;
    const float speed = lengthOf(velocity);
    if (!p)
        return;
    float d[3] = {0, 0, 0};
    for (int k = 0; velocity && speed > 0 && k < 3; ++k)
        d[k] = velocity[k] / speed;
    collectNear(p, 0.0f);
    // The probe runs 0.1 either side of the hit point: for a hit at x = 50 flying along x, from
    // 49.9 to 50.1. Without a velocity the direction is zero and both ends fall on the point
    // itself.
    const double from[3] = {p[0] - kHitReach * d[0], p[1] - kHitReach * d[1], p[2] - kHitReach * d[2]};
    const double to[3] = {p[0] + kHitReach * d[0], p[1] + kHitReach * d[1], p[2] + kHitReach * d[2]};
    Collision::CConvexInstance* part = firstPartOn(from, to);
    if (!part)
        return;
    const int32_t staticId = staticOf(*part);
    const int32_t number = parseNumberAfter(part->getConvex()->getName().c_str());
    const float l = getBlockConfig(staticId).getPartDurability(*part, staticId) * m_fBallisticsDurabilityK;
    // Parts whose scaled durability is above the ballistic limit shrug off bullets altogether.
    // Explosions have no such limit.
    if (l > m_fBallisticsMaxDurability || number > kMaxDamagedPart || getPartLevel(staticId, number) >= 1)
        return;
    const float damage = bulletPartDamage(ammoConfig(shot ? shot->m_pAmmoPath : nullptr), speed, m_fShield, l);
    const Collision::Vec3d c = part->getPosition();
    const double centre[3] = {c[0], c[1], c[2]};
    // The centre and radius of the part are passed, not the point of impact, so the emitter sits
    // on the part and is chosen by its size.
    damagePart(staticId, number, damage, true, attackerId, centre, part->getRadius(false));
}

// One call damages at most one part directly: the one whose centre lies within 0.5 of
// partPosition. The first match is taken, not the nearest.
void CBlocksArray::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                               const SHitPart* shape, const double* partPosition, const float* direction)
{
    if (!explosion || !position || !partPosition || !direction)
        return;
    // Refills m_vCollected with the slots near the blast, which the search below walks; it has to
    // run before the loop.
    collectNear(position, explosion->getRadius());
    Collision::CConvexInstance* part = nullptr;
    for (SBlockSlot* slot : m_vCollected)
    {
        for (Collision::CConvexInstance* instance : slot->set->instances())
        {
            const Collision::Vec3d c = instance->getPosition();
            const double centre[3] = {c[0], c[1], c[2]};
            const double dx = centre[0] - partPosition[0], dy = centre[1] - partPosition[1],
                         dz = centre[2] - partPosition[2];
            if (std::sqrt(dx * dx + dy * dy + dz * dz) <= kBlastPartReach)
            {
                part = instance;
                break;
            }
        }
        if (part)
            break;
    }
    if (!part)
        return;
    const int32_t staticId = staticOf(*part);
    const int32_t number = partOf(*part);
    if (getPartLevel(staticId, number) >= 1)
        return;
    const Collision::Vec3d c = part->getPosition();
    const double centre[3] = {c[0], c[1], c[2]};
    // Exposure is measured to the centre of the instance that was found, not to the partPosition
    // given by the caller.
    const SExplosionExposure exposure = computeExplosionExposure(position, centre, direction);
    const float d0 = getBlockConfig(staticId).getPartDurability(*part, staticId);
    const float d = explosionPartDamage(*explosion, exposure, shape, direction, d0, m_fBallisticsDurabilityK, m_fShield);
    damagePart(staticId, number, d, true, attackerId, centre, part->getRadius(false));
}

// Returns false on every path, whether or not the part breaks. Contacts with bodies carrying the
// debris mask are ignored, so fallen pieces do not break further parts.
bool CBlocksArray::onContact(SContactPoint& contact)
{
    CPhysicsBody* other = contact.m_pHitBody;
    Collision::CConvexInstance* part = contact.m_pOwnPart;
    if (!other || other->getCollisionMask() == kDebrisCollisionMask || !part || partOf(*part) == -1)
        return false;
    const int32_t staticId = staticOf(*part);
    if (contactBreaksPart(getBlockConfig(staticId), contact, *part, getOwner()))
    {
        const Collision::Vec3d c = part->getPosition();
        const double centre[3] = {c[0], c[1], c[2]};
        // A breaking contact deals full damage with no attacker (-1), and still passes through the
        // deferred stage, so the part waits out its delay.
        damagePart(staticId, partOf(*part), 1.0f, true, -1, centre, part->getRadius(false));
    }
    return false;
}

// A part with a weak name takes the "#" entry of the loss map; without such an entry, it falls
// back to the base lookup like the rest.
const SEnergyLoss* CBlocksArray::getEnergyLoss(const SHitPart* part) const
{
    if (part && part->m_pName && isWeakPartName(part->m_pName))
    {
        auto found = getEnergyLossMap().find("#");
        if (found != getEnergyLossMap().end())
            return &found->second;
    }
    return CStaticBody::getEnergyLoss(part);
}

// Layout: a 16-bit count and 32-bit IDs of the excluded statics, then a 16-bit count of damaged
// statics, each with a 32-bit ID, a 16-bit part count and pairs of 16-bit part and damage byte.
// readStaticState takes the fields in the same order and widths, so both must change together.
void CBlocksArray::writeStaticState(CNetPacket* packet)
{
    packet->add(static_cast<uint16_t>(m_Excluded.size()));
    for (int32_t id : m_Excluded)
        packet->add(static_cast<uint32_t>(id));
    packet->add(static_cast<uint16_t>(m_PartDamage.size()));
    for (const auto& [staticId, parts] : m_PartDamage)
    {
        packet->add(static_cast<uint32_t>(staticId));
        packet->add(static_cast<uint16_t>(parts.size()));
        for (const auto& [part, byte] : parts)
        {
            packet->add(static_cast<uint16_t>(part));
            packet->add(byte);
        }
    }
}

void CBlocksArray::readStaticState(CNetPacket* packet)
{
    uint16_t count = 0;
    if (!packet || !packet->take(count))
        return;
    std::set<int32_t> excluded;
    for (uint16_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        if (!packet->take(id))
            return;
        excluded.insert(static_cast<int32_t>(id));
    }
    // The excluded set is swapped in only once it has been read whole. The damage below is applied
    // entry by entry, so a packet that ends early keeps the parts read so far.
    m_Excluded = std::move(excluded);
    uint16_t statics = 0;
    if (!packet->take(statics))
        return;
    const float threshold = m_fDebrisSpawnDamage;
    for (uint16_t s = 0; s < statics; ++s)
    {
        uint32_t id = 0;
        uint16_t parts = 0;
        if (!packet->take(id) || !packet->take(parts))
            return;
        const int32_t staticId = static_cast<int32_t>(id);
        for (uint16_t p = 0; p < parts; ++p)
        {
            uint16_t part = 0;
            uint8_t byte = 0;
            if (!packet->take(part) || !packet->take(byte))
                return;
            // A part not seen before starts with a stored byte of 0, so an incoming 0 for it
            // counts as unchanged and is skipped.
            uint8_t& stored = m_PartDamage[staticId][static_cast<int16_t>(part)];
            if (stored == byte)
                continue;
            stored = byte;
            const MissionManagerSpace::MDamageableStatic* target = damageable(staticId);
            // The old level has to be read before writeStaticLevel replaces it, as both tests
            // below compare old with new.
            const float before = target ? target->getDamageLevel(part) : 0.0f;
            const float level = static_cast<float>(byte) / 255.0f;
            // Debris appears only when the level rises across the threshold, so repeated states or
            // further damage to a fallen part drop nothing more.
            if (writeStaticLevel(getOwner(), staticId, part, level) && before < threshold && threshold <= level)
                spawnDebris(staticId, part);
            // Levels can also go down here: a byte of 0 for a fallen part fails the second half of
            // the test, and the slot is invalidated.
            if (!(before >= threshold && level >= threshold))
                invalidateSlot(staticId);
        }
    }
}
} // namespace SimulationSystem
