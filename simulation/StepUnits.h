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
    // Every member is in: membersOf answers from here on.
    void seal()
    {
        std::sort(m_Entries.begin(), m_Entries.end(), [](const SEntry& a, const SEntry& b) {
            return a.root != b.root ? TLess()(a.root, b.root) : a.index < b.index;
        });
        m_Members.clear();
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            if (i == 0 || m_Entries[i].root != m_Entries[i - 1].root)
                m_Units.push_back(SUnit{m_Entries[i].root, static_cast<int32_t>(m_Members.size()), 0});
            m_Members.push_back(m_Entries[i].body);
            ++m_Units.back().count;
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
    std::vector<SUnit> m_Units;
    std::vector<CPhysicsBody*> m_Members;
    std::vector<const CPhysicsBody*> m_Roots;
};
} // namespace SimulationSystem
