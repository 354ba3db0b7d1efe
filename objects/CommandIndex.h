#pragma once
// The look-up of command ids in a body's command table, whose keys are one
// sorted array. Hundreds of ids are looked up every tick, by hundreds of
// bodies: a look-up should read few lines and run few instructions. An
// open-addressed table by a hash of the id holds the index of every key
// (at least four places per key, so that a look-up probes one or two
// places); it is made again after the table has grown (tableChanged),
// and a look-up that finds it current writes nothing, so that any number
// of readers may look up at once. A table too large for the places'
// 16-bit indices is bisected instead.
#include <algorithm>
#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CCommandIndex
{
public:
    // The index of id among keys[0..count) (ascending, no duplicates), or
    // -1 when it is not there.
    int find(int32_t id, const int32_t* keys, int count) const
    {
        if (m_bStale || count != m_iCount)
            rebuild(keys, count);
        if (!m_pPlaces)
            return bisect(id, keys, count);
        const size_t mask = (size_t{1} << m_iPlaceBits) - 1;
        for (size_t p = placeOf(id);; p = (p + 1) & mask)
        {
            const int place = m_pPlaces[p];
            if (place < 0)
                return -1;
            if (keys[place] == id)
                return place;
        }
    }

    // The table took an insert: the places are made again when needed.
    void tableChanged() { m_bStale = true; }

private:
    static constexpr int kLeastPlaceBits = 4;
    // Tables up to this many keys are hashed (their indices fit the places).
    static constexpr int kMostHashedKeys = 8191;

    size_t placeOf(int32_t id) const
    {
        return (static_cast<uint32_t>(id) * 2654435761u) >> (32 - m_iPlaceBits);
    }

    static int bisect(int32_t id, const int32_t* keys, int count)
    {
        int low = 0, high = count;
        while (low < high)
        {
            const int mid = low + (high - low) / 2;
            if (keys[mid] < id)
                low = mid + 1;
            else
                high = mid;
        }
        return low < count && keys[low] == id ? low : -1;
    }

    void rebuild(const int32_t* keys, int count) const
    {
        m_bStale = false;
        m_iCount = count;
        if (count > kMostHashedKeys)
        {
            m_pPlaces.reset();
            return;
        }
        int bits = kLeastPlaceBits;
        while ((1 << bits) < 4 * count)
            ++bits;
        if (bits != m_iPlaceBits || !m_pPlaces)
        {
            m_iPlaceBits = bits;
            m_pPlaces = std::make_unique<int16_t[]>(size_t{1} << bits);
        }
        const size_t mask = (size_t{1} << m_iPlaceBits) - 1;
        std::fill_n(m_pPlaces.get(), mask + 1, int16_t{-1});
        for (int i = 0; i < count; ++i)
        {
            size_t p = placeOf(keys[i]);
            while (m_pPlaces[p] >= 0)
                p = (p + 1) & mask;
            m_pPlaces[p] = static_cast<int16_t>(i);
        }
    }

    mutable bool m_bStale = true;
    mutable int m_iCount = 0;
    // The index of the key at each place, -1 for an empty one; null for a
    // table that is bisected.
    mutable std::unique_ptr<int16_t[]> m_pPlaces;
    mutable int m_iPlaceBits = kLeastPlaceBits;
};
} // namespace SimulationSystem
