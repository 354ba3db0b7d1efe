/*
 * Turns the text of a UI script into the list of steps a movie plays later; nothing is run here.
 * parseScript walks the text line by line, checks the header, splits off the verb and lets that
 * verb's branch fill one SScriptStep, so a step reaches the list only once its whole line has been
 * checked. The small helpers above it cut words and test names and counts, and parseValue turns
 * typed words into script values. The first fault ends the parse and empties the step list, so a
 * caller gets a full script or an error, never half a script.
 */
#include "platform/uikit/UIScript.h"

#include "platform/common/VarValues.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace uikit
{
namespace
{
using Scaleform::GFx::Value;

// Carriage returns count as blanks here, which is what lets files with CRLF line ends parse:
// getline leaves the "\r" on the line, and firstWord does not split on it.
std::string trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Splits off the first word; rest receives the trimmed remainder.
std::string firstWord(const std::string& text, std::string& rest)
{
    // Expects text without leading blanks, else the word comes out empty. rest is written before
    // the word is copied out, so text and rest must be two different strings; that is why the
    // callers below switch between rest and tail.
    const size_t end = text.find_first_of(" \t");
    if (end == std::string::npos)
    {
        rest.clear();
        return text;
    }
    rest = trim(text.substr(end));
    return text.substr(0, end);
}

// Reads a plain decimal count from 0 to max and leaves out alone on failure. The digit test comes
// first because strtoull itself would accept leading blanks and a sign, turning "-1" into a huge
// number.
bool parseCount(const std::string& text, uint32_t max, uint32_t& out)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoull reports a number too big for 64 bits only through errno, which it does not reset
    // itself.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno || value > max)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// A dotted path of script names: "root.cppConnector.batch".
bool isPath(const std::string& text)
{
    if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string::npos)
        return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'))
            return false;
    return true;
}

// A path of one step: "batch" passes, "root.batch" does not.
bool isName(const std::string& text)
{
    return isPath(text) && text.find('.') == std::string::npos;
}

// Number of steps a script may hold; a movie file is small.
constexpr size_t MAX_STEPS = 100000;
// Frames one step may wait.
constexpr uint32_t MAX_FRAMES = 1000000;
} // namespace

bool parseValue(const std::string& token, Value& value)
{
    // The bare words come before the prefix test, so a script that wants the text "null" itself
    // has to write "s:null".
    if (token == "null")
    {
        value = Value::null();
        return true;
    }
    if (token == "undefined")
    {
        value = Value();
        return true;
    }
    // Without a colon as second character the word has no type prefix and is kept whole as text,
    // as in "hello" or "7".
    if (token.size() < 2 || token[1] != ':')
    {
        value = Value(token);
        return true;
    }
    const std::string body = token.substr(2);
    char* end = nullptr;
    errno = 0;
    switch (token[0])
    {
    case 'i':
    {
        // The number is read at 64 bits and then held against the 32-bit range, so "i:2147483648"
        // is refused rather than wrapped. *end catches trailing characters as in "i:3x", and the
        // empty test catches "i:", for which strtoll reports nothing wrong.
        const long long number = std::strtoll(body.c_str(), &end, 10);
        if (body.empty() || *end || errno || number < INT32_MIN || number > INT32_MAX)
            return false;
        value = Value(static_cast<int32_t>(number));
        return true;
    }
    case 'u':
    {
        const unsigned long long number = std::strtoull(body.c_str(), &end, 10);
        // strtoull accepts a minus sign and negates the result in unsigned arithmetic, so the sign
        // has to be refused by hand.
        if (body.empty() || body[0] == '-' || *end || errno || number > UINT32_MAX)
            return false;
        value = Value(static_cast<uint32_t>(number));
        return true;
    }
    case 'n':
    {
        const double number = std::strtod(body.c_str(), &end);
        if (body.empty() || *end || errno)
            return false;
        value = Value(number);
        return true;
    }
    case 'b':
        if (body == "1" || body == "true")
            value = Value(true);
        else if (body == "0" || body == "false")
            value = Value(false);
        else
            return false;
        return true;
    case 's':
        value = Value(SUVarValues::uriToString(body));
        return true;
    default:
        // An unknown prefix is no error: "x:5" stays the text "x:5", prefix included.
        value = Value(token);
        return true;
    }
}

bool parseScript(const std::string& text, SScript& script, std::string& error)
{
    script.steps.clear();
    script.warnings.clear();
    // Tells a finished last line from one that merely stops. It matters because a cut step can
    // still look valid: "frames 100" cut by one character reads as "frames 10".
    const bool lastLineEnded = text.empty() || text.back() == '\n';
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    bool header = false;
    // Returns false so that each check can end the parse with "return fail(...)". The steps
    // gathered so far are dropped, and the number reported is that of the line being read.
    auto fail = [&](const std::string& message) {
        error = "line " + std::to_string(lineNumber) + ": " + message;
        script.steps.clear();
        return false;
    };

    while (std::getline(in, raw))
    {
        ++lineNumber;
        // A UTF-8 byte-order mark before the first line is no part of it.
        if (lineNumber == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
            raw.erase(0, 3);
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // The header is dealt with before the test for a cut line, so a text holding just the
        // header with no line end is a valid script without steps.
        if (!header)
        {
            if (line != SCRIPT_HEADER)
                return fail(std::string("not a UI script (expected \"") + SCRIPT_HEADER + "\")");
            header = true;
            continue;
        }
        // getline sets eof when it runs into the end of the text before finding a line feed, so
        // this holds for the last line alone. Leaving the loop still counts as success, with the
        // steps before it kept.
        if (in.eof() && !lastLineEnded)
        {
            constexpr size_t SHOWN = 80;
            script.warnings.push_back("line " + std::to_string(lineNumber) + ": cut step \"" + line.substr(0, SHOWN) +
                                      (line.size() > SHOWN ? "..." : "") + "\" skipped (the file ends inside it)");
            break;
        }
        // Tested before the line is parsed: step 100000 is still taken, and the next line that
        // holds a step fails.
        if (script.steps.size() >= MAX_STEPS)
            return fail("too many steps");

        std::string rest;
        const std::string verb = firstWord(line, rest);
        SScriptStep step;
        step.iLine = lineNumber;

        if (verb == "connector")
        {
            if (!rest.empty())
                return fail("connector takes nothing");
            step.eKind = SScriptStep::STEP_CONNECTOR;
        }
        else if (verb == "object")
        {
            step.eKind = SScriptStep::STEP_OBJECT;
            step.sName = rest;
            if (!isPath(rest))
                return fail("object needs a dotted path");
        }
        else if (verb == "return")
        {
            step.eKind = SScriptStep::STEP_RETURN;
            std::string valueText;
            step.sName = firstWord(rest, valueText);
            Value value;
            // Exactly one value is allowed, so a blank in what follows the name is a fault; a text
            // with blanks has to be written with "%20".
            if (!isName(step.sName) || valueText.empty() || valueText.find_first_of(" \t") != std::string::npos ||
                !parseValue(valueText, value))
                return fail("return needs a function name and one value");
            step.values.push_back(value);
        }
        else if (verb == "array")
        {
            step.eKind = SScriptStep::STEP_ARRAY;
            std::string tail;
            step.sName = firstWord(rest, tail);
            // rest is reused here to receive the values after the member name. "array root.data
            // list i:1 i:2" gives the path root.data, the member list and two values; a line with
            // no values is accepted and stages none.
            step.sMember = firstWord(tail, rest);
            if (!isPath(step.sName) || !isName(step.sMember))
                return fail("array needs an object path and a member name");
            std::istringstream words(rest);
            std::string word;
            while (words >> word)
            {
                Value value;
                if (!parseValue(word, value))
                    return fail("bad value \"" + word + "\"");
                step.values.push_back(value);
            }
        }
        else if (verb == "call")
        {
            step.eKind = SScriptStep::STEP_CALL;
            // The arguments stay raw text in sText and are not checked here, so a malformed one
            // does not fail the parse.
            step.sName = firstWord(rest, step.sText);
            if (step.sName.empty())
                return fail("call needs a name");
        }
        else if (verb == "frames")
        {
            step.eKind = SScriptStep::STEP_FRAMES;
            if (!parseCount(rest, MAX_FRAMES, step.uCount))
                return fail("frames needs a count up to " + std::to_string(MAX_FRAMES));
        }
        else if (verb == "wait" || verb == "expect")
        {
            step.eKind = verb == "wait" ? SScriptStep::STEP_WAIT : SScriptStep::STEP_EXPECT;
            step.sName = firstWord(rest, step.sText);
            if (!isName(step.sName))
                return fail(verb + " needs a UI function name");
        }
        else if (verb == "within")
        {
            step.eKind = SScriptStep::STEP_WITHIN;
            std::string tail;
            // "within 30 showMenu a b" gives the count 30, the function showMenu and the text "a
            // b" to match.
            const std::string count = firstWord(rest, tail);
            step.sName = firstWord(tail, step.sText);
            if (!parseCount(count, MAX_FRAMES, step.uCount) || !isName(step.sName))
                return fail("within needs a count up to " + std::to_string(MAX_FRAMES) + " and a UI function name");
        }
        else if (verb == "poll")
        {
            step.eKind = SScriptStep::STEP_POLL;
            std::string tail;
            // "poll onState getState 1" gives the function onState, the polled call getState and
            // its argument text "1".
            step.sName = firstWord(rest, tail);
            step.sMember = firstWord(tail, step.sText);
            if (!isName(step.sName) || step.sMember.empty())
                return fail("poll needs a UI function and a call");
        }
        else if (verb == "key")
        {
            step.eKind = SScriptStep::STEP_KEY;
            std::string state;
            const std::string code = firstWord(rest, state);
            // state is all that follows the code, so "key 13 down now" is refused as well.
            if (!parseCount(code, 255, step.uCount) || (state != "down" && state != "up"))
                return fail("key needs a key code (0 to 255) and down or up");
            step.bDown = state == "down";
        }
        else
            return fail("unknown step \"" + verb + "\"");
        script.steps.push_back(std::move(step));
    }
    // Reached without a header when the text is empty or holds nothing but blank lines and
    // comments.
    if (!header)
        return fail(std::string("not a UI script (expected \"") + SCRIPT_HEADER + "\")");
    error.clear();
    return true;
}
} // namespace uikit
