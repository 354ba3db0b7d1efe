// The close-combat host: its machine, its states by id and its timers.
#include "ai/plane/airattack/ShortRangeManeuvers.h"

#include "tests/ai/plane/combat/FigureTestHost.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

namespace
{
using namespace figure_test;
using AI::CPlaneShortRangeManeuvers;

// Builds the close-combat maneuver on a test crew and checks its starting state, its states by id
// and its four timers. Seeding the shared randomizer before each test makes the on-timer's
// starting draw repeatable. The timers are plain fields, so a test writes a starting value into
// them and then steps update to watch them fall.
class ShortRangeManeuvers : public FigureFixture
{
protected:
    void SetUp() override { Kestrin::CRandomizer::instance().setSeed(7); }
};

TEST_F(ShortRangeManeuvers, StartsIdleWithTheOnTimerRunningAndHoldsTheNineStates)
{
    SFigureCrew crew(host, 100);
    crew.profile->timerOnMin8OZ = 30, crew.profile->timerOnAdd8OZ = 90;
    CPlaneShortRangeManeuvers srm(&crew.ai, 1, 555);

    EXPECT_EQ(srm.getCurrentStateId(), AI::COMBAT_STATE_IDLE);
    EXPECT_EQ(srm.getTargetId(), 555u);
    EXPECT_TRUE(srm.isActive());
    EXPECT_EQ(srm.status(), AI::MANEUVER_RUNNING);
    ASSERT_NE(srm.getMachine(), nullptr);
    EXPECT_EQ(srm.getMachine()->getStateCount(), static_cast<size_t>(AI::kCombatStateCount));
    // The ids are walked as one unbroken run, so a gap between the first and the last would fail
    // here.
    for (int32_t id = AI::COMBAT_STATE_IDLE; id <= AI::COMBAT_STATE_TEST_MANEUVER; ++id)
        EXPECT_NE(srm.getMachine()->findState(id), nullptr) << "state " << id;
    // The timer is the minimum plus a draw in [0, 1) times the addition: 30 + r x 90, so at least
    // 30 and below 120.
    EXPECT_GE(srm.m_f8OZTimerOn, 30.f);
    EXPECT_LT(srm.m_f8OZTimerOn, 120.f);
    EXPECT_EQ(srm.m_fThreatEvasionTimer, -1.f);
    EXPECT_EQ(srm.m_fOZTimerOff, -1.f);
    EXPECT_EQ(srm.m_fCombatTimer4, -1.f);
}

TEST_F(ShortRangeManeuvers, OnTimerDrawsFromTheEnginesRandomizer)
{
    SFigureCrew crew(host, 100);
    crew.profile->timerOnMin8OZ = 10, crew.profile->timerOnAdd8OZ = 50;
    // The draw is taken once, then the seed is set again so the constructor meets the same number.
    // This holds only while the on-timer is the first thing the constructor draws.
    Kestrin::CRandomizer::instance().setSeed(99);
    const float r = Kestrin::CRandomizer::instance().getRandom();
    Kestrin::CRandomizer::instance().setSeed(99);
    CPlaneShortRangeManeuvers srm(&crew.ai, 0, 1);
    EXPECT_FLOAT_EQ(srm.m_f8OZTimerOn, 10 + r * 50);
}

TEST_F(ShortRangeManeuvers, TimersAboveZeroFallByTheStepAndStopAtOrBelowZero)
{
    SFigureCrew crew(host, 100);
    CPlaneShortRangeManeuvers srm(&crew.ai, 1, 2);
    struct Case
    {
        float start;
        int steps;
        float after;
    };
    // Step 0.25 s: a running timer falls by exactly that per update and
    // may pass below 0 once; an idle or spent one stays.
    const Case cases[] = {{1.0f, 2, 0.5f}, {0.5f, 2, 0.0f}, {0.3f, 3, -0.2f}, {0.0f, 4, 0.0f}, {-1.0f, 4, -1.0f}};
    // From 0.3 the steps give 0.05, then -0.2, and the third leaves -0.2 alone because the timer
    // is no longer above zero.
    for (const Case& c : cases)
    {
        // All four start alike, so one expected value serves for each of them.
        srm.m_fThreatEvasionTimer = srm.m_f8OZTimerOn = srm.m_fOZTimerOff = srm.m_fCombatTimer4 = c.start;
        for (int i = 0; i < c.steps; ++i)
            srm.update(0.25);
        for (float t : {srm.m_fThreatEvasionTimer, srm.m_f8OZTimerOn, srm.m_fOZTimerOff, srm.m_fCombatTimer4})
            EXPECT_NEAR(t, c.after, 1e-5) << "from " << c.start << " after " << c.steps << " steps";
    }
    EXPECT_EQ(srm.getCurrentStateId(), AI::COMBAT_STATE_IDLE);
    EXPECT_EQ(srm.status(), AI::MANEUVER_RUNNING);
}

TEST_F(ShortRangeManeuvers, WithoutAProfileTheOnTimerIsADrawOfNothing)
{
    SFigureCrew crew(host, 100, true, false);
    CPlaneShortRangeManeuvers srm(&crew.ai, 1, 2);
    EXPECT_EQ(srm.getCurrentStateId(), AI::COMBAT_STATE_IDLE);
    // Only survival is checked here: the constructor and a step must cope without a profile to
    // read the timer limits from.
    srm.update(0.1);
    EXPECT_EQ(srm.status(), AI::MANEUVER_RUNNING);
}
} // namespace
