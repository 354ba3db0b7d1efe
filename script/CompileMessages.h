#pragma once
// Compile messages: the numbered table of texts, the formatter that fills
// their placeholders and the reporter that the preprocessor, the compiler
// and the compiled-unit cache raise them through. A reported line is
// "<last folder\file> (<line>): <message>" when it has a position, counted
// every time, kept once (by the 64-bit FNV-1a hash of its full text), echoed
// to the debugger output and later flushed into the script log.
#include "script/TokenList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CPreprocessor;

// The codes of the compile-message table. 6, 7, 25, 36 and 48 have texts but
// nothing raises them. 58 to 61 report the limits that keep bad input from
// overrunning the reader (line length, include nesting, files per compile,
// the size of an expanded line), 62 the size limits of one expression.
enum ECompileMessage : int32_t
{
    CM_CHAR_EXPECTED = 1,
    CM_CHAR_EXPECTED_FOUND = 2,
    CM_CHAR_EXPECTED_BEFORE = 3,
    CM_UNMATCHED_PARENTHESES = 4,
    CM_UNMATCHED_BRACKETS = 5,
    CM_MEMBER_NOT_FOUND = 6,
    CM_IDENTIFIER_NOT_FOUND = 7,
    CM_UNDEFINED_IDENTIFIER = 8,
    CM_MISSING_CHAR = 9,
    CM_UNEXPECTED_CHAR = 10,
    CM_UNEXPECTED_TOKEN = 11,
    CM_UNEXPECTED_TEXT = 12,
    CM_SYNTAX_ERROR_TOKEN = 13,
    CM_SYNTAX_ERROR_TEXT = 14,
    CM_INCORRECT_OPERATOR_USAGE = 15,
    CM_UNEXPECTED_END_OF_FILE = 16,
    CM_END_OF_FILE_IN_COMMENT = 17,
    CM_ELSE_WITHOUT_IF = 18,
    CM_INVALID_ARRAY_DEFINITION = 19,
    CM_NESTED_FUNCTIONS = 20,
    CM_NESTED_STRUCTURES = 21,
    CM_NESTED_EXTERN = 22,
    CM_DUPLICATE_ARGUMENT = 23,
    CM_REDEFINITION = 24,
    CM_FUNCTION_ID_EXPECTED = 25,
    CM_STRING_BUFFER_LIMIT = 26,
    CM_INVALID_CHARACTERS = 27,
    CM_BAD_NUMBER_SUFFIX = 28,
    CM_VOID_FUNCTION_RETURNS_VALUE = 29,
    CM_FUNCTION_MUST_RETURN_VALUE = 30,
    CM_NOT_ALL_PATHS_RETURN = 31,
    CM_ILLEGAL_BREAK = 32,
    CM_ILLEGAL_CONTINUE = 33,
    CM_ILLEGAL_OPERATOR_USAGE = 34,
    CM_NOT_LVALUE = 35,
    CM_WRONG_ARGUMENT_COUNT = 36,
    CM_VOID_CONDITION = 37,
    CM_NEWLINE_IN_CONSTANT = 38,
    CM_EMPTY_CHARACTER_CONSTANT = 39,
    CM_CANNOT_CREATE_ARRAY = 40,
    CM_CONST_VALUE_EXPECTED = 41,
    CM_NOT_INTEGRAL = 42,
    CM_INVALID_ARRAY_SUBSCRIPT = 43,
    CM_ILLEGAL_CASE = 44,
    CM_CASE_VALUE_USED = 45,
    CM_ILLEGAL_DEFAULT = 46,
    CM_MORE_THAN_ONE_DEFAULT = 47,
    CM_DIRECTIVE_NOT_FIRST = 48,
    CM_INVALID_DIRECTIVE = 49,
    CM_FILENAME_EXPECTED = 50,
    CM_MACRO_IDENTIFIER_EXPECTED = 51,
    CM_MACRO_ARGUMENT_COUNT = 52,
    CM_DIRECTIVE_IN_MACRO = 53,
    CM_FILE_NOT_FOUND = 54,
    CM_CANNOT_SAVE = 55,
    CM_DUPLICATE_FILE_NAME = 56,
    CM_MISSING_DEFAULT_PARAMETER = 57,
    CM_LINE_TOO_LONG = 58,
    CM_INCLUDE_TOO_DEEP = 59,
    CM_TOO_MANY_FILES = 60,
    CM_EXPANSION_TOO_LONG = 61,
    CM_EXPRESSION_TOO_COMPLEX = 62,
    CM_JUMP_TOO_FAR = 63,
};

// The format text of a code; null for a code the table does not hold.
const char* compileMessageText(int32_t code);

// One argument of a message: a number (for %c and %i), a text (%s) or a
// token record (%t). Texts and tokens are borrowed for the call only.
struct SMessageArg
{
    enum EKind : uint8_t
    {
        MA_NONE,
        MA_NUMBER,
        MA_TEXT,
        MA_TOKEN,
    };

    EKind m_eKind = MA_NONE;
    int64_t m_iNumber = 0;
    std::string_view m_sText;
    const STokenRecord* m_pToken = nullptr;

    SMessageArg() = default;
    SMessageArg(int32_t number) : m_eKind(MA_NUMBER), m_iNumber(number) {}
    SMessageArg(char c) : m_eKind(MA_NUMBER), m_iNumber(uint8_t(c)) {}
    SMessageArg(const char* text) : m_eKind(MA_TEXT), m_sText(text ? text : "") {}
    SMessageArg(std::string_view text) : m_eKind(MA_TEXT), m_sText(text) {}
    SMessageArg(const std::string& text) : m_eKind(MA_TEXT), m_sText(text) {}
    SMessageArg(const STokenRecord* token) : m_eKind(MA_TOKEN), m_pToken(token) {}
    SMessageArg(const STokenRecord& token) : m_eKind(MA_TOKEN), m_pToken(&token) {}
};

// The formatter. Owns the token-text map through which %t names tokens of
// kinds that keep no text, and every constant by its kind ("const char *",
// "const").
class CExpDiagnostics
{
public:
    // Longest formatted message, in characters.
    static constexpr size_t MAX_MESSAGE = 255;

    // The message of a code: the first two placeholders take the two
    // arguments in order (%c a character, %i a number, %s a text cut before
    // its first '@', %t a token). Empty for an unknown code.
    std::string format(int32_t code, const SMessageArg& first = {}, const SMessageArg& second = {});

    // Keeps the first text registered for an id.
    void registerTokenText(int32_t id, std::string_view text);
    // The registered text of an id; an id without one gets an empty entry.
    const std::string& tokenText(int32_t id);

private:
    std::unordered_map<int32_t, std::string> m_TokenTexts;
};

// The compile reporter: what the compiler base keeps of its messages.
class CExpCompileReporter
{
public:
    // Longest reported line (prefix and message), in characters.
    static constexpr size_t MAX_LINE = 2047;

    explicit CExpCompileReporter(std::string logFileName = "exp.log");
    virtual ~CExpCompileReporter() = default;

    CExpCompileReporter(const CExpCompileReporter&) = delete;
    CExpCompileReporter& operator=(const CExpCompileReporter&) = delete;

    // Reports a message at a position word (negative: no file-and-line
    // prefix). Does nothing while reporting is off.
    void reportError(int32_t position, int32_t code, const SMessageArg& first = {}, const SMessageArg& second = {});
    // The same at the current location.
    void reportErrorHere(int32_t code, const SMessageArg& first = {}, const SMessageArg& second = {});

    // Appends every kept line to the log ("%s\n" each; a log that cannot be
    // opened loses the line silently) and, when given, replaces `output` by
    // the lines, each with a line feed. Empties the kept lines and the set of
    // reported hashes; returns how many lines there were.
    int32_t flushErrors(std::string* output = nullptr);
    // Empties the log file.
    void clearLog();
    // Appends formatted text to the log file.
    void appendLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The file name a position word shows: the display name of its include
    // list entry, "??" when there is none.
    std::string positionFileName(int32_t position) const;

    int32_t errorCount() const { return m_iErrorCount; }
    void resetErrorCount() { m_iErrorCount = 0; }
    bool isReporting() const { return m_bReporting; }
    void setReporting(bool on) { m_bReporting = on; }
    int32_t location() const { return m_iLocation; }
    void setLocation(int32_t position) { m_iLocation = position; }
    const std::vector<std::string>& keptMessages() const { return m_Kept; }
    const std::string& logFileName() const { return m_sLogFileName; }
    void setLogFileName(std::string name) { m_sLogFileName = std::move(name); }
    CExpDiagnostics& diagnostics() { return m_Diagnostics; }

    // The preprocessor whose include list names the files of positions; set
    // by the preprocessor itself while it exists.
    void setPreprocessor(const CPreprocessor* preprocessor) { m_pPreprocessor = preprocessor; }
    const CPreprocessor* preprocessor() const { return m_pPreprocessor; }

private:
    CExpDiagnostics m_Diagnostics;
    const CPreprocessor* m_pPreprocessor = nullptr;
    bool m_bReporting = true;
    int32_t m_iErrorCount = 0;
    int32_t m_iLocation = 0;
    std::unordered_set<uint64_t> m_Reported;
    std::vector<std::string> m_Kept;
    std::string m_sLogFileName;
};
