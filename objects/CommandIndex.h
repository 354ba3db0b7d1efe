#pragma once
// A direct-mapped look-aside from command ids to their index in a body's
// command table (a sorted map searched by bisection). An entry is trusted
// only while the table still holds its id at its index: an insert shifts
// the indices behind it and merely makes their entries miss, so the cache
// never has to be told of a change. It grows with the table (at most
// kMaxSlots slots) and never on a look-up that hits.
#include <bit>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CCommandIndexCache
{
public:
    static constexpr uint32_t kMaxSlots = 4096;

    // The index of id among keys[0..count), or -1 when the cache does not
    // know it (the caller then searches and calls store).
    int find(int32_t id, const int32_t* keys, int count) const
    {
        if (m_Slots.empty())
            return -1;
        const SSlot& slot = m_Slots[slotOf(id)];
        return slot.id == id && slot.index >= 0 && slot.index < count && keys[slot.index] == id ? slot.index : -1;
    }

    // Remembers where id lies in a table of count entries.
    void store(int32_t id, int index, int count)
    {
        const uint32_t wanted = std::bit_ceil(static_cast<uint32_t>(count) * 2u);
        if (m_Slots.size() < wanted && m_Slots.size() < kMaxSlots)
        {
            m_Slots.assign(wanted < kMaxSlots ? wanted : kMaxSlots, SSlot{});
            m_uShift = 32u - static_cast<uint32_t>(std::countr_zero(static_cast<uint32_t>(m_Slots.size())));
        }
        m_Slots[slotOf(id)] = SSlot{id, index};
    }

    void clear()
    {
        m_Slots.clear();
        m_uShift = 32;
    }

private:
    struct SSlot
    {
        int32_t id = 0;
        int32_t index = -1;
    };

    size_t slotOf(int32_t id) const
    {
        // Fibonacci hashing: neighbouring ids land far apart.
        return m_uShift >= 32 ? 0 : static_cast<size_t>((static_cast<uint32_t>(id) * 0x9E3779B1u) >> m_uShift);
    }

    std::vector<SSlot> m_Slots;
    uint32_t m_uShift = 32;
};
} // namespace SimulationSystem
