/*
 * Exercises the clock, random number and message box calls, all of which work on process-wide
 * state. Where a test needs control, it hands its own clock or hook to a setter, keeps the
 * previous one the setter returns and puts it back at the end. The message box is observed through
 * two file-level strings that the hook fills.
 */
#include "platform/win/MessageBox.h"
#include "platform/win/Rand.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

TEST(WinClock, ManualClockDrivesEveryCallAndWrapsAt32Bits)
{
    win::CManualClock manual(1000);
    win::IClock* previous = win::setClock(&manual);

    EXPECT_EQ(timeGetTime(), 1000u);
    Sleep(25);
    EXPECT_EQ(GetTickCount(), 1025u);

    // The sum is 2^32 + 5, so its low 32 bits read 5. The suffix keeps the addition in 64 bits.
    manual.set(0xFFFFFFFFull + 6); // past 2^32: the 32-bit calls wrap
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_EQ(timeGetTime(), 5u);

    win::setClock(previous);
}

TEST(WinClock, SystemClockIsMonotonic)
{
    win::setClock(nullptr);
    uint32_t a = timeGetTime();
    Sleep(2);
    uint32_t b = timeGetTime();
    // Unsigned subtraction gives the elapsed time even if the 32-bit count wraps between the two
    // readings.
    EXPECT_GE(b - a, 1u);
}

// The system clock counts the monotonic clock's whole milliseconds, the
// 64-bit reading and the 32-bit calls alike: each lies between the steady
// clock's readings taken around it.
TEST(WinClock, SystemClockReadsTheSteadyClocksMilliseconds)
{
    win::setClock(nullptr);
    auto steadyMs = [] {
        using namespace std::chrono;
        return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    for (int round = 0; round < 3; ++round)
    {
        const uint64_t before = steadyMs();
        const uint64_t read = win::clock().milliseconds();
        const uint32_t tick = timeGetTime();
        const uint32_t count = GetTickCount();
        const uint64_t after = steadyMs();
        EXPECT_LE(before, read);
        EXPECT_LE(read, after);
        const uint32_t span = static_cast<uint32_t>(after - before);
        // Compared as a 32-bit distance from before, so a wrapped count still passes, while a tick
        // earlier than before turns into a huge distance and fails.
        EXPECT_LE(tick - static_cast<uint32_t>(before), span);
        EXPECT_LE(count - static_cast<uint32_t>(before), span);
        EXPECT_LE(count - tick, span);
    }
}

TEST(WinRand, FifteenBitsAndRepeatableFromSeed)
{
    win::srand(7);
    int first[8];
    for (int& v : first)
        v = win::rand();
    win::srand(7);
    bool sawHighHalf = false;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(win::rand(), first[i]);
    for (int i = 0; i < 2000; ++i)
    {
        int v = win::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        // A generator that yields only 14 bits would pass the range checks, so at least one of the
        // 2000 draws must need the fifteenth bit.
        sawHighHalf |= v > 16383;
    }
    EXPECT_TRUE(sawHighHalf);
}

namespace
{
std::string g_lastText, g_lastCaption;
void remember(const char* text, const char* caption, uint32_t)
{
    g_lastText = text;
    g_lastCaption = caption;
}
} // namespace

TEST(WinMessageBox, NeverBlocksAndReportsToTheHook)
{
    win::MessageBoxHook previous = win::setMessageBoxHook(&remember);
    EXPECT_EQ(MessageBoxA(nullptr, "LuaScripts/x.txt", "Object undefined", MB_OK), IDOK);
    EXPECT_EQ(g_lastText, "LuaScripts/x.txt");
    EXPECT_EQ(g_lastCaption, "Object undefined");
    // With a null caption the hook receives "Error", never the null, which it could not assign to
    // a string.
    MessageBoxA(nullptr, "boom", nullptr, MB_ICONERROR);
    EXPECT_EQ(g_lastCaption, "Error");
    win::setMessageBoxHook(previous);
}
