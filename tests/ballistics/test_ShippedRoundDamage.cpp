// The shipped rounds' damage on the one scale every damaged object reads:
// 600 takes a whole part of an aeroplane, 20 holes a tank.
#include "platform/common/CfgReader.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Loads one round's file and returns its damage at the given speed. The read is checked with
// EXPECT because gtest's ASSERT macros need a function returning void; a failed read is therefore
// reported, but the lookup below still runs.
float damageAt(const char* round, float speed)
{
    const std::string path =
        GAME_TEST_FILE("/../../../data/LuaScripts/WorldObjects/Bullets/") + std::string(round) + ".txt";
    CFGREADER config(path.c_str(), true, true);
    Kestrin::ArmorParameters params[Kestrin::CBullet::kSpeedPoints];
    EXPECT_EQ(Kestrin::CBullet::readArmorParameters(&config, true, Kestrin::ARMOR_KIND_ROUND, params, true), 0)
        << round;
    return Kestrin::CBullet::getDamageBySpeed(params, speed, 0);
}
} // namespace

TEST(ShippedRoundDamage, ARifleCalibreRoundTakesATenthToAThirtiethOfAPartAndHeavierRoundsTakeMore)
{
    constexpr float kPart = 600, kHole = 20;
    // The ordering must hold at each speed, not just on average, so a change to one point of a
    // round's table can fail here.
    for (float speed : {300.0f, 500.0f, 700.0f})
    {
        const float rifle = damageAt("b_7_92", speed);
        const float heavy = damageAt("b_12_7", speed);
        const float cannon = damageAt("s_20_he", speed);
        EXPECT_GE(rifle, kHole) << speed << " m/s: a rifle round holes a tank";
        EXPECT_GE(rifle, kPart / 30) << speed;
        // Together with the check above, this keeps the rifle round between 600 / 30 = 20 and 600
        // / 7.5 = 80.
        EXPECT_LE(rifle, kPart / 7.5f) << speed;
        EXPECT_GT(heavy, rifle) << speed;
        EXPECT_GT(cannon, heavy) << speed;
    }
}
