// A player leader's orders from the signal controls with their phrases and
// formation codes, the AI leader's return to the mission task, and the
// wingman's order states.
#include "tests/ai/plane/monitor/MonitorTestHost.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;
using namespace monitor_test;

namespace
{
// A flight of three: a player leads, two AI wingmen follow.
class MonitorOrdersTest : public MonitorFixture
{
protected:
    // The leader flies at x 0 and the wingmen at x 100 and -100, all at height 1000, so both start
    // well within the 250 m at which a wingman still accepts a target order. Tests that need a
    // distant wingman move it themselves.
    void SetUp() override
    {
        MonitorFixture::SetUp();
        leader = std::make_unique<SFlightPlane>(host, 0x100);
        input = std::make_unique<CTestInputController>(host, 0x110);
        // The pilot gets a raw pointer while the fixture keeps ownership, so TearDown has to take
        // the controller back. Passing false to selectController picks this player's controller;
        // the AI leader test passes true to switch away from it.
        leader->pilot.addController(input.get());
        EXPECT_TRUE(leader->pilot.selectController(false));
        for (int32_t gid : {0x200, 0x300})
            wingmen.push_back(std::make_unique<SFlightPlane>(host, gid));
        leader->plane.fly(0, 1000, 0);
        wingmen[0]->plane.fly(100, 1000, 0);
        wingmen[1]->plane.fly(-100, 1000, 0);
        // The order of this list matters: the leader comes first, and when it leaves or dies the
        // next member in the list takes over.
        flight = group(0x3000, {&leader->plane, &wingmen[0]->plane, &wingmen[1]->plane});
    }
    void TearDown() override
    {
        // The controller is removed while both it and the leader's pilot still exist. Resetting
        // the leader first would leave no pilot to take it from.
        wingmen.clear();
        leader->pilot.removeController(input.get());
        leader.reset();
        MonitorFixture::TearDown();
    }
    // One step of the leader with that control pressed.
    void press(int32_t control)
    {
        // The control is down for exactly one call of processLeaderOrders. Releasing it afterwards
        // keeps one test step from leaking into the next, so several presses in a row act as
        // separate orders.
        input->press(control);
        leader->monitor.processLeaderOrders();
        input->releaseAll();
    }

    std::unique_ptr<SFlightPlane> leader;
    std::unique_ptr<CTestInputController> input;
    std::vector<std::unique_ptr<SFlightPlane>> wingmen;
    std::unique_ptr<flight_test::CTestGroup> flight;
};
} // namespace

// Follows one press along its whole path: the leader's monitor changes its own order state and
// speaks one phrase, each wingman's aircraft receives the order, and the wingman's monitor takes
// over the state and passes a task to its pilot.
TEST_F(MonitorOrdersTest, OrdersReachEveryMemberWithOnePhrase)
{
    // The cases depend on the leader reading this controller, so the test stops here if another
    // one is active.
    ASSERT_EQ(leader->pilot.getActiveController(), input.get());
    struct SCase
    {
        int32_t control;
        // The order state is the order's own code as a signed number, except that going back to
        // the mission clears it to 0.
        int32_t state;
        uint32_t code;
        // The two integers sent along with the order. Of the orders here only patrol uses one: its
        // first integer is 2.
        int32_t a, b;
        const char* phrase;
        uint32_t pilotTask; // what the wingman's own monitor tells its pilot
    };
    // The cases run in sequence on the same flight without resetting the order state. The last one
    // therefore starts from the patrol state and shows that it really returns to 0.
    const SCase cases[] = {
        {CONTROL_SIGNAL_DO_LIKE_ME, static_cast<int32_t>(FLIGHT_ORDER_FOLLOW_ME), FLIGHT_ORDER_FOLLOW_ME, 0, 0,
         "tp_ord_followme", FLIGHT_TASK_FOLLOW_ME},
        {CONTROL_SIGNAL_STAY_HERE, static_cast<int32_t>(FLIGHT_ORDER_HOLD_POSITION), FLIGHT_ORDER_HOLD_POSITION, 0, 0,
         "tp_ord_holdpos", FLIGHT_TASK_HOLD_POSITION},
        {CONTROL_SIGNAL_PATROL, static_cast<int32_t>(FLIGHT_ORDER_PATROL), FLIGHT_ORDER_PATROL, 2, 0,
         "tp_ord_patrolairgnd", FLIGHT_TASK_PATROL},
        {CONTROL_SIGNAL_BACK_TO_MISSION, 0, FLIGHT_ORDER_BACK_TO_MISSION, 0, 0, "tp_ord_rejoin",
         FLIGHT_TASK_DROP_ORDERS},
    };
    for (const SCase& c : cases)
    {
        // Emptying the phrases and the received messages makes each count of 1 below belong to
        // this case alone.
        host.phrases.clear();
        for (auto& w : wingmen)
            w->plane.received.clear(), w->pilot.received.clear();
        press(c.control);
        EXPECT_EQ(leader->monitor.getOrderState(), c.state) << c.control;
        // 256 is the leader's id 0x100 in decimal. Comparing with a list of one element also shows
        // that two wingmen do not cause two phrases.
        EXPECT_EQ(flight_test::takePhrases(host), std::vector<std::string>{std::string(c.phrase) + " 256 -1"})
            << c.control;
        for (auto& w : wingmen)
        {
            // Checked with ASSERT because the loop after it compares integers only for messages of
            // this kind, and would pass without checking anything if none had arrived.
            ASSERT_EQ(w->plane.count(c.code), 1) << c.control;
            for (const auto& r : w->plane.received)
                if (r.kind == c.code)
                    EXPECT_EQ(std::make_pair(r.first, r.second), std::make_pair(c.a, c.b)) << c.control;
            EXPECT_EQ(w->monitor.getOrderState(), c.state) << c.control;
            EXPECT_EQ(w->pilot.count(c.pilotTask), 1) << c.control;
        }
    }
    // The hunt order's priority rides in its second integer.
    EXPECT_EQ(wingmen[0]->monitor.getOrderPriority(), 0);
}

// A formation travels differently from an order: it arrives as a task at the pilots, the leader's
// own pilot included, and its first integer holds the formation code.
TEST_F(MonitorOrdersTest, FormationsGoToEveryPilotWithTheirCodes)
{
    struct SCase
    {
        int32_t control;
        // The code expected in the task's first integer: column 0, V 1, left arrow 2, right arrow
        // 3.
        int32_t formation;
        const char* phrase;
    };
    const SCase cases[] = {
        {CONTROL_SIGNAL_FORMATION_V, 1, "tp_ord_fvee"},
        {CONTROL_SIGNAL_FORMATION_COLUMN, 0, "tp_ord_fcol"},
        {CONTROL_SIGNAL_FORMATION_LEFT_ARROW, 2, "tp_ord_fleft"},
        {CONTROL_SIGNAL_FORMATION_RIGHT_ARROW, 3, "tp_ord_fright"},
    };
    for (const SCase& c : cases)
    {
        // The leader's pilot is cleared together with the wingmen's, since it receives the
        // formation task as well and would otherwise count the previous case's.
        leader->pilot.received.clear();
        for (auto& w : wingmen)
            w->pilot.received.clear();
        press(c.control);
        EXPECT_EQ(flight_test::takePhrases(host), std::vector<std::string>{std::string(c.phrase) + " 256 -1"});
        for (flight_test::CTestPilot* pilot : {&leader->pilot, &wingmen[0]->pilot, &wingmen[1]->pilot})
        {
            ASSERT_EQ(pilot->count(FLIGHT_TASK_FORMATION), 1) << c.control;
            for (const auto& r : pilot->received)
                if (r.kind == FLIGHT_TASK_FORMATION)
                    EXPECT_EQ(r.first, c.formation) << c.control;
        }
    }
}

// Two groups of controls: the stores orders, which go straight to the wingmen's pilots as tasks,
// and the orders tied to a flare, which must leave no trace when the aircraft has none.
TEST_F(MonitorOrdersTest, StoresOrdersAndOrdersThatNeedAFlare)
{
    // All three controls are pressed before anything is counted. A count of 1 for each task
    // therefore also shows that no control sets off the task of another.
    press(CONTROL_THROW_BOMBS);
    press(CONTROL_THROW_BOMBS_COMMAND);
    press(CONTROL_BOMB_DOORS_TOGGLE);
    for (auto& w : wingmen)
    {
        EXPECT_EQ(w->pilot.count(FLIGHT_TASK_RELEASE_BOMBS), 1);
        EXPECT_EQ(w->pilot.count(0xFAAC0000), 0);
        EXPECT_EQ(w->pilot.count(FLIGHT_TASK_RELEASE_ALL_STORES), 1);
        ASSERT_EQ(w->pilot.count(FLIGHT_TASK_BOMB_DOORS), 1);
        // An aircraft without bomb doors counts as open: the doors are
        // switching to closed.
        for (const auto& r : w->pilot.received)
            if (r.kind == FLIGHT_TASK_BOMB_DOORS)
                EXPECT_EQ(r.first, 0);
    }
    // Without flares the orders that fire one change nothing.
    for (int32_t control : {CONTROL_SIGNAL_HOLD_FORMATION, CONTROL_SIGNAL_PATROL_AIR, CONTROL_SIGNAL_PATROL_GROUND,
                            CONTROL_SIGNAL_RETURN_TO_BASE})
        press(control);
    // The order state is still 0 after four refused orders, and -1 means that no flare is waiting
    // to be fired. A waiting flare would show its index here.
    EXPECT_EQ(leader->monitor.getOrderState(), 0);
    EXPECT_EQ(leader->monitor.getPendingFlare(), -1);
    EXPECT_EQ(wingmen[0]->plane.count(FLIGHT_ORDER_RETURN_TO_BASE), 0);
    // The phrases were not cleared after the stores orders, so the empty list shows that those are
    // given without a phrase too.
    EXPECT_TRUE(host.phrases.empty());
}

TEST_F(MonitorOrdersTest, AlonePlayerLeaderGetsNoPhraseButItsState)
{
    // Overwrites the group's member list directly. The wingmen's aircraft still exist, but the
    // leader now has nobody to speak to.
    flight->members = {leader->plane.getGID()};
    press(CONTROL_SIGNAL_STAY_HERE);
    EXPECT_EQ(leader->monitor.getOrderState(), static_cast<int32_t>(FLIGHT_ORDER_HOLD_POSITION));
    EXPECT_TRUE(host.phrases.empty());
}

// Leaving has three effects: the leader's id goes from the member list, the others get the event,
// and the leader's own group command is reset.
TEST_F(MonitorOrdersTest, LeavingTheGroupTellsTheOthers)
{
    press(CONTROL_SIGNAL_LEAVE_GROUP);
    EXPECT_EQ(flight->members, (std::vector<int32_t>{0x200, 0x300}));
    EXPECT_EQ(flight_test::takePhrases(host), std::vector<std::string>{"tp_ord_exitflight 256 -1"});
    for (auto& w : wingmen)
        EXPECT_EQ(w->plane.count(FLIGHT_EVENT_LEADER_GOES_HOME), 1);
    // The fallback passed here is 0, so the -1 is a value really stored in the command and not the
    // answer for a missing one.
    EXPECT_EQ(leader->plane.getCommandOrDefault(BODY_GROUP_COMMAND, 0), -1);
}

// With the AI flying, processLeaderOrders reads no controls. An order state left over from a
// player's order makes it send the flight, itself included, back to the mission.
TEST_F(MonitorOrdersTest, AnAILeaderCallsItsFlightBackToTheMission)
{
    ASSERT_TRUE(leader->pilot.selectController(true));
    leader->tell(FLIGHT_ORDER_FOLLOW_ME, 0, 0);
    ASSERT_EQ(leader->monitor.getOrderState(), static_cast<int32_t>(FLIGHT_ORDER_FOLLOW_ME));
    leader->monitor.processLeaderOrders();
    EXPECT_EQ(leader->monitor.getOrderState(), 0);
    EXPECT_EQ(leader->plane.count(FLIGHT_ORDER_BACK_TO_MISSION), 1);
    for (auto& w : wingmen)
        EXPECT_EQ(w->plane.count(FLIGHT_ORDER_BACK_TO_MISSION), 1);
    // Once back, nothing more.
    leader->monitor.processLeaderOrders();
    // The state is 0 after the first call, so the second finds nothing to call back and the count
    // stays at 1.
    EXPECT_EQ(leader->plane.count(FLIGHT_ORDER_BACK_TO_MISSION), 1);
}

// A target order depends on the distance to the leader, while an order state is taken at any
// distance used here. The leader stays at x 0, so the wingmen's x is their distance from it.
TEST_F(MonitorOrdersTest, AFarWingmanIgnoresTargetOrdersButKeepsOrderStates)
{
    CMonitorPlane enemy(host, 0x900, 201);
    enemy.fly(3000, 1000, 0);
    SFlightPlane& far = *wingmen[0];
    far.plane.fly(300, 1000, 0);
    // At 300 m the attack order is dropped and the wingman's target stays empty, yet the follow
    // order sent next from the same place is accepted.
    far.tell(FLIGHT_ORDER_ATTACK, 0x900, 1);
    EXPECT_EQ(far.monitor.getCurrentTarget().getId(), AI::kNoObject);
    far.tell(FLIGHT_ORDER_FOLLOW_ME, 0, 0);
    EXPECT_EQ(far.monitor.getOrderState(), static_cast<int32_t>(FLIGHT_ORDER_FOLLOW_ME));
    // Within 250 m it takes the target and its pilot attacks, closing in.
    SFlightPlane& near = *wingmen[1];
    near.plane.fly(-200, 1000, 0);
    // The order's second integer is 0, while the pilot's task carries 1 there. The monitor sets
    // that value itself and does not copy it from the order.
    near.tell(FLIGHT_ORDER_ATTACK, 0x900, 0);
    EXPECT_EQ(near.monitor.getCurrentTarget().getId(), 0x900u);
    ASSERT_EQ(near.pilot.count(FLIGHT_TASK_ATTACK), 1);
    for (const auto& r : near.pilot.received)
        if (r.kind == FLIGHT_TASK_ATTACK)
            EXPECT_EQ(std::make_pair(r.first, r.second), std::make_pair(0x900, 1));
}

// The limit is strict: 6000 m from the leader still counts as holding, and 6001 m turns the state
// into covering the leader and gives the pilot that task.
TEST_F(MonitorOrdersTest, AHoldingWingmanThatDriftsAwayCoversItsLeader)
{
    SFlightPlane& w = *wingmen[0];
    w.tell(FLIGHT_ORDER_HOLD_POSITION, 0, 0);
    w.plane.fly(6000, 1000, 0);
    w.monitor.keepOrderState(0.02f);
    EXPECT_EQ(w.monitor.getOrderState(), static_cast<int32_t>(FLIGHT_ORDER_HOLD_POSITION));
    w.plane.fly(6001, 1000, 0);
    w.monitor.keepOrderState(0.02f);
    EXPECT_EQ(w.monitor.getOrderState(), static_cast<int32_t>(FLIGHT_ORDER_COVER_LEADER));
    EXPECT_EQ(w.pilot.count(FLIGHT_TASK_COVER_LEADER), 1);
}

TEST_F(MonitorOrdersTest, AReturnToBaseOrderTakesTheWingmanOutOfItsFlight)
{
    SFlightPlane& w = *wingmen[1];
    // The 1 sent as second integer must come out again as second integer of the pilot's task,
    // which is checked below.
    w.tell(FLIGHT_ORDER_RETURN_TO_BASE, 0, 1);
    EXPECT_EQ(w.monitor.getOrderState(), static_cast<int32_t>(FLIGHT_ORDER_RETURN_TO_BASE));
    EXPECT_EQ(flight->members, (std::vector<int32_t>{0x100, 0x200}));
    ASSERT_EQ(w.pilot.count(FLIGHT_TASK_RETURN_TO_BASE), 1);
    for (const auto& r : w.pilot.received)
        if (r.kind == FLIGHT_TASK_RETURN_TO_BASE)
            EXPECT_EQ(r.second, 1);
    // Its dialogue has no landing order yet: the pilot is asked to land.
    w.monitor.keepOrderState(0.02f);
    EXPECT_EQ(w.pilot.count(FLIGHT_EVENT_START_LANDING), 1);
}

// findFiredHandGun compares the rounds stored for each gun with the current ones, returns the
// index of a gun that fired or -1, and updates the stored list in place. It takes off one round
// per call, so a burst is worked off over several ticks.
TEST(MonitorHandGuns, ARoundGoneFromAHandGunIsFoundOneGunAndOneRoundATick)
{
    struct SCase
    {
        const char* what;
        std::vector<int32_t> stored, current, storedAfter;
        int32_t fired;
    };
    // For stored {6, 1} and current {4, 1} the result is gun 0 and the stored list becomes {5, 1},
    // so the next call finds 5 against 4 and reports gun 0 again. With {5, 0} the search stops at
    // gun 0 and leaves gun 1 at its old count for the next tick. A count that rose is taken over
    // whole without a shot.
    const SCase cases[] = {
        {"first look stores the guns", {}, {6, 1}, {6, 1}, -1},
        {"nothing fired", {6, 1}, {6, 1}, {6, 1}, -1},
        {"the second gun fired", {6, 1}, {6, 0}, {6, 0}, 1},
        {"two rounds: one now, one next tick", {6, 1}, {4, 1}, {5, 1}, 0},
        {"the first gun wins", {6, 1}, {5, 0}, {5, 1}, 0},
        {"a reload is stored as nothing fired", {2, 0}, {6, 1}, {6, 1}, -1},
        {"a reload and a shot in one tick: the reload", {2, 0}, {5, 1}, {5, 1}, -1},
        {"a gun added later is stored", {6}, {6, 3}, {6, 3}, -1},
        {"fewer guns than stored: the list restarts", {6, 1, 4}, {5, 1}, {5, 1}, -1},
        {"no guns", {3}, {}, {}, -1},
    };
    for (const SCase& c : cases)
    {
        // A copy, since the function changes the list it is given and the cases are constant.
        std::vector<int32_t> stored = c.stored;
        EXPECT_EQ(CFokkerDr1Monitor::findFiredHandGun(stored, c.current), c.fired) << c.what;
        EXPECT_EQ(stored, c.storedAfter) << c.what;
    }
}

// A closed cockpit is required in every case. Given that, the gun is delegated while the canopy
// value is below 0.95, or at any value when the always flag is set.
TEST(MonitorHandGuns, AHandGunFiresThroughTheAircraftFromAClosedCockpitOrWhenAlwaysDelegated)
{
    struct SCase
    {
        bool closedCockpit;
        float canopy;
        bool always;
        bool delegated;
    };
    // 0.94 and 0.95 bracket the canopy limit, and 0.95 itself already counts as open enough. The
    // last row shows that the always flag does nothing for an open cockpit.
    const SCase cases[] = {
        {true, 0.0f, false, true},  {true, 0.94f, false, true}, {true, 0.95f, false, false},
        {true, 1.0f, true, true},   {false, 0.0f, false, false}, {false, 0.0f, true, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CFokkerDr1Monitor::isHandGunFlareDelegated(c.closedCockpit, c.canopy, c.always), c.delegated)
            << c.closedCockpit << ' ' << c.canopy << ' ' << c.always;
}
