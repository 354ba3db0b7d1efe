// The forest body's trees: the block cache, the blocks' trees and
// quadtrees, the four nearest trees posed as instances, and the body and
// segment tests against them.
#include "world/ForestBody.h"

#include "collision/Convex.h"
#include "collision/ConvexSet.h"

#include "objects/GameObject.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SimulationSystem
{
namespace
{
// Serves the trees of the whole map as collision parts while keeping only a few blocks of them in
// memory. A query point picks a block, which getBlock finds or rebuilds from the forest database;
// the block's quadtree yields the trees around the point, and the nearest standing ones are posed
// on the block's fixed set of convex instances. Those instances form the near-tree list, which
// each gathering replaces, so a result holds only until the next one. The segment test gathers
// anew for every low piece of its path. init must have run first, since it creates the instances
// and the use order.
constexpr float kForestRadius = 1e10f;
constexpr int kHitsPerTree = 2;
// Trees are gathered around the middle of a piece, so the piece length has to suit the half side
// of that search square.
constexpr double kSegmentPiece = 25.0;
constexpr int32_t kNearTreeDetail = 6;

// Tree records store metres in 1/32 steps: 2 m is 64, and readers divide by 32 to get metres back.
// Sixteen bits reach just under 1024 m.
int16_t toUnits(float metres) { return core::limitedInt<int16_t>(metres * 32.0f + 0.5f); }

// The owner data of a tree instance: column, row and rotation index, 16 bits
// each, and bit 48 to tell a tree from an instance without one.
uint64_t packOwner(const CForestBody::STouchedTree& t)
{
    // The casts through uint16_t keep a negative value from spreading its sign into the fields
    // above it. A rotation of -1 is stored as 0xFFFF, and treeOfPart turns it back into -1.
    return static_cast<uint64_t>(static_cast<uint16_t>(t.column)) |
           (static_cast<uint64_t>(static_cast<uint16_t>(t.row)) << 16) |
           (static_cast<uint64_t>(static_cast<uint16_t>(t.rotation)) << 32) | (1ull << 48);
}
} // namespace

CForestBody::CForestBody(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_STATICARRAY)
{
    // The blocks are allocated once and stay where they are; only their indices move when the use
    // order changes.
    m_vBlocks.reserve(kBlockCount);
    for (int i = 0; i < kBlockCount; ++i)
        m_vBlocks.push_back(std::make_unique<SForestBlock>());
    MissionManagerSpace::MissionManager* manager = missionManagerOf(owner);
    if (manager)
    {
        m_pForest = manager->getDBForest();
        m_pRoads = manager->getDBLandscape()->getDBRoad();
        m_pLandscape = manager->getDBLandscape();
    }
    setCollisionGroup(0);
    setCollisionMask(2);
}

CForestBody::~CForestBody()
{
    releaseTreeInstances();
}

void CForestBody::releaseTreeInstances()
{
    // The blocks own their instances through raw pointers. Setting each to null lets this run
    // again, as it does when uninit is followed by the destructor, without a second delete.
    for (auto& block : m_vBlocks)
        for (Collision::CForestConvexInstance*& instance : block->instances)
        {
            delete instance;
            instance = nullptr;
        }
}

bool CForestBody::init(CFGREADER* config, const SObjectAttr& attributes)
{
    // The use order lists block indices from the most to the least recently used, and getBlock
    // relies on it naming each block exactly once.
    m_vUseOrder.resize(kBlockCount);
    std::iota(m_vUseOrder.begin(), m_vUseOrder.end(), int16_t{0});
    // The instances must go before the blocks are overwritten below, because the assignment would
    // drop the raw pointers and leak them.
    releaseTreeInstances();
    for (auto& block : m_vBlocks)
        *block = SForestBlock{};
    if (!CStaticBody::init(config, attributes))
        return false;
    const CFGREADER* reader = getConfig();
    if (reader)
    {
        m_fGradientPower = reader->GetVarFloat("GradientPower", 0.1f);
        m_sDebrisBatch = reader->GetVarString("BatchTrash", "");
        m_sDebrisSoundBatch = reader->GetVarString("SoundBatchTrash", "");
        m_sBreakSoundBatch = reader->GetVarString("SoundBatchBreak", "");
    }
    // The first convex of the collision image is the template for every tree. Without one the body
    // has no trees, and the pose, contact and segment methods return early.
    Collision::CConvexSet* set = getCollisionImage();
    Collision::CConvexInstance* first = set && !set->instances().empty() ? set->instances().front() : nullptr;
    m_bHasTrees = first && first->getConvex();
    if (m_bHasTrees)
        for (auto& block : m_vBlocks)
        {
            // getBlock refuses negative coordinates, so -1 can never match a lookup and an unused
            // block is not mistaken for a cached one.
            block->column = block->row = -1;
            for (Collision::CForestConvexInstance*& instance : block->instances)
            {
                instance = new Collision::CForestConvexInstance(set, first->getConvex());
                // The instance starts with the template's own geometry. setupNearTrees later
                // overwrites the entries of its world arrays but never resizes them.
                first->getConvex()->updateWorldGeometry(Collision::identity4d(), *instance);
            }
        }
    m_DefaultLoss = *CDamage::getEnergyLoss(static_cast<const SHitPart*>(nullptr));
    m_EnergyLoss = m_DefaultLoss;
    const float height = reader ? reader->GetVarFloat("EnergyLossHeight", 3.0f) : 3.0f;
    // The height is held between 0.1 and 50. The comparison is written so that a NaN fails it and
    // gives 0.1 as well.
    m_fEnergyLossHeight = height >= 0.1f ? std::min(height, 50.0f) : 0.1f;
    return true;
}

bool CForestBody::uninit()
{
    // The near-tree list borrows the instances deleted here, so it has to be emptied along with
    // them.
    releaseTreeInstances();
    m_vNearTrees.clear();
    m_FallingTrees.clear();
    return CStaticBody::uninit();
}

// Trees can stand anywhere on the map, so the radius is made large enough that a distance test
// does not leave the forest out.
float CForestBody::getRadius(bool) const { return kForestRadius; }

const std::vector<Collision::CConvexInstance*>* CForestBody::getVisualParts() const
{
    // The list is the outcome of the last gathering, so updateImages has to run for the wanted
    // centre before this is read. Null means there is no template, while an empty list means no
    // tree is near.
    return m_bHasTrees ? &m_vNearTrees : nullptr;
}

void CForestBody::updateImages(const double centre[3], float, const float*)
{
    if (centre)
        collectNearTrees(centre);
}

float CForestBody::groundHeight(double x, double z) const
{
    return m_pLandscape ? m_pLandscape->getHeight(x, z, nullptr, kNearTreeDetail) : 0.0f;
}

// Keeps the blocks as a least-recently-used cache. With the order 0, 1, 2, a hit on block 2 gives
// 2, 0, 1, and a miss after that rebuilds block 1 and moves it to the front. The returned block
// stays owned by the cache, and a later miss may refill it for another place.
CForestBody::SForestBlock* CForestBody::getBlock(int32_t column, int32_t row)
{
    if (column < 0 || row < 0 || m_vUseOrder.empty())
        return nullptr;
    auto at = std::find_if(m_vUseOrder.begin(), m_vUseOrder.end(), [&](int16_t i) {
        const SForestBlock& b = *m_vBlocks[static_cast<size_t>(i)];
        return b.column == column && b.row == row;
    });
    if (at == m_vUseOrder.end())
    {
        at = m_vUseOrder.end() - 1;
        buildBlock(*m_vBlocks[static_cast<size_t>(*at)], column, row);
    }
    // The index is copied first because erase invalidates the iterator.
    const int16_t index = *at;
    m_vUseOrder.erase(at);
    m_vUseOrder.insert(m_vUseOrder.begin(), index);
    return m_vBlocks[static_cast<size_t>(index)].get();
}

// Fills a block with seeded trees, then with trees of the database's cached block, and builds the
// quadtree over both. The instances are left alone, so they stay with the block when it is reused
// for another place.
void CForestBody::buildBlock(SForestBlock& block, int32_t column, int32_t row)
{
    block.column = column;
    block.row = row;
    // Cleared before the early returns below, so a place outside the map or without a renderer
    // becomes a valid empty block that is cached like the others.
    block.treeCount = block.seededCount = block.touchedCount = 0;
    block.quad.clear();
    block.leafTrees.clear();
    if (!m_pForest)
        return;
    const int32_t height = m_pForest->getRenderHeight();
    // The renderer's cell of the block: its column along x, its row from
    // the far edge, as every reader of the forest database counts them.
    block.dbColumn = column;
    // With a render height of 100, row 0 becomes 99 and row 99 becomes 0; row 100 becomes -1 and
    // is refused below.
    block.dbRow = height - 1 - row;
    block.size = m_pForest->getBlockSize();
    if (block.dbColumn < 0 || block.dbRow < 0 || block.dbColumn >= m_pForest->getRenderWidth() ||
        block.dbRow >= height)
        return;
    const int32_t renderer = m_pForest->getRendererID(block.dbColumn, block.dbRow);
    if (renderer < 0)
        return;
    const std::vector<MissionManagerSpace::SDBForestSeed>& seeds = m_pForest->getDescSeeds(renderer);
    // The corner is kept in double, as block coordinates far from the origin would lose precision
    // in float.
    const double cornerX = static_cast<double>(block.size) * column, cornerZ = static_cast<double>(block.size) * row;
    if (renderer < static_cast<int32_t>(m_pForest->getDescriptions().size()) &&
        (m_pForest->getBlockFlags(block.dbColumn, block.dbRow) & 1u))
    {
        const float cut = m_pForest->getRoadsCutMul();
        for (const MissionManagerSpace::SDBForestSeed& seed : seeds)
        {
            if (block.treeCount >= kMaxTrees)
                break;
            const double x = seed.x + cornerX, z = seed.z + cornerZ;
            // Starting from 0 means that a point for which the mask sets no density is skipped.
            float density = 0;
            m_pForest->getGlobalForestMask(x, z, nullptr, &density);
            if (density < 0.5f || (m_pRoads && m_pRoads->isRoadsAt(x, z, false, cut) != 0))
                continue;
            STreeRecord& tree = block.trees[static_cast<size_t>(block.treeCount++)];
            // A rotation of -1 says that the tree has no entry in the rotation table, so it is
            // posed upright and never counts as broken.
            tree = {toUnits(seed.x), toUnits(seed.z), toUnits(seed.height), toUnits(seed.width), -1};
        }
    }
    block.seededCount = block.treeCount;
    if (const MissionManagerSpace::SDBForestBlock* cached = m_pForest->getCachedBlock(block.dbColumn, block.dbRow, true))
    {
        // A cached tree takes the height and width of the seed that the
        // seed at its own index names; trees beyond the seeds have none.
        for (size_t i = 0; i < cached->trees.size() && block.treeCount < kMaxTrees; ++i)
        {
            if (i >= seeds.size())
                break;
            const size_t proto = static_cast<size_t>(seeds[i].prototype);
            if (proto >= seeds.size())
                continue;
            // The cached position is already in record units and is copied without toUnits. The
            // tree's own index becomes its rotation index, so skipped entries do not shift it:
            // cached tree 7 keeps rotation 7 even if fewer trees were stored before it.
            STreeRecord& tree = block.trees[static_cast<size_t>(block.treeCount++)];
            tree = {static_cast<int16_t>(cached->trees[i].x), static_cast<int16_t>(cached->trees[i].z),
                    toUnits(seeds[proto].height), toUnits(seeds[proto].width), static_cast<int16_t>(i)};
        }
    }
    const float rect[4] = {static_cast<float>(cornerX), static_cast<float>(cornerZ),
                           static_cast<float>(cornerX + block.size), static_cast<float>(cornerZ + block.size)};
    buildQuadNode(block, rect, 0);
}

// Returns the index of the node built for the rectangle, or -1 if no tree lies in it. Children are
// stored before their parent, so the root ends up last in the list, where queryQuadTree looks for
// it.
int32_t CForestBody::buildQuadNode(SForestBlock& block, const float rect[4], int depth)
{
    const double cornerX = static_cast<double>(block.size) * block.column;
    const double cornerZ = static_cast<double>(block.size) * block.row;
    // Without these limits, trees standing on the same spot would be split again and again and the
    // recursion would not end.
    const bool limit = depth >= kMaxQuadDepth || (rect[2] - rect[0]) * 0.5f < kMinQuadSize ||
                       (rect[3] - rect[1]) * 0.5f < kMinQuadSize;
    std::vector<int16_t> found;
    for (int16_t i = 0; i < block.treeCount; ++i)
    {
        const STreeRecord& t = block.trees[static_cast<size_t>(i)];
        const double x = cornerX + t.x / 32.0, z = cornerZ + t.z / 32.0;
        // The lower edges belong to the rectangle and the upper ones do not, so a tree exactly on
        // a dividing line falls into one quadrant only.
        if (x >= rect[0] && x < rect[2] && z >= rect[1] && z < rect[3])
        {
            found.push_back(i);
            // Reaching the split count is enough to know that the node must be divided. At the
            // limit the search runs on, because all the trees found become the leaf.
            if (!limit && found.size() >= static_cast<size_t>(kSplitCount))
                break;
        }
    }
    if (found.empty())
        return -1;
    SQuadNode node;
    node.minX = rect[0];
    node.minZ = rect[1];
    node.maxX = rect[2];
    node.maxZ = rect[3];
    if (found.size() < static_cast<size_t>(kSplitCount) || limit)
    {
        // A leaf refers to one unbroken run in leafTrees, so its start has to be taken before its
        // trees are appended.
        node.firstTree = static_cast<int16_t>(block.leafTrees.size());
        node.treeCount = static_cast<int16_t>(found.size());
        block.leafTrees.insert(block.leafTrees.end(), found.begin(), found.end());
    }
    else
    {
        const float midX = (rect[0] + rect[2]) * 0.5f, midZ = (rect[1] + rect[3]) * 0.5f;
        const float quadrants[4][4] = {{rect[0], rect[1], midX, midZ},
                                       {rect[0], midZ, midX, rect[3]},
                                       {midX, midZ, rect[2], rect[3]},
                                       {midX, rect[1], rect[2], midZ}};
        for (const auto& q : quadrants)
        {
            const int32_t child = buildQuadNode(block, q, depth + 1);
            if (child >= 0)
                node.children[node.childCount++] = static_cast<int16_t>(child);
        }
        if (node.childCount == 0)
            return -1;
    }
    block.quad.push_back(node);
    return static_cast<int32_t>(block.quad.size()) - 1;
}

// Walks the tree depth first with its own stack and collects the indices of leaves whose
// rectangles overlap the given one.
void CForestBody::queryQuadTree(const SForestBlock& block, const float rect[4], std::vector<int16_t>& leaves) const
{
    if (block.quad.empty())
        return;
    std::vector<int16_t> stack{static_cast<int16_t>(block.quad.size() - 1)};
    while (!stack.empty())
    {
        const int16_t index = stack.back();
        stack.pop_back();
        const SQuadNode& node = block.quad[static_cast<size_t>(index)];
        // Rectangles that only touch do not overlap: for 0 to 10 against 10 to 20 the test is 10
        // >= 10, and the node is skipped.
        if (std::max(node.minX, rect[0]) >= std::min(node.maxX, rect[2]) ||
            std::max(node.minZ, rect[1]) >= std::min(node.maxZ, rect[3]))
            continue;
        // An empty rectangle gets no node, so a leaf has at least one tree and a count of 0 marks
        // an inner node.
        if (node.treeCount > 0)
            leaves.push_back(index);
        else
            // Children in order: the last pushed is taken first.
            for (int i = node.childCount - 1; i >= 0; --i)
                stack.push_back(node.children[static_cast<size_t>(i)]);
    }
}

// Replaces the near-tree list with trees of the block under the point. The list is emptied first,
// so a refused point leaves no earlier trees behind.
void CForestBody::collectNearTrees(const double point[3])
{
    m_vNearTrees.clear();
    if (!point || !m_pForest || !std::isfinite(point[0]) || !std::isfinite(point[2]))
        return;
    const double size = m_pForest->getBlockSize();
    const double u = std::trunc(point[0] / size), v = std::trunc(point[2] / size);
    // The negated form also refuses NaN, and the upper bound keeps the casts to int32_t in range.
    // With a block size of 500, x = 1234 gives column 2.
    if (!(u >= 0 && v >= 0 && u < 1e9 && v < 1e9))
        return;
    SForestBlock* block = getBlock(static_cast<int32_t>(u), static_cast<int32_t>(v));
    if (Collision::CConvexSet* set = getCollisionImage())
        set->setUpdateTick(getBodyTicks());
    if (block)
        setupNearTrees(point, *block);
}

// Poses the block's instances as the nearest standing trees. The instances are reused on each
// call, so the poses and owner values of the previous call on this block are lost.
void CForestBody::setupNearTrees(const double point[3], SForestBlock& block)
{
    m_vNearTrees.clear();
    if (block.quad.empty() || !m_bHasTrees || !block.instances[0])
        return;
    block.touchedCount = 0;
    MissionManagerSpace::SDBTreeRotations* rotations =
        block.treeCount > 0 && m_pForest ? m_pForest->getBlockTreeRot(block.dbColumn, block.dbRow, false) : nullptr;

    const float h = kNearTreeHalfSide;
    const float rect[4] = {static_cast<float>(point[0]) - h, static_cast<float>(point[2]) - h,
                           static_cast<float>(point[0]) + h, static_cast<float>(point[2]) + h};
    std::vector<int16_t> leaves;
    queryQuadTree(block, rect, leaves);

    const double cornerX = static_cast<double>(block.size) * block.column;
    const double cornerZ = static_cast<double>(block.size) * block.row;
    struct SCandidate
    {
        double distance2;
        int16_t tree;
    };
    // Whole leaves are taken, so a candidate may lie somewhat outside the search square; the
    // distance order decides which ones are used.
    std::vector<SCandidate> candidates;
    for (int16_t leaf : leaves)
    {
        const SQuadNode& node = block.quad[static_cast<size_t>(leaf)];
        for (int16_t k = 0; k < node.treeCount && candidates.size() < static_cast<size_t>(kMaxTrees); ++k)
        {
            const int16_t i = block.leafTrees[static_cast<size_t>(node.firstTree + k)];
            const STreeRecord& t = block.trees[static_cast<size_t>(i)];
            const double dx = cornerX + t.x / 32.0 - point[0], dz = cornerZ + t.z / 32.0 - point[2];
            candidates.push_back({dx * dx + dz * dz, i});
        }
    }
    // A stable sort keeps trees at equal distance in leaf order, so the same query picks the same
    // trees.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.distance2 < b.distance2; });

    const Collision::CConvex* convex = block.instances[0]->getConvex();
    const std::vector<Collision::Vec3f>& vertices = convex->vertices();
    if (vertices.empty())
        return;
    float minY = vertices[0][1], maxY = vertices[0][1];
    for (const Collision::Vec3f& v : vertices)
    {
        minY = std::min(minY, v[1]);
        maxY = std::max(maxY, v[1]);
    }
    const Collision::Vec3f centre = convex->getCentre();

    int used = 0;
    for (const SCandidate& c : candidates)
    {
        if (used >= kInstancesPerBlock)
            break;
        const STreeRecord& t = block.trees[static_cast<size_t>(c.tree)];
        float yaw = 0, tilt = 0, sway = 0;
        bool hasPose = false;
        // The range test lets both trees with index -1 and indices past the table go on without a
        // pose. A broken tree is skipped before an instance is taken, so the next candidate gets
        // its place.
        if (rotations && t.rotation >= 0 && t.rotation < rotations->size())
        {
            if (MissionManagerSpace::SDBTreeRotations::unpack(rotations->getAngle(t.rotation), yaw, tilt, sway))
                continue; // a broken tree lies on the ground
            hasPose = true;
        }
        Collision::CForestConvexInstance* instance = block.instances[static_cast<size_t>(used++)];
        const double wx = cornerX + t.x / 32.0, wz = cornerZ + t.z / 32.0;
        const double base[3] = {wx, groundHeight(wx, wz), wz};
        STouchedTree touched{static_cast<int16_t>(block.column), static_cast<int16_t>(block.row), t.rotation};
        if (block.touchedCount < kInstancesPerBlock)
            block.touched[static_cast<size_t>(block.touchedCount++)] = touched;
        // Ties the instance to its tree, so that treeOfPart can name the tree from a contact's hit
        // part.
        instance->setUserValue(packOwner(touched));

        float r[3][3];
        tiltMatrix(hasPose ? yaw : 0.0f, hasPose ? tilt : 0.0f, r);
        // Multiplies a row vector by the matrix, so row j of r is where the tree's own axis j ends
        // up.
        auto rotate = [&r](const float v[3], float out[3]) {
            for (int j = 0; j < 3; ++j)
                out[j] = v[0] * r[0][j] + v[1] * r[1][j] + v[2] * r[2][j];
        };
        const float treeHeight = t.height / 32.0f;
        // Stretches the template to the tree's height: a template 10 m high and a tree of 15 m
        // give 1.5. A flat template gives 0 rather than a division by zero.
        const float a = maxY != minY ? treeHeight / (maxY - minY) : 0.0f;
        // Records hold 32 units per metre, so a width of 15 m gives a factor of 1. The lower bound
        // of 0.2 takes over below 3 m.
        const float b = std::max(t.width / 480.0f, 0.2f);
        if (a > 0.01f)
        {
            const std::vector<Collision::SConvexFace>& faces = convex->faces();
            for (size_t i = 0; i < faces.size() && i < instance->m_vWorldFaceNormals.size(); ++i)
            {
                const Collision::Vec3f& n = faces[i].normal;
                // Normals scale by the inverse of the shape's factors. For b across and a upward
                // that is 1/b and 1/a, which times a * b gives a across and b upward. With a = 2
                // and b = 1 the normal (0.6, 0.8, 0) becomes (1.2, 0.8, 0), or about (0.83, 0.55,
                // 0) at unit length: a taller slope is steeper.
                float s[3] = {a * n[0], b * n[1], a * n[2]};
                const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
                if (length > 0)
                    for (float& x : s)
                        x /= length;
                float w[3];
                rotate(s, w);
                instance->m_vWorldFaceNormals[i] = Collision::Vec3f(w[0], w[1], w[2]);
            }
            for (size_t i = 0; i < convex->edges().size() && i < instance->m_vWorldEdgeNormals.size(); ++i)
            {
                const Collision::Vec3f& n = convex->edges()[i].normal;
                const float s[3] = {n[0], n[1], n[2]};
                float w[3];
                rotate(s, w);
                instance->m_vWorldEdgeNormals[i] = Collision::Vec3f(w[0], w[1], w[2]);
            }
        }
        // The upper half of the template is the crown, widened to the
        // tree's width; the lower half is the trunk.
        const float crown = (minY + maxY) * 0.5f;
        // The crown is told by the template's height before stretching. Heights are stretched from
        // minY, so the lowest vertex keeps its level and the tree does not sink into or rise off
        // the ground.
        for (size_t i = 0; i < vertices.size() && i < instance->m_vWorldVertices.size(); ++i)
        {
            const Collision::Vec3f& v = vertices[i];
            const bool top = v[1] > crown;
            const float local[3] = {top ? v[0] * b : v[0], minY + (v[1] - minY) * a, top ? v[2] * b : v[2]};
            float w[3];
            rotate(local, w);
            instance->m_vWorldVertices[i] = Collision::Vec3d(base[0] + w[0], base[1] + w[1], base[2] + w[2]);
        }
        // Half the tree's height in metres, as 64 is twice the 32 units per metre: 320 units are
        // 10 m and give 5. The centre is rotated with the tree, so a leaning tree's position
        // follows its trunk.
        const float offset[3] = {centre[0], t.height / 64.0f, centre[2]};
        float w[3];
        rotate(offset, w);
        instance->setPosition(Collision::Vec3d(base[0] + w[0], base[1] + w[1], base[2] + w[2]));
        // The instance may have stood for another tree until now, so contacts kept from its last
        // pose no longer apply.
        instance->resetContactCache();
        instance->setRadius(t.height / 64.0f);
        m_vNearTrees.push_back(instance);
    }
}

// Leans the tree towards a heading without spinning it about its trunk: turn back the heading,
// tilt about z, turn forward again. The up axis becomes (sin tilt * cos yaw, cos tilt, sin tilt *
// sin yaw), so yaw 0 with a tilt of 90 degrees lays the tree along +x, and a tilt of 0 gives the
// identity for any yaw.
void CForestBody::tiltMatrix(float yaw, float tilt, float out[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = i == j ? 1.0f : 0.0f;
    if (yaw == 0 && tilt == 0)
        return;
    const float ca = std::cos(yaw), sa = std::sin(yaw), cb = std::cos(tilt), sb = std::sin(tilt);
    const float y[3][3] = {{ca, 0, -sa}, {0, 1, 0}, {sa, 0, ca}};
    const float z[3][3] = {{cb, -sb, 0}, {sb, cb, 0}, {0, 0, 1}};
    float yz[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            yz[i][j] = y[i][0] * z[0][j] + y[i][1] * z[1][j] + y[i][2] * z[2][j];
    // R = Y Z Y^T.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = yz[i][0] * y[j][0] + yz[i][1] * y[j][1] + yz[i][2] * y[j][2];
}

// Reverses packOwner. A value without bits from 48 up does not name a tree, and out is then left
// unchanged.
bool CForestBody::treeOfPart(const Collision::CConvexInstance* part, STouchedTree& out) const
{
    if (!part)
        return false;
    const uint64_t v = part->getUserValue();
    if (!(v >> 48))
        return false;
    out.column = static_cast<int16_t>(v & 0xFFFF);
    out.row = static_cast<int16_t>((v >> 16) & 0xFFFF);
    out.rotation = static_cast<int16_t>((v >> 32) & 0xFFFF);
    return true;
}

uint16_t CForestBody::collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max)
{
    if (!other || !m_bHasTrees)
        return 0;
    const double* p = other->getPosition();
    // A body whose position is kTreeReach or more above the ground is turned away before the
    // costlier part tests.
    if (p[1] - groundHeight(p[0], p[2]) >= kTreeReach)
        return 0;
    const uint16_t count = CPhysicsBody::collideWith(other, contacts, max);
    // Marks the contacts as coming from trees, for whoever reads them later.
    for (uint16_t i = 0; i < count; ++i)
        contacts[i].m_uFlags |= kTreeContactFlag;
    return count;
}

// Walks the segment from its start in pieces of 25 m and stops after the first piece with a hit:
// 60 m are tested as 0 to 25, 25 to 50 and 50 to 60. Hits within a piece follow the order of the
// trees by distance from its middle, not the order along the segment. The near-tree list is left
// as the last gathering made it.
uint16_t CForestBody::intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max,
                                       float, int8_t flag)
{
    if (!m_bHasTrees || !from || !to || !hits || max < 1)
        return 0;
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Refuses a zero or NaN length as well as an infinite one, which could not be divided by or
    // walked to its end.
    if (!(length > 0) || !std::isfinite(length))
        return 0;
    for (double& x : d)
        x /= length;
    double s = 0;
    double previous[3] = {from[0], from[1], from[2]};
    double g0 = groundHeight(from[0], from[2]);
    int32_t written = 0;
    while (true)
    {
        const double next = std::min(s + kSegmentPiece, length);
        const double point[3] = {from[0] + d[0] * next, from[1] + d[1] * next, from[2] + d[2] * next};
        const double g1 = groundHeight(point[0], point[2]);
        // A piece with both ends at kTreeReach or higher above the ground is passed over without
        // gathering trees.
        if (previous[1] - g0 < kTreeReach || point[1] - g1 < kTreeReach)
        {
            const double middle[3] = {(previous[0] + point[0]) * 0.5, (previous[1] + point[1]) * 0.5,
                                      (previous[2] + point[2]) * 0.5};
            collectNearTrees(middle);
            const Collision::Vec3d a(previous[0], previous[1], previous[2]), b(point[0], point[1], point[2]);
            for (Collision::CConvexInstance* tree : m_vNearTrees)
            {
                if (written >= max)
                    break;
                Collision::Vec3d points[kHitsPerTree];
                Collision::Vec3d normals[kHitsPerTree];
                // Limits the hits to both the local arrays and the room left in the caller's; the
                // returned count is clamped again so that the copy stays within them.
                const int room = std::min(kHitsPerTree, max - written);
                const int found = std::min(tree->intersectSegment(a, b, points, normals, room, flag), room);
                for (int k = 0; k < found; ++k)
                {
                    SContactPoint& hit = hits[written++];
                    hit = SContactPoint{};
                    for (int i = 0; i < 3; ++i)
                    {
                        hit.m_Point[i] = points[k][i];
                        hit.m_Normal[i] = static_cast<float>(normals[k][i]);
                    }
                    // The part is the shared instance, so the tree behind it should be read
                    // through treeOfPart before the next gathering poses it anew.
                    hit.m_pHitPart = tree;
                    hit.m_pHitBody = this;
                }
            }
        }
        if (next >= length || written > 0)
            break;
        s = next;
        for (int i = 0; i < 3; ++i)
            previous[i] = point[i];
        // The end of this piece is the start of the next, so its ground height is carried over
        // instead of being looked up twice.
        g0 = g1;
    }
    return static_cast<uint16_t>(written);
}

// Sphere queries report no trees.
uint16_t CForestBody::intersectSphere(const double*, float, SContactPoint*, int32_t) { return 0; }
} // namespace SimulationSystem
