#pragma once
// The sphere tree of a block type and the per-placement world spheres.
// A type's leaves come first, one per part in the order of its first
// placement's instances; each merge of the two nearest clusters appends one
// inner node, so the root is the last node once the tree is complete.
//
// Hand-off: the tree builder's worker alone writes a type's node list while
// the type is not ready; the simulation thread reads it only after seeing
// the ready byte (release store, acquire load).
#include <atomic>
#include <cstdint>
#include <vector>

namespace Collision
{
class CConvexInstance;
class CConvexSet;
} // namespace Collision

namespace SimulationSystem
{
struct STreeNode
{
    float centre[3] = {0, 0, 0}; // body frame
    float radius = 0;
    int16_t part = -1;        // part index of a leaf, -1 for an inner node
    int16_t firstChild = -1;  // inner nodes only
    int16_t secondChild = -1; // inner nodes only
};

// The sphere enclosing two: when the smaller does not lie inside the larger,
// the sphere spanning their far sides on the line through both centres,
// else the larger itself.
void mergeTreeSpheres(const float a[3], float ra, const float b[3], float rb, float centre[3], float& radius);

// The node list of one block type and its ready byte.
struct SBlockTree
{
    std::vector<STreeNode> nodes;
    std::atomic<uint8_t> ready{0};

    bool isReady() const { return ready.load(std::memory_order_acquire) != 0; }
    void markReady() { ready.store(1, std::memory_order_release); }
};

// One tree being built; finished records serve again for later types.
struct STreeJob
{
    static constexpr int kMergesPerStep = 20;

    SBlockTree* type = nullptr;
    std::vector<int16_t> active; // node indices of the clusters left

    // Up to kMergesPerStep merges; false once the type is complete (its
    // ready byte set) or when the job has no type.
    bool step();
};

struct SWorldSphere
{
    float centre[3] = {0, 0, 0};
    float radius = 0; // 0: nothing below this node is active
};

// One placement of a block type's geometry.
struct SBlockSlot
{
    int32_t staticId = -1; // -1 while free
    Collision::CConvexSet* set = nullptr;
    float localCentre[3] = {0, 0, 0};
    float radius = 0;
    double worldCentre[3] = {0, 0, 0};
    const SBlockTree* tree = nullptr;
    std::vector<SWorldSphere> worldSpheres; // one per tree node
    int32_t worldTreeTick = -1;             // the set's update tick at the last refresh

    // Whether the world spheres match the set's current placement.
    bool worldTreeCurrent() const;
    // Recomputes the world spheres when the set moved since and the tree is ready.
    void refreshWorldTree();
    // Appends the instances whose world spheres reach the query sphere,
    // descending from `node` (the root: the last node).
    void collectParts(int node, std::vector<Collision::CConvexInstance*>& result, const double centre[3],
                      float radius) const;
    // The same parts as their indices in the set, in the tree's order.
    void collectPartIndices(int node, std::vector<int16_t>& result, const double centre[3], float radius) const;
    // The root's world sphere, or null without a current tree.
    const SWorldSphere* rootSphere() const;

private:
    void computeWorldSphere(int node);
};
} // namespace SimulationSystem
