/*
 * Checks how armour curves become damage and energy loss, how random numbers repeat from a seed,
 * and how the air gives density and wind. Curves are read from text into an array of points, or
 * written out by hand, and the static CBullet functions work on that array alone. The random
 * generator and the atmosphere are single instances shared by the whole process. A test that
 * creates the atmosphere therefore closes it at its end, as another one starts by expecting none.
 */
#include "platform/physics/Kestrin.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Kestrin;

namespace
{
// A failed assertion leaves only this helper, not the test that called it.
void parse(CFGREADER& reader, const char* text)
{
    ASSERT_TRUE(reader.ParseText(text, std::strlen(text), "Ammo.txt"));
}
} // namespace

TEST(KestrinArmor, aRoundReadsFivePointsSortedAndNeverFalling)
{
    CFGREADER ammo;
    parse(ammo, "ArmorSpeed = 800, 200, 400\nArmorPenetration = 30, 10, 5\nArmorDamage = 1, 0.5, 0.8\n");
    ArmorParameters p[CBullet::kSpeedPoints];
    ASSERT_EQ(CBullet::readArmorParameters(&ammo, true, ARMOR_KIND_ROUND, p, true), 0);
    // The three points are sorted by speed and the last one is repeated until all five places are
    // filled.
    const float keys[] = {200, 400, 800, 800, 800};
    // Values stay with their speed through the sort: 400 is the third speed, so it owns the third
    // penetration, 5, and the third damage, 0.8.
    const float penetrations[] = {10, 10, 30, 30, 30}; // 5 at 400 m/s is raised to 10
    const float damages[] = {0.5f, 0.8f, 1, 1, 1};
    for (int i = 0; i < CBullet::kSpeedPoints; ++i)
    {
        EXPECT_FLOAT_EQ(p[i].m_fKey, keys[i]) << i;
        EXPECT_FLOAT_EQ(p[i].m_fPenetration, penetrations[i]) << i;
        EXPECT_FLOAT_EQ(p[i].m_fDamage, damages[i]) << i;
    }
}

TEST(KestrinArmor, missingCurvesFailAndGiveNoDamage)
{
    CFGREADER blastOnly;
    parse(blastOnly, "BlastReach = 10\nBlastPenetration = 20\nBlastDamage = 2\n");
    ArmorParameters p[CBullet::kSpeedPoints];
    EXPECT_EQ(CBullet::readArmorParameters(&blastOnly, true, ARMOR_KIND_ROUND, p, true), 1);
    // The points left behind by a failed read must give no damage even to a fast round without
    // armour in its way.
    EXPECT_EQ(CBullet::getDamageBySpeed(p, 900, 0), 0);
    EXPECT_EQ(CBullet::readArmorParameters(nullptr, true, ARMOR_KIND_BLAST, p, true), 1);
    // 7 is not a known kind, and is refused like a missing curve.
    EXPECT_EQ(CBullet::readArmorParameters(&blastOnly, true, 7, p, true), 1);
    EXPECT_EQ(CBullet::readArmorParameters(&blastOnly, false, ARMOR_KIND_FRAGMENT, p, true), 1);
    // The same reader succeeds for the blast, so the failures above come from the missing curves
    // and not from the text.
    ASSERT_EQ(CBullet::readArmorParameters(&blastOnly, true, ARMOR_KIND_BLAST, p, true), 0);
    EXPECT_FLOAT_EQ(CBullet::getDamageByDistance(p, 0, 0), 2);
    EXPECT_EQ(CBullet::getDamageBySpeed(nullptr, 900, 0), 0);
    EXPECT_EQ(CBullet::getDamageByDistance(nullptr, 0, 0), 0);
}

TEST(KestrinArmor, damageBySpeedRisesWithSpeedFallsWithArmourAndStopsAtThePenetration)
{
    // The repeated last points leave spans of zero width, which the search between points must not
    // divide by.
    const ArmorParameters p[CBullet::kSpeedPoints] = {
        {200, 10, 0.5f}, {400, 12, 0.8f}, {800, 30, 1}, {800, 30, 1}, {800, 30, 1}};
    for (float armour : {0.0f, 5.0f, 11.0f, 25.0f})
    {
        // Below any damage, so the first comparison always holds.
        float last = -1;
        for (float speed = 0; speed <= 1200; speed += 25)
        {
            const float d = CBullet::getDamageBySpeed(p, speed, armour);
            EXPECT_GE(d, last) << speed << " " << armour;
            last = d;
        }
    }
    for (float speed : {100.0f, 300.0f, 600.0f, 1000.0f})
    {
        float last = 1e9f;
        for (float armour = 0; armour <= 40; armour += 0.5f)
        {
            const float d = CBullet::getDamageBySpeed(p, speed, armour);
            EXPECT_LE(d, last) << speed << " " << armour;
            last = d;
        }
    }
    EXPECT_FLOAT_EQ(CBullet::getDamageBySpeed(p, 200, 0), 0.5f);
    // Armour of 5 against a penetration of 10 leaves half the damage: 0.5 * (1 - 5 / 10) = 0.25.
    EXPECT_FLOAT_EQ(CBullet::getDamageBySpeed(p, 200, 5), 0.25f);
    EXPECT_EQ(CBullet::getDamageBySpeed(p, 200, 10), 0); // at the threshold
    // Penetration does not grow past the last point, so at 5000 m/s it is still 30 and armour of
    // 30 stops the round.
    EXPECT_EQ(CBullet::getDamageBySpeed(p, 5000, 30), 0); // held beyond the last point
    EXPECT_EQ(CBullet::getDamageBySpeed(p, 0, 0), 0);
}

TEST(KestrinArmor, damageByDistanceFallsToZeroAtTheReach)
{
    // Reach 10, penetration 20, damage 2. The loop runs on to 12 to cover distances beyond the
    // reach.
    const ArmorParameters blast{10, 20, 2};
    float last = 1e9f;
    for (float distance = 0; distance <= 12; distance += 0.25f)
    {
        const float d = CBullet::getDamageByDistance(&blast, distance, 4);
        EXPECT_LE(d, last) << distance;
        last = d;
    }
    EXPECT_FLOAT_EQ(CBullet::getDamageByDistance(&blast, 5, 0), 1);
    // Half way out both values are halved: damage 1 and penetration 10. Armour of 5 takes half of
    // that penetration, which leaves 0.5.
    EXPECT_FLOAT_EQ(CBullet::getDamageByDistance(&blast, 5, 5), 0.5f);
    EXPECT_EQ(CBullet::getDamageByDistance(&blast, 5, 10), 0); // half the penetration left: at the threshold
    EXPECT_EQ(CBullet::getDamageByDistance(&blast, 10, 0), 0);
}

TEST(KestrinRandomizer, staysInTheUnitRangeAndRepeatsFromASeed)
{
    CRandomizer& r = CRandomizer::instance();
    r.setSeed(99);
    float first[8];
    for (float& x : first)
    {
        x = r.getRandom();
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 1);
    }
    r.setSeed(99);
    // Exact equality, as the same seed must give the same sequence and not merely a similar one.
    for (float x : first)
        EXPECT_EQ(r.getRandom(), x);
    CRandomizer::closeInstance();
    // Asks for the instance again instead of using r, which refers to the one just closed.
    EXPECT_GE(CRandomizer::instance().getRandom(), 0);
    EXPECT_FLOAT_EQ(g_SeaLevelGravitation, 9.81f);
}

TEST(KestrinAtmosphere, DensityFallsWithHeightFromTheSeaLevelValue)
{
    struct SCase
    {
        double height;
        float density;
    };
    // The standard atmosphere's values, to three digits.
    const SCase cases[] = {{0, 1.225f}, {1000, 1.112f}, {5000, 0.736f}, {11000, 0.3639f}, {15000, 0.1948f}};
    for (const SCase& c : cases)
        EXPECT_NEAR(CAtmosphere::calcSimpleAirDensity(c.height), c.density, 0.003f) << c.height;
    // Heights below -500 are held there, and a height that is not a number ends at the same limit.
    EXPECT_FLOAT_EQ(CAtmosphere::calcSimpleAirDensity(-5000), CAtmosphere::calcSimpleAirDensity(-500));
    EXPECT_FLOAT_EQ(CAtmosphere::calcSimpleAirDensity(std::nan("")), CAtmosphere::calcSimpleAirDensity(-500));
}

TEST(KestrinAtmosphere, TheMissionsWindIsTheSameEverywhereAndScaledByTheDetailedQuery)
{
    EXPECT_EQ(CAtmosphere::instance(), nullptr);
    CAtmosphere* air = CAtmosphere::create();
    EXPECT_EQ(CAtmosphere::instance(), air);
    // A second create() hands back the existing atmosphere, so its wind is not lost.
    EXPECT_EQ(CAtmosphere::create(), air);
    const float wind[3] = {4, 0, -3};
    air->setWind(wind);
    const double at[3] = {100, 2000, -50};
    float out[3];
    air->getWind(at, 10, out);
    EXPECT_EQ(out[0], 4.0f);
    EXPECT_EQ(out[2], -3.0f);
    // The factor 0.5 halves the wind of 4 to 2.
    air->getWindDetailed(at, true, 0, false, true, 0.5f, 0, out);
    EXPECT_EQ(out[0], 2.0f);
    CAtmosphere::closeInstance();
    EXPECT_EQ(CAtmosphere::instance(), nullptr);
}

TEST(KestrinAtmosphere, WindLayersHoldFromTheirHeightUpAndRefuseWhatIsNoWind)
{
    CAtmosphere* air = CAtmosphere::create();
    // A quarter turn in radians. Direction 0 blows along +x, a quarter turn along +z and half a
    // turn along -x.
    constexpr float kQuarter = 1.5707964f;
    // The result is the number of layers now held, or -1 for a refusal. The layers are given out
    // of height order on purpose.
    EXPECT_EQ(air->setWindLayer(1000, 6, 0), 1);
    EXPECT_EQ(air->setWindLayer(0, 2, kQuarter), 2);
    EXPECT_EQ(air->setWindLayer(3000, 10, 2 * kQuarter), 3);
    EXPECT_EQ(air->setWindLayer(1000, 8, 0), 3) << "a layer at a height set already replaces it";
    for (const float bad : {-1.0f, std::nanf(""), INFINITY})
        EXPECT_EQ(air->setWindLayer(500, bad, 0), -1) << bad;
    EXPECT_EQ(air->setWindLayer(std::nan(""), 1, 0), -1);
    EXPECT_EQ(air->setWindLayer(500, 1, std::nanf("")), -1);
    // The refused calls have added nothing.
    EXPECT_EQ(air->getWindLayerCount(), 3);
    // A layer holds from its own height up to the next one: 999 still has the wind set at 0, and
    // 1000 has the replaced speed of 8. Below the lowest layer, at -50, that lowest layer applies.
    const struct
    {
        double height;
        float x, z;
    } cases[] = {{-50, 0, 2}, {0, 0, 2}, {999, 0, 2}, {1000, 8, 0}, {2999, 8, 0}, {3000, -10, 0}, {9000, -10, 0}};
    for (const auto& c : cases)
    {
        const double at[3] = {10, c.height, 20};
        float out[3];
        air->getWind(at, 0, out);
        EXPECT_NEAR(out[0], c.x, 1e-5f) << c.height;
        EXPECT_EQ(out[1], 0.0f) << c.height;
        EXPECT_NEAR(out[2], c.z, 1e-5f) << c.height;
    }
    // One vector again replaces the layers.
    const float still[3] = {0, 0, 0};
    air->setWind(still);
    EXPECT_EQ(air->getWindLayerCount(), 0);
    const double high[3] = {0, 5000, 0};
    float out[3];
    air->getWind(high, 0, out);
    EXPECT_EQ(out[0], 0.0f);
    CAtmosphere::closeInstance();
}

TEST(KestrinArmor, EnergyLossIsTheShareOfTheRoundsEnergyThatTheArmourTakes)
{
    const ArmorParameters p[CBullet::kSpeedPoints] = {
        {200, 10, 0.5f}, {400, 20, 0.8f}, {800, 40, 1}, {800, 40, 1}, {800, 40, 1}};
    // The round carries 800 J. At 400 m/s the penetration is 20, so armour of 5 takes a quarter,
    // 200 J, and armour of 20 or more takes everything but never more than the round has. At 800
    // m/s the penetration is 40 and the share drops to an eighth.
    const float energy = 0.5f * 0.01f * 400 * 400;
    EXPECT_FLOAT_EQ(CBullet::getEnergyLoss(0.01f, 400, p, 5), energy * 5 / 20);
    EXPECT_FLOAT_EQ(CBullet::getEnergyLoss(0.01f, 400, p, 20), energy) << "stopped at the penetration";
    EXPECT_FLOAT_EQ(CBullet::getEnergyLoss(0.01f, 400, p, 80), energy);
    EXPECT_EQ(CBullet::getEnergyLoss(0.01f, 400, p, 0), 0.0f);
    EXPECT_EQ(CBullet::getEnergyLoss(0.01f, 400, nullptr, 5), 0.0f);
    EXPECT_EQ(CBullet::getEnergyLoss(0, 400, p, 5), 0.0f);
    // Faster rounds lose a smaller share.
    EXPECT_LT(CBullet::getEnergyLoss(0.01f, 800, p, 5) / (0.5f * 0.01f * 800 * 800), 5.0f / 20);
}
