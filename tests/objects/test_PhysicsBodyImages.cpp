#include "BodyTestHost.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
class PhysicsBodyImagesTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
    CImageLibraryDouble library;
};

class CRestingBody : public CPhysicsBody
{
public:
    using CPhysicsBody::CPhysicsBody;
    bool checkAtRest(float) override
    {
        restTicks.push_back(getBodyTicks());
        return false;
    }
    std::vector<int32_t> restTicks;
};
} // namespace

TEST_F(PhysicsBodyImagesTest, NoImageGivesTheNoneAnswers)
{
    STextBody b(host, "");
    EXPECT_FLOAT_EQ(b.body.getRadius(false), 0.5f);
    EXPECT_FLOAT_EQ(b.body.getRadius(true), 0.5f);
    float centre[3] = {9, 9, 9};
    b.body.getBoundsCenter(true, centre);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(b.body.getVisualParts(), nullptr);
    EXPECT_EQ(b.body.getHitParts(), nullptr);
    b.body.setAnimation(12345);
    EXPECT_EQ(b.body.getAnimation(), 12345u);
    EXPECT_TRUE(library.shapes.applied.empty());
}

TEST_F(PhysicsBodyImagesTest, RadiusCentreAndPartsChooseTheImage)
{
    CPartDouble hullPart, hitPart;
    {
        STextBody b(host, "collisionbody = a.col\nhitbody = b.col");
        ASSERT_EQ(library.images.size(), 2u);
        CImageDouble& collision = *library.images[0];
        CImageDouble& hit = *library.images[1];
        collision.radius = 4;
        collision.center[1] = 1;
        collision.parts = {&hullPart};
        hit.radius = 6;
        hit.center[1] = 2;
        hit.parts = {&hitPart};
        EXPECT_FLOAT_EQ(b.body.getRadius(false), 4);
        EXPECT_FLOAT_EQ(b.body.getRadius(true), 6);
        EXPECT_FLOAT_EQ(b.body.getVisualRadius(), 4);
        float centre[3];
        b.body.getBoundsCenter(false, centre);
        EXPECT_FLOAT_EQ(centre[1], 1);
        b.body.getBoundsCenter(true, centre);
        EXPECT_FLOAT_EQ(centre[1], 2);
        EXPECT_EQ(b.body.getVisualParts()->at(0), &hullPart);
        EXPECT_EQ(b.body.getHitParts()->at(0), &hitPart);

        // A positive override wins; zero or negative leaves the image's.
        b.body.setRadiusOverride(1, 9);
        EXPECT_FLOAT_EQ(b.body.getRadius(true), 9);
        EXPECT_FLOAT_EQ(b.body.getRadius(false), 4);
        b.body.setRadiusOverride(0, 0);
        EXPECT_FLOAT_EQ(b.body.getRadius(false), 4);
        b.body.setRadiusOverride(0, 5);
        EXPECT_FLOAT_EQ(b.body.getVisualRadius(), 5);
    }
    {
        // Without a hit image the hit questions go to the collision image.
        STextBody b(host, "collisionbody = a.col");
        CImageDouble& collision = *library.images.back();
        collision.center[0] = 3;
        collision.parts = {&hullPart};
        float centre[3];
        b.body.getBoundsCenter(true, centre);
        EXPECT_FLOAT_EQ(centre[0], 3);
        EXPECT_EQ(b.body.getHitParts()->at(0), &hullPart);
        EXPECT_FLOAT_EQ(b.body.getRadius(true), 2);
    }
}

TEST_F(PhysicsBodyImagesTest, SetAnimationAppliesTheAnimationOnAChangeOnly)
{
    const auto* run = reinterpret_cast<const Collision::CAnimation*>(&library);
    library.shapes.animations[55] = run;
    STextBody b(host, "collisionbody = a.col");
    CImageDouble* image = library.images[0].get();
    b.body.setAnimation(0); // the default: no change
    EXPECT_TRUE(library.shapes.applied.empty());
    b.body.setAnimation(55);
    b.body.setAnimation(55);
    ASSERT_EQ(library.shapes.applied.size(), 1u);
    EXPECT_EQ(library.shapes.applied[0].first, image);
    EXPECT_EQ(library.shapes.applied[0].second, run);
    // An id the shape set lacks resets the parts; 0 is the default again.
    b.body.setAnimation(56);
    b.body.setAnimation(0);
    ASSERT_EQ(library.shapes.applied.size(), 3u);
    EXPECT_EQ(library.shapes.applied[1].second, nullptr);
    EXPECT_EQ(b.body.getAnimation(), kDefaultAnimationId);
    b.body.simulate(0.02f);
    EXPECT_EQ(b.body.getWriteRecord().m_uAnimation, kDefaultAnimationId);
}

TEST_F(PhysicsBodyImagesTest, ArgumentsMoveAttachSiteConvexesBetweenFullUpdatesAndSitesFollow)
{
    CPartDouble turret;
    library.shapes.parts["turret"] = &turret;
    CConvexDouble siteConvex, plain, still;
    siteConvex.attachSite = true;
    siteConvex.arguments = {{7, 2}};
    plain.arguments = {{7, 0}, {8, 1}};
    still.animated = false;
    still.arguments = {{7, 0}};
    STextBody b(host, "collisionbody = a.col\nCollisionUpdateDelay = 0.5\n"
                      "attach 1 { position = 0, 1, 0\n convex = turret }");
    ASSERT_EQ(b.body.getCollisionUpdateDelay(), 25);
    CImageDouble& image = *library.images[0];
    image.convexes = {&siteConvex, &plain, &still};
    const int resetsAfterInit = image.resets;

    // Ticks until the one after a full update, so the next ones are partial.
    int guard = 0;
    while (!b.body.isCollisionUpdateTick() && guard++ < 30)
        b.body.simulate(0.02f);
    ASSERT_LT(guard, 30);
    const int changesBefore = image.changes;
    b.body.addPendingArg(9, 1.0f, 0); // used by none
    b.body.addPendingArg(7, 0.5f, 0);
    turret.animated[12] = 4;
    b.body.simulate(0.02f);
    ASSERT_FALSE(b.body.isCollisionUpdateTick());
    ASSERT_EQ(siteConvex.sets.size(), 1u);
    EXPECT_EQ(siteConvex.sets[0].id, 7);
    EXPECT_FLOAT_EQ(siteConvex.sets[0].value, 0.5f);
    EXPECT_EQ(siteConvex.sets[0].part, 2);
    EXPECT_TRUE(plain.sets.empty());
    EXPECT_TRUE(still.sets.empty());
    EXPECT_EQ(image.resets, resetsAfterInit + 1);
    EXPECT_EQ(image.changes, changesBefore);
    // The site follows its part.
    EXPECT_NEAR(b.body.getAttachSites().at(1).m_CurrentTransform[12], 4, 1e-9);

    // The same value, or one within the threshold, moves nothing.
    b.body.addPendingArg(9, 1.0f, 0);
    b.body.addPendingArg(7, 0.5005f, 0);
    b.body.simulate(0.02f);
    EXPECT_EQ(siteConvex.sets.size(), 1u);
    EXPECT_EQ(image.resets, resetsAfterInit + 1);

    // On the next full-update tick every bound part moves and the image is
    // marked changed.
    guard = 0;
    while (guard++ < 30)
    {
        b.body.addPendingArg(9, 1.0f, 0);
        b.body.addPendingArg(7, 0.75f, 0);
        b.body.simulate(0.02f);
        if (b.body.isCollisionUpdateTick())
            break;
        EXPECT_TRUE(plain.sets.empty());
    }
    ASSERT_LT(guard, 30);
    ASSERT_EQ(plain.sets.size(), 1u);
    EXPECT_EQ(plain.sets[0].part, 0);
    EXPECT_FLOAT_EQ(plain.sets[0].value, 0.75f);
    EXPECT_EQ(image.changes, changesBefore + 1);
}

TEST_F(PhysicsBodyImagesTest, FullUpdateAppliesTheCurrentArgumentsToTheHitImage)
{
    CConvexDouble hitConvex;
    hitConvex.arguments = {{3, 1}};
    STextBody b(host, "collisionbody = a.col\nhitbody = b.col\nCollisionUpdateDelay = 0.5");
    CImageDouble& hit = *library.images[1];
    hit.convexes = {&hitConvex};
    // A first tick fills the current record; a full update on it has no
    // arguments to apply.
    b.body.addPendingArg(3, 0.26f, 0);
    b.body.simulate(0.02f);
    b.body.rotateRenderRecords();
    EXPECT_TRUE(hitConvex.sets.empty());
    const int changesBefore = hit.changes;
    int fullTicks = 0;
    for (int i = 0; i < 60; ++i)
    {
        b.body.addPendingArg(3, 0.25f + 0.01f * static_cast<float>(i % 2), 0);
        b.body.simulate(0.02f);
        b.body.rotateRenderRecords();
        if (b.body.isCollisionUpdateTick())
        {
            ++fullTicks;
            // The record current during the step held the previous tick's value.
            ASSERT_FALSE(hitConvex.sets.empty());
            EXPECT_FLOAT_EQ(hitConvex.sets.back().value, 0.25f + 0.01f * static_cast<float>((i + 1) % 2));
        }
    }
    // Two or three full updates in 60 ticks of 25; each marks the hit image
    // changed and moves its part.
    EXPECT_GE(fullTicks, 2);
    EXPECT_EQ(hit.changes - changesBefore, fullTicks);
    EXPECT_EQ(static_cast<int>(hitConvex.sets.size()), fullTicks);
}

TEST_F(PhysicsBodyImagesTest, RestCheckRunsOnEveryFifthTickOfALocalBody)
{
    CFGREADER reader;
    CRestingBody local(0x1000, 1, &host, 12);
    local.init(&reader, {});
    CRestingBody copy(0x1001, 1, &host, 12);
    copy.setNetReplica();
    copy.init(&reader, {});
    for (int i = 0; i < 12; ++i)
    {
        local.simulate(0.02f);
        copy.simulate(0.02f);
    }
    EXPECT_EQ(local.restTicks, (std::vector<int32_t>{5, 10}));
    EXPECT_TRUE(copy.restTicks.empty());
    local.uninit();
    copy.uninit();
}

TEST_F(PhysicsBodyImagesTest, OwnMassQueriesAndTheGridEntry)
{
    STextBody b(host, "");
    SBodyRenderRecord& record = b.body.getWriteRecord();
    record.m_State.m_fMass = 42;
    record.m_State.m_CenterOfMass[1] = 3;
    record.m_State.m_Inertia[2] = 7;
    b.body.rotateRenderRecords();
    EXPECT_FLOAT_EQ(b.body.getMassOf(), 42);
    EXPECT_FLOAT_EQ(b.body.getCenterOfMassOf()[1], 3);
    EXPECT_FLOAT_EQ(b.body.getInertiaOf()[2], 7);
    const auto* entry = static_cast<const uint8_t*>(b.body.getGridEntry());
    for (size_t i = 0; i < CPhysicsBody::kGridEntrySize; ++i)
        EXPECT_EQ(entry[i], 0) << i;
}
