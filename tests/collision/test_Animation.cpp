// Animated parts: slot mappings and input ranges, vis and inverted vis,
// keyframe poses, their order and defaults, the feed into instances and
// the set's listeners of each argument.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "CollisionTestUtil.h"

using namespace CollisionTest;

namespace
{
// Shape texts give angles in degrees while the pose holds radians, so the expected angles are
// written with this.
constexpr float kPi = 3.1415927f;

// A one-part shape whose part carries the given animation lines.
struct SAnimated
{
    // The lines land inside the part's object block; the companion is a second text handed to
    // shapesFromText, used below for defarg lines.
    explicit SAnimated(const std::string& lines, const std::string& companion = "")
        : shapes(shapesFromText("allobjects = 1\n" + boxObject(0, "part", {0, 0, 0}, {0.5, 0.5, 0.5}, lines), companion)),
          set(shapes.get()), part(*set.instances()[0])
    {
    }
    // Members are initialised in this order: set is built from shapes and part is taken from set,
    // so reordering them would read a member before it exists. Destruction runs backwards, letting
    // the set go before the shapes it was built from.
    std::unique_ptr<CShapeSet> shapes;
    CConvexSet set;
    CConvexInstance& part;
};
} // namespace

TEST(Animation, SlotRangesMapArguments)
{
    struct SCase
    {
        const char* lines;
        int id;
        float value;
        // A member pointer lets one table check yaw, pitch, roll and vis through the same final
        // comparison.
        float TPartState::*field;
        float expected;
    };
    // An argument is placed within its animrange (0..1 if none is given), clamped, then mapped
    // onto the angle range (-180..180 for yaw by default). So 0.5 on -90..90 is -90 + 0.5 x 180 =
    // 0, and 0.3 within 0.2..0.4 is halfway, 90 of 180 degrees, while 0.5 lies past the end and
    // gives 180. An animrange of no width gives the start of the angle range, here 0. A negative
    // visanim listens to the positive id and inverts the value: 1 - 0.2 = 0.8.
    const SCase cases[] = {
        {"yawanim = 10\nyawrange = -90, 90\n", 10, 0.5f, &TPartState::yaw, 0},
        {"yawanim = 10\n", 10, 0.5f, &TPartState::yaw, 0},
        {"yawanim = 10\n", 10, 0, &TPartState::yaw, -kPi},
        {"pitchanim = 11\npitchanimrange = 0.2, 0.4\npitchrange = 0, 180\n", 11, 0.3f, &TPartState::pitch, kPi / 2},
        {"pitchanim = 11\npitchanimrange = 0.2, 0.4\npitchrange = 0, 180\n", 11, 0.5f, &TPartState::pitch, kPi},
        {"pitchanim = 11\npitchanimrange = 0.3, 0.3\npitchrange = 0, 180\n", 11, 0.5f, &TPartState::pitch, 0},
        {"rollanim = 12\nrollrange = 0, 90\n", 12, 1, &TPartState::roll, kPi / 2},
        {"visanim = 13\n", 13, 0.7f, &TPartState::vis, 0.7f},
        {"visanim = -13\nyawanim = 1\n", 13, 0.2f, &TPartState::vis, 0.8f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.lines);
        SAnimated a(c.lines);
        int slot = -1;
        ASSERT_TRUE(a.part.getAnimation()->findArgument(c.id, &slot));
        a.part.setArgument(c.id, c.value);
        EXPECT_NEAR(a.part.partState().*c.field, c.expected, 1e-5);
    }
}

TEST(Animation, VisStopsCollisionFromPoint95)
{
    struct SCase
    {
        const char* lines;
        float value;
        bool active;
    };
    // The limit applies to the mapped vis, not to the raw argument: inverted, 0.06 becomes 0.94
    // and the part stays active, while 0.05 becomes 0.95 and stops it.
    const SCase cases[] = {
        {"visanim = 28012\n", 0.94f, true},  {"visanim = 28012\n", 0.95f, false},
        {"visanim = -28012\nyawanim = 1\n", 0.06f, true}, {"visanim = -28012\nyawanim = 1\n", 0.05f, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.lines) + std::to_string(c.value));
        SAnimated a(c.lines);
        // Read once the set is built, so that only the argument fed next can account for a
        // difference.
        const uint16_t before = a.set.getChangeCounter();
        a.part.setArgument(28012, c.value);
        EXPECT_EQ(a.part.hasFaces(), c.active);
        // A change of activity moves the set's bounds.
        EXPECT_EQ(a.set.getChangeCounter() != before, !c.active);
    }
}

TEST(Animation, KeysHideThePartAboveHalfway)
{
    SAnimated a("arg 40 { key { time = 0\n vis = 1 } key { time = 1\n vis = 0\n trans = 0, 2, 0 } }\n");
    int slot = -1;
    ASSERT_TRUE(a.part.getAnimation()->findArgument(40, &slot));
    // An argument driven by an arg block reports this slot instead of one for a pose field such as
    // yaw.
    EXPECT_EQ(slot, ANIM_KEYFRAME);
    EXPECT_TRUE(a.part.getAnimation()->isHiding(40));
    // Between a visible and a hidden key the midpoint itself still counts as visible; the part
    // goes only beyond it.
    a.part.setArgument(40, 0.5f);
    EXPECT_TRUE(a.part.hasFaces());
    a.part.setArgument(40, 0.51f);
    EXPECT_FALSE(a.part.hasFaces());
    a.part.setArgument(40, 0.25f);
    // The new pose reaches the part's position through this update: a quarter of the way to the
    // key's 2 is y = 0.5.
    a.set.updateInstances(identity4d());
    EXPECT_NEAR(a.part.getPosition()[1], 0.5, 1e-5);
    // Values are clamped to 0..1.
    a.part.setArgument(40, 7);
    EXPECT_EQ(a.part.partState().values.at(40), 1.0f);
}

TEST(Animation, HigherOrderRotationComesFirst)
{
    // The sine and cosine of 45 degrees, so each key is a quarter turn, about x for argument 1 and
    // about y for argument 2, with w as the last component.
    const float s = std::sqrt(0.5f);
    const std::string lines = "arg 1 { order = 0\n key { rot = " + std::to_string(s) + ", 0, 0, " + std::to_string(s) +
                              " } }\narg 2 { order = 1\n key { rot = 0, " + std::to_string(s) + ", 0, " +
                              std::to_string(s) + " } }\n";
    SAnimated a(lines);
    const auto& entries = a.part.getAnimation()->entries();
    ASSERT_EQ(entries.size(), 2u);
    // The entries are kept with the highest order first, so argument 2 leads although its block
    // comes second in the text.
    EXPECT_EQ(entries.begin()->second.id, 2);
    // Argument 2 is not fed, yet its single key takes part in the expected product.
    a.part.setArgument(1, 0);
    a.part.getConvex()->updateAnimation(a.part);
    const Vec4f r1(0, s, 0, s), r0(s, 0, 0, s);
    // The order of the factors matters: swapped, they would give the opposite sign in z.
    const Vec4f expected = Math::quaternionProduct(r1, r0);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(a.part.partState().keyframeRotation[k], expected[k], 1e-6);
}

TEST(Animation, DefaultArgumentsFromTheCompanion)
{
    // The id -1 covers arguments without a defarg of their own: 7 gets 0.5 from it, while 8 keeps
    // its own 0.25.
    SAnimated a("arg 7 { key { time = 0 } key { time = 1\n trans = 2, 0, 0 } }\narg 8 { key { time = 0 } key { time = 1\n trans = 0, 0, 4 } }\n",
                "defarg = -1, 0.5\ndefarg = 8, 0.25\n");
    EXPECT_EQ(a.part.getAnimation()->defaults().at(7), 0.5f);
    EXPECT_EQ(a.part.getAnimation()->defaults().at(8), 0.25f);
    a.set.updateInstances(identity4d());
    // Nothing has been fed yet, so both offsets come from the defaults: 0.5 x 2 along x and 0.25 x
    // 4 along z.
    EXPECT_NEAR(a.part.getPosition()[0], 1, 1e-5);
    EXPECT_NEAR(a.part.getPosition()[2], 1, 1e-5);
    // A fed value replaces the default.
    a.part.setArgument(7, 0);
    a.set.updateInstances(identity4d());
    EXPECT_NEAR(a.part.getPosition()[0], 0, 1e-5);
}

TEST(Animation, InterpolationBetweenKeys)
{
    // The first key's offset and visibility and all three rotations are left at their defaults,
    // which the cases expect to be no offset, visible and no turn.
    std::vector<SAnimKey> keys(3);
    keys[0].time = 0;
    keys[1].time = 0.5f;
    keys[1].trans = Vec3f(1, 0, 0);
    keys[2].time = 1;
    keys[2].trans = Vec3f(1, 1, 0);
    keys[2].visible = 0;
    struct SCase
    {
        float value;
        Vec3f trans;
        bool visible;
    };
    // Values outside the keys take the nearest end key. Inside, the fraction is taken between the
    // two neighbours: 0.8 lies (0.8 - 0.5) / 0.5 = 0.6 of the way from the second to the third, so
    // y is 0.6 and the hidden key already decides visibility.
    for (const SCase& c : {SCase{-1, {0, 0, 0}, true}, SCase{0.25f, {0.5f, 0, 0}, true}, SCase{0.5f, {1, 0, 0}, true},
                           SCase{0.8f, {1, 0.6f, 0}, false}, SCase{2, {1, 1, 0}, false}})
    {
        SCOPED_TRACE(c.value);
        Vec3f t;
        Vec4f r;
        // Starts as false so that a visible result must have been written by the call.
        bool visible = false;
        CCAnim::interpolateKeys(c.value, keys, t, r, visible);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(t[k], c.trans[k], 1e-5);
        EXPECT_EQ(visible, c.visible);
        EXPECT_NEAR(r[3], 1, 1e-6);
    }
}

TEST(Animation, YawTurnsThePartAboutItsPivot)
{
    auto shapes = shapesFromText("allobjects = 2\n" + boxObject(0, "base", {0, 0, 0}, {0.5, 0.5, 0.5}, "childid = 1\n") +
                                 boxObject(1, "arm", {0, 0, 2}, {0.1, 0.1, 1}, "pivot = 0, 0, 1\nyawanim = 3\n"));
    CConvexSet set(shapes.get());
    CConvexInstance& arm = *set.instances()[1];
    // Before argument 3 is fed the yaw rests at 0; a fed 0 would instead map to -180 degrees.
    set.updateInstances(identity4d());
    EXPECT_NEAR(arm.getPosition()[2], 2, 1e-5);
    // A yaw of 90 degrees (0.75 of -180..180) turns the arm from +z to -x.
    arm.setArgument(3, 0.75f);
    set.updateInstances(identity4d());
    // The arm's centre lies 1 beyond the pivot at (0, 0, 1); the turn makes that offset (-1, 0,
    // 0), giving (-1, 0, 1).
    EXPECT_NEAR(arm.getPosition()[0], -1, 1e-5);
    EXPECT_NEAR(arm.getPosition()[2], 1, 1e-5);
    // Rebinding the animation resets the pose.
    set.setAnimation(nullptr);
    set.updateInstances(identity4d());
    EXPECT_NEAR(arm.getPosition()[2], 2, 1e-5);
    EXPECT_EQ(arm.partState().yaw, 0);
}

namespace
{
// What findArgument tells part by part, for the ids 0 to 59: the parts that
// listen to each, in the parts' order, with their slots.
std::vector<std::vector<std::pair<int32_t, int32_t>>> listenersByAsking(const CConvexSet& set)
{
    std::vector<std::vector<std::pair<int32_t, int32_t>>> byId(60);
    // Ids outside and parts inside give each list in part order. A part that uses one id both as a
    // slot and in an arg block yields a single pair, as findArgument reports one slot per call.
    for (int id = 0; id < 60; ++id)
        for (size_t l = 0; l < set.instances().size(); ++l)
            if (int slot = 0; set.instances()[l]->getAnimation()->findArgument(id, &slot))
                byId[static_cast<size_t>(id)].emplace_back(static_cast<int32_t>(l), slot);
    return byId;
}

// The same lists taken from the set's own lookup. Pairs are kept in the order the set holds them,
// so comparing with listenersByAsking checks order as well as content. An id for which listenersOf
// returns null stays an empty list.
std::vector<std::vector<std::pair<int32_t, int32_t>>> listenersFound(CConvexSet& set)
{
    std::vector<std::vector<std::pair<int32_t, int32_t>>> byId(60);
    for (int id = 0; id < 60; ++id)
        if (const auto* listeners = set.listenersOf(id))
            for (const CConvexSet::SArgumentListener& listener : *listeners)
                byId[static_cast<size_t>(id)].emplace_back(listener.part, listener.slot);
    return byId;
}
} // namespace

TEST(Animation, TheSetsListenersOfAnArgumentFollowItsPartsAnimations)
{
    // Slot and keyframe arguments, one shared by two parts, one listened to
    // both ways by a part, and a part without any.
    const std::string base = "arg 40 { key { time = 0\n vis = 1 } key { time = 1\n vis = 0 } }\n";
    auto shapes = shapesFromText(
        "allobjects = 4\n" + boxObject(0, "hull", {0, 0, 0}, {1, 1, 1}, "yawanim = 10\npitchanim = 11\n") +
        boxObject(1, "gun", {0, 0, 2}, {0.1, 0.1, 1}, "yawanim = 10\n" + base) +
        boxObject(2, "flap", {0, 2, 0}, {0.5, 0.1, 0.5}, "rollanim = 12\narg 12 { key { time = 0 } }\n") +
        boxObject(3, "mast", {0, 3, 0}, {0.1, 1, 0.1}));
    CConvexSet set(shapes.get());
    const auto asked = listenersByAsking(set);
    EXPECT_EQ(listenersFound(set), asked);
    EXPECT_EQ(asked[10].size(), 2u) << "the hull and the gun";
    EXPECT_EQ(asked[40].size(), 1u);
    EXPECT_EQ(set.listenersOf(13), nullptr);

    // Another animation bound: the listeners are those of its parts.
    auto other = parse("object { name = hull\n arg 20 { key { time = 0 } } }\n"
                       "object { name = mast\n yawanim = 10\n }\n");
    // Declared after the set and so destroyed before it; the set is put back on its parts' own
    // animations before the test ends.
    CAnimation animation;
    animation.load(*other, nullptr);
    animation.bindParts(*shapes);
    set.setAnimation(&animation);
    const auto rebound = listenersByAsking(set);
    // Makes sure the binding changed something, otherwise the next comparison could pass on stale
    // lists.
    EXPECT_NE(rebound, asked);
    EXPECT_EQ(listenersFound(set), rebound);
    // The bound animation replaces the parts' own instead of adding to them: its hull block has
    // only argument 20, and the gun, not named in it, no longer listens to 10.
    EXPECT_EQ(rebound[10].size(), 1u) << "the mast alone";
    set.setAnimation(nullptr);
    EXPECT_EQ(listenersFound(set), asked) << "every part's own again";
}
