#pragma once
// The companion watcher: a small thread that looks once a second for the
// companion radio-client program among the system's processes and counts
// each appearance once the program has run for 5 seconds. The game thread
// asks, during a mission, whether a new appearance was counted.
#include "base/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Counts appearances of a watched program from its presence at each scan.
class CCompanionCounter
{
public:
    static constexpr uint32_t COUNT_DELAY_MS = 5000;

    // One scan's result at tick count now: a new appearance becomes due
    // COUNT_DELAY_MS later.
    void observe(bool present, uint32_t now);
    // True once when the due time of an appearance has passed.
    bool takeDue(uint32_t now);
    bool isPresent() const { return m_bPresent; }

private:
    bool m_bPresent = false;
    uint32_t m_uDueTime = 0; // tick count; 0 = none
};

class CSRSProcess : public CThread
{
public:
    // The companion's module base name begins with this text.
    static constexpr const char* COMPANION_NAME = "PELLION-SR-Client";
    static constexpr uint32_t SCAN_PERIOD_MS = 1000;
    static constexpr uint32_t MAX_PROCESSES = 512;
    static constexpr uint32_t MAX_MODULE_NAME = 260;

    // Starts the watcher thread, scanning every scanPeriodMs.
    explicit CSRSProcess(uint32_t scanPeriodMs = SCAN_PERIOD_MS);
    // Wakes the thread from its wait and stops it.
    ~CSRSProcess() override;

    // One scan and the wait until the next (watcher thread).
    bool update() override;
    // Game thread: whether appearances were counted since the last call.
    bool takeNewStart();
    int32_t getAppearanceCount() const { return m_iAppearances.load(); }

    // Whether a process whose module name begins with COMPANION_NAME runs.
    static bool isCompanionRunning();

private:
    CCompanionCounter m_counter;
    int32_t m_iTaken = 0;
    std::atomic<int32_t> m_iAppearances{0};
    // The wait between scans ends early when the watcher is told to end.
    uint32_t m_uScanPeriodMs;
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    bool m_bEnding = false;
};
