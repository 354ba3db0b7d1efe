#pragma once
// The real-time clock of the game, in seconds, read from the process's
// millisecond clock (win::clock), so a test that installs a manual clock
// drives it.

namespace timer
{
class RealTimer
{
public:
    // Seconds since an arbitrary start, millisecond resolution.
    double getTime() const;
};

// The process's real timer.
extern RealTimer timer;
} // namespace timer
