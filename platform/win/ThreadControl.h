#pragma once
// The thread and power calls of the simulation: thread priority, the ideal
// processor hint and the execution state that keeps display and system awake.
// Linux gives an unprivileged process no higher scheduling class and has no
// ideal-processor hint, so these keep what they are told (per thread, or per
// process for the execution state) and change no scheduling.
#include "platform/win/Types.h"

#include <cstdint>

using EXECUTION_STATE = uint32_t;
constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x00000001;
constexpr EXECUTION_STATE ES_DISPLAY_REQUIRED = 0x00000002;
constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000;

constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr DWORD MAXIMUM_PROCESSORS = 64;

// The pseudo handle of the calling thread; the calls below accept only it.
HANDLE GetCurrentThread();
// FALSE for any handle but the calling thread's pseudo handle.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// The previous hint (MAXIMUM_PROCESSORS for none); MAXIMUM_PROCESSORS only
// reads it. (DWORD)-1 for a foreign handle.
DWORD SetThreadIdealProcessor(HANDLE thread, DWORD processor);
// With ES_CONTINUOUS the flags stay in force until the next such call;
// returns the previous state.
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags);

namespace win
{
// The execution state last set with ES_CONTINUOUS (ES_CONTINUOUS at start).
EXECUTION_STATE getExecutionState();
// Drops the calling thread's ideal-processor hint (back to none).
void clearIdealProcessor();
} // namespace win
