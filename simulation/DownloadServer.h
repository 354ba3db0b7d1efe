#pragma once
// The host's mission-file service: a listening socket and one worker thread
// that polls every connection without blocking on any. Each connection has
// its own buffers, so a peer that sends half a request, or stops reading,
// holds up nobody else. A connection that is sent nothing for the idle time
// (it asks for no file, or trickles a request, or stops reading one) is
// closed, and when every place is taken a new connection takes the place of
// the one idle longest: idle connections never keep a player's download
// out. It serves only the hosted mission's files (the mission, its ".list"
// and the names the list gives inside the mission's folder); any other name
// gets the error answer.
#include "app/base/Thread.h"
#include "platform/common/Packages.h"
#include "platform/net/Socket.h"
#include "simulation/DownloadProtocol.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace SimulationSystem
{
// Cuts the requests of one connection out of its bytes as they arrive.
// A request of another type is dropped with its name; a name of length 0,
// longer than the limit, without its zero or holding a NUL inside gives an
// invalid request (answered with the error answer).
class nr_RequestReader
{
public:
    struct SRequest
    {
        uint32_t id = 0;
        std::string name;
        bool valid = false;
    };
    // Bytes that may be appended now: the reader never holds more than one
    // request's header and name.
    size_t room() const;
    void append(const uint8_t* bytes, size_t length);
    // The next complete request; false when more bytes are needed.
    bool next(SRequest& out);

private:
    std::vector<uint8_t> m_In;
    uint64_t m_uSkip = 0; // bytes of a dropped request still to come
};

class nr_Server;

class nr_WorkerThread : public CThread
{
public:
    explicit nr_WorkerThread(nr_Server* owner) : m_pOwner(owner) {}
    ~nr_WorkerThread() override { stop(); }
    bool update() override;

private:
    nr_Server* m_pOwner;
};

class nr_Server
{
public:
    nr_Server();
    ~nr_Server();

    // True when it listens and its worker runs; false when the port cannot
    // be bound (the port 0 binds a free one).
    bool start(int32_t port);
    void stop();
    bool isRunning() const { return m_bRunning; }
    uint16_t getPort() const { return m_Listen.getPort(); }
    // The mission whose files are served (read now: its list names the
    // rest); an empty or unsafe path serves nothing.
    void setServedMission(const std::string& missionPath);
    bool isServed(const std::string& name) const;
    // The served file a requested name stands for: names compare as the
    // game's paths do, whatever their case and separators (a joining player
    // asks in the path normal form the server was reported with); empty
    // when none.
    std::string servedFile(const std::string& name) const;
    // At most maxConnections at once: one beyond takes the place of the
    // connection idle longest, or is closed at once when every one is
    // sending. A connection that has been sent nothing for the idle time is
    // closed.
    void setLimits(size_t maxConnections, std::chrono::milliseconds idle);
    // The time between two pieces of one transfer.
    void setPiecePeriod(std::chrono::milliseconds period) { m_PiecePeriod = period; }
    size_t getConnectionCount() const { return m_uConnections.load(); }

    // One pass of the worker: waits at most a piece period for traffic,
    // accepts, reads requests, sends what is due.
    void pass();

    static constexpr size_t kDefaultMaxConnections = 32;
    static constexpr std::chrono::milliseconds kDefaultIdle{10000};

private:
    struct SConnection
    {
        std::unique_ptr<nr_ClientSocket> socket;
        nr_RequestReader reader;
        std::vector<uint8_t> out;
        size_t outAt = 0;
        std::unique_ptr<CPackageFile> file;
        uint32_t id = 0;
        uint32_t size = 0;
        uint32_t sent = 0;
        std::chrono::steady_clock::time_point lastTraffic;
        std::chrono::steady_clock::time_point lastPiece;
        // The last time it was being sent something (or its accept).
        std::chrono::steady_clock::time_point lastBusy;
        bool busy() const { return file || outAt < out.size(); }
    };

    void acceptAll();
    // Closes the open connection idle longest; false when every one is busy.
    bool evictIdlest();
    void readFrom(SConnection& conn);
    void startRequests(SConnection& conn);
    void loadPiece(SConnection& conn);
    void writeTo(SConnection& conn);
    void answer(SConnection& conn, uint32_t size, uint32_t id, uint32_t status);

    nr_ServerSocket m_Listen;
    std::vector<std::unique_ptr<SConnection>> m_Connections; // worker thread only
    std::atomic<size_t> m_uConnections{0};
    std::atomic<bool> m_bRunning{false};
    mutable std::mutex m_ServedMutex;
    std::map<std::string, std::string> m_Served; // normal form -> the file's own name
    size_t m_uMaxConnections = kDefaultMaxConnections;
    std::chrono::milliseconds m_Idle = kDefaultIdle;
    std::chrono::milliseconds m_PiecePeriod{50};
    nr_WorkerThread m_Worker;
};
} // namespace SimulationSystem
