// The spawn screens' readers take back what the simulation side packs,
// records back to back; a cut record fails the reader and leaves no part
// record.
#include "app/SpawnListRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace sim = SimulationSystem;

sim::SAirfieldInfo sampleAirfield(int32_t id)
{
    sim::SAirfieldInfo info;
    info.id = id;
    info.coalition = 2;
    info.country = 201;
    info.state = 9;
    info.spawnKind = 4;
    sim::copyField(info.name, sizeof info.name, "North & South");
    info.z = 1e6;
    // The two planes differ in number, payload and file, so swapped or repeated entries are
    // noticed. The -1 also checks that the sign survives.
    for (int i = 0; i < 2; ++i)
    {
        sim::SAirfieldPlaneInfo& plane = info.planes.emplace_back();
        plane.number = i == 0 ? -1 : 6;
        plane.payloadId = static_cast<int16_t>(10 + i);
        sim::copyField(plane.cfg, sizeof plane.cfg, i == 0 ? "planes/a.txt" : "planes/b.txt");
        sim::copyField(plane.tcodecolors, sizeof plane.tcodecolors, "red");
    }
    return info;
}

template <class Info, class Pack> void append(std::vector<uint8_t>& bytes, const Info& info, Pack pack)
{
    // The packer sets the size through its reference and returns a block that its pointer owns.
    // The bytes are copied behind the earlier ones with no gap.
    size_t size = 0;
    const auto packed = pack(size, info);
    bytes.insert(bytes.end(), packed.get(), packed.get() + size);
}
} // namespace

TEST(SpawnListRecords, AirfieldsReadBackAsPackedAndACutOneFailsTheReader)
{
    std::vector<uint8_t> bytes;
    append(bytes, sampleAirfield(77), sim::packAirfieldInfo);
    append(bytes, sampleAirfield(78), sim::packAirfieldInfo);
    bytes.resize(bytes.size() - 1); // the second lacks its last byte

    sim::CPayloadReader in(bytes.data(), bytes.size());
    sim::SAirfieldInfo airfield;
    // This read must end exactly at the last byte of record 77, or the next one would start at the
    // wrong place.
    ASSERT_TRUE(readAirfieldInfo(in, airfield));
    EXPECT_EQ(airfield.id, 77);
    EXPECT_EQ(airfield.country, 201);
    EXPECT_STREQ(airfield.name, "North & South");
    EXPECT_EQ(airfield.z, 1e6);
    ASSERT_EQ(airfield.planes.size(), 2u);
    EXPECT_EQ(airfield.planes[0].number, -1);
    EXPECT_EQ(airfield.planes[1].payloadId, 11);
    EXPECT_STREQ(airfield.planes[1].cfg, "planes/b.txt");
    EXPECT_STREQ(airfield.planes[1].tcodecolors, "red");

    // The same object is passed again, still holding record 77 and its two planes. The failed read
    // has to clear it, not just leave it alone.
    EXPECT_FALSE(readAirfieldInfo(in, airfield)) << "the cut record";
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(airfield.id, 0) << "a failed read leaves no part record";
    EXPECT_TRUE(airfield.planes.empty());
    EXPECT_FALSE(readFlagInfo(in, *std::make_unique<sim::SFlagInfo>())) << "a failed reader reads nothing more";
}

TEST(SpawnListRecords, InfluenceAreasAndFlagsReadBackAsPacked)
{
    sim::SInfluenceAreaInfo area;
    area.id = 5;
    area.coalition = -2;
    area.planes[4] = 7;
    // The boundary has a variable length. The flag packed behind it reads back correctly only if
    // the area reader takes exactly these two points.
    area.boundary = {{1.5, 0.0, -2.0}, {3.0, 0.0, 4.25}};
    sim::SFlagInfo flag;
    flag.id = 6;
    flag.captureRate = 0.125f;
    flag.leadingCoalition = 2;
    flag.z = 9.0f;
    std::vector<uint8_t> bytes;
    append(bytes, area, sim::packInfluenceAreaInfo);
    append(bytes, flag, sim::packFlagInfo);

    sim::CPayloadReader in(bytes.data(), bytes.size());
    sim::SInfluenceAreaInfo readArea;
    ASSERT_TRUE(readInfluenceAreaInfo(in, readArea));
    EXPECT_EQ(readArea.id, 5);
    EXPECT_EQ(readArea.coalition, -2);
    EXPECT_EQ(readArea.planes[4], 7);
    ASSERT_EQ(readArea.boundary.size(), 2u);
    // The sample numbers are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(readArea.boundary[1][2], 4.25);

    sim::SFlagInfo readFlag;
    ASSERT_TRUE(readFlagInfo(in, readFlag));
    EXPECT_EQ(readFlag.id, 6);
    EXPECT_EQ(readFlag.captureRate, 0.125f);
    EXPECT_EQ(readFlag.leadingCoalition, 2);
    EXPECT_EQ(readFlag.z, 9.0f);
    // Both readers together took every byte. A further read then fails and marks the reader as
    // failed.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(readFlagInfo(in, readFlag)) << "nothing left";
    EXPECT_FALSE(in.ok());
}
