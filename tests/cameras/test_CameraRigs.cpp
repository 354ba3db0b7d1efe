// The robot and mouse-control camera operators: their starting states, the
// easing of distance and zoom, the zoom and distance axes, the
// mouse-control modes, its aim for the aircraft, free look and the cone a
// dragged aim stays in.
#include "RigTestHost.h"

#include "cameras/CameraIds.h"
#include "cameras/MouseControlCameraOperator.h"
#include "cameras/RobotCameraOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

using namespace SimulationSystem;

namespace
{
constexpr float kDeg = 0.017453292f;

// Distance and field of view of a robot rig from its configuration.
struct SRobotCase
{
    const char* text;
    float shiftback;
    float fovDegrees;
};
} // namespace

TEST(RobotCameraOperator, StartsWithItsDefaultStateOrItsSmallestDistanceAndView)
{
    const SRobotCase cases[] = {
        // Blocks of other names are skipped; the state marked default decides.
        {"posdeviation { MaxDeviation = 1 }\ncostate { shiftback = 5; camerafov = 30 }\n"
         "costate { shiftback = 8; camerafov = 60; default = 1 }\n",
         8, 60},
        {"costate { shiftback = 5; camerafov = 30 }\ncostate { shiftback = 7 }\n", 5, 30},
        {"shiftbackmin = 2\ncamerafovmin = 15\n", 2, 15},
    };
    for (const SRobotCase& c : cases)
    {
        CRigTestHost host;
        CRobotCameraOperator rig(0x400, 0, &host);
        SConfigText config(c.text);
        ASSERT_TRUE(rig.init(&config.reader, SObjectAttr()));
        EXPECT_FLOAT_EQ(rig.getShiftback(), c.shiftback) << c.text;
        EXPECT_FLOAT_EQ(rig.getTargetShiftback(), c.shiftback) << c.text;
        EXPECT_NEAR(rig.getFov(), c.fovDegrees * kDeg, 1e-6) << c.text;
        EXPECT_EQ(rig.getState(), CRobotCameraOperator::kNoTarget);
    }
}

TEST(RobotCameraOperator, TheAxesSetTheTargetsAndEachTickClosesATenthOfTheGap)
{
    CRigTestHost host;
    CRobotCameraOperator rig(0x400, 0, &host);
    SConfigText config("costate { shiftback = 11; camerafov = 45; default = 1 }\n");
    ASSERT_TRUE(rig.init(&config.reader, SObjectAttr()));
    // Axis 1: the narrowest view and the shortest distance; -1 the widest
    // and farthest; the readings answer the same scale.
    rig.setFovFromAxis(1);
    rig.setShiftbackFromAxis(-1);
    EXPECT_NEAR(rig.getTargetFov(), 10 * kDeg, 1e-6);
    EXPECT_FLOAT_EQ(rig.getTargetShiftback(), 15);
    EXPECT_NEAR(rig.getFovAxisValue(), 1, 1e-5);
    EXPECT_NEAR(rig.getShiftbackAxisValue(), -1, 1e-5);
    rig.setFovFromAxis(3); // beyond the axis: held at the limit
    EXPECT_NEAR(rig.getTargetFov(), 10 * kDeg, 1e-6);

    // Without a person the rig keeps its place but still eases.
    float fov = rig.getFov(), distance = rig.getShiftback();
    for (int tick = 0; tick < 3; ++tick)
    {
        rig.update(0.02f);
        fov += (10 * kDeg - fov) * 0.1f;
        distance += (15 - distance) * 0.1f;
        EXPECT_NEAR(rig.getFov(), fov, 1e-6) << tick;
        EXPECT_NEAR(rig.getShiftback(), distance, 1e-5) << tick;
    }
    EXPECT_EQ(rig.getTargetId(), -1);
    EXPECT_FALSE(rig.isTargetChanged());
}

TEST(MouseControlCameraOperator, ModesPlaceTheCameraBehindTheAircraftOrAtTheHead)
{
    CRigTestHost host;
    CMouseControlCameraOperator rig(0x400, 0, &host);
    SConfigText config("shiftbackmax = 20\nshifttop = 3\n");
    ASSERT_TRUE(rig.init(&config.reader, SObjectAttr()));
    EXPECT_EQ(rig.getMode(), CMouseControlCameraOperator::kFirstPerson);
    EXPECT_EQ(rig.getTargetDistance(), 0);
    rig.enterThirdPerson();
    EXPECT_EQ(rig.getMode(), CMouseControlCameraOperator::kThirdPerson);
    EXPECT_EQ(rig.getDistance(), 20);
    EXPECT_EQ(rig.getHeight(), 3);
    rig.enterFirstPerson();
    EXPECT_EQ(rig.getMode(), CMouseControlCameraOperator::kFirstPerson);
    EXPECT_EQ(rig.getDistance(), 0);
    EXPECT_EQ(rig.getTargetDistance(), 0);
    EXPECT_EQ(rig.getHeight(), 0);
    // The zoom axis works as the robot rig's.
    rig.setFovFromAxis(-1);
    EXPECT_NEAR(rig.getFovAxisValue(), -1, 1e-5);
}

TEST(MouseControlCameraOperator, TheAircraftGetsTheAimOnlyInTheMouseViewWithoutFreeLook)
{
    CRigTestHost host;
    CMouseControlCameraOperator rig(0x400, 0, &host);
    SConfigText config("");
    ASSERT_TRUE(rig.init(&config.reader, SObjectAttr()));
    double aim[3];
    rig.getAimDirection(aim);
    EXPECT_EQ(aim[0], 0) << "another view";
    host.viewKind = CAMERA_MOUSE_CONTROL;
    rig.getAimDirection(aim);
    EXPECT_EQ(aim[0], 1);

    // Free look: on while held, the aim saved; released with the look input
    // still, the aim comes back and the aircraft hears it again.
    rig.setFreeLook(true);
    EXPECT_TRUE(rig.isFreeLook());
    rig.getAimDirection(aim);
    EXPECT_EQ(aim[0], 0);
    rig.setFreeLook(true);
    EXPECT_TRUE(rig.isFreeLook());
    rig.setFreeLook(false);
    EXPECT_FALSE(rig.isFreeLook());
    EXPECT_EQ(rig.getSmoothedAim()[0], 1);
    EXPECT_EQ(rig.getAimTarget()[0], 1);
    rig.getAimDirection(aim);
    EXPECT_EQ(aim[0], 1);
}

TEST(MouseControlCameraOperator, ADraggedAimTurnsInThePilotsFrameAndStaysWithin81DegreesOfTheNose)
{
    const double f[3] = {1, 0, 0}, u[3] = {0, 1, 0}, s[3] = {0, 0, 1};
    struct SCase
    {
        double yaw, pitch;
        double expected[3];
    };
    const double c81 = std::cos(1.413716696), s81 = std::sin(1.413716696);
    const SCase cases[] = {
        {0.125, 0, {std::cos(0.7853981), 0, std::sin(0.7853981)}}, // an eighth turn towards the side
        {0, 0.125, {std::cos(0.7853981), -std::sin(0.7853981), 0}}, // towards down
        {0.25, 0, {c81, 0, s81}},                                  // a quarter turn: onto the cone
        {0, -0.3, {c81, s81, 0}},                                  // far up: onto the cone
    };
    for (const SCase& c : cases)
    {
        double aim[3] = {1, 0, 0};
        CMouseControlCameraOperator::dragAim(aim, f, u, s, c.yaw, c.pitch);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(aim[i], c.expected[i], 1e-6) << c.yaw << " " << c.pitch << " " << i;
    }
    // The pilot's frame counts, not the world's: banked 90 degrees, "side"
    // is the world's down.
    const double bf[3] = {1, 0, 0}, bu[3] = {0, 0, -1}, bs[3] = {0, -1, 0};
    double aim[3] = {1, 0, 0};
    CMouseControlCameraOperator::dragAim(aim, bf, bu, bs, 0.125, 0);
    EXPECT_NEAR(aim[1], -std::sin(0.7853981), 1e-6);
}

TEST(RobotCameraOperator, ThePlayersInputStepDrivesTheRigsAsCameraOperators)
{
    CRigTestHost host;
    CRobotCameraOperator robot(0x400, 0, &host);
    CMouseControlCameraOperator mouse(0x401, 0, &host);
    SConfigText config("costate { shiftback = 11; camerafov = 45; default = 1 }\n");
    ASSERT_TRUE(robot.init(&config.reader, SObjectAttr()));
    ASSERT_TRUE(mouse.init(&config.reader, SObjectAttr()));
    // The zoom axis and the robot's distance axis; the mouse rig has no head axis.
    ICameraOperator& robotInput = robot;
    ICameraOperator& mouseInput = mouse;
    robotInput.setZoomFromAxis(1);
    robotInput.setHeadFromAxis(-1);
    EXPECT_NEAR(robot.getTargetFov(), 10 * kDeg, 1e-6);
    EXPECT_FLOAT_EQ(robot.getTargetShiftback(), 15);
    EXPECT_NEAR(robotInput.getZoomAxis(), 1, 1e-5);
    EXPECT_NEAR(robotInput.getHeadAxis(), -1, 1e-5);
    EXPECT_FALSE(robotInput.hasNewTarget());
    mouseInput.setZoomFromAxis(-1);
    EXPECT_NEAR(mouseInput.getZoomAxis(), -1, 1e-5);
    EXPECT_EQ(mouseInput.getHeadAxis(), 0);
    mouseInput.setFreeLook(true);
    EXPECT_TRUE(mouse.isFreeLook());
    mouseInput.setFreeLook(false);
    EXPECT_FALSE(mouse.isFreeLook());
}

// The head values' run in the argument list is kept where the list's
// filling before wrote it at the same place: filled again over three
// records in turn, as the body's render records rotate, with the body's
// own pending values before it growing now and then, every filling holds
// the pending values and then the 19 head values (arguments 5 to 23), and
// keeps its layout only where the pending values kept theirs.
TEST(MouseControlCameraOperator, TheHeadValuesFollowThePendingValuesInEveryRecord)
{
    CRigTestHost host;
    CMouseControlCameraOperator rig(0x400, 0, &host);
    SConfigText config("");
    ASSERT_TRUE(rig.init(&config.reader, SObjectAttr()));
    TAnimationVals records[3];
    // The pending values of each filling (the body keeps them here, as none
    // of its steps runs): their count moves the head run.
    const int pendingCounts[] = {0, 0, 0, 1, 1, 1, 1, 3, 3, 3, 3, 3};
    for (int tick = 0; tick < static_cast<int>(std::size(pendingCounts)); ++tick)
    {
        TAnimationVals& list = records[tick % 3];
        list.rewind();
        while (rig.getPendingArgs().size() < pendingCounts[tick])
            rig.addPendingArg(100 + rig.getPendingArgs().size(), 0.5f, 0);
        rig.collectArgValues(list);
        const bool kept = list.finishReplay();
        const int pending = pendingCounts[tick];
        ASSERT_EQ(list.size(), pending + CMouseControlCameraOperator::kHeadValues) << "tick " << tick;
        for (int k = 0; k < pending; ++k)
            EXPECT_EQ(list[k].m_iId, 100 + k) << "tick " << tick;
        for (int i = 0; i < CMouseControlCameraOperator::kHeadValues; ++i)
        {
            EXPECT_EQ(list[pending + i].m_iId, 5 + i) << "tick " << tick;
            EXPECT_EQ(list[pending + i].m_fValue, 0.0f) << "tick " << tick;
        }
        const bool samePending = tick >= 3 && pendingCounts[tick - 3] == pending;
        EXPECT_EQ(kept, samePending) << "tick " << tick;
    }
}
