// The hand-over of a camera's parameter block between the simulation step
// and the render step on another thread: the render side gets the newest
// complete block, never one the simulation side is writing.
#include "cameras/ParamHandOver.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

using namespace SimulationSystem;

namespace
{
// A block as large as a camera's, every field stamped with the step.
struct SStamped
{
    std::array<double, 24> values{};
    void stamp(double step) { values.fill(step); }
    bool whole() const
    {
        for (double v : values)
            if (v != values[0])
                return false;
        return true;
    }
};
} // namespace

TEST(ParamHandOver, TheRenderSideTakesTheNewestPublishedBlockOnce)
{
    TParamHandOver<SStamped> handOver;
    SStamped seen;
    EXPECT_FALSE(handOver.take(seen)) << "nothing published yet";
    handOver.work().stamp(1);
    handOver.publish();
    handOver.work().stamp(2);
    EXPECT_EQ(handOver.published().values[0], 1) << "the work block is not the published one";
    handOver.publish();
    EXPECT_TRUE(handOver.isPublished());
    ASSERT_TRUE(handOver.take(seen));
    EXPECT_EQ(seen.values[0], 2) << "the newest block, also when the one before was never taken";
    EXPECT_FALSE(handOver.take(seen));
    EXPECT_EQ(handOver.work().values[5], 2) << "the work block keeps its values";
    handOver.forBoth([](SStamped& block) { block.stamp(7); });
    EXPECT_EQ(handOver.work().values[0], 7);
    EXPECT_EQ(handOver.published().values[0], 7);
}

TEST(ParamHandOver, ARenderThreadNeverSeesAHalfWrittenBlock)
{
    TParamHandOver<SStamped> handOver;
    constexpr int32_t kSteps = 20000;
    std::atomic<int32_t> written{0};
    std::atomic<bool> stop{false};
    // Written by the render thread; the main thread reads the counts after
    // the join and the last step while it waits.
    int32_t torn = 0, backwards = 0, taken = 0;
    double lastTorn = 0;
    std::atomic<double> last{0};
    std::thread render([&] {
        SStamped copy;
        while (!stop.load())
            if (handOver.take(copy))
            {
                ++taken;
                if (!copy.whole())
                {
                    ++torn;
                    lastTorn = copy.values[0];
                }
                if (copy.values[0] < last.load())
                    ++backwards;
                last.store(copy.values[0]);
            }
    });
    for (int32_t step = 1; step <= kSteps; ++step)
    {
        handOver.work().stamp(step);
        handOver.publish();
        written.store(step);
        if (step % 64 == 0)
            std::this_thread::yield();
    }
    // The render side takes the last block within a bound.
    test_support::waitFor([&] { return last.load() == kSteps; });
    stop.store(true);
    render.join();
    EXPECT_EQ(last.load(), kSteps) << "the render side last saw step " << last.load() << " of " << written.load();
    EXPECT_EQ(torn, 0) << "a block mixing steps, the last at step " << lastTorn;
    EXPECT_EQ(backwards, 0);
    EXPECT_GT(taken, 0);
}
