// The master service's answers: what the login, the hosted server's
// registration and reports, the server list and the pre-connect carry.
#include "tools/master/MasterService.h"

#include "tests/support/Fields.h"

#include <gtest/gtest.h>

using master::CMasterService;

namespace
{
// Asks the service directly, without a connection, so the tests below see its answers apart from
// HTTP. The body is form text with its values already escaped, and from stands for the address the
// request came from.
SUVarValues ask(CMasterService& service, const std::string& verb, const std::string& body,
                const std::string& from = "127.0.0.1")
{
    return SUVarValues(service.answer(verb, body, from));
}

std::string text(const SUVarValues& record, const char* key)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getString() : "<none>";
}

// The values of a record's keys, "<none>" for a missing one.
void expectFields(const SUVarValues& record, std::initializer_list<test_support::SField> expected)
{
    test_support::expectFields([&record](const char* key) { return text(record, key); }, expected);
}
} // namespace

TEST(MasterService, ALoginGetsASessionAndItsOneProfile)
{
    CMasterService service;
    ASSERT_GT(service.port(), 0);
    // The user id in the reply is the login that was sent; the session id is read from the same
    // reply further down.
    const SUVarValues login = ask(service, "MASTER/LOGIN", "login=pilot&password=abc&stId=0");
    expectFields(login, {{"STATUS", "1"}, {"userId", "pilot"}});
    for (const char* list : {"list", "configList", "mapList", "packList"})
        EXPECT_TRUE(login.hasvalue(list)) << list << ": the game reads it";
    // A password alone is not enough: without a login the status is an error and not 1.
    EXPECT_EQ(text(ask(service, "MASTER/LOGIN", "password=abc"), "STATUS"), std::to_string(master::STATUS_NO_LOGIN));

    // Each later request carries this id in its body, which is how the service knows whose profile
    // is asked for.
    const std::string session = text(login, "sessionId");
    const SUVarValues profiles = ask(service, "MASTER/GETPERSONAGES", "sessionId=" + session);
    expectFields(profiles, {{"personageCount", "1"},
                            {"currentPersonageId", master::personageIdOf("pilot")},
                            {"currentPersonageNick", "pilot"}});
    EXPECT_EQ(text(ask(service, "MASTER/GETPERSONAGES", "sessionId=forged"), "STATUS"),
              std::to_string(master::STATUS_NO_SESSION));
    // Sixty characters come out as exactly 36, so a long login shortens the id instead of
    // overrunning the field.
    EXPECT_EQ(master::personageIdOf(std::string(60, 'x')).size(), 36u) << "an id fits its field";
}

TEST(MasterService, AHostedServerIsListedAndItsConnectionDataGivenUntilItLeaves)
{
    CMasterService service;
    // Two sessions are needed: the host's owns the server, while the player's is valid but owns
    // none, which the keep-alive below tells apart.
    const std::string host = text(ask(service, "MASTER/LOGIN", "login=host"), "sessionId");
    const std::string player = text(ask(service, "MASTER/LOGIN", "login=player"), "sessionId");
    EXPECT_EQ(text(ask(service, "ONLINE/REGISTERONPROXY", "sessionId=forged&serverName=X"), "STATUS"),
              std::to_string(master::STATUS_NO_SESSION));

    // The registration names the server; without an address of its own it
    // is reached where it registered from.
    const SUVarValues registered = ask(service, "ONLINE/REGISTERONPROXY",
                                       "sessionId=" + host +
                                           "&ip=&port=28411&downloaderPort=28511&isDogfight=0&serverName=Loopback&"
                                           "maxClients=8&serverData=preset%3D1",
                                       "10.0.0.7");
    // Asserted, because everything after this needs the id of a registered server.
    ASSERT_EQ(text(registered, "STATUS"), "1");
    const std::string id = text(registered, "serverId");
    // A report changes the state and the mission, not the name or address.
    EXPECT_EQ(text(ask(service, "ONLINE/NOTIFYSERVER",
                       "sessionId=" + host +
                           "&serverName=&ip=&port=0&isDogfight=1&serverState=0&fullMissionName=missions/quiet.mission&"
                           "missionCrc=77&missionName=quiet&currTotalClients=1&password="),
                   "STATUS"),
              "1");
    const SUVarValuesTable servers = service.listServers();
    // The row below points into this table, so there must be one, and the table must outlive it.
    ASSERT_EQ(servers.size(), 1);
    const SUVarValues& row = *servers.getRow(0);
    expectFields(row, {{"serverId", id},
                       {"serverName", "Loopback"},
                       {"ip", "10.0.0.7"},
                       {"port", "28411"},
                       {"isDogfight", "0"},
                       {"missionName", "quiet"},
                       {"currTotalClients", "1"}});
    // The list a client gets is the same table in its text form, so the row checked above holds
    // for it too.
    EXPECT_EQ(text(ask(service, "ONLINE/GETSERVERLIST", "sessionId=" + player), "list"), servers.getString());

    EXPECT_EQ(text(ask(service, "ONLINE/GETONSERVERBANSTATE", "sessionId=" + player + "&serverId=" + id), "state"), "1");
    const SUVarValues data = ask(service, "ONLINE/PRECONNECTSERVER", "sessionId=" + player + "&serverId=" + id);
    // The data joins both sources: ports and dogfight mode from the registration, mission,
    // checksum and state from the report. The server data was sent as preset%3D1, escaped so that
    // its '=' did not split the form, and comes back as preset=1.
    expectFields(data, {{"STATUS", "1"},
                        {"ip", "10.0.0.7"},
                        {"port", "28411"},
                        {"downloaderPort", "28511"},
                        {"fullMissionName", "missions/quiet.mission"},
                        {"missionCrc", "77"},
                        {"serverState", "0"},
                        {"dogfightMode", "0"},
                        {"serverData", "preset=1"}});
    // Only one server is registered and its id is not 99, so there is nothing to give.
    EXPECT_EQ(text(ask(service, "ONLINE/PRECONNECTSERVER", "serverId=99"), "STATUS"),
              std::to_string(master::STATUS_NO_SERVER));

    // A protected server gives its data only for its password.
    ask(service, "ONLINE/NOTIFYSERVER", "sessionId=" + host + "&password=secret");
    // The report before this carried only a password; the earlier one sent it empty, which left
    // the server open to a request without one.
    EXPECT_EQ(text(ask(service, "ONLINE/PRECONNECTSERVER", "serverId=" + id + "&password=guess"), "STATUS"),
              std::to_string(master::STATUS_WRONG_PASSWORD));
    EXPECT_EQ(text(ask(service, "ONLINE/PRECONNECTSERVER", "serverId=" + id + "&password=secret"), "STATUS"), "1");

    EXPECT_EQ(text(ask(service, "ONLINE/KEEPALIVESERVER", "sessionId=" + host), "STATUS"), "1");
    // The player's session is known, so the answer is that it has no server, not that it has no
    // session.
    EXPECT_EQ(text(ask(service, "ONLINE/KEEPALIVESERVER", "sessionId=" + player), "STATUS"),
              std::to_string(master::STATUS_NO_SERVER));
    EXPECT_EQ(text(ask(service, "ONLINE/UNREGISTERONPROXY", "sessionId=" + host), "STATUS"), "1");
    // Leaving names only the session, and the server that session registered is gone from the list
    // at once.
    EXPECT_EQ(service.listServers().size(), 0);
    EXPECT_EQ(text(ask(service, "DATA/ANYTHING", ""), "STATUS"), "1") << "every other verb";
}
