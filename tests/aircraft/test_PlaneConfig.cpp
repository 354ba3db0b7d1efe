// The aircraft's configuration and AI profile readers: defaults, limits,
// exact keys, payload blocks and the altitude tables.
#include "PlaneTestHost.h"

#include "aircraft/PlaneConfig.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace SimulationSystem;

namespace
{
using TPoints = std::vector<std::pair<float, float>>;
constexpr float kDeg = 0.017453292f;

SPlaneConfig readConfigText(const std::string& text)
{
    CFGREADER reader;
    reader.ParseText(text.data(), text.size(), "Plane.txt");
    SPlaneConfig config;
    readPlaneConfig(reader, config);
    return config;
}

SPlanePerformance readProfileText(const std::string& text, bool replica = false)
{
    CFGREADER reader;
    reader.ParseText(text.data(), text.size(), "Profile.txt");
    SPlanePerformance performance;
    readPlanePerformance(&reader, replica, performance);
    return performance;
}

const TPoints kClimbDefaults = {{0, 0}, {100, 15}, {500, 60}, {1000, 135}, {2000, 300}, {4000, 660}};
const TPoints kMaxTASDefaults = {{0, 179}, {100, 180}, {500, 185}, {1000, 190}, {2000, 200}, {4000, 210}};
} // namespace

TEST(PlaneConfig, AnEmptyConfigurationGivesEveryDefault)
{
    const SPlaneConfig c = readConfigText("");
    EXPECT_EQ(c.planeClass, "");
    EXPECT_FALSE(c.keepNetworkImages);
    EXPECT_EQ(c.bannerAttachId, 100);
    for (int n = 0; n < kPlaneGuns; ++n)
    {
        EXPECT_EQ(c.gunCoord[n], (std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ(c.gunDeviation[n], (std::array<float, 6>{0, 0, 0, 0, 0, 0}));
    }
    EXPECT_FALSE(c.hasSnowTrail);
    EXPECT_EQ(c.initialSpeedInAir, 200); // 100 raised to the least
    EXPECT_EQ(std::vector<float>(c.flareDir, c.flareDir + 3), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(c.fuelTankExplosionFastAndHigh, "LuaScripts/WorldObjects/explosions/Detonation/FuelTank.txt");
    EXPECT_EQ(c.fuelTankExplosionSlowOrLow, "LuaScripts/WorldObjects/explosions/Detonation/FuelTankGnd.txt");
    ASSERT_EQ(c.payloadSlots.size(), 100u);
    EXPECT_FALSE(c.payloadSlots[0].configured);
    EXPECT_EQ(c.payloadSlots[0].bay, -1);
    ASSERT_EQ(c.payloadVariants.size(), 128u);
    EXPECT_EQ(c.payloadVariants[5].deployAll, -1);
    EXPECT_EQ(c.payloadVariants[5].bombs[63].index, -1);
    EXPECT_TRUE(c.bombDoors.empty());
    EXPECT_EQ(c.bombDoorReportIndex, 0);
    EXPECT_EQ(c.minCAS, 100);
    EXPECT_EQ(c.maxCAS, 500);
    EXPECT_EQ(c.customPhotoArg, -1);
    EXPECT_EQ(c.ammunitionArg, -1);
    EXPECT_EQ(c.defaultAmmunition, 0);
    EXPECT_EQ(c.hidePeriodAfterExplosion, 0);
    EXPECT_EQ(c.seatBackAngle, 0);
    EXPECT_EQ(c.parallaxDistance, 150);
    EXPECT_FLOAT_EQ(c.minCartridgeCaseTime, 0.1f);
    EXPECT_EQ(c.reFuelFlow, 1);
    EXPECT_EQ(c.bombHolderReArmTime, 30);
    EXPECT_EQ(c.repairTime, 300);
    EXPECT_FLOAT_EQ(std::accumulate(c.repairStages.begin(), c.repairStages.end(), 0.0f), 300);
    EXPECT_FLOAT_EQ(c.repairStages[2], 300 * 3.0f / 28);
    EXPECT_EQ(c.limits.dangerAoA, -1);
    EXPECT_EQ(c.limits.exhaustMaxTemperature, -1);
    EXPECT_EQ(c.limits.minVDeltaFlaps, 0);
    EXPECT_FALSE(c.limits.isTakeOffFlaps);
    EXPECT_EQ(c.smoothControlFactor, 0);
    EXPECT_FALSE(c.flareDisabled);
    EXPECT_TRUE(c.sectorLimits.empty());
}

TEST(PlaneConfig, TheSampleIsReadWithItsLimitsAndExactKeys)
{
    const SPlaneConfig c = readConfigText(aircraft_test::fixture("sample_plane.txt"));
    EXPECT_EQ(c.planeClass, "Sample");
    EXPECT_TRUE(c.keepNetworkImages);
    EXPECT_EQ(c.bannerAttachId, 7);
    // Gun 10 reads Gun_Coord10, never Gun_Coord010; a key with too few values is absent.
    EXPECT_EQ(c.gunCoord[0], (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(c.gunCoord[9], (std::array<double, 3>{9, 9.5, -9}));
    EXPECT_EQ(c.gunCoord[10], (std::array<double, 3>{10, 11, 12}));
    EXPECT_EQ(c.gunCoord[11], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(c.gunCoord[1], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(c.gunDeviation[1], (std::array<float, 6>{0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_EQ(c.gunDeviation[11], (std::array<float, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(c.gunDeviation[0], (std::array<float, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(c.hasSnowTrail);
    EXPECT_EQ(c.initialSpeedInAir, 700); // 800 lowered to the most
    EXPECT_EQ(std::vector<float>(c.flareDir, c.flareDir + 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(std::vector<float>(c.ftCoord, c.ftCoord + 3), (std::vector<float>{-1, -2, -3}));
    EXPECT_EQ(c.flarePath, "LuaScripts/WorldObjects/Flares/flares.txt");
    EXPECT_EQ(c.fuelTankExplosionSlowOrLow, "LuaScripts/WorldObjects/explosions/Ground.txt");

    const SPayloadSlot& slot = c.payloadSlots[3];
    EXPECT_TRUE(slot.configured);
    EXPECT_EQ(slot.attachIdx, 31);
    EXPECT_EQ(slot.reloadTime, 4);
    EXPECT_FLOAT_EQ(slot.reloadStep, 0.01f);
    EXPECT_EQ(std::vector<float>(slot.direction, slot.direction + 3), (std::vector<float>{0, -1, 0}));
    EXPECT_FLOAT_EQ(slot.rotation, 90 * kDeg);
    EXPECT_EQ(slot.pushRange[1], -2);
    EXPECT_EQ(slot.attachPos[0], 1);
    EXPECT_EQ(slot.bombDoor, 1);
    EXPECT_EQ(slot.bay, -1);
    EXPECT_EQ(slot.convex, "BombBay1_22004");
    EXPECT_EQ(slot.bombHolderMass, 12);
    EXPECT_FLOAT_EQ(slot.attachedBombCxaS, 0.02f);
    EXPECT_EQ(slot.damagedPushProp, 0.5f);
    EXPECT_TRUE(slot.hideAttachedAmmo);
    EXPECT_EQ(slot.throwSoundType, 2);
    EXPECT_EQ(slot.bombThrowDelay, 0.25f);
    EXPECT_EQ(slot.isSmokeGenerator, 1);
    EXPECT_EQ(slot.dropTankID, 4);
    EXPECT_FLOAT_EQ(slot.smokePositionShift[1], -0.2f);
    EXPECT_EQ(slot.blockHolders, (std::vector<int32_t>{4, 5, 6}));
    // Labels outside the slots and variants, and titles that are no number, are skipped.
    for (size_t i = 0; i < c.payloadSlots.size(); ++i)
        EXPECT_EQ(c.payloadSlots[i].configured, i == 3) << i;

    const SPayloadVariant& variant = c.payloadVariants[2];
    EXPECT_EQ(variant.name, "Rockets and bombs");
    EXPECT_EQ(variant.animationVal, 0.5f);
    EXPECT_EQ(variant.deployAll, 1);
    EXPECT_EQ(variant.primaryAimingGun, 2);
    // GunAmmunition3 is missing: guns 3 to 11 stay -1 though GunAmmunition4 is given.
    EXPECT_EQ(variant.gunAmmunition, (std::array<int32_t, 12>{3, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(variant.bombs[0].index, 10);
    EXPECT_EQ(variant.bombs[0].name, std::string(79, 'N'));
    EXPECT_EQ(variant.bombs[1].index, 11); // an 80-character name is not taken
    EXPECT_EQ(variant.bombs[1].name, "");
    EXPECT_EQ(variant.bombs[2].index, 12);
    EXPECT_EQ(variant.bombs[3].index, -1);
    EXPECT_EQ(variant.bombs[9].index, -1);
    EXPECT_EQ(variant.bombs[10].index, -1);
    EXPECT_EQ(c.payloadVariants[127].name, "");
    EXPECT_EQ(c.payloadVariants[0].deployAll, -1);

    // Doors 0 and 1 (door 2 is missing, so door 3 is not read); door 1 opens longest.
    ASSERT_EQ(c.bombDoors.size(), 2u);
    EXPECT_EQ(c.bombDoors[0].openingTime, 2);
    EXPECT_EQ(c.bombDoors[0].holdTime, 5);
    EXPECT_EQ(c.bombDoors[0].closingTime, 3);
    EXPECT_FALSE(c.bombDoors[0].staysOpen);
    EXPECT_FALSE(c.bombDoors[0].secondFlag);
    EXPECT_TRUE(c.bombDoors[1].staysOpen);
    EXPECT_TRUE(c.bombDoors[1].secondFlag);
    EXPECT_EQ(c.bombDoorReportIndex, 1);

    EXPECT_EQ(c.minCAS, 120);
    EXPECT_EQ(c.maxCAS, 480);
    EXPECT_EQ(c.customPhotoArg, 5);
    EXPECT_EQ(c.ammunitionArg, 6);
    EXPECT_EQ(c.defaultAmmunition, 2);
    EXPECT_EQ(c.hidePeriodAfterExplosion, 30);
    EXPECT_FLOAT_EQ(c.seatBackAngle, 60 * kDeg); // 75 degrees limited to 60
    EXPECT_TRUE(c.antiGSuitSupport);
    EXPECT_FLOAT_EQ(c.gunsightPosition[1], 0.7f);
    EXPECT_EQ(c.parallaxDistance, 300);
    EXPECT_EQ(c.minCartridgeCaseTime, 0.5f);
    EXPECT_EQ(c.reFuelFlow, 0);
    EXPECT_EQ(c.bombHolderReArmTime, 0);
    // 0.5 s is raised to 1 s before it is split.
    EXPECT_EQ(c.repairTime, 1);
    EXPECT_FLOAT_EQ(c.repairStages[0], 1.0f / 28);
    EXPECT_FLOAT_EQ(c.repairStages[2], 3.0f / 28);
    EXPECT_FLOAT_EQ(std::accumulate(c.repairStages.begin(), c.repairStages.end(), 0.0f), 1);

    EXPECT_EQ(c.limits.dangerAoA, 14);
    EXPECT_EQ(c.limits.criticalAoA, 18);
    EXPECT_EQ(c.limits.maxNy, 7);
    EXPECT_FLOAT_EQ(c.limits.dangerMach, 0.7f);
    EXPECT_EQ(c.limits.minV, 120);
    EXPECT_EQ(c.limits.minVDeltaFlaps, 20);
    EXPECT_EQ(c.limits.exhaustMaxTemperature, 700);
    EXPECT_TRUE(c.limits.isTakeOffFlaps);
    EXPECT_TRUE(c.limits.isLeftPedal);
    EXPECT_FLOAT_EQ(c.smoothControlFactor, 0.3f);
    EXPECT_TRUE(c.flareDisabled);
    // A sector line with three values is no sector.
    ASSERT_EQ(c.sectorLimits.size(), 2u);
    EXPECT_FLOAT_EQ(c.sectorLimits[0][1], 90 * kDeg);
    EXPECT_FLOAT_EQ(c.sectorLimits[0][2], -10 * kDeg);
    EXPECT_FLOAT_EQ(c.sectorLimits[1][0], 180 * kDeg);
}

TEST(PlaneConfig, InitialSpeedAndRepairTimeAreKeptWithinTheirLimits)
{
    struct SCase
    {
        const char* text;
        float speed, repair;
    };
    for (const SCase& c : {SCase{"InitialSpeedInAir = 100", 200, 300}, SCase{"InitialSpeedInAir = 450", 450, 300},
                           SCase{"InitialSpeedInAir = 700", 700, 300}, SCase{"InitialSpeedInAir = -5", 200, 300},
                           SCase{"RepairTime = 1", 200, 1}, SCase{"RepairTime = 0", 200, 1},
                           SCase{"RepairTime = 56", 200, 56}, SCase{"InitialSpeedInAir = 1e39", 700, 300},
                           SCase{"RepairTime = -1e39", 200, 1}})
    {
        const SPlaneConfig config = readConfigText(c.text);
        EXPECT_EQ(config.initialSpeedInAir, c.speed) << c.text;
        EXPECT_EQ(config.repairTime, c.repair) << c.text;
        EXPECT_FLOAT_EQ(config.repairStages[1], c.repair * 2 / 28) << c.text;
    }
}

TEST(PlanePerformance, TheSampleProfileGetsItsTablesAndDefaults)
{
    const SPlanePerformance p = readProfileText(aircraft_test::fixture("sample_profile.txt"));
    EXPECT_EQ(p.maxClimbCAS, 250);
    EXPECT_EQ(p.maxClimbRate, 12.5f);
    EXPECT_EQ(p.maxAltitude, 7000);
    EXPECT_FLOAT_EQ(p.cruiseFuelRate, 0.9f);
    EXPECT_EQ(p.priorityType, 3);
    EXPECT_EQ(p.minCruiseCAS, 310);
    // One climb-time point gives way to the defaults.
    EXPECT_EQ(p.climbTime.points(), kClimbDefaults);
    // Two turn-time points stay as they are.
    EXPECT_EQ(p.turnTimeAlt.points(), (TPoints{{0, 20}, {6000, 30}}));
    // One maximum-speed point stays beside the six defaults.
    TPoints maxTAS = {{3000, 480}};
    maxTAS.insert(maxTAS.end(), kMaxTASDefaults.begin(), kMaxTASDefaults.end());
    EXPECT_EQ(p.maxAltTAS.points(), maxTAS);
    // Negative altitudes and values are stored as 0.
    EXPECT_EQ(p.turnOptimalCASAlt.points(), (TPoints{{0, 280}, {7000, 0}}));
}

TEST(PlanePerformance, ProfilesWithoutBlocksOrForACopy)
{
    // No profile, or no "performance" block: all zero and empty.
    for (const char* text : {static_cast<const char*>(nullptr), "", "cruise { MinCruiseCAS = 250 }"})
    {
        SPlanePerformance p;
        if (text)
            p = readProfileText(text);
        else
            readPlanePerformance(nullptr, false, p);
        EXPECT_EQ(p.maxClimbCAS, 0);
        EXPECT_EQ(p.maxAltitude, 0);
        EXPECT_EQ(p.climbTime.size(), 0u);
        EXPECT_EQ(p.maxAltTAS.size(), 0u);
        EXPECT_EQ(p.minCruiseCAS, text && *text ? 250 : 0);
    }
    // An empty "performance" block: the value and table defaults.
    const SPlanePerformance defaults = readProfileText("performance { }\ncruise { }");
    EXPECT_EQ(defaults.maxClimbCAS, 270);
    EXPECT_EQ(defaults.maxClimbRate, 5);
    EXPECT_EQ(defaults.maxAltitude, 9999);
    EXPECT_EQ(defaults.cruiseFuelRate, 1);
    EXPECT_EQ(defaults.priorityType, 0);
    EXPECT_EQ(defaults.minCruiseCAS, 270);
    EXPECT_EQ(defaults.climbTime.points(), kClimbDefaults);
    EXPECT_EQ(defaults.maxAltTAS.points(), kMaxTASDefaults);
    EXPECT_EQ(defaults.turnTimeAlt.points(), (TPoints{{0, 25}, {8000, 25}}));
    EXPECT_EQ(defaults.turnOptimalCASAlt.points(), (TPoints{{0, 300}, {8000, 300}}));

    // A copy takes the maximum-speed points only; the other tables get their defaults.
    const std::string text = "performance {\n maxalttas = 0, 400\n maxalttas = 5000, 500\n climbtime = 0, 0\n"
                             " climbtime = 3000, 400\n TurnTimeAlt = 0, 10\n TurnTimeAlt = 1, 11\n}";
    const SPlanePerformance copy = readProfileText(text, true);
    EXPECT_EQ(copy.maxAltTAS.points(), (TPoints{{0, 400}, {5000, 500}}));
    EXPECT_EQ(copy.climbTime.points(), kClimbDefaults);
    EXPECT_EQ(copy.turnTimeAlt.points(), (TPoints{{0, 25}, {8000, 25}}));
    const SPlanePerformance own = readProfileText(text, false);
    EXPECT_EQ(own.climbTime.points(), (TPoints{{0, 0}, {3000, 400}}));
}

TEST(PlanePerformance, TablesInterpolateBetweenTheirPoints)
{
    CAltitudeTable table;
    EXPECT_EQ(table.interpolate(5), 0);
    table.add(0, 10);
    table.add(1000, 20);
    table.add(3000, 0);
    struct SCase
    {
        float x, y;
    };
    for (const SCase& c : {SCase{-5, 10}, SCase{0, 10}, SCase{500, 15}, SCase{1000, 20}, SCase{2000, 10},
                           SCase{3000, 0}, SCase{9000, 0}, SCase{std::nanf(""), 10}})
        EXPECT_FLOAT_EQ(table.interpolate(c.x), c.y) << c.x;
}

TEST(PlaneConfig, TheShippedAircraftAndProfilesRead)
{
    struct SCase
    {
        const char* config;
        const char* planeClass;
        float speed;
        int32_t variants;
    };
    for (const SCase& c : {SCase{"pipit", "Pipit", 220, 1}, SCase{"heron", "Heron", 300, 2},
                           SCase{"shrike", "Shrike", 200, 1}, SCase{"curlew", "Curlew", 200, 1}})
    {
        const SPlaneConfig config = readConfigText(aircraft_test::shippedConfig(c.config));
        EXPECT_EQ(config.planeClass, c.planeClass);
        EXPECT_EQ(config.initialSpeedInAir, c.speed);
        int32_t named = 0;
        for (const SPayloadVariant& v : config.payloadVariants)
            named += v.name.empty() ? 0 : 1;
        EXPECT_EQ(named, c.variants) << c.config;
        EXPECT_GT(config.limits.takeOffV, 0) << c.config;
        CFGREADER profile((std::string("LuaScripts/AI/") + c.planeClass + ".txt").c_str());
        ASSERT_FALSE(profile.HasError()) << profile.GetError();
        SPlanePerformance performance;
        readPlanePerformance(&profile, false, performance);
        EXPECT_GT(performance.maxClimbCAS, 0) << c.config;
        EXPECT_EQ(performance.maxAltTAS.size(), 3u) << c.config;
        EXPECT_EQ(performance.climbTime.size(), 3u) << c.config;
    }
}
