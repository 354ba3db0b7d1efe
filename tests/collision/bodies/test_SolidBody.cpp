// The solid body: placement, motion and render state routed to its solid property.
#include "SolidTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;
using Collision::Vec3f;

namespace
{
constexpr float kPi = 3.14159265358979f;

class SolidBodyTest : public ::testing::Test
{
protected:
    CSolidHost host;
};
} // namespace

TEST_F(SolidBodyTest, APositionIsTheOriginBeforeTheFirstTickAndMovesByTheCentreOfMassAfter)
{
    STextSolid<CSolidBody> solid(host, "cog = 0, 1, 0\nGravityK = 0\n");
    EXPECT_EQ(solid->getCollisionGroup(), static_cast<uint32_t>(-97));
    const double at[3] = {1, 2, 3};
    solid->setPosition(at);
    EXPECT_EQ(solid->getState().position, Collision::Vec3d(1, 2, 3));
    solid.step();
    // Stepped once: the centre of mass (0, 1, 0) through the current axes.
    solid->setPosition(at);
    EXPECT_NEAR(solid->getState().position[1], 3.0, 1e-9);
    // Before the first tick the position was taken for the centre of mass;
    // from the next step on the body's origin is where it was placed.
    EXPECT_NEAR(solid->getWorldTransform()[13], 1.0, 1e-6);
    solid.step();
    EXPECT_NEAR(solid->getWorldTransform()[13], 2.0, 1e-6);
}

TEST_F(SolidBodyTest, AHeadingTurnsAboutTheVerticalAndAReplicaIgnoresMoves)
{
    STextSolid<CSolidBody> solid(host, "");
    const float angles[4] = {0.3f, kPi / 2, 0.2f, 0};
    solid->setOrientation(angles);
    const auto& r = solid->getState().orientation;
    EXPECT_NEAR(r.m[0][0], 0, 1e-6f);
    EXPECT_NEAR(r.m[0][2], 1, 1e-6f);
    EXPECT_NEAR(r.m[1][1], 1, 1e-6f);
    EXPECT_NEAR(r.m[2][0], -1, 1e-6f);

    const float offset[3] = {1, 2, 3};
    solid->moveBy(offset);
    EXPECT_EQ(solid->getState().position, Collision::Vec3d(1, 2, 3));
    STextSolid<CSolidBody> replica(host, "", 0x1100, true);
    replica->moveBy(offset);
    EXPECT_EQ(replica->getState().position, Collision::Vec3d());

    const float velocity[4] = {4, 5, 6, 0};
    solid->setVelocity(velocity);
    EXPECT_EQ(solid->getState().velocity, Vec3f(4, 5, 6));
}

TEST_F(SolidBodyTest, TheRenderRecordCarriesTheSolidStateWithTheSpinNegated)
{
    STextSolid<CSolidBody> solid(host, cubeConfig("mass = 300\nGravityK = 0\n"));
    solid.step(2);
    const float angles[4] = {0, kPi / 2, 0, 0};
    solid->setOrientation(angles);
    solid->getState().spin = Vec3f(0.1f, 0.2f, 0.3f);
    const float velocity[4] = {1, 0, 0, 0};
    solid->setVelocity(velocity);
    SBodyRenderRecord record;
    solid->fillRootRenderState(record);
    const SBodyState& s = record.m_State;
    EXPECT_FLOAT_EQ(s.m_AngularVelocity[0], -0.1f);
    EXPECT_FLOAT_EQ(s.m_AngularVelocity[2], -0.3f);
    EXPECT_FLOAT_EQ(s.m_Velocity[0], 1.0f);
    EXPECT_FLOAT_EQ(s.m_fMass, 300.0f);
    EXPECT_NEAR(s.m_Inertia[0], 50.0f, 0.01f);
    EXPECT_NEAR(s.m_Orientation[1], 0.70710678f, 1e-6f);
    EXPECT_NEAR(s.m_Orientation[3], 0.70710678f, 1e-6f);
    // The body's world matrix follows the solid state on its next step.
    solid.step();
    EXPECT_NEAR(solid->getWorldTransform()[2], 1.0, 1e-4);
    EXPECT_NEAR(solid->getVelocity()[0], 0.998f, 1e-5f);
}
