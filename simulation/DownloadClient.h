#pragma once
// The player's side of the mission-file download: a thread of its own that
// sends the queued requests over one connection, one file at a time, writes
// each file under its name and reports to its owner through its message
// queue (kinds below, data: the file name with its zero). Only names inside
// the allowed folder are written, never through a symbolic link; a server
// that stops sending in the middle of an answer is given up after the
// time-out.
#include "base/Thread.h"
#include "platform/common/AsyncMessageQueue.h"
#include "platform/net/Socket.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace SimulationSystem
{
enum EDownloadMessage : int32_t
{
    DL_MSG_DONE = 0,     // the file is complete and closed
    DL_MSG_FAILED = 1,   // value: one of EDownloadError
    DL_MSG_PROGRESS = 3, // value: percent, 0 to 100
};

enum EDownloadError : int32_t
{
    DL_ERR_CREATE = 0,  // the local file could not be created (or its name is refused)
    DL_ERR_WRITE = 1,   // writing the local file failed
    DL_ERR_REQUEST = 2, // the request or its answer failed, or the answer was not OK
    DL_ERR_RECEIVE = 3, // receiving the file's data failed or timed out
};

class nr_RequestQueue
{
public:
    enum EState : uint32_t
    {
        TO_SEND = 1,
        RECEIVING = 3,
        FINISHED = 4,
    };
    struct SRequest
    {
        uint32_t state = TO_SEND;
        uint32_t length = 0;    // the name with its zero, then the file size
        uint32_t remaining = 0; // bytes still to receive
        uint32_t id = 0;
        std::string name;
        FILE* file = nullptr;
    };

    ~nr_RequestQueue();
    void push(SRequest request);
    bool pop(SRequest& out);
    uint32_t nextId();
    bool empty() const;

private:
    mutable std::mutex m_Mutex;
    std::deque<SRequest> m_Requests;
    uint32_t m_uNextId = 1;
};

class nr_Client : public CThread, public CAsyncMessageQueue
{
public:
    // folder: the mission's folder, the only place files are written.
    explicit nr_Client(const std::string& folder);
    ~nr_Client() override;

    // The address in network byte order; on the owner's thread before any request.
    bool connect(uint32_t address, uint16_t port);
    bool requestFile(const char* name);
    // The longest wait for one piece of an answer.
    void setTimeout(int milliseconds) { m_Socket.setTimeout(milliseconds); }
    // One pass of the thread: one step of the first queued request.
    bool update() override;

    static constexpr int kDefaultTimeoutMs = 15000;

private:
    void post(const std::string& name, int32_t kind, int32_t value);
    void fail(nr_RequestQueue::SRequest& request, int32_t error);
    void sendRequest(nr_RequestQueue::SRequest& request);
    void receivePiece(nr_RequestQueue::SRequest& request);

    nr_RequestQueue m_Queue;
    nr_ClientSocket m_Socket;
    std::string m_sFolder;
};
} // namespace SimulationSystem
