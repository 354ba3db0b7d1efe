/*
 * Drives a service stepped by hand, with the real proxy factory, through a login and one further
 * request. The configured endpoint is the local master itself, which is first asked for its proxy
 * list; the listed proxy then becomes the main one. The master records what arrives, so order and
 * bodies are checked at the end.
 */
#include "LocalMasterService.h"
#include "OnlineTestSupport.h"

#include "online/ProxyFactory.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace InetService;

// The service thread with the real proxies, against the local master service.
TEST(OnlineServicePath, LoginAndRequestsTravelThroughTheListedProxy)
{
    TInstalledClock<CTestClock> clock;
    CLocalMasterService master;
    master.script("MASTER/LOGIN", {200, "STATUS=1&sessionId=S9&userId=U1"});
    const std::string config = ::testing::TempDir() + "master_path_" + std::to_string(::getpid()) + ".cfg";
    // The unnamed stream is destroyed at the end of this statement, which flushes the file before
    // loadSettings reads it.
    std::ofstream(config) << "\\iservice\\try_ping = 0\n"
                          << "\\iservice\\try_web_port = 1\n"
                          << "\\iservice\\proxy_name = \"127.0.0.1:" << master.port() << "\"\n";
    {
        CTestServiceThread service;
        service.loadSettings(config.c_str());
        service.setProxyFactory(&NetConsoleSpace::createProxy);
        service.setRequest(STATE_READY, nullptr, 0);

        postText(service, 0, "login=pilot&password=secret");
        for (int i = 0; i < 3; ++i)
            service.step();
        std::vector<SServiceReply> replies = takeReplies(service);
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies.back().status, MIS_REQUEST_SUCCESS);
        EXPECT_EQ(service.getSessionId(), "S9");
        ASSERT_TRUE(service.mainProxy());
        EXPECT_EQ(service.mainProxy()->getName(), "Local");

        postText(service, 6, "a=1");
        for (int i = 0; i < 3; ++i)
            service.step();
        replies = takeReplies(service);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].status, MIS_REQUEST_SUCCESS);
    }
    const auto requests = master.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].verb, "MASTER/GETPROXYLIST");
    // Counted from the end, so the check does not depend on how many requests come before the
    // login: with five recorded, the login is index 3 and the posted request index 4.
    EXPECT_EQ(requests[requests.size() - 2].verb, "MASTER/LOGIN");
    EXPECT_EQ(requests[requests.size() - 2].body, "login=pilot&password=secret");
    EXPECT_NE(requests.back().body.find("sessionId=S9"), std::string::npos);
    std::remove(config.c_str());
}
