#pragma once
// Counts this process's threads by their system name, so that tests can see
// that what was started has ended.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

inline int countThreadsNamed(const std::string& name)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    return count;
}

// New threads name themselves when they start: give them a moment.
inline int waitForThreadsNamed(const std::string& name, int expected)
{
    int count = countThreadsNamed(name);
    for (int tries = 0; count != expected && tries < 500; ++tries)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = countThreadsNamed(name);
    }
    return count;
}
