/*
 * Answers processor queries; the round-robin counter is one atomic shared by all threads.
 */
#include "platform/common/Processors.h"

#include "platform/win/ThreadControl.h"

#include <atomic>
#include <thread>

int32_t pfGetProcCount()
{
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int32_t>(count) : 1;
}

int32_t pfGetNextProcessorNum()
{
    static std::atomic<int32_t> next{0};
    return next.fetch_add(1) % pfGetProcCount();
}

void pfDisableIdealProcessor()
{
    win::clearIdealProcessor();
}
