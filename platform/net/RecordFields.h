#pragma once
// The fields of a fixed-layout record, listed once for both ways. A
// record's field list calls field(offset, member) for each member; given a
// `RecordFields::SPacker` it writes the record, given a
// `RecordFields::SUnpacker` it reads the same fields back, so the writer
// and the reader cannot drift apart. A number goes little-endian, a text as
// a zero-ended field of its array's size (cut to one less, the rest zeros),
// other arrays as their bytes, `as<W>(member)` a member stored as a number
// of type W (an id kept in two bytes, a level in one) and `raw(member)` a
// member as its bytes, a text field with whatever follows its end.
//
// A packet body has no offsets: its list calls field(member) in the order
// of the bytes, and `RecordFields::SPacketWriter` adds each field while
// `RecordFields::SPacketReader` takes them back (numbers, arrays item by
// item, `as<W>(member)`).
#include "platform/net/LittleEndian.h"
#include "platform/net/NetPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace RecordFields
{
// A member of type T carried as W on the wire.
template <class W, class T> struct SAs
{
    T& value;
};
template <class W, class T> SAs<W, T> as(T& value)
{
    return {value};
}

// A member carried as its bytes.
template <class T> struct SRaw
{
    T& value;
};
template <class T> SRaw<T> raw(T& value)
{
    return {value};
}

template <size_t N> void putText(uint8_t* at, const char (&text)[N])
{
    const size_t length = strnlen(text, N - 1);
    std::memcpy(at, text, length);
    std::memset(at + length, 0, N - length);
}

template <size_t N> void getText(const uint8_t* at, char (&text)[N])
{
    const size_t length = strnlen(reinterpret_cast<const char*>(at), N - 1);
    std::memcpy(text, at, length);
    std::memset(text + length, 0, N - length);
}

template <class T> void putField(uint8_t* at, const T& value)
{
    if constexpr (std::is_same_v<std::remove_extent_t<T>, char>)
        putText(at, value);
    else if constexpr (std::is_array_v<T>)
        std::memcpy(at, value, sizeof value);
    else
        LittleEndian::write<T>(at, value);
}

template <class W, class T> void putField(uint8_t* at, const SAs<W, T>& field)
{
    LittleEndian::write<W>(at, static_cast<W>(field.value));
}

template <class T> void putField(uint8_t* at, const SRaw<T>& field)
{
    std::memcpy(at, &field.value, sizeof field.value);
}

template <class T> void getField(const uint8_t* at, T& value)
{
    if constexpr (std::is_same_v<std::remove_extent_t<T>, char>)
        getText(at, value);
    else if constexpr (std::is_array_v<T>)
        std::memcpy(value, at, sizeof value);
    else
        value = LittleEndian::read<T>(at);
}

template <class W, class T> void getField(const uint8_t* at, SAs<W, T>& field)
{
    field.value = static_cast<T>(LittleEndian::read<W>(at));
}

template <class T> void getField(const uint8_t* at, SRaw<T>& field)
{
    std::memcpy(&field.value, at, sizeof field.value);
}

struct SPacker
{
    uint8_t* bytes;
    template <class T> void operator()(size_t offset, const T& value) const { putField(bytes + offset, value); }
};

struct SUnpacker
{
    const uint8_t* bytes;
    template <class T> void operator()(size_t offset, T& value) const { getField(bytes + offset, value); }
    template <class W, class T> void operator()(size_t offset, SAs<W, T> field) const
    {
        getField(bytes + offset, field);
    }
    template <class T> void operator()(size_t offset, SRaw<T> field) const { getField(bytes + offset, field); }
};

// Adds each field to the end of a packet body.
struct SPacketWriter
{
    CNetPacket& packet;
    template <class T> void operator()(const T& value) const
    {
        if constexpr (std::is_array_v<T>)
            for (const auto& item : value)
                (*this)(item);
        else
            packet.add(value);
    }
    template <class W, class T> void operator()(SAs<W, T> field) const { packet.add(static_cast<W>(field.value)); }
};

// Takes each field from a packet body. From the first number that is not
// all there on, nothing more is taken and what is left keeps what it had:
// ok says whether every field was read.
struct SPacketReader
{
    CNetPacket& packet;
    bool ok = true;
    template <class T> void operator()(T& value)
    {
        if constexpr (std::is_array_v<T>)
            for (auto& item : value)
                (*this)(item);
        else
            ok = ok && packet.take(value);
    }
    template <class W, class T> void operator()(SAs<W, T> field)
    {
        W wire{};
        ok = ok && packet.take(wire);
        if (ok)
            field.value = static_cast<T>(wire);
    }
};
} // namespace RecordFields
