#pragma once
// A body's command table: its commands by ascending id, each with its
// value word, the value before the last write and its flags. A tick reads
// and writes the two words of hundreds of entries and the flags of fewer:
// the words of all entries lie side by side in one array of 8-byte pairs,
// the flags in another, the ids in a third (what the look-ups read). An
// entry read whole is the animation value record of its fields (id, value,
// previous value, flags; the other fields 0).
#include "objects/AnimationVal.h"
#include "objects/QuickVector.h"

#include <cstdint>

namespace SimulationSystem
{
class CCommandTable
{
public:
    // The two words a write compares and stores.
    struct SWord
    {
        float m_fValue;     // command entries may carry integer bits
        float m_fPrevValue; // the value before the last write
    };
    static_assert(sizeof(SWord) == 8, "two words an entry");

    // Entry i read as an animation value: its words are the table's own.
    struct SEntry
    {
        int32_t m_iId;
        const float& m_fValue;
        const float& m_fPrevValue;
        uint16_t m_uFlags;

        operator SAnimationVal() const { return SAnimationVal{m_iId, m_fValue, m_fPrevValue, m_uFlags, 0, 0}; }
    };

    int size() const { return m_Words.size(); }
    bool empty() const { return m_Words.empty(); }
    int32_t key(int i) const { return m_Words.key(i); }
    const CQuickVector<int32_t, 16>& keys() const { return m_Words.keys(); }
    // The index of id, or -1.
    int findIndex(int32_t id) const { return m_Words.findIndex(id); }

    SWord& word(int i) { return m_Words.value(i); }
    const SWord& word(int i) const { return m_Words.value(i); }
    // The words of entry 0 onwards (null when empty), for the caches.
    const SWord* words() const { return m_Words.values().data(); }
    uint16_t flags(int i) const { return m_Flags[i]; }
    const uint16_t* flagsData() const { return m_Flags.data(); }
    SEntry value(int i) const
    {
        const SWord& w = m_Words.value(i);
        return SEntry{m_Words.key(i), w.m_fValue, w.m_fPrevValue, m_Flags[i]};
    }

    // The index of the new entry, or -1 (and no change) when id is present.
    int insert(int32_t id, float value, float previous, uint16_t flags)
    {
        const int at = m_Words.insert(id, SWord{value, previous});
        if (at >= 0)
            m_Flags.insert(at, flags);
        return at;
    }

private:
    CQuickVectorMap<int32_t, SWord, 16> m_Words;
    CQuickVector<uint16_t, 16> m_Flags;
};
} // namespace SimulationSystem
