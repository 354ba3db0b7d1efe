// The cockpit technical messages and the flight tips of an aircraft with the
// player aboard: the wall-clock pacing with the summed simulation time, the
// silent first samples and the switches announced early, the engine
// selection, throttle and gear messages, the start-up tip ids, the selector
// tables, the gunsight readings, the capability table and the engine,
// flaps, lights and maintenance rules, the maintenance sequence, the guns,
// the engine levers and radiators, trimmers, flaps, tail wheel and leaks,
// and the tips: silent at first, the fire tips by height, the take-off and
// landing tips.
#include "CrewedPlaneTest.h"
#include "PlaneSystemSteps.h"
#include "tests/support/Matching.h"

#include "aircraft/PlaneControls.h"
#include "aircraft/PlaneTechMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Damage.h"
#include "platform/physics/Engine.h"
#include "platform/physics/LandingGear.h"
#include "platform/physics/Instruments.h"
#include "platform/physics/Pilot.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// The manual clock is installed before the aircraft is made, since its
// first pass is paced from its creation.
struct SClockInstalled
{
    // The clock is declared before the saved pointer, so it is fully built when setClock receives
    // its address. The destructor body puts the previous clock back before the members die, so no
    // installed pointer outlives the manual clock. Swapping the two members would break the first
    // half of this.
    SClockInstalled() : previous(win::setClock(&clock)) {}
    ~SClockInstalled() { win::setClock(previous); }
    win::CManualClock clock{1000000};
    win::IClock* previous;
};

// The clock comes before the aircraft: a base of the fixture made first.
struct SClockFirst
{
    // C++ builds base classes from left to right and destroys them in reverse, so the clock is in
    // place before the aircraft exists and is only taken away once the aircraft is gone.
    SClockInstalled clock;
};

// Each test drives two times separately: the manual clock decides whether a pass happens, and the
// dt given to technochat is the simulation time the pass carries. The base order matters, so
// SClockFirst has to stay in front of the crewed fixture.
class PlaneTechMessagesTest : protected SClockFirst, public CCrewedPlaneTest
{
protected:
    explicit PlaneTechMessagesTest(const char* type = "pipit") : CCrewedPlaneTest(type, {2000, 80}) {}
    // One pass of the reporter, a wall-clock period after the last.
    void pass(double dt = 0.02)
    {
        // The manual clock counts milliseconds, and 130 lies just above the 125 that must separate
        // two passes. A step of 125 or less here could turn a test's pass into a call that only
        // sums time.
        clock.clock.advance(130);
        plane->technochat(dt);
    }
    // The messages posted since the last call, as (id, value, param).
    std::vector<CTestHost::SGui> take()
    {
        // Swapping with an empty vector hands over the queue and clears it in one go. Tests
        // therefore also call this and ignore the result, to drop the messages of their
        // preparation.
        std::vector<CTestHost::SGui> out;
        out.swap(host.gui);
        return out;
    }
    // Both ends of the id range are included, so a range with equal ends picks a single id.
    static std::vector<CTestHost::SGui> only(const std::vector<CTestHost::SGui>& all, int32_t from, int32_t to)
    {
        return matching(all, [&](const CTestHost::SGui& m) { return m.id >= from && m.id <= to; });
    }
    // The value is compared exactly as a float, which suits the whole numbers, halves and quarters
    // used here. The parameter and the extra amount are not looked at, so messages that differ
    // only in those are counted together.
    static int count(const std::vector<CTestHost::SGui>& all, int32_t id, float value)
    {
        int n = 0;
        for (const auto& m : all)
            n += m.id == id && m.value == value;
        return n;
    }
    // The first engine stopped, then started again with the starter's
    // progress at 0.95 of step 1; the messages until then taken.
    Kestrin::CEngine& restartFirstEngine()
    {
        // The engine is stopped and given 300 ticks before the restart, and what it posted
        // meanwhile is dropped. The progress is set before startEngine, so the new start begins
        // close to the end of step 1 and soon enters step 2.
        Kestrin::CEngine& engine = *plane->getAeroplane()->getPointerToEngine(0);
        engine.stopEngine();
        tick(300);
        take();
        cockpit().setStartProgress(1, 0.95);
        engine.startEngine();
        return engine;
    }
    Kestrin::SInstruments& instruments() { return *plane->getAeroplane()->getPointerToInstruments(); }
    Kestrin::CCockpitInstruments& cockpit() { return *plane->getAeroplane()->getPointerToCockpitInstruments(); }

};

class TwinTechMessagesTest : public PlaneTechMessagesTest
{
protected:
    TwinTechMessagesTest() : PlaneTechMessagesTest("heron") {}
};
} // namespace

TEST_F(PlaneTechMessagesTest, PassesComeAtMostEveryEighthOfASecondAndCarryTheSummedSimulationTime)
{
    // This calls technochat directly, since the helper would move the clock. With no wall time
    // gone by, the call only adds its 0.02 to the sum.
    plane->technochat(0.02);
    EXPECT_TRUE(take().empty()) << "no pass within 0.125 s of the creation";
    EXPECT_NEAR(plane->getTechChat().accumulated, 0.02, 1e-12);
    clock.clock.advance(130);
    plane->technochat(0.02);
    EXPECT_EQ(plane->getTechChat().accumulated, 0.0) << "a pass takes the summed time";
    // The last pass was at the 130 ms mark, and 100 ms more stays below 125 ms. Both calls that
    // follow only add up, 0.02 + 0.02 = 0.04.
    clock.clock.advance(100);
    plane->technochat(0.02);
    plane->technochat(0.02);
    EXPECT_NEAR(plane->getTechChat().accumulated, 0.04, 1e-12) << "two calls 0.1 s apart make no second pass";

    // The elapsed time of a pass reaches the tips: the take-off order's
    // timer starts with it.
    tick(200); // past the tips' first 3.5 s
    take();
    instruments().m_fRadarAltitude = 1; // on the runway
    // Emptying the sum here gives the next one a known start: two calls without a clock step add
    // 0.02 and 0.03, and the pass after the order brings 0.01, so the timer must read 0.06.
    pass(0); // the ticks' time goes with this pass
    plane->technochat(0.02);
    plane->technochat(0.03);
    plane->setTakeoffClearanceTip(true);
    pass(0.01);
    EXPECT_FALSE(plane->getTakeoffClearanceTip()) << "the tips clear the order at once";
    EXPECT_NEAR(plane->getFlightTips().takeOffTimer, 0.06, 1e-9);
}

TEST_F(PlaneTechMessagesTest, TheFirstPassIsSilentButAnnouncesTheSwitchesThatAreOn)
{
    // Both flags are set before the first pass, because that pass has to find the switches already
    // on.
    plane->getPilot()->setFlag(17, 1); // level-flight automation
    plane->getPilot()->setFlag(5, 1);  // automation switch 5
    pass();
    const auto first = only(take(), 8, kLastTechMessage);
    EXPECT_EQ(count(first, 8, 1), 1);
    EXPECT_EQ(count(first, 390, 1), 1) << "the trainer reports the mixture automation";
    EXPECT_EQ(count(first, 9, 1), 0);
    // The first throttle sample is only stored for comparison. A report here would announce a
    // change that never took place.
    EXPECT_EQ(only(first, 352, 355).size(), 0u) << "the throttle's first sample is silent";
    pass();
    // The range starts above 8 on purpose: message 8 comes again on this pass, because a young
    // aircraft forgets which switches it has announced, as the end of this test shows.
    EXPECT_TRUE(only(take(), 10, 376).empty()) << "nothing changed";

    // The throttle from 0 to 0.505 posts 50.
    plane->getAeroplane()->getPointerToEngine(0)->setAxis(Kestrin::ENGINE_AXIS_THROTTLE, 0.0);
    // This pass stores 0 as the last throttle value, and its messages are dropped, so the next
    // change starts from a known position.
    pass();
    take();
    // In percent this is 50.5, and the message carries 50: whole percents are posted and the
    // fraction is dropped.
    plane->getAeroplane()->getPointerToEngine(0)->setAxis(Kestrin::ENGINE_AXIS_THROTTLE, 0.505);
    pass();
    const auto moved = only(take(), 352, 355);
    // The size is asserted, not just expected, because the next lines read element 0 and would run
    // past the end of an empty vector.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].id, 352);
    EXPECT_EQ(moved[0].value, 50.0f);

    // While the aircraft is young the announced switches are forgotten
    // every pass, so they are announced again.
    pass();
    EXPECT_EQ(count(take(), 8, 1), 1);
    // These ticks age the aircraft beyond the time in which it forgets its announced switches, and
    // what was posted on the way is dropped. The flag is still on, so silence on the next pass
    // shows that the switch is now remembered.
    tick(110);
    take();
    pass();
    EXPECT_EQ(count(take(), 8, 1), 0) << "an older aircraft keeps them";
}

TEST_F(PlaneTechMessagesTest, TheGearGoingDownPostsExtendingOnceThenDown)
{
    pass();
    take();
    plane->getPilot()->setFlag(17, 0);
    plane->getAeroplane()->getPointerToLandingGear()->setGearDnCommand(true);
    std::vector<CTestHost::SGui> gear;
    // A pass follows every ten ticks, so the gear is sampled many times while it moves. Every
    // message 470 is kept, and exactly two in total shows that the passes in between, and those
    // after the gear is down, add none.
    for (int i = 0; i < 60; ++i)
    {
        tick(10);
        pass();
        for (const auto& m : only(take(), 470, 470))
            gear.push_back(m);
    }
    ASSERT_EQ(gear.size(), 2u);
    EXPECT_EQ(gear[0].value, 0.75f);
    EXPECT_EQ(gear[1].value, 1.0f);
}

TEST_F(TwinTechMessagesTest, SelectingOneEngineOfTheTwinReportsTheSelection)
{
    // The all-engines message (10) and each engine's (11, 12) after the
    // selection switch was pressed for that engine (0: not pressed).
    const struct
    {
        const char* what;
        int32_t press;
        // Message 10 carries 1 for all engines, 0.5 for some and 0 for none. An engine's own
        // message is 0 or 1 only when the selection tells the engines apart; with all or none
        // selected both carry 0.5.
        float all, first, second;
    } steps[] = {{"all engines", 0, 1, 0.5f, 0.5f}, {"the second", 2, 0.5f, 0, 1}, {"none", 2, 0, 0.5f, 0.5f}};
    for (const auto& s : steps)
    {
        // The steps build on each other. The first press of 2 leaves only the second engine
        // selected, and the same press again takes it out, which leaves none. The first step
        // presses nothing, so the selection is reported on the very first pass, unlike the
        // throttle.
        if (s.press)
            plane->switchEngineSelection(s.press);
        pass();
        const auto messages = take();
        EXPECT_EQ(count(messages, 10, s.all), 1) << s.what;
        EXPECT_EQ(count(messages, 11, s.first), 1) << s.what;
        EXPECT_EQ(count(messages, 12, s.second), 1) << s.what;
    }
}

TEST(PlaneStartUpTips, TheIdsOfTheTipsByTypeStepAndEngine)
{
    // Three stretches with different bases show in these values. Tips 0, 13 and 33 follow 28 + 4 x
    // tip + engine, so 33 with engine 3 gives 163. Tips 35 and 73 follow 56 + 4 x tip + engine, so
    // 73 with engine 3 gives 351. Tips 34 and 79 lie outside both rules, and 80 is past the end.
    EXPECT_EQ(startUpTipId(0, 0), 28);
    EXPECT_EQ(startUpTipId(13, 0), 80);
    EXPECT_EQ(startUpTipId(33, 3), 163);
    EXPECT_EQ(startUpTipId(34, 1), 177);
    EXPECT_EQ(startUpTipId(35, 0), 196);
    EXPECT_EQ(startUpTipId(73, 3), 351);
    EXPECT_EQ(startUpTipId(79, 0), 184);
    EXPECT_EQ(startUpTipId(80, 0), -1);
    // Tips 0 to 79 for four engines need 320 ids, and 28 to 351 without 180 to 183 holds exactly
    // 320. With no id used twice, the tips fill that range completely. The size of 352 makes 351 a
    // valid index.
    std::vector<bool> used(352, false);
    for (int32_t t = 0; t < kStartUpTips; ++t)
        for (int32_t e = 0; e < 4; ++e)
        {
            const int32_t id = startUpTipId(t, e);
            // This has to stop the test before the id is used as an index: a -1 turned into size_t
            // would reach far outside the vector.
            ASSERT_TRUE(id >= 28 && id <= 351 && (id < 180 || id > 183)) << t;
            EXPECT_FALSE(used[static_cast<size_t>(id)]) << id;
            used[static_cast<size_t>(id)] = true;
        }
    struct
    {
        // A tip depends on type, step and, for some steps, on how far the step has got. Type 6 in
        // step 201 gives tip 21 at 0.1, tip 44 at 0.8 and nothing at 0.95. A result of -1 means
        // that no tip belongs there.
        int32_t type, step;
        double progress;
        int32_t tip;
    } cases[] = {
        {66, 9, 0, 13},  {66, 218, 0, 19}, {66, 303, 0, 0},  {66, 12, 0, -1}, {2, 2, 0.95, 44},
        {2, 2, 0.5, 26}, {35, 2, 0.1, -1}, {6, 201, 0.1, 21}, {6, 201, 0.8, 44}, {6, 201, 0.95, -1},
        {1, 2, 0.95, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findStartUpTip(c.type, c.step, 0, c.progress), c.tip) << c.type << " " << c.step;
    // Type 90 returns the same -1 as a step without a tip, so the report is what tells an unknown
    // type from a silent one.
    CReports reports;
    EXPECT_EQ(findStartUpTip(90, 2, 0, 0), -1);
    EXPECT_EQ(reports.countOf("ASSERTE!"), 1u);
}

TEST_F(PlaneTechMessagesTest, TheTrainersTypeHasNoStartUpTips)
{
    Kestrin::CEngine& engine = restartFirstEngine();
    for (int i = 0; i < 100; ++i)
    {
        tick();
        pass();
    }
    EXPECT_TRUE(only(take(), 28, 351).empty());
}

TEST_F(TwinTechMessagesTest, AStartUpTipOfTheCrankIsShownOnce)
{
    // The twin's type: crank step 2 with the progress above 0.9 gives tip
    // 44, id 56 + 4 x 44 for engine 0.
    Kestrin::CEngine& engine = restartFirstEngine();
    // The steps counter keeps the result meaningful: it proves that passes happened during step 2,
    // where the tip is due. A pass follows each tick so that the short stretch above 0.9 is not
    // jumped over, and the limit of 200 ends the loop if the start never finishes.
    int shown = 0, steps = 0;
    for (int i = 0; i < 200 && engine.getPointerToAECS()->getStartMode() != 0; ++i)
    {
        tick();
        pass();
        steps += engine.getPointerToAECS()->getStartAnimationMode() == 2;
        shown += count(take(), 232, 1);
    }
    ASSERT_GT(steps, 0) << "the crank went through step 2";
    EXPECT_EQ(shown, 1);
}

TEST(PlaneGunsight, TheReadingsOfEachSightKind)
{
    struct
    {
        int32_t type;
        uint32_t mode;
        // An empty list means no readings. Type 55 has them with mode 0x2 but none with mode 0,
        // while type 1 has none even with all eight low mode bits set.
        std::vector<std::pair<int32_t, double>> readings;
    } cases[] = {
        {28, 0, {{504, 1 * 0.5 * 550 + 425}, {506, 0.5 * 0.5 * 70 + 65}}},
        {36, 0x10, {{504, 1 * 0.5 * 600 + 500}, {506, 0.5 * 0.5 * 90 + 75}, {510, 1}}},
        {55, 0x2, {{505, 1 * 0.5 * 920 + 540}, {507, 0.5 * 0.5 * 30 + 25}, {510, 2}}},
        {71, 0, {{504, 1 * 0.5 * 550 + 425}, {506, 0.5 * 0.5 * 70 + 65}, {508, -2.505 - 0.4 * 0.5 * 5.01}}},
        {55, 0, {}},
        {1, 0xFF, {}},
    };
    for (const auto& c : cases)
    {
        SGunsightReading out[kMaxGunsightReadings];
        // The same inputs go through every row. For type 28 reading 504 is 1 x 0.5 x 550 + 425 =
        // 700 and reading 506 is 0.5 x 0.5 x 70 + 65 = 82.5. The 0.4 only enters the angle of type
        // 71, -2.505 - 1.002 = -3.507.
        const int32_t n = gunsightReadings(c.type, c.mode, 1.0, 0.5, 0.4, 1, out);
        ASSERT_EQ(n, static_cast<int32_t>(c.readings.size())) << c.type;
        for (int32_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(out[i].id, c.readings[static_cast<size_t>(i)].first) << c.type;
            EXPECT_NEAR(out[i].value, c.readings[static_cast<size_t>(i)].second, 1e-12) << c.type;
        }
    }
    // The angle's first decimal goes as the parameter: -3.507 gives 5.
    SGunsightReading out[kMaxGunsightReadings];
    const int32_t n = gunsightReadings(71, 0, 0, 0, 0.4, 0, out);
    // The angle is the last reading of type 71, as in its row above, so n - 1 finds it.
    EXPECT_EQ(out[n - 1].param, 5);
}

TEST_F(PlaneTechMessagesTest, ATypeWithoutGunsightReadingsPostsNone)
{
    // The trainer has no gunsight readings of its own type: none is posted.
    cockpit().setGunsight(1, 1, 0, 1);
    pass();
    EXPECT_TRUE(only(take(), 504, 510).empty());
}

TEST(PlaneSelectors, TheBombAndRocketSelectorTables)
{
    struct
    {
        // A found of 1 means a message, 0 a position that has none, and -1 a failed lookup, as for
        // type 13 at position 3. Id and value are compared only when found is 1, so the zeros in
        // the other rows claim nothing.
        int32_t type, position, found, id;
        float value;
    } bombs[] = {
        {1, 0, 1, 497, 1}, {1, 3, 0, 0, 0},     {13, 2, 1, 497, 4},  {4, 2, 1, 499, 1},  {10, 7, 1, 500, 0},
        {26, 7, 1, 500, 16}, {19, 4, 1, 500, 8}, {68, 1, 1, 501, 3}, {53, 0, 0, 0, 0},  {13, 3, -1, 0, 0},
        {85, 0, -1, 0, 0},
    };
    for (const auto& c : bombs)
    {
        int32_t id = 0;
        float value = 0;
        EXPECT_EQ(findBombSelectorMessage(c.type, c.position, id, value), c.found) << c.type << "/" << c.position;
        if (c.found > 0)
        {
            EXPECT_EQ(id, c.id) << c.type << "/" << c.position;
            EXPECT_EQ(value, c.value) << c.type << "/" << c.position;
        }
    }
    float value = 0;
    EXPECT_EQ(findRocketSelectorValue(1, 2, value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(findRocketSelectorValue(62, 3, value), 1);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(findRocketSelectorValue(55, 2, value), -1);
    EXPECT_EQ(findRocketSelectorValue(2, 0, value), 0);
}

TEST_F(PlaneTechMessagesTest, TheBombSelectorPostsOnAChangeAfterItsFirstSample)
{
    Kestrin::SPayloadLists& lists = cockpit().getPayloadLists();
    // The first sample is taken at position 1 so that the move to 0 is a change. Starting at 0
    // would store 0 silently and the expected message would never come.
    lists.m_iBombSelector = 1;
    pass();
    take();
    lists.m_iBombSelector = 0;
    pass();
    EXPECT_EQ(count(take(), 497, 1), 1);
    lists.m_iBombSelector = 2; // the trainer's other positions post nothing
    pass();
    EXPECT_TRUE(only(take(), 497, 503).empty());
    // A position without a message is an ordinary case for the trainer and must not raise a
    // report.
    EXPECT_EQ(reports.countOf("ASSERTE!"), 0u);
}

TEST_F(PlaneTechMessagesTest, TheTipsAreSilentForTheFirstSecondsThenTheFireTipsFollowTheHeight)
{
    pass();
    EXPECT_TRUE(only(take(), 578, kLastFlightTip).empty()) << "silent while younger than 3.5 s";
    tick(200);
    take();
    pass();
    // One message for each id from 578 to 588 makes 11.
    EXPECT_EQ(only(take(), 578, 588).size(), 11u) << "then 578..588 on every pass";
    // The rows run in order on one aircraft and the tips remember. The fire at 2500 sets the high
    // tip, at 1500 the low one takes over, and back at 2500 both stand, so the low tip is kept
    // once given. At 5 both are cleared although the fire still burns. Reordering the rows changes
    // the expected values.
    struct
    {
        float height;
        bool burning;
        float high, low;
    } cases[] = {{2500, true, 1, 0}, {1500, true, 0, 1}, {2500, true, 1, 1}, {5, true, 0, 0}, {2500, false, 0, 0}};
    for (const auto& c : cases)
    {
        instruments().m_fRadarAltitude = c.height;
        plane->setFuelFire(c.burning);
        plane->fireSimulation(0);
        pass();
        const auto tips = take();
        EXPECT_EQ(count(tips, 637, c.high), 1) << c.height;
        EXPECT_EQ(count(tips, 638, c.low), 1) << c.height;
    }
}

TEST_F(PlaneTechMessagesTest, TheFireTipComesOnceForTheAircraftsLife)
{
    tick(200);
    take();
    instruments().m_fRadarAltitude = 1000;
    plane->setEngineFire(true);
    pass();
    EXPECT_EQ(count(take(), 640, 1), 1);
    // The fire still burns on this second pass, so the silence comes from the tip having been used
    // and not from the fire being out.
    pass();
    EXPECT_EQ(count(take(), 640, 1), 0);
}

TEST_F(PlaneTechMessagesTest, TakeOffTipsFollowTheOrderAndTheLandingApproachItsHeight)
{
    tick(200);
    // Height 1 and airspeed 5 put the aircraft on the runway, below the airspeed of 10 that starts
    // the run. The pass with the order therefore opens the take-off without giving the run's tips
    // yet.
    instruments().m_fRadarAltitude = 1;
    instruments().m_fIAS = 5;
    plane->setTakeoffClearanceTip(true);
    pass(0.01);
    take();
    // The run: 642 with the pedal tip once the airspeed exceeds 10 (the
    // trainer's configuration gives no take-off flaps and the right pedal).
    instruments().m_fIAS = 15;
    pass();
    const auto run = take();
    EXPECT_EQ(count(run, 642, 1), 1);
    // The sum accepts either pedal but not both and not neither.
    EXPECT_EQ(count(run, 643, 1) + count(run, 644, 1), 1);
    instruments().m_fIAS = 30;
    pass();
    EXPECT_EQ(count(take(), 642, 1), 0) << "above 25 no longer";
    // Above 300 m the take-off is over; the gear down below the gear speed
    // between 30 and 600 m starts the approach.
    instruments().m_fRadarAltitude = 350;
    // This pass at 350 m ends the take-off while the gear is still up. The approach is prepared
    // only afterwards, so the two phases do not meet in one pass.
    pass();
    plane->getAeroplane()->getPointerToLandingGear()->setGearDnCommand(true);
    // Settling brings the gear to its commanded position at once, without the ticks that would fly
    // the aircraft on.
    plane->getAeroplane()->getPointerToLandingGear()->settle();
    instruments().m_fIAS = 150;
    instruments().m_fRadarAltitude = 350;
    take();
    pass();
    const auto approach = take();
    // Whether 150 is below the gear speed depends on the trainer's configuration, so the limit is
    // read from there and both outcomes are covered.
    const float maxGearV = plane->getPlaneConfig().limits.maxGearV;
    if (maxGearV > 150)
    {
        EXPECT_EQ(count(approach, 652, 1), 1) << "the trainer is not of the tip group";
        instruments().m_fRadarAltitude = 25;
        pass();
        EXPECT_EQ(count(take(), 660, 1), 1);
        pass();
        EXPECT_EQ(count(take(), 660, 1), 1) << "again on every pass";
    }
    else
        EXPECT_EQ(count(approach, 652, 1), 0) << "no gear speed limit, no approach";
}

TEST(PlaneTechCapabilities, TheReportsOfATypeWithItsWeaponModes)
{
    struct
    {
        int32_t type;
        // A weapon mode can add a report: type 24 gains TECH_UNIT_SETTING with bit 6 and type 68
        // shows it with bit 3, while type 24 with mode 0 goes without it.
        uint32_t weaponMode;
        bool mode8;
        bool known;
        uint32_t caps;
    } cases[] = {
        {1, 0, false, true, TECH_PITCH_POSITION | TECH_MIXTURE | TECH_SUPERCHARGER_405 | TECH_RADIATORS |
                                TECH_OIL_RADIATOR | TECH_WATER_RADIATOR},
        {2, 0, false, true, TECH_BLADE_ANGLE | TECH_RADIATORS | TECH_WATER_RADIATOR},
        {24, 0, false, true, TECH_BLADE_ANGLE | TECH_RADIATORS | TECH_OUTLET_COWL},
        {24, 1u << 6, false, true, TECH_BLADE_ANGLE | TECH_RADIATORS | TECH_OUTLET_COWL | TECH_UNIT_SETTING},
        {68, 1u << 3, false, true, TECH_BLADE_ANGLE | TECH_RADIATORS | TECH_OUTLET_COWL | TECH_UNIT_SETTING},
        {36, 0, false, true, TECH_PITCH_POSITION | TECH_SUPERCHARGER_401 | TECH_RADIATORS | TECH_WATER_RADIATOR},
        {67, 0, true, true, TECH_PITCH_POSITION | TECH_SUPERCHARGER_405 | TECH_RADIATORS | TECH_WATER_RADIATOR},
        {52, 0, false, true, TECH_INTERLOCKS | TECH_BLADE_ANGLE | TECH_PITCH_POSITION | TECH_MIXTURE | TECH_TURBO |
                                 TECH_RADIATORS | TECH_INLET_COWL | TECH_OUTLET_COWL | TECH_OIL_RADIATOR |
                                 TECH_UNIT_SETTING},
        {55, 0, false, true, TECH_UNIT_STATE | TECH_IGNITION_SWITCHES},
        {100, 0, false, true, 0},
        {90, 0, false, false, 0},
    };
    for (const auto& c : cases)
    {
        // Starting with all bits set proves that the call writes the result even for an unknown
        // type. Types 100 and 90 both end with 0, and only the return value separates a known type
        // without reports from an unknown one.
        uint32_t caps = 0xFFFFFFFF;
        EXPECT_EQ(findTechCapabilities(c.type, c.weaponMode, c.mode8, caps), c.known) << c.type;
        EXPECT_EQ(caps, c.caps) << c.type << " mode " << c.weaponMode;
    }
}

TEST(PlaneTechEngineRules, MixtureClassesOverheatBasesAndCriticalModes)
{
    struct
    {
        // Neighbouring percentages stand on both sides of a class boundary: type 16 changes from 0
        // to 1 between 24 and 25, type 28 from 5 to 4 between 49 and 50, and type 54 from 9 to 11
        // between 79 and 80. A -1 means the type has no classes.
        int32_t type, percent, mixture;
    } mixtures[] = {{16, 24, 0}, {16, 25, 1}, {57, 75, 3}, {28, 49, 5}, {28, 50, 4}, {52, 69, 1}, {62, 90, 3},
                    {54, 19, 0}, {54, 79, 9}, {54, 80, 11}, {71, 33, 7}, {58, 66, 8}, {65, 50, 1}, {1, 50, -1}};
    for (const auto& c : mixtures)
        EXPECT_EQ(mixtureClass(c.type, c.percent), c.mixture) << c.type << " " << c.percent;

    struct
    {
        // The base depends on type and factor together: 458 belongs to type 63 with factor 1 but
        // to type 1 with factor 2. A -1 means that there is none.
        int32_t type, factor, base;
    } bases[] = {{4, 1, 442}, {3, 1, 446}, {63, 1, 458}, {1, 1, 450}, {6, 1, -1}, {63, 2, 454}, {1, 2, 458}};
    for (const auto& c : bases)
        EXPECT_EQ(overheatEndBase(c.type, c.factor), c.base) << c.type << " " << c.factor;

    struct
    {
        // Two series of ids are in play, 462 + engine and 466 + engine, so engine 1 gets 463 and
        // 467. Type 63 can use both in one call: mode 12 on engine 1 posts 100 to 467 and 12 to
        // 463. An empty list means that the mode posts nothing.
        int32_t type, mode, engine;
        std::vector<std::pair<int32_t, float>> posts;
    } modes[] = {
        {1, 2, 0, {{466, 2}}},          {4, 1, 1, {{463, 1}}},           {3, 11, 0, {{466, 13}}},
        {3, 2, 0, {{466, 2}}},          {63, 1, 0, {{462, 100}, {466, 4}}}, {63, 12, 1, {{467, 100}, {463, 12}}},
        {63, 0, 2, {{468, 0}}},         {6, 1, 0, {}},                   {6, 3, 0, {{466, 3}}},
    };
    for (const auto& c : modes)
    {
        STechPost out[2];
        const int32_t n = criticalModePosts(c.type, c.mode, c.engine, out);
        ASSERT_EQ(n, static_cast<int32_t>(c.posts.size())) << c.type << " " << c.mode;
        for (int32_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(out[i].id, c.posts[static_cast<size_t>(i)].first) << c.type << " " << c.mode;
            EXPECT_EQ(out[i].value, c.posts[static_cast<size_t>(i)].second) << c.type << " " << c.mode;
        }
    }
}

TEST(PlaneTechSystemRules, FlapsNotchesAndFormationLights)
{
    struct
    {
        // The id tells whether the type has notches at all, and the notch whether the flaps stand
        // at one. Type 54 at 0.5 gets id 476 with notch -1, being between notches, while type 1
        // leaves the id at the 0 it was given.
        int32_t type;
        double position;
        int32_t id, notch;
    } notches[] = {{54, 0.41, 476, 2}, {65, 1.0, 476, 5}, {54, 0.5, 476, -1}, {4, 0.63, 477, 1},
                   {19, 0.49, 477, 1}, {9, 0.224, 477, 1}, {80, 0.99, 477, 2}, {1, 0.0, 0, -1}};
    for (const auto& c : notches)
    {
        int32_t id = 0;
        EXPECT_EQ(flapsNotch(c.type, c.position, id), c.notch) << c.type << " " << c.position;
        EXPECT_EQ(id, c.id) << c.type;
    }
    struct
    {
        int32_t type;
        std::vector<int32_t> ids;
    } lights[] = {{28, {515, 516}}, {30, {517}}, {62, {518, 519, 520, 515}}, {65, {518, 519, 520, 521}}, {1, {}}};
    for (const auto& c : lights)
    {
        int32_t ids[4] = {};
        const int32_t n = formationLightIds(c.type, ids);
        // Building a vector from the first n ids checks their number and their order together.
        EXPECT_EQ(std::vector<int32_t>(ids, ids + n), c.ids) << c.type;
    }
}

TEST(PlaneTechMaintenanceRules, ServiceStatesAndTheCargoProgress)
{
    struct
    {
        // The memory separates rows with the same state: state 2 gives 2 with memory 1 but 4 with
        // memory 3, and state 0 likewise gives 1 or 4. So a job that was running and is no longer
        // so, without having reached state 4, gets a value of its own. State 5 is not recognised
        // and gives 0.
        int32_t state, memory, normalised;
    } states[] = {{0, 0, 1}, {1, 5, 1}, {2, 1, 2}, {3, 2, 3}, {4, 3, 5}, {2, 3, 4}, {0, 3, 4}, {5, 0, 0}};
    for (const auto& c : states)
        EXPECT_EQ(normalisedMaintenanceState(c.state, c.memory), c.normalised) << c.state << " " << c.memory;
    struct
    {
        int32_t state;
        // State 3 gives the percentage done, so 5 of 10 makes 50, but never less than 1 in these
        // rows: nothing elapsed gives 1, and so does a duration of 0, which could not be divided
        // by. States outside the running job have fixed values, such as 101 for state 4.
        double elapsed, duration;
        int32_t value;
    } cargo[] = {{0, 0, 10, -1}, {1, 0, 10, -1}, {2, 0, 10, 0}, {3, 0, 10, 1},
                 {3, 5, 10, 50}, {3, 4, 0, 1},   {4, 10, 10, 101}, {5, 0, 10, -2}};
    for (const auto& c : cargo)
        EXPECT_EQ(cargoUnloadingValue(c.state, c.elapsed, c.duration), c.value) << c.state << " " << c.elapsed;
}


TEST_F(PlaneTechMessagesTest, TheMaintenanceSequence)
{
    // Offered while the engine runs: available.
    constexpr uint32_t kRefuelOffered = 8u << (4 * 3);
    plane->filterMaintenanceState(kRefuelOffered);
    plane->maintenanceStep(0.02);
    ASSERT_EQ(plane->getRefuelState(), 1);
    pass();
    EXPECT_EQ(count(take(), 526, 1), 1);
    // Engines stopped: waiting for the crew's request.
    stopEngines(*plane->getAeroplane());
    Kestrin::CFuelSystem& fuel = *plane->getAeroplane()->getPointerToFuelSystem();
    // Half a tank leaves something to fill, so the refuelling has a running phase to report before
    // it is done.
    fuel.setFuel(fuel.getFuelSystemCapacity() / 2);
    plane->maintenanceStep(0.02);
    ASSERT_EQ(plane->getRefuelState(), 2);
    pass();
    auto waiting = take();
    EXPECT_EQ(count(waiting, 526, 0), 1);
    EXPECT_EQ(count(waiting, 527, 1), 1);
    // Running: 527 cleared, 530 running, the fuel level with its amount;
    // repeated every second pass while it runs.
    plane->setRefuelRequest(true);
    plane->maintenanceStep(0.02);
    ASSERT_EQ(plane->getRefuelState(), 3);
    std::vector<CTestHost::SGui> running;
    // Only passes are made here and no maintenance steps, so the fuel stays the same and the level
    // worked out after the loop fits both messages. Four passes with a report on every second one
    // give two of each.
    for (int i = 0; i < 4; ++i)
    {
        pass();
        for (const auto& m : only(take(), 525, 536))
            running.push_back(m);
    }
    EXPECT_EQ(count(running, 527, 0), 2);
    EXPECT_EQ(count(running, 530, 1), 2);
    const auto levels = only(running, 533, 533);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].value, static_cast<float>(static_cast<int32_t>(fuel.getFuel() * 100 / fuel.getFuelSystemCapacity())));
    EXPECT_FLOAT_EQ(levels[0].extra, static_cast<float>(fuel.getFuel()));
    // Done: 527 and 530 with 3, the full tank.
    for (int i = 0; i < 2000 && plane->getRefuelState() == 3; ++i)
        plane->maintenanceStep(0.02);
    // The loop before this also ends after 2000 steps, so the state must be checked to tell a
    // finished refuelling from one that ran out of steps.
    ASSERT_EQ(plane->getRefuelState(), 4);
    pass();
    const auto done = only(take(), 525, 536);
    EXPECT_EQ(count(done, 527, 0), 1);
    EXPECT_EQ(count(done, 530, 3), 1);
    EXPECT_EQ(count(done, 533, 100), 1);
    pass();
    EXPECT_TRUE(only(take(), 525, 536).empty()) << "done is reported once";
    EXPECT_EQ(reports.countOf("ASSERTE!"), 0u);
}

TEST_F(PlaneTechMessagesTest, AnOverheatingGunRepeatsEveryHalfSecondAndAnEmptyGunIsReported)
{
    // With one gun declared and 10 rounds in it, the first pass stores a cool, loaded gun, against
    // which the later changes are seen.
    instruments().gunCount = 1;
    instruments().gunRounds[0] = 10;
    pass();
    take();
    instruments().gunHeat[0] = 0.5f;
    std::vector<int> posted;
    // Passes are 130 ms apart, so the fourth after a message is the first to reach half a second,
    // 4 x 130 = 520 ms. That puts the messages on passes 1, 5 and 9.
    for (int i = 0; i < 9; ++i)
    {
        pass();
        posted.push_back(count(take(), 573, 1));
    }
    EXPECT_EQ(posted, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1})) << "at once, then every fourth pass";
    // Between 0.5 and 0.3 the gun stops counting as overheated, and the end is posted once with 0.
    instruments().gunHeat[0] = 0.3f;
    pass();
    EXPECT_EQ(count(take(), 573, 0), 1);
    struct
    {
        int32_t rounds;
        uint8_t damaged;
        // Each step changes one thing from the one before, so only that may be posted. Damage to
        // the empty gun gives 574 without repeating 575, and reloading the damaged gun gives 575
        // with 0 without repeating 574.
        int empty, full, damage;
    } steps[] = {{0, 0, 1, 0, 0}, {0, 1, 0, 0, 1}, {5, 1, 0, 1, 0}, {5, 0, 0, 0, 0}};
    for (const auto& s : steps)
    {
        instruments().gunRounds[0] = s.rounds;
        instruments().gunDamaged[0] = s.damaged;
        pass();
        const auto m = take();
        EXPECT_EQ(count(m, 575, 1), s.empty) << s.rounds;
        EXPECT_EQ(count(m, 575, 0), s.full) << s.rounds;
        EXPECT_EQ(count(m, 574, 1), s.damage) << s.rounds;
    }
}

TEST_F(PlaneTechMessagesTest, EngineLeversAndRadiatorsReportTheirChanges)
{
    // The trainer: pitch position, mixture percent, supercharger 405, oil
    // shutter and water radiator; their first samples are silent.
    Kestrin::CEngine& engine = *plane->getAeroplane()->getPointerToEngine(0);
    pass();
    take();
    engine.setAxis(Kestrin::ENGINE_AXIS_PROP_PITCH, 0.4);
    engine.setAxis(Kestrin::ENGINE_AXIS_MIXTURE, 0.6);
    engine.setAxis(Kestrin::ENGINE_AXIS_OIL_RADIATOR, 0.25);
    engine.setAxis(Kestrin::ENGINE_AXIS_WATER_RADIATOR, 0.75);
    engine.switchSupercharger();
    pass();
    const auto moved = take();
    EXPECT_EQ(count(moved, 386, 40), 1);
    EXPECT_EQ(count(moved, 391, 60), 1);
    EXPECT_EQ(count(moved, 405, 1), 1);
    EXPECT_EQ(count(moved, 418, 25), 1);
    EXPECT_EQ(count(moved, 434, 75), 1);
    // Automatic pitch skips the pitch report; automatic radiators the radiators.
    plane->getPilot()->setFlag(4, 1);
    plane->getPilot()->setFlag(8, 1);
    // The levers are moved again on purpose: without a change the missing reports would prove
    // nothing about the automation.
    engine.setAxis(Kestrin::ENGINE_AXIS_PROP_PITCH, 0.9);
    engine.setAxis(Kestrin::ENGINE_AXIS_OIL_RADIATOR, 0.9);
    engine.setAxis(Kestrin::ENGINE_AXIS_WATER_RADIATOR, 0.1);
    pass();
    const auto automatic = take();
    EXPECT_EQ(count(automatic, 377, 1), 1);
    EXPECT_EQ(count(automatic, 409, 1), 1);
    EXPECT_TRUE(only(automatic, 386, 389).empty());
    EXPECT_TRUE(only(automatic, 410, 437).empty());
    EXPECT_EQ(reports.countOf("ASSERTE!"), 0u);
}

TEST_F(PlaneTechMessagesTest, TrimmersAreReportedFromTheFirstPassAndFlapsAsTheyMove)
{
    pass();
    const auto first = take();
    // Placed in flight, the aileron trimmer holds the engine's torque.
    Kestrin::CControlSystem& controls = *plane->getAeroplane()->getPointerToControlSystem();
    // The factor of 100.1 guards the cut to a whole number: 0.29 x 100 comes out just below 29 in
    // binary and would be cut to 28, while 0.29 x 100.1 = 29.029 gives 29.
    const int32_t roll = static_cast<int32_t>(controls.getTrimmer(Kestrin::CControlSystem::CHANNEL_ROLL) * 100.1);
    EXPECT_EQ(count(first, 481, roll), 1) << "no silent first sample";
    EXPECT_EQ(count(first, 487, 0), 1);
    controls.setTrimmer(Kestrin::CControlSystem::CHANNEL_PITCH, 0.5);
    pass();
    EXPECT_EQ(count(take(), 483, 50), 1);
    // The flaps going down: 473 with 1 once; 475 follows the position while they move.
    controls.setFlapsCommand(controls.getFlapsNotches() - 1);
    std::vector<CTestHost::SGui> flaps;
    // Passes are made every ten ticks so that several fall within the movement. Message 473 may
    // come only once over all of them, while 475 has to come more than once.
    for (int i = 0; i < 40; ++i)
    {
        tick(10);
        pass();
        for (const auto& m : only(take(), 473, 475))
            flaps.push_back(m);
    }
    EXPECT_EQ(count(flaps, 473, 1), 1);
    EXPECT_GT(only(flaps, 475, 475).size(), 1u);
}

TEST_F(PlaneTechMessagesTest, AnOilLeakIsReportedOnce)
{
    Kestrin::CEngine& engine = *plane->getAeroplane()->getPointerToEngine(0);
    pass();
    take();
    engine.getPointerToOilSystem()->hitHole(0.01, false);
    // The messages of two passes are taken together, so a count of 1 shows both that the leak is
    // reported and that the second pass does not repeat it.
    pass();
    pass();
    const auto leak = take();
    EXPECT_EQ(count(leak, 553, 1), 1);
    EXPECT_EQ(count(leak, 549, 1), 0);
}

TEST_F(PlaneTechMessagesTest, TheTailWheelLockIsReportedAfterItsFirstSample)
{
    Kestrin::CLandingGear& gear = *plane->getAeroplane()->getPointerToLandingGear();
    pass();
    take();
    gear.setTailWheelLockCommand(true);
    // No tick lies between the command and the pass, so the lock itself has to follow at once for
    // the message to come.
    pass();
    EXPECT_EQ(count(take(), 471, 1), 1) << "the trainer's castor wheel locks at once";
    gear.setTailWheelLockCommand(false);
    pass();
    EXPECT_EQ(count(take(), 471, 0), 1);
    pass();
    EXPECT_TRUE(only(take(), 471, 471).empty());
}

TEST_F(PlaneTechMessagesTest, EachLeakingClassicTankIsReportedOnce)
{
    pass();
    take();
    int tanks = 0;
    // A tank with a negative part is not placed on this type and is passed over. Counting the
    // holed ones keeps the test independent of how many tanks the trainer has.
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
        if (plane->getClassicFuelTank(t).part >= 0)
        {
            plane->getClassicFuelTank(t).holes = 1;
            ++tanks;
        }
    // Without at least one tank the comparison after the pass would be 0 with 0 and would hold
    // without any report.
    ASSERT_GT(tanks, 0) << "the trainer's type places its tanks";
    pass();
    EXPECT_EQ(count(take(), 571, 1), tanks);
    pass();
    EXPECT_EQ(count(take(), 571, 1), 0);
    // Holes in the classic tanks must not set the tips' own mark for a damaged pipeline tank.
    EXPECT_FALSE(plane->getFlightTips().pipelineTankDamaged);
}

TEST_F(PlaneTechMessagesTest, TheOxygenValveIsAnnouncedOpenAndReportedClosed)
{
    pass();
    // Unlike the throttle or the tail wheel lock, an open valve is posted on the first pass,
    // without a change to set it off.
    EXPECT_EQ(count(take(), 576, 1), 1) << "the trainer's valve is open at creation";
    plane->getAeroplane()->getPointerToOxygenSystem()->setOxygenFlow(0);
    pass();
    EXPECT_EQ(count(take(), 576, 0), 1);
    pass();
    EXPECT_TRUE(only(take(), 576, 576).empty());
}
