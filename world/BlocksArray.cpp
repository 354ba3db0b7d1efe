// The block array's geometry: block types and their slots, placing statics
// by recency, collecting the slots near a query, and the contact, segment,
// sphere and hit-target queries.
#include "world/BlockConvex.h"
#include "world/BlocksArray.h"
#include "world/GroundContacts.h"
#include "world/GroundHeight.h"
#include "world/StaticPartDamage.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexLibrary.h"
#include "collision/ConvexSet.h"
#include "collision/Outliner.h"

#include "objects/BodyContact.h"
#include "objects/GameObject.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/math/Transform.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "platform/mission/StaticsCells.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Extra reach of a collection beyond the query that caused it, so that later queries close by can
// reuse the collected slots.
constexpr float kCollectMargin = 50.0f;
// Height above the ground, not above zero, from which body contacts and segments no longer look
// for statics.
constexpr double kMaxQueryHeight = 200.0;
// Tolerance per axis: a segment whose ends differ by no more than this on all three axes has no
// usable direction and is answered with no hits.
constexpr double kSameEnd = 1e-5;
constexpr float kMinSphereRadius = 0.001f;
constexpr int kHitsPerPart = 2;
// Bit tested in the mask that the last contact query left in m_iContactMask; when it is set,
// getContactCoefficients passes no block config.
constexpr uint32_t kSoftContactMask = 32;
// Half the length of the probe laid through a hit point, so the probe is 0.2 long in all.
constexpr float kHitReach = 0.1f;
const Collision::Vec4f kOutlineWhite(1, 1, 1, 1);
// The nine cells around a query, in the order they are visited.
constexpr int kCellOffsets[9][2] = {{1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 0}, {0, 1}, {-1, -1}, {-1, 0}, {-1, 1}};

using Math::distance3;

// The rotation about the vertical axis by the yaw with the position as translation.
Collision::Mat4d staticMatrix(const MissionManagerSpace::MissionObject& object)
{
    // Only the yaw is used; any pitch or roll of the object is ignored. The rows hold the rotated
    // axes and row 3 the translation, the layout placePoint expects. A quarter turn gives c = 0
    // and s = 1, so local (1, 0, 0) lands on (0, 0, 1) and local (0, 0, 1) on (-1, 0, 0), before
    // the translation.
    const float yaw = static_cast<float>(object.getOrientation()[1]);
    const float c = std::cos(yaw), s = std::sin(yaw);
    Collision::Mat4d m;
    m.identity();
    m.m[0][0] = c;
    m.m[0][2] = s;
    m.m[2][0] = -s;
    m.m[2][2] = c;
    for (int k = 0; k < 3; ++k)
        m.m[3][k] = object.getPosition()[k];
    return m;
}

// Treats the point as a row vector: each local coordinate scales one row of the matrix, then row 3
// is added. The result is double because world coordinates are, while the local point is a small
// float offset.
void placePoint(const float local[3], const Collision::Mat4d& m, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = local[0] * m.m[0][k] + local[1] * m.m[1][k] + local[2] * m.m[2][k] + m.m[3][k];
}

void toArray(const Collision::Vec3d& v, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = v[k];
}
} // namespace

CBlocksArray::CBlocksArray(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_STATICARRAY), m_pBuilder(std::make_unique<CTreeBuilder>())
{
    setCollisionGroup(STATIC_COLLISION_GROUP);
    setCollisionMask(BLOCKS_COLLISION_MASK);
    setPositionValid(true);
    setSearchClass(4); // the searches' class of blocks and block arrays
}

// The builder's jobs point at trees owned by m_BlockTypes. Members are destroyed in reverse order
// of declaration, so the types go before m_pBuilder does; the builder therefore has to be stopped
// here first.
CBlocksArray::~CBlocksArray() { m_pBuilder->stop(); }

bool CBlocksArray::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CStaticBody::init(config, attributes))
        return false;
    // Set before the config is looked at, so an array without a config is still initialised, with
    // 50 ticks and a shield of 10.
    m_iCrashDelay = 50;
    m_fShield = 10;
    if (!config)
        return true;
    // A missing or unrecognised kind leaves m_iKind as it was, which is BLOCKS_KIND_BLOCKS unless
    // something set it earlier. The kind decides both the mission list and the prototype convex,
    // so it has to be settled before the first query.
    if (const CFGVARIABLE* object = config->GetVar("object"); object && object->AllVals >= 1)
    {
        const char* kind = object->apVal[0]->Text;
        if (std::strcmp(kind, "OT_BRIDGE") == 0)
            m_iKind = BLOCKS_KIND_BRIDGES;
        else if (std::strcmp(kind, "OT_AIRFIELD") == 0)
            m_iKind = BLOCKS_KIND_AIRFIELDS;
        else if (std::strcmp(kind, "OT_GROUND") == 0)
            m_iKind = BLOCKS_KIND_GROUND;
    }
    m_fDebrisSpawnDamage = config->GetVarFloat("DebrisSpawnDamage", 0.5f);
    m_fBallisticsMaxDurability = config->GetVarFloat("BallisticsMaxDurability", 1000.0f);
    const float k = config->GetVarFloat("BallisticsDurabilityK", 1.0f);
    // NaN or a negative factor becomes 0, so later arithmetic never sees either.
    m_fBallisticsDurabilityK = std::isnan(k) || k < 0 ? 0.0f : k;
    // The place of a key in this list is its case number in the switch below; the two have to be
    // changed together.
    const SCFGList keys("staticemitter:2;crashdelay;shield");
    for (int i = 0; i < config->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config->GetVar(i);
        switch (config->GetVarID(i, keys))
        {
        case 0:
            // The number comes first in the config line and the text second, the reverse of the
            // entry's order. Each such line adds another emitter.
            m_vEmitters.push_back({var->apVal[1]->Text, var->apVal[0]->F});
            break;
        case 1:
            // The config gives seconds while the member holds ticks; adding 0.5 before the
            // conversion rounds to the nearest tick. A key without a value keeps the default set
            // above.
            if (var->AllVals >= 1)
                m_iCrashDelay = core::limitedInt<int32_t>(var->apVal[0]->F * core::kTicksPerSecond + 0.5f);
            break;
        case 2:
            if (var->AllVals >= 1)
                m_fShield = var->apVal[0]->F;
            break;
        default:
            break;
        }
    }
    return true;
}

bool CBlocksArray::uninit()
{
    // Has to come first: the builder may still be working on trees that m_BlockTypes.clear() frees
    // below.
    m_pBuilder->stop();
    CStaticBody::uninit();
    Collision::CConvexLibrary* library = Collision::CConvexLibrary::instance();
    // The slots hold plain pointers to sets made by the library, so each set is handed back before
    // its type is dropped.
    for (auto& [resource, type] : m_BlockTypes)
        for (SBlockSlot& slot : type->slots)
            if (slot.set)
            {
                library->removeSet(slot.set);
                slot.set = nullptr;
            }
    m_BlockTypes.clear();
    m_BlockTypes.rehash(8);
    // These pointers lead into the slots and sets just released, so they must not outlive them.
    m_vCollected.clear();
    m_vParts.clear();
    m_fQueryRadius = 0;
    return true;
}

void CBlocksArray::fillRootRenderState(SBodyRenderRecord& record)
{
    // The base fills the record first and the zero position is written over it. The array stands
    // at the origin, since each static carries its own world matrix.
    CStaticBody::fillRootRenderState(record);
    SBodyState& s = record.m_State;
    for (int i = 0; i < 3; ++i)
        s.m_Position[i] = 0;
}

// Large enough that a distance test on the body's radius does not rule the array out; the real
// selection by distance happens in collectNear.
float CBlocksArray::getRadius(bool) const { return 1e10f; }

MissionManagerSpace::MissionManager* CBlocksArray::manager() const
{
    return missionManagerOf(getOwner());
}

MissionManagerSpace::MissionObject* CBlocksArray::missionObject(int32_t staticId) const
{
    return missionObjectOf(getOwner(), staticId);
}

MissionManagerSpace::MDamageableStatic* CBlocksArray::damageable(int32_t staticId) const
{
    return MissionManagerSpace::asDamageableStatic(missionObject(staticId));
}

int32_t CBlocksArray::partOf(const Collision::CConvexInstance& instance)
{
    // A user value of 0x10007 gives part 7 with the destructible mark set; low bits of 0xFFFF mean
    // the part has no number and give -1.
    const uint64_t part = instance.getUserValue() & kArrayPartMask;
    return part == kArrayPartMask ? -1 : static_cast<int32_t>(part);
}

bool CBlocksArray::isDestructible(const Collision::CConvexInstance& instance)
{
    return (instance.getUserValue() & kArrayDestructibleBit) != 0;
}

int32_t CBlocksArray::staticOf(const Collision::CConvexInstance& instance)
{
    // The owner value is written by placeSlot, so this answers for the static placed last in the
    // set. An instance without a set gives -1.
    return instance.getSet() ? static_cast<int32_t>(instance.getSet()->getOwnerValue()) : -1;
}

const Collision::CConvex* CBlocksArray::prototypeConvex() const
{
    // Built once on first use and shared by all arrays, so the returned pointers stay valid until
    // the program ends.
    static const CBlockConvex block(nullptr, nullptr);
    static const Collision::CConvex plain(nullptr, nullptr);
    return m_iKind == BLOCKS_KIND_GROUND ? &plain : static_cast<const Collision::CConvex*>(&block);
}

SBlockType* CBlocksArray::findBlockType(int32_t resourceId)
{
    auto found = m_BlockTypes.find(resourceId);
    return found == m_BlockTypes.end() ? nullptr : found->second.get();
}

SBlockType& CBlocksArray::blockType(int32_t resourceId)
{
    SBlockType* type = findBlockType(resourceId);
    return type ? *type : createBlockType(resourceId);
}

SBlockType& CBlocksArray::createBlockType(int32_t resourceId)
{
    // The type is held through a unique_ptr, so its address stays the same when the map grows. The
    // slots, the builder's job and m_vCollected all rely on that.
    SBlockType& type = *(m_BlockTypes[resourceId] = std::make_unique<SBlockType>());
    MissionManagerSpace::MissionManager* missions = manager();
    const MissionManagerSpace::MissionModel* model = missions ? missions->getModelByIndex(resourceId) : nullptr;
    const std::string file = collisionFileOf(model ? model->fileName : std::string());
    auto* outliner = dynamic_cast<Collision::IOutliner*>(getOwner());
    // All 48 sets are made at once from the same file; placing a static later only moves an
    // existing set.
    for (int i = 0; i < SBlockType::kSlotCount; ++i)
    {
        SBlockSlot& slot = type.slots[static_cast<size_t>(i)];
        slot.staticId = -1;
        slot.set = Collision::CConvexLibrary::instance()->createSet(outliner, file, prototypeConvex());
        for (Collision::CConvexInstance* instance : slot.set->instances())
        {
            const std::string& name = instance->getConvex()->getName();
            const int32_t part = parseNumberAfter(name.c_str());
            // Part 12 with a destructible name becomes 0x1000C; a name without a number becomes
            // 0xFFFF in the low bits, which partOf reads back as -1. These marks belong to the
            // model, so they hold for whichever static the slot carries.
            instance->setUserValue((part < 0 ? kArrayPartMask : static_cast<uint64_t>(part) & kArrayPartMask) |
                                   (isDestructiblePartName(name) ? kArrayDestructibleBit : 0));
        }
        // Taken before the set is placed anywhere, so the centre is in model space; placeSlot
        // turns it into worldCentre.
        const Collision::Vec3f centre = slot.set->getBoundsCentre();
        for (int k = 0; k < 3; ++k)
            slot.localCentre[k] = centre[k];
        slot.radius = slot.set->getBoundingRadius();
        slot.tree = &type.tree;
        slot.worldTreeTick = -1;
    }
    // Slot 0 can stand for the whole type because the sets share one file, so a leaf's part index
    // fits each slot's set. The leaves have to be in before addJob, which hands the tree to the
    // builder thread.
    type.addLeaves(*type.slots[0].set);
    m_pBuilder->addJob(&type.tree);
    return type;
}

SBlockSlot* CBlocksArray::placeSlot(int32_t resourceId, int32_t staticId)
{
    MissionManagerSpace::MissionObject* object = missionObject(staticId);
    if (!object)
        return nullptr;
    SBlockType& type = blockType(resourceId);
    // A static that already has a slot keeps its placement as it is: position and part states are
    // not read again until invalidateSlot drops the static id.
    if (SBlockSlot* placed = type.findSlot(staticId))
        return placed;
    // With all 48 slots taken, a 49th static of the type takes over the slot unused for longest,
    // and the static it held loses its geometry.
    SBlockSlot& slot = type.takeLeastRecent();
    const Collision::Mat4d world = staticMatrix(*object);
    // Damage still pending counts as well as damage already applied: a level of 0.3 with 0.25
    // accumulated makes 0.55, which reaches a threshold of 0.5 and places the part as destroyed.
    if (MissionManagerSpace::MDamageableStatic* target = MissionManagerSpace::asDamageableStatic(object))
    {
        auto pending = m_Pending.find(staticId);
        for (Collision::CConvexInstance* instance : slot.set->instances())
        {
            if (!isDestructible(*instance))
                continue;
            const int32_t part = partOf(*instance);
            float level = target->getDamageLevel(part);
            if (pending != m_Pending.end())
                level += pending->second[part].accumulated;
            // Written for intact parts too, because the slot may still carry the destroyed state
            // of the static it held before.
            instance->setPartState(kDestroyedStateSlot, level >= m_fDebrisSpawnDamage ? 1.0f : 0.0f);
        }
    }
    // The set is moved first; contact caches filled at its former place no longer apply and are
    // dropped.
    slot.set->updateInstances(world);
    slot.set->resetContactCaches();
    slot.set->setUpdateTick(getBodyTicks());
    // A slot placed twice in one tick must still refresh its world spheres.
    slot.worldTreeTick = -1;
    placePoint(slot.localCentre, world, slot.worldCentre);
    slot.staticId = staticId;
    // Widened through a signed type so that staticOf gets the same id back when it narrows the
    // value.
    slot.set->setOwnerValue(static_cast<uint64_t>(static_cast<int64_t>(staticId)));
    return &slot;
}

void CBlocksArray::takeStatics()
{
    MissionManagerSpace::MissionManager* missions = manager();
    switch (m_iKind)
    {
    case BLOCKS_KIND_AIRFIELDS:
        m_pStatics = missions->getDBAirfields();
        break;
    case BLOCKS_KIND_BLOCKS:
        m_pStatics = missions->getDBBlocks();
        break;
    case BLOCKS_KIND_GROUND:
        m_pStatics = missions->getDBGround();
        break;
    default:
        m_pStatics = missions->getDBBridges();
        break;
    }
    // Ground objects keep the height the mission gave them; the other kinds are set down on the
    // landscape below.
    if (m_iKind == BLOCKS_KIND_GROUND)
        return;
    MissionManagerSpace::DBLandscape* landscape = missions->getDBLandscape();
    for (const auto& [cell, objects] : m_pStatics->getCells())
        for (MissionManagerSpace::MissionObject* object : objects)
        {
            // Only the height changes, and it is written into the mission object itself, so other
            // readers of that object see it too. With x and z unchanged, the object still belongs
            // to the cell it is listed in.
            double at[3] = {object->getPosition()[0], 0, object->getPosition()[2]};
            at[1] = landscape->getHeight(at[0], at[2], nullptr, STATIC_HEIGHT_FLAGS);
            object->setPosition(at);
        }
}

void CBlocksArray::collectNear(const double centre[3], float radius)
{
    // Reuses the last collection when the new sphere lies inside the old one, with 0.1 of slack. A
    // query of radius 10 stores 60; a second one of radius 10 whose centre is 40 away passes,
    // since 10 <= 60 - 40 + 0.1, while one 55 away collects anew.
    if (radius <= m_fQueryRadius - distance3(centre, m_QueryCentre) + 0.1)
    {
        for (SBlockSlot* slot : m_vCollected)
            slot->refreshWorldTree();
        return;
    }
    std::copy(centre, centre + 3, m_QueryCentre);
    m_fQueryRadius = radius + kCollectMargin;
    m_vCollected.clear();
    MissionManagerSpace::MissionManager* missions = manager();
    if (!missions)
        return;
    // The mission's list is fetched at the first query that needs it, not in init, and kept from
    // then on.
    if (!m_pStatics)
        takeStatics();
    int32_t cellX = 0, cellZ = 0;
    m_pStatics->getCellXZ(centre[0], centre[2], cellX, cellZ);
    for (const auto& offset : kCellOffsets)
    {
        const std::vector<MissionManagerSpace::MissionObject*>* cell =
            m_pStatics->getCell(cellX + offset[0], cellZ + offset[1]);
        // Walks the cell from its last object to its first; a missing cell counts as empty.
        for (size_t i = cell ? cell->size() : 0; i-- > 0;)
        {
            MissionManagerSpace::MissionObject* object = (*cell)[i];
            if (!object || m_Excluded.count(object->getId()))
                continue;
            const int32_t resource = static_cast<int32_t>(object->getResourceID() & 0xFFFFFFFF);
            SBlockType& type = blockType(resource);
            double typeCentre[3];
            // The distance is checked with slot 0's model centre and radius, which are the same
            // for the whole type, before placeSlot is called. A static out of reach thus takes no
            // slot from one that is near.
            placePoint(type.slots[0].localCentre, staticMatrix(*object), typeCentre);
            if (!(distance3(typeCentre, centre) < radius + kCollectMargin + type.slots[0].radius))
                continue;
            SBlockSlot* slot = placeSlot(resource, object->getId());
            if (!slot || slot->staticId < 0)
                continue;
            m_vCollected.push_back(slot);
            slot->refreshWorldTree();
        }
    }
}

const std::vector<Collision::CConvexInstance*>& CBlocksArray::queryParts(SBlockSlot& slot, const double centre[3],
                                                                         float radius)
{
    // Until the tree can be used, the whole set is returned. Otherwise the reference is to
    // m_vParts, which the next call overwrites, so a caller has to be done with it before asking
    // about another slot.
    if (!slot.worldTreeCurrent())
        return slot.set->instances();
    m_vParts.clear();
    m_vPartIndices.clear();
    // The tree walk starts from the last world sphere.
    if (!slot.worldSpheres.empty())
        slot.collectPartIndices(static_cast<int>(slot.worldSpheres.size()) - 1, m_vPartIndices, centre, radius);
    // In the set's order, as without the tree: the contacts and hits come in
    // the same order whether the builder thread has finished the tree yet or
    // not.
    std::sort(m_vPartIndices.begin(), m_vPartIndices.end());
    for (const int16_t index : m_vPartIndices)
        if (Collision::CConvexInstance* part = slot.set->instance(index))
            m_vParts.push_back(part);
    return m_vParts;
}

void CBlocksArray::invalidateSlot(int32_t staticId)
{
    MissionManagerSpace::MissionObject* object = missionObject(staticId);
    if (!object)
        return;
    // A query radius of 0 makes collectNear's reuse test fail for any radius above 0.1, so the
    // next such query collects again and places the static anew.
    for (const SBlockSlot* slot : m_vCollected)
        if (slot->staticId == staticId)
            m_fQueryRadius = 0;
    // Uses findBlockType and peekSlot so that nothing is created and the recency order stays as it
    // is. Without its id the slot is no longer found for this static, and placeSlot has to fill
    // one again.
    if (SBlockType* type = findBlockType(static_cast<int32_t>(object->getResourceID() & 0xFFFFFFFF)))
        if (SBlockSlot* slot = type->peekSlot(staticId))
            slot->staticId = -1;
}

bool CBlocksArray::nearGround(const double point[3]) const
{
    return point[1] - groundHeightOf(getOwner(), point[0], point[2]) < kMaxQueryHeight;
}

uint16_t CBlocksArray::collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max)
{
    const int32_t written = collideBody(other, contacts, max);
    // Kept for getContactCoefficients, which has no access to the other body. It is the mask of
    // the body passed in, even when the contacts came from its children.
    if (other)
        m_iContactMask = static_cast<int32_t>(other->getCollisionMask());
    return static_cast<uint16_t>(std::clamp(written, 0, 0xFFFF));
}

template <class TSlotNear, class TVisit>
void CBlocksArray::visitCollectedParts(const double centre[3], float radius, TSlotNear slotNear, TVisit visit)
{
    // Whole slots are ruled out before their parts are looked up. The parts may live in m_vParts,
    // so visit must not start another query on this array.
    for (SBlockSlot* slot : m_vCollected)
    {
        if (!slotNear(*slot))
            continue;
        for (Collision::CConvexInstance* part : queryParts(*slot, centre, radius))
        {
            if (!part || !part->hasFaces())
                continue;
            if (!visit(part))
                return;
        }
    }
}

int32_t CBlocksArray::collideBody(CPhysicsBody* body, SContactPoint* records, int32_t max)
{
    // The height test uses the body's position, while the search below is centred on its bounds.
    if (!body || body == this || !records || max < 1 || !body->getVisualParts() || getBodyTicks() < 1 ||
        body->getBodyTicks() < 1 || !nearGround(body->getPosition()))
        return 0;
    const TVec3d p = body->getBoundsCenterWorld(false);
    const double centre[3] = {p[0], p[1], p[2]};
    // The reach covers the body's movement as well as its size: a radius of 5 with an offset of
    // (3, 0, 4) gives 10.
    const TVec3f sweep = getExtrusionOffset(body);
    const float reach =
        body->getRadius(false) + std::sqrt(sweep[0] * sweep[0] + sweep[1] * sweep[1] + sweep[2] * sweep[2]);
    collectNear(centre, reach);
    if (m_vCollected.empty())
        return 0;
    // Done only once something is near, and before the part tests, which read the positions and
    // radii of these images.
    body->updateImages(nullptr, 0.0f, sweep.data());
    ISimulationHost* host = getOwner();
    if (host && host->isOutlineOn())
        for (SBlockSlot* slot : m_vCollected)
            slot->set->drawOutlines(&kOutlineWhite);

    int32_t written = 0;
    bool tested = false;
    const std::vector<Collision::CConvexInstance*>& own = *body->getVisualParts();
    visitCollectedParts(
        centre, reach, [&](const SBlockSlot& slot) { return distance3(slot.worldCentre, centre) < slot.radius + reach; },
        [&](Collision::CConvexInstance* block)
        {
            for (Collision::CConvexInstance* part : own)
            {
                if (written >= max)
                    break;
                if (!part || !part->hasFaces())
                    continue;
                double a[3], b[3];
                toArray(block->getPosition(), a);
                toArray(part->getPosition(), b);
                // Bounding spheres first, since the convex test is the costly one.
                if (!(distance3(a, b) < block->getRadius(true) + part->getRadius(true)))
                    continue;
                // Set as soon as two part spheres meet, whether or not the convexes do; it is what
                // lets the children be tested below.
                tested = true;
                Collision::Vec3d point;
                Collision::Vec3f normal;
                float depth = 0;
                if (block->getConvex()->intersectConvex(*block, *part, point, normal, depth) != 1)
                    continue;
                records[written++] = makeStaticContact(point, normal, depth, body, part, block);
            }
            return written < max;
        });
    // Must stay after the visit: each child goes through collideBody again, which may refill
    // m_vCollected and m_vParts while the loop would still be walking them. The children write
    // behind the records already made and get only the room left.
    if (tested && body->getCollideChildren())
        written += collideChildren(body, records + written, max - written, true,
                                   [this](CPhysicsBody* child, SContactPoint* out, int32_t room)
                                   { return collideBody(child, out, room); });
    return written;
}

uint16_t CBlocksArray::intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max,
                                        float, int8_t flag)
{
    // Clears the mask of an earlier body contact, so that coefficients asked for after this query
    // do not depend on it.
    m_iContactMask = 0;
    if (!from || !to || !hits || max < 1 || getBodyTicks() < 1)
        return 0;
    bool same = true;
    for (int k = 0; k < 3; ++k)
        same = same && std::fabs(from[k] - to[k]) <= kSameEnd;
    const double middle[3] = {(from[0] + to[0]) / 2, (from[1] + to[1]) / 2, (from[2] + to[2]) / 2};
    const double ground = groundHeightOf(getOwner(), middle[0], middle[2]);
    // Both ends have to be at least 200 above the ground under the middle for the segment to be
    // skipped; with ends at 250 and 150 it is still tested.
    if (same || (from[1] - ground >= kMaxQueryHeight && to[1] - ground >= kMaxQueryHeight))
        return 0;
    // A sphere about the middle with half the length as radius encloses the whole segment.
    const float half = static_cast<float>(distance3(from, to) / 2);
    collectNear(middle, half);
    int32_t written = 0;
    // For a long segment that sphere is far wider than the path, so slots are picked by their
    // distance from the segment itself.
    visitCollectedParts(
        middle, half, [&](const SBlockSlot& slot) { return isPointInCapsule(from, to, slot.worldCentre, slot.radius); },
        [&](Collision::CConvexInstance* part)
        {
            const int32_t found = segmentHitsOfPart(part, from, to, flag, hits + written, max - written, this);
            // Value 8 in the flags marks a hit on a weak part; the flags of each hit are set here,
            // to 0 for other parts.
            const uint8_t weak = isWeakPartName(part->getConvex()->getName()) ? 8 : 0;
            for (int32_t k = 0; k < found; ++k)
                hits[written++].m_uFlags = weak;
            return written < max;
        });
    return static_cast<uint16_t>(written);
}

uint16_t CBlocksArray::intersectSphere(const double centre[3], float radius, SContactPoint* hits, int32_t max)
{
    m_iContactMask = 0;
    // Unlike the segment query, this one has no test of the height above the ground.
    if (!centre || !hits || max < 1 || radius < kMinSphereRadius)
        return 0;
    collectNear(centre, radius);
    int32_t written = 0;
    visitCollectedParts(
        centre, radius,
        [&](const SBlockSlot& slot) { return distance3(slot.worldCentre, centre) < slot.radius + radius; },
        [&](Collision::CConvexInstance* part)
        {
            double c[3];
            toArray(part->getPosition(), c);
            if (!(distance3(c, centre) < part->getRadius(false) + radius))
                return true;
            Collision::Vec3d point;
            Collision::Vec3f normal;
            const float d =
                part->distanceToPoint(Collision::Vec3d(centre[0], centre[1], centre[2]), radius, point, normal);
            // Only a negative distance counts as an overlap; written this way, the test drops NaN
            // as well.
            if (!(d < 0))
                return true;
            // There is room for this record: max is at least 1 and the visit stops as soon as
            // written reaches it.
            SContactPoint& hit = hits[written++];
            hit = SContactPoint{};
            for (int k = 0; k < 3; ++k)
            {
                hit.m_Point[k] = c[k];
                hit.m_Normal[k] = normal[k];
            }
            hit.m_fDepth = d;
            hit.m_pHitBody = this;
            return written < max;
        });
    return static_cast<uint16_t>(written);
}

Collision::CConvexInstance* CBlocksArray::firstPartOn(const double from[3], const double to[3])
{
    const Collision::Vec3d a(from[0], from[1], from[2]), b(to[0], to[1], to[2]);
    // Looks only at slots already collected, so collectNear has to run first. The answer is the
    // first part in collection order, not the one nearest to the start of the segment.
    for (SBlockSlot* slot : m_vCollected)
        for (Collision::CConvexInstance* part : slot->set->instances())
        {
            if (!part || !part->hasFaces())
                continue;
            Collision::Vec3d points[kHitsPerPart], normals[kHitsPerPart];
            if (part->intersectSegment(a, b, points, normals, kHitsPerPart, 0) > 0)
                return part;
        }
    return nullptr;
}

int32_t CBlocksArray::getHitTarget(const SHitRecord& hit, const float direction[3], int32_t& part)
{
    const double* p = hit.m_Position;
    // Scaled to unit length so that the probe's reach does not depend on the length of the
    // direction passed in.
    float d[3] = {direction[0], direction[1], direction[2]};
    if (const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); length > 0)
        for (float& v : d)
            v /= length;
    // Radius 0 is enough, as the collection adds its own margin and the radius of each type.
    collectNear(p, 0.0f);
    // The probe runs from just before the hit point to just behind it, so a point lying on a
    // surface is crossed: a hit at x = 10 along the x axis is probed from 9.9 to 10.1.
    const double from[3] = {p[0] - kHitReach * d[0], p[1] - kHitReach * d[1], p[2] - kHitReach * d[2]};
    const double to[3] = {p[0] + kHitReach * d[0], p[1] + kHitReach * d[1], p[2] + kHitReach * d[2]};
    Collision::CConvexInstance* found = firstPartOn(from, to);
    // When nothing is crossed, part is left as the caller set it.
    if (!found)
        return -1;
    part = parseNumberAfter(found->getConvex()->getName().c_str());
    return staticOf(*found);
}

void CBlocksArray::getContactCoefficients(const void* part, const void*, float* out) const
{
    if (!out)
        return;
    const auto* instance = static_cast<const Collision::CConvexInstance*>(part);
    // The null check comes before isDestructible, so the config lookup below only happens with a
    // valid instance.
    const bool destructible = !(m_iContactMask & kSoftContactMask) && instance && isDestructible(*instance);
    auto* self = const_cast<CBlocksArray*>(this);
    partContactCoefficients(destructible ? &self->getBlockConfig(staticOf(*instance)) : nullptr, instance, out);
}

void CBlocksArray::excludeStatic(int32_t staticId)
{
    // Only the first exclusion of an id marks the state as changed; repeating it has no effect.
    if (m_Excluded.insert(staticId).second)
        markStateChanged();
}

int32_t CBlocksArray::getMaterialType(const SHitPart*, const double*) { return BUILDING_MATERIAL; }
} // namespace SimulationSystem
