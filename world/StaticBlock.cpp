// The static block: construction, configuration, binding to its mission
// static, the displayed destroyed parts, health, replicated state, names.
#include "world/StaticBlock.h"
#include "world/BlockConvex.h"
#include "world/StaticPartDamage.h"
#include "world/WorldHost.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

namespace SimulationSystem
{
namespace
{
// Used as a countdown in getLocalHealth: it runs from 50 to 0, so once a query has looked at the
// damage the next 50 return the stored health, and the one after them looks again.
constexpr int16_t kHealthQueries = 50;
constexpr float kAliveHealth = 0.1f;
constexpr float kShownDestroyedLevel = 0.5f;
// Mission levels at or below this get no entry in the damage map when the block is bound, so an
// untouched static leaves the map empty and its health at 1.
constexpr float kKnownDamageLevel = 0.001f;
const Collision::Vec4f kOutlineWhite(1, 1, 1, 1);
} // namespace

CStaticBlock::CStaticBlock(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_STATIC)
{
    setSearchClass(4); // the searches' class of blocks and block arrays
    replacePrototypeConvex(std::make_unique<CBlockConvex>(nullptr, nullptr));
    // Without a mission manager the landscape pointer stays null, so code that uses it has to test
    // it first.
    if (MissionManagerSpace::MissionManager* manager = missionManagerOf(owner))
        m_pLandscape = manager->getDBLandscape();
}

CStaticBlock::CStaticBlock(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CStaticBody(gid, networkType, owner, typeCode)
{
    setSearchClass(4);
    replacePrototypeConvex(std::make_unique<CBlockConvex>(nullptr, nullptr));
    setCollisionGroup(STATIC_COLLISION_GROUP);
    setCollisionMask(TYPED_BLOCK_COLLISION_MASK);
    if (MissionManagerSpace::MissionManager* manager = missionManagerOf(owner))
        m_pLandscape = manager->getDBLandscape();
}

bool CStaticBlock::init(CFGREADER* config, const SObjectAttr& attributes)
{
    // Both defaults are set before the body's own init, so they also hold when there is no
    // configuration or when it names neither key. The crash delay counts ticks, not seconds.
    m_iCrashDelay = 50;
    m_fShield = 10;
    if (!CStaticBody::init(config, attributes))
        return false;
    // A block without a configuration is valid: it keeps the defaults and returns before its parts
    // are numbered.
    if (!config)
        return true;
    const float k = config->GetVarFloat("BallisticsDurabilityK", 1.0f);
    // NaN has to be tested by itself, because NaN < 0 is false and would let it through. Both a
    // NaN and a negative factor become 0.
    m_fBallisticsDurabilityK = std::isnan(k) || k < 0 ? 0.0f : k;
    m_fBallisticsMaxDurability = config->GetVarFloat("BallisticsMaxDurability", 1000.0f);
    m_fDebrisSpawnDamage = config->GetVarFloat("DebrisSpawnDamage", 0.5f);
    m_Config = SStaticBlockConfig::read(*config, missionManagerOf(getOwner()));
    const SCFGList keys("crashdelay;shield");
    for (int i = 0; i < config->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config->GetVar(i);
        // The cases below read the first value unchecked, so a key written without a value is
        // skipped here and the default stays. If a key is repeated, the last one wins.
        if (!var || var->AllVals < 1)
            continue;
        switch (config->GetVarID(i, keys))
        {
        case 0:
            // The configuration gives seconds; the field holds ticks, the unit in which update
            // compares due times.
            m_iCrashDelay = core::limitedInt<int32_t>(var->apVal[0]->F * core::kTicksPerSecond);
            break;
        case 1:
            m_fShield = var->apVal[0]->F;
            break;
        default:
            break;
        }
    }
    m_sObjectName = config->GetVarString("object_name", "");
    assignPartNumbers();
    return true;
}

int32_t CStaticBlock::partOf(const Collision::CConvexInstance& instance)
{
    // The number is stored sign-extended in an unsigned 64-bit value. Going back through int64_t
    // restores -1 for a shape without a number, which callers test with part < 0.
    return static_cast<int32_t>(static_cast<int64_t>(instance.getUserValue()));
}

void CStaticBlock::assignPartNumbers()
{
    // A null list is walked as an empty one, and an instance without a shape keeps the user value
    // it had.
    auto number = [](const std::vector<Collision::CConvexInstance*>* parts) {
        for (Collision::CConvexInstance* part : parts ? *parts : std::vector<Collision::CConvexInstance*>{})
            if (part && part->getConvex())
                part->setUserValue(static_cast<uint64_t>(
                    static_cast<int64_t>(parseNumberAfter(part->getConvex()->getName().c_str()))));
    };
    // Visual and hit parts are numbered by the same rule, so a hit on hit shape "wall_12" and the
    // visual shape "wall_12" both lead to part 12 of the mission static, whatever their places in
    // the two lists.
    number(getVisualParts());
    if (getHitImage())
        number(getHitParts());
}

MissionManagerSpace::MDamageableStatic* CStaticBlock::target() const
{
    // The static is looked up by id on each call and no pointer is kept. The result is null
    // without a mission, while unbound (id -1), or when the id names something that is not a
    // damageable static, so each caller tests it.
    MissionManagerSpace::MissionManager* manager = missionManagerOf(getOwner());
    if (!manager || m_iStaticId < 0)
        return nullptr;
    return MissionManagerSpace::asDamageableStatic(manager->getObjectByID(m_iStaticId));
}

void CStaticBlock::setStaticTarget(int32_t staticId)
{
    m_iStaticId = staticId;
    const std::vector<Collision::CConvexInstance*>* parts = getVisualParts();
    // Only the owning side collects the known parts, durability and thresholds from the mission. A
    // replica just stores the id and goes on to showDestroyedParts.
    if (!isNetReplica() && staticId != 0 && parts)
    {
        MissionManagerSpace::MDamageableStatic* mission = target();
        for (Collision::CConvexInstance* instance : *parts)
        {
            const int16_t part = static_cast<int16_t>(partOf(*instance));
            // Several shapes may carry the same part number. The insert succeeds for the first of
            // them only, so a part counts once towards the durability below; shapes without a
            // number are left out.
            if (part < 0 || !m_KnownParts.insert(part).second)
                continue;
            // Takes over damage the static already had before this block was bound to it: a level
            // of 0.4 becomes byte 102.
            if (mission && mission->getDamageLevel(part) > kKnownDamageLevel)
                m_PartDamage[part] = partDamageByte(mission->getDamageLevel(part));
        }
        if (mission)
        {
            // The total is what getLocalHealth divides by: an average durability of 200 with 6
            // known parts gives 1200.
            m_fTotalDurability = mission->getAverageDurability() * static_cast<float>(m_KnownParts.size());
            m_iKnownPartCount = static_cast<int16_t>(m_KnownParts.size());
            m_iStaticType = mission->getType();
            setDamageThreshold(mission->getDamageThreshold());
            // The mission states the report step in percent, the body takes a fraction: 25 becomes
            // 0.25.
            setDamageReport(static_cast<float>(mission->getDamageReport()) / 100.0f);
        }
        markStateChanged();
    }
    // Runs for replicas too; readStaticState has written the received levels to the mission by
    // then, and this call reads them back.
    showDestroyedParts();
}

void CStaticBlock::showDestroyedParts()
{
    MissionManagerSpace::MDamageableStatic* mission = target();
    const std::vector<Collision::CConvexInstance*>* parts = getVisualParts();
    if (!mission || !parts)
        return;
    for (Collision::CConvexInstance* instance : *parts)
    {
        const int32_t part = partOf(*instance);
        // Only shapes whose names begin with '~' have a destroyed state to show. The state is only
        // switched on here, so a part whose level has dropped again is not switched back by this
        // method.
        if (part >= 0 && isDestructiblePartName(instance->getConvex()->getName()) &&
            mission->getDamageLevel(part) > kShownDestroyedLevel)
            instance->setPartState(kDestroyedStateSlot, 1.0f);
    }
}

bool CStaticBlock::hasDestroyedPart() const
{
    return std::any_of(m_PartDamage.begin(), m_PartDamage.end(),
                       [](const auto& entry) { return entry.second >= kDestroyedPartByte; });
}

float CStaticBlock::getLocalHealth()
{
    // The value from before this query is kept to detect, at the end, a fall through the alive
    // limit.
    const float before = m_fHealth;
    if (m_iHealthCountdown > 0)
        --m_iHealthCountdown;
    else
    {
        m_iHealthCountdown = kHealthQueries;
        // The sum is redone only if damage has changed since the last one; otherwise the stored
        // health stands for another round of the countdown.
        if (m_bHealthDirty)
        {
            m_bHealthDirty = false;
            if (m_PartDamage.empty() || m_fTotalDurability <= 0)
                m_fHealth = 1;
            else
            {
                const MissionManagerSpace::MDamageableStatic* mission = target();
                const float durability = mission ? mission->getAverageDurability() : 0.0f;
                int32_t destroyed = 0;
                float sum = 0;
                for (const auto& [part, byte] : m_PartDamage)
                {
                    if (byte >= kDestroyedPartByte)
                        ++destroyed;
                    // The constant is 1/255, turning the byte back into a level. With an average
                    // durability of 100 and 4 known parts (total 400), a single part at byte 102
                    // adds 40, so the health is 1 - 40/400 = 0.9.
                    sum += durability * static_cast<float>(byte) * 0.003921569f;
                }
                // Losing half the known parts ends the block whatever the sum says. The half is
                // rounded down, so 2 destroyed parts out of 5 are enough.
                if (m_iKnownPartCount != 0 && destroyed >= m_iKnownPartCount / 2)
                    m_fHealth = 0;
                else
                    m_fHealth = std::clamp(1 - sum / m_fTotalDurability, 0.0f, 1.0f);
            }
        }
    }
    // Stands outside the countdown on purpose: one destroyed part brings a bridge to 0 on the very
    // next query instead of up to 50 queries later.
    if (m_iStaticType == STATIC_TYPE_BRIDGE && hasDestroyedPart())
        m_fHealth = 0;
    if (m_fHealth > kAliveHealth)
        setInfoFlags(getInfoFlags() | BLOCK_INFO_ALIVE);
    else if (before > kAliveHealth)
        setInfoFlags(getInfoFlags() & ~BLOCK_INFO_ALIVE);
    return m_fHealth;
}

void CStaticBlock::update(float dt)
{
    CStaticBody::update(dt);
    // The body's update sends the state and clears its flag, so the copy is taken after it. Taken
    // earlier, it would hold the block in the serial group for a tick too long.
    m_bStateChangedCopy = isStateChanged();
    const int32_t ticks = getBodyTicks();
    // Due records are copied out first, because the loop that applies them erases from the map.
    // The comparison is strict: a record due at tick 100 is applied when the count reaches 101.
    std::vector<SPendingPartDamage> due;
    for (const auto& [part, record] : m_PendingDamage)
        if (record.due < ticks)
            due.push_back(record);
    // Each record stays while it is applied: its attacker names the messages.
    for (const SPendingPartDamage& record : due)
    {
        damagePart(record.part, record.accumulated, record.attacker, false, nullptr);
        m_PendingDamage.erase(record.part);
    }
    ISimulationHost* host = getOwner();
    if (getVisualParts() && host && host->isOutlineOn() && ticks > 1)
    {
        updateImages(nullptr, 0.0f, nullptr);
        getCollisionImage()->drawOutlines(&kOutlineWhite);
    }
}

void CStaticBlock::getContactCoefficients(const void* part, const void*, float* out) const
{
    if (!out)
        return;
    const auto* instance = static_cast<const Collision::CConvexInstance*>(part);
    const bool destructible =
        instance && instance->getConvex() && isDestructiblePartName(instance->getConvex()->getName());
    // A null configuration marks a part that cannot be destroyed, which then gets the fixed
    // coefficients instead of ones derived from its strength.
    partContactCoefficients(destructible ? &m_Config : nullptr, instance, out);
}

void CStaticBlock::writeStaticState(CNetPacket* packet)
{
    CStaticBody::writeStaticState(packet);
    // Order and widths must match readStaticState: static id, 16-bit count, then part and byte for
    // each entry. An unbound id of -1 travels as its unsigned pattern and is cast back on reading.
    packet->add(static_cast<uint32_t>(m_iStaticId));
    packet->add(static_cast<uint16_t>(m_PartDamage.size()));
    for (const auto& [part, byte] : m_PartDamage)
    {
        packet->add(static_cast<uint32_t>(part));
        packet->add(byte);
    }
}

void CStaticBlock::readStaticState(CNetPacket* packet)
{
    if (!holdsStaticState(packet))
        return;
    CStaticBody::readStaticState(packet);
    uint32_t staticId = 0;
    uint16_t count = 0;
    if (!packet->take(staticId) || !packet->take(count))
        return;
    uint16_t received = 0;
    // A packet that ends early keeps the pairs read so far. They are merged into the map, so parts
    // the packet does not name keep their earlier bytes.
    for (; received < count; ++received)
    {
        uint32_t part = 0;
        uint8_t byte = 0;
        if (!packet->take(part) || !packet->take(byte))
            break;
        m_PartDamage[static_cast<int32_t>(part)] = byte;
    }
    // The levels must reach the mission before setStaticTarget below, since that call shows
    // destroyed parts from the mission's levels. Byte 128 gives 0.502 and is shown destroyed, byte
    // 127 gives 0.498 and is not.
    if (received > 0)
    {
        m_bHealthDirty = true;
        if (IWorldHost* world = worldHostOf(getOwner()))
            for (const auto& [part, byte] : m_PartDamage)
                world->setStaticDamage(static_cast<int32_t>(staticId), part, static_cast<float>(byte) / 255.0f);
    }
    setStaticTarget(static_cast<int32_t>(staticId));
}

std::string CStaticBlock::getPartName(int32_t partObjectId, int16_t partIndex) const
{
    // The block's own "object_name" names its parts; without one the part
    // object's name does. The suffix comes once.
    bool damageable = false;
    const std::string text = m_sObjectName.empty() ? getPartObjectName(partObjectId, damageable) : m_sObjectName;
    return text + partSuffix(partObjectId, partIndex);
}

const std::vector<Collision::CConvexInstance*>* CStaticBlock::damageParts() const
{
    return getHitImage() ? getHitParts() : getVisualParts();
}

Collision::CConvexInstance* CStaticBlock::damagePartAt(int32_t index) const
{
    // The index counts within the list damageParts picks, so it must come from a hit on that same
    // image; an index outside the list gives null.
    const std::vector<Collision::CConvexInstance*>* parts = damageParts();
    if (!parts || index < 0 || index >= static_cast<int32_t>(parts->size()))
        return nullptr;
    return (*parts)[static_cast<size_t>(index)];
}

int32_t CStaticBlock::getHitTarget(const SHitRecord& hit, const float*, int32_t& part)
{
    // When the hit names no part, the caller's part value is left as it was, while the static id
    // is still returned.
    if (Collision::CConvexInstance* instance = damagePartAt(hit.m_Part.m_iIndex))
        part = partOf(*instance);
    return m_iStaticId;
}

float CStaticBlock::getPartLevel(const Collision::CConvexInstance& instance) const
{
    const MissionManagerSpace::MDamageableStatic* mission = target();
    const int32_t part = partOf(instance);
    if (!mission || part > kMaxDamagedPart)
        return 0;
    return mission->getDamageLevel(part);
}

int32_t CStaticBlock::getMaterialType(const SHitPart*, const double*) { return BUILDING_MATERIAL; }
} // namespace SimulationSystem

namespace SimulationSystem
{
namespace
{
constexpr int32_t kApartGroup = 3;
constexpr int32_t kSerialGroup = 2;
constexpr float kWholeBlock = 0.999f;
} // namespace

void CStaticBlock::setEnabled(bool enabled)
{
    CStaticBody::setEnabled(enabled);
    // The body may change its flag here. A copy left at false would let canStepApart send a block
    // with unsent state to a worker.
    m_bStateChangedCopy = isStateChanged();
}

void CStaticBlock::markStateChanged()
{
    CStaticBody::markStateChanged();
    m_bStateChangedCopy = true;
}

int32_t CStaticBlock::getUpdateGroup() const
{
    return canStepApart() ? kApartGroup : kSerialGroup;
}

bool CStaticBlock::canStepApart() const
{
    // A bare block's tick costs next to nothing: only the carriers of
    // mounts are worth a worker. The child list (kept in the children's
    // order beside the parent) is the line the walk below reads anyway;
    // the children's map lies on a line of its own.
    const std::span<const TChildEntry> children = getChildList();
    if (children.empty())
        return false;
    ISimulationHost* host = getOwner();
    // The body's own marks: not set up yet (initialised and past its first
    // ticks, which make its images and first sends), or resting on others
    // or carrying them.
    if (getSerialMarks() & (SERIAL_SETUP | SERIAL_RESTING))
        return false;
    if (!host || host->getNetworkMode() != 0 || host->isOutlineOn() || isNetReplica() || getParent())
        return false;
    // Reads the copy of the state flag, which is why each method that changes the flag has to
    // refresh it.
    if (getScriptInstance() || isMarkedForRemoval() || m_bStateChangedCopy)
        return false;
    // Pending damage would be written to the mission static, which lies outside this block. The
    // stored health is read directly because getLocalHealth would move its countdown and change
    // the info flags.
    if (!m_PendingDamage.empty() || m_fHealth < kWholeBlock)
        return false;
    for (const auto& [child, info] : children)
    {
        (void)info;
        // The children are stepped along with their carrier, so a single one that cannot leave the
        // serial group keeps the whole block there.
        if (!child->canStepApartWithCarrier())
            return false;
    }
    return true;
}
} // namespace SimulationSystem
