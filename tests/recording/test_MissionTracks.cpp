// A run of the shipped mission recorded through the simulation thread's
// recorder set and played back: the bodies stand where they stood.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "MissionTrackSupport.h"
#include "TrackTestDoubles.h"
#include "objects/PhysicsBody.h"
#include "base/TrackFormat.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "recording/MissionTracker.h"
#include "recording/PhysicsTracker.h"
#include "recording/RecorderFactorySim.h"
#include "recording/TrackBody.h"
#include "world/TerrainArray.h"
#include "simulation/GameMission.h"

using namespace SimulationSystem;

namespace
{
// The number of ticks run in both threads. The recording callback fills one slot for each tick and
// the playback is compared slot by slot, so both runs must use the same count.
constexpr uint32_t kTicks = 100;
// Changes are rounded to 1/4096 m and summed from the last absolute
// position, at most 50 ticks before.
constexpr double kPositionTolerance = 50.0 / 8192.0 + 1e-6;

using TPositions = std::map<int32_t, std::array<double, 3>>;

// Takes each body's place from its render record and files it under the body's GID. A playback
// thread gives its bodies GIDs of its own, so a map made here can be searched only with ids
// translated back to the recording's.
TPositions livePositions(const CSimulationThread& thread)
{
    TPositions out;
    for (CPhysicsBody* body : thread.getObjectList())
    {
        const double* p = body->getRenderRecord(false).m_State.m_Position;
        out[body->getGID()] = {p[0], p[1], p[2]};
    }
    return out;
}

// The cast is unchecked: the thread must have a recorder set, and it must be a
// CSimulationRecorders. The track belongs to that set and stays usable after the mission has
// stopped, which the tests use to ask whether it was closed.
CRecorderFactorySim& simulationTrack(CSimulationThread& thread)
{
    return static_cast<CSimulationRecorders*>(thread.getRecorderSet())->getSimulationTrack();
}

using rectest::ShippedMissionTest;

// A forest whose block (0, 0) holds 300 cached trees.
constexpr const char* kWoods = "landscapes/woods300.landscape";
// Sets the trees 32 apart in rows of 30, so tree 299 stands at 928, 288. The loop's 300 has to
// match the count written in the foresttrees line.
void writeWoods()
{
    std::string text = "landscape 1\nsize 1 1\nheights 0\nforest 100 2 2\n1 1\n1 1\nforestids\n0 0\n0 0\n"
                       "forestdesc 1\n1 1 10 4 0\nforesttrees 0 1 300\n";
    for (int i = 0; i < 300; ++i)
        text += std::to_string(32 * (i % 30)) + " " + std::to_string(32 * (i / 30)) + "\n";
    rectest::writeFile(kWoods, text);
}

// Loads the woods and brings block (0, 0) into the cache, then looks up its tree poses without
// having them made. The result is null while no tree of the block has been given a pose; a caller
// that wants to fell trees asks again with true.
MissionManagerSpace::SDBTreeRotations* loadWoods(CSimulationThread& thread)
{
    MissionManagerSpace::DBLandscape* land = thread.getMissionManager()->getDBLandscape();
    std::string error;
    EXPECT_TRUE(land->loadMap(kWoods, error)) << error;
    land->getDBForest()->getCachedBlock(0, 0, true);
    return land->getDBForest()->getBlockTreeRot(0, 0, false);
}
} // namespace

TEST_F(ShippedMissionTest, ARecordedRunOfTheShippedMissionPlaysBackWithItsBodiesWhereTheyWere)
{
    // One slot more than kTicks, so that tick 100 can be used as an index as it is.
    std::vector<TPositions> recorded(kTicks + 1);
    std::string trackName;
    {
        // The recording thread lives in this block alone. It is gone before the player is made,
        // and just the positions and the track's name are carried over.
        rectest::CTrackThread thread;
        ASSERT_NE(thread.getRecorderSet(), nullptr) << "the thread makes its recorder set";
        ASSERT_TRUE(startMission(thread, "Missions/Quiet.mission", "Tracks/quiet.trk", 1));
        // Starting the mission with a track path does not yet record; the toggle does. In the
        // playback below no toggle is needed.
        thread.toggleTrackRecording();
        CRecorderFactorySim& track = simulationTrack(thread);
        ASSERT_TRUE(track.isRecording());
        trackName = track.getTrackName();
        // The path given to startMission gets a two-digit number before its extension. The
        // playback has to open this name, not the one that was asked for.
        EXPECT_EQ(trackName, "Tracks/quiet00.trk");
        // Trees 7 and 300 fall at tick 20; tree 44 stands: trees past 255
        // keep their own index.
        writeWoods();
        loadWoods(thread);
        // Passing true makes the block's pose table, which setAngle needs. The playback thread
        // passes false throughout, so a table found there was made by the track.
        MissionManagerSpace::SDBTreeRotations* trees =
            thread.getMissionManager()->getDBForest()->getBlockTreeRot(0, 0, true);
        ASSERT_NE(trees, nullptr);
        ASSERT_EQ(trees->size(), 300);
        // The hangar (mission object 12) loses a part at tick 30.
        MissionManagerSpace::MDamageableStatic* hangar =
            MissionManagerSpace::asDamageableStatic(thread.getMissionManager()->getObjectByID(12));
        ASSERT_NE(hangar, nullptr);
        // The callback notes the positions of the tick first and then does its damage. What it
        // changes at tick 30 is therefore seen in the playback from tick 31, and the trees of tick
        // 20 from tick 21.
        runTo(thread, kTicks, [&](uint32_t tick) {
            recorded[tick] = livePositions(thread);
            if (tick == 30)
                hangar->setDamageLevel(5, 0.6f);
            if (tick == 20)
            {
                // The two indices lie on either side of 255. Index 299 is 256 + 43, so an index
                // cut to one byte would fell tree 43, which the playback expects to find at angle
                // 0.
                trees->setAngle(7, 0x1234);
                // The top and the bottom bit are set, so a pose word that is narrowed or changed
                // on its way does not come back equal.
                trees->setAngle(299, 0x80000001u);
            }
        });
        EXPECT_EQ(track.getTickCount(), static_cast<int32_t>(kTicks));
        EXPECT_FALSE(recorded[kTicks].empty());
        // The file is read below only after this stop, which closes the track; the tick count
        // checked there is the finished one.
        stopMission(thread);
        EXPECT_FALSE(track.isOpen()) << "the stop closes the track";
    }
    // The header: the mission's name, its date and the tick count; the
    // mission's files beside it.
    const std::string data = rectest::readFile(trackName);
    // 168 is the 4-byte length in front plus the 164 bytes of header it announces. A longer file
    // has at least some frame data behind it. The SIM_HEADER offsets count from the header, hence
    // the 4 added to each of them.
    ASSERT_GT(data.size(), 168u);
    EXPECT_EQ(rectest::u32At(data, 0), 164u);
    EXPECT_EQ(rectest::u32At(data, 4), 12u);
    EXPECT_EQ(rectest::u32At(data, 8), kTicks);
    EXPECT_EQ(static_cast<uint8_t>(data[12]), 3);
    EXPECT_EQ(rectest::u32At(data, 16), 168u);
    EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_SOUND_FX]), 1);
    EXPECT_STREQ(data.c_str() + 4 + SIM_HEADER_MISSION_NAME, "Quiet.mission");
    // The hour is in the upper 16 bits of the word; the lower half is left out of the comparison.
    EXPECT_EQ(rectest::u32At(data, 4 + SIM_HEADER_MISSION_TIME) >> 16, 7u);
    EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_MISSION_DAY]), 15);
    EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_MISSION_MONTH]), 6);
    // The year is two bytes, low one first: 150 + 7 x 256 = 1942. Each is cast to unsigned before
    // the shift, as a plain char of 150 could be negative and would fill the upper bits.
    EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_MISSION_YEAR]) | static_cast<uint8_t>(data[5 + SIM_HEADER_MISSION_YEAR]) << 8,
              1942);
    EXPECT_TRUE(std::filesystem::exists("Tracks/quiet00/Quiet.mission"));
    EXPECT_EQ(rectest::readFile("Tracks/quiet00/Quiet.mission"), rectest::readFile("Missions/Quiet.mission"));
    EXPECT_TRUE(std::filesystem::exists("Tracks/quiet00/camera.tc"));

    rectest::CTrackThread player;
    // The player starts the same mission from the same file, so its statics have the same ids:
    // object 12 is the hangar here too.
    ASSERT_TRUE(startMission(player, "Missions/Quiet.mission", trackName.c_str(), 2));
    CRecorderFactorySim& track = simulationTrack(player);
    ASSERT_TRUE(track.isPlaying());
    EXPECT_EQ(track.getTotalTicks(), static_cast<int32_t>(kTicks));
    // Recorder 0 of the simulation track keeps the physics bodies and recorder 1 the missions. The
    // position in the track decides the type, which the cast relies on.
    auto* bodies = static_cast<CPhysicsRecorder*>(track.getRecorder(0));
    MissionManagerSpace::MDamageableStatic* hangar =
        MissionManagerSpace::asDamageableStatic(player.getMissionManager()->getObjectByID(12));
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(loadWoods(player), nullptr) << "the forest stands at the start";
    MissionManagerSpace::CDBForest* forest = player.getMissionManager()->getDBForest();
    // Counts the bodies compared over the whole run, so that a playback without any cannot pass
    // unnoticed.
    size_t compared = 0;
    // Checks one tick in both directions: a played body must have a recorded counterpart, and the
    // number shown must equal the number recorded, so a missing body fails as well. A failed
    // ASSERT leaves this lambda only, not the test.
    auto compare = [&](uint32_t tick) {
        const TPositions& expected = recorded[tick];
        size_t shown = 0;
        for (CPhysicsBody* body : player.getObjectList())
        {
            // Objects of the player that do not come from the track are passed over; they have no
            // recorded position.
            auto* played = dynamic_cast<CTrackBody*>(body);
            if (!played)
                continue;
            ++shown;
            // Turns the playback body's own GID into the one it had when it was recorded, which is
            // the key of the expected positions.
            const int32_t gid = bodies->findIdByObject(played->getGID());
            auto found = expected.find(gid);
            ASSERT_NE(found, expected.end()) << "tick " << tick << " body " << gid;
            // The tracker's pose of the tick, and what the body showed after
            // its step (from the tick after its creation).
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_NEAR(played->getTracker()->getPosition()[i], found->second[i], kPositionTolerance)
                    << "tick " << tick << " body " << gid << " axis " << i;
                if (tick > 1)
                    EXPECT_NEAR(played->getRenderRecord(false).m_State.m_Position[i], found->second[i],
                                kPositionTolerance)
                        << "tick " << tick << " body " << gid << " axis " << i;
            }
            ++compared;
        }
        EXPECT_EQ(shown, expected.size()) << "tick " << tick;
    };
    // Within a tick the playback has already been applied when the callback runs, so the world is
    // checked as the recording's callback saw it, apart from what that callback itself changed.
    runTo(player, kTicks, [&](uint32_t tick) {
        compare(tick);
        // The damage reached the track in the tick after it was done.
        EXPECT_NEAR(hangar->getDamageLevel(5), tick > 30 ? 153 / 255.0f : 0.0f, 1e-6f) << "tick " << tick;
        const MissionManagerSpace::SDBTreeRotations* poses = forest->getBlockTreeRot(0, 0, false);
        // Up to tick 20 the pose table must not exist at all; a table made too early fails even if
        // its angles are zero. From tick 21 a missing table is the failure.
        if (tick <= 20)
            EXPECT_EQ(poses, nullptr) << "tick " << tick;
        else if (poses)
        {
            EXPECT_EQ(poses->getAngle(7), 0x1234u);
            EXPECT_EQ(poses->getAngle(299), 0x80000001u);
            EXPECT_EQ(poses->getAngle(43), 0u);
        }
        else
            ADD_FAILURE() << "no tree poses at tick " << tick;
    });
    EXPECT_EQ(track.getTickCount(), static_cast<int32_t>(kTicks));
    // More comparisons than ticks means more than one body per tick on average. Without this, two
    // empty lists would agree with each other at every tick.
    EXPECT_GT(compared, kTicks);

    // At the end the playback pauses; a jump back rewinds, the frames
    // create the playback bodies anew and the world is as it was then.
    runPasses(player, 100);
    EXPECT_TRUE(player.isPaused());
    // The playback id has to be taken before the jump, because the jump empties the recorder's
    // list and the lookup would find nothing afterwards.
    const int32_t before = bodies->getPlaybackObjectId(bodies->findIdByObject(player.getObjectList()[0]->getGID()));
    player.seekPlayback(40);
    // The jump itself plays no frame: directly after it the track stands at tick 0 without
    // playback bodies. The passes below bring it forward to the target.
    EXPECT_EQ(track.getTickCount(), 0);
    EXPECT_EQ(bodies->getPlayTrackerCount(), 0u);
    EXPECT_EQ(player.getObjectByGID(before), nullptr);
    // One pass may play several ticks. The limit of ten keeps a playback that does not advance
    // from looping without end, and the ASSERT after it then reports the tick reached.
    for (int pass = 0; pass < 10 && track.getTickCount() < 40; ++pass)
        runPasses(player, 1);
    ASSERT_EQ(track.getTickCount(), 40);
    compare(40);
    // Tick 40 lies behind the damage of tick 30, so the replayed frames must have broken the part
    // again.
    EXPECT_NEAR(hangar->getDamageLevel(5), 153 / 255.0f, 1e-6f);
    // A jump is kept within the track.
    player.seekPlayback(1000);
    // The range ends one tick before the track's end: 1000 becomes 99. At the other end -5 becomes
    // 3, not 0.
    EXPECT_EQ(player.getSeekTarget(), static_cast<int32_t>(kTicks) - 1);
    player.seekPlayback(-5);
    EXPECT_EQ(player.getSeekTarget(), 3);
    stopMission(player);
    EXPECT_FALSE(track.isOpen());
}

namespace
{
// A mission tracker's state block read back as its parts.
struct SMissionBlock
{
    // In the block a message is three 32-bit words, then a 32-bit payload length and that many
    // bytes.
    struct SMessage
    {
        uint32_t kind, first, second;
        std::string payload;
    };
    struct SImage
    {
        int32_t id;
        std::string model;
        double position[3];
        float angles[3];
    };
    uint8_t flags = 0;
    std::vector<SMessage> messages;
    std::vector<std::tuple<int32_t, int16_t, int16_t>> staticDamage; // id, part, level x 32767
    std::vector<SImage> imagesMade;
    std::vector<int32_t> imagesGone;
    // The outer list has three entries when the group is present and none when it is not. Each
    // holds pairs of a static's id and its damaged parts, a part being its index and its level as
    // a byte.
    std::vector<std::vector<std::pair<int32_t, std::vector<std::pair<uint16_t, uint8_t>>>>> damage;
    std::vector<std::array<uint32_t, 3>> trees; // block, pose word, index
    float hours = -1;
    bool whole = false;
};

// Reads the groups one after another. They carry no names or lengths of their own; the first byte
// says which are present, so the order here must be the writer's. A group read wrongly shifts all
// that follow, which the final check of the length brings to light.
SMissionBlock parseMissionBlock(const CMemStream& stream)
{
    SMissionBlock out;
    const std::string data(reinterpret_cast<const char*>(stream.GetDataPointer()), stream.GetSize());
    size_t at = 0;
    // Little-endian fields; past the end they read as 0 and the block is
    // not whole.
    auto field = [&](size_t n) {
        // The position moves on past the end as well, which is what makes the block count as not
        // whole. Bytes are joined low first: 0x34, 0x12 gives 0x1234.
        uint32_t value = 0;
        for (size_t k = 0; k < n; ++k, ++at)
            if (at < data.size())
                value |= static_cast<uint32_t>(static_cast<uint8_t>(data[at])) << (8 * k);
        return value;
    };
    auto u8 = [&] { return field(1); };
    auto u16 = [&] { return field(2); };
    auto u32 = [&] { return field(4); };
    auto bytes = [&](size_t n) {
        // A text that reaches past the end is given back empty, but its length is still skipped,
        // so the block fails the whole check.
        const std::string text = at + n <= data.size() ? data.substr(at, n) : std::string();
        at += n;
        return text;
    };
    auto f64 = [&] {
        // The two halves are read in the order in which they are declared, low word first. As
        // arguments of one call their order would not be fixed.
        const uint64_t low = u32(), high = u32();
        const uint64_t bits = low | high << 32;
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    };
    out.flags = static_cast<uint8_t>(u8());
    if (out.flags & MISSION_MESSAGES)
        for (uint32_t n = u16(); n > 0; --n)
        {
            SMissionBlock::SMessage& message = out.messages.emplace_back();
            message.kind = u32();
            message.first = u32();
            message.second = u32();
            message.payload = bytes(u32());
        }
    if (out.flags & MISSION_STATIC_DAMAGE)
        for (uint32_t n = u16(); n > 0; --n)
        {
            // The id and the part are read in statements of their own because the order in which
            // arguments are evaluated is not fixed. The word between part and level is skipped.
            const auto id = static_cast<int32_t>(u32());
            const auto part = static_cast<int16_t>(u16());
            u16();
            out.staticDamage.emplace_back(id, part, static_cast<int16_t>(u16()));
        }
    if (out.flags & MISSION_DAMAGED_STATICS)
        for (int type = 0; type < 3; ++type)
        {
            auto& statics = out.damage.emplace_back();
            for (uint32_t n = u16(); n > 0; --n)
            {
                auto& item = statics.emplace_back();
                item.first = static_cast<int32_t>(u32());
                for (uint32_t m = u16(); m > 0; --m)
                {
                    const uint16_t part = static_cast<uint16_t>(u16());
                    item.second.emplace_back(part, static_cast<uint8_t>(u8()));
                }
            }
        }
    if (out.flags & MISSION_GROUND_IMAGES_MADE)
        for (uint32_t n = u16(); n > 0; --n)
        {
            SMissionBlock::SImage& image = out.imagesMade.emplace_back();
            image.id = static_cast<int32_t>(u32());
            // The model's name has a one-byte length, unlike a message's payload with its four.
            image.model = bytes(u8());
            for (double& v : image.position)
                v = f64();
            for (float& v : image.angles)
            {
                const uint32_t bits = u32();
                std::memcpy(&v, &bits, 4);
            }
        }
    if (out.flags & MISSION_GROUND_IMAGES_GONE)
        for (uint32_t n = u16(); n > 0; --n)
            out.imagesGone.push_back(static_cast<int32_t>(u32()));
    if (out.flags & MISSION_TREE_ROTATIONS)
        for (uint32_t n = u16(); n > 0; --n)
        {
            const uint32_t block = u32(), pose = u32();
            // The tree's index comes as two bytes, low one first: 290 is 34 and 1. The two bytes
            // after it are skipped.
            const uint32_t low = u8(), high = u8();
            u16();
            out.trees.push_back({block, pose, low | high << 8});
        }
    // The time has no flag and closes each block, so a block with flags 0 is still 5 bytes long:
    // the flags and the hours.
    const uint32_t bits = u32();
    std::memcpy(&out.hours, &bits, 4);
    // Equality catches both a block that ended too early and bytes left over behind the time.
    out.whole = at == data.size();
    return out;
}
} // namespace

TEST_F(ShippedMissionTest, MissionBlocksGiveTheDamageFirstAndOnChangeThenTheTreesThenTheTime)
{
    rectest::CTrackThread thread;
    ASSERT_TRUE(startMission(thread, "Missions/Quiet.mission", "Tracks/blocks.trk", 1));
    thread.toggleTrackRecording();
    CRecorderFactorySim& track = simulationTrack(thread);
    ASSERT_TRUE(track.isRecording());
    ASSERT_NE(thread.getMissionObject(), nullptr);
    // This tracker belongs to the test and writes into memory streams. No tick is run between the
    // steps, so each block shows what changed since the one before.
    CMissionTracker tracker(track.getRecorder(1), thread.getMissionObject()->getGID());
    tracker.attach(nullptr);
    writeWoods();
    loadWoods(thread);
    // The table is made before the first block but all its trees stand. The first step expects no
    // tree records from it: a table alone is not a change.
    MissionManagerSpace::SDBTreeRotations* trees = thread.getMissionManager()->getDBForest()->getBlockTreeRot(0, 0, true);
    ASSERT_NE(trees, nullptr);
    MissionManagerSpace::MDamageableStatic* hangar =
        MissionManagerSpace::asDamageableStatic(thread.getMissionManager()->getObjectByID(12));
    ASSERT_NE(hangar, nullptr);

    // One block each: what is changed before it and what it must then hold. The steps share one
    // tracker and one world, so their order matters; a quiet step is quiet because the step before
    // has already written its change.
    struct SStep
    {
        const char* what;
        int damagedPart;    // -1: none this step
        int tree;           // -1: none this step
        uint8_t flags;
        size_t damagedStatics;
        size_t treeRecords;
    };
    const SStep steps[] = {
        {"the first block lists the damage (none)", -1, -1, MISSION_DAMAGED_STATICS, 0, 0},
        {"nothing changed: only the time", -1, -1, 0, 0, 0},
        {"a part of the hangar broke", 5, -1, MISSION_DAMAGED_STATICS, 1, 0},
        {"a tree past 255 fell", -1, 290, MISSION_TREE_ROTATIONS, 0, 1},
        {"both: the damage comes before the trees", 100, 3, MISSION_DAMAGED_STATICS | MISSION_TREE_ROTATIONS, 1, 1},
        {"nothing changed again", -1, -1, 0, 0, 0},
    };
    for (const SStep& step : steps)
    {
        // Set on the static itself, the damage shows up in the table of damaged statics alone. The
        // separate list of single damages stays empty, as the expected flags say.
        if (step.damagedPart >= 0)
            hangar->setDamageLevel(step.damagedPart, 0.6f);
        if (step.tree >= 0)
            trees->setAngle(step.tree, 0x00010000u | static_cast<uint32_t>(step.tree));
        CMemStream stream;
        const int32_t written = tracker.writeState(stream);
        const SMissionBlock block = parseMissionBlock(stream);
        EXPECT_TRUE(block.whole) << step.what;
        EXPECT_EQ(block.flags, step.flags) << step.what;
        // The return value tells whether anything besides the time was written; it is 0 for a
        // quiet block although the stream is not empty.
        EXPECT_EQ(written != 0, step.flags != 0) << step.what;
        EXPECT_NEAR(block.hours, 7.0f, 1.0f) << step.what << ": the mission's time of day in hours";
        size_t statics = 0;
        for (const auto& type : block.damage)
            for (const auto& [id, items] : type)
            {
                ++statics;
                EXPECT_EQ(id, 12) << step.what;
                ASSERT_FALSE(items.empty()) << step.what;
                // The last pair is the one compared, so parts of the hangar broken in an earlier
                // step may stand before it, as when part 100 follows part 5.
                EXPECT_EQ(items.back().first, static_cast<uint16_t>(step.damagedPart)) << step.what << ": a 16-bit part index";
                EXPECT_EQ(items.back().second, 153) << step.what << ": trunc(0.6 x 255)";
            }
        EXPECT_EQ(statics, step.damagedStatics) << step.what;
        // This must stop the test on a mismatch, since the record is indexed below.
        ASSERT_EQ(block.trees.size(), step.treeRecords) << step.what;
        if (!block.trees.empty())
        {
            EXPECT_EQ(block.trees[0][0], 0u) << step.what << ": block (0, 0)";
            EXPECT_EQ(block.trees[0][2], static_cast<uint32_t>(step.tree)) << step.what;
            EXPECT_EQ(block.trees[0][1] & 0xFFFF, static_cast<uint32_t>(step.tree)) << step.what;
        }
    }
    stopMission(thread);
}

namespace
{
constexpr const char* kCrater = "graphics/effects/crater.mgm";

// Null when the thread's ground is of another class. placeCrater does not check, so the tests call
// writeTerrain before the mission starts.
CTerrainArray* terrainOf(CSimulationThread& thread)
{
    return dynamic_cast<CTerrainArray*>(thread.getTerrainArray());
}

// The mission's ground body, which keeps the explosions' ground images.
void writeTerrain()
{
    rectest::writeFile("LuaScripts/WorldObjects/Terrain.txt", "class_name = \"CTerrainArray\"\n");
}

// A point of the airfield's open ground, k times the marks' spacing apart.
void placeCrater(CSimulationThread& thread, int k)
{
    const double point[3] = {1500.0 + 10 * k, 0, 2600};
    terrainOf(thread)->addGroundImage(kCrater, point);
}
} // namespace

TEST_F(ShippedMissionTest, MissionBlocksCarryTheMessagesTheDamageTableAndTheGroundImages)
{
    writeTerrain();
    rectest::CTrackThread thread;
    ASSERT_TRUE(startMission(thread, "Missions/Quiet.mission", "Tracks/groups.trk", 1));
    auto* mission = dynamic_cast<CGameMission*>(thread.getMission());
    ASSERT_NE(mission, nullptr);
    ASSERT_NE(terrainOf(thread), nullptr);
    // The mission's messages are queued for a track only while one records.
    mission->sendMapObjects();
    // Filled before recording begins: sendMapObjects has just been called, yet the track's queue
    // must be empty. The same call after the toggle gives the first message of the block.
    std::vector<SStructMessage> queued;
    mission->getTrackMessages().PeekOutMessages(queued);
    EXPECT_TRUE(queued.empty());
    thread.toggleTrackRecording();
    CRecorderFactorySim& track = simulationTrack(thread);
    ASSERT_TRUE(track.isRecording());
    CMissionTracker tracker(track.getRecorder(1), thread.getMissionObject()->getGID());
    tracker.attach(nullptr);

    mission->sendMapObjects();
    const char payload[] = "hello";
    SStructMessage own;
    own.kind = 9999;
    own.param1 = 1;
    own.param2 = -2;
    // Without the closing zero: 6 - 1 = 5 bytes, the length that the payload is compared with.
    own.size = sizeof payload - 1;
    own.data = const_cast<char*>(payload);
    mission->getTrackMessages().PostOutMessage(own);
    // Damage done through the thread is written twice: as a single record with its level times
    // 32767, here 19660, and in the table of damaged statics. Both flags are expected below.
    ASSERT_TRUE(thread.setStaticDamage(12, 5, 0.6f));
    placeCrater(thread, 0);
    ASSERT_EQ(terrainOf(thread)->getGroundMarks().size(), 1u);
    // Kept for the end of the test, where the removal must name this id although the mark is then
    // no longer in the list.
    const int32_t first = terrainOf(thread)->getGroundMarks()[0];

    CMemStream stream;
    ASSERT_NE(tracker.writeState(stream), 0);
    SMissionBlock block = parseMissionBlock(stream);
    EXPECT_TRUE(block.whole);
    EXPECT_EQ(block.flags, MISSION_MESSAGES | MISSION_STATIC_DAMAGE | MISSION_DAMAGED_STATICS | MISSION_GROUND_IMAGES_MADE);
    ASSERT_EQ(block.messages.size(), 2u) << "both messages, in their order";
    EXPECT_EQ(block.messages[0].kind, 4u) << "the map objects";
    EXPECT_EQ(block.messages[1].kind, 9999u);
    EXPECT_EQ(block.messages[1].first, 1u);
    EXPECT_EQ(block.messages[1].second, static_cast<uint32_t>(-2));
    EXPECT_EQ(block.messages[1].payload, "hello");
    ASSERT_EQ(block.staticDamage.size(), 1u);
    EXPECT_EQ(block.staticDamage[0], std::make_tuple(12, int16_t{5}, static_cast<int16_t>(0.6f * 32767)));
    ASSERT_EQ(block.imagesMade.size(), 1u);
    EXPECT_EQ(block.imagesMade[0].id, first);
    EXPECT_EQ(block.imagesMade[0].model, kCrater);
    EXPECT_DOUBLE_EQ(block.imagesMade[0].position[0], 1500.0);
    EXPECT_DOUBLE_EQ(block.imagesMade[0].position[2], 2600.0);

    // Nothing new: only the time.
    CMemStream quiet;
    // What one block has carried is not written again: messages, damage and images all went with
    // the first.
    EXPECT_EQ(tracker.writeState(quiet), 0);
    EXPECT_EQ(parseMissionBlock(quiet).flags, 0);

    // A fifth crater takes the place of the first.
    for (int k = 1; k <= 4; ++k)
        placeCrater(thread, k);
    CMemStream five;
    // All four placements fall between two blocks, so the new craters and the loss of the first
    // are told together: four made and one gone.
    ASSERT_NE(tracker.writeState(five), 0);
    block = parseMissionBlock(five);
    EXPECT_EQ(block.flags, MISSION_GROUND_IMAGES_MADE | MISSION_GROUND_IMAGES_GONE);
    EXPECT_EQ(block.imagesMade.size(), 4u);
    EXPECT_EQ(block.imagesGone, std::vector<int32_t>{first});
    freeMessages(queued);
    stopMission(thread);
}

TEST_F(ShippedMissionTest, APlaybackHandsOnTheMessagesAndMakesAndRemovesTheGroundImages)
{
    writeTerrain();
    std::string trackName;
    int32_t madeAt40 = -1;
    // Both start at -1 and are set while recording. The mission's recorded GID is what its play
    // tracker is found by later.
    int32_t recordedMission = -1;
    {
        rectest::CTrackThread thread;
        ASSERT_TRUE(startMission(thread, "Missions/Quiet.mission", "Tracks/images.trk", 1));
        thread.toggleTrackRecording();
        trackName = simulationTrack(thread).getTrackName();
        auto* mission = dynamic_cast<CGameMission*>(thread.getMission());
        ASSERT_NE(mission, nullptr);
        recordedMission = mission->getGID();
        // The events lie ten ticks apart, so the playback can be sampled well between them and a
        // delay of a tick or two does not matter.
        runTo(thread, 60, [&](uint32_t tick) {
            if (tick == 30)
            {
                const char payload[] = "hello";
                SStructMessage own;
                own.kind = 9999;
                own.size = sizeof payload - 1;
                own.data = const_cast<char*>(payload);
                mission->getTrackMessages().PostOutMessage(own);
            }
            if (tick == 40)
            {
                placeCrater(thread, 0);
                madeAt40 = terrainOf(thread)->getGroundMarks().back();
            }
            if (tick == 50)
                for (int k = 1; k <= 4; ++k)
                    placeCrater(thread, k); // the first goes
        });
        stopMission(thread);
    }
    // Shows that the callback reached tick 40 and that a crater was really made; otherwise the
    // counts below would have nothing to prove.
    ASSERT_NE(madeAt40, -1);

    rectest::CTrackThread player;
    ASSERT_TRUE(startMission(player, "Missions/Quiet.mission", trackName.c_str(), 2));
    MissionManagerSpace::MissionManager& manager = *player.getMissionManager();
    // Counts the craters as mission objects, by type and by model name, so that ground images of
    // other models are left out. Empty slots are skipped.
    auto craters = [&] {
        int n = 0;
        for (int32_t i = 0; i < manager.getObjectCount(); ++i)
            if (const MissionManagerSpace::MissionObject* object = manager.getObjectByIndex(i);
                object && object->getType() == MISSION_GROUND_IMAGE_TYPE && object->getName() == kCrater)
                ++n;
        return n;
    };
    int messageTick = -1;
    // Slots 0 to 60; -1 marks a tick that was not visited and cannot be taken for a count of none.
    std::vector<int> cratersAt(61, -1);
    runTo(player, 60, [&](uint32_t tick) {
        std::vector<SStructMessage> out;
        player.getOutQueue().PeekOutMessages(out);
        // The size is compared before the bytes, so memcmp does not read past a shorter message.
        for (const SStructMessage& message : out)
            if (message.kind == 9999 && message.size == 5 && std::memcmp(message.data, "hello", 5) == 0)
                messageTick = static_cast<int>(tick);
        freeMessages(out);
        cratersAt[tick] = craters();
    });
    // The message was posted after the step of tick 30, so it cannot come before tick 31; one more
    // tick is allowed for its way through the queue.
    EXPECT_GT(messageTick, 30) << "the recorded message reaches the game";
    EXPECT_LE(messageTick, 32);
    EXPECT_EQ(cratersAt[39], 0);
    EXPECT_EQ(cratersAt[45], 1) << "the crater is made again";
    EXPECT_EQ(cratersAt[55], 4) << "the fifth took the first one's place";
    // The playback mission takes its craters with it when it ends.
    CRecorder* missions = simulationTrack(player).getRecorder(1);
    ASSERT_EQ(missions->getPlayTrackerCount(), 1u);
    // The play tracker is found by the GID of the recording, while its own id names the object of
    // this thread. The two must not be mixed.
    auto* tracker = dynamic_cast<CMissionTracker*>(missions->getPlayTracker(recordedMission));
    ASSERT_NE(tracker, nullptr);
    auto* playback = dynamic_cast<CTrackMission*>(player.getObjectByGID(tracker->getId()));
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(playback->getTracker(), tracker);
    EXPECT_EQ(tracker->getCreatedStatics().size(), 4u);
    // Called directly, before the mission stops. All four craters came from the track, so none may
    // be left in the mission afterwards.
    tracker->removeCreatedStatics();
    EXPECT_EQ(craters(), 0);
    stopMission(player);
}
