/*
 * Turns a printf text into a string, prints it and keeps it as the last report. Both errorMessage
 * overloads take the same path, through format and then report, which hands the code back. The
 * last report and the count are shared between threads, so they are touched only under
 * g_ReportMutex.
 */
#include "platform/physics/DebugInfo.h"

#include "platform/core/GlobalError.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Kestrin
{
namespace
{
std::mutex g_ReportMutex;
CDebugInfo::SReport g_LastReport;
uint32_t g_uReports = 0;

std::string format(const char* text, va_list args)
{
    if (!text)
        return std::string();
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and args stays fresh for the
    // writing pass.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, text, copy);
    va_end(copy);
    if (size <= 0)
        return std::string();
    // The extra byte takes vsnprintf's terminator and is cut off again below.
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), text, args);
    out.resize(static_cast<size_t>(size));
    return out;
}

int32_t report(int32_t code, int32_t line, const char* function, std::string text)
{
    CGlobalError::ms_pErr->message(function ? function : "Kestrin", "%s (result %d)", text.c_str(), code);
    // Locked after printing, so the mutex covers just the shared state.
    std::lock_guard<std::mutex> lock(g_ReportMutex);
    g_LastReport = {code, line, function ? function : "", std::move(text)};
    ++g_uReports;
    return code;
}
} // namespace

int32_t CDebugInfo::errorMessage(int32_t code, bool show, bool log, const char* text, ...)
{
    (void)show;
    (void)log; // every report is printed and kept
    va_list args;
    va_start(args, text);
    std::string message = format(text, args);
    va_end(args);
    return report(code, 0, nullptr, std::move(message));
}

int32_t CDebugInfo::errorMessage(int32_t code, bool show, bool log, int32_t line, const char* function,
                                 const char* text, ...)
{
    (void)show;
    (void)log;
    va_list args;
    va_start(args, text);
    std::string message = format(text, args);
    va_end(args);
    return report(code, line, function, std::move(message));
}

CDebugInfo::SReport CDebugInfo::getLastReport()
{
    std::lock_guard<std::mutex> lock(g_ReportMutex);
    return g_LastReport;
}

uint32_t CDebugInfo::getReportCount()
{
    std::lock_guard<std::mutex> lock(g_ReportMutex);
    return g_uReports;
}
} // namespace Kestrin
