/*
 * Feeds hand-packed view data and vehicle records through the message pass and checks the keys and
 * values of the status bar calls that come out. A test moves m_uFrameTime by hand, posts a record,
 * runs pass() and reads single values from the returned lines with column(), expecting an empty
 * string for a key that is left out. The game holds pointers to byte buffers in the fixture, so a
 * test can also look at the copied instruments or plant a target.
 */
#include "MessagePassTestSupport.h"

#include "platform/physics/Instruments.h"

using namespace passtest;

namespace
{
// The view data of kind 5 with only the instruments block (flag bit 2).
CBytes instrumentsView(const Kestrin::SInstruments& instruments, uint8_t tag = 0)
{
    // The leading byte 4 is the flag bit; the 1080 bytes after it are the block that ends up in
    // m_instruments. Inside that block the tag is byte 0 and the instruments begin at offset 8, so
    // a test can tell from m_instruments[0] which record was copied last.
    CBytes data;
    data.u8(4).u8(tag).zeros(7).raw(&instruments, sizeof(instruments)).zeros(1080 - 8 - sizeof(instruments));
    return data;
}

Kestrin::SInstruments cruising()
{
    // The fractions tell truncation from rounding: 321.7 is expected as 321, 1500.9 as 1500 and
    // 2400.6 as 2400. Fields not set below stay zero through the empty braces.
    Kestrin::SInstruments in{};
    in.heading = 1.0;
    in.speed = 321.7f;
    in.altitude = 1500.9;
    // 50 of 200 gives the fuel fraction 0.25, and 50 is below the reserve of 60, which makes
    // low_fuel 1.
    in.fuel = 50.0f;
    in.fuelCapacity = 200.0f;
    in.fuelReserve = 60.0f;
    in.gunCount = 2;
    in.gunRounds[0] = 100;
    in.gunRounds[1] = 90;
    in.gunDamaged[1] = 1;
    in.engineCount = 1;
    in.engines[0].rpm = 2400.6f;
    in.position[0] = 100.0;
    in.position[2] = 100.0;
    in.markerId = -1;
    return in;
}

// A vehicle state record of 170 bytes.
CBytes vehicle(uint8_t fuel, float speed, uint16_t flags)
{
    // Fields are packed by position, so a changed width shifts everything after it. The sizes add
    // up to 80 bytes through the directions, 64 for the rounds of 4 guns by 8 belts, and 26 for
    // the rest.
    CBytes data;
    data.u8(fuel).u8(1).u8(0);
    for (int i = 0; i < 16; ++i)
        data.u8(static_cast<uint8_t>(i + 1));
    data.u8(2).u8(1).zeros(1).u16(flags).u16(3);
    data.u16(900).zeros(14);                // crew lives
    data.u16(5).u16(6).zeros(2);            // indicators, repair flags
    data.i32(1800).i32(2).i32(5).f32(speed).u32(0x40000001u).i32(1);
    data.u16(10).u16(20).u16(30).zeros(2);  // directions
    // Each count encodes its own slot, for example 10 for gun 1, belt 0, so a wrong index shows up
    // in the expected text.
    for (int gun = 0; gun < 4; ++gun)
        for (int belt = 0; belt < 8; ++belt)
            data.u16(static_cast<uint16_t>(gun * 10 + belt));
    // Two guns have 2 and 1 belts, with belts 1 and 0 current. The gun list therefore shows rounds
    // 0 and 1 for the first gun and 10 for the second.
    data.u8(2).u8(1).u8(2).u8(1).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0); // guns, current, belts, current belts
    // The 9 sits behind a 0 and must not appear in shellTypes, which ends at the first 0.
    data.zeros(7).u8(3).u8(7).u8(0).u8(9).zeros(5);
    return data;
}

class StatusBarFeedsTest : public SingleGamePassTest
{
protected:
    void SetUp() override
    {
        SingleGamePassTest::SetUp();
        m_game.m_pInstruments = m_instruments;
        m_game.m_pCurrentTarget = m_target;
    }
    void TearDown() override
    {
        // The buffers are members of this fixture, so the game's pointers to them are cleared
        // before the base tears down and the fixture is destroyed.
        m_game.m_pInstruments = nullptr;
        m_game.m_pCurrentTarget = nullptr;
        SingleGamePassTest::TearDown();
    }
    uint8_t m_instruments[1080] = {};
    // Raw target record: the tests write an int32 kind at offset 4 and the doubles X at 8 and Z at
    // 24.
    uint8_t m_target[72] = {};
};

TEST_F(StatusBarFeedsTest, AircraftBarIsLimitedTo95MsButCopiedEveryTime)
{
    m_game.m_uFrameTime = 100000;
    post(SOK_VIEW_DATA, 0, 0, instrumentsView(cruising(), 1));
    std::vector<std::string> lines = pass();
    // The heading of 1.0 is in radians: 57.29 degrees, cut to 57.
    EXPECT_EQ(column(lines, "setNavigationBar", "direction"), "i:57");
    EXPECT_EQ(column(lines, "setNavigationBar", "show_speed"), "s:0");
    EXPECT_EQ(column(lines, "setNavigationBar", "speed"), "") << "the speed group is off";
    EXPECT_EQ(column(lines, "setNavigationBar", "altitude"), "i:1500");
    EXPECT_EQ(column(lines, "setNavigationBar", "gunDamaged1"), "i:1");
    EXPECT_EQ(column(lines, "setNavigationBar", "gunBullets2"), "") << "two guns";
    EXPECT_EQ(column(lines, "setNavigationBar", "fuel"), "n:0.25");
    EXPECT_EQ(column(lines, "setNavigationBar", "low_fuel"), "i:1");
    EXPECT_EQ(column(lines, "setNavigationBar", "rpm0"), "i:2400");
    EXPECT_EQ(column(lines, "setNavigationBar", "temp3"), "n:0");
    EXPECT_EQ(m_instruments[0], 1);

    m_game.m_uFrameTime += 50;
    post(SOK_VIEW_DATA, 0, 0, instrumentsView(cruising(), 2));
    EXPECT_TRUE(pass().empty()) << "50 ms after the last";
    EXPECT_EQ(m_instruments[0], 2) << "the copy holds the second record all the same";
    // 50 + 45 makes exactly 95 ms since the bar that was sent. The suppressed record in between
    // must not restart the interval, and the bound itself already lets a bar through.
    m_game.m_uFrameTime += 45;
    post(SOK_VIEW_DATA, 0, 0, instrumentsView(cruising(), 3));
    EXPECT_FALSE(pass().empty()) << "95 ms after the last";

    m_game.m_uiLink.setGuiFlags(false, false, true);
    // A full second rules out the 95 ms limit, so the empty result comes from the switch.
    m_game.m_uFrameTime += 1000;
    post(SOK_VIEW_DATA, 0, 0, instrumentsView(cruising(), 4));
    EXPECT_TRUE(pass().empty()) << "the no-UI switch";
    EXPECT_EQ(m_instruments[0], 4);
}

TEST_F(StatusBarFeedsTest, SpeedGroupTargetBearingAndFuel)
{
    CCommonRecord<int>("interface\\showcompas", 1).setValue(1);
    m_game.m_bMissionViewRendered = true;
    struct SCase
    {
        double targetX, targetZ;
        const char* bearing;
    };
    // Own position (100, 100): east 0, north 90, west 180, south 270.
    const SCase cases[] = {{200, 100, "i:0"}, {100, 200, "i:90"}, {0, 100, "i:180"}, {100, 0, "i:270"}, {150, 50, "i:315"}};
    // The bearing is the counter-clockwise angle from +X, wrapped to 0 to 359: the target (150,
    // 50) lies at offset (50, -50), which is -45 degrees and so 315.
    for (const SCase& c : cases)
    {
        const int32_t kind = 1;
        std::memcpy(m_target + 4, &kind, 4);
        std::memcpy(m_target + 8, &c.targetX, 8);
        std::memcpy(m_target + 24, &c.targetZ, 8);
        // 100 ms per case keeps every post clear of the 95 ms limit.
        m_game.m_uFrameTime += 100;
        post(SOK_VIEW_DATA, 0, 0, instrumentsView(cruising()));
        const std::vector<std::string> lines = pass();
        EXPECT_EQ(column(lines, "setNavigationBar", "target"), c.bearing) << c.targetX << ", " << c.targetZ;
        EXPECT_EQ(column(lines, "setNavigationBar", "show_target"), "i:1");
        EXPECT_EQ(column(lines, "setNavigationBar", "speed"), "i:321");
    }

    Kestrin::SInstruments dry = cruising();
    // With a capacity of 1 both fuel keys are left out, yet low_fuel stays 1 because it compares
    // 50 with the reserve of 60.
    dry.fuelCapacity = 1.0f;
    dry.heading = std::numeric_limits<double>::quiet_NaN();
    m_game.m_uFrameTime += 100;
    post(SOK_VIEW_DATA, 0, 0, instrumentsView(dry));
    const std::vector<std::string> lines = pass();
    EXPECT_EQ(column(lines, "setNavigationBar", "fuel"), "");
    EXPECT_EQ(column(lines, "setNavigationBar", "show_fuel"), "");
    EXPECT_EQ(column(lines, "setNavigationBar", "low_fuel"), "i:1");
    EXPECT_EQ(column(lines, "setNavigationBar", "direction"), "i:0") << "a heading that is no number";

    m_game.m_bMissionViewRendered = false;
    m_game.m_uFrameTime += 100;
    post(SOK_VIEW_DATA, 0, 0, instrumentsView(cruising()));
    EXPECT_EQ(column(pass(), "setNavigationBar", "show_speed"), "s:0") << "the mission view was not rendered";
}

TEST_F(StatusBarFeedsTest, VehicleBarKeysAndFormats)
{
    m_game.m_uFrameTime = 200000;
    // Fuel 255 is a full byte and becomes 1; 10 m/s becomes 36 km/h. Flags 0x000B set bits 0, 1
    // and 3, the last of which enables the gun list.
    post(SOK_TANK_NAVIGATION, 0, 0, vehicle(255, 10.0f, 0x000B));
    std::vector<std::string> lines = pass();
    EXPECT_EQ(column(lines, "setTankNavigationBar", "fuel"), "n:1");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "speed"), "i:36");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "ign_on"), "i:1");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "reloading"), "i:1");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "direction2"), "i:30");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "gun1"), "i:10");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "gunsList"),
              "s:beltsList=ammo%3D0%0Aammo%3D1%0A&currentBelt=1\\nbeltsList=ammo%3D10%0A&currentBelt=0\\n");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "shellTypes"), "s:type=3\\ntype=7\\n") << "up to the first 0";
    EXPECT_EQ(column(lines, "setTankNavigationBar", "dg1"), "i:2");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "dg2"), "") << "two damage values";
    EXPECT_EQ(column(lines, "setTankNavigationBar", "bl0"), "i:900");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "maintenanceflags"), "i:1073741825");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "maxgear"), "i:5");

    m_game.m_uFrameTime += 100;
    // Converting a float outside the integer's range is undefined in C++, so the speed has to be
    // clamped before the cast.
    post(SOK_TANK_NAVIGATION, 0, 0, vehicle(0, -1e30f, 0x0000));
    lines = pass();
    EXPECT_EQ(column(lines, "setTankNavigationBar", "gun0"), "");
    EXPECT_EQ(column(lines, "setTankNavigationBar", "gunsList"), "") << "no gun list without flag bit 3";
    EXPECT_EQ(column(lines, "setTankNavigationBar", "speed"), "i:-2147483648") << "held at the integer's bound";

    m_game.m_uFrameTime += 10;
    post(SOK_TANK_NAVIGATION, 0, 0, vehicle(0, 1.0f, 0));
    EXPECT_TRUE(pass().empty()) << "within 95 ms";
    // The interval has passed again, so the 169 bytes, one short of a full record, are what keeps
    // the bar away.
    m_game.m_uFrameTime += 100;
    CBytes cut;
    cut.raw(vehicle(0, 1.0f, 0).bytes().data(), 169);
    post(SOK_TANK_NAVIGATION, 0, 0, cut);
    EXPECT_TRUE(pass().empty()) << "a short record is not read";
}
} // namespace
