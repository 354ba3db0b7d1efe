#pragma once
// Windows clock calls over the Linux monotonic clock, behind one seam so that
// tests can drive time by hand.
#include <atomic>
#include <cstdint>

namespace win
{
// Source of the process's millisecond clock. The default reads the monotonic
// clock; a test installs its own and advances it.
class IClock
{
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start, 64 bits so it never wraps here.
    virtual uint64_t milliseconds() = 0;
    // Blocks (or, for a test clock, advances) for the given milliseconds.
    virtual void sleep(uint32_t ms) = 0;
};

// Installs a clock; null restores the system clock. Returns the previous one.
IClock* setClock(IClock* clock);
IClock& clock();

// A clock that only moves when told to; Sleep advances it.
class CManualClock : public IClock
{
public:
    // Atomic: threads under test read the time while the test moves it.
    explicit CManualClock(uint64_t start = 0) : m_uNow(start) {}
    uint64_t milliseconds() override { return m_uNow.load(std::memory_order_acquire); }
    void sleep(uint32_t ms) override { m_uNow.fetch_add(ms, std::memory_order_acq_rel); }
    void advance(uint64_t ms) { m_uNow.fetch_add(ms, std::memory_order_acq_rel); }
    void set(uint64_t ms) { m_uNow.store(ms, std::memory_order_release); }

private:
    std::atomic<uint64_t> m_uNow;
};
} // namespace win

// Milliseconds, wrapping at 2^32 as the Windows calls do.
uint32_t timeGetTime();
uint32_t GetTickCount();
void Sleep(uint32_t ms);

// Timer resolution requests of the multimedia timer. Sleeps here already last
// about what they ask, so a request changes nothing; the count of requests
// not yet ended is kept so that a caller's begin and end can be checked.
constexpr uint32_t TIMERR_NOERROR = 0;
uint32_t timeBeginPeriod(uint32_t period);
uint32_t timeEndPeriod(uint32_t period);
namespace win
{
int32_t getTimerPeriodRequests();
} // namespace win
