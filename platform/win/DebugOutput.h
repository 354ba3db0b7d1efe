#pragma once
// The debugger output channel. Without a debugger attached the text goes
// nowhere, as on the original platform; a hook lets tests and tools watch it.
namespace win
{
using DebugOutputHook = void (*)(const char* text, void* user);
// Installs the hook (null removes it); one hook at a time.
void setDebugOutputHook(DebugOutputHook hook, void* user);
} // namespace win

// Hands the text to the attached debugger (the hook); a null text is ignored.
void OutputDebugStringA(const char* text);
