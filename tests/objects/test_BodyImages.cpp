#include "BodyTestHost.h"

#include "collision/ConvexLibrary.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
class BodyImagesTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
};

// A collision image whose box pitches with argument 7 and one that listens
// to argument 1, beside one that listens to 2; a hit image whose box fades
// with argument 7.
std::string twoImages(const char* collision = nullptr)
{
    const std::string hull = collision ? std::string(collision)
                                       : shape_files::path(shape_files::file(
                                             {shape_files::box(0, "hull", 0, 0, 0, 1, 1, 1, "pitchanim = 7\n")}));
    const std::string hit =
        shape_files::path(shape_files::file({shape_files::box(0, "core", 0, 0, 0, 1, 1, 1, "visanim = 7\n")}));
    return "collisionbody = " + hull + "\nhitbody = " + hit + "\nCollisionUpdateDelay = 0";
}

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
    CPosedBody body(host, twoImages().c_str(), 0x1400);
    Collision::CConvexInstance* hull = body.part("hull");
    Collision::CConvexInstance* core = body.part("core", true);
    ASSERT_TRUE(hull && core);
    body.position[0] = 4;
    body.addPendingArg(7, 0.75f, 0);
    stepBodies({&body});
    EXPECT_EQ(hull->partState().pitch, 0) << "no full update between collision-update ticks";
    EXPECT_EQ(hull->getPosition()[0], 0);

    body.updateImages(nullptr, 0, nullptr);
    // Pitch 0..1 maps to -90..90 degrees; vis takes the value as it is.
    EXPECT_NEAR(hull->partState().pitch, 0.7853982f, 1e-6);
    EXPECT_FLOAT_EQ(core->partState().vis, 0.75f);
    EXPECT_NEAR(hull->getPosition()[0], 4, 1e-9);
    EXPECT_NEAR(core->getPosition()[0], 4, 1e-9);
    EXPECT_EQ(body.image().getUpdateTick(), 1);
    EXPECT_EQ(body.hitImage().getUpdateTick(), 0) << "only the collision image is stamped";

    // The next generation places the images again.
    body.position[0] = 6;
    stepBodies({&body});
    EXPECT_NEAR(hull->getPosition()[0], 4, 1e-9) << "not before it is asked";
    body.updateImages(nullptr, 0, nullptr);
    EXPECT_NEAR(hull->getPosition()[0], 6, 1e-9);
    EXPECT_NEAR(core->getPosition()[0], 6, 1e-9);
    EXPECT_EQ(body.image().getUpdateTick(), 2);

    // A body without images has nothing to bring up to date.
    CPosedBody plain(host, "", 0x1800);
    stepBodies({&plain});
    plain.updateImages(nullptr, 0, nullptr);
}

TEST_F(BodyImagesTest, TheExtrusionOffsetGoesToTheCollisionImage)
{
    CPosedBody body(host, twoImages().c_str(), 0x1400);
    const float offset[3] = {0.5f, 0, 0}, near[3] = {0.7f, 0, 0}, zero[3] = {0, 0, 0};
    Collision::CConvexSet& image = body.image();
    struct SCall
    {
        const float* offset;
        bool newGeneration;
        float length, storedX;
    } calls[] = {
        {offset, true, 0.5f, 0.5f},   // right after the refresh: taken
        {near, false, 0.5f, 0.5f},    // later in the generation: a small move is skipped
        {zero, false, 0, 0},          // a zero offset clears the sweep and the stored offset
        {near, false, 0.7f, 0.7f},    // so a later one near the old is taken
        {nullptr, false, 0, 0},
        {near, true, 0.7f, 0.7f},     // a new generation always takes it
    };
    for (const SCall& call : calls)
    {
        if (call.newGeneration)
            stepBodies({&body});
        body.updateImages(nullptr, 0, call.offset);
        EXPECT_NEAR(image.getExtrusionLength(), call.length, 1e-6);
        EXPECT_NEAR(image.getExtrusionVector()[0], call.storedX, 1e-6);
    }
    // The swept points of the hull: each vertex moved both ways.
    EXPECT_FALSE(body.part("hull")->m_vExtruded.empty());
    EXPECT_EQ(body.hitImage().getExtrusionLength(), 0);
}

TEST_F(BodyImagesTest, ApplyArgsUsesThePositionalCacheOfTheCollisionImage)
{
    const std::string pair = shape_files::path(shape_files::file(
        {shape_files::box(0, "first", -2, 0, 0, 1, 1, 1, "visanim = 1\n"),
         shape_files::box(1, "second", 2, 0, 0, 1, 1, 1, "visanim = 2\n")}));
    CPosedBody body(host, twoImages(pair.c_str()).c_str(), 0x1400);
    Collision::CConvexInstance* first = body.part("first");
    Collision::CConvexInstance* second = body.part("second");
    Collision::CConvexInstance* core = body.part("core", true);
    TAnimationVals args;
    auto list = [&args](std::initializer_list<std::pair<int32_t, float>> values) -> const TAnimationVals& {
        args.clear();
        for (const auto& [id, value] : values)
            addAnimationVal(args, id, value, 0);
        return args;
    };

    EXPECT_TRUE(body.applyArgs(list({{1, 0.1f}, {2, 0.2f}}), false));
    EXPECT_FLOAT_EQ(first->partState().vis, 0.1f);
    EXPECT_FLOAT_EQ(second->partState().vis, 0.2f);
    EXPECT_EQ(core->partState().vis, 0) << "the hit image is not touched";
    EXPECT_FALSE(body.applyArgs(list({{1, 0.1005f}, {2, 0.2f}}), false)) << "within the threshold";
    EXPECT_FLOAT_EQ(first->partState().vis, 0.1f);
    EXPECT_FALSE(body.applyArgs(list({{1, 0.9f}}), true)) << "no part carries an attach site";
    EXPECT_FLOAT_EQ(first->partState().vis, 0.1f);
    EXPECT_FALSE(body.applyArgs(list({}), false));

    // Swapped, both records are rebuilt: new bindings start from -1000000,
    // so the unchanged values are applied again.
    EXPECT_TRUE(body.applyArgs(list({{2, 0.2f}, {1, 0.1f}}), false));
    EXPECT_FALSE(body.applyArgs(list({{2, 0.2f}, {1, 0.1f}}), false));
    EXPECT_TRUE(body.applyArgs(list({{2, 0.5f}, {1, 0.6f}}), false));
    EXPECT_FLOAT_EQ(first->partState().vis, 0.6f);
    EXPECT_FLOAT_EQ(second->partState().vis, 0.5f);

    CPosedBody plain(host, "", 0x1800);
    EXPECT_FALSE(plain.applyArgs(list({{1, 0.5f}}), false));
}

TEST_F(BodyImagesTest, BoundingSphereCoversTheChildren)
{
    // Boxes of half extent h have the radius h x sqrt(3): 0.5 for the
    // parent, 1 for each child; the right child also holds a box of radius 3
    // that argument 9 hides (1 hides it, 0 shows it).
    const double unit = 1 / std::sqrt(3.0);
    const std::string parentShape = "collisionbody = " + shape_files::boxPath(0, 0, 0, unit / 2, unit / 2, unit / 2) +
                                    "\nattach 1 { }\nattach 2 { }";
    const std::string leftShape = "collisionbody = " + shape_files::boxPath(-2, 0, 0, unit, unit, unit);
    const std::string rightShape =
        "collisionbody = " +
        shape_files::path(shape_files::file({shape_files::box(0, "small", 2, 0.5, 0, unit, unit, unit),
                                             shape_files::box(1, "big", 2, 0.5, 0, 3 * unit, 3 * unit, 3 * unit,
                                                              "visanim = 9\n")}));
    CPosedBody parent(host, parentShape.c_str(), 0x1400);
    CPosedBody left(host, leftShape.c_str(), 0x1800), right(host, rightShape.c_str(), 0x1c00);
    TAnimationVals showBig, hideBig;
    addAnimationVal(showBig, 9, 0.0f, 0);
    addAnimationVal(hideBig, 9, 1.0f, 0);
    ASSERT_TRUE(right.applyArgs(hideBig, false));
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
    EXPECT_NEAR(left.getRadiusOverride(0), 1, 1e-5) << "children refresh their own first";
    EXPECT_EQ(parent.getRadiusOverride(1), -1);

    // The hit index: without hit images the collision images answer.
    parent.updateBoundingSphere(1);
    EXPECT_NEAR(parent.getRadius(true), expected, 1e-5);

    // A root body acts on its collision-update ticks only; a child always.
    stepBodies({&parent, &left, &right});
    ASSERT_FALSE(parent.isCollisionUpdateTick());
    ASSERT_TRUE(right.applyArgs(showBig, false));
    parent.updateBoundingSphere(0);
    EXPECT_NEAR(parent.getRadiusOverride(0), expected, 1e-5);
    right.updateBoundingSphere(0);
    EXPECT_NEAR(right.getRadiusOverride(0), 3, 1e-5);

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
    ASSERT_TRUE(right.applyArgs(hideBig, false));
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        test.exclude(right);
        stepToCollisionUpdate({&parent, &left, &right}, parent);
        parent.updateBoundingSphere(0);
        EXPECT_NEAR(parent.getRadiusOverride(0), 3, 1e-5);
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
    // The shape sets are loaded with the recording outliner before the body
    // asks for them, so that they keep it.
    const std::string hull = shape_files::boxPath(0, 0, 0, 1, 1, 1, "outlined");
    const std::string core = shape_files::boxPath(0, 0, 0, 0.5, 0.5, 0.5, "outlinedcore");
    shape_files::CRecordingOutliner& outliner = shape_files::CRecordingOutliner::instance();
    Collision::CConvexLibrary::instance()->loadShapes(&outliner, hull, nullptr);
    Collision::CConvexLibrary::instance()->loadShapes(&outliner, core, nullptr);
    outliner.colours.clear();
    const std::string config = "collisionbody = " + hull + "\nhitbody = " + core + "\nCollisionUpdateDelay = 0";
    CPosedBody body(host, config.c_str(), 0x1400);
    auto count = [&outliner](const Collision::Vec4f& colour) {
        return std::count(outliner.colours.begin(), outliner.colours.end(), colour);
    };
    const Collision::Vec4f white(1, 1, 1, 1), red(1, 0, 0, 1);

    stepBodies({&body});
    host.outlineOn = true;
    body.update(0.02f);
    EXPECT_TRUE(outliner.colours.empty()) << "images of an older generation";
    body.updateImages(nullptr, 0, nullptr);
    body.update(0.02f);
    const auto once = count(white);
    EXPECT_GT(once, 0);
    EXPECT_GT(count(red), 0);
    EXPECT_EQ(once + count(red), static_cast<long>(outliner.colours.size()));

    // A network copy's outlines need no refresh first.
    host.outlineOn = false;
    stepBodies({&body});
    host.outlineOn = true;
    body.updateReplicaImage(0.02f);
    EXPECT_EQ(count(white), 2 * once);

    host.outlineOn = false;
    body.updateImages(nullptr, 0, nullptr);
    body.update(0.02f);
    body.updateReplicaImage(0.02f);
    EXPECT_EQ(count(white), 2 * once);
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

// A body's own hit image (apart from its collision image) is placed and
// measured as the body is made: a segment through it meets it at once, before
// any collision-update tick, and one beside it meets nothing.
TEST_F(BodyImagesTest, ASegmentMeetsAHitImageOfItsOwnRightAfterTheBodyIsMade)
{
    const std::string hull = shape_files::boxPath(0, 0, 0, 0.2, 0.2, 0.2, "hull");
    const std::string figure = shape_files::boxPath(0, 0, 3, 0.5, 0.5, 0.5, "figure");
    const std::string config = "collisionbody = " + hull + "\nhitbody = " + figure + "\nCollisionUpdateDelay = 10";
    CPosedBody body(host, config.c_str(), 0x1400);
    EXPECT_GT(body.getRadius(true), 0.5f);

    SContactPoint hits[4];
    const double from[3] = {-10, 0, 3}, to[3] = {10, 0, 3};
    ASSERT_GT(body.intersectSegment(from, to, hits, 4, 20, 0), 0);
    EXPECT_EQ(hits[0].m_pHitBody, &body);
    EXPECT_EQ(hits[0].m_pHitPart, body.part("figure", true));
    EXPECT_NEAR(std::fabs(hits[0].m_Point[0]), 0.5, 1e-6);
    const double besideFrom[3] = {-10, 0, 6}, besideTo[3] = {10, 0, 6};
    EXPECT_EQ(body.intersectSegment(besideFrom, besideTo, hits, 4, 20, 0), 0);
}
