// The train: a consist coupled from its carriage list, its shared traction
// and brakes, the locomotive's throttle, the followers' places behind the
// head, derailing on a hard contact or a second without ground, the split
// at a car that can no longer move, placing on the route, and the
// consist-state record a copy takes.
#include "TrainTestWorld.h"

#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};

// The host is declared first because the cars and the crew are constructed with it; C++ destroys
// members in reverse order, so it outlives them. A test starts uncoupled and uncrewed and calls
// couple() and crewed() as it needs.
class TrainTest : public ::testing::Test
{
protected:
    TrainTest()
        : locomotive(host, kLocomotiveText, nullptr, 0x1000), a(host, kWagonText, nullptr, 0x1001),
          b(host, kWagonText, nullptr, 0x1002), crew(host, 0x2400)
    {
        layStraightTrack(*locomotive.object.getPathAgent());
        shelf.cars = {{"a", &a.object}, {"b", &b.object}};
    }
    // Builds the consist first and puts the head at the origin afterwards; the followers then
    // stand behind it, a at x = -6 and b at x = -12.
    void couple(const std::vector<std::string>& carriages = {"a", "b"})
    {
        buildConsist(locomotive.object, carriages, shelf);
        locomotive.object.setPosition(kOrigin);
    }
    // A fatal assertion in a helper leaves just the helper, so the test goes on without a crew,
    // with the failure recorded.
    void crewed() { ASSERT_TRUE(locomotive.object.attachChild(&crew, 0)); }
    // One tick of the simulation thread: the cars in object order.
    void step(int ticks = 1)
    {
        // A tick is 0.02 s, so step(50) is one second. The head moves before its followers, whose
        // places are checked against its position in the same tick.
        for (int i = 0; i < ticks; ++i)
        {
            locomotive.step();
            a.step();
            b.step();
        }
    }
    ~TrainTest() override
    {
        // The crew is declared after the locomotive and so is destroyed before it; it must leave
        // its seat first. Where crewed() was not called there is no parent to leave.
        if (crew.getParent())
            locomotive.object.detachChild(&crew);
    }

    CLandHost host;
    SLand<CTestLocomotive> locomotive;
    SLand<CTestWagon> a;
    SLand<CTestWagon> b;
    CCrewDouble crew;
    CCarShelf shelf;
};

// A command's value as a float; NaN when the body has none.
float commandOf(const CPhysicsBody& body, int32_t id)
{
    // NaN fails the equality, near and range checks alike, so a command that is absent cannot pass
    // for one holding 0.
    float value = std::nanf("");
    commandFloat(body, id, value);
    return value;
}

CNetPacket recordOf(int32_t x, int32_t y, int32_t z)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    writeConsistState(packet, SConsistState{x, y, z});
    packet.close();
    CNetPacket in{SNetPacketHeader{}};
    in.assignBody(packet.data(), packet.size());
    return in;
}
} // namespace

TEST_F(TrainTest, ACarriageListBecomesAConsistAtTheSumOfTheCouplingLengths)
{
    ASSERT_TRUE(locomotive.initialised && a.initialised && b.initialised);
    couple();
    const CTrain& head = locomotive.object;
    EXPECT_EQ(head.getRearCars(), (std::vector<int32_t>{0x1001, 0x1002}));
    EXPECT_EQ(a.object.getRearCars(), (std::vector<int32_t>{0x1002}));
    EXPECT_TRUE(b.object.getRearCars().empty());
    EXPECT_FLOAT_EQ(a.object.getDistanceBehindLead(), 6);
    EXPECT_FLOAT_EQ(b.object.getDistanceBehindLead(), 12);
    EXPECT_EQ(a.object.getConsistIndex(), 1);
    EXPECT_EQ(b.object.getConsistIndex(), 2);
    EXPECT_EQ(a.object.getFrontCarId(), 0x1000);
    EXPECT_EQ(b.object.getFrontCarId(), 0x1001);
    EXPECT_EQ(b.object.getLeadId(), 0x1000);
    // The removal list is checked on the next line to equal the two rear cars, so it is not empty
    // and the comparison is with the head's agent, not with null.
    EXPECT_EQ(a.object.getPathAgent(), head.getRemovalList().empty() ? nullptr : locomotive.object.getPathAgent());
    EXPECT_EQ(head.getRemovalList(), head.getRearCars());
    EXPECT_EQ(a.object.getCarAheadId(), -1);
    EXPECT_EQ(b.object.getCarAheadId(), 0x1001);
    EXPECT_EQ(a.object.getCarBehindId(), 0x1002);
    EXPECT_EQ(b.object.getCarBehindId(), -1);
    EXPECT_NEAR(a.object.getPosition()[0], -6, 1e-6) << "placed behind the head along the track";
    EXPECT_NEAR(b.object.getPosition()[0], -12, 1e-6);
    double tail[3];
    head.getTailPosition(tail);
    EXPECT_NEAR(tail[0], -12, 1e-6);
}

TEST_F(TrainTest, ALocomotiveInTheCarriageListIsRemovedAndTakesNoPlace)
{
    SLand<CTestLocomotive> second(host, kLocomotiveText, nullptr, 0x1003);
    shelf.cars["loco"] = &second.object;
    couple({"a", "loco", "b"});
    EXPECT_TRUE(second.object.isMarkedForRemoval());
    EXPECT_EQ(locomotive.object.getRearCars(), (std::vector<int32_t>{0x1001, 0x1002}));
    EXPECT_FLOAT_EQ(b.object.getDistanceBehindLead(), 12);
    EXPECT_EQ(b.object.getFrontCarId(), 0x1001);
}

TEST_F(TrainTest, TheThrottleRisesAtEngineShiftFallsAtOnceAndHasNoReverse)
{
    couple();
    crewed();
    CTestLocomotive& l = locomotive.object;
    l.setDriveControl(331, 0.04f);
    step();
    EXPECT_FLOAT_EQ(l.getThrottle(), 0);
    EXPECT_FLOAT_EQ(l.getThrottleDemand(), 0) << "below 0.05 the demand is dropped";
    l.setDriveControl(331, 1);
    // 249 ticks are 4.98 s, which at 0.2 per second gives 0.996; the 250th completes 5 s and
    // reaches 1. Falling needs no ramp: a single tick brings the throttle from 1 to 0.
    step(249);
    EXPECT_LT(l.getThrottle(), 1);
    step();
    EXPECT_NEAR(l.getThrottle(), 1, 1e-4) << "after 5 s at 0.2 per second";
    l.setDriveControl(331, 0);
    step();
    EXPECT_FLOAT_EQ(l.getThrottle(), 0);
}

TEST_F(TrainTest, WithoutACrewTheLocomotiveBrakesFully)
{
    couple();
    locomotive.object.setDriveControl(331, 1);
    step();
    EXPECT_FLOAT_EQ(locomotive.object.getThrottle(), 0);
    EXPECT_FLOAT_EQ(locomotive.object.getBrakeDemand(), 1);
}

TEST_F(TrainTest, TheLocomotiveHaulsTheConsistAlongTheTrackWithOneSpeed)
{
    couple();
    crewed();
    locomotive.object.setDriveControl(331, 1);
    step(500);
    const double x = locomotive.object.getPosition()[0];
    EXPECT_GT(x, 5) << "it drove off";
    EXPECT_GT(locomotive.object.getSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(a.object.getSpeed(), locomotive.object.getSpeed());
    // Above 0.5 m/s a follower one tick late would be out by more than 0.01 m, ten times this
    // tolerance.
    EXPECT_NEAR(a.object.getPosition()[0], x - 6, 1e-3);
    EXPECT_NEAR(b.object.getPosition()[0], x - 12, 1e-3);
    EXPECT_NEAR(b.object.getPosition()[2], 0, 1e-6) << "on the track";
    EXPECT_TRUE(a.object.isOnPath() && b.object.isOnPath());
    EXPECT_GT(locomotive.object.getWheelAngle(), 0) << "the wheels turn";
}

TEST_F(TrainTest, TheTractionIsSharedByEveryCarAndBoostedAtStandstill)
{
    couple();
    crewed();
    CTestLocomotive& l = locomotive.object;
    l.setDriveControl(331, 1);
    step(250);
    // The 250 ticks were needed to bring the throttle to 1. The motion they caused is now cleared
    // by hand, since the boost and the resisting forces depend on it.
    l.m_fSpeed = 0;
    std::fill(l.m_Velocity, l.m_Velocity + 3, 0.0);
    a.object.m_fSpeed = b.object.m_fSpeed = 0;
    // 40000 x 1 x 1.5 x 1 shared by three cars at rest.
    const float share = 40000 * 1.5f / 3;
    const float expected = l.computeCarForce(share, l.getBrakeDemand()) + a.object.computeCarForce(share, 0) +
                           b.object.computeCarForce(share, 0);
    EXPECT_NEAR(l.computeDriveForce(), expected, 1e-2);
    // Above both thresholds the traction is the engine force times the throttle.
    for (double& v : l.m_Velocity)
        v = 0;
    // Just the velocity vector changes; m_fSpeed stays 0, so drag and rolling resistance stay out
    // of the sum. The share falls from 40000 x 1.5 / 3 = 20000 to 40000 / 3 = 13333 per car.
    l.m_Velocity[0] = 5;
    const float full = 40000.0f / 3;
    EXPECT_NEAR(l.computeDriveForce(), l.computeCarForce(full, 0) + a.object.computeCarForce(full, 0) +
                                           b.object.computeCarForce(full, 0),
                1e-2);
}

TEST_F(TrainTest, TheCarForceCancelsWeakTractionAndOpposesMotionEitherWay)
{
    CTestWagon& w = a.object; // mass 5000, Csf 0.01, Crr 1, Cdrag 1, Cbraking 100
    w.m_fSpeed = 0;
    // The threshold is 0.01 x 9.8 x 5000 = 490: a pull of 480 gives nothing, one of 600 leaves
    // 110.
    EXPECT_FLOAT_EQ(w.computeCarForce(480, 0), 0) << "below csf x 9.8 x mass: no movement from rest";
    EXPECT_NEAR(w.computeCarForce(600, 0), 600 - 490, 0.01);
    struct SCase
    {
        float speed;
        float brake;
        float expected; // without traction
    };
    const float offset = 5000 * 4.2837164e-7f;
    // At speed 2 the drag is 1 x 2 x 2 = 4 and the rolling resistance 1 x 2 = 2. Brakes add 100
    // times the demand: half brake at +2 gives -56, full brake at -2 gives +106.
    const SCase cases[] = {
        {2, 0, -(4 + 2)},       {-2, 0, 4 + 2},
        {-2, 1, 4 + 2 + 100},   {2, 0.5f, -(4 + 2 + 50)},
    };
    for (const SCase& c : cases)
    {
        w.m_fSpeed = c.speed;
        EXPECT_NEAR(w.computeCarForce(0, c.brake), c.expected, 1e-3) << "speed " << c.speed << " brake " << c.brake;
    }
    // A dead car brakes by itself: the brake argument is 0, yet 10 x 100 = 1000 joins the 6 of
    // drag and rolling resistance, and the pull of 50000 is ignored.
    w.m_bDead = 1;
    w.m_fSpeed = 2;
    EXPECT_NEAR(w.computeCarForce(50000, 0), -(4 + 2 + 1000), 1e-3) << "dead: no traction, 10 x the brakes";
    (void)offset;
}

TEST_F(TrainTest, AHardContactDerailsTheCarAndTheConsistsOwnCarsAreNotFelt)
{
    couple();
    step();
    SLand<CTestWagon> other(host, kWagonText, nullptr, 0x1004); // of no consist
    other.step();
    SContactPoint soft{};
    soft.m_pHitBody = &other.object;
    soft.m_Normal[0] = 1;
    soft.m_OwnVelocity[0] = 0.001f;
    a.object.onContact(soft);
    EXPECT_TRUE(a.object.isOnPath()) << "a touch";
    SContactPoint own = soft;
    own.m_pHitBody = &b.object;
    // At 50 this contact is five times faster than the one that derails the car below, so the hit
    // body alone explains why it is ignored.
    own.m_OwnVelocity[0] = 50;
    a.object.onContact(own);
    EXPECT_TRUE(a.object.isOnPath()) << "its own consist";
    SContactPoint hard = soft;
    hard.m_OwnVelocity[0] = 10;
    a.object.onContact(hard);
    EXPECT_FALSE(a.object.isOnPath());
    EXPECT_TRUE(a.object.isStateDirty());
}

TEST_F(TrainTest, ACarWithoutGroundKeepsTheRailsFiftyTicksAndLeavesThemOnTheFiftyFirst)
{
    couple();
    step();
    ASSERT_TRUE(b.object.isOnPath());
    b.object.airborne = true;
    step(50);
    EXPECT_TRUE(b.object.isOnPath()) << "50 ticks without ground";
    step();
    EXPECT_FALSE(b.object.isOnPath()) << "the 51st";
    const SConsistState sent = b.object.consistState();
    EXPECT_EQ(sent.a, -1);
    EXPECT_EQ(sent.b, -1);
    EXPECT_EQ(sent.c, -1);
}

// Killing the middle car leaves three groups: the locomotive with no cars, a with no lead and off
// the path, and b as a head. b needs an agent of its own because it no longer moves with the
// locomotive.
TEST_F(TrainTest, ACarThatCannotMoveSplitsTheConsist)
{
    couple();
    step();
    a.object.element(CVehicle::EL_ENGINE)->setElementHealth(0);
    a.object.markHealthDirty();
    step(2);
    EXPECT_TRUE(locomotive.object.getRearCars().empty()) << "the locomotive keeps what is ahead";
    EXPECT_EQ(a.object.getLeadId(), -1);
    EXPECT_FALSE(a.object.isOnPath());
    EXPECT_EQ(b.object.getLeadId(), -1) << "the cars behind have their own head";
    EXPECT_TRUE(b.object.ownsPathAgent());
    EXPECT_NE(b.object.getPathAgent(), locomotive.object.getPathAgent());
    EXPECT_EQ(b.object.getFrontCarId(), 0x1001) << "and keep their front car";
    EXPECT_TRUE(b.object.isOnPath());
}

TEST_F(TrainTest, AHeadlessWagonGroupBrakesByIndexAndIsRemovedSixHundredSecondsLater)
{
    couple();
    CTestWagon& w = b.object;
    w.m_fSpeed = 1;
    // Index 2: 0.1 x 2 + 0.2 of the brakes.
    EXPECT_NEAR(w.computeDriveForce(), w.computeCarForce(0, 0.4f), 1e-4);
    EXPECT_NEAR(w.computeCarForce(0, 0.4f) - w.computeCarForce(0, 0), -40, 1e-3);

    w.setDeleteAfterDeath(1);
    a.object.setDeleteAfterDeath(0);
    // The removal time is taken from the host's clock, which the test sets itself and the steps
    // leave alone: uncoupled at 100 s, due at 700 s.
    host.now = 100;
    step();
    a.object.element(CVehicle::EL_ENGINE)->setElementHealth(0);
    a.object.markHealthDirty();
    step(2);
    ASSERT_EQ(w.getLeadId(), -1) << "uncoupled";
    EXPECT_DOUBLE_EQ(w.getRemovalTime(), 100 + 600);
    EXPECT_DOUBLE_EQ(a.object.getRemovalTime(), 0) << "no delete-after-death flag";
    host.now = 699;
    step();
    EXPECT_FALSE(w.isMarkedForRemoval());
    // 699.99 is less than one tick of 0.02 s short of 700, near enough for the mark to be set; 699
    // was not.
    host.now = 699.99;
    step();
    EXPECT_TRUE(w.isMarkedForRemoval());
}

TEST_F(TrainTest, PlacingAHeadFarFromTheRouteLeavesItOffThePathWhereItWasPut)
{
    CTestLocomotive& l = locomotive.object;
    // The pairs hold z first and x second: {5, 100} is x = 100, 5 m beside the track at z = 0, and
    // {0, 1} is a heading along +x.
    const float near[2] = {5, 100};
    const float along[2] = {0, 1};
    l.placeOnPath(near, along);
    EXPECT_TRUE(l.isOnPath());
    EXPECT_NEAR(l.getPosition()[2], 0, 1e-9) << "snapped to the route";
    EXPECT_NEAR(l.getPosition()[0], 100, 1e-9);
    // 25 m from the route is too far for a head: it keeps z = 25 and leaves the path. The same
    // point given to a follower below still ends at z = 0.
    const float far[2] = {25, 100};
    l.placeOnPath(far, along);
    EXPECT_FALSE(l.isOnPath());
    EXPECT_NEAR(l.getPosition()[2], 25, 1e-9);
    // Placed near the route again, it is back on the rails.
    l.placeOnPath(near, along);
    EXPECT_TRUE(l.isOnPath());
    // A follower is always snapped.
    couple();
    a.object.placeOnPath(far, along);
    EXPECT_NEAR(a.object.getPosition()[2], 0, 1e-9);
}

TEST_F(TrainTest, AHeadWithoutARouteTakesTheRailsItIsPlacedOn)
{
    // The map's rails along x at z = 0; the agent holds no route yet.
    std::string error;
    ASSERT_TRUE(host.landscape().loadMap(GAME_TEST_FILE("/rails.landscape"), error)) << error;
    CTestLocomotive& l = locomotive.object;
    // The fixture has laid a route in the agent; it must go, or the head would be measured against
    // that route instead of looking for the map's rails.
    l.getPathAgent()->clearPath();
    const float near[2] = {3, 50};
    const float along[2] = {0, 1};
    l.placeOnPath(near, along);
    EXPECT_TRUE(l.isOnPath());
    EXPECT_NEAR(l.getPosition()[2], 0, 1e-9) << "on the rails";
    std::vector<MissionManagerSpace::TPathPoint> route;
    l.getPathAgent()->getPathPoints(route);
    ASSERT_EQ(route.size(), 3u);
    // Index 1 of a path point is x. With a heading along +x the route has to begin at the low end
    // of the rails.
    EXPECT_DOUBLE_EQ(route.front()[1], -100) << "run the way it heads";
    // Farther than 50 m from any rails it stands where it was put.
    l.getPathAgent()->clearPath();
    const float far[2] = {80, 50};
    l.placeOnPath(far, along);
    EXPECT_FALSE(l.isOnPath());
    EXPECT_NEAR(l.getPosition()[2], 80, 1e-9);
}

TEST_F(TrainTest, AReceivedConsistStateMakesAFollowerAHeadOrTakesTheCarOffTheTrack)
{
    CTestWagon& copy = b.object;
    // A follower record is -1, the distance in thousandths and the lead's id: 12500 becomes 12.5.
    CNetPacket follower = recordOf(-1, 12500, 0x1000);
    EXPECT_TRUE(copy.receiveConsistState(&follower));
    EXPECT_FLOAT_EQ(copy.getDistanceBehindLead(), 12.5f);
    EXPECT_EQ(copy.getLeadId(), 0x1000);
    EXPECT_TRUE(copy.isOnPath());

    CNetPacket malformed = recordOf(7, -1, -1);
    EXPECT_FALSE(copy.receiveConsistState(&malformed));
    EXPECT_EQ(copy.getLeadId(), 0x1000) << "nothing changed";
    // A well-formed follower record whose lead does not exist also returns false, but unlike the
    // malformed one it clears the lead the car had.
    CNetPacket refused = recordOf(-1, -1, 7);
    EXPECT_FALSE(copy.receiveConsistState(&refused)) << "no object 7";
    EXPECT_EQ(copy.getLeadId(), -1);

    CNetPacket itself = recordOf(-1, 6000, 0x1002);
    EXPECT_FALSE(copy.receiveConsistState(&itself)) << "never its own lead";
    EXPECT_EQ(copy.getLeadId(), -1);

    CNetPacket head = recordOf(3, 4, -1);
    EXPECT_TRUE(copy.receiveConsistState(&head));
    EXPECT_EQ(copy.getPreviousEdge(), 3);
    EXPECT_EQ(copy.getCurrentEdge(), 4);
    EXPECT_TRUE(copy.ownsPathAgent());

    CNetPacket off = recordOf(-1, -1, -1);
    EXPECT_TRUE(copy.receiveConsistState(&off));
    EXPECT_FALSE(copy.isOnPath());

    // Eight bytes cannot hold three 32-bit numbers. The reader finds this before taking anything,
    // so the packet still has its 8 bytes.
    CNetPacket ShortOne{SNetPacketHeader{}};
    const uint8_t bytes[8] = {};
    ShortOne.assignBody(bytes, sizeof bytes);
    EXPECT_FALSE(copy.receiveConsistState(&ShortOne));
    EXPECT_EQ(ShortOne.remaining(), 8u);
}

TEST(ConsistStateTest, TheRecordIsClassifiedAndTheDistancePacked)
{
    struct SCase
    {
        SConsistState state;
        EConsistRecord kind;
    };
    // With -1 in front and an id at the end the record is a follower's, even when the distance is
    // -1. Two edges and a negative id, -5 as well as -1, make a head. One edge without the other
    // is malformed.
    const SCase cases[] = {
        {{-1, -1, -1}, EConsistRecord::OffTrack}, {{5, -1, -1}, EConsistRecord::Malformed},
        {{-1, 12500, 7}, EConsistRecord::Follower}, {{-1, -1, 7}, EConsistRecord::Follower},
        {{3, 4, -1}, EConsistRecord::Head},       {{3, -2, -1}, EConsistRecord::Malformed},
        {{3, 4, -5}, EConsistRecord::Head},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(classifyConsistState(c.state), c.kind) << c.state.a << " " << c.state.b << " " << c.state.c;
    EXPECT_EQ(packConsistDistance(12.5f), 12500);
    // -0.0019 x 1000 is -1.9: truncation gives -1 where rounding down would give -2.
    EXPECT_EQ(packConsistDistance(-0.0019f), -1) << "truncated toward zero";
    // 1e15 does not fit 32 bits, and converting such a float or a NaN to an integer is undefined
    // in C++, so both need a fixed answer: the largest value and 0.
    EXPECT_EQ(packConsistDistance(1e12f), 2147483647);
    EXPECT_EQ(packConsistDistance(std::nanf("")), 0);
}

TEST_F(TrainTest, TheLightsOfATrainStandingAtNightGoOffAfterTenSeconds)
{
    host.daylight = 0.3f;
    couple();
    crewed();
    locomotive.object.setDriveControl(331, 1);
    step(100);
    ASSERT_GT(locomotive.object.getSpeed(), 0.1f);
    EXPECT_TRUE(locomotive.object.areLightsOn()) << "moving at night";
    locomotive.object.setDriveControl(331, 0);
    locomotive.object.setDriveControl(334, 1);
    int ticks = 0;
    while (!locomotive.object.isStopped() && ticks < 5000)
    {
        step();
        ++ticks;
    }
    ASSERT_LT(ticks, 5000) << "the brakes stop the train";
    // 490 ticks are 9.8 s since the stop, so the lights are still on; 15 more make 10.1 s.
    step(490);
    EXPECT_TRUE(locomotive.object.areLightsOn());
    step(15);
    EXPECT_FALSE(locomotive.object.areLightsOn()) << "10 s after it stopped";
    host.daylight = 0.9f;
    locomotive.object.setDriveControl(334, 0);
    locomotive.object.setDriveControl(331, 1);
    step(100);
    EXPECT_FALSE(locomotive.object.areLightsOn()) << "by day";
}

TEST_F(TrainTest, TheSoundsFollowTheSpeedAndTheHornSoundsOnce)
{
    couple();
    crewed();
    locomotive.object.initSound();
    // The moving sound is 0 after initSound(), 0.75 while running and 0.5 once the train is
    // disabled, so a stopped sound can be told from one not yet started.
    EXPECT_FLOAT_EQ(commandOf(locomotive.object, CMD_TRAIN_MOVING_SOUND), 0);
    locomotive.object.setDriveControl(331, 1);
    step(300);
    locomotive.object.requestHorn();
    locomotive.object.simulateLocal(0.02f);
    EXPECT_FLOAT_EQ(commandOf(locomotive.object, CMD_TRAIN_MOVING_SOUND), 0.75f);
    EXPECT_NEAR(commandOf(locomotive.object, CMD_TRAIN_SPEED_SOUND), locomotive.object.getSpeed() * 3.6f, 0.011f);
    const float horn = commandOf(locomotive.object, CMD_TRAIN_HORN_SOUND);
    EXPECT_GE(horn, 0.75f);
    EXPECT_LE(horn, 0.85f);
    EXPECT_EQ(locomotive.object.getHornRequest(), 0);
    locomotive.object.setEnabled(false);
    EXPECT_FLOAT_EQ(commandOf(locomotive.object, CMD_TRAIN_MOVING_SOUND), 0.5f);
    EXPECT_FLOAT_EQ(commandOf(locomotive.object, CMD_TRAIN_HORN_SOUND), 0.5f);
}

TEST(TrainBrakes, HardBrakesStopTheTrainWithoutRockingItBackAndForth)
{
    CLandHost host;
    const std::string text = std::string("Cbraking = 40000\n") + kLocomotiveText;
    SLand<CTestLocomotive> locomotive(host, text.c_str(), nullptr, 0x1000);
    CTestLocomotive& l = locomotive.object;
    layStraightTrack(*l.getPathAgent());
    const double origin[3] = {0, 0, 0};
    l.setPosition(origin);
    locomotive.step();
    // A whole tick of full braking would carry this speed past zero, and the next tick would push
    // it back. The braking must end at a standstill, and the ten ticks that follow show that no
    // sign change comes after it.
    l.m_fSpeed = 0.05f; // far less than the brakes take off in one tick
    locomotive.step();
    EXPECT_FLOAT_EQ(l.getSpeed(), 0) << "no crew: full brake";
    for (int i = 0; i < 10; ++i)
    {
        locomotive.step();
        EXPECT_FLOAT_EQ(l.getSpeed(), 0) << "tick " << i;
    }
}

TEST_F(TrainTest, ADeadCarStaysDeadTakesItsLoadWithItAndIsRemovedAlone)
{
    couple();
    // The load is not one of the cars step() runs, so it is stepped by hand, after the death to
    // let the damage take effect.
    SLand<CTestLoad> load(host, "dmgelement hull { }\n", nullptr, 0x1010);
    ASSERT_TRUE(a.object.attachChild(&load.object, 0));
    load.step();
    ASSERT_GT(CDamage::getBodyHealth(&load.object), 0);
    step();
    a.object.element(CVehicle::EL_ENGINE)->setElementHealth(0);
    a.object.markHealthDirty();
    step(2);
    EXPECT_TRUE(a.object.isDead());
    EXPECT_FLOAT_EQ(a.object.getSpeed(), 0);
    load.step();
    EXPECT_LE(CDamage::getBodyHealth(&load.object), 0) << "the load is destroyed with the car";
    a.object.element(CVehicle::EL_ENGINE)->setElementHealth(1);
    a.object.markHealthDirty();
    step();
    EXPECT_TRUE(a.object.isDead()) << "not revived";
    // The head was built with a and b: removing it would remove them too;
    // the dead a goes alone 450 s after its death.
    EXPECT_EQ(locomotive.object.getRemovalList(), (std::vector<int32_t>{0x1001, 0x1002}));
    a.object.setDeleteAfterDeath(1);
    int ticks = 0;
    // Just a is stepped and the host's clock is not moved: the delay is counted in the car's own
    // ticks, about 22500 of them. The limit of 460 s ends the loop if the mark does not come.
    for (; ticks < 460 * 50 && !a.object.isMarkedForRemoval(); ++ticks)
        a.step();
    EXPECT_TRUE(a.object.isMarkedForRemoval());
    EXPECT_NEAR(ticks * 0.02, 450, 1) << "450 s after its death";
    EXPECT_FALSE(b.object.isMarkedForRemoval()) << "removed alone";
    // The load is a local object and is destroyed before the fixture's wagon, so it has to be
    // detached first.
    a.object.detachChild(&load.object);
}

TEST_F(TrainTest, BackingUpTheWagonsStayBehindTheLocomotive)
{
    couple();
    crewed();
    locomotive.object.setDriveControl(331, 1);
    step(400);
    const double before = locomotive.object.getPosition()[0];
    locomotive.object.setDriveControl(331, 0);
    // The backward speed is written in directly because the throttle is at 0. One tick at -1 m/s
    // is about 0.02 m, twenty times the tolerance on the wagons' places below.
    locomotive.object.m_fSpeed = -1; // pushed back
    step();
    const double x = locomotive.object.getPosition()[0];
    EXPECT_LT(x, before) << "it rolled back";
    EXPECT_LT(locomotive.object.getSpeed(), 0);
    EXPECT_NEAR(a.object.getPosition()[0], x - 6, 1e-3);
    EXPECT_NEAR(b.object.getPosition()[0], x - 12, 1e-3);
}

TEST(TrainExhaust, TheSmokeGrowsWithSpeedAndPuffsWhileMoving)
{
    struct SCase
    {
        bool alive;
        float speed, wheelAngle;
        float strength, puffs;
    };
    // The smoke is |speed| x 0.05666667 + 0.15, held at 1: speed 5 gives 0.433, speed -30 would
    // give 1.85 and is cut. The limit is reached at 15.
    const SCase cases[] = {
        {true, 0, 0, 0.15f, 0.1f},                       // idle: two thirds of the idle smoke
        {true, 0, 3.14159265f, 0.15f, 0.15f},            // the wheel's half turn puffs up to the smoke
        {true, 5, 0, 5 * 0.05666667f + 0.15f, 1},        // moving: full puffs
        {true, -30, 0, 1, 1},                             // either way, the smoke at most 1
        {false, 0, 1, 0.15f, 0},                          // dead: a thin smoke, no puffs
    };
    for (const SCase& c : cases)
    {
        const SExhaust e = exhaustOf(c.alive, c.speed, c.wheelAngle);
        EXPECT_NEAR(e.strength, c.strength, 1e-5) << c.speed << " " << c.wheelAngle;
        EXPECT_NEAR(e.puffs, c.puffs, 1e-5) << c.speed << " " << c.wheelAngle;
    }
}

TEST(TrainSmoke, TheLocomotiveSmokesBandByBandOfItsHealth)
{
    CLandHost host;
    const std::string text = std::string("SmokeArgTotalNum = 4\nSmokeArgBase = 700\ndmgelement engine { }\n") +
                             kLocomotiveText;
    SLand<CTestLocomotive> locomotive(host, text.c_str(), nullptr, 0x1000);
    CTestLocomotive& l = locomotive.object;
    l.element(CVehicle::EL_ENGINE)->setElementHealth(0.36f); // health sqrt 0.36 = 0.6
    l.markHealthDirty();
    locomotive.step();
    TAnimationVals list;
    l.collectDamageArgs(list);
    // 0.6 lies 0.1 above the bottom of the third band, which is 0.25 wide, hence 0.4.
    const float expected[4] = {0, 0, 0.4f, 1}; // bands 0-.25, .25-.5 above; .5-.75 inside; .75-1 below
    ASSERT_GE(list.size(), 4); // and the fire argument
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list[i].m_iId, 700 + i);
        EXPECT_NEAR(list[i].m_fValue, expected[i], 0.0011) << "band " << i;
    }
}
