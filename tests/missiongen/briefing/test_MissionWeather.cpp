/*
 * Checks how briefing parameters become the atmosphere of a mission. applyWeather reads them from
 * a property tree, fills the mission held by the manager, and writes some results back into the
 * tree as rounded text, so the tests look at both sides. Wind depends on win::rand, and reseeding
 * makes its draws repeatable. setAtmosphereValue is a second way in, one key at a time, with its
 * own key names and number handling.
 */
#include "missiongen/briefing/MissionWeather.h"

#include "platform/win/Rand.h"
#include "tests/missiongen/base/TreeBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace MissionGeneratorSpace;
using MissionManagerSpace::MAtmosphere;
using mgen_test::makeRoot;

namespace
{
class Weather : public testing::Test
{
protected:
    void SetUp() override
    {
        // The mission has to exist before atmosphere() is called, since that dereferences it
        // without a check.
        missions.createMission();
        win::srand(1234);
    }

    const MAtmosphere& atmosphere() { return missions.getMission()->getAtmosphereProperties(); }

    MissionManagerSpace::MissionManager missions;
};

// Heights go to the nearest hundred with halves rounded up, so 149 gives 100 and 150 gives 200.
// From 1 to 49 that would give 0, so positive heights are raised to at least 100, while zero and
// negative values pass unchanged.
TEST(CloudHeight, RoundsToWholeHundreds)
{
    struct Case
    {
        int32_t in, out;
    } cases[] = {{50, 100}, {1, 100}, {99, 100}, {100, 100}, {0, 0}, {-20, -20}, {149, 100}, {150, 200},
                 {1249, 1200}, {1250, 1300}};
    for (const Case& c : cases)
        EXPECT_EQ(roundCloudHeight(c.in), c.out) << c.in;
}

TEST_F(Weather, WithoutParametersNothingHappens)
{
    EXPECT_FALSE(applyWeather(nullptr, false, missions));
    EXPECT_TRUE(atmosphere().windLayers.empty());
}

TEST_F(Weather, LayersGrowAndVeerFromTheGroundWind)
{
    auto parameters = makeRoot({{"$windpower", "4"}, {"$winddirection", "270"}});
    // The draws the stage makes: the gust, the sense, then one veer per layer.
    win::srand(1234);
    // These three calls must keep the order in which the stage draws, or each expectation below
    // would use the wrong number. rand reaches 32767, so the gust lies between 1 and 1.05, the
    // sense is positive for a draw below one half, and the veer is at most 15 degrees.
    const double gust = 1.0 + 0.05 * win::rand() / 32767.0;
    const double sense = 0.5 - win::rand() / 32767.0 > 0 ? 1.0 : -1.0;
    const double firstVeer = win::rand() / 32767.0 * sense * 15.0;
    // Rewinds the sequence so that applyWeather gets the same numbers just predicted.
    win::srand(1234);

    ASSERT_TRUE(applyWeather(parameters.get(), false, missions));
    const auto& layers = atmosphere().windLayers;
    ASSERT_EQ(layers.size(), 5u);
    const double altitudes[] = {0, 500, 1000, 2000, 5000};
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(layers[k].height, altitudes[k]);
    EXPECT_EQ(layers[0].direction, 270.0);
    EXPECT_EQ(layers[0].speed, 4.0);
    // With a gust of exactly 1 the factor is 1 + 0.7746 * 1.6 = 2.2394, so a power of 4 grows to
    // 8.957, rounded to 8.96.
    const double grown = std::floor(4.0 * (gust + std::sqrt(3.0 / 5.0) * 1.6) * 100.0 + 0.5) / 100.0;
    EXPECT_DOUBLE_EQ(layers[1].speed, grown);
    // Adding 360 before the remainder keeps the direction from going negative when the veer is.
    EXPECT_DOUBLE_EQ(layers[1].direction, std::fmod(270.0 + firstVeer + 360.0, 360.0));
    for (size_t k = 1; k < 5; ++k)
    {
        EXPECT_GT(layers[k].speed, layers[k - 1].speed);
        double step = layers[k].direction - layers[k - 1].direction;
        // Takes out the wrap at north: from 355 to 5 the raw difference is -350, which rounds to
        // -1 turn and becomes a step of 10.
        step -= 360.0 * std::round(step / 360.0);
        EXPECT_LE(std::fabs(step), 15.0);
        EXPECT_GE(step * sense, 0.0); // one sense of veer throughout
    }
    // Written back: the direction the wind blows towards and the rounded power.
    EXPECT_EQ(parameters->getString("$winddirection0000"), "90");
    EXPECT_EQ(parameters->getString("$windpower0000"), "4");
    EXPECT_EQ(parameters->getInt("$windpower0500"), static_cast<int32_t>(grown + 0.5));
    for (const char* name : {"$winddirection1000", "$windpower2000", "$winddirection5000"})
        EXPECT_TRUE(parameters->hasProperty(name)) << name;

    // A second run appends the layer parameters again; look-ups find the first.
    applyWeather(parameters.get(), false, missions);
    PropertyList found;
    parameters->collectProperties("$windpower0000", found);
    EXPECT_EQ(found.size(), 2u);
    // The layers in the atmosphere are replaced on each run, unlike the parameters, which pile up.
    EXPECT_EQ(atmosphere().windLayers.size(), 5u);
}

TEST_F(Weather, CalmAndDefaultWinds)
{
    auto calm = makeRoot({{"$windpower", "0"}});
    applyWeather(calm.get(), false, missions);
    for (const auto& layer : atmosphere().windLayers)
        EXPECT_EQ(layer.speed, 0.0);
    EXPECT_NE(atmosphere().windLayers[4].direction, 0.0); // still veers
    // Without a direction the wind comes from 0, and the opposite heading written back is 180.
    EXPECT_EQ(calm->getString("$winddirection0000"), "180");

    // No weather parameter: only the wind layers, power 1 growing.
    MissionManagerSpace::MissionManager fresh;
    fresh.createMission();
    auto none = makeRoot();
    applyWeather(none.get(), false, fresh);
    const MAtmosphere& untouched = fresh.getMission()->getAtmosphereProperties();
    EXPECT_EQ(untouched.windLayers[0].speed, 1.0);
    EXPECT_EQ(untouched.windLayers[0].direction, 0.0);
    EXPECT_GT(untouched.windLayers[4].speed, untouched.windLayers[3].speed);
    EXPECT_EQ(untouched.cloudHeight, 0);
    EXPECT_EQ(untouched.cloudConfig, "");
    EXPECT_EQ(untouched.precipitationType, 0);
}

// Any power below zero counts as not given and becomes 1, in the layers and in the value written
// back. Zero is different: it is a real calm and stays 0.
TEST_F(Weather, AnUnsetOrNegativeWindPowerBlowsWithPowerOne)
{
    for (const char* power : {"-1", "-3.5", "-0.5"})
    {
        auto parameters = makeRoot({{"$windpower", power}});
        applyWeather(parameters.get(), false, missions);
        const auto& layers = atmosphere().windLayers;
        EXPECT_EQ(layers[0].speed, 1.0) << power;
        for (const auto& layer : layers)
            EXPECT_TRUE(std::isfinite(layer.speed) && layer.speed >= 1.0) << power;
        EXPECT_EQ(parameters->getString("$windpower0000"), "1") << power;
    }
}

TEST_F(Weather, ParametersIntoTheAtmosphere)
{
    auto parameters = makeRoot({{"$cloudconfig", "summer\\sky.ini"}, {"$cloudlevel", "1500"},
                                {"$cloudheight", "1250"}, {"$seastate", "2"}, {"$turbulence", "1.7"},
                                {"$preclevel", "3"}, {"$prectype", "1"}, {"$temppresslevel", "0.5"},
                                {"$temperature", "18.6"}, {"$pressure", "760"}, {"$haze", "0.25"},
                                {"$layerfog", "1"}});
    applyWeather(parameters.get(), false, missions);
    const MAtmosphere& a = atmosphere();
    EXPECT_EQ(a.cloudConfig, "summer\\sky.ini");
    EXPECT_EQ(a.cloudLevel, 1500);
    EXPECT_EQ(a.cloudHeight, 1300);
    EXPECT_EQ(parameters->getString("$cloudheight"), "1300");
    EXPECT_EQ(a.seaState, 2);
    EXPECT_EQ(a.turbulence, 1.0); // read as an integer from the parameter
    EXPECT_EQ(a.precipitationLevel, 3);
    EXPECT_EQ(a.precipitationType, 1);
    EXPECT_EQ(a.tempPressLevel, 0.5);
    // Cut to a whole number like the turbulence: 18.6 becomes 18. Haze and the
    // temperature-pressure level keep their fractions.
    EXPECT_EQ(a.temperature, 18.0);
    EXPECT_EQ(a.pressure, 760.0);
    EXPECT_EQ(a.haze, 0.25);
    EXPECT_EQ(a.layerFog, 1);
}

// In a quick mission any precipitation becomes type 2 if the season prefix is exactly "wi" and
// type 1 otherwise, so 3 without a season turns into 1 and "win" does not count as winter. Type 0
// stays 0, and other missions keep the type they were given.
TEST_F(Weather, QuickMissionsSnowInWinter)
{
    struct Case
    {
        const char* precType;
        const char* season; // null: absent
        bool quick;
        int32_t type;
        const char* written;
    } cases[] = {{"1", "wi", true, 2, "2"}, {"1", "su", true, 1, "1"}, {"3", nullptr, true, 1, "1"},
                 {"0", "wi", true, 0, "0"}, {"1", "wi", false, 1, "1"}, {"1", "win", true, 1, "1"}};
    for (const Case& c : cases)
    {
        auto parameters = makeRoot({{"$prectype", c.precType}});
        if (c.season)
            parameters->addProperty("$seasonprefix", c.season);
        applyWeather(parameters.get(), c.quick, missions);
        EXPECT_EQ(atmosphere().precipitationType, c.type) << c.precType << " " << (c.season ? c.season : "-");
        EXPECT_EQ(parameters->getString("$prectype"), c.written);
    }
}

TEST_F(Weather, AtmosphereValuesByWeatherKey)
{
    const std::pair<const char*, const char*> values[] = {
        {"Turbulence", "1.75"}, {"Haze", "0.5"},        {"CloudHeight", "50"}, {"CloudConfig", "x.ini"},
        {"SeaState", "4abc"},   {"Temperature", "30"}, {"PrecType", "text"},
    };
    for (const auto& [key, value] : values)
        setAtmosphereValue(missions, key, value);
    const MAtmosphere& a = atmosphere();
    // This path keeps the fraction, whereas the $turbulence parameter is cut to an integer.
    EXPECT_EQ(a.turbulence, 1.75);
    EXPECT_EQ(a.haze, 0.5);
    // The key goes through the same rounding as the parameter, which raises 50 to 100.
    EXPECT_EQ(a.cloudHeight, 100);
    EXPECT_EQ(a.cloudConfig, "x.ini");
    EXPECT_EQ(a.seaState, 4);
    EXPECT_EQ(a.temperature, 0.0); // no weather key
    EXPECT_EQ(a.precipitationType, 0);

    MissionManagerSpace::MissionManager empty; // no mission: nothing to set, no crash
    setAtmosphereValue(empty, "Haze", "1");
    auto parameters = makeRoot({{"$haze", "1"}});
    // True means that parameters were given, not that anything was stored: here there is no
    // mission to receive the haze.
    EXPECT_TRUE(applyWeather(parameters.get(), false, empty));
}
} // namespace
