/*
 * Implements the kit's logging, clipboard, system count and the start of rendering. LogMessage
 * passes its arguments to the virtual LogMessageVarg, which a derived log overrides to write, and
 * FormatLog can build the line for it. On the render side InitHAL has to succeed before BeginFrame
 * does, and Display counts a movie only inside a frame.
 */
#include "platform/uikit/Kit.h"

#include "platform/uikit/Movie.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Scaleform
{
namespace
{
std::mutex s_logMutex;
std::shared_ptr<Log> s_pGlobalLog;
std::atomic<int> s_iSystems{0};

const char* prefixOf(LogMessageType type)
{
    switch (type)
    {
    case Log_Warning:
        return "Warning: ";
    case Log_Error:
        return "Error: ";
    case Log_Assert:
        return "Assert: ";
    default:
        return "";
    }
}
} // namespace

void Log::LogMessageVarg(LogMessageType /*type*/, const char* /*format*/, va_list /*args*/)
{
}

void Log::LogMessage(LogMessageType type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogMessageVarg(type, format, args);
    va_end(args);
}

int Log::FormatLog(char* buffer, int size, LogMessageType type, const char* format, va_list args)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    int length = std::snprintf(buffer, static_cast<size_t>(size), "%s", prefixOf(type));
    if (length >= size)
        return size - 1;
    if (format)
    {
        // vsnprintf returns the length the full text would need, so it is capped to what fits. An
        // error "disk" takes 7 + 4 = 11 characters: size 13 has room for the line end, size 12
        // drops it.
        const int text = std::vsnprintf(buffer + length, static_cast<size_t>(size - length), format, args);
        length = text < 0 ? length : std::min(size - 1, length + text);
    }
    if (type != Log_Text && length < size - 1)
    {
        buffer[length++] = '\n';
        buffer[length] = '\0';
    }
    return length;
}

std::shared_ptr<Log> Log::GetDefaultLog()
{
    static const std::shared_ptr<Log> s_default = std::make_shared<Log>();
    return s_default;
}

Log* Log::GetGlobalLog()
{
    // The returned pointer carries no ownership; it stays good only while that log remains set or
    // is held elsewhere.
    std::lock_guard<std::mutex> lock(s_logMutex);
    return s_pGlobalLog ? s_pGlobalLog.get() : GetDefaultLog().get();
}

void Log::SetGlobalLog(std::shared_ptr<Log> log)
{
    std::lock_guard<std::mutex> lock(s_logMutex);
    // The old log may be destroyed here with the mutex held, so its destructor must not call the
    // global log functions. Null brings back the default log.
    s_pGlobalLog = std::move(log);
}

bool Log::HasGlobalLog()
{
    std::lock_guard<std::mutex> lock(s_logMutex);
    return s_pGlobalLog != nullptr;
}

namespace GFx
{
void TextClipboard::SetText(const char* text, size_t length)
{
    m_sText.assign(text ? text : "", text ? length : 0);
}

System::System()
{
    // A count and not a flag, so the kit stays initialized until the last of several systems is
    // gone.
    ++s_iSystems;
}

System::~System()
{
    --s_iSystems;
}

bool System::IsInitialized()
{
    return s_iSystems > 0;
}
} // namespace GFx

namespace Render
{
bool HAL::InitHAL(const InitParams& params)
{
    if (!params.pDevice || !params.pContext)
        return false;
    m_uConfigFlags = params.ConfigFlags;
    m_bInitialized = true;
    return true;
}

bool Renderer2D::BeginFrame()
{
    if (!m_pHAL || !m_pHAL->IsInitialized())
        return false;
    m_bInFrame = true;
    return true;
}

void Renderer2D::Display(MovieDisplayHandle& /*handle*/)
{
    if (m_bInFrame)
        ++m_uDisplayed;
}
} // namespace Render
} // namespace Scaleform
