#pragma once
// A thread-safe queue of message records between threads: producers post
// copies, one consumer takes everything pending at once.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// One message. The data block comes from the C heap (malloc) and belongs to
// whoever holds the record; size is its length in bytes (0: no block).
struct SStructMessage
{
    int32_t size = 0;
    void* data = nullptr;
    int32_t kind = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
};

// The bytes of the record's data block: its size, 0 without a block.
inline size_t messageDataSize(const SStructMessage& message)
{
    return message.data && message.size > 0 ? static_cast<size_t>(message.size) : 0;
}

// Releases the record's data block and leaves it without one.
void freeMessageData(SStructMessage& message);
// Releases the data of every record and empties the list.
void freeMessages(std::vector<SStructMessage>& messages);

class CAsyncMessageQueue
{
public:
    CAsyncMessageQueue() = default;
    CAsyncMessageQueue(const CAsyncMessageQueue&) = delete;
    CAsyncMessageQueue& operator=(const CAsyncMessageQueue&) = delete;
    // Frees the data of the records nobody took.
    virtual ~CAsyncMessageQueue();

    // Queues a copy of the record and of its size bytes of data; the caller
    // keeps (and frees) its own block. A negative size counts as 0; a
    // positive size without data queues a zero-filled block, so a reader
    // can always trust size. False only when the copy cannot be allocated.
    bool PostOutMessage(const SStructMessage& message);
    // Replaces the contents of out with exactly the records pending now, in
    // posting order, and leaves the queue empty. The caller owns their data
    // (freeMessages). Records already in out are dropped without freeing.
    void PeekOutMessages(std::vector<SStructMessage>& out);

private:
    std::mutex m_mutex;
    std::vector<SStructMessage> m_pending;
};
