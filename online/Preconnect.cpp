/*
 * Hands a shared record from the game thread to the service thread through a message that carries
 * its address. post adds a share for the message, completePreconnect publishes the result and
 * drops that share, and wait polls the done flag.
 */
#include "online/Preconnect.h"

#include "online/ServiceRequests.h"

#include "base/ThreadBuffer.h"

#include "platform/win/Time.h"

#include <algorithm>
#include <cstring>

namespace InetService
{
SPreconnectData* preconnectRecordOf(const void* payload, size_t length)
{
    if (!payload)
        return nullptr;
    const char* text = static_cast<const char*>(payload);
    const size_t textLength = strnlen(text, length);
    SPreconnectData* record = nullptr;
    // Text without a terminating zero has textLength equal to length and is refused here too. With
    // 8-byte pointers, 1015 characters just fit: 1015 + 1 + 8 = 1024.
    if (length < textLength + 1 + sizeof(record))
        return nullptr;
    // Copied bytewise, as the address may lie unaligned behind the text.
    std::memcpy(&record, text + textLength + 1, sizeof(record));
    return record;
}

void completePreconnect(SPreconnectData* record, int32_t result)
{
    if (!record)
        return;
    record->result = result;
    record->done.store(1, std::memory_order_release); // the caller reads the record after this
    // This may free the record if the caller has let go, so nothing may touch it afterwards.
    record->release();
}

CPreconnectQuery::CPreconnectQuery() : m_pRecord(SPreconnectData::create()) {}

CPreconnectQuery::~CPreconnectQuery()
{
    m_pRecord->release();
}

bool CPreconnectQuery::post(CThreadBuffer& service, const std::string& text)
{
    if (m_bPosted)
        return false;
    uint8_t payload[kPreconnectPayloadSize] = {};
    const size_t length = std::min(strnlen(text.c_str(), text.size()), kPreconnectMaxText);
    std::memcpy(payload, text.data(), length);
    SPreconnectData* record = m_pRecord;
    std::memcpy(payload + length + 1, &record, sizeof(record));
    // The message holds a share from the moment it can be read.
    m_pRecord->retain();
    if (service.postMessage(MSG_PRECONNECT, sizeof(payload), payload))
    {
        m_bPosted = true;
        return true;
    }
    // Takes back the message's share; m_bPosted stays false, so the query may be posted again.
    m_pRecord->release();
    return false;
}

bool CPreconnectQuery::wait(uint32_t timeoutMs)
{
    const uint32_t start = GetTickCount();
    while (!isDone())
    {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(1);
    }
    return true;
}
} // namespace InetService
