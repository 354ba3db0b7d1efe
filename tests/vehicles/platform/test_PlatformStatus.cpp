// The guid groups and the status record of a platform vehicle: the group
// nibbles in commands 5 and 6 onward (condition 0.5 gives 7, shown as 64;
// a recent hit 15, shown as 128), the 72-byte record of kind 62 every 5th
// tick with a human crew and none without.
#include "tests/vehicles/platform/PlatformVehicleWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform_vehicle_test;

namespace
{
// Four entries, of which the second names no existing group. It keeps its place, so Oil stays at
// index 2 and Hull at index 3 in the nibbles and in the record.
constexpr const char* kGroups = "dgroup Fuel { }\ndgroup Oil { }\ndgroup Hull { }\n"
                                "guidgroups {\n DGroup = Fuel\n DGroup = Missing\n DGroup = Oil\n DGroup = Hull\n}\n"
                                "FireExCount = 2, 3\nattach 1 { }\n";

class PlatformStatusTest : public ::testing::Test
{
protected:
    PlatformStatusTest() { platform_test::registerDeviceDoubles(); }
    // Returns copies of the status records sent so far, so back() is the latest and the size
    // counts the sending ticks.
    std::vector<std::string> records() const
    {
        std::vector<std::string> found;
        for (const auto& out : host.outsOf(CPlatformVehicle::kStatusKind))
            found.push_back(out.data);
        return found;
    }
    CVehicleHost host;
};

// Reads two bytes, the low one first. They are made unsigned before widening, because a byte such
// as 0x80 would otherwise spread its sign over the upper bits. The caller must make sure that at +
// 1 lies inside the record.
uint32_t u16(const std::string& r, size_t at)
{
    return static_cast<uint8_t>(r[at]) | static_cast<uint32_t>(static_cast<uint8_t>(r[at + 1])) << 8;
}
uint32_t u32(const std::string& r, size_t at) { return u16(r, at) | u16(r, at + 2) << 16; }
uint8_t u8(const std::string& r, size_t at) { return static_cast<uint8_t>(r[at]); }
} // namespace

TEST_F(PlatformStatusTest, TheGuidGroupsArePublishedAsNibblesEveryThirtySecondTick)
{
    SVehicle v(host, kGroups);
    v.group("Fuel")->m_fLife = 0.5f;
    v.group("Hull")->m_fLife = 0.0f;
    v.stepTo(31);
    // The command reads -1 as long as nothing was published.
    EXPECT_EQ(v.command(CMD_GUID_GROUP_COUNT), -1) << "not before tick 32";
    v.step();
    EXPECT_EQ(v.command(CMD_GUID_GROUP_COUNT), 4);
    // A life of 0.5 gives floor(0.5 * 13) + 1 = 7 and a full one 14. The unknown group and the
    // destroyed one both give 0, so the sum is 7 + 14 * 256 = 3591.
    EXPECT_EQ(v.command(CMD_GUID_GROUP_STATES), 7 | 0 << 4 | 14 << 8 | 0 << 12)
        << "floor(6.5) + 1, none, intact, destroyed";
    // A hit within the last 9 ticks shows 15.
    v.group("Oil")->m_iStampTick = 60;
    // The stamp is 4 ticks old at tick 64, so Oil shows 15 although its life is full.
    v.stepTo(64);
    EXPECT_EQ(v.command(CMD_GUID_GROUP_STATES), 7 | 15 << 8);
    v->publishGuidGroups();
    v.group("Oil")->m_iStampTick = 54;
    // Publishing by hand evaluates the new stamp at tick 64, where it is exactly 64 - 54 = 10
    // ticks old, without waiting for tick 96.
    v->publishGuidGroups();
    EXPECT_EQ(v.command(CMD_GUID_GROUP_STATES), 7 | 14 << 8) << "ten ticks ago is not recent";
}

TEST_F(PlatformStatusTest, NineGroupsFillASecondWord)
{
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += "dgroup G" + std::to_string(i) + " { }\n";
    text += "guidgroups {\n";
    for (int i = 0; i < 9; ++i)
        text += " DGroup = G" + std::to_string(i) + "\n";
    text += "}\n";
    SVehicle v(host, text);
    v.group("G8")->m_fLife = 0.5f;
    v->publishGuidGroups();
    EXPECT_EQ(v.command(CMD_GUID_GROUP_COUNT), 9);
    // Eight nibbles of 14 fill the 32 bits and set the top one, so the signed command value is
    // negative; the cast makes it comparable. The ninth group goes into the lowest nibble of the
    // next command.
    EXPECT_EQ(static_cast<uint32_t>(v.command(CMD_GUID_GROUP_STATES)), 0xEEEEEEEEu);
    EXPECT_EQ(v.command(CMD_GUID_GROUP_STATES + 1), 7);
}

TEST_F(PlatformStatusTest, AHumanCrewGetsThe72ByteRecordEveryFifthTick)
{
    SVehicle v(host, kGroups);
    CCrewPlace gun(host, 0x3000);
    CCrewBot gunner(host, 0x3001);
    v->attachChild(&gun, 1);
    gun.attachChild(&gunner, 0);
    v.group("Fuel")->m_fLife = 0.5f;
    gunner.setLife(0.5f);
    v->setCommandValue(CMD_FUEL_LEVEL, 200, 0);
    v->setCommandValue(CMD_ENGINE_STATE, 0x10003, 0);
    v.stepTo(32);
    const size_t before = records().size();
    EXPECT_EQ(before, 6u) << "ticks 5, 10 .. 30";
    // The nibbles are published at tick 32, so the record of tick 35 is the first to show them.
    v.stepTo(35);
    ASSERT_EQ(records().size(), before + 1);
    const std::string r = records().back();
    ASSERT_EQ(r.size(), 72u);
    EXPECT_EQ(u8(r, 0), 200);
    EXPECT_EQ(u8(r, 1), 2);
    EXPECT_EQ(u8(r, 2), 3);
    // Group bytes start at offset 3 in the order of the entries. Nibble 14 becomes 127 and nibble
    // 7 half of that, 63.5, shown as 64.
    EXPECT_EQ(u8(r, 3), 64) << "nibble 7";
    EXPECT_EQ(u8(r, 4), 0) << "no such group";
    EXPECT_EQ(u8(r, 5), 127) << "intact";
    EXPECT_EQ(u8(r, 6), 127);
    EXPECT_EQ(u8(r, 19), 4);
    EXPECT_EQ(u8(r, 20), 2) << "the driver and the gun's crew";
    EXPECT_EQ(u16(r, 22), 0x0003u) << "command 3's low 16 bits";
    EXPECT_EQ(u16(r, 26), 127u) << "the driver: no site byte";
    EXPECT_EQ(u16(r, 28), (1u << 8) | 64u) << "site 1, round(0.5 x 127)";
    // A crew entry has the site in its high byte and the health in its low one: 256 + 64 = 320.
    EXPECT_EQ(u32(r, 52), 0u);
    const uint32_t flags = u32(r, 64);
    EXPECT_EQ(flags & 0x100, 0u) << "a crew member below full health";
    EXPECT_EQ(flags & 0x080, 0u) << "a group below full";
    EXPECT_EQ(flags & 0x004, 0u);

    // Whole again: the crew bit is back; the unknown group keeps 0x080 clear.
    v.group("Fuel")->m_fLife = 1.0f;
    gunner.setLife(1.0f);
    v.stepTo(40);
    // The mask looks at both bits at once: 0x100 must be set and 0x080 clear.
    EXPECT_EQ(u32(records().back(), 64) & 0x180, 0x100u);
    // A recent hit of a group shows 128.
    v.group("Oil")->m_iStampTick = v->getBodyTicks();
    v->publishGuidGroups();
    v.stepTo(45);
    EXPECT_EQ(u8(records().back(), 5), 128);
    // The gun and its gunner are declared after the vehicle and are destroyed before it, so they
    // are taken off first and no parent is left with a dead child.
    gun.detachChild(&gunner);
    v->detachChild(&gun);
}

TEST_F(PlatformStatusTest, AGroupHitLatelyShows128AndClearsTheWholeGroupsBit)
{
    SVehicle v(host, "dgroup Oil { }\nguidgroups {\n DGroup = Oil\n}\n");
    v.stepTo(35); // published at 32, shown at 35
    EXPECT_EQ(u8(records().back(), 3), 127);
    EXPECT_EQ(u32(records().back(), 64) & 0x080, 0x080u) << "every group whole";
    v.group("Oil")->m_iStampTick = v->getBodyTicks();
    // The next regular publication would be at tick 64; doing it by hand brings the hit into the
    // record of tick 40.
    v->publishGuidGroups();
    v.stepTo(40);
    EXPECT_EQ(u8(records().back(), 3), 128);
    // The group's life is still full. The bit goes by the published nibble, and 15 does not count
    // as whole.
    EXPECT_EQ(u32(records().back(), 64) & 0x080, 0u);
}

TEST_F(PlatformStatusTest, AnAICrewGetsNoRecord)
{
    SVehicle v(host, kGroups, false);
    v.stepTo(50);
    // Ticks 5 to 50 include ten on which a human crew would have got a record, so the crew alone
    // decides.
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(v->isStatusMessageDue());
}
