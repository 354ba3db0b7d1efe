#include "base/Thread.h"

#include "platform/win/ThreadName.h"
#include "platform/win/Time.h"

CThread::CThread() = default;

CThread::~CThread()
{
    m_bStop = true;
    if (isCallingThread())
        return;
    waitForLoopEnd();
    cancel();
    reapThread();
}

void CThread::run()
{
    m_bRunning = true;
    onBeginRun();
    while (!m_bStop)
    {
        if (m_bRunning)
            update();
        OpenThreads::Thread::YieldCurrentThread();
    }
    onEndRun();
    m_bRunning = false;
}

bool CThread::start()
{
    if (isCallingThread())
        return false;
    if (m_bRunning)
    {
        m_bStop = true;
        waitForLoopEnd();
        cancel();
    }
    // A loop that a subclass paused (running cleared) still has its system
    // thread; it must leave before the join.
    m_bStop = true;
    reapThread();

    m_bStop = false;
    // Set before the new thread exists, so that a stop() right after start()
    // waits for the loop, and a loop that ends at once cannot be overwritten.
    m_bRunning = true;
    if (OpenThreads::Thread::start() != 0)
    {
        m_bRunning = false;
        return false;
    }
    m_bJoinable = true;
    return true;
}

int CThread::stop()
{
    const bool wasRunning = m_bRunning;
    m_bStop = true;
    if (isCallingThread())
        return 0;
    if (wasRunning)
        waitForLoopEnd();
    const int result = cancel();
    reapThread();
    return result;
}

bool CThread::isActive() const
{
    return !m_bStop || m_bRunning;
}

void CThread::setThreadName(uint32_t /*threadId*/, const char* name)
{
    win::setCurrentThreadName(name);
}

bool CThread::isCallingThread()
{
    return OpenThreads::Thread::CurrentThread() == this;
}

void CThread::waitForLoopEnd()
{
    while (m_bRunning)
        Sleep(10);
}

void CThread::reapThread()
{
    if (!m_bJoinable)
        return;
    join();
    m_bJoinable = false;
}
