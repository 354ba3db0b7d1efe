// The requests the root object builds itself: the login with its password
// rules, the mission check, the hosted server's report, the registration
// that starts the keep-alive.
#include "ServiceTestSupport.h"

#include "app/MissionRotation.h"
#include "online/ServerKeepAlive.h"
#include "platform/common/CRC.h"
#include "platform/common/MD5.h"
#include "platform/net/NetLoopback.h"
#include "tests/support/Fields.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace gametest;

namespace
{
// The published MD5 digest of the three letters "abc", written out so that the expected value does
// not come from the class under test.
const char* const MD5_ABC = "900150983cd24fb0d6963f7d28e17f72";

// Hashes with the program's own CMD5, so a case built on it checks whether a text is hashed, not
// whether the digest is right. The literal above covers the digest.
std::string md5Of(const std::string& text)
{
    CMD5 md5;
    md5.CalcMD5(text.data(), text.size());
    return md5.getString();
}

TEST(LoginPassword, SentFormOfEachLength)
{
    // Exactly 32 characters, the length of an MD5 digest in hex. The cases below add one or two
    // characters around it to stand on both sides of the rule.
    const std::string hashed = "0123456789abcdef0123456789abcdef";
    // A typed password counts as already hashed if it is a colon followed by 32 characters, 33 in
    // all; the colon is dropped and the rest sent unchanged. Other non-empty texts are hashed
    // whole, colon included. An empty password stays empty instead of becoming the digest of an
    // empty text.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abc", MD5_ABC},
        {":" + hashed, hashed},                           // hashed by the caller already
        {hashed, md5Of(hashed)},                          // 32 characters are hashed
        {"x" + hashed, md5Of("x" + hashed)},              // 33 without the colon
        {":" + hashed + "0", md5Of(":" + hashed + "0")},  // 34 with the colon
    };
    for (const auto& [typed, sent] : cases)
        EXPECT_EQ(CGameThread::passwordForm(typed), sent) << typed;
    // Ties CMD5 to the known digest. Without it, a broken hash could still agree with itself in
    // the cases that use md5Of.
    EXPECT_EQ(md5Of("abc"), MD5_ABC);
}

class LoginTest : public GameServiceTest
{
};
} // namespace

TEST_F(LoginTest, LoginTextCarriesTheUIKeysAndTheGamesOwn)
{
    // Both the stored setting and the game's loaded value are 1, while the UI text below claims 7,
    // so the value that arrives shows which source wins.
    setSetting("system\\modes", 1);
    m_game.m_settings.m_modes.setValue(1);
    // Too large for 32 bits, so a cut on the way to the payload would show in the getInt64 check.
    m_game.m_uSteamId = 76561197960287930ull;
    // The login is URL-encoded (%40 is @), and modes and stId carry values that the game has to
    // replace with its own.
    m_game.loginUser("login=pilot%40example.org&password=abc&modes=7&stId=1&remember=1");

    const std::vector<SPosted> posts = servicePosts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].id, 0u);
    EXPECT_EQ(posts[0].payload.find('\0'), std::string::npos) << "no terminating zero";
    const SUVarValues sent(posts[0].payload);
    // Replaced keys keep the place they had in the UI's text; binaryType, which the UI did not
    // send, comes last. The order is compared too, so moving a key fails here.
    EXPECT_EQ(sent.getVarNames(),
              (std::vector<std::string>{"login", "password", "modes", "stId", "remember", "binaryType"}));
    EXPECT_EQ(sent.find("login")->getString(), "pilot@example.org");
    EXPECT_EQ(sent.find("remember")->getString(), "1");
    EXPECT_EQ(sent.find("modes")->getInt(), 1) << "the setting replaces the UI's value";
    EXPECT_EQ(sent.find("stId")->getInt64(), 76561197960287930ll);
    EXPECT_EQ(sent.find("binaryType")->getString(), "Pellion.exe");
    EXPECT_EQ(sent.find("password")->getString(), MD5_ABC);
}

TEST_F(LoginTest, LoginWithoutPasswordOrSteamSendsEmptyAndZero)
{
    // No password key is given, yet the request still has one. The null check comes first because
    // the next line dereferences what find returns.
    m_game.loginUser("login=a");
    const std::vector<SPosted> posts = servicePosts();
    ASSERT_EQ(posts.size(), 1u);
    const SUVarValues sent(posts[0].payload);
    ASSERT_NE(sent.find("password"), nullptr);
    EXPECT_EQ(sent.find("password")->getString(), "");
    EXPECT_EQ(sent.find("stId")->getInt64(), 0);
    EXPECT_EQ(sent.find("modes")->getInt(), 0);
}

// The password and its hash reach the buffer only: a refused login reports
// the buffer's error, and nothing is printed with either.
TEST_F(LoginTest, RefusedLoginAndCheckAreReportedWithoutThePassword)
{
    // With the buffer full, the next post is refused, which is how the tests reach the error paths
    // without a real connection.
    fillServiceBuffer();
    m_game.loginUser("login=a&password=abc");
    EXPECT_EQ(CGlobalError::ms_pErr->lastFunction(), "CGameThread::loginUser");
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), m_service.getErrorText());
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage().find(MD5_ABC), std::string::npos);
    EXPECT_FALSE(m_print.contains(MD5_ABC));
    // This has to stay ahead of the mission check below: that request's crc value 0000abcd
    // contains "abc" itself and would match if it were ever printed.
    EXPECT_FALSE(m_print.contains("abc"));

    // The second refusal raises the error count to 2, one for the login and one for this check.
    m_game.missionCRCRequest("mission=My.Mission&crc=0000abcd");
    EXPECT_EQ(CGlobalError::ms_pErr->lastFunction(), "CGameThread::missionCRCRequest");
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 2u);
    const std::vector<SPosted> posts = servicePosts();
    ASSERT_EQ(posts.size(), 1u) << "only the filler went in";
    EXPECT_EQ(posts[0].id, 99u);

    // Reading the posts above emptied the buffer, so the same request now goes through, with id 7
    // and its text unchanged.
    m_game.missionCRCRequest("mission=My.Mission&crc=0000abcd");
    EXPECT_EQ(servicePosts(), (std::vector<SPosted>{{7, "mission=My.Mission&crc=0000abcd"}}));

    // Without the service nothing is posted and nothing reported.
    m_game.m_pInetService = nullptr;
    // The two earlier errors are cleared so that a count of 0 afterwards speaks for these two
    // calls alone.
    CGlobalError::ms_pErr->clear();
    m_game.loginUser("login=a&password=abc");
    m_game.missionCRCRequest("x=1");
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 0u);
    EXPECT_FALSE(m_game.getServiceState());
}

TEST_F(LoginTest, ServiceStateIsTheOfflineMode)
{
    EXPECT_FALSE(m_game.getServiceState());
    // Restarting in offline mode is what turns the answer to true; before it, the running service
    // gives false, as does a game without a service.
    m_service.restart(InetService::CInetServiceThread::MODE_OFFLINE);
    EXPECT_TRUE(m_game.getServiceState());
}

namespace
{
// Sets up a registered network server with a filled description, settings and two players, so that
// a test changes just the one condition it is about. The description comes through the hosted
// server calls, a table of function pointers installed for the length of a test.
class ServerReportTest : public GameServiceTest
{
protected:
    void SetUp() override
    {
        GameServiceTest::SetUp();
        setHostedServerCalls(&s_calls);
        // The description is static and outlives a test, so it is built afresh here; otherwise one
        // test's changes would reach the next.
        s_description = SHostedServerDescription();
        s_description.name = "Dogfight Night";
        s_description.address = "10.1.2.3";
        s_description.port = 28000;
        s_description.missionPath = "Missions\\Dogfight\\Map";
        s_description.heightMap = "graphics\\landscape\\height.dds";
        s_description.missionType = 1;
        s_description.serverState = 2;
        // A single coalition away from index 0 gets numbers, so a row written with the wrong index
        // shows up.
        s_description.coalitionTotal[3] = 12;
        s_description.coalitionReserved[3] = 2;
        s_description.clientCount = 5;
        // This path has the extension, while the description's path has none. The full mission
        // name and its CRC follow this one.
        std::strcpy(m_game.m_szMissionPath, "Missions\\Dogfight\\Map.Mission");
        m_game.m_serverSettings.bRegistered = true;
        m_game.m_serverSettings.rules.password = "secret";
        m_game.m_serverSettings.rules.ranked = true;
        m_game.m_serverSettings.rules.postMissionTime = 20;
        SSimulationSettings simulation{};
        simulation.applyPreset(2);
        m_game.m_uiLink.setSimulationSettings(simulation);
        m_game.m_reportPlayers = {{1, true, "Host", "u-1", "p-1", 2.5f}, {2, false, "Guest", "u-2", "p-2", 0.0f}};
        // A report needs the simulation to act as a network server; being registered is not
        // enough, as the single player check further down shows.
        m_simulation.setNetworkPeer(m_network.addPeer(0), SimulationSystem::CSimulationThread::NET_SERVER);
        useSimulation();
    }
    void TearDown() override
    {
        // The calls are global to the program, so they are taken out before the base fixture goes
        // down and later tests start without them.
        setHostedServerCalls(nullptr);
        GameServiceTest::TearDown();
    }
    // Sends one report and returns its parsed keys. Reading the posts also removes them, so calls
    // can follow one another and still find exactly one. The checks are EXPECT, since ASSERT
    // cannot be used in a function that returns a value; the empty guards therefore keep posts[0]
    // from being read when nothing came.
    SUVarValues reportOf(int32_t withoutMissionName)
    {
        m_game.reportServerState(withoutMissionName);
        const std::vector<SPosted> posts = servicePosts();
        EXPECT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts.empty() ? 0u : posts[0].id, 45u);
        return SUVarValues(posts.empty() ? std::string() : posts[0].payload);
    }

    // Called through a plain function pointer, so it has no fixture to read from; that is why the
    // description is a static member.
    static bool describe(SimulationSystem::CSimulationThread&, SHostedServerDescription& description)
    {
        description = s_description;
        return true;
    }
    static inline SHostedServerDescription s_description;
    static inline const SHostedServerCalls s_calls{&describe, nullptr};
    CNetLoopback m_network;
};
} // namespace

TEST_F(ServerReportTest, KeysInOrderWithTheirValues)
{
    const SUVarValues report = reportOf(0);
    EXPECT_EQ(report.getVarNames(),
              (std::vector<std::string>{"serverName", "ip", "port", "downloaderPort", "missionName", "hmap",
                                        "missionType", "serverState", "coalitionList", "protected", "ranked",
                                        "spectator", "fullMissionName", "missionCrc", "password", "missionFlags",
                                        "preset", "postMissionTime", "currTotalClients", "isDogfight",
                                        "playersTable"}));
    auto text = [&report](const char* key) { return report.find(key)->getString(); };
    // Several values are derived: the downloader port is the port plus 100 (28000 gives 28100),
    // the mission name is the last path part in lower case ("Map" gives "map"), and the full name
    // is lower case with forward slashes. The height map's path goes out untouched. "protected" is
    // 1 because a password is set.
    test_support::expectFields(text, {{"serverName", "Dogfight Night"},
                                      {"ip", "10.1.2.3"},
                                      {"port", "28000"},
                                      {"downloaderPort", "28100"},
                                      {"missionName", "map"},
                                      {"hmap", "graphics\\landscape\\height.dds"},
                                      {"missionType", "1"},
                                      {"serverState", "2"},
                                      {"protected", "1"},
                                      {"ranked", "1"},
                                      {"spectator", "1"},
                                      {"fullMissionName", "missions/dogfight/map.mission"},
                                      {"missionCrc",
                                       std::to_string(CCRC::CalcFileCRC("Missions\\Dogfight\\Map.Mission"))},
                                      {"password", "secret"},
                                      {"missionFlags", m_game.m_uiLink.getSimulationSettings().toOptionString()},
                                      {"preset", "2"},
                                      {"postMissionTime", "20"},
                                      {"currTotalClients", "5"},
                                      {"isDogfight", "1"}});
    EXPECT_EQ(text("missionFlags").size(), 31u);
    EXPECT_TRUE(m_print.contains("Notify: [curr clients=5]\n"));

    // The list is a table packed into one value. It has 16 rows whether or not a coalition is in
    // use, and a row's id equals its index.
    const SUVarValuesTable coalitions(text("coalitionList"));
    ASSERT_EQ(coalitions.size(), 16);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(coalitions.getRow(i)->find("id")->getInt(), i);
        EXPECT_EQ(coalitions.getRow(i)->find("total")->getInt(), i == 3 ? 12 : 0);
        EXPECT_EQ(coalitions.getRow(i)->find("reserved")->getInt(), i == 3 ? 2 : 0);
    }
    // The rows follow the order of m_reportPlayers: the host first, then the guest.
    const SUVarValuesTable players(text("playersTable"));
    ASSERT_EQ(players.size(), 2);
    EXPECT_EQ(players.getRow(0)->getVarNames(),
              (std::vector<std::string>{"countrySide", "isServer", "name", "userId", "personageId", "streak"}));
    EXPECT_EQ(players.getRow(0)->find("name")->getString(), "Host");
    EXPECT_TRUE(players.getRow(0)->find("isServer")->getBool());
    EXPECT_FLOAT_EQ(players.getRow(0)->find("streak")->getFloat(), 2.5f);
    EXPECT_EQ(players.getRow(1)->find("personageId")->getString(), "p-2");
    EXPECT_FALSE(players.getRow(1)->find("isServer")->getBool());

    EXPECT_EQ(m_game.m_hostedDescription.name, "Dogfight Night") << "the report's description is kept";
    EXPECT_EQ(m_game.m_hostedDescription.clientCount, 5);
}

TEST_F(ServerReportTest, WithoutMissionNameAndWithoutPassword)
{
    m_game.m_serverSettings.rules.password.clear();
    // The argument 1 blanks the short mission name but leaves the full one in place. An empty
    // password keeps its key and turns "protected" to 0.
    const SUVarValues report = reportOf(1);
    EXPECT_EQ(report.find("missionName")->getString(), "");
    EXPECT_EQ(report.find("protected")->getInt(), 0);
    EXPECT_EQ(report.find("password")->getString(), "");
    EXPECT_EQ(report.find("fullMissionName")->getString(), "missions/dogfight/map.mission");
}

TEST_F(ServerReportTest, RankedOnlyForRankedSettingsWithoutModesAndWithAPreset)
{
    struct SCase
    {
        bool ranked;
        int modes;
        uint8_t preset;
        int reported;
    };
    // Ranked is reported if the rule is on, modes is 0 and the preset is not 0. The second case
    // fails on modes alone, the third on the preset alone and the fourth on the rule alone.
    const SCase cases[] = {{true, 0, 2, 1}, {true, 1, 2, 0}, {true, 0, 0, 0}, {false, 0, 1, 0}, {true, 0, 1, 1}};
    for (const SCase& c : cases)
    {
        m_game.m_serverSettings.rules.ranked = c.ranked;
        m_game.m_settings.m_modes.setValue(c.modes);
        SSimulationSettings simulation{};
        simulation.applyPreset(c.preset);
        m_game.m_uiLink.setSimulationSettings(simulation);
        EXPECT_EQ(reportOf(0).find("ranked")->getInt(), c.reported) << c.ranked << c.modes << int(c.preset);
    }
    m_game.m_settings.m_modes.setValue(0);
}

TEST_F(ServerReportTest, NothingOutsideARegisteredServer)
{
    m_game.m_serverSettings.bRegistered = false;
    m_game.reportServerState(0);
    EXPECT_TRUE(servicePosts().empty()) << "not registered";

    m_game.m_serverSettings.bRegistered = true;
    // A thread that was never given a network peer, which the game treats as single player. It is
    // local, so the game is pointed back at the fixture's simulation afterwards.
    SimulationSystem::CSimulationThread single;
    m_game.m_pSimulationThread = &single;
    m_game.reportServerState(0);
    EXPECT_TRUE(servicePosts().empty()) << "single player";

    // A refused report is dropped without a word; the description is kept.
    useSimulation();
    fillServiceBuffer();
    m_game.reportServerState(0);
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 0u);
    EXPECT_EQ(m_game.m_hostedDescription.name, "Dogfight Night");

    // Without the describe call the report is that of a server without a mission.
    servicePosts();
    setHostedServerCalls(nullptr);
    const SUVarValues empty = reportOf(0);
    // These are the values of an untouched description: mission type -1 and empty names. The
    // filler had to be read out beforehand, as reportOf expects a single post.
    EXPECT_EQ(empty.find("missionType")->getInt(), -1);
    EXPECT_EQ(empty.find("serverName")->getString(), "");
    EXPECT_EQ(empty.find("missionName")->getString(), "");
}

TEST_F(LoginTest, RegistrationStartsTheKeepAliveOnceAndUnregistrationStopsIt)
{
    // The test owns the keep-alive and deletes it below. It holds a pointer to the fixture's
    // service, so it must be gone before the service is.
    m_game.m_pKeepAlive = new CServerKeepAlive(&m_service);
    m_game.registerHostedServer("serverName=S");
    EXPECT_TRUE(m_game.m_serverSettings.bRegistered);
    EXPECT_TRUE(m_game.m_bKeepAliveRunning);
    EXPECT_TRUE(m_game.m_pKeepAlive->isActive());
    m_game.registerHostedServer("serverName=S");

    // The keep-alive's sleeps move the test's time on: its posts come.
    std::vector<SPosted> posts;
    // Reading removes the posts, so they are gathered across the rounds. Two empty posts with id
    // 46 are awaited, because a single one would not show that the keep-alive repeats.
    EXPECT_TRUE(waitUntil([&] {
        for (const SPosted& post : servicePosts())
            posts.push_back(post);
        return std::count(posts.begin(), posts.end(), SPosted{46, ""}) >= 2;
    }));
    m_game.stopKeepAlive();
    EXPECT_FALSE(m_game.m_bKeepAliveRunning);
    EXPECT_FALSE(m_game.m_pKeepAlive->isActive());
    // Collects what was posted between the last round and the stop, so the later check for an
    // empty buffer sees just what came after it.
    for (const SPosted& post : servicePosts())
        posts.push_back(post);
    std::vector<SPosted> registrations;
    for (const SPosted& post : posts)
        if (post.id != 46)
            registrations.push_back(post);
    // Both registrations are sent, even though the keep-alive was already running at the second.
    EXPECT_EQ(registrations, (std::vector<SPosted>{{44, "serverName=S"}, {44, "serverName=S"}}));
    EXPECT_TRUE(servicePosts().empty()) << "nothing after the stop";
    delete m_game.m_pKeepAlive;
    m_game.m_pKeepAlive = nullptr;

    // A refused registration registers nothing.
    m_game.m_serverSettings.bRegistered = false;
    // The flag was set by the earlier registrations and has just been reset by hand, so finding it
    // false below means that the refused post did not set it.
    fillServiceBuffer();
    m_game.registerHostedServer("serverName=S");
    EXPECT_FALSE(m_game.m_serverSettings.bRegistered);
}
