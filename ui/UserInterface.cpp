/*
 * Connects the game's host object to one UI movie and carries calls both ways. Towards the movie,
 * the host forwards each call and, while it holds none, does nothing or answers false, 0 or -1.
 * From the movie, onCommand wraps the argument text and dispatch runs the delegate stored under
 * the command's name. Loading creates the movie before registerCalls runs; unloading empties the
 * call table before the movie goes.
 */
#include "ui/UserInterface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void IUIFlash::onCommand(const char* name, const char* argumentText)
{
    if (!m_pOwner || !name)
        return;
    // Lives only for this dispatch, so a delegate must not keep a reference to it. A null text
    // arrives as an empty string.
    SUVarValues arguments(VARVAL_STRING);
    arguments.setString(argumentText ? argumentText : "", VARVAL_STRING);
    m_pOwner->dispatch(name, arguments);
}

CUserInterface::CUserInterface(char* replyBuffer) : m_pReplyBuffer(replyBuffer)
{
    // A buffer passed in stays the caller's: it must hold UI_TEXT_BUFFER_SIZE bytes, the limit
    // invokef writes to, and outlive this object.
    if (!m_pReplyBuffer)
    {
        m_pOwnBuffer = std::make_unique<char[]>(UI_TEXT_BUFFER_SIZE);
        m_pReplyBuffer = m_pOwnBuffer.get();
    }
    m_pReplyBuffer[0] = '\0';
}

CUserInterface::~CUserInterface()
{
    // With the table emptied first, a command raised during unload finds no delegate and is
    // ignored.
    m_calls.clear();
    if (m_pMovie)
    {
        m_pMovie->unload();
        m_pMovie.reset();
    }
}

bool CUserInterface::loadMovie(const std::string& path)
{
    m_pMovie.reset(createMovie(path));
    if (!m_pMovie)
        return false;
    registerCalls();
    return true;
}

bool CUserInterface::unloadMovie()
{
    m_calls.clear();
    if (m_pMovie)
    {
        m_pMovie->unload();
        m_pMovie.reset();
    }
    return true;
}

bool CUserInterface::registerCall(const std::string& name, CUIBaseDelegate* delegate)
{
    // Takes ownership before the test, so a refused delegate is deleted on return and the caller
    // must not touch it after false. The first delegate under a name stays.
    std::unique_ptr<CUIBaseDelegate> owned(delegate);
    if (!owned || m_calls.count(name))
        return false;
    m_calls.emplace(name, std::move(owned));
    return true;
}

void CUserInterface::dispatch(const std::string& name, SUVarValues& arguments)
{
    // An unknown name is dropped without any report to the movie.
    const auto it = m_calls.find(name);
    if (it != m_calls.end())
        it->second->invoke(arguments);
}

void CUserInterface::advance()
{
    if (m_pMovie)
        m_pMovie->advance();
}

void CUserInterface::render()
{
    if (m_pMovie)
        m_pMovie->render();
}

bool CUserInterface::invoke(const std::string& functionName, const char* argumentText, SUICallResult* result)
{
    return m_pMovie && m_pMovie->invoke(functionName, argumentText ? argumentText : "", result);
}

bool CUserInterface::setVariable(const std::string& path, const SUVarVal& value)
{
    return m_pMovie && m_pMovie->setVariable(path, value);
}

bool CUserInterface::setVariableArray(const std::string& objectPath, const std::string& memberName,
                                      const SUVarVal* values, int count)
{
    return m_pMovie && m_pMovie->setVariableArray(objectPath, memberName, values, count);
}

int CUserInterface::getVariableArray(const std::string& objectPath, const std::string& memberName, SUVarVal* values,
                                     int count)
{
    // Here -1 means no movie, whereas getVariableArraySize answers 0 for that.
    return m_pMovie ? m_pMovie->getVariableArray(objectPath, memberName, values, count) : -1;
}

void CUserInterface::clearArrays(const char* prefix)
{
    if (m_pMovie)
        m_pMovie->clearArrays(prefix);
}

bool CUserInterface::setVariableArraySize(const std::string& path, int size)
{
    return m_pMovie && m_pMovie->setVariableArraySize(path, size);
}

int CUserInterface::getVariableArraySize(const std::string& objectPath, const std::string& memberName)
{
    return m_pMovie ? m_pMovie->getVariableArraySize(objectPath, memberName) : 0;
}

bool CUserInterface::resetVariableArray(const std::string& path)
{
    return m_pMovie && m_pMovie->resetVariableArray(path);
}

void CUserInterface::setClipboardText(const char* text)
{
    // The length excludes the terminator: "abc" passes 3, and null passes an empty text with 0.
    if (m_pMovie)
        m_pMovie->setClipboardText(text ? text : "", text ? std::strlen(text) : 0);
}

void CUserInterface::createLog(bool enabled, const char* path)
{
    if (m_pMovie)
        m_pMovie->createLog(enabled, path);
}

bool CUserInterface::invokef(const char* functionName, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Overwrites the text of the previous call and cuts longer text to UI_TEXT_BUFFER_SIZE - 1
    // characters. No argument may point into this same buffer, because vsnprintf does not allow
    // overlap, and two threads must not format at once.
    std::vsnprintf(m_pReplyBuffer, UI_TEXT_BUFFER_SIZE, format, args);
    va_end(args);
    return invoke(functionName, m_pReplyBuffer, nullptr);
}
