// A run of the shipped mission recorded through the simulation thread's
// recorder set and played back: the bodies stand where they stood.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "MissionTrackSupport.h"
#include "TrackTestDoubles.h"
#include "objects/PhysicsBody.h"
#include "recording/PhysicsTracker.h"
#include "recording/RecorderFactorySim.h"
#include "recording/TrackBody.h"
#include "recording/TrackFormat.h"

using namespace SimulationSystem;

namespace
{
constexpr uint32_t kTicks = 100;
// Changes are rounded to 1/4096 m and summed from the last absolute
// position, at most 50 ticks before.
constexpr double kPositionTolerance = 50.0 / 8192.0 + 1e-6;

using TPositions = std::map<int32_t, std::array<double, 3>>;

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

CRecorderFactorySim& simulationTrack(CSimulationThread& thread)
{
    return static_cast<CSimulationRecorders*>(thread.getRecorderSet())->getSimulationTrack();
}

using rectest::ShippedMissionTest;
} // namespace

TEST_F(ShippedMissionTest, ARecordedRunOfTheShippedMissionPlaysBackWithItsBodiesWhereTheyWere)
{
    std::vector<TPositions> recorded(kTicks + 1);
    std::string trackName;
    {
        rectest::CTrackThread thread;
        ASSERT_NE(thread.getRecorderSet(), nullptr) << "the thread makes its recorder set";
        ASSERT_TRUE(startMission(thread, "Missions/Quiet.mission", "Tracks/quiet.trk", 1));
        thread.toggleTrackRecording();
        CRecorderFactorySim& track = simulationTrack(thread);
        ASSERT_TRUE(track.isRecording());
        trackName = track.getTrackName();
        EXPECT_EQ(trackName, "Tracks/quiet00.trk");
        runTo(thread, kTicks, [&](uint32_t tick) { recorded[tick] = livePositions(thread); });
        EXPECT_EQ(track.getTickCount(), static_cast<int32_t>(kTicks));
        EXPECT_FALSE(recorded[kTicks].empty());
        stopMission(thread);
        EXPECT_FALSE(track.isOpen()) << "the stop closes the track";
    }
    // The header: the mission's name, its date and the tick count; the
    // mission's files beside it.
    const std::string data = rectest::readFile(trackName);
    ASSERT_GT(data.size(), 168u);
    EXPECT_EQ(rectest::u32At(data, 0), 164u);
    EXPECT_EQ(rectest::u32At(data, 4), 12u);
    EXPECT_EQ(rectest::u32At(data, 8), kTicks);
    EXPECT_EQ(static_cast<uint8_t>(data[12]), 3);
    EXPECT_EQ(rectest::u32At(data, 16), 168u);
    EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_SOUND_FX]), 1);
    EXPECT_STREQ(data.c_str() + 4 + SIM_HEADER_MISSION_NAME, "Quiet.mission");
    EXPECT_EQ(rectest::u32At(data, 4 + SIM_HEADER_MISSION_TIME) >> 16, 7u);
    EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_MISSION_DAY]), 15);
    EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_MISSION_MONTH]), 6);
    EXPECT_EQ(static_cast<uint8_t>(data[4 + SIM_HEADER_MISSION_YEAR]) | static_cast<uint8_t>(data[5 + SIM_HEADER_MISSION_YEAR]) << 8,
              1942);
    EXPECT_TRUE(std::filesystem::exists("Tracks/quiet00/Quiet.mission"));
    EXPECT_EQ(rectest::readFile("Tracks/quiet00/Quiet.mission"), rectest::readFile("Missions/Quiet.mission"));
    EXPECT_TRUE(std::filesystem::exists("Tracks/quiet00/camera.tc"));

    rectest::CTrackThread player;
    ASSERT_TRUE(startMission(player, "Missions/Quiet.mission", trackName.c_str(), 2));
    CRecorderFactorySim& track = simulationTrack(player);
    ASSERT_TRUE(track.isPlaying());
    EXPECT_EQ(track.getTotalTicks(), static_cast<int32_t>(kTicks));
    auto* bodies = static_cast<CPhysicsRecorder*>(track.getRecorder(0));
    size_t compared = 0;
    runTo(player, kTicks, [&](uint32_t tick) {
        const TPositions& expected = recorded[tick];
        size_t shown = 0;
        for (CPhysicsBody* body : player.getObjectList())
        {
            auto* played = dynamic_cast<CTrackBody*>(body);
            if (!played)
                continue;
            ++shown;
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
    });
    EXPECT_EQ(track.getTickCount(), static_cast<int32_t>(kTicks));
    EXPECT_GT(compared, kTicks);
    stopMission(player);
    EXPECT_FALSE(track.isOpen());
}
