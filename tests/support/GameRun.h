#pragma once
// Real runs of the game executable, as a user starts it, for the tests of
// the user's road: an installation of its own in a scratch folder
// (bin/game/game linked to the test build's executable, a copy of the
// shipped data folder with the test build's log parser, a single-instance
// lock folder of its own, startup.cfg and master.cfg as the test writes
// them, and optionally a UI script of the test's in place of the menu
// movie), the process started with a command line, and the master service
// program the same way. Every wait is bounded and says what it last saw.
//
// The executables are found beside the test program (<build>/tests/...):
// <build>/bin/game/game, <build>/bin/game/lparser/lparser and
// <build>/bin/master_service; the shipped data folder is the repository's.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace gamerun
{
namespace fs = std::filesystem;

inline fs::path buildFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}
inline fs::path gameExecutable()
{
    return buildFolder() / "bin/game/game";
}
inline fs::path logParser()
{
    return buildFolder() / "bin/game/lparser/lparser";
}
inline fs::path masterProgram()
{
    return buildFolder() / "bin/master_service";
}
inline fs::path shippedData()
{
    return fs::path(GAME_TEST_FILE("/../../../data")).lexically_normal();
}

inline std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> readLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A port nobody listens on at the moment, of that socket type, on loopback.
inline int freeLoopbackPort(int type)
{
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// Polls until done or the limit, on the real clock.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A started program: its process, its output file; killed when the test
// leaves it running.
class CProcess
{
public:
    CProcess() = default;
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;
    ~CProcess()
    {
        if (m_Pid > 0 && !m_bEnded)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }

    // argv[0] is the program; env entries are added to the test's own. A
    // process that ended may be started again.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& output,
               const fs::path& folder)
    {
        if (running())
            return false;
        m_bEnded = false;
        m_iStatus = -1;
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
            environment.emplace_back(*entry);
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> words = argv;
        std::vector<char*> args;
        for (std::string& word : words)
            args.push_back(word.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const std::string previous = fs::current_path().string();
        fs::current_path(folder);
        const int result = posix_spawn(&m_Pid, args[0], &actions, nullptr, args.data(), envp.data());
        fs::current_path(previous);
        posix_spawn_file_actions_destroy(&actions);
        m_Output = output;
        if (result != 0)
            m_Pid = -1;
        return m_Pid > 0;
    }
    bool running()
    {
        if (m_Pid <= 0 || m_bEnded)
            return false;
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
        {
            m_bEnded = true;
            m_iStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    // The exit status once it ended within the limit; -1 when it did not
    // (it is killed then).
    int finish(std::chrono::milliseconds limit)
    {
        if (!waitUntil([&] { return !running(); }, limit))
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
            m_bEnded = true;
            return -1;
        }
        return m_iStatus;
    }
    void signal(int number)
    {
        if (m_Pid > 0 && !m_bEnded)
            kill(m_Pid, number);
    }
    std::string output() const { return readText(m_Output); }

private:
    pid_t m_Pid = -1;
    bool m_bEnded = false;
    int m_iStatus = -1;
    fs::path m_Output;
};

// One installation of the game in the scratch folder: <root>/bin/game/game
// runs in <root>/data.
class CInstallation
{
public:
    // withMission false leaves the shipped missions out of the data folder.
    explicit CInstallation(const std::string& name, bool withMissions = true)
        : m_Root(fs::path(testing::TempDir()) / ("road_" + name))
    {
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "bin/game");
        fs::create_directories(m_Root / "run");
        linkOrCopy(gameExecutable(), m_Root / "bin/game/game");
        fs::copy(shippedData(), data(), fs::copy_options::recursive);
        for (const char* left : {"startup.cfg", "game.log", "CAREER/cp.db", "exp.log"})
            fs::remove(data() / left);
        for (const char* folder : {"FlightLogs", "lparser", "Tracks"})
            fs::remove_all(data() / folder);
        fs::create_directories(data() / "Tracks");
        fs::create_directories(data() / "lparser");
        linkOrCopy(logParser(), data() / "lparser/lparser");
        if (!withMissions)
            fs::remove_all(data() / "Missions");
    }
    ~CInstallation()
    {
        std::error_code error;
        fs::remove_all(m_Root, error);
    }

    fs::path root() const { return m_Root; }
    fs::path data() const { return m_Root / "data"; }
    fs::path log() const { return data() / "game.log"; }
    void setStartup(const std::string& text) { writeText(data() / "startup.cfg", text); }
    void setInterface(const std::string& script) { writeText(data() / "swf/interface.gfx", script); }
    // The master service the online client talks to.
    void setMaster(int port)
    {
        writeText(data() / "master.cfg", "\\iservice\\use_proxy = 1\n\\iservice\\try_web_port = 1\n"
                                         "\\iservice\\try_ping = 0\n\\iservice\\server_debug = \"\"\n"
                                         "\\iservice\\proxy_name = \"127.0.0.1:" +
                                             std::to_string(port) + "\"\n");
    }

    // Starts the game with that command line (quit_after bounds every run).
    bool start(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv = {(m_Root / "bin/game/game").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return m_Game.start(argv, {"XDG_RUNTIME_DIR=" + (m_Root / "run").string()}, m_Root / "out.log", m_Root);
    }
    CProcess& game() { return m_Game; }
    std::vector<std::string> logLines() const { return readLines(log()); }
    bool logHas(const std::string& text) const { return readText(log()).find(text) != std::string::npos; }
    // Waits for a line of the trace log holding text; false (with the log's
    // end in the failure) when it did not come in time or the game ended.
    ::testing::AssertionResult waitForLog(const std::string& text, std::chrono::milliseconds limit)
    {
        const bool seen = waitUntil([&] { return logHas(text) || !m_Game.running(); }, limit) && logHas(text);
        if (seen)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << text << "\" did not come; the log ends:\n" << logTail();
    }
    std::string logTail(size_t lines = 25) const
    {
        const std::vector<std::string> all = logLines();
        std::string tail;
        for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
            tail += all[i] + "\n";
        return tail;
    }

private:
    static void linkOrCopy(const fs::path& from, const fs::path& to)
    {
        std::error_code error;
        fs::create_hard_link(from, to, error);
        if (error)
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }

    fs::path m_Root;
    CProcess m_Game;
};

// The master service program on a free loopback port.
class CMasterProgram
{
public:
    explicit CMasterProgram(const fs::path& folder) : m_Output(folder / "master.out")
    {
        fs::create_directories(folder);
        m_Process.start({masterProgram().string(), "0"}, {}, m_Output, folder);
        waitUntil([&] { return port() > 0 || !m_Process.running(); }, std::chrono::seconds(20));
    }
    ~CMasterProgram()
    {
        m_Process.signal(SIGTERM);
        m_Process.finish(std::chrono::seconds(10));
    }
    // The port it said it listens on; 0 before that.
    int port() const
    {
        const std::string text = readText(m_Output);
        const std::string mark = "master service on 127.0.0.1:";
        const size_t at = text.find(mark);
        const size_t end = at == std::string::npos ? at : text.find('\n', at);
        return end == std::string::npos ? 0 : std::atoi(text.c_str() + at + mark.size());
    }
    std::string output() const { return readText(m_Output); }
    CProcess& process() { return m_Process; }

private:
    fs::path m_Output;
    CProcess m_Process;
};
} // namespace gamerun
