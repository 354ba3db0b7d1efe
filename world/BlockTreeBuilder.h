#pragma once
// The worker that builds block types' sphere trees a little at a time:
// each pass steps every active job once (at most STreeJob::kMergesPerStep
// merges), then sleeps 1 ms. The thread starts with the builder and runs
// until stop, which the owner calls once (later calls do nothing).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "world/BlockTree.h"

namespace SimulationSystem
{
class CTreeBuilder
{
public:
    CTreeBuilder();
    ~CTreeBuilder();
    CTreeBuilder(const CTreeBuilder&) = delete;
    CTreeBuilder& operator=(const CTreeBuilder&) = delete;

    // Queues the tree of a type whose node list holds just its leaves.
    void addJob(SBlockTree* type);
    // Sets the stop flag and joins the worker; only the first call acts.
    // Calling it from the worker itself raises std::system_error.
    void stop();

    int32_t getActiveCount() const;
    bool isStopped() const { return m_bStopRequested.load(std::memory_order_acquire); }

private:
    void run();

    mutable std::mutex m_Mutex; // guards m_vJobs and m_iActiveCount
    // The first m_iActiveCount records are active; the rest are finished
    // records kept for reuse. Records never move in memory.
    std::vector<std::unique_ptr<STreeJob>> m_vJobs;
    int32_t m_iActiveCount = 0;
    // Written by the owner, read by the worker.
    std::atomic<bool> m_bStopRequested{false};
    bool m_bStopped = false;
    std::thread m_Worker;
};
} // namespace SimulationSystem
