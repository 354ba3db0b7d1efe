#include "platform/console/Console.h"

#include "platform/settings/Loader.h"

namespace console
{
namespace
{
const REGISTRY::CLibraryRegistration s_registration(LIBRARY, {{ENTRY_CREATE, REGISTRY::toFunction(&createConsole)}});
} // namespace

void* createConsole(void*) { return new CDirectConsole(); }
} // namespace console

bool CDirectConsole::init(int32_t width, int32_t height, int32_t, int32_t, int32_t historyLines, int32_t inputLength)
{
    if (width <= 0 || height <= 0 || historyLines <= 0 || inputLength <= 0)
        return false;
    m_iHistoryLines = historyLines;
    m_iInputLength = inputLength;
    m_bInitialised = true;
    return true;
}

void CDirectConsole::print(const std::string& text)
{
    m_Lines.push_back(text);
    if (m_iHistoryLines > 0 && m_Lines.size() > static_cast<size_t>(m_iHistoryLines))
        m_Lines.erase(m_Lines.begin());
}

bool CDirectConsole::addCommand(const char* name, IConsoleCommand* command)
{
    if (!name || !*name || !command)
        return false;
    return m_Commands.emplace(name, command).second;
}

bool CDirectConsole::removeCommand(const char* name) { return name && m_Commands.erase(name) != 0; }

bool CDirectConsole::onChar(uint32_t character)
{
    if (!m_bOpen)
        return false;
    if (character >= 0x20 && character < 0x7F && m_sInput.size() < static_cast<size_t>(m_iInputLength))
        m_sInput.push_back(static_cast<char>(character));
    return true;
}

bool CDirectConsole::onInputEvent(uint32_t code, bool down)
{
    if (code == TOGGLE_KEY && down)
    {
        m_bOpen = !m_bOpen;
        return true;
    }
    return m_bOpen;
}

CConsoleThreadBuffer::CConsoleThreadBuffer(OpenThreads::Mutex& lock, CDirectConsole* console)
    : m_lock(lock), m_pConsole(console)
{
}

void CConsoleThreadBuffer::print(const std::string& text)
{
    m_lock.lock();
    m_Pending.push_back(text);
    m_lock.unlock();
}

void CConsoleThreadBuffer::flush()
{
    m_lock.lock();
    std::vector<std::string> lines;
    lines.swap(m_Pending);
    m_lock.unlock();
    if (m_pConsole)
        for (const std::string& line : lines)
            m_pConsole->print(line);
}
