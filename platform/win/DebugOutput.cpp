/*
 * Passes debug text to the installed hook; one mutex guards the hook and its user pointer, so a
 * call sees a matching pair.
 */
#include "platform/win/DebugOutput.h"

#include <mutex>

namespace
{
std::mutex g_mutex;
win::DebugOutputHook g_hook = nullptr;
void* g_user = nullptr;
} // namespace

namespace win
{
void setDebugOutputHook(DebugOutputHook hook, void* user)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hook = hook;
    g_user = user;
}
} // namespace win

void OutputDebugStringA(const char* text)
{
    if (!text)
        return;
    // Held while the hook runs, so the hook must not call back into this channel.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_hook)
        g_hook(text, g_user);
}
