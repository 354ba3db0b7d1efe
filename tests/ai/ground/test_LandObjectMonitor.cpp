// The land object and vehicle monitors: the channel of each command, the
// commands that act on the object, the completion of attack, area attack
// and movement tasks, and leaving the group once the object is out of the
// fight.
#include "GroundTestHost.h"

#include "ai/ground/GroundAIClasses.h"
#include "ai/ground/LandObjectMonitor.h"

#include "objects/GameObjectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;

namespace
{
class LandMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.makers["monitors/land.txt"] = [this](int32_t gid) { return std::make_unique<CLandObjectMonitor>(gid, &host); };
    }
    // Hands the command to the monitor as the owner's mission command does.
    void give(CLandObjectMonitor& m, const SWorldMessage& command, int32_t key) { m.onMissionCommand(key, asScenario(command)); }
    // The keys and kinds the mission was told, in order.
    std::vector<std::pair<int32_t, int32_t>> reports() const
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& route : host.routes)
            out.emplace_back(route.kind, route.mspmKind);
        return out;
    }
    // Steps the monitor until the mission hears of a completion (or limit ticks); the ticks taken.
    int stepUntilReported(CLandObjectMonitor& m, int limit)
    {
        const size_t before = host.routes.size();
        for (int tick = 1; tick <= limit; ++tick)
        {
            m.simulate(0.02f);
            if (host.routes.size() > before)
                return tick;
        }
        return -1;
    }

    CGroundTestHost host;
};

SWorldMessage attack(int32_t target, bool wholeGroup)
{
    SWorldMessage c = groundCommand(MSPM_CMD_ATTACK);
    c.setI32(GroundCommand::kObjectId, target);
    c.set<uint8_t>(GroundCommand::kWholeGroup, wholeGroup ? 1 : 0);
    return c;
}

SWorldMessage areaAttack(float seconds)
{
    SWorldMessage c = groundCommand(MSPM_CMD_ATTACK_AREA);
    c.set<float>(GroundCommand::kAreaDuration, seconds);
    return c;
}

SWorldMessage wayTo(double x, double z, float radius)
{
    SWorldMessage c = groundCommand(MSPM_CMD_WAYTO);
    c.setF64(GroundCommand::kGoal, x);
    c.setF64(GroundCommand::kGoal + 8, 7.0);
    c.setF64(GroundCommand::kGoal + 16, z);
    c.set<float>(GroundCommand::kArrivalRadius, radius);
    return c;
}

SWorldMessage switched(int32_t kind, int32_t value, bool on)
{
    SWorldMessage c = groundCommand(kind, false);
    c.setI32(GroundCommand::kObjectId, value);
    c.set<uint8_t>(GroundCommand::kSwitch, on ? 1 : 0);
    return c;
}
} // namespace

TEST_F(LandMonitorTest, ABodyNamingAMonitorGetsItAndTheClassesAreRegistered)
{
    registerGroundAIClasses();
    std::vector<std::string> names;
    for (const auto& entry : getCreatorTable())
        names.push_back(entry.first);
    for (const char* name : {"CLandObjectMonitor", "CVehicleMonitor", "CAerostatAI", "CTankCommandsPool", "CVehicleAI"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    host.makers["monitors/vehicle.txt"] = [this](int32_t gid) { return std::make_unique<CVehicleMonitor>(gid, &host); };
    CVehicleDouble vehicle(host, 0x1000, GOT_VEHICLE, "commandmonitor = monitors/vehicle.txt\n");
    auto* monitor = dynamic_cast<CVehicleMonitor*>(vehicle.getCommandMonitor());
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->getOwnerBody(), &vehicle);
    // Mission commands reach it through the body, enabled.
    vehicle.onMissionCommand(3, asScenario(wayTo(100, 0, 5)));
    EXPECT_EQ(monitor->getChannel(0).activeKey, 3);
}

TEST_F(LandMonitorTest, AttacksTakeChannelOneEverythingElseChannelZeroAndNothingChannelTwo)
{
    CLandDouble object(host, 0x1000);
    CLandObjectMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&object);
    EXPECT_EQ(monitor.channelFor(attack(5, false)), 1);
    EXPECT_EQ(monitor.channelFor(areaAttack(1)), 1);
    for (int32_t kind : {MSPM_CMD_WAYTO, MSPM_CMD_MOVETO, MSPM_CMD_FORCECOMPLETE, 0, 79})
        EXPECT_EQ(monitor.channelFor(groundCommand(kind)), 0) << kind;
    give(monitor, attack(0x1500, false), 1);
    give(monitor, wayTo(1, 1, 1), 2);
    EXPECT_TRUE(monitor.isChannelBusy(0) && monitor.isChannelBusy(1));
    EXPECT_FALSE(monitor.isChannelBusy(2));
    monitor.uninit();
}

TEST_F(LandMonitorTest, AnAttackEndsWithItsTargetOrWithAnEmptyGroup)
{
    CLandDouble object(host, 0x1000);
    CLandObjectMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&object);

    // A single target: done once it is dead.
    auto target = std::make_unique<CLandDouble>(host, 0x1500);
    give(monitor, attack(0x1500, false), 11);
    EXPECT_EQ(monitor.getAttackMode(), CLandObjectMonitor::ATTACK_TARGET);
    EXPECT_EQ(stepUntilReported(monitor, 10), -1);
    target->setHealth(0);
    EXPECT_EQ(stepUntilReported(monitor, 10), 1);
    EXPECT_EQ(reports().back(), std::make_pair(11, MSPM_CMD_ATTACK));

    // A group: done when its member count reaches 0, though its bodies live on elsewhere.
    CLandDouble member(host, 0x1600, GOT_STATIC_VEHICLE, "commandmonitor = monitors/land.txt\n");
    ASSERT_NE(member.getCommandMonitor(), nullptr);
    CCommandMonitor& memberMonitor = *member.getCommandMonitor();
    CGroupDouble group(host, 0x3000, {0x1600});
    memberMonitor.setGroup(0x3000);
    give(monitor, attack(0x1600, true), 12);
    EXPECT_EQ(monitor.getAttackMode(), CLandObjectMonitor::ATTACK_GROUP);
    EXPECT_EQ(monitor.getAttackGroupId(), 0x3000);
    EXPECT_EQ(stepUntilReported(monitor, 10), -1);
    group.members.clear();
    EXPECT_EQ(stepUntilReported(monitor, 10), 1);
    EXPECT_EQ(reports().back(), std::make_pair(12, MSPM_CMD_ATTACK));
    EXPECT_EQ(monitor.getAttackMode(), CLandObjectMonitor::ATTACK_NONE);

    // The group object gone ends it too.
    auto vanishing = std::make_unique<CGroupDouble>(host, 0x3100, std::vector<int32_t>{0x1600});
    memberMonitor.setGroup(0x3100);
    give(monitor, attack(0x1600, true), 13);
    EXPECT_EQ(stepUntilReported(monitor, 5), -1);
    vanishing.reset();
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);

    // A group attack on nothing leaves the mode as it was: none, so it is done at once.
    give(monitor, attack(0x7777, true), 14);
    EXPECT_EQ(monitor.getAttackMode(), CLandObjectMonitor::ATTACK_NONE);
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);
    EXPECT_EQ(reports().back(), std::make_pair(14, MSPM_CMD_ATTACK));
    // A target without a monitor is attacked by itself; one that does not exist is dead.
    give(monitor, attack(0x1500, true), 15);
    EXPECT_EQ(monitor.getAttackMode(), CLandObjectMonitor::ATTACK_TARGET);
    target.reset();
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);
    monitor.uninit();
}

TEST_F(LandMonitorTest, AnAreaAttackEndsAfterItsDurationOrAtOnceWithoutOne)
{
    CLandDouble object(host, 0x1000);
    CLandObjectMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&object);
    give(monitor, areaAttack(2.0f), 21);
    // The step on which the seconds already stepped reach the duration.
    float elapsed = 0;
    int expected = 1;
    while (elapsed < 2.0f)
    {
        elapsed += 0.02f;
        ++expected;
    }
    EXPECT_EQ(stepUntilReported(monitor, 200), expected);
    EXPECT_EQ(reports().back(), std::make_pair(21, MSPM_CMD_ATTACK_AREA));
    give(monitor, areaAttack(0.0f), 22);
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);
    // The result is the command with its done byte set.
    EXPECT_EQ(monitor.getChannel(1).result.get<uint8_t>(GroundCommand::kDoneByte), 1);
    EXPECT_EQ(monitor.getChannel(1).result.get<float>(GroundCommand::kAreaDuration), 0.0f);
    monitor.uninit();
}

TEST_F(LandMonitorTest, ForceCompleteEndsARunningAttackButNoMovement)
{
    CVehicleDouble vehicle(host, 0x1000);
    CVehicleMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&vehicle);
    CLandDouble target(host, 0x1500);
    give(monitor, attack(0x1500, false), 31);
    give(monitor, wayTo(500, 500, 10), 32);
    EXPECT_EQ(stepUntilReported(monitor, 5), -1);
    give(monitor, groundCommand(MSPM_CMD_FORCECOMPLETE, false), 33);
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);
    EXPECT_EQ(reports(), (std::vector<std::pair<int32_t, int32_t>>{{31, MSPM_CMD_ATTACK}}));
    EXPECT_TRUE(monitor.isChannelBusy(0)) << "the way there goes on";
    give(monitor, areaAttack(100.0f), 34);
    give(monitor, groundCommand(MSPM_CMD_FORCECOMPLETE, false), 35);
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);
    EXPECT_EQ(reports().back(), std::make_pair(34, MSPM_CMD_ATTACK_AREA));
    monitor.uninit();
}

TEST_F(LandMonitorTest, AVehicleReportsItsArrivalOnceInsideTheRadius)
{
    CVehicleDouble vehicle(host, 0x1000);
    CVehicleMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&vehicle);
    give(monitor, wayTo(100, 200, 10), 41);
    vehicle.position[0] = 100 - 8;
    vehicle.position[2] = 200 - 8; // 11.3 m off
    EXPECT_EQ(stepUntilReported(monitor, 5), -1);
    vehicle.position[1] = 500; // height does not count
    vehicle.position[2] = 200 - 5;
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);
    EXPECT_EQ(reports(), (std::vector<std::pair<int32_t, int32_t>>{{41, MSPM_EVENT_MOVETO}}));
    EXPECT_EQ(stepUntilReported(monitor, 5), -1) << "once";
    // Only way-to tasks are watched.
    give(monitor, groundCommand(MSPM_CMD_MOVETO), 42);
    EXPECT_EQ(stepUntilReported(monitor, 5), -1);
    monitor.uninit();
}

TEST_F(LandMonitorTest, AShipThatStopsAtAShallowGoalWithAFreeSlotIsMoored)
{
    CShipDouble ship(host, 0x1000);
    CVehicleMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&ship);
    // Deep water everywhere: only the radius ends the way.
    host.manager.getDBLandscape()->setFlatMap(0, true);
    host.manager.getDBLandscape()->setWaterDepth(10);
    give(monitor, wayTo(1000, 0, 5), 51);
    EXPECT_EQ(stepUntilReported(monitor, 5), -1);
    // A shallow goal: moored once slower than 1 m/s and with a free slot.
    host.manager.getDBLandscape()->setWaterDepth(0.4f);
    ship.velocity[0] = 1.2f;
    EXPECT_EQ(stepUntilReported(monitor, 5), -1);
    ship.velocity[0] = 0.9f;
    ship.freeSlot = false;
    EXPECT_EQ(stepUntilReported(monitor, 5), -1);
    ship.freeSlot = true;
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);
    EXPECT_EQ(reports(), (std::vector<std::pair<int32_t, int32_t>>{{51, MSPM_EVENT_MOORED}}));
    // Moored within the radius: one report, the moored one.
    give(monitor, wayTo(0, 0, 5), 52);
    EXPECT_EQ(stepUntilReported(monitor, 5), 1);
    EXPECT_EQ(reports().back(), std::make_pair(52, MSPM_EVENT_MOORED));
    EXPECT_EQ(stepUntilReported(monitor, 5), -1);
    monitor.uninit();
}

TEST_F(LandMonitorTest, TooDamagedObjectsEndTheirTasksUnreportedAndLeaveTheirGroup)
{
    CVehicleDouble vehicle(host, 0x1000);
    vehicle.minMovementHealth = 0.3f;
    vehicle.minAttackHealth = 0.5f;
    CVehicleMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&vehicle);
    CGroupDouble group(host, 0x3000, {0x1000, 0x1001});
    monitor.setGroup(0x3000);
    give(monitor, areaAttack(100), 61);
    give(monitor, wayTo(900, 900, 1), 62);
    vehicle.setHealth(0.4f);
    monitor.simulate(0.02f);
    EXPECT_FALSE(monitor.isChannelBusy(1)) << "at or below the attack minimum";
    EXPECT_TRUE(monitor.isChannelBusy(0));
    vehicle.setHealth(0.29f);
    monitor.simulate(0.02f);
    EXPECT_FALSE(monitor.isChannelBusy(0));
    EXPECT_TRUE(host.routes.empty());
    EXPECT_TRUE(group.excluded.empty()) << "it still can move";
    vehicle.moves = false;
    monitor.simulate(0.02f);
    EXPECT_EQ(group.excluded, std::vector<int32_t>{0x1000});
    monitor.uninit();

    // A static object leaves once destroyed.
    CLandDouble gun(host, 0x1100);
    CLandObjectMonitor gunMonitor(0x2100, &host);
    gunMonitor.setOwnerBody(&gun);
    group.members = {0x1100};
    gunMonitor.setGroup(0x3000);
    gun.setHealth(0.01f);
    gunMonitor.simulate(0.02f);
    EXPECT_EQ(group.excluded.size(), 1u);
    gun.setHealth(0);
    gunMonitor.simulate(0.02f);
    EXPECT_EQ(group.excluded.back(), 0x1100);
    gunMonitor.uninit();
}

// Damage for levels 0, 1, 2 with the flag set, repair without it.
TEST_F(LandMonitorTest, SetDamageTakesTheLevelsValue)
{
    CLandDouble object(host, 0x1000);
    CLandObjectMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&object);
    const struct
    {
        int32_t level;
        bool damage;
    } cases[] = {{0, true}, {1, true}, {2, true}, {0, false}, {1, false}, {2, false}, {3, true}, {-1, false}};
    for (const auto& c : cases)
        give(monitor, switched(MSPM_CMD_SETDAMAGE, c.level, c.damage), 70);
    EXPECT_EQ(object.damages, (std::vector<float>{0.2f, 0.5f, 1.0f, -0.4f, -0.7f, -1.0f}));
    monitor.uninit();
}

TEST_F(LandMonitorTest, BehaviourCommandsSetTheObjectAndItsCrew)
{
    CLandDouble object(host, 0x1000, GOT_STATIC_VEHICLE, "attach 1 { }\n");
    CLandDouble gunner(host, 0x1001);
    ASSERT_TRUE(object.attachChild(&gunner, 1));
    CLandObjectMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&object);
    give(monitor, switched(MSPM_CMD_BEHAVIOUR_VULNERABLE, 0, false), 80);
    EXPECT_FALSE(object.isVulnerable());
    EXPECT_FALSE(gunner.isVulnerable()) << "passed on to the children's damage parts";
    give(monitor, switched(MSPM_CMD_BEHAVIOUR_ENGAGEABLE, 0, false), 81);
    EXPECT_FALSE(object.isEngageable());
    give(monitor, switched(MSPM_CMD_BEHAVIOUR_LIMITAMMO, 0, false), 82);
    EXPECT_FALSE(object.isAmmoLimited());
    give(monitor, switched(MSPM_CMD_BEHAVIOUR_COUNTRY, 0x50065, true), 83);
    EXPECT_EQ(object.getAttr().m_CountryID, 0x65) << "the low 16 bits";
    EXPECT_EQ(gunner.getAttr().m_CountryID, 0x65);
    // Every command reached the crew.
    EXPECT_EQ(gunner.passed, (std::vector<int32_t>{20, 21, 22, 59}));
    monitor.uninit();
    object.detachChild(&gunner);
}

TEST_F(LandMonitorTest, OnlyTheGroupsLeaderPassesAFlareOn)
{
    CLandDouble leader(host, 0x1000, GOT_STATIC_VEHICLE, "attach 1 { }\n");
    CLandDouble member(host, 0x1010, GOT_STATIC_VEHICLE, "attach 1 { }\n");
    CLandDouble leaderCrew(host, 0x1001), memberCrew(host, 0x1011);
    ASSERT_TRUE(leader.attachChild(&leaderCrew, 1));
    ASSERT_TRUE(member.attachChild(&memberCrew, 1));
    CLandObjectMonitor leaderMonitor(0x2000, &host), memberMonitor(0x2010, &host);
    leaderMonitor.setOwnerBody(&leader);
    memberMonitor.setOwnerBody(&member);
    CGroupDouble group(host, 0x3000, {0x1000, 0x1010});
    leaderMonitor.setGroup(0x3000);
    memberMonitor.setGroup(0x3000);
    const SWorldMessage flare = groundCommand(MSPM_CMD_FLARE);
    give(memberMonitor, flare, 90);
    give(leaderMonitor, flare, 91);
    EXPECT_TRUE(memberCrew.passed.empty());
    EXPECT_FALSE(memberMonitor.isChannelBusy(0)) << "neither stored nor passed on";
    EXPECT_EQ(leaderCrew.passed, std::vector<int32_t>{MSPM_CMD_FLARE});
    EXPECT_TRUE(leaderMonitor.isChannelBusy(0));
    // Without a leader (or outside any group) every object passes it on.
    group.leader = -1;
    give(memberMonitor, flare, 92);
    EXPECT_EQ(memberCrew.passed, std::vector<int32_t>{MSPM_CMD_FLARE});
    leaderMonitor.uninit();
    memberMonitor.uninit();
    leader.detachChild(&leaderCrew);
    member.detachChild(&memberCrew);
}

namespace
{
// A vehicle with its monitor and a target, set up for each case of the step
// ahead; a twin of the same set-up steps in its turn beside it.
struct SAheadScene
{
    explicit SAheadScene(CGroundTestHost& host, int32_t base)
        : vehicle(host, base), target(host, base + 0x100), monitor(base + 0x200, &host)
    {
        vehicle.minMovementHealth = 0.3f;
        vehicle.minAttackHealth = 0.5f;
        monitor.setOwnerBody(&vehicle);
    }
    ~SAheadScene() { monitor.uninit(); }
    CVehicleDouble vehicle;
    CLandDouble target;
    CVehicleMonitor monitor;
};

// A monitor of a class of its own: its step may reach further.
class CDerivedVehicleMonitor : public CVehicleMonitor
{
public:
    using CVehicleMonitor::CVehicleMonitor;
};
} // namespace

// A monitor steps ahead only while its step writes nothing but itself: no
// completion, cancel or report, no group, no script, no player; and then it
// ends as the step in its turn would have left it.
TEST_F(LandMonitorTest, AMonitorStepsAheadOnlyWhileItsStepReachesNoFurther)
{
    const struct
    {
        const char* what;
        bool ahead;
        std::function<void(SAheadScene&, int32_t target)> setUp;
    } cases[] = {
        {"no task", true, nullptr},
        {"a way far off", true, [this](SAheadScene& s, int32_t) { give(s.monitor, wayTo(500, 500, 10), 1); }},
        {"a way within its radius", false,
         [this](SAheadScene& s, int32_t) {
             give(s.monitor, wayTo(3, 4, 10), 1);
         }},
        {"a way below the movement minimum", false,
         [this](SAheadScene& s, int32_t) {
             give(s.monitor, wayTo(500, 500, 10), 1);
             s.vehicle.setHealth(0.25f);
         }},
        {"a task that is not watched", true,
         [this](SAheadScene& s, int32_t) { give(s.monitor, groundCommand(MSPM_CMD_MOVETO), 1); }},
        {"a live target", true, [this](SAheadScene& s, int32_t target) { give(s.monitor, attack(target, false), 2); }},
        {"a dead target", false,
         [this](SAheadScene& s, int32_t target) {
             give(s.monitor, attack(target, false), 2);
             s.target.setHealth(0);
         }},
        {"an attack below the attack minimum", false,
         [this](SAheadScene& s, int32_t target) {
             give(s.monitor, attack(target, false), 2);
             s.vehicle.setHealth(0.45f);
         }},
        {"an area attack running", true,
         [this](SAheadScene& s, int32_t) { give(s.monitor, areaAttack(5.0f), 3); }},
        {"an area attack over", false,
         [this](SAheadScene& s, int32_t) { give(s.monitor, areaAttack(0.0f), 3); }},
        {"a forced completion", false,
         [this](SAheadScene& s, int32_t target) {
             give(s.monitor, attack(target, false), 2);
             give(s.monitor, groundCommand(MSPM_CMD_FORCECOMPLETE, false), 4);
         }},
        {"a completion waiting to be reported", false,
         [](SAheadScene& s, int32_t) { s.monitor.getChannel(0).completedKey = 9; }},
        {"a group waiting for its object", false,
         [](SAheadScene& s, int32_t) { s.monitor.setGroup(0x7FFF); }},
        {"a way with a vehicle that cannot move", true,
         [this](SAheadScene& s, int32_t) {
             give(s.monitor, wayTo(500, 500, 10), 1);
             s.vehicle.moves = false;
         }},
    };
    int32_t base = 0x10000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SAheadScene ahead(host, base), inTurn(host, base + 0x1000);
        base += 0x2000;
        if (c.setUp)
        {
            c.setUp(ahead, ahead.target.getGID());
            c.setUp(inTurn, inTurn.target.getGID());
        }
        const size_t reported = host.routes.size();
        const STaskChannel before = ahead.monitor.getChannel(0), attackBefore = ahead.monitor.getChannel(1);
        ASSERT_EQ(ahead.monitor.simulateAhead(0.02f), c.ahead);
        if (!c.ahead)
        {
            // Nothing stepped: the channels and the mission as they were.
            EXPECT_EQ(ahead.monitor.getChannel(0).activeKey, before.activeKey);
            EXPECT_EQ(ahead.monitor.getChannel(0).completedKey, before.completedKey);
            EXPECT_EQ(ahead.monitor.getChannel(1).activeKey, attackBefore.activeKey);
            EXPECT_EQ(host.routes.size(), reported);
            continue;
        }
        inTurn.monitor.simulate(0.02f);
        EXPECT_EQ(host.routes.size(), reported) << "a quiet step reports nothing";
        for (int32_t i = 0; i < kTaskChannels; ++i)
        {
            EXPECT_EQ(ahead.monitor.getChannel(i).activeKey, inTurn.monitor.getChannel(i).activeKey) << i;
            EXPECT_EQ(ahead.monitor.getChannel(i).completedKey, inTurn.monitor.getChannel(i).completedKey) << i;
        }
        EXPECT_EQ(ahead.monitor.getHealth(), inTurn.monitor.getHealth());
        EXPECT_EQ(ahead.monitor.getAreaElapsed(), inTurn.monitor.getAreaElapsed());
        EXPECT_EQ(ahead.monitor.getAttackMode(), inTurn.monitor.getAttackMode());
        EXPECT_FALSE(ahead.monitor.isGroupLeader());
    }
}

// Quiet ticks stepped ahead leave nothing behind that a later change must
// get past: once the owner's health or the target changes, the monitor
// steps in its turn and ends its tasks as a twin stepped in turn all along.
TEST_F(LandMonitorTest, AChangeAfterQuietTicksEndsTheTasksAsInTurn)
{
    const struct
    {
        const char* what;
        std::function<void(SAheadScene&)> change;
        bool moveBusy, attackBusy, reported;
    } cases[] = {
        {"the owner below the attack minimum", [](SAheadScene& s) { s.vehicle.setHealth(0.45f); }, true, false, false},
        {"the owner below the movement minimum", [](SAheadScene& s) { s.vehicle.setHealth(0.25f); }, false, false,
         false},
        {"the target destroyed", [](SAheadScene& s) { s.target.setHealth(0); }, true, false, true},
    };
    int32_t base = 0x40000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SAheadScene ahead(host, base), inTurn(host, base + 0x1000);
        base += 0x2000;
        for (SAheadScene* s : {&ahead, &inTurn})
        {
            give(s->monitor, wayTo(500, 500, 10), 1);
            give(s->monitor, attack(s->target.getGID(), false), 2);
        }
        for (int tick = 0; tick < 3; ++tick)
        {
            ASSERT_TRUE(ahead.monitor.simulateAhead(0.02f));
            inTurn.monitor.simulate(0.02f);
        }
        const size_t reported = host.routes.size();
        c.change(ahead);
        c.change(inTurn);
        EXPECT_FALSE(ahead.monitor.simulateAhead(0.02f));
        ahead.monitor.simulate(0.02f);
        EXPECT_EQ(host.routes.size(), reported + (c.reported ? 1u : 0u));
        inTurn.monitor.simulate(0.02f);
        EXPECT_EQ(host.routes.size(), reported + (c.reported ? 2u : 0u));
        for (const SAheadScene* s : {&ahead, &inTurn})
        {
            EXPECT_EQ(s->monitor.isChannelBusy(CLandObjectMonitor::kMoveChannel), c.moveBusy);
            EXPECT_EQ(s->monitor.isChannelBusy(CLandObjectMonitor::kAttackChannel), c.attackBusy);
            EXPECT_EQ(s->monitor.getHealth(), s->vehicle.getHealth());
        }
        EXPECT_EQ(ahead.monitor.getAttackMode(), inTurn.monitor.getAttackMode());
        // Quiet again: the step ahead resumes.
        EXPECT_TRUE(ahead.monitor.simulateAhead(0.02f));
    }
}

// The step ahead hands the health it read to the step it runs at once, and
// to no other: a step in its turn after a step ahead, or after a refused
// one, reads the owner's health again.
TEST_F(LandMonitorTest, AStepInTurnAfterAStepAheadReadsTheHealthAgain)
{
    const struct
    {
        const char* what;
        bool ahead;
        std::function<void(SAheadScene&)> setUp;
    } cases[] = {
        {"after a quiet step ahead", true, [this](SAheadScene& s) { give(s.monitor, wayTo(500, 500, 10), 1); }},
        {"after a refused step ahead", false, [this](SAheadScene& s) { give(s.monitor, wayTo(3, 4, 10), 1); }},
    };
    int32_t base = 0x60000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SAheadScene scene(host, base);
        base += 0x2000;
        scene.vehicle.setHealth(0.8f);
        c.setUp(scene);
        ASSERT_EQ(scene.monitor.simulateAhead(0.02f), c.ahead);
        scene.vehicle.setHealth(0.6f);
        scene.monitor.simulate(0.02f);
        EXPECT_EQ(scene.monitor.getHealth(), 0.6f);
    }
}

TEST_F(LandMonitorTest, AMonitorInAGroupOrOfAnotherClassOrOnAShipStepsInItsTurn)
{
    CVehicleDouble vehicle(host, 0x1000);
    CVehicleMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(&vehicle);
    EXPECT_TRUE(monitor.simulateAhead(0.02f));
    // Its leader and its leaving read and write the group.
    CGroupDouble group(host, 0x3000, {0x1000});
    monitor.setGroup(0x3000);
    EXPECT_FALSE(monitor.simulateAhead(0.02f));
    monitor.simulate(0.02f);
    EXPECT_TRUE(monitor.isGroupLeader());
    monitor.setGroup(-1);
    EXPECT_TRUE(monitor.simulateAhead(0.02f));
    EXPECT_FALSE(monitor.isGroupLeader());
    // A group attack: the group's count moves with its members' monitors.
    CLandDouble member(host, 0x1600, GOT_STATIC_VEHICLE, "commandmonitor = monitors/land.txt\n");
    ASSERT_NE(member.getCommandMonitor(), nullptr);
    member.getCommandMonitor()->setGroup(0x3000);
    give(monitor, attack(0x1600, true), 5);
    ASSERT_EQ(monitor.getAttackMode(), CLandObjectMonitor::ATTACK_GROUP);
    EXPECT_FALSE(monitor.simulateAhead(0.02f));
    monitor.uninit();

    // A ship's way asks the landscape for its mooring.
    CShipDouble ship(host, 0x1100);
    CVehicleMonitor shipMonitor(0x2100, &host);
    shipMonitor.setOwnerBody(&ship);
    EXPECT_TRUE(shipMonitor.simulateAhead(0.02f));
    give(shipMonitor, wayTo(1000, 0, 5), 6);
    EXPECT_FALSE(shipMonitor.simulateAhead(0.02f));
    shipMonitor.uninit();

    CVehicleDouble other(host, 0x1200);
    CDerivedVehicleMonitor derived(0x2200, &host);
    derived.setOwnerBody(&other);
    EXPECT_FALSE(derived.simulateAhead(0.02f));
    derived.uninit();
}
