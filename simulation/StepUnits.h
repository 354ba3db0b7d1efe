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
#include <functional>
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
        m_Roots.clear();
    }

    // Root (of registration index) heads a unit.
    void addRoot(const CPhysicsBody* root, int32_t index, CPhysicsBody* body)
    {
        m_Roots.push_back(root);
        m_Entries.push_back(SEntry{root, index, body});
    }
    // The roots are in: headsUnit answers from here on.
    void sealRoots() { std::sort(m_Roots.begin(), m_Roots.end(), TLess()); }
    bool headsUnit(const CPhysicsBody* root) const
    {
        return std::binary_search(m_Roots.begin(), m_Roots.end(), root, TLess());
    }
    // Body (of registration index) steps with root, which heads a unit.
    void addMember(const CPhysicsBody* root, int32_t index, CPhysicsBody* body)
    {
        m_Entries.push_back(SEntry{root, index, body});
    }
    // Every member is in: membersOf answers from here on. The units lie in
    // the roots' order, each one's bodies in registration order: the
    // entries are dealt to their roots' units in the order they came (the
    // roots first, then the members, each in registration order), so only
    // a root registered after one of its members is out of place, and each
    // unit's short run is put in order on its own.
    void seal()
    {
        const size_t units = m_Roots.size();
        m_Units.assign(units, SUnit{nullptr, 0, 0});
        m_EntryUnits.resize(m_Entries.size());
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            const auto root = std::lower_bound(m_Roots.begin(), m_Roots.end(), m_Entries[i].root, TLess());
            const auto unit = static_cast<int32_t>(root - m_Roots.begin());
            m_EntryUnits[i] = unit;
            ++m_Units[static_cast<size_t>(unit)].count;
        }
        int32_t first = 0;
        for (size_t u = 0; u < units; ++u)
        {
            m_Units[u].root = m_Roots[u];
            m_Units[u].first = first;
            first += m_Units[u].count;
            m_Units[u].count = 0;
        }
        m_Dealt.resize(m_Entries.size());
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            SUnit& unit = m_Units[static_cast<size_t>(m_EntryUnits[i])];
            m_Dealt[static_cast<size_t>(unit.first + unit.count++)] = m_Entries[i];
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
        const auto unit = std::lower_bound(m_Units.begin(), m_Units.end(), root,
                                           [](const SUnit& u, const CPhysicsBody* r) { return TLess()(u.root, r); });
        if (unit == m_Units.end() || unit->root != root)
            return {};
        return {m_Members.data() + unit->first, static_cast<size_t>(unit->count)};
    }

private:
    using TLess = std::less<const CPhysicsBody*>;
    struct SEntry
    {
        const CPhysicsBody* root;
        int32_t index;
        CPhysicsBody* body;
    };
    struct SUnit
    {
        const CPhysicsBody* root;
        int32_t first;
        int32_t count;
    };
    std::vector<SEntry> m_Entries;
    std::vector<int32_t> m_EntryUnits; // the unit of each entry
    std::vector<SEntry> m_Dealt;       // the entries by unit
    std::vector<SUnit> m_Units;
    std::vector<CPhysicsBody*> m_Members;
    std::vector<const CPhysicsBody*> m_Roots;
};
} // namespace SimulationSystem
