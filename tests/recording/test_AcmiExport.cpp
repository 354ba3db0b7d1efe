// The ACMI flight record beside a simulation track: the geographic and
// attitude mapping, the texts of values, the file's lines tick by tick, and
// a recorded run of the shipped mission read back as a viewer reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "AcmiReader.h"
#include "ballistics/BallisticsClasses.h"
#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchFactory.h"
#include "MissionLogSupport.h"
#include "MissionTrackSupport.h"
#include "TrackWorldSupport.h"
#include "base/CommonRecord.h"
#include "platform/mission/Mission.h"
#include "platform/settings/CommonSettings.h"
#include "recording/AcmiExport.h"
#include "simulation/GameMission.h"

using namespace SimulationSystem;
using rectest::fileLines;
using rectest::setIntSetting;

namespace
{
// Lower-case hexadecimal without prefix or padding, the form in which the flight record names its
// objects: 1025 becomes 401. The cast prints a negative id as its unsigned bits, at most eight
// digits, which fits the buffer.
std::string hexId(int32_t gid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<uint32_t>(gid));
    return text;
}
} // namespace

// Latitude follows x and longitude follows z, each interpolated between the corners. At x 75000 of
// 100000 and z 50000 of 200000 the point lies three quarters up and one quarter across, so 10 +
// 0.75 and 20 + 0.5 degrees. Points on both sides of the diagonal are tried, as well as the
// corners themselves.
TEST(AcmiGeography, GamePositionsMapOntoTheMapCornersAcrossTheDateLine)
{
    struct SCase
    {
        const char* what;
        // Where a pair of corners straddles 180 degrees the short way round counts: from 179 to
        // -179 is 2 degrees, not 358. At z 75000 of 100000 this gives 179 + 1.5 = 180.5, which is
        // written as -179.5.
        double corners[4][2]; // (latitude, longitude) of c0..c3
        double position[3];
        double latitude, longitude, altitude;
    };
    // c3 at the origin, c0 along x (size Y), c2 along z (size X).
    const SCase cases[] = {
        {"the origin is c3", {{11, 20}, {11, 22}, {10, 22}, {10, 20}}, {0, 0, 0}, 10, 20, 0},
        {"x at size Y is c0", {{11, 20}, {11, 22}, {10, 22}, {10, 20}}, {100000, 0, 0}, 11, 20, 0},
        {"both ends are c1", {{11, 20}, {11, 22}, {10, 22}, {10, 20}}, {100000, 0, 200000}, 11, 22, 0},
        {"z at size X is c2", {{11, 20}, {11, 22}, {10, 22}, {10, 20}}, {0, 0, 200000}, 10, 22, 0},
        {"below the diagonal", {{11, 20}, {11, 22}, {10, 22}, {10, 20}}, {75000, 0, 50000}, 10.75, 20.5, 0},
        {"above it", {{11, 20}, {11, 22}, {10, 22}, {10, 20}}, {25000, 0, 150000}, 10.25, 21.5, 0},
        {"altitude to the centimetre", {{11, 20}, {11, 22}, {10, 22}, {10, 20}}, {0, 123.456, 0}, 10, 20, 123.46},
        {"east across the date line", {{1, 179}, {1, -179}, {0, -179}, {0, 179}}, {50000, 0, 75000}, 0.5, -179.5, 0},
        {"west of it", {{1, 179}, {1, -179}, {0, -179}, {0, 179}}, {50000, 0, 25000}, 0.5, 179.5, 0},
        {"beyond 180 wraps", {{1, 179}, {1, -179}, {0, -179}, {0, 179}}, {75000, 0, 60000}, 0.75, -179.8, 0},
        {"a corner pair across it", {{0, -179}, {1, -179}, {1, 179}, {0, 179}}, {75000, 0, 0}, 0, -179.5, 0},
    };
    for (const SCase& c : cases)
    {
        MissionManagerSpace::DBLandscape land;
        // A second corner at longitude 22 marks the cases on the map of 200 by 100 km; the date
        // line cases use a square of 100 km.
        const bool wide = c.corners[1][1] == 22;
        ASSERT_TRUE(land.setMapGeography(c.corners, wide ? 200000 : 100000, 100000)) << c.what;
        const SAcmiGeo geo = acmiGeoPosition(land, c.position);
        EXPECT_NEAR(geo.latitude, c.latitude, 1e-9) << c.what;
        EXPECT_NEAR(geo.longitude, c.longitude, 1e-9) << c.what;
        EXPECT_NEAR(geo.altitude, c.altitude, 1e-9) << c.what;
    }
    MissionManagerSpace::DBLandscape land;
    const double corners[4][2] = {};
    // The refused call must also leave the object unchanged, which the size read back afterwards
    // shows.
    EXPECT_FALSE(land.setMapGeography(corners, 0, 100)) << "a map of no size is refused";
    EXPECT_DOUBLE_EQ(land.getMapSizeXMetric(), 100000) << "the default map stays";
}

TEST(AcmiGeography, AttitudesComeInDegreesToATenth)
{
    struct SCase
    {
        const char* what;
        float q[4];
        double roll, pitch, yaw;
    };
    // A rotation quaternion holds the sine and cosine of half the angle, so these pairs are for
    // 15, 10 and 22.5 degrees and turn the body by 30, 20 and 45. For the 90 degree turn both
    // values are the root of one half.
    const float s15 = std::sin(0.2617994f), c15 = std::cos(0.2617994f);
    const float s10 = std::sin(0.1745329f), c10 = std::cos(0.1745329f);
    const float s225 = std::sin(0.3926991f), c225 = std::cos(0.3926991f);
    const float h = std::sqrt(0.5f);
    const SCase cases[] = {
        {"level", {0, 0, 0, 1}, 0, 0, 0},
        {"turned 30 degrees", {0, s15, 0, c15}, 0, 0, 30},
        {"turned back 90", {0, -h, 0, h}, 0, 0, -90},
        {"nose 20 degrees up", {0, 0, -s10, c10}, 0, 20, 0},
        {"rolled 45 degrees", {-s225, 0, 0, c225}, 45, 0, 0},
    };
    for (const SCase& c : cases)
    {
        // No case expects 1, so a result the function failed to set would show up.
        double roll = 1, pitch = 1, yaw = 1;
        acmiAttitude(c.q, roll, pitch, yaw);
        // The inputs are floats, yet the tolerance is 1e-9: it can be this tight because the
        // angles come back rounded to a tenth of a degree.
        EXPECT_NEAR(roll, c.roll, 1e-9) << c.what;
        EXPECT_NEAR(pitch, c.pitch, 1e-9) << c.what;
        EXPECT_NEAR(yaw, c.yaw, 1e-9) << c.what;
    }
}

TEST(AcmiText, ChangedValuesTagsColoursAndEscapes)
{
    // The second argument counts significant digits, not decimals: 123456.789012345 with 11 keeps
    // six digits before the point and five after it. Trailing zeros go, and a negative zero loses
    // its sign.
    EXPECT_EQ(acmiNumber(20.5, 11), "20.5");
    EXPECT_EQ(acmiNumber(123456.789012345, 11), "123456.78901");
    EXPECT_EQ(acmiNumber(-0.0, 11), "0");
    EXPECT_EQ(acmiNumber(359.94, 4), "359.9");
    // The three coordinates get 11 digits, the three angles 4.
    const int digits[6] = {11, 11, 11, 4, 4, 4};
    const double last[6] = {20, 10, 50, 0, 0, 90};
    const double same[6] = {20, 10, 50, 0, 0, 90};
    const double moved[6] = {20.5, 10, 51.25, 0, -12.5, 90};
    // A value that has not changed leaves its place empty, but the bars between places stay, so a
    // reader can still count: six values give five bars even when nothing moved.
    EXPECT_EQ(acmiTransform(same, last, digits, 6), "|||||");
    EXPECT_EQ(acmiTransform(moved, last, digits, 6), "20.5||51.25||-12.5|");
    // With a count of 3 the angles are left out together with their bars.
    EXPECT_EQ(acmiTransform(moved, last, digits, 3), "20.5||51.25");

    EXPECT_STREQ(acmiTypeTag(GOT_PLANE), "Air+FixedWing");
    EXPECT_STREQ(acmiTypeTag(GOT_PARACHUTE), "Air+Parachutist");
    EXPECT_STREQ(acmiTypeTag(GOT_AIRFIELD), "Ground+Static+Building+Aerodrome");
    EXPECT_STREQ(acmiTypeTag(GOT_SHIP), "Sea+Watercraft");
    EXPECT_STREQ(acmiTypeTag(GOT_SUBMARINE), "Sea+Watercraft") << "a submarine is a ship of the sea too";
    // A null tag marks a type the export does not show; the mission test below skips bodies by the
    // same sign.
    EXPECT_EQ(acmiTypeTag(GOT_MISSION), nullptr);
    EXPECT_STREQ(acmiHandlerTag("CBatchBallistics"), "Projectile+Shell");
    EXPECT_STREQ(acmiHandlerTag("CBatchExplosion"), "Explosion");
    EXPECT_EQ(acmiHandlerTag("CTrackHandler"), nullptr);
    // Odd and even coalitions from 1 to 4 alternate between red and blue. The values tried outside
    // that range, -1 and 5 as well as 0, come out green.
    const std::pair<int32_t, const char*> colours[] = {{0, "Green"}, {1, "Red"},   {2, "Blue"},
                                                       {3, "Red"},   {4, "Blue"}, {5, "Green"}, {-1, "Green"}};
    for (const auto& [index, colour] : colours)
        EXPECT_STREQ(acmiColour(index), colour) << index;

    // Comma, newline and backslash get a backslash in front, a carriage return is dropped, and an
    // equals sign stays as it is, since a property's name ends at the first one.
    const std::pair<const char*, const char*> escapes[] = {
        {"Hans Meier", "Hans Meier"},
        {"Red, 1,Type=Sea+Watercraft", "Red\\, 1\\,Type=Sea+Watercraft"},
        {"two\nlines", "two\\\nlines"},
        {"dos\r\nline", "dos\\\nline"},
        {"back\\", "back\\\\"},
    };
    for (const auto& [raw, escaped] : escapes)
    {
        EXPECT_EQ(acmiEscape(raw), escaped) << raw;
        // A reader gets the text back as one value.
        const std::vector<std::string> fields = rectest::acmiFields("Name=" + acmiEscape(raw) + ",Color=Red");
        // Two fields, no more: an unescaped comma in the name would have split it and pushed the
        // colour further back.
        ASSERT_EQ(fields.size(), 2u) << raw;
        std::string expected = raw;
        // The one loss in the round trip is the carriage return, so it is taken out of the
        // expected text as well.
        expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
        EXPECT_EQ(fields[0], "Name=" + expected);
    }
    // Just the last extension is replaced, so a name with a dot inside keeps it; a name without an
    // extension gets one added.
    EXPECT_EQ(CRecorderFactorySimTac::acmiPathOf("tracks/a.b.trk"), "tracks/a.b.acmi");
    EXPECT_EQ(CRecorderFactorySimTac::acmiPathOf("track"), "track.acmi");
}

namespace
{
class AcmiTracks : public rectest::TrackWorldTest
{
protected:
    void SetUp() override
    {
        setIntSetting("track_record\\TacviewRecord", 1);
        TrackWorldTest::SetUp();
    }
    // The cast to a reference throws if the track is of another class, so a wrong factory fails
    // the test at once instead of passing a null pointer on.
    CRecorderFactorySimTac& track() { return dynamic_cast<CRecorderFactorySimTac&>(*m_track); }

    CSettingsScope m_settings; // outlives the thread the base class ends in TearDown
};

// The started mission's track, recording from now on.
CRecorderFactorySimTac& startRecording(rectest::CTrackThread& thread)
{
    // The mission must have been started before this, with a track path given, as the recording
    // takes its file name from there.
    thread.toggleTrackRecording();
    return dynamic_cast<CRecorderFactorySimTac&>(
        static_cast<CSimulationRecorders*>(thread.getRecorderSet())->getSimulationTrack());
}
} // namespace

TEST_F(AcmiTracks, NoFileWithoutTheSetting)
{
    // Switched off after the fixture has built its track but before the track is opened, so it is
    // the value at this point that has to keep the file away.
    setIntSetting("track_record\\TacviewRecord", 0);
    ASSERT_TRUE(m_track->openTrack(trackPath("quiet.trk"), true));
    recordTick();
    EXPECT_FALSE(track().isAcmiOpen());
    m_track->closeTrack();
    EXPECT_FALSE(std::filesystem::exists(trackPath("quiet.acmi")));
    EXPECT_TRUE(std::filesystem::exists(trackPath("quiet.trk")));
}

// Tick n is written as time (n - 1) * 0.02, and bodies get their lines on every tenth tick from
// the first: ticks 1, 11, 21 and 31 are the times 0.00, 0.20, 0.40 and 0.60. A removal does not
// wait for the next of these and gets a time line of its own.
TEST_F(AcmiTracks, BodiesGetTheirLinesOnTheTimeLinesAndRemovalsAtOnce)
{
    rectest::CPosedBody* parked = addBody(1000, 50, 2000);
    ASSERT_NE(parked, nullptr);
    // This title counts as none: the expected name below has nothing added, while the second
    // body's title is appended after a dash.
    parked->setTitle("noname");
    ASSERT_TRUE(m_track->openTrack(trackPath("a.b.trk"), true));
    ASSERT_TRUE(track().isAcmiOpen());
    rectest::CPosedBody* later = nullptr;
    rectest::CPosedBody* leaving = nullptr;
    std::string leavingId, leavingName; // the body goes with its removal
    for (int tick = 1; tick <= 40; ++tick)
    {
        if (tick == 5)
        {
            // Added before tick 5 is recorded, so its first line comes with the next due tick, 11.
            later = addBody(0, 10, 0);
            ASSERT_NE(later, nullptr);
            later->setTitle("Red, 1");
        }
        if (tick == 15)
        {
            leaving = addBody(500, 100, 500);
            ASSERT_NE(leaving, nullptr);
            leavingId = hexId(leaving->getGID());
            leavingName = leaving->getName().c_str();
        }
        if (tick == 28)
        {
            // The removal happens between two ticks and carries the time of the last one recorded,
            // 27, hence 0.52 in the file.
            m_pThread->removeObject(leaving);
            m_pThread->rebuildRegistry();
        }
        // Raised before the tick is recorded: at tick 21 the height is 10 + 1 * 0.5 = 10.5, at
        // tick 31 it is 10 + 11 * 0.5 = 15.5.
        if (tick > 20 && later)
            later->position[1] = 10 + (tick - 20) * 0.5; // climbs
        recordTick();
    }
    // The two remaining bodies are still alive when the track closes and get no removal line, so
    // the expected file ends with the last climb.
    m_track->closeTrack();
    ASSERT_TRUE(std::filesystem::exists(trackPath("a.b.acmi")));
    const std::string parkedId = hexId(parked->getGID()), laterId = hexId(later->getGID());
    // Longitude comes before latitude in T, so z 2000 is the first value and x 1000 the second.
    // The first line of a body gives every value in full with its name, type and colour; later
    // ones leave out what stayed the same, and at 0.60 the parked body has no line at all.
    const std::vector<std::string> expected = {
        "FileType=text/acmi/tacview",
        "FileVersion=2.1",
        "0,ReferenceTime=0-00-00T00:00:00Z",
        "0,RecordingTime=0-00-00T00:00:00Z", // without a mission the header holds no dates
        "0,DataRecorder=PELLION Drovane",
        "0,DataSource=PELLION Drovane",
        "#0.00",
        "#0.20",
        parkedId + ",T=0.018000000|0.009000000|50.000000000|0.0|0.0|0.0,AGL=50.00,Name=" +
            parked->getName().c_str() + ",Type=Air+FixedWing,Coalition=Neutral,Color=Green",
        laterId + ",T=0.000000000|0.000000000|10.000000000|0.0|0.0|0.0,AGL=10.00,Name=" + later->getName().c_str() +
            " - Red\\, 1,Type=Air+FixedWing,Coalition=Neutral,Color=Green",
        "#0.40",
        parkedId + ",T=0.018|0.009|50|||,AGL=50.00",
        laterId + ",T=||10.5|||,AGL=10.50",
        leavingId + ",T=0.004500000|0.004500000|100.000000000|0.0|0.0|0.0,AGL=100.00,Name=" +
            leavingName + ",Type=Air+FixedWing,Coalition=Neutral,Color=Green",
        "#0.52",
        "-" + leavingId,
        "#0.60",
        laterId + ",T=||15.5|||,AGL=15.50",
    };
    EXPECT_EQ(fileLines(trackPath("a.b.acmi")), expected);
    const rectest::SAcmiRecord read = rectest::readAcmi(rectest::readFile(trackPath("a.b.acmi")));
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(read.errors.empty()) << read.errors.front();
}

// Kills, take-offs and landings of the mission's log are events of the
// objects the file shows, on the tick they come; a removal alone says
// nothing of how an object ended.
TEST_F(AcmiTracks, KillsTakeOffsAndLandingsAreEventsOfTheObjectsTheFileShows)
{
    rectest::CPosedBody* fighter = addBody(1000, 50, 2000);
    rectest::CPosedBody* bomber = addBody(0, 10, 0);
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(bomber, nullptr);
    ASSERT_TRUE(m_track->openTrack(trackPath("events.trk"), true));
    const std::string fighterId = hexId(fighter->getGID()), bomberId = hexId(bomber->getGID());
    for (int tick = 1; tick <= 30; ++tick)
    {
        // Both bodies get their first line at tick 11. An event that comes before then has no
        // object to refer to in the file and is dropped.
        if (tick == 1)
            track().noteMissionEvent(rectest::killEvent(fighter->getGID(), bomber->getGID())); // not shown yet
        // Noted before tick 13 is recorded, so it carries the time of tick 12, 0.22. In the same
        // way the kill at 17 is written at 0.30 and the landing at 25 at 0.46.
        if (tick == 13)
            track().noteMissionEvent(rectest::positionEvent(MLOG_TAKEOFF, fighter->getGID(), 0, 0, 0));
        if (tick == 17)
        {
            track().noteMissionEvent(rectest::killEvent(fighter->getGID(), bomber->getGID()));
            track().noteMissionEvent(rectest::killEvent(fighter->getGID(), 0x7fff)); // no such object
            track().noteMissionEvent(rectest::hitEvent(fighter->getGID(), bomber->getGID())); // no event of its own
        }
        if (tick == 18)
        {
            // The removal comes one pass after the kill and gets its own time, 0.32; the file says
            // Destroyed because of the kill event and not because the body vanished.
            m_pThread->removeObject(bomber);
            m_pThread->rebuildRegistry();
        }
        if (tick == 25)
        {
            track().noteMissionEvent(rectest::killEvent(fighter->getGID(), 0)); // gone: no event
            track().noteMissionEvent(rectest::positionEvent(MLOG_LANDING, fighter->getGID(), 0, 0, 0));
        }
        recordTick();
    }
    m_track->closeTrack();
    std::vector<std::string> events;
    // rfind with position 0 tests for a prefix. Time lines, events and removals are kept, while
    // the header and the bodies' own lines, which other tests check, are left out.
    for (const std::string& line : fileLines(trackPath("events.acmi")))
        if (line.rfind("#", 0) == 0 || line.rfind("0,Event=", 0) == 0 || line.rfind("-", 0) == 0)
            events.push_back(line);
    const std::vector<std::string> expected = {
        // On the tick each comes, between the time lines of every tenth.
        "#0.00", "#0.20", "#0.22", "0,Event=TakenOff|" + fighterId + "|",
        "#0.30", "0,Event=Destroyed|" + bomberId + "|", "#0.32", "-" + bomberId,
        "#0.40", "#0.46", "0,Event=Landed|" + fighterId + "|",
    };
    EXPECT_EQ(events, expected);
    const rectest::SAcmiRecord read = rectest::readAcmi(rectest::readFile(trackPath("events.acmi")));
    EXPECT_TRUE(read.errors.empty()) << read.errors.front();
}

namespace
{
constexpr const char* kBlastA = "LuaScripts/WorldObjects/Explosions/BlastA.txt";
constexpr const char* kBlastB = "LuaScripts/WorldObjects/Explosions/BlastB.txt";
constexpr const char* kPuff = "LuaScripts/WorldObjects/Explosions/Puff.txt";

// Adds a batch factory and three kinds of explosion to the scratch world. Two of them are alike
// except for their paths, so each gets a handler of its own and equal item numbers must still lead
// to different ids.
class AcmiHandlerTracks : public AcmiTracks
{
protected:
    void SetUp() override
    {
        // The class names in the files written below can be resolved only once these classes are
        // registered, so this comes before any object is created from them.
        registerBallisticsClasses();
        AcmiTracks::SetUp();
        std::filesystem::create_directories(m_folder / "LuaScripts/WorldObjects/Explosions");
        std::ofstream(m_folder / "LuaScripts/WorldObjects/BatchFactory.txt") << "class_name = \"CBatchFactory\"\n";
        // The comma in the name is there to be escaped in the file, where it would otherwise end
        // the property.
        for (const char* path : {kBlastA, kBlastB})
            std::ofstream(m_folder / path) << "class_name = CBatchExplosion\nobject_name = \"Burst, large\"\n"
                                           << "Radius = 8\nLiveTime = 0.3\n";
        std::ofstream(m_folder / kPuff) << "class_name = CBatchExplosion\nLiveTime = 0.3\n"; // no radius
        m_pThread->createObjectFactory();
        ASSERT_NE(m_pThread->createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
        // The new object enters the registry here, before the thread is asked for its batch
        // factory.
        m_pThread->rebuildRegistry();
        m_batches = dynamic_cast<CBatchFactory*>(m_pThread->getBatchFactory());
        ASSERT_NE(m_batches, nullptr);
    }
    // A burst at the point; its id as the ACMI file names it.
    std::string burst(const char* path, double x, double y, double z)
    {
        // The size passed has to be that of the type the result is cast to, as the call itself
        // knows only bytes.
        auto* item = static_cast<SBatchExplosionItem*>(m_pThread->createBatchItem(path, sizeof(SBatchExplosionItem)));
        if (!item)
            return {};
        item->m_Header.m_Position[0] = x;
        item->m_Header.m_Position[1] = y;
        item->m_Header.m_Position[2] = z;
        CBatchHandler* handler = m_batches->getHandlerByName(path);
        // The id is built from the place of the last item, taken to be the burst just made, so it
        // has to be read before another is created from the same path. An empty string reports a
        // failure.
        return handler ? hexId(handler->makeGlobalId(handler->getItemCount() - 1)) : std::string();
    }

    CBatchFactory* m_batches = nullptr;
};
} // namespace

TEST_F(AcmiHandlerTracks, BurstsAreNamedByTheirGlobalIdsOnTheirOwnTickAndRemovedWhenTheyEnd)
{
    ASSERT_TRUE(m_track->openTrack(trackPath("bursts.trk"), true));
    std::string first, second;
    for (int tick = 1; tick <= 30; ++tick)
    {
        if (tick == 3)
        {
            // Both bursts are the first item of their handler and stand at the same point, so
            // nothing but the handler's part of the id tells them apart.
            first = burst(kBlastA, 1000, 5, 2000);
            second = burst(kBlastB, 1000, 5, 2000);
            EXPECT_FALSE(burst(kPuff, 0, 0, 0).empty()) << "a burst without a radius is made, not exported";
        }
        recordTick();
    }
    m_track->closeTrack();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second) << "two handlers' first items are two objects";
    const std::vector<std::string> got = fileLines(trackPath("bursts.acmi"));
    // Six lines of header are skipped below; without this check a shorter file would put the start
    // of the range past its end.
    ASSERT_GE(got.size(), 6u);
    const std::vector<std::string> body(got.begin() + 6, got.end());
    // Bursts have a position and no attitude, so T stops after the altitude. The first two values
    // come from z 2000 and x 1000, as for bodies.
    const std::string t = ",T=0.018|0.009|5";
    // New at tick 3; the due tick 11 has its time line and nothing more, as
    // the bursts stay where they are; after 15 ticks they end, at once.
    const std::vector<std::string> expected = {
        "#0.04",
        first + t + ",Type=Explosion,Name=Burst\\, large",
        second + t + ",Type=Explosion,Name=Burst\\, large",
        "#0.20",
        "#0.34",
        "-" + first,
        "-" + second,
    };
    // A life of 0.3 s is 15 steps of 0.02 s, so bursts made at tick 3 end at tick 18, time 0.34.
    // The due ticks 1 and 21 have no time line, as no burst exists then.
    EXPECT_EQ(body, expected);
    const rectest::SAcmiRecord read = rectest::readAcmi(rectest::readFile(trackPath("bursts.acmi")));
    EXPECT_TRUE(read.errors.empty()) << read.errors.front();
}

using rectest::ShippedMissionTest;

TEST_F(ShippedMissionTest, ARecordedRunOfTheShippedMissionLeavesAFlightRecordAndAMissionLog)
{
    CSettingsScope settings; // outlives the thread
    setIntSetting("track_record\\TacviewRecord", 1);
    setIntSetting("system\\mission_text_log", 1);
    setIntSetting("system\\keep_binary_log", 1);
    std::string acmiPath;
    int32_t ticks = 0;
    std::map<uint32_t, std::string> names;
    std::map<uint32_t, std::string> colours; // by the forces' colour rule, mode 0
    {
        rectest::CTrackThread thread;
        // The inner block ends the thread before the files are read, so what is checked afterwards
        // is what a finished run leaves on disk.
        ASSERT_TRUE(startMission(thread, "Missions/Quiet.mission", "Tracks/quiet.trk", 1));
        CRecorderFactorySimTac& track = startRecording(thread);
        ASSERT_TRUE(track.isAcmiOpen());
        acmiPath = CRecorderFactorySimTac::acmiPathOf(track.getTrackName());
        // The track is not recorded under the name asked for: a two-digit number is added, and the
        // flight record follows the track's name.
        EXPECT_EQ(acmiPath, "Tracks/quiet00.acmi");
        runTo(thread, 120);
        // The track's own count is used for the times below, not the thread's, because the
        // recording was switched on after the mission had started.
        ticks = track.getTickCount();
        // The names the export gives: the player's craft with his name,
        // titled ones with their titles.
        auto* mission = dynamic_cast<CGameMission*>(thread.getMission());
        ASSERT_NE(mission, nullptr);
        for (CPhysicsBody* body : thread.getObjectList())
        {
            // Types without a tag and bodies attached to a parent are left out, so no line of
            // their own is demanded for them.
            if (!acmiTypeTag(body->getType()) || body->getParent())
                continue;
            std::string name = body->getName().c_str();
            // Players are looked up by the low ten bits of the id: 0x1405 asks for 5.
            const SPlayerRecord* player = thread.findPlayerOf(static_cast<int16_t>(body->getGID() & 0x3FF));
            const std::string title = body->getTitle().c_str();
            // The player's name wins over a title. It sits in an array of fixed size, and strnlen
            // stops at its end even if no zero byte follows.
            if ((body->getInfoFlags() & 1) && player && player->name[0])
                name += " - " + std::string(player->name, ::strnlen(player->name, sizeof player->name));
            else if (!title.empty() && title != "noname" && title != "NOICON")
                name += " - " + title;
            names[static_cast<uint32_t>(body->getGID())] = name;
            const int32_t local = mission->getLocalCoalition();
            const int32_t coalition = thread.getMissionManager()->getMission()->getMissionCountryCoalition(
                static_cast<int16_t>(body->getAttr().m_CountryID));
            // Colours are seen from the player's side: his own coalition is blue and whatever
            // differs from it is red, neutral countries included. With no side taken everything
            // would be green, which is why the check after the loop wants one.
            colours[static_cast<uint32_t>(body->getGID())] = local == 0 ? "Green" : coalition == local ? "Blue" : "Red";
        }
        EXPECT_NE(mission->getLocalCoalition(), 0) << "the player has taken his side";
        // Stopped while the thread still lives, as the reference to the track belongs to it and is
        // asked once more below.
        stopMission(thread);
        EXPECT_FALSE(track.isAcmiOpen()) << "the file closes with the track";
    }
    const rectest::SAcmiRecord acmi = rectest::readAcmi(rectest::readFile(acmiPath));
    EXPECT_TRUE(acmi.errors.empty()) << acmi.errors.size() << " faults, the first: " << acmi.errors.front();
    ASSERT_GE(acmi.lines.size(), 6u);
    EXPECT_EQ(acmi.lines[2], "0,ReferenceTime=1942-06-15T07:30:00Z");
    // This is the time of the run itself, so just its form can be checked, unlike the mission's
    // date above.
    EXPECT_TRUE(std::regex_match(acmi.lines[3], std::regex(R"(0,RecordingTime=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << acmi.lines[3];
    // Ticks 1, 11, 21 and so on, then the close's removals at the last tick;
    // between them the tick of the mission log's first flight check, which
    // logs the two twins, in the air from the start, as taken off.
    const size_t due = static_cast<size_t>((ticks + 9) / 10);
    std::vector<double> grid;
    for (double time : acmi.times)
        if (std::lround(time / 0.02) % 10 == 0)
            grid.push_back(time);
    ASSERT_EQ(grid.size(), due);
    for (size_t k = 0; k < due; ++k)
        EXPECT_NEAR(grid[k], 0.2 * static_cast<double>(k), 1e-9) << k;
    // The removals at the close stand at the last recorded tick: 120 ticks end at 119 * 0.02 =
    // 2.38.
    EXPECT_NEAR(acmi.times.back(), (ticks - 1) * 0.02, 1e-9);
    std::set<uint32_t> takenOff;
    // The prefix is 17 characters long and one more, the closing bar, is cut from the end: in a
    // line of 21 characters the three from position 17 on are the id. The set counts an aircraft
    // once even if it were logged twice.
    for (const std::string& line : acmi.lines)
        if (uint32_t id = 0; line.rfind("0,Event=TakenOff|", 0) == 0 && rectest::acmiHexId(line.substr(17, line.size() - 18), id))
            takenOff.insert(id);
    EXPECT_EQ(takenOff.size(), 2u) << "the two twins";
    // Besides the regular time lines there is one for the close and one shared by both take-offs;
    // if they fell on different ticks the count would be one higher.
    EXPECT_EQ(acmi.times.size(), due + 1 + (takenOff.empty() ? 0 : 1)) << "both in the same tick";
    for (uint32_t id : takenOff)
        EXPECT_EQ(acmi.objects.count(id) ? acmi.objects.at(id).properties.at("Type") : "", "Air+FixedWing");
    EXPECT_EQ(acmi.removed.size(), acmi.objects.size()) << "every object leaves with the mission";
    int aircraft = 0;
    for (const auto& [id, object] : acmi.objects)
        if (object.properties.count("Type") && object.properties.at("Type") == "Air+FixedWing")
        {
            ++aircraft;
            EXPECT_EQ(object.firstTime, 0.2) << "bodies older than a tick appear at the second time line";
            EXPECT_EQ(object.properties.at("Coalition") == "Allies" || object.properties.at("Coalition") == "Axis", true);
        }
    EXPECT_EQ(aircraft, 3) << "the player's trainer and the two twins";
    for (const auto& [id, name] : names)
    {
        // Checked first because at() throws for a missing id, which would hide the name of the
        // body concerned.
        ASSERT_TRUE(acmi.objects.count(id)) << name;
        EXPECT_EQ(acmi.objects.at(id).properties.at("Name"), name);
        EXPECT_EQ(acmi.objects.at(id).properties.at("Color"), colours.at(id)) << name;
    }

    // The mission's end wrote its last log part: text and binary.
    std::vector<std::filesystem::path> parts;
    // The log parts are looked for in the working directory, where the mission's end leaves them.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("missionReport(", 0) == 0)
            parts.push_back(entry.path());
    // A directory is listed in no particular order. The two names differ in their extension alone,
    // so sorting puts the binary part first and the text second.
    std::sort(parts.begin(), parts.end());
    std::string partNames;
    for (const auto& part : parts)
        partNames += " " + part.filename().string();
    ASSERT_EQ(parts.size(), 2u) << partNames;
    EXPECT_EQ(parts[0].extension(), ".mlg");
    EXPECT_EQ(parts[1].extension(), ".txt");
    // The stamp is the time of writing and differs from run to run; the number in the second
    // brackets is that of the part, here the first.
    EXPECT_TRUE(std::regex_match(parts[1].filename().string(),
                                 std::regex(R"(missionReport\(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\)\[0\]\.txt)")))
        << parts[1];
    const std::vector<std::string> log = rectest::fileLines(parts[1]);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "T:0 AType:15 VER:17");
    EXPECT_TRUE(std::regex_match(log.back(), std::regex(R"(T:\d+ AType:7 )"))) << log.back();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) { return line.find(" AType:9 ") != std::string::npos; }))
        << "the airfield's state";
    bool wellFormed = true;
    const std::string binary = rectest::readFile(parts[0]);
    size_t at = 0, records = 0;
    // Walks the binary log record by record: seven bytes of head, the data, then a newline. Bytes
    // 5 and 6 of the head hold the length of the data, low byte first, so a record with 20 bytes
    // of data takes 28 and has its newline at offset 27.
    while (at + 7 <= binary.size() && wellFormed)
    {
        const size_t length = static_cast<uint8_t>(binary[at + 5]) | static_cast<uint8_t>(binary[at + 6]) << 8;
        // The end is compared with the file's size before the newline is looked at, so a false
        // length ends the walk instead of reading past the data.
        wellFormed = at + 8 + length <= binary.size() && binary[at + 7 + length] == '\n';
        at += 8 + length;
        ++records;
    }
    // Bytes left over after the last full record also fail here.
    EXPECT_TRUE(wellFormed && at == binary.size());
    // Text and binary are written from the same events, so their counts must agree; as the text
    // has at least two lines, an empty binary file cannot pass.
    EXPECT_EQ(records, log.size()) << "one record per line";
}

TEST_F(ShippedMissionTest, TheHarbourExportShowsTheCoasterAndTheSubmarine)
{
    CSettingsScope settings; // outlives the thread
    setIntSetting("track_record\\TacviewRecord", 1);
    std::string acmiPath;
    std::map<uint32_t, std::string> ships; // by id: the name the export gives
    {
        rectest::CTrackThread thread;
        ASSERT_TRUE(startMission(thread, "Missions/Harbour.mission", "Tracks/harbour.trk", 1));
        CRecorderFactorySimTac& track = startRecording(thread);
        ASSERT_TRUE(track.isAcmiOpen());
        acmiPath = CRecorderFactorySimTac::acmiPathOf(track.getTrackName());
        // Long enough to pass recorded tick 11, the second time line, where bodies present from
        // the start get their first line.
        runTo(thread, 20);
        // Parts attached to a ship are passed over, so the count below is one for each vessel.
        for (CPhysicsBody* body : thread.getObjectList())
            if (!body->getParent() && (body->getType() == GOT_SHIP || body->getType() == GOT_SUBMARINE))
                ships[static_cast<uint32_t>(body->getGID())] = body->getName().c_str();
        stopMission(thread);
    }
    // Checked before the export is read: with an empty map the loop below would test nothing and
    // pass.
    ASSERT_EQ(ships.size(), 2u) << "the coaster and the submarine are in the mission";
    const rectest::SAcmiRecord acmi = rectest::readAcmi(rectest::readFile(acmiPath));
    EXPECT_TRUE(acmi.errors.empty()) << acmi.errors.size() << " faults, the first: " << acmi.errors.front();
    for (const auto& [id, name] : ships)
    {
        ASSERT_TRUE(acmi.objects.count(id)) << name << " is in the export";
        // Both vessels share one tag, so a submarine is told from a ship by its name and not by
        // its type.
        EXPECT_EQ(acmi.objects.at(id).properties.at("Type"), "Sea+Watercraft") << name;
    }
}
