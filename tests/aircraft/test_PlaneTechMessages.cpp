// The cockpit technical messages and the flight tips of an aircraft with the
// player aboard: the wall-clock pacing with the summed simulation time, the
// silent first samples and the switches announced early, the engine
// selection, throttle and gear messages, the start-up tip ids, the selector
// tables, the gunsight readings, and the tips: silent at first, the fire
// tips by height, the take-off and landing tips.
#include "PlaneCrew.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneControls.h"
#include "aircraft/PlaneTechMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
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
    SClockInstalled() : previous(win::setClock(&clock)) {}
    ~SClockInstalled() { win::setClock(previous); }
    win::CManualClock clock{1000000};
    win::IClock* previous;
};

class PlaneTechMessagesTest : public ::testing::Test
{
protected:
    explicit PlaneTechMessagesTest(const char* type = "pipit") : plane{host, shippedConfig(type)} {}
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
        ASSERT_TRUE(crew.board(*plane.plane, true));
        const double start[3] = {0, 2000, 0};
        plane->getAeroplane()->setInTheFlight(start, 0, 80);
    }
    void TearDown() override { plane->detachChild(&crew); }
    // One pass of the reporter, a wall-clock period after the last.
    void pass(double dt = 0.02)
    {
        clock.clock.advance(130);
        plane->technochat(dt);
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            plane->simulate(0.02f);
            crew.controller.clearButtons();
        }
    }
    // The messages posted since the last call, as (id, value, param).
    std::vector<CTestHost::SGui> take()
    {
        std::vector<CTestHost::SGui> out;
        out.swap(host.gui);
        return out;
    }
    static std::vector<CTestHost::SGui> only(const std::vector<CTestHost::SGui>& all, int32_t from, int32_t to)
    {
        std::vector<CTestHost::SGui> out;
        for (const auto& m : all)
            if (m.id >= from && m.id <= to)
                out.push_back(m);
        return out;
    }
    static int count(const std::vector<CTestHost::SGui>& all, int32_t id, float value)
    {
        int n = 0;
        for (const auto& m : all)
            n += m.id == id && m.value == value;
        return n;
    }
    Kestrin::SInstruments& instruments() { return *plane->getAeroplane()->getPointerToInstruments(); }
    Kestrin::CCockpitInstruments& cockpit() { return *plane->getAeroplane()->getPointerToCockpitInstruments(); }

    SClockInstalled clock;
    CReports reports;
    CDamageHost host;
    SPlane plane;
    CCrewPerson crew{host, 0x3000, false};
};

class TwinTechMessagesTest : public PlaneTechMessagesTest
{
protected:
    TwinTechMessagesTest() : PlaneTechMessagesTest("heron") {}
};
} // namespace

TEST_F(PlaneTechMessagesTest, PassesComeAtMostEveryEighthOfASecondAndCarryTheSummedSimulationTime)
{
    plane->technochat(0.02);
    EXPECT_TRUE(take().empty()) << "no pass within 0.125 s of the creation";
    EXPECT_NEAR(plane->getTechChat().accumulated, 0.02, 1e-12);
    clock.clock.advance(130);
    plane->technochat(0.02);
    EXPECT_EQ(plane->getTechChat().accumulated, 0.0) << "a pass takes the summed time";
    clock.clock.advance(100);
    plane->technochat(0.02);
    plane->technochat(0.02);
    EXPECT_NEAR(plane->getTechChat().accumulated, 0.04, 1e-12) << "two calls 0.1 s apart make no second pass";

    // The elapsed time of a pass reaches the tips: the take-off order's
    // timer starts with it.
    tick(200); // past the tips' first 3.5 s
    take();
    instruments().m_fRadarAltitude = 1; // on the runway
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
    plane->getPilot()->setFlag(17, 1); // level-flight automation
    plane->getPilot()->setFlag(5, 1);  // automation switch 5
    pass();
    const auto first = only(take(), 8, kLastTechMessage);
    EXPECT_EQ(count(first, 8, 1), 1);
    EXPECT_EQ(count(first, 390, 1), 1) << "the trainer reports the mixture automation";
    EXPECT_EQ(count(first, 9, 1), 0);
    EXPECT_EQ(only(first, 352, 355).size(), 0u) << "the throttle's first sample is silent";
    pass();
    EXPECT_TRUE(only(take(), 10, 376).empty()) << "nothing changed";

    // The throttle from 0 to 0.505 posts 50.
    plane->getAeroplane()->getPointerToEngine(0)->setAxis(Kestrin::ENGINE_AXIS_THROTTLE, 0.0);
    pass();
    take();
    plane->getAeroplane()->getPointerToEngine(0)->setAxis(Kestrin::ENGINE_AXIS_THROTTLE, 0.505);
    pass();
    const auto moved = only(take(), 352, 355);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].id, 352);
    EXPECT_EQ(moved[0].value, 50.0f);

    // While the aircraft is young the announced switches are forgotten
    // every pass, so they are announced again.
    pass();
    EXPECT_EQ(count(take(), 8, 1), 1);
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
    pass();
    auto first = take();
    EXPECT_EQ(count(first, 10, 1), 1) << "all engines";
    EXPECT_EQ(count(first, 11, 0.5f), 1);
    EXPECT_EQ(count(first, 12, 0.5f), 1);
    plane->switchEngineSelection(2);
    pass();
    const auto second = take();
    EXPECT_EQ(count(second, 12, 1), 1);
    EXPECT_EQ(count(second, 10, 0.5f), 1);
    EXPECT_EQ(count(second, 11, 0), 1);
    plane->switchEngineSelection(2);
    pass();
    const auto none = take();
    EXPECT_EQ(count(none, 10, 0), 1);
    EXPECT_EQ(count(none, 11, 0.5f), 1);
    EXPECT_EQ(count(none, 12, 0.5f), 1);
}

TEST(PlaneStartUpTips, TheIdsOfTheTipsByTypeStepAndEngine)
{
    EXPECT_EQ(startUpTipId(0, 0), 28);
    EXPECT_EQ(startUpTipId(13, 0), 80);
    EXPECT_EQ(startUpTipId(33, 3), 163);
    EXPECT_EQ(startUpTipId(34, 1), 177);
    EXPECT_EQ(startUpTipId(35, 0), 196);
    EXPECT_EQ(startUpTipId(73, 3), 351);
    EXPECT_EQ(startUpTipId(79, 0), 184);
    EXPECT_EQ(startUpTipId(80, 0), -1);
    std::vector<bool> used(352, false);
    for (int32_t t = 0; t < kStartUpTips; ++t)
        for (int32_t e = 0; e < 4; ++e)
        {
            const int32_t id = startUpTipId(t, e);
            ASSERT_TRUE(id >= 28 && id <= 351 && (id < 180 || id > 183)) << t;
            EXPECT_FALSE(used[static_cast<size_t>(id)]) << id;
            used[static_cast<size_t>(id)] = true;
        }
    struct
    {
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
    CReports reports;
    EXPECT_EQ(findStartUpTip(90, 2, 0, 0), -1);
    EXPECT_EQ(reports.countOf("ASSERTE!"), 1u);
}

TEST_F(PlaneTechMessagesTest, TheTrainersTypeHasNoStartUpTips)
{
    Kestrin::CEngine& engine = *plane->getAeroplane()->getPointerToEngine(0);
    engine.stopEngine();
    tick(300);
    take();
    cockpit().setStartProgress(1, 0.95);
    engine.startEngine();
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
    Kestrin::CEngine& engine = *plane->getAeroplane()->getPointerToEngine(0);
    engine.stopEngine();
    tick(300);
    take();
    cockpit().setStartProgress(1, 0.95);
    engine.startEngine();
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
    lists.m_iBombSelector = 1;
    pass();
    take();
    lists.m_iBombSelector = 0;
    pass();
    EXPECT_EQ(count(take(), 497, 1), 1);
    lists.m_iBombSelector = 2; // the trainer's other positions post nothing
    pass();
    EXPECT_TRUE(only(take(), 497, 503).empty());
    EXPECT_EQ(reports.countOf("ASSERTE!"), 0u);
}

TEST_F(PlaneTechMessagesTest, TheTipsAreSilentForTheFirstSecondsThenTheFireTipsFollowTheHeight)
{
    pass();
    EXPECT_TRUE(only(take(), 578, kLastFlightTip).empty()) << "silent while younger than 3.5 s";
    tick(200);
    take();
    pass();
    EXPECT_EQ(only(take(), 578, 588).size(), 11u) << "then 578..588 on every pass";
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
    pass();
    EXPECT_EQ(count(take(), 640, 1), 0);
}

TEST_F(PlaneTechMessagesTest, TakeOffTipsFollowTheOrderAndTheLandingApproachItsHeight)
{
    tick(200);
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
    EXPECT_EQ(count(run, 643, 1) + count(run, 644, 1), 1);
    instruments().m_fIAS = 30;
    pass();
    EXPECT_EQ(count(take(), 642, 1), 0) << "above 25 no longer";
    // Above 300 m the take-off is over; the gear down below the gear speed
    // between 30 and 600 m starts the approach.
    instruments().m_fRadarAltitude = 350;
    pass();
    plane->getAeroplane()->getPointerToLandingGear()->setGearDnCommand(true);
    plane->getAeroplane()->getPointerToLandingGear()->settle();
    instruments().m_fIAS = 150;
    instruments().m_fRadarAltitude = 350;
    take();
    pass();
    const auto approach = take();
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
