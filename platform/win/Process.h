#pragma once
// Process queries over the process table of the system (/proc): the ids of
// the running processes, a process opened for queries, its first module and
// that module's base name (the executable's file name). A process handle is
// closed with CloseHandle, as every handle is.
#include <string>

#include "platform/win/Types.h"

using HMODULE = HINSTANCE;

constexpr DWORD PROCESS_VM_READ = 0x0010;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;

// Up to bytes / 4 ids; *returned gets the bytes written. FALSE when the
// table cannot be read or an argument is null.
BOOL EnumProcesses(DWORD* ids, DWORD bytes, DWORD* returned);
// A handle of the running process, null when there is none with that id.
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
// The process's modules; here only its executable. *needed gets the bytes
// the whole list takes.
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* needed);
// The module's base name (the executable's file name, as much as fits with
// its terminating zero); the number of characters copied, 0 on failure.
DWORD GetModuleBaseNameA(HANDLE process, HMODULE module, char* name, DWORD size);

namespace win
{
// Tests point the process table at a folder of their own ("<root>/<pid>/..."
// as the system lays it out); an empty path restores "/proc".
void setProcessTableRoot(const std::string& path);
// CloseHandle's part for process handles: true when handle was one (it is
// closed then).
bool closeProcessHandle(HANDLE handle);
} // namespace win
