// The tank and the truck driven headless on the stand-in terrain: the
// engine value following the throttle, the speed-dependent turning angle,
// parking under the brake, the engine stopping 60 s after the last
// throttle, the truck's wheel steering, terrain following, the off-road
// coefficients on rough ground, and the drive integrator's edge cases.
#include "GroundTestWorld.h"
#include "LandPeers.h"

#include "objects/MathHelpers.h"
#include "platform/input/ControlValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};
constexpr double kDegree = std::numbers::pi / 180;

// The priority speed of 10 m/s is the P that the turning angle's speed limits are fractions of.
// Keys left out, such as the turning angle and the track length, are tested at their defaults.
const char* kTank = "Mass = 3000\nPrioritySpeed = 10\nMaxEngineForce = 12000\nStartEngineForce = 3000\n";
// Only the off-road pair of coefficients is given, so the on-road ones keep their defaults and the
// two sets can be told apart. StartEngineForce is left out on purpose for the test of its derived
// value.
const char* kTruck = "Mass = 2000\nPrioritySpeed = 10\nMaxEngineForce = 10000\nCsfOffRoad = 0.4\nCrrOffRoad = 900\n";

// A command holds the bits of a float in an integer, so they are reinterpreted and not converted.
// A command that is not in the table gives -1, which lets a test tell "never written" from a
// written 0.
float command(const CPhysicsBody& body, int32_t id)
{
    int32_t bits = 0;
    return body.getCommand(id, &bits) ? std::bit_cast<float>(bits) : -1.0f;
}

double speedOf(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

class GroundVehicleTest : public ::testing::Test
{
protected:
    // A fatal failure in here returns from this helper only, so the calling test runs on without
    // the map and reports further failures.
    void load(const char* file)
    {
        std::string error;
        ASSERT_TRUE(host.landscape().loadMap(GAME_TEST_FILE(file), error)) << error;
    }
    CLandHost host;
};
} // namespace

TEST_F(GroundVehicleTest, TheEngineValueFollowsTheThrottleAtEngineShiftAndReturnsFiveTimesFaster)
{
    SLand<CTestTank> tank(host, kTank, kOrigin);
    CTestTank& t = tank.object;
    EXPECT_FLOAT_EQ(t.getDrive().engineShift, 0.2f);
    // At 0.2 per second a tick of 0.02 s moves the engine value by 0.004: 245 ticks give 0.98,
    // still under the first limit, and 250 give 1.
    t.setDriveInput(CONTROL_THROTTLE, 1);
    tank.step(245);
    EXPECT_LT(t.getDrive().engine, 0.99f);
    tank.step(5);
    EXPECT_NEAR(t.getDrive().engine, 1, 1e-4) << "after 5 s";
    EXPECT_GT(speedOf(t.getLandVelocity()), 2) << "it drove off";
    EXPECT_GT(t.getPosition()[0], 3);
    EXPECT_NEAR(t.getPosition()[2], 0, 1e-6) << "straight ahead";
    // Released: back to 0 in 1 s.
    t.setDriveInput(CONTROL_THROTTLE, 0);
    // Five times faster is 0.02 per tick, so after 49 ticks about 0.02 is left and two more are
    // sure to reach the end.
    tank.step(49);
    EXPECT_GT(t.getDrive().engine, 0);
    tank.step(2);
    // Compared exactly: the value must land on 0 and not swing around it by a fraction of a step.
    EXPECT_EQ(t.getDrive().engine, 0);

    // Reversed from 1 to -1: through 0 at engineShift, 10 s; back to a
    // throttle of 0 at five times that, 1 s.
    SLand<CTestTank> other(host, kTank, kOrigin, 0x1001);
    // From here the drive state is stepped alone, without a vehicle, so that only the rule for
    // following the throttle is at work.
    SDriveState d;
    d.engine = 1;
    d.throttle = -1;
    // From 1 to -1 is a way of 2, or 500 ticks at 0.004. After 495 the value is near -0.98, and
    // there is no faster return on the way to 0, because the throttle asks for more than 0.
    for (int i = 0; i < 495; ++i)
        d.followThrottle(0.02f);
    EXPECT_GT(d.engine, -0.99f);
    for (int i = 0; i < 10; ++i)
        d.followThrottle(0.02f);
    EXPECT_FLOAT_EQ(d.engine, -1);
    // With the throttle at 0 the fast rate holds from the negative side too: 48 ticks of 0.02
    // bring -1 to about -0.04, and the next three end at 0 without going past it.
    d.throttle = 0;
    for (int i = 0; i < 48; ++i)
        d.followThrottle(0.02f);
    EXPECT_LT(d.engine, 0);
    for (int i = 0; i < 3; ++i)
        d.followThrottle(0.02f);
    EXPECT_EQ(d.engine, 0);
}

TEST_F(GroundVehicleTest, TheTankTurnsWithItsSpeedDependentAngle)
{
    // Without "MaxTurningAngle": 20 degrees up to 5 m/s, 30 above.
    SLand<CTestTank> plain(host, kTank, kOrigin);
    // The change is a jump, and the limit itself belongs to the lower side: exactly 5 m/s still
    // gives 20 degrees.
    const struct
    {
        float speed;
        double degrees;
    } plainCases[] = {{0, 20}, {4.9f, 20}, {5, 20}, {5.1f, 30}, {20, 30}};
    for (const auto& c : plainCases)
        EXPECT_NEAR(plain.object.turningAngleAt(c.speed), c.degrees * kDegree, 1e-6) << c.speed;
    // 10 degrees up to 0.4 P, 40 from 0.8 P, blended between.
    const std::string blended = std::string(kTank) + "MaxTurningAngle = 10, 40, 99, 0.4, 0.8\n";
    // The last two numbers are fractions of the priority speed of 10, so the limits come out at 4
    // and 8 m/s.
    SLand<CTestTank> tank(host, blended.c_str(), kOrigin, 0x1001);
    EXPECT_FLOAT_EQ(tank.object.getSpeedLow(), 4);
    EXPECT_FLOAT_EQ(tank.object.getSpeedHigh(), 8);
    // At 6 m/s the speed is halfway between 4 and 8, so the angle is 10 + 0.5 x 30 = 25 degrees.
    // Outside the two limits it stays flat, and the 99 shows up in none of these speeds.
    const struct
    {
        float speed;
        double degrees;
    } cases[] = {{2, 10}, {4, 10}, {6, 25}, {8, 40}, {12, 40}};
    for (const auto& c : cases)
        EXPECT_NEAR(tank.object.turningAngleAt(c.speed), c.degrees * kDegree, 1e-6) << c.speed;

    // Driving with full steering it turns towards its side axis (+z) at
    // speed / (LengthTrack / sin(angle)).
    CTestTank& t = tank.object;
    t.setDriveInput(CONTROL_THROTTLE, 1);
    // Three seconds straight ahead first, since the check of the turn rate needs the vehicle to be
    // moving.
    tank.step(150);
    t.setDriveInput(CONTROL_STEERING, 1);
    // At 3 per second the steering grows by 0.06 a tick and is full after 17 ticks; the rest lets
    // the turn settle.
    tank.step(50);
    EXPECT_FLOAT_EQ(t.getDrive().steer, 1) << "turnShift 3: full in a third of a second";
    // Heading and speed are taken before a single step, so that the change can be set against the
    // distance covered in just that step.
    const double before = headingOf(t.getOrientationRows());
    const double speed = speedOf(t.getLandVelocity());
    tank.step();
    const float angle = t.getTurnAngle();
    // The velocity read here is the one after the step, which need not be quite the speed the
    // angle was chosen at; the margin of 0.01 rad covers that.
    EXPECT_NEAR(angle, t.turningAngleAt(std::sqrt(t.getVelocity()[0] * t.getVelocity()[0] +
                                                  t.getVelocity()[2] * t.getVelocity()[2])),
                0.01);
    const double turned = headingOf(t.getOrientationRows()) - before;
    EXPECT_GT(turned, 0);
    // 5 is the track length in metres. At 40 degrees the radius is 5 / 0.643 = 7.8 m, so at 8 m/s
    // the 0.16 m of one tick turn the vehicle by about 0.02 rad.
    EXPECT_NEAR(turned, speed * 0.02 / (5 / std::sin(angle)), 0.3 * turned);
    tank.step(100);
    EXPECT_GT(t.getPosition()[2], 1) << "it drove round towards +z";
    TAnimationVals list;
    t.collectArgValues(list);
    bool steering = false;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId == ARG_STEERING)
        {
            // The angle is shown as a part of a full circle around 0.5: straight ahead is 0.5, and
            // 40 degrees would be 0.5 + 40 / 360 = 0.611.
            steering = true;
            EXPECT_FLOAT_EQ(list[i].m_fValue, t.getTurnAngle() / (2 * std::numbers::pi_v<float>) + 0.5f);
        }
    EXPECT_TRUE(steering);
}

TEST_F(GroundVehicleTest, UnderTheBrakeItParksBelowHalfAMetrePerSecond)
{
    const struct
    {
        double speed;
        bool parks;
    } cases[] = {{0.4, true}, {0.6, false}};
    // The vehicles share one host, so each is given an id of its own.
    int gid = 0x1000;
    for (const auto& c : cases)
    {
        SLand<CTestTank> tank(host, kTank, kOrigin, ++gid);
        CTestTank& t = tank.object;
        tank.step();
        t.setDriveInput(CONTROL_BRAKE, 1);
        // The speed is set straight on the body, after a first step and with the brake already on,
        // so the next step decides about parking from exactly this value.
        t.m_Velocity[0] = c.speed;
        tank.step();
        EXPECT_EQ(t.isParked(), c.parks) << c.speed;
        // Parking takes the whole speed away and not just most of it, so the parked case is
        // compared with 0 exactly.
        if (c.parks)
            EXPECT_EQ(speedOf(t.getLandVelocity()), 0);
        else
            EXPECT_GT(speedOf(t.getLandVelocity()), 0.1);
    }
    // Parked it stays; after 2 s it counts as resting; throttle releases it.
    SLand<CTestTank> tank(host, kTank, kOrigin, ++gid);
    CTestTank& t = tank.object;
    t.setDriveInput(CONTROL_BRAKE, 1);
    // 110 ticks are 2.2 s, a little more than the 2 s of rest that count as stopped.
    tank.step(110);
    EXPECT_TRUE(t.isParked());
    EXPECT_GE(t.getRestTime(), 2.0f);
    EXPECT_TRUE(t.isStopped());
    EXPECT_EQ(t.getMotionSendInterval(), 50) << "resting: once a second";
    // The brake has to go before the throttle can move it; otherwise the vehicle would be held
    // where it is.
    t.setDriveInput(CONTROL_BRAKE, 0);
    t.setDriveInput(CONTROL_THROTTLE, 1);
    tank.step(20);
    EXPECT_FALSE(t.isParked());
    EXPECT_FALSE(t.isStopped());
    EXPECT_EQ(t.getMotionSendInterval(), t.getConfiguredMotionSendInterval());
    EXPECT_GT(t.getPosition()[0], 0);
}

TEST_F(GroundVehicleTest, TheEngineStartsWithTheFirstThrottleAndStops60SecondsAfterTheLast)
{
    SLand<CTestTank> tank(host, kTank, kOrigin);
    CTestTank& t = tank.object;
    // One step without throttle writes the running command as 0. An entry that was never written
    // would read -1, so this also shows that the command is there.
    tank.step();
    EXPECT_EQ(command(t, CMD_ENGINE_RUNNING), 0);
    t.setDriveInput(CONTROL_THROTTLE, 0.5f);
    tank.step();
    EXPECT_EQ(command(t, CMD_ENGINE_RUNNING), 1);
    // The start sound's level is checked against a range, as it is not one fixed value.
    const float start = command(t, CMD_SOUND_ENGINE_START);
    EXPECT_GE(start, 0.75f);
    EXPECT_LE(start, 0.85f);
    // With the step before, 50 ticks at half throttle: the engine value rises at its own rate of
    // 0.004 a tick and so stands near 0.2, not at 0.5.
    tank.step(49);
    t.setDriveInput(CONTROL_THROTTLE, 0);
    // The engine value is back at 0 within 0.2 s; then 60 s of idling.
    int ticks = 0;
    // From 0.2 at 0.02 a tick this takes about ten ticks. The limit of 100 keeps a value that
    // never reaches 0 from hanging the test; the assertion after it then fails.
    while (t.getDrive().engine != 0 && ticks < 100)
    {
        tank.step();
        ++ticks;
    }
    ASSERT_EQ(t.getDrive().engine, 0);
    EXPECT_GE(command(t, CMD_ENGINE_LOAD), 0.1f) << "idling";
    // 60 s are 3000 ticks. 2995 of them leave the engine running, and the ten after them pass the
    // limit, so the stop is pinned to within a fifth of a second.
    tank.step(2995);
    EXPECT_EQ(command(t, CMD_ENGINE_RUNNING), 1) << "59.9 s after the last throttle";
    EXPECT_EQ(command(t, CMD_SOUND_ENGINE_STOP), -1) << "no stop sound yet";
    tank.step(10);
    EXPECT_EQ(command(t, CMD_ENGINE_RUNNING), 0) << "60.1 s after";
    EXPECT_GE(command(t, CMD_SOUND_ENGINE_STOP), 0.75f);
    EXPECT_EQ(command(t, CMD_ENGINE_LOAD), 0);

    // The turret AI keeps it running without throttle.
    tank.step();
    // The request is made right before the step it is meant for. The engine comes back on although
    // the throttle has stayed at 0 since it stopped.
    t.keepEngineRunning();
    tank.step();
    EXPECT_EQ(command(t, CMD_ENGINE_RUNNING), 1);
}

// The drive's engine commands and sounds are written where they lie in the
// command table while other writers insert commands among them (the
// entries move up): each command keeps its own value.
TEST_F(GroundVehicleTest, TheEngineCommandsAndSoundsStayOnTheirOwnEntries)
{
    SLand<CTestTruck> truck(host, kTruck, kOrigin);
    CTestTruck& k = truck.object;
    // A truck starts with its hand brake on, so the brake is released before it can drive off.
    k.setDriveInput(CONTROL_BRAKE, 0);
    k.setDriveInput(CONTROL_THROTTLE, 1);
    truck.step(150);
    // Ids before, inside and after the runs the vehicle writes.
    const int32_t kBefore[] = {99, 5358, 5368}, kAfter[] = {5366, 5372, 5383};
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        // The values differ by round and by place, 7 to 9 and 17 to 19, so an entry that took over
        // its neighbour's value would be noticed.
        k.setCommand(kBefore[round], 7.0f + round, 0);
        k.setCommand(kAfter[round], 17.0f + round, 0);
        truck.step();
        EXPECT_EQ(command(k, CMD_ENGINE_RUNNING), 1);
        EXPECT_GT(command(k, CMD_ENGINE_LOAD), 0.1f);
        EXPECT_EQ(command(k, CMD_SOUND_ENGINE_ON), 0.75f);
        EXPECT_EQ(command(k, CMD_SOUND_MOVING), 0.75f);
        // The speed command is in km/h, hence the 3.6: 5 m/s reads 18.
        EXPECT_FLOAT_EQ(command(k, CMD_SOUND_SPEED), static_cast<float>(speedOf(k.getLandVelocity()) * 3.6));
        EXPECT_EQ(command(k, CMD_SOUND_FIRE_LOOP), 0.5f);
        EXPECT_EQ(command(k, CMD_SOUND_FIRE_LEVEL), 0.0f);
        // The pairs of earlier rounds are checked again, so the last round looks at all six
        // inserted commands.
        for (int r = 0; r <= round; ++r)
        {
            EXPECT_EQ(command(k, kBefore[r]), 7.0f + r);
            EXPECT_EQ(command(k, kAfter[r]), 17.0f + r);
        }
    }
}

TEST_F(GroundVehicleTest, TheTruckSteersItsWheels)
{
    SLand<CTestTruck> truck(host, kTruck, kOrigin);
    CTestTruck& k = truck.object;
    EXPECT_EQ(k.getType(), GOT_VEHICLE);
    EXPECT_EQ(k.getVehicleKind(), 2);
    EXPECT_FLOAT_EQ(k.getDrive().brake, 1) << "the hand brake on";
    // The config gives no StartEngineForce, so it is derived from MaxEngineForce: 10000 / 10 =
    // 1000.
    EXPECT_FLOAT_EQ(k.getStartEngineForce(), 1000) << "a tenth of MaxEngineForce";
    k.setDriveInput(CONTROL_BRAKE, 0);
    k.setDriveInput(CONTROL_THROTTLE, 1);
    truck.step(150);
    const float wheels = k.getWheelAngle();
    EXPECT_GT(wheels, 0) << "the wheels roll";
    k.setDriveInput(CONTROL_STEERING, 1);
    truck.step(30);
    // 30 ticks of 0.02 s at 1.3 per second make 0.78. Twenty more would make 1.3, but the value
    // ends at 1.
    EXPECT_NEAR(k.getDrive().steer, 0.78f, 1e-4) << "turnShift 1.3";
    truck.step(20);
    EXPECT_FLOAT_EQ(k.getDrive().steer, 1);
    // An input beyond the range must not steer further than full lock: the value stays at 1 and
    // the wheels at 20 degrees.
    k.setDriveInput(CONTROL_STEERING, 3);
    truck.step(10);
    EXPECT_FLOAT_EQ(k.getDrive().steer, 1) << "limited to 1";
    EXPECT_NEAR(k.getTurnAngle(), 20 * kDegree, 1e-6);
    // 3 m is the length between the corners of the truck's footprint. Divided by the sine of 20
    // degrees, 0.342, it gives a radius of about 8.8 m.
    EXPECT_NEAR(k.turningRadius(), 3 / std::sin(20 * kDegree), 1e-3);
    const double before = headingOf(k.getOrientationRows());
    truck.step(50);
    EXPECT_GT(headingOf(k.getOrientationRows()), before + 0.05);
    TAnimationVals list;
    k.collectArgValues(list);
    // Each of the two arguments adds one when it is there with the right value, so 2 means both
    // were found and neither was listed twice with that value.
    int found = 0;
    for (int i = 0; i < list.size(); ++i)
    {
        // Full lock of 20 degrees shows as 20 / 360 + 0.5 = 0.5556.
        if (list[i].m_iId == ARG_STEERING)
            found += std::fabs(list[i].m_fValue - (20 * kDegree / (2 * std::numbers::pi) + 0.5)) < 1e-5;
        if (list[i].m_iId == ARG_WHEELS)
            found += list[i].m_fValue > 0 && list[i].m_uFlags == 0x80;
    }
    EXPECT_EQ(found, 2);

    // All wheels turning halve the radius.
    const std::string all = std::string(kTruck) + "AllWheelsTurn = true\n";
    // Twice as nimble means half the length in the same formula: 1.5 / 0.342 is about 4.4 m. The
    // 60 ticks are enough for full lock, which takes 39 at 1.3 per second.
    SLand<CTestTruck> nimble(host, all.c_str(), kOrigin, 0x1001);
    nimble.object.setDriveInput(CONTROL_STEERING, 1);
    nimble.object.setDriveInput(CONTROL_THROTTLE, 1);
    nimble.step(60);
    EXPECT_NEAR(nimble.object.turningRadius(), 1.5 / std::sin(20 * kDegree), 1e-3);
}

namespace
{
// Drives vehicle for ticks, then its arguments as written into a fresh list
// and, filled again over the list of a tick before, the list after and
// whether it kept its layout.
struct SDrivenArgs
{
    // Both lists are taken after the same last step, so they must agree in every record; they
    // differ only in whether the list was empty or held the values of the tick before.
    std::vector<SAnimationVal> fresh, refilled;
    bool kept = false;
    // Read after that same step, to compare with the values the lists show.
    float turnAngle = 0, wheelAngle = 0;
};

// The vehicle lives only within this call, so all that the test needs is copied into the result
// before it goes.
template <class TVehicle> SDrivenArgs driveAndCollect(CLandHost& host, const char* config, int ticks)
{
    SLand<TVehicle> land(host, config, kOrigin);
    TVehicle& v = land.object;
    v.setDriveInput(CONTROL_BRAKE, 0);
    v.setDriveInput(CONTROL_THROTTLE, 1);
    v.setDriveInput(CONTROL_STEERING, 0.5f);
    // One list is carried through all the ticks and filled over its old content: rewind to the
    // start, collect, then finish. The order matters, as the finish reports on the pass that went
    // before it.
    TAnimationVals replayed;
    for (int i = 0; i < ticks; ++i)
    {
        land.step();
        replayed.rewind();
        v.collectArgValues(replayed);
        replayed.finishReplay();
    }
    // One step more, so the carried list now holds values one tick old. Collecting does not step
    // the vehicle, which is why the fresh and the refilled list can be compared afterwards.
    land.step();
    SDrivenArgs out;
    TAnimationVals list;
    v.collectArgValues(list);
    out.fresh.assign(list.begin(), list.end());
    replayed.rewind();
    v.collectArgValues(replayed);
    // True when this pass wrote the same arguments in the same places as the one before it.
    out.kept = replayed.finishReplay();
    out.refilled.assign(replayed.begin(), replayed.end());
    out.turnAngle = v.getTurnAngle();
    out.wheelAngle = v.getWheelAngle();
    return out;
}
} // namespace

TEST_F(GroundVehicleTest, EachKindEndsItsArgumentsWithItsSteeringRunningGearDustAndEngineInThatOrder)
{
    // Kept in a variable because the case below holds only a pointer to its characters, which must
    // stay valid through the loop.
    const std::string wheeled = std::string(kTank) + "WheelRadius = 0.4\n";
    struct SCase
    {
        const char* what;
        bool truck;
        const char* config;
        // The ids expected at the very end of the list, in order; whatever comes before them is
        // left open, apart from the two sway values.
        std::vector<int32_t> tail;
    };
    const SCase cases[] = {
        {"a truck", true, kTruck, {ARG_STEERING, ARG_DUST, 61010, ARG_WHEELS, ARG_ENGINE_LOAD}},
        {"a tank", false, kTank, {ARG_STEERING, ARG_TRACK_LEFT, ARG_TRACK_RIGHT, ARG_DUST, 61010, ARG_ENGINE_LOAD}},
        {"a tank with road wheels",
         false,
         wheeled.c_str(),
         {ARG_STEERING, ARG_TRACK_LEFT, ARG_TRACK_RIGHT, ARG_WHEELS, ARG_WHEELS_RIGHT, ARG_DUST, 61010,
          ARG_ENGINE_LOAD}},
    };
    constexpr int kTicks = 120;
    for (const SCase& c : cases)
    {
        const SDrivenArgs got = c.truck ? driveAndCollect<CTestTruck>(host, c.config, kTicks)
                                        : driveAndCollect<CTestTank>(host, c.config, kTicks);
        // The margin of four makes the two looks back from the tail stay inside the list.
        ASSERT_GE(got.fresh.size(), c.tail.size() + 4) << c.what;
        // The tail is found by counting back from the end, so arguments added in front of it do
        // not disturb the test.
        const size_t from = got.fresh.size() - c.tail.size();
        // Before the vehicle's own values: the sway.
        EXPECT_EQ(got.fresh[from - 2].m_iId, ARG_PITCH_SWAY) << c.what;
        EXPECT_EQ(got.fresh[from - 1].m_iId, ARG_ROLL_SWAY) << c.what;
        for (size_t i = 0; i < c.tail.size(); ++i)
            EXPECT_EQ(got.fresh[from + i].m_iId, c.tail[i]) << c.what << ", place " << i;
        const SAnimationVal& steering = got.fresh[from];
        EXPECT_FLOAT_EQ(steering.m_fValue, got.turnAngle / (2 * std::numbers::pi_v<float>) + 0.5f) << c.what;
        EXPECT_NE(got.turnAngle, 0) << c.what << " steers";
        // The dust stands at a different place for each kind: 1 for the truck, 3 for the tank and
        // 5 for the tank with road wheels. The value right after it is the wheel smoke.
        const size_t dustAt = from + static_cast<size_t>(std::find(c.tail.begin(), c.tail.end(), ARG_DUST) - c.tail.begin());
        EXPECT_GT(got.fresh[dustAt].m_fValue, 0) << c.what << " raises dust on the move";
        EXPECT_EQ(got.fresh[dustAt].m_uFlags, 0) << c.what;
        EXPECT_EQ(got.fresh[dustAt + 1].m_fValue, 0) << c.what << ": no wheel smoke on smooth ground";
        if (c.truck)
        {
            // Place 3 of the truck's tail is the wheels. They show as a part of a turn without the
            // 0.5 that the steering adds, so a wheel angle of 0 shows as 0.
            EXPECT_FLOAT_EQ(got.fresh[from + 3].m_fValue, got.wheelAngle / (2 * std::numbers::pi_v<float>)) << c.what;
            EXPECT_EQ(got.fresh[from + 3].m_uFlags, 0x80) << c.what;
        }
        // Filled again over the tick before: the same records, the same layout.
        EXPECT_TRUE(got.kept) << c.what;
        ASSERT_EQ(got.refilled.size(), got.fresh.size()) << c.what;
        // Compared byte by byte, so an id, a value or a flag left over from the tick before is
        // found even where the difference is tiny.
        EXPECT_EQ(std::memcmp(got.refilled.data(), got.fresh.data(), got.fresh.size() * sizeof(SAnimationVal)), 0)
            << c.what;
    }
}

TEST_F(GroundVehicleTest, TheTrucksFootprintFollowsItsPoseTickAfterTick)
{
    // The footprint's axes are kept while the pose they were made of holds:
    // turning, and driving straight (the axes kept, the position not), it is
    // always the one of the pose now (3 m by 1 m), to the last bit.
    for (const float steering : {1.0f, 0.0f})
    {
        SLand<CTestTruck> truck(host, kTruck, kOrigin);
        CTestTruck& k = truck.object;
        k.setDriveInput(CONTROL_BRAKE, 0);
        k.setDriveInput(CONTROL_THROTTLE, 1);
        k.setDriveInput(CONTROL_STEERING, steering);
        for (int tick = 0; tick < 300; ++tick)
        {
            truck.step();
            double corners[4][3], again[4][3];
            // Asked for twice without a step between, so the second answer comes from the same
            // pose and has to match to the last digit.
            k.getCornerPoints(corners);
            k.getCornerPoints(again);
            const double* p = k.getPosition();
            const double* m = k.getOrientationRows();
            // The orientation is stored in rows of four: forward starts at 0, up at 4 and side at
            // 8. The side is worked out here as forward x up, which for an unturned vehicle is (1,
            // 0, 0) x (0, 1, 0) = (0, 0, 1).
            double f[3] = {m[0], m[1], m[2]}, u[3] = {m[4], m[5], m[6]}, s[3];
            normalize3d(f);
            normalize3d(u);
            cross3d(f, u, s);
            normalize3d(s);
            // The corners go round the footprint: front at -0.5, front at +0.5, rear at +0.5, rear
            // at -0.5. Unturned at the origin, corner 0 is (1.5, 0, -0.5).
            const double along[4] = {1.5, 1.5, -1.5, -1.5}, side[4] = {-0.5, 0.5, 0.5, -0.5};
            // The sum has to be formed in the same order as in the vehicle, position, then along,
            // then side, because regrouping floating-point terms can change the last digit.
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < 3; ++i)
                {
                    // Bit for bit: the ground's answers under the corners
                    // hang on every last digit.
                    ASSERT_EQ(corners[c][i], p[i] + along[c] * f[i] + side[c] * s[i])
                        << "steering " << steering << ", tick " << tick << ", corner " << c;
                    ASSERT_EQ(corners[c][i], again[c][i]);
                }
        }
        EXPECT_GT(k.getPosition()[0] * k.getPosition()[0] + k.getPosition()[2] * k.getPosition()[2], 1)
            << "it drove, steering " << steering;
        // The first entry of the forward row is the cosine of the turn on flat ground: below 0.99
        // is more than 8 degrees, above 0.999 less than 3.
        if (steering != 0)
            EXPECT_LT(k.getOrientationRows()[0], 0.99) << "and turned";
        else
            EXPECT_GT(k.getOrientationRows()[0], 0.999) << "and kept its heading";
    }
}

TEST_F(GroundVehicleTest, TheCornerHeightsAreThoseOfTheFootprintsCorners)
{
    // The heights alone of a footprint's corners are its corners' heights,
    // in their order, to the last bit: for the truck and the tank, turning
    // or straight, on a slope (pitched, so that the heights differ), asked
    // for before or after the corners after each step.
    load("/ramp.landscape");
    // The height of 50 is only where the vehicles are asked to be; they are set down on the ground
    // below.
    const double at[3] = {0, 50, 0};
    // A fatal failure in here leaves only this check, not the test, so the tick and the corner in
    // the message tell which step it was.
    auto check = [](const CVehicle& v, const char* what, int tick, bool heightsFirst) {
        double heights[4], corners[4][3];
        if (heightsFirst)
            v.getCornerHeights(heights);
        v.getCornerPoints(corners);
        if (!heightsFirst)
            v.getCornerHeights(heights);
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(std::bit_cast<uint64_t>(heights[c]), std::bit_cast<uint64_t>(corners[c][1]))
                << what << ", tick " << tick << ", corner " << c;
        // Without this the comparison could pass on level ground, where the heights are equal in
        // any order. Corner 0 is compared with its neighbour across and with the one diagonally
        // opposite.
        EXPECT_TRUE(corners[0][1] != corners[1][1] || corners[0][1] != corners[2][1])
            << what << ", tick " << tick << ": the corners lie apart on the slope";
    };
    for (const float steering : {1.0f, 0.0f})
    {
        SLand<CTestTruck> truck(host, kTruck, at);
        SLand<CTestTank> tank(host, kTank, at, 0x1001);
        // Both are cast to their common base, since a braced list needs one type for its entries.
        for (CDrivenVehicle* v : {static_cast<CDrivenVehicle*>(&truck.object), static_cast<CDrivenVehicle*>(&tank.object)})
        {
            v->setDriveInput(CONTROL_BRAKE, 0);
            v->setDriveInput(CONTROL_THROTTLE, 1);
            v->setDriveInput(CONTROL_STEERING, steering);
        }
        for (int tick = 0; tick < 120; ++tick)
        {
            truck.step();
            tank.step();
            // Even ticks ask for the heights first, right after the step, odd ticks after the
            // corners have been worked out, so neither call may depend on the other having been
            // made.
            const bool heightsFirst = tick % 2 == 0;
            check(truck.object, steering != 0 ? "truck turning" : "truck", tick, heightsFirst);
            check(tank.object, steering != 0 ? "tank turning" : "tank", tick, heightsFirst);
        }
    }
}

TEST_F(GroundVehicleTest, TheLateralFrictionActsOnASideSlideOnly)
{
    // Without a sideways motion the step adds none (to the bit); a slide
    // sideways, however small, loses most of its speed within the step,
    // while the motion along the heading keeps on.
    SLand<CTestTruck> truck(host, kTruck, kOrigin);
    CTestTruck& t = truck.object;
    truck.step();
    // The step before settles the ground contact, which the cases below rely on: in the air there
    // would be no friction to test.
    ASSERT_TRUE(t.isOnGround());
    const struct
    {
        const char* what;
        double along, across;
    } cases[] = {
        {"straight ahead", 3, 0},
        {"straight back", -2, 0},
        {"sliding", 3, 0.5},
        {"sliding the other way", 3, -0.5},
        {"sliding a little", 3, 1e-3},
        {"sliding alone", 0, 0.5},
    };
    for (const auto& c : cases)
    {
        // The heading is set back before each case, so a turn left by the case before cannot mix
        // the two directions.
        const float heading[4] = {0, 0, 0, 0};
        t.setOrientation(heading);
        const double* m = t.m_Orientation;
        const double forward[3] = {m[0], m[1], m[2]}, side[3] = {m[8], m[9], m[10]};
        // The velocity is put together from the heading's own axes: 3 along and 0.5 across gives
        // (3, 0, 0.5) for the unturned truck.
        for (int i = 0; i < 3; ++i)
            t.m_Velocity[i] = c.along * forward[i] + c.across * side[i];
        float sigma = 0;
        // No engine force, no turn and no brake are given, so the losses come from the ground and
        // the air alone.
        t.integrateMotion(0.02f, 0, 0, 0, sigma);
        const double* v = t.getLandVelocity();
        const double along = v[0] * forward[0] + v[1] * forward[1] + v[2] * forward[2];
        const double across = v[0] * side[0] + v[1] * side[1] + v[2] * side[2];
        if (c.across == 0)
        {
            // Exactly 0, not nearly: driving straight must not creep sideways through rounding.
            EXPECT_EQ(across, 0) << c.what;
            EXPECT_LT(std::fabs(along), std::fabs(c.along)) << c.what << ": slowed";
            EXPECT_GT(along * c.along, 0) << c.what << ": never reversed";
            continue;
        }
        // The limit goes with the slide: 0.5 must fall below 0.25, and 0.001 below 0.0005. The
        // absolute value also catches a friction that overshoots and throws the vehicle to the
        // other side.
        EXPECT_LT(std::fabs(across), std::fabs(c.across) * 0.5) << c.what;
        if (c.along != 0)
            EXPECT_GT(std::fabs(along), std::fabs(c.along) * 0.9) << c.what << ": the motion ahead keeps on";
    }
}

TEST_F(GroundVehicleTest, BothFollowTheTerrain)
{
    load("/ramp.landscape");
    const double at[3] = {0, 50, 0};
    SLand<CTestTank> tank(host, kTank, at);
    SLand<CTestTruck> truck(host, kTruck, at, 0x1001);
    // Asked to stand at a height of 50, it is at 0 after construction, the ramp's height at x = 0.
    EXPECT_NEAR(tank.object.getPosition()[1], 0, 1e-3) << "placed on the ground";
    // The tank needs only the throttle, while the truck's hand brake has to be released as well.
    tank.object.setDriveInput(CONTROL_THROTTLE, 1);
    truck.object.setDriveInput(CONTROL_BRAKE, 0);
    truck.object.setDriveInput(CONTROL_THROTTLE, 1);
    for (int i = 0; i < 400; ++i)
    {
        tank.step();
        truck.step();
    }
    for (CVehicle* v : {static_cast<CVehicle*>(&tank.object), static_cast<CVehicle*>(&truck.object)})
    {
        const double* p = v->getPosition();
        EXPECT_GT(p[0], 5) << "it climbed the ramp";
        // The ramp rises by 0.1 per metre, so at x = 10 the vehicle should be 1 m up. The margin
        // leaves room for the vehicle's own length on the slope.
        EXPECT_NEAR(p[1], 0.1 * p[0], 0.35) << "on the ground";
        EXPECT_TRUE(v->isOnGround());
        // The second entry of the forward row is its rise: a slope of 0.1 is an angle of 5.7
        // degrees, whose sine is 0.0995.
        EXPECT_NEAR(v->getOrientationRows()[1], std::sin(std::atan(0.1)), 0.03) << "nose up the ramp";
    }
}

TEST_F(GroundVehicleTest, RoughGroundSwitchesToTheOffRoadCoefficients)
{
    load("/rough.landscape");
    // Roughness x / 200: 0.75 from x = 150.
    const struct
    {
        double x;
        bool offRoad;
    } cases[] = {{100, false}, {152, true}, {180, true}};
    int gid = 0x1000;
    for (const auto& c : cases)
    {
        // A new truck for each case, since the coefficients in use move slowly and would carry
        // over from the ground before.
        const double at[3] = {c.x, 0, 0};
        SLand<CTestTruck> truck(host, kTruck, at, ++gid);
        CTestTruck& k = truck.object;
        k.setDriveInput(CONTROL_BRAKE, 0);
        k.setDriveInput(CONTROL_THROTTLE, 1);
        truck.step(160);
        ASSERT_LT(k.getPosition()[0], 195);
        // These are the values aimed at, which switch at once. 0.17 and 250 are the defaults, as
        // the config sets only the off-road pair.
        EXPECT_FLOAT_EQ(k.getCsfTarget(), c.offRoad ? 0.4f : 0.17f) << c.x;
        EXPECT_FLOAT_EQ(k.getCrrTarget(), c.offRoad ? 900.0f : 250.0f) << c.x;
        if (c.offRoad)
        {
            // 10 % of the way each tick.
            truck.step(30);
            // The gap from 0.17 to 0.4 is 0.23. After 30 ticks 0.9 to the power of 30, or 4 %, is
            // left of it at most, about 0.01, which is within the margin.
            EXPECT_NEAR(k.getCsfCurrent(), 0.4f, 0.02f);
        }
    }
}

TEST_F(GroundVehicleTest, TheDriveIntegratorsEdgeCases)
{
    SLand<CTestTank> tank(host, kTank, kOrigin);
    CTestTank& t = tank.object;
    tank.step();
    const double mass = t.getLandMass();
    float sigma = 0;
    // Moving backwards: direction -1 and the turn the other way.
    t.m_Velocity[0] = -3;
    const double before = headingOf(t.getOrientationRows());
    // The third argument is the turning radius: 3 m/s for 0.02 s on a radius of 10 m turns by
    // about 0.006 rad. The direction of travel comes back through the last argument.
    t.integrateMotion(0.02f, 0, 10, 0, sigma);
    EXPECT_EQ(sigma, -1);
    EXPECT_LT(headingOf(t.getOrientationRows()), before) << "backwards the same radius turns the other way";
    t.m_Velocity[0] = 3;
    const double forwards = headingOf(t.getOrientationRows());
    t.integrateMotion(0.02f, 0, 10, 0, sigma);
    EXPECT_EQ(sigma, 1);
    EXPECT_GT(headingOf(t.getOrientationRows()), forwards);

    // Under the brake a speed just below (B / m + 1) x 0.02 stops at once.
    const float brake = 1000;
    // For 3000 kg and a brake of 1000 N the limit is (0.333 + 1) x 0.02, about 0.027 m/s, and the
    // test uses nine tenths of it.
    const double limit = (brake / mass + 1) * 0.02;
    const float heading[4] = {0, 0, 0, 0};
    // Set back to no turn, as the steps before have turned the tank and the speeds below are meant
    // along fixed axes.
    t.setOrientation(heading);
    t.m_Velocity[0] = 0;
    t.m_Velocity[2] = limit * 0.9;
    t.integrateMotion(0.02f, 0, 0, brake, sigma);
    EXPECT_EQ(speedOf(t.getLandVelocity()), 0);
    // Well above the limit the brake only slows: the speed must fall but keep its sign, as a
    // resistance can stop the vehicle and not push it back.
    t.m_Velocity[2] = 1;
    t.integrateMotion(0.02f, 0, 0, brake, sigma);
    EXPECT_GT(speedOf(t.getLandVelocity()), 0);
    EXPECT_LT(t.getLandVelocity()[2], 1) << "slowed";
    EXPECT_GT(t.getLandVelocity()[2], 0) << "never reversed by the resistance";

    // In the air: gravity, the contact force and drag only, no turn.
    t.m_Position[1] = 20;
    // The step is needed for the ground contact to be worked out anew at the raised position. It
    // also changes the speed, so the velocity is set again afterwards.
    tank.step();
    ASSERT_FALSE(t.isOnGround());
    t.m_Velocity[0] = 2;
    t.m_Velocity[1] = 0;
    t.m_Velocity[2] = 0;
    const double airborne = headingOf(t.getOrientationRows());
    // An engine force and a radius of 5 m are passed on purpose, to show that neither has an
    // effect without ground contact.
    t.integrateMotion(0.02f, 5000, 5, 0, sigma);
    EXPECT_NEAR(t.getLandVelocity()[1], -9.8 * 0.02, 1e-6);
    // The drag is 10 x speed: 20 N on 3000 kg over 0.02 s take about 0.00013 m/s, so the engine's
    // force, had it acted, would be far outside the margin.
    EXPECT_NEAR(t.getLandVelocity()[0], 2 - 10 * 2 / mass * 0.02, 1e-6) << "the engine does nothing in the air";
    EXPECT_DOUBLE_EQ(headingOf(t.getOrientationRows()), airborne);
}

TEST_F(GroundVehicleTest, TheContactSpinDampsWhileMovingAndStopsOnceSlow)
{
    // A contact's spin about the up axis turns the heading by spin x dt
    // each step while the vehicle moves, losing Cang x spin x dt; a spin of
    // 0.1 or less, or a vehicle that does not move, leaves both as they
    // are; a spin damped below 0.05 stops (and turns no more).
    SLand<CTestTank> tank(host, kTank, kOrigin);
    CTestTank& t = tank.object;
    tank.step();
    ASSERT_TRUE(t.isOnGround());
    const float cAng = t.getCAng();
    // The last case divides by this coefficient, so it must not be 0.
    ASSERT_GT(cAng, 0);
    // The last case picks its step so that coefficient x dt is 0.6 whatever the coefficient is:
    // 0.11 loses 0.066, and the remaining 0.044 is below 0.05 and becomes 0.
    const struct
    {
        const char* what;
        float spin;
        double speed;
        float dt;
        bool damped;
        bool stopped;
    } cases[] = {
        {"moving", 0.5f, 3, 0.02f, true, false},
        {"turning the other way", -0.5f, 3, 0.02f, true, false},
        {"standing", 0.5f, 0, 0.02f, false, false},
        {"no more than the least", 0.1f, 3, 0.02f, false, false},
        {"none", 0, 3, 0.02f, false, false},
        {"damped below the rest", 0.11f, 3, 0.6f / cAng, true, true},
    };
    for (const auto& c : cases)
    {
        // Heading, speed and spin are all set anew, as each step may change the three of them.
        const float heading[4] = {0, 0, 0, 0};
        t.setOrientation(heading);
        std::fill(t.m_Velocity, t.m_Velocity + 3, 0.0);
        t.m_Velocity[0] = c.speed;
        t.m_CollisionSpin[0] = 0;
        t.m_CollisionSpin[1] = c.spin;
        t.m_CollisionSpin[2] = 0;
        const double before = headingOf(t.getOrientationRows());
        float sigma = 0;
        t.integrateMotion(c.dt, 0, 0, 0, sigma);
        const float* spin = t.getCollisionSpin();
        EXPECT_EQ(spin[0], 0) << c.what;
        EXPECT_EQ(spin[2], 0) << c.what;
        // Which rule applies is stated by the case: stopped gives 0, damped takes coefficient x
        // spin x dt off, and otherwise the spin stays untouched.
        const float expected = c.stopped ? 0.0f : c.damped ? c.spin - cAng * c.spin * c.dt : c.spin;
        EXPECT_FLOAT_EQ(spin[1], expected) << c.what;
        const double turn = headingOf(t.getOrientationRows()) - before;
        // The turn is made with the spin after the damping, not before it. So a spin that is
        // stopped in this step turns the vehicle by 0 in it as well.
        if (c.damped)
            EXPECT_NEAR(turn, double(expected) * c.dt, 1e-9) << c.what;
        else
            EXPECT_EQ(turn, 0) << c.what;
    }
}

TEST_F(GroundVehicleTest, TheNormalLoadFollowsEachPoseWhateverPoseCameBefore)
{
    // The normal load comes from the forward and lateral rows: a pose gives
    // the same step to the bit whether it comes first, again, or after
    // others (the same forward row with the lateral one turned over, a
    // pitched or rolled one, a forward row of more than unit length that
    // the step makes unit), and the load tells the poses apart.
    SLand<CTestTank> tank(host, kTank, kOrigin);
    CTestTank& t = tank.object;
    tank.step();
    ASSERT_TRUE(t.isOnGround());
    const double c = std::cos(20 * kDegree), s = std::sin(20 * kDegree);
    struct SPose
    {
        // The forward row has all four of its entries, since the step may rewrite that row. Up and
        // side give three each and leave the fourth entry of their rows as it was.
        double forward[4], up[3], side[3];
    };
    // Poses 0 and 1 share the forward row and differ only in the other two, so a load kept by the
    // forward row alone would give pose 1 the answer of pose 0.
    const SPose poses[] = {
        {{1, 0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 0, 0, 0}, {0, -1, 0}, {0, 0, -1}},
        {{c, s, 0, 0}, {-s, c, 0}, {0, 0, 1}},
        {{1, 0, 0, 0}, {0, c, s}, {0, -s, c}},
        {{2, 0.1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    // Every step moves the vehicle, so the position is put back for each run; otherwise the
    // results would differ for a reason other than the pose.
    const double start[3] = {t.m_Position[0], t.m_Position[1], t.m_Position[2]};
    struct SResult
    {
        double velocity[3], rows[16];
    };
    // Position, velocity and rows are set to the same start each time, so that anything left over
    // from the pose before is the only thing that could change the result.
    auto run = [&](const SPose& pose) {
        double* m = t.m_Orientation;
        std::copy(pose.forward, pose.forward + 4, m);
        std::copy(pose.up, pose.up + 3, m + 4);
        std::copy(pose.side, pose.side + 3, m + 8);
        std::copy(start, start + 3, t.m_Position);
        t.m_Velocity[0] = 3;
        t.m_Velocity[1] = 0;
        t.m_Velocity[2] = 0.5;
        float sigma = 0;
        t.integrateMotion(0.02f, 2000, 0, 0, sigma);
        SResult r;
        std::copy(t.m_Velocity, t.m_Velocity + 3, r.velocity);
        std::copy(m, m + 16, r.rows);
        return r;
    };
    constexpr size_t kPoses = std::size(poses);
    // The results of the first round are the reference for all later ones.
    SResult first[kPoses];
    for (size_t i = 0; i < kPoses; ++i)
        first[i] = run(poses[i]);
    // The bits are compared, which also tells 0 from -0 where a plain comparison would not.
    auto expectSame = [&](size_t i, const SResult& r, const char* when) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::bit_cast<uint64_t>(r.velocity[k]), std::bit_cast<uint64_t>(first[i].velocity[k]))
                << "pose " << i << " " << when << ", velocity " << k;
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(std::bit_cast<uint64_t>(r.rows[k]), std::bit_cast<uint64_t>(first[i].rows[k]))
                << "pose " << i << " " << when << ", row entry " << k;
    };
    for (size_t i = 0; i < kPoses; ++i)
        expectSame(i, run(poses[i]), "again at once");
    // Backwards, the round starts with pose 4, the one just run, so that one is a direct repeat.
    // The others now follow a different pose than before: pose 0 comes after 1 instead of after 4.
    // The test before the decrement lets the unsigned index reach 0 and stop.
    for (size_t i = kPoses; i-- > 0;)
        expectSame(i, run(poses[i]), "after the others");
    auto differs = [&](size_t a, size_t b) {
        return !std::equal(first[a].velocity, first[a].velocity + 3, first[b].velocity);
    };
    EXPECT_TRUE(differs(0, 1)) << "the lateral row turned over turns the load's sign";
    EXPECT_TRUE(differs(0, 2)) << "a pitched pose bears another load";
    // The row went in with a squared length of 4.01 and comes back with 1, so the step writes the
    // corrected row into the vehicle's orientation.
    EXPECT_DOUBLE_EQ(first[4].rows[0] * first[4].rows[0] + first[4].rows[1] * first[4].rows[1], 1)
        << "the longer forward row is made unit";
}

TEST(GroundVehicle, TheTurnSpeedFactorFallsBetween10And60DegreesOfHeadingError)
{
    CMovingObjProperties p;
    EXPECT_FLOAT_EQ(p.getTurnSpeedFactor(0.1f), 1);
    // The sign of the error does not matter: -1.2 rad is 69 degrees to the other side, past the
    // upper limit, and gets the least factor.
    EXPECT_FLOAT_EQ(p.getTurnSpeedFactor(-1.2f), 0.1f);
    // The two numbers are 10 and 60 degrees in radians. Their middle, 35 degrees, gives the middle
    // of 1 and 0.1, which is 0.55, so the fall is a straight line.
    const float mid = 0.5f * (0.17453294f + 1.0471976f);
    EXPECT_NEAR(p.getTurnSpeedFactor(mid), 0.55f, 1e-4);
}

TEST(GroundVehicleCopy, ACopyShowsTheOwnersTracksSteeringSwayAndElementStates)
{
    SIndexGuard guard;
    CNetLoopback medium;
    const char* config = "Mass = 3000\nPrioritySpeed = 10\nMaxEngineForce = 12000\nWheelRadius = 0.4\n"
                         "dmgelement track_l { DamageArg = 90 }\ndmgelement track_r { }\n";
    // Both peers get the same config, as the copy needs the same elements and arguments as the
    // owner to show its state.
    TLandPeer<CTestTank> server(medium, 0, config);
    TLandPeer<CTestTank> client(medium, 1, config);
    server.replicate();
    client.replicate();
    constexpr int32_t kGid = 6 << 10 | 1;
    // The client owns the tank and gives it its controls; the server has only the copy, which is
    // looked up by the same id after the run.
    CTestTank& tank = client.own(kGid);
    tank.setDriveInput(CONTROL_THROTTLE, 1);
    tank.setDriveInput(CONTROL_STEERING, 1);
    for (int i = 0; i < 300; ++i)
    {
        server.step();
        client.step();
    }
    CTestTank* copy = server.find(kGid);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isNetReplica());
    const double* own = tank.getPosition();
    const double* seen = copy->getPosition();
    EXPECT_GT(std::hypot(seen[0], seen[2]), 1) << "the copy moves";
    // The copy runs a little behind, so it is compared within half a metre. The check before it
    // keeps a copy that never left the origin from passing.
    EXPECT_LT(std::hypot(seen[0] - own[0], seen[2] - own[2]), 0.5) << "close behind the owner by its motion states";
    EXPECT_NE(copy->getTrackOffset(), 0) << "its tracks run";
    EXPECT_NE(copy->getWheelAngle(), 0) << "its wheels turn";
    EXPECT_GT(copy->getVisualSteer(), 0) << "it shows the owner's turn";
    CPhysicsBody::TArgTable table;
    copy->collectAnimArgs(table);
    for (int32_t arg : {ARG_PITCH_SWAY, ARG_ROLL_SWAY, ARG_TRACK_LEFT, ARG_TRACK_RIGHT, ARG_WHEELS, ARG_STEERING})
        EXPECT_GE(table.findIndex(arg), 0) << "argument " << arg;
    // The lookup by index above comes first for a reason: this call would insert a missing
    // argument and hide that it was not there.
    EXPECT_EQ(table.findOrInsert(ARG_TRACK_LEFT).m_uFlags, 0x280);
    EXPECT_NEAR(table.findOrInsert(ARG_STEERING).m_fValue, copy->getVisualSteer() / std::numbers::pi + 0.5, 1e-6)
        << "a copy scales its steering by 1 / pi";

    // The owner's left track destroyed: the copy takes the state.
    tank.findElement("track_l")->setElementHealth(0);
    tank.markHealthDirty();
    for (int i = 0; i < 30; ++i)
    {
        client.step();
        server.step();
    }
    EXPECT_EQ(copy->findElement("track_l")->getElementHealth(), 0);
    EXPECT_EQ(copy->findElement("track_r")->getElementHealth(), 1);
    // A second, empty table, so that no value collected before the damage is left in it.
    CPhysicsBody::TArgTable after;
    copy->collectAnimArgs(after);
    // The left track names argument 90 for its damage: full health lost shows as 1.
    EXPECT_FLOAT_EQ(after.findOrInsert(90).m_fValue, 1);
}

TEST_F(GroundVehicleTest, TheDriversControlsDriveItAndSwitchItsLights)
{
    const std::string config = std::string(kTank) + "LightsArgBase = 700\nLightsCount = 2\n"
                                                    "dmgelement engine { }\nattach 0 { }\n";
    SLand<CTestTank> tank(host, config.c_str(), kOrigin);
    CTestTank& t = tank.object;
    inputinterface::AxisValue gas(inputinterface::CONTROL_LEVER_AXIS, "VC_GAS", nullptr);
    inputinterface::ButtonValue lights(inputinterface::CONTROL_BUTTON, "Landing_Lights", nullptr);
    gas.setValue(1);
    CCrewDouble crew(host, 0x2400);
    // The crew offers a throttle and a lights button but no steering control, so the tank has to
    // keep the steering it is given directly.
    crew.items = {{CONTROL_THROTTLE, &gas}, {CONTROL_LANDING_LIGHTS, &lights}};
    ASSERT_TRUE(t.attachChild(&crew, 0));
    t.setDriveInput(CONTROL_STEERING, 0.5f);
    tank.step(50);
    EXPECT_FLOAT_EQ(t.getDrive().throttle, 1) << "from the control";
    EXPECT_FLOAT_EQ(t.getDrive().steering, 0.5f) << "no steering control: the value it was given";
    // 50 ticks at 0.004 are 0.2, so the control's full throttle goes through the same slow engine
    // value as a direct input.
    EXPECT_GT(t.getDrive().engine, 0.19f);
    EXPECT_TRUE(t.areLightsOn());
    // The button's value carries its state and, shifted up, the number of presses; here it is down
    // with one press.
    lights.setValue(static_cast<char>(inputinterface::BUTTON_DOWN | (1 << inputinterface::BUTTON_PRESSES_SHIFT)));
    tank.step();
    EXPECT_FALSE(t.areLightsOn()) << "a press toggles them";
    lights.setValue(0);
    // Letting the button go is no press, so the lights stay as the press left them.
    tank.step();
    EXPECT_FALSE(t.areLightsOn());
    TAnimationVals list;
    t.collectArgValues(list);
    // Both light arguments, 700 and 701, have to be listed with the value 0: lights that are off
    // are still written and not left out.
    int shown = 0;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId == 700 || list[i].m_iId == 701)
            shown += list[i].m_fValue == 0 && list[i].m_uFlags == 2;
    EXPECT_EQ(shown, 2);
    // With the engine at 0.5 they stay off, whatever the driver does.
    t.findElement("engine")->setElementHealth(0.5f);
    // The same press that switched the lights before. They are off now, so it would turn them on
    // if the engine were whole.
    lights.setValue(static_cast<char>(inputinterface::BUTTON_DOWN | (1 << inputinterface::BUTTON_PRESSES_SHIFT)));
    tank.step();
    EXPECT_FALSE(t.areLightsOn());
    // The crew is destroyed before the tank at the end of the test, so it must be off the vehicle
    // by then.
    t.detachChild(&crew);
}

TEST_F(GroundVehicleTest, ItRemembersTheWallsItTouchedAndOffersTheirCornersToDriveAround)
{
    SLand<CTestTank> tank(host, kTank, kOrigin);
    CTestTank& t = tank.object;
    // A 4 m box centred at (10, 0, 0): its four base corners.
    const std::array<float, 3> local[] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}, {-2, 3, -2}};
    // The same five corners moved by 10 along x. The fifth lies 3 m up and is there to show that
    // only the base is kept.
    const std::array<double, 3> world[] = {{8, 0, -2}, {12, 0, -2}, {12, 0, 2}, {8, 0, 2}, {8, 3, -2}};
    const SWallContact contact(local, world);
    const SObstacleShape& box = contact.box;
    const SContactPoint& wall = contact.wall;

    t.feedObstacle(wall, &box);
    ASSERT_TRUE(t.getObstacle(0).active);
    EXPECT_EQ(t.getObstacle(0).vertexCount, 4) << "only the base";
    EXPECT_EQ(t.getObstacleNext(), 1);
    // Feeding the same box again must not use up a second place, or one wall touched for a few
    // ticks would push out all the others.
    t.feedObstacle(wall, &box);
    EXPECT_EQ(t.getObstacleNext(), 1) << "the same convex is not recorded twice";

    // Seen from the vehicle at the origin, the nearest base corner.
    const double q[3] = {0, 0, 0};
    float radius = 0;
    double centre[3], direction[3], corner[3];
    ASSERT_TRUE(t.findObstacleCorner(q, radius, centre, direction, corner));
    // The radius is one of the four results, all filled by the call when it finds a corner.
    EXPECT_FLOAT_EQ(radius, 3);
    EXPECT_DOUBLE_EQ(centre[0], 10);
    EXPECT_DOUBLE_EQ(corner[0], 8) << "a corner on the vehicle's side";
    EXPECT_DOUBLE_EQ(direction[0], 2) << "away from the convex's middle";

    // A floor-like contact records nothing but moves on; a part named
    // "#..." records nothing and does not.
    SContactPoint floor{};
    floor.m_Normal[1] = 1;
    t.feedObstacle(floor, nullptr);
    EXPECT_EQ(t.getObstacleNext(), 2);
    SObstacleShape hidden = box;
    // Moved to x = 40 so that it does not count as the box already recorded; what keeps it out is
    // its name alone.
    hidden.centre[0] = 40;
    hidden.partName = "#hidden";
    t.feedObstacle(wall, &hidden);
    EXPECT_EQ(t.getObstacleNext(), 2);
    EXPECT_FALSE(t.getObstacle(2).active);

    // Forgotten near a point.
    const double near[3] = {11, 0, 1};
    // The point is 1.4 m from the box's centre at (10, 0, 0), well within the 5 m. With the only
    // recorded box gone, the search afterwards finds nothing.
    t.forgetObstaclesNear(near, 5);
    EXPECT_FALSE(t.getObstacle(0).active);
    EXPECT_FALSE(t.findObstacleCorner(q, radius, centre, direction, corner));
}

TEST(WheelAngleWrap, AnAngleWithinThePeriodStaysBitForBitAndTheRestFoldsIntoIt)
{
    // The wheels' and the tracks' angles wrap into 0 .. period each tick: the
    // value within it comes back as it was (the sign of a zero kept), the
    // rest is folded as the remainder, below zero moved up one period, and
    // what cannot be folded is 0.
    const float period = static_cast<float>(2 * std::numbers::pi);
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        float value, period, expected;
    };
    // The period itself folds to 0, while the largest float below it stays. Below zero the
    // remainder is moved up: -3 periods - 1 leaves -1, which becomes the period less 1. A period
    // of 0 or less, an infinite value and a NaN all give 0.
    const SCase cases[] = {
        {0.0f, period, 0.0f},
        {-0.0f, period, -0.0f},
        {1.2345678f, period, 1.2345678f},
        {std::nextafter(period, 0.0f), period, std::nextafter(period, 0.0f)},
        {std::numeric_limits<float>::denorm_min(), period, std::numeric_limits<float>::denorm_min()},
        {period, period, 0.0f},
        {period + 1.5f, period, std::fmod(period + 1.5f, period)},
        {7 * period + 0.25f, period, std::fmod(7 * period + 0.25f, period)},
        {-0.5f, period, std::fmod(-0.5f, period) + period},
        {-3 * period - 1, period, std::fmod(-3 * period - 1, period) + period},
        {2.5f, 10.0f, 2.5f},
        {12.5f, 10.0f, 2.5f},
        {1.0f, 0.0f, 0.0f},
        {1.0f, -1.0f, 0.0f},
        {inf, period, 0.0f},
        {-inf, period, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), period, 0.0f},
    };
    // The bits are compared because 0 and -0 are equal as numbers, and the sign of a zero is part
    // of what is tested.
    for (const SCase& c : cases)
        EXPECT_EQ(std::bit_cast<uint32_t>(wrapInto(c.value, c.period)), std::bit_cast<uint32_t>(c.expected))
            << c.value << " into " << c.period << " gave " << wrapInto(c.value, c.period);
}
