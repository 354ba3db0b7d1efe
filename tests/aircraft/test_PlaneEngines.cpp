// The engine controls of a twin (the shipped Heron) with a seated crew
// person: engine selection and the all-engines mode, the all-engines and
// per-engine switches, ignition per press and release, boost, the
// propeller-pitch mode, the levers through the engine-axis bank (modes,
// takeover, resync, interlocks), start-up averaging, and the engines'
// rotation phases and pulse events.
#include "CrewedPlaneTest.h"

#include "aircraft/PlaneControls.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Pilot.h"

#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;
using namespace aircraft_test;
using Kestrin::CEngine;

namespace
{
constexpr uint8_t kPress = buttonState(true, false, 1, 0);
constexpr uint8_t kRelease = buttonState(false, true, 0, 1);

class PlaneEnginesTest : public CCrewedPlaneTest
{
protected:
    explicit PlaneEnginesTest(const char* type = "heron") : CCrewedPlaneTest(type, {2000, 80}) {}
    void SetUp() override
    {
        CCrewedPlaneTest::SetUp();
        if (!HasFatalFailure())
            tick(); // the first step takes the levers from the pilot
    }
    void press(int32_t control)
    {
        crew.controller.setButton(control, kPress);
        tick();
    }
    CEngine& engine(int32_t n) { return *plane->getAeroplane()->getPointerToEngine(n - 1); }
    double axis(int32_t n, int32_t a) { return engine(n).getAxis(a); }
    IEAC_controllersBank& bank() { return plane->getEngineAxesBank(); }
    Kestrin::CPilot& pilot() { return *plane->getPilot(); }
    // Moves a lever and lets the step read it.
    void lever(int32_t control, double value, int ticks = 1)
    {
        crew.controller.setAxis(control, value);
        tick(ticks);
    }
    // The first engine's throttle lever at 0.8 and the second's at 0.2, each
    // moved over two steps.
    void leversApart()
    {
        lever(PlaneControl::kEngineThrottle1, 0.8, 1);
        lever(PlaneControl::kEngineThrottle1, 0.8, 1);
        lever(PlaneControl::kEngineThrottle1 + 1, 0.2, 1);
        lever(PlaneControl::kEngineThrottle1 + 1, 0.2, 1);
    }
    // Stops the engine with its own switch and waits until it stands still.
    void stopAndSpinDown(int32_t n)
    {
        press(PlaneControl::kAllEnginesSwitch + n);
        waitStopped(n);
    }
    void waitStopped(int32_t n)
    {
        for (int i = 0; i < 1500 && engine(n).getPointerToAECS()->getStartMode() != 0; ++i)
            tick();
        ASSERT_EQ(engine(n).getPointerToAECS()->getStartMode(), 0u);
        ASSERT_EQ(engine(n).getState(), CEngine::STATE_STOPPED);
    }

};

class SingleEnginePlaneTest : public PlaneEnginesTest
{
protected:
    SingleEnginePlaneTest() : PlaneEnginesTest("pipit") {}
};
} // namespace

TEST_F(PlaneEnginesTest, TheFirstStepTakesTheLeversFromTheRunningEngines)
{
    ASSERT_TRUE(bank().isInitialised());
    const double throttle = axis(1, kAxisThrottle);
    EXPECT_GT(throttle, 0.1) << "the throttle of level flight, not the bank's starting 0";
    for (int32_t n = 1; n <= 2; ++n)
    {
        EXPECT_EQ(engine(n).getState(), CEngine::STATE_RUNNING) << n;
        EXPECT_EQ(axis(n, kAxisMixture), 1.0) << n;
    }
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kEngineThrottle1), throttle, 1e-9);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kAllThrottles), throttle, 1e-9);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kAllMixtures + 2), 1.0, 1e-9);
}

TEST_F(PlaneEnginesTest, SelectingEnginesLeavesTheAllEnginesModeAndTheCommonLeverMovesOnlyTheSelected)
{
    ASSERT_EQ(plane->getNumEngines(), 2);
    EXPECT_TRUE(bank().isAllEnginesMode());
    const double before = axis(1, kAxisThrottle);
    press(PlaneControl::kSelectAllEngines + 2);
    EXPECT_FALSE(bank().isAllEnginesMode());
    EXPECT_TRUE(bank().isEngineSelectionFlag(2));
    EXPECT_FALSE(bank().isEngineSelected(1));
    // The common lever now drives engine 2 only; its offset dies away.
    lever(PlaneControl::kAllThrottles, 0.7, 200);
    EXPECT_NEAR(axis(2, kAxisThrottle), 0.7, 1e-9);
    EXPECT_EQ(bank().getAxisMode(2, kAxisThrottle), kModeFollowSelected);
    EXPECT_NEAR(axis(1, kAxisThrottle), before, 1e-9);
    // Selected again it is deselected: no engine follows the common lever.
    press(PlaneControl::kSelectAllEngines + 2);
    EXPECT_FALSE(bank().isEngineSelected(2));
    EXPECT_FALSE(bank().isAllEnginesMode());
    lever(PlaneControl::kAllThrottles, 0.2, 100);
    EXPECT_NEAR(axis(2, kAxisThrottle), 0.7, 1e-9);
    EXPECT_NEAR(axis(1, kAxisThrottle), before, 1e-9);
    // "Select_All_Engines" brings the mode back with every selection cleared.
    press(PlaneControl::kSelectAllEngines + 1);
    press(PlaneControl::kSelectAllEngines);
    EXPECT_TRUE(bank().isAllEnginesMode());
    EXPECT_FALSE(bank().isEngineSelectionFlag(1));
    lever(PlaneControl::kAllThrottles, 0.4, 10);
    lever(PlaneControl::kAllThrottles, 0.5, 10);
    EXPECT_NEAR(axis(1, kAxisThrottle) - before, axis(2, kAxisThrottle) - 0.7, 1e-9)
        << "each engine keeps its offset from the common lever";
}

TEST_F(SingleEnginePlaneTest, ASingleEngineNeverLeavesTheAllEnginesMode)
{
    ASSERT_EQ(plane->getNumEngines(), 1);
    press(PlaneControl::kSelectAllEngines);
    EXPECT_TRUE(bank().isAllEnginesMode());
    press(PlaneControl::kSelectAllEngines + 1);
    EXPECT_TRUE(bank().isAllEnginesMode()) << "no selection with one engine";
    EXPECT_FALSE(bank().isEngineSelectionFlag(1));
    EXPECT_EQ(plane->switchEngineSelection(1), 5);
}

TEST_F(PlaneEnginesTest, TheAllEnginesSwitchStopsBothWhenOneRunsAndStartsBothWhenNone)
{
    ASSERT_EQ(engine(1).getState(), CEngine::STATE_RUNNING);
    stopAndSpinDown(2);
    ASSERT_EQ(engine(1).getState(), CEngine::STATE_RUNNING) << "the engine's own switch stops that engine only";
    press(PlaneControl::kAllEnginesSwitch);
    EXPECT_EQ(engine(1).getState(), CEngine::STATE_STOPPED);
    EXPECT_EQ(engine(2).getState(), CEngine::STATE_STOPPED);
    waitStopped(1);
    ASSERT_EQ(engine(2).getPointerToAECS()->getStartMode(), 0u);
    press(PlaneControl::kAllEnginesSwitch);
    for (int32_t n = 1; n <= 2; ++n)
    {
        EXPECT_EQ(engine(n).getPointerToAECS()->getStartMode(), Kestrin::CAECS::kStartModeCranking) << n;
        EXPECT_EQ(plane->getEngineStartUpStatus(n), 0) << "the status follows at the next step";
    }
    tick();
    EXPECT_EQ(plane->getEngineStartUpStatus(1), 1);
    // A press and a release with the switch down before: the release comes first, then one toggle.
    crew.controller.setButton(PlaneControl::kAllEnginesSwitch, buttonState(true, true, 1, 1));
    tick();
    EXPECT_EQ(engine(1).getPointerToAECS()->getLastEngineCommand(), -1) << "one toggle: the starting engines stop";
}

TEST_F(PlaneEnginesTest, IgnitionGoesOnPerPressAndOffPerRelease)
{
    stopAndSpinDown(1);
    stopAndSpinDown(2);
    ASSERT_FALSE(engine(1).getIgnition());
    press(PlaneControl::kAllEnginesIgnition);
    EXPECT_TRUE(engine(1).getIgnition());
    EXPECT_TRUE(engine(2).getIgnition());
    // Held across steps: no second command.
    pilot().switchEngineIgnition(2, false);
    tick(3);
    EXPECT_FALSE(engine(2).getIgnition());
    crew.controller.setButton(PlaneControl::kAllEnginesIgnition, kRelease);
    pilot().switchEngineIgnition(2, true);
    tick();
    EXPECT_FALSE(engine(1).getIgnition());
    EXPECT_FALSE(engine(2).getIgnition());
    // Engine 2's own: a press and a release in one step from up.
    crew.controller.setButton(PlaneControl::kAllEnginesIgnition + 2, buttonState(false, false, 1, 1));
    pilot().switchEngineIgnition(1, true);
    tick();
    EXPECT_FALSE(engine(2).getIgnition());
    EXPECT_TRUE(engine(1).getIgnition()) << "engine 1 untouched";
    crew.controller.setButton(PlaneControl::kAllEnginesIgnition + 2, kPress);
    tick();
    EXPECT_TRUE(engine(2).getIgnition());
    // The blip switch acts on engine 1 while held.
    crew.controller.setButton(PlaneControl::kEngineBlipSwitch, kPress);
    tick();
    EXPECT_TRUE(engine(1).getBlip());
    tick(2);
    crew.controller.setButton(PlaneControl::kEngineBlipSwitch, kRelease);
    tick();
    EXPECT_FALSE(engine(1).getBlip());
}

TEST_F(PlaneEnginesTest, BoostAndSuperchargersFollowTheSelection)
{
    press(PlaneControl::kAllEnginesBoost);
    EXPECT_TRUE(engine(1).getBoost());
    EXPECT_TRUE(engine(2).getBoost());
    // An engine's own boost control is not this type's.
    press(PlaneControl::kAllEnginesBoost + 1);
    EXPECT_TRUE(engine(1).getBoost());
    press(PlaneControl::kSelectAllEngines + 2);
    press(PlaneControl::kAllEnginesBoost);
    EXPECT_TRUE(engine(1).getBoost());
    EXPECT_FALSE(engine(2).getBoost());
    press(PlaneControl::kAllEnginesSuperchargers);
    EXPECT_EQ(engine(1).getSuperchargerStage(), 0);
    EXPECT_EQ(engine(2).getSuperchargerStage(), 1);
    press(PlaneControl::kAllEnginesSuperchargers + 1);
    EXPECT_EQ(engine(1).getSuperchargerStage(), 1) << "an engine's own supercharger whatever the selection";
}

TEST_F(PlaneEnginesTest, ThePropPitchModeToggleTurnsTheAutomaticPitchOffAndSwitchesTheSelectedEngines)
{
    plane->setAutomationAllowed(4, 1);
    ASSERT_EQ(pilot().getFlag(4), 1);
    ASSERT_TRUE(plane->getAeroplane()->isAutoPropPitch());
    press(PlaneControl::kAllPropsPitchControlMode);
    EXPECT_EQ(pilot().getFlag(4), 0);
    EXPECT_EQ(pilot().getFlag(0), 0);
    EXPECT_FALSE(plane->getAeroplane()->isAutoPropPitch());
    for (int32_t n = 1; n <= 2; ++n)
        EXPECT_EQ(engine(n).getPointerToAirscrew()->getPointerToPitchControl()->getMode(), 1) << n;
    press(PlaneControl::kAllPropsPitchControlMode + 2);
    EXPECT_EQ(engine(2).getPointerToAirscrew()->getPointerToPitchControl()->getMode(), 0);
    EXPECT_EQ(engine(1).getPointerToAirscrew()->getPointerToPitchControl()->getMode(), 1);
    // Engine 2's pitch switches move engine 2 only; the pair's release is neutral.
    crew.controller.setButton(PlaneControl::kAllPropsPitchDecrease + 2, kPress);
    tick();
    EXPECT_EQ(engine(2).getPointerToAirscrew()->getPointerToPitchControl()->getDirectControl(), -1);
    EXPECT_EQ(engine(1).getPointerToAirscrew()->getPointerToPitchControl()->getDirectControl(), 0);
    crew.controller.setButton(PlaneControl::kAllPropsPitchDecrease + 2, kRelease);
    tick();
    EXPECT_EQ(engine(2).getPointerToAirscrew()->getPointerToPitchControl()->getDirectControl(), 0);
    crew.controller.setButton(PlaneControl::kAllPropsPitchIncrease, kPress);
    tick();
    EXPECT_EQ(engine(1).getPointerToAirscrew()->getPointerToPitchControl()->getDirectControl(), 1);
    EXPECT_EQ(engine(2).getPointerToAirscrew()->getPointerToPitchControl()->getDirectControl(), 1);
    // Feathering, and the oil radiators' hand mode of automatic shutters.
    press(PlaneControl::kAllPropsFeathering + 1);
    EXPECT_TRUE(engine(1).getPointerToAirscrew()->getPointerToPitchControl()->isFeathered());
    EXPECT_FALSE(engine(2).getPointerToAirscrew()->getPointerToPitchControl()->isFeathered());
    press(PlaneControl::kAllOilRadiatorsControlMode);
    EXPECT_EQ(pilot().getFlag(12), 1);
    EXPECT_TRUE(engine(2).getPointerToOilSystem()->manualMode);
    press(PlaneControl::kAllWaterRadiatorsControlMode);
    EXPECT_EQ(pilot().getFlag(13), 1);
}

TEST_F(SingleEnginePlaneTest, APropellerWithoutASwitchablePitchLeavesTheAutomationAlone)
{
    plane->setAutomationAllowed(4, 1);
    press(PlaneControl::kAllPropsPitchControlMode);
    EXPECT_EQ(pilot().getFlag(4), 1);
    EXPECT_TRUE(plane->getAeroplane()->isAutoPropPitch());
    EXPECT_EQ(engine(1).getPointerToAirscrew()->getPointerToPitchControl()->getMode(), 0);
}

TEST_F(PlaneEnginesTest, AnEnginesOwnLeverTakesItOverAndTheCommonLeverTakesItBack)
{
    lever(PlaneControl::kAllThrottles, 0.5);
    EXPECT_EQ(bank().getAxisMode(2, kAxisThrottle), kModeFollowAll);
    EXPECT_NEAR(axis(1, kAxisThrottle), 0.5, 1e-9);
    // Engine 2's own lever: its first movement keeps engine 2 where it was.
    lever(PlaneControl::kEngineThrottle1 + 1, 0.9);
    EXPECT_EQ(bank().getAxisMode(2, kAxisThrottle), kModeIndividual);
    EXPECT_NEAR(axis(2, kAxisThrottle), 0.5, 1e-9);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kEngineThrottle1 + 1), 0.5, 1e-9);
    lever(PlaneControl::kEngineThrottle1 + 1, 0.9);
    EXPECT_NEAR(axis(2, kAxisThrottle), 0.9, 1e-9);
    EXPECT_NEAR(axis(1, kAxisThrottle), 0.5, 1e-9);
    // The common lever takes it back in all-engines mode: it keeps its offset.
    lever(PlaneControl::kAllThrottles, 0.3);
    EXPECT_EQ(bank().getAxisMode(2, kAxisThrottle), kModeFollowAll);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kAllThrottles), 0.7, 1e-9) << "brought to the engines' mean";
    lever(PlaneControl::kAllThrottles, 0.6);
    EXPECT_NEAR(axis(1, kAxisThrottle), 0.4, 1e-9);
    EXPECT_NEAR(axis(2, kAxisThrottle), 0.8, 1e-9);
    // Near the top the offsets fade: both reach full throttle.
    lever(PlaneControl::kAllThrottles, 1.0);
    EXPECT_NEAR(axis(1, kAxisThrottle), 1.0, 1e-9);
    EXPECT_NEAR(axis(2, kAxisThrottle), 1.0, 1e-9);
    // With an automation switch on, the common lever's engines lose their offsets over time.
    plane->setPilotAutomationSwitch(2, true);
    lever(PlaneControl::kAllThrottles, 0.5);
    EXPECT_EQ(bank().getAxisMode(2, kAxisThrottle), kModeFollowSelected);
    EXPECT_EQ(bank().getAxisMode(0, kAxisThrottle), kModeMultipleSelected);
    tick(150);
    EXPECT_NEAR(axis(1, kAxisThrottle), 0.5, 1e-9);
    EXPECT_NEAR(axis(2, kAxisThrottle), 0.5, 1e-9);
}

TEST_F(PlaneEnginesTest, AResetByTheEngineOrAControlsResetTakesTheLeversFromThePilot)
{
    lever(PlaneControl::kAllThrottles, 0.5);
    engine(2).getPointerToAECS()->reSetEngineAxisCommand(kAxisMixture, 0.6);
    ASSERT_TRUE(pilot().isEngineAxisReSet(2, kAxisMixture));
    tick();
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kAllMixtures + 2), 0.6, 1e-9);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kAllMixtures), 0.8, 1e-9) << "the mean of the engines";
    EXPECT_NEAR(axis(2, kAxisMixture), 0.6, 1e-9);
    EXPECT_NEAR(axis(1, kAxisMixture), 1.0, 1e-9);
    EXPECT_FALSE(pilot().isEngineAxisReSet(2, kAxisMixture)) << "the pilot's signal took the axis again";
    // A controls reset: the next step takes every lever from the pilot.
    plane->controlsReset();
    EXPECT_TRUE(plane->isEngineAxesResync());
    engine(1).setAxis(kAxisThrottle, 0.2);
    tick();
    EXPECT_FALSE(plane->isEngineAxesResync());
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kEngineThrottle1), 0.2, 1e-9);
    EXPECT_NEAR(axis(1, kAxisThrottle), 0.2, 1e-9);
}

TEST_F(PlaneEnginesTest, TheEnginesLimitsNarrowTheLeversAndAreWrittenBackToThem)
{
    for (int32_t n = 1; n <= 2; ++n)
        ASSERT_EQ(engine(n).setAxisLimits(kAxisThrottle, 0.1, 0.8), 0);
    EXPECT_EQ(engine(1).setAxisLimits(kAxisThrottle, 0.9, 0.8), -1);
    press(PlaneControl::kSelectAllEngines); // the mode changes: the limits are gathered again
    press(PlaneControl::kSelectAllEngines);
    EXPECT_EQ(bank().axisState(0, kAxisThrottle).maximum, 0.8);
    lever(PlaneControl::kAllThrottles, 1.0);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kAllThrottles), 0.8, 1e-9) << "pushed back at the limit";
    EXPECT_LE(axis(1, kAxisThrottle), 0.8);
    // The engine's own lever: its first movement puts it at the engine's
    // throttle, the next one below the range is put back at the limit.
    lever(PlaneControl::kEngineThrottle1, 0.05);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kEngineThrottle1), 0.8, 1e-9);
    lever(PlaneControl::kEngineThrottle1, 0.05);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kEngineThrottle1), 0.1, 1e-9);
    EXPECT_NEAR(axis(1, kAxisThrottle), 0.1, 1e-9);
}

TEST_F(PlaneEnginesTest, ANewlyStartedSelectedEngineTakesTheLeversOfTheRunningOnes)
{
    leversApart();
    ASSERT_NEAR(axis(1, kAxisThrottle), 0.8, 1e-9);
    ASSERT_NEAR(axis(2, kAxisThrottle), 0.2, 1e-9);
    press(PlaneControl::kAllEnginesSwitch + 2); // stop
    press(PlaneControl::kAllEnginesSwitch + 2); // and start again
    ASSERT_EQ(engine(2).getPointerToAECS()->getStartMode(), Kestrin::CAECS::kStartModeCranking);
    for (int i = 0; i < 400 && engine(2).getState() != CEngine::STATE_RUNNING; ++i)
        tick();
    ASSERT_EQ(engine(2).getState(), CEngine::STATE_RUNNING);
    EXPECT_EQ(plane->getEngineStartUpStatus(2), 1);
    tick(2);
    EXPECT_EQ(plane->getEngineStartUpStatus(2), 0);
    for (int32_t a = 0; a < kEngineAxes; ++a)
        EXPECT_NEAR(axis(2, a), axis(1, a), 1e-9) << "axis " << a;
    EXPECT_NEAR(axis(2, kAxisThrottle), 0.8, 1e-9);
}

TEST_F(PlaneEnginesTest, ANewlyStartedEngineThatIsNotSelectedKeepsItsLevers)
{
    leversApart();
    press(PlaneControl::kSelectAllEngines + 1);
    press(PlaneControl::kAllEnginesSwitch + 2);
    press(PlaneControl::kAllEnginesSwitch + 2);
    for (int i = 0; i < 400 && engine(2).getState() != CEngine::STATE_RUNNING; ++i)
        tick();
    ASSERT_EQ(engine(2).getState(), CEngine::STATE_RUNNING);
    tick(3);
    EXPECT_NEAR(axis(2, kAxisThrottle), 0.2, 1e-9);
}

TEST_F(PlaneEnginesTest, TheInterconnectEngagesEachSlotsInterlockWithItsThrottle)
{
    // The shipped twin has no interlocks: the interconnect changes nothing.
    press(PlaneControl::kEngineInterconnectProp);
    EXPECT_EQ(bank().interlock(1, kAxisPropPitch).engaged, 0);
    // With the interlocks of the turbocharged type attached.
    bank().attachInterlocks(52);
    press(PlaneControl::kEngineInterconnectProp);
    for (int32_t slot = 0; slot <= 2; ++slot)
    {
        EXPECT_EQ(bank().interlock(slot, kAxisPropPitch).engaged, 1) << slot;
        EXPECT_EQ(bank().interlock(slot, kAxisPropPitch).partner, &bank().axisState(slot, kAxisThrottle));
        EXPECT_EQ(bank().interlock(slot, kAxisTurbosupercharger).engaged, 0);
    }
    press(PlaneControl::kEngineInterconnectTurbo);
    EXPECT_EQ(bank().interlock(1, kAxisTurbosupercharger).engaged, 1);
    press(PlaneControl::kEngineInterconnectProp);
    EXPECT_EQ(bank().interlock(2, kAxisPropPitch).engaged, 0);
    tick(30); // a released lock lets go over its release time
    // Linking the engines' levers of an axis to the all-engines lever.
    EXPECT_EQ(plane->linkEngineAxesToAll(255), 5);
    EXPECT_EQ(plane->linkEngineAxesToAll(kAxisPropPitch), 0);
    EXPECT_EQ(bank().interlock(1, kAxisPropPitch).partner, &bank().axisState(0, kAxisPropPitch));
    EXPECT_EQ(bank().axisState(1, kAxisPropPitch).input, nullptr) << "bound again at the next reading";
    tick();
    EXPECT_NE(bank().axisState(1, kAxisPropPitch).input, nullptr);
}

TEST_F(PlaneEnginesTest, TheBankRefusesAnUnknownModeAndABankWithoutPilot)
{
    EXPECT_EQ(bank().getPointerToInputAxisController(1, 0, 5), 20);
    EXPECT_EQ(reports.countOf("ASSERTE!"), 1u);
    EXPECT_EQ(bank().getAxisStrategy(1, 0), nullptr);
    tick(); // an axis without a strategy is skipped
    EXPECT_EQ(bank().getPointerToInputAxisController(1, 0, kModeFollowAll), 0);
    SPlane bare{host, shippedConfig("heron"), false, 101, 0x1500};
    IEAC_controllersBank unbound;
    EXPECT_EQ(unbound.init(*bare.plane), 12);
    EXPECT_FALSE(unbound.isInitialised());
}

TEST_F(PlaneEnginesTest, TheRotationPhaseFollowsTheRPMUpTo500)
{
    const struct
    {
        double rpm, start, dt, phase;
    } cases[] = {
        {250, 0, 0.02, 250.0 / 120 * 0.02},
        {3000, 0, 0.02, 500.0 / 120 * 0.02}, // at most 4.17 cycles a second
        {500, 0.99, 0.02, 0.99 + 500.0 / 120 * 0.02 - 1},
        {0, 0.4, 1.0, 0.4},
    };
    for (const auto& c : cases)
    {
        SEngineRotation& r = plane->getEngineRotation(1);
        r.speed = c.rpm;
        r.phase = c.start;
        plane->stepEngineRotation(c.dt);
        EXPECT_NEAR(r.phase, c.phase, 1e-12) << c.rpm;
    }
    // The systems step stores the engines' speed and turns the phases.
    plane->getEngineRotation(2).phase = 0;
    tick();
    EXPECT_NEAR(plane->getEngineRotation(2).speed, engine(2).getRPM(), 1e-9);
    EXPECT_GT(plane->getEngineRotation(2).phase, 0);
}

TEST_F(PlaneEnginesTest, APulseStreamGivesAtMostOneEventPerPeriod)
{
    // The set-up's tick has stepped every engine's streams once from their start.
    EXPECT_NEAR(plane->getEngineRotation(1).streams[0].timer, 0.02, 1e-12);
    EXPECT_NEAR(plane->getEngineRotation(2).streams[1].timer, 0.12, 1e-12) << "engines out of step";
    EXPECT_NEAR(plane->getEngineRotation(1).streams[1].angle - plane->getEngineRotation(1).streams[0].angle,
                kEnginePulsePeriod / 2, 1e-12);
    for (int32_t n : {1, 2})
        plane->getEngineRotation(n) = engineRotationStart(n);
    auto count = [&](int32_t n, double rpm, uint8_t state, int steps) {
        SEngineRotation& r = plane->getEngineRotation(n);
        r.speed = rpm;
        r.state = state;
        int events[2] = {0, 0};
        for (int i = 0; i < steps; ++i)
        {
            plane->stepEnginePulses(n, 0.02);
            for (int s = 0; s < 2; ++s)
            {
                events[s] += r.streams[s].event;
                r.streams[s].event = 0;
            }
        }
        return std::make_pair(events[0], events[1]);
    };
    EXPECT_EQ(count(1, 0, 0, 50).first, 0) << "no speed, no events";
    // 3000 rpm: a third of a turn in 6.7 ms, so the timer paces it: one event about every 0.2 s.
    // (The timer keeps what it had beyond 0.2 s, so an interval may come a
    // step short; over 2 s no more than one an interval.)
    const auto fast = count(1, 3000, 0, 100);
    EXPECT_GE(fast.first, 9);
    EXPECT_LE(fast.first, 11);
    EXPECT_GE(fast.second, 9);
    EXPECT_LE(fast.second, 11);
    // 30 rpm: a third of a turn takes 0.67 s, so the angle paces it.
    const auto slow = count(2, 30, 0, 100);
    EXPECT_GE(slow.first, 2);
    EXPECT_LE(slow.first, 3);
    // The engine's state byte set: the angles turn, no events.
    const double angle = plane->getEngineRotation(1).streams[0].angle;
    EXPECT_EQ(count(1, 3000, 1, 50).first, 0);
    EXPECT_GT(plane->getEngineRotation(1).streams[0].angle, angle);
    // Engine numbers outside 1..count change nothing.
    const SEngineRotation before = plane->getEngineRotation(1);
    plane->stepEnginePulses(0, 1.0);
    plane->stepEnginePulses(3, 1.0);
    EXPECT_EQ(plane->getEngineRotation(1).streams[0].timer, before.streams[0].timer);
    EXPECT_EQ(plane->getEngineRotation(3).streams[0].timer, 0.2);
}

TEST(PlaneStateOperations, TheSignedAngleBetweenTwoDirections)
{
    const double x[3] = {1, 0, 0}, minusX[3] = {-1, 0, 0}, minusZ[3] = {0, 0, -1}, z[3] = {0, 0, 1},
                 up[3] = {0, 1, 0}, beyond[3] = {1.0000001, 0, 0};
    EXPECT_NEAR(calcSignedAngleBetweenVectors(x, minusZ, up), -M_PI / 2, 1e-12) << "a quarter turn about the reference";
    EXPECT_NEAR(calcSignedAngleBetweenVectors(x, z, up), M_PI / 2, 1e-12);
    EXPECT_EQ(calcSignedAngleBetweenVectors(x, minusX, up), 0.0) << "no cross product: 0";
    EXPECT_EQ(calcSignedAngleBetweenVectors(x, beyond, up), 0.0);
    EXPECT_EQ(calcSignedAngleBetweenVectors(x, z, x), 0.0) << "a reference in the plane of the turn";
}

TEST_F(PlaneEnginesTest, ThePartsTakeTheirInFlightMaterialsWhileItFlies)
{
    ASSERT_TRUE(plane->getAeroplane()->isInFlight());
    EXPECT_EQ(plane->getInFlightMaterial(MT_METAL), MT_INFLIGHT_METAL);
    EXPECT_EQ(plane->getInFlightMaterial(MT_INFLIGHT_ARMOR), MT_INFLIGHT_ARMOR);
    EXPECT_EQ(plane->getInFlightMaterial(MT_GROUND), MT_GROUND);
    plane->getAeroplane()->setOnTheGround(0, 0, 0);
    EXPECT_EQ(plane->getInFlightMaterial(MT_INFLIGHT_MISC), MT_MISC);
    EXPECT_EQ(plane->getInFlightMaterial(MT_ARMOR), MT_ARMOR);
}
