// The falling debris objects: the tumbling piece with air drag that goes
// after two seconds, and the settling piece that plays its argument.
#include "tests/collision/bodies/SolidTestHost.h"

#include "world/Trash.h"

#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override { host.manager.createMission(); }
    CSolidHost host;
};
} // namespace

TEST_F(TrashTest, ATumblingPieceFallsWithDragAndGoesOnTheTickItPassesTwoSeconds)
{
    STextSolid<CTrash> piece(host, "");
    EXPECT_EQ(piece->getType(), GOT_TRASH);
    const float* q = piece->getTrashOrientation();
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    const float* spin = piece->getSpin();
    EXPECT_LE(std::sqrt(spin[0] * spin[0] + spin[1] * spin[1] + spin[2] * spin[2]), 4.0f);
    const double at[3] = {1, 100, 2};
    piece->setPosition(at);
    const float still[4] = {0, 0, 0, 0};
    piece->launch(still, 0.0f);
    piece.step();
    // At rest with mass 0.1 it falls 9.8 x dt² / 2 in its first tick.
    EXPECT_NEAR(piece->getTrashPosition()[1], 100.0 - 9.8 * 0.02 * 0.02 / 2, 1e-9);
    EXPECT_NEAR(piece->getTrashVelocity()[1], -9.8f * 0.02f, 1e-6f);
    SBodyRenderRecord record;
    piece->fillRootRenderState(record);
    EXPECT_EQ(record.m_State.m_Position[0], 1.0);
    EXPECT_EQ(record.m_State.m_AngularVelocity[0], 0.0f);
    for (int tick = 2; tick <= 100; ++tick)
    {
        piece.step();
        ASSERT_FALSE(piece->isMarkedForRemoval()) << tick;
    }
    piece.step(); // 101 x 0.02 > 2
    EXPECT_TRUE(piece->isMarkedForRemoval());
    piece->markForRemoval(false);

    // Launched: the velocity with a spread; drag slows a fast piece.
    STextSolid<CTrash> fast(host, "", 0x1400);
    const float v[4] = {50, 0, 0, 0};
    fast->launch(v, 2.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(fast->getTrashVelocity()[i], v[i], 2.0f);
    const float before = fast->getTrashVelocity()[0];
    fast.step();
    // k = -0.08478 |v|²: a = k / 0.1 along the motion.
    EXPECT_LT(fast->getTrashVelocity()[0], before - 30.0f);
    EXPECT_GT(fast->getTrashVelocity()[0], 0.0f);
}

TEST_F(TrashTest, ASettlingPieceRunsItsRangeAndStopsWhenSlowOrOnTheGround)
{
    host.manager.getMission()->getPhysicsRandom() = 0; // the next draw, 1013904223, is 3 modulo 4
    STextSolid<CTrashAnimated> piece(host, "LiveTime = 1\nAnimationTime = 0.5\nAnimation = 77\nRanges = 4, 0.1, 0.2, 0.25\n");
    EXPECT_EQ(piece->getRangeCount(), 4);
    EXPECT_EQ(piece->getRangeIndex(), 3);
    EXPECT_FLOAT_EQ(piece->getArgumentValue(), 0.1f + 0.75f);
    const double at[3] = {0, 5, 0};
    piece->setPosition(at);
    const float creep[4] = {0.05f, 0, 0, 0};
    piece->setVelocity(creep);
    TAnimationVals args;
    for (int i = 0; i < 10; ++i)
        piece.step();
    EXPECT_TRUE(piece->isStopped());
    EXPECT_EQ(piece->getTrashVelocity()[0], 0.0f);
    const float x = piece->getTrashPosition()[0];
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 0.05f * 0.02f * 8);
    piece.step(5);
    EXPECT_EQ(piece->getTrashPosition()[0], x);
    EXPECT_EQ(piece->getTrashPosition()[1], 5.0f); // no gravity
    // Past its animation time the value stays at rangeEnd + 0.75.
    piece->collectArgValues(args);
    ASSERT_GE(args.size(), 1);
    EXPECT_EQ(args[args.size() - 1].m_iId, 77);
    EXPECT_FLOAT_EQ(args[args.size() - 1].m_fValue, 0.1f + (0.2f - 0.1f) * 0.6f + 0.75f);
    piece.step(20);
    EXPECT_FLOAT_EQ(piece->getArgumentValue(), 0.2f + 0.75f);
    SBodyRenderRecord record;
    piece->fillRootRenderState(record);
    EXPECT_EQ(record.m_State.m_Orientation[0], 1.0f); // a half turn about x
    EXPECT_EQ(record.m_State.m_Orientation[3], 0.0f);
    EXPECT_FALSE(piece->isMarkedForRemoval());
    piece.step(25); // past its second of life
    EXPECT_TRUE(piece->isMarkedForRemoval());
    piece->markForRemoval(false);

    // Thrown down at the flat ground: held 0.5 m above it, it slides to a halt.
    STextSolid<CTrashAnimated> thrown(host, "", 0x1400);
    EXPECT_EQ(thrown->getRangeCount(), 1);
    EXPECT_FLOAT_EQ(thrown->getRangeStart(), 0.01f);
    const double high[3] = {0, 2, 0};
    thrown->setPosition(high);
    const float down[4] = {3, -3, 0, 0};
    thrown->setVelocity(down);
    // The friction is quadratic: below 0.1 m/s after some 25 s.
    int ticks = 0;
    for (; ticks < 2000 && !thrown->isStopped(); ++ticks)
        thrown.step();
    EXPECT_GT(ticks, 1000);
    EXPECT_TRUE(thrown->isStopped());
    EXPECT_NEAR(thrown->getTrashPosition()[1], CTrashAnimated::kGroundLift, 1e-5f);
}
