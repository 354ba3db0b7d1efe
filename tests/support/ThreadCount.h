#pragma once
// Counts this process's threads by their system name, so that tests can see
// that what was started has ended. A joined thread may still be listed for a
// moment while the system finishes its exit, so a test that checks an end
// waits for the count.
#include "tests/support/Wait.h"

#include <filesystem>
#include <fstream>
#include <string>

inline int countThreadsNamed(const std::string& name)
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    return count;
}

// New threads name themselves when they start, ended ones go: the count
// once it is the expected one, else the last one seen within the bound.
inline int waitForThreadsNamed(const std::string& name, int expected)
{
    int count = -1;
    test_support::waitFor([&] { return count == expected; }, [&] { count = countThreadsNamed(name); });
    return count;
}
