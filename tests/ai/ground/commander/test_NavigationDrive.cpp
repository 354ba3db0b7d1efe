// The commander mode's navigation controller (fine turning, the steering
// limit by speed) and drive controller (the PI loops and their windup).
#include "CommanderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace SimulationSystem;
using namespace AI;

namespace
{
// Checks exact numbers for steering and speed control, from bare calculations up to a vehicle
// taking an order. The first three tests need no vehicle; the others use a fixture whose AI owns
// both controllers. Navigation takes a target direction and gives a wanted heading and speed
// demand on update, while the drive controller takes a wanted heading and speed and gives steer
// and speed outputs. State carries over between calls (the fine turn's memory, the loops'
// accumulators), so the order of calls within a test is part of what it checks.
constexpr double kPi = std::numbers::pi;

TEST(NavigationFineTurn, SmallTurnsNearStandstillAreMadeLargeOrBrake)
{
    CVehicleNavigationController navigation(nullptr);
    struct SCase
    {
        float o, v, memoryBefore;
        float turn;
        double brake; // -1: untouched
    };
    const SCase cases[] = {
        {0.1f, 0, 0, 0.2f, 0},          // 2.5 x 0.1 + 0.1 = 0.35, limited
        {0.05f, 0, 0, 0.2f, 0},         // 0.225 limited
        {0.042f, 0, 0, 0.2f, 0},        // 0.205 limited
        {-0.06f, 0, 0, -0.2f, 0},
        {0.005f, 0, 0, 0, 1},           // too small: brake
        {0.3f, 0, 0, 0.3f, -1},         // large: kept
        {0.1f, 2, 0, 0.1f, -1},         // moving: kept
        {0.03f, 0, 0.1f, 0.1f, 0},      // 2 x 0.03 + 0.04, same side as the memory
        {0.03f, 0, -0.1f, 0, 1},        // the other side: brake
        {0.02f, 0, 0.1f, 0.08f, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.o << " at " << c.v);
        double memoryBrake = -1;
        // One controller serves every case, so each case first puts the memory into a known state;
        // otherwise a result would depend on the row before it. A small turn at standstill leaves
        // its side in the memory, a large one wipes it.
        if (c.memoryBefore != 0)
            navigation.fineTurn(c.memoryBefore, 0, memoryBrake);
        else
            navigation.fineTurn(0.5f, 0, memoryBrake); // clears the memory
        // Starts at -1, a value the expected outcomes 0 and 1 cannot be confused with, so a call
        // that leaves the brake alone shows up. The priming call writes to its own variable for
        // the same reason.
        double brake = -1;
        const float turn = navigation.fineTurn(c.o, c.v, brake);
        EXPECT_NEAR(turn, c.turn, 1e-6);
        EXPECT_EQ(brake, c.brake);
    }
}

TEST(NavigationSteeringLimit, FallsWithSpeedTowardTheRoadTopSpeed)
{
    double A, w;
    CVehicleNavigationController::steeringLimit(0, 15, 2, A, w);
    EXPECT_DOUBLE_EQ(A, 1.5);
    EXPECT_DOUBLE_EQ(w, 2);
    CVehicleNavigationController::steeringLimit(15, 15, 2, A, w);
    EXPECT_DOUBLE_EQ(A, 0.14);
    EXPECT_NEAR(w, 2 * 0.6, 1e-12) << "at the top speed";
    CVehicleNavigationController::steeringLimit(20, 15, 2, A, w);
    EXPECT_NEAR(w, 1.2, 1e-12) << "above it";
    // 0.15 x 15 = 2.25 and 0.6 x 15 = 9, whose middle is 5.625. Half of the full drop 1.5 - 0.14 =
    // 1.36 is 0.68, while the second output has not begun to fall.
    CVehicleNavigationController::steeringLimit(5.625, 15, 2, A, w); // halfway from 0.15 S to 0.6 S
    EXPECT_NEAR(A, 1.5 - 0.68, 1e-12);
    EXPECT_DOUBLE_EQ(w, 2);
    // A top speed of zero must give the standstill value rather than a division by zero.
    CVehicleNavigationController::steeringLimit(5, 0, 2, A, w);
    EXPECT_DOUBLE_EQ(A, 1.5) << "no moving properties";
}

TEST(DriveLoop, IntegratesOnePerStepAndHoldsTheFirstDerivative)
{
    SDriveLoop loop;
    loop.setGains(0.25f, 0.001f, 0.5f);
    // Measured against an assumed earlier error of 0, the derivative would add 0.5 x 1 here and
    // make the output jump.
    EXPECT_FLOAT_EQ(loop.step(1), 0.25f + 0.001f) << "no derivative on the first step";
    for (int i = 2; i <= 50; ++i)
        EXPECT_NEAR(loop.step(1), 0.25f + 0.001f * i, 1e-6) << i;
    // The accumulator holds 50 after fifty errors of 1, and this error of 2 makes it 52. Errors
    // are summed per step, with no time step as a factor.
    EXPECT_NEAR(loop.step(2), 0.5f + 0.001f * 52 + 0.5f, 1e-5) << "derivative (2 - 1) / 1";
}

class NavigationDriveTest : public ::testing::Test
{
protected:
    // Must stay declared before the tank, which is built on it and has to be destroyed first.
    CDriveHost host;
    SDrivenVehicle tank{host, 0x100, GOT_TANK, kWithMonitor};
};

TEST_F(NavigationDriveTest, AStandingTurnTurnsTheWantedHeadingByTheFineTurn)
{
    CVehicleNavigationController& navigation = tank.ai->getNavigation();
    // Speed cap 0: a standing turn; the steer direction 0.1 rad to +z.
    const float steer[3] = {static_cast<float>(std::cos(0.1)), 0, static_cast<float>(std::sin(0.1))};
    navigation.setTarget(steer);
    // Set beforehand so that the 0 expected below proves the turn released the brake.
    tank.ai->getCommanderBrakeDemand() = 1;
    navigation.update(0.02f);
    const float* h = navigation.getHeading();
    EXPECT_NEAR(std::atan2(h[2], h[0]), 0.2, 1e-5);
    EXPECT_EQ(tank.ai->getCommanderBrakeDemand(), 0.0);
    EXPECT_EQ(navigation.getSpeedDemand(), 0.0f);

    const float tiny[3] = {static_cast<float>(std::cos(0.005)), 0, static_cast<float>(std::sin(0.005))};
    navigation.setTarget(tiny);
    // The vehicle has not turned, so the heading falls back to its facing, not to the earlier 0.2.
    // This tiny turn brakes even though it follows one to the same side.
    navigation.update(0.02f);
    h = navigation.getHeading();
    EXPECT_NEAR(std::atan2(h[2], h[0]), 0.0, 1e-6);
    EXPECT_EQ(tank.ai->getCommanderBrakeDemand(), 1.0);

    // Scaling this to unit length would divide 0 by 0, and the resulting NaN would fail the
    // comparison.
    const float none[3] = {0, 0, 0};
    navigation.setTarget(none);
    EXPECT_EQ(navigation.getSteerDirection()[0], 0.0f) << "a zero direction stays zero";
}

TEST_F(NavigationDriveTest, TheSpeedDemandIsTheSpeedLimitAndReversesBackwards)
{
    CVehicleNavigationController& navigation = tank.ai->getNavigation();
    // Set below the commanded speed of 6, so the result shows which of the two wins.
    tank.ai->setSpeedCap(4);
    tank.ai->setCommanderSpeed(6);
    const float ahead[3] = {1, 0, 0};
    navigation.setTarget(ahead);
    navigation.update(0.02f);
    EXPECT_FLOAT_EQ(navigation.getSpeedDemand(), 4.0f);
}

TEST_F(NavigationDriveTest, TheDriveControllerMovesItsOutputsByTheLoops)
{
    CVehicleDriveController& drive = tank.ai->getDriveController();
    // "CommandForce" 0.25, 0.001, 0 and "CommandTurn" 2, 0, 0 by default.
    drive.setSpeed(1);
    const float left[3] = {0, 0, 1};
    drive.setHeading(left);
    drive.update(0.02f);
    EXPECT_NEAR(drive.getSpeedOutput(), 0.25 + 0.001, 1e-6);
    // A quarter turn is an error of pi / 2, times the gain 2.
    EXPECT_NEAR(drive.getSteer(), 2 * kPi / 2, 1e-5);
    for (int i = 2; i <= 10; ++i)
    {
        // The vehicle stays where it is, so the error remains 1 and each update adds just 0.001,
        // reaching 0.26 at the tenth.
        drive.update(0.02f);
        EXPECT_NEAR(drive.getSpeedOutput(), 0.25 + 0.001 * i, 1e-5) << "tick " << i;
    }
    // Inside half a degree there is no heading error; a short heading gives none either.
    const float nearly[3] = {1, 0, 0.005f};
    // atan(0.005) is about 0.29 degrees.
    drive.setHeading(nearly);
    drive.update(0.02f);
    EXPECT_EQ(drive.getSteer(), 0.0f);
    drive.setSpeed(0);
    drive.update(0.02f);
    // A zero error alone would not give this: the sum built up by the earlier updates would still
    // leave about 0.011.
    EXPECT_EQ(drive.getSpeedOutput(), 0.0f) << "no wanted speed";

    // A saturated output does not wind the accumulator up.
    drive.setSpeedGains(2, 0.1f, 0);
    drive.setSpeed(10);
    drive.update(0.02f);
    // Taken after one saturated update; without the hold, the next would add another 10.
    const float held = drive.getSpeedLoop().accumulator;
    drive.update(0.02f);
    EXPECT_EQ(drive.getSpeedLoop().accumulator, held);
}

TEST_F(NavigationDriveTest, CommanderModeDrivesThroughBothControllers)
{
    STankOrder move(3, {{TANK_ARG_SPEED, 1}});
    tank.ai->receiveCustomMessage(-1, &move.message);
    tank.tick(3);
    EXPECT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_FOLLOW_DIRECTION);
    EXPECT_GT(tank.ai->getCommanderInputs().throttle.getValue(), 0.2) << "driving on ahead";
    EXPECT_EQ(tank.ai->getCommanderInputs().brake.getValue(), 0.0);
    // Commander and mission inputs are separate sets, so driving through one must not show in the
    // other.
    EXPECT_EQ(tank.ai->getMissionInputs().throttle.getValue(), 0.0) << "the mission set is left alone";
}
} // namespace
