#pragma once
// The collision body of the ground itself, one per mission: it places the
// landscape's ground meshes (a shape repeated over a grid of blocks) as
// convex sets around whatever is being tested, collides bodies and
// segments with them and with the terrain surface, names the ground's hit
// material, keeps up to four explosion ground marks, and owns the
// line-of-sight service with its occlusion worker thread.
#include "ballistics/BatchHost.h"

#include "objects/TypeCodes.h"

#include "world/GMeshConvex.h"
#include "world/StaticBody.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Collision
{
class CShapeSet;
}

namespace MissionManagerSpace
{
class CDBForest;
class DBLandscape;
class MissionManager;
struct SDBGroundMeshDesc;
} // namespace MissionManagerSpace

namespace SimulationSystem
{
// Line-of-sight test flags and answers.
constexpr uint8_t LOS_TEST_TERRAIN = 1;
constexpr uint8_t LOS_TEST_FOREST = 2;
constexpr uint8_t LOS_CLEAR = 0;
constexpr uint8_t LOS_BLOCKED = 1;
constexpr uint8_t LOS_UNKNOWN = 255;
constexpr uint8_t LOS_OBSTACLE_NONE = 0;
constexpr uint8_t LOS_OBSTACLE_TERRAIN = 1;
constexpr uint8_t LOS_OBSTACLE_FOREST = 2;

// Ground marks: at most this many, never two closer than 5 m.
constexpr size_t kMaxGroundMarks = 4;
// The mission-static kind of a ground mark.
constexpr int32_t GROUND_MARK_KIND = 7;

class CTerrainArray : public CStaticBody, public IGroundImages
{
public:
    // Block key of the instance made at init.
    static constexpr uint64_t kInitKey = ~0ull;
    // Ticks an unused instance waits before another block may take it.
    static constexpr int32_t kRecycleTicks = 250;

    struct SSphereNode
    {
        int16_t childA = 0; // leaf: ~(part index in the set)
        int16_t childB = -1; // -1 for a leaf
        float centre[3] = {0, 0, 0};
        float radius = 0;
    };
    // One tree per loaded shape set; leaves first in part order, the root last.
    struct SSphereTree
    {
        const Collision::CShapeSet* key = nullptr;
        std::vector<SSphereNode> nodes;
    };
    struct SMeshInstance
    {
        Collision::CConvexSet* set = nullptr;
        int32_t tick = 0;
        // Per tree node: centre relative to the origin, radius (0: none).
        std::vector<std::array<float, 4>> spheres;
        double origin[3] = {0, 0, 0};
        uint8_t present = 0;
    };
    struct SMeshSlot
    {
        const MissionManagerSpace::SDBGroundMeshDesc* desc = nullptr;
        // Key: column in the low 32 bits, row in the high 32 bits.
        std::map<uint64_t, std::unique_ptr<SMeshInstance>> instances;
    };

    // What a line test found for one request.
    struct SOcclusionAnswer
    {
        int32_t request = 0; // the request count it answers
        double hitPoint[3] = {0, 0, 0};
        uint8_t result = LOS_UNKNOWN;
        uint8_t obstacle = LOS_OBSTACLE_NONE;
    };
    // One line-of-sight cache record. The answer a poll sees changes only
    // at the first poll of a later step than the request it answers: the
    // worker's answer waits in `computed` until then, and when it has not
    // come the poll tests the line itself. So a step sees the same answers
    // however far ahead or behind the worker is.
    struct SOcclusionEntry
    {
        uint32_t key = 0;
        double lowerPosition[3] = {0, 0, 0};
        double higherPosition[3] = {0, 0, 0};
        double hitPoint[3] = {0, 0, 0};
        int32_t requestCount = 0;
        int32_t answerCount = 0; // the request count of the stored answer
        int32_t lowerId = 0;
        int32_t higherId = 0;
        int32_t lowerTick = 0;  // at the last request
        int32_t higherTick = 0;
        int32_t answerLowerTick = 0; // carried by the request whose answer is stored
        int32_t answerHigherTick = 0;
        uint8_t result = LOS_UNKNOWN;
        uint8_t obstacle = LOS_OBSTACLE_NONE;
        uint8_t flags = 0;
        // When the last request was made: the mission step and the two
        // bodies' tick counts (the poll of any later step hands it over).
        int32_t requestStep = 0;
        int32_t requestLowerTick = 0;
        int32_t requestHigherTick = 0;
        int32_t workRequest = 0; // the request the worker has taken
        SOcclusionAnswer computed;
    };
    // The worker's context. The cache mutex guards the map and its entries;
    // the wake mutex only pairs with the condition.
    struct SOcclusionContext
    {
        std::map<uint32_t, SOcclusionEntry> cache;
        std::atomic<bool> stop{false};
        // While held the worker takes no work (polls then test their lines
        // themselves).
        std::atomic<bool> held{false};
        std::condition_variable wake;
        std::mutex wakeMutex;
        std::recursive_mutex cacheMutex;
        CTerrainArray* owner = nullptr;
        // Worker passes finished; tests wait on it.
        std::atomic<uint64_t> passes{0};
    };

    CTerrainArray(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CTerrainArray() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    float getRadius(bool hitImage) const override;
    const std::vector<Collision::CConvexInstance*>* getHitParts() const override { return getVisualParts(); }
    const std::vector<Collision::CConvexInstance*>* getVisualParts() const override { return &m_vCollected; }
    // The image update of a body is here the collection near a sphere.
    void updateImages(const double centre[3], float radius, const float offset[3]) override;
    uint16_t collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max) override;
    uint16_t intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max, float length,
                              int8_t flag) override;
    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTerrainArray"; }

    // Every switched-on part whose node sphere reaches the sphere / the segment.
    void collectNearSphere(const double centre[3], float radius);
    void collectNearSegment(const double from[3], const double to[3]);

    // Ground marks (explosions).
    void addGroundMark(const char* name, const double point[3]);
    void addGroundImage(const char* image, const double position[3]) override { addGroundMark(image, position); }
    const std::vector<int32_t>& getGroundMarks() const { return m_vGroundMarks; }

    // Line of sight between two bodies (one may be both ends): 0 clear,
    // 1 blocked (hitOut, when given, takes the point), -1 (255) not known yet.
    int32_t queryLineOfSight(CPhysicsBody* a, CPhysicsBody* b, const double positionA[3], const double positionB[3],
                             double* hitOut, uint8_t flags);
    // A finished entry with its positions and obstacle kind; false while none is ready.
    bool fetchLineOfSight(CPhysicsBody* a, CPhysicsBody* b, SOcclusionEntry& recordOut, uint8_t flags);
    // Waits (at most timeoutMs) until the worker has finished a pass that
    // started after this call; false on timeout.
    bool waitForOcclusionPass(int timeoutMs);
    // Holds the worker (no work taken) or lets it go on; the answers and
    // the steps they come in stay the same either way.
    void holdOcclusionWorker(bool held);
    // The cache's size (entries are kept for the mission).
    size_t getOcclusionCacheSize();
    static uint32_t occlusionKey(int32_t lowerId, int32_t higherId, uint8_t flags);

    const std::vector<SMeshSlot>& getMeshSlots() const { return m_vSlots; }
    const std::vector<SMeshInstance*>& getCurrentInstances() const { return m_vSphereInstances; }
    const SSphereTree* findSphereTree(const Collision::CShapeSet* shapes) const;
    // The sphere tree of a list of (centre, radius) leaves, by the merge rule.
    static std::vector<SSphereNode> buildSphereTree(const std::vector<std::array<float, 4>>& leaves);

private:
    struct SQueryRegion
    {
        double centre[3] = {0, 0, 0};
        float radius = 0;
        std::vector<SMeshInstance*> instances; // the placed blocks of the region
    };

    void takeDatabases();
    const SSphereTree& sphereTreeOf(Collision::CConvexSet* set);
    void placeBlock(uint64_t key, SMeshSlot& slot, SQueryRegion& region, SQueryRegion& other);
    void updateInstanceSpheres(SMeshInstance& instance, const SSphereTree& tree, int node);
    // Re-centres region on (p, x) when the query leaves it; true when it did.
    void recentre(SQueryRegion& region, SQueryRegion& other, const double p[3], float x);
    int32_t collideBody(CPhysicsBody* body, SContactPoint* records, int32_t max);
    // Walks the region's sphere trees into the collected parts: a node
    // counts when reaches (its world centre, its radius).
    void collectParts(const SQueryRegion& region, const std::function<bool(const double*, float)>& reaches);

    static void occlusionWorker(SOcclusionContext* context);
    void occlusionPass();
    // The line test of one request, on any thread, without a lock.
    SOcclusionAnswer testLine(const double lower[3], const double higher[3], uint8_t flags, int32_t request) const;
    // The mission step of a poll (0 without a mission).
    int32_t currentStep() const;
    // Under the cache mutex (held once by lock): when the entry's last
    // request was made in an earlier step than (step, ticks), its answer
    // becomes the entry's, tested here when the worker has not brought it
    // (the lock is let go meanwhile). The entry found again after that, or
    // null when it went.
    SOcclusionEntry* handOver(uint32_t key, std::unique_lock<std::recursive_mutex>& lock, int32_t step,
                              int32_t lowerTick, int32_t higherTick);

    std::unique_ptr<CGMeshConvex> m_pMeshTemplate;
    std::map<const Collision::CShapeSet*, SSphereTree> m_SphereTrees;
    std::vector<SMeshSlot> m_vSlots;
    std::vector<Collision::CConvexInstance*> m_vCollected;
    // The two query regions keep their own block lists, so that a sphere
    // query elsewhere never leaves a cached segment region without its blocks.
    SQueryRegion m_SphereRegion;
    SQueryRegion m_SegmentRegion;
    std::vector<SMeshInstance*>& m_vSphereInstances = m_SphereRegion.instances;
    std::vector<int32_t> m_vGroundMarks;
    SOcclusionContext m_Occlusion;
    std::thread m_Worker;
    // Read by the worker too.
    std::atomic<MissionManagerSpace::CDBForest*> m_pForest{nullptr};
    std::atomic<MissionManagerSpace::DBLandscape*> m_pLandscape{nullptr};
    MissionManagerSpace::MissionManager* m_pManager = nullptr;
};
} // namespace SimulationSystem
