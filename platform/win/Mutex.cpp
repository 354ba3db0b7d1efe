#include "platform/win/Mutex.h"
#include "platform/win/Process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace
{
// A handle is one of these; the lock belongs to its open file.
struct SMutexHandle
{
    int fd;     // -1 for an unnamed mutex
    bool owned;
};

thread_local DWORD t_lastError = ERROR_SUCCESS;
std::mutex g_folderMutex;
std::string g_runtimeFolder;

std::string defaultRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(runtime) + "/flightsim";
    return "/tmp/flightsim-" + std::to_string(getuid());
}

// A name becomes one file of the folder: no separators, nothing hidden.
bool validName(const std::string& name)
{
    return !name.empty() && name.size() < 200 && name.find('/') == std::string::npos && name[0] != '.';
}
} // namespace

namespace win
{
void setRuntimeFolder(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_runtimeFolder = path;
}

std::string runtimeFolder()
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    return g_runtimeFolder.empty() ? defaultRuntimeFolder() : g_runtimeFolder;
}
} // namespace win

HANDLE CreateMutexA(void*, BOOL initialOwner, const char* name)
{
    if (!name)
    {
        t_lastError = ERROR_SUCCESS;
        return new SMutexHandle{-1, initialOwner != FALSE};
    }
    if (!validName(name))
    {
        t_lastError = ERROR_INVALID_NAME;
        return nullptr;
    }
    std::string folder = win::runtimeFolder();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        t_lastError = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    std::string path = folder + "/" + name;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        t_lastError = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    // The lock is the mutex's existence: whoever holds it, the name exists.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        t_lastError = ERROR_ALREADY_EXISTS;
        // The caller only learns that the name is taken; its handle holds nothing.
        return new SMutexHandle{-1, false};
    }
    t_lastError = ERROR_SUCCESS;
    return new SMutexHandle{fd, initialOwner != FALSE};
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto* handle = static_cast<SMutexHandle*>(mutex);
    if (!handle || !handle->owned)
        return FALSE;
    handle->owned = false;
    return TRUE;
}

BOOL CloseHandle(HANDLE object)
{
    if (win::closeProcessHandle(object))
        return TRUE;
    auto* handle = static_cast<SMutexHandle*>(object);
    if (!handle)
        return FALSE;
    if (handle->fd >= 0)
        close(handle->fd); // drops the lock: the name is free again
    delete handle;
    return TRUE;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}
