#pragma once
// The look-up of command ids in a body's command table, whose keys are one
// sorted array. Hundreds of ids are looked up every tick, by hundreds of
// bodies: what a look-up reads matters more than its instructions. The
// keys are taken in blocks of kBlock (one cache line of ids) and a small
// array holds the first id of each block, so that a look-up reads that
// array and one block: a body's few hundred ids take a line for the firsts
// and a line per block, which stay in the cache over a tick, where a
// bisection wanders over the whole table and a hash over many more lines.
// The block firsts are made again after the table has grown
// (tableChanged); a look-up that finds them current allocates nothing.
// In front of the blocks, a small table by a hash of the id remembers
// where an id was last found: a body writes the same ids tick after tick,
// and a remembered place, checked against the key there, takes one load
// of the keys instead of the blocks' walk.
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace SimulationSystem
{
class CCommandIndex
{
public:
    static constexpr int kBlock = 16;

    // The index of id among keys[0..count) (ascending, no duplicates), or
    // -1 when it is not there.
    int find(int32_t id, const int32_t* keys, int count) const
    {
        if (m_bStale)
            rebuild(keys, count);
        std::atomic<int16_t>& remembered = m_pPlaces[placeOf(id)];
        const int place = remembered.load(std::memory_order_relaxed);
        if (place >= 0 && place < count && keys[place] == id)
            return place;
        const int found = search(id, keys, count);
        if (found >= 0 && found <= std::numeric_limits<int16_t>::max())
            remembered.store(static_cast<int16_t>(found), std::memory_order_relaxed);
        return found;
    }

    // The table took an insert: the block firsts are made again when needed.
    void tableChanged() { m_bStale = true; }

private:
    // At least twice as many places as ids, a power of two.
    static constexpr int kLeastPlaceBits = 4;
    static constexpr int kMostPlaceBits = 15;

    size_t placeOf(int32_t id) const
    {
        return (static_cast<uint32_t>(id) * 2654435761u) >> (32 - m_iPlaceBits);
    }

    int search(int32_t id, const int32_t* keys, int count) const
    {
        const int blocks = static_cast<int>(m_Firsts.size());
        if (blocks == 0 || id < m_Firsts[0])
            return -1;
        // The last block whose first id is id or below.
        int block = 0;
        for (int step = blocks / 2; step > 0; step /= 2)
            while (block + step < blocks && m_Firsts[static_cast<size_t>(block + step)] <= id)
                block += step;
        const int first = block * kBlock;
        const int last = first + kBlock < count ? first + kBlock : count;
        int i = first;
        while (i < last && keys[i] < id)
            ++i;
        return i < last && keys[i] == id ? i : -1;
    }

    void rebuild(const int32_t* keys, int count) const
    {
        int bits = kLeastPlaceBits;
        while (bits < kMostPlaceBits && (1 << bits) < 2 * count)
            ++bits;
        if (bits != m_iPlaceBits || !m_pPlaces)
        {
            m_iPlaceBits = bits;
            m_pPlaces = std::make_unique<std::atomic<int16_t>[]>(size_t{1} << bits);
        }
        for (size_t i = 0; i < (size_t{1} << m_iPlaceBits); ++i)
            m_pPlaces[i].store(-1, std::memory_order_relaxed);
        m_Firsts.clear();
        for (int i = 0; i < count; i += kBlock)
            m_Firsts.push_back(keys[i]);
        m_bStale = false;
    }

    mutable std::vector<int32_t> m_Firsts;
    mutable bool m_bStale = true;
    // Where an id of each hash was last found (-1: nowhere yet), sized
    // with the table; relaxed, since a place read is checked against the
    // keys before it is used.
    mutable std::unique_ptr<std::atomic<int16_t>[]> m_pPlaces;
    mutable int m_iPlaceBits = kLeastPlaceBits;
};
} // namespace SimulationSystem
