/*
 * Runs the developer console as plain state: an input line, a history of printed lines and a
 * registry of functors. While the console is open, typed characters build the input line, and
 * Enter passes it to executeLine, which parses it, picks a functor by name and word count, and
 * calls it with typed arguments. What addCommand admits is what executeLine later relies on. Text
 * from other threads waits in a locked buffer until flush moves it into the history.
 */
#include "platform/console/Console.h"

#include "platform/console/ConsoleLine.h"
#include "platform/core/Print.h"
#include "platform/settings/Loader.h"

#include <cstdio>
#include <memory>

namespace console
{
namespace
{
const REGISTRY::CLibraryRegistration s_registration(LIBRARY, {{ENTRY_CREATE, REGISTRY::toFunction(&createConsole)}});
} // namespace

void* createConsole(void*) { return new CDirectConsole(); }
} // namespace console

// Width and height are only checked; line height and font size are ignored. A refused call leaves
// earlier settings as they were.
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
    // Before init the limit is 0 and the history grows freely. Afterwards the oldest line makes
    // room for the new one.
    if (m_iHistoryLines > 0 && m_Lines.size() > static_cast<size_t>(m_iHistoryLines))
        m_Lines.erase(m_Lines.begin());
}

bool CDirectConsole::addCommand(const char* name, console::IFunctor* command)
{
    if (!name || !*name || !command)
        return false;
    // The cast both rejects functors that do not answer bool and yields the pointer type
    // executeLine calls through.
    auto* callable = dynamic_cast<console::TIFunctor<bool>*>(command);
    const int32_t count = command->getArgumentCount();
    if (!callable || count < 0 || count > console::IFunctor::MAX_ARGUMENTS)
        return false;
    // emplace does not replace, so a second functor with the same name and count is refused and
    // the first stays.
    return m_Commands[name].emplace(count, callable).second;
}

bool CDirectConsole::removeCommand(const char* name) { return name && m_Commands.erase(name) != 0; }

size_t CDirectConsole::getCommandCount() const
{
    size_t count = 0;
    for (const auto& entry : m_Commands)
        count += entry.second.size();
    return count;
}

bool CDirectConsole::hasCommand(const char* name, int32_t argumentCount) const
{
    const auto found = name ? m_Commands.find(name) : m_Commands.end();
    return found != m_Commands.end() && found->second.count(argumentCount) != 0;
}

void CDirectConsole::report(const char* format, const std::string& text, int32_t number)
{
    // snprintf cuts a longer message to fit. Formats without a number simply ignore the extra
    // argument.
    char line[console::MAX_LINE + 128];
    std::snprintf(line, sizeof(line), format, text.c_str(), number);
    print(line);
    // The line goes in as an argument, so a "%" typed by the user is not read as a format.
    CGPrintf("%s", line);
}

bool CDirectConsole::executeLine(const char* text, size_t length)
{
    console::SConsoleLine line;
    std::string error;
    if (!console::parseLine(text, length, line, error))
    {
        report(console::TEXT_BAD_LINE, error);
        return false;
    }
    if (line.name.empty())
        return true;
    const auto named = m_Commands.find(line.name);
    if (named == m_Commands.end())
    {
        report(console::TEXT_UNKNOWN_COMMAND, line.name);
        return false;
    }
    // A count found in the map passed the range check in addCommand, so it fits the arrays below.
    const int32_t count = static_cast<int32_t>(line.words.size());
    const auto found = named->second.find(count);
    if (found == named->second.end())
    {
        report(console::TEXT_WRONG_COUNT, line.name, count);
        return false;
    }
    console::TIFunctor<bool>& command = *found->second;
    // Owns the arguments until the command has returned; the array a only borrows them.
    std::unique_ptr<console::IType> values[console::IFunctor::MAX_ARGUMENTS];
    const console::IType* a[console::IFunctor::MAX_ARGUMENTS] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        values[i] = console::makeArgument(line.words[static_cast<size_t>(i)], command.getArgumentTypeName(i));
        a[i] = values[i].get();
    }
    switch (count)
    {
    case 0: return command();
    case 1: return command(a[0]);
    case 2: return command(a[0], a[1]);
    case 3: return command(a[0], a[1], a[2]);
    case 4: return command(a[0], a[1], a[2], a[3]);
    case 5: return command(a[0], a[1], a[2], a[3], a[4]);
    case 6: return command(a[0], a[1], a[2], a[3], a[4], a[5]);
    default: return command(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    }
}

bool CDirectConsole::onChar(uint32_t character)
{
    if (!m_bOpen)
        return false;
    if (character == CHAR_ENTER)
    {
        // The line is copied and the input emptied before the command runs, so a command that
        // looks at the input finds it blank.
        const std::string line = m_sInput;
        m_sInput.clear();
        executeLine(line);
    }
    else if (character == CHAR_BACKSPACE)
    {
        if (!m_sInput.empty())
            m_sInput.pop_back();
    }
    else if (character >= 0x20 && character < 0x7F && m_sInput.size() < static_cast<size_t>(m_iInputLength))
        m_sInput.push_back(static_cast<char>(character));
    return true;
}

// The toggle key is taken on its press in either direction. Its release follows the new state:
// taken after opening, passed on after closing.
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
    // Swapping keeps the lock short: printing happens after it is released, so other threads can
    // go on adding lines. Without a console the pending lines are dropped.
    lines.swap(m_Pending);
    m_lock.unlock();
    if (m_pConsole)
        for (const std::string& line : lines)
            m_pConsole->print(line);
}
