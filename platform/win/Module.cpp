/*
 * Answers questions about the executable's path, the current directory, folders and string
 * resources with POSIX calls and two stored values. The string table and the replacement path
 * share one mutex; the folder calls use no stored state and go straight to the system.
 */
#include "platform/win/Module.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
std::mutex g_mutex;
std::map<UINT, std::string> g_strings;
std::string g_moduleFileName;

// The size includes the terminator: "hello" into a size of 4 leaves "hel" and returns 3.
DWORD copyOut(const std::string& text, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}
} // namespace

namespace win
{
void setStringResource(UINT id, const char* text)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_strings[id] = text ? text : "";
}

void setModuleFileName(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_moduleFileName = path;
}
} // namespace win

DWORD GetModuleFileNameA(HINSTANCE, char* buffer, DWORD size)
{
    std::string path;
    {
        // Only the copy is made under the lock; the link is read after it is released.
        std::lock_guard<std::mutex> lock(g_mutex);
        path = g_moduleFileName;
    }
    if (path.empty())
    {
        char link[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", link, sizeof(link) - 1);
        if (n <= 0)
            return 0;
        path.assign(link, static_cast<size_t>(n));
    }
    return copyOut(path, buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd)))
        return 0;
    size_t length = std::strlen(cwd);
    // A result below size means success: "/tmp" returns 4 when size is 5, but 5, the room needed,
    // when size is 4.
    if (!buffer || length + 1 > size)
        return static_cast<DWORD>(length + 1);
    std::memcpy(buffer, cwd, length + 1);
    return static_cast<DWORD>(length);
}

BOOL SetCurrentDirectoryA(const char* path)
{
    return path && chdir(path) == 0 ? TRUE : FALSE;
}

BOOL PathFileExistsA(const char* path)
{
    struct stat st;
    return path && stat(path, &st) == 0 ? TRUE : FALSE;
}

BOOL PathIsDirectoryA(const char* path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

BOOL CreateDirectoryA(const char* path, void*)
{
    if (!path || !*path)
        return FALSE;
    std::string folder = path;
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return mkdir(folder.c_str(), 0755) == 0 ? TRUE : FALSE;
}

int LoadStringA(HINSTANCE, UINT id, char* buffer, int size)
{
    // Held through the copy, because copyOut reads the string inside the map.
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_strings.find(id);
    // A size of 0 or less stops here, before the cast to DWORD could turn a negative one into a
    // huge room.
    if (it == g_strings.end() || size <= 0)
    {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<int>(copyOut(it->second, buffer, static_cast<DWORD>(size)));
}

void InitCommonControls()
{
}
