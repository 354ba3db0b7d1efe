#include "platform/common/SmartPtr.h"

std::recursive_mutex& configHandleMutex()
{
    static std::recursive_mutex s_mutex;
    return s_mutex;
}

namespace
{
// Builds the mutex during static initialisation, before main runs, so that it
// is destroyed after every handle kept in a function-local static.
[[maybe_unused]] std::recursive_mutex& s_builtEarly = configHandleMutex();
} // namespace
