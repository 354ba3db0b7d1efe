#pragma once
// Fixed text fields of the records the game hands on (icon records, the
// player's object settings, request blocks): a text copied in, cut to the
// field and always zero-terminated.
#include <cstddef>
#include <cstdio>
#include <string>

template <size_t N> void copyTextField(char (&field)[N], const std::string& text)
{
    std::snprintf(field, N, "%s", text.c_str());
}
