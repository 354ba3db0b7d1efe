#pragma once
// Formatted text: CVararg("%s_%d", name, id) is the text, of any length.
#include <cstdarg>
#include <string>

class CVararg
{
public:
    explicit CVararg(const char* format, ...) __attribute__((format(printf, 2, 3)));
    CVararg(const char* format, va_list args);

    const char* c_str() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    operator const char*() const { return m_text.c_str(); }

    // vsnprintf into a std::string, without a length limit.
    static std::string format(const char* format, va_list args);

private:
    std::string m_text;
};
