// The stepping thread's part of a large pool group: moved by the time it
// waited for the workers or by the bodies it had left when they were done,
// and, stepped on its answers, it comes to end with the workers whatever
// the bodies cost.
#include "simulation/PoolShare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using SimulationSystem::balancedPoolShare;
using SimulationSystem::kBalancedGroup;
using SimulationSystem::ownPoolBodies;

struct SBalanceCase
{
    const char* what;
    double share;
    size_t size, workers, own;
    double ownSeconds, waited;
    size_t leftAtDone;
    double expected;
};

TEST(PoolShare, TheShareMovesByWhatTheStepsTimesAsk)
{
    // 300 bodies on 2 workers and this thread; its 100 took 10 ms (0.1 ms
    // each): 3 ms of waiting is 30 bodies' time, 20 of them moved to it
    // (each worker's part shortens by 10), half of that in one step.
    const SBalanceCase cases[] = {
        {"waited", 1.0 / 3, 300, 2, 100, 0.010, 0.003, 0, 1.0 / 3 + 10.0 / 300},
        {"left bodies", 1.0 / 3, 300, 2, 100, 0.010, 0, 30, 1.0 / 3 - 10.0 / 300},
        {"ended together", 0.25, 300, 2, 75, 0.010, 0, 0, 0.25},
        {"one worker", 0.5, 200, 1, 100, 0.010, 0.002, 0, 0.5 + 0.5 * 10 / 200},
        {"never below nothing", 0.01, 300, 2, 3, 0.001, 0, 3, 0.01 - 0.5 * 2 / 300.0},
        {"never above all", 0.99, 300, 2, 297, 0.001, 1.0, 0, 1.0},
        {"no workers", 0.4, 300, 0, 120, 0.010, 0.003, 0, 0.4},
        {"nothing stepped", 0.4, 300, 2, 0, 0.0, 0.003, 0, 0.4},
    };
    for (const SBalanceCase& c : cases)
        EXPECT_NEAR(balancedPoolShare(c.share, c.size, c.workers, c.own, c.ownSeconds, c.waited, c.leftAtDone),
                    c.expected, 1e-12)
            << c.what;
    EXPECT_EQ(balancedPoolShare(0.001, 300, 2, 1, 0.001, 0, 299), 0.0) << "clamped at nothing";
}

TEST(PoolShare, ASmallOrUnmeasuredGroupIsSharedByCountAndAMeasuredOneByItsShare)
{
    const size_t large = kBalancedGroup * 3;
    EXPECT_EQ(ownPoolBodies(0.9, 9, 2), 3u);
    EXPECT_EQ(ownPoolBodies(0.9, 2, 2), 0u) << "fewer bodies than threads: the workers take them";
    EXPECT_EQ(ownPoolBodies(-1, large, 2), large / 3);
    EXPECT_EQ(ownPoolBodies(0.25, large, 2), static_cast<size_t>(large * 0.25 + 0.5));
    EXPECT_EQ(ownPoolBodies(0.0, large, 2), 1u) << "at least one, measured again";
    EXPECT_EQ(ownPoolBodies(1.0, large, 2), large);
}

// A group like the whole mission's: 256 dear bodies first (an aircraft's
// step four trucks'), then cheap ones; the workers share what is left
// alike. Stepped on its own answers the share comes to one with which this
// thread and the workers end within a few bodies' time of each other.
constexpr size_t kSize = 4352, kDear = 256, kWorkers = 2;
constexpr double kCheap = 1e-5, kDearCost = 4e-5;

TEST(PoolShare, SteppedOnItsAnswersTheThreadEndsWithTheWorkers)
{
    const auto cost = [](size_t first, size_t end) {
        const size_t dear = first < kDear ? std::min(end, kDear) - first : 0;
        return static_cast<double>(dear) * kDearCost + static_cast<double>(end - first - dear) * kCheap;
    };
    double share = static_cast<double>(kSize / (kWorkers + 1)) / kSize;
    double ownTime = 0, workerTime = 0;
    for (int step = 0; step < 30; ++step)
    {
        const size_t own = ownPoolBodies(share, kSize, kWorkers);
        ownTime = cost(0, own);
        workerTime = cost(own, kSize) / kWorkers;
        const double waited = std::max(0.0, workerTime - ownTime);
        // The bodies it had left when the workers were done.
        size_t left = 0;
        while (left < own && cost(own - left - 1, own) <= ownTime - workerTime)
            ++left;
        share = balancedPoolShare(share, kSize, kWorkers, own, ownTime, waited, left);
    }
    EXPECT_LT(std::fabs(ownTime - workerTime), 3 * kDearCost) << ownTime << " against " << workerTime;
    // By count it took all the dear ones and a third: far longer.
    EXPECT_GT(cost(0, kSize / 3) - cost(kSize / 3, kSize) / kWorkers, 20 * kCheap);
}
} // namespace
