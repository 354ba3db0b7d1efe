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
#include <cstdint>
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

    // The table took an insert: the block firsts are made again when needed.
    void tableChanged() { m_bStale = true; }

private:
    void rebuild(const int32_t* keys, int count) const
    {
        m_Firsts.clear();
        for (int i = 0; i < count; i += kBlock)
            m_Firsts.push_back(keys[i]);
        m_bStale = false;
    }

    mutable std::vector<int32_t> m_Firsts;
    mutable bool m_bStale = true;
};
} // namespace SimulationSystem
