#pragma once
// A fuzz target's scratch folder (named after the target and the process,
// removed at exit) for the inputs its readers open as files, with the
// readers' standard output silenced.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The folder a target keeps its files in: in the temporary folder, named
// after the target and the process; under FUZZ_SCRATCH when that is set
// (the test's runs set it: paths the readers see must be the same in every
// run, or the run's inputs would not be either).
inline std::filesystem::path fuzzScratchFolder(const std::string& target)
{
    if (const char* fixed = std::getenv("FUZZ_SCRATCH"); fixed && *fixed)
        return std::filesystem::path(fixed) / target;
    return std::filesystem::temp_directory_path() / (target + "_" + std::to_string(::getpid()));
}

struct FuzzScratch
{
    // input: the file name the target writes its bytes to.
    FuzzScratch(const std::string& target, const std::string& input)
    {
        folder = fuzzScratchFolder(target);
        std::filesystem::create_directories(folder);
        path = (folder / input).string();
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0)
            std::abort();
        std::fflush(stdout);
        ::dup2(null, 1);
        ::close(null);
    }
    ~FuzzScratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    FuzzScratch(const FuzzScratch&) = delete;
    FuzzScratch& operator=(const FuzzScratch&) = delete;

    std::filesystem::path folder;
    std::string path;
};
