/*
 * Turns compile message codes and their arguments into text and gathers the resulting lines until
 * they are written to a log. Reporting builds the position prefix, lets the diagnostics object
 * fill the placeholders, and keeps a line only the first time it appears in a batch. Flushing
 * hands the kept lines to the log and to an optional output string, then starts a new batch. Token
 * texts have to be registered before a message that needs them is formatted.
 */
#include "script/CompileMessages.h"

#include "script/Preprocessor.h"
#include "script/Tokens.h"
#include "script/TypesHash.h"

#include "platform/common/CodeNames.h"
#include "platform/common/FileReplace.h"
#include "platform/win/DebugOutput.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// The texts are the system's own, misspellings included: logs and tools
// compare them.
const SCodeName COMPILE_MESSAGES[] = {
    {CM_CHAR_EXPECTED, "'%c' is expected"},
    {CM_CHAR_EXPECTED_FOUND, "'%c' is expected, found '%t'"},
    {CM_CHAR_EXPECTED_BEFORE, "'%c' expected before '%c'"},
    {CM_UNMATCHED_PARENTHESES, "unmatched () braces"},
    {CM_UNMATCHED_BRACKETS, "unmatched [] braces"},
    {CM_MEMBER_NOT_FOUND, "member not found '%s'"},
    {CM_IDENTIFIER_NOT_FOUND, "identifier not found '%s'"},
    {CM_UNDEFINED_IDENTIFIER, "undefined identifier '%s'"},
    {CM_MISSING_CHAR, "missing '%c'"},
    {CM_UNEXPECTED_CHAR, "unexpected '%c'"},
    {CM_UNEXPECTED_TOKEN, "unexpected '%t'"},
    {CM_UNEXPECTED_TEXT, "unexpected '%s'"},
    {CM_SYNTAX_ERROR_TOKEN, "syntax error '%t'"},
    {CM_SYNTAX_ERROR_TEXT, "syntax error '%s'"},
    {CM_INCORRECT_OPERATOR_USAGE, "incorrect operator usage '%s'"},
    {CM_UNEXPECTED_END_OF_FILE, "unexpected end of file"},
    {CM_END_OF_FILE_IN_COMMENT, "unexpected end of file found in comment"},
    {CM_ELSE_WITHOUT_IF, "else without if"},
    {CM_INVALID_ARRAY_DEFINITION, "invalid array definition"},
    {CM_NESTED_FUNCTIONS, "nested functions are not alloweded"},
    {CM_NESTED_STRUCTURES, "nested structures are not alloweded"},
    {CM_NESTED_EXTERN, "nested extern identifiers are not alloweded '%s'"},
    {CM_DUPLICATE_ARGUMENT, "duplicate argument '%s'"},
    {CM_REDEFINITION, "redefinition of '%s'"},
    {CM_FUNCTION_ID_EXPECTED, "function id is expected, '%t' found"},
    {CM_STRING_BUFFER_LIMIT, "internal string buffer limit reached while storing '%s'"},
    {CM_INVALID_CHARACTERS, "invalid characters found"},
    {CM_BAD_NUMBER_SUFFIX, "bad suffix on number '%c'"},
    {CM_VOID_FUNCTION_RETURNS_VALUE, "'void' function returning a value"},
    {CM_FUNCTION_MUST_RETURN_VALUE, "function must return a value"},
    {CM_NOT_ALL_PATHS_RETURN, "'%s': not all control paths return a value"},
    {CM_ILLEGAL_BREAK, "illegal break"},
    {CM_ILLEGAL_CONTINUE, "illegal continue"},
    {CM_ILLEGAL_OPERATOR_USAGE, "'%s': illegal operator usage: %s"},
    {CM_NOT_LVALUE, "%s is not lvalue"},
    {CM_WRONG_ARGUMENT_COUNT, "'%s': function does not take %i arguments"},
    {CM_VOID_CONDITION, "conditional expression of type 'void' is illegal"},
    {CM_NEWLINE_IN_CONSTANT, "newline in constant"},
    {CM_EMPTY_CHARACTER_CONSTANT, "empty character constant"},
    {CM_CANNOT_CREATE_ARRAY, "can not create an array '%s'"},
    {CM_CONST_VALUE_EXPECTED, "const value is expected"},
    {CM_NOT_INTEGRAL, "expression is not integral"},
    {CM_INVALID_ARRAY_SUBSCRIPT, "invalid array subscript"},
    {CM_ILLEGAL_CASE, "illegal case"},
    {CM_CASE_VALUE_USED, "case value '%i' already used"},
    {CM_ILLEGAL_DEFAULT, "illegal default"},
    {CM_MORE_THAN_ONE_DEFAULT, "more than one default"},
    {CM_DIRECTIVE_NOT_FIRST, "preprocessor command must start as first nonwhite space"},
    {CM_INVALID_DIRECTIVE, "invalid preprocessor command '%s'"},
    {CM_FILENAME_EXPECTED, "expected a filename"},
    {CM_MACRO_IDENTIFIER_EXPECTED, "macro identifier expected"},
    {CM_MACRO_ARGUMENT_COUNT, "macro '%s' does not take %i arguments"},
    {CM_DIRECTIVE_IN_MACRO, "preprocessor directive in macro"},
    {CM_FILE_NOT_FOUND, "file not found: '%s'"},
    {CM_CANNOT_SAVE, "can not save: '%s'"},
    {CM_DUPLICATE_FILE_NAME, "duplicate file name: '%s'"},
    {CM_MISSING_DEFAULT_PARAMETER, "'%s': missing default parameter for argument %i"},
    {CM_LINE_TOO_LONG, "line too long: more than %i characters"},
    {CM_INCLUDE_TOO_DEEP, "includes nested too deeply: more than %i levels"},
    {CM_TOO_MANY_FILES, "too many source files: more than %i"},
    {CM_EXPANSION_TOO_LONG, "macro expansion too long: more than %i characters"},
    {CM_EXPRESSION_TOO_COMPLEX, "expression too complex"},
    {CM_JUMP_TOO_FAR, "code block too long for a jump"},
};

void appendNumber(std::string& out, int64_t number)
{
    out += std::to_string(number);
}

// What an argument prints as under a placeholder letter.
void appendArgument(std::string& out, char placeholder, const SMessageArg& arg, CExpDiagnostics& diagnostics)
{
    // The kind of the argument decides first and the placeholder letter second, so a mismatch
    // still prints something: a number under %s comes out in decimal, and a text under %i is
    // printed whole.
    switch (arg.m_eKind)
    {
    case SMessageArg::MA_NONE:
        return;
    case SMessageArg::MA_NUMBER:
        if (placeholder == 'c')
        {
            // A zero character would end the text; it prints as nothing.
            if (char(arg.m_iNumber) != 0)
                out.push_back(char(arg.m_iNumber));
        }
        else
            appendNumber(out, arg.m_iNumber);
        return;
    case SMessageArg::MA_TEXT:
        // Under %s the text ends before its first '@', so "foo@2" prints as "foo". Without an '@',
        // find gives npos and substr keeps the whole text.
        if (placeholder == 's')
            out.append(arg.m_sText.substr(0, arg.m_sText.find('@')));
        else if (placeholder == 'c')
        {
            // front() must not be called on an empty string, so an empty text prints nothing under
            // %c.
            if (!arg.m_sText.empty())
                out.push_back(arg.m_sText.front());
        }
        else
            out.append(arg.m_sText);
        return;
    case SMessageArg::MA_TOKEN:
    {
        const STokenRecord* token = arg.m_pToken;
        if (!token)
            return;
        // Tokens in the constant range print the text registered for their kind even when they
        // carry text of their own; other kinds use it only when their own text is null.
        if (!token->m_pText || (token->m_iKind >= ETN_CONST_FIRST && token->m_iKind <= ETN_CONST_LAST))
            out.append(diagnostics.tokenText(token->m_iKind));
        else
            out.append(token->m_pText);
        return;
    }
    }
}
} // namespace

const char* compileMessageText(int32_t code)
{
    // An unknown code gives null, which format turns into an empty message.
    return nameOfCode(COMPILE_MESSAGES, code, nullptr);
}

// ----------------------------------------------------------------- formatter

std::string CExpDiagnostics::format(int32_t code, const SMessageArg& first, const SMessageArg& second)
{
    // Placeholders take the arguments in order. CM_WRONG_ARGUMENT_COUNT with the text "foo" and
    // the number 3 gives "'foo': function does not take 3 arguments".
    std::string out;
    const char* text = compileMessageText(code);
    if (!text)
        return out;
    int placeholder = 0;
    for (const char* p = text; *p; ++p)
    {
        // A '%' at the very end of the text is copied as it stands; treating it as a placeholder
        // would step onto the terminator and let the loop run past it.
        if (*p != '%' || p[1] == 0)
        {
            out.push_back(*p);
            continue;
        }
        ++p;
        // "%%" prints one percent sign and uses up no argument.
        if (*p == '%')
        {
            out.push_back('%');
            continue;
        }
        // Only two arguments exist, so a third placeholder would print nothing.
        if (placeholder < 2)
            appendArgument(out, *p, placeholder == 0 ? first : second, *this);
        ++placeholder;
    }
    if (out.size() > MAX_MESSAGE)
        out.resize(MAX_MESSAGE);
    return out;
}

void CExpDiagnostics::registerTokenText(int32_t id, std::string_view text)
{
    // emplace does not overwrite, so the first text registered for an id stays.
    m_TokenTexts.emplace(id, std::string(text));
}

const std::string& CExpDiagnostics::tokenText(int32_t id)
{
    // Looking up an unregistered id inserts an empty text for it. That is why this method is not
    // const, and a later registerTokenText for that id then has no effect.
    return m_TokenTexts[id];
}

// ------------------------------------------------------------------ reporter

CExpCompileReporter::CExpCompileReporter(std::string logFileName) : m_sLogFileName(std::move(logFileName))
{
    // An empty name is replaced here, so the log methods need no check of their own.
    if (m_sLogFileName.empty())
        m_sLogFileName = "exp.log";
}

std::string CExpCompileReporter::positionFileName(int32_t position) const
{
    const uint32_t index = positionFileIndex(position);
    if (m_pPreprocessor && index < m_pPreprocessor->includeList().size())
        return CPreprocessor::includeDisplayName(m_pPreprocessor->includeList()[index]);
    return "??";
}

void CExpCompileReporter::reportError(int32_t position, int32_t code, const SMessageArg& first,
                                      const SMessageArg& second)
{
    // While reporting is off, errors are neither counted nor kept.
    if (!m_bReporting)
        return;
    std::string line;
    // A negative position means there is no source location, so the line starts with the message
    // itself.
    if (position >= 0)
        line = positionFileName(position) + " (" + std::to_string(positionLine(position)) + "): ";
    line += m_Diagnostics.format(code, first, second);
    // The cut comes before the duplicate check, so lines that differ only beyond MAX_LINE count as
    // the same.
    if (line.size() > MAX_LINE)
        line.resize(MAX_LINE);

    // Repeats are counted too: one line reported three times raises the count by 3 but is kept
    // once.
    ++m_iErrorCount;
    if (!m_Reported.insert(fnv1a64Hash(line)).second)
        return;
    m_Kept.push_back(line);
    OutputDebugStringA((line + "\n").c_str());
}

void CExpCompileReporter::reportErrorHere(int32_t code, const SMessageArg& first, const SMessageArg& second)
{
    reportError(m_iLocation, code, first, second);
}

int32_t CExpCompileReporter::flushErrors(std::string* output)
{
    // With nothing kept, both the output string and the log stay as they were.
    if (m_Kept.empty())
        return 0;
    if (output)
        output->clear();
    std::string lines;
    for (const std::string& line : m_Kept)
    {
        lines += line;
        lines += '\n';
    }
    // The log is rewritten beside itself and renamed: never seen cut short.
    replaceFileAppending(m_sLogFileName, lines);
    if (output)
        *output += lines;
    // This is the number of distinct lines in the batch, which can be lower than m_iErrorCount;
    // that counter is not reset here.
    const int32_t count = int32_t(m_Kept.size());
    m_Kept.clear();
    // Clearing the hashes along with the lines lets an error seen in this batch be reported again
    // in the next.
    m_Reported.clear();
    return count;
}

void CExpCompileReporter::clearLog()
{
    // Replacing the content with an empty string leaves an empty log instead of removing the file.
    replaceFile(m_sLogFileName, std::string());
}

void CExpCompileReporter::appendLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring call below uses up args, so the second pass needs its own copy, made before
    // that call.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A format error gives a negative length, which becomes an empty text.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size passed is one more than the text because vsnprintf also writes a terminator; it
    // lands on the string's own closing zero. A length of 5 passes 6.
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    replaceFileAppending(m_sLogFileName, text);
}
