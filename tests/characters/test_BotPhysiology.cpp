#include "BotTestHost.h"

#include "characters/BotPhysiology.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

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
