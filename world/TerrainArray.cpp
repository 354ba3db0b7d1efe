// The terrain array: its life cycle, the ground-mesh blocks placed around
// a query and their sphere trees.
#include "world/TerrainArray.h"
#include "world/WorldHost.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexLibrary.h"
#include "collision/ConvexSet.h"
#include "collision/Outliner.h"
#include "collision/ShapeSet.h"

#include "objects/GameObject.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/core/LimitedInt.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace SimulationSystem
{
namespace
{
// The blocks placed around a query reach this far beyond it (m).
constexpr float kRegionMargin = 50.0f;
// Slack in metres by which a query may stick out of its region before the blocks are gathered
// again.
constexpr double kRegionTolerance = 0.1;
// The radius by which every pair test reaches the ground.
constexpr float kArrayRadius = 1e10f;
constexpr float kImmovable = 1e15f;
// The vis slot of a part's state: 0 shown, 1 hidden.
constexpr int kVisSlot = 3;

using Math::distance3;

Collision::IOutliner* outlinerOf(ISimulationHost* host) { return dynamic_cast<Collision::IOutliner*>(host); }

// The merged sphere of two: radius (d + ra + rb) / 2, centre on the line
// from a towards b.
void mergeSpheres(const float a[3], float ra, const float b[3], float rb, float centre[3], float& radius)
{
    // Two spheres of radius 1 whose centres are 4 apart give radius 3 and a centre 2 from a. With
    // equal centres u stays zero, which avoids the division and leaves the centre at a.
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float d = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (d > 0)
        for (float& v : u)
            v /= d;
    radius = (d + ra + rb) / 2;
    for (int k = 0; k < 3; ++k)
        centre[k] = a[k] + u[k] * (radius - ra);
}
} // namespace

IWorldHost* worldHostOf(ISimulationHost* host) { return dynamic_cast<IWorldHost*>(host); }

// The databases and the context's owner are set before the thread starts, because the worker may
// use them from its first pass.
CTerrainArray::CTerrainArray(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_STATICARRAY)
{
    takeDatabases();
    setCollisionGroup(0);
    setCollisionMask(1);
    m_Occlusion.owner = this;
    m_Worker = std::thread(&CTerrainArray::occlusionWorker, &m_Occlusion);
    m_pMeshTemplate = std::make_unique<CGMeshConvex>(nullptr, nullptr);
}

// The order matters: the worker is joined while the members it uses still exist, and a std::thread
// destroyed while joinable would end the program. Sets are held by raw pointer, so each must be
// handed back to the library here; after uninit the instance maps are already empty.
CTerrainArray::~CTerrainArray()
{
    if (IWorldHost* world = worldHostOf(getOwner()))
        for (int32_t id : m_vGroundMarks)
            world->removeMissionStatic(id);
    m_vGroundMarks.clear();
    // The worker sees the flag after its current pass, within one wait.
    m_Occlusion.stop.store(true);
    m_Occlusion.wake.notify_all();
    if (m_Worker.joinable())
        m_Worker.join();
    for (SMeshSlot& slot : m_vSlots)
        for (auto& [key, instance] : slot.instances)
            Collision::CConvexLibrary::instance()->removeSet(instance->set);
}

// Without a mission manager both databases become null, and init tries again. The pointers are
// stored atomically because the worker thread reads them too.
void CTerrainArray::takeDatabases()
{
    ISimulationHost* host = getOwner();
    m_pManager = missionManagerOf(host);
    m_pLandscape.store(m_pManager ? m_pManager->getDBLandscape() : nullptr);
    m_pForest.store(m_pManager ? m_pManager->getDBForest() : nullptr);
}

bool CTerrainArray::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!m_pManager)
        takeDatabases();
    MissionManagerSpace::DBLandscape* landscape = m_pLandscape.load();
    if (landscape)
    {
        const auto& descs = landscape->getGroundMeshDesc();
        m_vSlots.clear();
        m_vSlots.reserve(descs.size());
        for (const auto& desc : descs)
        {
            // A mesh without a collision shape still gets a slot, so slots keep the order and
            // indexes of the descriptions. The slot points at the landscape's description and does
            // not copy it.
            SMeshSlot& slot = m_vSlots.emplace_back();
            slot.desc = &desc;
            if (desc.getCollisionShape().empty())
                continue;
            auto instance = std::make_unique<SMeshInstance>();
            instance->set = Collision::CConvexLibrary::instance()->createSet(outlinerOf(getOwner()),
                                                                              desc.getCollisionShape(),
                                                                              m_pMeshTemplate.get());
            sphereTreeOf(instance->set);
            // This first instance loads the shape and builds its sphere tree ahead of any query.
            // Its key is outside the keys recentre makes, so no lookup finds it; with tick 0 and
            // no placement, it is there for placeBlock to recycle.
            slot.instances.emplace(kInitKey, std::move(instance));
        }
    }
    return CStaticBody::init(config, attributes);
}

bool CTerrainArray::uninit()
{
    for (SMeshSlot& slot : m_vSlots)
    {
        for (auto& [key, instance] : slot.instances)
            Collision::CConvexLibrary::instance()->removeSet(instance->set);
        slot.instances.clear();
    }
    // The regions and the collected list hold raw pointers to the instances and parts just
    // dropped, so they are emptied together with them. The sphere trees stay, as they are keyed by
    // shape set and hold no instance.
    m_SphereRegion = SQueryRegion{};
    m_SegmentRegion = SQueryRegion{};
    m_vCollected.clear();
    return CStaticBody::uninit();
}

void CTerrainArray::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    s = SBodyState{};
    for (int i = 0; i < 3; ++i)
        s.m_Inertia[i] = kImmovable;
    s.m_fMass = kImmovable;
}

float CTerrainArray::getRadius(bool) const { return kArrayRadius; }

// A null centre leaves the previous collection in place.
void CTerrainArray::updateImages(const double centre[3], float radius, const float*)
{
    if (centre)
        collectNearSphere(centre, radius);
}

// Builds the tree bottom-up by joining, again and again, the two open nodes with the smallest
// merged sphere. Children always precede their parent, and n leaves give 2n - 1 nodes: three
// leaves take 0 to 2, the first join is 3 and the root is 4. No leaves give an empty tree. Node
// indexes must fit int16_t.
std::vector<CTerrainArray::SSphereNode> CTerrainArray::buildSphereTree(const std::vector<std::array<float, 4>>& leaves)
{
    std::vector<SSphereNode> nodes;
    std::vector<int> open;
    for (size_t i = 0; i < leaves.size(); ++i)
    {
        SSphereNode leaf;
        // The complement makes a part index negative: part 0 is stored as -1, part 3 as -4.
        // Readers test childB < 0 to know a leaf and apply ~ again to get the part.
        leaf.childA = static_cast<int16_t>(~static_cast<int>(i));
        leaf.childB = -1;
        for (int k = 0; k < 3; ++k)
            leaf.centre[k] = leaves[i][k];
        leaf.radius = leaves[i][3];
        nodes.push_back(leaf);
        open.push_back(static_cast<int>(i));
    }
    while (open.size() >= 2)
    {
        size_t bestA = 0, bestB = 1;
        float best = std::numeric_limits<float>::infinity();
        for (size_t a = 0; a < open.size(); ++a)
            for (size_t b = a + 1; b < open.size(); ++b)
            {
                const SSphereNode& na = nodes[open[a]];
                const SSphereNode& nb = nodes[open[b]];
                const float dx = nb.centre[0] - na.centre[0], dy = nb.centre[1] - na.centre[1],
                            dz = nb.centre[2] - na.centre[2];
                // This is twice the radius mergeSpheres would give. On equal costs the first pair
                // found is kept, so the same leaves always build the same tree.
                const float cost = std::sqrt(dx * dx + dy * dy + dz * dz) + na.radius + nb.radius;
                if (cost < best)
                {
                    best = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        SSphereNode inner;
        inner.childA = static_cast<int16_t>(open[bestA]);
        inner.childB = static_cast<int16_t>(open[bestB]);
        // These references point into nodes, so the merge has to finish before push_back, which
        // may move the storage.
        const SSphereNode &na = nodes[open[bestA]], &nb = nodes[open[bestB]];
        mergeSpheres(na.centre, na.radius, nb.centre, nb.radius, inner.centre, inner.radius);
        nodes.push_back(inner);
        // bestA is always less than bestB, so erasing bestB does not shift the entry just
        // replaced.
        open[bestA] = static_cast<int>(nodes.size() - 1);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    return nodes;
}

// The tree is built once per shape set, from the part positions at the first call, and shared by
// all instances of that shape. Only its structure serves placed blocks; their actual spheres are
// worked out in updateInstanceSpheres. The returned reference survives later insertions, as
// std::map does not move its elements.
const CTerrainArray::SSphereTree& CTerrainArray::sphereTreeOf(Collision::CConvexSet* set)
{
    const Collision::CShapeSet* shapes = set ? set->getShapeSet() : nullptr;
    auto found = m_SphereTrees.find(shapes);
    if (found != m_SphereTrees.end())
        return found->second;
    std::vector<std::array<float, 4>> leaves;
    if (set)
        for (Collision::CConvexInstance* part : set->instances())
        {
            // A null part still adds a leaf, with radius 0, so that leaf number and part number
            // stay equal.
            const Collision::Vec3d p = part ? part->getPosition() : Collision::Vec3d();
            leaves.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                              part ? part->getRadius(false) : 0.0f});
        }
    SSphereTree& tree = m_SphereTrees[shapes];
    tree.key = shapes;
    tree.nodes = buildSphereTree(leaves);
    return tree;
}

const CTerrainArray::SSphereTree* CTerrainArray::findSphereTree(const Collision::CShapeSet* shapes) const
{
    auto found = m_SphereTrees.find(shapes);
    return found == m_SphereTrees.end() ? nullptr : &found->second;
}

// Fills the spheres from the leaves up, so calling it on the root covers the whole tree;
// instance.spheres must already have one entry per node. Centres are stored relative to the
// block's origin, which keeps the float values small far from the world's origin. A part that is
// null or has no faces gets radius 0, and a parent with one such child takes over the other
// child's sphere unchanged.
void CTerrainArray::updateInstanceSpheres(SMeshInstance& instance, const SSphereTree& tree, int node)
{
    std::array<float, 4>& out = instance.spheres[static_cast<size_t>(node)];
    const SSphereNode& n = tree.nodes[static_cast<size_t>(node)];
    out = {0, 0, 0, 0};
    if (n.childB < 0)
    {
        Collision::CConvexInstance* part = instance.set->instance(~n.childA);
        if (part && part->hasFaces())
        {
            const Collision::Vec3d p = part->getPosition();
            out = {static_cast<float>(p[0] - instance.origin[0]), static_cast<float>(p[1] - instance.origin[1]),
                   static_cast<float>(p[2] - instance.origin[2]), part->getRadius(false)};
        }
        return;
    }
    updateInstanceSpheres(instance, tree, n.childA);
    updateInstanceSpheres(instance, tree, n.childB);
    const std::array<float, 4>& a = instance.spheres[static_cast<size_t>(n.childA)];
    const std::array<float, 4>& b = instance.spheres[static_cast<size_t>(n.childB)];
    if (a[3] > 0 && b[3] > 0)
        mergeSpheres(a.data(), a[3], b.data(), b[3], out.data(), out[3]);
    else if (a[3] > 0)
        out = a;
    else if (b[3] > 0)
        out = b;
}

// Finds or makes the instance for one grid block and lists it in region if any part is shown. A
// known key only has its tick renewed, since its placement still holds. Otherwise the oldest
// instance moves here if it has been unused for at least 250 ticks, and a new set is created if
// not.
void CTerrainArray::placeBlock(uint64_t key, SMeshSlot& slot, SQueryRegion& region, SQueryRegion& other)
{
    const int32_t now = getBodyTicks();
    SMeshInstance* instance = nullptr;
    auto found = slot.instances.find(key);
    if (found != slot.instances.end())
    {
        instance = found->second.get();
        instance->tick = now;
    }
    else
    {
        auto oldest = slot.instances.end();
        for (auto it = slot.instances.begin(); it != slot.instances.end(); ++it)
            if (oldest == slot.instances.end() || it->second->tick < oldest->second->tick)
                oldest = it;
        if (oldest != slot.instances.end() && now - oldest->second->tick > kRecycleTicks - 1)
        {
            std::unique_ptr<SMeshInstance> moved = std::move(oldest->second);
            slot.instances.erase(oldest);
            // The other region may still list it at its old place.
            if (std::find(other.instances.begin(), other.instances.end(), moved.get()) != other.instances.end())
            {
                // The moved instance would stand in the wrong place for that region. A radius of
                // minus infinity fails the reuse test in recentre, so its next query gathers the
                // blocks again. The region being filled needs no such check: recentre has cleared
                // it, and blocks placed in this pass carry the current tick.
                other.instances.clear();
                other.radius = -std::numeric_limits<float>::infinity();
            }
            instance = moved.get();
            slot.instances.emplace(key, std::move(moved));
        }
        else
        {
            auto made = std::make_unique<SMeshInstance>();
            made->set = Collision::CConvexLibrary::instance()->createSet(outlinerOf(getOwner()),
                                                                          slot.desc->getCollisionShape(),
                                                                          m_pMeshTemplate.get());
            instance = made.get();
            slot.instances.emplace(key, std::move(made));
        }
        instance->tick = now;

        const auto column = static_cast<int32_t>(key & 0xFFFFFFFFu), row = static_cast<int32_t>(key >> 32);
        const float size = slot.desc->getBlockSize();
        // The alignment is set outside the set being placed, so it must be in force during
        // updateInstances and is put back to 0 afterwards. A return in between would leave it on
        // for later blocks.
        setMeshConvexGroundAlign(slot.desc->groundAlign);
        Collision::Mat4d matrix;
        matrix.identity();
        if (slot.desc->rotate)
        {
            // The rotation counts quarter turns. Points are row vectors, with the translation in
            // row 3, so a value of 1 turns (1, 0, 0) into (0, 0, 1).
            const double angle = slot.desc->getRotation(column, row) * (M_PI / 2);
            const double c = std::cos(angle), s = std::sin(angle);
            matrix.m[0][0] = c;
            matrix.m[0][2] = s;
            matrix.m[2][0] = -s;
            matrix.m[2][2] = c;
        }
        // The origin is the middle of the block: column 2 with a size of 100 gives x = 250.
        instance->origin[0] = (column + 0.5) * size;
        instance->origin[1] = 0.0;
        instance->origin[2] = (row + 0.5) * size;
        for (int k = 0; k < 3; ++k)
            matrix.m[3][k] = instance->origin[k];
        instance->present = 0;
        for (Collision::CConvexInstance* part : instance->set->instances())
        {
            if (!part)
                continue;
            // The world x and z of the part are worked out by hand from its pivot, because
            // updateInstances has not yet moved the parts. Despite the name, a true answer from
            // isMasked shows the part and a false one hides it.
            const Collision::Mat4f& pivot = part->getConvex()->getPivotMatrix();
            const double px = pivot.m[3][0], py = pivot.m[3][1], pz = pivot.m[3][2];
            const double x = px * matrix.m[0][0] + py * matrix.m[1][0] + pz * matrix.m[2][0] + matrix.m[3][0];
            const double z = px * matrix.m[0][2] + py * matrix.m[1][2] + pz * matrix.m[2][2] + matrix.m[3][2];
            float mask[2];
            if (slot.desc->isMasked(x, z, part->getRadius(false), mask))
            {
                part->setPartState(kVisSlot, 0.0f);
                instance->present = 1;
            }
            else
                part->setPartState(kVisSlot, 1.0f);
        }
        // A block with every part hidden is neither moved nor listed, but it stays in the map, so
        // asking for it again does not repeat the mask tests.
        if (instance->present)
        {
            instance->set->updateInstances(matrix);
            instance->set->setUpdateTick(now);
        }
        setMeshConvexGroundAlign(0);
        const SSphereTree& tree = sphereTreeOf(instance->set);
        // This comes after updateInstances because the spheres are taken from the parts' new
        // positions.
        instance->spheres.assign(tree.nodes.size(), {0, 0, 0, 0});
        if (!tree.nodes.empty())
            updateInstanceSpheres(*instance, tree, static_cast<int>(tree.nodes.size() - 1));
    }
    if (instance->present)
        region.instances.push_back(instance);
}

void CTerrainArray::recentre(SQueryRegion& region, SQueryRegion& other, const double p[3], float x)
{
    // The blocks are kept while the query sphere lies inside the region. After a query of radius
    // 100 the region reaches 150: moving 40 m gives 100 <= 110.1 and keeps it, moving 60 m gives
    // 100 <= 90.1 and gathers anew.
    if (x <= region.radius - distance3(p, region.centre) + kRegionTolerance)
        return;
    for (int k = 0; k < 3; ++k)
        region.centre[k] = p[k];
    region.radius = x + kRegionMargin;
    region.instances.clear();
    // A block range cannot be computed from such values, so the list stays empty for this query.
    if (!std::isfinite(p[0]) || !std::isfinite(p[2]) || !std::isfinite(region.radius))
        return;
    const double r = region.radius;
    for (SMeshSlot& slot : m_vSlots)
    {
        if (!slot.desc || slot.desc->getCollisionShape().empty())
            continue;
        const double s = slot.desc->getBlockSize();
        // Blocks beyond the grid have only empty corners.
        const auto first = [s](double v) { return core::limitedInt<int64_t>(std::max(0.0, v / s)); };
        const auto last = [s](double v, int32_t count) {
            return std::min(core::limitedInt<int64_t>(v / s), int64_t{count} - 1);
        };
        // Rows run along z and columns along x. With a block size of 100, x = 250 and r = 120 the
        // columns go from 1 to 3. If the region lies past the grid's far edge, the start exceeds
        // the end and the loop does nothing.
        const int64_t rowEnd = last(p[2] + r, slot.desc->rows), columnEnd = last(p[0] + r, slot.desc->columns);
        for (int64_t i = first(p[2] - r); i <= rowEnd; ++i)
            for (int64_t j = first(p[0] - r); j <= columnEnd; ++j)
            {
                const double x0 = j * s, x1 = (j + 1) * s, z0 = i * s, z1 = (i + 1) * s;
                const auto& d = *slot.desc;
                if (d.isEmptyBlock(x0, z0) && d.isEmptyBlock(x1, z0) && d.isEmptyBlock(x1, z1) &&
                    d.isEmptyBlock(x0, z1))
                    continue;
                // Neither index is negative here, so the column cannot spill into the row's half
                // of the key.
                placeBlock(static_cast<uint64_t>(j) | (static_cast<uint64_t>(i) << 32), slot, region, other);
            }
    }
}

// Appends to m_vCollected, which the caller clears first. A node that is out of reach or has
// radius 0 drops its whole subtree, so a null part is never collected. The stack stands in for
// recursion.
void CTerrainArray::collectParts(const SQueryRegion& region, const std::function<bool(const double*, float)>& reaches)
{
    std::vector<int> stack;
    for (SMeshInstance* instance : region.instances)
    {
        if (instance->spheres.empty())
            continue;
        const SSphereTree& tree = sphereTreeOf(instance->set);
        stack.assign(1, static_cast<int>(tree.nodes.size() - 1));
        while (!stack.empty())
        {
            const int node = stack.back();
            stack.pop_back();
            const std::array<float, 4>& s = instance->spheres[static_cast<size_t>(node)];
            if (!(s[3] > 0))
                continue;
            const double c[3] = {instance->origin[0] + s[0], instance->origin[1] + s[1], instance->origin[2] + s[2]};
            if (!reaches(c, s[3]))
                continue;
            const SSphereNode& n = tree.nodes[static_cast<size_t>(node)];
            if (n.childB < 0)
                m_vCollected.push_back(instance->set->instance(~n.childA));
            else
            {
                // childB goes on first so that childA is visited first.
                stack.push_back(n.childB);
                stack.push_back(n.childA);
            }
        }
    }
}

// The result replaces that of the previous query of either kind, as both share m_vCollected.
// Spheres that just touch count as reached.
void CTerrainArray::collectNearSphere(const double centre[3], float radius)
{
    m_vCollected.clear();
    recentre(m_SphereRegion, m_SegmentRegion, centre, radius);
    collectParts(m_SphereRegion,
                 [&](const double* c, float r) { return distance3(c, centre) <= static_cast<double>(r) + radius; });
}

void CTerrainArray::collectNearSegment(const double from[3], const double to[3])
{
    m_vCollected.clear();
    const double mid[3] = {(from[0] + to[0]) / 2, (from[1] + to[1]) / 2, (from[2] + to[2]) / 2};
    // The region must hold the whole segment, so it is asked for as a sphere about the midpoint: a
    // 200 m segment needs radius 100. The capsule test then narrows the parts to those near the
    // line itself.
    recentre(m_SegmentRegion, m_SphereRegion, mid, static_cast<float>(distance3(from, to) / 2));
    collectParts(m_SegmentRegion, [&](const double* c, float r) { return isPointInCapsule(from, to, c, r); });
}
} // namespace SimulationSystem
