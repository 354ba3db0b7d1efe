#include "BotTestHost.h"

#include "characters/BotPhysiology.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
// A physiology with a fixed random value and a few simulated seconds.
class BotPhysiologyTest : public ::testing::Test
{
protected:
    BotPhysiologyTest() { useRandom(0.5f); }
    void useRandom(float value)
    {
        randomValue = value;
        physiology.setRandom([this] { return randomValue; });
    }
    void run(float seconds, SPhysiologyInput input = {})
    {
        const int ticks = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < ticks; ++i)
            physiology.simulate(0.02f, input);
    }
    CBotTestHost host;
    CBotPhysiology physiology;
    float randomValue = 0.5f;
};

constexpr double KMH = 1.0 / 3.6;
double dynamicPressure(double kmh)
{
    const double v = kmh * KMH;
    return 0.5 * 1.225 * v * v;
}
} // namespace

TEST_F(BotPhysiologyTest, KeysAndAMissingConfiguration)
{
    EXPECT_FALSE(physiology.initPhysiology(nullptr, &host));
    EXPECT_EQ(physiology.getLastError(), "The pointer to the CFG-file is NULL!");
    EXPECT_EQ(physiology.getLastErrorCode(), 16);
    EXPECT_TRUE(physiology.isPainLossOfConsciousness());
    const char* text = "PainLOC = 0\nSickness = 0\nFemale = 1\nAntiGSuit = 1\nOxygenMaskType = 2\n";
    CFGREADER reader;
    ASSERT_TRUE(reader.ParseText(text, std::strlen(text), "bot.txt"));
    EXPECT_TRUE(physiology.initPhysiology(&reader, &host));
    EXPECT_FALSE(physiology.isPainLossOfConsciousness());
    EXPECT_FALSE(physiology.isSicknessEnabled());
    EXPECT_TRUE(physiology.isFemale());
    EXPECT_TRUE(physiology.hasAntiGSuit());
    EXPECT_EQ(physiology.getOxygenMaskType(), 2);
}

TEST_F(BotPhysiologyTest, PainFromWounds)
{
    SPhysiologyInput input;
    physiology.simulate(0.02f, input);
    // A wound of a tenth of the health adds 0.13 at once.
    input.health = 0.9f;
    physiology.simulate(0.02f, input);
    EXPECT_NEAR(physiology.getPain(), 0.13, 1e-6);

    // A 4 % wound adds none: pain only follows 1 - health slowly.
    CBotPhysiology slow;
    slow.setRandom([] { return 0.5f; });
    SPhysiologyInput light;
    slow.simulate(0.02f, light);
    light.health = 0.96f;
    slow.simulate(0.02f, light);
    EXPECT_LT(slow.getPain(), 0.001);
    for (int i = 0; i < 50 * 200; ++i)
        slow.simulate(0.02f, light);
    EXPECT_NEAR(slow.getPain(), 0.04, 0.001);

    // A negative increase is refused.
    physiology.addPain(-0.1);
    EXPECT_NEAR(physiology.getPain(), 0.13, 1e-6);
    EXPECT_EQ(physiology.getLastError(), "painIncrease < 0!\npainIncrease = -0.100000");
    EXPECT_EQ(physiology.getLastErrorCode(), 20);
    EXPECT_EQ(physiology.getLastErrorFunction(), "SimulationSystem::CBotPhysiology::addPain");
}

TEST_F(BotPhysiologyTest, FullPainKnocksOutUnlessPainLOCIsOff)
{
    useRandom(0.1f);
    physiology.addPain(0.9);
    EXPECT_EQ(physiology.getLossCount(), 0); // not full yet
    physiology.addPain(0.5);                 // 0.1 added: a random value of 0.1 is not below it
    EXPECT_EQ(physiology.getLossCount(), 0);
    CBotPhysiology second;
    second.setRandom([] { return 0.05f; });
    second.addPain(0.95);
    second.addPain(0.5); // 0.05 added: a random value of 0.05 is not below it
    EXPECT_EQ(second.getLossCount(), 0);
    CBotPhysiology faints;
    faints.setRandom([] { return 0.0f; });
    faints.addPain(1.0);
    EXPECT_EQ(faints.getLossCount(), 1);
    // 3 .. 27 x 1 + 3 seconds at random 0: 3 s.
    EXPECT_NEAR(faints.getUnconsciousTime(), 3.0, 1e-9);

    const char* text = "PainLOC = 0";
    CFGREADER reader;
    ASSERT_TRUE(reader.ParseText(text, std::strlen(text), "bot.txt"));
    CBotPhysiology hardy;
    hardy.setRandom([] { return 0.0f; });
    hardy.initPhysiology(&reader, nullptr);
    hardy.addPain(1.0);
    EXPECT_EQ(hardy.getPain(), 1.0);
    EXPECT_EQ(hardy.getLossCount(), 0);
}

TEST_F(BotPhysiologyTest, LossOfConsciousnessKnocksOutAndRecovers)
{
    physiology.initPhysiology(nullptr, &host);
    SPhysiologyInput input;
    input.playerControlled = true;
    physiology.lossOfConsciousness(2.0, 2.0);
    EXPECT_EQ(physiology.getLossCount(), 1);
    EXPECT_NEAR(physiology.getUnconsciousTime(), 2.0, 1e-9);
    // Loss rises to 1 in one second: knocked out, and the GUI hears it once.
    run(0.5f, input);
    EXPECT_FALSE(physiology.isKnockedOut());
    EXPECT_NEAR(physiology.getConsciousnessLoss(), 0.5, 0.03);
    run(0.6f, input);
    EXPECT_TRUE(physiology.isKnockedOut());
    ASSERT_EQ(host.gui.size(), 1u);
    EXPECT_EQ(host.gui[0], std::make_pair(6, 1.0f));
    // After the two seconds it falls back over five.
    run(1.0f, input);
    EXPECT_FALSE(physiology.isKnockedOut());
    ASSERT_EQ(host.gui.size(), 2u);
    EXPECT_EQ(host.gui[1], std::make_pair(6, 0.0f));
    run(4.0f, input);
    EXPECT_GT(physiology.getConsciousnessLoss(), 0.0);
    EXPECT_FALSE(physiology.canBailOut());
    run(1.1f, input);
    EXPECT_EQ(physiology.getConsciousnessLoss(), 0.0);

    // A second loss lasts twice as long for the same random value.
    physiology.lossOfConsciousness(2.0, 2.0);
    EXPECT_EQ(physiology.getLossCount(), 2);
    EXPECT_NEAR(physiology.getUnconsciousTime(), 4.0, 1e-9);
    // Asked again while unconscious: the count stays.
    physiology.lossOfConsciousness(2.0, 2.0);
    EXPECT_EQ(physiology.getLossCount(), 2);

    // Bad ranges are refused.
    physiology.lossOfConsciousness(-1.0, 2.0);
    EXPECT_EQ(physiology.getLastError(), "time_min < 0!\ntime_min = -1.000000");
    physiology.lossOfConsciousness(3.0, 2.0);
    EXPECT_EQ(physiology.getLastError(), "time_min > time_max!\n\ntime_min = 3.000000\ntime_max = 2.000000");
    EXPECT_EQ(physiology.getLossCount(), 2);
}

TEST_F(BotPhysiologyTest, BailOutLimitsByLoadAndSpeed)
{
    struct SCase
    {
        double loadX, loadY, loadZ;
        double kmh;
        bool playerControlled;
        float health;
        bool can;
    } cases[] = {
        {0, 3.5, 0, 0, false, 1.0f, false},
        {0, 2.0, 0, 300, false, 1.0f, true},
        {0, 0.0, 0, 480, false, 1.0f, false}, // the 0 g limit lies halfway in qMax
        {0, 0.0, 0, 450, false, 1.0f, true},
        {0, -1.0, 0, 495, false, 1.0f, true},
        {0, -2.0, 0, 505, false, 1.0f, false},
        {0, 1.0, 0, 395, false, 1.0f, true},
        {0, 1.0, 0, 405, false, 1.0f, false},
        {1.5, 1.0, 1.5, 100, false, 1.0f, false}, // sideways load above 2 g
        {1.0, 1.0, 1.0, 100, false, 1.0f, true},
        // A player's limits scale with the health.
        {0, 2.0, 0, 100, true, 0.5f, false},
        {0, 1.4, 0, 100, true, 0.5f, true},
    };
    for (const SCase& c : cases)
    {
        CBotPhysiology p;
        SPhysiologyInput input;
        input.load[0] = c.loadX, input.load[1] = c.loadY, input.load[2] = c.loadZ;
        input.dynamicPressure = dynamicPressure(c.kmh);
        input.playerControlled = c.playerControlled;
        input.health = c.health;
        p.simulate(0.02f, input);
        EXPECT_EQ(p.canBailOut(), c.can) << c.loadY << " g, " << c.kmh << " km/h";
    }
    CBotPhysiology dead;
    SPhysiologyInput input;
    input.alive = false;
    dead.simulate(0.02f, input);
    EXPECT_FALSE(dead.canBailOut());
}

TEST_F(BotPhysiologyTest, OxygenByHeight)
{
    struct SCase
    {
        double pressure;
        bool simple;
        double supply;
    } cases[] = {
        {101325.0, false, 1.0}, {65780.0, false, 1.0}, {65780.0, true, 1.0},
        {47200.0, false, 0.7175}, {47200.0, true, 0.0}, {30000.0, false, 0.456},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(CBotPhysiology::airOxygenSupply(c.pressure, c.simple), c.supply, 0.001) << c.pressure;

    // The supply is followed over a minute when falling, three when rising.
    SPhysiologyInput high;
    high.airPressure = 47200.0;
    run(30.0f, high);
    EXPECT_NEAR(physiology.getOxygen(), 0.7175, 0.002);
    high.airPressure = 101325.0;
    run(30.0f, high);
    EXPECT_NEAR(physiology.getOxygen(), 0.7175 + 30.0 / 180.0, 0.002);
    // The vehicle's oxygen wins when it gives any.
    SPhysiologyInput masked = high;
    masked.airPressure = 20000.0;
    masked.seated = true;
    masked.vehicleOxygenSupply = 1.0f;
    run(60.0f, masked);
    EXPECT_NEAR(physiology.getOxygen(), 1.0, 1e-9);
}

TEST_F(BotPhysiologyTest, HighLoadAfterASecondAboveFiveG)
{
    SPhysiologyInput input;
    input.load[1] = 5.5;
    run(0.9f, input);
    EXPECT_FALSE(physiology.isHighG());
    run(0.2f, input);
    EXPECT_TRUE(physiology.isHighG());
    input.load[1] = 4.5; // between 4 and 5 it holds
    run(1.0f, input);
    EXPECT_TRUE(physiology.isHighG());
    input.load[1] = 3.9;
    run(0.02f, input);
    EXPECT_FALSE(physiology.isHighG());
}

namespace
{
// A physiology of the local player's person with the head's effect values.
class BotGModelTest : public BotPhysiologyTest
{
protected:
    BotGModelTest()
    {
        physiology.bindHeadEffects(effects);
        input.localPlayerInput = true;
    }
    SPhysiologyInput loaded(double g)
    {
        SPhysiologyInput at = input;
        at.load[1] = g;
        return at;
    }
    float effects[19] = {};
    SPhysiologyInput input;
};
} // namespace

TEST_F(BotGModelTest, ASteadyOneGLeavesTheFullModelAtRest)
{
    run(20.0f, input);
    EXPECT_NEAR(physiology.getBrainFlow(), 1.0, 1e-3);
    EXPECT_NEAR(physiology.getHeadPressure(), 1.0, 1e-3);
    EXPECT_NEAR(physiology.getBloodPressure(), 120.0, 1e-3);
    EXPECT_NEAR(physiology.getFilterOutput(), 1.0, 1e-3);
    EXPECT_NEAR(physiology.getGReserve(), 120.0, 1e-9);
    EXPECT_EQ(physiology.getRedout(), 0.0);
    EXPECT_NEAR(physiology.getTunnelVision(), 0.0, 1e-9);
    EXPECT_EQ(physiology.getGIndicator(), 0.0);
    EXPECT_EQ(physiology.getSickness(), 0.0);
    EXPECT_EQ(physiology.getLossCount(), 0);
    for (int i : {EFFECT_GREY, EFFECT_DARK, EFFECT_RED, EFFECT_TUNNEL})
        EXPECT_NEAR(effects[i], 0.0f, 1e-4f) << i;
}

TEST_F(BotGModelTest, SustainedHighLoadGreysThenBlacksOut)
{
    // 8 g: the pressure at the head falls away, the visual field narrows,
    // the warning rises and the person blacks out within seconds.
    bool greyed = false;
    int ticks = 0;
    for (; ticks < 50 * 30 && physiology.getLossCount() == 0; ++ticks)
    {
        physiology.simulate(0.02f, loaded(8.0));
        greyed = greyed || effects[EFFECT_GREY] > 0.5f;
    }
    EXPECT_EQ(physiology.getLossCount(), 1);
    EXPECT_LT(ticks, 50 * 30);
    EXPECT_TRUE(greyed);
    EXPECT_LT(physiology.getBrainFlow(), 0.02);
    EXPECT_GT(physiology.getGIndicator(), 0.9);
    EXPECT_LT(physiology.getFilterOutput(), 0.5);
    EXPECT_LT(physiology.getGReserve(), 120.0);
    run(2.0f, loaded(8.0));
    EXPECT_GT(physiology.getTunnelVision(), 0.5);
    EXPECT_TRUE(physiology.isKnockedOut());
    EXPECT_NEAR(effects[EFFECT_DARK], 1.0f, 1e-6f); // unconscious: dark
    // Back at 1 g the flow returns; the reserve takes its time.
    run(60.0f, input);
    EXPECT_GT(physiology.getBrainFlow(), 0.9);
    EXPECT_FALSE(physiology.isKnockedOut());
}

TEST_F(BotGModelTest, NegativeLoadRedsOut)
{
    run(10.0f, loaded(-3.0));
    EXPECT_GT(physiology.getHeadPressure(), 1.3);
    EXPECT_GT(physiology.getRedout(), 0.5);
    EXPECT_LT(physiology.getGIndicator(), -0.5);
    EXPECT_GT(effects[EFFECT_RED], 0.5f);
    // Without the local player's input the head's values stay.
    float untouched[19] = {};
    CBotPhysiology other;
    other.setRandom([] { return 0.5f; });
    other.bindHeadEffects(untouched);
    SPhysiologyInput remote = loaded(-3.0);
    remote.localPlayerInput = false;
    for (int i = 0; i < 500; ++i)
        other.simulate(0.02f, remote);
    EXPECT_LT(other.getGIndicator(), -0.5);
    for (float v : untouched)
        EXPECT_EQ(v, 0.0f);
}

TEST_F(BotGModelTest, TheSimpleModelByThresholds)
{
    physiology.setSimplePhysiology(true);
    struct Case
    {
        double g;
        double simpleLoad; // after 10 s
        float grey, dark, red, tunnel;
    } cases[] = {
        // 7 g, full oxygen: grey from 4, black at 6.5: (4 - 7) / 2.5 = -1.2
        {7.0, -1.2, 1.0f, 1.0f, 0.0f, 1.0f},
        // 5 g: -0.4, warning 0.4: grey 3 (0.4 - 1/3), no dark, tunnel 0.6
        {5.0, -0.4, 0.2f, 0.0f, 0.0f, 0.6f},
        {3.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0f},
        // -4 g: (-4 + 2) / -2.5 = 0.8: red, dark 0.8 / 3
        {-4.0, 0.8, 0.0f, 0.8f / 3.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        CBotPhysiology simple;
        float fx[19] = {};
        simple.setRandom([] { return 0.5f; });
        simple.setSimplePhysiology(true);
        simple.bindHeadEffects(fx);
        for (int i = 0; i < 500; ++i)
            simple.simulate(0.02f, loaded(c.g));
        EXPECT_NEAR(simple.getSimpleLoad(), c.simpleLoad, 1e-6) << c.g;
        EXPECT_NEAR(simple.getGIndicator(), std::clamp(-c.simpleLoad, -1.0, 1.0), 1e-6) << c.g;
        EXPECT_NEAR(fx[EFFECT_GREY], c.grey, 1e-5f) << c.g;
        EXPECT_NEAR(fx[EFFECT_DARK], c.dark, 1e-5f) << c.g;
        EXPECT_NEAR(fx[EFFECT_RED], c.red, 1e-5f) << c.g;
        EXPECT_NEAR(fx[EFFECT_TUNNEL], c.tunnel, 1e-5f) << c.g;
        // Back at 1 g the state returns to 0 at 0.2 per second.
        for (int i = 0; i < 350; ++i)
            simple.simulate(0.02f, loaded(1.0));
        EXPECT_NEAR(simple.getSimpleLoad(), 0.0, 1e-9) << c.g;
    }
}

TEST_F(BotGModelTest, SwingsAddSicknessASteadyRideNone)
{
    run(30.0f, input);
    EXPECT_EQ(physiology.getSickness(), 0.0);
    // Rolling and yawing to and fro at 2 rad/s and swaying at 1 g, a second
    // each way: every half swing beyond the thresholds adds more than the
    // 1/60 per second that sickness decays by.
    SPhysiologyInput rolling = input;
    for (int i = 0; i < 50 * 20; ++i)
    {
        const double sign = (i / 50) % 2 == 0 ? 1.0 : -1.0;
        rolling.angularVelocity[0] = rolling.angularVelocity[1] = 2.0 * sign;
        rolling.load[2] = sign;
        physiology.simulate(0.02f, rolling);
    }
    EXPECT_GT(physiology.getSickness(), 0.3);
    EXPECT_GT(physiology.getDizziness(), 0.1);
    // Swings faster than 0.2 s add nothing.
    CBotPhysiology fast;
    for (int i = 0; i < 50 * 20; ++i)
    {
        rolling.angularVelocity[0] = rolling.angularVelocity[1] = (i / 4) % 2 == 0 ? 3.0 : -3.0;
        rolling.load[2] = 0.0;
        fast.simulate(0.02f, rolling);
    }
    EXPECT_EQ(fast.getSickness(), 0.0);
    // Sickness off: none.
    const char* text = "Sickness = 0";
    CFGREADER reader;
    ASSERT_TRUE(reader.ParseText(text, std::strlen(text), "bot.txt"));
    CBotPhysiology immune;
    immune.initPhysiology(&reader, nullptr);
    for (int i = 0; i < 50 * 20; ++i)
    {
        rolling.angularVelocity[0] = (i / 50) % 2 == 0 ? 2.0 : -2.0;
        immune.simulate(0.02f, rolling);
    }
    EXPECT_EQ(immune.getSickness(), 0.0);
    // Sickness decays by 1/60 per second.
    CBotPhysiology resting;
    resting.setSickness(0.5);
    for (int i = 0; i < 300; ++i)
        resting.simulate(0.02f, input);
    EXPECT_NEAR(resting.getSickness(), 0.4, 1e-6);
}

// Each sickness channel has its own thresholds and gains: a swing of one
// channel alone, a second each way, within its thresholds adds nothing
// (sickness decays as at rest), one beyond them adds; the roll rate adds
// half as much again as the yaw rate for the same swing.
TEST_F(BotGModelTest, EachSicknessChannelSwingsPastItsOwnThresholds)
{
    const auto ride = [&](int channel, double centre, double amplitude) {
        CBotPhysiology person;
        person.setRandom([] { return 0.5f; });
        person.setSickness(0.5);
        SPhysiologyInput at = input;
        for (int i = 0; i < 50 * 10; ++i)
        {
            const double value = centre + ((i / 50) % 2 == 0 ? amplitude : -amplitude);
            if (channel < 2)
                at.angularVelocity[channel] = value;
            else
                at.load[channel - 1] = value;
            person.simulate(0.02f, at);
        }
        return person.getSickness();
    };
    const double resting = ride(0, 0.0, 0.0);
    EXPECT_NEAR(resting, 0.5 - 10.0 / 60.0, 1e-6);
    const struct
    {
        int channel;
        double centre, within, beyond;
    } cases[] = {{0, 0.0, 0.4, 2.0}, {1, 0.0, 0.4, 2.0}, {2, 1.0, 0.4, 3.0}, {3, 0.0, 0.25, 1.0}};
    double added[4] = {};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ride(c.channel, c.centre, c.within), resting) << "channel " << c.channel;
        added[c.channel] = ride(c.channel, c.centre, c.beyond) - resting;
        EXPECT_GT(added[c.channel], 0.01) << "channel " << c.channel;
    }
    EXPECT_NEAR(added[0] / added[1], 1.5, 1e-9);
}

TEST_F(BotGModelTest, BreathsThroughTheMask)
{
    const char* text = "OxygenMaskType = 1\nFemale = 1";
    CFGREADER reader;
    ASSERT_TRUE(reader.ParseText(text, std::strlen(text), "bot.txt"));
    physiology.initPhysiology(&reader, nullptr);
    SPhysiologyInput masked = input;
    masked.inAircraft = true;
    masked.seated = true;
    masked.vehicleOxygenSupply = 1.0f;
    physiology.simulate(0.02f, masked);
    // At rest: 16 breaths a minute, the first sample, phase 0.
    EXPECT_TRUE(physiology.isMaskBreathing());
    EXPECT_EQ(physiology.getBreathIndex(), 1);
    EXPECT_NEAR(physiology.getBreathRate(), 16.0, 1e-9);
    EXPECT_NEAR(physiology.getBreathTimer(), 3.75, 1e-9);
    EXPECT_NEAR(physiology.getBreathId(), 0.15625 / 6.0 + 0.5 + 1.0 / 6.0, 1e-9);
    EXPECT_NEAR(physiology.getBreathVolume(), 0.5, 1e-9);
    EXPECT_NEAR(effects[EFFECT_BREATH_SOUND], 0.15625 / 6.0 + 0.5 + 1.0 / 6.0, 1e-6);
    // Inhale first, then exhale, then silence until the next breath.
    physiology.simulate(0.02f, masked);
    EXPECT_GT(physiology.getBreathEnvelope(), 0.0);
    run(0.8f, masked);
    EXPECT_LT(physiology.getBreathEnvelope(), 0.0);
    run(1.2f, masked);
    EXPECT_EQ(physiology.getBreathEnvelope(), 0.0);
    run(1.8f, masked);
    // The second breath: the other phase.
    EXPECT_NEAR(physiology.getBreathId(), 0.21875 / 6.0 + 0.5 + 1.0 / 6.0, 1e-9);

    // Above 5 g for a second: a straining breath, unless the aircraft's state is 2.
    CBotPhysiology strained;
    strained.setRandom([] { return 0.5f; });
    SPhysiologyInput high = masked;
    high.load[1] = 6.0;
    for (int i = 0; i < 60 && !strained.isHighG(); ++i)
        strained.simulate(0.02f, high);
    ASSERT_TRUE(strained.isHighG());
    for (int i = 0; i < 250 && strained.getBreathIndex() != 8; ++i)
        strained.simulate(0.02f, high);
    EXPECT_EQ(strained.getBreathIndex(), 8);
    EXPECT_NEAR(strained.getBreathRate(), 30.0, 1e-9);

    // Outside an aircraft nobody breathes aloud.
    CBotPhysiology walker;
    SPhysiologyInput ground = masked;
    ground.inAircraft = false;
    walker.simulate(0.02f, ground);
    EXPECT_EQ(walker.getBreathIndex(), 0);
    EXPECT_EQ(walker.getBreathTimer(), 0.0);
}

TEST_F(BotGModelTest, EachSicknessChannelLagsItsOwnInputByATenthOfASecond)
{
    // Four inputs apart (roll rate, yaw rate, vertical and lateral load) and
    // steps of three lengths in turn: each channel's output is its own
    // input through a lag of 0.1 s at that step's length, bit for bit,
    // whatever the other channels and the steps before asked of the lag.
    SPhysiologyInput swinging = input;
    swinging.angularVelocity[0] = 0.5;
    swinging.angularVelocity[1] = -0.25;
    swinging.load[1] = 1.5;
    swinging.load[2] = 0.2;
    const double in[4] = {0.5, -0.25, 1.5, 0.2};
    double expected[4];
    for (int i = 0; i < 4; ++i)
        expected[i] = physiology.getSicknessChannel(i).output;
    const float steps[] = {0.02f, 0.01f, 0.004f, 0.02f, 0.004f, 0.004f, 0.01f};
    for (int round = 0; round < 3; ++round)
        for (float dt : steps)
        {
            physiology.simulate(dt, swinging);
            const double gain = 1.0 - std::exp(-static_cast<double>(dt) / 0.1);
            for (int i = 0; i < 4; ++i)
            {
                expected[i] += (in[i] - expected[i]) * gain;
                ASSERT_EQ(physiology.getSicknessChannel(i).output, expected[i]) << "channel " << i << " dt " << dt;
            }
        }
}
