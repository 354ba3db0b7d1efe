// The combustion engine: the start and stop machine with its reserve
// starts, the torque curve and friction, the stall, the clutch, the gear
// table and the balance of its two axles.
#include "EngineTestWorld.h"

#include <cmath>

using namespace platform_test;

namespace
{
// Multiplying revolutions per minute by this gives rad/s, the unit getSpin and setSpin work in
// here: 500 rpm is about 52.36 rad/s.
constexpr float kRpm = 2.0f * 3.14159265358979323846f / 60.0f;

// A systems engine (it has fuel) with its clutch out, so nothing holds its crankshaft.
CSystemsProbe* freeEngine(SPlatform& p, size_t index = 0)
{
    auto* engine = p.device<CSystemsProbe>(index);
    // A null engine is handed back as it is, so the calling test can assert on it instead of
    // crashing here.
    if (engine)
        engine->setClutch(0.0f);
    return engine;
}
} // namespace

TEST_F(EngineTest, StartsThroughItsPhasesAndRefusesWhileOneRuns)
{
    // A step is 0.02 s, so starting lasts 0.5 / 0.02 = 25 steps and stopping 0.2 / 0.02 = 10. The
    // step counts below depend on both.
    SPlatform p(host, "device CEngineCommonSystems { name = e; StartingDuration = 0.5; StoppingDuration = 0.2 }\n");
    setWiring(p, true);
    CSystemsProbe* engine = freeEngine(p);
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->isWorking());

    ASSERT_TRUE(engine->setStarted(true));
    EXPECT_TRUE(engine->isStarting());
    EXPECT_FALSE(engine->isWorking());
    EXPECT_FALSE(engine->setStarted(true));
    EXPECT_FALSE(engine->setStarted(false)); // no stop while starting
    // These 24 steps end one short of the 25; the single step after them ends the phase, which
    // pins the duration to the exact step.
    p.step(24);
    EXPECT_TRUE(engine->isStarting());
    p.step();
    EXPECT_FALSE(engine->isStarting());
    EXPECT_TRUE(engine->isWorking());
    // The starter has its own countdown, which goes on after the engine counts as working. Later
    // tests run it down to 0 before they measure.
    EXPECT_EQ(engine->getStarterSteps(), 74); // the start duration, less this step

    ASSERT_TRUE(engine->setStarted(false));
    EXPECT_FALSE(engine->isWorking()); // off at once
    EXPECT_TRUE(engine->isStopping());
    // Refused because the stop still runs. After its 10 steps the same request is accepted.
    EXPECT_FALSE(engine->setStarted(true));
    p.step(10);
    EXPECT_FALSE(engine->isStopping());
    EXPECT_TRUE(engine->setStarted(true));
}

// An accepted attempt takes one start from the reserve even when the engine does not catch. With 1
// the start is accepted, the reserve drops to 0 and the engine stays off; with 2 one is left over
// and it catches.
TEST_F(EngineTest, BrokenWiringUsesReserveStarts)
{
    struct SCase
    {
        int reserve;
        bool catches;
        int left;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, true, 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.reserve);
        SPlatform p(host, "device CEngineCommonSystems { ReserveStarts = " + std::to_string(c.reserve) + " }\n");
        setWiring(p, false);
        CSystemsProbe* engine = freeEngine(p);
        ASSERT_NE(engine, nullptr);
        const bool accepted = engine->setStarted(true);
        EXPECT_EQ(accepted, c.reserve > 0);
        // 60 steps are 1.2 s, enough for the start with two reserves to finish.
        p.step(60);
        EXPECT_EQ(engine->isWorking(), c.catches);
        EXPECT_EQ(engine->getReserveStarts(), c.left);
    }
}

TEST_F(EngineTest, AnEngineWithoutFuelShownCannotStart)
{
    SPlatform p(host, "device CEngineCommon { }\ndevice CEngineCommonSystems { }\n");
    setWiring(p, true);
    auto* common = p.device<CEngineCommon>(0);
    ASSERT_NE(common, nullptr);
    EXPECT_FALSE(common->canStart());
    EXPECT_FALSE(common->setStarted(true));
    // The plain engine goes by its fuel indicator: raising it above 0 is all that changes between
    // the refused start and the accepted one.
    common->setIndicator(CEI_FUEL, 1.0f);
    EXPECT_TRUE(common->setStarted(true));

    auto* systems = p.device<CSystemsProbe>(1);
    // The systems engine goes by its tank. The wiring is intact, so the empty tank is what refuses
    // the start, and no starting phase begins.
    systems->setFuel(0.0f);
    EXPECT_FALSE(systems->setStarted(true));
    EXPECT_FALSE(systems->isStarting());
}

TEST_F(EngineTest, TorqueCurveAndFrictionMoveTheFreeCrankshaft)
{
    // Throttle 0.8 from the control map's centre; at the asked spin the curve
    // gives the power over the spin, and friction takes ((0.8)^2 + 0.1) x
    // spin x the working coefficient x the cold factor.
    struct SCase
    {
        float coldK;
        float oilT;
        float factor;
    } cases[] = {{1.0f, 10.0f, 1.0f}, {0.5f, 10.0f, 0.6f}, {0.5f, 80.0f, 1.0f}};
    // The last two rows share a coefficient of 0.5 and differ in oil temperature: at 10 the
    // friction is cut to 0.6, at 80 it is whole again. A coefficient of 1 leaves it whole even
    // with cold oil.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.coldK);
        // With the control axes at their centre the throttle is the middle entry of row 1.
        // MaxTorque is far above the torque of about 1123 reached here, so it does not cap the
        // result.
        SPlatform p(host, "device CEngineCommonSystems { MaxHP = 100; MaxRPM = 500; MaxTorque = 12000; inertia = 1; "
                          "ControlMapRow1 = 0, 0.8, 0; ColdFrictionK = " +
                              std::to_string(c.coldK) + " }\n");
        setWiring(p, true);
        CSystemsProbe* engine = freeEngine(p);
        ASSERT_TRUE(engine->setStarted(true));
        stepUntilWorking(p, *engine);
        // The expected value has no term for the starter, so its countdown must be over before the
        // measured step.
        while (engine->getStarterSteps() != 0)
            p.step();
        ASSERT_TRUE(engine->isWorking());
        const float spin = 0.8f * 500.0f * kRpm;
        // Spin and oil temperature are set right before the step, because the steps before it
        // would have moved them.
        engine->setSpin(spin);
        engine->setIndicator(CEI_OIL_T, c.oilT);
        p.step();
        // With a factor of 1 the drive is 58800 / 52.36 = about 1123 and the friction 0.74 x 41.89
        // x 20 = about 620, so the spin gains 503 / 12 x 0.02 = about 0.84 rad/s. With 0.6 it
        // gains about 1.25.
        const float drive = 100.0f * 0.8f * 735.0f / (500.0f * kRpm);
        const float friction = (0.64f + 0.1f) * spin * 20.0f * c.factor;
        EXPECT_NEAR(engine->getSpin(), spin + (drive - friction) / 12.0f * 0.02f, 1e-3f);
        EXPECT_FLOAT_EQ(engine->getCurrentThrottle(), 0.8f);
    }
}

TEST_F(EngineTest, StallsBelowAQuarterOfTheCutoffOnceTheStarterIsDone)
{
    SPlatform p(host, "device CEngineCommonSystems { CutoffRPM = 300 }\n");
    setWiring(p, true);
    CSystemsProbe* engine = freeEngine(p);
    ASSERT_TRUE(engine->setStarted(true));
    stepUntilWorking(p, *engine);
    // About 31.4 rad/s, which puts the stall limit at a quarter of it, about 7.85.
    const float cutoff = 300.0f * kRpm;
    // About 3.1 rad/s, well under the limit: without the running starter this spin would stall the
    // engine.
    engine->setSpin(0.1f * cutoff);
    p.step();
    EXPECT_TRUE(engine->isWorking()); // the starter still runs
    while (engine->getStarterSteps() != 0)
        p.step();
    // 0.3 and 0.2 of the cutoff, about 9.4 and 6.3 rad/s, lie on either side of the limit.
    engine->setSpin(0.3f * cutoff);
    p.step();
    EXPECT_TRUE(engine->isWorking());
    engine->setSpin(0.2f * cutoff);
    p.step();
    EXPECT_FALSE(engine->isWorking());
    EXPECT_TRUE(engine->isStopping());
}

TEST_F(EngineTest, TheClutchLocksWhenItHoldsAndSlipsOutWhenReleased)
{
    SPlatform p(host, "device CEngineCommonSystems { }\n");
    setWiring(p, true);
    // The clutch is left as the platform sets it up, not released through freeEngine as in the
    // other tests, since its hold on the crankshaft is what is tested.
    auto* engine = p.device<CSystemsProbe>(0);
    ASSERT_TRUE(engine->setStarted(true));
    stepUntilWorking(p, *engine);
    p.step(); // nothing turns behind the clutch: the engine is held at 0 and locks
    EXPECT_TRUE(engine->isClutchLocked());
    EXPECT_EQ(engine->getSpin(), 0.0f);
    // A clutch opened to 0.1 can no longer hold the lock, so within one step the engine's own
    // torque turns the crankshaft.
    engine->setClutch(0.1f);
    p.step();
    EXPECT_FALSE(engine->isClutchLocked());
    EXPECT_GT(engine->getSpin(), 0.0f);
}

TEST_F(EngineTest, GearTableClampsTheGearAsked)
{
    // The first engine has a gear table, so its gearsratio of 200 appears in none of the ratios
    // below.
    SPlatform p(host, "device CEngineCommon { gearsratio = 200; GearsForward = 4, 3, 2, 1; GearsRear = 5 }\n"
                      "device CEngineCommon { gearsratio = 0 }\n");
    auto* engine = p.device<CEngineCommon>(0);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->getForwardGearCount(), 4);
    EXPECT_EQ(engine->getRearGearCount(), 1);
    EXPECT_EQ(engine->getGear(), 1);
    EXPECT_FLOAT_EQ(engine->getGearRatio(), 4.0f);
    struct SCase
    {
        int asked;
        int gear;
        float ratio;
    } cases[] = {{7, 4, 1.0f}, {-3, -1, -5.0f}, {0, 0, 4.0f}, {2, 2, 3.0f}};
    // 7 is cut to the last forward gear and -3 to the only rear one, whose ratio comes back
    // negated. Gear 0 reports the first forward ratio. The last row must leave gear 2, because the
    // shift after the loop counts on from there.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.asked);
        engine->setGear(c.asked);
        EXPECT_EQ(engine->getGear(), c.gear);
        EXPECT_FLOAT_EQ(engine->getGearRatio(), c.ratio);
    }
    engine->shiftGear(1);
    EXPECT_EQ(engine->getGear(), 3);
    // Without a table the engine's own ratio, kept to 0.01..100, is gear 1 and -1.
    auto* plain = p.device<CEngineCommon>(1);
    EXPECT_FLOAT_EQ(plain->getGearRatio(), 0.01f);
    plain->setGear(-1);
    EXPECT_FLOAT_EQ(plain->getGearRatio(), -0.01f);
}

TEST_F(EngineTest, BalanceFollowsTheHubOrRelaxesTowardTheMiddle)
{
    SPlatform p(host, "device CHubAuto { name = hub }\n"
                      "device CEngineCommonSystems { name = e; ControlHub = hub; BalanceSpeed = 0.1 }\n"
                      "device CEngineCommonAxle { name = l; CommonEngine = e }\n"
                      "device CEngineCommonAxle { name = r; CommonEngine = e }\n");
    setWiring(p, true);
    auto* hub = p.device<CValueHub>(0);
    auto* engine = p.device<CSystemsProbe>(1);
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(engine, nullptr);
    // The axles join the engine through their CommonEngine key, so both must be in its client list
    // once the platform is built.
    ASSERT_EQ(engine->getClients().size(), 2u);
    hub->values[HUB_VALUE_CLUTCH] = 0.0f;
    hub->values[HUB_VALUE_BALANCE] = 0.0f;
    p.step();
    EXPECT_EQ(engine->getBalance(), 0.0f);
    // A negative balance means the hub gives none, and the engine then moves by itself toward 0.5.
    hub->values[HUB_VALUE_BALANCE] = -1.0f;
    float expected = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        p.step();
        // Each step covers BalanceSpeed, a tenth, of the distance left: 0, 0.05, 0.095, 0.1355 and
        // so on, about 0.205 after five steps.
        expected += (0.5f - expected) * 0.1f;
        EXPECT_FLOAT_EQ(engine->getBalance(), expected);
    }
    // Full brakes pull it to the middle at once.
    hub->values[HUB_VALUE_BALANCE] = -1.0f;
    // BalanceSpeed alone would bring about 0.205 to only 0.234 in this step, so reaching 0.5 shows
    // the effect of the brakes.
    hub->values[HUB_VALUE_BRAKES] = 1.0f;
    p.step();
    EXPECT_FLOAT_EQ(engine->getBalance(), 0.5f);
}

TEST_F(EngineTest, ZeroConfiguredSpinsLeaveTheStepFinite)
{
    SPlatform p(host, "device CEngineCommonSystems { MaxRPM = 0; MaxHPRPM = 0; CutoffRPM = 0; inertia = 0 }\n"
                      "device CEngineDraft { MaxRPM = 0; ControlMapRow1 = 0, 1, 0 }\n");
    setWiring(p, true);
    auto* engine = p.device<CSystemsProbe>(0);
    auto* draft = p.device<CEngineDraft>(1);
    ASSERT_NE(draft, nullptr);
    ASSERT_TRUE(engine->setStarted(true));
    draft->setControl(1, 1.0f);
    draft->setFeedbackSpindleSpin(0.0f);
    for (int i = 0; i < 80; ++i)
    {
        // Checked after each step and with its number, since a value that is not finite would
        // carry on into the following steps and hide where it began.
        p.step();
        ASSERT_TRUE(std::isfinite(engine->getSpin())) << "step " << i;
        ASSERT_TRUE(std::isfinite(engine->getTorque())) << "step " << i;
        ASSERT_TRUE(std::isfinite(draft->getTorque())) << "step " << i;
    }
    // A configured maximum of 0 still gives a spin above 0, so it can be divided by.
    EXPECT_GT(engine->getMaxSpin(), 0.0f);
    EXPECT_GT(draft->getMaxSpin(), 0.0f);
}

TEST_F(EngineTest, TiltHeldTooLongOrAnIntakeUnderWaterStopsTheEngineAtItsCheck)
{
    struct SCase
    {
        const char* keys;
        bool tilt;
        bool stops;
    } cases[] = {
        {"MaxOperatingTilt = 45; OperatingTiltTime = 1", true, true},
        {"OperatingTiltTime = 1", true, false}, // 90 degrees: no tilt check
        {"AirIntakePos = 0, -100, 0", false, true},
        {"AirIntakePos = 0, 100, 0", false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.keys);
        SPlatform p(host, std::string("device CEngineCommonSystems { ") + c.keys + " }\n");
        setWiring(p, true);
        CSystemsProbe* engine = freeEngine(p);
        ASSERT_TRUE(engine->setStarted(true));
        stepUntilWorking(p, *engine);
        // 60 degrees about the forward axis, the platform kept where it is.
        const double s = std::sin(60.0 * 3.14159265358979323846 / 180.0), co = 0.5;
        double matrix[16] = {1, 0, 0, 0, 0, co, s, 0, 0, -s, co, 0, 0, 20, 0, 1};
        // Puts ones and zeros back in place of the cosines and sines: an upright platform at
        // height 20. An intake at -100 is then at -80, one at 100 is at 120.
        if (!c.tilt)
            matrix[5] = matrix[10] = 1, matrix[6] = matrix[9] = 0;
        int tilted = 0;
        // 300 steps pass at least two of the checks made at every 128th update, so the rows that
        // should keep running have really been checked.
        while (engine->isWorking() && tilted < 300)
        {
            // Set anew before each step, so that whatever the step does to the platform cannot
            // change its tilt or height.
            p->setMatrix(matrix);
            p.step();
            ++tilted;
        }
        EXPECT_EQ(!engine->isWorking(), c.stops);
        if (c.stops)
        {
            EXPECT_EQ(engine->getUpdateCount() % 128, 0);
            // OperatingTiltTime of 1 s is 50 steps, so the stop cannot come before the 51st; it
            // then waits for the next check.
            if (c.tilt)
                EXPECT_GE(tilted, 51);
            else
                EXPECT_TRUE(engine->m_bUnderWater);
            EXPECT_FALSE(engine->canStart());
        }
    }
}

TEST_F(EngineTest, WithoutAHubTheMappedEnginesTakeTheirThrottleFromTheControlMap)
{
    const std::string map = "ControlMapRow0 = 0.1, 0.2, 0.3; ControlMapRow1 = 0.4, 0.5, 0.6; "
                            "ControlMapRow2 = 0.7, 0.8, 0.9";
    // A StartingDuration of 0.02 s is a single step, so the three steps below are enough to get
    // the engine working.
    SPlatform p(host, "device CEngineCommonSystems { StartingDuration = 0.02; " + map + " }\n" +
                          "device CEngineDraft { " + map + " }\n");
    setWiring(p, true);
    CSystemsProbe* common = freeEngine(p);
    auto* draft = p.device<CEngineDraft>(1);
    ASSERT_NE(common, nullptr);
    ASSERT_NE(draft, nullptr);
    ASSERT_TRUE(common->setStarted(true));
    p.step(3);
    ASSERT_TRUE(common->isWorking());
    // The draft engine works without having been started.
    ASSERT_TRUE(draft->isWorking());

    // (steering, throttle axis) and the map's value there.
    const struct
    {
        float steering, throttle, expected;
    } cases[] = {{0, 0, 0.5f}, {0, 1, 0.2f}, {1, 0, 0.6f}, {-1, -1, 0.7f}, {0.5f, 0.5f, 0.4f}};
    // Steering -1 to 1 runs over the columns, and throttle 1 to -1 over rows 0 to 2. At (0.5, 0.5)
    // the value is the mean of four entries: (0.2 + 0.3 + 0.5 + 0.6) / 4 = 0.4.
    for (CPhysEngine* engine : {static_cast<CPhysEngine*>(common), static_cast<CPhysEngine*>(draft)})
        for (const auto& c : cases)
        {
            engine->setControl(0, c.steering);
            engine->setControl(1, c.throttle);
            EXPECT_NEAR(engine->getControlThrottle(), c.expected, 1e-6f)
                << engine->getClassName() << " at (" << c.steering << ", " << c.throttle << ")";
        }
}
