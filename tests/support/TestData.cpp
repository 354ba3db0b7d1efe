#include "tests/support/TestData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

namespace
{
// The repository root: $GAME_SOURCE_ROOT when set, otherwise the one line of
// "game_source_root" that the build writes beside the test programs.
std::string findRoot()
{
    if (const char* root = std::getenv("GAME_SOURCE_ROOT"); root && *root)
        return root;
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    std::ifstream in(folder / "game_source_root");
    std::string root;
    if (!error && std::getline(in, root) && !root.empty())
        return root;
    std::fprintf(stderr, "test data: no %s/game_source_root and no GAME_SOURCE_ROOT: cannot find the test data\n",
                 folder.c_str());
    std::abort();
}
} // namespace

const char* gameTestData(const char* relative, const char* tail)
{
    static const std::string root = findRoot();
    static std::mutex lock;
    static std::set<std::string> paths; // nodes never move: their texts stay valid
    std::lock_guard guard(lock);
    return paths.insert(root + "/" + relative + tail).first->c_str();
}
