// The shipped quick mission, generated from the theatre as the quick mission
// screen asks for one, and the whole mission's short form (two flights and
// a column, a kill within its minute), each recorded for a minute as a
// track with its ACMI flight record and played back to the track's end:
// the playback puts every body where the recording left it, and the flight
// record holds every aircraft, vehicle, ship and train with its side's
// coalition, its path and its end (a kill of the mission log is a
// destroyed object, a landing a landed aircraft, and what is left at the
// end is only removed).
#include "AcmiReader.h"
#include "MissionLogSupport.h"
#include "MissionTrackSupport.h"

#include "objects/TypeCodes.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Kestrin.h"
#include "recording/AcmiExport.h"
#include "recording/PhysicsTracker.h"
#include "recording/RecorderFactorySim.h"
#include "recording/TrackBody.h"
#include "tests/support/ShippedQuickMission.h"
#include "tests/support/ShortWholeMission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr unsigned kSeed = 7;
constexpr uint32_t kTicks = 3000; // a minute of mission time

class CQuickTrackThread : public rectest::CTrackThread
{
public:
    using CSimulationThread::setPaused;
};

// A recorded body as the recording left it at its last tick.
struct SRecordedBody
{
    int32_t type = 0;
    int32_t country = 0;
    double position[3] = {0, 0, 0};
};

// What a recorded mission came to: its craft by game-object type, the
// targets of the mission log's kills and the craft the flight record
// shows destroyed.
struct SRecordedMission
{
    std::map<int32_t, int> kinds;
    std::set<uint32_t> killed, destroyed;
};

// The side's coalition in the flight record, by the country's first digit.
std::string coalitionOf(int32_t country)
{
    return country / 100 == 1 ? "Allies" : country / 100 == 2 ? "Axis" : "";
}

// The ACMI object kinds the mission's craft are exported as.
bool isCraftTag(const std::string& type)
{
    return type == "Air+FixedWing" || type.rfind("Ground+Vehicle", 0) == 0 || type == "Sea+Watercraft";
}

class QuickMissionTrack : public rectest::ShippedMissionTest
{
protected:
    // The quick mission of the shipped theatre with the screen's
    // parameters, seeded as the command line seeds it.
    bool generate(const std::string& output) { return generateShippedQuickMission(output, kSeed, m_generatorLog); }
    // Passes until the tick count, resuming the single player's own pause
    // as the player does.
    void runResumed(CQuickTrackThread& thread, uint32_t ticks, const std::function<void(uint32_t)>& observer = {})
    {
        runTo(thread, std::min(ticks, CSimulationThread::kAutoPauseTick), observer);
        if (thread.isPaused())
            thread.setPaused(false);
        runTo(thread, ticks, observer);
    }

    // Records the generated mission for ticks (a minute by default) with its
    // flight record, checks that record against the mission log and what was
    // recorded, then plays the track back to its end.
    SRecordedMission recordAndPlayBack(const char* mission, uint32_t ticks = kTicks);

    std::string m_generatorLog;
};
} // namespace

SRecordedMission QuickMissionTrack::recordAndPlayBack(const char* mission, uint32_t ticks)
{
    SRecordedMission out;
    CSettingsScope settings; // outlives the threads
    rectest::setIntSetting("track_record\\TacviewRecord", 1);
    rectest::setIntSetting("system\\mission_text_log", 1);

    std::string trackPath;
    uint32_t recordedTicks = 0;
    std::map<uint32_t, SRecordedBody> recorded; // by global id: the bodies the export tags, at the end
    {
        CQuickTrackThread thread;
        if (!startMission(thread, mission, "Tracks/quick", 1))
        {
            ADD_FAILURE() << mission << " did not start recorded";
            return out;
        }
        thread.toggleTrackRecording();
        auto& track = dynamic_cast<CRecorderFactorySimTac&>(
            static_cast<CSimulationRecorders*>(thread.getRecorderSet())->getSimulationTrack());
        EXPECT_TRUE(track.isAcmiOpen());
        if (!track.isAcmiOpen())
            return out;
        trackPath = track.getTrackName();
        runResumed(thread, ticks);
        recordedTicks = track.getTickCount();
        for (CPhysicsBody* body : thread.getObjectList())
            if (!body->getParent() && acmiTypeTag(body->getType()))
            {
                SRecordedBody& kept = recorded[static_cast<uint32_t>(body->getGID())];
                kept.type = body->getType();
                kept.country = body->getAttr().m_CountryID;
                std::copy_n(body->getPosition(), 3, kept.position);
            }
        stopMission(thread);
    }
    EXPECT_GE(recordedTicks, ticks - 5);
    if (recordedTicks < ticks - 5)
        return out;

    // The targets of the mission log's kills.
    std::set<uint32_t>& killed = out.killed;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().extension() == ".txt" && entry.path().filename().string().rfind("missionReport(", 0) == 0)
            for (const std::string& line : rectest::fileLines(entry.path()))
                if (const size_t target = line.find(" TID:"); line.find(" AType:3 ") != std::string::npos && target != std::string::npos)
                    killed.insert(static_cast<uint32_t>(std::strtoul(line.c_str() + target + 5, nullptr, 10)));

    // The flight record: every craft of the mission with its coalition, its
    // path and its end.
    const rectest::SAcmiRecord acmi = rectest::readAcmi(rectest::readFile(CRecorderFactorySimTac::acmiPathOf(trackPath)));
    EXPECT_TRUE(acmi.errors.empty()) << acmi.errors.size() << " faults, the first: " << acmi.errors.front();
    std::map<int32_t, int>& kinds = out.kinds; // craft by game-object type
    for (const auto& [id, body] : recorded)
        if (body.type != GOT_AIRFIELD)
        {
            ++kinds[body.type];
            EXPECT_TRUE(acmi.objects.count(id)) << std::hex << id << " of type " << std::dec << body.type;
            if (acmi.objects.count(id) && acmi.objects.at(id).properties.count("Coalition"))
                EXPECT_EQ(acmi.objects.at(id).properties.at("Coalition"), coalitionOf(body.country))
                    << std::hex << id << std::dec << " of country " << body.country;
        }
    for (const auto& [id, object] : acmi.objects)
    {
        const std::string& name = object.properties.at("Name");
        if (!isCraftTag(object.properties.at("Type")))
            continue;
        const std::string coalition = object.properties.count("Coalition") ? object.properties.at("Coalition") : "";
        EXPECT_TRUE(coalition == "Allies" || coalition == "Axis") << name << ": " << coalition;
        EXPECT_GT(object.transforms.size(), 1u) << name << " has a path";
    }
    std::set<uint32_t>& destroyed = out.destroyed;
    std::set<uint32_t> landed;
    for (const std::string& line : acmi.lines)
    {
        uint32_t id = 0;
        const size_t bar = line.find('|');
        if (bar == std::string::npos || !rectest::acmiHexId(line.substr(bar + 1, line.size() - bar - 2), id))
            continue;
        if (line.rfind("0,Event=Destroyed|", 0) == 0)
            destroyed.insert(id);
        if (line.rfind("0,Event=Landed|", 0) == 0)
            landed.insert(id);
    }
    for (uint32_t id : landed)
        EXPECT_EQ(acmi.objects.count(id) ? acmi.objects.at(id).properties.at("Type") : "", "Air+FixedWing");
    // A craft the log has killed is destroyed in the record; what is left at
    // the mission's end is removed then, and nothing more.
    for (uint32_t id : destroyed)
        EXPECT_TRUE(killed.count(id)) << std::hex << id << " is destroyed only by a kill";
    for (uint32_t id : killed)
        if (acmi.objects.count(id))
            EXPECT_TRUE(destroyed.count(id)) << std::hex << id << " was killed";
    for (const auto& [id, body] : recorded)
        if (acmi.objects.count(id))
            EXPECT_EQ(std::count(acmi.removed.begin(), acmi.removed.end(), id), 1) << std::hex << id;
    EXPECT_FALSE(acmi.times.empty());
    if (!acmi.times.empty())
        EXPECT_NEAR(acmi.times.back(), (recordedTicks - 1) * 0.02, 1e-9) << "the end's removals come at the last tick";

    // The playback to the track's end puts every craft where the recording
    // left it.
    {
        CQuickTrackThread player;
        if (!startMission(player, mission, trackPath.c_str(), 2))
        {
            ADD_FAILURE() << trackPath << " did not start playing";
            return out;
        }
        auto& sim = static_cast<CSimulationRecorders*>(player.getRecorderSet())->getSimulationTrack();
        auto* bodies = static_cast<CPhysicsRecorder*>(sim.getRecorder(0));
        runResumed(player, recordedTicks);
        size_t compared = 0;
        for (CPhysicsBody* body : player.getObjectList())
        {
            auto* playback = dynamic_cast<CTrackBody*>(body);
            if (!playback)
                continue;
            const auto found = recorded.find(static_cast<uint32_t>(bodies->findIdByObject(playback->getGID())));
            if (found == recorded.end())
                continue;
            const double* at = playback->getTracker()->getPosition();
            const double* was = found->second.position;
            // A track keeps a position to 1/4096 m.
            EXPECT_LT(std::hypot(at[0] - was[0], at[1] - was[1], at[2] - was[2]), 0.01)
                << std::hex << found->first << std::dec << " at (" << at[0] << ", " << at[1] << ", " << at[2]
                << "), recorded at (" << was[0] << ", " << was[1] << ", " << was[2] << ")";
            ++compared;
        }
        EXPECT_EQ(compared, recorded.size()) << "every recorded body is played back";
        stopMission(player);
    }
    return out;
}

TEST_F(QuickMissionTrack, TheRecordedQuickMissionPlaysBackAsFlownAndItsFlightRecordHoldsEveryCraft)
{
    std::filesystem::create_directories("Generated");
    ASSERT_TRUE(generate("Generated/quick")) << m_generatorLog;
    SRecordedMission recorded = recordAndPlayBack("Generated/quick.msnbin");
    EXPECT_EQ(recorded.kinds[GOT_PLANE], 13) << "the player's fighter, the interceptors, the bombers and the escort";
    EXPECT_EQ(recorded.kinds[GOT_SHIP], 1) << "the steamer";
    EXPECT_GE(recorded.kinds[GOT_VEHICLE], 8) << "the column's four lorries, the locomotive and its wagons";
}

// The short form, seeded as the command line seeds it, for two minutes: the
// fight's first kill in the mission log is a destroyed aircraft in the
// flight record.
TEST_F(QuickMissionTrack, TheRecordedShortFormPlaysBackAsFlownAndItsKillIsADestroyedAircraft)
{
    std::filesystem::create_directories("Generated");
    ASSERT_TRUE(short_mission::generateShortMission("Generated/short60", m_generatorLog)) << m_generatorLog;
    Kestrin::CRandomizer::instance().setSeed(short_mission::kSeed);
    std::srand(short_mission::kSeed);
    SRecordedMission recorded = recordAndPlayBack("Generated/short60.msnbin", 6000);
    EXPECT_EQ(recorded.kinds[GOT_PLANE], 8) << "the escort and the patrol";
    EXPECT_EQ(recorded.kinds[GOT_VEHICLE], 4) << "the column's four lorries";
    EXPECT_GE(recorded.killed.size(), 1u) << "a kill in the fight";
    EXPECT_EQ(recorded.destroyed, recorded.killed);
}
