#pragma once
// CQuickHashMap: the object-id map of the registry. Open addressing over a
// table of 2·B slots (B buckets, a power of two); the entries of one bucket
// form a chain threaded through the linear probe sequence from the bucket's
// home slot (2 × bucket), its last entry flagged. Clearing advances an epoch
// instead of touching the slots: a slot whose state is not above the epoch
// is empty.
//
// Slot state − epoch: bit 0 occupied, bit 1 last entry of its chain, bit 2
// deleted. The states that occur: +1 occupied, +3 occupied chain end, +4
// deleted, +6 deleted chain end. The epoch is a multiple of 8, so the flag
// bits never carry into it; at 0x40000 the states are rewritten and it
// restarts at 0.
#include "objects/QuickVector.h"

#include <cstdint>
#include <cstring>

namespace SimulationSystem
{
template <class V>
class CQuickHashMap
{
public:
    struct SSlot
    {
        uint32_t state;
        uint32_t hash;
        int32_t key;
        V value;
    };

    static constexpr uint32_t kOccupied = 1;
    static constexpr uint32_t kChainEnd = 2;
    static constexpr uint32_t kDeleted = 4;
    static constexpr uint32_t kEpochStep = 8;
    static constexpr uint32_t kEpochLimit = 0x40000;

    CQuickHashMap()
    {
        m_Tables[0].resize(2 * static_cast<int>(m_uBuckets), SSlot{});
    }
    CQuickHashMap(const CQuickHashMap&) = delete;
    CQuickHashMap& operator=(const CQuickHashMap&) = delete;

    // FNV-1a over the key's four bytes, little-endian, 32-bit arithmetic.
    static uint32_t hashKey(int32_t key)
    {
        const uint32_t bits = static_cast<uint32_t>(key);
        uint32_t hash = 0x84222325u;
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (bits >> (8 * i)) & 0xFFu;
            hash *= 0x1B3u;
        }
        return hash;
    }

    // The slot of key, or -1.
    int find(int32_t key) const
    {
        const CQuickVector<SSlot>& table = current();
        const int count = table.size();
        const uint32_t hash = hashKey(key);
        const uint32_t bucket = hash & (m_uBuckets - 1);
        const int home = static_cast<int>(2 * bucket);
        for (int i = 0; i < count; ++i)
        {
            const int index = (home + i) % count;
            const SSlot& slot = table[index];
            if (slot.state <= m_uEpoch)
                return -1;
            if ((slot.hash & (m_uBuckets - 1)) != bucket)
                continue;
            const uint32_t flags = slot.state - m_uEpoch;
            if (!(flags & kDeleted) && slot.hash == hash && slot.key == key)
                return index;
            if (flags & kChainEnd)
                return -1;
        }
        return -1;
    }

    // The value of key, or null.
    const V* lookup(int32_t key) const
    {
        const int index = find(key);
        return index < 0 ? nullptr : &current()[index].value;
    }

    // The slot of the new entry; -1 when the key is present (the entry that
    // is there stays) or the table cannot grow.
    int insert(int32_t key, const V& value)
    {
        // A chain may have a deleted slot before a live entry of the key:
        // the new entry would land in front of it and hide it.
        if (find(key) >= 0)
            return -1;
        if (m_iCount >= current().size() || (m_iLongestChain >= 2 && m_iCount >= static_cast<int>(m_uBuckets)))
            if (!rehash(m_iBits + 1))
                return -1;
        for (;;)
        {
            int passed = 0;
            const int index = place(current(), m_uBuckets, m_uEpoch, hashKey(key), key, value, passed, m_iFirst, m_iEnd,
                                    m_iCount == 0);
            if (index >= 0)
            {
                ++m_iCount;
                if (passed > m_iLongestChain)
                    m_iLongestChain = passed;
                return index;
            }
            if (index == kDuplicate || !rehash(m_iBits + 1))
                return -1;
        }
    }

    bool erase(int index)
    {
        CQuickVector<SSlot>& table = current();
        if (m_iCount == 0 || index < 0 || index >= table.size() || !isOccupied(table[index]))
            return false;
        SSlot& slot = table[index];
        const uint32_t flags = slot.state - m_uEpoch;
        const int count = table.size();
        const uint32_t bucket = slot.hash & (m_uBuckets - 1);
        const int home = static_cast<int>(2 * bucket);
        if (!(flags & kChainEnd))
            slot.state = m_uEpoch + kDeleted;
        else if (index == home)
            slot.state = m_uEpoch + kDeleted + kChainEnd;
        else
        {
            slot.state = m_uEpoch + kDeleted;
            // The chain now ends at the entry before: the first live one of
            // the bucket met walking back, else the last one met before home.
            int last = -1;
            for (int j = (index - 1 + count) % count;; j = (j - 1 + count) % count)
            {
                SSlot& other = table[j];
                if (other.state > m_uEpoch && (other.hash & (m_uBuckets - 1)) == bucket)
                {
                    last = j;
                    if (isOccupied(other))
                        break;
                }
                if (j == home)
                    break;
            }
            if (last >= 0)
                table[last].state |= kChainEnd;
        }
        --m_iCount;
        if (m_iCount == 0)
        {
            m_iFirst = m_iEnd = 0;
            return true;
        }
        if (index == m_iFirst)
            while (m_iFirst < m_iEnd && !isOccupied(table[m_iFirst]))
                ++m_iFirst;
        if (m_iEnd == index + 1)
            while (m_iEnd > m_iFirst && !isOccupied(table[m_iEnd - 1]))
                --m_iEnd;
        return true;
    }

    bool eraseKey(int32_t key) { return erase(find(key)); }

    void clear()
    {
        m_uEpoch += kEpochStep;
        m_iCount = 0;
        m_iLongestChain = 0;
        m_iFirst = 0;
        m_iEnd = 0;
        if (m_uEpoch >= kEpochLimit)
        {
            CQuickVector<SSlot>& table = current();
            for (SSlot& slot : table)
                slot.state = 0;
            m_uEpoch = 0;
        }
    }

    // Calls visit(key, value) for every entry, in slot order.
    template <class Visit> void forEach(Visit&& visit) const
    {
        const CQuickVector<SSlot>& table = current();
        for (int i = m_iFirst; i < m_iEnd; ++i)
            if (isOccupied(table[i]))
                visit(table[i].key, table[i].value);
    }

    int size() const { return m_iCount; }
    bool empty() const { return m_iCount == 0; }
    uint32_t getBucketCount() const { return m_uBuckets; }
    int getBucketBits() const { return m_iBits; }
    int getSlotCount() const { return current().size(); }
    int getLongestChain() const { return m_iLongestChain; }
    int getFirstUsed() const { return m_iFirst; }
    int getEndUsed() const { return m_iEnd; }
    uint32_t getEpoch() const { return m_uEpoch; }
    // The state of a slot relative to the epoch: 0 empty, else the flags.
    uint32_t getSlotFlags(int index) const
    {
        const SSlot& slot = current()[index];
        return slot.state <= m_uEpoch ? 0 : slot.state - m_uEpoch;
    }

private:
    static constexpr int kDuplicate = -1;
    static constexpr int kFull = -2;

    CQuickVector<SSlot>& current() { return m_Tables[m_iCurrent]; }
    const CQuickVector<SSlot>& current() const { return m_Tables[m_iCurrent]; }
    bool isOccupied(const SSlot& slot) const
    {
        return slot.state > m_uEpoch && ((slot.state - m_uEpoch) & kOccupied);
    }

    // One insertion into a table by the probe rules: the slot, kDuplicate
    // or kFull. passed counts the same-bucket entries passed over.
    static int place(CQuickVector<SSlot>& table, uint32_t buckets, uint32_t epoch, uint32_t hash, int32_t key,
                     const V& value, int& passed, int& first, int& end, bool emptyRange)
    {
        const int count = table.size();
        const uint32_t bucket = hash & (buckets - 1);
        const int home = static_cast<int>(2 * bucket);
        int previous = -1;
        passed = 0;
        for (int i = 0; i < count; ++i)
        {
            const int index = (home + i) % count;
            SSlot& slot = table[index];
            const bool empty = slot.state <= epoch;
            bool take = empty;
            if (!empty && (slot.hash & (buckets - 1)) == bucket)
            {
                const uint32_t flags = slot.state - epoch;
                if (flags & kDeleted)
                    take = true;
                else if (slot.hash == hash && slot.key == key)
                    return kDuplicate;
                else
                {
                    ++passed;
                    previous = index;
                }
            }
            if (!take)
                continue;
            const bool chainEnd = empty || slot.state == epoch + kDeleted + kChainEnd ||
                                  (previous >= 0 && table[previous].state == epoch + kOccupied + kChainEnd);
            slot.state = epoch + (chainEnd ? kOccupied + kChainEnd : kOccupied);
            slot.hash = hash;
            slot.key = key;
            slot.value = value;
            if (previous >= 0)
                table[previous].state = epoch + kOccupied;
            if (emptyRange)
            {
                first = index;
                end = index + 1;
            }
            else
            {
                if (index < first)
                    first = index;
                if (index + 1 > end)
                    end = index + 1;
            }
            return index;
        }
        return kFull;
    }

    bool rehash(int bits)
    {
        if (bits > 29)
            return false;
        CQuickVector<SSlot>& spare = m_Tables[1 - m_iCurrent];
        const int slots = 1 << (bits + 1);
        spare.resize(slots, SSlot{});
        for (SSlot& slot : spare)
            slot.state = 0;
        const uint32_t buckets = 1u << bits;
        const CQuickVector<SSlot>& table = current();
        int longest = 0;
        int first = 0;
        int end = 0;
        bool emptyRange = true;
        for (int i = m_iFirst; i < m_iEnd; ++i)
        {
            const SSlot& slot = table[i];
            if (!isOccupied(slot))
                continue;
            int passed = 0;
            if (place(spare, buckets, 0, slot.hash, slot.key, slot.value, passed, first, end, emptyRange) < 0)
                return false;
            emptyRange = false;
            if (passed > longest)
                longest = passed;
        }
        m_iCurrent = 1 - m_iCurrent;
        m_uEpoch = 0;
        m_iBits = bits;
        m_uBuckets = buckets;
        m_iLongestChain = longest;
        m_iFirst = first;
        m_iEnd = end;
        return true;
    }

    CQuickVector<SSlot> m_Tables[2];
    int m_iCurrent = 0;
    uint32_t m_uBuckets = 8;
    int m_iBits = 3;
    int m_iLongestChain = 0;
    int m_iCount = 0;
    int m_iFirst = 0;
    int m_iEnd = 0;
    uint32_t m_uEpoch = 0;
};
} // namespace SimulationSystem
