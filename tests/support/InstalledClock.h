#pragma once
// A test clock that is the process clock while it lives: made, it installs
// itself; at its end the clock before comes back, whatever way the test
// leaves the scope. For test programs that link the platform library.
#include "platform/win/Time.h"

#include <utility>

namespace test_support
{
template <class Clock> class TInstalledClock : public Clock
{
public:
    template <class... Args>
    explicit TInstalledClock(Args&&... args) : Clock(std::forward<Args>(args)...), m_pPrevious(win::setClock(this))
    {
    }
    ~TInstalledClock() { win::setClock(m_pPrevious); }
    TInstalledClock(const TInstalledClock&) = delete;
    TInstalledClock& operator=(const TInstalledClock&) = delete;

private:
    win::IClock* m_pPrevious;
};
} // namespace test_support
