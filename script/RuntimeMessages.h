#pragma once
// Run-time errors of the script machine: the one table of numbered message
// texts, the formatting of a report line ("file (line): message") and the
// collection of reported lines until they are written to the script log
// "exp.log" under "Runtime errors...\n". Each distinct line is kept once
// between two flushes.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

enum ERuntimeError : int
{
    RTE_IDENTIFIER_NOT_FOUND = 1,
    RTE_CANNOT_CREATE_IDENTIFIER = 2,
    RTE_STACK_OVERFLOW = 3,
    RTE_CANNOT_DERIVE_RVALUE = 4,
    RTE_MATH_TO_POINTER = 5,
    RTE_UNSUPPORTED_OPERATOR = 6,
    RTE_EXPRESSION = 7,
    RTE_CANNOT_ASSIGN = 8,
    RTE_NOT_LVALUE = 9,
    RTE_MEMBER_NEEDS_STRUCT = 10,
    RTE_POINTER_NEEDS_STRUCT = 11,
    RTE_CANNOT_ACCESS_MEMBER = 12,
    RTE_CANNOT_ADD_MEMBER = 13,
    RTE_CANNOT_RESOLVE_ARRAY = 14,
    RTE_FAILED_CALL = 15,
    RTE_ADDRESS_NEEDS_LVALUE = 16,
    RTE_CANNOT_DEREFERENCE = 17,
    RTE_CANNOT_CREATE_ARRAY = 18,
    RTE_CANNOT_RETURN_ARRAY = 19,
    RTE_INVALID_REFERENCE = 20,
    RTE_CANNOT_CONVERT = 21,
    RTE_NULL_POINTER = 22,
    RTE_STRUCT_REDEFINITION = 23,
    RTE_TEXT = 24,
    RTE_OBJECT_DOES_NOT_DEFINE = 25,
    RTE_POINTER_CALL_NO_RESULT = 26,
    RTE_NULL_POINTER_CALL = 27,
    RTE_POINTER_CALL_ARGUMENTS = 28,
    // Faults the machine refuses instead of running into them.
    RTE_INVALID_CODE_INDEX = 29,
    RTE_DIVISION_BY_ZERO = 30,
    RTE_DIVISION_OVERFLOW = 31,
};

// One argument of a message: a text for "%s", a number for "%i".
struct SExpMessageArg
{
    const char* m_szText = nullptr;
    int64_t m_iNumber = 0;

    SExpMessageArg() = default;
    SExpMessageArg(const char* text) : m_szText(text) {}
    SExpMessageArg(const std::string& text) : m_szText(text.c_str()) {}
    SExpMessageArg(int number) : m_iNumber(number) {}
    SExpMessageArg(int64_t number) : m_iNumber(number) {}
};

// The format text of a code, or null for a code the table does not hold.
// The table is built once, on first use.
const char* getRuntimeMessageText(int code);

// The code's text with its first two conversions filled from the two
// arguments ("%s" a text, a null text printing nothing; "%i" a number; "%%"
// a percent sign), cut to 255 characters. An unknown code gives the empty
// text.
std::string formatRuntimeMessage(int code, const SExpMessageArg& first = {}, const SExpMessageArg& second = {});

// The "%s (%i): " prefix of a report line. With a location above 0 the
// file is the one whose index is in bits 24-31 ("??" outside the list) and
// the line bits 0-23; otherwise the first file and an empty pair of
// parentheses. sourceFiles must not be empty.
std::string formatRuntimeLocationPrefix(const std::vector<std::string>& sourceFiles, int32_t location);

// The lines reported since the last flush and the keys (low 32 bits of the
// 64-bit FNV-1a hash of each line) that make a repeated line a no-op.
class CExpRuntimeLog
{
public:
    static constexpr const char* kDefaultLogPath = "exp.log";
    static constexpr const char* kHeader = "Runtime errors...\n";

    // True when the line is new: it is then pending until the next flush.
    bool addLine(const std::string& line);
    // Writes the header and every pending line followed by "\n" to the log
    // (replacing it as a whole when truncate is set, else appended), appends the lines to text when
    // given, and forgets lines and keys. Nothing pending: 0 and the file is
    // left alone. A log that cannot be opened loses the lines and leaves the
    // text unchanged. Answers the number of lines that were pending.
    int32_t flush(bool truncate, std::string* text);

    const std::vector<std::string>& getPending() const { return m_pending; }
    void setLogPath(std::string path) { m_sLogPath = std::move(path); }
    const std::string& getLogPath() const { return m_sLogPath; }

private:
    std::set<uint32_t> m_reported;
    std::vector<std::string> m_pending;
    std::string m_sLogPath = kDefaultLogPath;
};
