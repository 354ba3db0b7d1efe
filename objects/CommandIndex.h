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
#include <vector>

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

    // The places' array (what a look-up reads besides the keys), for the
    // caches to be asked for it ahead: null for none.
    const int16_t* placesData() const { return m_pPlaces.get(); }
    size_t placesBytes() const { return m_pPlaces ? (size_t{1} << m_iPlaceBits) * sizeof(int16_t) : 0; }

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

// Where a body's writes of one tick found their entries, in the order they
// came. A tick writes mostly the same commands in the same order, so the
// k-th write of a tick looks first where the k-th write of the tick before
// found its entry: one read of the key there tells whether it still is (an
// insert moves the entries after it). A write the tick before made and this
// one does not is stepped over; a write it did not make is looked up and
// leaves the order as it was. A tick that missed often records its order
// again in the next, and so does the first tick after an insert moved the
// entries the order found. A body's writes come from its own tick, one at
// a time.
class CCommandWritePlaces
{
public:
    // The tick's first write comes next; layout counts the inserts into
    // the table so far.
    void restart(uint32_t layout)
    {
        if (m_uMisses > m_Places.size() / 4 + 2 || layout != m_uLayout)
        {
            m_Places.clear();
            m_uLayout = layout;
        }
        m_uNext = 0;
        m_uMisses = 0;
    }

    // The index of id among keys[0..count) for the next write when it is
    // where the same write of the tick before found it, else -1 (and
    // nothing changes: find answers).
    int findWhereItWas(int32_t id, const int32_t* keys, int count)
    {
        const size_t k = m_uNext;
        if (k >= m_Places.size())
            return -1;
        const int place = m_Places[k];
        if (place >= count || keys[place] != id)
            return -1;
        m_uNext = static_cast<uint16_t>(k + 1);
        return place;
    }

    // The index of id among keys[0..count) for the next write, or -1.
    int find(int32_t id, const int32_t* keys, int count, const CCommandIndex& index)
    {
        const size_t k = m_uNext;
        const size_t places = m_Places.size();
        if (k < places)
        {
            const int place = m_Places[k];
            if (place < count && keys[place] == id)
            {
                m_uNext = static_cast<uint16_t>(k + 1);
                return place;
            }
            if (k + 1 < places)
            {
                const int after = m_Places[k + 1];
                if (after < count && keys[after] == id)
                {
                    m_uNext = static_cast<uint16_t>(k + 2);
                    return after;
                }
            }
            if (m_uMisses < UINT16_MAX)
                ++m_uMisses;
            return index.find(id, keys, count);
        }
        const int found = index.find(id, keys, count);
        if (places < kMostPlaces)
        {
            m_Places.push_back(placeOf(found));
            m_uNext = static_cast<uint16_t>(places + 1);
        }
        return found;
    }

    const uint16_t* data() const { return m_Places.data(); }
    size_t size() const { return m_Places.size(); }

private:
    static constexpr uint16_t kNoPlace = 0xFFFF;
    // Writes of a tick past this many are looked up every time.
    static constexpr size_t kMostPlaces = 1024;

    static uint16_t placeOf(int found)
    {
        return found >= 0 && found < kNoPlace ? static_cast<uint16_t>(found) : kNoPlace;
    }

    std::vector<uint16_t> m_Places;
    // The next stays within kMostPlaces + 1, the misses are held at most.
    uint16_t m_uNext = 0;
    uint16_t m_uMisses = 0;
    // The inserts into the table when the order was last recorded afresh.
    uint32_t m_uLayout = 0;
};
} // namespace SimulationSystem
