/*
 * Fetches files by name over a socket, driven by repeated calls of update. requestFile puts a name
 * into a locked queue; update takes one request out, either sends it or receives one piece of its
 * file, and puts it back until it is done or has failed. The socket must be connected before
 * update meets a request to send. Progress, completion and failure are posted as messages that
 * carry the file's name.
 */
#include "simulation/DownloadClient.h"

#include "simulation/DownloadProtocol.h"
#include "simulation/MissionFiles.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

namespace SimulationSystem
{
using namespace Download;

namespace
{
// Creates the folders along the path of a file; false when one cannot be made.
bool makeDirectoriesForFile(const std::string& path)
{
    const std::string folder = folderOf(path);
    if (folder.empty())
        return true;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    // The call resets the error code, so what the check above left in it does not count.
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}
} // namespace

// Closes the files of downloads still waiting in the queue. A request that was popped is no longer
// covered; whoever holds it must close its file or push it back.
nr_RequestQueue::~nr_RequestQueue()
{
    for (SRequest& request : m_Requests)
        if (request.file)
            std::fclose(request.file);
}

void nr_RequestQueue::push(SRequest request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.push_back(std::move(request));
}

// Leaves out untouched when the queue is empty.
bool nr_RequestQueue::pop(SRequest& out)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Requests.empty())
        return false;
    out = std::move(m_Requests.front());
    m_Requests.pop_front();
    return true;
}

// Shares the queue's lock, so requests made on different threads do not draw the same number.
uint32_t nr_RequestQueue::nextId()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_uNextId++;
}

// A request that update is working on has been popped and is not counted, so true does not mean
// that the downloads are finished.
bool nr_RequestQueue::empty() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.empty();
}

nr_Client::nr_Client(const std::string& folder) : m_sFolder(folder)
{
    m_Socket.setTimeout(kDefaultTimeoutMs);
}

nr_Client::~nr_Client()
{
    stop();
}

bool nr_Client::connect(uint32_t address, uint16_t port)
{
    return m_Socket.connect(address, port);
}

// True means only that the name was queued; the outcome arrives as a message.
bool nr_Client::requestFile(const char* name)
{
    if (!name)
        return false;
    nr_RequestQueue::SRequest request;
    request.name = name;
    // Counts the terminating zero, which is sent too: "a.txt" gives 6.
    request.length = request.remaining = static_cast<uint32_t>(request.name.size() + 1);
    request.id = m_Queue.nextId();
    m_Queue.push(std::move(request));
    return true;
}

void nr_Client::post(const std::string& name, int32_t kind, int32_t value)
{
    SStructMessage message;
    message.kind = kind;
    message.param1 = value;
    message.size = static_cast<int32_t>(name.size() + 1);
    message.data = const_cast<char*>(name.c_str()); // the queue copies the block
    PostOutMessage(message);
}

// Ends a request: the caller returns without pushing it back, so this is its last message.
void nr_Client::fail(nr_RequestQueue::SRequest& request, int32_t error)
{
    if (request.file)
        std::fclose(request.file);
    request.file = nullptr;
    post(request.name, DL_MSG_FAILED, error);
}

bool nr_Client::update()
{
    nr_RequestQueue::SRequest request;
    if (!m_Queue.pop(request))
    {
        // Keeps a loop around update from spinning while there is nothing to do.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    }
    if (request.state == nr_RequestQueue::TO_SEND)
        sendRequest(request);
    else if (request.state == nr_RequestQueue::RECEIVING)
        receivePiece(request);
    return true;
}

void nr_Client::sendRequest(nr_RequestQueue::SRequest& request)
{
    // The name's length is checked first, so a name that is too long fails before a byte is sent.
    uint32_t answer[4] = {};
    if (request.name.size() + 1 > kMaxName || !m_Socket.sendHeader(kRequest, request.length, request.id, 0) ||
        !m_Socket.send(request.name.c_str(), request.length) || !m_Socket.receiveHeader(answer))
    {
        fail(request, DL_ERR_REQUEST);
        return;
    }
    const uint32_t size = answer[1];
    if (answer[0] != kAnswer || answer[3] != kOk)
    {
        std::printf("error: request answer is not OK\n");
        // The body is read past so that the next header is not read from the middle of it.
        m_Socket.skip(size);
        fail(request, DL_ERR_REQUEST);
        return;
    }
    // Only a name inside the mission's folder is written, never through a link.
    if (!isInMissionFolder(request.name, m_sFolder) || hasLinkOnPath(request.name) || !makeDirectoriesForFile(request.name) ||
        hasLinkOnPath(request.name) || !(request.file = std::fopen(request.name.c_str(), "wb")))
    {
        m_Socket.skip(size);
        fail(request, DL_ERR_CREATE);
        return;
    }
    // From here both fields count the file's bytes, no longer those of the name.
    request.length = request.remaining = size;
    request.state = nr_RequestQueue::RECEIVING;
    m_Queue.push(std::move(request));
}

// Receives at most kPiece bytes per call and pushes the request back while bytes remain.
void nr_Client::receivePiece(nr_RequestQueue::SRequest& request)
{
    std::printf("need to get file (%u bytes)\n", request.length);
    const uint32_t piece = std::min(request.remaining, kPiece);
    std::vector<uint8_t> buffer(piece);
    if (!m_Socket.receive(buffer.data(), piece, true))
    {
        std::printf("error: failed to recv %u bytes\n", piece);
        fail(request, DL_ERR_RECEIVE);
        return;
    }
    if (piece && std::fwrite(buffer.data(), 1, piece, request.file) != piece)
    {
        fail(request, DL_ERR_WRITE);
        return;
    }
    request.remaining -= piece;
    // Avoids a division by zero for an empty file, which reports 0 percent and then done. With
    // 3000 bytes in all and 1000 remaining, the progress is 66.
    const double whole = request.length ? static_cast<double>(request.length) : 1.0;
    post(request.name, DL_MSG_PROGRESS, static_cast<int32_t>((request.length - request.remaining) / whole * 100.0));
    if (request.remaining == 0)
    {
        request.state = nr_RequestQueue::FINISHED;
        // Closing flushes buffered data, so a write error may show only here; done is posted after
        // that.
        const bool closed = std::fclose(request.file) == 0;
        request.file = nullptr;
        if (!closed)
        {
            post(request.name, DL_MSG_FAILED, DL_ERR_WRITE);
            return;
        }
        post(request.name, DL_MSG_DONE, 0);
        return;
    }
    m_Queue.push(std::move(request));
}
} // namespace SimulationSystem
