// Trash and debris pieces: configuration limits, the live budget, landing
// and removal, arguments, the clone state between peers and the split.
#include "SolidTestHost.h"

#include "tests/objects/ReplicationTestPeers.h"

#include "collision/bodies/SolidDebris.h"
#include "tests/support/AnimationArgs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace SimulationSystem;
using Collision::Vec3f;

namespace
{
// The configuration path of the pieces the tests build.
constexpr const char* kDebrisPath = "Solid.txt";

// The live count is static, so it carries over between tests in one process. A test that adjusts
// it by hand has to take the same amount off again before it ends.
class SolidDebrisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::srand(3);
        CSolidTrash::adjustLiveCount(-CSolidTrash::getLiveCount());
    }
    void TearDown() override { EXPECT_EQ(CSolidTrash::getLiveCount(), 0); }
    CSolidHost host;
};

using test_support::argValue;
} // namespace

TEST_F(SolidDebrisTest, TheConfigurationIsHeldToItsLimits)
{
    struct SCase
    {
        const char* text;
        int32_t images;
        float phase;       // -1: any band centre
        float durationLow; // after the random factor of 0.5 to 1
        float durationHigh;
        float delay;
    };
    // The rows also show the defaults: three images, a duration of 1 and a delay of 8. A count of
    // 0 becomes 1, a duration of 0 becomes 0.001 and one of 500 becomes 100, both before the
    // random factor; the delay is held between 0 and 120. With a single image the one band centre
    // is 0.5.
    const SCase cases[] = {
        {"ImagesCount = 1\n", 1, 0.5f, 0.5f, 1.0f, 8},
        {"ImagesCount = 0\nAnimDuration = 0\n", 1, 0.5f, 0.0005f, 0.001f, 8},
        {"AnimDuration = 500\nDestroyDelay = 200\n", 3, -1, 50, 100, 120},
        {"DestroyDelay = -4\nImagePhase = 0.7\n", 3, 0.7f, 0.5f, 1.0f, 0},
    };
    for (const SCase& c : cases)
    {
        STextSolid<CSolidTrash> piece(host, c.text);
        EXPECT_EQ(piece->getImagesCount(), c.images) << c.text;
        if (c.phase >= 0)
            EXPECT_FLOAT_EQ(piece->getImagePhase(), c.phase) << c.text;
        else
        {
            // With three images the band centres are 1/6, 1/2 and 5/6, so phase x 3 - 0.5 gives 0,
            // 1 or 2. The literal 3 fits because the one row that gets here has three images.
            const float band = piece->getImagePhase() * 3 - 0.5f;
            EXPECT_NEAR(band, std::round(band), 1e-5f) << c.text;
        }
        EXPECT_GE(piece->getAnimDuration(), c.durationLow) << c.text;
        EXPECT_LE(piece->getAnimDuration(), c.durationHigh) << c.text;
        EXPECT_FLOAT_EQ(piece->getDestroyDelay(), c.delay) << c.text;
    }
    STextSolid<CSolidTrash> still(host, "Spin = false\nCollide = true\n");
    EXPECT_EQ(still->getState().spin, Vec3f());
    EXPECT_EQ(still->getCollisionGroup(), static_cast<uint32_t>(TRASH_WIDE_COLLISION_GROUP));
    STextSolid<CSolidTrash> spinning(host, "");
    EXPECT_GT(spinning->getState().spin.length(), 0.0f);
    EXPECT_LE(std::fabs(spinning->getState().spin[0]), 3.1416f);
    EXPECT_EQ(spinning->getCollisionGroup(), TRASH_COLLISION_GROUP);
    EXPECT_EQ(spinning->getCollisionMask(), TRASH_COLLISION_MASK);
}

TEST_F(SolidDebrisTest, LivePiecesAreCountedAndTheBudgetIsFifty)
{
    {
        STextSolid<CSolidTrash> a(host, ""), b(host, "", 0x1100);
        EXPECT_EQ(CSolidTrash::getLiveCount(), 2);
        // Two live pieces and 47 make 49, the last count that leaves room; one more makes 50 and
        // closes the budget. The 48 added by hand come off before the pieces are destroyed, or 48
        // would remain in the count.
        CSolidTrash::adjustLiveCount(47);
        EXPECT_TRUE(CSolidTrash::canSpawnMore());
        CSolidTrash::adjustLiveCount(1);
        EXPECT_FALSE(CSolidTrash::canSpawnMore());
        CSolidTrash::adjustLiveCount(-48);
    }
    EXPECT_EQ(CSolidTrash::getLiveCount(), 0);
    CSolidTrash::adjustLiveCount(-5); // never below 0
    EXPECT_EQ(CSolidTrash::getLiveCount(), 0);
}

TEST_F(SolidDebrisTest, APieceRemovesItselfAfterItsDelayOnceItLands)
{
    STextSolid<CSolidTrash> piece(host, "DestroyDelay = 1\n");
    piece.step(3);
    SContactPoint ground{};
    ground.m_Normal[1] = -1;
    piece->onContact(ground);
    // The delay of 1 s is 50 ticks, counted from the tick of landing: 3 + 50 = 53.
    EXPECT_EQ(piece->getDestroyTick(), 3 + 50);
    // A second landing keeps the first schedule.
    piece.step(10);
    piece->onContact(ground);
    EXPECT_EQ(piece->getDestroyTick(), 53);
    // Brings the total to 53 steps, still one too few; the 54th marks the piece.
    piece.step(40);
    EXPECT_FALSE(piece->isMarkedForRemoval());
    piece.step(1);
    EXPECT_TRUE(piece->isMarkedForRemoval());

    // Touching a moving body schedules nothing; nearing the ground does (400 ticks).
    STextSolid<CSolidTrash> other(host, "", 0x1100), flying(host, "", 0x1200);
    SContactPoint onBody{};
    onBody.m_pHitBody = other.body.get();
    flying->onContact(onBody);
    EXPECT_EQ(flying->getDestroyTick(), 0);
    std::vector<SContactPoint> none;
    // Scheduling needs no contact record: the list stays empty. This piece has not been stepped,
    // so its schedule counts from tick 0 and equals the constant.
    flying->collectContacts(0.02f, none);
    EXPECT_EQ(flying->getDestroyTick(), kTrashGroundTicks);
    EXPECT_TRUE(none.empty());
}

TEST_F(SolidDebrisTest, TheAnimationRunsAndTheImageVariantIsShown)
{
    STextSolid<CSolidTrash> piece(host, "ImageArg = 12\nAnimArg = 13\nAnimDuration = 0.5\nImagePhase = 0.25\n");
    // 100 ticks are 2 s, while the random factor leaves a duration of at most 0.5 s, so the value
    // must stop at 1 and not start over.
    piece.step(100);
    TAnimationVals list;
    piece->collectArgValues(list);
    EXPECT_FLOAT_EQ(argValue(list, 12), 0.25f);
    EXPECT_FLOAT_EQ(argValue(list, 13), 1.0f); // ran to its end within 2 s
}

TEST_F(SolidDebrisTest, TheCloneStateGoesOnceToTheOtherPeerAndRoundTrips)
{
    CReplicationHost ownerHost, peerHost;
    CPacketRecorder wire;
    const std::string config = "networkclone = true\nGravityK = 0\nPartArg = 1, 40\nPartArg = 2, 41\n";
    STextSolid<CSolidDebris> owner(ownerHost, config, 0x3000);
    // The recorder has to be attached before the first step, because that is when the state is
    // sent.
    wire.attach(*owner.body);
    const double at[3] = {100.25, 20.5, -3.125};
    owner->setPosition(at);
    const float angles[4] = {0, 0.8f, 0, 0};
    owner->setOrientation(angles);
    const float velocity[4] = {400, -2.345f, 1.5f, 0};
    owner->setVelocity(velocity);
    TAnimationVals args;
    addAnimationVal(args, 40, 0.0f, 0);
    addAnimationVal(args, 41, 0.6f, 0);
    owner->setArgValues(args);
    owner.step(3);
    // Sent once, in the piece's first tick.
    const auto sent = wire.of(*owner.body, TRASH_SLOT_CLONE_STATE);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, -1);
    // 47 bytes: 39 that do not depend on the arguments and 4 for each of the two.
    EXPECT_EQ(sent[0].bytes.size(), 24u + 6u + 8u + 1u + 2u * 4u);

    STextSolid<CSolidDebris> replica(peerHost, config, 0x3000, true);
    CNetPacket packet = packetOf(sent[0].bytes);
    EXPECT_TRUE(replica->receiveCloneState(&packet));
    EXPECT_FALSE(replica->isNetReplica());
    EXPECT_TRUE(replica->hasReceivedState());
    const Collision::SRigidState& s = replica->getState();
    EXPECT_EQ(s.position, Collision::Vec3d(100.25, 20.5, -3.125));
    // Centimetres per second, truncated; 400 m/s is cut to 327.67.
    EXPECT_FLOAT_EQ(s.velocity[0], 327.67f);
    // -2.345 m/s travels as -234 cm/s, cut towards zero; rounding down would have given -2.35.
    EXPECT_FLOAT_EQ(s.velocity[1], -2.34f);
    EXPECT_FLOAT_EQ(s.velocity[2], 1.5f);
    // The orientation as it was sent (the piece had not turned yet).
    const Collision::Mat3f sentOrientation = Collision::headingMatrix(0.8f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(s.orientation.m[i][j], sentOrientation.m[i][j], 1e-4f);
    // The arguments arrive in sending order (last first), values to 1/65535.
    ASSERT_EQ(replica->getArgValues().size(), 2);
    EXPECT_EQ(replica->getArgValues()[0].m_iId, 41);
    EXPECT_NEAR(argValue(replica->getArgValues(), 41), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(argValue(replica->getArgValues(), 40), 0.0f);

    // A state cut short changes nothing.
    STextSolid<CSolidDebris> other(peerHost, config, 0x3100, true);
    // The cut falls in the last argument and leaves the 39 fixed bytes intact. The position must
    // still stay at zero, so nothing may be applied until the whole state has been read.
    std::vector<uint8_t> cut(sent[0].bytes.begin(), sent[0].bytes.end() - 3);
    CNetPacket shortPacket = packetOf(cut);
    other->receiveCloneState(&shortPacket);
    EXPECT_TRUE(other->isNetReplica());
    EXPECT_EQ(other->getState().position, Collision::Vec3d());
}

TEST_F(SolidDebrisTest, ASplitHandsEveryFurtherPartToANewPieceWithinTheBudget)
{
    // Id 7 owns three arguments. Argument 50 is taken by then, so the line for id 9 adds nothing
    // and four distinct arguments remain.
    const char* config = "PartArg = 7, 50\nPartArg = 7, 51\nPartArg = 7, 52\nPartArg = 8, 60\nPartArg = 9, 50\n";
    host.setConfig(kDebrisPath, config);
    host.makers[kDebrisPath] = [this](int32_t gid) { return std::make_unique<CSolidDebris>(gid, 77, &host); };
    STextSolid<CSolidDebris> piece(host, config);
    ASSERT_STREQ(piece->getConfigFileName(), kDebrisPath);
    // An id listed twice belongs to its first key.
    ASSERT_EQ(piece->getParts().at(7).size(), 3);
    EXPECT_EQ(piece->getParts().count(9), 0u);
    EXPECT_EQ(piece->getArgValues().size(), 4);
    EXPECT_FLOAT_EQ(piece->getTorqueLimit(), 40.0f);
    EXPECT_NEAR(piece->getSpinLimit(), 18.849556f, 1e-5f);

    const double at[3] = {5, 6, 7};
    piece->setPosition(at);
    // Sets the count to 49 with this piece included, which leaves room for exactly one more.
    CSolidTrash::adjustLiveCount(49 - CSolidTrash::getLiveCount());
    piece->split(7);
    // The first id stays here, the second makes the 50th piece, the third is dropped.
    ASSERT_EQ(host.owned.size(), 1u);
    auto* made = dynamic_cast<CSolidDebris*>(host.owned[0].get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getState().position, Collision::Vec3d(5, 6, 7));
    // Each piece holds 0 at the argument it took and 1 at the one the other took.
    EXPECT_FLOAT_EQ(argValue(made->getArgValues(), 51), 0.0f);
    EXPECT_FLOAT_EQ(argValue(made->getArgValues(), 50), 1.0f);
    EXPECT_FLOAT_EQ(argValue(piece->getArgValues(), 50), 0.0f);
    EXPECT_FLOAT_EQ(argValue(piece->getArgValues(), 51), 1.0f);
    EXPECT_TRUE(piece->isSplit());
    // A second split does nothing.
    piece->split(8);
    // Had the second split run, the first argument of id 8 would have become 0 here, as 50 did for
    // id 7.
    EXPECT_FLOAT_EQ(argValue(piece->getArgValues(), 60), 1.0f);
    EXPECT_EQ(host.owned.size(), 1u);
    // The host is a fixture member and outlives the test body, so the made piece has to go here to
    // leave the count. The 48 then taken off are what was added by hand: 49 less the one piece
    // already counted.
    host.removeObject(made);
    CSolidTrash::adjustLiveCount(-48);
}
