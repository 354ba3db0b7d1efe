/*
 * Lists processes and finds their executable names by reading a /proc style folder, whose root can
 * be replaced. A caller takes an id from EnumProcesses, opens it with OpenProcess, asks for the
 * module name and closes the handle. One mutex guards the root and the set of open handles; file
 * reads happen outside it, on a copy of the root.
 */
#include "platform/win/Process.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace
{
struct SProcessHandle
{
    DWORD pid;
};

std::mutex s_mutex;
std::string s_root = "/proc";
// Holds each open handle. Lookups compare only the pointer's value, so a handle of another kind
// can be tested without being read.
std::set<SProcessHandle*> s_handles;

std::string root()
{
    std::lock_guard<std::mutex> guard(s_mutex);
    return s_root;
}

bool isNumber(const std::string& text)
{
    if (text.empty())
        return false;
    // The cast matters because isdigit is undefined for negative char values.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

SProcessHandle* findHandle(HANDLE handle)
{
    // The lock covers the lookup alone, so a handle must stay open until the calls using it have
    // returned.
    std::lock_guard<std::mutex> guard(s_mutex);
    auto* process = static_cast<SProcessHandle*>(handle);
    return s_handles.count(process) ? process : nullptr;
}

std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's file name: the target of "exe" when it can be read,
// else the first word of "cmdline" (readable for every process), else
// "comm" (which the system cuts to 15 characters).
std::string executableName(DWORD pid)
{
    const std::filesystem::path folder = std::filesystem::path(root()) / std::to_string(pid);
    std::error_code error;
    // With the error code an unreadable link does not throw, and the search moves on to "cmdline".
    std::filesystem::path exe = std::filesystem::read_symlink(folder / "exe", error);
    if (!error && !exe.empty())
        return baseName(exe.string());
    std::ifstream cmdline(folder / "cmdline", std::ios::binary);
    std::string first;
    // Arguments in "cmdline" end with a zero byte, so reading up to the first one gives the
    // program's own word.
    if (cmdline && std::getline(cmdline, first, '\0') && !first.empty())
        return baseName(first);
    std::ifstream comm(folder / "comm");
    std::string name;
    if (comm && std::getline(comm, name))
        return name;
    return "";
}
} // namespace

BOOL EnumProcesses(DWORD* ids, DWORD bytes, DWORD* returned)
{
    if (!ids || !returned)
        return FALSE;
    std::error_code error;
    std::filesystem::directory_iterator entries(root(), error);
    if (error)
        return FALSE;
    // Whole elements only. When the array fills up the listing stops and still succeeds, so a
    // count equal to the capacity may mean there are more.
    const DWORD capacity = bytes / sizeof(DWORD);
    DWORD count = 0;
    for (const auto& entry : entries)
    {
        if (count >= capacity)
            break;
        const std::string name = entry.path().filename().string();
        // Other entries of the folder are not processes. At most nine digits keeps the value
        // within 32 bits.
        if (!isNumber(name) || name.size() > 9)
            continue;
        ids[count++] = static_cast<DWORD>(std::stoul(name));
    }
    *returned = count * sizeof(DWORD);
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(root()) / std::to_string(processId), error))
        return nullptr;
    auto* handle = new SProcessHandle{processId};
    std::lock_guard<std::mutex> guard(s_mutex);
    s_handles.insert(handle);
    return handle;
}

// Reports one module per process. The needed size is filled in even when the array is null or too
// small, and the value is the id plus 1, so id 0 does not give a null module.
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* needed)
{
    SProcessHandle* handle = findHandle(process);
    if (!handle || !needed)
        return FALSE;
    *needed = sizeof(HMODULE);
    // The one module stands for the executable; its value is never read.
    if (modules && bytes >= sizeof(HMODULE))
        modules[0] = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(handle->pid) + 1);
    return TRUE;
}

DWORD GetModuleBaseNameA(HANDLE process, HMODULE, char* name, DWORD size)
{
    SProcessHandle* handle = findHandle(process);
    if (!handle || !name || size == 0)
        return 0;
    // Looked up anew on each call, since the handle keeps only the id; a process that has ended
    // gives no name and the result 0.
    const std::string executable = executableName(handle->pid);
    if (executable.empty())
        return 0;
    const size_t length = std::min<size_t>(executable.size(), size - 1);
    memcpy(name, executable.data(), length);
    name[length] = 0;
    return static_cast<DWORD>(length);
}

namespace win
{
void setProcessTableRoot(const std::string& path)
{
    std::lock_guard<std::mutex> guard(s_mutex);
    s_root = path.empty() ? "/proc" : path;
}

bool closeProcessHandle(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(s_mutex);
    auto* process = static_cast<SProcessHandle*>(handle);
    // Nothing erased means the handle is not an open process handle. The false result lets
    // CloseHandle go on to treat it as a mutex.
    if (!s_handles.erase(process))
        return false;
    delete process;
    return true;
}
} // namespace win
