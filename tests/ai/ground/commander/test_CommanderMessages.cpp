// The vehicle AI's commander messages: each tank order's effect and the
// state it asks for, the speed classes, turn steps and compass bearings,
// the rule that ignores orders while the group is out of action, the ends
// of orders and the release.
#include "CommanderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace SimulationSystem;
using namespace AI;

namespace
{
constexpr double kPi = std::numbers::pi;

// Each test gets its own host and tank, so an order left in force by one test cannot reach the
// next.
class CommanderMessagesTest : public ::testing::Test
{
protected:
    // The message is handled inside this call, before any tick, so a test can read its direct
    // effects straight away. Sender -1 stands for no particular vehicle; the out-of-action test
    // passes real ids itself.
    void send(const SObjectMessage& m, int32_t sender = -1) { tank.ai->receiveCustomMessage(sender, &m); }
    void order(int16_t code, std::initializer_list<std::pair<uint8_t, int8_t>> args = {}, double x = 0, double z = 0,
               int32_t target = -1)
    {
        // The message holds a pointer into this object's own command, so the object must outlive
        // the call to send. That is also why STankOrder cannot be copied.
        STankOrder o(code, args, x, z, target);
        send(o.message);
    }

    // Declared before the tank, which is built on it and must be destroyed first.
    CDriveHost host;
    SDrivenVehicle tank{host, 0x100, GOT_TANK, kWithMonitor};
};

// Both columns are needed: codes 11 and 210 end in Idle just as 10, 12 and 99 do, and only the
// commander mode tells them apart.
TEST_F(CommanderMessagesTest, EachOrderSwitchesToItsCommanderState)
{
    struct SCase
    {
        int16_t code;
        int32_t state;
        bool commanderMode;
    };
    const SCase cases[] = {
        {1, VEHICLE_COMMANDER_STATE_MOVETO, true},
        {2, VEHICLE_COMMANDER_STATE_MOVETO, true},
        {3, VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION, true},
        {4, VEHICLE_COMMANDER_STATE_TURN, true},
        {5, VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION, true},
        {6, VEHICLE_COMMANDER_STATE_TURN, true},
        {11, VEHICLE_COMMANDER_STATE_IDLE, true},
        {14, VEHICLE_COMMANDER_STATE_ENGINE_OFF, true},
        {210, VEHICLE_COMMANDER_STATE_IDLE, true},
        {10, VEHICLE_COMMANDER_STATE_IDLE, false},
        {12, VEHICLE_COMMANDER_STATE_IDLE, false},
        {99, VEHICLE_COMMANDER_STATE_IDLE, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        // A new vehicle for each row, since the mode and state of the row before would otherwise
        // carry over.
        SDrivenVehicle fresh(host, 0x400, GOT_TANK, kWithMonitor);
        // Code 2 follows an object, so it gets the id of the fixture's tank; the other codes go
        // out with no target.
        STankOrder o(c.code, {}, 200, 0, c.code == 2 ? 0x100 : -1);
        fresh.ai->receiveCustomMessage(-1, &o.message);
        // The mode changes with the message itself, the state only when the machine runs in the
        // tick below.
        EXPECT_EQ(fresh.ai->isCommanderMode(), c.commanderMode);
        fresh.tick();
        EXPECT_EQ(commanderState(*fresh.ai), c.state);
    }
}

// The classes scale the top speed of the ground in use: class 1 takes all of it, class 2 takes
// 0.66 and class 3 takes 0.33. On road, class 3 gives 15 * 0.33 = 4.95.
TEST_F(CommanderMessagesTest, AMoveOrderTakesTargetSpeedClassAndRoad)
{
    struct SCase
    {
        int8_t speedClass; // 0: absent
        int8_t road;
        float speed;
    };
    // Off road "PrioritySpeed" 10, on road "PrioritySpeedRoad" 15.
    const SCase cases[] = {{1, 0, 10.0f}, {2, 0, 6.6f}, {3, 0, 3.3f}, {0, 0, 6.6f}, {1, 1, 15.0f}, {3, 1, 4.95f}};
    // One tank takes all the cases in turn, so each order has to overwrite the one before. The
    // case without a class follows class 3 and must give 6.6, not keep 3.3.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.speedClass) << " road " << int(c.road));
        // An absent class is sent by leaving the argument out, which is not the same as sending a
        // class of 0.
        if (c.speedClass)
            order(1, {{TANK_ARG_SPEED, c.speedClass}, {TANK_ARG_ROAD, c.road}}, 120, -40);
        else
            order(1, {{TANK_ARG_ROAD, c.road}}, 120, -40);
        EXPECT_NEAR(tank.ai->getCommanderSpeed(), c.speed, 1e-4);
        EXPECT_EQ(tank.ai->isOnRoad(), c.road == 1);
        EXPECT_DOUBLE_EQ(tank.ai->getCommanderTarget()[0], 120);
        EXPECT_DOUBLE_EQ(tank.ai->getCommanderTarget()[2], -40);
        EXPECT_EQ(tank.ai->getCommanderTargetId(), -1);
        EXPECT_FALSE(tank.ai->isReverse());
    }
    // Sub-kind 10 changes only the speed class.
    order(10, {{TANK_ARG_SPEED, 1}});
    // The last move order left the tank on road at 4.95. Class 1 now gives 15 and not 10, so the
    // road flag outlived an order that doesn't mention it.
    EXPECT_NEAR(tank.ai->getCommanderSpeed(), 15.0f, 1e-4) << "still on road";
}

TEST_F(CommanderMessagesTest, AShortOrderOnlySwitchesCommanderMode)
{
    STankOrder o(1, {{TANK_ARG_SPEED, 1}}, 50, 50);
    // Only the stated length shrinks; the arguments and the point still lie behind the pointer.
    // The receiver must go by the length and leave them unread, while the code, which also travels
    // in m_iParam1, still switches the mode.
    o.message.m_uLength = 31;
    send(o.message);
    EXPECT_TRUE(tank.ai->isCommanderMode());
    EXPECT_EQ(tank.ai->getCommanderSpeed(), 0.0f);
    EXPECT_EQ(tank.ai->getCommanderTarget()[0], 0.0);
}

// The argument is an index into a table of steps, even for minus and odd for plus: index 2 is -45
// degrees and index 5 is +90.
TEST_F(CommanderMessagesTest, TurnStepsAndTheirSpeed)
{
    const float degrees[] = {-10, 10, -45, 45, -90, 90, -180, 180};
    for (int8_t n = 0; n < 8; ++n)
    {
        order(4, {{TANK_ARG_ANGLE_NUM, n}});
        EXPECT_NEAR(tank.ai->getTurnAngle(), degrees[n] * kPi / 180, 1e-6) << int(n);
    }
    order(4, {{TANK_ARG_ANGLE_NUM, 5}});
    EXPECT_NEAR(tank.ai->getTurnAngle(), 1.5707964, 1e-6);
    EXPECT_NEAR(tank.ai->getCommanderSpeed(), 6.6f, 1e-4) << "no speed argument: two thirds";
    // Index 8 is one past the table. It sets the angle to 0 and does not keep the 90 degrees of
    // the order before, while its speed argument still counts.
    order(4, {{TANK_ARG_ANGLE_NUM, 8}, {TANK_ARG_SPEED, 3}});
    EXPECT_EQ(tank.ai->getTurnAngle(), 0.0f);
    EXPECT_NEAR(tank.ai->getCommanderSpeed(), 3.3f, 1e-4);
    order(4, {{TANK_ARG_ANGLE_NUM, 1}, {TANK_ARG_SPEED, 1}});
    EXPECT_NEAR(tank.ai->getCommanderSpeed(), 10.0f, 1e-4);
    EXPECT_FALSE(tank.ai->isOnRoad());
}

// Directions 1 to 8 are bearings 45 degrees apart, starting at +x, and the turn is the bearing
// less the heading. With the heading at 90 degrees, direction 4 is 135 - 90 = +45, and direction 8
// is 315 - 90 = 225, which wraps to -135.
TEST_F(CommanderMessagesTest, CompassBearingsTurnFromTheHeading)
{
    // The tank heads along +z (a quarter turn from +x).
    tank.vehicle.place(0, 0, kPi / 2);
    // The orders below are sent without a tick, so the vehicle is stepped by hand after being
    // placed.
    tank.vehicle.step();
    const double expected[] = {-kPi / 2, -kPi / 4, 0, kPi / 4, kPi / 2, 3 * kPi / 4, kPi, -3 * kPi / 4};
    for (int8_t d = 1; d <= 8; ++d)
    {
        order(6, {{TANK_ARG_DIRECTION, d}});
        // Straight behind (-z) is a half turn to either side.
        EXPECT_NEAR(std::fabs(tank.ai->getTurnAngle()), std::fabs(expected[d - 1]), 1e-5) << int(d);
        // The size was compared without its sign because +180 and -180 degrees are the same turn.
        // The side is checked here for the rest, leaving out direction 3, straight ahead, and
        // direction 7, straight behind.
        if (expected[d - 1] != 0 && d != 7)
            EXPECT_EQ(tank.ai->getTurnAngle() > 0, expected[d - 1] > 0) << int(d);
        // A compass turn sent without a speed argument leaves the speed at 0, unlike order 4,
        // which falls back to two thirds.
        EXPECT_EQ(tank.ai->getCommanderSpeed(), 0.0f);
    }
    // Gives a known angle other than 0, so that keeping it (direction 9) and clearing it
    // (direction 0) look different.
    order(6, {{TANK_ARG_DIRECTION, 4}});
    order(6, {{TANK_ARG_DIRECTION, 9}});
    EXPECT_NEAR(tank.ai->getTurnAngle(), kPi / 4, 1e-5) << "no platform tank: the angle stays";
    order(6, {{TANK_ARG_DIRECTION, 0}});
    EXPECT_EQ(tank.ai->getTurnAngle(), 0.0f);
}

TEST_F(CommanderMessagesTest, FollowingAnObjectTakesItsIdAndTheFormationOffset)
{
    // No vehicle in this test has the id 0x777: the order stores the id as given, without needing
    // the object to exist.
    order(2, {{TANK_ARG_ROAD, 1}}, 10, 20, 0x777);
    EXPECT_EQ(tank.ai->getCommanderTargetId(), 0x777);
    EXPECT_TRUE(tank.ai->isOnRoad());
    EXPECT_EQ(tank.ai->getCommanderTargetOffset()[0], 0.0);
    order(103, {}, 10, 20, 0x778);
    EXPECT_EQ(tank.ai->getCommanderTargetId(), 0x778);
    // Order 5 shares its state with order 3 but drives in reverse. It also drops the object id
    // that order 103 stored, so an old target does not linger.
    order(5, {{TANK_ARG_SPEED, 1}}, 0, 0);
    EXPECT_TRUE(tank.ai->isReverse());
    EXPECT_EQ(tank.ai->getCommanderTargetId(), -1);
    send(orderEnd(5));
    EXPECT_FALSE(tank.ai->isReverse());
}

TEST_F(CommanderMessagesTest, SpeedLimitsHaltAndEngineOrders)
{
    order(13);
    EXPECT_TRUE(tank.ai->isTimedLimitActive());
    EXPECT_NEAR(tank.ai->getSpeedLimit(), 1.111111f, 1e-6);
    // This halt works through the speed limit alone. Order 11 below halts through the commander
    // speed and switches the commander mode on.
    order(12);
    EXPECT_EQ(tank.ai->getSpeedLimit(), 0.0f);
    // Sets a commander speed of 10 first, so that the 0 after order 11 is seen to come from that
    // order.
    order(1, {{TANK_ARG_SPEED, 1}}, 100, 0);
    order(11);
    EXPECT_TRUE(tank.ai->isCommanderMode());
    EXPECT_EQ(tank.ai->getCommanderSpeed(), 0.0f);
    send(orderEnd(11));
    EXPECT_FALSE(tank.ai->isCommanderMode());
    EXPECT_EQ(tank.ai->getCommanderSpeed(), 10.0f) << "back to the top speed";

    // The engine runs: the engine-off order presses the switch.
    tank.vehicle.setCommandValue(PLATFORM_ENGINE_COMMAND, PLATFORM_ENGINE_RUNNING, 0);
    // The switch is pressed while the message is handled, before the machine has reached the
    // engine-off state. The engine must already be running at this point.
    order(14);
    EXPECT_EQ(tank.ai->getCommanderInputs().engineStart.getValue(), VehicleInput::kPressed);
    tank.tick();
    EXPECT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_ENGINE_OFF);
    // Its end starts the engine again: back to Idle.
    send(orderEnd(14));
    tank.tick();
    EXPECT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_IDLE);
    // Ending order 14 keeps the commander mode, whereas ending order 11 above left it.
    EXPECT_TRUE(tank.ai->isCommanderMode());
}

TEST_F(CommanderMessagesTest, TheReleaseStepsTheMachineToIdleAtOnce)
{
    order(3, {}, 0, 0);
    tank.tick();
    ASSERT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION);
    SObjectMessage release;
    release.m_uKind = VehicleMessage::kRelease;
    // Mode and speed are cleared by the message itself. The state can lag behind them: a state
    // that has no answer to the request stays current.
    send(release);
    EXPECT_FALSE(tank.ai->isCommanderMode());
    EXPECT_EQ(tank.ai->getCommanderSpeed(), 0.0f);
    EXPECT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION)
        << "the release is no code of FollowDirection: it waits there";

    // The end of a move order clears its target too.
    order(1, {{TANK_ARG_ROAD, 1}}, 300, 30);
    tank.tick();
    ASSERT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_MOVETO);
    // No tick follows before the checks, so handling the end must itself step the machine from
    // MoveTo to Idle.
    send(orderEnd(1));
    EXPECT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_IDLE);
    EXPECT_FALSE(tank.ai->isCommanderMode());
    EXPECT_FALSE(tank.ai->isOnRoad());
    EXPECT_EQ(tank.ai->getCommanderTarget()[0], 0.0);

    // Ends 101 to 113 do nothing; any other unlisted end releases.
    order(3);
    send(orderEnd(105));
    EXPECT_TRUE(tank.ai->isCommanderMode());
    // Order 3 is in force, yet the end of order 4 releases it: the end is not matched against the
    // order that was given.
    send(orderEnd(4));
    EXPECT_FALSE(tank.ai->isCommanderMode());
}

// The formation is stored as one less than its argument, 3 becoming 2. The interval is stored
// reversed as a density: 1 gives 3, 3 gives 1, and ending order 8 goes back to the middle value 2.
TEST_F(CommanderMessagesTest, FormationOrdersWithAndWithoutALeader)
{
    // Alone: the offsets, no state, the mode stays.
    order(7, {{TANK_ARG_FORMATION, 3}, {TANK_ARG_INTERVAL, 1}});
    EXPECT_EQ(tank.ai->getCommanderFormation(), 2);
    EXPECT_EQ(tank.ai->getCommanderDensity(), 3);
    EXPECT_FALSE(tank.ai->isCommanderMode());
    EXPECT_EQ(tank.ai->getMovementMode(), MOVEMENT_FORMATION);
    order(7, {{TANK_ARG_FORMATION, 2}});
    EXPECT_EQ(tank.ai->getMovementMode(), MOVEMENT_COLUMN_ROAD) << "the road column outside commander mode";
    order(8, {{TANK_ARG_INTERVAL, 3}});
    EXPECT_EQ(tank.ai->getCommanderDensity(), 1);
    // Order 8 writes the mission's density as well as the commander's, so both have to be checked.
    EXPECT_EQ(tank.ai->getMissionDensity(), 1);
    send(orderEnd(8));
    EXPECT_EQ(tank.ai->getCommanderDensity(), 2);

    // A member of a group led by another tank follows the formation.
    SDrivenVehicle leader(host, 0x200, GOT_TANK, kWithMonitor);
    CGroupDouble group{host, 0x50};
    // The leader is listed first. The tank has so far taken order 7 without entering commander
    // mode; with another tank leading, the same order switches it on.
    joinGroup(group, {&leader, &tank});
    order(7, {{TANK_ARG_FORMATION, 4}});
    EXPECT_TRUE(tank.ai->isCommanderMode());
    // No speed argument was sent: a formation order defaults to the full top speed, not to the two
    // thirds of a move order.
    EXPECT_EQ(tank.ai->getCommanderSpeed(), 10.0f);
    tank.tick();
    EXPECT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION);
    order(9);
    EXPECT_EQ(tank.ai->getCommanderFormation(), 5);
}

TEST_F(CommanderMessagesTest, OrdersAreIgnoredWhileTheGroupIsOutOfAction)
{
    SDrivenVehicle leader(host, 0x200, GOT_TANK, kWithMonitor);
    SDrivenVehicle sender(host, 0x300, GOT_TANK, kWithMonitor);
    CGroupDouble group{host, 0x50};
    joinGroup(group, {&leader, &tank});
    // Only the leader is out of action here; the sender is still fit, so the refusal below must
    // come from the leader's status.
    leader.vehicle.setCommandValue(VehicleMessage::kStatusCommand, VehicleMessage::kStatusOutOfAction, 0);

    STankOrder move(1, {{TANK_ARG_SPEED, 1}}, 100, 0);
    // The real sender id is passed because the rule looks at who sent the order as well as at the
    // group's leader.
    tank.ai->receiveCustomMessage(sender.driver.getGID(), &move.message);
    EXPECT_FALSE(tank.ai->isCommanderMode()) << "the leader is out of action";

    STankOrder own(1, {{TANK_ARG_WHO, 3}}, 100, 0);
    tank.ai->receiveCustomMessage(sender.driver.getGID(), &own.message);
    EXPECT_TRUE(tank.ai->isCommanderMode()) << "\"who\" 3 is always taken";

    SDrivenVehicle other(host, 0x500, GOT_TANK, kWithMonitor);
    STankOrder fromLeader(3, {}, 0, 0);
    other.ai->receiveCustomMessage(leader.driver.getGID(), &fromLeader.message);
    EXPECT_TRUE(other.ai->isCommanderMode()) << "outside a group nothing is ignored";
    // The tank is already in commander mode from the "who" order, so the mode would prove nothing.
    // The state does: order 3 leads to FollowDirection, the earlier move order to MoveTo.
    tank.ai->receiveCustomMessage(leader.driver.getGID(), &fromLeader.message);
    tank.tick();
    EXPECT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION)
        << "the leader's own order is taken";

    // The sender's root body out of action counts the same.
    leader.vehicle.setCommandValue(VehicleMessage::kStatusCommand, 0, 0);
    sender.vehicle.setCommandValue(VehicleMessage::kStatusCommand, VehicleMessage::kStatusOutOfAction, 0);
    // If taken, this order would set an angle of 90 degrees. The angle is checked because the
    // commander mode is already on.
    STankOrder turn(4, {{TANK_ARG_ANGLE_NUM, 5}});
    tank.ai->receiveCustomMessage(sender.driver.getGID(), &turn.message);
    EXPECT_EQ(tank.ai->getTurnAngle(), 0.0f);
}

TEST_F(CommanderMessagesTest, CrewMessages)
{
    SObjectMessage limit;
    limit.m_uKind = VehicleMessage::kTimedSpeedLimit;
    // The limit travels as a whole number of thousandths: 2500 becomes 2.5.
    limit.m_iParam1 = 2500;
    send(limit);
    EXPECT_NEAR(tank.ai->getSpeedLimit(), 2.5f, 1e-6);
    SObjectMessage engine;
    engine.m_uKind = VehicleMessage::kEngineSwitch;
    send(engine);
    // The crew's engine switch goes to the mission inputs, while engine-off order 14 presses the
    // one in the commander inputs.
    EXPECT_EQ(tank.ai->getMissionInputs().engineStart.getValue(), VehicleInput::kPressed);
    SObjectMessage aim;
    aim.m_uKind = VehicleMessage::kHullAim;
    aim.m_iParam1 = 90;
    aim.m_iParam2 = 0x999;
    send(aim);
    EXPECT_TRUE(tank.ai->isHullAimRequested());
    EXPECT_EQ(tank.ai->getHullAimTargetId(), 0x999);
}
} // namespace

namespace
{
// A NaN in the target point rejects the whole order, commander mode included. A payload that is
// too short is treated differently: it still switches the mode.
TEST(CommanderMessagesGuard, AnOrderToAPointThatIsNoNumberIsIgnored)
{
    CDriveHost host;
    SDrivenVehicle tank{host, 0x100, GOT_TANK, kWithMonitor};
    STankOrder move(1, {{SimulationSystem::TANK_ARG_SPEED, 1}}, std::nan(""), 0);
    tank.ai->receiveCustomMessage(-1, &move.message);
    EXPECT_FALSE(tank.ai->isCommanderMode());
    EXPECT_EQ(tank.ai->getCommanderTarget()[0], 0.0);
}
} // namespace

namespace
{
// A host whose daylight the test sets.
class CDaylightHost : public CDriveHost
{
public:
    // Reads the public field on each call, so a test can change the light between two orders to
    // the same vehicle.
    float getDaylightFactor() const override { return daylight; }
    float daylight = 1.0f;
};

TEST(CommanderMessagesLights, TheLightsOrdersByDaylight)
{
    CDaylightHost host;
    SDrivenVehicle tank{host, 0x100, GOT_TANK, kWithMonitor};
    // Sends one order and returns the mode it leaves. The mode carries over from call to call, so
    // the checks below depend on their order.
    const auto lights = [&](int16_t code) {
        STankOrder o(code);
        tank.ai->receiveCustomMessage(-1, &o.message);
        return tank.ai->getLightsMode();
    };
    // Daylight: 203 turns them on, 204 makes "on" automatic.
    EXPECT_EQ(lights(203), LIGHTS_ON);
    EXPECT_EQ(lights(204), LIGHTS_AUTO);
    tank.ai->setLightsMode(LIGHTS_OFF);
    EXPECT_EQ(lights(204), LIGHTS_OFF) << "off stays off in daylight";
    // Dark: 203 steps off -> automatic -> on; 204 switches them off.
    host.daylight = 0.3f;
    // Starts from the off mode left by the daylight checks. In the dark it takes two orders to
    // reach "on", and a third changes nothing.
    EXPECT_EQ(lights(203), LIGHTS_AUTO);
    EXPECT_EQ(lights(203), LIGHTS_ON);
    EXPECT_EQ(lights(203), LIGHTS_ON);
    EXPECT_EQ(lights(204), LIGHTS_OFF);
    // Exactly 0.5 counts as dark for 203, as daylight for 204.
    host.daylight = 0.5f;
    // The lights were off, so the step to automatic is the dark behaviour.
    EXPECT_EQ(lights(203), LIGHTS_AUTO);
    tank.ai->setLightsMode(LIGHTS_ON);
    // From "on", daylight gives automatic and darkness would give off, so this result shows 204
    // taking 0.5 as daylight.
    EXPECT_EQ(lights(204), LIGHTS_AUTO);
}
} // namespace
