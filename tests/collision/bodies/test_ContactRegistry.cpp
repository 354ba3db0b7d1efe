// The body-pair contact registry: build-up, validation, pruning, output,
// the stale purge and forgetting removed bodies.
#include "SolidTestHost.h"

#include "collision/bodies/ContactRegistry.h"
#include "collision/ConvexSet.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace SimulationSystem;

namespace
{
class ContactRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::srand(5);
        lower.step(2);
        upper.step(2);
    }
    // A fresh record of upper touching lower at (x, 0, z), depth 0.01,
    // normal down out of upper.
    SContactPoint fresh(double x, double z, float speed = 0) const
    {
        SContactPoint c{};
        c.m_Point[0] = x;
        c.m_Point[2] = z;
        c.m_Normal[1] = -1;
        c.m_fDepth = 0.01f;
        c.m_OwnVelocity[0] = speed;
        c.m_pOwnPart = upper.body->getCollisionImage()->instance(0);
        c.m_pHitPart = lower.body->getCollisionImage()->instance(0);
        c.m_pHitBody = lower.body.get();
        return c;
    }
    // One step's merge of a single fresh record; the records it gives back.
    std::vector<SContactPoint> merge(const SContactPoint& record)
    {
        registry.nextTick();
        SContactPoint records[8] = {record};
        const int count = registry.mergeContacts(upper.body.get(), lower.body.get(), records, 1, 8);
        registry.purgeStale();
        return std::vector<SContactPoint>(records, records + count);
    }
    const SContactManifold* manifold() const { return registry.findManifold(lower.body.get(), upper.body.get()); }

    CSolidHost host;
    STextSolid<CSolidBody> lower{host, cubeConfig("GravityK = 0\n"), 0x1000};
    STextSolid<CSolidBody> upper{host, cubeConfig("GravityK = 0\n"), 0x1100};
    CContactRegistry registry;
};
} // namespace

TEST_F(ContactRegistryTest, OnePointATickJoinsUntilFiveAndKeptPointsComeBackAsFullWeight)
{
    const double corners[6][2] = {{0.4, 0.4}, {-0.4, 0.4}, {0.4, -0.4}, {-0.4, -0.4}, {0, 0}, {0.2, 0}};
    for (int tick = 0; tick < 6; ++tick)
    {
        const std::vector<SContactPoint> out = merge(fresh(corners[tick][0], corners[tick][1]));
        const int kept = std::min(tick + 1, 5);
        ASSERT_EQ(manifold()->count, kept);
        // The fresh record gave way to its kept point; the sixth stays fresh.
        ASSERT_EQ(out.size(), static_cast<size_t>(kept + (tick == 5 ? 1 : 0)));
        const SContactPoint& last = out.back();
        if (tick < 5)
        {
            EXPECT_EQ(last.m_uFlags, CONTACT_FULL_WEIGHT);
            EXPECT_EQ(last.m_pHitBody, lower.body.get());
            EXPECT_EQ(last.m_pOwnPart, upper.body->getCollisionImage()->instance(0));
            EXPECT_NEAR(last.m_fDepth, 0.01f, 1e-6f);
            EXPECT_NEAR(last.m_Normal[1], -1.0f, 1e-6f);
        }
    }
    // Both call orders find the one pair.
    EXPECT_EQ(registry.findManifold(upper.body.get(), lower.body.get()), manifold());
    EXPECT_EQ(registry.getPairCount(), 1u);
}

TEST_F(ContactRegistryTest, FastNearAndFlaggedCandidatesAreNotStored)
{
    struct SCase
    {
        const char* what;
        SContactPoint record;
    };
    SContactPoint flagged = fresh(0.3, 0.3);
    flagged.m_uFlags = CONTACT_FULL_WEIGHT;
    SContactPoint notStored = fresh(0.3, 0.3);
    notStored.m_uFlags = CONTACT_NOT_STORED;
    const SCase cases[] = {
        {"sliding past at 0.8", fresh(0.3, 0.3, 0.8f)},
        {"a record rebuilt from a kept point", flagged},
        {"marked as never stored", notStored},
        {"within 0.05 of a kept point", fresh(0.03, 0.02)},
    };
    merge(fresh(0, 0));
    ASSERT_EQ(manifold()->count, 1);
    for (const SCase& c : cases)
    {
        merge(c.record);
        EXPECT_EQ(manifold()->count, 1) << c.what;
    }
}

TEST_F(ContactRegistryTest, SeparatedOrSlidPointsAreDroppedWithTheirAnchors)
{
    Collision::CConvexInstance* part = upper.body->getCollisionImage()->instance(0);
    merge(fresh(0, 0));
    ASSERT_EQ(manifold()->count, 1);
    const int32_t anchor = manifold()->points[0].sides[0].anchorId;
    ASSERT_GE(anchor, 0);
    EXPECT_NE(part->findAnchor(anchor), nullptr);

    // The upper body rises 5 cm: its side of the point separated.
    const float up[3] = {0, 0.05f, 0};
    upper->moveBy(up);
    upper.step();
    merge(fresh(0.3, 0.3, 0.0f));
    for (int i = 0; i < manifold()->count; ++i)
        EXPECT_GT((manifold()->points[i].sides[0].currentPosition - Collision::Vec3d(0, 0.05, 0)).length(), 0.01);
    EXPECT_EQ(part->findAnchor(anchor), nullptr);

    // A point whose sides slid apart sideways more than they press goes too.
    const size_t before = static_cast<size_t>(manifold()->count);
    ASSERT_EQ(before, 1u); // the point at (0.3, 0.3)
    const float aside[3] = {0.1f, -0.05f, 0};
    upper->moveBy(aside);
    upper.step();
    SContactPoint far = fresh(-0.4, -0.4);
    far.m_OwnVelocity[0] = 0.9f; // not stored itself
    merge(far);
    EXPECT_EQ(manifold()->count, 0);
}

TEST_F(ContactRegistryTest, APairNotMergedIsEmptiedAndARemovedBodyForgetsItsPairs)
{
    merge(fresh(0, 0));
    merge(fresh(0.3, 0));
    ASSERT_EQ(manifold()->count, 2);
    // A step without a merge of the pair empties it; the entry stays.
    registry.nextTick();
    registry.purgeStale();
    ASSERT_NE(manifold(), nullptr);
    EXPECT_EQ(manifold()->count, 0);
    // Touching again builds it from scratch.
    merge(fresh(0.2, 0.2));
    EXPECT_EQ(manifold()->count, 1);
    // Removing either body erases the pair and its anchors.
    const int32_t anchor = manifold()->points[0].sides[0].anchorId;
    registry.onBodyRemoved(lower.body.get());
    EXPECT_EQ(manifold(), nullptr);
    EXPECT_EQ(registry.getPairCount(), 0u);
    EXPECT_EQ(upper.body->getCollisionImage()->instance(0)->findAnchor(anchor), nullptr);
}
