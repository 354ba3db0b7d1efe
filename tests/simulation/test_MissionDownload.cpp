// The mission-file download: the name rules both ends share, the server's
// request reader, and whole downloads on loopback. The host's service runs
// in a child process with its own working folder (both ends read and write
// relative to it); a hostile host is a thread of the test that answers
// whatever is asked.
#include "simulation/DownloadClient.h"
#include "simulation/DownloadServer.h"
#include "simulation/MissionDownloadClient.h"
#include "simulation/MissionFiles.h"

#include "platform/common/CRC.h"

#include "tests/support/Wait.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace SimulationSystem;
namespace fs = std::filesystem;

namespace
{
// The temporary stream is closed at the end of its statement, so the bytes can be read back, for
// example for a CRC, as soon as this returns. Binary mode keeps them unchanged.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

using test_support::readFile;

// Builds the 16-byte header of four words that starts a request. As the tests use it, the words
// are the type (1 asks for a file), the length of the name including its closing zero, the request
// id and a 0.
std::string header(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    std::string h(16, '\0');
    Download::putWord(reinterpret_cast<uint8_t*>(h.data()), a);
    Download::putWord(reinterpret_cast<uint8_t*>(h.data()) + 4, b);
    Download::putWord(reinterpret_cast<uint8_t*>(h.data()) + 8, c);
    Download::putWord(reinterpret_cast<uint8_t*>(h.data()) + 12, d);
    return h;
}

// One message reduced to its kind, its first parameter and its text. It owns a copy of the text,
// so it outlives the message it came from.
struct SSeen
{
    int32_t kind;
    int32_t value;
    std::string name;
    // Lets a test compare a whole vector of messages at once, which checks order and count as well
    // as content.
    bool operator==(const SSeen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the entries when a
// comparison fails, so it has to stay in the same namespace as SSeen.
std::ostream& operator<<(std::ostream& out, const SSeen& s)
{
    return out << "{" << s.kind << ", " << s.value << ", \"" << s.name << "\"}";
}

// Steps the download until it ends; every message but progress.
std::vector<SSeen> runDownload(CMissionDownloadClient& client, bool withProgress = false, int ms = 10000)
{
    std::vector<SSeen> seen;
    // Takes the messages out right after each update, so those of the update that ends the
    // download are collected as well. The size of a text counts its closing zero, hence the - 1,
    // and a message without data becomes an empty string.
    const auto step = [&] {
        client.update();
        std::vector<SStructMessage> messages;
        client.PeekOutMessages(messages);
        for (const SStructMessage& m : messages)
            if (withProgress || m.kind != MDL_MSG_PROGRESS)
                seen.push_back({m.kind, m.param1,
                                m.data ? std::string(static_cast<const char*>(m.data), static_cast<size_t>(m.size) - 1) : ""});
        // Must follow the loop, which copies the texts out of the messages before they are
        // released.
        freeMessages(messages);
    };
    // The result of the wait is not looked at: after a timeout the caller gets what was seen so
    // far, and its comparison with the expected list fails.
    test_support::waitFor([&] { return client.getState() == CMissionDownloadClient::IDLE; }, step, ms);
    return seen;
}

// The host's file service in a child process working in its own folder.
class CHostProcess
{
public:
    // Two pipes join the processes: the child reports its port through one, and the parent ends
    // the child by closing the other. The constructor returns only after the port has arrived or
    // the child has gone. The child inherits whatever descriptors are open at the fork, so build
    // this before opening the test's sockets.
    CHostProcess(const fs::path& folder, const std::string& mission)
    {
        int ports[2], control[2];
        EXPECT_EQ(pipe(ports), 0);
        EXPECT_EQ(pipe(control), 0);
        m_Pid = fork();
        if (m_Pid == 0)
        {
            close(ports[0]);
            // The child must drop its own copy of the write end. Otherwise the pipe would never
            // reach end of file for the child, and the read below would wait forever.
            close(control[1]);
            // The working folder belongs to the process, so this leaves the test's own folder
            // unchanged.
            fs::current_path(folder);
            int exitCode = 1;
            {
                // The server lives in an inner block so that its destructor runs before _exit,
                // which runs none.
                nr_Server server;
                server.setPiecePeriod(std::chrono::milliseconds(1));
                server.setServedMission(mission);
                // Port 0 lets the system choose a free one. A failed start is reported to the
                // parent as port 0.
                uint16_t port = server.start(0) ? server.getPort() : 0;
                if (write(ports[1], &port, sizeof port) == sizeof port)
                {
                    char end;
                    exitCode = read(control[0], &end, 1) == 0 ? 0 : 1; // the parent closed it
                }
                server.stop();
            }
            // Leaves without the exit handlers and without flushing the stdio buffers copied from
            // the parent, whose pending output would otherwise appear twice.
            _exit(exitCode);
        }
        // With this copy closed, a child that dies before writing its port makes the read below
        // return 0. With it open, that read would block.
        close(ports[1]);
        close(control[0]);
        m_Control = control[1];
        EXPECT_EQ(read(ports[0], &m_uPort, sizeof m_uPort), static_cast<ssize_t>(sizeof m_uPort));
        close(ports[0]);
    }
    // The order matters: closing the pipe is what ends the child's read, so waiting first would
    // never finish. The status check also catches a child killed by a signal, not just one with a
    // non-zero exit code.
    ~CHostProcess()
    {
        close(m_Control);
        int status = 0;
        waitpid(m_Pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    uint16_t port() const { return m_uPort; }

private:
    pid_t m_Pid = -1;
    int m_Control = -1;
    uint16_t m_uPort = 0;
};

// A hostile host: answers every request with what the table says for its
// name (else a short OK file), and may stop in the middle of an answer.
class CHostileHost
{
public:
    // The announced size is kept apart from the bytes, so an answer can promise more than it
    // delivers.
    struct SAnswer
    {
        std::string bytes;
        uint32_t claimedSize; // the size the answer announces
    };
    // The socket is bound and listening before the thread starts, so port() is valid and a client
    // can connect as soon as the constructor returns.
    explicit CHostileHost(std::map<std::string, SAnswer> answers) : m_Answers(std::move(answers))
    {
        m_Listen.bind(0, true);
        m_Listen.listen();
        m_Thread = std::thread([this] { serve(); });
    }
    // serve() looks at the flag between attempts to accept and between requests. The join ensures
    // the thread no longer uses the members when they are destroyed.
    ~CHostileHost()
    {
        m_bStop = true;
        m_Thread.join();
    }
    uint16_t port() const { return m_Listen.getPort(); }

private:
    // Serves a single connection and then ends, so one object can answer only one client.
    void serve()
    {
        // A blocking accept would never look at m_bStop, and the destructor would hang if no
        // client came.
        m_Listen.setNonBlocking(true);
        std::unique_ptr<nr_ClientSocket> conn;
        while (!m_bStop && !conn)
        {
            conn.reset(m_Listen.accept());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!conn)
            return;
        conn->setTimeout(2000);
        while (!m_bStop)
        {
            // The words are used in the order header() writes them: h[1] is the length of the name
            // and h[2] the request id.
            uint32_t h[4];
            std::string name;
            if (!conn->isOpen())
                return;
            if (!conn->receiveHeader(h))
                return;
            if (!conn->receiveString(h[1], name))
                return;
            // Drops the closing zero so that the name can match a key of the table. The check for
            // an empty name keeps size() - 1 from wrapping around.
            name.resize(name.empty() ? 0 : name.size() - 1);
            auto found = m_Answers.find(name);
            const SAnswer answer = found == m_Answers.end() ? SAnswer{"x", 1} : found->second;
            // The id goes back in the third word, where the request carried it.
            conn->sendHeader(2, answer.claimedSize, h[2], 1);
            // When fewer bytes go out than were announced, the connection stays open while the
            // loop waits for the next request. The client therefore sees silence, not a close, and
            // has to give up by its own timeout.
            conn->send(answer.bytes.data(), answer.bytes.size());
        }
    }

    // Filled before the thread starts and only read afterwards, so it needs no lock.
    std::map<std::string, SAnswer> m_Answers;
    nr_ServerSocket m_Listen;
    std::atomic<bool> m_bStop{false};
    std::thread m_Thread;
};

// Gives each test a folder for the host and one for the player, and runs the test process inside
// the player's, because the client resolves mission paths against the working folder.
class MissionDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = fs::current_path();
        // The test's name keeps the folders of different tests apart, and remove_all clears what
        // an aborted run may have left.
        m_Root = fs::path(testing::TempDir()) / ("download_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "host");
        fs::create_directories(m_Root / "player");
        fs::current_path(m_Root / "player");
    }
    void TearDown() override
    {
        // Leaves the folder before deleting it. Objects local to the test body are already
        // destroyed here, so a CHostProcess has ended before its folder goes away.
        fs::current_path(m_Previous);
        fs::remove_all(m_Root);
    }
    // The name has to be relative: joining an absolute path with / would discard m_Root.
    fs::path host(const std::string& name) const { return m_Root / "host" / name; }
    fs::path player(const std::string& name) const { return m_Root / "player" / name; }

    fs::path m_Root;
    fs::path m_Previous;
};
} // namespace

TEST(MissionFiles, NamesOutsideTheMissionFolderOrIntoTheScriptsAreRefused)
{
    // The folder check is stricter than the path check: a name must lie below the folder, so the
    // folder itself and "DogfightX", which only shares its first letters, are out. The script
    // folders are refused at any depth and in any letter case, and a refused path counts as
    // outside the folder too.
    const struct
    {
        const char* name;
        bool safe;
        bool inFolder; // of "Missions/Dogfight"
    } cases[] = {
        {"Missions/Dogfight/a.msnbin", true, true},
        {"Missions/Dogfight/sub/b.dds", true, true},
        {"Missions/Other/a.msnbin", true, false},
        {"Missions/Dogfight", true, false},
        {"Missions/DogfightX/a", true, false},
        {"/etc/passwd", false, false},
        {"Missions/Dogfight/../../x", false, false},
        {"..", false, false},
        {"Missions/Dogfight/./a", false, false},
        {"Missions//Dogfight/a", false, false},
        {"Missions/Dogfight/", false, false},
        {"Missions\\Dogfight\\a", false, false},
        {"C:/Missions/Dogfight/a", false, false},
        {"Missions/Dogfight/luascripts/a.txt", false, false},
        {"LuaScripts/scb/a.scb", false, false},
        {"Missions/Dogfight/SCB/a", false, false},
        {"", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSafeDataPath(c.name), c.safe);
        EXPECT_EQ(isInMissionFolder(c.name, "Missions/Dogfight"), c.inFolder);
    }
    // The explicit length of 12 keeps the zero and the "b" after it. Without it the string would
    // end at "Missions/a" and the case would test nothing.
    EXPECT_FALSE(isSafeDataPath(std::string("Missions/a\0b", 12)));
    EXPECT_FALSE(isSafeDataPath(std::string(1025, 'a')));
    EXPECT_TRUE(isSafeDataPath(std::string(1024, 'a')));
    // An empty folder stands for the top level, which holds only names without a slash.
    EXPECT_TRUE(isInMissionFolder("m.list", ""));
    EXPECT_FALSE(isInMissionFolder("a/m.list", ""));

    EXPECT_EQ(missionListPath("Missions/Dogfight/a.msnbin"), "Missions/Dogfight/a.list");
    EXPECT_EQ(missionListPath("Missions/noext"), "Missions/noext.list");
    EXPECT_EQ(crcText(0xAB), "000000ab");
    // An entry counts only with exactly two values, so b.dds with one and c.dds with three are
    // dropped, as is the foreign key. The key is matched in any letter case, while the CRC text is
    // kept as written. Two of the five lines remain.
    const std::string list = "filename = Missions/D/a.dds, 0000abcd\nfilename = Missions/D/b.dds\nother = x, y\n"
                             "filename = Missions/D/c.dds, 1, 2\nFileName = Missions/D/d.dds, FFFF0000\n";
    const auto entries = readMissionList(list.data(), list.size());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"Missions/D/a.dds", "0000abcd"}));
    EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"Missions/D/d.dds", "FFFF0000"}));
}

TEST(MissionFiles, ALinkAnywhereAlongAPathIsFound)
{
    const fs::path root = fs::path(testing::TempDir()) / "links";
    fs::remove_all(root);
    fs::create_directories(root / "real");
    fs::create_directory_symlink(root / "real", root / "link");
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    // The link is a folder in the middle of the path, and a.txt does not exist behind it, so the
    // check cannot depend on the last part. Missing folders are not links and give false.
    EXPECT_TRUE(hasLinkOnPath("link/a.txt"));
    EXPECT_FALSE(hasLinkOnPath("real/a.txt"));
    EXPECT_FALSE(hasLinkOnPath("missing/deeper/a.txt"));
    fs::current_path(previous);
    fs::remove_all(root);
}

TEST(DownloadRequestReader, RequestsAreCutOutOfTheStreamAndBadOnesRefused)
{
    nr_RequestReader reader;
    std::string stream;
    stream += header(7, 4, 1, 0) + "junk";                         // another type: dropped unanswered
    // The announced length counts the closing zero: five characters and the zero make 6.
    stream += header(1, 6, 2, 0) + std::string("a/b.c\0", 6);       // good
    stream += header(1, 0, 3, 0);                                   // no name
    stream += header(1, 3, 4, 0) + "abc";                           // no zero
    stream += header(1, 4, 5, 0) + std::string("a\0b\0", 4);        // a zero inside
    stream += header(1, 2000, 6, 0) + std::string(2000, 'x');       // too long: refused, name dropped
    stream += header(1, 2, 7, 0) + std::string("z\0", 2);           // good again
    std::vector<nr_RequestReader::SRequest> got;
    // Fed a byte at a time: nothing depends on how the bytes arrive.
    for (char byte : stream)
    {
        const uint8_t b = static_cast<uint8_t>(byte);
        // The reader has to keep making room, even while the 2000 bytes of the overlong name pass
        // through.
        ASSERT_GT(reader.room(), 0u);
        reader.append(&b, 1);
        nr_RequestReader::SRequest request;
        while (reader.next(request))
            got.push_back(request);
    }
    // Seven requests go in and six come out, because the one of type 7 leaves no trace.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_TRUE(got[0].valid);
    EXPECT_EQ(got[0].id, 2u);
    EXPECT_EQ(got[0].name, "a/b.c");
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(got[i].valid) << i;
    // A refused request still carries its id, so the refusal can be matched to it. The valid "z"
    // after it shows that exactly the 2000 name bytes were skipped and the stream is still in
    // step.
    EXPECT_EQ(got[4].id, 6u);
    EXPECT_TRUE(got[5].valid);
    EXPECT_EQ(got[5].name, "z");
}

TEST_F(MissionDownloadTest, OnlyTheFilesThatDifferAreFetchedAndHalfARequestStallsNobody)
{
    const std::string mission = "Missions/Test/m.msnbin";
    writeFile(host(mission), "mission bytes");
    writeFile(host("Missions/Test/a.dds"), "same texture");
    writeFile(host("Missions/Test/sub/b.txt"), std::string(30000, 'b'));
    writeFile(host("Missions/Test/empty.txt"), "");
    writeFile(host("Missions/Test/secret.txt"), "not listed");
    auto crcOf = [&](const std::string& name) { return crcText(CCRC::CalcFileCRC(host(name).string())); };
    // Lists four files, the last one outside the mission's folder. secret.txt exists on the host
    // but is left out, for the direct requests further down.
    writeFile(host("Missions/Test/m.list"), "filename = Missions/Test/a.dds, " + crcOf("Missions/Test/a.dds") +
                                                "\nfilename = Missions/Test/sub/b.txt, " + crcOf("Missions/Test/sub/b.txt") +
                                                "\nfilename = Missions/Test/empty.txt, " + crcOf("Missions/Test/empty.txt") +
                                                "\nfilename = LuaScripts/evil.txt, 00000000\n");
    // This copy matches the listed CRC, so it must not be fetched. The next one differs and must
    // be replaced.
    writeFile(player("Missions/Test/a.dds"), "same texture");
    writeFile(player("Missions/Test/sub/b.txt"), "an older copy");
    const uint32_t missionCrc = CCRC::CalcFileCRC(host(mission).string());
    CHostProcess service(m_Root / "host", mission);
    ASSERT_GT(service.port(), 0);

    // A peer that sends half a header and waits.
    nr_ClientSocket stalled;
    ASSERT_TRUE(stalled.connect(nr_inetAddress("127.0.0.1"), service.port()));
    // Sends 8 of the 16 header bytes. The socket stays open until the test ends, so the service
    // has to handle the download beside it.
    ASSERT_TRUE(stalled.send(header(1, 10, 1, 0).data(), 8));

    CMissionDownloadClient client("127.0.0.1", service.port(), mission.c_str(), missionCrc);
    const std::vector<SSeen> seen = runDownload(client);
    // The count of 5 is the four listed files plus the mission. a.dds is counted but brings no
    // message of its own, since the local copy is right. The mission comes first, then the files
    // in list order, and the failed one does not stop the download.
    const std::vector<SSeen> expected = {
        {MDL_MSG_LISTED, 5, ""},
        {MDL_MSG_RECEIVED, 0, mission},
        {MDL_MSG_RECEIVED, 0, "Missions/Test/sub/b.txt"},
        {MDL_MSG_RECEIVED, 0, "Missions/Test/empty.txt"},
        // The host does not serve it, and the player would not write it.
        {MDL_MSG_FAILED, DL_ERR_REQUEST, "LuaScripts/evil.txt"},
        {MDL_MSG_DONE, 0, ""},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(readFile(player(mission)), "mission bytes");
    EXPECT_EQ(readFile(player("Missions/Test/sub/b.txt")), std::string(30000, 'b'));
    EXPECT_TRUE(fs::exists(player("Missions/Test/empty.txt")));
    EXPECT_FALSE(fs::exists(player("LuaScripts/evil.txt")));

    // An unlisted file of the mission's folder, and the scripts, get the error answer.
    nr_Client direct("Missions/Test");
    ASSERT_TRUE(direct.connect(nr_inetAddress("127.0.0.1"), service.port()));
    direct.requestFile("Missions/Test/secret.txt");
    // Seen from the host's working folder, this leads back to the same file as the request before
    // it.
    direct.requestFile("../host/Missions/Test/secret.txt");
    direct.requestFile("Missions/Test/a.dds");
    for (int i = 0; i < 4; ++i)
        direct.update();
    std::vector<SStructMessage> messages;
    direct.PeekOutMessages(messages);
    std::vector<std::pair<int32_t, int32_t>> kinds;
    for (const SStructMessage& m : messages)
        kinds.emplace_back(m.kind, m.param1);
    freeMessages(messages);
    // Both refusals come in request order, and the connection survives them: the listed a.dds is
    // still delivered over it.
    EXPECT_EQ(kinds, (std::vector<std::pair<int32_t, int32_t>>{
                         {DL_MSG_FAILED, DL_ERR_REQUEST}, {DL_MSG_FAILED, DL_ERR_REQUEST}, {DL_MSG_PROGRESS, 100}, {DL_MSG_DONE, 0}}));
    EXPECT_FALSE(fs::exists(player("Missions/Test/secret.txt")));
}

TEST_F(MissionDownloadTest, AHostileHostsListOrAnAbandonedTransferWritesNothingOutside)
{
    const std::string mission = "Missions/Test/m.msnbin";
    std::map<std::string, CHostileHost::SAnswer> answers;
    answers["Missions/Test/m.list"] = {"filename = /tmp/absolute.txt, 00000000\n"
                                       "filename = Missions/Test/../../escaped.txt, 00000000\n"
                                       "filename = LuaScripts/scommon/evil.txt, 00000000\n"
                                       "filename = Missions/Test/link/through.txt, 00000000\n"
                                       "filename = Missions/Test/abandoned.txt, 00000000\n",
                                       0};
    // The list itself is answered honestly, with its true length. Only then does the client read
    // it and reach the entries.
    answers["Missions/Test/m.list"].claimedSize = static_cast<uint32_t>(answers["Missions/Test/m.list"].bytes.size());
    // Ten bytes arrive where 100 are announced.
    answers["Missions/Test/abandoned.txt"] = {"only ten b", 100};
    // The player already has the right mission, so no message for it is expected. This also
    // creates the folder in which the link is made below.
    writeFile(player(mission), "the right mission");
    fs::create_directories(m_Root / "elsewhere");
    // Nothing in the text of "Missions/Test/link/through.txt" gives it away. Only a look at the
    // file system shows that it leads to another folder.
    fs::create_directory_symlink(m_Root / "elsewhere", player("Missions/Test/link"));
    CHostileHost hostile(answers);
    CMissionDownloadClient client("127.0.0.1", hostile.port(), mission.c_str(), CCRC::CalcFileCRC(mission));
    // Bounds the wait for the 90 bytes that never come.
    client.setTimeout(300);
    const std::vector<SSeen> seen = runDownload(client);
    // Five entries and the mission make 6. The first four fail when the file would be created, the
    // last one while it is received, and the download still ends with DONE.
    const std::vector<SSeen> expected = {
        {MDL_MSG_LISTED, 6, ""},
        {MDL_MSG_FAILED, DL_ERR_CREATE, "/tmp/absolute.txt"},
        {MDL_MSG_FAILED, DL_ERR_CREATE, "Missions/Test/../../escaped.txt"},
        {MDL_MSG_FAILED, DL_ERR_CREATE, "LuaScripts/scommon/evil.txt"},
        {MDL_MSG_FAILED, DL_ERR_CREATE, "Missions/Test/link/through.txt"},
        {MDL_MSG_FAILED, DL_ERR_RECEIVE, "Missions/Test/abandoned.txt"},
        {MDL_MSG_DONE, 0, ""},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(fs::exists("/tmp/absolute.txt"));
    EXPECT_FALSE(fs::exists(m_Root / "escaped.txt"));
    EXPECT_FALSE(fs::exists(player("LuaScripts")));
    EXPECT_TRUE(fs::is_empty(m_Root / "elsewhere"));

    // A mission path the host chose outside the data folder is refused at once.
    for (const char* path : {"../m.msnbin", "/m.msnbin", "LuaScripts/m.msnbin", "C:\\m.msnbin"})
    {
        // The host's thread serves just the one connection of the download above, so these clients
        // must end without any answer. The failure is their only message, with no DONE after it.
        CMissionDownloadClient refused("127.0.0.1", hostile.port(), path, 0);
        EXPECT_EQ(runDownload(refused), (std::vector<SSeen>{{MDL_MSG_FAILED, DL_ERR_CREATE, path}}));
    }
}

TEST_F(MissionDownloadTest, NoListAndAnUnreachableHostEndTheDownload)
{
    const std::string mission = "Missions/Solo/m.msnbin";
    writeFile(host(mission), "solo");
    const uint32_t crc = CCRC::CalcFileCRC(host(mission).string());
    {
        CHostProcess service(m_Root / "host", mission);
        // No list and no local mission: the mission file alone, with progress.
        CMissionDownloadClient fetch("127.0.0.1", service.port(), mission.c_str(), crc);
        EXPECT_EQ(runDownload(fetch, true), (std::vector<SSeen>{{MDL_MSG_NO_LIST, 1, ""},
                                                                {MDL_MSG_PROGRESS, 100, mission},
                                                                {MDL_MSG_RECEIVED, 0, mission},
                                                                {MDL_MSG_DONE, 0, ""}}));
        // Now the local one is right: done without fetching.
        CMissionDownloadClient again("127.0.0.1", service.port(), mission.c_str(), crc);
        // With the right mission in place and no list on the host, not even the NO_LIST message
        // appears.
        EXPECT_EQ(runDownload(again, true), (std::vector<SSeen>{{MDL_MSG_DONE, 0, ""}}));
    }
    // A port nobody listens on: ten steps, then kind 1.
    nr_ServerSocket closed;
    // Bound but never listening: connection attempts are refused, and the port stays taken so that
    // no other program can start answering on it.
    ASSERT_TRUE(closed.bind(0, true));
    const uint16_t port = closed.getPort();
    CMissionDownloadClient lost("127.0.0.1", port, mission.c_str(), crc);
    // Uses all attempts but one. The state must still be CONNECTING, and the next update, made by
    // runDownload, gives up.
    for (int step = 1; step < CMissionDownloadClient::kAttempts; ++step)
        lost.update();
    EXPECT_EQ(lost.getState(), CMissionDownloadClient::CONNECTING);
    EXPECT_EQ(runDownload(lost), (std::vector<SSeen>{{MDL_MSG_NO_HOST, 0, ""}}));
}

TEST_F(MissionDownloadTest, AHundredIdleConnectionsKeepNoDownloadOut)
{
    const std::string mission = "Missions/Busy/m.msnbin";
    writeFile(host(mission), "busy mission");
    writeFile(host("Missions/Busy/a.txt"), std::string(20000, 'a'));
    writeFile(host("Missions/Busy/m.list"),
              "filename = Missions/Busy/a.txt, " + crcText(CCRC::CalcFileCRC(host("Missions/Busy/a.txt").string())) + "\n");
    CHostProcess service(m_Root / "host", mission);
    ASSERT_GT(service.port(), 0);

    // Far more idle connections than the service has places, some of them
    // with half a request.
    std::vector<std::unique_ptr<nr_ClientSocket>> idle;
    for (int i = 0; i < 100; ++i)
    {
        // (A connect that finds the listening queue of 10 full is retried by
        // the system a second later.)
        idle.push_back(std::make_unique<nr_ClientSocket>());
        ASSERT_TRUE(idle.back()->connect(nr_inetAddress("127.0.0.1"), service.port())) << i;
        if (i % 10 == 0)
            ASSERT_TRUE(idle.back()->send(header(1, 10, 1, 0).data(), 8));
    }

    CMissionDownloadClient client("127.0.0.1", service.port(), mission.c_str(), CCRC::CalcFileCRC(host(mission).string()));
    EXPECT_EQ(runDownload(client), (std::vector<SSeen>{{MDL_MSG_LISTED, 2, ""},
                                                       {MDL_MSG_RECEIVED, 0, mission},
                                                       {MDL_MSG_RECEIVED, 0, "Missions/Busy/a.txt"},
                                                       {MDL_MSG_DONE, 0, ""}}));
    EXPECT_EQ(readFile(player("Missions/Busy/a.txt")), std::string(20000, 'a'));

    // The download took the place of the connection idle longest: the
    // newest idle ones are still held.
    int open = 0;
    for (auto& peer : idle)
    {
        char byte;
        peer->setNonBlocking(true);
        // A read of 0 means the connection is open with nothing to read, and a negative result
        // means it is closed. Non-blocking mode is needed, or the first idle connection still held
        // would stop the loop.
        open += peer->isOpen() && peer->readSome(&byte, 1) == 0 ? 1 : 0;
    }
    // One place is taken by the download, whose client still exists, and idle connections fill the
    // rest.
    EXPECT_EQ(open, static_cast<int>(nr_Server::kDefaultMaxConnections) - 1);
    // Looks at the last ones by index, which were opened last. If the service had closed
    // connections in another order, the count could be right and this would still fail.
    for (size_t i = idle.size() - open; i < idle.size(); ++i)
    {
        char byte;
        EXPECT_EQ(idle[i]->readSome(&byte, 1), 0) << i;
    }
}

TEST(DownloadServer, AStartOnATakenPortFailsAndTheConnectionCapHolds)
{
    nr_Server first;
    // At most two connections, and an idle one is dropped after 200 ms, which keeps the waits
    // below short.
    first.setLimits(2, std::chrono::milliseconds(200));
    ASSERT_TRUE(first.start(0));
    nr_Server second;
    EXPECT_FALSE(second.start(first.getPort()));
    EXPECT_FALSE(second.isRunning());

    std::vector<std::unique_ptr<nr_ClientSocket>> peers;
    for (int i = 0; i < 4; ++i)
    {
        peers.push_back(std::make_unique<nr_ClientSocket>());
        ASSERT_TRUE(peers.back()->connect(nr_inetAddress("127.0.0.1"), first.getPort()));
    }
    // The two beyond the cap are closed by the server; the idle ones later too.
    int closedByServer = 0;
    EXPECT_TRUE(test_support::eventually(
        [&] { return closedByServer == 4; }, [&] { return std::to_string(closedByServer) + " closed"; },
        [&] {
            // Counts afresh on every poll, since all peers are looked at again. A peer already
            // known to be closed is counted through isOpen() without another read.
            closedByServer = 0;
            for (auto& peer : peers)
            {
                char byte;
                peer->setNonBlocking(true);
                if (!peer->isOpen() || peer->readSome(&byte, 1) < 0)
                    ++closedByServer;
            }
        }));
    // The server's own count has to reach zero as well, and it is polled because it need not
    // change at the moment the peers notice the close.
    EXPECT_TRUE(test_support::eventually([&] { return first.getConnectionCount() == 0; },
                                         [&] { return std::to_string(first.getConnectionCount()) + " connections"; }));
}
