/*
 * Drives the orbiting external camera in steps of 0.02 s around a hand-placed test body and
 * compares the eye, angles, distance, shake and point of interest with worked values. The fixture
 * builds a camera from a short config text and hands it the address of the world's axis map, so a
 * test steers by writing an axis between two updates. The target works the same way: a test moves
 * or changes it, and the next update takes that up.
 */
#include "CameraTestBodies.h"

#include "cameras/CameraExtFree.h"
#include "cameras/HeadShake.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
class CameraExtFreeTest : public ::testing::Test
{
protected:
    std::unique_ptr<CCameraExtFree> make(const std::string& text = "")
    {
        auto camera = std::make_unique<CCameraExtFree>(&world.manager);
        // The counter starts at zero for each test because gtest makes a new fixture object, so
        // the test name in the file name keeps the tests apart and the counter keeps apart the
        // cameras of one test.
        camera->loadConfig(
            writeCameraFile(std::string("orbit-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                std::to_string(++files),
                            text)
                .c_str());
        camera->setInputValues(&world.axes);
        return camera;
    }
    TVec3 centre() const { return toVec(target.getPosition()); }

    SCameraTestWorld world;
    CPosedTestBody target{0x500};
    int files = 0;
};
} // namespace

TEST_F(CameraExtFreeTest, YawTurnsForwardThroughTheWrap)
{
    auto camera = make("RotateInert = 0.05\n");
    camera->setTarget(&target);
    camera->setAngles(0, 6.2, 0, 0.1);
    camera->update(0.02f);
    // From 6.2 the short way to 0.1 leads up through 2 pi: 0.1 + 6.2831853 - 6.2 = 0.1831853, and
    // one step covers 0.05 of it, about 0.00916. The long way down would give a change of -0.305.
    EXPECT_NEAR(camera->getYaw() - 6.2, 0.05 * 0.1831853, 1e-6);
    EXPECT_NEAR(camera->getTargetYaw(), 0.1, 1e-12);
}

TEST_F(CameraExtFreeTest, TheDistanceNeverFallsBelowTheRadiusPlusThreeMetres)
{
    auto camera = make("MinDistanceToTarget = 1\nDefaultDistanceToTarget = 20\nMaxDistanceToTarget = 60\n");
    target.setRadiusOverride(0, 12.0f);
    camera->setTarget(&target);
    world.axes[3] = 1; // full speed in
    for (int i = 0; i < 5; ++i)
        camera->update(0.02f);
    // The configured minimum of 1 m loses against the radius: 12 + 3 = 15. The exact comparison
    // works because the distance is clamped to the limit rather than approached.
    EXPECT_DOUBLE_EQ(camera->getDistance(), 15.0);
    world.axes[3] = -1; // and out
    for (int i = 0; i < 10; ++i)
        camera->update(0.02f);
    EXPECT_DOUBLE_EQ(camera->getDistance(), 60.0);
    // The eye sits on the orbit's sphere.
    EXPECT_NEAR((toVec(camera->getBaseViewState().position) - centre()).length(), 60.0, 1e-6);
}

TEST_F(CameraExtFreeTest, TheShakeFollowsSpeedInsideTheDistanceWindow)
{
    const std::string shakes = "deviationangular { MaxDeviation = 0.1; Periods = 0.3, 0.1 }\n"
                               "deviationposition { MaxDeviation = 0.2; Periods = 0.5, 0.2 }\n"
                               "MaxDistanceToTarget = 500\n";
    target.velocity[0] = 3; // a level of 0.5 in the full window
    // Amplitudes after the same steps, relative to the full window.
    auto amplitudeAt = [&](double distance) {
        auto camera = make(shakes + "DefaultDistanceToTarget = " + std::to_string(distance) + "\n");
        camera->setTarget(&target);
        for (int i = 0; i < 30; ++i)
            camera->update(0.02f);
        EXPECT_NEAR(camera->getAngularShake()->getAmplitude(), camera->getPositionShake()->getAmplitude(), 1e-6);
        return camera->getAngularShake()->getAmplitude();
    };
    const float full = amplitudeAt(100);
    EXPECT_GT(full, 0.3f);
    EXPECT_FLOAT_EQ(amplitudeAt(50), full);
    EXPECT_FLOAT_EQ(amplitudeAt(160), full);
    EXPECT_EQ(amplitudeAt(10), 0.0f);
    EXPECT_EQ(amplitudeAt(200), 0.0f);
    // At 30 m the share is (0.033333 - 0.005) * 20 = 0.5667, between none at 10 m and the full
    // level at 50 m. Dividing by the full amplitude takes out the build-up over the 30 steps.
    EXPECT_NEAR(amplitudeAt(30) / full, (1.0 / 30 - 30.0 / 6000) * 20, 1e-4);

    // Without a target the shakes fade out.
    auto camera = make(shakes + "DefaultDistanceToTarget = 100\n");
    camera->setTarget(&target);
    for (int i = 0; i < 30; ++i)
        camera->update(0.02f);
    camera->setTarget(nullptr);
    for (int i = 0; i < 200; ++i)
        camera->update(0.02f);
    EXPECT_LT(camera->getAngularShake()->getAmplitude(), 1e-6f);
}

TEST_F(CameraExtFreeTest, ALiftedEyeStillLooksAtTheCentreAndHoldsThePitchAgainstTheGround)
{
    world.landscape.setFlatMap(100, false);
    auto camera = make("DefaultDistanceToTarget = 30\n");
    camera->setLandscape(&world.landscape);
    target.place(0, 102, 0);
    camera->setTarget(&target);
    // Looking up from below the target puts the eye under the ground.
    camera->setAngles(0.6, 0.3, 0.6, 0.3);
    // On the sphere the eye would be at about 102 - 30 * sin(0.6) = 85.1, below the ground at 100,
    // so it is lifted to 100 + 1.35.
    camera->update(0.02f);
    const SViewState& view = camera->getBaseViewState();
    EXPECT_TRUE(camera->isGroundLimited());
    EXPECT_NEAR(view.position[1], 101.35, 1e-9);
    // Lifting moves the eye off the orbit, so the direction has to be taken again from the lifted
    // eye to the centre, in the matrix as well as in the look vector.
    EXPECT_NEAR(angleBetween(viewForward(view), centre() - toVec(view.position)), 0, 1e-6);
    EXPECT_NEAR(angleBetween(toVec(view.lookVector), centre() - toVec(view.position)), 0, 1e-7);

    // Input pressing further toward the ground freezes the wanted pitch ...
    world.axes[0] = 0.5;
    camera->update(0.02f);
    EXPECT_DOUBLE_EQ(camera->getTargetPitch(), camera->getPitch());
    const double frozen = camera->getTargetPitch();
    camera->update(0.02f);
    EXPECT_NEAR(camera->getTargetPitch(), frozen, 0.01);
    EXPECT_LE(camera->getTargetPitch(), 0.6);
    // ... and input the other way acts.
    world.axes[0] = -0.5;
    const double before = camera->getTargetPitch();
    camera->update(0.02f);
    // Half an axis turns the wanted pitch by 0.75 in one step; an unfrozen push the other way
    // would have gone far outside the 0.01 allowed above.
    EXPECT_NEAR(camera->getTargetPitch(), before - 0.75, 1e-6);

    // Well above the ground nothing is limited.
    target.place(0, 400, 0);
    world.axes[0] = 0;
    camera->update(0.02f);
    EXPECT_FALSE(camera->isGroundLimited());
}

TEST_F(CameraExtFreeTest, ThePointOfInterestMarksItsHitAndRecentresTheOrbitThere)
{
    CWallPart wall(-5);
    target.parts.push_back(&wall);
    target.place(0, 500, 0);
    target.centreOfMass[1] = 2; // the orbit centre is 2 m above the position
    auto camera = make("DefaultDistanceToTarget = 40\nRotateInert = 1\n");
    camera->setTarget(&target);
    // The eye 40 m along -x, looking along +x at the wall 5 m before the centre.
    camera->update(0.02f);
    EXPECT_NEAR(camera->getBaseViewState().position[0], -40, 1e-6);

    camera->setPoiMode(true);
    camera->update(0.02f);
    EXPECT_EQ(world.host.poiMarker.state, POI_MARKER_FOUND);
    // The marker sits on the ray 2 m in front of the eye, at -40 + 2 = -38, while the point found
    // lies on the wall at -5.
    EXPECT_NEAR(world.host.poiMarker.position[0], -38, 1e-6);
    EXPECT_FLOAT_EQ(world.host.poiMarker.size, 0.01f);
    EXPECT_TRUE(camera->isPoiFound());
    EXPECT_NEAR(camera->getPoi()[0], -5, 1e-6);

    camera->setPoiMode(false);
    EXPECT_EQ(world.host.poiMarker.state, POI_MARKER_NONE);
    EXPECT_EQ(world.host.poiMarker.position[0], 0);
    // Releasing the mode takes the hit over at once, without an update: the distance becomes -5 -
    // (-40) = 35, so the eye keeps its place while the centre moves to the wall.
    EXPECT_NEAR(camera->getDistance(), 35, 1e-6);
    camera->update(0.02f);
    // The orbit centre is the wall's point now.
    const SViewState& view = camera->getBaseViewState();
    EXPECT_NEAR((toVec(view.position) - TVec3(-5, 502, 0)).length(), 35, 1e-4);
    EXPECT_NEAR(view.position[1] + view.lookVector[1], 502, 1e-4);
    EXPECT_NEAR(angleBetween(toVec(view.lookVector), TVec3(1, 0, 0)), 0, 1e-6);

    // Reset: back around the target.
    camera->resetPoi();
    camera->update(0.02f);
    EXPECT_NEAR(camera->getPoiLocal().length(), 0, 1e-4);
    EXPECT_NEAR((toVec(camera->getBaseViewState().position) - TVec3(0, 502, 0)).length(), camera->getDistance(), 1e-4);
}

TEST_F(CameraExtFreeTest, ReleasingThePointOfInterestModeWithoutAHitChangesNothingButTheMarker)
{
    CWallPart wall(1000); // beyond the 100 m ray
    target.parts.push_back(&wall);
    auto camera = make("DefaultDistanceToTarget = 40\n");
    camera->setTarget(&target);
    camera->update(0.02f);
    camera->setPoiMode(true);
    camera->update(0.02f);
    EXPECT_EQ(world.host.poiMarker.state, POI_MARKER_SEARCHING);
    EXPECT_FALSE(camera->isPoiFound());
    // At least one test of the wall shows that the ray was cast and missed, so the unchanged
    // values below are not due to a search that never ran.
    EXPECT_GT(wall.tests, 0);
    const double distance = camera->getDistance();
    const double pitch = camera->getPitch(), yaw = camera->getYaw();
    camera->setPoiMode(false);
    EXPECT_EQ(world.host.poiMarker.state, POI_MARKER_NONE);
    EXPECT_EQ(camera->getDistance(), distance);
    EXPECT_EQ(camera->getPitch(), pitch);
    EXPECT_EQ(camera->getYaw(), yaw);
    EXPECT_EQ(camera->getPoiLocal().length(), 0);

    // A target without collision parts leaves the marker alone.
    target.parts.clear();
    // Counting the writes also catches a write of the same state, which comparing the state would
    // not show.
    const int writes = world.host.poiMarkerWrites;
    camera->setPoiMode(true);
    camera->update(0.02f);
    EXPECT_EQ(world.host.poiMarkerWrites, writes);
}

TEST_F(CameraExtFreeTest, TheRenderSideFollowsThePublishedBlockAndTheRenderCopy)
{
    auto camera = make("DefaultDistanceToTarget = 50\nRotateInert = 1\n");
    CTestRenderTable table;
    target.place(100, 300, 0);
    camera->setTarget(&target);
    camera->activate();
    camera->update(0.02f);
    table.copy(target);
    const SViewState& render = camera->getRenderView(table);
    EXPECT_EQ(render.value, target.getGID());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(render.position[i], camera->getBaseViewState().position[i], 1e-9);
    // The simulation's getViewState is the orbit view of the published block.
    const SViewState& aux = camera->getViewState();
    EXPECT_EQ(aux.value, target.getGID());
    EXPECT_NEAR(aux.position[0], 50, 1e-6);
    EXPECT_EQ(camera->getBoundObjectId(), target.getGID());
    camera->setTarget(nullptr);
    // The binding is dropped by setTarget itself; no update comes between.
    EXPECT_EQ(camera->getBoundObjectId(), -1);
}
