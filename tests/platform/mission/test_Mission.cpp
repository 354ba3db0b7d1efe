/*
 * Checks the state that a mission's other parts query: who owns it, how long it lives and what
 * becomes of bad input. The manager makes and clears the mission, while the sky and the landscape
 * it hands out outlast it. Setters clamp, refuse or replace a bad value, and the tests read it
 * back through the getters. Each test builds its own objects, so their order does not matter.
 */
#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <limits>

using namespace MissionManagerSpace;

TEST(MissionManager, theMissionComesAndGoesWhileSkyAndLandscapeStay)
{
    MissionManager manager;
    EXPECT_EQ(manager.getMission(), nullptr);
    Mission* mission = manager.createMission();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(manager.getMission(), mission);
    EXPECT_EQ(mission->getSeasonPrefix(), "su");
    EXPECT_EQ(mission->getAtmosphereProperties().precipitationType, 0);

    MAtmosphere snow;
    snow.precipitationType = 2;
    snow.precipitationLevel = 7;
    mission->setAtmosphereProperties(snow);
    mission->setSeasonPrefix("wi");
    EXPECT_EQ(mission->getAtmosphereProperties().precipitationType, 2);
    EXPECT_EQ(mission->getAtmosphereProperties().precipitationLevel, 7);
    EXPECT_EQ(mission->getSeasonPrefix(), "wi");

    CDBSky* sky = manager.getDBSky();
    // Set through the manager's sky before the mission is cleared, so the same pointer and the
    // same rain afterwards show that the sky was neither replaced nor reset.
    sky->setRain(0.5f);
    manager.clearMission();
    EXPECT_EQ(manager.getMission(), nullptr);
    EXPECT_EQ(manager.getDBSky(), sky);
    const double anywhere[3] = {1e5, 300, -2e4};
    EXPECT_FLOAT_EQ(sky->getRain(anywhere), 0.5f);
}

TEST(Mission, coalitionsComeFromTheCountryTable)
{
    Mission mission;
    EXPECT_TRUE(mission.setCountryCoalition(101, 1));
    EXPECT_TRUE(mission.setCountryCoalition(201, 2));
    EXPECT_TRUE(mission.setCountryCoalition(0, 0));
    EXPECT_FALSE(mission.setCountryCoalition(301, 5));
    EXPECT_FALSE(mission.setCountryCoalition(302, -1));
    // A coalition of 0 has two meanings: it is what country 0 was given, and the answer for a
    // country without an entry. That covers 301 and 302, whose settings were refused, and -7,
    // which was not set.
    struct SCase
    {
        int16_t country, coalition;
    } cases[] = {{101, 1}, {201, 2}, {0, 0}, {301, 0}, {302, 0}, {-7, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(mission.getMissionCountryCoalition(c.country), c.coalition) << c.country;
}

TEST(CDBSky, rainAndCloudIntensityAreClampedAndTheSameEverywhere)
{
    CDBSky sky;
    const double a[3] = {0, 0, 0}, b[3] = {-5e4, 9000, 7e4};
    EXPECT_EQ(sky.getRain(a), 0.0f);
    EXPECT_EQ(sky.getHCloudVol(), nullptr);
    struct SCase
    {
        float in, out;
    } cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {4.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const SCase& c : cases)
    {
        sky.setRain(c.in);
        EXPECT_EQ(sky.getRain(a), c.out);
        EXPECT_EQ(sky.getRain(b), c.out);
        // Setting makes the cloud volume even when the intensity ends as 0, as for NaN; only
        // clearing brings the null back.
        sky.setHCloudVol(c.in);
        ASSERT_NE(sky.getHCloudVol(), nullptr);
        EXPECT_EQ(sky.getHCloudVol()->getCloudIntensity(b), c.out);
    }
    sky.clearHCloudVol();
    EXPECT_EQ(sky.getHCloudVol(), nullptr);
}

TEST(DBLandscape, theFlatMapAnswersOneHeightUpNormalAndOneWaterFlag)
{
    DBLandscape land;
    float normal[3] = {9, 9, 9};
    EXPECT_EQ(land.getHeight(10, 20, normal, LANDSCAPE_HEIGHT_GROUND), 0.0f);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], 1.0f);
    EXPECT_EQ(normal[2], 0.0f);
    EXPECT_FALSE(land.isWater(10, 20));

    land.setFlatMap(35.5f, true);
    EXPECT_EQ(land.getHeight(-1e5, 3e5, nullptr, 0), 35.5f);
    EXPECT_EQ(land.getHeight(0, 0, nullptr, LANDSCAPE_HEIGHT_GROUND), 35.5f);
    EXPECT_TRUE(land.isWater(123, -456));

    // An infinite height becomes 0; it neither stays infinite nor leaves the earlier 35.5 in
    // place.
    land.setFlatMap(std::numeric_limits<float>::infinity(), false);
    EXPECT_EQ(land.getHeight(0, 0, nullptr, 6), 0.0f);
}
