/*
 * Drives the worker pool through create, run, wait and destroy with small items that record how
 * often and on which thread they ran. A test hands the pool pointers to items it owns, lets
 * runItem do the work and reads the records back once wait() or destroy() has returned, or after
 * runLeft() for items it ran itself. Exceptions thrown in an item surface as message boxes, which
 * a hook collects in a shared list. Thread counts by name show that destroy() leaves no worker
 * behind.
 */
#include "simulation/ParForJob.h"

#include "tests/support/ThreadCount.h"
#include "tests/support/Wait.h"

#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

using SimulationSystem::CParForJob;

namespace
{
// The pool queues pointers to these, so the vector that owns them must not grow or go away while a
// dispatch is under way.
struct SItem
{
    int index = 0;
    std::thread::id ranOn;
    int runs = 0;
    bool throwStandard = false;
    bool throwOther = false;
    std::function<void()> onRun;
};
using CPool = CParForJob<SItem*>;

// Gets the address of a queue slot, hence the double pointer. The thread and the run count are
// recorded before the hook and the throws, so an item that throws still counts as run.
void runItem(SItem** item, void* data)
{
    (*item)->ranOn = std::this_thread::get_id();
    ++(*item)->runs;
    // The counter is shared by several workers and must be atomic; tests that do not count pass
    // null.
    if (data)
        ++*static_cast<std::atomic<int>*>(data);
    if ((*item)->onRun)
        (*item)->onRun();
    if ((*item)->throwStandard)
        throw std::runtime_error("boom");
    // An int has no what() and does not derive from std::exception, so it takes the pool's other
    // error path.
    if ((*item)->throwOther)
        throw 7;
}

// The hook can be called from a worker thread while the list belongs to the test, hence the lock.
std::mutex g_boxMutex;
std::vector<std::pair<std::string, uint32_t>> g_boxes;
void recordBox(const char* text, const char*, uint32_t type)
{
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_boxes.emplace_back(text, type);
}
} // namespace

TEST(ParForJob, ItemsGoToTheLeastLoadedWorkerInTurnAndEveryOneRunsOnce)
{
    std::atomic<int> counter{0};
    CPool pool;
    EXPECT_FALSE(pool.wait()); // nothing dispatched
    pool.create(nullptr, &runItem, &counter, 3);
    const size_t workers = pool.getWorkerCount();
    ASSERT_GE(workers, 1u);
    ASSERT_LE(workers, 3u);
    // Threads take a moment to start and get their name, so the count is waited for, not read
    // once.
    EXPECT_EQ(waitForThreadsNamed("CParForJob", static_cast<int>(workers)), static_cast<int>(workers));

    std::vector<SItem> items(7);
    std::vector<SItem*> list;
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].index = static_cast<int>(i);
        list.push_back(&items[i]);
    }
    pool.run(list);
    // The seven items may already be done here, so this relies on a dispatch counting as running
    // until it is waited for.
    EXPECT_TRUE(pool.isRunning());
    EXPECT_TRUE(pool.wait());
    EXPECT_FALSE(pool.isRunning());
    EXPECT_EQ(counter.load(), 7);
    // Item i went to worker i % n: the same thread for every n-th item,
    // another one for its neighbours.
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].runs, 1);
        // With three workers, items 0, 3 and 6 share a thread, as do 1 and 4, and 2 and 5.
        EXPECT_EQ(items[i].ranOn, items[i % workers].ranOn) << i;
        EXPECT_NE(items[i].ranOn, std::this_thread::get_id());
        if (workers > 1 && i + 1 < items.size())
        {
            EXPECT_NE(items[i].ranOn, items[i + 1].ranOn) << i;
        }
    }
    for (const auto& desc : pool.getWorkers())
    {
        EXPECT_EQ(desc->state->load(), CPool::STATE_IDLE);
        EXPECT_TRUE(desc->queue.empty());
        EXPECT_EQ(desc->queued, 0);
    }
    pool.destroy();
    EXPECT_EQ(pool.getWorkerCount(), 0u);
    EXPECT_EQ(waitForThreadsNamed("CParForJob", 0), 0);
}

TEST(ParForJob, WorkersWithoutItemsFinishAtOnceAndAnEmptyListDispatchesNothing)
{
    CPool pool;
    pool.create(nullptr, &runItem, nullptr, 16);
    if (pool.getWorkerCount() < 2)
        GTEST_SKIP() << "one processor";
    pool.run({});
    EXPECT_FALSE(pool.isRunning());
    EXPECT_FALSE(pool.wait());

    SItem one;
    pool.run({&one});
    // The single item goes to worker 0, whose state depends on timing and is not checked; the
    // others must be finished when run() returns.
    for (size_t k = 1; k < pool.getWorkerCount(); ++k)
        EXPECT_EQ(pool.getWorkers()[k]->state->load(), CPool::STATE_FINISHED) << k;
    EXPECT_TRUE(pool.wait());
    EXPECT_EQ(one.runs, 1);
}

TEST(ParForJob, AThrowingItemIsReportedAndTheRestOfItsQueueStillRuns)
{
    g_boxes.clear();
    // The hook is put back after the inner scope has destroyed the pool, so no worker can outlive
    // the recording hook.
    win::MessageBoxHook previous = win::setMessageBoxHook(recordBox);
    {
        CPool pool;
        pool.create(nullptr, &runItem, nullptr, 1); // one queue holds all
        std::vector<SItem> items(4);
        items[0].throwStandard = true;
        items[2].throwOther = true;
        std::vector<SItem*> list;
        for (SItem& item : items)
            list.push_back(&item);
        pool.run(list);
        pool.wait();
        for (const SItem& item : items)
            EXPECT_EQ(item.runs, 1);
        // The next dispatch works as before.
        pool.run({&items[1]});
        pool.wait();
        EXPECT_EQ(items[1].runs, 2);
    }
    win::setMessageBoxHook(previous);
    // With one worker the boxes come in queue order: item 0 first, then item 2.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0].first, "CParForJob exception: boom");
    EXPECT_EQ(g_boxes[0].second, MB_ICONERROR);
    EXPECT_EQ(g_boxes[1].first, "CParForJob Unknown exception");
    EXPECT_EQ(g_boxes[1].second, MB_OK);
}

TEST(ParForJob, DestroyWaitsForARunningDispatch)
{
    CPool pool;
    pool.create(nullptr, &runItem, nullptr, 4);
    std::vector<SItem> items(40);
    std::vector<SItem*> list;
    for (SItem& item : items)
        list.push_back(&item);
    pool.run(list);
    // No wait() comes first: destroy() itself has to see all 40 items through.
    pool.destroy();
    for (const SItem& item : items)
        EXPECT_EQ(item.runs, 1);
    EXPECT_EQ(waitForThreadsNamed("CParForJob", 0), 0);
}

// The owner steps in for a worker held up in an item: it runs the items of
// that queue the worker has not begun, each once, and the
// worker's own item stays the worker's.
TEST(ParForJob, TheOwnerRunsTheItemsAHeldUpWorkerHasNotBegun)
{
    CPool pool;
    pool.create(nullptr, &runItem, nullptr, 1); // one queue holds all
    ASSERT_EQ(pool.getWorkerCount(), 1u);
    EXPECT_EQ(pool.runLeft(), 0u) << "nothing dispatched";
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
    const auto waitFor = [](const std::atomic<bool>& flag) { return test_support::waitFor([&flag] { return flag.load(); }); };
    std::vector<SItem> items(6);
    // Item 0 blocks the worker until the test sets released, which keeps items 1 to 5 in the queue
    // for the owner.
    items[0].onRun = [&] {
        started = true;
        waitFor(released);
    };
    std::vector<SItem*> list;
    for (SItem& item : items)
        list.push_back(&item);
    pool.run(list);
    ASSERT_TRUE(waitFor(started)) << "the worker did not begin its first item";
    // The return value is the number of items run by the caller: 6 - 1 = 5.
    EXPECT_EQ(pool.runLeft(), items.size() - 1);
    for (size_t i = 1; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].runs, 1) << i;
        EXPECT_EQ(items[i].ranOn, std::this_thread::get_id()) << i;
    }
    released = true;
    EXPECT_TRUE(pool.wait());
    EXPECT_EQ(items[0].runs, 1);
    EXPECT_NE(items[0].ranOn, std::this_thread::get_id());
    EXPECT_TRUE(pool.getWorkers()[0]->queue.empty());
    EXPECT_EQ(pool.runLeft(), 0u) << "the dispatch has ended";

    // The next dispatch runs every item on the worker again.
    items[0].onRun = nullptr;
    pool.run(list);
    EXPECT_TRUE(pool.wait());
    for (const SItem& item : items)
    {
        EXPECT_EQ(item.runs, 2);
        EXPECT_NE(item.ranOn, std::this_thread::get_id());
    }
}
