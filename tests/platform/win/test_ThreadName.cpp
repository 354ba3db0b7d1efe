/*
 * Sets thread names with win::setCurrentThreadName and reads them back through pthread, in worker
 * threads so that the test's own thread keeps its name.
 */
#include "platform/win/ThreadName.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>

namespace
{
// The worker writes to a local variable by reference, so it has to be joined before the result is
// read and returned.
std::string nameOfThisThreadAfter(const char* name)
{
    std::string result;
    std::thread worker([&] {
        win::setCurrentThreadName(name);
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
        result = buffer;
    });
    worker.join();
    return result;
}
} // namespace

TEST(ThreadName, NamesTheCallingThreadAndCutsLongNamesAt15)
{
    EXPECT_EQ(nameOfThisThreadAfter("wclib"), "wclib");
    EXPECT_EQ(nameOfThisThreadAfter("123456789012345"), "123456789012345");
    // Linux allows 16 bytes with the ending zero, so this name of 16 letters loses its last one.
    EXPECT_EQ(nameOfThisThreadAfter("SimulationThread"), "SimulationThrea");
}

TEST(ThreadName, NullNameLeavesTheNameAlone)
{
    std::string result;
    std::thread worker([&] {
        win::setCurrentThreadName("before");
        win::setCurrentThreadName(nullptr);
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
        result = buffer;
    });
    worker.join();
    EXPECT_EQ(result, "before");
}
