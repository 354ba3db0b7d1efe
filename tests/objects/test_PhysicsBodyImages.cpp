#include "BodyTestHost.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
class PhysicsBodyImagesTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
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
}

TEST_F(PhysicsBodyImagesTest, RadiusCentreAndPartsChooseTheImage)
{
    // A box of half extent h has the radius h x sqrt(3).
    const double k = 1 / std::sqrt(3.0);
    const std::string hull = shape_files::boxPath(0, 1, 0, 4 * k, 4 * k, 4 * k, "hull");
    const std::string core = shape_files::boxPath(0, 2, 0, 6 * k, 6 * k, 6 * k, "core");
    {
        const std::string config = "collisionbody = " + hull + "\nhitbody = " + core;
        STextBody b(host, config.c_str());
        EXPECT_NEAR(b.body.getRadius(false), 4, 1e-5);
        EXPECT_NEAR(b.body.getRadius(true), 6, 1e-5);
        EXPECT_NEAR(b.body.getVisualRadius(), 4, 1e-5);
        float centre[3];
        b.body.getBoundsCenter(false, centre);
        EXPECT_NEAR(centre[1], 1, 1e-5);
        b.body.getBoundsCenter(true, centre);
        EXPECT_NEAR(centre[1], 2, 1e-5);
        ASSERT_EQ(b.body.getVisualParts()->size(), 1u);
        EXPECT_EQ(b.body.getVisualParts()->at(0)->getConvex()->getName(), "hull");
        EXPECT_EQ(b.body.getHitParts()->at(0)->getConvex()->getName(), "core");

        // A positive override wins; zero or negative leaves the image's.
        b.body.setRadiusOverride(1, 9);
        EXPECT_FLOAT_EQ(b.body.getRadius(true), 9);
        EXPECT_NEAR(b.body.getRadius(false), 4, 1e-5);
        b.body.setRadiusOverride(0, 0);
        EXPECT_NEAR(b.body.getRadius(false), 4, 1e-5);
        b.body.setRadiusOverride(0, 5);
        EXPECT_FLOAT_EQ(b.body.getVisualRadius(), 5);
    }
    {
        // Without a hit image the hit questions go to the collision image.
        const std::string config = "collisionbody = " + shape_files::boxPath(3, 0, 0, k, k, k, "side");
        STextBody b(host, config.c_str());
        float centre[3];
        b.body.getBoundsCenter(true, centre);
        EXPECT_NEAR(centre[0], 3, 1e-5);
        EXPECT_EQ(b.body.getHitParts(), b.body.getVisualParts());
        EXPECT_NEAR(b.body.getRadius(true), 1, 1e-5);
    }
}

TEST_F(PhysicsBodyImagesTest, SetAnimationAppliesTheAnimationOnAChangeOnly)
{
    // The keyframe group "run" gives the hull a keyframe argument 30.
    const std::string keyframes = shape_files::path(
        "object 0 {\nname = hull\narg 30 {\nkey { time = 0 }\nkey { time = 1; trans = 0, 1, 0 }\n}\n}\n", "");
    const std::string shape =
        shape_files::path(shape_files::file({shape_files::box(0, "hull", 0, 0, 0, 1, 1, 1)}), "keyframes = run, " + keyframes + "\n");
    const std::string config = "collisionbody = " + shape;
    STextBody b(host, config.c_str());
    const Collision::CConvexInstance* hull = b.body.getVisualParts()->at(0);
    const uint32_t run = Collision::CShapeSet::groupKey("run");
    const Collision::CCAnim* rest = hull->getAnimation();
    TAnimationVals args;
    addAnimationVal(args, 30, 0.5f, 0);
    EXPECT_FALSE(b.body.applyArgs(args, false)) << "no part listens to 30 yet";
    b.body.setAnimation(kDefaultAnimationId); // the default: no change
    EXPECT_EQ(hull->getAnimation(), rest);
    b.body.setAnimation(run);
    ASSERT_NE(hull->getAnimation(), rest);
    EXPECT_TRUE(hull->getAnimation()->isKeyframeArgument(30));
    // The same argument list now reaches the hull: bindings follow the new
    // animation, and its keys move the part (half of 1 m up).
    EXPECT_TRUE(b.body.applyArgs(args, false));
    EXPECT_FLOAT_EQ(hull->partState().values.at(30), 0.5f);
    EXPECT_NEAR(hull->getLocalMatrix().m[3][1], 0.5f, 1e-6);
    const Collision::CCAnim* running = hull->getAnimation();
    b.body.setAnimation(run);
    EXPECT_EQ(hull->getAnimation(), running);
    EXPECT_EQ(b.body.getAnimation(), run);
    // An id the shape set lacks gives the parts their own animations again.
    b.body.setAnimation(56);
    EXPECT_FALSE(hull->getAnimation()->isKeyframeArgument(30));
    b.body.setAnimation(kDefaultAnimationId);
    EXPECT_EQ(b.body.getAnimation(), kDefaultAnimationId);
    b.body.simulate(0.02f);
    EXPECT_EQ(b.body.getWriteRecord().m_uAnimation, kDefaultAnimationId);
}

TEST_F(PhysicsBodyImagesTest, ArgumentsMoveAttachSiteConvexesBetweenFullUpdatesAndSitesFollow)
{
    // The turret slides along x with keyframe argument 7 (8 m over 0..1) and
    // carries attach site 1; the plain box turns with argument 7 through its
    // yaw slot; the still box listens to nothing.
    const std::string shape = shape_files::path(shape_files::file(
        {shape_files::box(0, "turret", 0, 0, 0, 1, 1, 1,
                          "arg 7 {\nkey { time = 0 }\nkey { time = 1; trans = 8, 0, 0 }\n}\n"),
         shape_files::box(1, "plain", 5, 0, 0, 1, 1, 1, "yawanim = 7\n"),
         shape_files::box(2, "still", -5, 0, 0, 1, 1, 1)}));
    const std::string config = "collisionbody = " + shape + "\nCollisionUpdateDelay = 0.5\n"
                               "attach 1 { position = 0, 1, 0\n convex = turret }";
    STextBody b(host, config.c_str());
    ASSERT_EQ(b.body.getCollisionUpdateDelay(), 25);
    Collision::CConvexSet& image = *b.body.getCollisionImage();
    Collision::CConvexInstance* turret = image.instanceOf(image.getShapeSet()->findPart("turret"));
    Collision::CConvexInstance* plain = image.instanceOf(image.getShapeSet()->findPart("plain"));
    ASSERT_TRUE(turret && plain);

    // Ticks until the one after a full update, so the next ones are partial.
    int guard = 0;
    while (!b.body.isCollisionUpdateTick() && guard++ < 30)
        b.body.simulate(0.02f);
    ASSERT_LT(guard, 30);
    const uint16_t changesBefore = image.getChangeCounter();
    b.body.addPendingArg(9, 1.0f, 0); // used by none
    b.body.addPendingArg(7, 0.5f, 0);
    b.body.simulate(0.02f);
    ASSERT_FALSE(b.body.isCollisionUpdateTick());
    ASSERT_EQ(turret->partState().values.count(7), 1u);
    EXPECT_FLOAT_EQ(turret->partState().values.at(7), 0.5f);
    EXPECT_EQ(plain->partState().yaw, 0) << "no site on it: it waits for the full update";
    EXPECT_EQ(image.getChangeCounter(), changesBefore);
    // The site follows its part: 4 m along x.
    EXPECT_NEAR(b.body.getAttachSites().at(1).m_CurrentTransform[12], 4, 1e-5);
    EXPECT_NEAR(b.body.getAttachSites().at(1).m_CurrentTransform[13], 1, 1e-5);

    // The same value, or one within the threshold, moves nothing.
    b.body.addPendingArg(9, 1.0f, 0);
    b.body.addPendingArg(7, 0.5005f, 0);
    b.body.simulate(0.02f);
    EXPECT_FLOAT_EQ(turret->partState().values.at(7), 0.5f);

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
        EXPECT_EQ(plain->partState().yaw, 0);
    }
    ASSERT_LT(guard, 30);
    // Yaw 0..1 maps to -180..180 degrees.
    EXPECT_NEAR(plain->partState().yaw, 1.5707963f, 1e-5);
    EXPECT_FLOAT_EQ(turret->partState().values.at(7), 0.75f);
    EXPECT_EQ(image.getChangeCounter(), static_cast<uint16_t>(changesBefore + 1));
}

TEST_F(PhysicsBodyImagesTest, FullUpdateAppliesTheCurrentArgumentsToTheHitImage)
{
    const std::string hit =
        shape_files::path(shape_files::file({shape_files::box(0, "core", 0, 0, 0, 1, 1, 1, "visanim = 3\n")}));
    const std::string config = "collisionbody = " + shape_files::boxPath(0, 0, 0, 1, 1, 1) + "\nhitbody = " + hit +
                               "\nCollisionUpdateDelay = 0.5";
    STextBody b(host, config.c_str());
    Collision::CConvexSet& image = *b.body.getHitImage();
    Collision::CConvexInstance* core = image.instance(0);
    // A first tick fills the current record; a full update on it has no
    // arguments to apply.
    b.body.addPendingArg(3, 0.26f, 0);
    b.body.simulate(0.02f);
    b.body.rotateRenderRecords();
    EXPECT_EQ(core->partState().vis, 0);
    const uint16_t changesBefore = image.getChangeCounter();
    int fullTicks = 0, moves = 0;
    float last = core->partState().vis;
    for (int i = 0; i < 60; ++i)
    {
        b.body.addPendingArg(3, 0.25f + 0.01f * static_cast<float>(i % 2), 0);
        b.body.simulate(0.02f);
        b.body.rotateRenderRecords();
        if (core->partState().vis != last)
            ++moves;
        last = core->partState().vis;
        if (b.body.isCollisionUpdateTick())
        {
            ++fullTicks;
            // The record current during the step held the previous tick's value.
            EXPECT_FLOAT_EQ(core->partState().vis, 0.25f + 0.01f * static_cast<float>((i + 1) % 2));
        }
    }
    // Two or three full updates in 60 ticks of 25; each marks the hit image
    // changed and moves its part, and nothing else does.
    EXPECT_GE(fullTicks, 2);
    EXPECT_EQ(image.getChangeCounter() - changesBefore, fullTicks);
    EXPECT_EQ(moves, fullTicks);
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
