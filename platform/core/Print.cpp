/*
 * Formats a text once and sends it to standard output, the trace log and a sink, as far as each is
 * in use. One SPrintChannel holds the settings of all three, and its mutex guards both the setters
 * and the printing. Log lines get a time prefix from writeTraceLines().
 */
#include "platform/core/Print.h"

#include "platform/core/Vararg.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{
// The process's start, as the trace log's time prefix counts it: taken
// while the program loads, before anything is printed.
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

struct SPrintChannel
{
    std::mutex mutex;
    core::PrintSink sink = nullptr;
    void* user = nullptr;
    FILE* log = nullptr;
    bool quiet = false;
    // The next byte written to the log begins a line.
    bool logLineStart = true;
};

// Built on first use, so code that prints while the program loads finds it ready.
SPrintChannel& channel()
{
    static SPrintChannel s_channel;
    return s_channel;
}
} // namespace

void CGPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = CVararg::format(format, args);
    va_end(args);

    SPrintChannel& c = channel();
    // Held through all three outputs, so texts from several threads stay whole and in the same
    // order everywhere.
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.quiet)
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    if (c.log)
    {
        core::writeTraceLines(c.log, text, c.logLineStart, core::millisecondsSinceStart());
        std::fflush(c.log);
    }
    // Runs with the mutex held, so a sink must not call CGPrintf() or the setters.
    if (c.sink)
        c.sink(text.c_str(), c.user);
}

namespace core
{
uint64_t millisecondsSinceStart()
{
    const auto elapsed = std::chrono::steady_clock::now() - g_start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void writeTraceLines(FILE* log, const std::string& text, bool& lineStart, uint64_t milliseconds)
{
    char prefix[32];
    // Right-aligned in eight columns: 1234 gives four spaces, the number and a space.
    const int prefixLength = std::snprintf(prefix, sizeof(prefix), "%8llu ", static_cast<unsigned long long>(milliseconds));
    size_t from = 0;
    while (from < text.size())
    {
        if (lineStart && prefixLength > 0)
            std::fwrite(prefix, 1, static_cast<size_t>(prefixLength), log);
        const size_t end = text.find('\n', from);
        const size_t to = end == std::string::npos ? text.size() : end + 1;
        std::fwrite(text.data() + from, 1, to - from, log);
        // "a\nb" writes two prefixed pieces and leaves this false, so the next text continues the
        // line of b without a prefix.
        lineStart = end != std::string::npos;
        from = to;
    }
}

void setPrintSink(PrintSink sink, void* user)
{
    SPrintChannel& c = channel();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.sink = sink;
    c.user = user;
}

bool setTraceLog(const std::string& path)
{
    SPrintChannel& c = channel();
    std::lock_guard<std::mutex> lock(c.mutex);
    // The old log is closed first, so an empty path just stops logging, and a failed open leaves
    // it off.
    if (c.log)
    {
        std::fclose(c.log);
        c.log = nullptr;
    }
    if (path.empty())
        return true;
    c.log = std::fopen(path.c_str(), "a");
    c.logLineStart = true;
    return c.log != nullptr;
}

void setPrintQuiet(bool quiet)
{
    SPrintChannel& c = channel();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.quiet = quiet;
}
} // namespace core
