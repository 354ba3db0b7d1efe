#pragma once
// The hand-over of an external camera's parameter block from its simulation
// step to its render step: two blocks, one being filled by the simulation
// side, the other published. The simulation side exchanges them only after
// the render side has taken the published one, and the render side copies
// the published block before it clears the flag, so neither reads a block
// the other is writing.
#include <atomic>
#include <utility>

namespace SimulationSystem
{
template <class TParams>
class TParamHandOver
{
public:
    // Simulation thread: the block being filled.
    TParams& work() { return *m_pWork; }
    // Simulation thread: the last published block.
    const TParams& published() const { return *m_pPublished; }
    // Simulation thread: the work block is published unless the render side
    // has not yet taken the last one.
    void publish()
    {
        if (m_bPublished.load(std::memory_order_acquire))
            return;
        std::swap(m_pWork, m_pPublished);
        m_bPublished.store(true, std::memory_order_release);
    }
    // Render thread: copies a newly published block; false when there is none.
    bool take(TParams& out)
    {
        if (!m_bPublished.load(std::memory_order_acquire))
            return false;
        out = *m_pPublished;
        m_bPublished.store(false, std::memory_order_release);
        return true;
    }
    bool isPublished() const { return m_bPublished.load(std::memory_order_acquire); }
    // Both blocks, on the simulation thread while no render step runs.
    template <class TFunction>
    void forBoth(TFunction&& function)
    {
        function(m_blocks[0]);
        function(m_blocks[1]);
    }

private:
    TParams m_blocks[2];
    TParams* m_pWork = &m_blocks[0];
    TParams* m_pPublished = &m_blocks[1];
    std::atomic<bool> m_bPublished{false};
};
} // namespace SimulationSystem
