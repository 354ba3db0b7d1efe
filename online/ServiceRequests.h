#pragma once
// The vocabulary of the online service: which message of the game thread
// becomes which request code, in which modes it is served, and the service
// verb and reply type of the request. One table, in ServiceRequests.cpp.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace InetService
{
// Request states of the service thread. Values from REQUEST_FIRST up are
// request codes.
enum ERequestState : int32_t
{
    STATE_PAUSED = 0,   // no message is taken, nothing runs
    STATE_READY = 1,    // one message may be taken per step
    STATE_STOPPING = 2, // final: the run loop ends
    STATE_TEARDOWN = 3, // the proxies and their contexts are torn down
    REQUEST_FIRST = 4,
};

// Message ids with a meaning of their own to the thread.
enum EServiceMessage : uint32_t
{
    MSG_LOGIN = 0,
    MSG_KEEPALIVE_SERVER = 46, // posted by the keep-alive thread
    MSG_QUEUE_SERVER_PINGS = 50,
    MSG_CLEAR_SERVER_PINGS = 51, // taken directly, without payload
};

// The record a pre-connect request (message 57) fills for the game thread.
// The payload is the request text, its terminating zero, then the record's
// address (sizeof(SPreconnectData*) bytes); the caller owns the record, keeps
// it alive and polls done, which the service thread sets last.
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
};

// Request codes that the thread itself treats apart.
enum EServiceRequest : int32_t
{
    REQUEST_LOGIN = 4,
    REQUEST_CLEAR_SERVER_PINGS = 54,
};

struct SServiceRequestRow
{
    uint32_t messageId;
    int32_t request;
    bool bothModes;      // served offline too; else consumed without effect while offline
    const char* verb;    // null: an action of the thread, no verb is sent
    int32_t replyType;   // -1: posts no reply of its own
};

// Null for a message id without a request code.
const SServiceRequestRow* findRequestByMessage(uint32_t messageId);
// Null for a value that is no request code.
const SServiceRequestRow* findRequestByCode(int32_t request);

// The whole table, in message order.
const SServiceRequestRow* requestTable(size_t& count);
} // namespace InetService
