#pragma once
// Counts this process's threads, all of them or by their system name, so
// that tests can see that what was started has ended. A joined thread may
// still be listed for a moment while the system finishes its exit, so a test
// that checks an end waits for the count.
#include "tests/support/Wait.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace test_support
{
// The threads whose system name is name, or every thread without a name.
inline int countThreads(const std::optional<std::string>& name)
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        if (!name)
        {
            ++count;
            continue;
        }
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == *name)
            ++count;
    }
    return count;
}

// New threads name themselves when they start, ended ones go: the count
// once it is the expected one, else the last one seen within the bound.
inline int waitForThreadCount(const std::optional<std::string>& name, int expected)
{
    int count = -1;
    waitFor([&] { return count == expected; }, [&] { count = countThreads(name); });
    return count;
}
} // namespace test_support

inline int countThreadsNamed(const std::string& name)
{
    return test_support::countThreads(name);
}

inline int waitForThreadsNamed(const std::string& name, int expected)
{
    return test_support::waitForThreadCount(name, expected);
}

// Every thread of this process.
inline int countAllThreads()
{
    return test_support::countThreads(std::nullopt);
}

inline int waitForAllThreads(int expected)
{
    return test_support::waitForThreadCount(std::nullopt, expected);
}
