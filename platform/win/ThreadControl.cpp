#include "platform/win/ThreadControl.h"

#include <atomic>

namespace
{
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
thread_local int t_iPriority = THREAD_PRIORITY_NORMAL;
thread_local DWORD t_uIdealProcessor = MAXIMUM_PROCESSORS;
std::atomic<EXECUTION_STATE> g_uExecutionState{ES_CONTINUOUS};
} // namespace

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    if (thread != kCurrentThread)
        return FALSE;
    t_iPriority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    return thread == kCurrentThread ? t_iPriority : THREAD_PRIORITY_NORMAL;
}

DWORD SetThreadIdealProcessor(HANDLE thread, DWORD processor)
{
    if (thread != kCurrentThread || processor > MAXIMUM_PROCESSORS)
        return static_cast<DWORD>(-1);
    const DWORD previous = t_uIdealProcessor;
    if (processor != MAXIMUM_PROCESSORS)
        t_uIdealProcessor = processor;
    return previous;
}

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags)
{
    const EXECUTION_STATE previous = g_uExecutionState.load();
    if (flags & ES_CONTINUOUS)
        g_uExecutionState.store(flags);
    return previous;
}

namespace win
{
EXECUTION_STATE getExecutionState()
{
    return g_uExecutionState.load();
}

void clearIdealProcessor()
{
    t_uIdealProcessor = MAXIMUM_PROCESSORS;
}
} // namespace win
