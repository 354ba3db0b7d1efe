#pragma once
// A value of a fixed-layout byte record at an offset, read or written by
// copying its bytes: records reach us at any alignment, so a field is never
// read through a cast pointer. The bytes are the machine's own order.
#include <cstddef>
#include <cstdint>
#include <cstring>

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
