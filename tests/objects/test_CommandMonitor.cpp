// The command monitor base: commands stored on the channel a subclass
// chooses and passed on to the owner's children, completions published in
// the owner's commands and reported to the mission (through the group's
// leader once most of the group shows the key), the group membership.
#include "BodyTestHost.h"
#include "GroupDouble.h"

#include "objects/CommandMonitor.h"
#include "objects/ObjectGroup.h"

#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;

namespace
{
// The owner's command that holds the id of the group it has joined, or -1 for none. It is left
// unwritten while the group is still awaited.
constexpr int32_t kGroupCommand = 10000;
// Shows the key last completed on channel 0; the channel number is added for the others, so
// channel 1 is looked up at 10002.
constexpr int32_t kCompletedCommand = 10001;

// A monitor that keeps every command's task on the channel its value
// field (offset 12) names.
class CChannelMonitor : public CCommandMonitor
{
public:
    CChannelMonitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0) {}
    void onMissionCommand(int32_t key, const SScenarioMessage* message) override
    {
        // The copy reads a whole record, so the message must be the start of a full SWorldMessage,
        // as asMessage gives it.
        SWorldMessage command;
        std::memcpy(command.bytes, message, sizeof command.bytes);
        takeCommand(key, command);
    }
    // The value is returned unchecked, which lets a test name a channel that does not exist, such
    // as 3 or -1.
    int32_t channelFor(const SWorldMessage& command) const override { return command.getI32(12); }
};

// A body that records the commands passed down to it.
class CChildBody : public CPhysicsBody
{
public:
    CChildBody(CBodyTestHost& host, int32_t gid) : CPhysicsBody(gid, 77, &host, 12), m_Host(host)
    {
        // The reader is never given a text, so the child starts without settings; it is
        // initialized before the host can find it.
        init(&m_Reader, SObjectAttr{});
        host.add(this);
    }
    ~CChildBody() override
    {
        // Taken off the host's map first, so its id no longer finds a body that is being shut
        // down.
        m_Host.objects.erase(getGID());
        uninit();
    }
    void propagateCommand(const SScenarioMessage* command) override
    {
        // The kind is noted before the base passes the command further down. The pointer is read
        // without a test, so it must not be null.
        kinds.push_back(command->m_iMspmKind);
        CPhysicsBody::propagateCommand(command);
    }
    std::vector<int32_t> kinds;

private:
    CBodyTestHost& m_Host;
    CFGREADER m_Reader;
};

// One member: a body with a parent site for a child, and its monitor.
struct SMember
{
    // The monitor's id lies 0x100 above its body's: body 0x1000 gets monitor 0x1100. Bodies of one
    // test are 0x10 apart, so the two ranges stay clear of each other for the few members used
    // here.
    SMember(CBodyTestHost& host, int32_t gid) : host(host), body(host, "attach 1 { }", gid), monitor(gid + 0x100, &host)
    {
        host.add(&body.body);
        monitor.setOwnerBody(&body.body);
    }
    ~SMember()
    {
        // The monitor is shut down while its owner still exists and the host still finds it.
        monitor.uninit();
        host.objects.erase(body.body.getGID());
    }
    CBodyTestHost& host;
    STextBody body;
    // Declared after the body whose address it is given, so it is destroyed before that body.
    CChannelMonitor monitor;
};

// Builds a record with the channel at offset 12 and the request for a completion as one byte at
// offset 20. Without that byte the monitor passes the command on but keeps no task.
SWorldMessage command(int32_t kind, int32_t channel, bool wantsCompletion)
{
    SWorldMessage record;
    record.setKind(kind);
    record.setI32(12, channel);
    record.set<uint8_t>(20, wantsCompletion ? 1 : 0);
    return record;
}

// A view, not a copy: it holds only as long as the record. A temporary record lives to the end of
// the full call, which is enough because onMissionCommand copies the bytes.
const SScenarioMessage* asMessage(const SWorldMessage& record)
{
    return reinterpret_cast<const SScenarioMessage*>(record.bytes);
}

class CommandMonitorBaseTest : public ::testing::Test
{
protected:
    // The host records routes only with a mission; without one, the tests that expect no report
    // would pass whatever the monitor did.
    void SetUp() override { host.hasMission = true; }
    // A completed task of the member on channel 0 under the key.
    static void complete(SMember& member, int32_t key)
    {
        // The task has to be taken first, since completing a free channel does nothing.
        member.monitor.onMissionCommand(key, asMessage(command(14, 0, true)));
        const SWorldMessage result = command(34, 0, true);
        member.monitor.completeTask(0, &result);
    }
    // Counts by the owner's body, because a report names the body as its object and not the
    // monitor.
    size_t reportsOf(const SMember& member) const
    {
        size_t n = 0;
        for (const auto& route : host.routes)
            n += route.object == &member.body.body ? 1 : 0;
        return n;
    }
    // Outlives the members, children and groups of a test, which are locals of the test body and
    // use the host in their destructors.
    CBodyTestHost host;
};
} // namespace

TEST_F(CommandMonitorBaseTest, ACommandWithoutCompletionIsPassedOnButNeverKeptOrReported)
{
    SMember member(host, 0x1000);
    CChildBody child(host, 0x1001);
    ASSERT_TRUE(member.body.body.attachChild(&child, 1));
    member.monitor.onMissionCommand(7, asMessage(command(20, 0, false)));
    EXPECT_EQ(child.kinds, std::vector<int32_t>{20});
    EXPECT_FALSE(member.monitor.isChannelBusy(0));
    // Nothing was kept under key 7, so this finds a free channel and the tick after it has nothing
    // to report.
    member.monitor.completeTask(0, nullptr);
    member.monitor.simulate(0.02f);
    EXPECT_TRUE(host.routes.empty());
    // A task in work stays as it was.
    member.monitor.onMissionCommand(8, asMessage(command(14, 0, true)));
    // Same channel as task 8, but without a completion wanted: it must not replace the key in
    // work.
    member.monitor.onMissionCommand(9, asMessage(command(20, 0, false)));
    EXPECT_EQ(member.monitor.getChannel(0).activeKey, 8);
    // The child is declared last and so destroyed first; it is detached while both bodies still
    // exist.
    member.body.body.detachChild(&child);
}

TEST_F(CommandMonitorBaseTest, AChannelOfThreeOrMoreDropsTheCommandAltogether)
{
    SMember member(host, 0x1000);
    CChildBody child(host, 0x1001);
    ASSERT_TRUE(member.body.body.attachChild(&child, 1));
    // Both ends of the range are tried. The child sees none of the three, so the channel is
    // checked before the command is passed on.
    for (int32_t channel : {3, 4, -1})
        member.monitor.onMissionCommand(5, asMessage(command(14, channel, true)));
    EXPECT_TRUE(child.kinds.empty());
    for (int32_t channel = 0; channel < kTaskChannels; ++channel)
        EXPECT_FALSE(member.monitor.isChannelBusy(channel)) << channel;
    // Channel 2 is a channel.
    member.monitor.onMissionCommand(6, asMessage(command(14, 2, true)));
    EXPECT_EQ(member.monitor.getChannel(2).activeKey, 6);
    member.body.body.detachChild(&child);
}

TEST_F(CommandMonitorBaseTest, OutsideAGroupACompletionIsPublishedAndReportedOnce)
{
    SMember member(host, 0x1000);
    complete(member, 41);
    // The channel is free and the key published as soon as completeTask returns; only the report
    // waits for the next tick.
    EXPECT_FALSE(member.monitor.isChannelBusy(0));
    EXPECT_EQ(member.body.body.getCommandOrDefault(kCompletedCommand, -1), 41);
    EXPECT_EQ(member.monitor.getChannel(0).completedKey, 41);
    member.monitor.simulate(0.02f);
    ASSERT_EQ(host.routes.size(), 1u);
    // The route carries the key of the task, 41, while its message is the result given to
    // completeTask, kind 34, and not the command of kind 14 that began the task.
    EXPECT_EQ(host.routes[0].kind, 41);
    EXPECT_EQ(host.routes[0].mspmKind, 34);
    member.monitor.simulate(0.02f);
    EXPECT_EQ(host.routes.size(), 1u);
}

TEST_F(CommandMonitorBaseTest, ACancelledTaskFreesItsChannelAndReportsNothing)
{
    SMember member(host, 0x1000);
    member.monitor.onMissionCommand(3, asMessage(command(14, 1, true)));
    // A null result means cancelled: the channel is freed, but no completed key is left for a tick
    // to report.
    member.monitor.completeTask(1, nullptr);
    EXPECT_FALSE(member.monitor.isChannelBusy(1));
    EXPECT_EQ(member.monitor.getChannel(1).completedKey, -1);
    // A second completion on the free channel does nothing.
    const SWorldMessage result = command(34, 1, true);
    member.monitor.completeTask(1, &result);
    member.monitor.simulate(0.02f);
    EXPECT_TRUE(host.routes.empty());
    // Channel 1 publishes at 10002, and the default coming back shows that it was never written.
    EXPECT_EQ(member.body.body.getCommandOrDefault(kCompletedCommand + 1, -1), -1);
}

TEST_F(CommandMonitorBaseTest, ANewTaskDropsThePendingReportOfItsChannel)
{
    SMember leader(host, 0x1000);
    SMember other(host, 0x1010);
    CGroupDouble group(host, 0x3000, {0x1000, 0x1010});
    leader.monitor.setGroup(0x3000);
    // Only the leader shows 50 now, which is one of two and not more than half, so the report
    // stays pending.
    complete(leader, 50);
    leader.monitor.simulate(0.02f);
    EXPECT_TRUE(host.routes.empty()) << "one of two shows the key";
    leader.monitor.onMissionCommand(51, asMessage(command(14, 0, true)));
    // Taking task 51 clears the pending key of the channel, but not the command that the owner
    // already published.
    EXPECT_EQ(leader.monitor.getChannel(0).completedKey, -1);
    EXPECT_EQ(leader.body.body.getCommandOrDefault(kCompletedCommand, -1), 50) << "the last completion stays";
    // Now both bodies show 50, two of two. That would be enough for a report, so the silence below
    // comes from the dropped key alone.
    other.body.body.setCommandValue(kCompletedCommand, 50, 2);
    leader.monitor.simulate(0.02f);
    EXPECT_TRUE(host.routes.empty());
}

// The leader reports once more than half of the group's bodies show its
// key: 1 of 1, 2 of 2 or 3, 3 of 4; members that are gone count neither way.
// The busy test and the completion reports skip a channel whose keys no
// writer set: after every writer, on every channel, what they answer
// through a read-only view must be what the keys themselves say, and a
// completion is reported exactly once.
TEST_F(CommandMonitorBaseTest, EveryWriterOfAChannelsKeysIsSeenByTheBusyTestAndTheReports)
{
    struct SStep
    {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get the member and channel
        // as arguments.
        void (*write)(SMember& member, int32_t channel);
        size_t reports; // reported by the step after the write
    };
    // The steps run in this order on one member, and each starts from what the last one left: the
    // second completes the task that the first took, and the fifth clears the key 50 + c still
    // active after the fourth.
    static const SStep kSteps[] = {
        {"a task taken",
         [](SMember& m, int32_t c) { m.monitor.onMissionCommand(20 + c, asMessage(command(14, c, true))); }, 0},
        {"the task completed",
         [](SMember& m, int32_t c) {
             const SWorldMessage result = command(34, c, true);
             m.monitor.completeTask(c, &result);
         },
         1},
        {"a task cancelled",
         [](SMember& m, int32_t c) {
             m.monitor.onMissionCommand(30 + c, asMessage(command(14, c, true)));
             m.monitor.completeTask(c, nullptr);
         },
         0},
        {"a completion dropped by a new task",
         [](SMember& m, int32_t c) {
             m.monitor.onMissionCommand(40 + c, asMessage(command(14, c, true)));
             const SWorldMessage result = command(34, c, true);
             m.monitor.completeTask(c, &result);
             m.monitor.onMissionCommand(50 + c, asMessage(command(14, c, true)));
         },
         0},
        {"keys written through the channel",
         [](SMember& m, int32_t c) {
             // Writes both keys without completeTask. The monitor must still notice the completed
             // key and report it at the next tick.
             STaskChannel& slot = m.monitor.getChannel(c);
             slot.activeKey = -1;
             slot.completedKey = 60 + c;
         },
         1},
        {"a completion cleared through the channel",
         [](SMember& m, int32_t c) {
             const SWorldMessage result = command(34, c, true);
             m.monitor.onMissionCommand(70 + c, asMessage(command(14, c, true)));
             m.monitor.completeTask(c, &result);
             // The completion is taken back before a tick could report it, so none may follow.
             m.monitor.getChannel(c).completedKey = -1;
         },
         0},
    };
    for (int32_t channel = 0; channel < kTaskChannels; ++channel)
    {
        SMember member(host, 0x1000 + 0x10 * channel);
        // The non-const getChannel hands out a writable slot, as a step above uses. Reading
        // through the const view keeps the checks themselves off the writers' path.
        const CCommandMonitor& view = member.monitor;
        for (const SStep& step : kSteps)
        {
            step.write(member, channel);
            // Every channel is compared, not just the written one, so a write noted for the wrong
            // channel shows up too.
            for (int32_t i = 0; i < kTaskChannels; ++i)
            {
                EXPECT_EQ(view.isChannelBusy(i), view.getChannel(i).activeKey >= 0) << step.name << ", " << i;
                EXPECT_EQ(view.hasCompletedTask(i), view.getChannel(i).completedKey >= 0) << step.name << ", " << i;
            }
            // Routes pile up over the steps and channels, so only the difference counts. The
            // second tick would show a completion reported twice.
            const size_t before = host.routes.size();
            member.monitor.simulate(0.02f);
            member.monitor.simulate(0.02f);
            EXPECT_EQ(host.routes.size() - before, step.reports) << step.name << " on channel " << channel;
            EXPECT_FALSE(view.hasCompletedTask(channel)) << step.name;
        }
    }
}

TEST_F(CommandMonitorBaseTest, TheLeaderReportsOnceMostOfTheGroupShowsTheKey)
{
    struct SCase
    {
        int bodies;
        int matching; // the leader included
        int missing;  // members listed but gone
        bool reported;
    };
    // Exactly half is not enough: 2 of 4 stays silent and 3 of 4 reports. In the last case 2 of 5
    // listed members match, yet it reports, because the 3 that are gone leave 2 of 2.
    const SCase cases[] = {{1, 1, 0, true},  {2, 1, 0, false}, {2, 2, 0, true},  {3, 1, 0, false},
                           {3, 2, 0, true},  {4, 2, 0, false}, {4, 3, 0, true},  {2, 1, 2, false},
                           {2, 2, 3, true}};
    for (const SCase& c : cases)
    {
        host.routes.clear();
        std::vector<std::unique_ptr<SMember>> members;
        CGroupDouble group(host, 0x3000);
        for (int i = 0; i < c.bodies; ++i)
        {
            // Held by pointer, because each monitor is given the address of its body and a member
            // must not move when the vector grows.
            members.push_back(std::make_unique<SMember>(host, 0x1000 + 0x10 * i));
            group.members.push_back(0x1000 + 0x10 * i);
        }
        // No object has these ids in the host, so the group lists members that cannot be found.
        for (int i = 0; i < c.missing; ++i)
            group.members.push_back(0x7000 + i);
        group.leader = 0x1000;
        for (auto& member : members)
            member->monitor.setGroup(0x3000);
        // Starts at 1, since the leader at index 0 publishes its own 77 through complete below.
        for (int i = 1; i < c.matching; ++i)
            members[static_cast<size_t>(i)]->body.body.setCommandValue(kCompletedCommand, 77, 2);
        // The rest show another key, 76: a body that completed something else counts in the total
        // but not as a match.
        for (int i = c.matching; i < c.bodies; ++i)
            members[static_cast<size_t>(i)]->body.body.setCommandValue(kCompletedCommand, 76, 2);
        complete(*members[0], 77);
        members[0]->monitor.simulate(0.02f);
        EXPECT_EQ(reportsOf(*members[0]), c.reported ? 1u : 0u)
            << c.matching << " of " << c.bodies << " with " << c.missing << " gone";
        EXPECT_TRUE(members[0]->monitor.isGroupLeader());
    }
}

TEST_F(CommandMonitorBaseTest, AMemberReportsOnlyWhenTheGroupHasNoLeader)
{
    SMember leader(host, 0x1000);
    SMember member(host, 0x1010);
    CGroupDouble group(host, 0x3000, {0x1000, 0x1010});
    leader.monitor.setGroup(0x3000);
    member.monitor.setGroup(0x3000);
    complete(member, 90);
    // Both bodies show 90, so the majority is there; only not being the leader holds the member
    // back.
    leader.body.body.setCommandValue(kCompletedCommand, 90, 2);
    member.monitor.simulate(0.02f);
    EXPECT_EQ(reportsOf(member), 0u) << "a member's completion is for its leader to count";
    EXPECT_FALSE(member.monitor.isGroupLeader());
    EXPECT_EQ(member.monitor.getChannel(0).completedKey, 90) << "kept for the next tick";
    // Without a leader the member reports the completion it kept. Both bodies still show the key,
    // so this says nothing about a smaller share.
    group.leader = -1;
    member.monitor.simulate(0.02f);
    EXPECT_EQ(reportsOf(member), 1u);
    EXPECT_EQ(member.monitor.getGroupId(), 0x3000);
}

TEST_F(CommandMonitorBaseTest, AGroupThatDoesNotExistYetIsJoinedOnTheFirstTickItDoes)
{
    SMember member(host, 0x1000);
    // No object has this id yet, so the monitor remembers it as pending and leaves the owner's
    // command alone; the 5 read below is just the default.
    member.monitor.setGroup(0x3000);
    EXPECT_EQ(member.monitor.getPendingGroupId(), 0x3000);
    EXPECT_EQ(member.body.body.getCommandOrDefault(kGroupCommand, 5), 5);
    member.monitor.simulate(0.02f);
    EXPECT_EQ(member.body.body.getCommandOrDefault(kGroupCommand, 5), 5);
    CGroupDouble group(host, 0x3000, {0x1000});
    // The tick finds the group, writes its id into the owner's command and clears the pending id.
    member.monitor.simulate(0.02f);
    EXPECT_EQ(member.body.body.getCommandOrDefault(kGroupCommand, 5), 0x3000);
    EXPECT_EQ(member.monitor.getPendingGroupId(), -1);
    EXPECT_EQ(member.monitor.getSharedGroup(), &group);
    EXPECT_TRUE(member.monitor.isGroupLeader());
    // No group at all is written at once.
    member.monitor.setGroup(-1);
    // -1 names no object to wait for, so it is written without a tick.
    EXPECT_EQ(member.body.body.getCommandOrDefault(kGroupCommand, 5), -1);
    EXPECT_EQ(member.monitor.getSharedGroup(), nullptr);
}

TEST_F(CommandMonitorBaseTest, TheOwnerLeavesItsGroupOnce)
{
    SMember member(host, 0x1000);
    CGroupDouble group(host, 0x3000, {0x1000});
    member.monitor.setGroup(0x3000);
    member.monitor.leaveGroup();
    // The group is told once, although the owner leaves twice.
    member.monitor.leaveGroup();
    EXPECT_EQ(group.excluded, std::vector<int32_t>{0x1000});
    EXPECT_EQ(member.body.body.getCommandOrDefault(kGroupCommand, 5), -1);
    // Joined again, a second leave does nothing: a monitor leaves at most once.
    member.monitor.setGroup(0x3000);
    // The count of exclusions stays at 1 even though the monitor has a group again: having left
    // once is remembered across setGroup.
    member.monitor.leaveGroup();
    EXPECT_EQ(group.excluded.size(), 1u);
}
