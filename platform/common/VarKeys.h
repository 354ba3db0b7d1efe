#pragma once
// A record's keys read one by one: a record carries only the keys it has, so
// a missing key reads as empty text or as the caller's fallback.
#include "platform/common/VarValues.h"

#include <cstdint>
#include <string>

namespace varkeys
{
// The key's text; empty when the record lacks it.
inline std::string textOf(const SUVarValues& record, const std::string& key)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getString() : std::string();
}

// The key's integer; fallback when the record lacks it.
inline int32_t intOr(const SUVarValues& record, const std::string& key, int32_t fallback)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getInt() : fallback;
}

// The key's number; fallback when the record lacks it.
inline float floatOr(const SUVarValues& record, const std::string& key, float fallback)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getFloat() : fallback;
}

// Whether the key's integer is other than 0; false when the record lacks it.
inline bool isSet(const SUVarValues& record, const std::string& key)
{
    const SUVarVal* value = record.find(key);
    return value && value->getInt() != 0;
}
} // namespace varkeys
