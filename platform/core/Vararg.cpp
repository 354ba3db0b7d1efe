/*
 * Formats printf-style text into a std::string, first in a stack buffer and again on the heap when
 * it does not fit.
 */
#include "platform/core/Vararg.h"

#include <cstdio>

CVararg::CVararg(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_text = CVararg::format(format, args);
    va_end(args);
}

CVararg::CVararg(const char* format, va_list args) : m_text(CVararg::format(format, args)) {}

std::string CVararg::format(const char* format, va_list args)
{
    if (!format)
        return {};
    char small[256];
    // vsnprintf uses up the list it reads, so the second pass needs args untouched.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    // 255 characters fit beside the terminator; 256 do not.
    if (static_cast<size_t>(length) < sizeof(small))
        return std::string(small, static_cast<size_t>(length));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}
