#pragma once
// The UI thread host: plays the splash movie during start-up and the
// preloader while a mission loads, on a thread of its own, one step every
// 30 ms, while the main thread is busy. The main thread loads and unloads
// (which starts and stops the thread), switches the display on and off and
// posts the loading progress; the thread loads, advances, renders, presents
// and unloads the movie and serves its seven file-system calls.
#include "base/Thread.h"
#include "base/ThreadBuffer.h"
#include "ui/HostFileCalls.h"
#include "ui/UserInterface.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CFlashProcess : public CThread, public CUserInterface, public CThreadBuffer, public CHostFileCalls
{
public:
    // Message ids of the buffer.
    enum : uint32_t
    {
        MSG_PRELOAD_PROGRESS = 0, // payload: int32 percentage 0..100
    };
    static constexpr uint16_t BUFFER_CAPACITY = 1024;
    // Milliseconds the thread sleeps after each step.
    static constexpr uint32_t STEP_MS = 30;
    inline static const char* const THREAD_NAME = "CFlashProcess";

    struct SViewportRect
    {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    CFlashProcess();
    ~CFlashProcess() override;

    // Main thread. Records the movie path and starts the thread, which
    // loads it; the display stays off. Always true.
    bool loadMovie(const std::string& path) override;
    // Main thread. Stops the thread (which unloads the movie) and forgets
    // the path. Always true.
    bool unloadMovie() override;
    IUIFlash* createMovie(const std::string& path) override;
    void registerCalls() override;

    // The game window's client rectangle the movie's viewport is made from.
    void setViewportRect(const SViewportRect& rect);
    SViewportRect getViewportRect() const;

    void setActive(bool active);
    bool isActive() const { return m_active; }
    int32_t getStepCount() const { return m_stepCount; }
    const std::string& getMoviePath() const { return m_moviePath; }
    // Posts the percentage, clamped to 0..100, while the thread runs;
    // nothing once it has been told to stop.
    void setPreloadProgress(int percent);

    // On the UI thread: onBeginRun loads the movie and takes the render
    // device over; each update shows the posted progress, advances, renders
    // and (from the second active step on) presents, then sleeps STEP_MS; a
    // failed present switches the display off. onEndRun unloads the movie
    // and gives the device back.
    bool onBeginRun() override;
    bool update() override;
    bool onEndRun() override;

    static int removeDirectoryTree(const std::string& path);

    // The seven calls the splash and preloader movies may make: the locale
    // and the file calls (their rows without sizes).
    void onGetLocale(SUVarValues& arguments);

protected:
    // Both threads read and write these two.
    std::atomic<int32_t> m_stepCount{0};
    std::atomic<bool> m_active{false};
    std::string m_moviePath;

private:
    void drainMessages();

    mutable std::mutex m_viewportMutex;
    SViewportRect m_viewport;
    // The thread's device record before it took the device over.
    uint32_t m_uPreviousDeviceThread = 0;
};
