#include "platform/win/Time.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace win
{
namespace
{
class CSystemClock : public IClock
{
public:
    uint64_t milliseconds() override
    {
        using namespace std::chrono;
        return static_cast<uint64_t>(
            duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

CSystemClock g_systemClock;
// Threads read the clock while tests install theirs.
std::atomic<IClock*> g_pClock{&g_systemClock};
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
    return static_cast<uint32_t>(win::clock().milliseconds());
}

uint32_t GetTickCount()
{
    return static_cast<uint32_t>(win::clock().milliseconds());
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
