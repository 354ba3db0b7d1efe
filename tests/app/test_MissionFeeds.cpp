/*
 * Builds message payloads byte by byte, posts them to the game and checks what a pass makes of
 * them: calls to the UI, string tables on the host, and the state kept in m_game.m_feeds. The
 * builders at the top write fields in the order and width the game reads them, so a change of
 * layout must be made on both sides. A test posts first and then calls pass(), whose returned
 * lines are compared whole or by column. Many posts give a count that differs from what the
 * payload holds, because the game must not read past the payload.
 */
#include "MessagePassTestSupport.h"

#include "app/SpawnListRecords.h"
#include "objects/GameObjectFactory.h"

#include <filesystem>
#include <fstream>

using namespace passtest;

namespace
{
// The defaults describe an object with no state, no configuration and no link, so a case names
// just the fields it is about.
struct SObject
{
    int32_t id;
    uint8_t category;
    uint8_t subCategory = 0;
    uint32_t state = 0;
    uint32_t hash = 0;
    float radius = 0.0f;
    int32_t linked = -1;
    std::string name = "obj";
    float x = 3000.0f;
};

// Writes one record of 80 bytes: 32 of numbers, 20 of name, 16 of kind and state with padding, and
// 12 at the end. The 40 zero bytes used later as half a record follow from this size.
void addObject(CBytes& data, const SObject& o)
{
    data.i32(o.id).i32(-1).i32(7).u32(o.hash).f32(o.x).f32(0).f32(4000).f32(1.5f).field(o.name, 20);
    data.u8(o.category).u8(0x11).u8(o.subCategory).u8(2).u16(0).zeros(2).u32(o.state).zeros(4);
    data.f32(o.radius).i32(o.linked).zeros(4);
}

// Writes one plane of 432 bytes. The text fields have fixed widths, so a longer configuration name
// does not move what follows.
CBytes plane(int32_t number, const std::string& cfg = "planes/a.txt")
{
    CBytes data;
    data.i32(number).field(cfg, 128).u16(3).i32(5).f32(0.75f).field("skin", 128).field("Mission A", 32);
    data.field("m1", 18).field("s1", 40).field("p1", 40).field("T5", 16).field("red", 16);
    return data;
}

// Writes a header of 182 bytes, its last four being the number of planes, then 432 bytes for each
// plane. The "&" in the name checks that a separator inside a value survives the string tables.
CBytes airfield(int32_t id, std::initializer_list<int32_t> numbers)
{
    CBytes data;
    data.i32(1).u32(101).i32(id).i32(0).i32(4).field("Field & Co", 128).f64(10).f64(20).f64(30).u8(0).u8(1).i32(2);
    data.i32(static_cast<int32_t>(numbers.size()));
    for (const int32_t number : numbers)
        data.raw(plane(number).bytes().data(), plane(number).size());
    return data;
}

// One weapon station with one gun of the given belts (ammo, capacity).
CBytes station(int32_t firstRow, uint8_t active, uint8_t currentBelt, std::vector<std::pair<uint16_t, uint16_t>> belts)
{
    // A station always takes 416 bytes: all eight gun slots are written, 48 bytes each, even when
    // the gun count before them is 0 or 1. A gun has room for eight belts, first all the ammo
    // figures and then all the capacities.
    CBytes data;
    data.u8(active).u8(0).zeros(2).u32(0).i32(11).i32(1).i32(belts.empty() ? 0 : 1);
    for (int gun = 0; gun < 8; ++gun)
    {
        const bool used = gun == 0 && !belts.empty();
        data.u8(1).u8(used ? static_cast<uint8_t>(belts.size()) : 0).u8(currentBelt).u8(1).u8(1).u8(0).zeros(2);
        for (int b = 0; b < 8; ++b)
            data.u16(used && b < static_cast<int>(belts.size()) ? belts[b].first : 0);
        for (int b = 0; b < 8; ++b)
            data.u16(used && b < static_cast<int>(belts.size()) ? belts[b].second : 0);
        data.f32(0.5f).zeros(4);
    }
    data.i32(firstRow).f32(1.25f).f32(0.5f);
    return data;
}

class MissionFeedsTest : public SingleGamePassTest
{
protected:
    void TearDown() override
    {
        // The factory is a local of the test that sets it, so the pointer is cleared here, which
        // also covers a test that ends early.
        m_game.m_pObjectFactory = nullptr;
        SingleGamePassTest::TearDown();
    }
};

TEST_F(MissionFeedsTest, ObjectIconsKindsLinksAndNames)
{
    std::filesystem::create_directories("objs");
    std::ofstream("objs/wagon.txt") << "object_name = Wagon_3\n";
    std::ofstream("objs/tank.txt") << "object_name = T34\n";
    SimulationSystem::CGameObjectFactory factory(nullptr, "objs/");
    m_game.m_pObjectFactory = &factory;
    uint32_t wagonHash = 0, tankHash = 0;
    // The factory makes the hashes, so they are looked up by path instead of being written into
    // the test.
    for (const auto& [hash, path] : factory.getConfigPaths())
        (path.find("wagon") != std::string::npos ? wagonHash : tankHash) = hash;

    // Client 3's player object carries his name at 63.
    CBytes players;
    // The record is 280 bytes: 4 for the id and 59 of filler put the name at 63, and 89 bytes
    // follow its 128.
    players.i32(0x403).zeros(59).field("Ace", 128).zeros(280 - 63 - 128);
    post(SOK_PLAYER_OBJECTS, 1, 0, players);
    post(SOK_PLAYER_OBJECT, 0x403);
    CBytes objects;
    addObject(objects, {0x403, 1, 0, SMissionObjectRecord::STATE_PLAYER | SMissionObjectRecord::STATE_SHOWN});
    // This record is marked as shown and still gets no icon, while the next one lacks that mark
    // and gets one, so the mark alone does not decide.
    addObject(objects, {20, 4, 0, SMissionObjectRecord::STATE_SHOWN, wagonHash});
    addObject(objects, {21, 5, 2, SMissionObjectRecord::STATE_IN_AIR, tankHash, 0, -1, "T&34"});
    // A link has no icon of its own; it passes its radius of 150 to object 0x403, which is 1027 in
    // the expected ids. The unlinked object 21 reports -1.
    addObject(objects, {22, SMissionObjectRecord::CATEGORY_LINK, 0, 0, 0, 150.0f, 0x403});
    addObject(objects, {23, 99});
    objects.zeros(40); // half a record
    // The count says six, but the payload holds 5 * 80 + 40 bytes, so the last record is
    // incomplete and must be dropped.
    post(SOK_OBJECT_ICONS, 6, 0, objects);
    const std::vector<std::string> lines = pass();

    EXPECT_EQ(m_game.m_feeds.objects.size(), 5u) << "every whole record is kept";
    EXPECT_EQ(column(lines, "setIcons", "gId"), "i:1027 i:21") << "no wagon, no link, no unknown category";
    EXPECT_EQ(column(lines, "setIcons", "type"), "i:1 i:9");
    EXPECT_EQ(column(lines, "setIcons", "clientId"), "i:3 i:21");
    EXPECT_EQ(column(lines, "setIcons", "pName"), "s:Ace s:");
    EXPECT_EQ(column(lines, "setIcons", "mName"), "s:obj s:T&34");
    EXPECT_EQ(column(lines, "setIcons", "tName"), "s: s:T34");
    EXPECT_EQ(column(lines, "setIcons", "cName"), "s: s:objs/tank.txt");
    EXPECT_EQ(column(lines, "setIcons", "radius"), "n:150 n:-1") << "the link gives its radius";
    EXPECT_EQ(column(lines, "setIcons", "playerObject"), "i:1 i:0");
    EXPECT_EQ(column(lines, "setIcons", "isHealthy"), "i:1 i:0");
    // The default position is 3000 by 4000, which gives a distance of 5000, reported as 5 for both
    // icons.
    EXPECT_EQ(column(lines, "setMapIcons", "distance"), "n:5*2");
    EXPECT_EQ(column(lines, "setMapIcons", "isInAir"), "i:0 i:1");
    EXPECT_TRUE(hasLine(lines, "invoke setIcons"));
    EXPECT_EQ(lines.back(), "invoke setMapIcons");

    m_game.m_uiLink.setGuiFlags(false, false, true);
    post(SOK_OBJECT_ICONS, 6, 0, objects);
    EXPECT_TRUE(pass().empty()) << "the no-UI switch";
}

TEST_F(MissionFeedsTest, CurrentTargetAndInstrumentsIcons)
{
    // Raw buffers stand for the game's structures: the target has its object id at 0 and its kind
    // at 4, the instruments their marker at 8 + 60. A change to those layouts must be followed
    // here.
    uint8_t target[72] = {};
    uint8_t instruments[1080] = {};
    m_game.m_pCurrentTarget = target;
    m_game.m_pInstruments = instruments;
    const int32_t noMarker = -1;
    // -1 means no marker. The zeroed buffer alone would hold 0, so this has to be written before
    // the cases run.
    std::memcpy(instruments + 8 + 60, &noMarker, 4);
    struct SCase
    {
        int32_t kind;
        int32_t objectId;
        const char* ids;
    };
    // Object 30 is listed and not shown; 31 is not listed.
    const SCase cases[] = {{0, 30, ""}, {1, 30, "i:-2"}, {2, 30, ""}, {5, 31, ""}, {3, 31, "i:-2"}};
    // The target's icon has the id -2. Kind 1 gives it for the listed object 30 and kind 3 even
    // for the unlisted 31, while kinds 0, 2 and 5 give none here.
    for (const SCase& c : cases)
    {
        std::memcpy(target, &c.objectId, 4);
        std::memcpy(target + 4, &c.kind, 4);
        CBytes objects;
        // Category 99 is unknown and yields no icon, so an id in the result can come from the
        // target alone.
        addObject(objects, {30, 99});
        post(SOK_OBJECT_ICONS, 1, 0, objects);
        EXPECT_EQ(column(pass(), "setIcons", "gId"), c.ids) << "target kind " << c.kind;
    }
    // Kind 0 takes the target's icon away, leaving the marker's, with id -3 and the marker value 4
    // as its subtype.
    std::memset(target, 0, sizeof(target));
    const int32_t marker = 4;
    std::memcpy(instruments + 8 + 60, &marker, 4);
    post(SOK_OBJECT_ICONS, 0);
    const std::vector<std::string> lines = pass();
    EXPECT_EQ(column(lines, "setIcons", "gId"), "i:-3");
    EXPECT_EQ(column(lines, "setIcons", "type"), "i:16");
    EXPECT_EQ(column(lines, "setIcons", "subtype"), "i:4");
    // Both buffers live on this test's stack, so the game must drop them before the test returns.
    m_game.m_pCurrentTarget = nullptr;
    m_game.m_pInstruments = nullptr;
}

TEST_F(MissionFeedsTest, SpawnListsAirfieldsAndFlags)
{
    struct SCase
    {
        std::initializer_list<int32_t> numbers;
        int32_t amount;
    };
    // The amount is the sum of the planes' numbers, 2 + 3 = 5, unless one of them is -1, which
    // makes the whole amount -1. An empty list gives 0.
    const SCase cases[] = {{{2, 3, -1}, -1}, {{2, 3}, 5}, {{}, 0}};
    for (const SCase& c : cases)
    {
        post(SOK_SPAWNERS, 1, 0, airfield(8, c.numbers));
        pass();
        const SUVarValuesTable rows(m_host->m_spawners["list"].getString());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.getRow(0)->find("objectsAmount")->getInt(), c.amount);
    }

    CBytes two = airfield(8, {4});
    const CBytes second = airfield(9, {1, 2});
    // The second airfield would be 182 + 2 * 432 = 1046 bytes. Ten bytes less cuts into its last
    // plane, and then the whole airfield is dropped, not just that plane.
    two.raw(second.bytes().data(), second.size() - 10); // the second is cut short
    post(SOK_AIRFIELDS, 2, 0, two);
    pass();
    const SUVarValuesTable airfields(m_host->m_airfields["list"].getString());
    ASSERT_EQ(airfields.size(), 1) << "only whole records";
    const SUVarValues& row = *airfields.getRow(0);
    EXPECT_EQ(row.find("name")->getString(), "Field & Co");
    EXPECT_EQ(row.find("country")->getInt(), 101);
    EXPECT_EQ(row.find("cbalanceLock")->getInt(), 1);
    EXPECT_EQ(row.find("list")->getString(),
              "number=4&cfg=planes/a.txt&skin=skin&missionName=Mission A&payloadId=3&WMMask=5&fuel=0.75\n");

    // The same plane record gives more columns here than in the airfield list: the AvM, AvS, AvP
    // and tcode values are added.
    post(SOK_SPAWNER_INFO, 1, 0, airfield(9, {1}));
    pass();
    EXPECT_EQ(m_host->m_spawnerInfo["objects"].getString(),
              "number=1&cfg=planes/a.txt&skin=skin&missionName=Mission A&payloadId=3&WMMask=5&fuel=0.75&AvM=m1"
              "&AvS=s1&AvP=p1&tcode=T5&tcodecolors=red\n");
    // The payload still holds a full record, but a count of 0 wins and empties the list.
    post(SOK_SPAWNER_INFO, 0, 0, airfield(9, {1}));
    pass();
    EXPECT_EQ(m_host->m_spawnerInfo["objects"].getString(), "");

    CBytes area;
    // The five bytes after the coalition are the body counts 0, 3, 0, 0, 1. Two boundary points
    // follow as x and z pairs, and y is filled in as 0. Both lists are nested tables, hence the
    // escaped %3D, %26 and %0A in the expected text.
    area.i32(5).u8(1).i32(201).u16(2).u8(0).u8(3).u8(0).u8(0).u8(1).i32(2).f32(1).f32(2).f32(3).f32(4);
    post(SOK_INFLUENCE_AREAS, 1, 0, area);
    CBytes flag;
    flag.i32(6).u8(1).f32(300).f32(0.5f).i32(101).i32(1).f32(0.1f).i32(2).f32(7).f32(8).f32(9);
    post(SOK_FLAGS, 1, 0, flag);
    // One row is expected after two posts, so the later message replaces the earlier list instead
    // of adding to it.
    post(SOK_FLAGS, 0x7FFFFFFF, 0, flag);
    pass();
    EXPECT_EQ(m_host->m_influenceAreas["list"].getString(),
              "id=5&country=201&coalition=2&active=1&bodyCount=count%3D0%0Acount%3D3%0Acount%3D0%0Acount%3D0%0A"
              "count%3D1%0A&boundary=x%3D1%26y%3D0%26z%3D2%0Ax%3D3%26y%3D0%26z%3D4%0A\n");
    EXPECT_EQ(m_host->m_flags["list"].getString(),
              "id=6&active=1&radius=300&height=0.5&country=101&coalition=1&speed=0.1&infCoalition=2&x=7&y=8&z=9\n")
        << "a count larger than the payload reads what is there";
}

TEST_F(MissionFeedsTest, PlayerNamesAndTankCommands)
{
    // Client 1 appears twice and the later name wins. The last entry ends after its id, which
    // gives client 4 an empty name.
    post(SOK_PLAYER_NAMES, 0, 0, CBytes().i32(1).text("Ann").i32(2).text("Bob").i32(1).text("Cid").i32(4));
    pass();
    EXPECT_EQ(m_game.m_feeds.clientNames,
              (std::map<int32_t, std::string>{{1, "Cid"}, {2, "Bob"}, {4, ""}}));

    // Two entries of eight 32-byte slots; both fill slot 2.
    CBytes commands;
    // Each slot is 2 + 1 + 29 = 32 bytes. Commands 10 and 11 both sit in slot 2, with the entry
    // number as priority.
    for (int entry = 0; entry < 2; ++entry)
        for (int slot = 0; slot < 8; ++slot)
            commands.u16(slot == 2 ? static_cast<uint16_t>(10 + entry) : 0).u8(static_cast<uint8_t>(entry)).zeros(29);
    post(SOK_TANK_COMMANDS, 2, 0, commands);
    EXPECT_EQ(pass(), std::vector<std::string>{
                          "invoke updateTankCommands &list=cmdID%3D10%26priority%3D0%0AcmdID%3D11%26priority%3D1%0A"});
    // The UI list gets both commands, but the slot table keeps just the first one it meets for a
    // slot.
    EXPECT_EQ(m_game.m_feeds.tankSlots[2][0], 10) << "the first entry keeps the slot";
    EXPECT_EQ(m_game.m_feeds.tankSlots[2][2], 0);
    post(SOK_TANK_COMMANDS, 5, 0, commands);
    EXPECT_TRUE(hasLine(pass(), "priority%3D1")) << "entries beyond the payload are not read";
    // With a count of 1 and no payload there is nothing to read, so the UI list and the slot table
    // are both cleared.
    post(SOK_TANK_COMMANDS, 1);
    EXPECT_EQ(pass(), std::vector<std::string>{"invoke updateTankCommands &list="});
    EXPECT_EQ(m_game.m_feeds.tankSlots[2][0], 0);
}

TEST_F(MissionFeedsTest, WeaponStationsRowsAndTheirRateLimit)
{
    m_time.clock().set(100000);
    // A gun whose current belt is 5 with three belts reports the third.
    post(SOK_WEAPON_STATIONS, 1, 0, station(0, 1, 5, {{10, 20}, {11, 21}, {12, 22}}));
    std::vector<std::string> lines = pass();
    ASSERT_FALSE(lines.empty());
    const std::string turrets = lines[0];
    EXPECT_EQ(turrets.rfind("invoke setTurretsData turretsList=", 0), 0u);
    const SUVarValues record(turrets.substr(std::string("invoke setTurretsData ").size()));
    const SUVarValuesTable stations(record.find("turretsList")->getString());
    const SUVarValuesTable guns(stations.getRow(0)->find("gunsList")->getString());
    // Belt index 5 is beyond the three belts, so the last one is reported: 12 rounds of 22.
    EXPECT_EQ(guns.getRow(0)->find("ammo")->getInt(), 12);
    EXPECT_EQ(guns.getRow(0)->find("clipCapacity")->getInt(), 22);
    EXPECT_EQ(record.find("STATUS")->getInt(), 1);
    EXPECT_EQ(column(lines, "setWeapon", "ammoAmount"), "i:10 i:11 i:12");
    EXPECT_EQ(column(lines, "setWeapon", "beltId"), "i:0 i:1 i:2");
    // The belt rows compare with the index as sent, 5, so none of the three is marked as current.
    EXPECT_EQ(column(lines, "setWeapon", "isCurrentBelt"), "i:0*3");
    EXPECT_EQ(column(lines, "setWeapon", "botoverload"), "n:1.25*3");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l == "invoke setWeapon"; }), 15);

    // 150 ms is still within the limit of 200, so setWeapon is held back; 51 more make 201 and let
    // it through.
    m_time.clock().advance(150);
    post(SOK_WEAPON_STATIONS, 1, 0, station(0, 1, 0, {{1, 2}}));
    lines = pass();
    EXPECT_EQ(lines.size(), 1u) << "setTurretsData every time, setWeapon at most every 200 ms";
    m_time.clock().advance(51);
    post(SOK_WEAPON_STATIONS, 1, 0, station(0, 1, 0, {{1, 2}}));
    EXPECT_EQ(column(pass(), "setWeapon", "ammoAmount"), "i:1");

    // Rows beyond 32 are not written; an active station clears the others'
    // current mark.
    m_time.clock().advance(500);
    // Four belts from row 30 on would need rows 30 to 33. Rows 30 and 31 are written and the last
    // two belts are dropped, so row 31 holds the second belt.
    CBytes two = station(30, 0, 0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    const CBytes active = station(0, 1, 0, {});
    two.raw(active.bytes().data(), active.size());
    post(SOK_WEAPON_STATIONS, 2, 0, two);
    pass();
    EXPECT_EQ(m_game.m_feeds.weaponRowCount, 32u);
    EXPECT_EQ(m_game.m_feeds.weaponRows[31].values[9], 2);
    EXPECT_EQ(m_game.m_feeds.weaponRows[31].values[11], 0) << "not the active station's row";
    EXPECT_EQ(m_game.m_feeds.weaponRows[0].values[11], 1);
    EXPECT_EQ(m_game.m_feeds.weaponRows[0].values[12], -1) << "a station without guns";

    // Moves past the rate limit, so a missing setWeapon below is due to the payload and not to the
    // time.
    m_time.clock().advance(500);
    // The payload does hold one whole station, yet none is taken: unlike airfields and flags,
    // stations are read only when the payload covers the full count.
    post(SOK_WEAPON_STATIONS, 1000000, 0, active);
    lines = pass();
    ASSERT_EQ(lines.size(), 1u) << "a payload short of the count holds no station";
    EXPECT_EQ(lines[0], "invoke setTurretsData turretsList=&STATUS=1");
}
} // namespace
