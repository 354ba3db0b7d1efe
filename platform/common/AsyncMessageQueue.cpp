/*
 * Hands message records between threads, with the data blocks changing owner along the way.
 * Posting stores a private copy under the lock; taking swaps the whole list out, and the receiver
 * then frees the blocks.
 */
#include "platform/common/AsyncMessageQueue.h"

#include <cstdlib>
#include <cstring>
#include <new>

void freeMessageData(SStructMessage& message)
{
    std::free(message.data);
    // Clearing the pointer makes a second call harmless.
    message.data = nullptr;
    message.size = 0;
}

void freeMessages(std::vector<SStructMessage>& messages)
{
    for (SStructMessage& message : messages)
        freeMessageData(message);
    messages.clear();
}

CAsyncMessageQueue::~CAsyncMessageQueue()
{
    freeMessages(m_pending);
}

bool CAsyncMessageQueue::PostOutMessage(const SStructMessage& message)
{
    SStructMessage copy = message;
    // Drops the pointer shared with the producer before the queue gets its own block.
    copy.data = nullptr;
    copy.size = message.size > 0 ? message.size : 0;
    if (copy.size > 0)
    {
        copy.data = std::malloc(static_cast<size_t>(copy.size));
        if (!copy.data)
            return false;
        if (message.data)
            std::memcpy(copy.data, message.data, static_cast<size_t>(copy.size));
        else
            std::memset(copy.data, 0, static_cast<size_t>(copy.size));
    }
    // Locked only after the allocation and copy, so a large block does not hold up other threads.
    std::lock_guard<std::mutex> lock(m_mutex);
    try
    {
        m_pending.push_back(copy);
    }
    catch (const std::bad_alloc&)
    {
        std::free(copy.data);
        return false;
    }
    return true;
}

void CAsyncMessageQueue::PeekOutMessages(std::vector<SStructMessage>& out)
{
    out.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    out.swap(m_pending);
}
