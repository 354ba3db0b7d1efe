#pragma once
// The one static world object that stands for every tree of the map. The
// forest database knows where trees grow; the forest body turns the trees
// near a tested point into collision geometry on demand (a cache of 256 map
// blocks, a quadtree per block, four reusable tree instances per block),
// answers segment tests against trees, lets pushed trees lean, break and
// fall, replicates the breaks in its static state, and hands out the
// energy loss of bullets crossing the forest.
#include "world/StaticBody.h"

#include "collision/ConvexInstance.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
class CDBForest;
class CRoadDatabase;
class DBLandscape;
struct SDBTreeRotations;
} // namespace MissionManagerSpace

namespace SimulationSystem
{
class CForestBody : public CStaticBody
{
public:
    static constexpr int kBlockCount = 256;
    static constexpr int kMaxTrees = 1024;
    static constexpr int kInstancesPerBlock = 4;
    // A quadtree node with five or more trees splits into quadrants, but
    // trees at one spot would split it without end: at this depth, or when
    // a quadrant would be narrower than the minimum size (m), the node
    // stays a leaf with every tree it holds.
    static constexpr int kMaxQuadDepth = 10;
    static constexpr float kMinQuadSize = 0.5f;
    static constexpr int kSplitCount = 5;
    // Bodies and segment pieces this high above the ground meet no tree (m).
    static constexpr double kTreeReach = 25.0;
    static constexpr float kNearTreeHalfSide = 20.0f;
    // Debris items the forest may have made in the last ticks before it
    // refuses more; one more is allowed per tick.
    static constexpr int16_t kDebrisBudget = 8;
    static constexpr int32_t kDebrisSoundTicks = 26;
    static constexpr float kDebrisSpeed2 = 225.0f; // 15 m/s squared
    static constexpr int32_t kTreeLife = 300;      // ticks a motion lives after its last contact
    static constexpr float kBreakTilt = 0.61086524f;   // 35 degrees
    static constexpr float kFallenTilt = 1.3962635f;   // 80 degrees
    static constexpr float kYawUnit = 0.0061419216f;   // 2 pi / 1023 rad
    static constexpr float kReplayWindow = 3.0f;       // s: a break newer than this falls here
    static constexpr uint16_t kNewBlockBit = 0x4000;
    // The flag a tree contact carries (bit 2).
    static constexpr uint8_t kTreeContactFlag = 0x04;
    // The item size of every batch item the forest makes.
    static constexpr uint32_t kTrashItemSize = 112;

    // One tree of a block: position from the block's corner, height and
    // width, all in 1/32 m; the tree's rotation index, -1 for a seeded tree.
    struct STreeRecord
    {
        int16_t x = 0;
        int16_t z = 0;
        int16_t height = 0;
        int16_t width = 0;
        int16_t rotation = -1;
    };
    struct STouchedTree
    {
        int16_t column = 0;
        int16_t row = 0;
        int16_t rotation = -1;
    };
    // A quadtree node over world metres. A leaf names its trees as a run of
    // the block's leaf list (four at most, unless the depth limit made it).
    struct SQuadNode
    {
        float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
        int16_t firstTree = 0;
        int16_t treeCount = 0;
        std::array<int16_t, 4> children = {-1, -1, -1, -1};
        uint8_t childCount = 0;
    };
    struct SForestBlock
    {
        int32_t column = -1;
        int32_t row = -1;
        int32_t dbColumn = -1;
        int32_t dbRow = -1;
        float size = 0;
        std::array<STreeRecord, kMaxTrees> trees;
        std::array<STouchedTree, kInstancesPerBlock> touched;
        int16_t treeCount = 0;
        int16_t seededCount = 0;
        int16_t touchedCount = 0;
        std::array<Collision::CForestConvexInstance*, kInstancesPerBlock> instances = {};
        // The root is the last node.
        std::vector<SQuadNode> quad;
        std::vector<int16_t> leafTrees;
    };
    // A tree: block column, block row, rotation index; ordered in that order.
    struct STreeKey
    {
        int16_t column = 0;
        int16_t row = 0;
        int16_t rotation = 0;
        bool operator<(const STreeKey& o) const
        {
            if (column != o.column)
                return column < o.column;
            if (row != o.row)
                return row < o.row;
            return rotation < o.rotation;
        }
        bool operator==(const STreeKey& o) const = default;
    };
    // One leaning or falling tree.
    struct STreeMotion
    {
        float strength = 0.1f;
        float inertia = 0.22f;
        int32_t packedBlock = 0; // row << 16 | column as 16 bits
        int32_t rotation = 0;
        float omega[3] = {0, 0, 0};
        float smoothedOmega[3] = {0, 0, 0};
        uint8_t broken = 0;
        float fallYaw = 0;
        double base[3] = {0, 0, 0};
        float torque[3] = {0, 0, 0};
        int16_t contacts = 0;
        int32_t life = kTreeLife;
    };
    // One broken tree as it is replicated: its fall yaw in units of 2 pi / 1023
    // and the mission's time of the break.
    struct SBrokenTree
    {
        int16_t column = 0;
        int16_t row = 0;
        int32_t rotation = 0;
        int16_t yaw = 0;
        float time = 0;
    };

    CForestBody(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CForestBody() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void update(float dt) override;
    void networkUpdate(float timeStep, float delay) override;
    float getRadius(bool hitImage) const override;
    const std::vector<Collision::CConvexInstance*>* getHitParts() const override { return getVisualParts(); }
    const std::vector<Collision::CConvexInstance*>* getVisualParts() const override;
    // The image update of a body is here the near-tree collection at centre.
    void updateImages(const double centre[3], float radius, const float offset[3]) override;
    uint16_t collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max) override;
    bool onContact(SContactPoint& contact) override;
    uint16_t intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max, float length,
                              int8_t flag) override;
    uint16_t intersectSphere(const double centre[3], float radius, SContactPoint* hits, int32_t max) override;
    // (rebound, friction) of a tree contact.
    void getContactCoefficients(const void* part, const void* contact, float* out) const override;
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    const SEnergyLoss* getHitEnergyLoss(const SHitRecord* hit) const override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CForestBody"; }

    // The block (column, row) from the cache, built when missing; null for
    // a negative index. The block moves to the front of the use order.
    SForestBlock* getBlock(int32_t column, int32_t row);
    void collectNearTrees(const double point[3]);
    // Rebound and friction of a contact with a tree part.
    void getContactMaterial(const Collision::CConvexInstance* part, const SContactPoint* contact,
                            float out[2]) const;
    // The contact's height as a fraction of the tree's, 0..1.
    float getContactHeightFraction(const Collision::CConvexInstance* part, const double point[3]) const;
    // Of the tree with that rotation index in the block.
    float getTreeStrength(const SForestBlock& block, int32_t rotation) const;
    void stepFallingTrees(float dt);
    static void tiltMatrix(float yaw, float tilt, float out[3][3]);
    // The blocks whose rectangle the query meets: indices of leaves.
    void queryQuadTree(const SForestBlock& block, const float rect[4], std::vector<int16_t>& leaves) const;

    const std::vector<int16_t>& getUseOrder() const { return m_vUseOrder; }
    const std::map<STreeKey, STreeMotion>& getFallingTrees() const { return m_FallingTrees; }
    const std::map<STreeKey, SBrokenTree>& getBrokenTrees() const { return m_BrokenTrees; }
    int16_t getDebrisBudget() const { return m_iDebrisBudget; }
    float getGradientPower() const { return m_fGradientPower; }
    float getEnergyLossHeight() const { return m_fEnergyLossHeight; }
    const SForestBlock& getCachedBlock(int index) const { return *m_vBlocks[static_cast<size_t>(index)]; }

private:
    // Deletes every cached block's tree instances and clears their places.
    void releaseTreeInstances();
    void buildBlock(SForestBlock& block, int32_t column, int32_t row);
    // Builds the node over rect; its index, or -1 when it holds no tree.
    int32_t buildQuadNode(SForestBlock& block, const float rect[4], int depth);
    void setupNearTrees(const double point[3], SForestBlock& block);
    // The tree an instance stands for; false when it has no owner record.
    bool treeOfPart(const Collision::CConvexInstance* part, STouchedTree& out) const;
    float groundHeight(double x, double z) const;
    STreeMotion* findOrMakeMotion(const STreeKey& key);
    void stepTreeMotion(const STreeKey& key, STreeMotion& motion, MissionManagerSpace::SDBTreeRotations& rotations,
                        float dt);
    void breakTree(const STreeKey& key, STreeMotion& motion, float yaw, bool broken);
    // A batch item at the point with the velocity and a spread of 1.
    void makeTrashItem(const std::string& name, const double point[3], const float velocity[3]);
    bool getMissionStamp(float& seconds) const;

    std::vector<std::unique_ptr<SForestBlock>> m_vBlocks;
    std::vector<int16_t> m_vUseOrder;
    std::vector<Collision::CConvexInstance*> m_vNearTrees;
    MissionManagerSpace::CDBForest* m_pForest = nullptr;
    const MissionManagerSpace::CRoadDatabase* m_pRoads = nullptr;
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    float m_fGradientPower = 0.1f;
    float m_fEnergyLossHeight = 3.0f;
    std::string m_sDebrisBatch;
    std::string m_sDebrisSoundBatch;
    std::string m_sBreakSoundBatch;
    int16_t m_iDebrisBudget = 0;
    std::map<int32_t, int32_t> m_RecentlyHit; // body id to the tick of its debris sound
    std::map<STreeKey, STreeMotion> m_FallingTrees;
    std::map<STreeKey, SBrokenTree> m_BrokenTrees;
    SEnergyLoss m_DefaultLoss;
    mutable SEnergyLoss m_EnergyLoss;
    bool m_bHasTrees = false; // a convex set with a tree shape
};
} // namespace SimulationSystem
