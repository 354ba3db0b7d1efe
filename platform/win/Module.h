#pragma once
// The process and module calls of the entry point: the executable's path,
// the current directory, the module's string resources and the common
// controls.
#include <cstddef>
#include <string>

#include "platform/win/Types.h"

// The executable's full path (the link /proc/self/exe names), cut to size - 1
// bytes; returns the length copied, 0 on failure. The module argument is
// ignored: there is one module.
DWORD GetModuleFileNameA(HINSTANCE module, char* buffer, DWORD size);
// Copies the current directory into buffer when it fits and returns its
// length; when it does not fit, returns the size needed (terminator included)
// and leaves the buffer untouched; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);
// TRUE when the path names an existing file or folder.
BOOL PathFileExistsA(const char* path);
// TRUE when the path names an existing folder.
BOOL PathIsDirectoryA(const char* path);
// Makes one folder (its parent must exist); backslashes separate folders.
// FALSE when it exists already or cannot be made. The attributes are not used.
BOOL CreateDirectoryA(const char* path, void* attributes);
// Copies string resource id into buffer (cut to size - 1 bytes) and returns
// the length copied; 0 when the module has no such string.
int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int size);
// Registers the window classes of the common controls; nothing to do here.
void InitCommonControls();

namespace win
{
// The module's string table: the program registers its strings once, as the
// resource compiler would have built them in.
void setStringResource(UINT id, const char* text);
// Replaces the executable's path that GetModuleFileNameA reports (tests and
// tools that run the entry point from elsewhere); empty restores the real one.
void setModuleFileName(const std::string& path);
} // namespace win
