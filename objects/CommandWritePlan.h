#pragma once
// A fixed sequence of packed command writes that a body makes every tick in
// the same order (the cockpit's instruments): each write's fields (a run of
// equal-width fields of one command word) and, once resolved, the index of
// its command's entry in the body's table. The writer fills the new words
// of the tick in the same order and the body compares and stores them
// (CPhysicsBody::writeCommandPlan) without a look-up; the indices are
// resolved again only after the table's layout has changed (an insert).
// A plan belongs to the one body that writes it. What the steady write
// reads lies in two arrays side by side, four bytes a write each: the new
// words, and the entry's index with the number of the fields' bits among
// the plan's few distinct ones; the rest of each write, read only when its
// command changes or is inserted, apart. A pass that wrote nothing leaves
// the plan settled: while no word of it changes, the table keeps its
// layout and its counts of changes over the lines the plan's entries lie
// on stand, the next pass would write nothing either and is left out.
// Those few counts are kept in the plan itself, beside what the test reads
// of it anyway; a plan whose entries lie on more lines than it keeps does
// not settle.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

namespace SimulationSystem
{
class CCommandWritePlan
{
public:
    struct SWrite
    {
        int32_t id;
        uint16_t flags;     // the entry's flags when this write inserts it
        uint8_t firstShift; // the first field's lowest bit
        uint8_t width;      // bits a field
        uint8_t fields;     // 1 to 4
    };

    // What the steady write reads besides the new word: the entry's index
    // (-1 for a command the table does not hold yet, or one that lies
    // beyond kMostEntry: those are written through the look-up) and the
    // number of the bits of its fields in the command word among the
    // plan's clear masks.
    struct SSteady
    {
        int16_t entry;
        uint16_t clearMask;
    };
    static_assert(sizeof(SSteady) == 4, "a word a write");
    static constexpr int32_t kMostEntry = INT16_MAX;

    void clear()
    {
        m_Writes.clear();
        m_Steady.clear();
        m_ClearMasks.clear();
        m_Words.clear();
        m_uLayout = kUnresolved;
        unsettle();
    }
    // A write of fields fields of width bits from firstShift in command id.
    void add(int32_t id, int firstShift, int width, int fields, uint16_t flags)
    {
        const int bits = width * fields;
        const uint32_t mask = (bits >= 32 ? ~0u : (1u << bits) - 1u) << firstShift;
        // A plan's writes have a few masks among them (a field or two of a
        // byte, a whole word); a word holds some 530 runs of bits at most, so the
        // number of one fits in 16 bits.
        auto known = std::find(m_ClearMasks.begin(), m_ClearMasks.end(), mask);
        if (known == m_ClearMasks.end())
            known = m_ClearMasks.insert(known, mask);
        m_Writes.push_back(SWrite{id, flags, static_cast<uint8_t>(firstShift), static_cast<uint8_t>(width),
                                  static_cast<uint8_t>(fields)});
        m_Steady.push_back(SSteady{-1, static_cast<uint16_t>(known - m_ClearMasks.begin())});
        m_Words.push_back(0);
        m_uLayout = kUnresolved;
        unsettle();
    }

    int size() const { return static_cast<int>(m_Writes.size()); }
    bool empty() const { return m_Writes.empty(); }
    const SWrite& write(int k) const { return m_Writes[static_cast<size_t>(k)]; }
    const SWrite* writes() const { return m_Writes.data(); }
    // The bits of the fields of the writes whose clearMask is k, at k.
    const uint32_t* clearMasks() const { return m_ClearMasks.data(); }
    size_t clearMaskCount() const { return m_ClearMasks.size(); }
    // The tick's new bits of write k's fields (the other bits 0). Given
    // out to write, they count as changed.
    uint32_t* words()
    {
        m_bWordsChanged = true;
        return m_Words.data();
    }
    const uint32_t* words() const { return m_Words.data(); }
    void setWord(int k, uint32_t word)
    {
        uint32_t& at = m_Words[static_cast<size_t>(k)];
        m_bWordsChanged |= at != word;
        at = word;
    }

    // The most lines of the table's counts a settled plan keeps (a line of
    // them: the cockpit's plans lie over up to 14).
    static constexpr int kMostSettledLines = 16;
    // Settled: the last pass wrote nothing, for the table layout
    // settledLayout, and no word has changed since. What it saw of the
    // table's counts of changes over the lines [settledFirstLine(), +
    // settledLines()) is kept to compare, at settledCounts().
    bool isSettled() const { return m_bSettled && !m_bWordsChanged; }
    uint32_t settledLayout() const { return m_uSettledLayout; }
    int settledFirstLine() const { return m_iFirstLine; }
    int settledLines() const { return m_iSettledLines; }
    const uint32_t* settledCounts() const { return m_SettledCounts; }
    // After a pass on the table layout layout whose counts of changes
    // are counts (lines lines); wroteNothing: no write of the pass
    // changed or looked up an entry. The lines kept are those the
    // resolved entries lie on, at most kMostSettledLines of them.
    void settle(bool wroteNothing, uint32_t layout, const uint32_t* counts, int lines, int entriesPerLine)
    {
        m_bWordsChanged = false;
        m_bSettled = false;
        if (!wroteNothing || m_iLastEntry < m_iFirstEntry)
            return;
        const int first = m_iFirstEntry / entriesPerLine;
        const int last = m_iLastEntry / entriesPerLine;
        if (last >= lines || last - first >= kMostSettledLines)
            return;
        m_iFirstLine = first;
        m_iSettledLines = last - first + 1;
        std::copy(counts + first, counts + last + 1, m_SettledCounts);
        m_uSettledLayout = layout;
        m_bSettled = true;
    }
    void unsettle() { m_bSettled = false; }

    // The writes' entries and fields, the entries resolved for the table
    // layout.
    bool resolvedFor(uint32_t layout) const { return m_uLayout == layout; }
    bool isResolved() const { return m_uLayout != kUnresolved; }
    uint32_t resolvedLayout() const { return m_uLayout; }
    const SSteady* steady() const { return m_Steady.data(); }
    SSteady* steadyToResolve(uint32_t layout)
    {
        m_uLayout = layout;
        m_bSettled = false;
        return m_Steady.data();
    }
    // After steadyToResolve's entries are filled: the lowest and highest
    // of them (none when a write is left to the look-up).
    void resolvedEntries(int32_t first, int32_t last)
    {
        m_iFirstEntry = first;
        m_iLastEntry = last;
    }

private:
    static constexpr uint32_t kUnresolved = 0xFFFFFFFFu;

    // What a pass of a settled plan reads (the words it is given, then the
    // settled state and its counts) comes first, together on the fewest
    // lines; what a pass that writes reads besides, after.
    std::vector<uint32_t> m_Words;
    bool m_bSettled = false;
    bool m_bWordsChanged = true;
    uint32_t m_uSettledLayout = kUnresolved;
    int m_iFirstLine = 0;
    int m_iSettledLines = 0;
    uint32_t m_SettledCounts[kMostSettledLines] = {};
    std::vector<SWrite> m_Writes;
    std::vector<SSteady> m_Steady;
    std::vector<uint32_t> m_ClearMasks; // each once
    uint32_t m_uLayout = kUnresolved;
    int32_t m_iFirstEntry = 0;
    int32_t m_iLastEntry = -1;
};

// Storage that starts on a line of its own: a run's offsets read over the
// fewest lines their length allows.
template <class T>
struct SLineAllocator
{
    using value_type = T;
    static constexpr std::size_t kLine = 64;

    SLineAllocator() = default;
    template <class U>
    SLineAllocator(const SLineAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{kLine})); }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t{kLine}); }
    template <class U>
    bool operator==(const SLineAllocator<U>&) const noexcept
    {
        return true;
    }
};

// The entries of a run of command ids [first, first + count) in a body's
// table, by id: what a writer whose ids change with its state (which
// switch and which value it writes depends on what is heard) uses in place
// of a look-up per write. Resolved again, all at once, only after the
// table's layout has changed (an insert). It belongs to the one body that
// writes through it. The table's keys are sorted, so the run's entries
// follow one another from the first at or above first: the slots keep
// that first entry's index and, by id, the byte offset of the id's entry
// from it (a run of hundreds of ids reads few lines). An id the table does
// not hold answers kNotHeld; one whose offset a byte does not hold (the
// table holds more of the run's ids than that) answers kElsewhere and is
// found through the look-up.
class CCommandSlots
{
public:
    static constexpr int32_t kNotHeld = -1;
    static constexpr int32_t kElsewhere = -2;
    // The offsets a byte holds; the two above stand for the two answers.
    static constexpr uint8_t kMostOffset = 0xFD;
    static constexpr uint8_t kNotHeldByte = 0xFF;
    static constexpr uint8_t kElsewhereByte = 0xFE;

    CCommandSlots(int32_t first, int32_t count)
        : m_iFirst(first), m_iCount(count), m_Heap(count > kInlineEntries ? static_cast<size_t>(count) : 0, kNotHeldByte)
    {
        std::fill(std::begin(m_Inline), std::end(m_Inline), kNotHeldByte);
    }

    int32_t first() const { return m_iFirst; }
    int count() const { return m_iCount; }
    bool resolvedFor(uint32_t layout) const { return m_uLayout == layout; }
    // Whether id lies in the run.
    bool inRun(int32_t id) const
    {
        return static_cast<uint32_t>(id) - static_cast<uint32_t>(m_iFirst) < static_cast<uint32_t>(m_iCount);
    }
    // The entry's index of id; kNotHeld when the table does not hold it or
    // id lies outside the run, kElsewhere when only the look-up finds it.
    int32_t entry(int32_t id) const
    {
        const uint32_t k = static_cast<uint32_t>(id) - static_cast<uint32_t>(m_iFirst);
        if (k >= static_cast<uint32_t>(m_iCount))
            return kNotHeld;
        const uint8_t offset = offsets()[k];
        if (offset <= kMostOffset)
            return m_iBase + offset;
        return offset == kNotHeldByte ? kNotHeld : kElsewhere;
    }
    // The offsets a long run keeps apart from the slots (none for a short
    // run): what a walk ahead asks for beside the owner's object.
    const uint8_t* offsetsApart() const { return m_iCount > kInlineEntries ? m_Heap.data() : nullptr; }
    size_t offsetsApartBytes() const { return m_iCount > kInlineEntries ? m_Heap.size() : 0; }
    // The offsets to fill, every one kNotHeldByte, for the table's layout
    // whose first entry of the run lies at base.
    uint8_t* offsetsToResolve(uint32_t layout, int32_t base)
    {
        m_uLayout = layout;
        m_iBase = base;
        uint8_t* out = m_iCount > kInlineEntries ? m_Heap.data() : m_Inline;
        std::fill(out, out + m_iCount, kNotHeldByte);
        return out;
    }

private:
    static constexpr uint32_t kUnresolved = 0xFFFFFFFFu;
    // A short run (a damage part's health, an engine's few commands) keeps
    // its offsets here, beside the run's first id and layout: a read finds
    // them on the line it already reads.
    static constexpr int kInlineEntries = 16;

    const uint8_t* offsets() const { return m_iCount > kInlineEntries ? m_Heap.data() : m_Inline; }

    int32_t m_iFirst;
    int32_t m_iCount;
    uint32_t m_uLayout = kUnresolved;
    int32_t m_iBase = 0;
    uint8_t m_Inline[kInlineEntries];
    // A long run's offsets, from the start of a line.
    std::vector<uint8_t, SLineAllocator<uint8_t>> m_Heap;
};
} // namespace SimulationSystem
