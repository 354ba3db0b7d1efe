#pragma once
// Processor queries of the common library: how many processors the pool may
// use and which one each new worker should prefer.
#include <cstdint>

// The processors of the machine, at least 1.
int32_t pfGetProcCount();
// Hands out processor numbers round-robin over pfGetProcCount, process-wide.
int32_t pfGetNextProcessorNum();
// Gives up the calling thread's ideal-processor hint.
void pfDisableIdealProcessor();
