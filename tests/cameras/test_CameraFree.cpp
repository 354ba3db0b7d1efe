/*
 * Flies the free camera through the axis map and checks its wanted and actual position, its
 * limits, and how the render view moves between the last two simulation states; the death and
 * fixed views run on the same fixture. A test hands over a start view with setViewState, which
 * sets position and angles at once, and then steps with update. Where the render view matters, the
 * world clock has to be advanced by hand, since update does not move it.
 */
#include "CameraTestBodies.h"

#include "cameras/CameraFree.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
// A view at the position looking along the yaw, raised by the pitch.
SViewState viewAt(double x, double y, double z, double pitch = 0, double yaw = 0)
{
    SViewState view;
    view.position[0] = x;
    view.position[1] = y;
    view.position[2] = z;
    // Indices 0, 5, 10 and 15 get 1, which makes an identity matrix; writeAxes then puts the
    // turned axes into it.
    for (int i = 0; i < 16; ++i)
        view.matrix[i] = i % 5 == 0 ? 1 : 0;
    writeAxes(yawPitchAxes(pitch, yaw), view.matrix);
    view.fieldOfView = 0.9f;
    return view;
}

class CameraFreeTest : public ::testing::Test
{
protected:
    template <class TCamera = CCameraFree>
    std::unique_ptr<TCamera> make(const std::string& text = "")
    {
        auto camera = std::make_unique<TCamera>(&world.manager);
        camera->loadConfig(writeCameraFile("free-" + std::to_string(++files), text).c_str());
        camera->setInputValues(&world.axes);
        return camera;
    }

    SCameraTestWorld world;
    int files = 0;
};
} // namespace

TEST_F(CameraFreeTest, TheFlyingSpeedGrowsWithTheHeightAboveTheGround)
{
    world.landscape.setFlatMap(0, false);
    struct SCase
    {
        bool landscape;
        bool slow;
        double step;
    };
    for (const SCase& c : {SCase{true, false, 10}, SCase{true, true, 1}, SCase{false, false, 1}})
    {
        auto camera = make("LinearVelocity = 100\nTransSlow = 0.1\n");
        if (c.landscape)
            camera->setLandscape(&world.landscape);
        camera->setViewState(viewAt(0, 900, 0));
        camera->setSlowMode(c.slow);
        // Without a landscape the step is 100 * 0.01 = 1. At 900 above the ground it is ten times
        // that, and TransSlow = 0.1 brings it back to 1.
        world.axes[3] = 0.01;
        camera->update(0.02f);
        EXPECT_NEAR(camera->getWantedPosition()[0], c.step, 1e-6) << c.landscape << c.slow;
        EXPECT_NEAR(camera->getWantedPosition()[1], 900, 1e-9);
        // The position follows a twentieth of the way each step.
        EXPECT_NEAR(camera->getPosition()[0], c.step * 0.05, 1e-6);
    }
}

TEST_F(CameraFreeTest, MapLimitsHoldTheWantedPositionAndOnlyTheCeilingCapsTheHeight)
{
    world.landscape.setFlatMap(0, false);
    world.landscape.setMapLimits(-1000, -1000, 1000, 1000);
    auto camera = make("LinearVelocity = 100\nTransInert = 1\n");
    camera->setLandscape(&world.landscape);
    // A yaw of 1.25 pi heads toward -x and -z, so both lower limits are crossed; z starts only 10
    // m from its own.
    camera->setViewState(viewAt(990, 20000, -990, 0, kPiSingle * 1.25));
    world.axes[3] = 1;
    world.axes[5] = 1;
    for (int i = 0; i < 3; ++i)
        camera->update(0.02f);
    EXPECT_EQ(camera->getWantedPosition()[0], -1000);
    EXPECT_EQ(camera->getWantedPosition()[2], -1000);
    // The wanted height may run above the ceiling of 10000; only the position is cut, so the two
    // differ here.
    EXPECT_GT(camera->getWantedPosition()[1], 10000);
    EXPECT_EQ(camera->getPosition()[1], 10000);

    // Never below 1.35 m above the ground.
    world.axes[3] = 0;
    world.axes[5] = 0;
    // setViewState raises the handed height of 0.5 at once, and the update after the push downward
    // must end at the same floor.
    camera->setViewState(viewAt(0, 0.5, 0));
    EXPECT_NEAR(camera->getPosition()[1], 1.35, 1e-12);
    world.axes[5] = -0.5;
    camera->update(0.02f);
    EXPECT_NEAR(camera->getPosition()[1], 1.35, 1e-12);
}

TEST_F(CameraFreeTest, HandOversFarApartGiveNoMotionAndCloseOnesInterpolate)
{
    auto camera = make("TransInert = 1\nLinearVelocity = 100\n");
    CTestRenderTable table;
    camera->setViewState(viewAt(0, 500, 0));
    world.axes[3] = 0.1; // 10 m per step
    camera->update(0.02f);
    world.time.clock.advance(41);
    camera->update(0.02f);
    EXPECT_EQ(camera->getNewestState().view.position[0], 20);
    // The clock ran 41 between the two updates, too long for the states to count as neighbours, so
    // the older state equals the newer one and the render view stays at 20.
    EXPECT_EQ(camera->getPreviousState().view.position[0], 20);
    camera->getRenderView(table);
    world.time.clock.advance(10);
    EXPECT_EQ(camera->getRenderView(table).position[0], 20);

    world.time.clock.advance(10);
    camera->update(0.02f);
    EXPECT_EQ(camera->getNewestState().view.position[0], 30);
    EXPECT_EQ(camera->getPreviousState().view.position[0], 20);
    EXPECT_EQ(camera->getRenderView(table).position[0], 20);
    world.time.clock.advance(10);
    // After a gap of only 20 the pair is 20 and 30, and the render view moves between them: 20 at
    // the hand-over, 25 after 10, and held at 30 after 40 instead of running on.
    EXPECT_NEAR(camera->getRenderView(table).position[0], 25, 1e-6);
    world.time.clock.advance(30);
    EXPECT_NEAR(camera->getRenderView(table).position[0], 30, 1e-6);
    EXPECT_EQ(camera->getRenderView(table).value, -1);
}

TEST_F(CameraFreeTest, TheRenderOrientationTurnsBetweenTheLastTwoStates)
{
    auto camera = make("RotateInert = 1\nAngularVelocity = 1\n");
    CTestRenderTable table;
    camera->setViewState(viewAt(0, 500, 0));
    camera->activate();
    // The yaw turns 0.4 a step, and RotateInert = 1 removes the lag, so the states are 0.4 and 0.8
    // and the view halfway between them is at 0.6.
    world.axes[1] = 0.4;
    world.time.clock.advance(20);
    camera->update(0.02f); // yaw 0.4
    world.time.clock.advance(20);
    camera->update(0.02f); // yaw 0.8
    camera->getRenderView(table);
    world.time.clock.advance(10);
    const TVec3 forward = viewForward(camera->getRenderView(table));
    EXPECT_NEAR(std::atan2(forward[2], forward[0]), 0.6, 1e-5);
}

TEST_F(CameraFreeTest, ALookTargetHoldsTheTranslationWhenCloseAndIsDroppedBeyondTheClipDistance)
{
    auto camera = make("ClipDistance = 1000\nTransInert = 1\n");
    CPosedTestBody look(0x800);
    look.place(2, 500, 0);
    camera->setViewState(viewAt(0, 500, 0));
    camera->setSecondTarget(&look);
    world.axes[3] = 1;
    world.axes[1] = 1;
    camera->update(0.02f);
    EXPECT_EQ(camera->getPosition()[0], 0);
    EXPECT_EQ(camera->getSecondTarget(), &look);
    EXPECT_NEAR(angleBetween(viewForward(camera->getBaseViewState()), TVec3(1, 0, 0)), 0, 1e-9);
    EXPECT_EQ(camera->getTargetYaw(), 0); // the rotate axes do nothing either

    look.place(1500, 500, 0);
    camera->update(0.02f);
    // 1500 is beyond the clip distance of 1000: one update both drops the target and lets the
    // forward axis act again.
    EXPECT_EQ(camera->getSecondTarget(), nullptr);
    EXPECT_GT(camera->getPosition()[0], 0);
}

TEST_F(CameraFreeTest, AHandedViewGivesItsAnglesAndTheSearchStartsAtThePosition)
{
    auto camera = make();
    camera->setViewState(viewAt(1, 2000, 3, 0.3, 1.0));
    EXPECT_NEAR(camera->getPitch(), 0.3, 1e-6);
    EXPECT_NEAR(camera->getYaw(), 1.0, 1e-6);
    EXPECT_EQ(camera->getTargetYaw(), camera->getYaw());
    EXPECT_EQ(camera->getSearchOrigin(), camera->getPosition());
    EXPECT_EQ(camera->getSearchOrigin()[1], 2000);
    // Looking back over the top.
    camera->setViewState(viewAt(0, 2000, 0, 2.5, 0));
    // 2.5 is past the vertical at pi / 2 = 1.57. A pitch taken from the height of the forward axis
    // alone would come out as pi - 2.5 = 0.64.
    EXPECT_NEAR(camera->getPitch(), 2.5, 1e-6);
    EXPECT_EQ(camera->getViewState().fieldOfView, 0.9f);
    EXPECT_EQ(camera->getViewState().value, -1);
    camera->resetView();
    EXPECT_EQ(camera->getPosition()[1], 400);
}

TEST_F(CameraFreeTest, TheDeathViewBacksAwayAndRisesTwoMetresASecond)
{
    auto camera = make<CCameraDeath>();
    camera->setViewState(viewAt(100, 200, 300));
    EXPECT_NEAR(camera->getRetreatDirection()[0], 2 / std::sqrt(5.0), 1e-7);
    for (int i = 0; i < 50; ++i)
        camera->update(0.02f);
    // Each step covers 2 * 0.02 = 0.04 m, split 2 to 1 between back and up: 0.04 * 2 / sqrt(5) =
    // 0.0357771 and 0.04 / sqrt(5) = 0.0178885. The 50 steps make a path of 2 m.
    EXPECT_NEAR(camera->getPosition()[0], 100 - 50 * 0.0357771, 1e-4);
    EXPECT_NEAR(camera->getPosition()[1], 200 + 50 * 0.0178885, 1e-4);
    EXPECT_NEAR(camera->getPosition()[2], 300, 1e-9);
    EXPECT_NEAR((TVec3(camera->getPosition()[0], camera->getPosition()[1], camera->getPosition()[2]) -
                 TVec3(100, 200, 300)).length(), 2, 1e-4);
    EXPECT_NEAR(camera->getBaseViewState().position[1], camera->getPosition()[1], 1e-12);
    // The orientation stays the handed one; a second target is ignored.
    EXPECT_NEAR(viewForward(camera->getBaseViewState())[0], 1, 1e-12);
    CPosedTestBody look(0x801);
    camera->setSecondTarget(&look);
    EXPECT_EQ(camera->getSecondTarget(), nullptr);
    // The way covered depends on the elapsed time, so a step of zero leaves the eye where it is.
    camera->update(0);
    EXPECT_NEAR(camera->getPosition()[1], 200 + 50 * 0.0178885, 1e-4);
}

TEST_F(CameraFreeTest, TheFixedViewStandsStillAndIsNotControllable)
{
    auto camera = make<CCameraFixed>();
    CTestRenderTable table;
    EXPECT_FALSE(camera->isControllable());
    camera->setViewState(viewAt(5, 600, 7, 0.2, 0.4));
    world.axes[3] = 1;
    world.axes[1] = 1;
    for (int i = 0; i < 10; ++i)
        camera->update(0.02f);
    // Nothing was copied into the table: this view needs no object, so the render side gets the
    // handed view back although the axes were pushed.
    const SViewState& render = camera->getRenderView(table);
    EXPECT_EQ(render.position[0], 5);
    EXPECT_EQ(render.position[1], 600);
    EXPECT_NEAR(angleBetween(viewForward(render), row(yawPitchAxes(0.2, 0.4), 0)), 0, 1e-6);
    EXPECT_EQ(render.fieldOfView, 0.9f);
}
