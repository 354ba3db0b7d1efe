#include "BodyTestHost.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
class BodyImagesTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
    CImageLibraryDouble library;
};

constexpr const char* kTwoImages = "collisionbody = c.col\nhitbody = h.col\nCollisionUpdateDelay = 0";

// Ticks body (and the others) until its next collision-update tick has run.
void stepToCollisionUpdate(std::initializer_list<CPhysicsBody*> bodies, CPhysicsBody& body)
{
    for (int guard = 0; guard < 2000; ++guard)
    {
        stepBodies(bodies);
        if (body.isCollisionUpdateTick())
            return;
    }
    FAIL() << "no collision-update tick";
}
} // namespace

TEST_F(BodyImagesTest, ImagesFollowTheCurrentRecordOncePerGeneration)
{
    CPosedBody body(host, kTwoImages, 0x1400);
    CConvexDouble hull, hit;
    hull.arguments = {{7, 1}};
    hit.arguments = {{7, 3}};
    body.image().convexes = {&hull};
    body.hitImage().convexes = {&hit};
    body.position[0] = 4;
    body.addPendingArg(7, 0.5f, 0);
    stepBodies({&body});
    const int hullUpdates = body.image().updates, hitUpdates = body.hitImage().updates;
    EXPECT_TRUE(hull.sets.empty()) << "no full update between collision-update ticks";

    body.updateImages(nullptr, 0, nullptr);
    ASSERT_EQ(hull.sets.size(), 1u);
    EXPECT_FLOAT_EQ(hull.sets[0].value, 0.5f);
    EXPECT_EQ(hull.sets[0].part, 1);
    ASSERT_EQ(hit.sets.size(), 1u);
    EXPECT_EQ(hit.sets[0].part, 3);
    EXPECT_EQ(body.image().updates, hullUpdates + 1);
    EXPECT_EQ(body.hitImage().updates, hitUpdates + 1);
    EXPECT_EQ(body.image().stamps, (std::vector<uint32_t>{1}));
    EXPECT_TRUE(body.hitImage().stamps.empty()) << "only the collision image is stamped";

    // Twice in one generation: applied once.
    body.updateImages(nullptr, 0, nullptr);
    EXPECT_EQ(hull.sets.size(), 1u);
    EXPECT_EQ(body.image().updates, hullUpdates + 1);

    // The next generation places the images again; an unchanged value moves
    // no part.
    body.addPendingArg(7, 0.5f, 0);
    stepBodies({&body});
    body.updateImages(nullptr, 0, nullptr);
    EXPECT_EQ(hull.sets.size(), 1u);
    EXPECT_EQ(body.image().updates, hullUpdates + 2);
    EXPECT_EQ(body.image().stamps.back(), 2u);

    // A body without images has nothing to bring up to date.
    CPosedBody plain(host, "", 0x1800);
    stepBodies({&plain});
    plain.updateImages(nullptr, 0, nullptr);
}

TEST_F(BodyImagesTest, TheExtrusionOffsetGoesToTheCollisionImage)
{
    CPosedBody body(host, kTwoImages, 0x1400);
    const float offset[3] = {0.5f, 0, 0}, zero[3] = {0, 0, 0};
    struct SCall
    {
        const float* offset;
        bool newGeneration;
        bool given, forced;
    } calls[] = {
        {offset, true, true, true},   // right after the refresh: always taken
        {offset, false, true, false}, // later in the generation: the library may skip it
        {zero, false, false, true},   // a zero offset clears the sweep
        {nullptr, false, false, true},
    };
    for (const SCall& call : calls)
    {
        if (call.newGeneration)
            stepBodies({&body});
        body.updateImages(nullptr, 0, call.offset);
        ASSERT_FALSE(body.image().extrusions.empty());
        EXPECT_EQ(body.image().extrusions.back().given, call.given);
        EXPECT_EQ(body.image().extrusions.back().forced, call.forced);
    }
    EXPECT_FLOAT_EQ(body.image().extrusions[0].offset[0], 0.5f);
    EXPECT_TRUE(body.hitImage().extrusions.empty());
}

TEST_F(BodyImagesTest, ApplyArgsUsesThePositionalCacheOfTheCollisionImage)
{
    CPosedBody body(host, kTwoImages, 0x1400);
    CConvexDouble first, second, hitConvex;
    first.arguments = {{1, 0}};
    second.arguments = {{2, 0}};
    hitConvex.arguments = {{1, 0}};
    body.image().convexes = {&first, &second};
    body.hitImage().convexes = {&hitConvex};
    TAnimationVals args;
    auto list = [&args](std::initializer_list<std::pair<int32_t, float>> values) -> const TAnimationVals& {
        args.clear();
        for (const auto& [id, value] : values)
            addAnimationVal(args, id, value, 0);
        return args;
    };

    EXPECT_TRUE(body.applyArgs(list({{1, 0.1f}, {2, 0.2f}}), false));
    EXPECT_EQ(first.sets.size(), 1u);
    EXPECT_EQ(second.sets.size(), 1u);
    EXPECT_TRUE(hitConvex.sets.empty());
    EXPECT_FALSE(body.applyArgs(list({{1, 0.1005f}, {2, 0.2f}}), false)) << "within the threshold";
    EXPECT_FALSE(body.applyArgs(list({{1, 0.9f}}), true)) << "no part carries an attach site";
    EXPECT_FALSE(body.applyArgs(list({}), false));

    // Swapped, both records are rebuilt: new bindings start from -1000000,
    // so the unchanged values are applied again.
    EXPECT_TRUE(body.applyArgs(list({{2, 0.2f}, {1, 0.1f}}), false));
    EXPECT_EQ(first.sets.size(), 2u);
    EXPECT_EQ(second.sets.size(), 2u);
    EXPECT_FALSE(body.applyArgs(list({{2, 0.2f}, {1, 0.1f}}), false));

    CPosedBody plain(host, "", 0x1800);
    EXPECT_FALSE(plain.applyArgs(list({{1, 0.5f}}), false));
}

TEST_F(BodyImagesTest, BoundingSphereCoversTheChildren)
{
    CPosedBody parent(host, "collisionbody = p.col\nattach 1 { }\nattach 2 { }", 0x1400);
    CPosedBody left(host, "collisionbody = l.col", 0x1800), right(host, "collisionbody = r.col", 0x1c00);
    parent.image().radius = 0.5f;
    for (CPosedBody* child : {&left, &right})
        child->image().radius = 1;
    left.image().center[0] = -2;
    right.image().center[0] = 2;
    right.image().center[1] = 0.5f; // a little farther out
    ASSERT_TRUE(parent.attachChild(&left, 1));
    ASSERT_TRUE(parent.attachChild(&right, 2));
    ASSERT_GE(parent.getCollisionUpdateDelay(), 25);

    parent.updateBoundingSphere(0);
    EXPECT_EQ(parent.getRadiusOverride(0), -1) << "nothing before the first tick";

    stepToCollisionUpdate({&parent, &left, &right}, parent);
    parent.updateBoundingSphere(0);
    const float expected = 1 + std::sqrt(4.0f + 0.25f);
    EXPECT_NEAR(parent.getRadiusOverride(0), expected, 1e-5);
    EXPECT_NEAR(parent.getRadius(false), expected, 1e-5);
    EXPECT_FLOAT_EQ(left.getRadiusOverride(0), 1) << "children refresh their own first";
    EXPECT_EQ(parent.getRadiusOverride(1), -1);

    // The hit index: without hit images the collision images answer.
    parent.updateBoundingSphere(1);
    EXPECT_NEAR(parent.getRadius(true), expected, 1e-5);

    // A root body acts on its collision-update ticks only; a child always.
    stepBodies({&parent, &left, &right});
    ASSERT_FALSE(parent.isCollisionUpdateTick());
    right.image().radius = 3;
    parent.updateBoundingSphere(0);
    EXPECT_NEAR(parent.getRadiusOverride(0), expected, 1e-5);
    right.updateBoundingSphere(0);
    EXPECT_FLOAT_EQ(right.getRadiusOverride(0), 3);

    // Children out of the queries do not count.
    struct SCase
    {
        const char* name;
        std::function<void(CPosedBody&)> exclude;
        std::function<void(CPosedBody&)> restore;
    } cases[] = {
        {"disabled", [](CPosedBody& b) { b.setEnabled(false); }, [](CPosedBody& b) { b.setEnabled(true); }},
        {"skipped in queries", [](CPosedBody& b) { b.setSkipInQueries(true); },
         [](CPosedBody& b) { b.setSkipInQueries(false); }},
    };
    right.image().radius = 1;
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        test.exclude(right);
        stepToCollisionUpdate({&parent, &left, &right}, parent);
        parent.updateBoundingSphere(0);
        EXPECT_FLOAT_EQ(parent.getRadiusOverride(0), 3);
        test.restore(right);
    }

    // A static body keeps what it has.
    parent.setStatic(true);
    parent.setRadiusOverride(0, 7);
    stepToCollisionUpdate({&parent, &left, &right}, parent);
    parent.updateBoundingSphere(0);
    EXPECT_FLOAT_EQ(parent.getRadiusOverride(0), 7);
}

TEST_F(BodyImagesTest, OutlinesAreDrawnFromUpToDateImagesWhileTheModeIsOn)
{
    CPosedBody body(host, kTwoImages, 0x1400);
    stepBodies({&body});
    host.outlineOn = true;
    body.update(0.02f);
    EXPECT_TRUE(body.image().outlines.empty()) << "images of an older generation";
    body.updateImages(nullptr, 0, nullptr);
    body.update(0.02f);
    ASSERT_EQ(body.image().outlines.size(), 1u);
    EXPECT_EQ(body.image().outlines[0], (std::vector<float>{1, 1, 1, 1}));
    ASSERT_EQ(body.hitImage().outlines.size(), 1u);
    EXPECT_EQ(body.hitImage().outlines[0], (std::vector<float>{1, 0, 0, 1}));

    // A network copy's outlines need no refresh first.
    host.outlineOn = false;
    stepBodies({&body});
    host.outlineOn = true;
    body.updateReplicaImage(0.02f);
    EXPECT_EQ(body.image().outlines.size(), 2u);

    host.outlineOn = false;
    body.updateImages(nullptr, 0, nullptr);
    body.update(0.02f);
    body.updateReplicaImage(0.02f);
    EXPECT_EQ(body.image().outlines.size(), 2u);
}

TEST_F(BodyImagesTest, SoundFollowsTheBodyOnceItHasBeenStepped)
{
    CPosedBody body(host, "soundscript = engine", 0x1400);
    ASSERT_NE(body.getSoundObject(), nullptr);
    body.updateSoundPosition(0.02f);
    EXPECT_EQ(body.getSoundObject()->getPositionUpdates(), 0);
    body.position[2] = 9;
    stepBodies({&body});
    body.updateSoundPosition(0.02f);
    EXPECT_EQ(body.getSoundObject()->getPositionUpdates(), 1);
    EXPECT_DOUBLE_EQ(body.getSoundObject()->getTransform()[14], 9);

    CPosedBody silent(host, "", 0x1800);
    stepBodies({&silent});
    silent.updateSoundPosition(0.02f); // no sound object: nothing to do
}
