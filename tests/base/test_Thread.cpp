#include "base/Thread.h"

#include "platform/win/Time.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace
{
// Records what the loop did; at most one loop of an object may ever be inside
// onBeginRun..onEndRun at a time.
class CProbeThread : public CThread
{
public:
    ~CProbeThread() override { stop(); }

    bool update() override
    {
        ++updates;
        if (onUpdate)
            onUpdate(*this);
        Sleep(1);
        return true;
    }
    bool onBeginRun() override
    {
        ++begins;
        const int now = ++inside;
        int seen = maxInside.load();
        while (now > seen && !maxInside.compare_exchange_weak(seen, now))
        {
        }
        return false;
    }
    bool onEndRun() override
    {
        // Slow end: a restart that did not wait would start the next loop here.
        Sleep(5);
        --inside;
        ++ends;
        if (pEndsOut)
            ++*pEndsOut;
        return false;
    }

    bool runningFlag() const { return m_bRunning; }
    bool stopFlag() const { return m_bStop; }

    std::atomic<int> updates{0};
    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<int>* pEndsOut = nullptr;
    std::function<void(CProbeThread&)> onUpdate;
};

using test_support::waitFor;
} // namespace

TEST(Thread, NeverStartedCountsAsStoppedAndStopsAtOnce)
{
    CProbeThread thread;
    EXPECT_FALSE(thread.isActive());
    EXPECT_TRUE(thread.stopFlag());
    EXPECT_FALSE(thread.runningFlag());

    const auto before = std::chrono::steady_clock::now();
    // A no-op: the bound only has to catch a wait on a thread that never ran,
    // which would never end; a loaded machine may take its time.
    EXPECT_EQ(thread.stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(test_support::kWaitMs));
    EXPECT_EQ(thread.begins, 0);
    EXPECT_FALSE(thread.isActive());
}

TEST(Thread, StopRightAfterStartWaitsForTheWholeLoop)
{
    CProbeThread thread;
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.isActive());
    EXPECT_TRUE(thread.runningFlag());

    EXPECT_EQ(thread.stop(), 0);
    EXPECT_EQ(thread.begins, 1);
    EXPECT_EQ(thread.ends, 1);
    EXPECT_FALSE(thread.runningFlag());
    EXPECT_FALSE(thread.isActive());

    // A second stop on the ended thread returns at once and harmlessly.
    EXPECT_EQ(thread.stop(), 0);
    EXPECT_EQ(thread.ends, 1);
}

TEST(Thread, RunsUpdateUntilStopped)
{
    CProbeThread thread;
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitFor([&] { return thread.updates >= 3; }));
    thread.stop();
    const int updates = thread.updates;
    Sleep(3);
    EXPECT_EQ(thread.updates, updates) << "update ran after stop returned";
}

TEST(Thread, RestartWaitsForTheOldLoopToLeave)
{
    CProbeThread thread;
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitFor([&] { return thread.updates >= 1; }));

    ASSERT_TRUE(thread.start());
    // The old loop had ended before start returned; the new one is on its way.
    EXPECT_EQ(thread.ends, 1);
    EXPECT_TRUE(thread.isActive());
    ASSERT_TRUE(waitFor([&] { return thread.begins == 2; }));

    thread.stop();
    EXPECT_EQ(thread.ends, 2);
    EXPECT_EQ(thread.maxInside, 1) << "two loops of one thread ran at once";

    // And again after a full stop.
    ASSERT_TRUE(thread.start());
    thread.stop();
    EXPECT_EQ(thread.begins, 3);
    EXPECT_EQ(thread.ends, 3);
    EXPECT_EQ(thread.maxInside, 1);
}

TEST(Thread, StopFromInsideTheLoopEndsItWithoutWaitingForItself)
{
    CProbeThread thread;
    std::atomic<int> selfStopResult{-1};
    std::atomic<bool> selfStartResult{true};
    thread.onUpdate = [&](CProbeThread& self) {
        selfStartResult = self.start();
        selfStopResult = self.stop();
    };
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitFor([&] { return !thread.isActive(); }));
    EXPECT_EQ(selfStopResult, 0);
    EXPECT_FALSE(selfStartResult) << "a thread cannot restart itself";
    EXPECT_EQ(thread.updates, 1);
    EXPECT_EQ(thread.ends, 1);

    // The owner can start it again afterwards.
    thread.onUpdate = nullptr;
    ASSERT_TRUE(thread.start());
    thread.stop();
    EXPECT_EQ(thread.begins, 2);
}

TEST(Thread, DestroyingARunningThreadStopsIt)
{
    std::atomic<int> ends{0};
    {
        CProbeThread thread;
        thread.pEndsOut = &ends;
        ASSERT_TRUE(thread.start());
        ASSERT_TRUE(waitFor([&] { return thread.updates >= 1; }));
    }
    EXPECT_EQ(ends, 1);
}
