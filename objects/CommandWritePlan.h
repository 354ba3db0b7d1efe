#pragma once
// A fixed sequence of packed command writes that a body makes every tick in
// the same order (the cockpit's instruments): each write's fields (a run of
// equal-width fields of one command word) and, once resolved, the index of
// its command's entry in the body's table. The writer fills the new words
// of the tick in the same order and the body compares and stores them
// (CPhysicsBody::writeCommandPlan) without a look-up; the indices are
// resolved again only after the table's layout has changed (an insert).
// A plan belongs to the one body that writes it. What the steady write
// reads lies in two arrays side by side: the new words (four bytes a
// write), and the entry's index with the number of the fields' bits among
// the plan's few distinct ones (two bytes a write); the rest of each
// write, read only when its command changes or is inserted, apart.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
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
        bool planned;       // its fields' bits have a number among the plan's masks
    };

    // What the steady write reads besides the new word, in 16 bits: the
    // entry's index (none for a command the table does not hold yet, one
    // that lies beyond kMostEntry or a write whose fields' bits have no
    // number: those are written through the look-up) and the number of the
    // bits of its fields in the command word among the plan's clear masks.
    struct SSteady
    {
        uint16_t packed;

        static constexpr int kEntryBits = 11;
        static constexpr uint16_t kNoEntry = (1u << kEntryBits) - 1u;
        int32_t entry() const
        {
            const uint16_t at = packed & kNoEntry;
            return at == kNoEntry ? -1 : at;
        }
        void setEntry(int32_t at)
        {
            const uint16_t kept = static_cast<uint16_t>(packed & ~kNoEntry);
            packed = static_cast<uint16_t>(kept | (at >= 0 && at <= kMostEntry ? at : kNoEntry));
        }
    };
    static_assert(sizeof(SSteady) == 2, "two bytes a write");
    static constexpr int32_t kMostEntry = SSteady::kNoEntry - 1;
    static constexpr size_t kMostMasks = size_t{1} << (16 - SSteady::kEntryBits);

    void clear()
    {
        m_Writes.clear();
        m_Steady.clear();
        m_ClearMasks.clear();
        m_Words.clear();
        m_uLayout = kUnresolved;
    }
    // A write of fields fields of width bits from firstShift in command id.
    void add(int32_t id, int firstShift, int width, int fields, uint16_t flags)
    {
        const int bits = width * fields;
        const uint32_t mask = (bits >= 32 ? ~0u : (1u << bits) - 1u) << firstShift;
        // A plan's writes have a few masks among them (a field or two of a
        // byte, a whole word); a plan of more masks than the steady write
        // numbers writes the others through the look-up.
        auto known = std::find(m_ClearMasks.begin(), m_ClearMasks.end(), mask);
        if (known == m_ClearMasks.end() && m_ClearMasks.size() < kMostMasks)
            known = m_ClearMasks.insert(known, mask);
        const bool planned = known != m_ClearMasks.end();
        const uint32_t number = planned ? static_cast<uint32_t>(known - m_ClearMasks.begin()) : 0;
        m_Writes.push_back(SWrite{id, flags, static_cast<uint8_t>(firstShift), static_cast<uint8_t>(width),
                                  static_cast<uint8_t>(fields), planned});
        m_Steady.push_back(SSteady{static_cast<uint16_t>((number << SSteady::kEntryBits) | SSteady::kNoEntry)});
        m_Words.push_back(0);
        m_uLayout = kUnresolved;
    }

    int size() const { return static_cast<int>(m_Writes.size()); }
    bool empty() const { return m_Writes.empty(); }
    const SWrite& write(int k) const { return m_Writes[static_cast<size_t>(k)]; }
    const SWrite* writes() const { return m_Writes.data(); }
    // The bits of the fields of the writes whose clearMask is k, at k.
    const uint32_t* clearMasks() const { return m_ClearMasks.data(); }
    size_t clearMaskCount() const { return m_ClearMasks.size(); }
    // The tick's new bits of write k's fields (the other bits 0).
    uint32_t* words() { return m_Words.data(); }
    const uint32_t* words() const { return m_Words.data(); }

    // The writes' entries and fields, the entries resolved for the table
    // layout.
    bool resolvedFor(uint32_t layout) const { return m_uLayout == layout; }
    bool isResolved() const { return m_uLayout != kUnresolved; }
    uint32_t resolvedLayout() const { return m_uLayout; }
    const SSteady* steady() const { return m_Steady.data(); }
    SSteady* steadyToResolve(uint32_t layout)
    {
        m_uLayout = layout;
        return m_Steady.data();
    }

private:
    static constexpr uint32_t kUnresolved = 0xFFFFFFFFu;

    std::vector<SWrite> m_Writes;
    std::vector<SSteady> m_Steady;
    std::vector<uint32_t> m_ClearMasks; // each once
    std::vector<uint32_t> m_Words;
    uint32_t m_uLayout = kUnresolved;
};

// The entries of a run of command ids [first, first + count) in a body's
// table, by id: what a writer whose ids change with its state (which
// switch and which value it writes depends on what is heard) uses in place
// of a look-up per write. Resolved again, all at once, only after the
// table's layout has changed (an insert); -1 for an id the table does not
// hold yet. It belongs to the one body that writes through it. The table's
// keys are sorted, so the run's entries follow one another from the first
// one at or above first: the slots keep that entry's index, a bit an id of
// the run for whether the table holds it, and for each 64 ids the number
// of held ones before them. An id's entry is the first one's index plus
// the held ids before it: a run of hundreds of ids reads a line or two,
// however sparsely its ids are written. A run holds at most 65,536 ids.
class CCommandSlots
{
public:
    CCommandSlots(int32_t first, int32_t count)
        : m_iFirst(first), m_iCount(count), m_HeapBits(count > kInlineIds ? wordsFor(count) : 0, 0),
          m_HeapHeld(count > kInlineIds ? wordsFor(count) : 0, 0)
    {
        std::fill(std::begin(m_InlineHeld), std::end(m_InlineHeld), uint16_t{0});
        std::fill(std::begin(m_InlineBits), std::end(m_InlineBits), uint64_t{0});
    }

    int32_t first() const { return m_iFirst; }
    int count() const { return m_iCount; }
    bool resolvedFor(uint32_t layout) const { return m_uLayout == layout; }
    // The entry's index of id, -1 when the table does not hold it or id
    // lies outside the run.
    int32_t entry(int32_t id) const
    {
        const uint32_t k = static_cast<uint32_t>(id) - static_cast<uint32_t>(m_iFirst);
        if (k >= static_cast<uint32_t>(m_iCount))
            return -1;
        const bool inlined = m_iCount <= kInlineIds;
        const uint64_t bits = (inlined ? m_InlineBits : m_HeapBits.data())[k / 64];
        const uint64_t below = bits & ((uint64_t{1} << (k % 64)) - 1);
        if (!((bits >> (k % 64)) & 1))
            return -1;
        return m_iEntry + (inlined ? m_InlineHeld : m_HeapHeld.data())[k / 64] + std::popcount(below);
    }
    // Resolved for the table of layout whose size keys ascend: the run's
    // entries are those from at (the first key at or above first) on.
    void resolve(uint32_t layout, const int32_t* keys, int size, int at)
    {
        m_uLayout = layout;
        m_iEntry = at;
        const bool inlined = m_iCount <= kInlineIds;
        uint64_t* bits = inlined ? m_InlineBits : m_HeapBits.data();
        uint16_t* held = inlined ? m_InlineHeld : m_HeapHeld.data();
        const size_t words = wordsFor(m_iCount);
        std::fill(bits, bits + words, uint64_t{0});
        const int64_t last = int64_t(m_iFirst) + m_iCount;
        for (; at < size && keys[at] < last; ++at)
        {
            const uint32_t k = static_cast<uint32_t>(keys[at] - m_iFirst);
            bits[k / 64] |= uint64_t{1} << (k % 64);
        }
        int before = 0;
        for (size_t w = 0; w < words; ++w)
        {
            held[w] = static_cast<uint16_t>(before);
            before += std::popcount(bits[w]);
        }
    }

private:
    static constexpr uint32_t kUnresolved = 0xFFFFFFFFu;
    // A run of up to six words of ids (a damage part's health, an engine's
    // few commands, the sound variables) keeps its bits here, beside the
    // run's first id and layout: a read finds them on the lines it already
    // reads.
    static constexpr int kInlineWords = 6;
    static constexpr int kInlineIds = 64 * kInlineWords;
    static size_t wordsFor(int32_t count) { return (static_cast<size_t>(count) + 63) / 64; }

    int32_t m_iFirst;
    int32_t m_iCount;
    uint32_t m_uLayout = kUnresolved;
    int32_t m_iEntry = 0; // the index of the run's first entry in the table
    uint16_t m_InlineHeld[kInlineWords];
    uint64_t m_InlineBits[kInlineWords];
    std::vector<uint64_t> m_HeapBits;
    std::vector<uint16_t> m_HeapHeld;
};
} // namespace SimulationSystem
