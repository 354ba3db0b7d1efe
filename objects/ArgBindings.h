#pragma once
// The binding cache of one collision image: which parts of the image each
// argument of a body's argument list moves. It is positional: slot j
// serves the j-th argument of the list it was last applied with, and a
// slot whose argument moved is bound afresh. Most arguments of a list move
// no part at all, so a slot is small and the parts live apart; and since
// a list usually keeps its layout from tick to tick, the cache remembers
// the layout it matches and the slots that move parts, so that a list of
// that layout costs only those slots. CArgLayout hands out those layout
// stamps.
#include "objects/AnimationVal.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// One part an argument moves.
struct SArgPartBinding
{
    float m_fLastApplied; // -1000000 until first applied
    int32_t m_iConvex;    // index in the image's part instance list
    bool m_bAttachSite;   // the part or one below it carries an attach site
    int32_t m_iPartIndex; // the part's animation slot of the argument (0 to 3, 4 keyframes)
};

// The record of slot j: the argument's id and its parts.
struct SArgBinding
{
    static constexpr int kMaxParts = 32;
    int32_t m_iId = 0;
    int32_t m_iFirst = 0;       // its first part in the part store
    int32_t m_iCount = 0;       // bound parts, at most kMaxParts
    bool m_bAttachSite = false; // any bound part carries an attach site
};

class CArgBindings
{
public:
    int size() const { return static_cast<int>(m_Slots.size()); }
    bool empty() const { return m_Slots.empty(); }
    SArgBinding& operator[](int j) { return m_Slots[static_cast<size_t>(j)]; }
    const SArgBinding& operator[](int j) const { return m_Slots[static_cast<size_t>(j)]; }
    SArgPartBinding* parts(const SArgBinding& slot) { return m_Parts.data() + slot.m_iFirst; }

    // Forgets every slot and the layout.
    void clear()
    {
        m_Slots.clear();
        m_Parts.clear();
        m_Moving.clear();
        m_iDeadParts = 0;
        m_uLayout = 0;
    }

    // Slot j starts afresh for id, without parts (the cache grows to j + 1
    // slots when shorter). The slots that move parts are then unknown.
    SArgBinding& rebind(int j, int32_t id)
    {
        if (size() <= j)
            m_Slots.resize(static_cast<size_t>(j) + 1);
        SArgBinding& slot = m_Slots[static_cast<size_t>(j)];
        m_iDeadParts += slot.m_iCount;
        slot = SArgBinding{};
        slot.m_iId = id;
        slot.m_iFirst = static_cast<int32_t>(m_Parts.size());
        m_uLayout = 0;
        return slot;
    }

    // Adds a part to slot j, the slot rebound last; false when it is full.
    bool addPart(int j, const SArgPartBinding& part)
    {
        SArgBinding& slot = m_Slots[static_cast<size_t>(j)];
        if (slot.m_iCount >= SArgBinding::kMaxParts)
            return false;
        m_Parts.push_back(part);
        ++slot.m_iCount;
        slot.m_bAttachSite = slot.m_bAttachSite || part.m_bAttachSite;
        return true;
    }

    // The layout the slots were last matched against (0: none), and the
    // slots below count that move parts, in order.
    uint32_t layout() const { return m_uLayout; }
    const std::vector<int32_t>& movingSlots() const { return m_Moving; }

    // The first count slots match a list of that layout: remembers it and
    // the slots that move parts; the part store loses its dead parts.
    void matchLayout(uint32_t layout, int count)
    {
        if (m_iDeadParts > kCompactAfter && m_iDeadParts > static_cast<int32_t>(m_Parts.size()) / 2)
            compact();
        m_Moving.clear();
        for (int j = 0; j < count && j < size(); ++j)
            if (m_Slots[static_cast<size_t>(j)].m_iCount > 0)
                m_Moving.push_back(j);
        m_uLayout = layout;
    }

private:
    static constexpr int32_t kCompactAfter = 256;

    void compact()
    {
        std::vector<SArgPartBinding> kept;
        kept.reserve(m_Parts.size() - static_cast<size_t>(m_iDeadParts));
        for (SArgBinding& slot : m_Slots)
        {
            const int32_t first = static_cast<int32_t>(kept.size());
            kept.insert(kept.end(), m_Parts.begin() + slot.m_iFirst, m_Parts.begin() + slot.m_iFirst + slot.m_iCount);
            slot.m_iFirst = first;
        }
        m_Parts.swap(kept);
        m_iDeadParts = 0;
    }

    std::vector<SArgBinding> m_Slots;
    std::vector<SArgPartBinding> m_Parts;
    std::vector<int32_t> m_Moving;
    int32_t m_iDeadParts = 0;
    uint32_t m_uLayout = 0;
};

// The layout stamps of a body's argument lists. A stamp stands for one
// layout (the ids and flags in order) among the lists of the same body; 0
// is never a stamp (it stands for a list of unknown layout).
class CArgLayout
{
public:
    // The stamp of list: kept when it is the stamp of a list whose layout
    // list is known to have; else the stamp of current when the two lists
    // have the same layout; else a new one.
    uint32_t stamp(const TAnimationVals& list, uint32_t kept, const TAnimationVals& current, uint32_t currentStamp)
    {
        if (kept != 0)
            return kept;
        if (currentStamp != 0 && sameLayout(list, current))
            return currentStamp;
        if (++m_uLast == 0)
            m_uLast = 1;
        return m_uLast;
    }

    static bool sameLayout(const TAnimationVals& a, const TAnimationVals& b)
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (a[i].m_iId != b[i].m_iId || a[i].m_uFlags != b[i].m_uFlags)
                return false;
        return true;
    }

private:
    uint32_t m_uLast = 0;
};
} // namespace SimulationSystem
