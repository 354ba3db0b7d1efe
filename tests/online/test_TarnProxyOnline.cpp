#include "LocalMasterService.h"

#include "online/ProxyFactory.h"
#include "online/TarnProxyOffline.h"
#include "online/TarnProxyOnline.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace NetConsoleSpace;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace
{
using test_support::readFile;

// A proxy on the local master service, connected without the host check.
class OnlineProxy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        proxy = std::make_unique<CTARNProxyOnline>("127.0.0.1", "DefaultProxy", master.portText(), false);
        proxy->setContext(&context);
        ASSERT_TRUE(proxy->connect(false, false, false));
        // A file of this test's own: the tests run side by side.
        logFile = (std::filesystem::path(::testing::TempDir()) /
                   ("proxy_part_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt"))
                      .string();
    }
    void TearDown() override { std::remove(logFile.c_str()); }

    // Writes the part's file and sends it as a statistics part.
    bool sendPart(const std::string& verb, int part, const std::string& bytes, const std::string& extra = "")
    {
        std::ofstream(logFile, std::ios::binary) << bytes;
        std::string reply;
        return proxy->request(verb, "logPartId=" + std::to_string(part) + extra, reply, logFile);
    }

    CLocalMasterService master;
    SProxyContext context;
    std::unique_ptr<CTARNProxyOnline> proxy;
    std::string logFile;
};
} // namespace

TEST(ProxyFactory, MakesProxiesByKind)
{
    struct SCase
    {
        int32_t kind;
        bool online;
        bool offline;
    };
    for (const SCase c : {SCase{0, true, false}, SCase{2, true, false}, SCase{1, false, true}, SCase{3, false, false},
                          SCase{-1, false, false}})
    {
        std::unique_ptr<CBaseTarnProxy> proxy = createProxy(c.kind, "10.0.0.1", "P", "8080", false);
        EXPECT_EQ(dynamic_cast<CTARNProxyOnline*>(proxy.get()) != nullptr, c.online) << c.kind;
        EXPECT_EQ(dynamic_cast<CTARNProxyOffline*>(proxy.get()) != nullptr, c.offline) << c.kind;
        if (proxy)
            EXPECT_EQ(proxy->getContext(), nullptr);
    }
    EXPECT_EQ(CTARNProxyOnline("10.0.0.1", "P", "", false).getPort(), "80");
    EXPECT_EQ(CTARNProxyOnline("10.0.0.1", "P", "", true).getPort(), "443");
    CTARNProxyOnline named("10.0.0.1", "Named", "8080", false);
    uint32_t address = 0;
    EXPECT_EQ(named.getAddress(address), 0x0100000au);
    EXPECT_EQ(address, 0x0100000au);
    EXPECT_EQ(named.getName(), "Named");
    EXPECT_EQ(named.getHost(), "10.0.0.1");
}

TEST(ProxyFactory, AProxyWithoutTransportFailsAndSaysSo)
{
    CTARNProxyOnline proxy("10.0.0.1", "P", "8080", false);
    std::string reply = "kept";
    EXPECT_FALSE(proxy.request("DATA/X", "", reply, ""));
    EXPECT_EQ(reply, "kept");
    EXPECT_EQ(proxy.loadProxyList(), -1);
    CaptureStdout();
    EXPECT_TRUE(proxy.responseFailed());
    EXPECT_EQ(GetCapturedStdout(), "FAIL: response code = -1\n");
}

TEST_F(OnlineProxy, LoadsTheProxyListWithItsRejections)
{
    master.script("MASTER/GETPROXYLIST", {200, "10.0.0.1:8080;First\n10.0.0.2:443;Second\n"});
    ASSERT_EQ(proxy->loadProxyList(), 2);
    const std::vector<CBaseTarnProxy*>& list = proxy->getProxyList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getHost(), "10.0.0.1");
    EXPECT_EQ(list[0]->getPort(), "8080");
    EXPECT_EQ(list[0]->getName(), "First");
    EXPECT_FALSE(static_cast<CTARNProxyOnline*>(list[0])->isSecure());
    EXPECT_EQ(list[1]->getPort(), "443");
    EXPECT_TRUE(static_cast<CTARNProxyOnline*>(list[1])->isSecure());
    EXPECT_EQ(list[1]->getContext(), &context);

    master.script("MASTER/GETPROXYLIST", {200, "10.0.0.3:81;Third;\n10.0.0.4;;Bad\n\n10.0.0.5:82;Last"});
    CaptureStdout();
    ASSERT_EQ(proxy->loadProxyList(), 2);
    EXPECT_EQ(GetCapturedStdout(), "ERROR: wrong format [10.0.0.4;;Bad]\nERROR: wrong format []\n");
    EXPECT_EQ(proxy->getProxyList()[0]->getName(), "Third");
    EXPECT_EQ(proxy->getProxyList()[1]->getPort(), "82");

    // A failing answer keeps the old list; an empty one empties it.
    master.script("MASTER/GETPROXYLIST", {500, "10.0.0.9:1;X\n"});
    CaptureStdout();
    EXPECT_EQ(proxy->loadProxyList(), -1);
    EXPECT_EQ(GetCapturedStdout(), "FAIL: response code = 500\n");
    EXPECT_EQ(proxy->getProxyList().size(), 2u);
    master.script("MASTER/GETPROXYLIST", {200, ""});
    EXPECT_EQ(proxy->loadProxyList(), 0);
    EXPECT_TRUE(proxy->getProxyList().empty());
    EXPECT_EQ(master.requests().back().fields, std::vector<std::string>{"ACTIONNAME"});
}

TEST_F(OnlineProxy, AnErrorStatusKeepsTheReplyAndFails)
{
    master.script("DATA/X", {500, "STATUS=0&reason=down"});
    std::string reply;
    CaptureStdout();
    EXPECT_FALSE(proxy->request("DATA/X", "a=1", reply, ""));
    EXPECT_EQ(GetCapturedStdout(), "FAIL: response code = 500\nFAIL: response code = 500\n");
    EXPECT_EQ(reply, "STATUS=0&reason=down");
    EXPECT_TRUE(proxy->request("DATA/Y", "a=1", reply, ""));
    EXPECT_EQ(reply, "STATUS=1");
    EXPECT_FALSE(proxy->responseFailed());
}

TEST_F(OnlineProxy, StatisticsPartsThatFailAreMergedIntoTheNextPart)
{
    master.script("MASTER/SENDSTAT", {503, "STATUS=0"});
    EXPECT_FALSE(sendPart("MASTER/SENDSTAT", 1, "part one;", "&keepLog=1"));
    EXPECT_EQ(readFile(logFile), "part one;"); // kept by keepLog
    master.script("MASTER/SENDSTAT", {200, "STATUS=1"});
    EXPECT_TRUE(sendPart("MASTER/SENDSTAT", 2, "part two;"));
    EXPECT_FALSE(std::filesystem::exists(logFile)); // keepLog 0 deletes it
    auto requests = master.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(inflateLog(requests[0].log), "part one;");
    EXPECT_EQ(inflateLog(requests[1].log), "part one;part two;");
    EXPECT_EQ(context.logStream.GetSize(), 0u);

    // A failed part followed by a part 0: the new log starts alone.
    master.script("MASTER/SENDSTAT", {500, "STATUS=0"});
    EXPECT_FALSE(sendPart("MASTER/SENDSTAT", 3, "lost;"));
    EXPECT_FALSE(std::filesystem::exists(logFile)); // deleted on failure too
    master.script("MASTER/SENDSTAT", {200, "STATUS=1"});
    EXPECT_TRUE(sendPart("MASTER/SENDSTAT", 0, "new log;"));
    EXPECT_EQ(inflateLog(master.requests().back().log), "new log;");

    // NORESEND neither merges nor keeps.
    master.script("MASTER/SENDSTAT", {500, "STATUS=0"});
    EXPECT_FALSE(sendPart("MASTER/SENDSTAT", 1, "gone;", "&NORESEND=1"));
    master.script("MASTER/SENDSTAT", {200, "STATUS=1"});
    EXPECT_TRUE(sendPart("MASTER/SENDSTAT", 2, "alone;"));
    EXPECT_EQ(inflateLog(master.requests().back().log), "alone;");
}

TEST_F(OnlineProxy, OfflineStatisticsGoOutUnchangedWithAnEmptyStream)
{
    EXPECT_TRUE(sendPart("MASTER/SENDSTATOFFLINE", 1, "offline part;", "&keepLog=0"));
    EXPECT_EQ(inflateLog(master.requests().back().log), "offline part;");
    EXPECT_EQ(readFile(logFile), "offline part;"); // only statistics parts are deleted
}

TEST(OnlineProxyPlainHttp, SessionVerbsTravelOnlyOverTlsOrLoopback)
{
    CTARNProxyOnline remote("10.0.0.1", "P", "8080", false);
    ASSERT_TRUE(remote.connect(false, false, false));
    std::string reply;
    CaptureStdout();
    EXPECT_FALSE(remote.request("MASTER/LOGIN", "login=a&password=b", reply, ""));
    EXPECT_FALSE(remote.request("DATA/GETSERVERS", "sessionId=s1", reply, ""));
    EXPECT_EQ(GetCapturedStdout(), "ERROR: 'MASTER/LOGIN' refused over plain HTTP to '10.0.0.1'\n"
                                   "ERROR: 'DATA/GETSERVERS' refused over plain HTTP to '10.0.0.1'\n");
    EXPECT_TRUE(remote.mayCarry("DATA/GETNEWS", SUVarValues("lang=eng")));
    EXPECT_TRUE(CTARNProxyOnline("10.0.0.1", "P", "443", true).mayCarry("MASTER/LOGIN", SUVarValues()));

    CLocalMasterService master;
    CTARNProxyOnline local("127.0.0.1", "P", master.portText(), false);
    ASSERT_TRUE(local.connect(false, false, false));
    EXPECT_TRUE(local.request("MASTER/LOGIN", "login=a&password=b", reply, ""));
    EXPECT_EQ(master.requests().at(0).body, "login=a&password=b");
}
