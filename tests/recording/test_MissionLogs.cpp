// The mission event loggers and the mission log manager: the text lines
// and binary records, the objects introduced before the events that name
// them, the modes, the log parts with their messages, replies and paths,
// and the purge of old binary logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "MissionLogSupport.h"
#include "base/CommonRecord.h"
#include "platform/common/VarValues.h"
#include "platform/settings/CommonSettings.h"
#include "recording/MissionLogManager.h"
#include "simulation/GameMission.h"

using namespace SimulationSystem;
using rectest::CLogWorld;
using rectest::CLogScratchFolder;
using rectest::setIntSetting;

namespace
{
// One flush of a logger of that kind with the events, in mode 1.
template <class Logger>
std::string flushed(CLogWorld& world, const std::vector<SMissionLogEvent>& events, int32_t mode = 1)
{
    // A new logger for each call, so no events or introductions carry over from an earlier flush.
    // The mode is set before the events because they are filtered when logged, and the file name
    // before the flush that uses it.
    Logger logger(world);
    logger.setMode(mode);
    for (const SMissionLogEvent& event : events)
        logger.logEvent(event);
    logger.setFileName("part.log");
    logger.flush();
    return rectest::readFile("part.log");
}

// The returned text is ignored; the call is made for the file it leaves behind, which is then read
// again line by line.
std::vector<std::string> textLines(CLogWorld& world, const std::vector<SMissionLogEvent>& events, int32_t mode = 1)
{
    flushed<CMTextLogger>(world, events, mode);
    return rectest::fileLines("part.log");
}

// The binary records of a file: (tick, type, payload).
struct SRecord
{
    int32_t tick;
    int32_t type;
    std::string payload;
};

// Walks records of a 4-byte tick, a 1-byte type, a 2-byte length, the payload and a closing
// newline. On a damaged record it clears the flag and returns what was read up to there; empty
// data counts as well formed with no records.
std::vector<SRecord> binaryRecords(const std::string& data, bool& wellFormed)
{
    std::vector<SRecord> records;
    wellFormed = true;
    size_t at = 0;
    while (at < data.size())
    {
        // Seven bytes are the fixed part of a record; fewer left over means it is cut off.
        if (at + 7 > data.size())
            return wellFormed = false, records;
        SRecord record;
        std::memcpy(&record.tick, data.data() + at, 4);
        record.type = static_cast<uint8_t>(data[at + 4]);
        // The low byte comes first. Both bytes go through uint8_t, as a plain char of 0x80 or more
        // could turn negative and spoil the length.
        const uint16_t length = static_cast<uint16_t>(static_cast<uint8_t>(data[at + 5]) | static_cast<uint8_t>(data[at + 6]) << 8);
        // The size test stands first so that the newline is read only when it lies inside the
        // data. The length finds the end of a payload, since a payload may itself contain a byte
        // 0x0A.
        if (at + 7 + length + 1 > data.size() || data[at + 7 + length] != '\n')
            return wellFormed = false, records;
        record.payload = data.substr(at + 7, length);
        records.push_back(record);
        // The extra 1 is the newline: the version record with its 4-byte payload takes 7 + 4 + 1 =
        // 12 bytes.
        at += 7 + length + 1;
    }
    return records;
}

// Works on its own copy of the event and stores three doubles in a row, so a position at 168 fills
// the bytes up to 192.
SMissionLogEvent withPosition(SMissionLogEvent event, size_t at, double x, double y, double z)
{
    event.putF64(at, x);
    event.putF64(at + 8, y);
    event.putF64(at + 16, z);
    return event;
}

// The event is given as a function because the test builds it afresh for the text logger, for the
// binary logger and for the type comparison.
struct SLineCase
{
    const char* what;
    std::function<SMissionLogEvent()> make;
    const char* line; // null: no line
    // Counts the payload alone, without the seven leading bytes and the newline. Ids and floats
    // take 4 bytes each and a text takes 4 plus its characters, so the take-off has 4 + 3 * 4 =
    // 16. Unused when the line is null.
    uint16_t payloadLength;
};

const SLineCase kLineCases[] = {
    {"take-off", [] { return rectest::positionEvent(MLOG_TAKEOFF, 5121, 512.5, 120.25, 768.75); },
     "T:750 AType:5 PID:5121 POS(512.5000, 120.2500, 768.7500)", 16},
    {"mission end", [] { return rectest::logEvent(MLOG_MISSION_END); }, "T:750 AType:7 ", 0},
    {"damage, single precision",
     [] {
         SMissionLogEvent e = rectest::logEvent(MLOG_DAMAGE);
         e.putI32(32, 7);
         e.putI32(36, 9);
         const float damage = 0.25f;
         uint32_t bits;
         // The damage is a float, so its bit pattern is copied into an integer for putI32();
         // converting the value instead would store 0.
         std::memcpy(&bits, &damage, 4);
         e.putI32(48, static_cast<int32_t>(bits));
         // The x value shows the single precision: the nearest float to 123456.789 is
         // 123456.7890625, printed as 123456.7891, whereas a double would end in .7890.
         return withPosition(e, 56, 123456.789, 0, -1);
     },
     "T:750 AType:2 DMG:0.2500 AID:7 TID:9 POS(123456.7891,0.0000,-1.0000)", 24},
    {"hit with an empty ammunition name", [] { return rectest::hitEvent(3, 4, ""); }, "T:750 AType:1 AMMO: AID:3 TID:4",
     12},
    {"group",
     [] {
         SMissionLogEvent e = rectest::logEvent(11);
         e.putI32(32, 40);
         for (int k = 0; k < 3; ++k)
             e.putI32(36 + 4 * k, k + 1);
         e.putI32(156, 2);
         // This byte is the number of ids to print, here the three stored from offset 36 on. The
         // text "1,2,3" has 5 characters, hence the 4 + 5 in the payload length.
         e.bytes[160] = 3;
         return e;
     },
     "T:750 AType:11 GID:40 IDS:1,2,3 LID:2", 4 + 4 + 5 + 4},
    {"airfield",
     [] {
         SMissionLogEvent e = rectest::logEvent(9);
         e.putI32(32, 11);
         // The text field takes 128 bytes from 36 and ends at 164; the position follows at 168,
         // then the number of ids at 192 and the ids themselves from 196.
         e.putText(36, 128, "101");
         e = withPosition(e, 168, 1, 2, 3);
         e.putI32(192, 2);
         e.putI32(196, 5);
         e.putI32(200, 6);
         return e;
     },
     "T:750 AType:9 AID:11 COUNTRY:101 POS(1.0000, 2.0000, 3.0000) IDS(5,6)", 4 + 7 + 12 + 7},
    {"airfield as the mission object makes it",
     [] {
         const double at[3] = {1000.5, 50, 2000};
         const std::vector<uint8_t> made = CGameMission::makeAirfieldEvent(11, "102", at, {5, 6}).bytes();
         SMissionLogEvent e;
         // Copies no more than the shorter of the two sizes, so neither buffer is overrun. The
         // case holds the mission object's own bytes against the same layout that the case above
         // fills by hand.
         std::copy_n(made.begin(), std::min(made.size(), e.bytes.size()), e.bytes.begin());
         return e;
     },
     "T:750 AType:9 AID:11 COUNTRY:102 POS(1000.5000, 50.0000, 2000.0000) IDS(5,6)", 4 + 7 + 12 + 7},
    {"influence area state",
     [] {
         SMissionLogEvent e = rectest::logEvent(13);
         e.putI32(32, 6);
         e.bytes[36] = 1;
         // The country lies at an odd offset, directly behind the one-byte flag at 36.
         e.putI32(37, 101);
         // The 255 makes sure that these bytes are printed as unsigned numbers, not as -1.
         const uint8_t bc[5] = {1, 2, 3, 4, 255};
         std::memcpy(e.bytes.data() + 43, bc, 5);
         return e;
     },
     "T:750 AType:13 AID:6 COUNTRY:101 ENABLED:1 BC(1,2,3,4,255)", 4 + 4 + 4 + 4 + 11},
    {"influence area boundary",
     [] {
         SMissionLogEvent e = rectest::logEvent(14);
         e.putI32(32, 6);
         // Two points, each a pair of floats from offset 52 on. Their text without the outer
         // brackets has 20 characters, which is the last term of the payload length.
         e.putI32(48, 2);
         const float points[4] = {1.5f, 2.5f, -3, 4};
         std::memcpy(e.bytes.data() + 52, points, sizeof points);
         return e;
     },
     "T:750 AType:14 AID:6 BP((1.5,2.5),(-3.0,4.0))", 4 + 4 + 20},
    {"player joined",
     [] {
         SMissionLogEvent e = rectest::logEvent(20);
         e.putText(32, 128, "u-1");
         e.putText(160, 128, "Ace");
         return e;
     },
     "T:750 AType:20 USERID:u-1 USERNICKID:Ace", 4 + 3 + 4 + 3},
    {"a nick name cannot start a line of its own",
     [] {
         SMissionLogEvent e = rectest::logEvent(21);
         e.putText(32, 128, "u-2");
         // The newline and the carriage return each become one space, so the name keeps its 28
         // characters and the file still has two lines. Left as they are, they would let a
         // player's name add a false kill entry to the text log.
         e.putText(160, 128, "Ace\nT:1 AType:3 AID:1 TID:2\r");
         return e;
     },
     "T:750 AType:21 USERID:u-2 USERNICKID:Ace T:1 AType:3 AID:1 TID:2 ", 4 + 3 + 4 + 28},
    {"bail-out", [] { SMissionLogEvent e = rectest::positionEvent(18, 77, 1, 2, 3); e.putI32(36, 78); return withPosition(e, 40, 1, 2, 3); },
     "T:750 AType:18 BOTID:77 PARENTID:78 POS(1.0000,2.0000,3.0000)", 20},
    {"version entries are never stored", [] { return rectest::logEvent(MLOG_VERSION); }, nullptr, 0},
    {"a type outside the table", [] { return rectest::logEvent(30); }, nullptr, 0},
};
} // namespace

// Each case gets a new world and goes through both loggers. A stored event must give exactly one
// entry after the version entry, and a dropped one must leave the version alone.
TEST(MissionLogLines, EachEventGivesItsTextLineAndABinaryRecordOfItsFields)
{
    CLogScratchFolder folder("mlog_lines");
    for (const SLineCase& c : kLineCases)
    {
        CLogWorld world;
        const std::vector<std::string> lines = textLines(world, {c.make()});
        ASSERT_GE(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0], "T:0 AType:15 VER:17") << c.what;
        if (c.line)
        {
            ASSERT_EQ(lines.size(), 2u) << c.what;
            EXPECT_EQ(lines[1], c.line) << c.what;
        }
        else
            EXPECT_EQ(lines.size(), 1u) << c.what;

        bool wellFormed = false;
        // Writes to the same part.log as the text run before it, which is fine because the lines
        // have already been read into memory.
        const std::vector<SRecord> records = binaryRecords(flushed<CMBinLogger>(world, {c.make()}), wellFormed);
        EXPECT_TRUE(wellFormed) << c.what;
        ASSERT_EQ(records.size(), c.line ? 2u : 1u) << c.what;
        if (c.line)
        {
            EXPECT_EQ(records[1].tick, 750) << c.what;
            EXPECT_EQ(records[1].type, c.make().type()) << c.what;
            EXPECT_EQ(records[1].payload.size(), c.payloadLength) << c.what;
        }
    }
}

TEST(MissionLogLines, BinaryFieldsAreInt32Float32AndCountedTexts)
{
    CLogScratchFolder folder("mlog_binary");
    CLogWorld world;
    const std::string data = flushed<CMBinLogger>(world, {rectest::positionEvent(MLOG_TAKEOFF, 5121, 512.5, 120.25, 768.75),
                                                         rectest::hitEvent(3, 4, "explosion")});
    // The version record byte by byte: tick 0 in four bytes, type 15, length 4 with the low byte
    // first, the value 17 in four bytes and the newline.
    const uint8_t version[12] = {0, 0, 0, 0, 15, 4, 0, 17, 0, 0, 0, 0x0A};
    ASSERT_GE(data.size(), 12u);
    EXPECT_EQ(std::memcmp(data.data(), version, 12), 0) << "the version record comes first";
    bool wellFormed = false;
    const std::vector<SRecord> records = binaryRecords(data, wellFormed);
    ASSERT_TRUE(wellFormed);
    ASSERT_EQ(records.size(), 3u);
    int32_t id;
    float x;
    std::memcpy(&id, records[1].payload.data(), 4);
    // The float follows the 4-byte id. 512.5 has an exact single precision form, so nothing is
    // lost on the way from the double in the event.
    std::memcpy(&x, records[1].payload.data() + 4, 4);
    EXPECT_EQ(id, 5121);
    EXPECT_FLOAT_EQ(x, 512.5f);
    uint32_t length;
    std::memcpy(&length, records[2].payload.data(), 4);
    EXPECT_EQ(length, 9u);
    EXPECT_EQ(records[2].payload.substr(4, 9), "explosion") << "no terminating zero";
}

TEST(MissionLogLines, AnEmptyPartHoldsOnlyTheVersion)
{
    CLogScratchFolder folder("mlog_empty");
    CLogWorld world;
    EXPECT_EQ(flushed<CMTextLogger>(world, {}), "T:0 AType:15 VER:17\n");
    EXPECT_EQ(flushed<CMBinLogger>(world, {}).size(), 12u);
}

// One logger serves the whole test, because what matters is the state it carries from flush to
// flush: a successful flush empties the buffer, a failed one leaves it alone.
TEST(MissionLogLines, APartReplacesItsFileWholeAndOneThatCannotBeWrittenKeepsItsEvents)
{
    CLogScratchFolder folder("mlog_replace");
    CLogWorld world;
    CMTextLogger logger(world);
    logger.setMode(1);
    logger.setFileName("part.txt");
    logger.logEvent(rectest::logEvent(MLOG_MISSION_END));
    logger.flush();
    const std::string first = rectest::readFile("part.txt");
    ASSERT_EQ(first, "T:0 AType:15 VER:17\nT:750 AType:7 \n");

    // A reader of the first part still reads it whole while the second is
    // written: the second is a new file renamed over it, not the old one cut.
    std::ifstream reader("part.txt", std::ios::binary);
    ASSERT_TRUE(reader.good());
    logger.logEvent(rectest::positionEvent(MLOG_TAKEOFF, 5121, 512.5, 120.25, 768.75));
    logger.flush();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), first);
    // Only the second event is there, so the first flush cleared its own event and the file was
    // not appended to.
    EXPECT_EQ(rectest::readFile("part.txt"), "T:0 AType:15 VER:17\nT:750 AType:5 PID:5121 POS(512.5000, 120.2500, 768.7500)\n");

    // A part that cannot be written keeps its events for the next flush.
    logger.logEvent(rectest::logEvent(MLOG_MISSION_END));
    // The folder does not exist, so the file cannot be created there.
    logger.setFileName("no such folder/part.txt");
    logger.flush();
    EXPECT_EQ(logger.getEventCount(), 1u);
    logger.setFileName("part.txt");
    logger.flush();
    EXPECT_EQ(logger.getEventCount(), 0u);
    // The kept event is the same mission end at the same tick as in the first part, so the text
    // must match that part exactly.
    EXPECT_EQ(rectest::readFile("part.txt"), first);
    // Nothing but the part is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
}

TEST(MissionLogObjects, ObjectsAreIntroducedOnceParentFirstAndAgainWhenChangedOrRemoved)
{
    CLogScratchFolder folder("mlog_objects");
    CLogWorld world;
    world.body(3000, "Truck_3000", 101);
    // The parent 3000 is what makes the truck appear in the log although no event names it: it has
    // to be introduced before the plane whose PID refers to it.
    world.body(5121, "Plane_5121", 101, true, 3000).title = "Red 1";
    CMTextLogger logger(world);
    logger.setMode(0);
    logger.setFileName("part.log");
    const SMissionLogEvent takeoff = rectest::positionEvent(MLOG_TAKEOFF, 5121, 1, 2, 3);
    logger.logEvent(takeoff);
    logger.logEvent(takeoff);
    // The change is noticed at the next event that names the plane. Only the plane is introduced
    // again, not its unchanged parent.
    world.objects[5121].country = 201; // the aircraft changed sides
    logger.logEvent(takeoff);
    // The plane stays in the world; the logger merely forgets having introduced it, so the next
    // event brings the same introduction once more.
    logger.removeObject(5121);
    logger.logEvent(takeoff);
    logger.flush();
    const std::vector<std::string> expected = {
        "T:0 AType:15 VER:17",
        "T:750 AType:12 ID:3000 TYPE:Truck_3000 COUNTRY:101 NAME:Truck_3000 PID:-1 POS(3000.0000,10.0000,-3000.0000)",
        "T:750 AType:12 ID:5121 TYPE:Plane_5121 COUNTRY:101 NAME:Red 1 PID:3000 POS(5121.0000,10.0000,-5121.0000)",
        "T:750 AType:5 PID:5121 POS(1.0000, 2.0000, 3.0000)",
        "T:750 AType:5 PID:5121 POS(1.0000, 2.0000, 3.0000)",
        "T:750 AType:12 ID:5121 TYPE:Plane_5121 COUNTRY:201 NAME:Red 1 PID:3000 POS(5121.0000,10.0000,-5121.0000)",
        "T:750 AType:5 PID:5121 POS(1.0000, 2.0000, 3.0000)",
        "T:750 AType:12 ID:5121 TYPE:Plane_5121 COUNTRY:201 NAME:Red 1 PID:3000 POS(5121.0000,10.0000,-5121.0000)",
        "T:750 AType:5 PID:5121 POS(1.0000, 2.0000, 3.0000)",
    };
    EXPECT_EQ(rectest::fileLines("part.log"), expected);

    // The next part does not introduce them again; a static's part is named
    // by its keys.
    world.objects[60] = {};
    world.objects[60].staticBody = true;
    world.objects[60].name = "hangar";
    SMissionLogEvent kill = rectest::killEvent(5121, 60);
    // These two fields become the keys in the type name, giving hangar[12,3].
    kill.putI32(296, 12);
    kill.putI16(300, 3);
    // What has been introduced is remembered by the logger across flushes, not per file, so this
    // take-off stands in the new part without an introduction.
    logger.logEvent(takeoff);
    logger.logEvent(kill);
    logger.flush();
    const std::vector<std::string> next = {
        "T:0 AType:15 VER:17",
        "T:750 AType:5 PID:5121 POS(1.0000, 2.0000, 3.0000)",
        "T:750 AType:12 ID:60 TYPE:hangar[12,3] COUNTRY:0 NAME: PID:-1 POS(0.0000,0.0000,0.0000)",
        "T:750 AType:3 AID:5121 TID:60 POS(0.0000,0.0000,0.0000)",
    };
    EXPECT_EQ(rectest::fileLines("part.log"), next);
}

// The expected number is the event plus its introductions. A hit of 10 on the gunner 21 keeps 4:
// the event, both bodies, and the player's craft 20 as the gunner's parent. A dropped event must
// leave 0, which also shows that filtering comes before introducing.
TEST(MissionLogObjects, ModesKeepOnlyWhatConcernsPlayersAndDropNeutralAndTerrainTargets)
{
    CLogScratchFolder folder("mlog_modes");
    struct SCase
    {
        const char* what;
        int32_t mode;
        std::function<SMissionLogEvent()> make;
        size_t kept; // events in the buffer, introductions included
    };
    const SCase cases[] = {
        {"mode 0: a hit between AI craft is dropped", 0, [] { return rectest::hitEvent(10, 11); }, 0},
        {"mode 2: the same", 2, [] { return rectest::hitEvent(10, 11); }, 0},
        {"mode 1: it is kept with both craft introduced", 1, [] { return rectest::hitEvent(10, 11); }, 3},
        {"mode 0: a hit on the player's craft is kept", 0, [] { return rectest::hitEvent(10, 20); }, 3},
        {"mode 0: a hit on a gunner in the player's craft is kept", 0, [] { return rectest::hitEvent(10, 21); }, 4},
        {"a kill of a neutral object is dropped, nothing introduced", 1, [] { return rectest::killEvent(20, 12); }, 0},
        {"a hit on a terrain object array is dropped in mode 1", 1, [] { return rectest::hitEvent(20, 13); }, 0},
        {"a hit by a terrain object array too", 1, [] { return rectest::hitEvent(13, 20); }, 0},
        {"mode 0: an AI take-off is dropped", 0, [] { return rectest::positionEvent(MLOG_TAKEOFF, 10, 0, 0, 0); }, 0},
        {"mode 0: a kill between AI craft is kept", 0, [] { return rectest::killEvent(10, 11); }, 3},
    };
    for (const SCase& c : cases)
    {
        // Built anew for each case, since an object introduced earlier would not be counted again.
        CLogWorld world;
        world.body(10, "AI_10", 101);
        world.body(11, "AI_11", 201);
        world.body(12, "Neutral_12", 300);
        world.body(13, "Terrain_13", 201).terrainArray = true;
        world.body(20, "Player_20", 201, true);
        // The gunner is not marked as a player himself; the event concerns a player only through
        // his parent, 20.
        world.body(21, "Gunner_21", 201, false, 20);
        CMBinLogger logger(world);
        logger.setMode(c.mode);
        logger.logEvent(c.make());
        EXPECT_EQ(logger.getEventCount(), c.kept) << c.what;
    }
}

TEST(MissionLogObjects, EventsWithoutAMissionAreDropped)
{
    CLogWorld world;
    world.mission = false;
    CMTextLogger logger(world);
    logger.setMode(1);
    logger.logEvent(rectest::logEvent(MLOG_MISSION_END));
    EXPECT_EQ(logger.getEventCount(), 0u);
    world.mission = true;
    // Set between the two calls to show that the tick comes from the world at the moment of
    // logging.
    world.tick = 99;
    logger.logEvent(rectest::logEvent(MLOG_MISSION_END));
    ASSERT_EQ(logger.getEventCount(), 1u);
    const SMissionLogEvent& stamped = logger.getEvents()[0];
    EXPECT_EQ(stamped.tick(), 99);
    const int32_t date[6] = {1942, 6, 15, 7, 30, 12};
    // The stamp is six 32-bit integers from offset 8 on, year first, so the last one starts at 28.
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(stamped.i32(8 + 4 * k), date[k]) << "the stamp's field " << k;
}

TEST(MissionLogManager, ModesFollowTheMissionType)
{
    // Among these types 1, 2 and 4 give mode 2, and the story differs for 5, 700, 904 and -1,
    // which fall to mode 1; the rest give mode 0. The neighbours 700 and 904 mark the edges of the
    // listed values.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {3, 0},   {701, 0}, {702, 0}, {703, 0}, {801, 0}, {802, 0},
                                                 {803, 0}, {903, 0}, {1, 2}, {2, 2},     {4, 2},   {5, 1},   {700, 1},
                                                 {904, 1}, {-1, 1}};
    for (const auto& [type, mode] : cases)
        EXPECT_EQ(CMissionLogManager::modeOfMissionType(type), mode) << "type " << type;

    CLogScratchFolder folder("mlog_reset");
    CSettingsScope settings;
    // Set before the manager is made: without the setting there is no text logger, and
    // getTextLogger() would return null below.
    setIntSetting("system\\mission_text_log", 1);
    CLogWorld world;
    CMissionLogManager log(world);
    log.reset(2);
    EXPECT_EQ(log.getTextLogger()->getMode(), 2);
    EXPECT_EQ(log.getBinaryLogger()->getMode(), 2);
}

TEST(MissionLogManager, PartsAreWrittenOnceAndAnnouncedWithTheirIndexKindAndMissionType)
{
    CLogScratchFolder folder("mlog_parts");
    CSettingsScope settings;
    // The files have to exist before the manager is made, because its construction is what purges
    // the old logs.
    std::filesystem::create_directories("old");
    std::ofstream("stale.mlg") << "x";
    std::ofstream("stale.txt") << "x";
    std::ofstream("old/kept.mlg") << "x";
    CLogWorld world;
    world.missionType = 3;
    CMissionLogManager log(world);
    EXPECT_EQ(log.getTextLogger(), nullptr) << "no text log without the setting";
    EXPECT_FALSE(std::filesystem::exists("stale.mlg")) << "old binary logs go at the start";
    EXPECT_TRUE(std::filesystem::exists("stale.txt"));
    EXPECT_TRUE(std::filesystem::exists("old/kept.mlg")) << "only the binary log folder is purged";

    log.reset(3);
    log.logEvent(rectest::logEvent(MLOG_MISSION_END));
    // Of the four calls two write a part. The second repeats index 0, and the third has no name;
    // that one does not use up index 1, so the fourth can still write it.
    log.writeLogPart(0, "first", 0);
    log.writeLogPart(0, "again", 0);
    log.writeLogPart(1, "", 0);
    log.writeLogPart(1, "last", 1);
    EXPECT_TRUE(std::filesystem::exists("first.mlg"));
    EXPECT_FALSE(std::filesystem::exists("again.mlg")) << "a part index is written once";
    EXPECT_FALSE(std::filesystem::exists("first.txt"));
    ASSERT_EQ(world.posted.size(), 2u);
    EXPECT_EQ(world.posted[0].kind, 13);
    EXPECT_EQ(world.posted[0].a, 0);
    EXPECT_EQ(world.posted[0].b, 3);
    // The explicit length of 10 takes in the zero after the nine characters, which a plain literal
    // comparison would leave out.
    EXPECT_EQ(world.posted[0].data, std::string("first.mlg", 10)) << "the path with its terminator";
    EXPECT_EQ(world.posted[1].a, 1);
    // The shift binds tighter than the or, so this is 16777216 + 3: kind 1 above mission type 3.
    EXPECT_EQ(world.posted[1].b, 1 << 24 | 3) << "the last part's kind in the top byte";
    // Twelve bytes are the version record alone.
    EXPECT_EQ(rectest::readFile("last.mlg").size(), 12u) << "the events went into the first part";

    // A mission start purges the parts of the last one.
    log.reset(3);
    EXPECT_FALSE(std::filesystem::exists("first.mlg"));
    EXPECT_EQ(log.getEntryText(0), "");
}

TEST(MissionLogManager, TextPartsGoToTheirFolderWhenTheSettingIsOnAndBinaryLogsMayBeKept)
{
    CLogScratchFolder folder("mlog_text_parts");
    CSettingsScope settings;
    setIntSetting("system\\mission_text_log", 1);
    setIntSetting("system\\keep_binary_log", 1);
    CCommonRecord<std::string>("system\\text_log_folder", "").setValue("texts/");
    CCommonRecord<std::string>("system\\bin_log_folder", "").setValue("bins/");
    CLogWorld world;
    {
        CMissionLogManager log(world);
        log.reset(0);
        log.logEvent(rectest::logEvent(MLOG_MISSION_END));
        log.writeNextLogPart(0);
        log.writeNextLogPart(1);
        ASSERT_EQ(world.posted.size(), 2u);
        // Going through c_str() drops the terminator that the posted data carries, so the checks
        // on the ending see the real last characters.
        const std::string first = world.posted[0].data.c_str();
        EXPECT_EQ(first.rfind("bins/missionReport(", 0), 0u) << first;
        EXPECT_EQ(first.substr(first.size() - 8), ")[0].mlg") << first;
        const std::string second = world.posted[1].data.c_str();
        EXPECT_EQ(second.substr(0, second.size() - 8), first.substr(0, first.size() - 8)) << "one name per mission";
        EXPECT_EQ(second.substr(second.size() - 8), ")[1].mlg");
        // Cuts the 5 characters of "bins/" and the 4 of ".mlg", 9 in all, to get the bare name
        // shared by the text file.
        const std::string text = "texts/" + first.substr(5, first.size() - 9) + ".txt";
        const std::vector<std::string> lines = rectest::fileLines(text);
        ASSERT_EQ(lines.size(), 2u) << text;
        EXPECT_EQ(lines[1], "T:750 AType:7 ");
    }
    // The manager has been destroyed with the inner block, while the world outlives it and still
    // holds the posted path.
    EXPECT_TRUE(std::filesystem::exists(world.posted[0].data.c_str())) << "kept at the end too";
}

TEST(MissionLogManager, PlayerPathsGoIntoTheRepliesOfTheParts)
{
    CLogScratchFolder folder("mlog_paths");
    CSettingsScope settings;
    CLogWorld world;
    CMissionLogManager log(world);
    // Builds one sample: the id at 32, three doubles from 40 on and the player's key as text at
    // 64.
    auto sample = [](const char* key, double x, double y, double z) {
        SMissionLogEvent e = rectest::logEvent(MLOG_PATH_SAMPLE);
        e.putI32(32, 5121);
        e.putF64(40, x);
        e.putF64(48, y);
        e.putF64(56, z);
        e.putText(64, 128, key);
        return e;
    };
    log.reset(2);
    log.logEvent(sample("p-1", 1, 2, 3));
    EXPECT_TRUE(log.getPaths().empty()) << "a mission of type 2 records no paths";

    log.reset(0);
    world.tick = 1000; // 20 s
    log.logEvent(sample("p-1", 100.4, 2000.6, -30));
    // Tick 1649 is 32.98 s and appears as 32, so the time is cut to whole seconds, whereas
    // coordinates are rounded: 2000.6 became 2001.
    world.tick = 1649; // 32.98 s
    log.logEvent(sample("p-1", 1600, 2000, -30));
    // A sample without a key adds no path, which the size of 1 below confirms.
    log.logEvent(sample("", 1, 1, 1));
    ASSERT_EQ(log.getPaths().size(), 1u);
    EXPECT_EQ(log.getPaths().at("p-1"), "x,y,z,type,time|100,2001,-30,0,20|1600,2000,-30,0,32");
    EXPECT_EQ(log.getBinaryLogger()->getEventCount(), 0u) << "samples never reach the loggers";

    SUVarValuesTable table;
    // Index -1 appends a row, so the second use below makes another one. The reference to the
    // first row is finished with before the table grows.
    SUVarValues& first = table[-1];
    first["personageId"] = "p-1";
    first["score"] = 3;
    table[-1]["personageId"] = "p-2";
    SUVarValues record;
    record["logPartId"] = 0;
    record["players"] = table.getString();
    const std::string reply = record.getString();
    log.setEntryText(-1, reply);
    EXPECT_EQ(log.getEntryText(0), "") << "no part yet: nothing changes";
    // From here on index 0 exists, so the same reply that was ignored above can now be stored.
    log.writeLogPart(0, "part", 0);
    log.setEntryText(5, reply);
    EXPECT_EQ(log.getEntryText(5), "") << "no part is made by a reply";
    log.setEntryText(0, reply);
    SUVarValues stored(log.getEntryText(0));
    ASSERT_NE(stored.find("players"), nullptr);
    SUVarValuesTable players(stored.find("players")->getString());
    ASSERT_EQ(players.size(), 2);
    // The path was matched to the row by personageId and added to it, while the score that came
    // with the reply is kept.
    EXPECT_EQ(players[0]["wayPoints"].getString(), "x,y,z,type,time|100,2001,-30,0,20|1600,2000,-30,0,32");
    EXPECT_EQ(players[0]["score"].getString(), "3");
    EXPECT_EQ(players.getRow(1)->find("wayPoints"), nullptr) << "a player without a path keeps his row";
    EXPECT_EQ(log.addWayPoints("a=1"), "a=1") << "a text without players is unchanged";
}
