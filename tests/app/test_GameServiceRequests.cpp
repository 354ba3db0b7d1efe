// The root object's requests to the online service: message ids and
// payloads, refused writes, the career range, the profile aircraft, flight
// log parts, the server list split, the blocking server query, the awards
// and professions upload and the way back online.
#include "ServiceTestSupport.h"

#include "tests/support/Wait.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace gametest;
using namespace InetService;

namespace
{
// The ids are set after the base SetUp, so that it can't overwrite them. They come back in the
// expected payloads: p-7 where a request adds the profile, u-3 in the aircraft data request.
class ServiceRequestsTest : public GameServiceTest
{
protected:
    void SetUp() override
    {
        GameServiceTest::SetUp();
        m_game.m_sPersonageId = "p-7";
        m_game.m_sUserId = "u-3";
    }
};

struct SRequestCase
{
    const char* what;
    std::function<void(CGameThread&)> call;
    SPosted posted;
    // The name a refused write is reported under; null: dropped silently.
    const char* reporter;
};

const std::vector<SRequestCase>& requestCases()
{
    // Built by the first caller and shared by reference afterwards. The rows also pin what a
    // request changes: "w=1&personageId=x" goes out with p-7 in place of x, "list=" gains the
    // profile id, and the "&" in the ban id p-&1 is sent as %26 so that it can't end the field
    // early.
    static const std::vector<SRequestCase> cases = {
        {"delete career", [](CGameThread& g) { g.deleteCareerRequest("careerId=4"); }, {13, "careerId=4"}, nullptr},
        {"generic action", [](CGameThread& g) { g.sendMSRequest("MS_ACTION=X"); }, {58, "MS_ACTION=X"}, nullptr},
        {"awards", [](CGameThread& g) { g.getAwardsRequest("a=1"); }, {31, "a=1"}, nullptr},
        {"campaign settings", [](CGameThread& g) { g.getCampaignSettingsRequest("c=1"); }, {27, "c=1"}, nullptr},
        {"professions", [](CGameThread& g) { g.getProfessionsRequest("p=1"); }, {34, "p=1"}, nullptr},
        {"single settings", [](CGameThread& g) { g.getSingleMissionSettingsRequest(); }, {41, ""}, nullptr},
        {"track settings", [](CGameThread& g) { g.getTrackSettingsRequest(); }, {29, ""}, nullptr},
        {"profile UI data", [](CGameThread& g) { g.getProfileGuiDataRequest(); }, {37, "personageId=p-7"}, nullptr},
        {"server list", [](CGameThread& g) { g.getServerListRequest("s=1"); }, {21, "s=1"}, nullptr},
        {"set campaign", [](CGameThread& g) { g.setCampaignSettingsRequest("c=2"); }, {28, "c=2"}, nullptr},
        {"set profile UI data", [](CGameThread& g) { g.setProfileGuiDataRequest("w=1&personageId=x"); },
         {38, "w=1&personageId=p-7"}, nullptr},
        {"set single", [](CGameThread& g) { g.setSingleMissionSettingsRequest("m=1"); }, {42, "m=1"}, nullptr},
        {"set track", [](CGameThread& g) { g.setTrackSettingsRequest("t=1"); }, {30, "t=1"}, nullptr},
        {"new career", [](CGameThread& g) { g.newCareerRequest("n=1"); }, {12, "n=1"}, nullptr},
        {"planes data", [](CGameThread& g) { g.getPlanesDataRequest(); }, {62, "userId=u-3"}, nullptr},
        {"active profile", [](CGameThread& g) { g.setActivePersonage("personageId=p-9"); }, {4, "personageId=p-9"},
         "CGameThread::setActivePersonage"},
        {"personage ban", [](CGameThread& g) { g.sendPersonageBan("p-&1"); }, {56, "personageId=p-%261"}, nullptr},
        {"user ban", [](CGameThread& g) { g.sendUserBan("u-1"); }, {59, "userId=u-1"}, nullptr},
        {"profiles", [](CGameThread& g) { g.getPersonagesRequest(); }, {1, ""}, nullptr},
        {"create profile", [](CGameThread& g) { g.createPersonage("nick=A"); }, {2, "nick=A"},
         "CGameThread::createPersonage"},
        {"delete profile", [](CGameThread& g) { g.deletePersonage("id=1"); }, {3, "id=1"},
         "CGameThread::deletePersonage"},
        {"profile statistics", [](CGameThread& g) { g.getPersonageStatRequest("personageId=p"); },
         {5, "personageId=p"}, nullptr},
        {"careers", [](CGameThread& g) { g.requestPersonageData(); }, {8, "personageId=p-7"}, nullptr},
        {"planes", [](CGameThread& g) { g.getPlanesRequest("y=1"); }, {9, "y=1"}, "CGameThread::getPlanesRequest"},
        {"squads", [](CGameThread& g) { g.getSquadsRequest("y=2"); }, {10, "y=2"}, "CGameThread::getSquadsRequest"},
        {"years", [](CGameThread& g) { g.getPlaneYearsRequest("y=3"); }, {11, "y=3"},
         "CGameThread::getPlaneYearsRequest"},
        {"career settings", [](CGameThread& g) { g.getCareerSettingsRequest("c=9"); }, {14, "c=9"}, nullptr},
        {"last plane", [](CGameThread& g) { g.getProfilePlaneDataRequest("personageId=p-7"); },
         {39, "personageId=p-7"}, "CGameThread::getProfilePlaneDataRequest"},
        {"campaigns", [](CGameThread& g) { g.postServiceText("tree=1"); }, {43, "tree=1"}, nullptr},
        {"ban state on server", [](CGameThread& g) { g.getServerBanStateRequest("s=2"); }, {55, "s=2"}, nullptr},
        {"last plane set", [](CGameThread& g) { g.setProfilePlaneDataRequest("list="); },
         {40, "list=&personageId=p-7"}, "CGameThread::setProfilePlaneDataRequest"},
    };
    return cases;
}
} // namespace

// servicePosts takes the posts out of the buffer, so a row finds room and sees its own message
// alone. The comparison is with a list of exactly one post: a request that sends nothing, or sends
// twice, fails too.
TEST_F(ServiceRequestsTest, EachRequestPostsItsMessageAndPayload)
{
    for (const SRequestCase& c : requestCases())
    {
        c.call(m_game);
        EXPECT_EQ(servicePosts(), std::vector<SPosted>{c.posted}) << c.what;
    }
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 0u);
}

// The buffer is filled once and not drained inside the loop, so the rows all meet a full write
// side. Those with a reporter must leave one error with their function name and the service's own
// error text; the rest must leave none.
TEST_F(ServiceRequestsTest, RefusedWritesAreReportedOnlyByTheNamedRequests)
{
    fillServiceBuffer();
    for (const SRequestCase& c : requestCases())
    {
        CGlobalError::ms_pErr->clear();
        c.call(m_game);
        EXPECT_EQ(CGlobalError::ms_pErr->count(), c.reporter ? 1u : 0u) << c.what;
        if (c.reporter)
        {
            EXPECT_EQ(CGlobalError::ms_pErr->lastFunction(), c.reporter) << c.what;
            EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), m_service.getErrorText()) << c.what;
        }
    }
    EXPECT_EQ(servicePosts().size(), 1u) << "only the filler went in; nothing is retried";
}

// A null service link must make the requests return quietly, with no post and no error. m_service
// itself still exists, so its buffer can be read at the end to show that nothing got in.
TEST_F(ServiceRequestsTest, WithoutTheServiceNothingIsSent)
{
    m_game.m_pInetService = nullptr;
    for (const SRequestCase& c : requestCases())
        c.call(m_game);
    m_game.setCareerSettingsRequest("longDistance=1", "c");
    m_game.requestServerList("list=");
    m_game.uploadServiceTexts();
    m_game.goOnline();
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 0u);
    EXPECT_TRUE(servicePosts().empty());
}

// The range follows the longest distance switched on: long gives 40000, medium 25000, short 15000
// and none 5000. The first row has all three set and still gives 40000; the last lacks the keys,
// which counts as switched off.
TEST_F(ServiceRequestsTest, CareerSettingsCarryTheMissionRange)
{
    struct SCase
    {
        const char* text;
        int range;
    };
    const SCase cases[] = {
        {"longDistance=1&mediumDistance=1&shortDistance=1", 40000},
        {"longDistance=0&mediumDistance=1&shortDistance=1", 25000},
        {"longDistance=0&mediumDistance=0&shortDistance=1", 15000},
        {"longDistance=0&mediumDistance=0&shortDistance=0", 5000},
        {"other=1", 5000},
    };
    for (const SCase& c : cases)
    {
        m_game.setCareerSettingsRequest(c.text, "career-5");
        const std::vector<SPosted> posts = servicePosts();
        ASSERT_EQ(posts.size(), 1u) << c.text;
        EXPECT_EQ(posts[0].id, 15u);
        const SUVarValues request(posts[0].payload);
        EXPECT_EQ(request.getVarNames(), (std::vector<std::string>{"list", "careerId"}));
        EXPECT_EQ(request.find("careerId")->getString(), "career-5");
        // The settings travel as a record inside a record, so the list field has to be parsed a
        // second time before missionRange can be read.
        const SUVarValues list(request.find("list")->getString());
        EXPECT_EQ(list.find("missionRange")->getInt(), c.range) << c.text;
    }
}

TEST_F(ServiceRequestsTest, TheUIsCareerAndAircraftCallsReachTheService)
{
    CGameInterface* host = useMainUI();
    // One object serves both links. They are taken off at the end of the test, since the host
    // would otherwise keep a pointer into m_game.
    host->setGameLink(&m_game.m_uiLink);
    host->setServiceLink(&m_game.m_uiLink);
    auto dispatch = [host](const char* name, const char* text) {
        SUVarValues arguments{std::string(text)};
        host->dispatch(name, arguments);
    };
    dispatch("onGetCareerSettings", "careerId=c-9");
    // The text names no career. The request still carries c-9, the id from the call before, so
    // these two dispatches can't be swapped.
    dispatch("onSetCareerSettings", "longDistance=1&shortDistance=1");
    dispatch("onGetCareerList", "");
    dispatch("onGetUpdatePlanesData", "");
    const std::vector<SPosted> posts = servicePosts();
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0].id, 14u);
    EXPECT_EQ(posts[1].id, 15u);
    const SUVarValues request(posts[1].payload);
    EXPECT_EQ(request.find("careerId")->getString(), "c-9");
    EXPECT_EQ(SUVarValues(request.find("list")->getString()).find("missionRange")->getInt(), 40000);
    EXPECT_EQ(posts[2].id, 8u);
    EXPECT_EQ(posts[2].payload, "personageId=p-7");
    EXPECT_EQ(posts[3].id, 62u);
    EXPECT_EQ(posts[3].payload, "userId=u-3");
    host->setGameLink(nullptr);
    host->setServiceLink(nullptr);
}

// One call does two jobs: it parses the aircraft into m_profilePlane and posts the record with the
// profile id added. Both results are compared, so a value that is stored but not sent, or the
// reverse, is caught. The list has no country, which is stored as -1.
TEST_F(ServiceRequestsTest, ProfileAircraftRequestStoresWhatItSends)
{
    SUVarValues list;
    list["planeMgm"] = "planes\\fighter.txt";
    list["planeSkin"] = "winter.dds";
    list["planeAmmunition"] = 3;
    list["tcode"] = "12";
    list["tcolors"] = "blue";
    list["contentList"] = "id=1\n";
    list["season"] = "wi";
    // A table in text form, one row to a line. This row becomes the entry with key 4 and value 0.5
    // in plane.arguments.
    list["planeArgs"] = "arg=4&value=0.5\n";
    SUVarValues record;
    record["list"] = list.getString();
    m_game.setProfilePlaneDataRequest(record.getString());
    const SProfilePlane& plane = m_game.m_profilePlane;
    EXPECT_EQ(plane.config, "planes\\fighter.txt");
    EXPECT_EQ(plane.skin, "winter.dds");
    EXPECT_EQ(plane.ammunition, 3);
    EXPECT_EQ(plane.tacticalCode, "12");
    EXPECT_EQ(plane.tacticalColours, "blue");
    EXPECT_EQ(plane.country, -1);
    EXPECT_EQ(plane.contentList, "id=1\n");
    EXPECT_EQ(plane.season, "wi");
    EXPECT_EQ(plane.arguments, (std::map<int32_t, float>{{4, 0.5f}}));
    const std::vector<SPosted> posts = servicePosts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].id, 40u);
    const SUVarValues sent(posts[0].payload);
    EXPECT_EQ(sent.find("personageId")->getString(), "p-7");
    EXPECT_EQ(sent.find("list")->getString(), list.getString());
}

// Turns a message with a file name and two numbers into the text payload of post 18: param1 shows
// as logPartId=3 and the keep_binary_log setting as keepLog=1. The size handed over counts the
// name's terminator, 17 for 16 characters, but the payload has the name without it.
TEST_F(ServiceRequestsTest, FlightLogPartNamesFileAndPart)
{
    setSetting("system\\keep_binary_log", 1);
    m_game.m_iMissionMode = MM_CAMPAIGN;
    const char name[] = "FlightLogs/m.mlg";
    SStructMessage message;
    message.size = sizeof(name);
    message.data = const_cast<char*>(name);
    message.param1 = 3;
    message.param2 = static_cast<int32_t>(0x01000007u);
    m_game.sendFlightLogPart(message);
    const std::vector<SPosted> posts = servicePosts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].id, 18u);
    EXPECT_EQ(posts[0].payload,
              "personageId=p-7&fileName=FlightLogs/m.mlg&logPartId=3&finalChunk=1&keepLog=1&gameMode=4");
}

// Tests the split by itself first, then the posting of its pieces through the buffer with a reader
// on another thread. A row takes about 60 characters, so 3000 rows come to some 180000, more than
// one post of 65534 can hold.
TEST_F(ServiceRequestsTest, ServerListGoesOutInPostsThatFit)
{
    SUVarValuesTable rows;
    for (int i = 0; i < 3000; ++i)
    {
        SUVarValues& row = rows[-1];
        row["serverId"] = "server-" + std::to_string(i) + "-0123456789";
        row["ip"] = "192.168.100." + std::to_string(i % 250);
        row["port"] = 28000 + i;
        row["name"] = "left out";
    }
    SUVarValues request;
    request["list"] = rows.getString();
    const std::vector<std::string> posts = CGameThread::splitServerList(request.getString(), 0xFFFE);
    ASSERT_GT(posts.size(), 1u);
    // Runs on across the posts. Compared with the port, 28000 plus the row number, it shows that
    // no row is lost, doubled or moved: the first row of the second post has to carry on where the
    // first post ended.
    int total = 0;
    for (const std::string& post : posts)
    {
        EXPECT_LE(post.size(), 0xFFFEu);
        const SUVarValuesTable table(post);
        for (int i = 0; i < table.size(); ++i, ++total)
        {
            EXPECT_EQ(table.getRow(i)->getVarNames(), (std::vector<std::string>{"serverId", "ip", "port"}));
            EXPECT_EQ(table.getRow(i)->find("port")->getInt(), 28000 + total);
        }
    }
    EXPECT_EQ(total, 3000);
    EXPECT_LT(posts.back().size(), posts.front().size()) << "the last post is the short rest";
    // A row is shorter than 100 characters, so a post that ended more than 100 below the limit
    // would have had room for another.
    EXPECT_GT(posts.front().size(), 0xFFFEu - 100) << "a post is filled before the next begins";
    EXPECT_EQ(CGameThread::splitServerList("list=", 0xFFFE), std::vector<std::string>{""});
    EXPECT_EQ(CGameThread::splitServerList("", 0xFFFE), std::vector<std::string>{""});

    // Through the buffer: an empty list still posts one empty table; a
    // post waits for the service to take the one before, a bounded while.
    m_game.requestServerList("list=");
    EXPECT_EQ(servicePosts(), (std::vector<SPosted>{{50, ""}})) << "an empty list still posts one empty table";
    // A pause lasts until the reader has taken the post (bounded): the reader
    // has all the time it needs, however loaded the machine.
    struct CSleepingClock : win::IClock
    {
        explicit CSleepingClock(CThreadBuffer& service) : service(service) {}
        uint64_t milliseconds() override { return now.load(); }
        void sleep(uint32_t ms) override
        {
            // The time moves on even if the reader doesn't, so a wait measured on this clock still
            // comes to an end.
            now.fetch_add(ms);
            test_support::waitFor([&] { return service.isWriteEmpty(); });
        }
        CThreadBuffer& service;
        std::atomic<uint64_t> now{0};
    } sleeping(m_service);
    win::IClock* previous = win::setClock(&sleeping);
    std::atomic<bool> stop{false};
    std::vector<SPosted> taken;
    std::thread reader([&] {
        // Goes on after stop until the buffer is empty; a post written just before stop was set
        // would otherwise be lost. The list taken needs no lock, as the test reads it only after
        // the join.
        while (!stop.load() || !m_service.isEmpty())
        {
            for (const SPosted& post : servicePosts())
                taken.push_back(post);
            std::this_thread::yield();
        }
    });
    m_game.requestServerList(request.getString());
    stop = true;
    reader.join();
    // Has to come before the end of the test: sleeping is a local object, and the installed
    // pointer would outlive it.
    win::setClock(previous);
    // This limit is six below the 65534 used above. The number of posts taken must match a split
    // at 65528, so a post dropped on a full buffer shows up here.
    ASSERT_EQ(taken.size(), CGameThread::splitServerList(request.getString(), 65528).size());
    for (const SPosted& post : taken)
    {
        EXPECT_EQ(post.id, 50u);
        EXPECT_LE(post.payload.size(), 65528u) << "fits an empty write side";
    }
}

namespace
{
// The server query against the real service thread, stepped beside the
// blocked game thread, with a scripted proxy answer.
class ServerQueryTest : public ServiceRequestsTest
{
protected:
    void SetUp() override
    {
        ServiceRequestsTest::SetUp();
        m_service.setRequest(STATE_READY, nullptr, 0);
        m_pProxy = m_service.holdMainProxy(m_log);
    }
    // Runs one whole query. queryServer blocks the calling thread until the service has answered,
    // so a second thread steps the service meanwhile. The answer is scripted before that thread
    // starts, and the thread is joined before the return, which lets the tests read m_log and
    // m_game without a race.
    int32_t query(const std::string& answer, const std::string* password = nullptr)
    {
        m_pProxy->answer(true, answer);
        std::atomic<bool> stop{false};
        std::thread service([&] {
            while (!stop.load())
            {
                m_service.step();
                std::this_thread::yield();
            }
        });
        const int32_t status = m_game.queryServer("srv-1", password);
        stop = true;
        service.join();
        return status;
    }
    // Builds a full successful answer. serverData is a record of its own, encoded as one field:
    // lockInjectors=0 reads lockInjectors%3D0 inside it, the form the wrapper test searches for
    // and replaces. extra is appended as it is and must bring its own "&".
    static std::string answer(const std::string& extra)
    {
        SUVarValues server;
        server["serverName"] = "Night";
        server["lockInjectors"] = 0;
        return "STATUS=1&fullMissionName=Missions%5CDogfight%5CMap.Mission&missionCrc=77&missionFlags=1111&preset=0"
               "&serverData=" +
               SUVarValues::stringToURI(server.getString()) + "&dogfightMode=1&serverState=2&ip=10.0.0.9&port=28001" +
               "&downloaderPort=28101" + extra;
    }

    CFakeProxy* m_pProxy = nullptr;
};
} // namespace

TEST_F(ServerQueryTest, AnAnswerIsStoredAsTheJoinedServer)
{
    useSimulation();
    const std::string password = "pw";
    // Starts as true, so that the false below proves the query resets it; the answer says nothing
    // about ranking.
    m_game.m_serverSettings.rules.ranked = true;
    EXPECT_EQ(query(answer(""), &password), 0);
    const SCalls calls = m_log.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, "ONLINE/PRECONNECTSERVER");
    const SUVarValues sent(calls[0].body);
    EXPECT_EQ(sent.find("personageId")->getString(), "p-7");
    EXPECT_EQ(sent.find("serverId")->getString(), "srv-1");
    EXPECT_EQ(sent.find("password")->getString(), "pw");

    const SShellServerSettings& server = m_game.m_serverSettings;
    EXPECT_EQ(server.sServerId, "srv-1");
    EXPECT_EQ(server.sPassword, "pw");
    EXPECT_EQ(server.sAddress, "10.0.0.9");
    EXPECT_EQ(server.iPort, 28001);
    EXPECT_EQ(server.iDownloaderPort, 28101);
    // The answer has Missions\Dogfight\Map.Mission, with %5C for the backslash. It is stored in
    // lower case with forward slashes.
    EXPECT_EQ(server.sMissionFile, "missions/dogfight/map.mission");
    EXPECT_EQ(server.uMissionCrc, 77u);
    EXPECT_TRUE(server.bDogfight);
    EXPECT_EQ(server.rules.serverName, "Night");
    EXPECT_FALSE(server.rules.ranked);
    EXPECT_FALSE(server.bRanked);
    EXPECT_EQ(server.rules.rotationEnabled, 1);
    EXPECT_EQ(server.rules.rotationPosition, -1);

    // "1111": the first four options on, the rest (the string is short) off.
    const SSimulationSettings simulation = m_game.m_uiLink.getSimulationSettings();
    EXPECT_EQ(simulation.flags[SSimulationSettings::FLAG_OBJECT_ICONS], 1);
    EXPECT_EQ(simulation.flags[SSimulationSettings::FLAG_MAP_ICONS], 1);
    EXPECT_EQ(simulation.flags[SSimulationSettings::FLAG_NAVIGATION_ICONS], 1);
    EXPECT_EQ(simulation.flags[SSimulationSettings::FLAG_SIMPLE_DEVICES], 1);
    EXPECT_EQ(simulation.flags[SSimulationSettings::FLAG_ALWAYS_ON], 1);
    // The text has 31 characters: four ones from the answer, six zeros, a one at index 10 and
    // twenty zeros. The one at index 10 has no counterpart in the answer, which ends after four.
    EXPECT_EQ(simulation.toOptionString(), "1111" + std::string(6, '0') + "1" + std::string(20, '0'));
    EXPECT_TRUE(takeTranscript().empty()) << "no message with a simulation thread";
}

// Checks the status that comes back and whether the player sees a message. A status of 5 is handed
// through, while 0, or a text without a status, becomes 2, so the caller can read 0 as success
// alone.
TEST_F(ServerQueryTest, StatusesOtherThanSuccess)
{
    useMainUI();
    struct SCase
    {
        std::string answer;
        int32_t status;
        const char* shown; // a UI message, or null
    };
    const SCase cases[] = {
        {"STATUS=5", 5, nullptr},
        {"STATUS=0", 2, nullptr}, // a refusal never reads as success
        {"nothing", 2, nullptr},
        {answer("").replace(answer("").find("serverState=2"), 13, "serverState=1"), 14, nullptr}, // loading
        {answer("").replace(answer("").find("ip=10.0.0.9"), 11, "ip="), 2, "invoke showError value=0"},
        {answer("").replace(answer("").find("fullMissionName=M"), 17, "fullMissionName=&x=M"), 2,
         "invoke showError value=0"},
    };
    for (const SCase& c : cases)
    {
        takeTranscript();
        EXPECT_EQ(query(c.answer), c.status) << c.answer;
        const std::vector<std::string> lines = takeTranscript();
        if (c.shown)
            EXPECT_EQ(lines, std::vector<std::string>{c.shown}) << c.answer;
        else
            EXPECT_TRUE(lines.empty()) << c.answer;
    }
    // These two checks read what is left after the last row, whose answer has a port but no
    // mission name; a row added behind it could change what they see.
    EXPECT_EQ(m_game.m_serverSettings.iPort, 28001) << "an answer without a mission is still stored";
    EXPECT_TRUE(m_game.m_serverSettings.sMissionFile.empty());
}

// A game constructed with true as its third argument gets status 3 and error 10040 when
// lockInjectors is 1, and its server settings stay empty. m_game gets 0 for the same answer. The
// service loop is written out here because query() asks m_game.
TEST_F(ServerQueryTest, LockedInjectorsRefuseAGameStartedWithWrappers)
{
    CGameThread wrapped(0, 0, true);
    wrapped.m_pInetService = &m_service;
    CGameInterface* host = useMainUI();
    wrapped.m_pMainUI = host;
    m_pProxy->answer(true, answer("").replace(answer("").find("lockInjectors%3D0"), 17, "lockInjectors%3D1"));
    std::atomic<bool> stop{false};
    std::thread service([&] {
        while (!stop.load())
        {
            m_service.step();
            std::this_thread::yield();
        }
    });
    takeTranscript();
    EXPECT_EQ(wrapped.queryServer("srv-1", nullptr), 3);
    stop = true;
    service.join();
    // Both objects belong to the fixture. They are unlinked before wrapped is destroyed, so its
    // destructor can't reach them.
    wrapped.m_pMainUI = nullptr;
    wrapped.m_pInetService = nullptr;
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke showError value=10040"});
    EXPECT_TRUE(wrapped.m_serverSettings.sAddress.empty()) << "nothing else changes";
    EXPECT_TRUE(wrapped.m_serverSettings.sServerId.empty());

    // The same answer to a game without wrappers is accepted.
    EXPECT_EQ(query(answer("").replace(answer("").find("lockInjectors%3D0"), 17, "lockInjectors%3D1")), 0);
}

// Three ways to PRECONNECT_NOT_SERVED: no service link, a full buffer and a service that doesn't
// answer. No service thread runs here, so the steps at the end happen on the test's own thread.
TEST_F(ServerQueryTest, NoServiceRefusedPostAndNoAnswerFailAtOnce)
{
    m_game.m_pInetService = nullptr;
    EXPECT_EQ(m_game.queryServer("srv-1", nullptr), PRECONNECT_NOT_SERVED);
    m_game.m_pInetService = &m_service;

    fillServiceBuffer();
    EXPECT_EQ(m_game.queryServer("srv-1", nullptr), PRECONNECT_NOT_SERVED);
    EXPECT_EQ(CGlobalError::ms_pErr->lastFunction(), "CGameThread::queryServer");
    // Takes the filler out, so that the next query can write its message and gets as far as
    // waiting.
    servicePosts();

    // Nobody serves the buffer: the wait ends at its limit; the record
    // stays with the message, which the service may still answer.
    m_game.m_uQueryTimeoutMs = 200;
    EXPECT_EQ(m_game.queryServer("srv-1", nullptr), PRECONNECT_NOT_SERVED);
    EXPECT_TRUE(m_print.contains("CGameThread::queryServer: no answer for server srv-1\n"));
    // Scripted only now, after the caller has given up. The message is still in the buffer, and
    // the steps below serve it.
    m_pProxy->answer(true, answer(""));
    for (int i = 0; i < 10; ++i)
        m_service.step();
    EXPECT_EQ(m_log.takeCalls().size(), 1u) << "the late request ran into a record still alive";
}

// ranked, rotationEnabled and rotationPosition start with values unlike the expected ones, so the
// checks prove that false, 1 and -1 are forced and not copied. The message about the absent
// simulation thread doesn't stop the copy.
TEST_F(ServiceRequestsTest, HostedServerSettingsAreCopiedUnranked)
{
    useMainUI();
    SServerSettings settings;
    settings.serverName = "Mine";
    settings.password = "x";
    settings.ranked = true;
    settings.rotationEnabled = 0;
    settings.rotationPosition = 4;
    m_game.setHostedServerSettings(settings);
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke showError value=0"}) << "no simulation thread";
    EXPECT_EQ(m_game.m_serverSettings.rules.serverName, "Mine");
    EXPECT_EQ(m_game.m_serverSettings.sPassword, "x");
    EXPECT_FALSE(m_game.m_serverSettings.rules.ranked);
    EXPECT_EQ(m_game.m_serverSettings.rules.rotationEnabled, 1);
    EXPECT_EQ(m_game.m_serverSettings.rules.rotationPosition, -1);
}

// A text goes out as its own message followed by an empty one: 33 then 32 for the awards, 36 then
// 35 for the professions. One call sends one text, and only when the write side is free, so the
// professions wait until the awards have been read.
TEST_F(ServiceRequestsTest, AwardsThenProfessionsUploadInTheMainMenu)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.uploadServiceTexts();
    EXPECT_TRUE(servicePosts().empty()) << "nothing pending: neither 33 nor 32";

    SUVarValues awards("medal=1&cross=2");
    SUVarValues professions("pilot=1");
    m_game.storeAwardsText(awards);
    m_game.storeProfessionsText(professions);
    m_game.m_iGameState = GTS_SINGLE_GAME;
    m_game.uploadServiceTexts();
    EXPECT_TRUE(servicePosts().empty()) << "only in the main menu";

    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.uploadServiceTexts();
    EXPECT_TRUE(m_game.m_sAwardsText.empty());
    EXPECT_EQ(m_game.m_sProfessionsText, "pilot=1") << "the awards still fill the write side";
    m_game.uploadServiceTexts();
    EXPECT_EQ(servicePosts(), (std::vector<SPosted>{{33, "medal=1&cross=2"}, {32, ""}}));
    m_game.uploadServiceTexts();
    EXPECT_EQ(servicePosts(), (std::vector<SPosted>{{36, "pilot=1"}, {35, ""}}));
    EXPECT_TRUE(m_game.m_sProfessionsText.empty());

    // A busy write side holds the upload for the frame.
    m_game.storeAwardsText(awards);
    // An unrelated message occupies the write side. The next call sends nothing, the read takes
    // message 6 out, and the call after that finds room and sends the awards.
    m_service.postMessage(6, 0, nullptr);
    m_game.uploadServiceTexts();
    EXPECT_EQ(servicePosts(), (std::vector<SPosted>{{6, ""}}));
    m_game.uploadServiceTexts();
    EXPECT_EQ(servicePosts(), (std::vector<SPosted>{{33, "medal=1&cross=2"}, {32, ""}}));
}

// A text larger than the buffer goes in pieces; when nobody drains the
// buffer the frame gives up after its tries and the rest waits.
TEST_F(ServiceRequestsTest, LongAwardsGoInPiecesAcrossFrames)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    // More than one post can carry, so the first call sends one piece and no closing 32. Once that
    // piece has been read, the second call sends the rest and closes; the remainder has to fit in
    // a single piece for the count of two to hold.
    const std::string text(100000, 'a');
    m_game.m_sAwardsText = text;
    m_game.uploadServiceTexts();
    std::vector<SPosted> posts = servicePosts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].id, 33u);
    EXPECT_EQ(m_game.m_sAwardsText.size(), text.size() - posts[0].payload.size()) << "the rest is kept";
    m_game.uploadServiceTexts();
    posts = servicePosts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].id, 33u);
    EXPECT_EQ(posts[1].id, 32u);
    EXPECT_TRUE(m_game.m_sAwardsText.empty());
}

// goOnline acts only while the service is in offline mode: it switches the service to online and
// sends the game to the login. In online mode the game stays in the main menu.
TEST_F(ServiceRequestsTest, GoOnlineOnlyFromTheOfflineProxy)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.goOnline();
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU) << "already online: nothing changes";
    EXPECT_EQ(m_service.getMode(), CInetServiceThread::MODE_ONLINE);

    m_service.restart(CInetServiceThread::MODE_OFFLINE);
    m_game.goOnline();
    EXPECT_EQ(m_service.getMode(), CInetServiceThread::MODE_ONLINE);
    EXPECT_EQ(m_game.getThreadState(), GTS_LOGIN);
}
