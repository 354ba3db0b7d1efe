#pragma once
// Bounded waits of a test on another thread or process. A test polls the
// state it checks until it holds, never sleeps for a time and then looks: a
// loaded machine only makes the wait longer. The bound is there so that a
// fault fails the test quickly; a failed wait says what it saw last.
#include <gtest/gtest.h>

#include <chrono>
#include <concepts>
#include <string>
#include <thread>

namespace test_support
{
// Long enough for a loaded two-core machine, short against the test's time-out.
constexpr int kWaitMs = 10000;

// Runs pump, then asks done, every millisecond until done holds; false when
// the bound passed first.
template <std::invocable Done, std::invocable Pump>
bool waitFor(Done&& done, Pump&& pump, int ms = kWaitMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        pump();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

template <std::invocable Done>
bool waitFor(Done&& done, int ms = kWaitMs)
{
    return waitFor(done, [] {}, ms);
}

// waitFor as an assertion: ASSERT_TRUE(eventually(done, seen)). A failure
// gives the bound and seen(), a text of the state as it was last.
template <std::invocable Done, std::invocable Seen, std::invocable Pump>
::testing::AssertionResult eventually(Done&& done, Seen&& seen, Pump&& pump, int ms = kWaitMs)
{
    if (waitFor(done, pump, ms))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not reached within " << ms << " ms; last seen: " << seen();
}

template <std::invocable Done, std::invocable Seen>
::testing::AssertionResult eventually(Done&& done, Seen&& seen, int ms = kWaitMs)
{
    return eventually(done, seen, [] {}, ms);
}
} // namespace test_support
