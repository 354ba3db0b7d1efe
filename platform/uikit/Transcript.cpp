/*
 * Collects what movies do as text lines that can be read or saved later. Ordinary events become a
 * line at once, while writes to neighbouring array elements gather in one open run that ends when
 * something else is recorded. One mutex guards the lines, the run and the switch, and nothing is
 * recorded while the transcript is off.
 */
#include "platform/uikit/Transcript.h"

#include "platform/common/FileReplace.h"
#include "platform/uikit/Value.h"

#include <cstdio>

namespace uikit
{
namespace
{
// Equal neighbours are folded: "a", "a", "b" gives " a*2 b".
std::string joinRun(const std::vector<std::string>& values)
{
    std::string out;
    for (size_t i = 0; i < values.size();)
    {
        size_t j = i + 1;
        while (j < values.size() && values[j] == values[i])
            ++j;
        out += ' ';
        out += values[i];
        if (j - i > 1)
            out += "*" + std::to_string(j - i);
        i = j;
    }
    return out;
}
} // namespace

CTranscript& transcript()
{
    static CTranscript s_transcript;
    return s_transcript;
}

void CTranscript::enable(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnabled = on;
}

bool CTranscript::isEnabled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bEnabled;
}

void CTranscript::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
    m_run = SRun();
}

std::string CTranscript::escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // Doubling the backslash keeps a literal "\n" in the text distinct from a real line break.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out.push_back(c);
    }
    return out;
}

// The caller must already hold the mutex, which cannot be locked twice by one thread.
void CTranscript::flushRun()
{
    if (!m_run.array)
        return;
    m_lines.push_back(m_run.head + " =" + joinRun(m_run.values));
    m_run = SRun();
}

void CTranscript::add(const std::string& movie, const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bEnabled)
        return;
    // Closing the run first keeps the lines in the order of the events.
    flushRun();
    m_lines.push_back("[" + movie + "] " + escape(line));
}

void CTranscript::addElement(const std::string& movie, const void* array, const std::string& path, unsigned index,
                             const Scaleform::GFx::Value& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bEnabled)
        return;
    // Writes to 0, 1 and 2 of one array share a line headed by [0]; a jump to 5 or another array
    // starts a new one.
    if (m_run.array != array || m_run.next != index)
    {
        flushRun();
        m_run.array = array;
        m_run.head = "[" + movie + "] array " + escape(path.empty() ? std::string("?") : path) + "[" +
                     std::to_string(index) + "]";
    }
    m_run.values.push_back(escape(value.describe()));
    m_run.next = index + 1;
}

std::vector<std::string> CTranscript::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out = m_lines;
    // The open run is shown but not closed, so reading midway does not split it.
    if (m_run.array)
        out.push_back(m_run.head + " =" + joinRun(m_run.values));
    return out;
}

std::string CTranscript::text() const
{
    std::string out;
    for (const std::string& line : lines())
        out += line + "\n";
    return out;
}

bool CTranscript::writeFile(const std::string& path) const
{
    return replaceFile(path, text());
}
} // namespace uikit
