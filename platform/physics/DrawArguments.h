#pragma once
// The draw arguments of an aeroplane's model, by argument id: 0 until set.
// The exterior animation reads some two thousand a tick and only a few are
// ever set, so the ids below kFlatIds live in pages of kPageSize values
// that exist once one of their ids is set: a read is two loads, and a read
// of a page never set one. Other ids go to an ordered map. The revision
// changes whenever a value does, so that a reader can tell that nothing
// changed since it last read; revisions are unique across all aeroplanes.
#include "platform/physics/CacheLines.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace Kestrin
{
class CDrawArguments
{
public:
    static constexpr int32_t kPageBits = 7;
    static constexpr int32_t kPageSize = 1 << kPageBits;
    static constexpr int32_t kFlatIds = 65536;

    double get(int32_t id) const
    {
        if (static_cast<uint32_t>(id) < static_cast<uint32_t>(kFlatIds))
        {
            const double* page = m_Pages[static_cast<size_t>(id >> kPageBits)].get();
            return page ? page[id & (kPageSize - 1)] : 0.0;
        }
        const auto found = m_Others.find(id);
        return found == m_Others.end() ? 0.0 : found->second;
    }

    void set(int32_t id, double value)
    {
        double* slot = nullptr;
        if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(kFlatIds))
            slot = &m_Others[id];
        else
        {
            std::unique_ptr<double[]>& page = m_Pages[static_cast<size_t>(id >> kPageBits)];
            if (!page)
            {
                page = std::make_unique<double[]>(kPageSize); // zeroed
                m_uGroupsSet |= uint64_t{1} << static_cast<uint32_t>(id / (kPageSize * kGroupPages));
            }
            slot = &page[id & (kPageSize - 1)];
        }
        if (std::memcmp(slot, &value, sizeof value) == 0)
            return;
        *slot = value;
        m_uRevision = nextRevision();
    }

    uint64_t revision() const { return m_uRevision; }

    // Asks for what a reading of the arguments touches of the object: the
    // page pointers of the groups of pages one was set in and the rest past
    // the page table. A reading of an id whose group holds no page finds
    // its pointer's line unasked (an aircraft's tick reads a few such).
    void prefetchReadLines(CLineAsks& asks) const
    {
        for (uint64_t groups = m_uGroupsSet; groups != 0; groups &= groups - 1)
            asks.add(&m_Pages[static_cast<size_t>(std::countr_zero(groups)) * kGroupPages], kGroupBytes);
        asks.addBetween(&m_Pages + 1, this + 1);
    }

private:
    // A group of page pointers: a line's worth of the page table.
    static constexpr size_t kGroupBytes = kCacheLineBytes;
    static constexpr int32_t kGroupPages = static_cast<int32_t>(kGroupBytes / sizeof(std::unique_ptr<double[]>));
    static_assert(kFlatIds / kPageSize / kGroupPages <= 64, "a bit of m_uGroupsSet a group");

    static uint64_t nextRevision()
    {
        static std::atomic<uint64_t> s_uRevisions{0};
        return s_uRevisions.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    // On a line of its own from its start, so that each group of page
    // pointers is one line.
    alignas(kCacheLineBytes) std::array<std::unique_ptr<double[]>, kFlatIds / kPageSize> m_Pages;
    std::map<int32_t, double> m_Others;
    uint64_t m_uRevision = nextRevision();
    // The groups of kGroupPages pages that hold a page (bit g: pages
    // g * kGroupPages on): kept by set, which alone makes pages.
    uint64_t m_uGroupsSet = 0;
};
} // namespace Kestrin
