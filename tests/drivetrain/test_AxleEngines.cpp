// The axle drives, the generator circuit and the draft team.
#include "EngineTestWorld.h"

#include <cmath>

using namespace platform_test;

namespace
{
constexpr float kTwoPi = 2.0f * 3.14159265358979323846f;
} // namespace

TEST_F(EngineTest, AxleStaticHoldAndBrakes)
{
    // A 20-tonne platform, brake friction 0.2: L = 20000 x 9.8 x 0.2.
    SPlatform p(host, "mass = 20000\ndevice CEngineCommonAxle { name = a }\n");
    auto* axle = p.device<CEngineCommonAxle>(0);
    ASSERT_NE(axle, nullptr);
    p.step(); // the body shows its mass from its first step on
    ASSERT_FLOAT_EQ(p->getMass(), 20000.0f);
    EXPECT_EQ(axle->getCommonEngine(), nullptr);
    axle->setGroundSpinRatio(0.5f);
    axle->setBrakes(1.0f);
    axle->setFeedbackSpindleSpin(0.1f);
    p.step();
    EXPECT_FLOAT_EQ(axle->getBrakeForceLimit(), 39200.0f);
    EXPECT_NEAR(axle->getTorque(), -1633.3f, 0.1f);
    EXPECT_TRUE(axle->isStaticBraking());
    EXPECT_EQ(axle->getClutch(), 0.0f); // no common engine

    // Faster than 1.2 L can hold: let go, and brake by the limit next step.
    axle->setFeedbackSpindleSpin(3.0f);
    p.step();
    EXPECT_FALSE(axle->isStaticBraking());
    p.step();
    EXPECT_FLOAT_EQ(axle->getTorque(), -39200.0f);
    // Slow enough under brakes: the hold engages again.
    axle->setFeedbackSpindleSpin(0.5f);
    p.step();
    EXPECT_TRUE(axle->isStaticBraking());

    // Brakes below 0.1 release the hold at once: 0.05 x L x the grip (the
    // hold engages again for the next step, the spin being low).
    axle->setBrakes(0.05f);
    axle->setFeedbackSpindleSpin(0.2f);
    p.step();
    EXPECT_NEAR(axle->getTorque(), -0.05f * 39200.0f * 0.2f * 1.1459156f, 0.01f);
}

TEST_F(EngineTest, AnAxleFindsOnlyACommonEngineConfiguredBeforeIt)
{
    SPlatform p(host, "device CEngineCommonAxle { name = early; CommonEngine = e }\n"
                      "device CEngineCommon { name = e }\n"
                      "device CEngineCommonAxle { name = late; CommonEngine = e }\n");
    auto* early = p.device<CEngineCommonAxle>(0);
    auto* engine = p.device<CEngineCommon>(1);
    auto* late = p.device<CEngineCommonAxle>(2);
    EXPECT_EQ(early->getCommonEngine(), nullptr);
    EXPECT_EQ(late->getCommonEngine(), engine);
    ASSERT_EQ(engine->getClients().size(), 1u);
    // The engine goes first: the axle forgets it.
    ASSERT_TRUE(p->removeDevice(engine));
    EXPECT_EQ(late->getCommonEngine(), nullptr);
    p.step();
    EXPECT_EQ(late->getClutch(), 0.0f);
}

TEST_F(EngineTest, GeneratorExcitesItsMotorsByTheBalance)
{
    // Balance 0 turns on the spot: client 0 pulls backwards. Balance 0.25
    // leaves client 0 without field.
    struct SCase
    {
        float balance;
        float throttle;
        float first;
        float second;
    } cases[] = {{0.0f, 0.5f, -1.0f, 1.0f}, {0.25f, 0.5f, 0.0f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f},
                 {1.0f, 0.5f, 1.0f, -1.0f}, {0.5f, -0.5f, -1.0f, -1.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.balance);
        SPlatform p(host, "device CHubAuto { name = hub }\n"
                          "device CEngineCommonGen { name = g; ControlHub = hub }\n"
                          "device CEngineCommonElectro { name = l; CommonEngine = g }\n"
                          "device CEngineCommonElectro { name = r; CommonEngine = g }\n");
        setWiring(p, true);
        auto* hub = p.device<CValueHub>(0);
        auto* generator = p.device<CGeneratorProbe>(1);
        auto* left = p.device<CEngineCommonElectro>(2);
        auto* right = p.device<CEngineCommonElectro>(3);
        ASSERT_NE(generator, nullptr);
        ASSERT_NE(right, nullptr);
        hub->values[HUB_VALUE_THROTTLE] = c.throttle;
        hub->values[HUB_VALUE_BALANCE] = c.balance;
        hub->values[HUB_VALUE_CLUTCH] = 0.5f; // the field command
        ASSERT_TRUE(generator->setStarted(true));
        ASSERT_LT(stepUntilWorking(p, *generator), 400);
        p.step();
        EXPECT_FLOAT_EQ(left->getExcitation(), c.first * 0.5f);
        EXPECT_FLOAT_EQ(right->getExcitation(), c.second * 0.5f);
    }
}

TEST_F(EngineTest, GeneratorCircuitCurrentAndItsGearbox)
{
    SPlatform p(host, "dgroup Gearbox { }\n"
                      "device CEngineCommonGen { name = g; Ra = 0.5; Kb = 1; MaxZFlux = 5; ControlMapRow1 = 0, 1, 0 }\n"
                      "device CEngineCommonElectro { name = l; CommonEngine = g; Ra = 0.2 }\n"
                      "device CEngineCommonElectro { name = r; CommonEngine = g; Ra = 0.2 }\n");
    setWiring(p, true);
    auto* generator = p.device<CGeneratorProbe>(0);
    auto* left = p.device<CEngineCommonElectro>(1);
    auto* right = p.device<CEngineCommonElectro>(2);
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(generator->setStarted(true));
    stepUntilWorking(p, *generator);
    p.step(20);
    // The motors stand still: no back EMF, the current is E / (0.5 + 0.2 + 0.2).
    const float current = generator->getCurrent();
    EXPECT_GT(current, 0.0f);
    EXPECT_NEAR(current, generator->getVoltage() / 0.9f, 1e-3f * std::fabs(current));
    EXPECT_FLOAT_EQ(generator->getIndicator(CEI_GEN_CURRENT), current);
    // The shares are the motors' torques at the current, with the series
    // winding's flux of the smoothed current before it moved.
    const float before = (left->getCurrent() - 0.02f * current) / 0.98f;
    EXPECT_NEAR(generator->getClientTorque(left), (5.0f + 5.0f * before) * current * left->getExcitation() / kTwoPi,
                1e-3f * std::fabs(generator->getClientTorque(left)));
    EXPECT_FLOAT_EQ(generator->getClientTorque(right), generator->getClientTorque(left));
    EXPECT_GT(left->getCurrent(), 0.0f);
    // The motors follow the generator's running state within 16 steps.
    EXPECT_TRUE(left->isWorking());
    EXPECT_TRUE(right->hasEngineArguments());

    // A damaged gearbox adds resistance; a destroyed one opens the circuit.
    generator->setGearboxGroup(p->findByName("Gearbox"));
    p->findByName("Gearbox")->applyDamage(-1, 0.5f);
    p.step();
    EXPECT_NEAR(generator->getCurrent(), generator->getVoltage() / (0.9f + 5.0f), 1e-3f);
    p->findByName("Gearbox")->applyDamage(-1, 1.0f);
    p.step();
    EXPECT_LT(std::fabs(generator->getCurrent()), 1e-3f);
}

TEST_F(EngineTest, DraftTeamDrivesOrBrakesByItsThrottle)
{
    struct SCase
    {
        float throttle;
        float brakes;
    } cases[] = {{0.05f, 1.0f}, {0.5f, 0.0f}, {-0.5f, 0.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.throttle);
        SPlatform p(host, "mass = 1000\ndevice CHubAuto { name = hub }\n"
                          "device CEngineDraft { ControlHub = hub; MaxTorque = 1000 }\n");
        auto* hub = p.device<CValueHub>(0);
        auto* team = p.device<CEngineDraft>(1);
        ASSERT_NE(team, nullptr);
        EXPECT_TRUE(team->isWorking());
        p.step(); // the body shows its mass from its first step on
        team->setStaticHold(true);
        hub->values[HUB_VALUE_THROTTLE] = c.throttle;
        team->setFeedbackSpindleSpin(0.1f);
        p.step();
        EXPECT_EQ(team->getBrakes(), c.brakes);
        if (c.brakes > 0.5f)
        {
            // Held: the force follows the ground speed.
            EXPECT_TRUE(team->isStaticBraking());
            EXPECT_NEAR(team->getTorque(), 1000.0f * 0.1f * -1.6333333f, 1e-3f);
        }
        else
        {
            // Far below the asked spin: e is nearly 1, so nearly full torque toward the throttle.
            EXPECT_FALSE(team->isStaticBraking());
            const float asked = c.throttle * 500.0f * kTwoPi / 60.0f;
            const float e = (asked - 0.1f) / asked;
            EXPECT_NEAR(team->getTorque(), 2.0f * (1.0f - e / 2.0f) * e * 1000.0f * c.throttle, 1e-2f);
            EXPECT_GT(team->getLoad(), 0.0f);
        }
    }
}

TEST_F(EngineTest, DraftTeamRunningAheadIsHeldBackAndReleasesItsHold)
{
    SPlatform p(host, "mass = 1000\ndevice CHubAuto { name = hub }\ndevice CEngineDraft { ControlHub = hub }\n");
    auto* hub = p.device<CValueHub>(0);
    auto* team = p.device<CEngineDraft>(1);
    p.step(); // the body shows its mass from its first step on
    hub->values[HUB_VALUE_THROTTLE] = 0.2f;
    team->setFeedbackSpindleSpin(20.0f); // faster than the 10.5 rad/s asked
    p.step();
    EXPECT_EQ(team->getBrakes(), 0.0f);
    EXPECT_FLOAT_EQ(team->getTorque(), -12000.0f);
    // Braking at speed: by the limit, then the hold at low speed.
    hub->values[HUB_VALUE_THROTTLE] = 0.0f;
    p.step();
    EXPECT_FLOAT_EQ(team->getTorque(), -1000.0f * 9.8f * 0.2f);
    EXPECT_FALSE(team->isStaticBraking());
    team->setFeedbackSpindleSpin(0.3f);
    p.step();
    EXPECT_TRUE(team->isStaticBraking());
}
