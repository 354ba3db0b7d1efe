// Batch debris and batch effects: tumbling pieces, pieces that settle on
// the ground, fireworks rockets and free effects, stepped by a real batch
// factory; and the launch operations of their owners.
#include "tests/world/ForestTestHost.h"

#include "world/BatchEffects.h"
#include "world/BatchTrash.h"

#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;
using namespace ForestNames;

namespace
{
class BatchDebrisTest : public ::testing::Test
{
protected:
    template <class T>
    T* make(const char* name, uint32_t size)
    {
        // The factory owns the item and hands out raw bytes; T must be the layout its handler
        // uses. A size the handler refuses gives null. The pointer goes stale when the item ends,
        // so the tests then ask alive() instead.
        return reinterpret_cast<T*>(host.factory->createItem(name, size));
    }
    // Looks the handler up by name and uses it unchecked, so the name must be one the host has
    // registered.
    int alive(const char* name) { return host.factory->getHandlerByName(name)->getItemCount(); }
    void step(int n = 1)
    {
        // Each batch step advances 0.02 s, the factor behind the step counts and velocities
        // expected below.
        for (int i = 0; i < n; ++i)
            host.stepBatches();
    }
    // The first row (x axis) of an item's orientation.
    static std::array<float, 3> xAxis(const float q[4])
    {
        float m[9];
        quaternionToRotation3f(q, m);
        return {m[0], m[1], m[2]};
    }
    static float speed(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

    CForestHost host;
};
} // namespace

TEST_F(BatchDebrisTest, TheHandlersReadTheirKeysAndKnowTheirTypes)
{
    auto* leaves = dynamic_cast<CBatchTrash*>(host.factory->getHandlerByName(kLeaves));
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->getTypeCode(), GOT_TRASH);
    EXPECT_FLOAT_EQ(leaves->getMass(), 0.05f);
    EXPECT_FLOAT_EQ(leaves->getTrashRadius(), 0.1f);
    EXPECT_FLOAT_EQ(leaves->getLifetime(), 1.5f);
    EXPECT_FLOAT_EQ(leaves->getHorizFriction(), 0.5f);
    EXPECT_EQ(leaves->getMaxItems(), kBatchPoolStride);
    auto* splinter = dynamic_cast<CBatchTrashAnimated*>(host.factory->getHandlerByName(kSplinter));
    ASSERT_NE(splinter, nullptr);
    EXPECT_EQ(splinter->getMaxItems(), 1024);
    // Four ranges with a step of 0.25 put the argument offsets at 0, 0.25, 0.5 and 0.75, chosen by
    // the item's range index.
    EXPECT_EQ(splinter->getRangeCount(), 4);
    EXPECT_FLOAT_EQ(splinter->getRangeStep(), 0.25f);
    EXPECT_EQ(splinter->getAnimation(), 1234);
    EXPECT_EQ(host.factory->getHandlerByName(kRocket)->getTypeCode(), GOT_ROCKET_FIREWORKS);
    auto* smoke = dynamic_cast<CBatchFreeEffect*>(host.factory->getHandlerByName(kSmoke));
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->getTypeCode(), GOT_FREEEFFECT);
    EXPECT_FLOAT_EQ(smoke->getDestroyDelay(), 0.5f);
    // Item sizes are checked at creation.
    EXPECT_EQ(host.factory->createItem(kLeaves, 104), nullptr);
    // The same 104 bytes refused for the leaves are accepted here, so the size check belongs to
    // each handler and not to the factory as a whole.
    EXPECT_NE(host.factory->createItem(kSplinter, 104), nullptr);

    // "Ranges" with three values keeps all four defaults.
    CFGREADER three;
    // The values differ from the defaults checked below, so a partly applied line would show up.
    const char text[] = "Ranges = 3, 0.5, 0.6\n";
    three.ParseText(text, sizeof text - 1, "Ranges.txt");
    const SArgumentRanges ranges = readArgumentRanges(&three);
    EXPECT_EQ(ranges.count, 1);
    EXPECT_FLOAT_EQ(ranges.start, 0.01f);
    EXPECT_FLOAT_EQ(ranges.end, 0.99f);
    EXPECT_FLOAT_EQ(ranges.step, 0.0f);
}

TEST_F(BatchDebrisTest, TumblingDebrisWaitsOneStepThenFallsWithDragAndLivesItsLifetime)
{
    auto* piece = make<SBatchTrashItem>(kLeaves, CBatchTrash::kItemSize);
    ASSERT_NE(piece, nullptr);
    // This mark makes the first step pass without moving the piece, which gives the owner's launch
    // values a step to settle in.
    EXPECT_EQ(piece->m_uFirstTick, 1);
    EXPECT_LE(speed(piece->m_Spin), 4.0f);
    const float* q = piece->m_Header.m_Quaternion;
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    piece->m_Header.m_Position[1] = 100;
    step();
    EXPECT_EQ(piece->m_Header.m_Position[1], 100.0);
    EXPECT_EQ(piece->m_Velocity[1], 0.0f);
    step();
    EXPECT_EQ(piece->m_Header.m_Position[1], 100.0); // moved by the velocity before the step
    // Starting at rest there is no drag yet, so one step adds gravity alone: -9.8 x 0.02 = -0.196
    // m/s.
    EXPECT_FLOAT_EQ(piece->m_Velocity[1], -9.8f * 0.02f);
    // Alive while age x dt <= 1.5 s: 75 updates, gone at the 76th.
    step(73);
    // The two single steps and these 73 make 75, an age of exactly 1.5 s, which still counts as
    // alive.
    EXPECT_EQ(alive(kLeaves), 1);
    step();
    EXPECT_EQ(alive(kLeaves), 0);

    // A massless piece drifts at its launch velocity.
    auto* drifting = make<SBatchTrashItem>(kDrifting, CBatchTrash::kItemSize);
    const float v[3] = {3, 1, 0};
    setTrashVelocity(reinterpret_cast<uint8_t*>(drifting), v, 0.0f);
    // One waiting step and ten moving ones, hence 10 x 0.02 x 3 = 0.6 m along x.
    step(11);
    EXPECT_NEAR(drifting->m_Header.m_Position[0], 10 * 0.02 * 3, 1e-6);
    EXPECT_NEAR(drifting->m_Header.m_Position[1], 10 * 0.02 * 1, 1e-6);
    // Neither gravity nor drag touches a piece without mass, so the velocity stays exactly as
    // launched.
    EXPECT_EQ(drifting->m_Velocity[1], 1.0f);

    // Drag that would turn the velocity round in one step stops the piece.
    auto* fast = make<SBatchTrashItem>(kLeaves, CBatchTrash::kItemSize);
    const float shot[3] = {1000, 0, 0};
    setTrashVelocity(reinterpret_cast<uint8_t*>(fast), shot, 0.0f);
    step(2);
    // The second step moves the piece by its old velocity, 1000 x 0.02 = 20 m, before drag is
    // applied. The whole vector is then zeroed, including what gravity would have added.
    EXPECT_NEAR(fast->m_Header.m_Position[0], 20.0, 1e-5);
    EXPECT_EQ(speed(fast->m_Velocity), 0.0f);
}

TEST_F(BatchDebrisTest, OwnersSetVelocityWithASpreadAndTheOrientationAlongADirection)
{
    auto* piece = reinterpret_cast<uint8_t*>(make<SBatchTrashItem>(kLeaves, CBatchTrash::kItemSize));
    const float v[3] = {10, 20, 30};
    // Repeated because the spread is random. Each call replaces the velocity; if calls added up,
    // the values would leave the band of 1 around v at once.
    for (int i = 0; i < 20; ++i)
    {
        setTrashVelocity(piece, v, 1.0f);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(reinterpret_cast<SBatchTrashItem*>(piece)->m_Velocity[k], v[k], 1.0f);
    }
    auto* header = reinterpret_cast<SBatchItemHeader*>(piece);
    const float before[4] = {header->m_Quaternion[0], header->m_Quaternion[1], header->m_Quaternion[2],
                             header->m_Quaternion[3]};
    // A vector this short has no usable direction: the call changes neither the orientation nor
    // the vector, which is not normalised either.
    float tiny[3] = {0, 0, 0.0005f};
    setTrashOrientation(piece, tiny, false);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(header->m_Quaternion[k], before[k]);
    EXPECT_EQ(tiny[2], 0.0005f);
    float along[3] = {0, 0, 2};
    setTrashOrientation(piece, along, false);
    EXPECT_EQ(along[2], 1.0f); // normalised in place
    const auto x = xAxis(header->m_Quaternion);
    EXPECT_NEAR(x[2], 1.0f, 1e-5f);
    float up[3] = {0, 5, 0};
    setTrashOrientation(piece, up, true); // a random roll keeps x
    // The roll turns the piece about its own x axis, so that axis still points along the direction
    // given, while the other two are left to chance.
    EXPECT_NEAR(xAxis(header->m_Quaternion)[1], 1.0f, 1e-5f);
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    setTrashOrientationFromMatrix(piece, identity);
    // The scalar part of the quaternion is stored last, so the identity matrix gives 1 at index 3.
    EXPECT_NEAR(header->m_Quaternion[3], 1.0f, 1e-6f);
}

// What a dispenser gives its submunitions: a place and a velocity.
TEST_F(BatchDebrisTest, TheMovingItemsTakeAStartPlaceAndVelocity)
{
    const double at[3] = {1, 2, 3};
    const float v[3] = {4, 5, 6};
    auto* piece = reinterpret_cast<uint8_t*>(make<SBatchTrashItem>(kLeaves, CBatchTrash::kItemSize));
    auto* splinter = reinterpret_cast<uint8_t*>(make<SBatchTrashAnimatedItem>(kSplinter, CBatchTrashAnimated::kItemSize));
    auto* rocket = reinterpret_cast<uint8_t*>(make<SBatchFireworksItem>(kRocket, CBatchRocketFireworks::kItemSize));
    for (uint8_t* item : {piece, splinter, rocket})
    {
        ASSERT_NE(item, nullptr);
        // This cast works for all three types because each item begins with its header, and
        // through the header the item finds its own handler.
        auto* header = reinterpret_cast<SBatchItemHeader*>(item);
        header->m_pHandler->setItemMotion(item, at, v);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(header->m_Position[k], at[k]) << header->m_pHandler->getClassName();
    }
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(reinterpret_cast<SBatchTrashItem*>(piece)->m_Velocity[k], v[k]);
        EXPECT_EQ(reinterpret_cast<SBatchTrashAnimatedItem*>(splinter)->m_Velocity[k], v[k]);
        EXPECT_EQ(reinterpret_cast<SBatchFireworksItem*>(rocket)->m_Velocity[k], v[k]);
        // The thrust is the unit vector of v. Its length is the root of 16 + 25 + 36 = 77, about
        // 8.775, so the first component is 4 / 8.775, about 0.456.
        EXPECT_NEAR(reinterpret_cast<SBatchFireworksItem*>(rocket)->m_Thrust[k], v[k] / speed(v), 1e-6f) << "along it";
    }
}

TEST_F(BatchDebrisTest, SettlingDebrisStopsOnTheGroundPlaysItsArgumentAndEnds)
{
    uint32_t& state = host.manager.getMission()->getPhysicsRandom();
    // Predicts the mission's next random state before the item is made. The unsigned arithmetic
    // wraps at 32 bits just as the generator does, and the check on state below shows that
    // creation draws exactly once.
    const uint32_t next = state * 1664525u + 1013904223u;
    auto* piece = make<SBatchTrashAnimatedItem>(kSplinter, CBatchTrashAnimated::kItemSize);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->m_iRangeIndex, static_cast<int32_t>(next % 4));
    EXPECT_EQ(state, next);
    // Overrides the random range so that the argument value checked below is known: index 3 adds 3
    // x 0.25 = 0.75.
    piece->m_iRangeIndex = 3;
    piece->m_Header.m_Position[1] = 1.0;
    const float down[3] = {0, -10, 0};
    setTrashVelocity(reinterpret_cast<uint8_t*>(piece), down, 0.0f);
    step();
    EXPECT_EQ(piece->m_Header.m_Position[1], 1.0) << "the first step does not move it";
    // A step that ends below the ground + 0.1 from above it moves on; the
    // next, from below, sets it on the ground + 0.1 and stops it.
    int steps = 1, below = 0;
    // The limit of 20 steps turns a piece that does not stop into a failed assertion instead of an
    // endless loop.
    while (!piece->m_uStopped && steps < 20)
    {
        // Counts the steps that begin below the resting height. The lift alone is the limit here
        // because the ground lies at height 0.
        below += piece->m_Header.m_Position[1] < CBatchTrashAnimated::kGroundLift;
        step();
        ++steps;
    }
    ASSERT_TRUE(piece->m_uStopped);
    EXPECT_EQ(below, 1);
    EXPECT_NEAR(piece->m_Header.m_Position[1], CBatchTrashAnimated::kGroundLift, 1e-6);
    step(20);
    EXPECT_NEAR(piece->m_Header.m_Position[1], CBatchTrashAnimated::kGroundLift, 1e-6);
    // Both argument slots: 255 x (0.1 + 0.1 x min(age / 0.5, 1) + 3 x 0.25).
    EXPECT_EQ(piece->m_Header.m_auArgNumber[0], 1234);
    EXPECT_EQ(piece->m_Header.m_auArgNumber[1], 1234);
    // By now the age has passed 0.5 s, so the ramp is at its end: 0.1 + 0.1 + 0.75 = 0.95, and 255
    // x 0.95 = 242.25 is cut to 242.
    EXPECT_EQ(piece->m_Header.m_auArgValue[0], static_cast<uint8_t>(255.0f * (0.2f + 0.75f)));

    // Slower than 0.1 m/s after its first 0.1 s it stops where it is.
    auto* slow = make<SBatchTrashAnimatedItem>(kSplinter, CBatchTrashAnimated::kItemSize);
    slow->m_Header.m_Position[1] = 5.0;
    const float creep[3] = {0.05f, 0, 0};
    setTrashVelocity(reinterpret_cast<uint8_t*>(slow), creep, 0.0f);
    // Seven steps are 0.14 s, just past the 0.1 s during which a slow piece is left moving.
    step(7);
    EXPECT_TRUE(slow->m_uStopped);
    EXPECT_EQ(speed(slow->m_Velocity), 0.0f);
    const double x = slow->m_Header.m_Position[0];
    step(5);
    EXPECT_EQ(slow->m_Header.m_Position[0], x);
    // Still 5 m up: stopping for lack of speed does not need the ground and does not drop the
    // piece onto it.
    EXPECT_EQ(slow->m_Header.m_Position[1], 5.0);
    // It ends when its age reaches 3 s.
    step(200);
    // Covers both splinters, as the older one has passed its 3 s too.
    EXPECT_EQ(alive(kSplinter), 0);
}

TEST_F(BatchDebrisTest, ARocketFasterThanItsFirstThrustStepThrustsSlowerOnesCoast)
{
    struct SCase
    {
        float speed;
        bool thrusts;
    };
    // One thrust step adds 3 m/s, so the launch speed must exceed 3. The middle case sits exactly
    // on the limit and coasts.
    for (const SCase& c : {SCase{5, true}, SCase{3, false}, SCase{0, false}})
    {
        SCOPED_TRACE(c.speed);
        auto* rocket = reinterpret_cast<uint8_t*>(make<SBatchFireworksItem>(kRocket, CBatchRocketFireworks::kItemSize));
        ASSERT_NE(rocket, nullptr);
        const float v[4] = {c.speed, 0, 0, 0};
        // With no thrust direction given, the rocket thrusts along its launch velocity.
        CBatchRocketFireworks::launchItem(rocket, v, 0, nullptr);
        auto* item = reinterpret_cast<SBatchFireworksItem*>(rocket);
        for (int i = 1; i <= 90; ++i)
        {
            step();
            if (c.thrusts)
            {
                // Unlike the debris, a rocket changes speed on its very first step. Gravity does
                // not act while it thrusts, so y stays exactly 0; after 90 steps x has reached 5 +
                // 270 = 275 m/s.
                ASSERT_NEAR(item->m_Velocity[0], c.speed + 3.0f * i, 1e-3f) << i;
                ASSERT_EQ(item->m_Velocity[1], 0.0f);
            }
            else
            {
                // A coasting rocket has no drag: x keeps its launch speed exactly while gravity
                // alone builds up y.
                ASSERT_EQ(item->m_Velocity[0], c.speed);
                ASSERT_NEAR(item->m_Velocity[1], -9.8f * 0.02f * i, 1e-4f);
            }
        }
        EXPECT_EQ(item->m_Header.m_auArgNumber[0], CBatchRocketFireworks::kFlickerArgument);
        EXPECT_EQ(item->m_Header.m_auArgNumber[1], 50210);
        // At 90 steps of r = 1.8 s: (1.8 - 1.8) / 1.8 -> 0.
        EXPECT_EQ(item->m_Header.m_auArgValue[1], 0);
        if (c.thrusts)
            EXPECT_NEAR(xAxis(item->m_Header.m_Quaternion)[0], 1.0f, 1e-5f);
        // Altogether 110 steps or 2.2 s, past the rocket's life of 2 s, so each case ends its
        // rocket before the next one starts.
        step(20);
    }
    EXPECT_EQ(alive(kRocket), 0); // 2 s each
}

TEST_F(BatchDebrisTest, TheSmokeArgumentFadesAndAHeldRocketKeepsItsLaunchOrientation)
{
    auto* rocket = reinterpret_cast<uint8_t*>(make<SBatchFireworksItem>(kRocket, CBatchRocketFireworks::kItemSize));
    const float v[4] = {0, 10, 0, 0};
    CBatchRocketFireworks::launchItem(rocket, v, 0, nullptr);
    step();
    auto* item = reinterpret_cast<SBatchFireworksItem*>(rocket);
    // (1.8 - 0.02) / 1.8 x 255, rounded.
    EXPECT_EQ(item->m_Header.m_auArgValue[1], 252);
    EXPECT_EQ(item->m_Header.m_auArgValue[0], 26); // (1 mod 230) + 25

    auto* held = reinterpret_cast<uint8_t*>(make<SBatchFireworksItem>(kSteady, CBatchRocketFireworks::kItemSize));
    const float side[4] = {10, 0, 0, 0};
    const float thrust[3] = {0, 1, 0};
    // The velocity points sideways and the thrust upwards, so the two possible sources of the
    // orientation can be told apart; the next check shows that the velocity sets it.
    CBatchRocketFireworks::launchItem(held, side, 0, thrust);
    auto* heldItem = reinterpret_cast<SBatchFireworksItem*>(held);
    EXPECT_NEAR(xAxis(heldItem->m_Header.m_Quaternion)[0], 1.0f, 1e-5f);
    step(10);
    EXPECT_GT(heldItem->m_Velocity[1], 15.0f); // thrust upwards
    // By now the upward speed exceeds the 10 m/s it was launched with along x. An orientation that
    // followed the velocity would have tilted far from the x axis.
    EXPECT_NEAR(xAxis(heldItem->m_Header.m_Quaternion)[0], 1.0f, 1e-5f);
}

TEST_F(BatchDebrisTest, AFreeEffectLivesUntilReleasedThenForItsDelay)
{
    auto* smoke = make<SBatchFreeEffectItem>(kSmoke, CBatchFreeEffect::kItemSize);
    auto* puff = make<SBatchFreeEffectItem>(kPuff, CBatchFreeEffect::kItemSize);
    ASSERT_NE(smoke, nullptr);
    EXPECT_FLOAT_EQ(smoke->m_fDestroyDelay, 0.5f);
    EXPECT_FLOAT_EQ(smoke->m_fInitDestroyDelay, 2.0f);
    // Ten seconds, far longer than either of the smoke's delays of 0.5 s and 2 s, so no delay runs
    // before the release.
    step(500);
    EXPECT_EQ(alive(kSmoke), 1);
    EXPECT_EQ(alive(kPuff), 1);
    puff->m_uReleased = 1;
    // A single step is enough for the puff, which has no delay to wait out once it is released.
    step();
    EXPECT_EQ(alive(kPuff), 0);
    smoke->m_uReleased = 1;
    // 25 steps are exactly the 0.5 s delay and the effect still lives. The two further steps bring
    // it to 0.54 s, clear of rounding at the limit.
    step(25);
    EXPECT_EQ(alive(kSmoke), 1);
    step(2);
    EXPECT_EQ(alive(kSmoke), 0);
}
