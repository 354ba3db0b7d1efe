/*
 * Poses two bodies by hand and checks the camera that sits behind the first and looks along the
 * line to the second. The fixture binds both bodies and restarts the smoothing; the tests then
 * move them and step the camera by 0.02 s. The lead angles are state carried from step to step, so
 * a test that wants the full lead at once restarts the smoothing before its update. The render
 * view is computed apart, from copies of the bodies placed in a table.
 */
#include "CameraTestBodies.h"

#include "cameras/CameraExtChase.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
class CameraExtChaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        camera = std::make_unique<CCameraExtChase>(&world.manager);
        camera->loadConfig(writeCameraFile("chase", "DistanceToTarget = 20\nDeviation = 3\n").c_str());
        camera->setInputValues(&world.axes);
        followed.place(0, 100, 0);
        chased.place(1000, 100, 0);
        camera->setTarget(&followed);
        camera->setSecondTarget(&chased);
        camera->restartSmoothing();
    }

    // The world is declared before the camera because the camera is given pointers to its manager
    // and axes. Members are destroyed in reverse order, so the camera goes first.
    SCameraTestWorld world;
    CPosedTestBody followed{0x600};
    CPosedTestBody chased{0x601};
    std::unique_ptr<CCameraExtChase> camera;
};
} // namespace

TEST_F(CameraExtChaseTest, TheLeadGrowsWithTheCrossingSpeedOverTheDistanceAndIsClamped)
{
    struct SCase
    {
        double distance;
        float crossing;
        float lead;
    };
    // The lead is 8 degrees times crossing speed over distance: 8 * 100 / 1000 = 0.8. At 5 m and
    // 20 m/s it would be 32, which is clamped to 20.
    for (const SCase& c : {SCase{1000, 100, 0.8f}, SCase{5, 20, 20.0f}, SCase{1000, 0, 0.0f}})
    {
        chased.place(c.distance, 100, 0);
        chased.velocity[2] = c.crossing;
        // After a restart the next update takes the new lead whole and clears the flag. Without it
        // the step would close a fiftieth of the gap.
        camera->restartSmoothing();
        camera->update(0.02f);
        EXPECT_NEAR(std::fabs(camera->getSimLead().leadYaw), c.lead, 1e-4) << c.distance;
        EXPECT_NEAR(camera->getSimLead().leadPitch, 0, 1e-6) << c.distance;
        EXPECT_FALSE(camera->getSimLead().restart);
    }
    // Climbing across the view leads in pitch.
    chased.place(1000, 100, 0);
    chased.velocity[2] = 0;
    chased.velocity[1] = 50;
    camera->restartSmoothing();
    camera->update(0.02f);
    EXPECT_NEAR(std::fabs(camera->getSimLead().leadPitch), 0.4f, 1e-4);
}

TEST_F(CameraExtChaseTest, TheLeadSmoothingKeepsNinetyEightPercentEachStep)
{
    // This update uses up the restart left by the fixture while the lead is still zero. Otherwise
    // the jump below would be taken at once and nothing would be smoothed.
    camera->update(0.02f);
    EXPECT_EQ(camera->getSimLead().leadYaw, 0.0f);
    chased.velocity[2] = 100; // a jump to 0.8 degrees
    for (int i = 0; i < 50; ++i)
        camera->update(0.02f);
    // Fifty steps leave 0.98^50, about 0.364, of the gap, so the lead reaches about 0.509 of its
    // 0.8 degrees.
    EXPECT_NEAR(std::fabs(camera->getSimLead().leadYaw), 0.8 * (1 - std::pow(0.98, 50)), 1e-4);
    EXPECT_NEAR(std::fabs(camera->getSimLead().leadYaw) / 0.8, 0.636, 0.002);
}

TEST_F(CameraExtChaseTest, TheEyeSitsBehindTheFollowedBodyOnTheLineOfSightAndAboveIt)
{
    chased.place(600, 400, 800);
    camera->update(0.02f);
    const SViewState& view = camera->getBaseViewState();
    const TVec3 line = (toVec(chased.getPosition()) - toVec(followed.getPosition())).normalized();
    const TVec3 fromBase = toVec(view.position) - toVec(followed.getPosition());
    EXPECT_NEAR(fromBase.dot(line), -20, 1e-6);
    EXPECT_NEAR((fromBase + line * 20).length(), 3, 1e-6);
    // The 3 m are measured along the view's own up axis, which is at right angles to the line of
    // sight, so they do not alter the 20 m behind.
    EXPECT_NEAR((fromBase + line * 20).dot(row(axesOf(view.matrix), 1)), 3, 1e-6);
    EXPECT_NEAR(angleBetween(viewForward(view), line), 0, 1e-6);

    // Lifted out of the ground when the followed body flies low.
    world.landscape.setFlatMap(99, false);
    camera->setLandscape(&world.landscape);
    // The line now climbs at 45 degrees, which puts the eye at about 100 - 14.14 + 2.12 = 87.98,
    // under the ground at 99. It is lifted to 1.35 m above that ground.
    chased.place(1000, 1100, 0); // the eye would be below the followed body
    camera->update(0.02f);
    EXPECT_NEAR(camera->getBaseViewState().position[1], 100.35, 1e-9);
}

TEST_F(CameraExtChaseTest, TheZoomAxisSetsTheFieldOfViewAtOnce)
{
    auto defaults = std::make_unique<CCameraExtChase>(&world.manager);
    defaults->loadConfig(writeCameraFile("chase-defaults", "").c_str());
    defaults->setInputValues(&world.axes);
    const float degree = degreesToRadians(1);
    // Axis 6 runs from 100 degrees at -1 to 40 at +1, with 70 halfway. One update is enough for
    // each value, as the zoom is not smoothed.
    for (auto [zoom, degrees] : {std::pair{1.0, 40.0f}, std::pair{-1.0, 100.0f}, std::pair{0.0, 70.0f}})
    {
        world.axes[6] = zoom;
        defaults->update(0.02f);
        EXPECT_NEAR(defaults->getFov(), degrees * degree, 1e-5) << zoom;
    }
    EXPECT_EQ(defaults->getMaxDistance(), 3000);
    EXPECT_EQ(defaults->getDeviation(), 3);
    // Loading even an empty file changes the deviation: a camera that was only constructed has 4,
    // a loaded one 3.
    EXPECT_EQ(CCameraExtChase(nullptr).getDeviation(), 4);
}

TEST_F(CameraExtChaseTest, TheRenderViewNeedsBothBodiesAndRestartsWithTheSwitcher)
{
    CTestRenderTable table;
    camera->update(0.02f);
    table.copy(followed);
    // The table holds the followed body but not the chased one, so the view keeps its starting
    // height of 400.
    const SViewState unchanged = camera->getRenderView(table);
    EXPECT_EQ(unchanged.position[1], 400);
    table.copy(chased);
    const SViewState& render = camera->getRenderView(table);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(render.position[i], camera->getBaseViewState().position[i], 1e-9);
    EXPECT_EQ(render.value, followed.getGID());

    // The manager restarts the follow through the chase camera's interface.
    chased.velocity[2] = 100;
    // Three smoothed steps bring the lead to about 0.047 degrees. The 0.8 found after the restart
    // can therefore come from the restart alone.
    for (int i = 0; i < 3; ++i)
        camera->update(0.02f);
    static_cast<IChaseCamera&>(*camera).restartFollow();
    EXPECT_TRUE(camera->getSimLead().restart);
    EXPECT_TRUE(camera->getRenderLead().restart);
    camera->update(0.02f);
    EXPECT_NEAR(std::fabs(camera->getSimLead().leadYaw), 0.8f, 1e-4);

    // Without the chased body nothing is computed.
    camera->setSecondTarget(nullptr);
    const double before = camera->getBaseViewState().position[0];
    // The body is moved 500 m so that an update which still computed the view would show in x.
    followed.place(-500, 100, 0);
    camera->update(0.02f);
    EXPECT_EQ(camera->getBaseViewState().position[0], before);
}
