/*
 * Keeps a block type's placements in a fixed set of slots that share one tree, with the slot
 * indices ordered from most to least recently used. A lookup through findSlot renews a slot's
 * place, and takeLeastRecent hands out the one at the back for reuse.
 */
#include "world/BlockType.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

namespace SimulationSystem
{
SBlockType::SBlockType()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        recency[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        // Slots point into this object, so it has to stay at its address.
        slots[static_cast<size_t>(i)].tree = &tree;
    }
}

void SBlockType::moveToFront(int position)
{
    const uint8_t index = recency[static_cast<size_t>(position)];
    // Example: order 3, 1, 4, 0 with position 2 becomes 4, 3, 1, 0.
    for (int i = position; i > 0; --i)
        recency[static_cast<size_t>(i)] = recency[static_cast<size_t>(i) - 1];
    recency[0] = index;
}

SBlockSlot* SBlockType::findSlot(int32_t staticId)
{
    for (int k = 0; k < kSlotCount; ++k)
        if (slots[recency[static_cast<size_t>(k)]].staticId == staticId)
        {
            moveToFront(k);
            return &slots[recency[0]];
        }
    return nullptr;
}

SBlockSlot& SBlockType::takeLeastRecent()
{
    moveToFront(kSlotCount - 1);
    // The slot still holds its former placement; the caller has to overwrite it.
    return slots[recency[0]];
}

void SBlockType::addLeaves(const Collision::CConvexSet& set)
{
    for (const Collision::CConvexInstance* part : set.instances())
    {
        const Collision::CConvex* convex = part ? part->getConvex() : nullptr;
        if (!convex)
            continue;
        STreeNode leaf;
        const Collision::Vec3f c = convex->getModelCentre();
        for (int k = 0; k < 3; ++k)
            leaf.centre[k] = c[k];
        leaf.radius = convex->getRadius();
        // The index comes from the convex, since skipped instances would shift a running count.
        leaf.part = static_cast<int16_t>(convex->getPartIndex());
        tree.nodes.push_back(leaf);
    }
}

std::string collisionFileOf(const std::string& modelFile)
{
    if (modelFile.empty() || modelFile[0] == '.')
        return std::string();
    const size_t dot = modelFile.rfind('.');
    // Only the last extension is replaced: house.v2.edm gives house.v2.col.
    return (dot == std::string::npos ? modelFile : modelFile.substr(0, dot)) + ".col";
}

SBlockSlot* SBlockType::peekSlot(int32_t staticId)
{
    // Unlike findSlot, this leaves the recency order alone.
    for (SBlockSlot& slot : slots)
        if (slot.staticId == staticId)
            return &slot;
    return nullptr;
}
} // namespace SimulationSystem
