// The water contact of a dropped fuel tank, on a small owner that stands in
// for the drop tank: the in-water test, buoyancy, the first contact's
// damping, rebound and splash.
#include "tests/world/WorldTestHost.h"

#include "world/DropTankWater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace SimulationSystem;

namespace
{
// The drop tank as the water contact sees it.
class CTestDropTank : public CSolidBody
{
public:
    CTestDropTank(int32_t gid, uint32_t type, ISimulationHost* host) : CSolidBody(gid, type, host, 21) {}
    void updateWaterContact() { updateDropTankWaterContact(*this, *this, water); }
    SDropTankWater water;
};


class DropTankWaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.manager.getDBLandscape()->setFlatMap(0.0f, true);
        host.makers["splash.txt"] = [this](int32_t gid) -> std::unique_ptr<CGameObject> {
            return std::make_unique<CPlacedBody>(gid, &host, &splashes);
        };
    }
    // A tank stepped once at (0, y, 0) moving at vy, then its water step.
    std::unique_ptr<STextSolid<CTestDropTank>> drop(double y, float vy)
    {
        auto tank = std::make_unique<STextSolid<CTestDropTank>>(host, cubeConfig("GravityK = 0\n"), nextGid++);
        tank->body->water.splashScript = "splash.txt";
        tank->body->water.burning = 1;
        tank->body->water.fireIntensity = 0.7f;
        const float v[4] = {2, vy, 0, 0};
        (*tank)->setVelocity(v);
        const double at[3] = {0, y - vy * 0.02, 0};
        (*tank)->setPosition(at);
        tank->step();
        tank->body->updateWaterContact();
        return tank;
    }

    CWorldTestHost host;
    std::vector<std::array<double, 3>> splashes;
    int32_t nextGid = 0x1000;
};
} // namespace

TEST_F(DropTankWaterTest, BuoyancyGrowsWithTheDepthUpToItsCap)
{
    struct SCase
    {
        double y;
        bool inWater;
        float force;
    };
    const SCase cases[] = {{0.1, true, 0.05f * 5024.0001497268695f}, {0.2, false, 0.0f}, {-2.0, true, 0.3f * 5024.0001497268695f}};
    for (const SCase& c : cases)
    {
        auto tank = drop(c.y, 0.0f);
        EXPECT_EQ(tank->body->water.inWater != 0, c.inWater) << c.y;
        EXPECT_NEAR(tank->body->getState().force[1], c.force, 0.05f) << c.y;
        EXPECT_NEAR(tank->body->getState().position[1], c.y, 1e-4);
    }
    EXPECT_NEAR(0.05f * 5024.0001497268695f, 251.2f, 0.01f);
    EXPECT_NEAR(0.3f * 5024.0001497268695f, 1507.2f, 0.01f);
}

TEST_F(DropTankWaterTest, TheFirstContactPutsOutTheFireDampsAndReboundsAFastFall)
{
    struct SCase
    {
        float fall;
        float vertical; // after the first contact
        size_t splashes;
    };
    const SCase cases[] = {{-8.0f, 1.3f, 0}, {-3.0f, 0.0f, 0}, {-12.0f, 0.65f * 3.0f, 1}};
    for (const SCase& c : cases)
    {
        splashes.clear();
        auto tank = drop(-1.0, c.fall);
        CTestDropTank& t = *tank->body;
        EXPECT_TRUE(t.water.inWater);
        EXPECT_EQ(t.water.burning, 0);
        EXPECT_EQ(t.water.fireIntensity, 0.0f);
        EXPECT_NEAR(t.getState().velocity[1], c.vertical, 1e-4f) << c.fall;
        EXPECT_NEAR(t.getState().velocity[0], 0.65f * 2.0f, 1e-5f);
        ASSERT_EQ(splashes.size(), c.splashes) << c.fall;
        // Below the surface the splash stands on it.
        if (c.splashes)
            EXPECT_DOUBLE_EQ(splashes[0][1], 0.0);
        // A second tick in water damps nothing more.
        tank->step();
        const float before = t.getState().velocity[0];
        t.updateWaterContact();
        EXPECT_FLOAT_EQ(t.getState().velocity[0], before);
    }
}

TEST_F(DropTankWaterTest, DryLandAndATankUnderItsAircraftAreLeftAlone)
{
    host.manager.getDBLandscape()->setFlatMap(0.0f, false);
    auto dry = drop(-3.0, -12.0f);
    EXPECT_FALSE(dry->body->water.inWater);
    EXPECT_EQ(dry->body->water.burning, 1);
    EXPECT_TRUE(splashes.empty());
    EXPECT_NEAR(dry->body->getState().force[1], 0.0f, 1e-6f);

    // Hung under a parent over water: never tested.
    host.manager.getDBLandscape()->setFlatMap(0.0f, true);
    STextSolid<CTestDropTank> aircraft(host, cubeConfig("GravityK = 0\n"), 0x1900);
    dry->body->setParent(aircraft.body.get());
    dry->body->updateWaterContact();
    EXPECT_FALSE(dry->body->water.inWater);
    dry->body->clearParent();
    dry->body->updateWaterContact();
    EXPECT_TRUE(dry->body->water.inWater);
}
