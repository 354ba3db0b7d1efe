#include "platform/win/MessageBox.h"
#include "platform/win/Rand.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <string>

TEST(WinClock, ManualClockDrivesEveryCallAndWrapsAt32Bits)
{
    win::CManualClock manual(1000);
    win::IClock* previous = win::setClock(&manual);

    EXPECT_EQ(timeGetTime(), 1000u);
    Sleep(25);
    EXPECT_EQ(GetTickCount(), 1025u);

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
    EXPECT_GE(b - a, 1u);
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
    MessageBoxA(nullptr, "boom", nullptr, MB_ICONERROR);
    EXPECT_EQ(g_lastCaption, "Error");
    win::setMessageBoxHook(previous);
}
