#pragma once
// CServerKeepAlive: while the game hosts a server registered with the master
// service, tells the service every 15 s that the server still runs, by
// posting the keep-alive message to the online-service thread.
//
// Lives from start-up to shutdown; its thread runs only between the server's
// registration (start) and its unregistration (stop).
#include "base/Thread.h"

#include <cstdint>

namespace InetService
{
class CInetServiceThread;
} // namespace InetService

class CServerKeepAlive : public CThread
{
public:
    static constexpr uint32_t kIntervalMs = 15000;
    static constexpr uint32_t kSleepMs = 100;

    // The service thread is not owned and may be null.
    explicit CServerKeepAlive(InetService::CInetServiceThread* service);
    ~CServerKeepAlive() override;

    // Remembers the start as the last post: the first keep-alive goes out
    // one interval later.
    bool onBeginRun() override;
    // Posts the keep-alive once an interval has passed, then sleeps 100 ms.
    bool update() override;

    uint32_t getLastPost() const { return m_uLastPost; }

private:
    InetService::CInetServiceThread* m_pService;
    uint32_t m_uLastPost = 0; // tick count, milliseconds
};
