#pragma once
// The part of a pool group the stepping thread steps itself, balanced by
// the times of the steps before: the thread and the workers should end
// together, whatever each body's step costs.
#include <algorithm>
#include <cstddef>

namespace SimulationSystem
{
// A group of at least this many bodies a thread (the workers and the
// stepping thread) has the thread's part set by the times; a smaller one is
// shared by count.
constexpr size_t kBalancedGroup = 64;
// Each step moves the part by this much of what its times ask: one step's
// times are not the next one's.
constexpr double kBalanceGain = 0.5;

// The thread's part of a group of size bodies, as a share of them, after a
// step in which it stepped own of them in ownSeconds, then waited for the
// workers (waited), or had leftAtDone bodies still to step when they were
// done. The workers share their part alike: m bodies moved from them to the
// thread shorten each one's part by m / workers.
inline double balancedPoolShare(double share, size_t size, size_t workers, size_t own, double ownSeconds,
                                double waited, size_t leftAtDone)
{
    if (workers == 0 || own == 0 || size == 0)
        return share;
    const double spread = 1.0 + 1.0 / static_cast<double>(workers);
    double moved = 0;
    if (leftAtDone > 0)
        moved = -static_cast<double>(leftAtDone) / spread;
    else if (ownSeconds > 0)
        moved = waited / (ownSeconds / static_cast<double>(own)) / spread;
    return std::clamp(share + kBalanceGain * moved / static_cast<double>(size), 0.0, 1.0);
}

// How many of the group's first bodies the thread steps: a worker's part by
// count for a small group or before a share was measured (negative), else
// the share's, at least one so that the next step measures again.
inline size_t ownPoolBodies(double share, size_t size, size_t workers)
{
    const size_t threads = workers + 1;
    if (size < kBalancedGroup * threads || share < 0)
        return size / threads;
    return std::clamp<size_t>(static_cast<size_t>(share * static_cast<double>(size) + 0.5), 1, size);
}
} // namespace SimulationSystem
