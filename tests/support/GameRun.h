#pragma once
// The game as a user runs it: the executable of this build in an
// installation of its own (bin/game/<exe> beside a copy of the shipped data
// folder with this build's log parser, or none), started as a process with
// its own single-instance folder, its output kept in a file; and the master
// service program of this build the same way. Waiting is bounded: a run that
// does not end in time is killed and the test says what it printed last.
//
// The programs are found beside the test program (<build>/tests/...):
// <build>/bin/game/game, <build>/bin/game/lparser/lparser and
// <build>/bin/master_service, never by a path compiled in.
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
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

using test_support::readFile;

inline void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A trace log line without its time prefix ("     412 Start-up" gives
// "Start-up"); other lines as they are.
inline std::string withoutTime(const std::string& line)
{
    size_t at = 0;
    while (at < line.size() && line[at] == ' ')
        ++at;
    size_t digits = at;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits == at || digits >= line.size() || line[digits] != ' ' || digits + 1 > 9)
        return line;
    return line.substr(digits + 1);
}

// The last lines of a text, for a failure message.
inline std::string tailOf(const std::string& text, size_t count = 25)
{
    const std::vector<std::string> lines = linesOf(text);
    std::string tail;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        tail += lines[i] + "\n";
    return tail;
}

inline fs::path buildFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}
// The executable this build made: <build>/bin/game/game beside
// <build>/tests/<test program>.
inline fs::path builtGame()
{
    return buildFolder() / "bin" / "game" / "game";
}
inline fs::path builtLogParser()
{
    return buildFolder() / "bin" / "game" / "lparser" / "lparser";
}
inline fs::path builtMasterService()
{
    return buildFolder() / "bin" / "master_service";
}

// The shipped data folder of the source tree (a test data folder is
// <source>/tests/<folder>/data).
inline fs::path shippedData()
{
    return fs::path(GAME_TEST_DATA) / ".." / ".." / ".." / "data";
}

// A scratch folder below the test's temporary folder, empty.
inline fs::path scratchFolder(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) /
                            ("game_run_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return fs::canonical(folder);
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

inline void linkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code linked;
    fs::create_hard_link(from, to, linked);
    if (linked)
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// An installation: <root>/bin/game/game, and <root>/data a copy of the
// shipped data folder without what a run leaves there, with this build's
// log parser, unless withData is false. The executable is a hard link where
// the file system allows one.
class CInstallation
{
public:
    CInstallation(const std::string& name, bool withData = true) : m_root(scratchFolder(name))
    {
        fs::create_directories(m_root / "bin" / "game");
        linkOrCopy(builtGame(), executable());
        if (!withData)
            return;
        fs::copy(shippedData(), data(), fs::copy_options::recursive);
        for (const char* left : {"game.log", "game.log.1", "startup.cfg", "exp.log", "FlightLogs", "CAREER",
                                 "graphics/filter_settings.inc", "lparser", "Tracks"})
            fs::remove_all(data() / left);
        for (const fs::directory_entry& entry : fs::directory_iterator(data()))
            if (entry.path().filename().string().find("treecache") != std::string::npos)
                fs::remove(entry.path());
        fs::create_directories(data() / "Tracks");
        fs::create_directories(data() / "lparser");
        if (fs::exists(builtLogParser()))
            linkOrCopy(builtLogParser(), data() / "lparser" / "lparser");
    }
    ~CInstallation() { fs::remove_all(m_root); }
    CInstallation(const CInstallation&) = delete;
    CInstallation& operator=(const CInstallation&) = delete;

    const fs::path& root() const { return m_root; }
    fs::path executable() const { return m_root / "bin" / "game" / "game"; }
    fs::path data() const { return m_root / "data"; }
    // The menu movie of the runs: a UI script of the test data.
    void useMenu(const char* script) const
    {
        fs::copy_file(fs::path(GAME_TEST_DATA) / "runs" / "swf" / script, data() / "swf" / "interface.gfx",
                      fs::copy_options::overwrite_existing);
    }
    // The menu movie: a UI script the test writes.
    void writeMenu(const std::string& script) const { writeFile(data() / "swf" / "interface.gfx", script); }
    void writeStartup(const std::string& text) const { writeFile(data() / "startup.cfg", text); }
    // The master service the online client talks to, on this machine.
    void useMaster(int port) const
    {
        writeFile(data() / "master.cfg", "\\iservice\\use_proxy = 1\n\\iservice\\try_web_port = 1\n"
                                         "\\iservice\\try_ping = 0\n\\iservice\\server_debug = \"\"\n"
                                         "\\iservice\\proxy_name = \"127.0.0.1:" +
                                             std::to_string(port) + "\"\n");
    }
    // Files of the test data folder "runs" copied into the data folder.
    void add(const std::vector<std::string>& files) const
    {
        for (const std::string& file : files)
        {
            fs::create_directories((data() / file).parent_path());
            fs::copy_file(fs::path(GAME_TEST_DATA) / "runs" / file, data() / file, fs::copy_options::overwrite_existing);
        }
    }
    std::string log() const { return readFile(data() / "game.log"); }

private:
    fs::path m_root;
};

// One run of a program: started at once in folder (the installation's root
// for a game unless given), with XDG_RUNTIME_DIR at a folder of its own (the
// single-instance lock lives there), standard output and error into one
// file.
class CGameRun
{
public:
    CGameRun(const CInstallation& installation, const std::vector<std::string>& words, const fs::path& runtime,
             const fs::path& folder = fs::path())
        : CGameRun(installation.executable(), words, runtime, folder.empty() ? installation.root() : folder)
    {
    }
    CGameRun(const fs::path& program, const std::vector<std::string>& words, const fs::path& runtime,
             const fs::path& folder)
        : m_output(runtime.parent_path() / (runtime.filename().string() + "_" + std::to_string(s_runs++) + ".out"))
    {
        fs::create_directories(runtime);
        std::vector<std::string> args{program.string()};
        args.insert(args.end(), words.begin(), words.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0)
                env.push_back(*e);
        env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        const fs::path previous = fs::current_path();
        fs::current_path(folder);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        fs::current_path(previous);
        EXPECT_EQ(spawned, 0) << "could not start " << args[0];
        if (spawned != 0)
            m_pid = -1;
    }
    ~CGameRun()
    {
        if (m_pid > 0 && !m_bEnded)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove(m_output, ignored);
    }
    CGameRun(const CGameRun&) = delete;
    CGameRun& operator=(const CGameRun&) = delete;

    // Waits at most ms for the process to end; false (and a failure that
    // shows its last output) when it did not, after it was killed.
    bool waitForEnd(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (running())
        {
            if (std::chrono::steady_clock::now() > until)
            {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                m_bEnded = true;
                ADD_FAILURE() << "the program did not end within " << ms << " ms; it printed last:\n"
                              << tailOf(output());
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_bEnded;
    }
    // Whether it still runs (it is reaped once it ended).
    bool running()
    {
        if (m_pid <= 0 || m_bEnded)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return true;
        m_bEnded = true;
        m_iStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    // Asks the program to end as a closed window does.
    void terminate()
    {
        if (m_pid > 0 && !m_bEnded)
            kill(m_pid, SIGTERM);
    }
    int status() const { return m_iStatus; }
    std::string output() const { return readFile(m_output); }
    pid_t pid() const { return m_pid; }

private:
    static inline int s_runs = 0;
    fs::path m_output;
    pid_t m_pid = -1;
    bool m_bEnded = false;
    int m_iStatus = -1;
};

// A mission run from the command line ("mission=", its mission time in ms,
// the run's bound "quit_after") in the installation, with the input script
// the scripted device replays written into its startup.cfg (none: no
// startup.cfg).
inline std::unique_ptr<CGameRun> startScriptedMission(const CInstallation& installation, const std::string& mission,
                                                      const char* script, int missionTimeMs, int quitAfterMs)
{
    if (script)
        installation.writeStartup(std::string("input {\n    script = \"") + script + "\"\n}\n");
    return std::make_unique<CGameRun>(installation,
                                      std::vector<std::string>{"mission=" + mission,
                                                               "mission_time=" + std::to_string(missionTimeMs),
                                                               "quit_after=" + std::to_string(quitAfterMs)},
                                      installation.root() / "runtime");
}

// A scripted mission run through the command-line menu in an installation
// of its own: the script (none: the run has none), the installation and the
// run.
struct SScriptedRun
{
    const char* script;
    std::unique_ptr<CInstallation> installation;
    std::unique_ptr<CGameRun> run;
};

// The installation of that name with the files added to the shipped data,
// and the mission started in it with the script.
inline SScriptedRun startScriptedRun(const char* name, const std::string& mission, const char* script,
                                     const std::vector<std::string>& files, int missionTimeMs, int quitAfterMs)
{
    SScriptedRun run{script, std::make_unique<CInstallation>(name), nullptr};
    run.installation->useMenu("fly_command_line.gfx");
    if (!files.empty())
        run.installation->add(files);
    run.run = startScriptedMission(*run.installation, mission, script, missionTimeMs, quitAfterMs);
    return run;
}

// Waits at most ms until text() holds part; false (and a failure with what
// it last held) otherwise.
template <class Text>
bool waitForText(Text text, const std::string& part, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        const std::string now = text();
        if (now.find(part) != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() > until)
        {
            ADD_FAILURE() << "\"" << part << "\" did not come within " << ms << " ms; last:\n" << tailOf(now);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The first line (time prefix taken off) that holds part; "" when none.
inline std::string firstLineWith(const std::string& text, const std::string& part)
{
    for (const std::string& line : linesOf(text))
        if (line.find(part) != std::string::npos)
            return withoutTime(line);
    return std::string();
}

// The master service program of this build on a free loopback port, until
// the object goes (it is asked to end as Ctrl-C does).
class CMasterRun
{
public:
    explicit CMasterRun(const fs::path& folder)
        : m_run(builtMasterService(), {"0"}, folder / "master_runtime", folder)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (port() == 0 && m_run.running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~CMasterRun()
    {
        m_run.terminate();
        m_run.waitForEnd(10000);
    }
    // The port it said it listens on; 0 before that.
    int port() const
    {
        const std::string text = m_run.output();
        const std::string mark = "master service on 127.0.0.1:";
        const size_t at = text.find(mark);
        const size_t end = at == std::string::npos ? at : text.find('\n', at);
        return end == std::string::npos ? 0 : std::atoi(text.c_str() + at + mark.size());
    }
    std::string output() const { return m_run.output(); }
    pid_t pid() const { return m_run.pid(); }

private:
    CGameRun m_run;
};
} // namespace gamerun
