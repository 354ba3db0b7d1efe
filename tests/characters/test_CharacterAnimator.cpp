/*
 * Drives a character animator from small figure files written to the temp directory and checks its
 * timing, blending, events and name lookup. Each test plays animations on a channel, advances the
 * clock, then reads the output list, the channel's phases or the events. Phases run from 0 to 1
 * over an animation, and outputs are positions on the whole timeline. Order matters, because a
 * play call is judged against what the channel is playing at that moment.
 */
#include "characters/CharacterAnimator.h"

#include "platform/common/CfgPool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Timeline of 100 frames at 10 frames per second; channel 5 active, 6 not.
constexpr const char* FIGURE = R"(keyframes = Figures/Pilot.kfr
framescount = 100
fps = 10
argalias = 5, 1
argalias = 6, 0
animation idle { range = 0, 10 }
animation walk {
 range = 10, 30
 nextanimation = walk
 transistion = 0.5
 userprop = steps
}
animation run {
 range = 30, 40
 nextanimation = run
 transistion = 0.5
}
animation sit { range = 40, 50 }
animation stand { range = 50, 70 }
animation still { range = 70, 70 }
animation wave {
 range = 80, 90
 nextanimation = idle
 nextanimation = sit, 60
}
animation guarded {
 range = 90, 100
 rename = Salute, stand
 rename = "", sit
}
animation idle { range = 0, 99 }
)";

class CharacterAnimatorTest : public ::testing::Test
{
protected:
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Freeing the pool entry keeps an earlier reading of the same path from
    // being used for the new text.
    static std::string write(const char* name, const char* text)
    {
        // Each test its own file: the tests run side by side in their own processes.
        const std::string path = testing::TempDir() +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
        std::ofstream(path) << text;
        CCFGPool::inst().free(path.c_str());
        return path;
    }
    CharacterAnimatorTest() : animator(write("figure_anim.txt", FIGURE).c_str()) {}
    // Returns -100 for an id that is not in the output, a number no animation here can produce.
    float value(int32_t id) const
    {
        for (int i = 0; i < animator.getOutput().size(); ++i)
            if (animator.getOutput()[i].argumentId == id)
                return animator.getOutput()[i].value;
        return -100.0f;
    }
    CCharacterAnimator animator;
};
} // namespace

TEST_F(CharacterAnimatorTest, ReadsTheFileWithDurationsAndStartsIdleOnActiveChannels)
{
    EXPECT_EQ(animator.getFramesCount(), 100.0f);
    EXPECT_EQ(animator.getFps(), 10.0f);
    EXPECT_EQ(animator.getKeyframesHash(),
              static_cast<uint32_t>(animationNameHash(CCFGPool::key("Figures/Pilot.kfr"))));
    // 20 frames at 10 frames per second.
    EXPECT_FLOAT_EQ(animator.getAnimationDuration("walk"), 2.0f);
    EXPECT_FLOAT_EQ(animator.getAnimationDuration("idle"), 1.0f); // the first block wins
    EXPECT_FLOAT_EQ(animator.getAnimationDuration("still"), 1.0f); // an empty range lasts 1 s
    // This lookup respects case, and an unknown name gives -1.
    EXPECT_EQ(animator.getAnimationDuration("Walk"), -1.0f);
    EXPECT_EQ(animator.getUserProp("walk"), "steps");
    EXPECT_EQ(animator.getUserProp("none"), "");
    ASSERT_EQ(animator.getAnimationCount(), 2);
    int32_t id = -1;
    bool active = false;
    animator.getAnimationAt(1, id, active);
    EXPECT_EQ(id, 6);
    EXPECT_FALSE(active);
    // An index past the end leaves both output arguments as they were, so the -1 set here must
    // survive.
    id = -1;
    animator.getAnimationAt(2, id, active);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(animator.getTrackAnimationName(5, 0), "idle");
    EXPECT_EQ(animator.getTrackAnimationName(6, 0), "");

    animator.advance(0.5f);
    ASSERT_EQ(animator.getOutput().size(), 1); // the inactive channel gives nothing
    EXPECT_FLOAT_EQ(value(5), 0.05f);          // half way through frames 0..10

    // Defaults: a timeline of one frame per second.
    CCharacterAnimator bare(write("bare_anim.txt", "argalias = 1, 1\nanimation idle { range = 2, 4 }\n").c_str());
    EXPECT_EQ(bare.getFramesCount(), 1.0f);
    EXPECT_FLOAT_EQ(bare.getAnimationDuration("idle"), 2.0f);
    bare.advance(1.0f);
    ASSERT_EQ(bare.getOutput().size(), 1);
    // Half of the 2 s range 2..4 is frame 3, and dividing by a timeline of one frame leaves 3, so
    // outputs are not limited to 1.
    EXPECT_FLOAT_EQ(bare.getOutput()[0].value, 3.0f);
    CCharacterAnimator empty(write("empty_anim.txt", "argalias = 1, 1\n").c_str());
    // Without any animation the play request has no effect, and advancing neither gives output nor
    // moves the clock.
    empty.play(1, "idle", 0.0f);
    empty.advance(1.0f);
    EXPECT_EQ(empty.getOutput().size(), 0);
    EXPECT_EQ(empty.getClock(), 0.0f);
}

TEST_F(CharacterAnimatorTest, SelfLoopingAnimationsBlendInPhaseAtTheirOwnRates)
{
    animator.play(5, "walk", 0.0f);
    animator.advance(0.8f); // 0.4 of walk's 2 s
    EXPECT_FLOAT_EQ(animator.getChannel(5)->current.time, 0.4f);
    animator.play(5, "run", 1.0f);
    // The same pointer is read after later play and advance calls, so the channel must stay in
    // place.
    const SAnimationChannel* channel = animator.getChannel(5);
    EXPECT_FLOAT_EQ(channel->incoming.time, 0.4f); // phase kept
    EXPECT_FLOAT_EQ(channel->blendDuration, 0.5f);
    animator.advance(0.1f);
    EXPECT_FLOAT_EQ(channel->current.time, 0.45f); // walk: 0.1 / 2
    EXPECT_FLOAT_EQ(channel->incoming.time, 0.5f); // run: 0.1 / 1
    // While blending, a channel gives three values: the current animation under its own id, the
    // incoming one and the blend weight under offset ids. Here the weight is 0.1 s of 0.5 s, so
    // 0.2.
    ASSERT_EQ(animator.getOutput().size(), 3);
    EXPECT_FLOAT_EQ(value(5), 0.1f + 0.2f * 0.45f);
    EXPECT_FLOAT_EQ(value(5 + CCharacterAnimator::INCOMING_OFFSET), 0.3f + 0.1f * 0.5f);
    EXPECT_NEAR(value(5 + CCharacterAnimator::WEIGHT_OFFSET), 0.2f, 1e-5f);
    // Asking for what already plays changes nothing.
    animator.play(5, "run", 1.0f);
    // The clock is at 0.9 by now; a restarted blend would show that instead of 0.8.
    EXPECT_FLOAT_EQ(channel->blendStart, 0.8f);
    animator.advance(0.45f); // the blend is over: run alone, and it wraps
    EXPECT_EQ(animator.getTrackAnimationName(5, 0), "run");
    EXPECT_EQ(animator.getTrackAnimationName(5, 1), "");
    EXPECT_NEAR(channel->current.time, 0.95f, 1e-5f);
    animator.advance(0.1f);
    // 0.95 plus 0.1 passes 1 and keeps the remainder, so a loop loses no time at the wrap, which
    // also raises the event checked next.
    EXPECT_NEAR(channel->current.time, 0.05f, 1e-5f);
    ASSERT_EQ(animator.getEvents().size(), 1u);
    EXPECT_EQ(animator.getEvents().front().name, "run");
    EXPECT_EQ(animator.getEvents().front().channel, 5);
}

TEST_F(CharacterAnimatorTest, PlainAnimationsBlendAtTheSharedRateAndAReversalRunsBack)
{
    animator.play(5, "sit", 0.0f);
    animator.play(5, "stand", 1.0f); // 1 s blend from sit (1 s) to stand (2 s)
    animator.advance(0.3f);
    const SAnimationChannel* channel = animator.getChannel(5);
    // Animations that do not follow themselves share one phase, whose rate comes from a duration
    // mixed by the blend weight. At weight 0.3 that is 1 + (2 - 1) * 0.3 = 1.3 s, so 0.3 s moves
    // the phase by about 0.23.
    EXPECT_NEAR(channel->current.time, 0.3f / (1.0f + 1.0f * 0.3f), 1e-5f);
    EXPECT_EQ(channel->incoming.time, channel->current.time);
    // Back to sit, which the channel fades from: the fade runs back.
    animator.play(5, "sit", 1.0f);
    EXPECT_EQ(animator.getTrackAnimationName(5, 0), "stand");
    EXPECT_EQ(animator.getTrackAnimationName(5, 1), "sit");
    // Sit still had 0.7 of the weight when it was asked for again. The start is therefore set back
    // to 0.3 - 0.7 = -0.4, as if 0.7 s of the new fade had passed, and the pose does not jump.
    EXPECT_NEAR(animator.getClock() - channel->blendStart, 0.7f, 1e-5f);
    animator.resetChannels(true);
    EXPECT_EQ(animator.getClock(), 0.0f);
    EXPECT_EQ(animator.getTrackAnimationName(5, 0), "");
}

TEST_F(CharacterAnimatorTest, FollowUpsByWeightAndRenames)
{
    int chosenSit = 0, chosenIdle = 0;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        // A fixed seed for each round makes the choice repeatable with a given C library. Its
        // sequence differs between libraries, so the limits below stay well under the expected
        // shares of about 24 and 16.
        std::srand(seed);
        animator.play(5, "wave", 0.0f);
        // Wave lasts 1 s, so this step just passes its end: the event names the finished animation
        // while the track already holds the follow-up.
        animator.advance(1.01f);
        ASSERT_EQ(animator.getEvents().size(), 1u);
        EXPECT_EQ(animator.getEvents().front().kind, SAnimationEvent::KIND_END);
        EXPECT_EQ(animator.getEvents().front().name, "wave");
        const std::string next = animator.getTrackAnimationName(5, 0);
        (next == "sit" ? chosenSit : chosenIdle) += 1;
        EXPECT_TRUE(next == "sit" || next == "idle") << next;
        animator.resetChannels(false);
    }
    EXPECT_GT(chosenSit, 10); // weight 60 of 100
    EXPECT_GT(chosenIdle, 5);

    // The renames belong to the animation being played, so guarded has to be playing before each
    // request they should redirect. Unlike the duration lookup, they ignore case.
    animator.play(5, "guarded", 0.0f);
    animator.play(5, "SALUTE", 0.0f); // renamed to stand
    EXPECT_EQ(animator.getTrackAnimationName(5, 0), "stand");
    animator.play(5, "guarded", 0.0f);
    animator.play(5, "walk", 0.0f); // the default rename
    EXPECT_EQ(animator.getTrackAnimationName(5, 0), "sit");
    // Sit has no renames, so an unknown name is dropped and sit keeps playing.
    animator.play(5, "nothing", 0.0f);
    EXPECT_EQ(animator.getTrackAnimationName(5, 0), "sit");
    // Playing on a channel the file does not list must not create one.
    animator.play(99, "walk", 0.0f);
    EXPECT_EQ(animator.getAnimationCount(), 2);
}

TEST_F(CharacterAnimatorTest, NamesItsAnimationsSortedOnceEach)
{
    // The file has nine blocks but idle appears twice, which leaves eight names, in alphabetical
    // rather than file order.
    const std::vector<std::string> expected = {"guarded", "idle", "run", "sit", "stand", "still", "walk", "wave"};
    EXPECT_EQ(animator.getAnimationNames(), expected);
}
