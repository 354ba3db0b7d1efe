#pragma once
// The raw store under the game's spatial databases: one byte buffer that
// grows and keeps its contents, and the recursive mutex every elementary
// change or read of a derived store holds.
#include <cstdint>
#include <mutex>

class CSpaceDB
{
public:
    CSpaceDB() = default;
    CSpaceDB(const CSpaceDB&) = delete;
    CSpaceDB& operator=(const CSpaceDB&) = delete;
    virtual ~CSpaceDB();

    // Prepares an empty database (the buffer is released).
    virtual void init();
    // Releases the buffer.
    virtual void close();

    std::recursive_mutex& getMX() { return m_Mutex; }
    uint8_t* getData() { return m_pData; }
    const uint8_t* getData() const { return m_pData; }
    int32_t getDataSize() const { return m_iDataSize; }

protected:
    // Sizes the buffer to size bytes, keeping the contents (a new tail is
    // zero); false when the size is negative or the memory is not there, and
    // the buffer is then unchanged.
    bool allocData(int64_t size);

    uint8_t* m_pData = nullptr;
    int32_t m_iDataSize = 0;

private:
    std::recursive_mutex m_Mutex;
};
