// The server, connection and lobby calls of the main host: hosting with
// its settings and first rotation mission, the server data, the mission
// mode, the computer's addresses, the pre-connect and connect, the ping
// list and its results, the lobby.
#include "ServiceHostFixture.h"

#include "platform/win/Winsock.h"

using namespace uitest;

namespace
{
using ServerCallsTest = ServiceHostTest;

// A host start's arguments: the server's name, the rotation's missions and
// the kind of game.
std::string startArguments(const std::vector<std::string>& missions, bool dogfight, bool lockInjectors = false)
{
    SUVarValuesTable rotation;
    // Index -1 appends a row, so the missions keep the order of the vector; the host start depends
    // on it, since it launches the first row.
    for (const std::string& mission : missions)
        rotation[-1]["missionName"] = mission;
    SUVarValues arguments;
    arguments["serverName"] = "Skirmish host";
    // The whole table travels as the text of one value inside the argument record, and the
    // receiver has to parse it a second time to get the rows.
    arguments["rotationMissions"] = rotation.getString(VARVAL_STRING);
    arguments["isDogfight"] = dogfight ? 1 : 0;
    arguments["lockInjectors"] = lockInjectors ? 1 : 0;
    return arguments.getString(VARVAL_STRING);
}

// Answers a lookup with two IPv4 addresses whatever the name; their order here is the order the
// reply list must keep.
bool twoAddresses(const char* /*name*/, win::SHostEntry& entry)
{
    entry.addressType = win::ADDRESS_FAMILY_INET;
    entry.addresses = {win::inet_addr("192.168.1.20"), win::inet_addr("10.0.0.7")};
    return true;
}

// A lookup that fails and leaves the entry untouched. The call must still answer, with STATUS=1
// and no rows.
bool noAddress(const char* /*name*/, win::SHostEntry& /*entry*/)
{
    return false;
}

// Installs a host lookup for as long as the object lives. The constructor keeps the lookup that
// setHostLookup returns, and the destructor puts it back, so it is restored even when a failed
// ASSERT leaves the test early.
class CHostLookup
{
public:
    explicit CHostLookup(win::HostLookup lookup) : m_previous(win::setHostLookup(lookup)) {}
    ~CHostLookup() { win::setHostLookup(m_previous); }

private:
    win::HostLookup m_previous;
};
} // namespace

TEST_F(ServerCallsTest, HostingStoresTheSettingsAndStartsTheFirstRotationMission)
{
    // Of the two missions only the first is started. The digit after its name is the dogfight
    // flag: 1 here, 0 in the next start.
    call("onStartServer", startArguments({"Missions/Skirmish", "Missions/Quiet"}, true));
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"setServerSettings Skirmish host",
                                                       "startServerMission Missions/Skirmish 1"}));
    call("onStartServer", startArguments({"Missions/Quiet"}, false));
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"setServerSettings Skirmish host",
                                                       "startServerMission Missions/Quiet 0"}));
    // An empty rotation: the settings are stored, nothing starts.
    call("onStartServer", startArguments({}, true));
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"setServerSettings Skirmish host"});
    EXPECT_TRUE(take().empty()) << "no reply";

    // Injectors locked while a graphics wrapper lies beside the game: refused.
    m_link.injector = true;
    // The refusal comes before anything is sent: neither the settings nor a mission start reaches
    // the link, and the UI gets error 10040 instead.
    call("onStartServer", startArguments({"Missions/Skirmish"}, true, true));
    EXPECT_TRUE(m_link.take().empty());
    EXPECT_EQ(take(), std::vector<std::string>{"invoke showError value=10040"});
    // Without the lock the wrapper does not matter.
    call("onStartServer", startArguments({"Missions/Skirmish"}, true, false));
    // The two lines are the settings and the mission start.
    EXPECT_EQ(m_link.take().size(), 2u);
}

TEST_F(ServerCallsTest, ServerDataGameModeAndStop)
{
    // Mode 3 goes with 15, modes 1 and 0 with 45. As mode 3 runs first, the 45 of the next row
    // also shows that the time is written again on each call and not kept from the last one.
    struct SCase
    {
        int32_t mode;
        int32_t postMissionTime;
    } cases[] = {{3, 15}, {1, 45}, {0, 45}};
    for (const SCase& c : cases)
    {
        m_link.missionMode = c.mode;
        call("onGetServerData");
        SUVarValues reply(this->reply("setServerData"));
        EXPECT_EQ(reply["STATUS"].getInt(), 1);
        // serverData is a complete record packed into one value, so it needs a parse of its own.
        SUVarValues data(reply["serverData"].getString());
        EXPECT_EQ(data["postMissionTime"].getInt(), c.postMissionTime) << c.mode;
        // The change stays in the game's record.
        EXPECT_EQ(m_link.serverSettings.postMissionTime, c.postMissionTime);
    }

    // The loop above left the link's mode at 0, so the 3 read back below comes from this call.
    call("onSetGameMode", "mode=3");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"setMissionMode 3"});
    call("onGetGameMode");
    SUVarValues mode(reply("setGameMode"));
    EXPECT_EQ(mode["mode"].getInt(), 3);
    EXPECT_EQ(mode["STATUS"].getInt(), 1);

    // onSetServerConnect and onClientConnect both end in the same request, hence connectToServer
    // twice.
    call("onKillServer");
    call("onSetServerConnect");
    call("onClientConnect");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"stopHostedGame", "connectToServer", "connectToServer"}));
}

TEST_F(ServerCallsTest, TheComputersAddressesInTheirOrder)
{
    {
        // The block ends this lookup's life, and so restores the previous one, before the failing
        // lookup is installed below.
        CHostLookup lookup(&twoAddresses);
        call("onGetGameIps");
        SUVarValues reply(this->reply("setGameIps"));
        EXPECT_EQ(reply["STATUS"].getInt(), 1);
        const SUVarValuesTable list(reply["list"].getString(), VARVAL_STRING);
        // An ASSERT, because the next lines dereference rows 0 and 1.
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list.getRow(0)->find("ip")->getString(), "192.168.1.20");
        EXPECT_EQ(list.getRow(1)->find("ip")->getString(), "10.0.0.7");
    }
    CHostLookup lookup(&noAddress);
    call("onGetGameIps");
    SUVarValues reply(this->reply("setGameIps"));
    EXPECT_EQ(reply["STATUS"].getInt(), 1);
    EXPECT_EQ(SUVarValuesTable(reply["list"].getString(), VARVAL_STRING).size(), 0);
}

TEST_F(ServerCallsTest, PreConnectKeepsTheRequestAndAsksTheService)
{
    m_service.personageId = "p-42";
    // The call's text is kept in m_preConnectText for the connect, while the service gets post 55.
    // That post takes serverId from the call and personageId from the service object, as the call
    // does not carry it.
    call("onSetServerPreConnect", "ip=10.0.0.7&port=28000&password=x&serverId=s-9");
    EXPECT_EQ(SUVarValues(m_host.m_preConnectText)["port"].getInt(), 28000);
    ASSERT_EQ(m_service.posts.size(), 1u);
    EXPECT_EQ(m_service.posts[0].first, 55u);
    SUVarValues request(m_service.posts[0].second);
    EXPECT_EQ(request["personageId"].getString(), "p-42");
    EXPECT_EQ(request["serverId"].getString(), "s-9");
    EXPECT_FALSE(request.hasvalue("password")) << "the password stays with the pre-connect record";
}

TEST_F(ServerCallsTest, PingListsAndTheirResults)
{
    // The row is URI-encoded so that its own & and = do not split the outer argument text.
    const std::string rows = "list=" + SUVarValues::stringToURI("serverId=s-1&ip=1.2.3.4&port=28000");
    // No server list yet: nothing is pinged.
    call("onRequestPingList", rows);
    call("onLobbyStart");
    EXPECT_TRUE(m_link.take().empty());

    // Once m_lobbyText is filled both calls get through: the ping list forwards its own argument
    // text as it came, and the lobby start sends the held text.
    m_host.m_lobbyText = "held server list";
    call("onRequestPingList", "list=a");
    call("onLobbyStart");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"requestServerList list=a", "requestServerList held server list"}));

    // The results go out once.
    m_host.m_serverTable[-1]["serverId"] = "s-1";
    // Index -1 above appended the row, so index 0 completes that same row; another -1 would make a
    // second one.
    m_host.m_serverTable[0]["ping"] = 35;
    call("onGetServerPing");
    SUVarValues first(reply("setServerPing"));
    EXPECT_EQ(first["STATUS"].getInt(), 1);
    EXPECT_EQ(SUVarValuesTable(first["list"].getString(), VARVAL_STRING).size(), 1);
    // The first reply emptied the table. A second request is still answered, but with a list of 0
    // rows.
    call("onGetServerPing");
    EXPECT_EQ(SUVarValuesTable(SUVarValues(reply("setServerPing"))["list"].getString(), VARVAL_STRING).size(), 0);
    // Closing the lobby drops them unsent.
    m_host.m_serverTable[-1]["serverId"] = "s-2";
    call("onLobbyClose");
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_host.m_serverTable.size(), 0);
}

// The reply is put together from the link: the list text goes through unchanged, lobbyCountdown
// becomes timer and userId becomes playerId.
TEST_F(ServerCallsTest, TheLobbyListWithItsTimerAndTheHost)
{
    SUVarValuesTable slots;
    slots[-1]["slotnumber"] = 0;
    slots[0]["plane"] = "Red Pipit";
    m_link.lobbyList = slots.getString(VARVAL_STRING);
    m_link.lobbyCountdown = 12.5f;
    m_link.userId = "u-7";
    // Mode 3 reports isserver=1 and mode 2 reports 0; the other values must not depend on the
    // mode.
    for (const int32_t mode : {3, 2})
    {
        m_link.missionMode = mode;
        call("onGetGameLobby");
        SUVarValues reply(this->reply("setGameLobby"));
        EXPECT_EQ(reply["list"].getString(), m_link.lobbyList);
        EXPECT_FLOAT_EQ(reply["timer"].getFloat(), 12.5f);
        EXPECT_EQ(reply["isserver"].getInt(), mode == 3 ? 1 : 0);
        EXPECT_EQ(reply["STATUS"].getInt(), 1);
        EXPECT_EQ(reply["playerId"].getString(), "u-7");
    }
}
