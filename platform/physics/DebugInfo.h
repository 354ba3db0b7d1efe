#pragma once
// Fault reports of the physics engine and of the code that drives it: a
// result code, two flags (the caller's "show" and "log"), optionally the
// source line and the qualified function name, and a printf text. Each
// report goes to the global error object (printed on the print channel)
// and is kept as the last report; the call returns the result code.
#include <cstdint>
#include <string>

namespace Kestrin
{
class CDebugInfo
{
public:
    static int32_t errorMessage(int32_t code, bool show, bool log, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static int32_t errorMessage(int32_t code, bool show, bool log, int32_t line, const char* function,
                                const char* format, ...) __attribute__((format(printf, 6, 7)));

    struct SReport
    {
        int32_t code = 0;
        int32_t line = 0;
        std::string function;
        std::string text;
    };
    static SReport getLastReport();
    static uint32_t getReportCount();
};
} // namespace Kestrin
