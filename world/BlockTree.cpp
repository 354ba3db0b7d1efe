/*
 * Clusters a block type's part spheres into a binary tree and uses it to find the parts of a
 * placement near a point. A job merges the nearest clusters until one is left, then sets the ready
 * byte. After that a slot can rebuild its world spheres from the instances' current positions,
 * once per update tick of its set, and queries descend through them. Queries do not refresh by
 * themselves, so refreshWorldTree has to run first.
 */
#include "world/BlockTree.h"

#include <cmath>

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

namespace SimulationSystem
{
namespace
{
float distance3(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

void mergeTreeSpheres(const float a[3], float ra, const float b[3], float rb, float centre[3], float& radius)
{
    const float d = distance3(a, b);
    const bool bLarger = ra < rb;
    const float rLarge = bLarger ? rb : ra;
    const float rSmall = bLarger ? ra : rb;
    // False when the smaller sphere lies inside the larger. Otherwise p and q are the far ends:
    // centres 0 and 10 with radii 2 and 3 give ends -2 and 13, so centre 5.5 and radius 7.5.
    if (d + rSmall > rLarge)
    {
        float p[3], q[3];
        for (int k = 0; k < 3; ++k)
        {
            const float v = (a[k] - b[k]) / d; // d > 0 here: equal centres never get this far
            p[k] = a[k] + v * ra;
            q[k] = b[k] - v * rb;
            centre[k] = (p[k] + q[k]) / 2;
        }
        radius = distance3(p, q) / 2;
        return;
    }
    const float* c = bLarger ? b : a;
    for (int k = 0; k < 3; ++k)
        centre[k] = c[k];
    radius = rLarge;
}

bool STreeJob::step()
{
    for (int merges = 0;;)
    {
        // Also reached at once by a type with one leaf or none, which becomes ready without any
        // merge.
        if (active.size() < 2)
        {
            if (type)
                type->markReady();
            return false;
        }
        if (!type)
            return false;
        std::vector<STreeNode>& nodes = type->nodes;
        size_t bestI = 0, bestJ = 1;
        float best = 1e10f;
        // Each merge compares every pair left, so its cost grows with the square of the cluster
        // count; this is why a step is limited to kMergesPerStep merges.
        for (size_t i = 0; i < active.size(); ++i)
            for (size_t j = i + 1; j < active.size(); ++j)
            {
                const float d = distance3(nodes[static_cast<size_t>(active[i])].centre,
                                          nodes[static_cast<size_t>(active[j])].centre);
                if (d < best)
                {
                    best = d;
                    bestI = i;
                    bestJ = j;
                }
            }
        STreeNode inner;
        inner.firstChild = active[bestI];
        inner.secondChild = active[bestJ];
        inner.part = -1;
        const STreeNode& a = nodes[static_cast<size_t>(inner.firstChild)];
        const STreeNode& b = nodes[static_cast<size_t>(inner.secondChild)];
        mergeTreeSpheres(a.centre, a.radius, b.centre, b.radius, inner.centre, inner.radius);
        // Appending may reallocate the list and invalidate a and b, so the merged sphere must be
        // complete by now.
        nodes.push_back(inner);
        // bestJ is always above bestI, so erasing it leaves bestI's position valid for the new
        // node.
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(bestJ));
        // Node indices are 16-bit. A full tree of n leaves has 2n - 1 nodes, so 16384 leaves are
        // the most that fit.
        active[bestI] = static_cast<int16_t>(nodes.size() - 1);
        // True even if this merge left a single cluster: 21 leaves need 20 merges, and the
        // following call marks the type ready.
        if (++merges >= kMergesPerStep)
            return true;
    }
}

bool SBlockSlot::worldTreeCurrent() const
{
    return set && tree && tree->isReady() && worldTreeTick == set->getUpdateTick();
}

void SBlockSlot::refreshWorldTree()
{
    if (!set || !tree || worldTreeTick == set->getUpdateTick() || !tree->isReady())
        return;
    worldTreeTick = set->getUpdateTick();
    worldSpheres.resize(tree->nodes.size());
    // Starting at the last node, the root, the recursion reaches every node and fills children
    // before their parent.
    if (!tree->nodes.empty())
        computeWorldSphere(static_cast<int>(tree->nodes.size()) - 1);
}

void SBlockSlot::computeWorldSphere(int node)
{
    const STreeNode& n = tree->nodes[static_cast<size_t>(node)];
    SWorldSphere& out = worldSpheres[static_cast<size_t>(node)];
    if (n.part >= 0)
    {
        out = SWorldSphere();
        if (const Collision::CConvexInstance* part = set->instance(n.part))
        {
            const Collision::Vec3d p = part->getPosition();
            for (int k = 0; k < 3; ++k)
                out.centre[k] = static_cast<float>(p[k]);
            // A part without faces gets radius 0, which removes it from its ancestors' spheres and
            // from queries.
            out.radius = part->hasFaces() ? n.radius : 0.0f;
        }
        return;
    }
    computeWorldSphere(n.firstChild);
    computeWorldSphere(n.secondChild);
    const SWorldSphere& a = worldSpheres[static_cast<size_t>(n.firstChild)];
    const SWorldSphere& b = worldSpheres[static_cast<size_t>(n.secondChild)];
    SWorldSphere merged;
    // Only live children count; merging an empty one would stretch the sphere towards a
    // meaningless centre.
    if (a.radius > 0 && b.radius > 0)
        mergeTreeSpheres(a.centre, a.radius, b.centre, b.radius, merged.centre, merged.radius);
    else if (a.radius > 0)
        merged = a;
    else if (b.radius > 0)
        merged = b;
    out = merged;
}

const SWorldSphere* SBlockSlot::rootSphere() const
{
    return worldTreeCurrent() && !worldSpheres.empty() ? &worldSpheres.back() : nullptr;
}

void SBlockSlot::collectParts(int node, std::vector<Collision::CConvexInstance*>& result, const double centre[3],
                              float radius) const
{
    std::vector<int16_t> indices;
    collectPartIndices(node, indices, centre, radius);
    // The extra room spares a reallocation on each call when many slots append to one list: 80
    // entries plus 20 new ones reserve 126.
    if (result.capacity() < result.size() + indices.size())
        result.reserve(result.size() + indices.size() + result.size() / 8 + 16);
    for (const int16_t index : indices)
        if (Collision::CConvexInstance* part = set->instance(index))
            result.push_back(part);
}

void SBlockSlot::collectPartIndices(int node, std::vector<int16_t>& result, const double centre[3], float radius) const
{
    // Also covers a slot never refreshed and an empty tree, whose root index would be -1.
    if (node < 0 || static_cast<size_t>(node) >= worldSpheres.size())
        return;
    const SWorldSphere& sphere = worldSpheres[static_cast<size_t>(node)];
    if (!(sphere.radius > 0))
        return;
    const STreeNode& n = tree->nodes[static_cast<size_t>(node)];
    // A live leaf is taken before the distance test, so being reached through its parent's sphere
    // is enough.
    if (n.part >= 0)
    {
        result.push_back(n.part);
        return;
    }
    const double dx = sphere.centre[0] - centre[0], dy = sphere.centre[1] - centre[1],
                 dz = sphere.centre[2] - centre[2];
    // Spheres that merely touch do not count as reaching each other.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) >= static_cast<double>(sphere.radius) + radius)
        return;
    collectPartIndices(n.firstChild, result, centre, radius);
    collectPartIndices(n.secondChild, result, centre, radius);
}
} // namespace SimulationSystem
