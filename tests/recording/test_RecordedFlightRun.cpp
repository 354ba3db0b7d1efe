// A flight recorded from the command line of the game executable and
// played back: the track holds the flight from its start, the ACMI file
// beside it reads as an ACMI 2.1 record (tests/recording/AcmiReader.h, a
// reader of the test's own), the game plays the track to its end and goes
// back to the main menu, and the track's playback puts every body where
// the flight record saw it.
#include "AcmiReader.h"
#include "MissionTrackSupport.h"
#include "TrackTestDoubles.h"
#include "tests/support/GameRun.h"

#include "platform/mission/Mission.h"
#include "recording/AcmiExport.h"
#include "recording/PhysicsTracker.h"
#include "recording/RecorderFactorySim.h"
#include "recording/TrackBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

using namespace SimulationSystem;
using namespace std::chrono_literals;

namespace
{
// One object's place at one time line of an ACMI record.
struct SPlace
{
    double longitude;
    double latitude;
    double altitude;
};

// Every object's place at every tenth tick's time line from its first on,
// the values a line leaves out carried over from the object's last line.
// The time lines between them (a removal, a burst, a mission event) carry
// only what happened then, not the places.
std::map<uint32_t, std::map<int32_t, SPlace>> placesByTick(const rectest::SAcmiRecord& acmi)
{
    std::map<uint32_t, std::map<int32_t, SPlace>> out;
    std::map<uint32_t, SPlace> last;
    int32_t tick = -1;
    auto close = [&] {
        if (tick >= 0 && (tick - 1) % ACMI_TIME_LINE_TICKS == 0)
            for (const auto& [id, place] : last)
                out[id][tick] = place;
    };
    for (size_t n = 2; n < acmi.lines.size(); ++n)
    {
        const std::string& line = acmi.lines[n];
        if (line.empty() || line.rfind("0,", 0) == 0)
            continue;
        if (line[0] == '#')
        {
            close();
            // A time line is (tick - 1) x 0.02 s.
            tick = static_cast<int32_t>(std::lround(std::strtod(line.c_str() + 1, nullptr) / 0.02)) + 1;
            continue;
        }
        uint32_t id = 0;
        if (line[0] == '-')
        {
            if (rectest::acmiHexId(line.substr(1), id))
                last.erase(id);
            continue;
        }
        const std::vector<std::string> fields = rectest::acmiFields(line);
        if (!rectest::acmiHexId(fields[0], id))
            continue;
        for (const std::string& field : fields)
        {
            if (field.rfind("T=", 0) != 0)
                continue;
            SPlace& place = last[id];
            double* values[3] = {&place.longitude, &place.latitude, &place.altitude};
            size_t at = 2;
            for (int i = 0; i < 3; ++i)
            {
                const size_t bar = field.find('|', at);
                const std::string value = field.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
                if (!value.empty())
                    *values[i] = std::strtod(value.c_str(), nullptr);
                at = bar == std::string::npos ? field.size() : bar + 1;
            }
        }
    }
    close();
    return out;
}

using rectest::ShippedMissionTest;
} // namespace

TEST_F(ShippedMissionTest, AFlightRecordedFromTheCommandLinePlaysBackWhereItsFlightRecordSawIt)
{
    constexpr int kRunEndsMs = 120000;
    const gamerun::CInstallation game("record");
    game.writeStartup("track_record {\n    TacviewRecord = 1\n}\n");
    game.writeMenu("uiscript 1\nconnector\nobject root.cppConnector.batch\nframes 1\ncall onGoOffline\n"
                   "call onCallLogin login=pilot&password=&password2=&loginSave=0&passwordSave=0&playOffline=1\n"
                   "wait setState value=MainState\ncall onQuitGame\n");
    {
        gamerun::CGameRun run(game, {"mission=Missions/Quiet", "mission_time=4000", "record=Tracks/flight", "quit_after=150000"},
                              game.root() / "runtime");
        ASSERT_TRUE(run.waitForEnd(kRunEndsMs));
        ASSERT_EQ(run.status(), 0) << gamerun::tailOf(run.output());
    }
    EXPECT_NE(game.log().find("Command line: the flight is recorded into Tracks/flight"), std::string::npos)
        << gamerun::tailOf(game.log());

    std::string track;
    for (const auto& entry : std::filesystem::directory_iterator(game.data() / "Tracks"))
        if (entry.path().extension() == ".trk")
            track = "Tracks/" + entry.path().filename().string();
    ASSERT_TRUE(std::regex_match(track, std::regex(R"(Tracks/flight\.\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_00\.trk)"))) << track;
    const std::string base = track.substr(0, track.size() - 4);

    // The record of the flight: an ACMI 2.1 file of the mission's date.
    const rectest::SAcmiRecord acmi = rectest::readAcmi(gamerun::readFile(game.data() / (base + ".acmi")));
    ASSERT_TRUE(acmi.errors.empty()) << acmi.errors.size() << " faults, the first: " << acmi.errors.front();
    ASSERT_GE(acmi.lines.size(), 3u);
    EXPECT_EQ(acmi.lines[2], "0,ReferenceTime=1942-06-15T07:30:00Z");
    int aircraft = 0;
    for (const auto& [id, object] : acmi.objects)
        aircraft += object.properties.count("Type") && object.properties.at("Type") == "Air+FixedWing";
    EXPECT_EQ(aircraft, 3) << "the player's trainer and the two twins";
    ASSERT_FALSE(acmi.times.empty());
    EXPECT_EQ(acmi.times.front(), 0.0) << "recorded from the start";

    // The game plays the track to its end and goes back to the menu.
    const uint32_t ticks = rectest::u32At(gamerun::readFile(game.data() / track), 8);
    EXPECT_GE(ticks, 195u) << "the flight's 200 ticks, less the first ones before the control took";
    {
        gamerun::CGameRun run(game, {"play=" + track, "quit_after=150000"}, game.root() / "runtime");
        ASSERT_TRUE(run.waitForEnd(kRunEndsMs));
        EXPECT_EQ(run.status(), 0) << gamerun::tailOf(run.output());
    }
    const std::string played = game.log();
    EXPECT_NE(played.find("Command line: the simulation paused itself at tick 125; resuming it"), std::string::npos)
        << gamerun::tailOf(played);
    EXPECT_NE(played.find("Command line: the track has ended after " + std::to_string(ticks + 1) + " ticks"),
              std::string::npos)
        << "the track holds " << ticks << " ticks\n"
        << gamerun::tailOf(played);
    EXPECT_NE(played.find("SetThreadState: 13 -> 1"), std::string::npos);

    // The track through the recording library, tick by tick, against the
    // places of the flight record's time lines.
    std::filesystem::copy(game.data() / "Tracks", "Tracks",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const auto places = placesByTick(acmi);
    rectest::CTrackThread player;
    ASSERT_TRUE(startMission(player, "Missions/Quiet.mission", track.c_str(), 2));
    auto& sim = static_cast<CSimulationRecorders*>(player.getRecorderSet())->getSimulationTrack();
    auto* bodies = static_cast<CPhysicsRecorder*>(sim.getRecorder(0));
    MissionManagerSpace::DBLandscape* landscape = player.getMissionManager()->getDBLandscape();
    size_t compared = 0;
    runTo(player, ticks, [&](uint32_t tick) {
        for (CPhysicsBody* body : player.getObjectList())
        {
            auto* played = dynamic_cast<CTrackBody*>(body);
            if (!played)
                continue;
            const uint32_t id = static_cast<uint32_t>(bodies->findIdByObject(played->getGID()));
            const auto object = places.find(id);
            if (object == places.end())
                continue;
            const auto place = object->second.find(static_cast<int32_t>(tick));
            if (place == object->second.end())
                continue;
            const SAcmiGeo seen = acmiGeoPosition(*landscape, played->getTracker()->getPosition());
            // A track keeps a position to 1/4096 m; a flight record prints
            // degrees to nine places and metres to nine.
            EXPECT_NEAR(seen.longitude, place->second.longitude, 1e-6) << "body " << id << " tick " << tick;
            EXPECT_NEAR(seen.latitude, place->second.latitude, 1e-6) << "body " << id << " tick " << tick;
            EXPECT_NEAR(seen.altitude, place->second.altitude, 0.02) << "body " << id << " tick " << tick;
            ++compared;
        }
    });
    EXPECT_GE(compared, 3u * (ticks / 10)) << "the three aircraft at every time line";
    stopMission(player);
}
