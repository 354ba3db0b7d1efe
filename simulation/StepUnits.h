#pragma once
// The work items of the update groups that run on the pool. A root body
// (one without parent) whose update group is a pool group takes the bodies
// attached to it, at any depth (its crew, their heads, its stores), along:
// the one worker that takes the root steps them all in their registration
// order, as the serial pass would, since they read each other within the
// tick. Formed once per step before the pool runs and not changed while
// it does; nothing here allocates once its vectors have grown.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace SimulationSystem
{
class CPhysicsBody;

class CStepUnits
{
public:
    void clear()
    {
        m_Entries.clear();
        m_Units.clear();
        // The slots of the formation before are empty from here on.
        if (++m_uStamp == 0)
        {
            for (SSlot& slot : m_Slots)
                slot.stamp = 0;
            m_uStamp = 1;
        }
    }

    // Root (of registration index) heads a unit.
    void addRoot(const CPhysicsBody* root, int32_t index, CPhysicsBody* body)
    {
        const auto unit = static_cast<int32_t>(m_Units.size());
        m_Units.push_back(SUnit{root, 0, 0});
        m_Entries.push_back(SEntry{unit, index, body});
    }
    // The roots are in: headsUnit answers from here on.
    void sealRoots()
    {
        size_t size = 16;
        while (size < 2 * m_Units.size())
            size *= 2;
        if (m_Slots.size() < size)
            m_Slots.assign(size, SSlot{});
        for (size_t u = 0; u < m_Units.size(); ++u)
            for (size_t at = slotOf(m_Units[u].root);; at = (at + 1) & (m_Slots.size() - 1))
                if (m_Slots[at].stamp != m_uStamp)
                {
                    m_Slots[at] = SSlot{m_Units[u].root, static_cast<int32_t>(u), m_uStamp};
                    break;
                }
    }
    bool headsUnit(const CPhysicsBody* root) const { return unitOf(root) >= 0; }
    // The members go, the sealed roots stay: the members are added anew.
    void clearMembers() { m_Entries.resize(m_Units.size()); }
    // Body (of registration index) steps with root, which heads a unit.
    void addMember(const CPhysicsBody* root, int32_t index, CPhysicsBody* body)
    {
        const int32_t unit = unitOf(root);
        if (unit >= 0)
            m_Entries.push_back(SEntry{unit, index, body});
    }
    // Every member is in: membersOf answers from here on. Each unit's
    // bodies in registration order: the entries are dealt to their units in
    // the order they came (the roots first, then the members, each in
    // registration order), so only a root registered after one of its
    // members is out of place, and each unit's short run is put in order on
    // its own.
    void seal()
    {
        for (const SEntry& entry : m_Entries)
            ++m_Units[static_cast<size_t>(entry.unit)].count;
        int32_t first = 0;
        for (SUnit& unit : m_Units)
        {
            unit.first = first;
            first += unit.count;
            unit.count = 0;
        }
        m_Dealt.resize(m_Entries.size());
        for (const SEntry& entry : m_Entries)
        {
            SUnit& unit = m_Units[static_cast<size_t>(entry.unit)];
            m_Dealt[static_cast<size_t>(unit.first + unit.count++)] = entry;
        }
        m_Members.resize(m_Dealt.size());
        for (const SUnit& unit : m_Units)
        {
            SEntry* const begin = m_Dealt.data() + unit.first;
            SEntry* const end = begin + unit.count;
            for (SEntry* e = begin + 1; e < end; ++e) // nearly in order already
                for (SEntry* f = e; f > begin && f->index < (f - 1)->index; --f)
                    std::swap(*f, *(f - 1));
            for (const SEntry* e = begin; e < end; ++e)
                m_Members[static_cast<size_t>(e - m_Dealt.data())] = e->body;
        }
    }
    // The bodies root steps, in registration order; empty when it heads
    // no unit.
    std::span<CPhysicsBody* const> membersOf(const CPhysicsBody* root) const
    {
        const int32_t unit = unitOf(root);
        if (unit < 0)
            return {};
        const SUnit& found = m_Units[static_cast<size_t>(unit)];
        return {m_Members.data() + found.first, static_cast<size_t>(found.count)};
    }

private:
    struct SEntry
    {
        int32_t unit;
        int32_t index;
        CPhysicsBody* body;
    };
    struct SUnit
    {
        const CPhysicsBody* root;
        int32_t first;
        int32_t count;
    };
    // The roots' units by the roots' addresses: open addressing over a
    // power of two of slots, at least twice the units; a slot of another
    // formation's stamp is empty, so a new formation need not clear them.
    struct SSlot
    {
        const CPhysicsBody* root = nullptr;
        int32_t unit = -1;
        uint32_t stamp = 0;
    };
    size_t slotOf(const CPhysicsBody* root) const
    {
        const uint64_t bits = reinterpret_cast<uintptr_t>(root) >> 3;
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_Slots.size() - 1);
    }
    // The unit root heads, or -1.
    int32_t unitOf(const CPhysicsBody* root) const
    {
        if (m_Slots.empty())
            return -1;
        for (size_t at = slotOf(root);; at = (at + 1) & (m_Slots.size() - 1))
        {
            const SSlot& slot = m_Slots[at];
            if (slot.stamp != m_uStamp)
                return -1;
            if (slot.root == root)
                return slot.unit;
        }
    }

    std::vector<SEntry> m_Entries;
    std::vector<SEntry> m_Dealt; // the entries by unit
    std::vector<SUnit> m_Units;  // in the order the roots came
    std::vector<CPhysicsBody*> m_Members;
    std::vector<SSlot> m_Slots;
    uint32_t m_uStamp = 1;
};
} // namespace SimulationSystem
