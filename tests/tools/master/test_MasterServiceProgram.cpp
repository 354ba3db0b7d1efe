// The master service program keeps its memory whatever its clients send: a
// body of 100 MB is refused, announced or not, and a large statistics
// upload is answered without its log being kept. Its memory is read from
// the process itself.
#include "RawClient.h"

#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <fstream>

using rawclient::CRawClient;

namespace
{
constexpr size_t kMB = 1024 * 1024;

// "VmHWM" (the peak) or "VmRSS" (now) of a process in kB; -1 when unknown.
long memoryKb(pid_t pid, const std::string& key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::atol(line.c_str() + key.size() + 1);
    return -1;
}

// Sends up to bytes of filler after a start, in pieces; how much went
// before the service closed.
size_t sendUpTo(CRawClient& client, size_t bytes, const std::string& piece)
{
    size_t sent = 0;
    while (sent < bytes && client.send(piece))
        sent += piece.size();
    return sent;
}
} // namespace

TEST(MasterServiceProgram, A100MBBodyIsRefusedAndA30MBLogAnsweredWithoutGrowingPast50MB)
{
    const gamerun::fs::path folder = gamerun::scratchFolder("master_memory");
    gamerun::CMasterRun master(folder);
    const int port = master.port();
    ASSERT_GT(port, 0) << master.output();
    const long before = memoryKb(master.pid(), "VmRSS");
    ASSERT_GT(before, 0);
    const std::string piece(kMB / 4, 'x');

    // Announced: refused before any of it is read.
    {
        CRawClient client("127.0.0.1", port);
        ASSERT_TRUE(client.send(rawclient::formHead(100 * kMB)));
        const std::string answer = client.readToEnd(10000);
        EXPECT_EQ(rawclient::statusOf(answer), 413) << answer;
        EXPECT_TRUE(client.ended());
        EXPECT_LT(sendUpTo(client, 100 * kMB, piece), 100 * kMB) << "the service read on after its refusal";
    }
    // Not announced (chunked, a log without end): cut off on the way.
    {
        CRawClient client("127.0.0.1", port);
        ASSERT_TRUE(client.send(rawclient::chunkedHead() + rawclient::chunk(rawclient::logStart())));
        EXPECT_LT(sendUpTo(client, 100 * kMB, rawclient::chunk(piece)), 100 * kMB) << "the service read all of it";
    }
    // A statistics upload with a log of 30 MB, as a long mission may leave:
    // answered, and the log is kept nowhere.
    rawclient::Fields upload = rawclient::verbPost("MASTER/SENDSTAT", "fileName=missionReport.mlg&logPartId=0");
    upload.emplace_back("MISSIONLOG", std::string(30 * kMB, 'Q'));
    {
        CRawClient client("127.0.0.1", port);
        ASSERT_TRUE(client.send(rawclient::formPost(upload)));
        const std::string answer = client.readToEnd(30000);
        EXPECT_EQ(rawclient::textOf(rawclient::replyOf(answer), "STATUS"), "1") << answer.substr(0, 200);
    }
    upload.clear();
    {
        CRawClient client("127.0.0.1", port);
        ASSERT_TRUE(client.send(rawclient::formPost(rawclient::verbPost("MASTER/LOGIN", "login=after"))));
        EXPECT_EQ(rawclient::textOf(rawclient::replyOf(client.readToEnd(10000)), "userId"), "after");
    }

    const long peak = memoryKb(master.pid(), "VmHWM");
    EXPECT_LT(peak - before, 50 * 1024) << "the service grew from " << before << " kB to a peak of " << peak << " kB";
    EXPECT_TRUE(gamerun::waitForText([&master] { return master.output(); }, "MASTER/LOGIN: STATUS=1", 10000));
    const std::string output = master.output();
    EXPECT_NE(output.find("127.0.0.1: refused: its request body is too large"), std::string::npos) << output;
    EXPECT_NE(output.find("127.0.0.1: refused: a form field is too large for its verb"), std::string::npos) << output;
    EXPECT_NE(output.find("MASTER/SENDSTAT: STATUS=1"), std::string::npos) << output;
}
