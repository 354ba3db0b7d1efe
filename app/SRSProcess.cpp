#include "app/SRSProcess.h"

#include "platform/win/Mutex.h"
#include "platform/win/Process.h"
#include "platform/win/Time.h"

#include <chrono>
#include <cstring>

void CCompanionCounter::observe(bool present, uint32_t now)
{
    if (present == m_bPresent)
        return;
    // A due time of 0 means none, so an appearance due at tick 0 is due one
    // tick later.
    if (present)
        m_uDueTime = now + COUNT_DELAY_MS != 0 ? now + COUNT_DELAY_MS : 1;
    m_bPresent = present;
}

bool CCompanionCounter::takeDue(uint32_t now)
{
    // Signed difference: the tick count wraps at 2^32.
    if (m_uDueTime != 0 && static_cast<int32_t>(now - m_uDueTime) >= 0)
    {
        m_uDueTime = 0;
        return true;
    }
    return false;
}

CSRSProcess::CSRSProcess(uint32_t scanPeriodMs) : m_uScanPeriodMs(scanPeriodMs)
{
    m_sName = "CSRSProcess";
    start();
}

CSRSProcess::~CSRSProcess()
{
    {
        std::lock_guard<std::mutex> guard(m_waitMutex);
        m_bEnding = true;
    }
    m_wake.notify_all();
    stop();
}

bool CSRSProcess::isCompanionRunning()
{
    DWORD ids[MAX_PROCESSES];
    DWORD bytes = 0;
    if (!EnumProcesses(ids, sizeof(ids), &bytes) || bytes == 0)
        return false;
    const size_t nameLength = strlen(COMPANION_NAME);
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i)
    {
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (!process)
            continue;
        bool found = false;
        HMODULE module = nullptr;
        DWORD needed = 0;
        if (EnumProcessModules(process, &module, sizeof(module), &needed))
        {
            char name[MAX_MODULE_NAME] = "";
            if (GetModuleBaseNameA(process, module, name, sizeof(name)) > 0)
                found = strncmp(name, COMPANION_NAME, nameLength) == 0;
        }
        CloseHandle(process);
        if (found)
            return true;
    }
    return false;
}

bool CSRSProcess::update()
{
    m_counter.observe(isCompanionRunning(), GetTickCount());
    {
        // The wait is on the wall clock, not the game's clock: it only spaces
        // the scans, and ends at once when the watcher is deleted.
        std::unique_lock<std::mutex> lock(m_waitMutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(m_uScanPeriodMs), [this] { return m_bEnding; });
    }
    if (m_counter.takeDue(GetTickCount()))
        m_iAppearances.fetch_add(1);
    return true;
}

bool CSRSProcess::takeNewStart()
{
    const int32_t count = m_iAppearances.load();
    const bool changed = count != m_iTaken;
    m_iTaken = count;
    return changed;
}
