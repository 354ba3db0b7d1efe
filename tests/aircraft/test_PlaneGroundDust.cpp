// The dust and spray an aircraft raises on the ground: nothing in its first
// 3 s or while it rolls slowly on land, a dust cloud when it skids faster
// than 3 m/s, a spray on water at any speed, at most one a 0.2 s, each in
// the aircraft's name.
#include "PlaneTestHost.h"

#include "world/StaticEmitter.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
constexpr char kDust[] = "LuaScripts/WorldObjects/Emitters/DustBlow3.txt";
constexpr char kSpray[] = "LuaScripts/WorldObjects/Emitters/WaterSpray3.txt";

class PlaneGroundDustTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
    }
    // Ticks with the aircraft held sliding forward at speed (m/s).
    void slide(double speed, int ticks)
    {
        Kestrin::CDynamicBody* body = plane->getAeroplane()->getPointerToDynamicBody();
        for (int i = 0; i < ticks; ++i)
        {
            const double v[3] = {speed, 0, 0};
            body->setVelocity(v);
            plane->simulate(0.02f);
        }
    }
    size_t made(const char* path) const { return static_cast<size_t>(host.createdOf(path)); }
    CReports reports;
    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit"), false, 201};
};
} // namespace

TEST_F(PlaneGroundDustTest, ASkidOnLandRaisesDustAfterTheFirstSecondsAndAtMostEveryFifthOfASecond)
{
    slide(10, 140); // 2.8 s: too young
    EXPECT_EQ(made(kDust) + made(kSpray), 0u);
    slide(2, 20); // old enough, but rolling slowly
    EXPECT_EQ(made(kDust), 0u);
    slide(10, 1);
    ASSERT_EQ(made(kDust), 1u);
    EXPECT_EQ(made(kSpray), 0u);
    // The next cloud waits for the timer: more than 0.2 s.
    slide(10, 10);
    EXPECT_EQ(made(kDust), 1u);
    slide(10, 1);
    EXPECT_EQ(made(kDust), 2u);
    EXPECT_EQ(reports.texts.size(), 0u) << reports.texts.front();
}

TEST_F(PlaneGroundDustTest, OnWaterEvenASlowTouchThrowsSpray)
{
    plane->getTerrain(0)->setFlat(0, true);
    slide(1, 160);
    EXPECT_GE(made(kSpray), 1u);
    EXPECT_EQ(made(kDust), 0u);
}

TEST_F(PlaneGroundDustTest, TheCloudIsTheAircraftsAndStandsOnTheGroundBelowIt)
{
    // An emitter of the shipped configuration, as the simulation makes it.
    host.makers[kDust] = [this](int32_t gid) { return std::make_unique<CStaticEmitter>(gid, 0, &host); };
    host.setConfig(kDust, readFile(shippedData() / kDust).c_str());
    slide(12, 148);
    ASSERT_EQ(made(kDust), 0u);
    Kestrin::CDynamicBody* body = plane->getAeroplane()->getPointerToDynamicBody();
    const double below[3] = {body->getPosition()[0], body->getPosition()[1], body->getPosition()[2]};
    slide(12, 3);
    ASSERT_EQ(made(kDust), 1u);
    auto* emitter = dynamic_cast<CStaticEmitter*>(host.owned.back().get());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getAttr().m_CountryID, 201);
    EXPECT_EQ(emitter->getAttr().m_BelongsToID, plane->getGID());
    EXPECT_FLOAT_EQ(emitter->getDuration(), 1.0f);
    EXPECT_NEAR(emitter->getStaticTransform().matrix[12], below[0], 3 * 12 * 0.02 + 1e-9);
    // Held only along its path, the sliding aircraft drifts a little aside.
    EXPECT_NEAR(emitter->getStaticTransform().matrix[14], below[2], 0.01);
}
