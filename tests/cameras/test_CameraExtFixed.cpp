/*
 * Checks the camera that follows one target at a fixed offset, with a lag in its turning. Setting
 * the target takes the target's pose as the start of the smoothed orientation, so the tests place
 * the body first, bind it, and then move it. The simulation side advances with update() and the
 * render side with getRenderView(), which reads a table of body copies and the world's clock. The
 * two sides keep separate follow states, and some tests compare them.
 */
#include "CameraTestBodies.h"

#include "cameras/CameraExtFixed.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
class CameraExtFixedTest : public ::testing::Test
{
protected:
    template <class TCamera = CCameraExtFixed>
    std::unique_ptr<TCamera> make(const std::string& text)
    {
        // The camera type is a parameter so that the sight camera is set up in the same way. The
        // file takes the running test's name, so the tests of this fixture do not share one.
        auto camera = std::make_unique<TCamera>(&world.manager);
        camera->loadConfig(writeCameraFile(::testing::UnitTest::GetInstance()->current_test_info()->name(), text).c_str());
        camera->setInputValues(&world.axes);
        return camera;
    }
    // The target's frame coordinates of a world point.
    TVec3 inTargetFrame(const TVec3& point) const
    {
        const double* m = target.getWorldTransform();
        // The origin is taken off before the turn into the target's axes. The result reads as
        // forward, up and sideways, so -30 in x is 30 m behind.
        return toFrame(axesOf(m), point - translationOf(m));
    }

    SCameraTestWorld world;
    CPosedTestBody target{0x400};
};
} // namespace

TEST_F(CameraExtFixedTest, WithoutLagTheCameraSitsAtTheRestOffsetAndTurnsWithTheTarget)
{
    // With k = 0 nothing of the old orientation is kept, so a single update is enough to reach the
    // rest offset.
    auto camera = make("k = 0\nkx = 1\nky = 1\nkz = 1\nx0 = -30\ny0 = 5\nz0 = 2\n");
    target.place(100, 200, 300, 0.4, 0.1);
    camera->setTarget(&target);
    for (double heading : {0.4, 1.3, 2.9})
    {
        // The target moves as well as turns, so a lag in either would show up in the local offset.
        target.place(100 + heading * 50, 200, 300, heading, 0.1);
        camera->update(0.02f);
        const TVec3 local = inTargetFrame(toVec(camera->getBaseViewState().position));
        EXPECT_NEAR(local[0], -30, 1e-4) << heading;
        EXPECT_NEAR(local[1], 5, 1e-4) << heading;
        EXPECT_NEAR(local[2], 2, 1e-4) << heading;
    }
}

TEST_F(CameraExtFixedTest, FullRetentionNeverTurnsTheSmoothedOrientation)
{
    auto camera = make("k = 1\n");
    target.place(0, 100, 0, 0);
    camera->setTarget(&target);
    // The orientation was taken from heading 0 when the target was set. With k = 1 all of it is
    // kept at each step, so the later turn to 1.5 has no effect.
    const TQuat before = camera->getSimFollow().orientation;
    target.place(0, 100, 0, 1.5);
    for (int i = 0; i < 20; ++i)
        camera->update(0.02f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(camera->getSimFollow().orientation[i], before[i], 1e-12);
}

TEST_F(CameraExtFixedTest, SettledBehindAStillTargetTheDefaultsGiveTenUpTwentyFiveBackFifteenDown)
{
    auto camera = make("");
    target.place(500, 300, -200, 0.8);
    camera->setTarget(&target);
    // The defaults do lag, so 2000 steps, 40 s of simulated time, let the camera settle before it
    // is measured.
    for (int i = 0; i < 2000; ++i)
        camera->update(0.02f);
    const SViewState& view = camera->getBaseViewState();
    const TVec3 local = inTargetFrame(toVec(view.position));
    EXPECT_NEAR(local[0], -25, 1e-3);
    EXPECT_NEAR(local[1], 10, 1e-3);
    EXPECT_NEAR(local[2], 0, 1e-3);
    const TVec3 forward = viewForward(view);
    EXPECT_NEAR(std::asin(forward[1]), -15 * M_PI / 180, 1e-5);
    // The height is dropped from the forward vector to compare headings alone; the downward pitch
    // is checked just above.
    EXPECT_NEAR(angleBetween(TVec3(forward[0], 0, forward[2]), target.forward()), 0, 1e-5);
    EXPECT_EQ(camera->getBaseViewState().fieldOfView, camera->getFov());
}

TEST_F(CameraExtFixedTest, AViewBelowTheGroundIsLiftedWithoutTurning)
{
    world.landscape.setFlatMap(309.5, false);
    auto camera = make("k = 0\nkx = 1\nky = 1\nkz = 1\n");
    camera->setLandscape(&world.landscape);
    target.place(0, 300, 0);
    camera->setTarget(&target);
    camera->update(0.02f);
    const SViewState& lifted = camera->getBaseViewState();
    // The default offset puts the eye at 300 + 10 = 310, which is above the ground at 309.5 but
    // too close to it. The lift sets it to 309.5 + 1.35.
    EXPECT_NEAR(lifted.position[1], 310.85, 1e-9);
    auto free = make("k = 0\nkx = 1\nky = 1\nkz = 1\n");
    free->setTarget(&target);
    free->update(0.02f);
    // The second camera has no landscape and so gives the view before lifting. The first twelve
    // elements hold the axes, and their equality shows that the lift did not turn the view.
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(lifted.matrix[i], free->getBaseViewState().matrix[i]) << i;
    EXPECT_DOUBLE_EQ(free->getBaseViewState().position[1], 310);
}

TEST_F(CameraExtFixedTest, TheZoomAxisMovesTheFixedCameraButNotTheSight)
{
    // The default of 70 is deliberately not the middle of 20 to 100. The fixed camera goes to 60
    // with the axis at rest, so it follows the axis, while the sight stays at 70.
    auto fixed = make("DefaultFOVGrad = 70\nMaximumFOVGrad = 100\nMinimumFOVGrad = 20\n");
    auto sight = make<CCameraSight>("DefaultFOVGrad = 70\nMaximumFOVGrad = 100\nMinimumFOVGrad = 20\n");
    EXPECT_EQ(sight->getCameraType(), CAMERA_SIGHT);
    const float degree = degreesToRadians(1);
    struct SCase
    {
        double zoom;
        float fixedDegrees;
    };
    for (const SCase& c : {SCase{0, 60}, SCase{1, 20}, SCase{-1, 100}})
    {
        world.axes[6] = c.zoom;
        fixed->update(0.02f);
        sight->update(0.02f);
        EXPECT_NEAR(fixed->getFov(), c.fixedDegrees * degree, 1e-5) << c.zoom;
        EXPECT_NEAR(sight->getFov(), 70 * degree, 1e-6) << c.zoom;
    }
}

TEST_F(CameraExtFixedTest, RenderFactorsFollowTheFrameTimeAndABackwardClockCountsOneStep)
{
    // Render and simulation sides agree at 50 frames per second.
    auto camera = make("k = 0.9\nkx = 0.5\nky = 0.5\nkz = 0.5\n");
    CTestRenderTable table;
    // The camera takes the target level, then the target turns by 0.6.
    auto followTurn = [&](CCameraExtFixed& follower) {
        // The order matters: binding at heading 0 fixes the start of the smoothing, and the turn
        // that follows is the gap to close. The copy is made last so that the render side sees the
        // turned target.
        target.place(0, 100, 0, 0);
        follower.setTarget(&target);
        target.place(0, 100, 0, 0.6);
        table.copy(target);
    };
    followTurn(*camera);
    camera->update(0.02f);
    world.time.clock.advance(20);
    camera->getRenderView(table);
    // At 50 fps the render slerp weight is k itself, the same as the
    // simulation's.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(camera->getRenderFollow().orientation[i], camera->getSimFollow().orientation[i], 1e-9) << i;

    // At 100 fps the weight is the square root: two frames make one step.
    auto fast = make("k = 0.9\n");
    followTurn(*fast);
    world.time.clock.advance(10);
    fast->getRenderView(table);
    // One step keeps 0.9 of the 0.6 gap, leaving 0.54. Two frames of 10 ms each keep the square
    // root of 0.9, about 0.949, and together the same 0.9.
    world.time.clock.advance(10);
    fast->getRenderView(table);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(fast->getRenderFollow().orientation[i], camera->getRenderFollow().orientation[i], 1e-6) << i;

    // A clock step backwards counts as 0.02 s.
    auto back = make("k = 0.9\n");
    followTurn(*back);
    world.time.clock.set(50000);
    back->getRenderView(table);
    // The first camera made one render step of 20 ms, so equal orientations show that the backward
    // jump was counted as that same step.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back->getRenderFollow().orientation[i], camera->getRenderFollow().orientation[i], 1e-9) << i;
    EXPECT_EQ(back->getRenderViewState().value, target.getGID());
}

TEST_F(CameraExtFixedTest, WithoutATargetOrItsRenderCopyTheViewsKeepTheirContents)
{
    auto camera = make("");
    CTestRenderTable table;
    const SViewState before = camera->getBaseViewState();
    camera->update(0.02f);
    EXPECT_EQ(camera->getBaseViewState().position[1], before.position[1]);
    const SViewState& render = camera->getRenderView(table);
    EXPECT_EQ(render.position[1], 400);
    // An id of -1 marks a render view without a target.
    EXPECT_EQ(render.value, -1);
    EXPECT_NEAR(render.matrix[0], 1, 1e-12);
    camera->setTarget(&target);
    EXPECT_EQ(camera->getTarget(), &target);
    // A target alone is not enough: the table has no copy of it, so the render view stays where it
    // started.
    EXPECT_EQ(camera->getRenderView(table).position[1], 400);
    camera->setTarget(nullptr);
    EXPECT_EQ(camera->getRenderView(table).value, -1);
}
