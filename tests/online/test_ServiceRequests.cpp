/*
 * Pins the numbers that tie a posted message to its request code, its verb and the type of its
 * reply, and checks the reply object that carries the answer. The table is tested as a whole for
 * order and uniqueness, then by chosen rows, then against the names that posters and readers use.
 * The last test returns to the table and requires a printable name for its reply types, apart from
 * a short list of exceptions. A new row therefore has to satisfy several tests here.
 */
#include "base/ServiceInbox.h"
#include "online/ServiceReply.h"
#include "online/ServiceRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace InetService;

// Both lookups must return the address of the row itself, not of an equal one, and message ids
// must rise strictly from row to row.
TEST(ServiceRequests, TableIsOneToOneAndNamesTheVerbs)
{
    size_t count = 0;
    const SServiceRequestRow* rows = requestTable(count);
    ASSERT_EQ(count, 58u);
    std::set<uint32_t> messages;
    std::set<int32_t> requests;
    for (size_t i = 0; i < count; ++i)
    {
        const SServiceRequestRow& row = rows[i];
        // insert().second is false for a value already in the set, so a duplicate id fails here
        // and is printed.
        EXPECT_TRUE(messages.insert(row.messageId).second) << row.messageId;
        EXPECT_TRUE(requests.insert(row.request).second) << row.request;
        // Request codes never collide with the thread's own states.
        EXPECT_GE(row.request, REQUEST_FIRST);
        EXPECT_EQ(findRequestByMessage(row.messageId), &row);
        EXPECT_EQ(findRequestByCode(row.request), &row);
        if (i > 0)
        {
            EXPECT_LT(rows[i - 1].messageId, row.messageId);
        }
    }
    // The gaps in the numbering: the ids 0 to 63 without the six missing ones below 64 make the 58
    // rows, and 64 lies just past the end.
    for (uint32_t missing : {19u, 20u, 22u, 23u, 24u, 52u, 64u})
        EXPECT_EQ(findRequestByMessage(missing), nullptr) << missing;
    EXPECT_EQ(findRequestByCode(STATE_READY), nullptr);
}

// A missing verb and a missing reply are independent: message 58 has no verb but replies with type
// 57, while 33 and 51 have neither.
TEST(ServiceRequests, RowsTheThreadTreatsApart)
{
    struct SCase
    {
        uint32_t message;
        int32_t request;
        bool both;
        const char* verb;
        int32_t type;
    };
    const SCase cases[] = {
        {0, 4, true, "MASTER/LOGIN", MIST_LOGIN},
        {2, 6, false, "MASTER/CREATEPERSONAGE", MIST_CREATEPERSONAGE},
        {18, 45, true, "MASTER/SENDSTATOFFLINE", MIST_SENDSTATSINGLE_OFFLINE},
        {29, 25, false, "DATA/GETTRACKSETTINGS", 26},
        {33, 36, false, nullptr, -1},
        {46, 49, false, "ONLINE/KEEPALIVESERVER", MIST_KEEPALIVESERVER},
        {51, 54, false, nullptr, -1},
        {58, 61, true, nullptr, 57},
        {63, 66, true, "MASTER/REPORTSTABLE", MIST_REPORTSTABLE},
    };
    for (const SCase& c : cases)
    {
        const SServiceRequestRow* row = findRequestByMessage(c.message);
        ASSERT_NE(row, nullptr) << c.message;
        EXPECT_EQ(row->request, c.request) << c.message;
        EXPECT_EQ(row->bothModes, c.both) << c.message;
        // EXPECT_STREQ compares the characters; rows without a verb must hold a null pointer, not
        // an empty string.
        if (c.verb)
        {
            EXPECT_STREQ(row->verb, c.verb);
        }
        else
        {
            EXPECT_EQ(row->verb, nullptr) << c.message;
        }
        EXPECT_EQ(row->replyType, c.type) << c.message;
    }
}

// What the game thread and the menus post, and the reply type their
// handlers and caches wait for: both named from the one inbox list, with
// the numbers on the wire pinned here.
TEST(ServiceRequests, PostedIdsAreAnsweredWithTheTypesTheirReadersWaitFor)
{
    // Pairs a name with its literal number on both sides, so that renumbering a constant fails
    // here even if poster and reader still agree with each other.
    struct SCase
    {
        uint32_t posted;
        uint32_t wire;
        int32_t readType;
        int32_t wireType;
    };
    const SCase cases[] = {
        {INET_LOGIN, 0, MIST_LOGIN, 1},
        {INET_GET_PERSONAGES, 1, MIST_GETPERSONAGES, 4},
        {INET_GET_PERSONAGE_STAT, 5, MIST_GETPERSONAGESTAT, 9},
        {INET_GET_CAREERS, 8, MIST_GETCAREERES, 12},
        {INET_GET_PLANES, 9, MIST_GETPLANES, 13},
        {INET_GET_SQUADS, 10, MIST_GETSQUADS, 14},
        {INET_GET_PLANE_YEARS, 11, MIST_GETPOSSIBLECAMPAIGNYEARS, 15},
        {INET_NEW_CAREER, 12, MIST_STARTNEWCAREER, 16},
        {INET_DELETE_CAREER, 13, MIST_DELETECAREER, 17},
        {INET_GET_CAREER_SETTINGS, 14, MIST_GETCAREERSETTINGS, 19},
        {INET_GET_SERVER_LIST, 21, MIST_SERVERLIST, 38},
        {INET_GET_CAMPAIGN_SETTINGS, 27, MIST_GETCOMPAIGNSETTINDS, 42},
        {INET_GET_TRACK_SETTINGS, 29, REPLY_GET_TRACK_SETTINGS, 26},
        {INET_GET_AWARDS, 31, MIST_GETAWARDS, 28},
        {INET_GET_PROFESSIONS, 34, MIST_GETPROFESSIONS, 30},
        {INET_GET_PROFILE_GUI, 37, MIST_GETPROFILEGUIDATA, 32},
        {INET_GET_SINGLE_SETTINGS, 41, MIST_GETSINGLEMISSIONSETTINGS, 21},
        {INET_GET_CAMPAIGNS, 43, MIST_GETMISSIONSTATES, 44},
        {INET_PING_SERVERS, 50, MIST_PING_SERVERLIST, 2},
        {INET_GET_ON_SERVER_BAN, 55, MIST_CHECK_MY_PROFILE_BANNED, 54},
        {INET_ACTION, 58, REPLY_ACTION, 57},
        {INET_GET_PLANES_DATA, 62, REPLY_GET_PLANES_DATA, 61},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.posted, c.wire);
        EXPECT_EQ(c.readType, c.wireType) << c.wire;
        // Closes the circle: the id that is posted must have a row, and that row must answer with
        // the type its reader waits for.
        const SServiceRequestRow* row = findRequestByMessage(c.posted);
        ASSERT_NE(row, nullptr) << c.wire;
        EXPECT_EQ(row->replyType, c.readType) << c.wire;
    }
    // The thread's own names of its ids are the inbox's.
    EXPECT_EQ(MSG_LOGIN, 0u);
    EXPECT_EQ(MSG_KEEPALIVE_SERVER, 46u);
    EXPECT_EQ(MSG_QUEUE_SERVER_PINGS, 50u);
    EXPECT_EQ(MSG_CLEAR_SERVER_PINGS, 51u);
    EXPECT_EQ(MSG_PRECONNECT, 57u);
}

// A copy must have a buffer of its own, so that changing or destroying one reply leaves the other
// intact.
TEST(ServiceReply, OwnsItsBytesAndCopiesThem)
{
    SServiceReply reply(MIST_SERVERLIST, MIS_REQUEST_SUCCESS);
    EXPECT_EQ(reply.data(), nullptr);
    EXPECT_EQ(reply.length(), 0);
    EXPECT_EQ(reply.text(), "");

    reply.setText("a=1");
    // setText counts the terminating zero: three characters make a length of 4. text() leaves that
    // zero out again.
    ASSERT_EQ(reply.length(), 4);
    SServiceReply copy = reply;
    ASSERT_NE(copy.data(), reply.data());
    EXPECT_EQ(std::memcmp(copy.data(), "a=1", 4), 0);
    reply.setText("b=22");
    EXPECT_EQ(copy.text(), "a=1");
    EXPECT_EQ(reply.text(), "b=22");

    // Bytes without a terminating zero (a ping table) are read whole.
    const char table[] = {'x', '=', '1', '\n'};
    reply.setData(table, sizeof(table));
    EXPECT_EQ(reply.length(), 4);
    EXPECT_EQ(reply.text(), "x=1\n");
    // Null data wins over the length given with it: the reply becomes empty instead of claiming 9
    // bytes.
    reply.setData(nullptr, 9);
    EXPECT_EQ(reply.data(), nullptr);
    EXPECT_EQ(reply.length(), 0);
}

// The text is the status name, a colon with a space, and the type name. A number without a name
// adds nothing, so two unknown numbers leave just ": ".
TEST(ServiceReply, DescribeJoinsStatusAndTypeNames)
{
    struct SCase
    {
        int32_t type;
        int32_t status;
        const char* text;
    };
    const SCase cases[] = {
        {MIST_LOGIN, MIS_REQUEST_FAILED, "MIS_REQUEST_FAILED: MIST_LOGIN"},
        {57, MIS_REQUEST_FAILED, "MIS_REQUEST_FAILED: "}, // the generic action has no name
        {MIST_CONNECT, MIS_REQUEST_SUCCESS, "MIS_REQUEST_SUCCESS: MIST_CONNECT"},
        {MIST_REPORTSTABLE, MIS_LOGIN_EXPIRED, "MIS_LOGIN_EXPIRED: MIST_REPORTSTABLE"},
        {MIST_GAMECHATMESSAGE, MIS_SERVER_ERROR, "MIS_SERVER_ERROR: MIST_GAMECHATMESSAGE"},
        {51, 4, ": "},
        {-1, -1, ": "},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(describeServiceReply(c.type, c.status), c.text);

    // Every reply type a request of the table posts is either named or one
    // of the codes that go without a name.
    const std::set<int32_t> unnamed{26, 27, 57, 60, 61};
    size_t count = 0;
    const SServiceRequestRow* rows = requestTable(count);
    for (size_t i = 0; i < count; ++i)
    {
        // A negative reply type marks a request that posts no reply, so there is nothing to name.
        if (rows[i].replyType < 0)
            continue;
        // Status 0 is MIS_REQUEST_SUCCESS, so a text that stops after the colon means that the
        // type has no name.
        const bool named = describeServiceReply(rows[i].replyType, 0) != "MIS_REQUEST_SUCCESS: ";
        // Exactly one of the two must hold. Type 57 has no name but is listed; a type both named
        // and listed, or neither, fails.
        EXPECT_NE(named, unnamed.count(rows[i].replyType) == 1) << rows[i].replyType;
    }
}
