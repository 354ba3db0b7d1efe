// Hosting and joining over the real network services on loopback. The
// test's process hosts through the shell's host path; a second process
// (this test program again, running only the joiner's half below) joins
// through the connect path: it fetches the mission's file from the host's
// download service into a folder without missions, loads it and connects.
// The two talk through files in a folder both can see, and the host holds
// the joiner in its mission until it has seen it among its clients. Both
// sides wait on the real clock, every wait bounded.
#include "MissionLoadTestSupport.h"
#include "tests/support/GameRun.h"
#include "tests/support/Wait.h"


#include "app/NetworkServices.h"
#include "platform/common/CRC.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetRoles.h"
#include "platform/win/Time.h"
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

extern char** environ;

using namespace gametest;

namespace
{
const char* const JOINER_TEST = "LoopbackGameTest.DISABLED_JoinerHalf";
const char* const MISSION = "Missions/Quiet.mission";
constexpr auto WAIT_LIMIT = std::chrono::seconds(30);

// Polls until done or the limit, on the real clock.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step = [] {})
{
    return test_support::waitFor(done, step, static_cast<int>(std::chrono::milliseconds(WAIT_LIMIT).count()));
}

std::string readText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

// A file written whole under another name, then renamed: the reader never
// sees half of it.
void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path.string() + ".part") << text << "\n";
    std::filesystem::rename(path.string() + ".part", path);
}

// The real network services in place of whatever the process had installed;
// the clock is the system's (network waits are real time).
class LoopbackGameTest : public MissionLoadTest
{
protected:
    void SetUp() override
    {
        win::setClock(nullptr);
        m_pPreviousRoles = setNetRoleMaker(nullptr);
        m_pPreviousDownload = getMissionDownloadCalls();
        m_pPreviousDownloadServer = getMissionDownloadServerCalls();
        setMissionDownloadCalls(nullptr);
        setMissionDownloadServerCalls(nullptr);
        installNetworkServices();
        MissionLoadTest::SetUp();
        CGNetIndex::sm_p->set(-1);
        m_game.m_uiLink.setSimulationSettings(SSimulationSettings());
    }
    void TearDown() override
    {
        m_game.stopSimulationMission();
        m_simulation.requestStopClient();
        m_simulation.requestStopServer();
        MissionLoadTest::TearDown();
        CGNetIndex::sm_p->set(-1);
        setNetRoleMaker(m_pPreviousRoles);
        setMissionDownloadCalls(m_pPreviousDownload);
        setMissionDownloadServerCalls(m_pPreviousDownloadServer);
    }

    INetRoleMaker* m_pPreviousRoles = nullptr;
    const SMissionDownloadCalls* m_pPreviousDownload = nullptr;
    const SMissionDownloadServerCalls* m_pPreviousDownloadServer = nullptr;
};

// The joiner's process: this program running only the joiner's half, with
// the host's ports and the shared folder in its environment.
class CJoinerProcess
{
public:
    CJoinerProcess(int32_t port, int32_t downloaderPort, uint32_t crc, const std::filesystem::path& shared)
    {
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
            env.emplace_back(*entry);
        env.push_back("LOOPBACK_GAME_PORT=" + std::to_string(port));
        env.push_back("LOOPBACK_DOWNLOAD_PORT=" + std::to_string(downloaderPort));
        env.push_back("LOOPBACK_MISSION_CRC=" + std::to_string(crc));
        env.push_back("LOOPBACK_SHARED=" + shared.string());
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = std::string("--gtest_filter=") + JOINER_TEST;
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
        if (posix_spawn(&m_Pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            m_Pid = -1;
    }
    ~CJoinerProcess()
    {
        if (m_Pid > 0 && !m_bDone)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    bool started() const { return m_Pid > 0; }
    // The joiner's exit status (-1 when it did not end in time: it is killed).
    int finish()
    {
        int status = 0;
        const bool ended = waitUntil([&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; });
        m_bDone = ended;
        if (!ended)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_Pid = -1;
    bool m_bDone = false;
};
} // namespace

TEST_F(LoopbackGameTest, ASecondProcessJoinsTheHostedMissionThroughTheConnectPath)
{
    const int32_t port = gamerun::freeLoopbackPort(SOCK_DGRAM);
    const int32_t downloaderPort = gamerun::freeLoopbackPort(SOCK_STREAM);
    ASSERT_NE(port, 0);
    ASSERT_NE(downloaderPort, 0);
    setSetting("network\\tcp_port", port);
    setSetting("network\\downloader_port", downloaderPort);
    m_game.m_serverSettings.rules.serverName = "Loopback";
    m_game.m_serverSettings.rules.lobbyTimer = 600; // the lobby stays open while the joiner comes

    ASSERT_TRUE(m_game.hostServerLobby("Missions/Quiet"));
    EXPECT_EQ(loadUntilDone(), 7);
    ASSERT_EQ(m_game.getThreadState(), GTS_HOSTED_LOBBY) << m_print.text();
    ASSERT_NE(m_simulation.getServer(), nullptr);
    const int32_t alone = m_simulation.getServer()->getNumActivClients();

    const std::filesystem::path shared = m_data.path() / "shared";
    std::filesystem::create_directories(shared);
    CJoinerProcess joiner(port, downloaderPort, CCRC::CalcFileCRC(MISSION), shared);
    ASSERT_TRUE(joiner.started());

    // The joiner reports the state its load ended in; the host sees it join.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(shared / "joined"); }))
        << "the joiner reported nothing";
    EXPECT_EQ(readText(shared / "joined"), std::to_string(GTS_JOINED_LOBBY));
    EXPECT_TRUE(waitUntil([&] { return m_simulation.getServer()->getNumActivClients() > alone; }))
        << "the host never counted the joiner";
    writeText(shared / "leave", "1");
    EXPECT_EQ(joiner.finish(), 0) << "the joiner's own checks";
    EXPECT_EQ(m_game.getThreadState(), GTS_HOSTED_LOBBY) << "a joiner leaving ends nothing on the host";
    EXPECT_TRUE(waitUntil([&] { return m_simulation.getServer()->getNumActivClients() == alone; }))
        << "the host still counts the joiner that left";

    // Leaving the hosted mission stops the download service with the server.
    m_game.stopSimulationMission();
    EXPECT_EQ(m_simulation.getServer(), nullptr);
    nr_ClientSocket probe;
    EXPECT_FALSE(probe.connect(nr_inetAddress("127.0.0.1"), static_cast<uint16_t>(downloaderPort)))
        << "nothing listens on the downloader port any more";
}

// The joiner's half: runs only in the process the test above starts.
TEST_F(LoopbackGameTest, DISABLED_JoinerHalf)
{
    const char* shared = std::getenv("LOOPBACK_SHARED");
    ASSERT_NE(shared, nullptr) << "started only by the hosting test";
    // The joiner has the game's data but not the server's mission.
    std::filesystem::remove_all("Missions");
    SShellServerSettings& server = m_game.m_serverSettings;
    server.sAddress = "127.0.0.1";
    server.iPort = std::atoi(std::getenv("LOOPBACK_GAME_PORT"));
    server.iDownloaderPort = std::atoi(std::getenv("LOOPBACK_DOWNLOAD_PORT"));
    server.uMissionCrc = static_cast<uint32_t>(std::stoul(std::getenv("LOOPBACK_MISSION_CRC")));
    server.sMissionFile = MISSION;
    server.bDogfight = false;
    server.bRanked = false;

    ASSERT_TRUE(m_game.joinServer());
    ASSERT_EQ(m_game.getThreadState(), GTS_MISSION_DOWNLOAD);
    const bool loaded = waitUntil(
        [&] {
            const int32_t state = m_game.getThreadState();
            return state != GTS_MISSION_DOWNLOAD && state != GTS_MISSION_LOADING;
        },
        [&] { m_game.stepState(); });
    EXPECT_TRUE(loaded) << "still loading";
    EXPECT_EQ(CCRC::CalcFileCRC(MISSION), server.uMissionCrc) << "the mission came from the host";
    EXPECT_EQ(m_simulation.getMissionStartRecord().networkMode, 2);
    EXPECT_NE(m_simulation.getClient(), nullptr);
    writeText(std::filesystem::path(shared) / "joined", std::to_string(m_game.getThreadState()));
    if (m_game.getThreadState() != GTS_JOINED_LOBBY)
        ADD_FAILURE() << m_print.text();

    // In the mission until the host has seen the joiner.
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(std::filesystem::path(shared) / "leave"); }));
    m_game.stopSimulationMission();
    EXPECT_EQ(m_simulation.getClient(), nullptr);
    // The exit status is what the host reads.
    m_print.clear();
}
