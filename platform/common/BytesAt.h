#pragma once
// A value of a fixed-layout byte record at an offset, read or written by
// copying its bytes: records reach us at any alignment, so a field is never
// read through a cast pointer. The bytes are the machine's own order.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

template <class T> T readAt(const uint8_t* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

template <class T> void writeAt(uint8_t* bytes, size_t offset, const T& value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

// A list of whole fixed-layout records kept as bytes: how many it holds (a
// part record at the end does not count) and the one at an index, copied
// out. The records are the writer's own struct, so both sides share its
// layout.
template <class T> size_t recordCount(const std::vector<uint8_t>& bytes)
{
    return bytes.size() / sizeof(T);
}

template <class T> T recordAt(const std::vector<uint8_t>& bytes, size_t index)
{
    return readAt<T>(bytes.data(), index * sizeof(T));
}
