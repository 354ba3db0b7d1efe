#include "OnlineTestSupport.h"

#include "platform/common/VarValues.h"
#include "tests/support/ThreadCount.h"

#include <cstring>
#include <future>

using namespace InetService;
using SCall = SProxyLog::SCall;
using SCalls = std::vector<SCall>;

namespace
{
// The synchronous fixture: the thread is never started and the test runs the
// steps itself, so every outcome is exact.
class InetServiceSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = win::setClock(&m_clock);
        // Ready as init leaves it, without a system thread.
        service.setRequest(STATE_READY, nullptr, 0);
    }
    void TearDown() override { win::setClock(m_pPrevious); }

    // Steps until every buffered message is handled (bounded).
    void drain()
    {
        for (int i = 0; i < 1000 && !(service.isEmpty() && service.getState() == STATE_READY); ++i)
            service.step();
        service.step();
    }
    std::vector<SServiceReply> take()
    {
        std::vector<SServiceReply> replies;
        service.takeReplies(replies);
        return replies;
    }

    CTestClock m_clock;
    win::IClock* m_pPrevious = nullptr;
    SProxyLog log;
    CTestServiceThread service;
};

TEST(InetServiceConfig, ReadsMasterCfgAndSplitsTheProxyNames)
{
    TInstalledClock<CTestClock> clock;
    {
        CInetServiceThread service;
        EXPECT_TRUE(service.init(GAME_TEST_FILE("/master.cfg")));
        EXPECT_EQ(service.getUseProxySetting(), 0);
        EXPECT_EQ(service.getWebPortSetting(), 0);
        EXPECT_EQ(service.getPingSetting(), 1);
        EXPECT_EQ(service.getForcedProxyHost(), "10.0.0.7");
        EXPECT_EQ(service.getHostList(), (std::vector<std::string>{"alpha.test", "beta.test", "gamma.test"}));
        EXPECT_EQ(service.getPortList(), (std::vector<std::string>{"8080", "443", ""}));
        EXPECT_TRUE(service.isStarted());
        EXPECT_TRUE(service.shutdown());
    }
    {
        // Without the file every key takes its default.
        CInetServiceThread service;
        service.init(GAME_TEST_FILE("/no_such_master.cfg"));
        EXPECT_EQ(service.getUseProxySetting(), 1);
        EXPECT_EQ(service.getWebPortSetting(), 1);
        EXPECT_EQ(service.getPingSetting(), 0);
        EXPECT_EQ(service.getForcedProxyHost(), "");
        EXPECT_EQ(service.getProxyNameSetting(), CInetServiceThread::kDefaultProxyName);
        EXPECT_EQ(service.getHostList(), (std::vector<std::string>{"master.ostrel.invalid"}));
        EXPECT_EQ(service.getPortList(), (std::vector<std::string>{"443"}));
        service.shutdown();
    }
    {
        // An empty setting gives no endpoint at all.
        CInetServiceThread service;
        service.init(GAME_TEST_FILE("/master_empty.cfg"));
        EXPECT_TRUE(service.getHostList().empty());
        EXPECT_TRUE(service.getPortList().empty());
        service.shutdown();
    }
}

TEST(InetServiceConfig, ProxyNameEntries)
{
    struct SCase
    {
        const char* setting;
        std::vector<std::string> hosts;
        std::vector<std::string> ports;
    };
    const SCase cases[] = {
        {"", {}, {}},
        {"one.test", {"one.test"}, {"443"}},
        {"one.test:80", {"one.test"}, {"80"}},
        {"one.test:", {"one.test"}, {""}},
        {"a:1;b", {"a", "b"}, {"1", "443"}},
        {"a:1:2", {"a"}, {"1:2"}},
        {"a;;b", {"a", "", "b"}, {"443", "443", "443"}},
        {"a;", {"a"}, {"443"}},
        {";a", {"", "a"}, {"443", "443"}},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> hosts, ports;
        CInetServiceThread::splitProxyNames(c.setting, hosts, ports);
        EXPECT_EQ(hosts, c.hosts) << c.setting;
        EXPECT_EQ(ports, c.ports) << c.setting;
    }
}

TEST_F(InetServiceSteps, RequestsInAndRepliesOutInOrder)
{
    CFakeProxy* proxy = service.holdMainProxy(log);
    proxy->answer(true, "STATUS=1&n=1");
    proxy->answer(true, "STATUS=1&n=2");
    proxy->answer(true, "STATUS=1&n=3");
    postTexts(service, {{6, "a=1"}, {7, "crc=55"}, {43, ""}});
    drain();

    EXPECT_EQ(log.takeCalls(), (SCalls{{"main", "SCG/TEST", "a=1&sessionId=", ""},
                                       {"main", "DATA/CHECKMISSIONCRC", "crc=55&sessionId=", ""},
                                       {"main", "DATA/GETCAMPAIGNS", "sessionId=", ""}}));

    const auto replies = take();
    ASSERT_EQ(replies.size(), 3u);
    const int32_t types[] = {MIST_TESTREQUEST, MIST_MISSIONCRC, MIST_GETMISSIONSTATES};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(replies[i].type, types[i]);
        EXPECT_EQ(replies[i].status, MIS_REQUEST_SUCCESS);
        const std::string text = "STATUS=1&n=" + std::to_string(i + 1);
        EXPECT_EQ(replies[i].text(), text);
        // The terminating zero counts in the length.
        ASSERT_EQ(replies[i].length(), static_cast<int32_t>(text.size() + 1));
        EXPECT_EQ(replies[i].data()[text.size()], 0);
    }
    EXPECT_EQ(service.getState(), STATE_READY);
}

TEST_F(InetServiceSteps, ReplyStatusFromTheServiceStatus)
{
    struct SCase
    {
        bool callResult;
        const char* reply;
        int32_t status;
        int32_t error;
        bool data;
    };
    const SCase cases[] = {
        {true, "STATUS=1&x=2", MIS_REQUEST_SUCCESS, 0, true},
        {true, "STATUS=-1", MIS_LOGIN_EXPIRED, 0, false},
        {true, "STATUS=5&x=2", MIS_REQUEST_FAILED, 5, false},
        {true, "STATUS=0", MIS_REQUEST_FAILED, 0, false},
        {true, "x=2", MIS_REQUEST_FAILED, SERVICE_ERROR_NO_STATUS, false},
        {true, "", MIS_REQUEST_FAILED, SERVICE_ERROR_NO_STATUS, false},
        {false, "STATUS=1", MIS_REQUEST_FAILED, SERVICE_ERROR_CALL_FAILED, false},
    };
    CFakeProxy* proxy = service.holdMainProxy(log);
    for (const SCase& c : cases)
    {
        proxy->answer(c.callResult, c.reply);
        postText(service, 56, "list=1");
        drain();
        const auto replies = take();
        ASSERT_EQ(replies.size(), 1u) << c.reply;
        EXPECT_EQ(replies[0].type, MIST_BANVOTEPLAYER) << c.reply;
        EXPECT_EQ(replies[0].status, c.status) << c.reply;
        if (c.status == MIS_REQUEST_FAILED)
        {
            EXPECT_EQ(replies[0].error, c.error) << c.reply;
        }
        EXPECT_EQ(replies[0].data() != nullptr, c.data) << c.reply;
    }
}

TEST_F(InetServiceSteps, NoProxyFailsEveryRequest)
{
    // Nothing selected a main proxy: the service counts as unreachable, then
    // the request itself fails for want of a proxy.
    postText(service, 6, "a=1");
    postText(service, 18, "fileName=x.log"); // the career path posts no reachability reply
    drain();
    const auto replies = take();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].type, MIST_CONNECT);
    EXPECT_EQ(replies[0].status, MIS_REQUEST_FAILED);
    EXPECT_EQ(replies[0].data(), nullptr);
    EXPECT_EQ(replies[1].type, MIST_TESTREQUEST);
    EXPECT_EQ(replies[1].status, MIS_REQUEST_FAILED);
    EXPECT_EQ(replies[1].error, SERVICE_ERROR_NO_PROXY);
    EXPECT_EQ(replies[2].type, MIST_SENDSTATSINGLE_OFFLINE);
    EXPECT_EQ(replies[2].error, SERVICE_ERROR_NO_PROXY);

    // A held proxy that no longer connects is forgotten, not destroyed.
    CFakeProxy* proxy = service.holdMainProxy(log);
    proxy->connects = false;
    postText(service, 6, "");
    drain();
    EXPECT_TRUE(log.takeCalls().empty());
    EXPECT_EQ(take().size(), 2u);
    const auto events = log.takeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "destroy main"), 0);
}

TEST_F(InetServiceSteps, StatisticsOfflineGoToTheCareerPathWithTheirFile)
{
    service.holdMainProxy(log);
    service.holdCareerProxy(log);
    postTexts(service,
              {{18, "fileName=logs/a.txt&logPartId=0"}, {17, "fileName=logs/b.txt"}, {63, "fileName=logs/c.txt"}});
    drain();
    EXPECT_EQ(log.takeCalls(),
              (SCalls{{"career", "MASTER/SENDSTATOFFLINE", "fileName=logs/a.txt&logPartId=0&sessionId=", "logs/a.txt"},
                      {"main", "MASTER/SENDSTAT", "fileName=logs/b.txt&sessionId=", "logs/b.txt"},
                      {"main", "MASTER/REPORTSTABLE", "fileName=logs/c.txt&sessionId=", "logs/c.txt"}}));
}

TEST_F(InetServiceSteps, LoginSetsTheSessionOfLaterRequests)
{
    CFakeProxy* proxy = service.holdMainProxy(log);
    proxy->answer(true, "STATUS=1&userId=u7&sessionId=s42");
    proxy->answer(true, "STATUS=1");
    proxy->answer(true, "STATUS=3&userId=bad&sessionId=bad"); // a failed login
    proxy->answer(true, "STATUS=1");
    postTexts(service, {{0, "login=hans&password=pw"}, {1, ""}, {0, "login=hans&password=wrong"}, {2, "name=Fritz"}});
    drain();
    // No session on the logins; the failed login keeps the first one.
    EXPECT_EQ(log.takeCalls(), (SCalls{{"main", "MASTER/LOGIN", "login=hans&password=pw", ""},
                                       {"main", "MASTER/GETPERSONAGES", "sessionId=s42&userId=u7", ""},
                                       {"main", "MASTER/LOGIN", "login=hans&password=wrong", ""},
                                       {"main", "MASTER/CREATEPERSONAGE", "name=Fritz&sessionId=s42", ""}}));
    EXPECT_EQ(service.getSessionId(), "s42");
    EXPECT_EQ(service.getUserId(), "u7");
    const auto replies = take();
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0].type, MIST_LOGIN);
    EXPECT_EQ(replies[2].status, MIS_REQUEST_FAILED);
    EXPECT_EQ(replies[2].error, 3);
}

TEST_F(InetServiceSteps, OfflineServesOnlyTheMessagesOfBothModes)
{
    service.restart(CInetServiceThread::MODE_OFFLINE);
    EXPECT_EQ(service.getMode(), CInetServiceThread::MODE_OFFLINE);
    EXPECT_EQ(service.getState(), STATE_READY);
    service.holdMainProxy(log);
    postTexts(service, {
                           {2, "name=x"}, // online only
                           {19, "a=1"},   // no request code
                           {1000, "a=1"}, // not a message at all
                           {51, ""},      // online only, taken apart
                           {6, "t=1"},    // both modes
                       });
    drain();
    const auto calls = log.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, "SCG/TEST");
    const auto replies = take();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, MIST_TESTREQUEST);
}

TEST_F(InetServiceSteps, ServerPingQueue)
{
    // Steps until the last buffered message has been taken.
    const auto takeAll = [this] {
        for (int i = 0; i < 10 && !service.isEmpty(); ++i)
            service.step();
    };
    CScriptedIcmpNetwork network;
    network.answer("10.0.0.2", 40);
    // Queued and emptied in one batch: a step takes one message and pings
    // nothing in that step.
    postText(service, 50, "serverId=b&ip=10.0.0.2\nserverId=a&ip=10.0.0.1\nserverId=b&ip=10.9.9.9\n");
    postText(service, 51, "junk");
    service.step(); // the sides swap; nothing queued yet
    service.step();
    const std::map<std::string, std::string> expected{{"a", "10.0.0.1"}, {"b", "10.0.0.2"}};
    EXPECT_EQ(service.getPingQueue(), expected);
    service.step();
    EXPECT_TRUE(service.getPingQueue().empty());
    EXPECT_TRUE(take().empty());

    // The tear-down keeps the queue; offline, message 51 is dropped and the
    // servers are pinged all the same.
    postText(service, 50, "serverId=b&ip=10.0.0.2\nserverId=a&ip=10.0.0.1\n");
    takeAll();
    service.restart(CInetServiceThread::MODE_OFFLINE);
    EXPECT_EQ(service.getPingQueue(), expected);
    postText(service, 51, "");
    takeAll();
    EXPECT_TRUE(service.getPingQueue().empty());
    const auto replies = take();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(SUVarValuesTable(replies[0].text()).getRow(0)->find("serverId")->getString(), "a");
    EXPECT_EQ(SUVarValuesTable(replies[1].text()).getRow(0)->find("serverId")->getString(), "b");
}

TEST_F(InetServiceSteps, LongProfileTextsAreCollectedThenSent)
{
    service.holdMainProxy(log);
    postTexts(service, {{33, "a=1&"}, {33, "b=2"}, {36, "p=9"}, {32, "ignored=1"}, {32, ""}, {35, ""}});
    drain();
    // The payload of a send is not used; the collected text is, once.
    EXPECT_EQ(log.takeCalls(), (SCalls{{"main", "DATA/SETAWARDS", "a=1&b=2&sessionId=", ""},
                                       {"main", "DATA/SETAWARDS", "sessionId=", ""},
                                       {"main", "DATA/SETPROFESSIONS", "p=9&sessionId=", ""}}));
    EXPECT_EQ(take().size(), 3u); // the chunks post no reply
}

TEST_F(InetServiceSteps, GenericActionAlwaysAnswersWithItsVerb)
{
    SUVarValues action;
    action["MS_ACTION"] = "DATA/SOMETHING";
    action["MS_DATA"] = "k=v";
    action["MS_FILE"] = "f.bin";
    postText(service, 58, action.getString());
    drain();
    auto replies = take();
    ASSERT_EQ(replies.size(), 2u); // unreachable, then the action's own reply
    EXPECT_EQ(replies[1].type, 57);
    EXPECT_EQ(replies[1].status, MIS_REQUEST_FAILED);
    EXPECT_EQ(replies[1].error, SERVICE_ERROR_NO_PROXY);
    EXPECT_EQ(replies[1].text(), "STATUS=2&MS_ACTION=DATA/SOMETHING");

    CFakeProxy* proxy = service.holdMainProxy(log);
    proxy->answer(true, "STATUS=1&r=5");
    proxy->answer(true, "STATUS=-1");
    proxy->answer(false, "STATUS=1");
    for (int i = 0; i < 3; ++i)
        postText(service, 58, action.getString());
    drain();
    const SCall call{"main", "DATA/SOMETHING", "k=v&sessionId=", "f.bin"};
    EXPECT_EQ(log.takeCalls(), (SCalls{call, call, call}));
    replies = take();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].status, MIS_REQUEST_SUCCESS);
    EXPECT_EQ(replies[0].text(), "STATUS=1&r=5&MS_ACTION=DATA/SOMETHING");
    EXPECT_EQ(replies[1].status, MIS_LOGIN_EXPIRED);
    EXPECT_EQ(replies[2].status, MIS_REQUEST_FAILED);
    EXPECT_EQ(replies[2].text(), "STATUS=2&MS_ACTION=DATA/SOMETHING");
}

TEST_F(InetServiceSteps, PreconnectFillsTheCallersRecord)
{
    const std::string longName(1100, 'm');
    struct SCase
    {
        bool proxy;
        std::string reply;
        int32_t result;
        const char* ip;
        int16_t serverState;
    };
    const SCase cases[] = {
        {true, "STATUS=1&ip=1.2.3.4&serverState=2", 1, "1.2.3.4", 2},
        {true, "STATUS=1&serverState=1", 14, "", 1},
        {true, "STATUS=5&serverState=1&ip=9.9.9.9", 5, "", 0}, // a failure fills nothing
        {true, "serverState=1", 0, "", 0},
        {false, "", 0, "", 0},
    };
    for (const SCase& c : cases)
    {
        CTestServiceThread local;
        local.setRequest(STATE_READY, nullptr, 0);
        if (c.proxy)
            local.holdMainProxy(log)->answer(true, c.reply);
        CPreconnectQuery query;
        ASSERT_TRUE(query.post(local, "personageId=p&serverId=s&password=x"));
        for (int i = 0; i < 5; ++i)
            local.step();
        const SPreconnectData& record = query.record();
        EXPECT_EQ(record.done.load(), 1) << c.reply;
        EXPECT_EQ(record.result, c.result) << c.reply;
        EXPECT_EQ(record.ip, c.ip) << c.reply;
        EXPECT_EQ(record.serverState, c.serverState) << c.reply;
    }
    const auto calls = log.takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], (SCall{"main", "ONLINE/PRECONNECTSERVER", "personageId=p&serverId=s&password=x&sessionId=", ""}));

    // Every field of a success, texts cut to their fields.
    CFakeProxy* proxy = service.holdMainProxy(log);
    proxy->answer(true, "STATUS=1&fullMissionName=" + longName +
                            "&password=pw&missionCrc=77&missionFlags=ff&preset=3&serverData=blob"
                            "&missionPostMissionTime=60&dogfightMode=1&serverState=2&ip=1.2.3.4"
                            "&port=28000&downloaderPort=28100");
    CPreconnectQuery query;
    ASSERT_TRUE(query.post(service, "serverId=s"));
    drain();
    const SPreconnectData& record = query.record();
    EXPECT_EQ(std::string(record.fullMissionName), longName.substr(0, sizeof(record.fullMissionName) - 1));
    EXPECT_STREQ(record.password, "pw");
    EXPECT_EQ(record.missionCrc, 77);
    EXPECT_STREQ(record.missionFlags, "ff");
    EXPECT_EQ(record.preset, 3);
    EXPECT_EQ(record.serverData, "blob");
    EXPECT_EQ(record.postMissionTime, 60);
    EXPECT_TRUE(record.dogfightMode);
    EXPECT_EQ(record.port, 28000);
    EXPECT_EQ(record.downloaderPort, 28100);
    EXPECT_EQ(record.result, 1);
    EXPECT_EQ(record.done.load(), 1);
    take();

    // A payload too short for the address names no record: the request is
    // still answered, nothing is written anywhere.
    proxy->answer(true, "STATUS=1&ip=1.1.1.1");
    postText(service, 57, "serverId=s");
    drain();
    const auto replies = take();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, MIST_GETPRECONNECTDATA);
}

TEST_F(InetServiceSteps, ReplyListHoldsSixteenPerTakeAndLosesNone)
{
    for (int i = 0; i < 17; ++i)
    {
        SServiceReply reply(i, MIS_REQUEST_SUCCESS);
        reply.setText("n=" + std::to_string(i));
        service.postReply(reply);
    }
    auto replies = take();
    ASSERT_EQ(replies.size(), CInetServiceThread::kMaxReplies);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(replies[i].text(), "n=" + std::to_string(i));
    // The seventeenth waited: it comes with the next take, then nothing new.
    replies = take();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text(), "n=16");
    replies.push_back(SServiceReply());
    EXPECT_TRUE(take().empty());
    // A post after a take starts a fresh list.
    service.postReply(SServiceReply(MIST_LOGIN, MIS_REQUEST_FAILED, 31));
    replies = take();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].type, MIST_LOGIN);
    EXPECT_EQ(replies[0].error, 31);
}

TEST_F(InetServiceSteps, OversizedAndStrayRequests)
{
    CFakeProxy* proxy = service.holdMainProxy(log);
    // Longer than the buffer keeps a zero after: dropped, the state kept.
    std::vector<uint8_t> big(CInetServiceThread::kMaxPayload + 1, 'x');
    service.setRequest(10, big.data(), static_cast<uint32_t>(big.size()));
    EXPECT_EQ(service.getState(), STATE_READY);
    service.setRequest(10, nullptr, 5); // a length without bytes
    EXPECT_EQ(service.getState(), STATE_READY);

    // The longest payload is taken whole and still reads as terminated text.
    std::string longest = "k=" + std::string(CInetServiceThread::kMaxPayload - 2, 'v');
    service.setRequest(10, longest.data(), static_cast<uint32_t>(longest.size()));
    EXPECT_EQ(service.getState(), 10);
    service.step();
    auto calls = log.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].body.size(), longest.size() + std::string("&sessionId=").size());

    // Bytes after a zero are not part of the request text.
    const char withZero[] = "a=1\0b=2";
    service.setRequest(10, withZero, sizeof(withZero));
    service.step();
    calls = log.takeCalls();
    EXPECT_EQ(calls.back().body, "a=1&sessionId=");

    // A value that is no request code does not hold the thread.
    service.setRequest(999, "x", 1);
    service.step();
    EXPECT_EQ(service.getState(), STATE_READY);
    proxy->answer(true, "STATUS=1");
    // A message too large for the buffer is refused on the posting side.
    std::vector<uint8_t> huge(CInetServiceThread::kMessageBufferSize, 'y');
    EXPECT_FALSE(service.postMessage(6, static_cast<uint32_t>(huge.size()), huge.data()));
    EXPECT_FALSE(service.getErrorText().empty());
    drain();
    EXPECT_EQ(log.takeCalls().size(), 2u); // nothing more reached a proxy
}

TEST_F(InetServiceSteps, RestartTearsDownAfterThePendingMessages)
{
    service.holdMainProxy(log);
    service.holdCareerProxy(log);
    postText(service, 6, "n=1");
    postText(service, 7, "n=2");
    service.restart(CInetServiceThread::MODE_OFFLINE);
    // Both requests ran before the tear-down, which disconnects the selected
    // proxies before their directories (their owners) go.
    const auto calls = log.takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    const auto events = log.takeEvents();
    const std::vector<std::string> tail(events.end() - 6, events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"disconnect main", "destroy directory", "destroy main",
                                              "disconnect career", "destroy career directory", "destroy career"}));
    EXPECT_FALSE(service.holdsAnyProxy());
    EXPECT_EQ(service.getMode(), CInetServiceThread::MODE_OFFLINE);
    EXPECT_EQ(service.getState(), STATE_READY);
    EXPECT_EQ(take().size(), 2u);
}

TEST(InetServicePaused, RestartBeforeTheThreadRanKeepsServing)
{
    TInstalledClock<CTestClock> clock;
    SProxyLog log;
    CTestServiceThread service;
    EXPECT_EQ(service.getState(), STATE_PAUSED);
    service.holdMainProxy(log);
    postText(service, 6, "early=1");
    service.restart(CInetServiceThread::MODE_OFFLINE);
    EXPECT_EQ(service.getState(), STATE_READY);
    EXPECT_FALSE(service.holdsAnyProxy());
    // The early message and later ones are served; the thread never pauses.
    CFakeProxy* proxy = service.holdMainProxy(log);
    for (int i = 0; i < 20; ++i)
        service.step();
    postText(service, 7, "late=1");
    for (int i = 0; i < 20; ++i)
        service.step();
    EXPECT_EQ(service.getState(), STATE_READY);
    const auto calls = log.takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].body, "early=1&sessionId=");
    EXPECT_EQ(calls[1].body, "late=1&sessionId=");
    EXPECT_EQ(calls[1].proxy, "main");
    (void)proxy;
}

// Paused before the thread ran and with nothing buffered, the abort flag is
// still set when the tear-down is asked for: it must not pause the thread over
// the tear-down, which would then never run.
TEST(InetServicePaused, TearDownRunsWithNothingBuffered)
{
    TInstalledClock<CTestClock> clock;
    for (const bool restart : {true, false})
    {
        SCOPED_TRACE(restart ? "restart" : "shutdown");
        SProxyLog log;
        CTestServiceThread service;
        service.holdMainProxy(log);
        service.holdCareerProxy(log);
        if (restart)
        {
            service.restart(CInetServiceThread::MODE_OFFLINE);
            EXPECT_EQ(service.getState(), STATE_READY);
        }
        else
        {
            EXPECT_TRUE(service.shutdown());
            EXPECT_EQ(service.getState(), STATE_STOPPING);
        }
        EXPECT_FALSE(service.holdsAnyProxy());
        const auto events = log.takeEvents();
        EXPECT_NE(std::find(events.begin(), events.end(), "disconnect main"), events.end());
        EXPECT_NE(std::find(events.begin(), events.end(), "disconnect career"), events.end());
    }
}

TEST(InetServiceConfig, ShippedSettingsAreTheDefaults)
{
    TInstalledClock<CTestClock> clock;
    CInetServiceThread shipped, defaults;
    shipped.init(GAME_TEST_FILE("/../../../data/master.cfg"));
    defaults.init(GAME_TEST_FILE("/no_such_master.cfg"));
    EXPECT_EQ(shipped.getUseProxySetting(), defaults.getUseProxySetting());
    EXPECT_EQ(shipped.getWebPortSetting(), defaults.getWebPortSetting());
    EXPECT_EQ(shipped.getPingSetting(), defaults.getPingSetting());
    EXPECT_EQ(shipped.getForcedProxyHost(), defaults.getForcedProxyHost());
    EXPECT_EQ(shipped.getProxyNameSetting(), defaults.getProxyNameSetting());
    shipped.shutdown();
    defaults.shutdown();
}

// The threaded fixture: a started thread, driven from the test as the game
// thread would, with the test clock instead of real waits.
class InetServiceRunning : public ::testing::Test
{
protected:
    void SetUp() override { m_pPrevious = win::setClock(&m_clock); }
    void TearDown() override { win::setClock(m_pPrevious); }

    // Takes replies, as the game thread does once per frame, until count have come.
    std::vector<SServiceReply> collect(CInetServiceThread& service, size_t count)
    {
        std::vector<SServiceReply> all, some;
        waitUntil([&] {
            service.takeReplies(some);
            all.insert(all.end(), some.begin(), some.end());
            return all.size() >= count;
        });
        return all;
    }

    CTestClock m_clock;
    win::IClock* m_pPrevious = nullptr;
    SProxyLog log;
};

TEST_F(InetServiceRunning, StartAndShutdownLeaveNothingRunning)
{
    const int before = countThreadsNamed(CInetServiceThread::kThreadName);
    auto service = std::make_unique<CTestServiceThread>();
    service->holdMainProxy(log);
    service->holdCareerProxy(log);
    EXPECT_FALSE(service->isStarted());
    service->init(GAME_TEST_FILE("/master.cfg"));
    EXPECT_TRUE(service->isStarted());
    EXPECT_TRUE(service->isLooping());
    // The loop names itself once it runs.
    waitUntil([&] { return countThreadsNamed(CInetServiceThread::kThreadName) > before; });
    EXPECT_EQ(countThreadsNamed(CInetServiceThread::kThreadName), before + 1);

    EXPECT_TRUE(service->shutdown());
    EXPECT_FALSE(service->isStarted());
    EXPECT_FALSE(service->isLooping());
    EXPECT_EQ(service->getState(), STATE_STOPPING);
    EXPECT_FALSE(service->holdsAnyProxy());
    EXPECT_EQ(waitForThreadsNamed(CInetServiceThread::kThreadName, before), before);

    // After shutdown restart and a second shutdown return at once.
    service->restart(CInetServiceThread::MODE_OFFLINE);
    EXPECT_EQ(service->getMode(), CInetServiceThread::MODE_ONLINE);
    EXPECT_TRUE(service->shutdown());
    service.reset();
    EXPECT_EQ(waitForThreadsNamed(CInetServiceThread::kThreadName, before), before);
}

TEST_F(InetServiceRunning, DestroyingARunningServiceEndsItsThread)
{
    const int before = countThreadsNamed(CInetServiceThread::kThreadName);
    auto service = std::make_unique<CTestServiceThread>();
    service->holdMainProxy(log);
    service->init(GAME_TEST_FILE("/master.cfg"));
    postText(*service, 6, "a=1");
    service.reset();
    EXPECT_EQ(waitForThreadsNamed(CInetServiceThread::kThreadName, before), before);
    const auto events = log.takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "destroy main"), events.end());
}

TEST_F(InetServiceRunning, RequestsAndRepliesAcrossThreads)
{
    CTestServiceThread service;
    CFakeProxy* proxy = service.holdMainProxy(log);
    service.init(GAME_TEST_FILE("/master.cfg"));
    constexpr int kCount = 12;
    for (int i = 0; i < kCount; ++i)
    {
        proxy->answer(true, "STATUS=1&n=" + std::to_string(i));
        postText(service, 6, "n=" + std::to_string(i));
    }
    const auto replies = collect(service, kCount);
    ASSERT_EQ(replies.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(replies[i].text(), "STATUS=1&n=" + std::to_string(i));
    service.shutdown();
}

TEST_F(InetServiceRunning, RestartWaitsForTheRequestInFlight)
{
    CTestServiceThread service;
    CFakeProxy* proxy = service.holdMainProxy(log);
    service.init(GAME_TEST_FILE("/master.cfg"));
    proxy->gateOpen = false;
    postText(service, 6, "first=1");
    postText(service, 7, "second=1");
    ASSERT_TRUE(waitUntil([&] { return proxy->inFlight.load(); }));

    auto restarted = std::async(std::launch::async, [&] { service.restart(CInetServiceThread::MODE_OFFLINE); });
    for (int i = 0; i < 200; ++i)
        std::this_thread::yield();
    EXPECT_EQ(restarted.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(service.getMode(), CInetServiceThread::MODE_ONLINE);
    proxy->gateOpen = true;
    restarted.get();

    // Both the request in flight and the one queued behind it were served,
    // then the proxies went; the service goes on offline.
    EXPECT_EQ(log.takeCalls().size(), 2u);
    const auto events = log.takeEvents();
    EXPECT_EQ(events.back(), "destroy main");
    EXPECT_EQ(service.getMode(), CInetServiceThread::MODE_OFFLINE);
    EXPECT_EQ(service.getState(), STATE_READY);
    postText(service, 12, "career=1"); // served offline; no proxy now
    const auto replies = collect(service, 4);
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0].type, MIST_TESTREQUEST);
    EXPECT_EQ(replies[1].type, MIST_MISSIONCRC);
    EXPECT_EQ(replies[2].type, MIST_CONNECT);
    EXPECT_EQ(replies[3].type, MIST_STARTNEWCAREER);
    EXPECT_EQ(replies[3].error, SERVICE_ERROR_NO_PROXY);
    service.shutdown();
}

TEST_F(InetServiceRunning, ShutdownWithRequestsPending)
{
    const int before = countThreadsNamed(CInetServiceThread::kThreadName);
    CTestServiceThread service;
    CFakeProxy* proxy = service.holdMainProxy(log);
    service.init(GAME_TEST_FILE("/master.cfg"));
    proxy->gateOpen = false;
    for (int i = 0; i < 5; ++i)
        postText(service, 6, "n=" + std::to_string(i));
    auto ended = std::async(std::launch::async, [&] { return service.shutdown(); });
    for (int i = 0; i < 200; ++i)
        std::this_thread::yield();
    proxy->gateOpen = true;
    EXPECT_TRUE(ended.get());

    // What was posted before the shutdown was served; nothing runs after it.
    EXPECT_EQ(log.takeCalls().size(), 5u);
    EXPECT_TRUE(service.isEmpty());
    EXPECT_FALSE(service.isLooping());
    EXPECT_FALSE(service.holdsAnyProxy());
    EXPECT_EQ(waitForThreadsNamed(CInetServiceThread::kThreadName, before), before);
    std::vector<SServiceReply> replies;
    service.takeReplies(replies);
    EXPECT_EQ(replies.size(), 5u);
    // A message posted after the end is never taken.
    postText(service, 6, "late=1");
    EXPECT_EQ(log.takeCalls().size(), 5u);
}
} // namespace
