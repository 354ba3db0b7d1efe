#pragma once
// A table of numbered texts (message texts, the names of codes), looked up by
// the number.
#include <cstddef>
#include <cstdint>

struct SCodeName
{
    int32_t code;
    const char* name;
};

// The text of the entry with that code (the first one when several share
// it), or `missing` when the table has none.
template <size_t N> const char* nameOfCode(const SCodeName (&table)[N], int32_t code, const char* missing)
{
    for (const SCodeName& entry : table)
        if (entry.code == code)
            return entry.name;
    return missing;
}
