/*
 * Tests the calls that fetch online data through a cache in the host, those that upload settings,
 * and the chat. A get call posts one request and answers "STATUS" 0 while it is pending;
 * serviceReply() then fills the cache, and the following get call answers from it. Posts gather in
 * m_service.posts and interface traffic is read with reply(), replyTo() or take(). Request numbers
 * and reply types are separate numberings, so the tests state both.
 */
#include "ServiceHostFixture.h"

#include <gtest/gtest.h>

namespace
{
using uitest::ServiceHostTest;

class OnlineCachesTest : public ServiceHostTest
{
protected:
    // Counts the posts of one message number since the list was last cleared.
    size_t postsOf(uint32_t message) const
    {
        size_t count = 0;
        for (const auto& post : m_service.posts)
            count += post.first == message ? 1 : 0;
        return count;
    }
};

TEST_F(OnlineCachesTest, AwardsAskOnceUntilClearCache)
{
    EXPECT_EQ(replyTo("onGetAwards", "personageId=p", "setAwards"), "STATUS=0");
    EXPECT_EQ(replyTo("onGetAwards", "personageId=p", "setAwards"), "STATUS=0");
    EXPECT_EQ(postsOf(31), 1u);
    EXPECT_EQ(m_service.posts[0].second, "personageId=p");
    // The reply type 28 answers the request 31. The list stays percent-encoded in the cache and in
    // the answer.
    serviceReply(0, 28, "list=id%3D1%26show%3D0");
    EXPECT_EQ(replyTo("onGetAwards", "", "setAwards"), "STATUS=1&list=id%3D1%26show%3D0");
    EXPECT_EQ(replyTo("onGetAwards", "", "setAwards"), "STATUS=1&list=id%3D1%26show%3D0") << "kept after answering";
    // clearCache empties the cache and asks again within the same call, hence "STATUS" 0 and a
    // second post at once.
    EXPECT_EQ(replyTo("onGetAwards", "clearCache=1", "setAwards"), "STATUS=0");
    EXPECT_EQ(postsOf(31), 2u);
}

// Which caches are emptied after an answered get, and which refusals stay.
TEST_F(OnlineCachesTest, GetCallsRequestOnceAndAnswerRules)
{
    struct SCase
    {
        const char* call;
        const char* function;
        uint32_t request;
        int32_t replyType;
        // False means that the request is posted with an empty text, whatever the call was given.
        bool sendsArguments;
        // True means that an answer is handed out once and the following call posts a new request.
        bool emptiedAfterAnswer;
        // The same for a refusal: if false, "STATUS" 2 is repeated and nothing is posted until the
        // cache is cleared.
        bool emptiedAfterRefusal;
    };
    const SCase cases[] = {
        {"onGetCampaignSettings", "setCampaignSettings", 27, 42, true, true, true},
        {"onGetTrackRecordSettings", "setTrackRecordSettings", 29, 26, false, true, true},
        {"onGetServerList", "setServerList", 21, 38, true, true, true},
        {"onGetSingleMissionSettings", "setSingleMissionSettings", 41, 21, false, true, true},
        {"onGetProfessions", "setProfessions", 34, 30, true, false, false},
    };
    for (const SCase& c : cases)
    {
        m_service.posts.clear();
        call(c.call, "a=1");
        const SUVarValues pending(reply(c.function));
        EXPECT_EQ(pending.find("STATUS")->getInt(), 0) << c.call;
        // The second call must add no post, since the first request is still pending.
        call(c.call, "a=1");
        take();
        ASSERT_EQ(m_service.posts.size(), 1u) << c.call;
        EXPECT_EQ(m_service.posts[0].first, c.request) << c.call;
        EXPECT_EQ(m_service.posts[0].second, c.sendsArguments ? "a=1" : "") << c.call;

        serviceReply(0, c.replyType, "list=k%3Dv");
        call(c.call, "a=1");
        const SUVarValues answered(reply(c.function));
        EXPECT_EQ(answered.find("STATUS")->getInt(), 1) << c.call;
        // Shows whether the answer was kept: an emptied cache makes this call post a second
        // request, a kept one leaves the count at 1.
        call(c.call, "a=1");
        take();
        EXPECT_EQ(m_service.posts.size(), c.emptiedAfterAnswer ? 2u : 1u) << c.call;

        // A refusal: its message once, "STATUS" 2 for the next call.
        m_service.posts.clear();
        // For the emptied caches this refuses the request just posted. The professions have none
        // pending and still hold their answer, which the refusal overwrites.
        serviceReply(1, c.replyType, "", 13);
        // The message goes out when the refusal arrives, without waiting for a get call.
        EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=13"}) << c.call;
        call(c.call, "a=1");
        const SUVarValues refused(reply(c.function));
        EXPECT_EQ(refused.find("STATUS")->getInt(), 2) << c.call;
        call(c.call, "a=1");
        const SUVarValues next(reply(c.function));
        EXPECT_EQ(next.find("STATUS")->getInt(), c.emptiedAfterRefusal ? 0 : 2) << c.call;
        EXPECT_EQ(m_service.posts.size(), c.emptiedAfterRefusal ? 1u : 0u) << c.call;
        if (std::string(c.call) == "onGetProfessions")
            call(c.call, "clearCache=1");
        take();
    }
}

TEST_F(OnlineCachesTest, ListRepliesBecomeTopLevelKeysOrTheList)
{
    // For these settings the keys inside "list" become the answer itself, and keys beside it, such
    // as "extra", are dropped. The server list below keeps its "list" as one value; its whole
    // reply is also stored in m_lobbyText.
    serviceReply(0, 21, "list=fuel%3D1%26ammo%3D0&extra=1");
    EXPECT_EQ(replyTo("onGetSingleMissionSettings", "", "setSingleMissionSettings"), "fuel=1&ammo=0&STATUS=1");
    serviceReply(0, 38, "list=row&total=3");
    EXPECT_EQ(m_host.m_lobbyText, "list=row&total=3");
    EXPECT_EQ(replyTo("onGetServerList", "", "setServerList"), "list=row&STATUS=1")
        << "a reply with no request pending still fills its cache";
    // Of the replies of type 40 only a refusal is shown; a success passes silently.
    serviceReply(1, 40, "", 9);
    EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=9"});
    serviceReply(0, 40, "list=x");
    EXPECT_TRUE(take().empty());
}

// The upload and the cache are treated differently: the service gets the given text unchanged,
// while the cached rows are updated by id. Row "b" takes over show, x and y, even though it had no
// y before; the key "other" and the row "unknown" do not enter the cache, and row "a" stays as it
// was.
TEST_F(OnlineCachesTest, SetAwardsMergesKnownRowsAndUploadsEverything)
{
    SUVarValuesTable cached;
    SUVarValues& first = cached[-1];
    first["id"] = "a";
    first["show"] = "0";
    SUVarValues& second = cached[-1];
    second["id"] = "b";
    second["show"] = "0";
    second["x"] = "1";
    m_host.m_awards["list"] = cached.getString();
    m_host.m_awards["STATUS"] = 1;

    SUVarValuesTable given;
    SUVarValues& known = given[-1];
    known["id"] = "b";
    known["show"] = "1";
    known["x"] = "5";
    known["y"] = "6";
    known["other"] = "z";
    given[-1]["id"] = "unknown";
    SUVarValues arguments;
    arguments["list"] = given.getString();
    call("onSetAwards", arguments.getString());
    EXPECT_EQ(m_service.pendingAwards, arguments.getString());
    const SUVarValuesTable merged(m_host.m_awards.find("list")->getString());
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged.getRow(0)->getString(), "id=a&show=0");
    EXPECT_EQ(merged.getRow(1)->getString(), "id=b&show=1&x=5&y=6");
    EXPECT_EQ(m_host.m_awards.find("STATUS")->getInt(), 1);

    // Professions are not merged: the given list replaces the cached one.
    call("onSetProfessions", "list=");
    EXPECT_EQ(m_service.pendingProfessions, "list=");
    EXPECT_EQ(m_host.m_professions.getString(), "list=&STATUS=1");
    EXPECT_TRUE(take().empty());
}

TEST_F(OnlineCachesTest, SetSettingsCallsBuildTheSimulationSettingsAndPost)
{
    const SSimulationSettings defaults = CGameInterface::serviceSettingsDefaults();
    // Indices of the flags that are 1 by default. The loop runs over all FLAG_COUNT flags, so one
    // that is missing here is checked to be 0.
    const int on[] = {0, 1, 2, 3, 4, 6, 7, 8, 11, 20, 22, 23, 24, 26, 27, 28, 29, 30, 31};
    for (int flag = 0; flag < SSimulationSettings::FLAG_COUNT; ++flag)
        EXPECT_EQ(defaults.flags[flag], std::find(std::begin(on), std::end(on), flag) != std::end(on) ? 1 : 0)
            << flag;
    EXPECT_EQ(defaults.tdmPointsPerRound, 500);
    EXPECT_EQ(defaults.tdmRoundsPerMission, 1);

    call("onSetCampaignSettings", "preset=0&noWind=1");
    call("onSetSingleMissionSettings", "preset=2");
    call("onSetTrackRecordSettings", "graphicsFX=1&soundFX=3");
    // Each upload number is one above that of the matching get request: 27 and 28, 41 and 42, 29
    // and 30. The arguments travel encoded as one value under "list".
    const std::vector<std::pair<uint32_t, std::string>> posted = {
        {28, "list=preset%3D0%26noWind%3D1"}, {42, "list=preset%3D2"}, {30, "list=graphicsFX%3D1%26soundFX%3D3"}};
    EXPECT_EQ(m_service.posts, posted);
    // The track record settings are also handed to the service unencoded, besides the post.
    EXPECT_EQ(m_service.trackSettings, std::vector<std::string>{"graphicsFX=1&soundFX=3"});
    // The preset 2 of the second call stands in place of the first call's 0, and the track record
    // call leaves it alone.
    EXPECT_EQ(m_link.getSimulationSettings().flags[SSimulationSettings::FLAG_PRESET], 2);
    EXPECT_TRUE(take().empty());
}

TEST_F(OnlineCachesTest, ChatIsSentOnlyInMissionAndLobbyStates)
{
    m_service.playerName = "Ace";
    m_service.playerSide = 2;
    m_service.state = 1;
    call("onChatMessageSubmit", "chatString=hi&recipients=5");
    EXPECT_TRUE(take().empty()) << "from the main menu: neither sent nor echoed";
    EXPECT_TRUE(m_service.chats.empty());

    struct SCase
    {
        int32_t state;
        const char* arguments;
        int32_t room;
        int32_t target;
    };
    // Without "room" and "target" the recipient decides: 0 or none gives room 0 and target -1,
    // while 5 gives room 1 and target 5. Where both are given they win over the recipient, as in
    // the third case.
    const SCase cases[] = {
        {5, "chatString=hi&recipients=0", 0, -1},
        {7, "chatString=hi&recipients=5", 1, 5},
        {9, "chatString=hi&recipients=5&room=2&target=7", 2, 7},
        {6, "chatString=hi", 0, -1},
    };
    for (const SCase& c : cases)
    {
        m_service.state = c.state;
        m_service.chats.clear();
        call("onChatMessageSubmit", c.arguments);
        ASSERT_EQ(m_service.chats.size(), 1u) << c.arguments;
        EXPECT_EQ(m_service.chats[0], (uitest::CServiceLinkDouble::SChat{"hi", c.room, c.target})) << c.arguments;
        // The player's own line is echoed with name, side and type appended to the unchanged
        // arguments.
        EXPECT_EQ(reply("setChatNewString"), std::string(c.arguments) + "&playerName=Ace&playerSide=2&type=chat");
    }
    // A line pushed from outside is passed on as it is, with nothing appended.
    m_host.pushChatLine("playerName=Bob&chatString=yo");
    EXPECT_EQ(reply("setChatNewString"), "playerName=Bob&chatString=yo");
}

TEST_F(OnlineCachesTest, ChatWindowContextAndPlayerSide)
{
    call("onGameChatWindowOpen");
    call("onGameChatWindowClose");
    EXPECT_EQ(m_service.contexts, (std::vector<std::pair<int32_t, std::string>>{{2, "inescapemenu"}, {2, "all"}}));
    m_service.playerSide = 1;
    call("onSetPlayerSide", "side=2");
    // The answer comes from the service's playerSide, still 1 here, and not from the side given to
    // onSetPlayerSide.
    EXPECT_EQ(replyTo("onGetPlayerSide", "", "setPlayerSide"), "side=1");
}
} // namespace
