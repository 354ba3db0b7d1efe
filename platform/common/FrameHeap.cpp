/*
 * Defines the single frame heap object that the header declares extern.
 */
#include "platform/common/FrameHeap.h"

FrameMemoryHeap frame_heap;
