/*
 * Exercises how the service picks the proxy for a request, using scripted fakes in place of
 * connections. On the main path, configured endpoints are tried for a directory proxy, and the
 * proxies it lists are measured, connected and asked for their own list; career verbs take a
 * separate path with its own context. The fakes write events and calls to a shared log, and the
 * factory records its creations, so tests check both the choice and the steps that led to it. The
 * last test checks the verb table that decides between the two paths.
 */
#include "OnlineTestSupport.h"

#include "online/CareerVerbs.h"

#include "platform/common/VarValues.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace InetService;
using SCreate = CFakeProxyFactory::SCreate;

namespace
{
// Posts one message to a thread that is never started, runs the steps that
// serve it and takes the replies.
std::vector<SServiceReply> runMessage(CTestServiceThread& service, uint32_t message, const std::string& text)
{
    postText(service, message, text);
    for (int i = 0; i < 3; ++i)
        service.step();
    return takeReplies(service);
}

// A service thread that is never started: the test runs its steps, with the
// settings of a master.cfg written for the test and the scripted factory.
class ProxySelection : public ::testing::Test
{
protected:
    // The fixture's members, the service among them, already exist when this runs. Setting
    // STATE_READY directly lets the tests post requests without a login first.
    void SetUp() override
    {
        m_pPrevious = win::setClock(&m_clock);
        service.setProxyFactory(factory.factory());
        service.setRequest(STATE_READY, nullptr, 0);
    }
    // Runs before the fixture's members are destroyed, so the global clock pointer is put back
    // while m_clock still exists.
    void TearDown() override
    {
        win::setClock(m_pPrevious);
        std::remove(m_sConfig.c_str());
    }

    // Takes the endpoints as one text separated by ';', each a host with an optional port. An
    // empty forcedHost means that no host is forced. Each call rewrites the whole file and loads
    // it into the fixture's service.
    void configure(const std::string& proxyNames, int tryPing, int tryWebPort, const std::string& forcedHost = "")
    {
        std::ofstream out(m_sConfig);
        out << "\\iservice\\try_ping = " << tryPing << "\n"
            << "\\iservice\\try_web_port = " << tryWebPort << "\n"
            << "\\iservice\\server_debug = \"" << forcedHost << "\"\n"
            << "\\iservice\\proxy_name = \"" << proxyNames << "\"\n";
        // The text must be in the file before loadSettings opens it by name.
        out.close();
        service.loadSettings(m_sConfig.c_str());
    }
    // A directory proxy for host listing the given proxies.
    CFakeProxy* directory(const std::string& host, const std::vector<std::string>& listed)
    {
        // Each listed proxy gets a list result of 1, so it can pass selection once it connects.
        // Probe times are left to the test, which sets them through the returned pointer.
        CFakeProxy* proxy = factory.prepare(host);
        for (const std::string& name : listed)
            proxy->addListed(name)->loadResult = 1;
        return proxy;
    }
    // Posts one standard request and runs it.
    std::vector<SServiceReply> request() { return runMessage(service, 6, "a=1"); }
    std::string mainName() const { return service.mainProxy() ? service.mainProxy()->getName() : ""; }
    size_t countEvents(const std::string& event)
    {
        // Taking the events empties the log, so a later check sees just what happened after this
        // call.
        const auto events = log.takeEvents();
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }

    CTestClock m_clock;
    win::IClock* m_pPrevious = nullptr;
    // One file per test and process: the tests run side by side.
    std::string m_sConfig = ::testing::TempDir() + "master_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                            std::to_string(::getpid()) + ".cfg";
    // Declared before the factory and the service because members are destroyed in reverse order:
    // proxies write destroy events, so the log must outlive whatever holds them.
    SProxyLog log;
    CFakeProxyFactory factory{log};
    CTestServiceThread service;
};

// An ASSERT in here leaves this helper alone; the calling test records the failure and carries on.
void expectConnectFailure(const std::vector<SServiceReply>& replies)
{
    // The selection's MIST_CONNECT, then the request's own failure.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].type, MIST_CONNECT);
    EXPECT_EQ(replies[0].status, MIS_REQUEST_FAILED);
    EXPECT_EQ(replies[0].length(), 0);
    EXPECT_EQ(replies[1].type, MIST_TESTREQUEST);
    EXPECT_EQ(replies[1].status, MIS_REQUEST_FAILED);
    EXPECT_EQ(replies[1].error, SERVICE_ERROR_NO_PROXY);
}
} // namespace

TEST_F(ProxySelection, EndpointsAreTriedInOrderUntilOneConnectsAndLists)
{
    // One endpoint for each outcome: down.test refuses to connect, nolist.test connects but fails
    // to load its list, and up.test does both. The search must stop there, so spare.test never
    // shows up among the creations.
    configure("down.test:8080;nolist.test;up.test:443;spare.test", 0, 1);
    factory.prepare("down.test")->connects = false;
    factory.prepare("nolist.test")->loadResult = -1;
    CFakeProxy* up = directory("up.test", {"p1"});
    up->list[0]->webPortTimes = {20, 30, 10};

    const auto replies = request();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].status, MIS_REQUEST_SUCCESS);
    // The fields are kind, host, name, port and secure. An endpoint written without a port, such
    // as nolist.test, is created with 443 and secure.
    EXPECT_EQ(factory.creates, (std::vector<SCreate>{{0, "down.test", "DefaultProxy", "8080", false},
                                                     {0, "nolist.test", "DefaultProxy", "443", true},
                                                     {0, "up.test", "DefaultProxy", "443", true}}));
    EXPECT_EQ(mainName(), "p1");
    // Every proxy of the path shares the main-path context, made with the mode as its kind.
    ASSERT_NE(service.mainContext(), nullptr);
    EXPECT_EQ(service.mainContext()->kind, 0);
    EXPECT_EQ(service.directoryProxy()->getContext(), service.mainContext());
    const auto events = log.takeEvents();
    // The failed directories went; the used one was disconnected after the choice.
    EXPECT_NE(std::find(events.begin(), events.end(), "destroy down.test"), events.end());
    // nolist.test had connected before its list failed, so it is disconnected as well as
    // destroyed.
    EXPECT_NE(std::find(events.begin(), events.end(), "disconnect nolist.test"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "destroy nolist.test"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "disconnect up.test"), events.end());
    // The request itself must go through the listed proxy, not through the directory that named
    // it.
    EXPECT_EQ(log.takeCalls().back().proxy, "p1");
}

TEST_F(ProxySelection, SecureOnlyForThePortText443)
{
    // The whole port text is compared, so 4430 is not secure although it begins with 443. A colon
    // with nothing after it keeps the empty port and is not secure, while no colon at all gives
    // 443. All four hosts refuse, which makes the search create each of them.
    configure("a.test:443;b.test:4430;c.test:;d.test", 0, 1);
    for (const char* host : {"a.test", "b.test", "c.test", "d.test"})
        factory.prepare(host)->connects = false;
    expectConnectFailure(request());
    EXPECT_EQ(factory.creates, (std::vector<SCreate>{{0, "a.test", "DefaultProxy", "443", true},
                                                     {0, "b.test", "DefaultProxy", "4430", false},
                                                     {0, "c.test", "DefaultProxy", "", false},
                                                     {0, "d.test", "DefaultProxy", "443", true}}));
}

TEST_F(ProxySelection, TheFastestProxyThatConnectsAndListsIsChosen)
{
    // The four vectors run in parallel: index 0 describes p1, index 1 describes p2, and so on. A
    // time of -1 is a failed probe, a list result of 0 an empty list, and an empty chosen text
    // means that no proxy may be selected.
    struct SCase
    {
        const char* what;
        int tryPing;
        int tryWebPort;
        std::vector<std::deque<int>> pings;
        std::vector<std::deque<int>> webs;
        std::vector<bool> connects;
        std::vector<int> lists;
        const char* chosen;
    };
    // The smallest time wins: in the first row p1 measures 40 and p2 35, while p3 is out because
    // its first try fails, even though 1 would follow. In the second, p2 keeps 29 despite its
    // failed third try and beats 30. In the fallback row p1 has no ping, so its web-port time of 5
    // is compared with p2's ping of 20. With both probes off nothing is measured, hence nothing is
    // chosen.
    const SCase cases[] = {
        {"best of three web-port times", 0, 1, {{}, {}, {}}, {{50, 40, 45}, {60, 35, 70}, {-1, 1, 1}},
         {true, true, true}, {1, 1, 1}, "p2"},
        {"a failed later try keeps the best so far", 0, 1, {{}, {}}, {{30, -1, -1}, {31, 29, -1}},
         {true, true}, {1, 1}, "p2"},
        {"equal measures keep the earlier", 0, 1, {{}, {}}, {{25, 25, 25}, {25, 25, 25}}, {true, true}, {1, 1},
         "p1"},
        {"ping first", 1, 1, {{80}, {20}}, {{1, 1, 1}, {1, 1, 1}}, {true, true}, {1, 1}, "p2"},
        {"a failed ping falls back to the web port", 1, 1, {{-1}, {20}}, {{5, 5, 5}, {}}, {true, true}, {1, 1},
         "p1"},
        {"ping alone", 1, 0, {{-1}, {20}}, {{5, 5, 5}, {}}, {true, true}, {1, 1}, "p2"},
        {"a faster proxy that refuses to connect", 0, 1, {{}, {}}, {{50, 50, 50}, {10, 10, 10}}, {true, false},
         {1, 1}, "p1"},
        {"a faster proxy with an empty list", 0, 1, {{}, {}}, {{50, 50, 50}, {10, 10, 10}}, {true, true},
         {1, 0}, "p1"},
        {"both probes off", 0, 0, {{5}, {5}}, {{5, 5, 5}, {5, 5, 5}}, {true, true}, {1, 1}, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A service keeps its chosen proxy between requests, so each case needs a fresh service,
        // factory and log; otherwise an earlier choice would be reused.
        SProxyLog caseLog;
        CFakeProxyFactory caseFactory(caseLog);
        CTestServiceThread local;
        local.setProxyFactory(caseFactory.factory());
        local.setRequest(STATE_READY, nullptr, 0);
        {
            // The inner block closes the stream, so the file is complete when it is loaded below.
            std::ofstream out(m_sConfig);
            out << "\\iservice\\try_ping = " << c.tryPing << "\n\\iservice\\try_web_port = " << c.tryWebPort
                << "\n\\iservice\\proxy_name = \"dir.test:443\"\n";
        }
        local.loadSettings(m_sConfig.c_str());
        CFakeProxy* dir = caseFactory.prepare("dir.test");
        for (size_t i = 0; i < c.pings.size(); ++i)
        {
            CFakeProxy* listed = dir->addListed("p" + std::to_string(i + 1));
            listed->pingTimes = c.pings[i];
            listed->webPortTimes = c.webs[i];
            listed->connects = c.connects[i];
            listed->loadResult = c.lists[i];
        }
        const std::vector<SServiceReply> replies = runMessage(local, 6, "");
        const std::string chosen = local.mainProxy() ? local.mainProxy()->getName() : "";
        EXPECT_EQ(chosen, c.chosen);
        ASSERT_FALSE(replies.empty());
        // The request's own reply comes last, after a possible MIST_CONNECT. The dereference tests
        // the first character, which is zero for the empty name.
        EXPECT_EQ(replies.back().status, *c.chosen ? MIS_REQUEST_SUCCESS : MIS_REQUEST_FAILED);
        if (!*c.chosen)
            expectConnectFailure(replies);
    }
}

TEST_F(ProxySelection, AForcedHostTakesTheLastProxyOnItUnmeasured)
{
    // With both probes off an ordinary selection finds no proxy, so a success here can come from
    // the forced host alone.
    configure("dir.test:443", 0, 0, "10.0.0.7");
    CFakeProxy* dir = directory("dir.test", {"p1", "p2", "p3"});
    // p1 and p2 share the forced host and p3 does not, so p2 is the last match, though not the
    // last in the list.
    dir->list[0]->host = "10.0.0.7";
    dir->list[1]->host = "10.0.0.7";
    dir->list[1]->loadResult = 0; // not asked: the forced choice is untested
    dir->list[2]->host = "10.0.0.8";
    const auto replies = request();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].status, MIS_REQUEST_SUCCESS);
    EXPECT_EQ(mainName(), "p2");
    const auto events = log.takeEvents();
    // rfind with position 0 tests whether the event starts with the text: no proxy may be probed,
    // and p2 may not be asked for its list.
    for (const std::string& event : events)
        EXPECT_TRUE(event.rfind("web ", 0) != 0 && event.rfind("ping ", 0) != 0 && event != "list p2") << event;

    // A forced host that no listed proxy has fails as no proxy would.
    SProxyLog otherLog;
    CFakeProxyFactory otherFactory(otherLog);
    CTestServiceThread other;
    other.setProxyFactory(otherFactory.factory());
    other.setRequest(STATE_READY, nullptr, 0);
    other.loadSettings(m_sConfig.c_str());
    CFakeProxy* otherDir = otherFactory.prepare("dir.test");
    otherDir->addListed("p1")->host = "10.0.0.8";
    expectConnectFailure(runMessage(other, 6, ""));
}

TEST_F(ProxySelection, TheChoiceHoldsWhileItsProxyConnects)
{
    configure("dir.test:443", 0, 1);
    CFakeProxy* dir = directory("dir.test", {"p1", "p2"});
    // Three times for each of two rounds. In the first round p1 wins with 10 against 20.
    dir->list[0]->webPortTimes = {10, 10, 10, 40, 40, 40};
    dir->list[1]->webPortTimes = {20, 20, 20, 20, 20, 20};
    ASSERT_EQ(request().size(), 1u);
    EXPECT_EQ(mainName(), "p1");
    // Counting also empties the log, so the exact comparison after the next request covers that
    // request alone.
    EXPECT_EQ(countEvents("list dir.test"), 1u);

    // A second request reuses it: no new list, no measuring, one creation.
    ASSERT_EQ(request().size(), 1u);
    const auto events = log.takeEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"connect p1"}));
    EXPECT_EQ(factory.creates.size(), 1u);

    // The chosen proxy stops connecting: the directory reconnects and its
    // list is measured again, without a new list.
    dir->list[0]->connects = false;
    const auto replies = request();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].status, MIS_REQUEST_SUCCESS);
    EXPECT_EQ(mainName(), "p2");
    const auto after = log.takeEvents();
    EXPECT_EQ(std::count(after.begin(), after.end(), "connect dir.test"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "list dir.test"), 0);
    // Three web-port tries make one measuring round, which shows that p2 was measured afresh
    // rather than chosen on its earlier time.
    EXPECT_EQ(std::count(after.begin(), after.end(), "web p2"), 3);
    EXPECT_EQ(factory.creates.size(), 1u);

    // The directory stops connecting too: it goes with its list, and the
    // endpoints are tried again from the first.
    dir->connects = false;
    dir->list[1]->connects = false;
    expectConnectFailure(request());
    EXPECT_EQ(service.directoryProxy(), nullptr);
    EXPECT_EQ(service.mainProxy(), nullptr);
    // The second creation is the new try at dir.test, the only endpoint configured.
    EXPECT_EQ(factory.creates.size(), 2u);
}

TEST_F(ProxySelection, NoEndpointsNoFactoryNoProxy)
{
    // An empty proxy_name gives no endpoint to try, so the factory is never called.
    configure("", 0, 1);
    expectConnectFailure(request());
    EXPECT_TRUE(factory.creates.empty());

    // Without a factory the configured endpoints give no proxy either.
    CTestServiceThread bare;
    bare.setRequest(STATE_READY, nullptr, 0);
    expectConnectFailure(runMessage(bare, 6, ""));
}

TEST_F(ProxySelection, OfflineTheMainPathIsMadeWithTheOfflineKind)
{
    configure("dir.test:443", 0, 1);
    // The mode has to change before the first request, because the context and the directory are
    // made during selection and take their kind from it: 1 here, 0 in the online test above.
    service.restart(CInetServiceThread::MODE_OFFLINE);
    CFakeProxy* dir = directory("dir.test", {"p1"});
    dir->list[0]->webPortTimes = {1, 1, 1};
    ASSERT_EQ(request().size(), 1u); // "SCG/TEST" is served in both modes
    ASSERT_EQ(factory.creates.size(), 1u);
    EXPECT_EQ(factory.creates[0].kind, 1);
    EXPECT_EQ(service.mainContext()->kind, 1);
}

TEST_F(ProxySelection, CareerVerbsAndOfflineStatisticsTakeTheCareerPath)
{
    configure("dir.test:443", 0, 1);
    // The career path asks the factory for an empty host, so its directory is prepared under the
    // empty name.
    CFakeProxy* career = factory.prepare("");
    CFakeProxy* refusing = career->addListed("refusing");
    refusing->connects = false;
    refusing->loadResult = 1;
    career->addListed("empty")->loadResult = 0;
    career->addListed("career")->loadResult = 1;
    // The list is taken in order: the first proxy refuses, the second has an empty list and the
    // third passes. This fourth one would pass too, and shows that the search ends at the first
    // that does.
    career->addListed("later")->loadResult = 1;

    SUVarValues action;
    // The verb travels inside the message text: MS_ACTION names the verb that picks the path, and
    // MS_DATA carries a parameter text of its own.
    action["MS_ACTION"] = "CAREER/GETCAREERS";
    action["MS_DATA"] = "a=1";
    const std::vector<SServiceReply> replies = runMessage(service, 58, action.getString());
    // The kind is 1 although the service is online, unlike the main path, where it follows the
    // mode.
    ASSERT_EQ(factory.creates, (std::vector<SCreate>{{1, "", "", "", true}}));
    ASSERT_NE(service.careerProxy(), nullptr);
    EXPECT_EQ(service.careerProxy()->getName(), "career");
    ASSERT_NE(service.careerContext(), nullptr);
    EXPECT_EQ(service.careerContext()->kind, 1);
    EXPECT_EQ(career->getContext(), service.careerContext());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].status, MIS_REQUEST_SUCCESS);

    // The career proxy is then used without a test; other verbs go the main way.
    log.takeEvents();
    EXPECT_EQ(service.proxyForVerb("MASTER/SENDSTATOFFLINE"), service.careerProxy());
    EXPECT_EQ(service.proxyForVerb("CAREER/EXTENDCAREER"), service.careerProxy());
    // No events means that neither lookup connected or listed anything again.
    EXPECT_TRUE(log.takeEvents().empty());
    // The CAREER/ prefix is not enough: a verb missing from the table goes the main way.
    EXPECT_EQ(service.proxyForVerb("CAREER/NOSUCHVERB"), nullptr); // main path: no directory prepared
    EXPECT_EQ(service.proxyForVerb("MASTER/SENDSTAT"), nullptr);
}

TEST_F(ProxySelection, NoCareerProxyFailsWithoutAConnectReply)
{
    configure("", 0, 1);
    factory.prepare("")->addListed("refusing")->connects = false;
    const std::vector<SServiceReply> replies = runMessage(service, 18, "fileName=log.txt");
    // A failed career selection posts no MIST_CONNECT, so the request's own failure is the single
    // reply, where the main path gives two.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, MIST_SENDSTATSINGLE_OFFLINE);
    EXPECT_EQ(replies[0].error, SERVICE_ERROR_NO_PROXY);
}

TEST(CareerVerbs, ExactVerbsOfTheTableOnly)
{
    size_t count = 0;
    const char* const* verbs = NetConsoleSpace::careerVerbs(count);
    // Must hold before the table is indexed: 34 verbs make 33 the last valid index.
    ASSERT_EQ(count, 34u);
    EXPECT_STREQ(verbs[0], "CAREER/GETTVDS");
    EXPECT_STREQ(verbs[33], "CAREER/GETRANDOMNAMES");
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(NetConsoleSpace::isCareerAction(verbs[i])) << verbs[i];
    // Near misses: the empty text, the bare prefix, other letter case, an extra character at the
    // end, a leading space and another prefix. MASTER/SENDSTATOFFLINE takes the career path too,
    // yet is not in this table, so proxyForVerb needs more than this check to route it.
    for (const char* other : {"", "CAREER/", "career/gettvds", "CAREER/GETTVDSX", " CAREER/GETTVDS", "SCG/GETCAREERS",
                              "MASTER/SENDSTATOFFLINE"})
        EXPECT_FALSE(NetConsoleSpace::isCareerAction(other)) << other;
}
