// The flight command monitor: the command record read at its offsets, the
// task kinds and their completion, the behaviour commands, the commands
// passed on to carried bodies, the flight events it hears.
#include "tests/ai/plane/monitor/MonitorTestHost.h"

#include "turrets/Turret.h"

#include "platform/physics/CacheLines.h"

#include "tests/support/AskedStretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using namespace SimulationSystem;
using namespace monitor_test;

namespace
{
class FokkerDr1MonitorTest : public MonitorFixture
{
};

MissionManagerSpace::SWorldMessage nameAt(MissionManagerSpace::SWorldMessage record, size_t offset, const char* text)
{
    std::memcpy(record.bytes + offset, text, std::strlen(text));
    return record;
}
} // namespace

TEST_F(FokkerDr1MonitorTest, TheCommandRecordIsReadAtItsOffsets)
{
    using namespace FlightCommand;
    MissionManagerSpace::SWorldMessage record;
    // Priorities: 0..2 as given, anything above reads as 0.
    const std::pair<uint32_t, uint32_t> priorities[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& [given, read] : priorities)
    {
        record.set<uint32_t>(kRoutePriority, given);
        EXPECT_EQ(readPriority(record, kRoutePriority), read) << given;
    }
    // A name fills at most its 32 bytes, with or without its terminator.
    std::memset(record.bytes + kAreaName, 'a', 40);
    EXPECT_EQ(readName(record, kAreaName), std::string(32, 'a'));
    record = nameAt(MissionManagerSpace::SWorldMessage{}, kRouteName, "WP 3");
    EXPECT_EQ(readName(record, kRouteName), "WP 3");
    EXPECT_EQ(readName(record, 140), "");

    // The navigation target each command kind gives, from its own fields.
    SFlightPlane own(host, 0x100);
    own.plane.fly(10, 1000, 20);
    CMonitorPlane target(host, 0x200, 201);
    target.fly(5000, 800, 6000);
    auto flight = group(0x3000, {&target});
    struct SCase
    {
        int32_t kind;
        size_t nameOffset;
        int32_t navKind;
        const char* name;
        int32_t objectId;
        int32_t groupId;
        double position[3];
    };
    const SCase cases[] = {
        {MSPM_CMD_WAYTO, kRouteName, NAV_TARGET_ROUTE_POINT, "Route A", -1, -1, {100, 200, 300}},
        {MSPM_CMD_MOVETO, kRouteName, NAV_TARGET_ROUTE_POINT, "Route B", -1, -1, {100, 200, 300}},
        {MSPM_CMD_ATTACK_AREA, kAreaName, NAV_TARGET_AREA, "Area C", -1, -1, {100, 200, 300}},
        {MSPM_CMD_LAND, kLandingName, NAV_TARGET_LANDING, "Field D", -1, -1, {100, 200, 300}},
        {MSPM_CMD_ATTACK, 0, NAV_TARGET_ATTACK, "", 0x200, 0x3000, {5000, 800, 6000}},
        {MSPM_CMD_COVER, 0, NAV_TARGET_COVER, "", 0x200, 0x3000, {5000, 800, 6000}},
    };
    for (const SCase& c : cases)
    {
        MissionManagerSpace::SWorldMessage command = makeCommand(c.kind, false, c.objectId);
        if (c.objectId == -1)
        {
            setPoint(command, 100, 200, 300);
            command = nameAt(command, c.nameOffset, c.name);
        }
        own.command(1, command);
        const SNavigationTarget& nav = own.monitor.getNavigationTarget();
        EXPECT_EQ(nav.kind, c.navKind) << c.kind;
        EXPECT_STREQ(nav.name, c.name) << c.kind;
        EXPECT_EQ(nav.objectId, c.objectId) << c.kind;
        if (c.objectId != -1)
            EXPECT_EQ(nav.groupId, c.groupId) << c.kind;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(nav.position[k], c.position[k]) << c.kind;
    }

    // A route leg starts at the aircraft and runs to the point; the next
    // one starts where the last ended.
    MissionManagerSpace::SWorldMessage first = makeCommand(MSPM_CMD_WAYTO);
    setPoint(first, 1000, 0, 2000);
    SFlightPlane fresh(host, 0x400);
    fresh.plane.fly(10, 500, 20);
    fresh.command(1, first);
    MissionManagerSpace::SWorldMessage second = makeCommand(MSPM_CMD_MOVETO);
    setPoint(second, 3000, 0, 4000);
    const SRouteLeg& leg = fresh.monitor.getRouteLegs().at(0x400);
    EXPECT_EQ(leg.start[0], 10);
    EXPECT_EQ(leg.end[2], 2000);
    fresh.command(2, second);
    EXPECT_EQ(leg.start[0], 1000);
    EXPECT_EQ(leg.start[2], 2000);
    EXPECT_EQ(leg.end[0], 3000);
    EXPECT_EQ(leg.progress[0], 1000);
}

TEST_F(FokkerDr1MonitorTest, ASecondAttackReplacesTheFirstAndOnlyItsKeyCompletes)
{
    SFlightPlane own(host, 0x100);
    own.plane.fly(0, 1000, 0, 80);
    CMonitorPlane a(host, 0x200, 201), b(host, 0x210, 201), c(host, 0x220, 201);
    a.fly(3000, 1000, 0);
    b.fly(3100, 1000, 0);
    c.fly(3200, 1000, 0);
    auto enemies = group(0x3000, {&b, &c});

    own.command(1, makeCommand(MSPM_CMD_ATTACK, true, 0x200));
    EXPECT_EQ(own.monitor.getExplicitTargets(), std::vector<int32_t>{0x200});
    MissionManagerSpace::SWorldMessage whole = makeCommand(MSPM_CMD_ATTACK, true, 0x210);
    whole.set<uint8_t>(FlightCommand::kWholeGroup, 1);
    own.command(2, whole);
    EXPECT_EQ(own.monitor.getExplicitTargets(), (std::vector<int32_t>{0x210, 0x220}));
    EXPECT_EQ(own.monitor.getChannel(0).activeKey, 2);
    // A new command tells the pilot to drop its attack.
    EXPECT_GE(own.pilot.count(FLIGHT_TASK_CANCEL_ATTACK), 2);

    own.run(3);
    EXPECT_TRUE(host.reports.empty());
    b.setHealth(0);
    own.run(1);
    EXPECT_EQ(own.monitor.getExplicitTargets(), std::vector<int32_t>{0x220});
    c.setHealth(0);
    own.run(3);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].key, 2);
    EXPECT_EQ(host.reports[0].record.getKind(), MSPM_EVENT_TARGET_ATTACKED);
    // The result keeps the command's fields.
    EXPECT_EQ(host.reports[0].record.getI32(FlightCommand::kObjectId), 0x210);
    int32_t completed = 0;
    ASSERT_TRUE(own.plane.getCommandI(BODY_TASK_COMPLETED_COMMAND, &completed));
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(own.monitor.isChannelBusy(0));
}

TEST_F(FokkerDr1MonitorTest, AnAttackOnAGroupAlreadyGoneCompletesOnTheFirstStep)
{
    SFlightPlane own(host, 0x100);
    own.plane.fly(0, 1000, 0, 80);
    own.command(7, makeCommand(MSPM_CMD_ATTACK, true, 0x999));
    own.run(1);
    EXPECT_EQ(host.reportedKinds(), std::vector<int32_t>{MSPM_EVENT_TARGET_ATTACKED});
    EXPECT_EQ(host.reports[0].key, 7);
}

TEST_F(FokkerDr1MonitorTest, ForceCompleteEndsTheTaskWithItsOwnResultOrItsOwn)
{
    // Without its task byte: the take-off in work completes with its result.
    {
        SFlightPlane own(host, 0x100);
        own.plane.fly(0, 0, 0);
        own.command(3, makeCommand(MSPM_CMD_TAKEOFF));
        own.run(2);
        EXPECT_TRUE(host.reports.empty());
        own.command(4, makeCommand(MSPM_CMD_FORCECOMPLETE, false));
        own.run(1);
        ASSERT_EQ(host.reports.size(), 1u);
        EXPECT_EQ(host.reports[0].key, 3);
        EXPECT_EQ(host.reports[0].record.getKind(), MSPM_EVENT_TAKEOF);
    }
    host.reports.clear();
    // With it: it replaces the task and completes at once with 35.
    {
        SFlightPlane own(host, 0x100);
        own.plane.fly(0, 0, 0);
        own.command(3, makeCommand(MSPM_CMD_TAKEOFF));
        own.command(5, makeCommand(MSPM_CMD_FORCECOMPLETE));
        own.run(2);
        ASSERT_EQ(host.reports.size(), 1u);
        EXPECT_EQ(host.reports[0].key, 5);
        EXPECT_EQ(host.reports[0].record.getKind(), MSPM_EVENT_AREA_ATTACKED);
        EXPECT_EQ(own.monitor.getChannel(0).task.getKind(), -1);
    }
}

TEST_F(FokkerDr1MonitorTest, TakeOffAndLandingCompleteByHeightSpeedAndReach)
{
    SFlightPlane own(host, 0x100);
    SFlightPlane mate(host, 0x200);
    own.plane.engines.resize(1);
    auto flight = group(0x3000, {&own.plane, &mate.plane});
    own.plane.fly(0, 0, 0);
    own.command(1, makeCommand(MSPM_CMD_TAKEOFF));
    own.run(1);
    // The running engines give the mates their take-off signal.
    EXPECT_EQ(mate.pilot.count(FLIGHT_SIGNAL_TAKEOFF), 1);
    own.plane.fly(0, 199, 0, 60);
    own.run(1);
    EXPECT_TRUE(host.reports.empty());
    own.plane.fly(0, 201, 0, 60);
    own.run(1);
    int32_t completed = 0;
    ASSERT_TRUE(own.plane.getCommandI(BODY_TASK_COMPLETED_COMMAND, &completed));
    EXPECT_EQ(completed, 1);
    // The leader of two reports once its mate shows the same key too.
    EXPECT_TRUE(host.reports.empty());
    mate.plane.setCommandValue(BODY_TASK_COMPLETED_COMMAND, 1, 2);
    own.run(1);
    EXPECT_EQ(host.reportedKinds(), std::vector<int32_t>{MSPM_EVENT_TAKEOF});
    host.reports.clear();
    flight->members = {own.plane.getGID()};

    // A landing completes slow, low and within 5 km of its point only.
    MissionManagerSpace::SWorldMessage land = makeCommand(MSPM_CMD_LAND);
    setPoint(land, 5000, 0, 0);
    own.command(2, land);
    own.plane.fly(0, 0, 0, 1);
    own.run(3);
    EXPECT_TRUE(host.reports.empty());
    own.plane.fly(100, 0, 0, 11);
    own.run(3);
    EXPECT_TRUE(host.reports.empty());
    own.plane.fly(100, 0, 0, 1);
    own.run(1);
    EXPECT_EQ(host.reportedKinds(), std::vector<int32_t>{MSPM_EVENT_LAND});
}

TEST_F(FokkerDr1MonitorTest, BehaviourCommandsActOnTheAircraft)
{
    using namespace FlightCommand;
    SFlightPlane own(host, 0x100);
    MissionManagerSpace::SWorldMessage country = makeCommand(MSPM_CMD_BEHAVIOUR_COUNTRY, false, 0x70000 | 201);
    own.command(1, country);
    EXPECT_EQ(own.plane.getAttr().m_CountryID, 201);

    // A switch command off, then on: what the aircraft holds after each.
    struct SSwitch
    {
        int32_t kind;
        bool (*holds)(const SFlightPlane&);
        bool off, on;
    };
    const SSwitch switches[] = {
        {MSPM_CMD_BEHAVIOUR_ENGAGEABLE, [](const SFlightPlane& p) { return p.plane.isEngageable(); }, false, true},
        {MSPM_CMD_BEHAVIOUR_LIMITAMMO, [](const SFlightPlane& p) { return p.plane.isUnlimAmmo(); }, true, false},
    };
    int32_t serial = 2;
    for (const SSwitch& c : switches)
    {
        MissionManagerSpace::SWorldMessage command = makeCommand(c.kind, false);
        own.command(serial++, command);
        EXPECT_EQ(c.holds(own), c.off) << c.kind;
        command.set<uint8_t>(kSwitch, 1);
        own.command(serial++, command);
        EXPECT_EQ(c.holds(own), c.on) << c.kind;
    }

    // The aircraft's turrets follow its vulnerability.
    CTurret turret(0x180, 7u, &host);
    ASSERT_TRUE(own.plane.attachChild(&turret, 0));
    MissionManagerSpace::SWorldMessage vulnerable = makeCommand(MSPM_CMD_BEHAVIOUR_VULNERABLE, false);
    own.command(6, vulnerable);
    EXPECT_EQ(own.plane.getMissionVulnerable(), 0.0);
    EXPECT_EQ(own.plane.getMissionDamageable(), 0.0);
    EXPECT_FALSE(static_cast<CDamage&>(turret).isVulnerable());
    vulnerable.set<uint8_t>(kSwitch, 1);
    own.command(7, vulnerable);
    EXPECT_EQ(own.plane.getMissionVulnerable(), 1.0);
    EXPECT_TRUE(static_cast<CDamage&>(turret).isVulnerable());
    own.plane.detachChild(&turret);

    // Set-damage: 3 does nothing, 2 kills (the others need the flight model).
    own.command(8, makeCommand(MSPM_CMD_SETDAMAGE, false, 3));
    EXPECT_EQ(own.plane.getDamageLevel(), 0);
    own.command(9, makeCommand(MSPM_CMD_SETDAMAGE, false, 2));
    EXPECT_EQ(own.plane.getDamageLevel(), 3);
    // None of them is a task.
    EXPECT_FALSE(own.monitor.isChannelBusy(0));
}

TEST_F(FokkerDr1MonitorTest, OnlyALeaderPassesAFlareOnToWhatItCarries)
{
    SFlightPlane leader(host, 0x100), wingman(host, 0x200);
    CCarriedBody gunner1(host, 0x150), gunner2(host, 0x250);
    ASSERT_TRUE(leader.plane.attachChild(&gunner1, 0));
    ASSERT_TRUE(wingman.plane.attachChild(&gunner2, 0));
    auto flight = group(0x3000, {&leader.plane, &wingman.plane});
    for (SFlightPlane* p : {&leader, &wingman})
    {
        p->command(1, makeCommand(MSPM_CMD_FLARE, false, 2));
        p->command(2, makeCommand(MSPM_CMD_WAYTO, false));
    }
    EXPECT_EQ(gunner1.kinds, (std::vector<int32_t>{MSPM_CMD_FLARE, MSPM_CMD_WAYTO}));
    EXPECT_EQ(gunner2.kinds, std::vector<int32_t>{MSPM_CMD_WAYTO});
    leader.plane.detachChild(&gunner1);
    wingman.plane.detachChild(&gunner2);
}

TEST_F(FokkerDr1MonitorTest, DestructionIsReportedOnce)
{
    SFlightPlane own(host, 0x100);
    own.run(2);
    EXPECT_TRUE(host.reports.empty());
    own.plane.markForRemoval(true);
    own.run(5);
    EXPECT_EQ(host.reportedKinds(), std::vector<int32_t>{MSPM_EVENT_PLANE_DESTROYED});
    EXPECT_EQ(host.reports[0].key, -1);
    EXPECT_EQ(own.monitor.getPendingEvents().count(MSPM_EVENT_PLANE_DESTROYED), 0u);
    own.plane.markForRemoval(false);
}

// Each event the monitor watches is pending from the start and reported
// once; kinds it never watches (below, between and beyond them) are never
// pending and report nothing.
TEST_F(FokkerDr1MonitorTest, EachWatchedEventIsReportedOnceAndNoOtherKindAtAll)
{
    const std::set<int32_t> watched = {MSPM_EVENT_TAKEOF,
                                       MSPM_EVENT_LAND,
                                       MSPM_EVENT_PILOT_KILLED,
                                       MSPM_EVENT_PILOT_WOUNDED,
                                       MSPM_EVENT_PLANE_CRASHED,
                                       MSPM_EVENT_PLANE_CRITICAL_DAMAGE,
                                       MSPM_EVENT_PLANE_DESTROYED,
                                       MSPM_EVENT_PLANE_BINGO_FUEL,
                                       MSPM_EVENT_PLANE_BINGO_MAINMG,
                                       MSPM_EVENT_PLANE_BINGO_BOMBS,
                                       MSPM_EVENT_PLANE_BINGO_TURRETS,
                                       MSPM_EVENT_PLANE_GUNNERS_KILLED,
                                       MSPM_EVENT_PLANE_BINGO_CARGO};
    SFlightPlane own(host, 0x100);
    EXPECT_EQ(own.monitor.getPendingEvents(), watched);
    for (int32_t kind : {-1, 0, 5, 8, 63, 64, 75, 77, 127, 128, 1000})
    {
        EXPECT_FALSE(own.monitor.isEventPending(kind)) << kind;
        EXPECT_FALSE(own.monitor.reportEventOnce(kind)) << kind;
    }
    EXPECT_TRUE(host.reports.empty());
    std::set<int32_t> left = watched;
    std::vector<int32_t> reported;
    for (int32_t kind : watched)
    {
        EXPECT_TRUE(own.monitor.isEventPending(kind)) << kind;
        EXPECT_TRUE(own.monitor.reportEventOnce(kind)) << kind;
        EXPECT_FALSE(own.monitor.reportEventOnce(kind)) << kind;
        EXPECT_FALSE(own.monitor.isEventPending(kind)) << kind;
        left.erase(kind);
        reported.push_back(kind);
        EXPECT_EQ(own.monitor.getPendingEvents(), left);
    }
    EXPECT_EQ(host.reportedKinds(), reported);
}

TEST_F(FokkerDr1MonitorTest, FlightEventsOfTheOtherMonitors)
{
    SFlightPlane leader(host, 0x100), wingman(host, 0x200);
    auto flight = group(0x3000, {&leader.plane, &wingman.plane});
    // A spotter takes the flight and lets it go again; the pilot hears both.
    wingman.tell(FLIGHT_EVENT_SPOTTER_TAKES, 0x777, 1);
    EXPECT_EQ(wingman.monitor.getSpotter(), 0x777);
    wingman.tell(FLIGHT_EVENT_SPOTTER_RELEASES, 0x777, 0);
    EXPECT_EQ(wingman.monitor.getSpotter(), -1);
    EXPECT_EQ(wingman.monitor.getLastSpotter(), 0x777);
    EXPECT_EQ(wingman.pilot.count(FLIGHT_EVENT_SPOTTER_TAKES), 1);
    EXPECT_EQ(wingman.pilot.count(FLIGHT_EVENT_SPOTTER_RELEASES), 1);
    // The leader going home: a leader fires flare 1 after 1.5 s, a wingman none.
    leader.tell(FLIGHT_EVENT_LEADER_GOES_HOME, 0, 0);
    EXPECT_EQ(leader.monitor.getPendingFlare(), 1);
    EXPECT_FLOAT_EQ(leader.monitor.getPendingFlareDelay(), 1.5f);
    wingman.tell(FLIGHT_EVENT_LEADER_GOES_HOME, 0, 0);
    EXPECT_EQ(wingman.monitor.getPendingFlare(), -1);
    // A member's destroyed target frees its entry only on the leader.
    leader.tell(FLIGHT_EVENT_TARGET_DESTROYED, 0x999, 0, 0x200);
    EXPECT_FALSE(leader.monitor.isDistributed());
}

TEST_F(FokkerDr1MonitorTest, AnAircraftCarryingAPlayerReportsItsPositionEvery1500Metres)
{
    SFlightPlane own(host, 0x100);
    own.plane.place(100, 800, 200, 800);
    own.run(1);
    EXPECT_TRUE(host.positionReports.empty()); // nobody aboard
    own.plane.setInfoFlags(1);
    struct SStep
    {
        double x, y, z;
        bool reported;
    } steps[] = {
        {100, 800, 200, true},    // the first report at once
        {1000, 800, 1300, false}, // 1421 m horizontally
        {100, 5000, 1699, false}, // height does not count: 1499 m
        {100, 900, 1700, true},   // 1500 m
        {100, 900, 1700, false},
    };
    std::vector<CMonitorHost::SPositionReport> expected;
    for (const SStep& s : steps)
    {
        own.plane.place(s.x, s.y, s.z, s.y);
        own.run(1);
        if (s.reported)
            expected.push_back({0x100, s.x, s.y, s.z});
        EXPECT_EQ(host.positionReports, expected) << s.x << ' ' << s.z;
    }
}

// The walk ahead of the controllers' pass: the monitor asks for its own
// object and its aircraft's first line, then for what its step reads of the
// aircraft (its crew link, its damage state's health slot), then for what
// those link to (the crew member, the aircraft's current record).
TEST_F(FokkerDr1MonitorTest, TheWalkAheadAsksForTheMonitorItsAircraftAndWhatTheAircraftLinksTo)
{
    SFlightPlane own(host, 0x100);
    own.run(2);
    ASSERT_EQ(own.plane.getCrewMember(), &own.pilot);
    std::vector<std::vector<Kestrin::SAskedStretch>> listed(CSimulated::kStepAskDepths);
    for (int depth = 0; depth < CSimulated::kStepAskDepths; ++depth)
    {
        Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT, &listed[static_cast<size_t>(depth)]);
        EXPECT_TRUE(own.monitor.prefetchForStep(asks, depth)) << depth;
    }
    const auto covers = [&](int depth, const void* data, size_t bytes)
    { return test_support::asksCover(listed[static_cast<size_t>(depth)], data, bytes); };
    const CPhysicsBody& body = own.plane;
    const CBot& crew = own.pilot;
    struct SCase
    {
        const char* what;
        int depth;
        const void* data;
        size_t bytes;
    };
    CFokkerDr1Monitor& monitor = own.monitor;
    const AI::CGroupTacticalPicture* picture = monitor.getTacticalPicture();
    ASSERT_NE(picture, nullptr) << "a stepped monitor keeps its picture";
    const SCase cases[] = {
        {"the monitor's flags and current target", 0, &monitor.getCurrentTarget(), sizeof(AI::CObjectRef)},
        {"the monitor's map limits", 0, monitor.getMapLimits(), 4 * sizeof(double)},
        {"the monitor's hand guns' rounds", 0, &monitor.getHandGunRounds(), sizeof(std::vector<int32_t>)},
        {"the radio's monitor", 0, &monitor.getRadioMonitor(), sizeof(CRadioMonitor)},
        {"the aircraft's first line", 0, &body, 1},
        {"the picture's head", 1, picture, 1},
        {"the picture's ignore list", 1, &picture->getIgnoreList(), sizeof(picture->getIgnoreList())},
        {"the picture's tracks", 1, &picture->getTracks(), sizeof(picture->getTracks())},
        {"the crew link", 1, own.plane.getCrewMemberLink(), sizeof(CBot*)},
        {"the crew member's first line", 2, &crew, 1},
        {"the current record's velocity", 2, body.getPhysVelocity(), 3 * sizeof(float)},
    };
    for (const SCase& c : cases)
        EXPECT_TRUE(covers(c.depth, c.data, c.bytes)) << c.what << " at depth " << c.depth;
    // Nothing at a depth of what only a later one may read: the crew member
    // is not asked for before its link was.
    EXPECT_FALSE(covers(1, &crew, 1));
    // Nor what only commands, attacks and target searches read: the rest of
    // the monitor and of its picture.
    const struct
    {
        const char* what;
        const void* data;
    } unasked[] = {
        {"the monitor's route legs", &monitor.getRouteLegs()},
        {"the monitor's navigation target", &monitor.getNavigationTarget()},
        {"the picture's air targets", &picture->getAirTargets()},
        {"the picture's main threat", &picture->getMainThreat()},
    };
    for (const auto& u : unasked)
        for (int depth = 0; depth < CSimulated::kStepAskDepths; ++depth)
            EXPECT_FALSE(covers(depth, u.data, 1)) << u.what << " at depth " << depth;
}

// The monitor's own stretch that every step reads starts on a line: it
// spans no more lines than its bytes need, whatever the base class's size.
TEST_F(FokkerDr1MonitorTest, TheMonitorsOwnStretchStartsOnALine)
{
    SFlightPlane own(host, 0x100);
    own.run(2);
    std::vector<Kestrin::SAskedStretch> listed;
    Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT, &listed);
    ASSERT_TRUE(own.monitor.prefetchForStep(asks, 0));
    const void* target = &own.monitor.getCurrentTarget();
    const auto stretch = std::find_if(listed.begin(), listed.end(),
                                      [target](const Kestrin::SAskedStretch& s)
                                      { return test_support::asksCover({s}, target, sizeof(AI::CObjectRef)); });
    ASSERT_NE(stretch, listed.end());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stretch->data) % Kestrin::kCacheLineBytes, 0u);
    EXPECT_EQ(Kestrin::lineSpan(stretch->data, stretch->bytes).bytes, stretch->bytes);
}

// A monitor the serial pass passes over (disabled, yet marked to step there)
// asks for nothing, so that the walk goes on to one that steps; enabled
// again, it asks as before.
TEST_F(FokkerDr1MonitorTest, ADisabledMonitorAsksNothingAhead)
{
    SFlightPlane own(host, 0x100);
    own.run(2);
    for (const bool enabled : {false, true})
    {
        own.monitor.setEnabled(enabled);
        std::vector<Kestrin::SAskedStretch> listed;
        Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT, &listed);
        EXPECT_EQ(own.monitor.prefetchForStep(asks, 0), enabled);
        EXPECT_EQ(listed.empty(), !enabled);
    }
}
