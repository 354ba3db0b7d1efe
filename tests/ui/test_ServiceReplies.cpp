/*
 * Feeds replies into the host as outcome, type, text and code, then checks what comes of them. A
 * result can show up in three places: the invoke lines for the UI, the records the host keeps for
 * later calls, and the lists, states and counters of m_service. Outcome 0 carries a text to read,
 * and outcome 1 is a failure that carries a code. Several tests send more than one reply to the
 * same host, so the order of the replies matters there.
 */
#include "ServiceHostFixture.h"

#include <gtest/gtest.h>

namespace
{
using uitest::ServiceHostTest;

class ServiceRepliesTest : public ServiceHostTest
{
};

TEST_F(ServiceRepliesTest, LoginReplyStoresTheListsWithNormalPlaneConfigs)
{
    SUVarValuesTable planes;
    // Each index -1 appends, so these two writes make two rows and the size below is 2. The path
    // is given with capitals and backslashes because the stored one must be lower case with
    // forward slashes.
    planes[-1]["planeCfg"] = "LuaScripts\\WorldObjects\\Planes\\Bf109.TXT";
    planes[-1]["name"] = "x";
    SUVarValuesTable packs;
    packs[-1]["name"] = "data.pak";
    SUVarValues record;
    record["list"] = planes.getString();
    record["userId"] = "u1";
    record["configList"] = "";
    record["nickNameColor"] = "12";
    record["packList"] = packs.getString();
    serviceReply(0, 1, record.getString());
    EXPECT_EQ(take(), std::vector<std::string>{"invoke setLoginStatus status=0&bl =0"});
    ASSERT_EQ(m_service.planes.size(), 2);
    EXPECT_EQ(m_service.planes.getRow(0)->find("planeCfg")->getString(), "luascripts/worldobjects/planes/bf109.txt");
    EXPECT_EQ(m_service.userId, "u1");
    EXPECT_EQ(m_service.nickNameColour, "12");
    ASSERT_EQ(m_service.packListsChecked.size(), 1u);
    // The package list is handed to the check as the text it arrived in, and only once.
    EXPECT_EQ(m_service.packListsChecked[0], packs.getString());
}

TEST_F(ServiceRepliesTest, TheReplysTerminatingZeroIsNoPartOfItsLastValue)
{
    // As the service thread leaves a reply: the text and its zero.
    const std::string text("list=&userId=u&packList=", 25);
    SStructMessage reply;
    // The size is 25: the 24 visible characters and the literal's own zero. Without the explicit
    // length the string would stop at 24 and the zero would not be part of the message.
    reply.size = static_cast<int32_t>(text.size());
    // The message holds a bare pointer into text, so text has to outlive the call below.
    reply.data = const_cast<char*>(text.data());
    reply.kind = 0;
    // Outcome 0 in kind and type 1 in param2 are the pair that the other tests pass to
    // serviceReply for a login.
    reply.param2 = 1;
    m_host.onServiceReply(reply);
    ASSERT_EQ(m_service.packListsChecked.size(), 1u);
    EXPECT_EQ(m_service.packListsChecked[0], "") << "an empty package list, not a row of one zero byte";
    EXPECT_EQ(take(), std::vector<std::string>{"invoke setLoginStatus status=0&bl =0"});
}

TEST_F(ServiceRepliesTest, LoginReplyFailuresTable)
{
    struct SCase
    {
        const char* name;
        int32_t outcome;
        std::string text;
        int32_t code;
        bool packagesMatch;
        bool modsOrOffline;
        std::vector<std::string> shown;
        bool backToLogin;
    };
    // A login with outcome 0 still fails with status 1 when the text has no userId. Differing
    // packages give 10027 unless modsOrOffline is set, which lets the login through with status 0.
    // A refusal shows its own code, here 17, and unlike the other failures does not change the
    // state.
    const SCase cases[] = {
        {"no userId", 0, "STATUS=1&list=", 0, true, false,
         {"invoke setLoginStatus status=1&bl =0", "invoke showError value=1"}, true},
        {"empty text", 0, "", 0, true, false, {"invoke setLoginStatus status=1&bl =0", "invoke showError value=1"}, true},
        {"packages differ", 0, "list=&userId=u", 0, false, false,
         {"invoke setLoginStatus status=10027&bl =0", "invoke showError value=10027"}, true},
        {"packages differ offline", 0, "list=&userId=u", 0, false, true, {"invoke setLoginStatus status=0&bl =0"},
         false},
        {"refused", 1, "", 17, true, false, {"invoke setLoginStatus status=17&bl =0", "invoke showError value=17"},
         false},
    };
    for (const SCase& c : cases)
    {
        m_service.packagesMatch = c.packagesMatch;
        m_service.offline = c.modsOrOffline;
        // States and store counts add up in m_service, so each row has to start from nothing.
        m_service.states.clear();
        m_service.loginListStores = 0;
        serviceReply(c.outcome, 1, c.text, c.code);
        EXPECT_EQ(take(), c.shown) << c.name;
        EXPECT_EQ(!m_service.states.empty(), c.backToLogin) << c.name;
        // EXPECT does not stop the test, so the emptiness is tested again before back() is used.
        if (c.backToLogin && !m_service.states.empty())
            EXPECT_EQ(m_service.states.back(), 2) << c.name;
        if (c.text.find("userId") == std::string::npos)
            EXPECT_EQ(m_service.loginListStores, 0) << c.name << ": none of its lists is stored";
    }
}

// Each reply that reaches a UI function at once, with its exact text.
TEST_F(ServiceRepliesTest, RepliesReachTheirUIFunctionsWithTheirTexts)
{
    struct SCase
    {
        int32_t outcome;
        int32_t type;
        std::string text;
        int32_t code;
        std::vector<std::string> shown;
    };
    // Type 13 passes its text on still encoded (a%26b), while type 19 decodes its list
    // (a%3D1%26b%3D2 becomes a=1&b=2) and adds STATUS=1. For type 54, state=0 shows the
    // pre-connect and then error 10021, and a failure shows 10021 in place of its code 3. A
    // failure with code 0 is shown as 1, one with code 8 as 8. Outcomes 2 and 3 and the type 99
    // show nothing.
    const SCase cases[] = {
        {0, 12, "careerCount=1&c0=a", 0, {"invoke setCareers careerCount=1&c0=a"}},
        {0, 12, "careers=", 0, {"invoke showError value=1"}},
        {0, 13, "planes=a%26b", 0, {"invoke setCareerAeroplaneList planes=a%26b"}},
        {0, 14, "squads=1", 0, {"invoke setCareerSquadList squads=1"}},
        {0, 15, "years=1941", 0, {"invoke setCareerYearList years=1941"}},
        {0, 19, "list=a%3D1%26b%3D2", 0, {"invoke setCareerSettings a=1&b=2&STATUS=1"}},
        {0, 54, "state=1", 0, {"invoke setServerPreConnect serverPreConnect=1"}},
        {0, 54, "state=0", 0, {"invoke setServerPreConnect serverPreConnect=1", "invoke showError value=10021"}},
        {1, 54, "", 3, {"invoke showError value=10021"}},
        {1, 0, "", 0, {"invoke showError value=1"}},
        {1, 13, "", 8, {"invoke showError value=8"}},
        {2, 13, "", 8, {}},
        {3, 13, "", 8, {}},
        {0, 99, "a=1", 0, {}},
    };
    for (const SCase& c : cases)
    {
        serviceReply(c.outcome, c.type, c.text, c.code);
        std::vector<std::string> shown;
        // Only lines that begin with "invoke " are compared; rfind from position 0 can match
        // nowhere but at the start. Other output of a reply is not checked here.
        for (const std::string& line : take())
            if (line.rfind("invoke ", 0) == 0)
                shown.push_back(line);
        EXPECT_EQ(shown, c.shown) << c.type << " " << c.text;
    }
}

TEST_F(ServiceRepliesTest, RecordsTheCallsReadLater)
{
    // Both records are filled first, so that finding them empty proves the reply cleared them,
    // even though that reply also shows an error.
    m_host.m_awards["STATUS"] = 1;
    m_host.m_professions["STATUS"] = 1;
    serviceReply(0, 4, "noCount=1");
    EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=1"});
    EXPECT_TRUE(m_host.m_awards.empty()) << "a profile list reply empties the awards";
    EXPECT_TRUE(m_host.m_professions.empty());

    serviceReply(1, 4, "", 6);
    EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=6"});
    // The list has exactly one entry, so the failure moved the state to 2 and the noCount reply
    // before it moved nothing.
    EXPECT_EQ(m_service.states, std::vector<int32_t>{2});

    // The failure is kept as a text at index 1; its code 4 does not appear there.
    serviceReply(1, 9, "", 4);
    EXPECT_EQ(m_host.m_careerTexts[1], "STATUS=2");

    // A failed type 44 leaves its code as the status, and the later success has to set it back to
    // 1.
    serviceReply(1, 44, "", 7);
    EXPECT_EQ(m_host.m_serviceStatus.find("STATUS")->getInt(), 7);
    SUVarValuesTable campaigns;
    campaigns[-1]["path"] = "c1";
    SUVarValues list;
    list["list"] = campaigns.getString();
    serviceReply(0, 44, list.getString());
    EXPECT_EQ(m_host.m_campaignProgress.size(), 1);
    EXPECT_EQ(m_host.m_serviceStatus.find("STATUS")->getInt(), 1);

    // A newline separates rows. The second reply adds its row to those of the first and does not
    // replace them, hence the + 1 below.
    serviceReply(0, 2, "serverId=1&ping=40\nserverId=2&ping=80");
    serviceReply(0, 2, "serverId=3&ping=10");
    EXPECT_EQ(m_host.m_serverTable.size(), SUVarValuesTable("serverId=1&ping=40\nserverId=2&ping=80").size() + 1);

    serviceReply(0, 61, "list=x&STATUS=1");
    EXPECT_EQ(m_host.m_planesUpdate.getString(), "list=x&STATUS=1");
}

TEST_F(ServiceRepliesTest, AircraftDataReplacesTheAircraftListOnlyWithAList)
{
    SUVarValuesTable planes;
    planes[-1]["planeCfg"] = "a.txt";
    planes[-1]["planeCfg"] = "b.txt";
    SUVarValues record;
    record["list"] = planes.getString();
    serviceReply(0, 61, record.getString());
    EXPECT_EQ(m_service.planeListReplacements, 1);
    EXPECT_EQ(m_service.planes.getString(), planes.getString());
    EXPECT_EQ(m_host.m_planesUpdate.getString(), record.getString());

    // m_planesUpdate takes over this text although it has no list; the aircraft list in m_service
    // follows only when there is one.
    serviceReply(0, 61, "STATUS=1");
    EXPECT_EQ(m_service.planeListReplacements, 1) << "no list, no change of the aircraft list";
    EXPECT_EQ(m_host.m_planesUpdate.getString(), "STATUS=1");
    serviceReply(1, 61, record.getString(), 3);
    EXPECT_EQ(m_service.planeListReplacements, 1) << "a failed request changes nothing";
}

TEST_F(ServiceRepliesTest, CareerStartedOrDeletedAsksForTheCareerListAgain)
{
    // Types 16 and 17 each bring one request, even with an empty text. Type 15 is the
    // counter-check: the count must stay at 2.
    serviceReply(0, 16, "");
    serviceReply(0, 17, "careerId=4");
    EXPECT_EQ(m_service.careerListRequests, 2);
    serviceReply(0, 15, "");
    EXPECT_EQ(m_service.careerListRequests, 2);
}
} // namespace
