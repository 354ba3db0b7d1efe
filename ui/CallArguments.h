#pragma once
// A call's arguments (or a record a reply keeps) read by key: a call gives
// only the keys it needs, so a missing key reads as empty or as the
// caller's fallback.
#include "platform/common/VarValues.h"

#include <cstdint>
#include <string>

namespace uicall
{
// The key's text; empty when the record lacks it.
inline std::string textOf(const SUVarValues& record, const char* key)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getString() : std::string();
}

// The key's integer; fallback when the record lacks it.
inline int32_t intOr(const SUVarValues& record, const char* key, int32_t fallback)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getInt() : fallback;
}

// The key's number; fallback when the record lacks it.
inline float floatOr(const SUVarValues& record, const char* key, float fallback)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getFloat() : fallback;
}

// Whether the key's integer is other than 0; false when the record lacks it.
inline bool isSet(const SUVarValues& record, const char* key)
{
    const SUVarVal* value = record.find(key);
    return value && value->getInt() != 0;
}
} // namespace uicall
