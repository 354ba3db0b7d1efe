#include "TurretTestDoubles.h"

#include "turrets/TurretIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

using namespace SimulationSystem;

namespace
{
constexpr double kJointDeg = 0.017453293005625408;

// Three positions with one joint each.
constexpr const char* kThreePositions =
    "TurretsPos { Joint { SectorAngleMin = -90; SectorAngleMax = 90; AngularSpeed = 90 } }\n"
    "TurretsPos { Joint { SectorAngleMin = -90; SectorAngleMax = 90; AngularSpeed = 90 } }\n"
    "TurretsPos { Joint { SectorAngleMin = -90; SectorAngleMax = 90; AngularSpeed = 90 } }\n"
    "TurretsGun { }\nTurretsGun { }\n";
} // namespace

TEST(TurretJoint, ReadsItsSectorSpeedsAndDefaults)
{
    STestTurret t("TurretsPos {\n"
                  " Joint { SectorAngleMin = 170; SectorAngleMax = -170; DefaultPos = 1.5; AngularSpeed = 30 }\n"
                  " Joint { SectorAngleMin = -10; SectorAngleMax = 20; ManualAngularSpeed = 5; AimingStep = x;"
                  " Axis = 0, 0, 2; Point = 1, 2, 3 }\n"
                  " Joint { AimingStep = 2; NetworkSend = 0; HaveManualControl = 0 }\n"
                  " TransitionStandPower = 50; TransitionDeadPower = -40; AimSector = 1, 2, 3\n"
                  " defaultDirection = 0, 0, 5; BotRotaionValueZ = 90; BotMaxFirstAngle = 90; SeatArg = 7\n"
                  " GunAnimation { FireArg = 30; CockingArg = 31 }\n GunAnimation { FireArg = 32 }\n"
                  "}\n");
    ASSERT_EQ(t->getPositionCount(), 1);
    const STurretPosition& p = *t->getPosition(0);
    ASSERT_EQ(p.m_Joints.size(), 3u);
    const STurretJoint& a = p.m_Joints[0];
    EXPECT_DOUBLE_EQ(a.m_dSectorMin, static_cast<double>(170.0f) * kJointDeg - 6.2831854820251465);
    EXPECT_DOUBLE_EQ(a.m_dSectorMax, static_cast<double>(-170.0f) * kJointDeg);
    EXPECT_DOUBLE_EQ(a.m_dSightSectorMin, 170.0);
    EXPECT_DOUBLE_EQ(a.m_dPosition, 1.0);
    EXPECT_DOUBLE_EQ(a.m_dDefaultPosition, 1.0);
    EXPECT_DOUBLE_EQ(a.m_dManualAngularSpeed, a.m_dAngularSpeed);
    EXPECT_FALSE(a.m_bHasAimingStep);
    const STurretJoint& b = p.m_Joints[1];
    EXPECT_DOUBLE_EQ(b.m_dPosition, 0.5);
    EXPECT_DOUBLE_EQ(b.m_dManualAngularSpeed, static_cast<double>(5.0f) * kJointDeg);
    EXPECT_TRUE(b.m_bHasAimingStep);
    EXPECT_DOUBLE_EQ(b.m_dAimingStep, 5.0);
    EXPECT_DOUBLE_EQ(b.m_Axis[2], 1.0);
    EXPECT_DOUBLE_EQ(b.m_Point[1], 2.0);
    EXPECT_DOUBLE_EQ(b.m_Point[3], 1.0);
    const STurretJoint& c = p.m_Joints[2];
    EXPECT_DOUBLE_EQ(c.m_dAimingStep, 2.0);
    EXPECT_FALSE(c.m_bNetworkSend);
    EXPECT_FALSE(c.m_bHaveManualControl);
    EXPECT_FALSE(c.isHandDriven());
    EXPECT_TRUE(b.isHandDriven()); // no power flags: worked by hand
    EXPECT_EQ(p.m_RateCommands.size(), 3u);
    EXPECT_FLOAT_EQ(p.m_fTransitionStandPower, 30.0f);
    EXPECT_FLOAT_EQ(p.m_fTransitionDeadPower, -30.0f);
    EXPECT_FLOAT_EQ(p.m_AimSector[2], 0.0f); // fewer than four values: kept
    EXPECT_DOUBLE_EQ(p.m_DefaultDirection[2], 1.0);
    EXPECT_FLOAT_EQ(p.m_fBotRotationValueZ, 0.75f);
    EXPECT_NEAR(p.m_fBotMaxFirstAngle, 1.5707964f, 1e-6f);
    ASSERT_EQ(p.m_GunAnimations.size(), 2u);
    EXPECT_EQ(p.m_GunAnimations[0].m_iCockingArg, 31);
    EXPECT_EQ(p.m_GunAnimations[1].m_iCockingArg, -1);
    EXPECT_EQ(t->getPositionGunAnimations(0).size(), 2u);
    EXPECT_EQ(p.m_iSeatArg, 7);
    EXPECT_FLOAT_EQ(p.m_fSeatValue, 1.0f);
}

TEST(TurretJoint, RatesDriveTheJointWithinItsSector)
{
    // 90 degrees per second over a 180 degree sector: 0.5 of the sector a second.
    STestTurret t("TurretsPos {\n"
                  " Joint { SectorAngleMin = -90; SectorAngleMax = 90; AngularSpeed = 90 }\n"
                  " Joint { SectorAngleMin = -90; SectorAngleMax = 90; AngularSpeed = 90; IsCycled = 1 }\n"
                  "}\n");
    STurretPosition& p = *t->getPosition(0);
    struct SCase
    {
        int joint;
        double start;
        double rate;
        double expected;
    };
    // dt 0.1: a full rate moves 0.05 of the sector.
    const SCase cases[] = {
        {0, 0.5, 1.0, 0.55}, {0, 0.5, 3.0, 0.55},  {0, 0.5, -1.0, 0.45},
        {0, 0.99, 1.0, 1.0}, {1, 0.99, 1.0, 0.04}, {1, 0.01, -1.0, 0.96},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.start);
        p.m_Joints[static_cast<size_t>(c.joint)].m_dPosition = c.start;
        p.m_RateCommands[static_cast<size_t>(c.joint)] = c.rate;
        p.updateJoints(0.1f);
        EXPECT_NEAR(p.m_Joints[static_cast<size_t>(c.joint)].m_dPosition, c.expected, 1e-6);
        EXPECT_EQ(p.m_RateCommands[static_cast<size_t>(c.joint)], 0.0);
    }
    // Without a command the joint stays and reports no rate.
    p.updateJoints(0.1f);
    EXPECT_EQ(p.m_Joints[0].m_dAngularVelocity, 0.0);
}

TEST(TurretJoint, TheChainYieldsTheAimFrame)
{
    STestTurret t("TurretsPos { position = 0, 1, 0\n"
                  " Joint { SectorAngleMin = -90; SectorAngleMax = 90; DefaultPos = 1; Point = 0, 0, 0 }\n"
                  " Joint { Point = 2, 0, 0 }\n}\n");
    t->setPositionBaseFrames();
    STurretPosition& p = *t->getPosition(0);
    p.updateJoints(0.02f);
    double aim[16];
    p.getAimFrame(aim);
    // The first joint turns the gun line by 90 degrees about y; the second
    // sits 2 m along it; the turret's base lifts the chain by 1 m.
    EXPECT_NEAR(std::fabs(aim[2]), 1.0, 1e-6);
    EXPECT_NEAR(aim[13], 1.0, 1e-6);
    EXPECT_NEAR(std::fabs(aim[14]), 2.0, 1e-6);
    EXPECT_NEAR(aim[12], 0.0, 1e-6);
    // A point along the gun line is inside an aim sector that covers it.
    EXPECT_TRUE(p.isInAimSector(aim + 12));
}

TEST(TurretJoint, TheChainFollowsItsBaseAndItsJointsAndStandsWhileTheyHold)
{
    STestTurret t("TurretsPos { position = 0, 1, 0\n"
                  " Joint { SectorAngleMin = -90; SectorAngleMax = 90; AngularSpeed = 90; Point = 0, 0, 0 }\n"
                  " Joint { Point = 2, 0, 0 }\n}\n");
    t->setPositionBaseFrames();
    STurretPosition& p = *t->getPosition(0);
    p.updateJoints(0.02f);
    double before[16], aim[16];
    p.getAimFrame(before);
    // Nothing moved: the same frame, bit for bit.
    p.updateJoints(0.02f);
    p.getAimFrame(aim);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(aim[i], before[i]) << i;
    // The base rises by 5 m (the carrier moved): the chain goes with it.
    p.m_BaseFrame[13] += 5;
    p.updateJoints(0.02f);
    p.getAimFrame(aim);
    EXPECT_NEAR(aim[13], before[13] + 5, 1e-9);
    EXPECT_NEAR(p.m_Joints[1].m_World[13], before[13] + 5, 1e-9);
    // The first joint turns: the gun line turns with it.
    p.m_RateCommands[0] = 1;
    p.updateJoints(0.1f);
    double turned[16];
    p.getAimFrame(turned);
    EXPECT_GT(std::fabs(turned[0] - aim[0]) + std::fabs(turned[2] - aim[2]), 0.01);
    EXPECT_NEAR(turned[13], before[13] + 5, 1e-9);
}

TEST(TurretJoint, AJointSetAfterTheChainWasMadeMovesItAsIfSetBefore)
{
    // Each case turns one joint of a made chain straight through
    // setPosition (no rate command): the chain must come out bit for bit as
    // that of a twin whose joint was set before its first chain.
    const char* text = "TurretsPos { position = 0, 1, 0\n"
                       " Joint { SectorAngleMin = -90; SectorAngleMax = 90; Point = 0, 0, 0 }\n"
                       " Joint { SectorAngleMin = -45; SectorAngleMax = 45; Axis = 0, 0, 1; Point = 2, 0, 0 }\n"
                       " Joint { Point = 0, 1, 0 }\n}\n";
    const struct
    {
        size_t joint;
        double position;
    } cases[] = {{0, 0.8}, {1, 0.1}, {1, 0.5}, {2, 0.5}};
    for (const auto& c : cases)
    {
        STestTurret made(text), twin(text);
        made->setPositionBaseFrames();
        twin->setPositionBaseFrames();
        STurretPosition& p = *made->getPosition(0);
        STurretPosition& q = *twin->getPosition(0);
        p.updateChain();
        p.m_Joints[c.joint].setPosition(c.position);
        p.updateChain();
        q.m_Joints[c.joint].setPosition(c.position);
        q.updateChain();
        double aim[16], expected[16];
        p.getAimFrame(aim);
        q.getAimFrame(expected);
        for (int i = 0; i < 16; ++i)
        {
            ASSERT_EQ(aim[i], expected[i]) << "joint " << c.joint << ", element " << i;
            for (size_t j = 0; j < p.m_Joints.size(); ++j)
                ASSERT_EQ(p.m_Joints[j].m_World[i], q.m_Joints[j].m_World[i])
                    << "joint " << c.joint << ", world of " << j << ", element " << i;
        }
    }
    // A position given another joint after its chain was made makes it anew.
    STestTurret grown(text);
    grown->setPositionBaseFrames();
    STurretPosition& g = *grown->getPosition(0);
    g.updateChain();
    STurretJoint extra = g.m_Joints.back();
    extra.m_Point[1] = 3;
    extra.setPosition(0.5);
    extra.m_uChainWrites = extra.m_uFrameWrites;
    g.m_Joints.push_back(extra);
    g.updateChain();
    EXPECT_NE(g.m_Joints.back().m_World[13], g.m_Joints[2].m_World[13]);
}

TEST(TurretPositions, AChangeRequestGoesWhereItShould)
{
    STestTurret t(kThreePositions);
    ASSERT_EQ(t->getCurrentPositionIndex(), 2);
    t->requestPositionChange(-1); // current + 1 wraps
    EXPECT_EQ(t->getPendingPosition(), 0);
    t->requestPositionChange(2); // the current one: nothing
    EXPECT_EQ(t->getPendingPosition(), 0);
    t->requestPositionChange(7);
    EXPECT_EQ(t->getPendingPosition(), 0);
    t->requestPositionChange(1);
    EXPECT_EQ(t->getPendingPosition(), 1);
    EXPECT_EQ(t->getChangeTarget(), t->getPosition(1));

    STestTurret single("TurretsPos { }\n");
    single->requestPositionChange(-1);
    EXPECT_EQ(single->getPendingPosition(), -1);

    // With an idle position a request needs an aiming gunner.
    STestTurret idle("TurretsPos { idlepos = 1 }\nTurretsPos { }\n");
    idle->requestPositionChange(1);
    EXPECT_EQ(idle->getPendingPosition(), -1);
    EXPECT_EQ(idle->getChangeTarget(), idle->getPosition(0)); // the return to idle
}

TEST(TurretPositions, AChangeTakesItsTimeAndResetsTheGun)
{
    STestTurret t(std::string(kThreePositions).append("defaultgun = 5\nPositionChangeTime = 1\n").c_str());
    t->requestPositionChange(0);
    int steps = 0;
    while (t->getCurrentPositionIndex() != 0 && steps < 100)
    {
        t->updatePositionChange(0.02f);
        ++steps;
        if (steps == 25)
        {
            EXPECT_FALSE(t->isPositionSettled());
            // Halfway from position 2 (value 1) to position 0 (value 0).
            EXPECT_NEAR(t->getPositionValue(), 0.5f, 1e-5f);
            EXPECT_NEAR(t->getPosition(1)->m_fPosMoveValue, 0.5f, 1e-5f);
        }
    }
    // The single-precision timer must pass the change time.
    EXPECT_EQ(steps, 51);
    EXPECT_EQ(t->getPendingPosition(), -1);
    EXPECT_EQ(t->getCurrentGunIndex(), 1); // defaultgun 5 limited to the group's last gun
    EXPECT_EQ(t->getReloader().m_iGunFilter, 1);
    EXPECT_FLOAT_EQ(t->getBotArgValue(t->getPosition(0)->m_iBotSwitchArg), 0.0f);
    EXPECT_FLOAT_EQ(t->getBotArgValue(t->getPosition(0)->m_iBotDisplArgX), 0.5f);
    t->updatePositionChange(0.02f);
    EXPECT_TRUE(t->isPositionSettled());
    EXPECT_FLOAT_EQ(t->getPositionValue(), 0.0f);
}

TEST(TurretPositions, AChangeTimeOfZeroChangesAtOnce)
{
    // A change time of 0 (or one that did not read as a number) takes the
    // new position in one step, its value a number all the way.
    STestTurret t(std::string(kThreePositions).append("PositionChangeTime = 0\n").c_str());
    t->requestPositionChange(0);
    t->updatePositionChange(0.02f);
    EXPECT_EQ(t->getCurrentPositionIndex(), 0);
    EXPECT_FALSE(std::isnan(t->getPositionValue()));
    EXPECT_FLOAT_EQ(t->getPositionValue(), 0.0f);
    EXPECT_FALSE(std::isnan(t->getPosition(1)->m_fPosMoveValue));
}

TEST(TurretPositions, TheStartingReturnToIdleSettlesOnTheIdlePosition)
{
    STestTurret t("TurretsPos { }\nTurretsPos { idlepos = 1; BotAnimatorIndex = 6 }\nPositionChangeTime = 0.1\n");
    EXPECT_TRUE(t->isReturningToIdle());
    EXPECT_FALSE(t->isSightUsable());
    for (int i = 0; i < 6; ++i)
        t->updatePositionChange(0.02f);
    EXPECT_FALSE(t->isReturningToIdle());
    EXPECT_EQ(t->getCurrentPositionIndex(), 1);
    EXPECT_EQ(t->getCrewAnimatorIndex(), 6);
}

TEST(TurretSeat, TheSeatFollowsTheGunnerAndWaitsForTheGuns)
{
    STestTurret t("TurretsPos { SeatArg = 40; SeatUpTime = 1; SeatDownTime = 2\n"
                  " Joint { SectorAngleMin = -90; SectorAngleMax = 90 } }\n");
    STurretPosition& p = *t->getPosition(0);
    // Active and seated, no change of the progress: the rate stays 0.
    p.updateSeat(0.1f);
    EXPECT_FLOAT_EQ(p.m_fSeatValue, 1.0f);
    p.m_fLastSeatedProgress = 1.0f;
    t->setSeatedProgress(0.5f); // the gunner stands up
    p.updateSeat(0.1f);
    EXPECT_FLOAT_EQ(p.m_fSeatRate, -1.0f);
    EXPECT_NEAR(p.m_fSeatValue, 0.9f, 1e-6f);
    // The gunner sits again, but a joint 3 degrees off its rest holds the seat.
    t->setSeatedProgress(1.0f);
    p.m_Joints[0].m_dPosition = 0.5 + 3.0 / 180.0;
    p.updateSeat(0.1f);
    EXPECT_FLOAT_EQ(p.m_fSeatRate, 0.5f);
    EXPECT_NEAR(p.m_fSeatValue, 0.9f, 1e-6f);
    p.m_Joints[0].m_dPosition = 0.5;
    p.updateSeat(0.1f); // unchanged progress: the rate stays
    EXPECT_NEAR(p.m_fSeatValue, 0.95f, 1e-6f);
}

TEST(TurretSeat, AGunnerAskingToSitFoldsTheSeatDown)
{
    STestTurret t("TurretsPos { SeatArg = 40 }\n");
    CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
    CTestTurretController controller(0x5001, &t.host);
    CFGREADER controllerReader;
    const char* controllerText = "artificial = 0\ncontrolledtype = GOT_VEHICLE_TURRET\n";
    controllerReader.ParseText(controllerText, std::strlen(controllerText), "controller.txt");
    ASSERT_TRUE(controller.initController(&controllerReader, SObjectAttr{}, 0));
    bot.addController(&controller);
    ASSERT_TRUE(t->attachChild(&bot, 0));
    ASSERT_EQ(bot.getActiveController(), &controller);
    STurretPosition& p = *t->getPosition(0);
    p.m_fSeatValue = 0.5f;
    p.m_fLastSeatedProgress = 1.0f;
    controller.setSitRequest(true);
    p.updateSeat(0.2f);
    EXPECT_NEAR(p.m_fSeatValue, 0.6f, 1e-6f);
    controller.setBailOutRequest(true);
    p.m_fSeatRate = 0;
    p.updateSeat(0.2f);
    EXPECT_NEAR(p.m_fSeatValue, 0.6f, 1e-6f);
    t->detachChild(&bot);
    bot.removeController(&controller);
}

// A gunner seated in a turret whose one position has a sit and a stand
// point and a first animation joint, its frames and joints set up.
struct SFigureTurret
{
    SFigureTurret()
    {
        seated = t->attachChild(&bot, 0);
        t->setPositionBaseFrames();
        t->getPosition(0)->updateJoints(0.02f);
    }
    ~SFigureTurret() { t->detachChild(&bot); }
    STestTurret t{"TurretsPos { BotAttachJointId = 0; relativeBotSit = 2, 0.6, -0.3; relativeBotStand = 0, 1, 0\n"
                  " BotFirstAnimJointId = 0; BotMaxFirstAngle = 90; BotMinFirstAngle = -90\n"
                  " Joint { SectorAngleMin = -90; SectorAngleMax = 90 } }\n"};
    CBotBody bot{0x5000, 5u, &t.host, GOT_BOT};
    bool seated = false;
};

TEST(TurretFigure, TheGunnerIsDisplacedTowardTheAnchor)
{
    SFigureTurret figure;
    STestTurret& t = figure.t;
    ASSERT_TRUE(figure.seated);
    t->updateFigureArgs();
    const STurretPosition& p = *t->getPosition(0);
    // Seated: the sit point; 2 m along x is clamped at 1.5 m.
    EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotDisplArgX), 1.0f);
    EXPECT_NEAR(t->getBotArgValue(p.m_iBotDisplArgY), 0.6f / 3 + 0.5f, 1e-6f);
    EXPECT_NEAR(t->getBotArgValue(p.m_iBotDisplArgZ), 0.5f + 0.3f / 3, 1e-6f);
    EXPECT_NEAR(t->getBotArgValue(p.m_iBotFirstAnimArg), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotHeadVertArg), 0.5f);
    // The joint's forward axis along x: angle 0 of a full turn, shown as 0.5.
    EXPECT_NEAR(t->getBotArgValue(p.m_iBotRotationArg), 0.5f, 1e-6f);
    // Standing: the stand point.
    t->setSeatedProgress(0.0f);
    t->updateFigureArgs();
    EXPECT_NEAR(t->getBotArgValue(p.m_iBotDisplArgX), 0.5f, 1e-6f);
    EXPECT_NEAR(t->getBotArgValue(p.m_iBotDisplArgY), 1.0f / 3 + 0.5f, 1e-6f);
    // Written again each step, every argument is held once, in order of id,
    // and one never written answers 0.
    const int32_t written[] = {p.m_iBotSwitchArg,    p.m_iBotRotationArg,  p.m_iBotDisplArgX,
                               p.m_iBotDisplArgY,    p.m_iBotDisplArgZ,    p.m_iBotFirstAnimArg,
                               p.m_iBotSecondAnimArg, p.m_iBotHeadVertArg, p.m_iBotHeadHorizArg,
                               p.m_iBotRotationArgZ};
    const auto& values = t->getBotArgValues();
    ASSERT_EQ(values.size(), std::size(written));
    for (size_t k = 1; k < values.size(); ++k)
        EXPECT_LT(values[k - 1].first, values[k].first) << k;
    for (int32_t id : written)
        EXPECT_TRUE(std::any_of(values.begin(), values.end(), [id](const auto& e) { return e.first == id; })) << id;
    EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotSwitchArg), t->getPositionValue());
    EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotRotationArgZ), p.m_fBotRotationValueZ);
    EXPECT_EQ(t->getBotArgValue(1), 0.0f);
}

// The arguments written every tick keep their places from tick to tick;
// a run cleared, an id changed or a position entered again moves them, and
// each must still land on its own id, the displacements left as written.
TEST(TurretFigure, TheArgumentsOfEveryTickFollowAChangedRun)
{
    SFigureTurret figure;
    STestTurret& t = figure.t;
    ASSERT_TRUE(figure.seated);
    STurretPosition& p = *t->getPosition(0);
    p.m_fBotRotationValueZ = 0.25f;
    t->updateFigureArgs();
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"the run cleared", [&] { t->resetFigureArgs(nullptr); }},
        {"an id ahead of all others", [&] { p.m_iBotHeadVertArg = 5; }},
        {"the position entered again", [&] { t->resetFigureArgs(&p); }},
        {"an id behind all others", [&] { p.m_iBotSwitchArg = 99999; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change();
        t->updateFigureArgs();
        const auto& values = t->getBotArgValues();
        for (size_t k = 1; k < values.size(); ++k)
            ASSERT_LT(values[k - 1].first, values[k].first) << k;
        EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotDisplArgX), 1.0f);
        EXPECT_NEAR(t->getBotArgValue(p.m_iBotDisplArgY), 0.6f / 3 + 0.5f, 1e-6f);
        EXPECT_NEAR(t->getBotArgValue(p.m_iBotDisplArgZ), 0.5f + 0.3f / 3, 1e-6f);
        EXPECT_NEAR(t->getBotArgValue(p.m_iBotFirstAnimArg), 0.5f, 1e-6f);
        EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotHeadVertArg), 0.5f);
        EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotHeadHorizArg), 0.5f);
        EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotRotationArgZ), 0.25f);
        EXPECT_FLOAT_EQ(t->getBotArgValue(p.m_iBotSwitchArg), t->getPositionValue());
    }
}

TEST(TurretPositions, PublishedValuesLetTheCurrentPositionWin)
{
    STestTurret t("TurretsPos { PosMoveArg = 50; SeatArg = 60; GunAnimation { FireArg = 70 }"
                  " Joint { AnimationArgNum = 80; AnimationArgMin = 0; AnimationArgMax = 2 } FireLightArg = 90 }\n"
                  "TurretsPos { SeatArg = 60; GunAnimation { FireArg = 70 } GunAnimation { FireArg = 71 } }\n"
                  "TurretsGun { }\nTurretsGun { LinkedTurretPos = 1 }\n");
    ASSERT_EQ(t->getCurrentPositionIndex(), 1);
    t->getPosition(0)->m_fSeatValue = 0.25f;
    t->getPosition(1)->m_fSeatValue = 0.75f;
    t.gun(0).firePhase = 0.6f;
    TAnimationVals out;
    t->collectPositionArgs(out);
    std::map<int32_t, SAnimationVal> byId;
    std::vector<int32_t> order;
    for (int i = 0; i < out.size(); ++i)
    {
        byId[out[i].m_iId] = out[i];
        order.push_back(out[i].m_iId);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{50, 60, 70, 71, 80, 90}));
    EXPECT_FLOAT_EQ(byId[60].m_fValue, 0.75f);
    EXPECT_FLOAT_EQ(byId[70].m_fValue, 0.0f); // gun 0 at place 0 of the current position
    EXPECT_FLOAT_EQ(byId[71].m_fValue, 1.0f);
    EXPECT_FLOAT_EQ(byId[80].m_fValue, 1.0f);
    EXPECT_EQ(byId[80].m_uFlags, 10 | 1);
    EXPECT_EQ(byId[50].m_uFlags, 0x82);
    EXPECT_FLOAT_EQ(byId[90].m_fValue, 1.0f); // a gun of the group is at its shot
    t.gun(0).firePhase = 0.0f;
    TAnimationVals light;
    t->collectFireLightArgs(light);
    ASSERT_EQ(light.size(), 1);
    EXPECT_FLOAT_EQ(light[0].m_fValue, 0.81f);
}
