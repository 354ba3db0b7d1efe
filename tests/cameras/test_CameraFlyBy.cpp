/*
 * Checks a camera that plants its eye at a spot ahead of a moving target and looks back at the
 * target from there, and a second view that watches from the edge of the map. A test gives the
 * target a place and a speed, and the first update after setTarget chooses the spot from them;
 * later updates keep it until the target is too far away. The map-limit view shares the fixture
 * but takes its eye from the target's position and adds a drift that fades with the world clock.
 */
#include "CameraTestBodies.h"

#include "cameras/CameraFlyBy.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
class CameraFlyByTest : public ::testing::Test
{
protected:
    template <class TCamera = CCameraFlyBy>
    std::unique_ptr<TCamera> make(const std::string& text = "")
    {
        auto camera = std::make_unique<TCamera>(&world.manager);
        camera->loadConfig(writeCameraFile("flyby-" + std::to_string(++files), text).c_str());
        camera->setInputValues(&world.axes);
        return camera;
    }
    // The spot's direction from the target in the target's frame.
    TVec3 spotInTargetFrame(const CCameraFlyBy& camera) const
    {
        const double* m = target.getWorldTransform();
        // Component 0 is ahead of the target, 1 above it and 2 to its side, whichever way the
        // target is turned.
        return toFrame(axesOf(m), camera.getCameraPosition() - translationOf(m));
    }
    void fly(float speed)
    {
        // The velocity is taken from the heading at the time of the call, so a turned target has
        // to be placed first.
        const TVec3 forward = target.forward();
        for (int i = 0; i < 3; ++i)
            target.velocity[i] = static_cast<float>(forward[i] * speed);
    }

    SCameraTestWorld world;
    CPosedTestBody target{0x700};
    int files = 0;
};
} // namespace

TEST_F(CameraFlyByTest, ThePlacementDistanceGrowsWithSpeedBetweenFifteenMetresAndTheDefault)
{
    auto camera = make();
    struct SCase
    {
        float speed;
        float distance;
    };
    // The distance is 4 times the speed, held between 15 and 400: 50 gives 200, 2 gives 8 and is
    // raised to 15, 200 gives 800 and is cut to 400, and 100 meets the cap exactly.
    for (const SCase& c : {SCase{50, 200}, SCase{2, 15}, SCase{200, 400}, SCase{0, 15}, SCase{100, 400}})
        EXPECT_FLOAT_EQ(camera->getPlacementDistance(c.speed), c.distance) << c.speed;
}

TEST_F(CameraFlyByTest, TheSpotLiesAheadAboveAndToTheSideAndMovesWhenTheTargetIsFarFromIt)
{
    target.place(1000, 2000, -3000, 0.7);
    fly(50);
    auto camera = make();
    camera->setTarget(&target);
    camera->activate();
    camera->update(0.02f);
    const TVec3 local = spotInTargetFrame(*camera);
    EXPECT_NEAR(local.length(), 200, 1e-3);
    EXPECT_GT(local[0], 0);
    EXPECT_GT(local[1], 0);
    EXPECT_GT(local[2], 0);
    EXPECT_FALSE(camera->isPlacementNeeded());
    const TVec3 spot = camera->getCameraPosition();
    // The view looks from the spot at the target.
    EXPECT_NEAR(angleBetween(viewForward(camera->getBaseViewState()), toVec(target.getPosition()) - spot), 0, 1e-6);

    // 399 m away the spot stays; beyond 400 m a new one is chosen.
    const TVec3 ahead = target.forward();
    // Puts the target so that the spot is straight ahead at the given distance. The heading stays
    // 0.7, so only the distance can cause a new placement.
    auto moveTo = [&](double distance) {
        const TVec3 p = spot - ahead * distance;
        target.place(p[0], p[1], p[2], 0.7);
    };
    moveTo(399);
    camera->update(0.02f);
    EXPECT_EQ(camera->getCameraPosition(), spot);
    moveTo(401);
    camera->update(0.02f);
    EXPECT_NE(camera->getCameraPosition(), spot);
    EXPECT_NEAR(spotInTargetFrame(*camera).length(), 200, 1e-3);
}

TEST_F(CameraFlyByTest, TheForwardWeightDecidesHowFarAheadTheSpotLies)
{
    struct SCase
    {
        float speed;
        double distance;
        double minimumForwardShare;
    };
    // Slow: weight 2 against side and up weights of 0.1 to 1; fast: 80.
    for (const SCase& c : {SCase{2, 15, 2 / std::sqrt(6.0)}, SCase{200, 400, 80 / std::sqrt(6402.0)}})
        for (int draw = 0; draw < 20; ++draw)
        {
            fly(c.speed);
            auto camera = make();
            camera->setTarget(&target);
            camera->update(0.02f);
            const TVec3 local = spotInTargetFrame(*camera);
            EXPECT_NEAR(local.length(), c.distance, 1e-3);
            // The share is smallest when side and up both weigh 1: 2 / sqrt(4 + 1 + 1) = 0.816 for
            // the slow case, 80 / sqrt(6400 + 1 + 1) = 0.9998 for the fast one. The weights vary
            // from draw to draw, so the bound is tried on 20 new cameras.
            EXPECT_GE(local[0] / local.length(), c.minimumForwardShare - 1e-9) << c.speed;
            EXPECT_GT(local[1], 0);
            EXPECT_GT(local[2], 0);
        }
}

TEST_F(CameraFlyByTest, TheLookOffsetFadesInOverTheSecondAfterAPlacement)
{
    fly(50);
    auto camera = make("deviationangular { MaxDeviation = 0.05; Periods = 0.3, 0.1 }\n");
    camera->setTarget(&target);
    camera->update(0.02f);
    EXPECT_EQ(camera->getFadeIn(), 0.0f);
    for (float offset : camera->getPublishedParams().lookOffset)
        EXPECT_EQ(offset, 0.0f);
    for (int i = 0; i < 25; ++i)
        camera->update(0.02f);
    // 25 steps of 0.02 s give 0.5; the 40 after them would reach 1.3, and the fade stops at 1.
    EXPECT_NEAR(camera->getFadeIn(), 0.5f, 1e-5);
    for (int i = 0; i < 40; ++i)
        camera->update(0.02f);
    EXPECT_EQ(camera->getFadeIn(), 1.0f);
}

TEST_F(CameraFlyByTest, AFlyByFromAnotherViewStartsAtThatViewLiftedOutOfTheGround)
{
    world.landscape.setFlatMap(50, false);
    auto camera = make();
    camera->setLandscape(&world.landscape);
    camera->setTarget(&target);
    target.place(30, 60, 0);
    SViewState from;
    from.position[0] = 10;
    from.position[1] = 50.5;
    from.position[2] = 0;
    // The lift to 50 + 1.35 happens inside this call, before an update, so the landscape has to be
    // set by now.
    camera->setViewState(from);
    EXPECT_DOUBLE_EQ(camera->getCameraPosition()[1], 51.35);
    camera->update(0.02f);
    // The target is about 22 m away, so the update keeps the handed spot and places none of its
    // own.
    EXPECT_EQ(camera->getCameraPosition(), TVec3(10, 51.35, 0));
    EXPECT_NEAR(camera->getBaseViewState().position[1], 51.35, 1e-12);
}

TEST_F(CameraFlyByTest, TheMapLimitViewWatchesFromTheEdgeOfTheMap)
{
    world.landscape.setFlatMap(100, false);
    world.landscape.setMapLimits(-10000, -10000, 10000, 10000);
    target.place(15000, 100.5, 2500);
    target.velocity[0] = 100;
    auto camera = make<CCameraMapLimit>();
    camera->setLandscape(&world.landscape);
    camera->setTarget(&target);
    camera->activate();
    world.time.clock.advance(20); // the drift has faded
    camera->update(0.02f);
    const SViewState& view = camera->getBaseViewState();
    // x is cut from 15000 to the limit of 10000, z is inside and stays, and the height of 100.5 is
    // raised to 1.35 above the ground at 100.
    EXPECT_DOUBLE_EQ(view.position[0], 10000);
    EXPECT_DOUBLE_EQ(view.position[2], 2500);
    EXPECT_NEAR(view.position[1], 101.35, 1e-9);
    EXPECT_NEAR(angleBetween(viewForward(view), toVec(target.getPosition()) - toVec(view.position)), 0, 1e-6);
    EXPECT_EQ(camera->getCameraPosition(), TVec3()); // it never places a spot

    // Right at an activation the eye still carries the drift.
    camera->activate();
    for (int i = 0; i < 5; ++i)
        camera->update(0.02f);
    // The drift grows by 100 * 0.02 = 2 m a step, so it is 10 m after five; the clock stands still
    // here and nothing fades. The eye shows only four of these steps: 10000 + 8.
    EXPECT_NEAR(camera->getDrift()[0], 10, 1e-4);
    // The view of a step is made before that step's drift is added.
    EXPECT_NEAR(camera->getBaseViewState().position[0], 10008, 1e-4);

    // Inside the map the eye is the target's own position (lifted).
    target.place(500, 90, 500);
    world.time.clock.advance(20);
    camera->update(0.02f);
    EXPECT_DOUBLE_EQ(camera->getBaseViewState().position[0], 500);
    EXPECT_NEAR(camera->getBaseViewState().position[1], 101.35, 1e-9);
}

TEST_F(CameraFlyByTest, TheRenderViewFollowsThePublishedSpot)
{
    fly(50);
    auto camera = make();
    CTestRenderTable table;
    camera->setTarget(&target);
    camera->update(0.02f);
    // Without a copy of the target the render view gives the default height of 400, although the
    // spot is already chosen.
    EXPECT_EQ(camera->getRenderView(table).position[1], 400); // no render copy yet
    table.copy(target);
    const SViewState& render = camera->getRenderView(table);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(render.position[i], camera->getCameraPosition()[i], 1e-9);
    EXPECT_EQ(render.value, target.getGID());
    EXPECT_EQ(CCameraFlyBy(nullptr, CAMERA_PADLOCK).getCameraType(), CAMERA_PADLOCK);
}
