#include "world/BlockType.h"

namespace SimulationSystem
{
SBlockType::SBlockType()
{
    for (int i = 0; i < kSlotCount; ++i)
    {
        recency[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        slots[static_cast<size_t>(i)].tree = &tree;
    }
}

void SBlockType::moveToFront(int position)
{
    const uint8_t index = recency[static_cast<size_t>(position)];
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
    return slots[recency[0]];
}

SBlockSlot* SBlockType::peekSlot(int32_t staticId)
{
    for (SBlockSlot& slot : slots)
        if (slot.staticId == staticId)
            return &slot;
    return nullptr;
}
} // namespace SimulationSystem
