// The observation balloon's body: models by name, placement with its
// anchor and cord, the winch, buoyancy, the cord and a holding rope,
// contacts, cord angles and the anchor packet.
#include "BalloonTestHost.h"

#include "collision/bodies/Rope.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "world/AerostatMonitor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
// Steps balloons in ticks of 0.02 s through a test host and compares cord, lift, contact forces
// and packets with values worked out by hand. The host plays the world: the ground at height 50,
// the registered bodies and the objects a balloon creates. A balloon is built from config text and
// a height, then stepped, and mission commands reach it through a monitor that has it as owner
// body. Tests that vary a setting in a loop build a new host per case, so no life or packet
// carries over. Vehicles tied to a balloon are released and unregistered at the end, because the
// host outlives them.
class AerostatTest : public ::testing::Test
{
protected:
    CBalloonHost host;
};
} // namespace

// The expected masses are read from the model classes, so the test shows which model was picked
// without fixing its mass. Two names share the Caquot model and two the Drachen one. Matching is
// by exact case: "caquot" gives no model and a failed initialisation.
TEST_F(AerostatTest, TheModelFollowsTheBalloonsName)
{
    struct SCase
    {
        const char* name;
        bool made;
        double mass;
    };
    const Kestrin::CAerostat_Caquot caquot;
    const Kestrin::CAerostat_Drachen drachen;
    const Kestrin::CAerostat_M1_VLA m1;
    for (const SCase& c : {SCase{"Caquot", true, caquot.getParameters().m_dMass},
                           SCase{"AeType", true, caquot.getParameters().m_dMass},
                           SCase{"Drachen", true, drachen.getParameters().m_dMass},
                           SCase{"Parseval", true, drachen.getParameters().m_dMass},
                           SCase{"M1-VLA", true, m1.getParameters().m_dMass}, SCase{"caquot", false, 0},
                           SCase{"Zeppelin", false, 0}})
    {
        CBalloonHost h;
        SBalloon balloon(h, balloonConfig(std::string("object_name = ") + c.name + "\n"));
        EXPECT_EQ(balloon.initialised, c.made) << c.name;
        // An assert, because the mass check below goes through the dynamic body and makes sense
        // only with a model.
        ASSERT_EQ(balloon->getModel() != nullptr, c.made) << c.name;
        EXPECT_NE(balloon->getTerrain(), nullptr);
        if (c.made)
            EXPECT_DOUBLE_EQ(balloon->getDynamicBody()->getMass(), c.mass) << c.name;
    }
    // A copy of another peer's balloon has no model.
    SBalloon copy(host, balloonConfig(), 400, 0x501, true);
    // Initialisation succeeds although the model is null, so a true result does not promise a
    // model.
    EXPECT_TRUE(copy.initialised);
    EXPECT_EQ(copy->getModel(), nullptr);
    EXPECT_EQ(copy->getType(), GOT_AEROSTAT);
}

// The cord is the height above the ground, held to 1500 m: 400 - 50 = 350, 2100 - 50 = 2050
// becomes 1500, and 50 - 50 = 0. The last case shows that placement may leave a target below the
// 50 m to which the target's setter raises a smaller value.
TEST_F(AerostatTest, APlacedBalloonStartsWithTheCordItNeedsAndSendsItsAnchorOnce)
{
    struct SCase
    {
        double height;
        float cord;
    };
    for (const SCase& c : {SCase{400, 350}, SCase{2100, 1500}, SCase{50, 0}})
    {
        CBalloonHost h;
        CPacketRecorder wire;
        SBalloon balloon(h, balloonConfig(), c.height);
        wire.attach(*balloon.body);
        EXPECT_FLOAT_EQ(balloon->getCordLength(), c.cord) << c.height;
        EXPECT_FLOAT_EQ(balloon->getCordTargetLength(), c.cord) << c.height;
        EXPECT_EQ(balloon->getAnchor()[0], 100);
        EXPECT_EQ(balloon->getAnchor()[1], 50);
        EXPECT_EQ(balloon->getAnchor()[2], -200);
        EXPECT_TRUE(balloon->isAnchorKnown());
        // The balloon keeps its placed height even where the cord cannot span it, as with 2100 m
        // on 1500 m of cord.
        EXPECT_EQ(balloon->getDynamicBody()->getPosition()[1], c.height);
        // Several ticks, so that an anchor sent on each of them would show as more than one
        // packet.
        balloon.step(3);
        const auto sent = wire.of(*balloon.body, AEROSTAT_SLOT_ANCHOR);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].target, -1);
        // Three coordinates of 8 bytes each.
        ASSERT_EQ(sent[0].bytes.size(), 24u);

        SBalloon copy(h, balloonConfig(), 0, 0x501, true);
        CNetPacket packet = packetOf(sent[0].bytes);
        EXPECT_TRUE(copy->readAnchor(&packet));
        EXPECT_EQ(copy->getAnchor()[1], 50);
        EXPECT_EQ(copy->getAnchor()[2], -200);
        // A short anchor changes nothing.
        SBalloon other(h, balloonConfig(), 0, 0x502, true);
        other->readAnchor(nullptr);
        // Twenty bytes end in the middle of the third coordinate. The second one is complete, yet
        // it must not be taken either. The call still returns true, so its result does not tell
        // whether an anchor was read.
        CNetPacket shortPacket = packetOf(std::vector<uint8_t>(sent[0].bytes.begin(), sent[0].bytes.begin() + 20));
        const double before = other->getAnchor()[1];
        EXPECT_TRUE(other->readAnchor(&shortPacket));
        EXPECT_EQ(other->getAnchor()[1], before);
        wire.detach(*balloon.body);
    }
}

TEST_F(AerostatTest, TheWinchPaysOutAtItsSpeedAndSlowsOverTheLastFiveMetres)
{
    SBalloon balloon(host, balloonConfig(), 350); // cord 300
    balloon->setCordTargetLength(600);
    balloon.step();
    // One tick at 10 m/s pays out 10 x 0.02 = 0.2 m.
    EXPECT_NEAR(balloon->getCordLength(), 300.2f, 1e-3f);
    EXPECT_FLOAT_EQ(balloon->getCurrentCordSpeed(), 10);
    balloon.runUntil([&] { return balloon->getCordLength() >= 595; }, 60);
    // The condition is met up to one tick late, 0.2 m past 595, which the tolerance covers.
    EXPECT_NEAR(balloon->getCordLength(), 595, 0.25f);
    // At full speed the last 5 m would take half a second. After a whole second the cord is still
    // short of 600, which proves the slowing down.
    balloon.step(50);
    EXPECT_LT(balloon->getCurrentCordSpeed(), 10.0f);
    EXPECT_LT(balloon->getCordLength(), 600.0f);
    EXPECT_GT(balloon->getCordLength(), 597.0f);
    // Never below the minimum.
    balloon->setCordTargetLength(10);
    EXPECT_FLOAT_EQ(balloon->getCordTargetLength(), 50);
}

TEST_F(AerostatTest, ABalloonFollowsItsWaypointThroughTheWinch)
{
    SBalloon balloon(host, balloonConfig(), 300);
    CAerostatMonitor monitor(0x600, &host);
    monitor.setOwnerBody(balloon.body.get());
    SMissionCommand command;
    command.m_iMspmKind = MSPM_CMD_WAYTO;
    command.m_Point[1] = 450; // 400 m above the ground of height 50
    monitor.onMissionCommand(0, &command);
    // The command carries an altitude, the winch wants a length: 450 - 50 = 400.
    EXPECT_FLOAT_EQ(balloon->getCordTargetLength(), 400);
    // 150 s. The winch needs about 15 s for the 150 m from 250 to 400; the rest lets the balloon
    // settle.
    balloon.step(50 * 150);
    // Held a few metres beyond the cord by the net lift.
    EXPECT_NEAR(balloon->getCordLength(), 400, 0.5f);
    EXPECT_GT(balloon->getHeightAboveGround(), 395);
    EXPECT_LT(balloon->getHeightAboveGround(), 425);
    // Hauled in again.
    command.m_Point[1] = 250;
    monitor.onMissionCommand(0, &command);
    balloon.step(50 * 150);
    EXPECT_NEAR(balloon->getCordLength(), 200, 0.5f);
    EXPECT_GT(balloon->getHeightAboveGround(), 195);
    EXPECT_LT(balloon->getHeightAboveGround(), 225);
}

TEST_F(AerostatTest, WithoutVolumeThereIsNoBuoyancyAndOnARopeTheBuoyancyCountsOnce)
{
    // One tick from rest: the vertical speed is (lift - weight) / mass x dt.
    const double mass = Kestrin::CAerostat_Caquot().getParameters().m_dMass;
    const double weight = mass * Kestrin::g_SeaLevelGravitation;
    {
        SBalloon empty(host, balloonConfig("Volume = 0\n"), 400, 0x510);
        empty.step();
        // Without lift the force is the weight plus a further 350 downwards, hence the negative
        // speed.
        EXPECT_NEAR(empty->getDynamicBody()->getVerticalSpeed(), -(weight + 350) / mass * 0.02, 1e-4);
    }
    SBalloon balloon(host, balloonConfig(), 400);
    // Far longer than the 350 m or so between its ends, so it hangs slack and the expected speed
    // below has no term for its pull.
    STextSolid<CRope> rope(host, "length = 1000\nRepositionOnLink = false\n", 0x520);
    balloon.step(2);
    // A ground vehicle at the anchor holds the balloon through the rope.
    CReplicatedTestBody truck(0x530, 77, &host, GOT_VEHICLE);
    CFGREADER truckConfig;
    const std::string truckText = cubeConfig();
    truckConfig.ParseText(truckText.data(), truckText.size(), "Truck.txt");
    truck.init(&truckConfig, SObjectAttr{});
    truck.start[0] = 100;
    truck.start[1] = 50;
    truck.start[2] = -200;
    host.add(&truck);
    truck.simulate(0.02f);
    truck.updateWorldTransforms();
    truck.rotateRenderRecords();
    ASSERT_TRUE(rope->connect(balloon.body.get(), -1, nullptr, &truck, -1, nullptr));
    const float cord = balloon->getCordLength();
    const double v0 = balloon->getDynamicBody()->getVerticalSpeed();
    balloon.step();
    const double lift = 930 * kAerostatLiftPerVolume;
    const double v1 = balloon->getDynamicBody()->getVerticalSpeed();
    // Air drag of the small speed is all that is left besides lift and weight.
    EXPECT_NEAR(v1 - v0, (lift - weight) / mass * 0.02, 2e-3);
    EXPECT_FLOAT_EQ(balloon->getCordLength(), cord); // the winch rests
    // The truck is declared last and so destroyed first. The rope must let go of it and the host
    // must forget it before that happens.
    rope->releaseEnds();
    host.objects.erase(truck.getGID());
    truck.uninit();
}

TEST_F(AerostatTest, AContactPushesTheBalloonAwayOnceAndAHardOneCostsGas)
{
    SBalloon balloon(host, balloonConfig(), 400);
    balloon.step();
    SContactPoint c{};
    const double* p = balloon->getDynamicBody()->getPosition();
    // The other body is on the +x side and moves towards -x, so the push on the balloon has to be
    // negative in x.
    c.m_Point[0] = p[0] + 5;
    c.m_Point[1] = p[1];
    c.m_Point[2] = p[2];
    c.m_Normal[0] = 1; // into the other body
    c.m_OtherVelocity[0] = -20; // coming at the balloon
    EXPECT_TRUE(balloon->onContact(c));
    EXPECT_LT(c.m_Force[0], 0.0f);
    const double first = balloon->getForceSum()[0];
    // The contact still holds the force written by the first call. The sum must come to exactly
    // twice the first, so that old force may not feed into the new one.
    EXPECT_TRUE(balloon->onContact(c)); // the same contact reported again
    EXPECT_DOUBLE_EQ(balloon->getForceSum()[0], 2 * first);

    SContactPoint leaving = c;
    // The copy brings along the force of the earlier calls; unless cleared, it could be mistaken
    // for a push on a body that is moving away.
    std::memset(leaving.m_Force, 0, sizeof leaving.m_Force);
    leaving.m_OtherVelocity[0] = 20;
    EXPECT_TRUE(balloon->onContact(leaving));
    EXPECT_EQ(leaving.m_Force[0], 0.0f);

    struct SCase
    {
        float impulse;
        float life;
    };
    for (const SCase& k : {SCase{3000, 1}, SCase{10000, 0.5f}, SCase{17000, 0}, SCase{50000, 0}})
    {
        CBalloonHost h;
        SBalloon b(h, balloonConfig(), 400);
        SContactPoint hard{};
        // A contact carries a force, so the impulse is divided by the tick: 3000 / 0.02 = 150000.
        // The cases fit a loss of (impulse - 3000) / 14000 held between 0 and 1: 10000 costs 7000
        // / 14000 = 0.5.
        hard.m_Force[1] = k.impulse / 0.02f;
        b->onContact(hard);
        EXPECT_NEAR(b->getLife(), k.life, 1e-5f) << k.impulse;
    }
}

TEST_F(AerostatTest, TheCordHangingStraightDownGivesHalfAngles)
{
    SBalloon balloon(host, balloonConfig(), 400);
    balloon.step(2);
    ASSERT_TRUE(balloon->areCordAnglesValid());
    // An upright cord is the middle of the range, 0.5, not 0.
    EXPECT_NEAR(balloon->getCordAngles()[0], 0.5, 1e-6);
    EXPECT_NEAR(balloon->getCordAngles()[1], 0.5, 1e-6);
    TAnimationVals list;
    balloon->collectArgValues(list);
    EXPECT_NEAR(argOf(list, AEROSTAT_ARG_CORD_ANGLE_0), 0.5f, 1e-6f);
    EXPECT_EQ(argOf(list, AEROSTAT_ARG_CORD_HIDDEN), 0.0f);
    // Anchored off to the side the cord leans.
    SBalloon other(host, balloonConfig(), 400, 0x501);
    other.step();
    const double at[3] = {200, 400, -200};
    // The body is moved without a tick, so the anchor stays at x = 100 and the cord leans 100 m
    // along x. With z unchanged the second angle stays at 0.5.
    other->getDynamicBody()->setPosition(at);
    ASSERT_TRUE(other->computeCordAngles());
    EXPECT_GT(other->getCordAngles()[0], 0.5);
    EXPECT_NEAR(other->getCordAngles()[1], 0.5, 1e-9);
}

TEST_F(AerostatTest, OnItsSecondTickTheBalloonHangsFromAVehicleBelowIt)
{
    // The balloon asks the host for its rope by this path, so the key must match the path exactly
    // for a rope to be made.
    host.makers["LuaScripts\\WorldObjects\\Ropes\\Rope1600.txt"] = [this](int32_t gid) {
        return std::make_unique<CRope>(gid, 77, &host);
    };
    CReplicatedTestBody truck(0x530, 77, &host, GOT_VEHICLE), far(0x531, 77, &host, GOT_VEHICLE);
    CFGREADER truckConfig;
    const std::string truckText = cubeConfig();
    truckConfig.ParseText(truckText.data(), truckText.size(), "Truck.txt");
    for (CReplicatedTestBody* t : {&far, &truck})
    {
        t->init(&truckConfig, SObjectAttr{});
        host.add(t);
        // The far truck goes into the list first, so a search that simply took the first vehicle
        // would pick the wrong one.
        host.bodies.pushBack(t);
    }
    far.start[0] = 130; // 30 m off
    far.start[2] = -200;
    truck.start[0] = 110;
    truck.start[1] = 50;
    truck.start[2] = -195;
    for (CReplicatedTestBody* t : {&far, &truck})
    {
        t->simulate(0.02f);
        t->updateWorldTransforms();
        t->rotateRenderRecords();
    }
    SBalloon balloon(host, balloonConfig("SearchAnchor = true\n"), 400);
    balloon.step();
    EXPECT_TRUE(balloon->getLinks().empty());
    balloon.step();
    ASSERT_EQ(host.created.size(), 1u);
    // Tied to a vehicle, the balloon gives up its fixed anchor on the ground.
    EXPECT_FALSE(balloon->isAnchorKnown());
    ASSERT_EQ(balloon->getLinks().size(), 1);
    auto* rope = dynamic_cast<CRope*>(host.owned.back().get());
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->getEnd(0), balloon.body.get());
    EXPECT_EQ(rope->getEnd(1), &truck);
    // From the geometry centre, 1 m above the origin, to the truck.
    EXPECT_NEAR(rope->getLength(), std::sqrt(10.0 * 10 + 351.0 * 351 + 5.0 * 5), 0.01);
    const float cord = balloon->getCordLength();
    balloon.step(20);
    EXPECT_EQ(host.created.size(), 1u); // once
    EXPECT_FLOAT_EQ(balloon->getCordLength(), cord);
    TAnimationVals list;
    balloon->collectArgValues(list);
    EXPECT_EQ(argOf(list, AEROSTAT_ARG_CORD_HIDDEN), 1.0f); // its own cord is hidden
    // The host owns this rope and keeps it after the trucks are gone, so its ends are freed first.
    rope->releaseEnds();
    for (CReplicatedTestBody* t : {&far, &truck})
    {
        host.objects.erase(t->getGID());
        t->uninit();
    }
}
