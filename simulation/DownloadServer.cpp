/*
 * One worker thread sends files of the hosted mission to many connections, using non-blocking
 * sockets throughout. Each pass polls the sockets, cuts received bytes into requests and moves an
 * open file piece by piece through its connection's output buffer. A connection serves one request
 * at a time: the next is taken only when the file is closed and the buffer is sent. The connection
 * list belongs to the worker and has no lock, while the table of served names is shared under a
 * mutex.
 */
#include "simulation/DownloadServer.h"

#include "simulation/MissionFiles.h"

#include "platform/core/LowerCase.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
using namespace Download;
using Clock = std::chrono::steady_clock;

size_t nr_RequestReader::room() const
{
    // The limit is 16 + 1024 = 1040 bytes, so the longest accepted request fits whole; with less,
    // it could fill the buffer and never become complete.
    const size_t most = kHeaderSize + kMaxName;
    return m_In.size() >= most ? 0 : most - m_In.size();
}

void nr_RequestReader::append(const uint8_t* bytes, size_t length)
{
    // What a dropped request still owes is eaten first.
    const size_t eaten = static_cast<size_t>(std::min<uint64_t>(m_uSkip, length));
    // With 100 bytes owed and 60 arriving, all 60 are discarded and 40 stay owed; with 200
    // arriving, the last 100 go on to the buffer.
    m_uSkip -= eaten;
    bytes += eaten;
    length -= eaten;
    // Bytes beyond the room are cut off, so a caller has to ask room() before it reads, as
    // readFrom() does.
    length = std::min(length, room());
    m_In.insert(m_In.end(), bytes, bytes + length);
}

bool nr_RequestReader::next(SRequest& out)
{
    // Nothing is parsed while part of a dropped name is still owed, because the next header starts
    // only after it.
    while (m_uSkip == 0 && m_In.size() >= kHeaderSize)
    {
        const uint32_t type = word(m_In.data());
        const uint32_t length = word(m_In.data() + 4);
        const uint32_t id = word(m_In.data() + 8);
        if (type != kRequest || length == 0 || length > kMaxName)
        {
            // Another type is dropped unanswered; a bad length is refused,
            // and its name dropped unread.
            const uint64_t drop = type != kRequest || length > kMaxName ? length : 0;
            // If a request of another type gives length 300 and 100 bytes of its name are here,
            // 116 bytes are erased and the other 200 are left for append() to eat.
            const size_t inBuffer = static_cast<size_t>(std::min<uint64_t>(drop, m_In.size() - kHeaderSize));
            m_In.erase(m_In.begin(), m_In.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + inBuffer));
            m_uSkip = drop - inBuffer;
            if (type != kRequest)
                continue;
            // The id is kept so that the error answer can name the request it refuses.
            out = SRequest{id, {}, false};
            return true;
        }
        // An incomplete request stays in the buffer, and its header is read again on the next
        // call.
        if (m_In.size() < kHeaderSize + length)
            return false;
        const char* name = reinterpret_cast<const char*>(m_In.data() + kHeaderSize);
        // The name is zero-terminated and holds no other zero.
        const bool valid = name[length - 1] == 0 && std::memchr(name, 0, length - 1) == nullptr;
        // A malformed name still uses up its whole request, so the next header is read from the
        // right place.
        out = SRequest{id, valid ? std::string(name, length - 1) : std::string(), valid};
        m_In.erase(m_In.begin(), m_In.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + length));
        return true;
    }
    return false;
}

bool nr_WorkerThread::update()
{
    m_pOwner->pass();
    return true;
}

nr_Server::nr_Server() : m_Worker(this) {}

nr_Server::~nr_Server()
{
    // The worker is stopped first because pass() walks the connections without a lock.
    stop();
    m_Connections.clear();
}

bool nr_Server::start(int32_t port)
{
    if (m_bRunning)
        return true;
    if (port < 0 || port > 65535)
        return false;
    std::printf("[server] start\n");
    if (!m_Listen.bind(static_cast<uint16_t>(port)) || !m_Listen.listen() || !m_Listen.setNonBlocking(true))
    {
        std::printf("[server] cannot listen on port %d\n", port);
        m_Listen.close();
        return false;
    }
    // The flag is raised before the thread starts, since pass() returns at once while it is false;
    // a failed start takes it back.
    m_bRunning = true;
    if (!m_Worker.start())
    {
        m_bRunning = false;
        m_Listen.close();
        return false;
    }
    return true;
}

void nr_Server::stop()
{
    if (!m_bRunning)
        return;
    std::printf("[server] stop\n");
    // The flag falls first, so a pass that begins from now on does nothing. The listener closes
    // only after the worker's stop, because pass() polls its handle.
    m_bRunning = false;
    m_Worker.stop();
    m_Listen.close();
}

namespace
{
std::string normalName(const std::string& name)
{
    return core::lowerSlashes(name);
}
} // namespace

void nr_Server::setServedMission(const std::string& missionPath)
{
    // The new table is built outside the lock, so reading the list from disk does not hold up
    // servedFile(). A refused path leaves it empty, and the swap then withdraws what was served
    // before.
    std::map<std::string, std::string> served;
    if (isSafeDataPath(missionPath))
    {
        const std::string folder = folderOf(missionPath);
        const std::string list = missionListPath(missionPath);
        // The mission and its list go in first: emplace keeps an existing entry, so a list line
        // with the same normal form cannot replace them.
        served.emplace(normalName(missionPath), missionPath);
        served.emplace(normalName(list), list);
        for (const auto& [name, crc] : readMissionListFile(list))
            if (isInMissionFolder(name, folder))
                served.emplace(normalName(name), name);
    }
    std::lock_guard<std::mutex> lock(m_ServedMutex);
    m_Served = std::move(served);
}

// Returns the table's own spelling, not the requester's, and returns it as a copy because the
// table may be replaced once the lock is released.
std::string nr_Server::servedFile(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_ServedMutex);
    const auto found = m_Served.find(normalName(name));
    return found == m_Served.end() ? std::string() : found->second;
}

bool nr_Server::isServed(const std::string& name) const
{
    return !servedFile(name).empty();
}

void nr_Server::setLimits(size_t maxConnections, std::chrono::milliseconds idle)
{
    m_uMaxConnections = maxConnections;
    m_Idle = idle;
}

void nr_Server::pass()
{
    if (!m_bRunning)
        return;
    const Clock::time_point now = Clock::now();
    // Wait for traffic, at most until the next piece is due.
    std::vector<pollfd> fds;
    fds.push_back({m_Listen.handle(), POLLIN, 0});
    auto wait = m_PiecePeriod;
    for (auto& conn : m_Connections)
    {
        // A connection waits for one thing at a time: room to send, the time of its next piece, or
        // a request. While it waits for a piece it asks for no event, but poll still reports a
        // hang-up or an error.
        short events = 0;
        if (conn->outAt < conn->out.size())
            events |= POLLOUT;
        else if (conn->file)
            wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::max(Clock::duration::zero(), conn->lastPiece + m_PiecePeriod - now)));
        else
            events |= POLLIN; // a second request waits until the first is done
        fds.push_back({conn->socket->handle(), events, 0});
    }
    // A piece sent 30 ms ago with a period of 50 ms gives a wait of 20 ms. The floor of 1 ms keeps
    // a remainder rounded down to 0 from turning the loop into a busy spin.
    const int got = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(wait.count(), 1)));
    if (got > 0 && (fds[0].revents & POLLIN))
        acceptAll();
    // Entry i + 1 of fds belongs to connection i. This holds after acceptAll() because it only
    // appends, and an evicted connection stays in the list until the end of the pass; the bound on
    // fds leaves out the newcomers.
    for (size_t i = 0; got > 0 && i + 1 < fds.size() && i < m_Connections.size(); ++i)
    {
        SConnection& conn = *m_Connections[i];
        if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))
            readFrom(conn);
        if (fds[i + 1].revents & POLLOUT)
            writeTo(conn);
    }
    const Clock::time_point after = Clock::now();
    for (auto& conn : m_Connections)
    {
        if (!conn->socket->isOpen())
            continue;
        // A new piece is loaded only when the last one is fully sent, so a slow reader never makes
        // the buffer grow. By default this gives at most 8192 bytes per 50 ms, about 160 KiB a
        // second.
        if (conn->file && conn->outAt == conn->out.size() && after - conn->lastPiece >= m_PiecePeriod)
            loadPiece(*conn);
        // Tried on each pass, not just after a read: a second request may already lie whole in the
        // reader, and no new event would announce it.
        if (!conn->file && conn->outAt == conn->out.size())
            startRequests(*conn);
        if (conn->outAt < conn->out.size())
            writeTo(*conn);
        // Idle: sent nothing for the idle time while it asks for nothing (a
        // request trickled in byte by byte counts as nothing), or while it
        // reads nothing of what it asked for.
        if (conn->busy())
            conn->lastBusy = after;
        // A write in this pass may set lastTraffic later than the time in after; the difference is
        // then negative and simply stays under the limit.
        const auto quiet = conn->busy() ? after - conn->lastTraffic : after - conn->lastBusy;
        if (quiet > m_Idle)
        {
            std::printf("[worker] idle socket %p closed\n", static_cast<void*>(conn->socket.get()));
            conn->socket->close();
        }
    }
    // Closed connections go.
    const auto closed = std::remove_if(m_Connections.begin(), m_Connections.end(), [](const auto& conn) {
        if (conn->socket->isOpen())
            return false;
        std::printf("[worker] closed socket %p\n", static_cast<void*>(conn->socket.get()));
        return true;
    });
    m_Connections.erase(closed, m_Connections.end());
    m_uConnections = m_Connections.size();
}

void nr_Server::acceptAll()
{
    while (nr_ClientSocket* accepted = m_Listen.accept())
    {
        // Ownership is taken at once, so a refused socket is destroyed when the loop continues.
        std::unique_ptr<nr_ClientSocket> socket(accepted);
        // Closed connections stay listed until the end of the pass, so only open ones count
        // against the limit.
        const size_t open = static_cast<size_t>(std::count_if(m_Connections.begin(), m_Connections.end(),
                                                              [](const auto& conn) { return conn->socket->isOpen(); }));
        if ((open >= m_uMaxConnections && !evictIdlest()) || !socket->setNonBlocking(true))
        {
            std::printf("[acceptor] connection refused: %zu connections\n", open);
            continue;
        }
        std::printf("[acceptor] accepted connection, socket %p\n", static_cast<void*>(socket.get()));
        auto conn = std::make_unique<SConnection>();
        conn->socket = std::move(socket);
        // Both times start at the accept, which gives a silent newcomer the full idle time.
        conn->lastTraffic = conn->lastBusy = Clock::now();
        m_Connections.push_back(std::move(conn));
    }
    if (!m_Listen.isOpen())
        std::printf("[acceptor] failed to accept connection\n");
}

bool nr_Server::evictIdlest()
{
    SConnection* idlest = nullptr;
    for (auto& conn : m_Connections)
        if (conn->socket->isOpen() && !conn->busy() && (!idlest || conn->lastBusy < idlest->lastBusy))
            idlest = conn.get();
    if (!idlest)
        return false;
    std::printf("[acceptor] idle socket %p closed for a new connection\n", static_cast<void*>(idlest->socket.get()));
    idlest->socket->close();
    return true;
}

void nr_Server::readFrom(SConnection& conn)
{
    // Each read takes at most room() bytes, 1040 with an empty buffer, so sixteen rounds take at
    // most 16640 bytes and one fast sender cannot hold up the pass.
    uint8_t buffer[4096];
    // Reads while the reader has room; the rest waits in the socket.
    for (int round = 0; round < 16 && conn.socket->isOpen(); ++round)
    {
        // With no room a whole request waits to be served first.
        const size_t room = conn.reader.room();
        if (!room)
            break;
        const long got = conn.socket->readSome(buffer, std::min(room, sizeof buffer));
        if (got <= 0)
            break;
        conn.lastTraffic = Clock::now();
        conn.reader.append(buffer, static_cast<size_t>(got));
    }
}

void nr_Server::startRequests(SConnection& conn)
{
    nr_RequestReader::SRequest request;
    while (!conn.file && conn.outAt == conn.out.size() && conn.reader.next(request))
    {
        if (!request.valid)
        {
            std::printf("[worker] error: bad file name (id: %u)\n", request.id);
            answer(conn, 0, request.id, kError);
            // The answer now fills the output buffer, so the loop condition fails and the next
            // request waits until it is sent.
            continue;
        }
        std::unique_ptr<CPackageFile> file;
        const std::string served = servedFile(request.name);
        if (!served.empty())
            file.reset(PACKMAN->open(served));
        if (!file || file->size() < 0)
        {
            std::printf("[worker] error: file not served (id: %u)\n", request.id);
            answer(conn, 0, request.id, kError);
            continue;
        }
        std::printf("[worker] new request (id: %u, socket: %p, type: %u)\n", request.id, static_cast<void*>(conn.socket.get()),
                    kRequest);
        conn.id = request.id;
        conn.size = static_cast<uint32_t>(file->size());
        conn.sent = 0;
        conn.file = std::move(file);
        answer(conn, conn.size, conn.id, kOk);
        conn.lastPiece = Clock::now() - m_PiecePeriod;
        loadPiece(conn);
    }
}

void nr_Server::loadPiece(SConnection& conn)
{
    // A file of 20000 bytes goes as 8192, 8192 and 3616. An empty file gives a piece of 0 and is
    // finished by the same call.
    const uint32_t piece = std::min(conn.size - conn.sent, kPiece);
    const size_t at = conn.out.size();
    conn.out.resize(at + piece);
    if (piece && conn.file->read(conn.out.data() + at, static_cast<int32_t>(piece)) != static_cast<int32_t>(piece))
    {
        // After the OK answer a failure can only end the connection.
        std::printf("[worker] failed to send buffer\n");
        conn.file.reset();
        conn.socket->close();
        return;
    }
    conn.sent += piece;
    conn.lastPiece = Clock::now();
    if (conn.sent == conn.size)
    {
        std::printf("[worker] request (id: %u, socket: %p, type: %u) processed\n", conn.id,
                    static_cast<void*>(conn.socket.get()), kRequest);
        // The file closes once its last bytes are buffered; busy() stays true until they are sent.
        conn.file.reset();
    }
}

void nr_Server::writeTo(SConnection& conn)
{
    while (conn.outAt < conn.out.size())
    {
        const long sent = conn.socket->writeSome(conn.out.data() + conn.outAt, conn.out.size() - conn.outAt);
        // A full socket ends the loop; outAt keeps the place, and POLLOUT in a later pass resumes
        // from there.
        if (sent <= 0)
            break;
        conn.outAt += static_cast<size_t>(sent);
        conn.lastTraffic = Clock::now();
    }
    if (conn.outAt == conn.out.size())
    {
        conn.out.clear();
        conn.outAt = 0;
    }
}

void nr_Server::answer(SConnection& conn, uint32_t size, uint32_t id, uint32_t status)
{
    uint8_t header[kHeaderSize];
    putWord(header, kAnswer);
    putWord(header + 4, size);
    putWord(header + 8, id);
    putWord(header + 12, status);
    conn.out.insert(conn.out.end(), header, header + kHeaderSize);
}
} // namespace SimulationSystem
