// The replicated group as other objects read it: members in group order,
// their slots and the leader through IObjectGroup.
#include "simulation/SharedGroup.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

TEST(SharedGroupView, MembersSlotsAndLeaderReadThroughTheGroupInterface)
{
    CSharedGroup group(0x1400, 1, nullptr);
    SGroupMembers members{};
    const int32_t ids[3] = {7, 8, 9};
    const int8_t slots[3] = {3, 1, 2};
    // The smallest slot sits in the middle, so a leader taken from the first or last position
    // would fail.
    for (int i = 0; i < 3; ++i)
    {
        members.members[i].objectId = ids[i];
        members.members[i].slot = slots[i];
    }
    members.count = 3;
    group.setMembers(members);
    // A reference to the same group, so the later setMembers shows through it.
    const IObjectGroup& view = group;
    EXPECT_EQ(view.getGroupSize(), 3);
    EXPECT_EQ(view.getGroupMember(0), 7);
    EXPECT_EQ(view.getGroupMember(2), 9);
    // Positions run from 0 to 2; one past either end gives -1.
    EXPECT_EQ(view.getGroupMember(3), -1);
    EXPECT_EQ(view.getGroupMember(-1), -1);
    // Asked by object id, not by position.
    EXPECT_EQ(view.getGroupSlot(9), 2);
    EXPECT_EQ(view.getGroupSlot(10), -1);
    EXPECT_EQ(view.getGroupLeader(), 8) << "the smallest slot leads";
    group.setMembers(SGroupMembers{});
    EXPECT_EQ(view.getGroupSize(), 0);
    EXPECT_EQ(view.getGroupLeader(), -1);
}
