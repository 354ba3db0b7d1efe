#pragma once
// A body's command table: its commands by ascending id, each with its
// value word, the value before the last write and its flags. A tick reads
// and writes the two words of hundreds of entries and the flags of fewer:
// the words of all entries lie side by side in one array of 8-byte pairs,
// the flags in another, the ids in a third (what the look-ups read). An
// entry read whole is the animation value record of its fields (id, value,
// previous value, flags; the other fields 0). Every change of an entry's
// words goes through the table, which counts the changes by line of the
// words array (8 entries): a fixed writer that found its entries as it
// wants them tells, from a few counts, that nobody changed them since,
// without reading them.
#include "objects/AnimationVal.h"
#include "objects/QuickVector.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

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

        // Whether a write of the bits value would change the entry: it
        // takes the value, the previous value the one it held; written
        // again with the value it holds twice over, it stays as it is.
        bool changedBy(uint32_t value) const
        {
            const uint32_t old = std::bit_cast<uint32_t>(m_fValue);
            return old != value || std::bit_cast<uint32_t>(m_fPrevValue) != value;
        }
    };
    static_assert(sizeof(SWord) == 8, "two words an entry");
    // Entries a count of changes covers: one line of the words array.
    static constexpr int kEntriesPerCount = 64 / static_cast<int>(sizeof(SWord));

    int size() const { return m_Words.size(); }
    bool empty() const { return m_Words.empty(); }
    int32_t key(int i) const { return m_Words.key(i); }
    const CQuickVector<int32_t, 16>& keys() const { return m_Words.keys(); }
    // The index of id, or -1.
    int findIndex(int32_t id) const { return m_Words.findIndex(id); }

    const SWord& word(int i) const { return m_Words.value(i); }
    // Entry i takes the bits value (SWord::changedBy).
    void write(int i, uint32_t value)
    {
        SWord& w = m_Words.value(i);
        if (!w.changedBy(value))
            return;
        w.m_fPrevValue = w.m_fValue;
        w.m_fValue = std::bit_cast<float>(value);
        noteChange(i);
    }
    // Entry i holds the bits value and previous (counted as a change when
    // either differs).
    void setWords(int i, uint32_t value, uint32_t previous)
    {
        SWord& w = m_Words.value(i);
        if (std::bit_cast<uint32_t>(w.m_fValue) == value && std::bit_cast<uint32_t>(w.m_fPrevValue) == previous)
            return;
        w.m_fValue = std::bit_cast<float>(value);
        w.m_fPrevValue = std::bit_cast<float>(previous);
        noteChange(i);
    }
    // The changes of the entries [kEntriesPerCount * line, + kEntriesPerCount)
    // since the table was made, counted at each line; the layout (an
    // insert) moves entries from line to line, so the counts compare only
    // while no entry has been inserted.
    const uint32_t* changeCounts() const { return m_Changes.data(); }
    int changeCountLines() const { return static_cast<int>(m_Changes.size()); }
    // The words of entry 0 onwards (null when empty), for the caches.
    const SWord* words() const { return m_Words.values().data(); }
    uint16_t flags(int i) const { return m_Flags[i]; }
    const uint16_t* flagsData() const { return m_Flags.data(); }
    // Entry i as its animation value record, written out for the reader
    // into a side array (apart from what the tick reads and writes): it
    // holds the entry as it is now, until the table is written again. For
    // the readers of the body's own thread.
    const SAnimationVal& value(int i) const
    {
        if (!m_pRecords || m_iRecords < size())
            growRecords();
        const SWord& w = m_Words.value(i);
        SAnimationVal& record = m_pRecords[i];
        record = SAnimationVal{m_Words.key(i), w.m_fValue, w.m_fPrevValue, m_Flags[i], 0, 0};
        return record;
    }

    // The indices of the entries whose flags hold flag, ascending: few
    // entries carry any one flag (often none of a block), so a walk over
    // them reads this short list instead of every entry's flags. Kept in a
    // block of its own, made on first use (the table stays as small as it
    // is), and listed again after an insert or for another flag than the
    // one asked before. A list that holds is handed out inline; only the
    // listing again is out of line. Mostly no entry carries the flag: that
    // answer is known from the table's own line, without the block's. For
    // the writer's own thread.
    using TEntryList = CQuickVector<int32_t, 8>;
    const TEntryList& entriesWith(uint16_t flag)
    {
        if (m_bNoneFlagged && m_uNoneFlaggedWith == flag)
            return kNoEntries;
        const SFlagged* flagged = m_pFlagged.get();
        if (flagged && flagged->listedSize == size() && flagged->flag == flag)
            return flagged->entries;
        return listEntriesWith(flag);
    }

    // The index of the new entry, or -1 (and no change) when id is present.
    int insert(int32_t id, float value, float previous, uint16_t flags)
    {
        const int at = m_Words.insert(id, SWord{value, previous});
        if (at >= 0)
        {
            m_bNoneFlagged = false;
            m_Flags.insert(at, flags);
            m_Changes.resize(static_cast<size_t>((size() + kEntriesPerCount - 1) / kEntriesPerCount));
            noteChange(at);
        }
        return at;
    }

private:
    void noteChange(int i) { ++m_Changes[static_cast<size_t>(i / kEntriesPerCount)]; }
    // entriesWith's list made again for flag (out of line: rare).
    const TEntryList& listEntriesWith(uint16_t flag);
    // value's side array made again for every entry (out of line: rare).
    void growRecords() const;
    // entriesWith's answer when no entry carries the flag.
    static const TEntryList kNoEntries;

    CQuickVectorMap<int32_t, SWord, 16> m_Words;
    CQuickVector<uint16_t, 16> m_Flags;
    // value's records, m_iRecords of them: a pointer and a count, so that
    // the changes' counts, the flagged list and its empty answer share the
    // line of the look-up's places that follow.
    mutable std::unique_ptr<SAnimationVal[]> m_pRecords;
    mutable int32_t m_iRecords = 0;
    std::vector<uint32_t> m_Changes; // by line of the words
    // entriesWith's list: the entries are only ever inserted, so the size
    // it was listed at tells whether it still holds. One line.
    struct alignas(64) SFlagged
    {
        TEntryList entries;
        int32_t listedSize = -1;
        uint16_t flag = 0;
    };
    std::unique_ptr<SFlagged> m_pFlagged;
    // The flagged list was last made for m_uNoneFlaggedWith, empty, and no
    // entry has been inserted since.
    uint16_t m_uNoneFlaggedWith = 0;
    bool m_bNoneFlagged = false;
};
} // namespace SimulationSystem
