// The close-combat machine: its assembly, the transition rules as
// scenarios, the threat evasion's weighted draw, the search's report and
// the attack log.
#include "tests/ai/plane/combat/CombatStateHost.h"

#include "ai/plane/combat/EvasiveFigures.h"
#include "ai/plane/combat/FigureFrame.h"
#include "ai/plane/combat/HardTurns.h"
#include "ai/plane/combat/ShortRangeAttackLog.h"
#include "ai/plane/combat/TurnFigures.h"
#include "ai/plane/combat/VerticalFigures.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/PlaneAISettings.h"

#include "tests/support/ScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace
{
using namespace combat_test;
using namespace AI;

// Plays fights on the bare machine of SCombatWorld: a test assembles it, poses the two aircraft,
// then either ticks it or forces it into a state, and reads the result from the recorded visits,
// the figure the state flies, the shared timers or the messages the pilot received. Where only a
// rule matters, the state is asked for its next id without a step. Figures are partly drawn at
// random, so tests that need a certain draw seed the generator just before the entry that uses it.
// Times are turned into whole ticks of 0.02 s by rounding, 1 s being 50 ticks.
int ticksOf(float seconds) { return static_cast<int>(std::lround(seconds / kDt)); }

// For failure messages: a fight that went from Idle to the fire state reads "1 2 ".
std::string visitsText(const std::vector<int32_t>& visits)
{
    std::string text;
    for (int32_t v : visits)
        text += std::to_string(v) + " ";
    return text;
}

TEST_F(CombatFixture, AssemblesTheNineStatesWithIdleCurrentAndLeavesIdleOnTheFirstStep)
{
    assemble();
    ASSERT_EQ(machine->getStateCount(), 9u);
    const std::vector<const std::type_info*> classes = {
        &typeid(CPlaneStateIdle),           &typeid(CPlaneStateFineTurn_Fire),      &typeid(CPlaneStateVerticalApproach),
        &typeid(CPlaneStateHorizontalApproach), &typeid(CPlaneStateThreatEvasion), &typeid(CPlaneStateSearchLooseTarget),
        &typeid(CPlaneStateGainAltitude),   &typeid(CPlaneStateCollisionEvasion), &typeid(CPlaneStateTestManeuver)};
    for (int32_t id = 1; id <= 9; ++id)
    {
        TCombatState* s = machine->findState(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->getId(), id);
        EXPECT_EQ(typeid(*s), *classes[static_cast<size_t>(id - 1)]) << id;
    }
    EXPECT_EQ(current(), CLOSE_COMBAT_IDLE);
    // Entering Idle asks for no gun attack; the factory is first called when the fire state is
    // entered.
    EXPECT_TRUE(made.empty());

    // The target dead ahead: the plain case goes to the fire state, which
    // starts its gun attack and flies it in the tick it was entered.
    tick();
    EXPECT_EQ(current(), CLOSE_COMBAT_FINE_TURN_FIRE);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].maneuverId, kManeuverId);
    EXPECT_EQ(made[0].targetId, kTargetId);
    // The switch and the new state's first update fall in one tick, so no tick passes without a
    // maneuver being flown.
    EXPECT_EQ(interceptionUpdates, 1);
}

TEST_F(CombatFixture, WithoutTheTargetIdleStaysAndTheOtherStatesGiveUp)
{
    assemble();
    // The states find their target by its id in the host's registry, so taking the entry out is
    // enough to lose it while the aircraft object lives on.
    host.objects.erase(kTargetId);
    run(5);
    EXPECT_EQ(current(), CLOSE_COMBAT_IDLE);
    // These states are asked without being entered: with no target the answer does not depend on a
    // figure or a timer having been started.
    for (int32_t id : {2, 3, 4, 5, 6, 7})
        EXPECT_EQ(machine->findState(id)->getNextStateId(), CLOSE_COMBAT_IDLE) << id;
    // The exception: it answers that it wants no change, even without a target, where the others
    // fall back to Idle.
    EXPECT_EQ(machine->findState(CLOSE_COMBAT_COLLISION_EVASION)->getNextStateId(), CLOSE_COMBAT_NONE);
    // The entry goes back before the fixture destroys the aircraft it names.
    host.add(&target);
}

// One fight from the assembled machine: the situation, how long it runs,
// the states it must enter first, when one state must first be reached.
struct STransitionCase
{
    const char* name;
    uint8_t skill;
    std::function<void(SCombatWorld&)> setUp;
    float seconds;
    // Only the beginning of the fight is compared, so later states may follow. A case that allows
    // none checks the size of the visits itself.
    std::vector<int32_t> visits; // the states entered, in order, Idle first
    // State ids start at 1, so 0 stands for a case without a time check, and lo and hi are then
    // ignored.
    int32_t state = 0;           // first entered between lo and hi seconds
    float lo = 0, hi = 0;
    std::function<void(SCombatWorld&)> check = nullptr;
    // Called once, between the 50th and the 51st tick, for a situation that changes during the
    // fight.
    std::function<void(SCombatWorld&)> afterOneSecond = nullptr;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const STransitionCase& c, std::ostream* out) { *out << c.name; }

class TransitionTable : public ::testing::TestWithParam<STransitionCase>
{
};

TEST_P(TransitionTable, FollowsTheRules)
{
    const STransitionCase& c = GetParam();
    SCombatWorld f;
    // Has to come before setUp, which reaches for the own aircraft and its profile; both exist
    // only once the crew is made.
    f.assemble(c.skill);
    if (c.setUp)
        c.setUp(f);
    const int total = ticksOf(c.seconds);
    for (int i = 0; i < total; ++i)
    {
        if (c.afterOneSecond && i == ticksOf(1))
            c.afterOneSecond(f);
        f.tick();
    }
    // Must stop the test when it fails: the next comparison forms an iterator that many entries
    // into the visits.
    ASSERT_GE(f.visits.size(), c.visits.size()) << visitsText(f.visits);
    EXPECT_EQ(std::vector<int32_t>(f.visits.begin(), f.visits.begin() + static_cast<long>(c.visits.size())), c.visits)
        << visitsText(f.visits);
    if (c.state)
    {
        const int at = f.arrival(c.state);
        ASSERT_GE(at, 0) << "never entered " << c.state << ": " << visitsText(f.visits);
        // The thousandth of a second absorbs float rounding and is far below a tick, so it lets no
        // extra tick through on either side.
        EXPECT_GE(static_cast<float>(at) * kDt, c.lo - 1e-3f) << visitsText(f.visits);
        EXPECT_LE(static_cast<float>(at) * kDt, c.hi + 1e-3f) << visitsText(f.visits);
    }
    if (c.check)
        c.check(f);
}

// Short names to keep the rows of the table readable; the numbers in the failure texts are these
// ids.
constexpr int32_t IDLE = CLOSE_COMBAT_IDLE, FIRE = CLOSE_COMBAT_FINE_TURN_FIRE,
                  VERTICAL = CLOSE_COMBAT_VERTICAL_APPROACH, HORIZONTAL = CLOSE_COMBAT_HORIZONTAL_APPROACH,
                  EVASION = CLOSE_COMBAT_THREAT_EVASION, SEARCH = CLOSE_COMBAT_SEARCH_LOOSE_TARGET,
                  CLIMB = CLOSE_COMBAT_GAIN_ALTITUDE;

// The target behind, pointing at the own aircraft, 150 m off.
void attackerBehind(SCombatWorld& f) { f.target.pose(-150, 3000, 0); }
// The target on the right beam, 800 m off.
void onTheBeam(SCombatWorld& f) { f.target.pose(0, 3000, 800); }
// The own aircraft answers whether a direction can be seen, so the flag is cleared there and not
// on the target.
void unseenOnTheBeam(SCombatWorld& f)
{
    onTheBeam(f);
    f.own().visible = false;
}
// Close below and beside, for the vertical approach: faster than the
// target and well above the best climb speed.
void closeBelowFast(SCombatWorld& f)
{
    // In m/s: 100 is 360 km/h, against a best climb speed of 250, and twice the target's 50. The
    // target is then 100 m lower and 350 m to the side, about 364 m away.
    f.own().eas = 100;
    f.target.eas = 50;
    f.target.pose(0, 2900, 350);
}

// Each row gives name, skill, set-up, duration and expected visits; a row that ends early leaves
// the rest at the defaults, so no time check and no callbacks. The tests are named by their index
// because the row names hold spaces and punctuation that GoogleTest does not accept. Inserting a
// row therefore renumbers the ones after it, and the row's own name shows up in the printed
// parameter.
INSTANTIATE_TEST_SUITE_P(
    CloseCombat, TransitionTable,
    ::testing::Values(
        STransitionCase{"plain target ahead: fire", 4, nullptr, 1, {IDLE, FIRE}, FIRE, 0.02f, 0.02f},
        STransitionCase{"target on the beam: horizontal approach", 4, onTheBeam, 1, {IDLE, HORIZONTAL}},
        STransitionCase{"a novice on the beam fires and never leaves on bearing", 1, onTheBeam, 6, {IDLE, FIRE},
                        0, 0, 0, [](SCombatWorld& f) { EXPECT_EQ(f.visits.size(), 2u) << visitsText(f.visits); }},
        STransitionCase{"an attacker behind is evaded after about 1 s", 4, attackerBehind, 2,
                        {IDLE, HORIZONTAL, EVASION}, EVASION, 1.0f, 1.1f},
        STransitionCase{"a novice never confirms a threat", 1, attackerBehind, 3, {IDLE, FIRE}, 0, 0, 0,
                        [](SCombatWorld& f) { EXPECT_EQ(f.visits.size(), 2u) << visitsText(f.visits); }},
        STransitionCase{"a bomber's attacker behind is evaded from 1200 m", 4,
                        [](SCombatWorld& f) {
                            // The same threat rule with a longer reach: 900 m behind, six times
                            // the distance of the fighter's case, and still confirmed after the
                            // same second.
                            f.own().priority = 3;
                            f.target.pose(-900, 3000, 0);
                        },
                        2, {IDLE, HORIZONTAL, EVASION}, EVASION, 1.0f, 1.1f},
        STransitionCase{"without an evasion option the threat is not confirmed", 4,
                        [](SCombatWorld& f) {
                            // 280 m behind instead of 150: the approach is still chosen, but with
                            // nothing to evade with it is kept for the full 3 s.
                            f.own().pose(0, 2900, 0);
                            f.target.pose(-280, 2900, 0);
                        },
                        3, {IDLE, HORIZONTAL}, 0, 0, 0,
                        [](SCombatWorld& f) { EXPECT_EQ(f.visits.size(), 2u) << visitsText(f.visits); }},
        STransitionCase{"a target 250 m above: two altitude checks 7 s apart", 4,
                        [](SCombatWorld& f) { f.target.pose(800, 3250, 0); }, 8, {IDLE, FIRE, CLIMB}, CLIMB, 6.98f,
                        7.06f},
        STransitionCase{"250 m above a normal pilot is not low", 2,
                        [](SCombatWorld& f) { f.target.pose(800, 3250, 0); }, 15, {IDLE, FIRE}, 0, 0, 0,
                        [](SCombatWorld& f) { EXPECT_EQ(f.visits.size(), 2u) << visitsText(f.visits); }},
        STransitionCase{"near the ground the horizontal approach climbs at its second check", 4,
                        [](SCombatWorld& f) {
                            // Both at 150 m, so it is the height above the ground and not a height
                            // difference that asks for the climb.
                            f.own().pose(0, 150, 0);
                            f.target.pose(0, 150, 800);
                        },
                        21, {IDLE, HORIZONTAL, CLIMB}, CLIMB, 19.98f, 20.06f},
        STransitionCase{"the 8OZ rule: a target far below returns to Idle once", 4,
                        [](SCombatWorld& f) {
                            // A spent timer lets the rule act in the first second; the default of
                            // 30 would hold it back for the whole case.
                            f.timers.onTimer8OZ = 0;
                            f.target.pose(0, 1500, 1200);
                        },
                        1, {IDLE, HORIZONTAL, IDLE, HORIZONTAL}, 0, 0, 0,
                        [](SCombatWorld& f) {
                            // Exactly four: the return to Idle restarts the timer, and that keeps
                            // the second approach from returning again.
                            EXPECT_EQ(f.visits.size(), 4u) << visitsText(f.visits);
                            // A restart gives at least 30 and the countdown takes less than 1 s
                            // off before the case ends, hence 29. The top is 30 + 90.
                            EXPECT_GE(f.timers.onTimer8OZ, 29.0f);
                            EXPECT_LE(f.timers.onTimer8OZ, 120.0f);
                        }},
        STransitionCase{"the 8OZ rule in the vertical approach", 4,
                        [](SCombatWorld& f) {
                            closeBelowFast(f);
                            // The target is only about 364 m away here, short of the usual 1000,
                            // so the threshold is lowered to bring it beyond.
                            f.crew->profile->distanceTreshold8OZ = 300;
                            f.timers.onTimer8OZ = 0;
                        },
                        1, {IDLE, VERTICAL, IDLE, VERTICAL}, 0, 0, 0,
                        [](SCombatWorld& f) {
                            EXPECT_EQ(f.visits.size(), 4u) << visitsText(f.visits);
                            EXPECT_GE(f.timers.onTimer8OZ, 29.0f);
                        }},
        STransitionCase{"a vertical approach whose figure flies goes on", 4, closeBelowFast, 1, {IDLE, VERTICAL}, 0, 0,
                        0,
                        [](SCombatWorld& f) {
                            EXPECT_EQ(f.visits.size(), 2u) << visitsText(f.visits);
                            const CManeuver* figure = f.state<CPlaneStateVerticalApproach>(VERTICAL).getFigure();
                            // Either vertical figure will do; what counts is that one is being
                            // flown, since a state without a figure would go back to Idle.
                            EXPECT_TRUE(dynamic_cast<const CPlaneHalfLoop*>(figure) ||
                                        dynamic_cast<const CPlaneCandle*>(figure));
                        }},
        STransitionCase{"a vertical approach slower than the target's speed number starts nothing", 4,
                        [](SCombatWorld& f) {
                            closeBelowFast(f);
                            // Sets the velocity the target reports, not its eas, to far above the
                            // own 100. No figure starts, so the machine swings between the two
                            // states on every tick: vertical at ticks 1 and 3, Idle at 2 and 4,
                            // all within the five ticks of 0.1 s.
                            f.target.world[0] = 400;
                        },
                        0.1f, {IDLE, VERTICAL, IDLE, VERTICAL, IDLE}},
        STransitionCase{"a normal pilot loses sight: the search after 9 s", 2, unseenOnTheBeam, 10,
                        {IDLE, HORIZONTAL, SEARCH}, SEARCH, 8.98f, 9.3f},
        STransitionCase{"an ace loses sight: the search after 10 s", 4, unseenOnTheBeam, 11,
                        {IDLE, HORIZONTAL, SEARCH}, SEARCH, 9.98f, 10.35f},
        STransitionCase{"a fighter within 100 m of a bomber leaves the fire state", 4,
                        [](SCombatWorld& f) {
                            // Inside the 100 m, with the bomber still dead ahead: Idle picks the
                            // fire state again each time and the fire state gives up again, so the
                            // two alternate.
                            f.target.pose(80, 3000, 0);
                            f.target.priority = 3;
                        },
                        0.1f, {IDLE, FIRE, IDLE, FIRE}},
        STransitionCase{"a target swinging off the nose ends the fire state at its 2 s look", 2, nullptr, 3,
                        {IDLE, FIRE, IDLE, HORIZONTAL}, HORIZONTAL, 1.98f, 2.06f,
                        [](SCombatWorld& f) { EXPECT_LE(f.timers.onTimer8OZ, 120.0f); },
                        [](SCombatWorld& f) {
                            // Outside the range a restart can give. Counting down alone would
                            // leave about 498 after the remaining 2 s, so a value of at most 120
                            // at the end shows that the timer was set anew.
                            f.timers.onTimer8OZ = 500;
                            onTheBeam(f);
                        }},
        STransitionCase{"a novice keeps firing when the target swings off", 1, nullptr, 3, {IDLE, FIRE}, 0, 0, 0,
                        [](SCombatWorld& f) { EXPECT_EQ(f.visits.size(), 2u) << visitsText(f.visits); }, onTheBeam}),
    [](const ::testing::TestParamInfo<STransitionCase>& info) { return "case" + std::to_string(info.index); });

// The horizontal approach's figure for the situation on entry.
TEST_F(CombatFixture, TheHorizontalApproachChoosesItsFigureBySkillAndSituation)
{
    struct SCase
    {
        const char* name;
        uint8_t skill;
        double x, y, z, turn; // the target; the own aircraft flies +x at 3000 m
        float cas;
        std::function<bool(const CManeuver*)> expected;
    };
    // The argument is a null pointer used only for its type, from which the class to test for is
    // deduced; it is never dereferenced.
    auto is = [](auto* sample) {
        using F = std::remove_pointer_t<decltype(sample)>;
        return [](const CManeuver* m) { return dynamic_cast<const F*>(m) != nullptr; };
    };
    // An ace may answer with either of two figures here, so both are accepted.
    auto reversal = [](const CManeuver* m) {
        return dynamic_cast<const CPlaneHalfLoop*>(m) != nullptr || dynamic_cast<const CPlaneMilTurn*>(m) != nullptr;
    };
    // The rows come in groups that differ in one thing. With 400 ahead and 693 to the side the
    // target is 800 m away at 60 degrees: at a CAS of 400 the ace and the normal pilot force the
    // turn and the novice does not, and at 350 the ace does not either.
    const SCase cases[] = {
        {"far below behind: an ace splits", 4, -1000, 2400, 0, 0, 400, is((CPlaneSplit*)nullptr)},
        {"far below behind: a normal pilot spirals down", 2, -1000, 2400, 0, 0, 400, is((CPlaneSpiralDown*)nullptr)},
        {"head-on on the beam: an ace reverses", 4, 0, 3000, 500, 180, 400, reversal},
        {"head-on on the beam: a normal pilot turns", 2, 0, 3000, 500, 180, 400, is((CPlaneTurn*)nullptr)},
        {"above: the climbing turn", 4, 0, 3200, 800, 0, 400, is((CPlaneTurnSpiralUp*)nullptr)},
        {"60 degrees off, fast: an ace forces the turn", 4, 400, 3000, 693, 0, 400, is((CPlaneForceTurn*)nullptr)},
        {"60 degrees off, fast: a normal pilot forces the turn", 2, 400, 3000, 693, 0, 400,
         is((CPlaneForceTurn*)nullptr)},
        {"60 degrees off, fast: a novice turns", 1, 400, 3000, 693, 0, 400, is((CPlaneTurn*)nullptr)},
        {"60 degrees off, slow: the plain turn", 4, 400, 3000, 693, 0, 350, is((CPlaneTurn*)nullptr)},
    };
    for (const SCase& c : cases)
    {
        // A fresh world for each row, which also seeds both generators again, so no row depends on
        // the draws of the one before.
        SCombatWorld f;
        f.assemble(c.skill);
        // Speed and pose have to be in place before the entry, because the figure is chosen there.
        f.own().instruments.cas = c.cas;
        f.target.pose(c.x, c.y, c.z, c.turn);
        f.enterState(CLOSE_COMBAT_HORIZONTAL_APPROACH);
        const auto& approach = f.state<CPlaneStateHorizontalApproach>(CLOSE_COMBAT_HORIZONTAL_APPROACH);
        const CManeuver* figure = approach.getFigure();
        ASSERT_NE(figure, nullptr) << c.name;
        EXPECT_TRUE(c.expected(figure)) << c.name << ": " << typeid(*figure).name();
        EXPECT_NE(approach.getSideSign(), 0) << c.name;
        // A re-selection 3 s on keeps a figure of the kind asked for.
        f.runSeconds(3.1f);
        // Compares addresses: a new figure of the same class would fail. When the rules have led
        // elsewhere in the meantime, there is nothing to compare.
        if (f.current() == CLOSE_COMBAT_HORIZONTAL_APPROACH)
            EXPECT_EQ(approach.getFigure(), figure) << c.name << ": replaced by a figure of its own kind";
    }
}

TEST_F(CombatFixture, TheClimbEndsWithinFiveSecondsThoughTheTargetStaysAbove)
{
    assemble();
    target.pose(800, 3250, 0);
    // The climb starts near 7 s and lasts 5, so 14 s leave about two more for the exit to be seen.
    runSeconds(14);
    const int climb = arrival(CLOSE_COMBAT_GAIN_ALTITUDE);
    ASSERT_GE(climb, 0) << visitsText(visits);
    size_t after = 0;
    // Skips every entry up to the tick of the climb; arrivals never decrease, so the first one
    // left is the state that followed it.
    while (after < visits.size() && arrivals[after] <= climb)
        ++after;
    ASSERT_LT(after, visits.size()) << visitsText(visits);
    EXPECT_EQ(visits[after], CLOSE_COMBAT_IDLE);
    // The allowance of 0.05 s is two ticks.
    EXPECT_NEAR((arrivals[after] - climb) * kDt, 5.0f, 0.05f);
    EXPECT_TRUE(dynamic_cast<const CPlaneClimb45*>(state<CPlaneStateGainAltitude>(7).getFigure()) == nullptr)
        << "the climb is dropped on exit";
}

TEST_F(CombatFixture, TheClimbEndsNearTheTargetOrFarAboveIt)
{
    assemble();
    struct SCase
    {
        const char* name;
        double x, y, z;
        int32_t expected;
    } cases[] = {
        {"far below still climbing", 800, 3400, 0, CLOSE_COMBAT_GAIN_ALTITUDE},
        {"within 200 m", 150, 3050, 0, CLOSE_COMBAT_IDLE},
        {"more than the approach altitude below", 800, 2100, 0, CLOSE_COMBAT_IDLE},
        {"beyond 1500 m on nearly the same heading", 1800, 3200, 0, CLOSE_COMBAT_IDLE},
    };
    for (const SCase& c : cases)
    {
        target.pose(c.x, c.y, c.z);
        enterState(CLOSE_COMBAT_GAIN_ALTITUDE);
        // Asked with no tick in between, so the five-second limit on the climb cannot be the cause
        // of an answer.
        EXPECT_EQ(machine->findState(CLOSE_COMBAT_GAIN_ALTITUDE)->getNextStateId(), c.expected) << c.name;
    }
}

// --- The threat evasion ---

TEST(EvasionDraw, PicksTheFirstRunningSumThatReachesTheDraw)
{
    // The draw is scaled to the sum of the weights: x = rand / 32767 * sum. In the first row the
    // sum is 45 and the running sums are 15, 20, 20, 30, 40, 45. So 10922 gives x = 14.9995 and
    // index 0, and 10923 gives 15.0009 and index 1. With 32767, x is 45, first reached at index 5,
    // so the weightless options after it are not taken. With two weights of 10 the border lies at
    // 16383.5.
    struct SCase
    {
        std::vector<int32_t> weights;
        int32_t rand;
        int32_t expected;
    } cases[] = {
        {{15, 5, 0, 10, 10, 5, 0, 0}, 0, 0},        // rand 0: index 0 when it weighs
        {{0, 5, 0, 10, 10, 5, 0, 0}, 0, -1},        // rand 0 on a weightless first: none
        {{0, 0, 0, 0, 0, 0, 0, 0}, 20000, -1},      // nothing weighs: none
        {{15, 5, 0, 10, 10, 5, 0, 0}, 32767, 5},    // the top: the last that weighs
        {{15, 5, 0, 10, 10, 5, 0, 0}, 10922, 0},    // x just below 15: the split
        {{15, 5, 0, 10, 10, 5, 0, 0}, 10923, 1},    // just above: the spiral
        {{0, 0, 0, 10, 10, 0, 0, 0}, 16383, 3},     // x just below 10: scissors
        {{0, 0, 0, 10, 10, 0, 0, 0}, 16385, 4},     // just above: the swing
        {{0, 0, 0, 0, 0, 0, 5, 5}, 1, 6},
    };
    for (const SCase& c : cases)
    {
        SEvasionWeights w;
        for (size_t i = 0; i < c.weights.size(); ++i)
            w.weight[i] = c.weights[i];
        EXPECT_EQ(pickEvasion(w, c.rand), c.expected) << c.rand;
    }
}

TEST_F(CombatFixture, EvasionOptionsWeighOnlyInTheirSituation)
{
    // One world serves all rows, so each row sets everything that varies: height, speed, class and
    // the target's pose and speed. A new column needs the same, or its value leaks into the next
    // row.
    assemble();
    struct SCase
    {
        const char* name;
        double ownY;
        double x, z;     // of the target, at the own height
        float cas;
        int32_t priority; // own
        float targetTAS;
        // In the order of the draw's indexes. The second and third rows differ only in speed, 300
        // against 400, which takes away the first two options; the last row, at 200 m, has the
        // third instead.
        std::vector<int32_t> expected;
    } cases[] = {
        {"far and off the nose: none", 3000, 1060, 1060, 400, 0, 400, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"close behind, slow, high", 3000, -150, 0, 300, 0, 400, {15, 5, 0, 10, 10, 5, 0, 0}},
        {"close behind, fast", 3000, -150, 0, 400, 0, 400, {0, 0, 0, 10, 10, 5, 0, 0}},
        {"a bomber with a slower attacker 800 m behind", 3500, -800, 0, 400, 3, 300, {0, 0, 0, 0, 0, 0, 5, 5}},
        {"low with a much faster attacker without pilot", 200, -150, 0, 400, 0, 600, {0, 0, 5, 10, 10, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        own().pose(0, c.ownY, 0);
        own().instruments.cas = c.cas;
        own().priority = c.priority;
        target.pose(c.x, c.ownY, c.z);
        target.instruments.m_fTAS = c.targetTAS;
        SCombatSituation s;
        // The situation is filled from the current poses and instruments, so it has to be read
        // after they are set; without it the weights would mean nothing, so the test stops.
        ASSERT_TRUE(readSituation(&crew->ai, kTargetId, s)) << c.name;
        const SEvasionWeights w = evasionWeights(s);
        EXPECT_EQ(std::vector<int32_t>(w.weight, w.weight + EVASION_OPTIONS), c.expected) << c.name;
    }
}

// The seed whose first two rand() values both fall above the half.
unsigned seedOfTwoHighDraws()
{
    // The mask brings rand to 0..32767 on every platform, the range the evasion's draw uses. 16400
    // lies just above 16383.5, the border between two equal weights. The search leaves the
    // generator two draws on, so the caller has to seed it with the result.
    for (unsigned seed = 1;; ++seed)
    {
        std::srand(seed);
        const int a = std::rand() & 0x7fff, b = std::rand() & 0x7fff;
        if (a > 16400 && b > 16400)
            return seed;
    }
}

TEST_F(CombatFixture, AWeightedEvasionComesAtMostOnceASecondTheRestAreTheDefault)
{
    // Low and close behind: only the scissors and the swing weigh (10 each),
    // and below 500 m the default is the scissors.
    assemble();
    own().pose(0, 200, 0);
    target.pose(-150, 200, 0);
    // Both draws are high on purpose: were the second entry weighted too, it would pick the swing
    // again, so the scissors there can only be the default.
    std::srand(seedOfTwoHighDraws());
    enterState(CLOSE_COMBAT_THREAT_EVASION);
    EXPECT_TRUE(dynamic_cast<const CPlaneSwing*>(state<CPlaneStateThreatEvasion>(5).getFigure()))
        << "a draw above the half picks the swing";
    EXPECT_FLOAT_EQ(timers.threatEvasion, 1.0f);
    runSeconds(0.5f);
    // The evasion has to be left first, so that the next entry chooses its figure afresh.
    enterState(CLOSE_COMBAT_IDLE);
    enterState(CLOSE_COMBAT_THREAT_EVASION);
    EXPECT_TRUE(dynamic_cast<const CPlaneScissors*>(state<CPlaneStateThreatEvasion>(5).getFigure()))
        << "half a second later the same draw gives the default";
    // The default did not restart the timer: it holds what half a second left of the 1.0 set by
    // the weighted entry.
    EXPECT_NEAR(timers.threatEvasion, 0.5f, 0.03f);
}

TEST_F(CombatFixture, WithNoOptionTheEvasionSpiralsDownOnAnOddDrawElseScissors)
{
    assemble();
    target.pose(1060, 3000, 1060); // 1500 m, 45 degrees: no option weighs
    for (unsigned seed = 1; seed <= 6; ++seed)
    {
        // Plays the generator ahead to learn what the state will see: the first value is passed
        // over, the lowest bit of the second decides, and seeding again rewinds it for the entry
        // below.
        std::srand(seed);
        std::rand(); // the draw, made even when unused
        const bool odd = (std::rand() & 0x7fff) & 1;
        std::srand(seed);
        // Spent again for each seed, so the spacing of a second between weighted evasions plays no
        // part in the choice.
        timers.threatEvasion = -1;
        enterState(CLOSE_COMBAT_THREAT_EVASION);
        const CManeuver* figure = state<CPlaneStateThreatEvasion>(5).getFigure();
        if (odd)
            EXPECT_TRUE(dynamic_cast<const CPlaneSpiralDown*>(figure)) << seed;
        else
            EXPECT_TRUE(dynamic_cast<const CPlaneScissors*>(figure)) << seed;
    }
}

TEST_F(CombatFixture, TheEvasionEndsWhenTheThreatIsGoneOrTheAircraftTooLow)
{
    assemble();
    attackerBehind(*this);
    enterState(CLOSE_COMBAT_THREAT_EVASION);
    tick();
    EXPECT_EQ(current(), CLOSE_COMBAT_THREAT_EVASION);
    // The attacker turns away: at the next 1 s check the evasion ends.
    target.pose(-150, 3000, 0, 180);
    // Just over a second, to take in the next check wherever in its second the turn away fell.
    runSeconds(1.1f);
    // The search starts at index 1 because index 0 is the Idle every fight begins in, which would
    // always be found.
    EXPECT_NE(arrival(CLOSE_COMBAT_IDLE, 1), -1) << visitsText(visits);

    enterState(CLOSE_COMBAT_THREAT_EVASION);
    // At 40 m with the attacker again behind and pointing at the aircraft, so only the height can
    // end the evasion.
    own().pose(0, 40, 0);
    target.pose(-150, 40, 0);
    EXPECT_EQ(machine->findState(CLOSE_COMBAT_THREAT_EVASION)->getNextStateId(), CLOSE_COMBAT_IDLE);
}

TEST_F(CombatFixture, AFighterEvadingAsksForItsStoresToGo)
{
    assemble();
    attackerBehind(*this);
    // Checked before the entry, so that the request seen afterwards is known to come from the
    // evasion.
    EXPECT_FALSE(crew->ai.isPayloadDropped());
    enterState(CLOSE_COMBAT_THREAT_EVASION);
    tick();
    EXPECT_TRUE(crew->ai.isPayloadDropped());
}

// --- The search ---

TEST(SearchTurn, AimHeadingWrapsIntoTheCircle)
{
    // The swing is 60 degrees plus 60 times the draw, added in the sense of the turn. A draw of
    // 0.5 gives 90: 350 + 90 = 440 becomes 80, and 10 - 90 = -80 becomes 280. A draw of 0 gives
    // 60.
    EXPECT_FLOAT_EQ(CPlaneStateSearchLooseTarget::nextAimHeading(350, 1, 0.5f), 80);
    EXPECT_FLOAT_EQ(CPlaneStateSearchLooseTarget::nextAimHeading(10, -1, 0.5f), 280);
    EXPECT_FLOAT_EQ(CPlaneStateSearchLooseTarget::nextAimHeading(100, 1, 0), 160);
}

TEST_F(CombatFixture, TheSearchReportsTheAttackOverBySkill)
{
    struct SCase
    {
        uint8_t skill;
        float reportAfter; // seconds in the search
    } cases[] = {{1, 1.0f}, {2, 7.0f}, {4, 11.0f}};
    for (const SCase& c : cases)
    {
        SCombatWorld f;
        f.assemble(c.skill);
        f.own().visible = false;
        f.enterState(CLOSE_COMBAT_SEARCH_LOOSE_TARGET);
        int first = -1;
        // Gives up one second after the report is due; first then stays -1 and the check after the
        // loop fails.
        for (int i = 0; i < ticksOf(c.reportAfter + 1) && first < 0; ++i)
        {
            f.tick();
            if (f.crew->pilot.count(FLIGHT_TASK_CANCEL_ATTACK))
                first = f.ticks;
        }
        ASSERT_GE(first, 0) << int(c.skill);
        // Each look a second apart takes its second and at most a tick more.
        EXPECT_GE(first * kDt, c.reportAfter) << int(c.skill);
        // Up to a tick is lost on each look, so the slack grows with the time: 3 percent and 0.05
        // s, which for the ace is 11.38 s at the latest.
        EXPECT_LE(first * kDt, c.reportAfter * 1.03f + 0.05f) << int(c.skill);
        const auto& report = f.crew->pilot.received.back();
        EXPECT_EQ(report.kind, FLIGHT_TASK_CANCEL_ATTACK);
        EXPECT_EQ(report.first, kTargetId);
        EXPECT_EQ(report.second, 0);
        EXPECT_TRUE(report.payload.empty());
        EXPECT_EQ(report.sender, f.crew->pilot.getGID());
        // Until the attack ends it repeats every tick.
        f.run(3);
        // The first report and one for each of the three further ticks; the state does not
        // remember having reported and does not leave by itself.
        EXPECT_EQ(f.crew->pilot.count(FLIGHT_TASK_CANCEL_ATTACK), 4) << int(c.skill);
        EXPECT_EQ(f.current(), CLOSE_COMBAT_SEARCH_LOOSE_TARGET);
    }
}

TEST_F(CombatFixture, TheSearchTurnsAndEndsWhenTheTargetIsSeenAgain)
{
    assemble(4);
    own().visible = false;
    enterState(CLOSE_COMBAT_SEARCH_LOOSE_TARGET);
    tick();
    auto& search = state<CPlaneStateSearchLooseTarget>(CLOSE_COMBAT_SEARCH_LOOSE_TARGET);
    EXPECT_NE(search.getTurnDirection(), 0);
    const auto* turn = dynamic_cast<const CPlaneTurn*>(search.getFigure());
    ASSERT_NE(turn, nullptr);
    // The state and its figure each keep the sense of the turn, and the two have to agree.
    EXPECT_EQ(turn->getDirection(), search.getTurnDirection());
    runSeconds(2.1f);
    EXPECT_EQ(current(), CLOSE_COMBAT_SEARCH_LOOSE_TARGET);
    // Two looks fall in the time since the entry, so 5 becomes 7. The ace's higher start explains
    // why he does not give up as a novice does after one second.
    EXPECT_EQ(search.getLostCount(), 7) << "a look a second, from 5 for an ace";
    own().visible = true;
    // Long enough for the next look, which finds the target; it is still dead ahead, so the fight
    // ends up in the fire state and not in an approach.
    runSeconds(1.1f);
    EXPECT_EQ(visits.back(), CLOSE_COMBAT_FINE_TURN_FIRE) << visitsText(visits);
    // Without this the next search would begin with the old count and give up too early.
    EXPECT_EQ(search.getLostCount(), 0) << "the count goes back on exit";
    EXPECT_EQ(search.getFigure(), nullptr);
}

TEST_F(CombatFixture, TheSearchReversesItsTurnOnceTheNoseReachesTheAimHeading)
{
    assemble(4);
    own().visible = false;
    enterState(CLOSE_COMBAT_SEARCH_LOOSE_TARGET);
    tick();
    auto& search = state<CPlaneStateSearchLooseTarget>(CLOSE_COMBAT_SEARCH_LOOSE_TARGET);
    // Four reversals, so that both senses of turning are tried twice and the aim has a chance to
    // cross north.
    for (int turn = 0; turn < 4; ++turn)
    {
        const int32_t direction = search.getTurnDirection();
        const CManeuver* figure = search.getFigure();
        const float aim = search.getAimHeading();
        EXPECT_GE(aim, 0.0f);
        EXPECT_LE(aim, 360.0f);
        // Short of the aim the turn goes on.
        own().pose(0, 3000, 0, aim + 20);
        // The pose angle and the yaw may count in opposite senses. Then an aim of 350 posed at 370
        // reads as -10, which is on the aim itself; the mirrored pose, -370, reads as 10 and is 20
        // degrees off as intended.
        if (std::fabs(figure::headingError(aim, own().getYaw())) < 10)
            own().pose(0, 3000, 0, -aim - 20); // the other sense of turning
        tick();
        // The same object and not just the same class: the turn was neither restarted nor
        // replaced.
        EXPECT_EQ(search.getFigure(), figure) << turn;
        // Within 3 degrees of it (the yaw reads -180..180, the aim 0..360).
        own().pose(0, 3000, 0, aim + 2);
        if (std::fabs(figure::headingError(aim, own().getYaw())) > 3)
            own().pose(0, 3000, 0, -aim - 2);
        // Makes sure the pose really is inside the 3 degrees; otherwise a missing reversal would
        // say nothing about the state.
        ASSERT_LE(std::fabs(figure::headingError(aim, own().getYaw())), 3.0f) << own().getYaw();
        tick();
        EXPECT_EQ(search.getTurnDirection(), -direction) << turn;
        const auto* next = dynamic_cast<const CPlaneTurn*>(search.getFigure());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getDirection(), -direction);
        const float swing = std::fabs(figure::headingError(search.getAimHeading(), own().getYaw()));
        // A swing is 60 to 120 degrees; the 2 on either side are the distance the nose was posed
        // from the old aim.
        EXPECT_GE(swing, 58.0f) << turn;
        EXPECT_LE(swing, 122.0f) << turn;
    }
}

// --- The two states no rule leads to ---

TEST_F(CombatFixture, TheCollisionEvasionIsNeverLeftAndTheTestManeuverTurns)
{
    assemble();
    enterState(CLOSE_COMBAT_COLLISION_EVASION);
    // No figure or timer ends this state: after ten ticks the machine must not have moved, which
    // is why the next state is entered by force too.
    run(10);
    EXPECT_EQ(current(), CLOSE_COMBAT_COLLISION_EVASION);
    enterState(CLOSE_COMBAT_TEST_MANEUVER);
    run(10);
    EXPECT_EQ(current(), CLOSE_COMBAT_TEST_MANEUVER);
    const auto* turn = dynamic_cast<const CPlaneTurn*>(state<CPlaneStateTestManeuver>(9).getFigure());
    ASSERT_NE(turn, nullptr);
    // The manoeuvre is fixed: always a turn in the positive sense, with no draw and no regard to
    // the target.
    EXPECT_EQ(turn->getDirection(), 1);
}

// --- The attack log ---

class AttackLogFixture : public CombatFixture
{
protected:
    // The switch is static and would stay set for every later test, so its old value is kept and
    // put back in TearDown, which runs after a failed assertion as well. The mission and its clock
    // have to be there because a record takes its time from them.
    void SetUp() override
    {
        saved = SPlaneAISettings::s_bShowAIDebugInfo;
        host.hasMission = true;
        host.clock.hour = 9, host.clock.minute = 5, host.clock.seconds = 7.8f;
    }
    void TearDown() override { SPlaneAISettings::s_bShowAIDebugInfo = saved; }
    static std::string read(const char* name) { return test_support::readFile(name); }
    bool saved = false;
};

TEST_F(AttackLogFixture, RecordsTheSituationBeforeTheText)
{
    assemble();
    target.pose(0, 3100, 800);
    // The ids are written in decimal: 0x500 is 1280 and 0x600 is 1536. The clock's 7.8 s come out
    // as 7, without rounding or leading zeros. 100 m up and 800 m across make 806.2, while the
    // angle of 90.0 leaves the height out.
    EXPECT_EQ(composeShortRangeAttackLog(crew->ai, kTargetId, "hello\n", true),
              "ID:1280;TargetId:1536; Time: 9:5:7; Tick:0; \n     Situation: MyAlt=3000.0;TargAlt=3100.0; "
              "Dist = 806.2; Angle2Targ = 90.0;\n hello\n");
    // The last argument decides about the situation: false leaves the bare text.
    EXPECT_EQ(composeShortRangeAttackLog(crew->ai, kTargetId, "plain", false), "plain");
    const std::string longText(3000, 'x');
    // A record is cut to 1023 characters and does not fail; long reasons lose their end.
    EXPECT_EQ(composeShortRangeAttackLog(crew->ai, kTargetId, longText.c_str(), false).size(), 1023u);
    host.hasMission = false;
    // Without a mission nothing is composed, not even the plain text.
    EXPECT_EQ(composeShortRangeAttackLog(crew->ai, kTargetId, "plain", false), "");
}

TEST_F(AttackLogFixture, AppendsOnlyWhileTheDebugSwitchIsOn)
{
    CScratchFolder folder(testing::TempDir() + "/attack_log");
    assemble();
    SPlaneAISettings::s_bShowAIDebugInfo = false;
    writeShortRangeAttackLog(crew->ai, kTargetId, "off\n", false);
    // With the switch off the file is not even created, so an empty one would be an error too.
    EXPECT_FALSE(std::ifstream(kShortRangeAttackLogFile).good());
    SPlaneAISettings::s_bShowAIDebugInfo = true;
    writeShortRangeAttackLog(crew->ai, kTargetId, "one\n", false);
    writeShortRangeAttackLog(crew->ai, kTargetId, "two\n", false);
    // The second call opened the file again and kept what the first had written.
    EXPECT_EQ(read(kShortRangeAttackLogFile), "one\ntwo\n");
}

// The seed of the engine's randomizer whose first draw is at most the half.
uint32_t seedOfALowDraw()
{
    // The test draws from the generator itself and so uses up the value it looked for; the caller
    // has to set the returned seed again to get it.
    for (uint32_t seed = 1;; ++seed)
    {
        Kestrin::CRandomizer::instance().setSeed(seed);
        if (Kestrin::CRandomizer::instance().getRandom() <= 0.5f)
            return seed;
    }
}

TEST_F(AttackLogFixture, AHighTargetBehindAnsweredWithAMilitaryTurnIsLogged)
{
    CScratchFolder folder(testing::TempDir() + "/attack_log_turn");
    SPlaneAISettings::s_bShowAIDebugInfo = true;
    assemble();
    own().instruments.cas = 500; // above 1.5 times the optimal turn speed
    // 1000 m behind and 500 m higher, 1118.0 m away: past each of the three limits the logged
    // reason names, 300 for the height, 150 for the angle and 900 for the distance.
    target.pose(-1000, 3500, 0);
    // Set right before the tick, so the low draw falls to the choice between the reversing
    // figures, where it gives the military turn.
    Kestrin::CRandomizer::instance().setSeed(seedOfALowDraw());
    tick();
    ASSERT_EQ(current(), CLOSE_COMBAT_HORIZONTAL_APPROACH);
    EXPECT_TRUE(dynamic_cast<const CPlaneMilTurn*>(state<CPlaneStateHorizontalApproach>(4).getFigure()));
    const std::string log = read(kShortRangeAttackLogFile);
    // rfind from position 0 finds the text only at the very start, so 0 means the log begins with
    // it. The text stops at the opening bracket, so the numbers of the cross product are left
    // open.
    EXPECT_EQ(log.rfind("ID:1280;TargetId:1536; Time: 9:5:7; Tick:0; \n     Situation: MyAlt=3000.0;TargAlt=3500.0; "
                        "Dist = 1118.0; Angle2Targ = 180.0;\n    STATE HorizontalApproach; "
                        "SelectSubManeuver(current SideSign=0)[cross(",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find("    Side selection(current=0): \n    Angle MyHeading2Target = 180.0 <30 || >150 \n"),
              std::string::npos)
        << log;
    // The numbers in the reason come from the poses above; a change to a limit or a format in the
    // state shows up here first.
    EXPECT_NE(log.find("    Maneuver: MilTurn; Reason: HeightDiff=500.0 > 300 && planarTargetAngle=180.0 > 150 && "
                       "fDistanceToEnemy=1118.0 > 900;\n           Alt=3000.0; CAS=500.0; CR=0.0; P=0.0;R="),
              std::string::npos)
        << log;
    // The tick wrote one record, so the limit for a single record holds for the whole file.
    EXPECT_LE(log.size(), 1023u);
}
} // namespace
