// The automatic gearbox, the draft team's hub and the group hub.
#include "WheelTestWorld.h"

#include "drivetrain/HubAuto.h"
#include "drivetrain/HubDraft.h"

#include <cmath>

using namespace platform_test;

namespace
{
// Throttle 1 at full forward input, -1 at full reverse, whatever the steering.
constexpr const char* kThrottleMap = "ThrottleMapRow0 = 1, 1, 1; ThrottleMapRow1 = 0, 0, 0; ThrottleMapRow2 = -1, -1, -1";

class HubTest : public WheelTest
{
protected:
    void SetUp() override
    {
        WheelTest::SetUp();
        // A common engine that switches at once and whose spin the test sets.
        ASSERT_TRUE(registerDeviceClass("CEngineCommon", &makeDevice<CCommonEngineDouble>));
    }
};

// The hub's step n times.
void stepHub(CPhysHub& hub, int n = 1)
{
    for (int i = 0; i < n; ++i)
        hub.simulate(0.02f);
}
} // namespace

TEST_F(HubTest, SteeringShrinksWithDamageAndTheGearLimitMoves)
{
    SPlatform p(host, "dgroup Box { }\ndevice CHubAuto { name = hub; dgroup = Box }\n");
    auto* hub = p.device<CHubAuto>(0);
    ASSERT_NE(hub, nullptr);
    hub->setInput(0, 1.0f);
    EXPECT_FLOAT_EQ(hub->getInput(0), 1.0f);
    hub->getDamageGroup()->applyDamage(-1, 0.5f);
    hub->setInput(0, 1.0f);
    EXPECT_FLOAT_EQ(hub->getInput(0), 0.75f);
    hub->setInput(1, 1.0f); // throttle is kept
    EXPECT_FLOAT_EQ(hub->getInput(1), 1.0f);
    hub->getDamageGroup()->applyDamage(-1, 1.0f);
    hub->setInput(0, 1.0f);
    EXPECT_FLOAT_EQ(hub->getInput(0), 0.0f);

    EXPECT_EQ(hub->getGearLimit(), 100);
    hub->changeGearLimit(0);
    EXPECT_EQ(hub->getGearLimit(), 101);
    for (int i = 0; i < 200; ++i)
        hub->changeGearLimit(1);
    EXPECT_EQ(hub->getGearLimit(), 1);
}

TEST_F(HubTest, ShiftDurationsFollowTheSlope)
{
    struct SCase
    {
        const char* durations;
        int32_t level;
        int32_t tilted; // at 22.5 degrees and more
    };
    const SCase cases[] = {{"0.4, 1.0", 50, 50}, {"1.0, 0.4", 50, 20}, {"0.3", 15, 15}, {"", 25, 25}};
    for (const SCase& c : cases)
    {
        const std::string keys = *c.durations ? std::string("GearsSwitchDuration = ") + c.durations : "";
        SPlatform p(host, "device CHubAuto { " + keys + " }\n");
        auto* hub = p.device<CHubAuto>(0);
        stepHub(*hub);
        EXPECT_EQ(hub->getShiftDurationNow(), c.level) << c.durations;
        // Rolled by 30 degrees about the forward axis.
        const double s = std::sin(0.5235988), k = std::cos(0.5235988);
        const double tilted[16] = {1, 0, 0, 0, 0, k, s, 0, 0, -s, k, 0, 0, 0, 0, 1};
        p->setMatrix(tilted);
        stepHub(*hub);
        EXPECT_EQ(hub->getShiftDurationNow(), c.tilted) << c.durations;
    }
}

TEST_F(HubTest, ItUnparksShiftsByTimedShiftsAndKeepsTheGearLimit)
{
    SPlatform p(host, std::string("device CHubAuto { name = hub; ") + kThrottleMap +
                          " }\ndevice CEngineCommon { name = e; ControlHub = hub; GearsForward = 3.5, 2.1, 1.3; "
                          "GearsRear = 4 }\n");
    auto* hub = p.device<CHubAuto>(0);
    auto* engine = p.device<CCommonEngineDouble>(1);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(hub->getMainEngine(), engine);
    ASSERT_TRUE(engine->setStarted(true));
    ASSERT_TRUE(hub->isEngineWorking());
    hub->setInput(1, 1.0f);
    engine->spin = 200.0f; // above the park-off spin of 1700 rpm
    engine->m_fFeedbackSpin = 0.9f * engine->getMaxSpin();

    // Parked: the clutch stays open this step; from the next it engages
    // at the release speed.
    stepHub(*hub);
    EXPECT_FALSE(hub->isParked());
    EXPECT_EQ(hub->getControlValue(HUB_VALUE_CLUTCH, engine), 0.0f);
    EXPECT_EQ(hub->getGearLimit(), 3); // cut to the forward gears
    // The up shift started at once: a timed shift of 25 steps, the gear
    // changing at its half, the clutch open and the throttle held meanwhile.
    EXPECT_EQ(hub->getShiftCountdown(), 24);
    EXPECT_EQ(engine->getGear(), 1);
    stepHub(*hub, 11);
    EXPECT_EQ(engine->getGear(), 1);
    stepHub(*hub);
    EXPECT_EQ(engine->getGear(), 2);
    EXPECT_EQ(hub->getControlValue(HUB_VALUE_CLUTCH, engine), 0.0f);
    EXPECT_LT(hub->getThrottleFactor(), 1.0f);

    // The player's limit of 2 holds the gear however fast the engine runs.
    hub->changeGearLimit(1);
    stepHub(*hub, 100);
    EXPECT_EQ(engine->getGear(), 2);
    EXPECT_EQ(hub->getShiftCountdown(), 0);
    EXPECT_GT(hub->getControlValue(HUB_VALUE_CLUTCH, engine), 0.9f);
    EXPECT_FLOAT_EQ(hub->getThrottleFactor(), 1.0f);
    hub->changeGearLimit(0);
    stepHub(*hub, 30);
    EXPECT_EQ(engine->getGear(), 3);
    hub->changeGearLimit(0);
    stepHub(*hub);
    EXPECT_EQ(hub->getGearLimit(), 3);

    // Slow and without throttle: down the gears, and parked once the wheels stop.
    hub->setInput(1, 0.0f);
    engine->m_fFeedbackSpin = 0.1f * engine->getMaxSpin();
    stepHub(*hub, 100);
    EXPECT_EQ(engine->getGear(), 1);
    engine->m_fFeedbackSpin = 0.0f;
    stepHub(*hub, 2);
    EXPECT_TRUE(hub->isParked());
    EXPECT_EQ(hub->getControlValue(HUB_VALUE_CLUTCH, engine), 0.0f);

    // An engine that stops goes to neutral.
    engine->setStarted(false);
    stepHub(*hub);
    EXPECT_EQ(engine->getGear(), 0);
}

TEST_F(HubTest, WithoutAShiftDurationTheGearChangesAtOnce)
{
    SPlatform p(host, std::string("device CHubAuto { name = hub; GearsSwitchDuration = 0; ") + kThrottleMap +
                          " }\ndevice CEngineCommon { name = e; ControlHub = hub; GearsForward = 3, 2, 1 }\n");
    auto* hub = p.device<CHubAuto>(0);
    auto* engine = p.device<CCommonEngineDouble>(1);
    ASSERT_TRUE(engine->setStarted(true));
    hub->setInput(1, 1.0f);
    engine->m_fFeedbackSpin = engine->getMaxSpin();
    stepHub(*hub); // no duration: at once
    EXPECT_EQ(engine->getGear(), 2);
}

TEST_F(HubTest, ASideRunningTooFastIsBrakedByItsBalance)
{
    // Balance 0.25 toward the left: the left side aims at half the fastest spin.
    const std::string hub = std::string("device CHubAuto { name = hub; AutoBalance = 0; BalanceBrakes = 2; ") +
                            kThrottleMap +
                            "; BalanceMapRow0 = 0.5, 0.5, 0.5; BalanceMapRow1 = 0.5, 0.5, 0.5; "
                            "BalanceMapRow2 = 0.5, 0.5, 0.5 }\n"
                            "device CEngineCommon { name = e; ControlHub = hub }\n";
    struct SCase
    {
        const char* name;
        float spin;
        float brakes;
    };
    // The fastest side turns at 10 rad/s: "left" aims at 5, another name at 10.
    const SCase cases[] = {{"left", 6.0f, 0.4f}, {"left", 5.0f, 0.0f}, {"Left", 6.0f, 0.0f}, {"left", 8.0f, 1.0f}};
    for (const SCase& c : cases)
    {
        SPlatform p(host, hub + "device CEngineCommonAxle { name = " + c.name +
                              "; CommonEngine = e; ControlHub = hub }\n"
                              "device CEngineCommonAxle { name = right; CommonEngine = e; ControlHub = hub }\n");
        auto* h = p.device<CHubAuto>(0);
        auto* side = p.device<CEngineCommonAxle>(2);
        auto* other = p.device<CEngineCommonAxle>(3);
        ASSERT_NE(other, nullptr);
        h->setInput(1, 1.0f);
        EXPECT_FLOAT_EQ(h->getControlValue(HUB_VALUE_BALANCE, side), 0.25f);
        side->m_fFeedbackSpin = c.spin;
        other->m_fFeedbackSpin = 10.0f;
        EXPECT_NEAR(h->getBrakesFor(side), c.brakes, 1e-5f) << c.name << " " << c.spin;
    }
}

TEST_F(HubTest, TheElectricHubShiftsByTheEnginesOwnSpinAndBrakesBySpeedAlone)
{
    SPlatform p(host, std::string("device CHubElectroAuto { name = hub; GearsSwitchDuration = 0; AutoBalance = 0; ") +
                          kThrottleMap +
                          "; BalanceMapRow0 = 0.5, 0.5, 0.5; BalanceMapRow1 = 0.5, 0.5, 0.5; "
                          "BalanceMapRow2 = 0.5, 0.5, 0.5 }\n"
                          "device CEngineCommon { name = e; ControlHub = hub; GearsForward = 3, 2, 1 }\n"
                          "device CEngineCommonAxle { name = left; CommonEngine = e; ControlHub = hub }\n"
                          "device CEngineCommonAxle { name = right; CommonEngine = e; ControlHub = hub }\n");
    auto* hub = p.device<CHubElectroAuto>(0);
    auto* engine = p.device<CCommonEngineDouble>(1);
    auto* left = p.device<CEngineCommonAxle>(2);
    auto* right = p.device<CEngineCommonAxle>(3);
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(engine->setStarted(true));
    hub->setInput(1, 1.0f);
    // The feedback says nothing; the engine's own spin shifts.
    engine->m_fFeedbackSpin = 0.0f;
    engine->spin = 0.9f * engine->getMaxSpin();
    stepHub(*hub);
    EXPECT_EQ(engine->getGear(), 2);
    engine->spin = 0.5f * engine->getMaxSpin(); // between the ratios: held
    stepHub(*hub, 5);
    EXPECT_EQ(engine->getGear(), 2);

    // Left at 1.2 x its target of half the fastest side: brakes 0.4.
    left->m_fFeedbackSpin = 6.0f;
    right->m_fFeedbackSpin = 10.0f;
    EXPECT_NEAR(hub->getBrakesFor(left), 0.4f, 1e-5f);
    EXPECT_NEAR(hub->getBrakesFor(right), 0.0f, 1e-5f);
}

TEST_F(HubTest, ADraftTeamShiftsAtOnceAndDrownsInDeepWater)
{
    MissionManagerSpace::DBLandscape* landscape = host.manager.getDBLandscape();
    landscape->setFlatMap(3.0f, true);
    landscape->setWaterDepth(5.0f);
    SPlatform p(host, std::string("device CHubDraft { name = hub; ") + kThrottleMap +
                          " }\ndevice CEngineCommon { name = e; ControlHub = hub; GearsForward = 3, 2, 1 }\n");
    auto* hub = p.device<CHubDraft>(0);
    auto* engine = p.device<CCommonEngineDouble>(1);
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(engine, nullptr);
    hub->setEngineStarted(true);
    stepHub(*hub); // the team was still off when its gear was checked: neutral, then started
    EXPECT_EQ(engine->getGear(), 0);
    EXPECT_TRUE(engine->isWorking());
    EXPECT_TRUE(hub->isEngineWorking());
    EXPECT_EQ(hub->getControlValue(HUB_VALUE_CLUTCH, engine), 1.0f);
    hub->setInput(1, 1.0f);
    engine->m_fFeedbackSpin = engine->getMaxSpin();
    stepHub(*hub, 2); // one gear a step
    EXPECT_EQ(engine->getGear(), 2);
    engine->m_fFeedbackSpin = 0.2f * engine->getMaxSpin();
    stepHub(*hub);
    EXPECT_EQ(engine->getGear(), 1);

    // The hub stands more than 1.25 m under the water's surface: at the
    // 128th step the team drowns, stops, and never starts again.
    stepHub(*hub, 128 - hub->getUpdateCount());
    EXPECT_TRUE(hub->isDrowned());
    EXPECT_FALSE(hub->isEngineWorking());
    EXPECT_FALSE(engine->isWorking());
    hub->setEngineStarted(true);
    EXPECT_FALSE(hub->isEngineWorking());
}

TEST_F(HubTest, AGroupSwitchesBetweenItsHubs)
{
    SPlatform p(host, std::string("device CHubAuto { name = road; ") + kThrottleMap +
                          " }\ndevice CHubDraft { name = field }\n"
                          "device CHubGroup { name = group; addhub = road, missing, field }\n"
                          "device CEngineCommon { name = e; ControlHub = group }\n");
    auto* road = p.device<CHubAuto>(0);
    auto* field = p.device<CHubDraft>(1);
    auto* group = p.device<CHubGroup>(2);
    auto* engine = p.device<CCommonEngineDouble>(3);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getMembers().size(), 2u);
    EXPECT_EQ(group->getCurrent(), road);
    EXPECT_TRUE(road->isEnabled());
    EXPECT_FALSE(field->isEnabled());
    // The engine is a client of the group and of each member.
    EXPECT_EQ(engine->getControlHub(), group);
    EXPECT_EQ(road->getMainEngine(), engine);
    ASSERT_EQ(field->getClients().size(), 2u); // the group, the engine
    group->setInput(1, 1.0f);
    EXPECT_FLOAT_EQ(road->getInput(1), 1.0f);
    EXPECT_FLOAT_EQ(group->getControlValue(HUB_VALUE_THROTTLE, engine), 1.0f);

    group->selectNextHub();
    EXPECT_EQ(group->getCurrent(), field);
    EXPECT_FALSE(road->isEnabled());
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(group->getControlValue(HUB_VALUE_CLUTCH, engine), 1.0f);
    group->selectNextHub();
    EXPECT_EQ(group->getCurrent(), road);

    // A member removed leaves the group.
    EXPECT_TRUE(p->removeDevice(road));
    EXPECT_EQ(group->getCurrent(), field);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(p->removeDevice(group));
    EXPECT_EQ(engine->getControlHub(), nullptr);
    EXPECT_TRUE(field->getClients().empty());
}
