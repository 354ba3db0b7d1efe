/*
 * Converts between decimal text and numbers through the C library's strtol, strtod and printf
 * families, keeping no state between calls.
 */
#include "missiongen/base/TextNumbers.h"

#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace MissionGeneratorSpace
{
int32_t readInt(const char* text)
{
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

int32_t readIntAt(const std::string& text, size_t at, size_t count)
{
    return at < text.size() ? readInt(text.substr(at, count).c_str()) : 0;
}

double readDouble(const char* text)
{
    return std::strtod(text, nullptr);
}

float readFloat(const char* text)
{
    double value = std::strtod(text, nullptr);
    // The range is tested while the value is still a double, because casting a double beyond the
    // float range is undefined behaviour; "1e39" gives infinity here.
    if (value > FLT_MAX)
        return INFINITY;
    if (value < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(value);
}

std::string formatInt(int32_t value)
{
    return std::to_string(value);
}

std::string formatFloat(double value)
{
    // The first call only measures. The second gets size() + 1 because its terminating 0 lands on
    // the string's own.
    int length = std::snprintf(nullptr, 0, "%f", value);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    return text;
}

std::string formatId(int32_t value)
{
    return std::to_string(static_cast<uint32_t>(value));
}

std::string formatTwoDigits(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%2.2d", value);
    return text;
}
} // namespace MissionGeneratorSpace
