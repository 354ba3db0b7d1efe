#include "platform/win/Time.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <time.h>

namespace win
{
namespace
{
// The monotonic clock's whole milliseconds, read straight from the C
// library (the steady clock's own source, without its wrapper and the
// cast of its nanoseconds): the simulation step reads it at every
// boundary between its passes.
uint64_t monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

class CSystemClock : public IClock
{
public:
    uint64_t milliseconds() override { return monotonicMilliseconds(); }
    void sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

CSystemClock g_systemClock;
// Threads read the clock while tests install theirs.
std::atomic<IClock*> g_pClock{&g_systemClock};

// The installed clock's milliseconds; the system clock's read in place,
// without the call through the seam.
uint64_t readMilliseconds()
{
    IClock* clock = g_pClock.load(std::memory_order_acquire);
    return clock == &g_systemClock ? monotonicMilliseconds() : clock->milliseconds();
}
} // namespace

IClock* setClock(IClock* clock)
{
    return g_pClock.exchange(clock ? clock : &g_systemClock, std::memory_order_acq_rel);
}

IClock& clock()
{
    return *g_pClock.load(std::memory_order_acquire);
}
} // namespace win

uint32_t timeGetTime()
{
    return static_cast<uint32_t>(win::readMilliseconds());
}

uint32_t GetTickCount()
{
    return static_cast<uint32_t>(win::readMilliseconds());
}

void Sleep(uint32_t ms)
{
    win::clock().sleep(ms);
}

namespace
{
std::atomic<int32_t> g_iTimerPeriodRequests{0};
} // namespace

uint32_t timeBeginPeriod(uint32_t)
{
    ++g_iTimerPeriodRequests;
    return TIMERR_NOERROR;
}

uint32_t timeEndPeriod(uint32_t)
{
    --g_iTimerPeriodRequests;
    return TIMERR_NOERROR;
}

namespace win
{
int32_t getTimerPeriodRequests()
{
    return g_iTimerPeriodRequests.load();
}
} // namespace win
