#pragma once
// CThreadBuffer: a double-buffered channel of numbered messages. Any thread
// appends records to the write buffer; one reader drains the other buffer and
// swaps the two when it has read everything.
//
// Record layout, little-endian, records back to back from offset 0:
//   u16 total length (payload + 6) | u32 message id | payload bytes
#include <OpenThreads/Condition>
#include <OpenThreads/Mutex>

#include <atomic>
#include <cstdint>
#include <string>

class CThreadBuffer
{
public:
    // Bytes of a record besides its payload.
    static constexpr uint32_t RECORD_HEADER = 6;
    // The largest payload the 16-bit total length can describe.
    static constexpr uint32_t MAX_PAYLOAD = 0xFFFF - RECORD_HEADER;

    // The reader's view of one record. The pointers point into the read buffer
    // and stay valid until the reader's next swap.
    struct SMessage
    {
        uint32_t uId = 0;
        const uint8_t* pData = nullptr;
        const uint8_t* pEnd = nullptr;

        uint32_t length() const { return static_cast<uint32_t>(pEnd - pData); }
    };

    // Allocates the two buffers of capacity bytes each, once; they never grow.
    explicit CThreadBuffer(uint16_t capacity);
    virtual ~CThreadBuffer();

    CThreadBuffer(const CThreadBuffer&) = delete;
    CThreadBuffer& operator=(const CThreadBuffer&) = delete;

    // Appends one record; any thread. False, with the error text set and the
    // message dropped, when it does not fit in the write buffer. data may be null
    // only for an empty payload.
    bool postMessage(uint32_t id, uint32_t length, const void* data);
    // Reader thread only. The next record of the read buffer, or null: the call
    // that finds the read buffer empty swaps the buffers and returns null, so a
    // drain delivers what was posted before the previous drain ended.
    const SMessage* nextMessage();

    // Both counts 0; read without the lock, a hint for polling readers.
    bool isEmpty() const;
    bool isWriteEmpty() const;
    // The largest payload that still fits the write buffer (0 when fewer than
    // 7 bytes are free).
    uint16_t freeSpace();
    std::string getErrorText();

private:
    uint16_t m_uCapacity;
    uint8_t* m_pWrite = nullptr;
    uint8_t* m_pRead = nullptr;
    std::string m_sError;
    SMessage m_current;
    uint16_t m_uWriteOffset = 0;
    uint16_t m_uReadOffset = 0;
    // Counts are read without the lock by isEmpty/isWriteEmpty.
    std::atomic<uint16_t> m_uWriteCount{0};
    std::atomic<uint16_t> m_uReadCount{0};
    OpenThreads::Mutex m_mutex;
    OpenThreads::Mutex m_wakeMutex;
    OpenThreads::Condition m_wakeUp;
};
