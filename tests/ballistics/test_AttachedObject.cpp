// Stores on carriers: the pose, the release and the store's arguments.
#include "StoreTestSupport.h"

#include "ballistics/AttachedObject.h"
#include "ballistics/ClusterBallistics.h"

#include "objects/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;
using namespace StoreNames;
using namespace StoreTest;

namespace
{
// The frame's rows from the quaternion, as the body's transform reads it.
void rowsOf(const float q[4], float m[9])
{
    // m holds the body axes as rows: x in 0 to 2, y in 3 to 5 and z in 6 to 8.
    quaternionToRotation3f(q, m);
}
} // namespace

TEST(AttachedObject, TheOrientationOfADirectionIsAUnitFrameAlongItEvenStraightUpOrDown)
{
    // The lengths differ on purpose, since the direction need not be normalised. Straight up and
    // down are the edge cases: a vertical direction has no horizontal part to level the frame by,
    // so only a sound frame is asked for there and not where y points.
    struct SCase
    {
        const char* what;
        float direction[3];
        float roll;
        bool levelUp; // y stays in the vertical plane, pointing up
    } cases[] = {
        {"level ahead", {1, 0, 0}, 0, true},
        {"level, unnormalised", {0, 0, -5}, 0, true},
        {"climbing", {1, 1, 0}, 0, true},
        {"straight up", {0, 1, 0}, 0, false},
        {"straight down", {0, -3, 0}, 0, false},
        {"rolled", {1, 0, 0}, 0.5f, false},
    };
    for (const SCase& c : cases)
    {
        float q[4];
        orientationFromDirection(c.direction, c.roll, q);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f) << c.what;
        float m[9];
        rowsOf(q, m);
        const float n = std::sqrt(c.direction[0] * c.direction[0] + c.direction[1] * c.direction[1] +
                                  c.direction[2] * c.direction[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(m[i], c.direction[i] / n, 1e-5f) << c.what << " x along the direction";
        // Right-handed and orthonormal.
        const float z[3] = {m[1] * m[5] - m[2] * m[4], m[2] * m[3] - m[0] * m[5], m[0] * m[4] - m[1] * m[3]};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(z[i], m[6 + i], 1e-5f) << c.what;
        // The climb at 45 degrees sets the bound: y then rises by cos 45 = 0.7071, just above 0.7.
        // The level cases give 1.
        if (c.levelUp)
            EXPECT_GT(m[4], 0.7f) << c.what << " y up";
    }
    // The roll turns y towards z.
    const float ahead[3] = {1, 0, 0};
    float q[4], m[9];
    // With x ahead, a roll of 0.5 rad takes y from (0, 1, 0) to about (0, 0.878, 0.479). A roll
    // the other way would make the last part negative.
    orientationFromDirection(ahead, 0.5f, q);
    rowsOf(q, m);
    EXPECT_NEAR(m[4], std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(m[5], std::sin(0.5f), 1e-5f);
}

TEST(AttachedObject, AStoreNeedsAnObjectNameAndRegistersPacketsOnlyToBeReplicated)
{
    SStoreFixture f;
    CFGREADER nameless;
    const char text[] = "class_name = CClusterBombPusher\n";
    nameless.ParseText(text, sizeof text - 1, "Nameless.txt");
    // Built directly and not through the fixture, so the object is still at hand after the failed
    // init and uninit can be called on it.
    CClusterBombPusher pusher(900 << 10, 0, &f.host);
    EXPECT_FALSE(pusher.init(&nameless, SObjectAttr{}));
    pusher.uninit();

    CClusterBombPusher* local = f.make<CClusterBombPusher>(kPusher);
    ASSERT_NE(local, nullptr);
    EXPECT_FALSE(local->processesNetwork());
    EXPECT_EQ(local->getHandlerCount(), 0u) << "no slots without ProcessNetwork";
    EXPECT_EQ(local->getThrustArg(), 50210);
    EXPECT_EQ(local->getFlameArg(), 101);
    EXPECT_EQ(local->getAttachLocksArg(), 503);
    EXPECT_EQ(local->getItemCount(), 0);

    CFGREADER networked;
    const char net[] = "object_name = Pusher\nProcessNetwork = true\nAttachLocksArg = 77\n";
    networked.ParseText(net, sizeof net - 1, "Networked.txt");
    CClusterBombPusher replicated(901 << 10, 0, &f.host);
    ASSERT_TRUE(replicated.init(&networked, SObjectAttr{}));
    EXPECT_GT(replicated.getHandlerCount(), 0u);
    // The key in the text decides the argument: 77 here, against 503 for the pusher above.
    EXPECT_EQ(replicated.getAttachLocksArg(), 77);
    replicated.uninit();
}

TEST(AttachedObject, OnThePylonTheLocksHoldTheStoreSitsAtItsOffsetAndReleaseFreesIt)
{
    SStoreFixture f;
    // Declared after the fixture and so destroyed before it, while the host it points to still
    // exists.
    CTestCarrier carrier(50 << 10, &f.host);
    CClusterBombPusher* store = f.make<CClusterBombPusher>(kPusher);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(carrier.hang(store));
    EXPECT_TRUE(store->isAttached());
    // 0 means that the locks hold the store; the released bomb at the end of this test reads 1.
    EXPECT_FLOAT_EQ(store->getAttachLocksValue(), 0.0f);

    const float offset[3] = {0.5f, -0.2f, 1.0f};
    store->setAttachOffset(offset);
    const float up[3] = {0, 1, 0};
    store->setAttachDirection(up, 0);
    SBodyRenderRecord record;
    store->fillChildRenderState(record);
    // On a carrier the record holds the attach offset as its position, and a mass of 0.
    EXPECT_DOUBLE_EQ(record.m_State.m_Position[2], 1.0);
    EXPECT_EQ(record.m_State.m_fMass, 0.0f);
    float m[9];
    quaternionToRotation3f(record.m_State.m_Orientation, m);
    // m[1] is the vertical part of the x axis, so the attach direction has turned the store's nose
    // straight up.
    EXPECT_NEAR(m[1], 1.0f, 1e-5f);

    // Argument 1 while the store is younger than a second, the locks with 0x201.
    f.run(store, 50);
    TAnimationVals args;
    store->collectArgValues(args);
    ASSERT_NE(findArg(args, kYoungStoreArg), nullptr);
    EXPECT_FLOAT_EQ(findArg(args, kYoungStoreArg)->m_fValue, 1.0f);
    ASSERT_NE(findArg(args, 503), nullptr);
    EXPECT_FLOAT_EQ(findArg(args, 503)->m_fValue, 0.0f);
    EXPECT_EQ(findArg(args, 503)->m_uFlags, 0x201);
    f.run(store, 1);
    // Cleared first, or findArg could answer with the value from the previous collection.
    args.clear();
    store->collectArgValues(args);
    EXPECT_FLOAT_EQ(findArg(args, kYoungStoreArg)->m_fValue, 0.0f) << "from tick 51";

    // The pusher never leaves its carrier; a plain store does.
    EXPECT_TRUE(store->detachFromCarrier());
    EXPECT_TRUE(store->isAttached());
    auto* bomb = f.make<CBallistics>(kBomb);
    EXPECT_FALSE(bomb->detachFromCarrier()) << "not on a carrier";
    ASSERT_TRUE(carrier.hang(bomb));
    EXPECT_TRUE(bomb->detachFromCarrier());
    EXPECT_FALSE(bomb->isAttached());
    EXPECT_EQ(bomb->getParent(), nullptr);
    EXPECT_FLOAT_EQ(bomb->getAttachLocksValue(), 1.0f);
}

TEST(AttachedObject, WithTheEngineOffTheThrustFadesOver8SecondsAndTheFlameGoesAtHalf)
{
    SStoreFixture f;
    CTestCarrier carrier(51 << 10, &f.host);
    CClusterBombPusher* store = f.make<CClusterBombPusher>(kPusher);
    ASSERT_TRUE(carrier.hang(store));
    store->setEngineOn(true);
    // The thrust is at 1 after a single step, while the flame climbs by 0.05 a step: 0.05 now and
    // 0.95 after 19 steps.
    f.run(store, 1);
    EXPECT_FLOAT_EQ(store->getThrustValue(), 1.0f);
    EXPECT_NEAR(store->getFlameValue(), 0.05f, 1e-6f);
    f.run(store, 18);
    EXPECT_NEAR(store->getFlameValue(), 0.95f, 1e-5f);
    // It cycles up to 1 and restarts at 0.1.
    bool restarted = false;
    // From 0.1 to 1 takes 18 steps of 0.05, so 40 steps are sure to include a restart. The value
    // before it is only held above 0.94, because the rounding of the added steps can bring the
    // restart one step early.
    for (int i = 0; i < 40; ++i)
    {
        const float before = store->getFlameValue();
        f.run(store, 1);
        EXPECT_LE(store->getFlameValue(), 1.0f + 1e-6f);
        if (store->getFlameValue() < before)
        {
            EXPECT_NEAR(store->getFlameValue(), 0.1f, 1e-6f);
            EXPECT_GT(before, 0.94f);
            restarted = true;
        }
    }
    EXPECT_TRUE(restarted);

    store->setEngineOn(false);
    // 8 s are 400 ticks, so the thrust loses 0.0025 a tick. After 199 it is 0.5025 and the flame
    // still burns; after 201 it is 0.4975, which is below half, and the flame is out.
    f.run(store, 199);
    EXPECT_GT(store->getThrustValue(), 0.5f);
    EXPECT_GT(store->getFlameValue(), 0.0f);
    f.run(store, 2);
    EXPECT_NEAR(store->getThrustValue(), 0.5f, 0.003f);
    EXPECT_FLOAT_EQ(store->getFlameValue(), 0.0f) << "the flame is gone at half thrust";
    // 401 ticks in all, one more than the fade needs: the thrust must stop at 0 and not go
    // negative.
    f.run(store, 200);
    EXPECT_FLOAT_EQ(store->getThrustValue(), 0.0f);

    store->setEngineOn(true);
    const double here[3] = {0, 0, 0};
    // The engine is still switched on here, so it is the stop that brings both values to 0, at
    // once and without the fade.
    store->stop(here, 1);
    f.run(store, 1);
    EXPECT_FLOAT_EQ(store->getThrustValue(), 0.0f) << "a stopped store shows nothing";
    EXPECT_FLOAT_EQ(store->getFlameValue(), 0.0f);
}

TEST(AttachedObject, APusherWhoseCarrierWentIsRemovedOnItsNextStep)
{
    SStoreFixture f;
    CClusterBombPusher* store = f.make<CClusterBombPusher>(kPusher);
    {
        // The carrier lives only in this block, and the store outlives it. Its destruction at the
        // closing brace is the event under test.
        CTestCarrier carrier(52 << 10, &f.host);
        ASSERT_TRUE(carrier.hang(store));
        f.run(store, 3);
        EXPECT_FALSE(store->isMarkedForRemoval());
    }
    // The parent is already null before the store takes another step, so the step never reads a
    // carrier that is gone. The removal mark comes only with that step.
    EXPECT_EQ(store->getParent(), nullptr);
    f.run(store, 1);
    EXPECT_TRUE(store->isMarkedForRemoval());
}
