#pragma once
// The game as a user runs it: the executable of this build in an
// installation of its own (bin/game/<exe> beside a copy of the shipped data
// folder, or none), started as a process with its own single-instance
// folder, its output kept in a file. Waiting is bounded: a run that does not
// end in time is killed and the test says what it printed last.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace gamerun
{
namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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

// The executable this build made: <build>/bin/game/game beside
// <build>/tests/<test program>.
inline fs::path builtGame()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "game" / "game";
}

// The shipped data folder of the source tree (the test data folder is
// <source>/tests/app/data).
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

// An installation: <root>/bin/game/game, and <root>/data a copy of the
// shipped data folder without what a run leaves there, unless withData is
// false. The executable is a hard link where the file system allows one.
class CInstallation
{
public:
    CInstallation(const std::string& name, bool withData = true) : m_root(scratchFolder(name))
    {
        fs::create_directories(m_root / "bin" / "game");
        std::error_code linked;
        fs::create_hard_link(builtGame(), executable(), linked);
        if (linked)
            fs::copy_file(builtGame(), executable());
        if (!withData)
            return;
        fs::copy(shippedData(), data(), fs::copy_options::recursive);
        for (const char* left : {"game.log", "game.log.1", "startup.cfg", "exp.log", "FlightLogs", "CAREER",
                                 "graphics/filter_settings.inc"})
            fs::remove_all(data() / left);
        for (const fs::directory_entry& entry : fs::directory_iterator(data()))
            if (entry.path().filename().string().find("treecache") != std::string::npos)
                fs::remove(entry.path());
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

// One run of the game: started at once in folder (the installation's root
// unless given), with XDG_RUNTIME_DIR at a folder of its own (the
// single-instance lock lives there), standard output and error into one file.
class CGameRun
{
public:
    CGameRun(const CInstallation& installation, const std::vector<std::string>& words, const fs::path& runtime,
             const fs::path& folder = fs::path())
        : m_output(runtime.parent_path() / (runtime.filename().string() + "_" + std::to_string(s_runs++) + ".out"))
    {
        fs::create_directories(runtime);
        std::vector<std::string> args{installation.executable().string()};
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

        const fs::path start = folder.empty() ? installation.root() : folder;
        const fs::path previous = fs::current_path();
        fs::current_path(start);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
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
        while (m_pid > 0 && !m_bEnded)
        {
            int status = 0;
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid)
            {
                m_bEnded = true;
                m_iStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() > until)
            {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                m_bEnded = true;
                ADD_FAILURE() << "the game did not end within " << ms << " ms; it printed last:\n" << tailOf(output());
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_bEnded;
    }
    // Asks the game to end as a closed window does.
    void terminate()
    {
        if (m_pid > 0 && !m_bEnded)
            kill(m_pid, SIGTERM);
    }
    int status() const { return m_iStatus; }
    std::string output() const { return readFile(m_output); }

private:
    static inline int s_runs = 0;
    fs::path m_output;
    pid_t m_pid = -1;
    bool m_bEnded = false;
    int m_iStatus = -1;
};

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
} // namespace gamerun
