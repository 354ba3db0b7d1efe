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
