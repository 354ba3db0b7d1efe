#pragma once
// The ASCII lower-case form of a text, by which names from data files (that
// mix letter case) are compared and kept; a null text gives "".
#include <cctype>
#include <string>

namespace core
{
inline std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

inline std::string lowerCase(const char* text) { return lowerCase(std::string(text ? text : "")); }
} // namespace core
