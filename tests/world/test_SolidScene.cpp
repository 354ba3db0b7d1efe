// Solid bodies in a small world: a drop onto flat ground and onto water, a
// collision of two bodies, and the same scene stepped twice.
#include "SolidScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace SimulationSystem;

namespace
{
// The extra lines go last, so each one passed in has to bring its own line end.
std::string solidConfig(const std::string& extra = "")
{
    return std::string("collisionbody = ") + GAME_TEST_FILE("/cube.col") + "\nmass = 1000\n" + extra;
}

class SolidSceneTest : public ::testing::Test
{
protected:
    void SetUp() override { std::srand(7); }
    CSceneHost host;
};
} // namespace

TEST_F(SolidSceneTest, ABodyDroppedFromTenMetresSettlesOnTheGroundAndFreezes)
{
    host.manager.getDBLandscape()->setFlatMap(2.0f, false);
    CSolidScene scene(host);
    CSolidBody* body = scene.add(solidConfig(), 5, 12, -3);
    // The first step leaves the body exactly at its start height, so the loop below counts from
    // tick 2.
    scene.step();
    EXPECT_DOUBLE_EQ(body->getState().position[1], 12.0);
    int landed = -1, frozen = -1;
    double lowest = 100;
    // Stops at the freeze, or after 1200 ticks if the body never comes to rest.
    for (int tick = 2; tick <= 1200 && frozen < 0; ++tick)
    {
        scene.step();
        lowest = std::min(lowest, body->getState().position[1]);
        // Only the first contact is recorded. Falling 9.55 m, from 12 to 2.45, takes about 1.4 s,
        // or 70 ticks of 0.02 s.
        if (landed < 0 && scene.lastGroundContacts() > 0)
            landed = tick;
        if (body->isFrozen())
            frozen = tick;
    }
    // About 1.4 s of fall, then rest within a few seconds.
    EXPECT_NEAR(landed, 72, 6);
    ASSERT_GT(frozen, 0);
    const double y = body->getState().position[1];
    // It rests a few centimetres into the ground's contact skin and never
    // passed through it while the fall was caught.
    EXPECT_NEAR(y, 2.45, 0.1);
    // The ground is at 2 and the resting centre near 2.45, so a centre below 1.5 would be half a
    // metre under the surface.
    EXPECT_GT(lowest, 1.5);
    EXPECT_NEAR(body->getState().position[0], 5.0, 0.05);
    EXPECT_NEAR(body->getState().position[2], -3.0, 0.05);
    // Frozen: no motion however long it lies.
    scene.run(50);
    // Compared without tolerance, because a frozen body must not drift at all.
    EXPECT_EQ(body->getState().position[1], y);
    EXPECT_EQ(body->getState().velocity.length(), 0.0f);
}

TEST_F(SolidSceneTest, OnWaterABodyComesToRestAtTheWaterSurface)
{
    host.manager.getDBLandscape()->setFlatMap(-1.0f, true);
    CSolidScene scene(host);
    CSolidBody* body = scene.add(solidConfig(), 0, 9, 0);
    scene.run(600);
    EXPECT_TRUE(host.manager.getDBLandscape()->isWater(0, 0));
    EXPECT_TRUE(body->isFrozen());
    // The centre rests 0.45 above the surface, the same offset as on land.
    EXPECT_NEAR(body->getState().position[1], -1.0 + 0.45, 0.1);
}

TEST_F(SolidSceneTest, ABodyDroppedOnAnotherBouncesOffItAndComesToRestOnTop)
{
    host.manager.getDBLandscape()->setFlatMap(0.0f, false);
    CSolidScene scene(host);
    const std::string config = solidConfig("Rebound = 0.8\nFriction = 0.5\n");
    // Starts a centimetre above the resting height, so 60 ticks are enough to settle it before the
    // second body arrives.
    CSolidBody* lower = scene.add(config, 0, 0.46, 0);
    scene.run(60);
    CSolidBody* upper = scene.add(config, 0.1, 3, 0.05);
    bool touched = false, bounced = false;
    size_t mostPoints = 0;
    for (int tick = 0; tick < 600; ++tick)
    {
        scene.step();
        // Looked up afresh after every step, since the pair has no manifold while the bodies are
        // apart.
        const SContactManifold* manifold = scene.registry().findManifold(lower, upper);
        if (manifold)
        {
            touched = true;
            mostPoints = std::max(mostPoints, static_cast<size_t>(manifold->count));
        }
        // Upward speed counts as a bounce only after a contact. The flag stays set because the
        // manifold may be gone by the time the body rises.
        if (touched && upper->getState().velocity[1] > 0.5f)
            bounced = true;
    }
    EXPECT_TRUE(bounced);
    // The registry kept several resting points of the pair.
    EXPECT_GE(mostPoints, 3u);
    EXPECT_TRUE(lower->isFrozen());
    EXPECT_TRUE(upper->isFrozen());
    EXPECT_NEAR(upper->getState().position[1], lower->getState().position[1] + 1.0, 0.1);
    EXPECT_NEAR(upper->getState().position[0], lower->getState().position[0], 0.5);
}

TEST_F(SolidSceneTest, AFrictionalGroundStopsASlidingBodySooner)
{
    // Each call builds its own scene and starts the body at x = 0, so the returned x is the
    // distance slid.
    auto slide = [this](const char* friction) {
        host.manager.getDBLandscape()->setFlatMap(0.0f, false);
        CSolidScene scene(host);
        CSolidBody* body = scene.add(solidConfig(std::string("Friction = ") + friction + "\n"), 0, 0.46, 0);
        scene.run(100); // settled
        const float push[4] = {3, 0, 0, 0};
        // The body may have frozen while settling, and a frozen body does not move, so it is woken
        // before it gets its speed.
        body->unfreeze();
        body->setVelocity(push);
        scene.run(100);
        return body->getState().position[0];
    };
    const double slippery = slide("0.05"), rough = slide("0.9");
    EXPECT_GT(slippery, rough + 0.3);
    EXPECT_GT(rough, 0.0);
}

TEST_F(SolidSceneTest, TheSameSceneSteppedTwiceGivesTheSameStateHash)
{
    auto run = [this] {
        // Seeded again for each run, since the seed from SetUp would serve only the first one.
        std::srand(11);
        host.manager.getDBLandscape()->setFlatMap(0.0f, false);
        CSolidScene scene(host);
        // Neighbours are 0.7 and 0.3 apart sideways but 1.1 in height, so they start clear of each
        // other and collide on the way down.
        for (int i = 0; i < 6; ++i)
            scene.add(solidConfig(), i * 0.7, 1.0 + i * 1.1, i * 0.3);
        scene.run(300);
        return scene.stateHash();
    };
    const uint64_t first = run();
    EXPECT_EQ(run(), first);
}
