#pragma once
// CThread: the base of every service thread. A cooperative run loop with a stop
// handshake: the owner sets the stop flag and waits, in 10 ms sleeps, for the
// loop to leave; nothing is killed while it runs.
#include <OpenThreads/Mutex>
#include <OpenThreads/Thread>

#include <atomic>
#include <cstdint>
#include <string>

class CThread : public OpenThreads::Thread
{
public:
    CThread();
    // Stops the loop and waits for it as stop() does. A subclass whose update()
    // touches its own members must call stop() in its own destructor: by the time
    // this one runs, the subclass part is gone.
    ~CThread() override;

    // The loop, on the new thread: onBeginRun, then update and a processor yield
    // until the stop flag is set, then onEndRun.
    void run() override;
    void cancelCleanup() override {}
    // One unit of the thread's work. It must block or sleep by itself when there
    // is nothing to do; the loop adds no sleep. The result is not looked at.
    virtual bool update() = 0;
    virtual bool onBeginRun() { return false; }
    virtual bool onEndRun() { return false; }

    // (Re)starts the thread; a running loop is stopped first and waited for.
    // False when the thread library refuses to start it, or when called from the
    // thread itself (it cannot wait for its own loop).
    bool start();
    // Sets the stop flag, waits until the loop has left and returns the thread
    // library's cancel result. Called from the thread itself it only sets the
    // flag (the loop ends after the current update) and returns 0.
    int stop();
    // True while the thread has not been told to stop or its loop still runs.
    bool isActive() const;

    // Names a thread for an attached debugger. Every caller names itself at the
    // start of its run, so the name goes to the calling thread; the id (the
    // caller's own thread id, or 0xFFFFFFFF for "the calling thread") is accepted
    // for the callers' sake.
    static void setThreadName(uint32_t threadId, const char* name);

protected:
    std::string m_sName;
    // Written by one side, polled by the other: atomics so that the poll sees it.
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStop{true};
    OpenThreads::Mutex m_mutex;

private:
    bool isCallingThread();
    void waitForLoopEnd();
    // Joins the system thread of a loop that has ended, so that its stack and
    // the library's bookkeeping are released before a restart or destruction.
    void reapThread();

    // A system thread was created and not yet joined.
    bool m_bJoinable = false;
};
