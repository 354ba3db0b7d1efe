#pragma once
// Named mutexes that other processes see: the single-instance guard. A named
// mutex is a lock file "<name>" in the runtime folder, held with an exclusive
// advisory lock for as long as the handle is open. The kernel drops the lock
// when its process ends, so a file left behind by a dead process never blocks.
#include <string>

#include "platform/win/Types.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_ACCESS_DENIED = 5;

// Opens the named mutex. When another holder (any process, or another handle
// of this one) has it, GetLastError() is ERROR_ALREADY_EXISTS and the handle
// does not own it. A null name makes a private, unnamed mutex. Null only when
// the lock file cannot be opened (GetLastError tells why).
HANDLE CreateMutexA(void* attributes, BOOL initialOwner, const char* name);
// Gives up ownership; the handle stays open. FALSE when it did not own it.
BOOL ReleaseMutex(HANDLE mutex);
// Closes a handle: a process handle (Process.h) or a mutex, whose ownership
// ends with it.
BOOL CloseHandle(HANDLE handle);
// The error code of the last call of this file on the calling thread.
DWORD GetLastError();
// Sets the calling thread's error code (the other calls of this layer that
// fail leave theirs here too).
void SetLastError(DWORD error);

namespace win
{
// The folder of the lock files: "$XDG_RUNTIME_DIR/flightsim" when that
// variable names a folder, else "/tmp/flightsim-<uid>"; created (mode 0700)
// on first use. Tests and parallel runs point it at a folder of their own;
// an empty path restores the default.
void setRuntimeFolder(const std::string& path);
std::string runtimeFolder();
} // namespace win
