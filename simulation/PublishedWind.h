#pragma once
// The mission's wind as the game thread reads it. The atmosphere lives on
// the simulation thread, which sets it up at a mission's start and closes
// it at the stop; another thread never touches it. The simulation thread
// publishes a copy of its wind here once the mission has set it and
// withdraws it before the atmosphere closes; readers on any thread take
// the copy under a lock of its own, which nothing else waits on.
#include "platform/physics/Kestrin.h"

#include <mutex>

namespace SimulationSystem
{
class CPublishedWind
{
public:
    // Simulation thread.
    void publish(const Kestrin::CWindField& wind);
    void withdraw();
    // Any thread: the published wind at a position; false, and still air,
    // while none is published.
    bool getWind(const double position[3], float out[3]) const;

private:
    mutable std::mutex m_Mutex;
    Kestrin::CWindField m_Wind;
    bool m_bPublished = false;
};
} // namespace SimulationSystem
