#pragma once
// The ASCII lower-case form of a text, by which names from data files (that
// mix letter case) are compared and kept; a null text gives "".
#include <cctype>
#include <string>
#include <string_view>

namespace core
{
inline std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

inline std::string lowerCase(const char* text) { return lowerCase(std::string(text ? text : "")); }

// The form by which data paths and keys are compared: the first maxLength
// characters, lower case, with '/' for every '\'.
inline std::string lowerSlashes(std::string_view text, size_t maxLength = std::string_view::npos)
{
    std::string form(text.substr(0, maxLength));
    for (char& c : form)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return form;
}
} // namespace core
