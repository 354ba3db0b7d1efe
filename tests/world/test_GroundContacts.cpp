// Contacts of a body's downward vertices with the landscape surface.
#include "tests/collision/bodies/SolidTestHost.h"

#include "world/GroundContacts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
// Each test builds bodies in this one host and passes its landscape to collideWithGround, which
// fills the caller's array and returns the number of records written. A body has to be stepped
// once after it is placed before it can give any contacts.
class GroundContactsTest : public ::testing::Test
{
protected:
    MissionManagerSpace::DBLandscape* landscape() { return host.manager.getDBLandscape(); }
    CSolidHost host;
};
} // namespace

TEST_F(GroundContactsTest, TheBottomCornersOfABoxResting2CmDeepTouchTheGround)
{
    // Ground at 3.0 and a centre at 3.48 put the bottom corners, half a metre lower, at 2.98.
    // Gravity is off so that the step does not change this depth.
    landscape()->setFlatMap(3.0f, false);
    STextSolid<CSolidBody> box(host, cubeConfig("GravityK = 0\n"));
    const double at[3] = {1, 3.48, 2};
    box->setPosition(at);
    const float velocity[4] = {0.5f, 0, 0, 0};
    box->setVelocity(velocity);
    box.step();
    SContactPoint records[16];
    ASSERT_EQ(collideWithGround(box.body.get(), landscape(), records, 16), 4);
    for (int i = 0; i < 4; ++i)
    {
        const SContactPoint& r = records[i];
        // Contacts are measured against a level 5 cm above the ground: the point lies at 3.05, and
        // the depth is 3.05 - 2.98 = 0.07, not 0.02.
        EXPECT_NEAR(r.m_Point[1], 3.05, 1e-5);
        EXPECT_NEAR(r.m_fDepth, 0.07f, 1e-4f);
        EXPECT_NEAR(r.m_Normal[1], 1.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(r.m_Point[0] - 1), 0.5, 1e-4);
        EXPECT_FLOAT_EQ(r.m_OtherVelocity[0], 0.5f);
        // The box fills the hit side of the record, with its part and velocity; the ground is the
        // own side and has no part.
        EXPECT_EQ(r.m_pHitBody, box.body.get());
        EXPECT_NE(r.m_pHitPart, nullptr);
        EXPECT_EQ(r.m_pOwnPart, nullptr);
        EXPECT_EQ(r.m_uFlags, 0);
    }
    // The room of the caller's array is respected.
    EXPECT_EQ(collideWithGround(box.body.get(), landscape(), records, 2), 2);
}

TEST_F(GroundContactsTest, ABodyHighAboveOrNotYetSteppedGetsNone)
{
    landscape()->setFlatMap(0.0f, false);
    SContactPoint records[16];
    STextSolid<CSolidBody> fresh(host, cubeConfig("GravityK = 0\n"));
    EXPECT_EQ(collideWithGround(fresh.body.get(), landscape(), records, 16), 0);
    STextSolid<CSolidBody> high(host, cubeConfig("GravityK = 0\n"), 0x1100);
    const double at[3] = {0, 4.9, 0};
    high->setPosition(at);
    high.step();
    EXPECT_EQ(collideWithGround(high.body.get(), landscape(), records, 16), 0);
    // This body is stepped but its configuration has no cube, so there are no vertices to test.
    STextSolid<CSolidBody> shapeless(host, "GravityK = 0\n", 0x1200);
    shapeless.step();
    EXPECT_EQ(collideWithGround(shapeless.body.get(), landscape(), records, 16), 0);
}

TEST_F(GroundContactsTest, OnASlopeTheRecordsCarryTheSurfaceNormal)
{
    std::string error;
    ASSERT_TRUE(landscape()->loadMap(GAME_TEST_FILE("/slope.landscape"), error)) << error;
    STextSolid<CSolidBody> box(host, cubeConfig("GravityK = 0\n"));
    const double at[3] = {-5, 0.9, 5};
    box->setPosition(at);
    box.step();
    SContactPoint records[16];
    const int count = collideWithGround(box.body.get(), landscape(), records, 16);
    ASSERT_GT(count, 0);
    // 1 m per 10 m along x: the normal leans back against the rise.
    EXPECT_NEAR(records[0].m_Normal[0], -0.1f / std::sqrt(1.01f), 1e-5f);
    // A rise of 0.1 gives the direction (-0.1, 1, 0), whose length is sqrt(1.01).
    EXPECT_NEAR(records[0].m_Normal[1], 1.0f / std::sqrt(1.01f), 1e-5f);
}
