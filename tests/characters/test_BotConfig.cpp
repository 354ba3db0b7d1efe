/*
 * Turns short configuration texts into bot settings and checks the defaults, the clamping of
 * related limits, the unit conversion and the subtype names. Each text passes through a local
 * reader into readBotConfig, and the result is compared field by field. A separate loop pins the
 * stance and the airborne flag of each numbered state from 0 to 35.
 */
#include "characters/BotConfig.h"
#include "characters/BotTypes.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace SimulationSystem;

namespace
{
// The reader is gone once this returns, so the configuration has to stand on its own without it.
SBotConfig configOf(const char* text)
{
    CFGREADER reader;
    EXPECT_TRUE(reader.ParseText(text, std::strlen(text), "bot.txt"));
    return readBotConfig(&reader);
}
} // namespace

TEST(BotConfig, DefaultsWithoutAndWithAnEmptyReader)
{
    // No reader and an empty text must give the same result, so one list of defaults serves both.
    for (const SBotConfig& c : {readBotConfig(nullptr), configOf("")})
    {
        EXPECT_TRUE(c.networkEnabled);
        EXPECT_FLOAT_EQ(c.impulseToDestroy, 120.0f);
        EXPECT_FLOAT_EQ(c.impulseMinimumLevel, 30.0f);
        EXPECT_FLOAT_EQ(c.walkSpeed[0], 1.0f);
        EXPECT_FLOAT_EQ(c.walkSpeed[1], -1.0f);
        EXPECT_FLOAT_EQ(c.runSpeed[0], 2.0f);
        EXPECT_FLOAT_EQ(c.crawlSpeed[1], -0.5f);
        EXPECT_EQ(c.destroyDelayTicks, 750);
        EXPECT_FLOAT_EQ(c.footLength, 0.8f);
        EXPECT_FLOAT_EQ(c.accelerationSafe, 385.0f);
        EXPECT_FLOAT_EQ(c.accelerationDeadly, 830.0f);
        EXPECT_FLOAT_EQ(c.neckLimits[1], -1.4f);
        EXPECT_EQ(c.splashConfig, "LuaScripts\\WorldObjects\\Emitters\\WaterSpray1.txt");
    }
}

TEST(BotConfig, ClampsOfTheInjuryLimits)
{
    struct SCase
    {
        const char* text;
        float safe, deadly, impulseMin, impulseDestroy;
    } cases[] = {
        {"Acceleration_safe = 300", 385.0f, 830.0f, 30.0f, 120.0f},
        {"Acceleration_safe = 500\nAcceleration_deadly = 450", 500.0f, 500.0f, 30.0f, 120.0f},
        {"Acceleration_deadly = 100", 385.0f, 385.0f, 30.0f, 120.0f},
        {"ImpulseMinimumLevel = 200\nImpulseToDestroy = 120", 385.0f, 830.0f, 119.999f, 120.0f},
        {"ImpulseToDestroy = 50", 385.0f, 830.0f, 30.0f, 50.0f},
        {"ImpulseToDestroy = 20", 385.0f, 830.0f, 19.999f, 20.0f},
    };
    // The limits are settled in pairs. A deadly acceleration below the safe one is raised to it,
    // so 500 with 450 gives 500 and 500. The minimum impulse yields to the destroying one and ends
    // 0.001 below it: 200 against 120 becomes 119.999, and the default 30 against 20 becomes
    // 19.999.
    for (const SCase& c : cases)
    {
        const SBotConfig config = configOf(c.text);
        EXPECT_FLOAT_EQ(config.accelerationSafe, c.safe) << c.text;
        EXPECT_FLOAT_EQ(config.accelerationDeadly, c.deadly) << c.text;
        EXPECT_FLOAT_EQ(config.impulseMinimumLevel, c.impulseMin) << c.text;
        EXPECT_FLOAT_EQ(config.impulseToDestroy, c.impulseDestroy) << c.text;
    }
}

TEST(BotConfig, SpeedsNeckLimitsSubTypeAndSwitches)
{
    const SBotConfig c = configOf("walkspeed = 1.5, -0.7\nrunspeed = 4\ncrawlspeed = 0.3, -0.2\nwalkaccel = 0.5, 0.4\n"
                                  "neckangleconstrx = -45, 45\nneckangleconstry = -10, 20, 30\nneckangleconstrz = 5\n"
                                  "DestroyDelay = 2\nCanLookout = 1\nNetworkEnabled = 0\nFootLength = 1.1\n"
                                  "SubType = ParaTrooper\nsplashconfig = spray.txt\n");
    EXPECT_FLOAT_EQ(c.walkSpeed[0], 1.5f);
    EXPECT_FLOAT_EQ(c.walkSpeed[1], -0.7f);
    EXPECT_FLOAT_EQ(c.runSpeed[0], 4.0f);
    EXPECT_FLOAT_EQ(c.runSpeed[1], -1.0f); // a one-value vector keeps the second default
    EXPECT_FLOAT_EQ(c.crawlSpeed[1], -0.2f);
    EXPECT_FLOAT_EQ(c.walkAccel[1], 0.4f);
    // Neck angles are written in degrees and kept in radians. An axis has its upper limit three
    // places after its lower one, so the x pair lands at 0 and 3.
    EXPECT_NEAR(c.neckLimits[0], -0.785399f, 1e-5);
    EXPECT_NEAR(c.neckLimits[3], 0.785399f, 1e-5);
    // Three values and one value are ignored.
    EXPECT_FLOAT_EQ(c.neckLimits[1], -1.4f);
    EXPECT_FLOAT_EQ(c.neckLimits[4], 1.4f);
    EXPECT_FLOAT_EQ(c.neckLimits[2], -1.4f);
    // The delay is converted at 50 ticks a unit: 2 becomes 100.
    EXPECT_EQ(c.destroyDelayTicks, 100);
    EXPECT_TRUE(c.canLookout);
    EXPECT_FALSE(c.networkEnabled);
    EXPECT_FLOAT_EQ(c.footLength, 1.1f);
    EXPECT_EQ(c.subType, BOT_SUBTYPE_PARATROOPER);
    EXPECT_EQ(c.splashConfig, "spray.txt");

    // Subtype names are case-sensitive, and a text that matches nothing falls back to 0.
    const struct
    {
        const char* text;
        int32_t subType;
    } subTypes[] = {{"Common", 0}, {"0", 0}, {"ParaTrooper", 1}, {"1", 1}, {"paratrooper", 0}, {"2", 0}, {"", 0}};
    for (const auto& s : subTypes)
        EXPECT_EQ(parseBotSubType(s.text), s.subType) << s.text;
    EXPECT_EQ(parseBotSubType(nullptr), 0);
}

TEST(BotTypes, StancesAndAirborneStates)
{
    // Running past 32 covers states with no stance as well. State 9 lies between airborne states
    // but is not airborne itself.
    for (int32_t state = 0; state <= 35; ++state)
    {
        int32_t stance = BOT_STANCE_NONE;
        if (state == 0 || (state >= 23 && state <= 32))
            stance = BOT_STANCE_STANDING;
        else if (state == 5 || (state >= 17 && state <= 22))
            stance = BOT_STANCE_CROUCHED;
        else if (state == 6 || (state >= 11 && state <= 16))
            stance = BOT_STANCE_LYING;
        EXPECT_EQ(getStance(state), stance) << state;
        EXPECT_EQ(isAirborneState(state), state == 7 || state == 8 || state == 10) << state;
    }
}
