#include "platform/core/Print.h"

#include "platform/core/Vararg.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{
struct SPrintChannel
{
    std::mutex mutex;
    core::PrintSink sink = nullptr;
    void* user = nullptr;
    FILE* log = nullptr;
    bool quiet = false;
};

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
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.quiet)
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    if (c.log)
    {
        std::fwrite(text.data(), 1, text.size(), c.log);
        std::fflush(c.log);
    }
    if (c.sink)
        c.sink(text.c_str(), c.user);
}

namespace core
{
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
    if (c.log)
    {
        std::fclose(c.log);
        c.log = nullptr;
    }
    if (path.empty())
        return true;
    c.log = std::fopen(path.c_str(), "a");
    return c.log != nullptr;
}

void setPrintQuiet(bool quiet)
{
    SPrintChannel& c = channel();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.quiet = quiet;
}
} // namespace core
