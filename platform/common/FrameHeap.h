#pragma once
// The frame memory heap: the scratch memory of one draw pass, taken back
// whole by reset_memory. The frame resets it after each eye pass and after
// the scene; nothing here allocates from it yet, so only resets are counted.
#include <cstdint>

class FrameMemoryHeap
{
public:
    void reset_memory() { ++m_uResets; }
    uint32_t getResetCount() const { return m_uResets; }

private:
    uint32_t m_uResets = 0;
};

// The process's frame heap (main thread only).
extern FrameMemoryHeap frame_heap;
