#include "online/ServerKeepAlive.h"

#include "online/InetServiceThread.h"

#include "platform/win/Time.h"

CServerKeepAlive::CServerKeepAlive(InetService::CInetServiceThread* service) : m_pService(service) {}

CServerKeepAlive::~CServerKeepAlive()
{
    // update reads the members of this class: the loop ends before they go.
    stop();
}

bool CServerKeepAlive::onBeginRun()
{
    m_uLastPost = GetTickCount();
    return true;
}

bool CServerKeepAlive::update()
{
    const uint32_t now = GetTickCount();
    // Unsigned arithmetic: the 32-bit tick count may wrap between two posts.
    if (now - m_uLastPost >= kIntervalMs)
    {
        m_uLastPost = now;
        // A full buffer refuses the post; the next one comes an interval later.
        if (m_pService)
            m_pService->postMessage(InetService::MSG_KEEPALIVE_SERVER, 0, nullptr);
    }
    Sleep(kSleepMs);
    return true;
}
