// The spawn screens' readers take back what the simulation side packs: one
// field list for both, records back to back, a cut record failing the
// reader.
#include "app/SpawnListRecords.h"

#include "world/AirfieldInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
namespace sim = SimulationSystem;

sim::SAirfieldInfo packedAirfield()
{
    sim::SAirfieldInfo info;
    info.id = 77;
    info.coalition = 2;
    info.country = 201;
    info.activeSet = 3;
    info.state = 9;
    info.hydrodrome = 1;
    info.balanceLock = 1;
    info.spawnKind = 4;
    sim::copyField(info.name, sizeof info.name, "North & South");
    info.x = 1.25;
    info.y = -2.5;
    info.z = 1e6;
    for (int i = 0; i < 2; ++i)
    {
        sim::SAirfieldPlaneInfo& plane = info.planes.emplace_back();
        plane.number = i == 0 ? -1 : 6;
        plane.payloadId = static_cast<int16_t>(10 + i);
        plane.WMMask = 0x55;
        plane.fuel = 0.5f;
        sim::copyField(plane.cfg, sizeof plane.cfg, i == 0 ? "planes/a.txt" : "planes/b.txt");
        sim::copyField(plane.skin, sizeof plane.skin, "skin");
        sim::copyField(plane.missionName, sizeof plane.missionName, "Red 1");
        sim::copyField(plane.AvM, sizeof plane.AvM, "m");
        sim::copyField(plane.AvS, sizeof plane.AvS, "s");
        sim::copyField(plane.AvP, sizeof plane.AvP, "p");
        sim::copyField(plane.tcode, sizeof plane.tcode, "T5");
        sim::copyField(plane.tcodecolors, sizeof plane.tcodecolors, "red");
    }
    return info;
}

template <class Info, class Pack> void append(std::vector<uint8_t>& bytes, const Info& info, Pack pack)
{
    size_t size = 0;
    const auto packed = pack(size, info);
    bytes.insert(bytes.end(), packed.get(), packed.get() + size);
}
} // namespace

TEST(SpawnListRecords, AirfieldsReadBackAsPackedAndACutOneFailsTheReader)
{
    std::vector<uint8_t> bytes;
    append(bytes, packedAirfield(), sim::packAirfieldInfo);
    append(bytes, packedAirfield(), sim::packAirfieldInfo);
    bytes.resize(bytes.size() - 1); // the second lacks its last byte

    sim::CPayloadReader in(bytes.data(), bytes.size());
    SAirfieldInfo airfield;
    ASSERT_TRUE(readAirfieldInfo(in, airfield));
    EXPECT_EQ(airfield.id, 77);
    EXPECT_EQ(airfield.coalition, 2);
    EXPECT_EQ(airfield.country, 201);
    EXPECT_EQ(airfield.planeSet, 3);
    EXPECT_EQ(airfield.state, 9);
    EXPECT_EQ(airfield.name, "North & South");
    EXPECT_EQ(airfield.position[0], 1.25);
    EXPECT_EQ(airfield.position[1], -2.5);
    EXPECT_EQ(airfield.position[2], 1e6);
    EXPECT_EQ(airfield.hydrodrome, 1);
    EXPECT_EQ(airfield.balanceLock, 1);
    EXPECT_EQ(airfield.spawnKind, 4);
    ASSERT_EQ(airfield.planes.size(), 2u);
    const SAirfieldPlaneInfo& plane = airfield.planes[1];
    EXPECT_EQ(plane.number, 6);
    EXPECT_EQ(plane.cfg, "planes/b.txt");
    EXPECT_EQ(plane.payloadId, 11);
    EXPECT_EQ(plane.weaponMods, 0x55);
    EXPECT_EQ(plane.fuel, 0.5f);
    EXPECT_EQ(plane.skin, "skin");
    EXPECT_EQ(plane.missionName, "Red 1");
    EXPECT_EQ(plane.availableMods, "m");
    EXPECT_EQ(plane.availableSkins, "s");
    EXPECT_EQ(plane.availablePayloads, "p");
    EXPECT_EQ(plane.tacticalCode, "T5");
    EXPECT_EQ(plane.tacticalColours, "red");
    EXPECT_EQ(airfield.planes[0].number, -1);

    EXPECT_FALSE(readAirfieldInfo(in, airfield)) << "the cut record";
    EXPECT_FALSE(in.ok());
    EXPECT_TRUE(airfield.planes.empty()) << "a failed read leaves no part record";
}

TEST(SpawnListRecords, InfluenceAreasAndFlagsReadBackAsPacked)
{
    sim::SInfluenceAreaInfo area;
    area.id = 5;
    area.enabled = 1;
    area.country = 101;
    area.coalition = -2;
    area.planes[1] = 3;
    area.planes[4] = 7;
    area.boundary = {{1.5, 0.0, -2.0}, {3.0, 0.0, 4.25}};
    sim::SFlagInfo flag;
    flag.id = 6;
    flag.enabled = 1;
    flag.radius = 300.0f;
    flag.height = 0.5f;
    flag.country = 201;
    flag.coalition = 1;
    flag.captureRate = 0.125f;
    flag.leadingCoalition = 2;
    flag.x = 7.0f;
    flag.y = 8.0f;
    flag.z = 9.0f;
    std::vector<uint8_t> bytes;
    append(bytes, area, sim::packInfluenceAreaInfo);
    append(bytes, flag, sim::packFlagInfo);

    sim::CPayloadReader in(bytes.data(), bytes.size());
    SInfluenceAreaInfo readArea;
    ASSERT_TRUE(readInfluenceAreaInfo(in, readArea));
    EXPECT_EQ(readArea.id, 5);
    EXPECT_EQ(readArea.enabled, 1);
    EXPECT_EQ(readArea.country, 101);
    EXPECT_EQ(readArea.coalition, -2);
    const uint8_t counts[SInfluenceAreaInfo::PLANE_COUNTS] = {0, 3, 0, 0, 7};
    EXPECT_EQ(std::memcmp(readArea.planeCounts, counts, sizeof counts), 0);
    ASSERT_EQ(readArea.boundary.size(), 2u);
    EXPECT_EQ(readArea.boundary[0].x, 1.5f);
    EXPECT_EQ(readArea.boundary[0].y, 0.0f);
    EXPECT_EQ(readArea.boundary[0].z, -2.0f);
    EXPECT_EQ(readArea.boundary[1].z, 4.25f);

    SFlagInfo readFlag;
    ASSERT_TRUE(readFlagInfo(in, readFlag));
    EXPECT_EQ(readFlag.id, 6);
    EXPECT_EQ(readFlag.enabled, 1);
    EXPECT_EQ(readFlag.radius, 300.0f);
    EXPECT_EQ(readFlag.height, 0.5f);
    EXPECT_EQ(readFlag.country, 201);
    EXPECT_EQ(readFlag.coalition, 1);
    EXPECT_EQ(readFlag.captureRate, 0.125f);
    EXPECT_EQ(readFlag.leadingCoalition, 2);
    EXPECT_EQ(readFlag.position[0], 7.0f);
    EXPECT_EQ(readFlag.position[2], 9.0f);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(readFlagInfo(in, readFlag)) << "nothing left";
    EXPECT_FALSE(in.ok());
}
