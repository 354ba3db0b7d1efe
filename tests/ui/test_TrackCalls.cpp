// The track calls of the main host: playing, playing again, arming the
// recording, the recording switch, seeking, the position and a track's
// description from its header and the mission copied beside it.
#include "ServiceHostFixture.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
using Lines = std::vector<std::string>;
using TrackCallsTest = ServiceHostTest;

// A simulation track of a mission set on 5 July 1943 at 14:05:07, recorded
// on 17 December 2026 at 9:30:00.
std::string trackFile(uint32_t frames, const std::string& mission, uint32_t version = 12, uint32_t length = 164)
{
    // A clock packs hours, minutes and seconds into one number with 8 bits each for the lower two,
    // and a date runs day, month, year. The default version 12 and header length 164 are the ones
    // the host accepts; the broken tracks below change one of them at a time.
    return trackFileBytes({.headerLength = length,
                           .version = version,
                           .frames = frames,
                           .mission = mission,
                           .missionClock = 14 << 16 | 5 << 8 | 7,
                           .recordClock = 9 << 16 | 30 << 8 | 0,
                           .missionDate = {5, 7, 1943},
                           .recordDate = {17, 12, 2026}});
}
} // namespace

TEST_F(TrackCallsTest, PlayingArmingAndTheSwitchReachTheGame)
{
    struct SCase
    {
        const char* call;
        const char* arguments;
        Lines game;
    };
    // Without a fileName the name is "track", and ".trk" is added to either. Playback is asked for
    // with kind 3 when isEditing is 1 and kind 2 otherwise. A name that leads out of the data
    // folder, by ".." or a leading slash, sends nothing to the game, not even the arming that
    // would come before the file name. An absent enable counts as 0.
    const SCase cases[] = {
        {"onSelectTrack", "", {"requestTrackPlayback track.trk 2"}},
        {"onSelectTrack", "fileName=Tracks/flight&isEditing=1", {"requestTrackPlayback Tracks/flight.trk 3"}},
        {"onSelectTrack", "fileName=Tracks/flight&isEditing=0", {"requestTrackPlayback Tracks/flight.trk 2"}},
        {"onSelectTrack", "fileName=../outside", {}},
        {"onStartTrackRecord", "", {"armTrackRecording 1", "setTrackFile track.trk"}},
        {"onStartTrackRecord", "fileName=Tracks/quiet", {"armTrackRecording 1", "setTrackFile Tracks/quiet.trk"}},
        {"onStartTrackRecord", "fileName=/tmp/x", {}},
        {"onSetTrackRecordingEnable", "enable=1", {"setTrackRecording 1"}},
        {"onSetTrackRecordingEnable", "", {"setTrackRecording 0"}},
        {"onSetTrackPosition", "value=0.5", {"setTrackPosition 0.5"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " " + c.arguments);
        call(c.call, c.arguments);
        // Taking the recorded calls also empties the list, so each case is compared with its own
        // calls alone.
        EXPECT_EQ(m_link.take(), c.game);
        EXPECT_TRUE(take().empty()) << "these calls do not answer";
    }

    // The name and its extension come to 304 characters. The line sent is 13 characters of call
    // name and space plus the 255 that are kept, 268 in all.
    const std::string longName(300, 'a');
    call("onStartTrackRecord", "fileName=" + longName);
    const Lines armed = m_link.take();
    ASSERT_EQ(armed.size(), 2u);
    EXPECT_EQ(armed[1].size(), std::string("setTrackFile ").size() + 255) << "the game keeps 255 characters";
}

TEST_F(TrackCallsTest, PlayingAgainUsesTheLastTrackAndItsKind)
{
    // Without a last track the call must stop before it changes the service state, so both lists
    // remain empty.
    call("onRetryTrack");
    EXPECT_TRUE(m_link.take().empty()) << "no track played yet";
    EXPECT_TRUE(m_service.states.empty());

    // The link stands for the game here and reports its last track. That name already has its
    // extension, and the call passes it on without adding a second one.
    m_link.trackFile = "Tracks/flight.trk";
    m_link.trackKind = 3;
    call("onRetryTrack");
    EXPECT_EQ(m_service.states, std::vector<int32_t>{1});
    EXPECT_EQ(m_link.take(), (Lines{"requestTrackPlayback Tracks/flight.trk 3"}));
}

TEST_F(TrackCallsTest, ThePositionIsAskedOfTheGame)
{
    // The call is both sent to the game and answered to the movie under the same name,
    // setTrackPosition, here with the position 0.
    EXPECT_EQ(replyTo("onGetTrackPosition", "", "setTrackPosition"), "value=0&STATUS=1");
}

TEST_F(TrackCallsTest, TheDescriptionComesFromTheHeaderAndTheMissionBesideTheTrack)
{
    writeText("Tracks/flight.trk", trackFile(1000, "Quiet.mission"));
    // The mission lies in a folder named like the track without its extension. Its countries are
    // listed as 201 then 101, the reverse of the order expected in the reply.
    writeText("Tracks/flight/Quiet.mission", "Mission\n{\n    Type = 1\n    Title = \"Calm\"\n"
                                             "    Description = \"Patrol\"\n    PlayerConfig = \"pipit\"\n"
                                             "    Country = 201, 2\n    Country = 101, 1\n}\n");
    call("onGetTrackDesc", "trackName=Tracks/flight");
    // Months, minutes and seconds are padded to two digits but days and hours are not, hence
    // 1943.07.5 and 9:30:00. The rows of the country table are escaped, with %3D for '=', %26 for
    // '&' and %0A for the line end, so that they travel as one value.
    EXPECT_EQ(reply("setTrackDesc"),
              "missionFileName=Quiet&framesCount=1000&systemDate=2026.12.17&missionDate=1943.07.5&"
              "systemTime=9:30:00&missionTime=14:05:07&missionDuration=20&missionType=1&missionName=Calm&"
              "planeName=pipit&missionDesc=Patrol&"
              "countries=country%3D101%26coalition%3D1%0Acountry%3D201%26coalition%3D2%0A&STATUS=1");

    // One frame more than before still gives a duration of 20, so the duration is cut to a whole
    // number: 1000 / 50 is 20 and 1001 / 50 is 20.02.
    writeText("Tracks/alone.trk", trackFile(1001, "Gone.mission"));
    call("onGetTrackDesc", "trackName=Tracks/alone");
    EXPECT_EQ(reply("setTrackDesc"),
              "missionFileName=Gone&framesCount=1001&systemDate=2026.12.17&missionDate=1943.07.5&"
              "systemTime=9:30:00&missionTime=14:05:07&missionDuration=20&STATUS=1")
        << "no mission beside the track: its keys are left out";

    writeText("Tracks/foreign.trk", trackFile(10, "Quiet.mission", 0));
    writeText("Tracks/long.trk", trackFile(10, "Quiet.mission", 12, 200));
    // A missing track, a wrong version, a wrong header length, a path leading outside and an
    // absent name all give the same status, and no partial description goes with it.
    for (const char* broken : {"trackName=Tracks/none", "trackName=Tracks/foreign", "trackName=Tracks/long",
                               "trackName=../Tracks/flight", ""})
    {
        EXPECT_EQ(replyTo("onGetTrackDesc", broken, "setTrackDesc"), "STATUS=10007") << broken;
    }
}
