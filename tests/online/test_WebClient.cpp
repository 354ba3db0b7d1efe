#include "LocalMasterService.h"

#include "online/WebClient.h"
#include "online/WebCodec.h"

#include "platform/win/Winsock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace NetConsoleSpace;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace
{
SWebAction action(const std::string& verb, const std::string& body, const std::string& logFile = "")
{
    SWebAction request;
    request.name = verb;
    request.hasData = true;
    request.data = body;
    request.size = body.size();
    request.logFile = logFile;
    return request;
}

std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = (std::filesystem::path(testing::TempDir()) / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A loopback port that nothing listens on: served once, then let go.
uint16_t closedPort()
{
    CLocalMasterService gone;
    return static_cast<uint16_t>(gone.port());
}

bool noSuchHost(const char*, win::SHostEntry&)
{
    return false;
}
} // namespace

TEST(WebCodec, ScramblingRoundTripsAndPadsToGroupsOfFour)
{
    for (const std::string& text : std::vector<std::string>{"", "a", "abc", "abcd", "STATUS=1&sessionId=xyz", std::string(5000, 'q')})
    {
        const std::vector<uint8_t> scrambled =
            scrambleBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size() + 1);
        EXPECT_EQ(scrambled.size(), (text.size() + 1 + 3) / 4 * 4);
        std::string back;
        ASSERT_TRUE(decodeWebText(encodeWebText(text), back)) << text;
        EXPECT_EQ(back, text);
    }
    // The empty body is the zero byte and filler: one group, eight characters.
    EXPECT_EQ(encodeWebText("").size(), 8u);
    std::vector<uint8_t> odd = {1, 2, 3};
    EXPECT_FALSE(unscrambleBytes(odd));
    std::vector<uint8_t> none;
    EXPECT_FALSE(unscrambleBytes(none));
}

TEST(WebCodec, TextsThatAreNotBase64OfGroupsDecodeToNothing)
{
    std::string text = "kept";
    for (const std::string bad : std::vector<std::string>{"", "abc", "!!!!!!!!", "AA=A", "AAA=", "A===", "AAAA AAA"})
    {
        EXPECT_FALSE(decodeWebText(bad, text)) << bad;
        EXPECT_EQ(text, "");
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(base64Decode("TWFu", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Man");
    EXPECT_EQ(base64Encode(reinterpret_cast<const uint8_t*>("Ma"), 2), "TWE=");
}

TEST(WebClient, PostsTheFormToTheFrontendOfItsHostAndPort)
{
    CLocalMasterService master;
    CWebClient client(false, false, false, false, "127.0.0.1", master.portText());
    ASSERT_TRUE(client.isReady());
    EXPECT_EQ(client.url(), "http://127.0.0.1:" + master.portText() + "/HttpFrontend/AsyncFrontendHandler.ashx");
    master.script("MASTER/GETSERVERS", {200, "STATUS=1&list=a%3D1"});

    std::unique_ptr<SWebAction> reply = client.send(action("MASTER/GETSERVERS", "sessionId=s&x=1"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->name, "REPLY");
    ASSERT_TRUE(reply->hasData);
    EXPECT_EQ(reply->data, "STATUS=1&list=a%3D1");
    EXPECT_EQ(reply->size, reply->data.size());
    EXPECT_EQ(client.getResponseCode(), 200);

    SWebAction bare;
    bare.name = "MASTER/GETPROXYLIST";
    ASSERT_TRUE(client.send(bare));

    const std::vector<CLocalMasterService::SRequest> requests = master.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/HttpFrontend/AsyncFrontendHandler.ashx");
    EXPECT_EQ(requests[0].userAgent, "Tarn(libcurl)/1.0");
    EXPECT_FALSE(requests[0].expectHeader);
    EXPECT_EQ(requests[0].verb, "MASTER/GETSERVERS");
    EXPECT_EQ(requests[0].body, "sessionId=s&x=1");
    EXPECT_FALSE(requests[0].hasLog);
    // Without data and log file only the verb travels.
    EXPECT_EQ(requests[1].fields, std::vector<std::string>{"ACTIONNAME"});
    EXPECT_EQ(CWebClient::kTimeoutSeconds, 40);
    EXPECT_EQ(CWebClient::kConnectTimeoutSeconds, 40);
}

TEST(WebClient, BodiesEmptyAndLongTravelEncoded)
{
    CLocalMasterService master;
    CWebClient client(false, false, false, false, "127.0.0.1", master.portText());
    const std::string longBody = "text=" + std::string(200000, 'z');
    ASSERT_TRUE(client.send(action("DATA/A", "")));
    ASSERT_TRUE(client.send(action("DATA/B", longBody)));
    const auto requests = master.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].hasBody);
    EXPECT_EQ(requests[0].encodedBody.size(), 8u);
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[1].body, longBody);
}

TEST(WebClient, LogFilesGoUpDeflatedAndUnreadableOnesEmpty)
{
    CLocalMasterService master;
    CWebClient client(false, false, false, false, "127.0.0.1", master.portText());
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += "T:" + std::to_string(i) + " AType:3 POS(1,2,3)\n";
    const std::string log = writeFile("webclient_log.txt", content);
    const std::string empty = writeFile("webclient_empty.txt", "");

    CaptureStdout();
    ASSERT_TRUE(client.send(action("MASTER/SENDSTAT", "logPartId=0", log)));
    ASSERT_TRUE(client.send(action("MASTER/SENDSTAT", "logPartId=1", empty)));
    const std::string printed = GetCapturedStdout();
    // The packed log is never printed; the empty file is a short read.
    EXPECT_EQ(printed, "ERROR: failed to read data\n");

    const auto requests = master.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].hasLog);
    EXPECT_EQ(inflateLog(requests[0].log), content);
    EXPECT_LT(requests[0].log.size(), content.size());
    EXPECT_TRUE(requests[1].hasLog);
    EXPECT_EQ(requests[1].log, "");
    std::remove(log.c_str());
    std::remove(empty.c_str());
}

TEST(WebClient, ErrorStatusesAndBodiesThatAreNotBase64StillGiveAReply)
{
    CLocalMasterService master;
    CWebClient client(false, false, false, false, "127.0.0.1", master.portText());
    master.script("DATA/FAIL", {500, "STATUS=0&error=boom"});
    master.script("DATA/RAW", {200, "not base64 at all", true});
    master.script("DATA/SHORT", {200, "abc", true});

    std::unique_ptr<SWebAction> failed = client.send(action("DATA/FAIL", "a=1"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(client.getResponseCode(), 500);
    EXPECT_EQ(failed->data, "STATUS=0&error=boom");
    for (const char* verb : {"DATA/RAW", "DATA/SHORT"})
    {
        std::unique_ptr<SWebAction> reply = client.send(action(verb, "a=1"));
        ASSERT_TRUE(reply) << verb;
        EXPECT_FALSE(reply->hasData) << verb;
        EXPECT_EQ(reply->size, 0u);
        EXPECT_EQ(client.getResponseCode(), 200);
    }
}

TEST(WebClient, AFailedTransferKeepsTheResponseCodeBefore)
{
    uint16_t port;
    std::unique_ptr<CWebClient> client;
    {
        CLocalMasterService master;
        port = static_cast<uint16_t>(master.port());
        client = std::make_unique<CWebClient>(false, false, false, false, "127.0.0.1", master.portText());
        master.script("DATA/X", {404, "STATUS=0"});
        ASSERT_TRUE(client->send(action("DATA/X", "")));
    }
    CaptureStdout();
    EXPECT_FALSE(client->send(action("DATA/X", "")));
    const std::string printed = GetCapturedStdout();
    EXPECT_EQ(printed.rfind("ERROR: failed to get 'http://127.0.0.1:" + std::to_string(port) +
                                "/HttpFrontend/AsyncFrontendHandler.ashx' [",
                            0),
              0u)
        << printed;
    EXPECT_EQ(client->getResponseCode(), 404);
}

TEST(WebClient, HostCheck)
{
    CLocalMasterService master;
    const uint32_t loopback = win::inet_addr("127.0.0.1");
    EXPECT_GE(CWebClient::checkWebPort(loopback, static_cast<uint16_t>(master.port())), 0);
    {
        CWebClient client(false, false, true, true, "127.0.0.1", master.portText());
        EXPECT_TRUE(client.isReady());
    }

    const uint16_t closed = closedPort();
    const std::string closedText = std::to_string(closed);
    struct SCase
    {
        bool tryWebPort;
        std::string host;
        std::string port;
        std::string printed;
    };
    const SCase cases[] = {
        {true, "127.0.0.1", closedText,
         "WARNING: ping '127.0.0.1' ignored, trying web port check\n"
         "ERROR: checkWebPort() failed to connect to remote host port " + closedText + ".\n"
         "ERROR: unable to check web port of '127.0.0.1' (host is down?)\n"},
        {false, "127.0.0.1", master.portText(),
         "WARNING: ping '127.0.0.1' ignored, trying web port check\n"
         "ERROR: unable to check web port of '127.0.0.1' (host is down?)\n"},
        {true, "nosuch.host", "80", "ERROR: unknown host 'nosuch.host'\n"},
    };
    const win::HostLookup previous = win::setHostLookup(&noSuchHost);
    for (const SCase& c : cases)
    {
        CaptureStdout();
        CWebClient client(false, false, c.tryWebPort, true, c.host, c.port);
        EXPECT_EQ(GetCapturedStdout(), c.printed);
        EXPECT_FALSE(client.isReady());
        EXPECT_FALSE(client.send(action("DATA/X", "")));
    }
    win::setHostLookup(previous);
    EXPECT_EQ(CWebClient::checkWebPort(loopback, closed), -1);
}

TEST(WebClient, SecureTransportNamesItselfAndVerifiesTheService)
{
    // A plain server on the port: the TLS handshake fails, so no reply.
    CLocalMasterService master;
    CWebClient client(true, false, false, false, "127.0.0.1", master.portText());
    ASSERT_TRUE(client.isReady());
    EXPECT_EQ(client.url(), "https://127.0.0.1:" + master.portText() + "/HttpFrontend/AsyncFrontendHandler.ashx");
    CaptureStdout();
    EXPECT_FALSE(client.send(action("MASTER/LOGIN", "login=a")));
    EXPECT_NE(GetCapturedStdout().find("ERROR: failed to get 'https://127.0.0.1:"), std::string::npos);
    EXPECT_EQ(CWebClient(false, false, false, false, "10.0.0.1", "8080").url(),
              "http://10.0.0.1:8080/HttpFrontend/AsyncFrontendHandler.ashx");
}
