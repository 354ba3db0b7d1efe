/*
 * Sends named calls with key=value text through the host fixture and compares the reply text, and
 * the requests collected by m_link, with exact strings. take() hands over the collected lines and
 * leaves none behind, so a table row does not see the requests of the row before it.
 */
#include "MainHostFixture.h"

using namespace uitest;

namespace
{
using RequestCallsTest = MainHostTest;

struct SCallCase
{
    const char* call;
    const char* arguments;
    std::vector<std::string> requests;
};

TEST_F(RequestCallsTest, EachCallAsksTheGameForItsPost)
{
    // Values are not always passed on as they come. A coalition of 0 or a missing one becomes 1,
    // and a lock value of 5 becomes 1. An id of -1 posts nothing for onGetPlaneStations and
    // onSetPlaneStationKick, yet onSetPlayerSlot sends its -1 on. The last digit of requestSpawn
    // is 0 for a normal spawn and 1 for the timeout, whose other three numbers are -1.
    const SCallCase cases[] = {
        {"onSetKickVote", "playerId=u-1", {"voteKick u-1"}},
        {"onSetBanVote", "playerId=u-2", {"voteBan u-2"}},
        {"onSetDFPlayerCoalition", "coalition=2", {"setDogfightCoalition 2"}},
        {"onSetDFPlayerCoalition", "coalition=0", {"setDogfightCoalition 1"}},
        {"onSetDFPlayerCoalition", "", {"setDogfightCoalition 1"}},
        {"onSetPlayerSlot", "slotnumber=-1", {"requestLobbySlot -1"}},
        {"onSetPlayerSlot", "slotnumber=4", {"requestLobbySlot 4"}},
        {"onGetPlaneStations", "gId=77", {"requestPlaneStations 77"}},
        {"onGetPlaneStations", "gId=-1", {}},
        {"onSetStationOccupation", "gId=77&stationId=2", {"setStationOccupation 77 2"}},
        {"onSetPlaneStationKick", "stationId=3", {"freeStation 3"}},
        {"onSetPlaneStationKick", "stationId=-1", {}},
        {"onSetPlaneStationsLock", "value=5", {"lockStations 1"}},
        {"onSetPlaneStationsLock", "value=0", {"lockStations 0"}},
        {"onSpawnDogfightPlane", "creatorId=10&creatorState=2&objectIndex=1", {"requestSpawn 10 2 1 0"}},
        {"onRequestSpawnTimeout", "", {"requestSpawn -1 -1 -1 1"}},
        {"onCancelSpawnRequest", "", {"cancelSpawnRequest"}},
        {"onSetTrackRecordingEnable", "enable=1", {"setTrackRecording 1"}},
        {"onSetTrackRecordingEnable", "enable=0", {"setTrackRecording 0"}},
        {"onSetTrackPosition", "value=0.25", {"setTrackPosition 0.25"}},
    };
    for (const SCallCase& test : cases)
    {
        call(test.call, test.arguments);
        EXPECT_EQ(m_link.take(), test.requests) << test.call << " " << test.arguments;
    }
}

TEST_F(RequestCallsTest, RepliesOfTheVotesTheCoalitionAndThePosition)
{
    EXPECT_EQ(replyTo("onSetBanVote", "playerId=x", "setBanVotes"), "STATUS=1");
    EXPECT_EQ(replyTo("onSetKickVote", "playerId=x", "setKickVotes"), "STATUS=1");
    EXPECT_EQ(replyTo("onSetDFPlayerCoalition", "coalition=1", "setDFPlayerCoalition"), "STATUS=1");
    // The reply is read from the link at the time of the call, so the position has to be set
    // first.
    m_link.trackPosition = 0.5f;
    call("onGetTrackPosition");
    SUVarValues position(reply("setTrackPosition"));
    EXPECT_FLOAT_EQ(position["value"].getFloat(), 0.5f);
    EXPECT_EQ(position["STATUS"].getInt(), 1);
}

TEST_F(RequestCallsTest, ThePlayersSiteIsAnsweredFromTheGame)
{
    EXPECT_EQ(replyTo("onGetPlayerSite", "", "setPlayerSite"), "site=0");
    m_link.playerSite = 3;
    EXPECT_EQ(replyTo("onGetPlayerSite", "", "setPlayerSite"), "site=3");
    // Nothing emptied the link earlier in this test, so this covers both queries.
    EXPECT_TRUE(m_link.take().empty()) << "it posts nothing";
}
} // namespace
