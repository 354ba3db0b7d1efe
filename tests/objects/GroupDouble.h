#pragma once
// A group of the test's members (object ids in group order) registered with
// the host while it lives; its leader is a member's id (the first one at
// first) or -1 for none, and it records the members told to leave.
#include "TestHost.h"

#include "objects/GameObject.h"
#include "objects/ObjectGroup.h"
#include "objects/TypeCodes.h"

#include <cstdint>
#include <vector>

// Any host whose `objects` map resolves ids will do.
template <class Host> class TGroupDouble : public SimulationSystem::CGameObject, public SimulationSystem::IObjectGroup
{
public:
    TGroupDouble(Host& host, int32_t gid, std::vector<int32_t> ids = {})
        : CGameObject(gid, &host, GOT_GROUP), members(std::move(ids)), m_Host(host)
    {
        leader = members.empty() ? -1 : members.front();
        host.objects[gid] = this;
    }
    ~TGroupDouble() override { m_Host.objects.erase(getGID()); }
    int32_t getGroupSize() const override { return static_cast<int32_t>(members.size()); }
    int32_t getGroupMember(int32_t index) const override
    {
        return index >= 0 && index < getGroupSize() ? members[static_cast<size_t>(index)] : -1;
    }
    int32_t getGroupSlot(int32_t id) const override
    {
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i] == id)
                return static_cast<int32_t>(i);
        return -1;
    }
    int32_t getGroupLeader() const override { return leader; }
    void excludeMember(int32_t id) override { excluded.push_back(id); }

    std::vector<int32_t> members;
    int32_t leader = -1;
    std::vector<int32_t> excluded;

private:
    Host& m_Host;
};

using CGroupDouble = TGroupDouble<CTestHost>;
