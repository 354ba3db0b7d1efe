#pragma once
// The pre-connect request: the game thread asks the service for a server's
// connection data and waits for the answer in a record of its own.
//
// Payload of message 57 (1024 bytes): the request text (at most 1015
// characters), its terminating zero, then the record's address
// (sizeof(SPreconnectData*) bytes), zeros after it.
//
// The record is shared by the caller and the message: the service thread
// fills it, sets done last and lets go of its share; a message that is
// dropped unserved (offline, at shutdown) marks the record done with
// PRECONNECT_NOT_SERVED. A caller that gives up waiting lets go of its share
// only, so a late answer never writes into freed memory.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class CThreadBuffer;

namespace InetService
{
// Result of a pre-connect that no service answered: dropped unserved, not
// posted, or given up on by its caller.
constexpr int32_t PRECONNECT_NOT_SERVED = 31;
constexpr size_t kPreconnectPayloadSize = 1024;
constexpr size_t kPreconnectMaxText = kPreconnectPayloadSize - 1 - sizeof(void*);

struct SPreconnectData
{
    char fullMissionName[1024] = "";
    char password[64] = "";
    int32_t missionCrc = 0;
    char missionFlags[64] = "";
    int16_t preset = 0;
    std::string serverData;
    int32_t postMissionTime = 0;
    bool dogfightMode = false;
    int16_t serverState = 0;
    std::string ip;
    int32_t port = 0;
    int32_t downloaderPort = 0;
    // The reply's "STATUS", or 14 when the server state is 1.
    int32_t result = 0;
    std::atomic<uint8_t> done{0};

    // A zeroed record with one share.
    static SPreconnectData* create() { return new SPreconnectData; }
    void retain() { m_iShares.fetch_add(1, std::memory_order_relaxed); }
    // Frees the record with its last share.
    void release()
    {
        if (m_iShares.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    SPreconnectData() = default;
    ~SPreconnectData() = default;
    std::atomic<int32_t> m_iShares{1};
};

// The record a pre-connect payload names, or null when the payload is too
// short to hold the address behind its text.
SPreconnectData* preconnectRecordOf(const void* payload, size_t length);
// Service thread: the request has filled the record (or failed); done is set
// last and the message's share released.
void completePreconnect(SPreconnectData* record, int32_t result);

// The game thread's side: post, wait with a time-out, read.
class CPreconnectQuery
{
public:
    // The service's own calls may take 40 s and its host checks some more.
    static constexpr uint32_t kDefaultTimeoutMs = 60000;

    CPreconnectQuery();
    ~CPreconnectQuery();
    CPreconnectQuery(const CPreconnectQuery&) = delete;
    CPreconnectQuery& operator=(const CPreconnectQuery&) = delete;

    // Posts message 57 with the text cut to kPreconnectMaxText characters.
    // False when the buffer refuses it, and for a second post: one query,
    // one request.
    bool post(CThreadBuffer& service, const std::string& text);
    // Waits in 1 ms sleeps until the record is done, at most timeoutMs.
    // False on time-out; the record then stays with the service thread.
    bool wait(uint32_t timeoutMs = kDefaultTimeoutMs);
    bool isDone() const { return m_pRecord->done.load(std::memory_order_acquire) != 0; }
    // The record's result once done, else PRECONNECT_NOT_SERVED.
    int32_t result() const { return isDone() ? m_pRecord->result : PRECONNECT_NOT_SERVED; }
    // Read it only once done.
    const SPreconnectData& record() const { return *m_pRecord; }

private:
    SPreconnectData* m_pRecord;
    bool m_bPosted = false;
};
} // namespace InetService
