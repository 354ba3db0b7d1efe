/*
 * Checks that one round of processor numbers covers each processor once and that a thread's ideal
 * processor can be cleared.
 */
#include "platform/common/Processors.h"
#include "platform/win/ThreadControl.h"

#include <gtest/gtest.h>

#include <set>

TEST(Processors, NumbersGoRoundTheProcessorsAndTheHintCanBeDropped)
{
    const int32_t count = pfGetProcCount();
    ASSERT_GE(count, 1);
    std::set<int32_t> seen;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t number = pfGetNextProcessorNum();
        EXPECT_GE(number, 0);
        EXPECT_LT(number, count);
        seen.insert(number);
    }
    EXPECT_EQ(static_cast<int32_t>(seen.size()), count); // one round hands out each once

    SetThreadIdealProcessor(GetCurrentThread(), 0);
    pfDisableIdealProcessor();
    // Passing MAXIMUM_PROCESSORS changes nothing and returns the current ideal processor, or
    // MAXIMUM_PROCESSORS when there is none.
    EXPECT_EQ(SetThreadIdealProcessor(GetCurrentThread(), MAXIMUM_PROCESSORS), MAXIMUM_PROCESSORS);
}
