/*
 * Keeps the last error and a running count for the whole process. message() formats the text and
 * passes it to report(), which stores it under the mutex and then prints it; the readers copy out
 * under the same mutex.
 */
#include "platform/core/GlobalError.h"

#include "platform/core/Print.h"
#include "platform/core/Vararg.h"

#include <cstdarg>

namespace
{
CError g_processError;
}

CError* CGlobalError::ms_pErr = &g_processError;

void CError::message(const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = CVararg::format(format, args);
    va_end(args);
    // Building a std::string from a null pointer is undefined, so a null name becomes "".
    report(function ? function : "", text);
}

void CError::report(const std::string& function, const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sFunction = function;
        m_sMessage = text;
        ++m_uCount;
    }
    // Printed after the lock is released, so a print sink may call lastMessage() without deadlock.
    CGPrintf("Error in %s: %s\n", function.c_str(), text.c_str());
}

std::string CError::lastFunction() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sFunction;
}

std::string CError::lastMessage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sMessage;
}

unsigned CError::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uCount;
}

void CError::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sFunction.clear();
    m_sMessage.clear();
    m_uCount = 0;
}
