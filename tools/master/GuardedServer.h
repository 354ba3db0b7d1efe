#pragma once
// CGuardedServer: the master service's HTTP server, held to the service's
// bounds (ServiceLimits.h). Every connection is served on a thread of its
// own, and there are always threads to spare beyond the connections it
// admits, so a slow client keeps only its own connection waiting, and only
// for a bounded time. A connection past the bounds is answered with its
// refusal at once and closed.
#include "tools/master/ServiceLimits.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace master
{
class CRequestStream;

class CGuardedServer : public httplib::Server
{
public:
    // Told of every refusal, on the connection's thread.
    using RefusalSink = std::function<void(const std::string& address, ERefusal refusal)>;

    CGuardedServer(const SServiceLimits& limits, RefusalSink refused);

    // Binds 127.0.0.1 and the port (0: any free one) with room for a burst
    // of connections; the port, or -1 when it is taken.
    int bindLoopback(int port);
    // Stops listening and ends the connections in progress at once.
    void stopServing();
    // Connections admitted and not closed yet.
    int connections() const;
    const SServiceLimits& limits() const { return m_limits; }
    void report(const std::string& address, ERefusal refusal) const;
    // Why the body of the request served on this thread broke off, when it
    // passed its bound or its time (for its handler's answer); false when
    // it did not, or the client went.
    static bool brokenOffHere(ERefusal& why);

private:
    bool process_and_close_socket(socket_t sock) override;
    // Answers the refusal and reports it; the connection closes after it.
    void refuse(CRequestStream& stream, const std::string& address, ERefusal refusal) const;
    // Counts the connection in, or says why it may not come in.
    bool admit(const std::string& address, ERefusal& refusal);
    void leave(const std::string& address);

    const SServiceLimits m_limits;
    const RefusalSink m_refused;
    std::atomic<bool> m_bStopping{false};
    mutable std::mutex m_mutex;
    int m_iConnections = 0;
    std::map<std::string, int> m_perAddress;
};

// The server's threads: one for each connection being served, made as they
// are needed, up to a bound; connections beyond it wait their turn.
class CConnectionPool : public httplib::TaskQueue
{
public:
    explicit CConnectionPool(size_t threads) : m_uMaxThreads(threads) {}
    ~CConnectionPool() override { shutdown(); }

    void enqueue(std::function<void()> job) override;
    // Serves what is queued, then joins the threads.
    void shutdown() override;
    size_t threads();

private:
    void work();

    const size_t m_uMaxThreads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    size_t m_uIdle = 0;
    bool m_bShutdown = false;
};

// The byte count a request head announces (its Content-Length), saturated
// at the largest size; false when the head announces none.
bool announcedLength(const std::string& head, size_t& length);
} // namespace master
