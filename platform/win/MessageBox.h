#pragma once
// Message boxes never block here: the text goes to stderr and to the print
// channel's log, and the call answers as if the first button was pressed.
#include <cstdint>

constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_OKCANCEL = 0x00000001;
constexpr uint32_t MB_YESNO = 0x00000004;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr uint32_t MB_ICONWARNING = 0x00000030;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040;

constexpr int IDOK = 1;
constexpr int IDYES = 6;

// A null caption stands for the system's default caption "Error".
int MessageBoxA(void* owner, const char* text, const char* caption, uint32_t type);
// The system's beep of that kind (MB_OK: the default one); here it is only
// counted.
int MessageBeep(uint32_t type);

namespace win
{
// Observer for tests and the log: receives every box shown.
using MessageBoxHook = void (*)(const char* text, const char* caption, uint32_t type);
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);
// Beeps given since the process started.
uint32_t getMessageBeepCount();
} // namespace win
