#include "platform/mission/WeaponMod.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>

using MissionManagerSpace::MPlaneWeaponMod;

namespace
{
// A craft with modifications 2 and 5 and the payloads 0 (none needed), 1
// (needs 2) and 3 (needs 2 and 5).
constexpr const char* kCraft = "weaponmode 2 { planemodarg = 1 }\n"
                               "weaponmode 5 { turretid = 3 }\n"
                               "weaponmode x { }\n"
                               "weaponmode 40 { }\n"
                               "Ammunition 0 { name = \"Default\" }\n"
                               "Ammunition 1 { WeaponMods = 2 }\n"
                               "Ammunition 3 { WeaponMods = 2, 5 }\n";

} // namespace

TEST(WeaponMod, AMaskIsValidWhenItNamesOnlyTheCraftsModifications)
{
    CFGREADER config;
    ASSERT_TRUE(config.ParseText(kCraft, std::strlen(kCraft), "craft"));
    const MPlaneWeaponMod mods(&config);
    // Bit 0 is the basic set; a block without a number or beyond bit 31 is none.
    EXPECT_EQ(mods.getAvailableMask(), 0x25u);
    struct SCase
    {
        uint32_t mask;
        bool valid;
    } cases[] = {{0, true}, {1, true}, {0x4, true}, {0x25, true}, {0x2, false}, {0x8, false}, {0x80000001u, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(mods.checkWMMask(c.mask), c.valid) << c.mask;
    // A craft without a configuration has the basic set only.
    EXPECT_TRUE(MPlaneWeaponMod(nullptr).checkWMMask(1));
    EXPECT_FALSE(MPlaneWeaponMod(nullptr).checkWMMask(4));
}

TEST(WeaponMod, APayloadNeedsItsVariantAndTheModificationsItNames)
{
    CFGREADER config;
    ASSERT_TRUE(config.ParseText(kCraft, std::strlen(kCraft), "craft"));
    EXPECT_EQ(MPlaneWeaponMod::getMaskByInt(0), "");
    EXPECT_EQ(MPlaneWeaponMod::getMaskByInt(0x25), "0,2,5");
    EXPECT_EQ(MPlaneWeaponMod::getMaskByInt(0x80000000u), "31");
    struct SCase
    {
        int32_t payload;
        const char* mods;
        bool valid;
    } cases[] = {
        {0, "0", true}, {1, "0,2", true}, {1, "0", false},     {3, "2", false},
        {3, "0,2,5", true}, {2, "0,2,5", false}, {-1, "", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MPlaneWeaponMod::isValidAmmunition(&config, c.payload, c.mods), c.valid) << c.payload << " " << c.mods;
    // Without any variant only payload 0 can be carried.
    EXPECT_TRUE(MPlaneWeaponMod::isValidAmmunition(nullptr, 0, "0"));
    EXPECT_FALSE(MPlaneWeaponMod::isValidAmmunition(nullptr, 1, "0"));
}
