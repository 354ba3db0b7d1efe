/*
 * Keeps text lines in order behind one mutex; add appends while the log is on, and take or
 * switching off empties the list.
 */
#include "platform/render/CallLog.h"

#include <cstdio>

namespace RendAPI
{
void CCallLog::setEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnabled = enabled;
    if (!enabled)
        m_lines.clear();
}

bool CCallLog::isEnabled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bEnabled;
}

void CCallLog::add(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bEnabled)
        m_lines.push_back(line);
}

std::vector<std::string> CCallLog::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    // The swap hands the lines over and empties the log under one lock, so no line is lost or
    // taken twice.
    lines.swap(m_lines);
    return lines;
}

CCallLog& callLog()
{
    static CCallLog log;
    return log;
}

std::string logNumber(double value)
{
    char text[32];
    // Six significant digits, so 0.1f widened to double still prints as 0.1.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
} // namespace RendAPI
