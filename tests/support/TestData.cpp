#include "tests/support/TestData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include <unistd.h>

namespace
{
// The one line of "<program>.data", which the build writes beside each test
// program.
std::string findFolder()
{
    std::error_code error;
    const std::string name = std::filesystem::read_symlink("/proc/self/exe", error).string() + ".data";
    std::ifstream in(name);
    std::string folder;
    if (!error && std::getline(in, folder) && !folder.empty())
        return folder;
    std::fprintf(stderr, "test data: cannot read %s: the test data folder is unknown\n", name.c_str());
    std::abort();
}
} // namespace

const char* gameTestData(const char* tail)
{
    static const std::string folder = findFolder();
    static std::mutex lock;
    static std::set<std::string> paths; // nodes never move: their texts stay valid
    std::lock_guard guard(lock);
    return paths.insert(folder + tail).first->c_str();
}

namespace
{
// This test process's own scratch folder (what testing::TempDir() gives): a
// folder made at the start below the one the environment names (TEST_TMPDIR,
// else /tmp), removed when the process ends. Tests of one program run side by
// side (ctest runs each in a process of its own), so a scratch file's name is
// never shared; a program this one starts keeps its parent's folder.
[[maybe_unused]] const bool scratchMade = [] {
    // A started program (a death test's, a peer's) finds its parent's folder.
    if (std::getenv("GAME_TEST_SCRATCH_OWNER") != nullptr)
        return true;
    const char* base = std::getenv("TEST_TMPDIR");
    std::string pattern = (std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") /
                           ("p" + std::to_string(::getpid()) + "-XXXXXX"))
                              .string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        std::fprintf(stderr, "test data: cannot make a scratch folder %s\n", pattern.c_str());
        std::abort();
    }
    static std::string folder;
    static pid_t owner;
    folder = pattern;
    owner = ::getpid();
    ::setenv("TEST_TMPDIR", (folder + "/").c_str(), 1);
    ::setenv("GAME_TEST_SCRATCH_OWNER", std::to_string(owner).c_str(), 1);
    // A forked child that exits through exit() leaves the folder to its parent.
    std::atexit([] {
        if (::getpid() == owner)
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    });
    return true;
}();
} // namespace
