#pragma once
// The vocabulary of the online service: which message of the game thread
// becomes which request code, in which modes it is served, and the service
// verb and reply type of the request. One table, in ServiceRequests.cpp.
#include "base/ServiceInbox.h"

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

// Message ids with a meaning of their own to the thread (named in
// base/ServiceInbox.h with every other).
enum EServiceMessage : uint32_t
{
    MSG_LOGIN = INET_LOGIN,
    MSG_KEEPALIVE_SERVER = INET_KEEPALIVE_SERVER,
    MSG_QUEUE_SERVER_PINGS = INET_PING_SERVERS,
    MSG_CLEAR_SERVER_PINGS = INET_CLEAR_SERVER_PINGS,
    MSG_PRECONNECT = INET_PRECONNECT,
};

// Request codes that the thread itself treats apart.
enum EServiceRequest : int32_t
{
    REQUEST_LOGIN = 4,
    REQUEST_CLEAR_SERVER_PINGS = 54,
    REQUEST_PRECONNECT = 60,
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
