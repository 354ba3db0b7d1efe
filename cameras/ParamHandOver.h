#pragma once
// The hand-over of a camera's parameter block from its simulation step to
// its render step, which run on different threads. The simulation side
// fills its own work block and publishes a copy of it; the render side
// takes a copy of the last published block. Both copies are made under one
// lock, so neither side ever reads a block the other is writing, and the
// render side always gets the newest complete block.
#include <mutex>

namespace SimulationSystem
{
template <class TParams>
class TParamHandOver
{
public:
    TParamHandOver() = default;
    TParamHandOver(const TParamHandOver&) = delete;
    TParamHandOver& operator=(const TParamHandOver&) = delete;

    // Simulation thread: the block being filled; it keeps its values from
    // one step to the next.
    TParams& work() { return m_work; }
    // Simulation thread: the last published block (only the simulation
    // thread writes it, so it reads it without the lock).
    const TParams& published() const { return m_published; }
    // Simulation thread: the work block becomes the published one.
    void publish()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_published = m_work;
        m_bNew = true;
    }
    // Render thread: copies a block published since the last take; false
    // (out untouched) when there is none.
    bool take(TParams& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bNew)
            return false;
        out = m_published;
        m_bNew = false;
        return true;
    }
    bool isPublished() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bNew;
    }
    // Both blocks, on the simulation thread while no render step runs.
    template <class TFunction>
    void forBoth(TFunction&& function)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        function(m_work);
        function(m_published);
    }

private:
    mutable std::mutex m_mutex;
    TParams m_work{};
    TParams m_published{};
    bool m_bNew = false;
};
} // namespace SimulationSystem
