#pragma once
// CParForJob: a parallel-for over a list of items with one worker thread per
// processor (at most the maximum given to create), one queue per worker and
// least-loaded distribution. A dispatch (run) returns at once; wait() polls
// the workers' state words until every queue is done.
//
// State word of a worker, always changed by exchange:
//   0 idle, 1 finished (or nothing to do), 2 work pending or running, 3 quit.
// The dispatcher sets 2 under the worker's mutex and signals it; the worker
// sets 1 when its queue is done; wait() observes 1 and resets to 0. A
// worker that is done watches its word for the next dispatch a short while
// before it sleeps on its condition. A worker claims its queue's items one
// by one from the front; the owner may claim the rest with it (runLeft).
//
// Only one thread (the owner) calls create, run, wait and the destructor.
#include "platform/common/Processors.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ThreadControl.h"
#include "platform/win/ThreadName.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SimulationSystem
{
template <class T>
class CParForJob
{
public:
    using Callback = void (*)(T* item);
    using DataCallback = void (*)(T* item, void* userData);

    enum EState : int32_t
    {
        STATE_IDLE = 0,
        STATE_FINISHED = 1,
        STATE_WORKING = 2,
        STATE_QUIT = 3,
    };

    struct SThreadDesc
    {
        int32_t idealProcessor = -1;
        std::vector<T> queue;
        int32_t queued = 0;
        // The next item of the queue not yet claimed, by the worker or by
        // the owner (runLeft).
        std::unique_ptr<std::atomic<int32_t>> next;
        std::unique_ptr<std::thread> thread;
        Callback callback = nullptr;
        DataCallback dataCallback = nullptr;
        void* userData = nullptr;
        std::unique_ptr<std::mutex> mutex;
        std::unique_ptr<std::condition_variable> condition;
        std::unique_ptr<std::atomic<int32_t>> state;
    };

    // The name the error box gives the pool.
    static constexpr const char* kTypeName = "CParForJob";

    CParForJob() = default;
    CParForJob(const CParForJob&) = delete;
    CParForJob& operator=(const CParForJob&) = delete;
    ~CParForJob() { destroy(); }

    // Starts min(maximum, processor count) workers (at least one), named
    // threadName; any workers of an earlier create are ended first.
    void create(Callback callback, DataCallback dataCallback, void* userData, int32_t maximum,
                const char* threadName = kTypeName)
    {
        destroy();
        const int32_t count = std::max(1, std::min(maximum, std::max(1, pfGetProcCount())));
        for (int32_t i = 0; i < count; ++i)
        {
            auto desc = std::make_unique<SThreadDesc>();
            desc->idealProcessor = pfGetNextProcessorNum();
            desc->callback = callback;
            desc->dataCallback = dataCallback;
            desc->userData = userData;
            desc->mutex = std::make_unique<std::mutex>();
            desc->condition = std::make_unique<std::condition_variable>();
            desc->state = std::make_unique<std::atomic<int32_t>>(STATE_IDLE);
            desc->next = std::make_unique<std::atomic<int32_t>>(0);
            SThreadDesc* raw = desc.get();
            m_vWorkers.push_back(std::move(desc));
            raw->thread = std::make_unique<std::thread>([raw, threadName] { workerLoop(*raw, threadName); });
        }
    }

    // Distributes the items over the workers (each to the one with the
    // fewest queued, the first on ties) and starts them; returns without
    // waiting. An empty list dispatches nothing and waits for nothing.
    void run(const std::vector<T>& items)
    {
        if (items.empty() || m_vWorkers.empty())
            return;
        wait();
        for (const T& item : items)
        {
            SThreadDesc* least = m_vWorkers.front().get();
            for (const auto& desc : m_vWorkers)
                if (desc->queued < least->queued)
                    least = desc.get();
            least->queue.push_back(item);
            ++least->queued;
        }
        for (const auto& desc : m_vWorkers)
        {
            desc->next->store(0, std::memory_order_relaxed);
            if (desc->queue.empty())
            {
                desc->state->exchange(STATE_FINISHED);
                continue;
            }
            std::lock_guard<std::mutex> lock(*desc->mutex);
            desc->state->exchange(STATE_WORKING);
            if (desc->thread)
                desc->condition->notify_one();
        }
        m_bRunning = true;
    }

    // Waits until every worker has finished the current dispatch; false
    // when nothing was dispatched.
    bool wait()
    {
        if (!m_bRunning)
            return false;
        for (const auto& desc : m_vWorkers)
        {
            if (!desc->thread)
            {
                if (desc->state->load() == STATE_WORKING)
                    runQueue(*desc);
            }
            else
            {
                while (desc->state->load() > STATE_FINISHED)
                    std::this_thread::yield();
            }
            desc->state->exchange(STATE_IDLE);
            desc->queue.clear(); // the storage stays for the next dispatch
            desc->queued = 0;
        }
        m_bRunning = false;
        return true;
    }

    // The owner, while a dispatch runs, runs the items no worker has begun
    // (those of a worker that is late or slow), in each queue's order, and
    // returns how many it ran. A wait() still follows: a worker may be
    // running the items it claimed.
    size_t runLeft()
    {
        if (!m_bRunning)
            return 0;
        size_t ran = 0;
        for (const auto& desc : m_vWorkers)
            ran += runClaimed(*desc);
        return ran;
    }

    // Waits for a running dispatch, tells every worker to quit and joins it.
    void destroy()
    {
        if (m_bRunning)
            wait();
        for (const auto& desc : m_vWorkers)
        {
            if (!desc->thread)
                continue;
            {
                std::lock_guard<std::mutex> lock(*desc->mutex);
                desc->state->exchange(STATE_QUIT);
                desc->condition->notify_one();
            }
            desc->thread->join();
        }
        m_vWorkers.clear();
    }

    bool isRunning() const { return m_bRunning; }
    // True when every worker has finished the current dispatch (or there is
    // none); does not wait and leaves the states as they are.
    bool isDone() const
    {
        for (const auto& desc : m_vWorkers)
            if (desc->state->load(std::memory_order_acquire) > STATE_FINISHED)
                return false;
        return true;
    }
    const std::vector<std::unique_ptr<SThreadDesc>>& getWorkers() const { return m_vWorkers; }
    size_t getWorkerCount() const { return m_vWorkers.size(); }

private:
    static void workerLoop(SThreadDesc& desc, const char* threadName)
    {
        // Not the name of the thread that created it: workers are told apart.
        win::setCurrentThreadName(threadName);
        if (desc.idealProcessor != -1)
            SetThreadIdealProcessor(GetCurrentThread(), static_cast<DWORD>(desc.idealProcessor));
        for (;;)
        {
            awaitDispatch(desc);
            std::unique_lock<std::mutex> lock(*desc.mutex);
            desc.condition->wait(lock, [&] { return desc.state->load() >= STATE_WORKING; });
            if (desc.state->load() == STATE_QUIT)
                return;
            runQueue(desc);
        }
    }

    // Dispatches come in quick succession within a step: a worker looks
    // for the next one a short while before it sleeps, so that it starts
    // at once instead of after a wake-up, which on a busy machine can take
    // longer than the work. The state is only read here; the hand-over
    // stays the one under the mutex.
    static void awaitDispatch(const SThreadDesc& desc)
    {
        using Clock = std::chrono::steady_clock;
        constexpr auto kLookout = std::chrono::microseconds(200);
        constexpr int kReadsPerClock = 64;
        const Clock::time_point until = Clock::now() + kLookout;
        for (;;)
        {
            for (int k = 0; k < kReadsPerClock; ++k)
            {
                if (desc.state->load(std::memory_order_relaxed) >= STATE_WORKING)
                    return;
                relax();
            }
            if (Clock::now() >= until)
                return;
        }
    }

    static void relax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // A throwing item is reported and the queue goes on with the next one.
    // The queue is emptied by the owner's wait, once no one reads it.
    static void runQueue(SThreadDesc& desc)
    {
        runClaimed(desc);
        desc.state->exchange(STATE_FINISHED);
    }

    // Claims the queue's items one at a time and runs each claimed.
    static size_t runClaimed(SThreadDesc& desc)
    {
        const auto size = static_cast<int32_t>(desc.queue.size());
        size_t ran = 0;
        for (int32_t k = desc.next->fetch_add(1, std::memory_order_relaxed); k < size;
             k = desc.next->fetch_add(1, std::memory_order_relaxed))
        {
            callGuarded(desc.queue[static_cast<size_t>(k)], desc.callback, desc.dataCallback, desc.userData);
            ++ran;
        }
        return ran;
    }

public:
    // One item's call, a throw reported in an error box ("%s exception: %s"
    // with the pool's name, or "CParForJob Unknown exception"); also the
    // owner's way to run items while it has no workers.
    static void callGuarded(T& item, Callback callback, DataCallback dataCallback, void* userData)
    {
        try
        {
            if (callback)
                callback(&item);
            else if (dataCallback)
                dataCallback(&item, userData);
        }
        catch (const std::exception& error)
        {
            const std::string text = std::string(kTypeName) + " exception: " + error.what();
            MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONERROR);
        }
        catch (...)
        {
            MessageBoxA(nullptr, "CParForJob Unknown exception", nullptr, MB_OK);
        }
    }

private:
    std::vector<std::unique_ptr<SThreadDesc>> m_vWorkers;
    bool m_bRunning = false;
};
} // namespace SimulationSystem
