/*
 * Reads a script of timed control events and sends them to the interface as its steps reach their
 * ticks. parse checks the text line by line and stores the events in tick order; load feeds it
 * from a file. After that the header's step picks the buffer to follow and calls sendDue, which
 * walks forward through the events with m_uNext. The mutex guards this progress, and the private
 * helpers run with it already held.
 */
#include "platform/input/ScriptedDevice.h"

#include "platform/core/LimitedInt.h"
#include "platform/core/Pather.h"
#include "platform/core/Print.h"
#include "platform/input/ControlIds.h"
#include "platform/input/Input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace input
{
namespace
{
constexpr size_t kMaxName = 63;

// Takes no sign and no empty word, so a tick read from such a word is not negative.
bool isDigits(const std::string& word)
{
    if (word.empty())
        return false;
    for (const char c : word)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A name may not begin with a digit, so a control word cannot be both a name and a number: "331"
// is a number, and "3a" is neither.
bool isName(const std::string& word)
{
    if (word.empty() || word.size() > kMaxName || (word[0] >= '0' && word[0] <= '9'))
        return false;
    for (const char c : word)
    {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// A word in its printable form for a fault line: at most 40 bytes, any
// byte outside printable ASCII as '?'.
std::string shown(const std::string& word)
{
    std::string out;
    for (size_t i = 0; i < word.size() && i < 40; ++i)
        out += word[i] >= 0x20 && word[i] < 0x7f ? word[i] : '?';
    return word.size() > 40 ? out + "..." : out;
}

// A number word: an optional sign, digits with at most one point.
bool readValue(const std::string& word, float& value)
{
    if (word == "press")
        value = 1.0f;
    else if (word == "release")
        value = 0.0f;
    else
    {
        if (word.empty() || word.size() > 32)
            return false;
        // The characters are checked before strtod sees them, because strtod would also take
        // "inf", "nan", hexadecimal and exponents. So "-.5" and "5." are read, while "1e3" and a
        // lone "-" are refused.
        size_t at = word[0] == '-' || word[0] == '+' ? 1 : 0;
        bool digits = false, point = false;
        for (; at < word.size(); ++at)
        {
            if (word[at] >= '0' && word[at] <= '9')
                digits = true;
            else if (word[at] == '.' && !point)
                point = true;
            else
                return false;
        }
        if (!digits)
            return false;
        const double read = std::strtod(word.c_str(), nullptr);
        if (!std::isfinite(read) || std::fabs(read) > 1.0e6)
            return false;
        value = static_cast<float>(read);
    }
    return true;
}
} // namespace

// The old script and its progress are dropped before anything is checked, so after a fault the
// device has no events, and after a success it waits to be started again.
bool CScriptedDevice::parse(const std::string& text, const std::string& file, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sFile = file;
    m_Events.clear();
    m_uBuffer = 0;
    m_iTick = 0;
    m_uNext = 0;
    // Events gather here and reach m_Events once every line has been read, so a fault on a late
    // line leaves none of the earlier ones behind.
    std::vector<SEvent> events;
    // Returns false so that each check can report its fault and leave in one statement.
    auto fault = [&](int32_t line, const std::string& what) {
        error = file + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    if (text.size() > MAX_BYTES)
        return fault(1, "longer than " + std::to_string(MAX_BYTES) + " bytes");
    std::istringstream in(text);
    int32_t line = 0;
    for (std::string row; std::getline(in, row);)
    {
        ++line;
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        std::istringstream fields(row);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty() || words[0][0] == '#')
            continue;
        // A remark after the value counts as more fields: "10 VC_GAS 1 # go" has five and is a
        // fault.
        if (words.size() != 3)
            return fault(line, "a line is \"<tick> <control> <value>\", not " + std::to_string(words.size()) +
                                   " fields");
        if (!isDigits(words[0]))
            return fault(line, "the tick \"" + shown(words[0]) + "\" is not a whole number of steps");
        // The word may have any number of digits, so it is read as a double first and then
        // narrowed.
        const int32_t tick = core::limitedInt<int32_t>(std::strtod(words[0].c_str(), nullptr));
        if (tick > MAX_TICK)
            return fault(line, "the tick " + shown(words[0]) + " is beyond " + std::to_string(MAX_TICK));
        // Equal ticks are allowed and keep the order of their lines. sendDue needs this order,
        // since it stops at the first event that is not yet due.
        if (!events.empty() && tick < events.back().tick)
            return fault(line, "the tick " + shown(words[0]) + " is before the tick " +
                                   std::to_string(events.back().tick) + " of the line before");
        std::string control = words[1];
        if (isDigits(control))
        {
            // More than four digits give -1, which leads to the empty name and so to the same
            // fault as an unknown number.
            const int32_t id = control.size() > 4 ? -1 : core::limitedInt<int32_t>(std::strtod(control.c_str(), nullptr));
            const char* name = id >= 0 ? inputinterface::getControlName(id) : "";
            if (!name || !*name)
                return fault(line, "no control has the number " + shown(control));
            // From here on the event carries the name, whichever way the script wrote it, because
            // step asks the buffer for controls by name.
            control = name;
        }
        else if (!isName(control))
            return fault(line, "\"" + shown(control) + "\" is not a control's name or number");
        float value = 0.0f;
        if (!readValue(words[2], value))
            return fault(line, "the value \"" + shown(words[2]) + "\" is not a number, \"press\" or \"release\"");
        if (events.size() >= MAX_EVENTS)
            return fault(line, "more than " + std::to_string(MAX_EVENTS) + " events");
        events.push_back({tick, control, value, line});
    }
    m_Events = std::move(events);
    return true;
}

// The file is closed on every way out by the pointer's deleter, which does not run when the open
// gave null.
bool CScriptedDevice::load(const std::string& path, std::string& error)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(CPather::open(path, "rb"), &std::fclose);
    if (!file)
    {
        // Parsing an empty text succeeds with no events. It is used here to drop the previous
        // script and take the new path, and the fault is set after it.
        parse("", path, error);
        error = path + " cannot be read";
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t read = 0;
    // Reading stops once the text is over the limit, so a huge file costs at most MAX_BYTES plus
    // one buffer of memory, and parse then refuses it for its length.
    while ((read = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0 && text.size() <= MAX_BYTES)
        text.append(buffer, read);
    if (std::ferror(file.get()))
    {
        parse("", path, error);
        error = path + " cannot be read";
        return false;
    }
    return parse(text, path, error);
}

// A buffer serial of 0 stands for "not started". Once set, the serial stays until the next parse,
// even after the last event was sent.
bool CScriptedDevice::isStarted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uBuffer != 0;
}

// Also true when there are no events at all, as before the first parse or after a failed one.
bool CScriptedDevice::isDone() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uNext >= m_Events.size();
}

int32_t CScriptedDevice::getTick() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iTick;
}

// Called by step with the mutex held. The mutex is not recursive, so nothing here may call a
// method that locks it, such as getTick.
void CScriptedDevice::started() const
{
    CGPrintf("Input: script %s starts: %zu events over %d steps\n", m_sFile.c_str(), m_Events.size() - m_uNext,
             getLastTick());
}

// Runs under step's lock as well, and so does sendEvent: the target must not call back into this
// device's locking methods from there.
void CScriptedDevice::sendDue(IInputInterface& target)
{
    // Sends every event due by now in one step. With events at ticks 0, 0 and 5, the first step
    // sends two, the next four send nothing and the sixth, at tick 5, sends the last.
    for (; m_uNext < m_Events.size() && m_Events[m_uNext].tick <= m_iTick; ++m_uNext)
    {
        const SEvent& event = m_Events[m_uNext];
        CGPrintf("Input: script %s:%d: step %d, %s %g\n", m_sFile.c_str(), event.line, m_iTick,
                 event.control.c_str(), static_cast<double>(event.value));
        target.sendEvent({actionMapper.getEventId(event.control), 1, event.value});
    }
    // Printed once per script, since step returns early when no event is left. The tick still
    // moves on after this last call, so a script ending at tick 5 stays at 6.
    if (m_uNext >= m_Events.size())
        CGPrintf("Input: script %s done at step %d\n", m_sFile.c_str(), m_iTick);
}
} // namespace input
