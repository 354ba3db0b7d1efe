#pragma once
// Fixed text fields of the records the game hands on and is handed (icon
// records, the player's object settings, request blocks, the simulation's
// player and lobby records): a text copied in, cut to the field and always
// zero-terminated; a text read out up to its first zero, never past the
// field.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

template <size_t N> void copyTextField(char (&field)[N], const std::string& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}

inline std::string fieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

inline std::string fieldText(const uint8_t* field, size_t size)
{
    return fieldText(reinterpret_cast<const char*>(field), size);
}
