/*
 * Prints a message box's text to stderr, hands it to the hook and answers at once. The hook and
 * the beep count are atomics, so no lock is held while the hook runs.
 */
#include "platform/win/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace win
{
namespace
{
std::atomic<MessageBoxHook> g_hook{nullptr};
std::atomic<uint32_t> g_beeps{0};
} // namespace

uint32_t getMessageBeepCount()
{
    return g_beeps.load();
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    // Returns the previous hook, so a caller can put it back.
    return g_hook.exchange(hook);
}
} // namespace win

int MessageBoxA(void*, const char* text, const char* caption, uint32_t type)
{
    const char* shownCaption = caption ? caption : "Error";
    const char* shownText = text ? text : "";
    std::fprintf(stderr, "[%s] %s\n", shownCaption, shownText);
    if (win::MessageBoxHook hook = win::g_hook.load())
        hook(shownText, shownCaption, type);
    // The low four bits select the buttons: MB_YESNO with MB_ICONERROR is 0x14, which masks to 4
    // and answers IDYES.
    return (type & 0xf) == MB_YESNO ? IDYES : IDOK;
}

int MessageBeep(uint32_t)
{
    ++win::g_beeps;
    return 1;
}
