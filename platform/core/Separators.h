#pragma once
// Data paths arrive with either separator and with doubled ones; each path
// form of the game writes them one way.
#include <string>
#include <string_view>

namespace core
{
// The path with every '/' and '\' as separator, and a run of them as one.
inline std::string withOneSeparator(std::string_view path, char separator)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path)
    {
        if (c == '/' || c == '\\')
        {
            if (!out.empty() && out.back() == separator)
                continue;
            c = separator;
        }
        out.push_back(c);
    }
    return out;
}
} // namespace core
