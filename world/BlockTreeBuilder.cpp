/*
 * Builds sphere trees on a worker thread, in small steps shared among all queued types. addJob
 * fills a record under the mutex, and the worker steps each active record in turn without holding
 * it. Finished records move behind the active ones, where addJob takes them up again. Stopping
 * waits for the current pass only, so trees still unfinished never become ready.
 */
#include "world/BlockTreeBuilder.h"

#include <chrono>

namespace SimulationSystem
{
// The worker may enter run at once, so m_Worker has to stay the last member declared: the mutex,
// the list and the flags are then constructed before it starts.
CTreeBuilder::CTreeBuilder() : m_Worker(&CTreeBuilder::run, this) {}

CTreeBuilder::~CTreeBuilder() { stop(); }

void CTreeBuilder::addJob(SBlockTree* type)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_iActiveCount == static_cast<int32_t>(m_vJobs.size()))
        m_vJobs.push_back(std::make_unique<STreeJob>());
    STreeJob& job = *m_vJobs[static_cast<size_t>(m_iActiveCount++)];
    const size_t leaves = type ? type->nodes.size() : 0;
    job.active.resize(leaves);
    for (size_t i = 0; i < leaves; ++i)
        job.active[i] = static_cast<int16_t>(i);
    job.type = type;
}

void CTreeBuilder::stop()
{
    if (m_bStopped)
        return;
    m_bStopped = true;
    m_bStopRequested.store(true, std::memory_order_release);
    m_Worker.join();
}

int32_t CTreeBuilder::getActiveCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_iActiveCount;
}

void CTreeBuilder::run()
{
    while (!m_bStopRequested.load(std::memory_order_acquire))
    {
        int32_t count;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Jobs added during a pass wait for the next one.
            count = m_iActiveCount;
        }
        for (int32_t position = 0; position < count;)
        {
            STreeJob* job;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // The pointer is read under the lock because addJob may reallocate the vector; the
                // record itself stays put, so stepping it needs no lock.
                job = m_vJobs[static_cast<size_t>(position)].get();
            }
            if (job->step())
            {
                ++position;
                continue;
            }
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Only this thread retires records, so the job is still at its position.
            std::unique_ptr<STreeJob> done = std::move(m_vJobs[static_cast<size_t>(position)]);
            // Closing the gap keeps the order of the rest: A, B, C with A finished becomes B, C, A
            // with two active. The position is not advanced, so B is stepped next.
            for (int32_t i = position; i + 1 < m_iActiveCount; ++i)
                m_vJobs[static_cast<size_t>(i)] = std::move(m_vJobs[static_cast<size_t>(i) + 1]);
            --m_iActiveCount;
            m_vJobs[static_cast<size_t>(m_iActiveCount)] = std::move(done);
            --count;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
} // namespace SimulationSystem
