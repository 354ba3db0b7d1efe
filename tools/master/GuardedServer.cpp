/*
 * Takes a connection through admission, its head, the check of its announced body size and one
 * request, and closes it on every way out. CConnectionPool supplies the thread, and
 * process_and_close_socket() runs the steps in that order. Refusals before the request are written
 * by hand; for a body that breaks off, the handler learns the reason from brokenOffHere(). Both
 * reach the sink through report(). The connection counts are guarded by m_mutex.
 */
#include "tools/master/GuardedServer.h"

#include "tools/master/RequestStream.h"

#include "platform/net/Socket.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace master
{
namespace
{
// Threads beyond the admitted connections: refusals and new connections are
// always served at once.
constexpr size_t kSpareThreads = 8;
// Connections the system holds for the server before it accepts them: a
// burst of them waits there instead of being made to try again a second
// later.
constexpr int kBacklog = 256;

// Leaves the server's count when the connection ends, however it ends.
struct SAdmitted
{
    explicit SAdmitted(std::function<void()> onLeave) : leave(std::move(onLeave)) {}
    SAdmitted(const SAdmitted&) = delete;
    SAdmitted& operator=(const SAdmitted&) = delete;
    ~SAdmitted() { leave(); }
    std::function<void()> leave;
};

// The connection this thread serves: each has a thread of its own.
thread_local const CRequestStream* t_pServed = nullptr;

// Points t_pServed at a stream while it is served.
struct SServed
{
    // The stream must outlive this object, since other code on the thread reads it through the
    // pointer.
    explicit SServed(const CRequestStream& stream) { t_pServed = &stream; }
    SServed(const SServed&) = delete;
    SServed& operator=(const SServed&) = delete;
    ~SServed() { t_pServed = nullptr; }
};

// The refusal of a stream's failure; false for a failure that is none.
bool refusalOf(CRequestStream::EFailure failure, ERefusal& why)
{
    if (failure == CRequestStream::EFailure::TOO_MUCH)
        why = ERefusal::BODY_TOO_LARGE;
    else if (failure == CRequestStream::EFailure::TOO_SLOW)
        why = ERefusal::REQUEST_TOO_SLOW;
    else
        return false;
    return true;
}

// The word must be given in lower case, as only the text is lowered. Text that ends before the
// word does is no match.
bool startsWithNoCase(const std::string& text, size_t at, const char* word)
{
    for (size_t i = 0; word[i]; ++i)
        if (at + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(word[i]))
            return false;
    return true;
}

} // namespace

bool announcedLength(const std::string& head, size_t& length)
{
    static const char kName[] = "content-length:";
    // Looks behind each line feed, so the request line itself is never taken for a header. The
    // first matching header decides.
    for (size_t line = head.find('\n'); line != std::string::npos; line = head.find('\n', line + 1))
    {
        size_t at = line + 1;
        if (!startsWithNoCase(head, at, kName))
            continue;
        at += sizeof kName - 1;
        while (at < head.size() && (head[at] == ' ' || head[at] == '\t'))
            ++at;
        if (at >= head.size() || !std::isdigit(static_cast<unsigned char>(head[at])))
            return false;
        constexpr size_t kMost = std::numeric_limits<size_t>::max();
        length = 0;
        for (; at < head.size() && std::isdigit(static_cast<unsigned char>(head[at])); ++at)
        {
            const size_t digit = static_cast<size_t>(head[at] - '0');
            // Tests before multiplying, so the product cannot wrap. If the largest size were 255,
            // 25 followed by 5 gives 255, while 25 followed by 6 saturates. Once saturated it
            // stays so, and a huge length still compares as past the bound.
            length = length > (kMost - digit) / 10 ? kMost : length * 10 + digit;
        }
        return true;
    }
    return false;
}

CGuardedServer::CGuardedServer(const SServiceLimits& limits, RefusalSink refused)
    : m_limits(limits), m_refused(std::move(refused))
{
    // A limit of 64 connections gives 72 threads; zero or less counts as one and gives 9.
    const size_t threads = static_cast<size_t>(std::max(limits.connections, 1)) + kSpareThreads;
    new_task_queue = [threads] { return new CConnectionPool(threads); };
    set_payload_max_length(limits.bodyBytes());
}

int CGuardedServer::bindLoopback(int port)
{
    const int bound = port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        return -1;
    // Comes after the bind because the listening socket exists only from then on.
    nr_setBacklog(svr_sock_, kBacklog);
    return bound;
}

void CGuardedServer::stopServing()
{
    // Set before stop(), so that the streams, which were given this flag, can see it while the
    // server shuts down.
    m_bStopping = true;
    stop();
}

int CGuardedServer::connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iConnections;
}

void CGuardedServer::report(const std::string& address, ERefusal refusal) const
{
    if (m_refused)
        m_refused(address, refusal);
}

// Written by hand because no request has been parsed yet. The caller returns afterwards, and that
// closes the socket.
void CGuardedServer::refuse(CRequestStream& stream, const std::string& address, ERefusal refusal) const
{
    stream.writeAll("HTTP/1.1 " + std::to_string(statusOf(refusal)) + " " + reasonOf(refusal) +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    report(address, refusal);
}

bool CGuardedServer::admit(const std::string& address, ERefusal& refusal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates an entry of 0 for a new address. It is erased below when the connection is refused,
    // or refused addresses would pile up in the map.
    int& fromAddress = m_perAddress[address];
    if (m_iConnections >= m_limits.connections)
        refusal = ERefusal::TOO_MANY_CONNECTIONS;
    else if (fromAddress >= m_limits.connectionsPerAddress)
        refusal = ERefusal::TOO_MANY_FROM_ADDRESS;
    else
    {
        ++fromAddress;
        ++m_iConnections;
        return true;
    }
    if (fromAddress == 0)
        m_perAddress.erase(address);
    return false;
}

// Must run once for each successful admit(); SAdmitted sees to that. An address whose last
// connection goes loses its entry.
void CGuardedServer::leave(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_iConnections;
    const auto found = m_perAddress.find(address);
    if (found != m_perAddress.end() && --found->second <= 0)
        m_perAddress.erase(found);
}

bool CGuardedServer::process_and_close_socket(socket_t sock)
{
    nr_ClientSocket connection(sock); // closes it
    connection.setNonBlocking(true);
    std::string address;
    int port = 0;
    connection.peerName(address, port);
    CRequestStream stream(connection, m_limits, m_bStopping);

    ERefusal refusal = ERefusal::TOO_MANY_CONNECTIONS;
    if (!admit(address, refusal))
    {
        refuse(stream, address, refusal);
        return false;
    }
    // Declared after address, so it is destroyed first and the captured reference is still good. A
    // refused connection returned above and was never counted, so it must not get here.
    const SAdmitted admitted([this, &address] { leave(address); });

    const CRequestStream::EHead head = stream.readHead();
    if (head == CRequestStream::EHead::CLOSED || head == CRequestStream::EHead::STOPPED)
        return false;
    if (head != CRequestStream::EHead::COMPLETE)
    {
        refuse(stream, address,
               head == CRequestStream::EHead::TOO_SLOW    ? ERefusal::HEAD_TOO_SLOW
               : head == CRequestStream::EHead::TOO_LARGE ? ERefusal::HEAD_TOO_LARGE
                                                          : ERefusal::HEAD_NOT_TEXT);
        return false;
    }
    // A body announced past the bound is refused before any of it is read.
    size_t announced = 0;
    // A head that announces no length passes; what goes wrong with its body later shows in
    // stream.failure().
    if (announcedLength(stream.head(), announced) && announced > m_limits.bodyBytes())
    {
        refuse(stream, address, ERefusal::BODY_TOO_LARGE);
        return false;
    }

    bool closed = false;
    bool served = false;
    {
        const SServed here(stream);
        // The true asks httplib to close after this request, so a connection carries one request
        // and its place is freed.
        served = process_request(stream, true, closed, nullptr);
    }
    ERefusal why = ERefusal::BODY_TOO_LARGE;
    // The handler sets the status for a body that broke off but does not report it, so that is
    // done here, once.
    if (refusalOf(stream.failure(), why))
        report(address, why);
    return served;
}

bool CGuardedServer::brokenOffHere(ERefusal& why)
{
    // Null on a thread that is not serving a request, which gives false.
    return t_pServed && refusalOf(t_pServed->failure(), why);
}

void CConnectionPool::enqueue(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(job));
    // A thread is added when queued jobs outnumber the idle threads: one idle and two queued makes
    // one more. A woken thread counts as idle until it takes its job off the queue, so both
    // numbers drop under one lock.
    if (m_uIdle < m_jobs.size() && m_threads.size() < m_uMaxThreads)
        m_threads.emplace_back([this] { work(); });
    m_wake.notify_one();
}

void CConnectionPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bShutdown = true;
        // The threads are joined outside the lock because work() needs it to finish. The swap
        // leaves an empty list, so a second call, such as the destructor's, joins nothing.
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

size_t CConnectionPool::threads()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads.size();
}

void CConnectionPool::work()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_uIdle;
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_bShutdown; });
            --m_uIdle;
            // Ends when the queue is empty, which after the wait means a shutdown; jobs still
            // queued at that point are served first.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so other threads can take jobs meanwhile.
        job();
    }
}
} // namespace master
