#pragma once
// One kind of static of a block array: the statics sharing a resource id
// share its collision shape and sphere tree, and at most kSlotCount of them
// carry placed geometry at a time. The recency order lists slot indices from
// the most to the least recently used; a static that needs geometry and has
// none takes the least recently used slot.
#include <array>
#include <cstdint>
#include <string>

#include "world/BlockTree.h"

namespace SimulationSystem
{
struct SBlockType
{
    static constexpr int kSlotCount = 48;

    std::array<SBlockSlot, kSlotCount> slots;
    std::array<uint8_t, kSlotCount> recency{};
    SBlockTree tree;

    SBlockType();
    SBlockType(const SBlockType&) = delete;
    SBlockType& operator=(const SBlockType&) = delete;

    // The slot already placed for the static, moved to the front; null when
    // no slot holds it.
    SBlockSlot* findSlot(int32_t staticId);
    // The least recently used slot, moved to the front for a new placement;
    // the caller places it and gives it the static id.
    SBlockSlot& takeLeastRecent();
    // One leaf per instance of the type's first placement, in instance
    // order: the convex's model centre and radius and its part index.
    void addLeaves(const Collision::CConvexSet& set);
    // The slot of the static without touching the order, or null.
    SBlockSlot* peekSlot(int32_t staticId);

private:
    void moveToFront(int position);
};
// The collision shape file of a model: the name with its extension (or
// none) replaced by ".col"; "" for an empty name or one that starts with '.'.
std::string collisionFileOf(const std::string& modelFile);
} // namespace SimulationSystem
