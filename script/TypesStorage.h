#pragma once
// The storage of a typed value: its payload is the address of the cell.
// Storage may be unaligned (packed structures), so every access copies bytes.
#include "script/Value.h"

#include <cstring>

template <class T> bool loadStorage(const ScriptValue& value, T& out)
{
    const void* p = value.address<const void>();
    if (!p)
        return false;
    std::memcpy(&out, p, sizeof(T));
    return true;
}

template <class T> bool storeStorage(const ScriptValue& destination, T in)
{
    void* p = destination.address<void>();
    if (!p)
        return false;
    std::memcpy(p, &in, sizeof(T));
    return true;
}

// A value at an address becomes the 8 bytes stored there (a pointer or a
// function index read out of its cell) and is no address any more; a value
// that is no address stays as it is. False for a null address.
inline bool fetchStoredWord(ScriptValue& value)
{
    if (!value.isAddress())
        return true;
    uint64_t stored;
    if (!loadStorage(value, stored))
        return false;
    value.m_uPayload = stored;
    value.m_uKind &= static_cast<uint8_t>(~VK_ADDRESS);
    return true;
}
