#pragma once
// A growable byte stream in memory with a read/write position, used as the
// scratch and log buffers of tracks and statistics.
#include <cstddef>
#include <cstdint>
#include <vector>

class CMemStream
{
public:
    // Writes count elements of size bytes at the position (overwriting, and
    // growing the stream past its end); returns count (0 for a null data or
    // size 0), as fwrite does.
    size_t Write(const void* data, size_t size, size_t count);
    // Reads up to count whole elements of size bytes from the position;
    // returns the number read, as fread does. A partial element at the end
    // is left unread.
    size_t Read(void* data, size_t size, size_t count);

    size_t GetSize() const { return m_data.size(); }
    // The position, in bytes from the start.
    size_t GetPointer() const { return m_uPos; }
    // Moves to an absolute position. Beyond the end, grow true first extends
    // the stream with zero bytes up to it; grow false stops at the end.
    // Returns the new position (the end when the stream cannot grow).
    size_t Seek(size_t position, bool grow = false);
    // The stream's bytes (null while it has never held any); valid until the
    // next call that changes the size.
    uint8_t* GetDataPointer() { return m_data.data(); }
    const uint8_t* GetDataPointer() const { return m_data.data(); }
    // Empties the stream and rewinds it. keepMemory true keeps the
    // allocation for the next use; false frees it.
    void Close(bool keepMemory = false);

private:
    // False, leaving the stream as it was, when memory runs out.
    bool resize(size_t size);

    std::vector<uint8_t> m_data;
    size_t m_uPos = 0;
};
