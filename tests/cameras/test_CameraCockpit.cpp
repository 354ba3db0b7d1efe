// The first-person cameras: the robot rig in place of an aiming head, the
// field of view from the head's aim blend, the crash pull-out's timeline
// and the bomb-aim camera's ground limit.
#include "CameraTestBodies.h"
#include "RigTestHost.h"

#include "cameras/CameraCockpit.h"
#include "cameras/CameraExtFree.h"
#include "cameras/CameraHeadFree.h"
#include "cameras/CameraTurret.h"
#include "cameras/RobotCameraOperator.h"
#include "cameras/ViewMath.h"

#include "characters/BotHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kDeg = 0.017453292f;

// The lookup answers for the operator type alone, and gives null until a test sets the pointer.
// One host can therefore show a camera the world before and after an operator exists. The body
// stays owned by the test.
class CRobotHost : public CRigTestHost
{
public:
    CPhysicsBody* findFirstObjectOfType(int32_t type) override
    {
        return type == GOT_ROBOTCAMERAOPERATOR ? robot : nullptr;
    }
    CPhysicsBody* robot = nullptr;
};
} // namespace

TEST(CameraCockpit, TheCockpitHeadAndViewpointCamerasStartAlongXAt70DegreesTheOthersAt60)
{
    std::vector<std::unique_ptr<CBaseCamera>> firstPerson;
    firstPerson.push_back(std::make_unique<CCameraCockpit>(nullptr));
    firstPerson.push_back(std::make_unique<CCameraMouseControl>(nullptr));
    firstPerson.push_back(std::make_unique<CCameraBombAim>(nullptr));
    firstPerson.push_back(std::make_unique<CCameraTrack>(nullptr));
    firstPerson.push_back(std::make_unique<CCameraHeadFree>(nullptr));
    firstPerson.push_back(std::make_unique<CCameraTurret>(nullptr));
    firstPerson.push_back(std::make_unique<CCameraVisor>(nullptr));
    firstPerson.push_back(std::make_unique<CCameraGoPro>(nullptr));
    // The outside camera is the reference for the loop below. Its start matrix must equal that of
    // the first-person cameras, while its field of view differs: 60 degrees against 70.
    const CCameraExtFree outside(nullptr);
    const SViewState& start = outside.getRenderViewState();
    EXPECT_FLOAT_EQ(start.fieldOfView, 60 * kDeg);
    for (const auto& camera : firstPerson)
    {
        SCOPED_TRACE(camera->getCameraType());
        const SViewState& view = camera->getRenderViewState();
        EXPECT_EQ(view.position[0], 0);
        EXPECT_EQ(view.position[1], 400);
        EXPECT_EQ(view.position[2], 0);
        EXPECT_FLOAT_EQ(view.fieldOfView, 70 * kDeg);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(view.matrix[i], start.matrix[i]) << i;
        // The published kind must match the class's own type, so a camera that passed on a base
        // class's type would fail here.
        EXPECT_EQ(view.cameraKind, camera->getCameraType());
    }
}

TEST(CameraCockpit, AnAimingHeadIsViewedThroughTheRobotOperatorWhenOneExists)
{
    CRobotHost host;
    CBotAimingHead head(0x1000, 0, &host);
    CBotHead plainHead(0x1400, 0, &host);
    CRobotCameraOperator robot(0x1800, 0, &host);
    CCameraCockpit camera(nullptr);
    camera.setTarget(&head);
    EXPECT_EQ(camera.getTarget(), &head) << "no operator yet";
    host.robot = &robot;
    // The operator is looked up when the target is set, so the same head has to be set again after
    // the operator appears.
    camera.setTarget(&head);
    EXPECT_EQ(camera.getTarget(), &robot);
    // The bound id is that of the body really viewed, the operator, and not that of the head
    // passed in.
    EXPECT_EQ(camera.getBoundObjectId(), 0x1800);
    // The operator still exists here, yet a head of the plain class is bound itself: the exchange
    // depends on the kind of head.
    camera.setTarget(&plainHead);
    EXPECT_EQ(camera.getTarget(), &plainHead);
    camera.setTarget(nullptr);
    EXPECT_EQ(camera.getBoundObjectId(), -1);
}

// The view runs from the middle of the range at blend 0 to its narrow end at blend 1. With 20 to
// 120 degrees the middle is 70, so a blend of 0.5 gives 70 - 0.5 * 50 = 45.
TEST(CameraCockpit, TheHeadsAimBlendNarrowsTheViewFromTheMiddleOfTheRange)
{
    CRigTestHost host;
    CBotHead head(0x1000, 0, &host);
    CCameraCockpit camera(nullptr);
    camera.loadConfig(writeCameraFile("CameraCockpit.cfg", "").c_str());
    ASSERT_TRUE(camera.isConfigured());
    EXPECT_NEAR(camera.getMinFov(), 20 * kDeg, 1e-6);
    EXPECT_NEAR(camera.getMaxFov(), 120 * kDeg, 1e-6);
    camera.setTarget(&head);
    struct SCase
    {
        float blend;
        float fovDegrees;
    };
    // Neighbouring cases need different blends, because a blend equal to the last one does not set
    // the field of view.
    for (const SCase c : {SCase{0.5f, 45}, SCase{1, 20}, SCase{0, 70}})
    {
        head.setZoomInput(c.blend);
        camera.update(0.02f);
        EXPECT_NEAR(camera.getFov(), c.fovDegrees * kDeg, 1e-5) << c.blend;
        EXPECT_NEAR(camera.getPublished().fov, c.fovDegrees * kDeg, 1e-5) << c.blend;
    }
    // An unchanged blend leaves the field of view as the zoom set it.
    camera.setFov(100 * kDeg);
    camera.update(0.02f);
    EXPECT_NEAR(camera.getFov(), 100 * kDeg, 1e-5);
    // The blend is still 0 from the last case, so it plays no part here. The next update pulls 170
    // degrees down to the upper end, 120.
    camera.setFov(170 * kDeg);
    camera.update(0.02f);
    EXPECT_NEAR(camera.getFov(), 120 * kDeg, 1e-5) << "held within the range";
}

TEST(CameraCockpit, TheCrashPullOutGoesOutHoldsWhileTheEyeStaysLowAndComesBack)
{
    CPullOut pullOut;
    // Both poses are unturned and differ in height alone, held in element 13. With the ground at
    // 10 m, 0.5 counts as low and 30 as high. The last argument of step() is the time in seconds.
    double low[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 50, 0.5, 20, 1};
    double high[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 50, 30, 20, 1};
    const float velocity[3] = {20, 10, 0}; // climbing: the pull-out still looks from above
    pullOut.step(high, velocity, 1, 0, 99);
    EXPECT_FALSE(pullOut.isRunning());
    pullOut.step(low, velocity, 1, 0, 100);
    ASSERT_TRUE(pullOut.isRunning());
    // This is the length of the motion (20, -10, 0), from 400 + 100. The climb of +10 is turned
    // into -10 in the direction.
    const float s = std::sqrt(500.0f);
    EXPECT_NEAR(pullOut.getDirection()[0], 20 / s, 1e-6);
    EXPECT_NEAR(pullOut.getDirection()[1], -10 / s, 1e-6);

    // Without a landscape the ground is 10 m: the point lies 10 m back
    // along the motion and 5 m above that ground (plus the climb).
    const double p[3] = {50, 0.5, 20};
    // Ten metres back along the direction is 200 / s in x and, as the direction points down, 100 /
    // s upwards. The far point is thus about (41.06, 19.47, 20), with 15 being the 10 m ground
    // plus 5.
    const double q[3] = {50 - 200 / s, 15 + 100 / s, 20};
    double eye[3], m[16];
    // The lambda also leaves the view matrix of its last call in m, which the check of the looking
    // direction reads afterwards.
    auto expectEye = [&](const double* at, const char* when) {
        pullOut.fill(p, low, nullptr, eye, m);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(eye[i], at[i], 1e-4) << when << " " << i;
    };
    pullOut.step(low, velocity, 1, 0, 101);
    // After one second about 0.707 of the way out is covered, not half of it. The eye is then near
    // (43.7, 13.9, 20).
    const double half = std::sqrt(0.5);
    const double out1[3] = {p[0] + (q[0] - p[0]) * half, p[1] + (q[1] - p[1]) * half, p[2]};
    expectEye(out1, "1 s");
    // Looking back at the eye.
    EXPECT_GT(m[0] * (p[0] - eye[0]) + m[1] * (p[1] - eye[1]), 0);
    pullOut.step(low, velocity, 1, 0, 103);
    expectEye(q, "3 s");
    pullOut.step(low, velocity, 1, 0, 104.5);
    // The clock says 4.5 s since the start, but a low eye pins the elapsed time at 2.5 s, so the
    // way back cannot begin.
    EXPECT_NEAR(pullOut.getElapsed(), 2.5, 1e-9) << "held out while the eye stays low";
    expectEye(q, "held");
    // The eye rises: the view comes back between 4 and 5 s, then ends.
    pullOut.step(high, velocity, 1, 0, 106.7);
    // The time runs on from the held value and not from the start: 2.5 + (106.7 - 104.5) = 4.7.
    EXPECT_NEAR(pullOut.getElapsed(), 4.7, 1e-9);
    // The way back is linear between 4 and 5 s, so 4.7 s is 0.7 of the way from the far point to
    // the eye.
    const double back[3] = {q[0] + (p[0] - q[0]) * 0.7, q[1] + (p[1] - q[1]) * 0.7, p[2]};
    expectEye(back, "4.7 s");
    pullOut.step(high, velocity, 1, 0, 107.5);
    EXPECT_FALSE(pullOut.isRunning());
}

TEST(CameraBombAim, TheViewLeavesASightTooNearTheGround)
{
    struct SCase
    {
        double height; // above the 10 m ground without a landscape
        double pitch;  // pi: upside down
        bool leave;
    };
    // Upright, the limit lies between 0.9 and 1.1 m above the ground. Upside down it is higher,
    // between 1.4 and 1.6 m, so the same height can be allowed in one attitude and not in the
    // other.
    for (const SCase c : {SCase{0.9, 0, true}, SCase{1.1, 0, false}, SCase{1.4, 3.14159265358979, true},
                          SCase{1.6, 3.14159265358979, false}})
    {
        // The body has the bomb-aim type code but not the sight's class. The sight pointer
        // therefore stays null, while the ground limit still works from the body's pose.
        CPosedTestBody sight(0x1000, GOT_BOMBAIM);
        sight.place(0, 10 + c.height, 0, 0, c.pitch);
        CCameraBombAim camera(nullptr);
        EXPECT_FALSE(camera.mustLeave()) << "no target";
        camera.setTarget(&sight);
        EXPECT_EQ(camera.getBombSight(), nullptr) << "not a bomb sight";
        EXPECT_EQ(camera.mustLeave(), c.leave) << c.height << " " << c.pitch;
    }
}
