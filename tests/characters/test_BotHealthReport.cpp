#include "characters/BotHealthReport.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

// The ticks (0.02 s) from a life change to its report, or -1 for none
// within five seconds.
namespace
{
int ticksToReport(float from, float to)
{
    CBotHealthReport report;
    EXPECT_TRUE(report.step(0.02f, from)); // the first tick reports
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(report.step(0.02f, from));
    for (int tick = 1; tick <= 250; ++tick)
        if (report.step(0.02f, to))
        {
            EXPECT_EQ(report.getReported().life, to);
            return tick;
        }
    return -1;
}
} // namespace

TEST(BotHealthReport, TheSchedule)
{
    struct SCase
    {
        float from, to;
        int minTicks, maxTicks;
    } cases[] = {
        {1.0f, 0.85f, 10, 11}, // 0.1 or more: within 0.2 s
        {1.0f, 0.5f, 10, 11},
        {1.0f, 0.95f, 50, 51}, // 0.02 or more: within 1 s
        {0.5f, 0.53f, 50, 51},
        {1.0f, 0.99f, -1, -1}, // smaller: never
    };
    for (const SCase& c : cases)
    {
        const int ticks = ticksToReport(c.from, c.to);
        EXPECT_GE(ticks, c.minTicks) << c.from << " -> " << c.to;
        EXPECT_LE(ticks, c.maxTicks) << c.from << " -> " << c.to;
    }
}

TEST(BotHealthReport, ALargerChangeDuringAWaitShortensIt)
{
    CBotHealthReport report;
    ASSERT_TRUE(report.step(0.02f, 1.0f));
    EXPECT_EQ(report.getTimer(), CBotHealthReport::IDLE_TIMER);
    for (int i = 0; i < 10; ++i)
        ASSERT_FALSE(report.step(0.02f, 0.97f)); // waiting its second
    int ticks = 0;
    while (!report.step(0.02f, 0.8f) && ticks < 100)
        ++ticks;
    EXPECT_LE(ticks, 11);
    EXPECT_EQ(report.getReported().status[0], 0);
    EXPECT_EQ(report.getReported().status[1], 0);
}
