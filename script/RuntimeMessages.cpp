/*
 * Turns numbered run-time errors into readable report text and holds finished lines until they are
 * written out. The lookup feeds the formatter, which fills a message from up to two arguments,
 * while the location prefix is built separately from a packed position. The log keeps two
 * collections in step: the pending lines, in the order they came, and the keys that recognise a
 * repeat. A flush empties both, so a line refused as a repeat before it is accepted again
 * afterwards.
 */
#include "script/RuntimeMessages.h"

#include "script/TypesHash.h"

#include "platform/common/FileReplace.h"

#include <array>
#include <cstdio>

namespace
{
// Must name the highest code: it sizes the table and bounds the lookup, so an entry assigned
// beyond it would be written outside the array.
constexpr int kLastCode = RTE_DIVISION_OVERFLOW;
constexpr size_t kMaxMessage = 255;

const std::array<const char*, kLastCode + 1>& messageTable()
{
    // The value-initialised array leaves slots without an assignment null, such as slot 0, and the
    // lookup passes that null on.
    static const std::array<const char*, kLastCode + 1> table = [] {
        std::array<const char*, kLastCode + 1> t{};
        t[RTE_IDENTIFIER_NOT_FOUND] = "identifier not found '%s'";
        t[RTE_CANNOT_CREATE_IDENTIFIER] = "can not create an identifier: '%s'";
        t[RTE_STACK_OVERFLOW] = "stack overflow";
        t[RTE_CANNOT_DERIVE_RVALUE] = "can not derive rvalue";
        t[RTE_MATH_TO_POINTER] = "can not cast math operands to pointers";
        t[RTE_UNSUPPORTED_OPERATOR] = "unsupported operator: %s";
        t[RTE_EXPRESSION] = "error in expression";
        t[RTE_CANNOT_ASSIGN] = "can not assign '%s' to '%s'";
        t[RTE_NOT_LVALUE] = "left hand is not lvalue";
        t[RTE_MEMBER_NEEDS_STRUCT] = "left '%s' of '.%s' must have struct";
        t[RTE_POINTER_NEEDS_STRUCT] = "left '%s' of '->%s' must point to struct";
        t[RTE_CANNOT_ACCESS_MEMBER] = "can not access a member '%s'";
        t[RTE_CANNOT_ADD_MEMBER] = "can not add member with name '%s'";
        t[RTE_CANNOT_RESOLVE_ARRAY] = "can not resolve an array: '%s'";
        t[RTE_FAILED_CALL] = "failed function call '%s'";
        t[RTE_ADDRESS_NEEDS_LVALUE] = "operator '&': C lvalue is expected, found '%s'";
        t[RTE_CANNOT_DEREFERENCE] = "operator '*': can not dereference type '%s'";
        t[RTE_CANNOT_CREATE_ARRAY] = "can not create an array '%s'";
        t[RTE_CANNOT_RETURN_ARRAY] = "can not return an array";
        t[RTE_INVALID_REFERENCE] = "invalid reference '%s'";
        t[RTE_CANNOT_CONVERT] = "cannot convert from '%s' to '%s'";
        t[RTE_NULL_POINTER] = "NULL pointer access '%s'";
        t[RTE_STRUCT_REDEFINITION] = "struct redefinition '%s'";
        t[RTE_TEXT] = "%s";
        t[RTE_OBJECT_DOES_NOT_DEFINE] = "Object '%s' does not define '%s'";
        t[RTE_POINTER_CALL_NO_RESULT] = "Function pointer call expects result, but returning function does not returns";
        t[RTE_NULL_POINTER_CALL] = "Invalid function pointer call (NULL)";
        t[RTE_POINTER_CALL_ARGUMENTS] = "Pointed function call expects %i arguments, %i provided";
        t[RTE_INVALID_CODE_INDEX] = "invalid code index %i";
        t[RTE_DIVISION_BY_ZERO] = "integer division by zero";
        t[RTE_DIVISION_OVERFLOW] = "integer division overflow";
        return t;
    }();
    return table;
}
} // namespace

const char* getRuntimeMessageText(int code)
{
    if (code < 0 || code > kLastCode)
        return nullptr;
    return messageTable()[code];
}

std::string formatRuntimeMessage(int code, const SExpMessageArg& first, const SExpMessageArg& second)
{
    const char* format = getRuntimeMessageText(code);
    std::string out;
    if (!format)
        return out;
    // One counter serves both kinds of conversion, so "%i arguments, %i provided" takes the first
    // number and then the second.
    const SExpMessageArg* args[2] = {&first, &second};
    int used = 0;
    for (const char* p = format; *p; ++p)
    {
        // A percent sign at the very end is copied as it stands. Without the test of p[1] the step
        // below would land on the terminator and the loop would run past it.
        if (*p != '%' || !p[1])
        {
            out += *p;
            continue;
        }
        ++p;
        // A conversion with another letter, or one after both arguments are used, matches no
        // branch and prints nothing.
        if (*p == '%')
            out += '%';
        else if (used < 2 && *p == 's')
        {
            // The argument counts as used even when its text is null, so the next conversion still
            // gets the second one.
            const char* text = args[used++]->m_szText;
            if (text)
                out += text;
        }
        else if (used < 2 && *p == 'i')
            out += std::to_string(args[used++]->m_iNumber);
        // Arguments are appended whole, so the text can overshoot here; the cut after the loop
        // brings it back to the limit.
        if (out.size() >= kMaxMessage)
            break;
    }
    if (out.size() > kMaxMessage)
        out.resize(kMaxMessage);
    return out;
}

std::string formatRuntimeLocationPrefix(const std::vector<std::string>& sourceFiles, int32_t location)
{
    if (location > 0)
    {
        const size_t file = static_cast<uint32_t>(location) >> 24;
        const int32_t line = location & 0xFFFFFF;
        const std::string& name = file < sourceFiles.size() ? sourceFiles[file] : std::string("??");
        return name + " (" + std::to_string(line) + "): ";
    }
    return (sourceFiles.empty() ? std::string() : sourceFiles.front()) + " (): ";
}

bool CExpRuntimeLog::addLine(const std::string& line)
{
    // The key alone decides and the texts are not compared, so lines with equal keys count as one.
    const uint32_t key = static_cast<uint32_t>(fnv1a64Hash(line));
    if (!m_reported.insert(key).second)
        return false;
    m_pending.push_back(line);
    return true;
}

int32_t CExpRuntimeLog::flush(bool truncate, std::string* text)
{
    const int32_t count = static_cast<int32_t>(m_pending.size());
    if (count == 0)
        return 0;
    // Gathered without the header, because the caller's text receives only the lines.
    std::string lines;
    for (const std::string& line : m_pending)
        lines += line + "\n";
    // Either way the log is rewritten beside itself and renamed over it.
    const bool written =
        truncate ? replaceFile(m_sLogPath, kHeader + lines) : replaceFileAppending(m_sLogPath, kHeader + lines);
    // A log that cannot be written loses its lines; the text gets none of them.
    if (written && text)
        *text += lines;
    // Both are cleared even after a failed write. A key left behind would make addLine refuse a
    // line that is no longer pending.
    m_pending.clear();
    m_reported.clear();
    return count;
}
