// The configuration text syntax: parser, value readings and quoting rules.
// The parser walks the text once with an explicit block stack (no recursion),
// never reads past length, and stops at the first fault.
#include "platform/common/CfgParse.h"
#include "platform/core/LimitedInt.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace
{
constexpr int kEnd = -1;

bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isControl(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f;
}

// Characters that end an unquoted name, besides blanks, controls and comments.
bool isNameStop(unsigned char c)
{
    return c <= 0x20 || c == 0x7f || c == '=' || c == '{' || c == '}' || c == ',' || c == '"' || c == ';';
}

bool hasCommentStart(const std::string& s)
{
    return s.find("//") != std::string::npos || s.find("/*") != std::string::npos;
}

// Length of the leading decimal number of s: [+-]? (d+ (. d*)? | . d+) ([eE][+-]? d+)?.
// whole is cleared when it has a fraction or an exponent.
size_t scanNumber(const char* s, size_t n, bool& whole)
{
    size_t i = 0;
    whole = true;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < n && s[i] == '.')
    {
        size_t j = i + 1, fraction = 0;
        while (j < n && s[j] >= '0' && s[j] <= '9')
            ++j, ++fraction;
        if (digits + fraction > 0)
        {
            i = j;
            digits += fraction;
            whole = false;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t k = j;
        while (k < n && s[k] >= '0' && s[k] <= '9')
            ++k;
        if (k > j)
        {
            i = k;
            whole = false;
        }
    }
    return i;
}

// Fills I, F, B and Type from Text.
void readNumbers(SCFGValue& v, size_t textLength, bool quoted)
{
    const char* s = v.Text;
    size_t n = textLength;
    size_t lead = 0;
    while (lead < n && (s[lead] == ' ' || s[lead] == '\t'))
        ++lead;
    bool whole = true;
    size_t len = scanNumber(s + lead, n - lead, whole);
    v.I = 0;
    v.F = 0.0f;
    double d = 0.0;
    if (len > 0)
    {
        const char* first = s + lead;
        const char* last = first + len;
        bool negative = *first == '-';
        if (*first == '+')
            ++first; // from_chars takes no plus sign
        auto res = std::from_chars(first, last, d);
        if (res.ec == std::errc::result_out_of_range)
        {
            // Too large, or too small to tell from zero: which one the exponent says.
            const char* e = static_cast<const char*>(memchr(first, 'e', last - first));
            if (!e)
                e = static_cast<const char*>(memchr(first, 'E', last - first));
            bool tiny = e && e + 1 < last && e[1] == '-';
            d = tiny ? 0.0 : HUGE_VAL;
            if (negative)
                d = -d;
        }
        if (d > FLT_MAX)
            v.F = HUGE_VALF;
        else if (d < -FLT_MAX)
            v.F = -HUGE_VALF;
        else
            v.F = static_cast<float>(d);
        long long ll = 0;
        if (whole)
        {
            auto r = std::from_chars(first, last, ll);
            if (r.ec == std::errc::result_out_of_range)
                v.I = negative ? INT32_MIN : INT32_MAX;
            else
                v.I = ll > INT32_MAX ? INT32_MAX : ll < INT32_MIN ? INT32_MIN : static_cast<int>(ll);
        }
        else
        {
            v.I = core::limitedInt<int>(d);
        }
    }

    if (cfg::equalsNoCase(s, "true") || cfg::equalsNoCase(s, "yes") || cfg::equalsNoCase(s, "on"))
        v.B = true;
    else
        v.B = len > 0 && d != 0.0;

    if (quoted)
        v.Type = CFGVAL_QUOTED;
    else if (len > 0 && lead == 0 && len == n)
        v.Type = whole ? CFGVAL_INT : CFGVAL_FLOAT;
    else
        v.Type = CFGVAL_TEXT;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// A text that reads back as itself when written without quotes, as a value
// (commaAllowed false) or as a block title (commaAllowed true, '=' not).
bool plainText(const std::string& s, bool commaAllowed)
{
    if (s.empty() || isBlank(static_cast<unsigned char>(s.front())) || isBlank(static_cast<unsigned char>(s.back())))
        return false;
    for (unsigned char c : s)
    {
        if (isControl(c) || c == '\n' || c == '\r' || c == '"' || c == ';' || c == '{' || c == '}')
            return false;
        if (c == ',' && !commaAllowed)
            return false;
        if (c == '=' && commaAllowed)
            return false;
    }
    return !hasCommentStart(s);
}

struct SParseFault
{
    int line;
    std::string what;
};

struct SFrame
{
    CFGREADER* reader;
    int line;
};
} // namespace

// Walks one text. Positions are byte offsets into [m_p, m_p + m_n); peek()
// gives kEnd past the end, so a NUL byte is never mistaken for the end.
class CCfgParser
{
public:
    CCfgParser(const char* text, size_t length) : m_p(text), m_n(length) {}

    void parseAll(CFGREADER& root)
    {
        if (m_n >= 3 && static_cast<unsigned char>(m_p[0]) == 0xEF && static_cast<unsigned char>(m_p[1]) == 0xBB &&
            static_cast<unsigned char>(m_p[2]) == 0xBF)
            m_pos = 3;

        std::vector<SFrame> stack;
        CFGREADER* cur = &root;
        for (;;)
        {
            skipSpace(true);
            int c = peek();
            if (c == kEnd)
            {
                if (!stack.empty())
                    fail(stack.back().line, "unterminated block '" + std::string(cur->GetName()) + "'");
                return;
            }
            if (c == '}')
            {
                if (stack.empty())
                    fail(m_line, "stray '}'");
                cur = stack.back().reader;
                stack.pop_back();
                ++m_pos;
                continue;
            }
            if (c == '=' || c == '{' || c == ',')
                fail(m_line, std::string("unexpected '") + static_cast<char>(c) + "'");

            const int line = m_line;
            std::string name = readName();
            bool lineEnd = skipInline();
            c = peek();
            if (!lineEnd && c == '=')
            {
                ++m_pos;
                CFGVARIABLE* var = cur->appendVar(name.data(), name.size(), line);
                readValues(*var);
                continue;
            }

            std::string title;
            bool haveBrace = false;
            if (!lineEnd && c == '{')
            {
                ++m_pos;
                haveBrace = true;
            }
            else if (lineEnd || isStatementEnd(c))
            {
                // A lone name: a block when a brace opens on a following line,
                // else a variable without values.
                if (!(lineEnd || c == '\n' || c == kEnd) || !braceFollows())
                {
                    cur->appendVar(name.data(), name.size(), line);
                    continue;
                }
                haveBrace = true;
            }
            else
            {
                title = readTitle();
                lineEnd = skipInline();
                c = peek();
                if (!lineEnd && c == '{')
                {
                    ++m_pos;
                    haveBrace = true;
                }
                else if ((lineEnd || c == '\n' || c == kEnd) && braceFollows())
                {
                    haveBrace = true;
                }
                if (!haveBrace)
                    fail(line, "expected '=' or '{' after '" + name + "'");
            }

            if (stack.size() >= static_cast<size_t>(CFG_MAX_DEPTH))
                fail(line, "blocks nested deeper than " + std::to_string(CFG_MAX_DEPTH));
            stack.push_back({cur, line});
            cur = cur->appendBlock(std::move(name), std::move(title), line);
        }
    }

    // valueText as the right-hand side of an assignment; all of it must be used.
    void parseValuesOnly(CFGVARIABLE& var)
    {
        readValues(var);
        if (m_pos < m_n)
            fail(m_line, "unexpected text after the values");
    }

private:
    int peek(size_t ahead = 0) const
    {
        return m_pos + ahead < m_n ? static_cast<unsigned char>(m_p[m_pos + ahead]) : kEnd;
    }

    [[noreturn]] void fail(int line, const std::string& what) { throw SParseFault{line, what}; }

    // Rejects the byte at the position when it has no place in a text file:
    // NUL, control characters, and a carriage return that does not end a line.
    void checkHere() const
    {
        const int c = peek();
        if (c == 0)
            throw SParseFault{m_line, "NUL byte in text"};
        if (c != kEnd && (isControl(static_cast<unsigned char>(c)) || (c == '\r' && peek(1) != '\n')))
        {
            char buf[48];
            snprintf(buf, sizeof buf, "control character 0x%02X in text", c);
            throw SParseFault{m_line, buf};
        }
    }

    static bool isStatementEnd(int c) { return c == kEnd || c == '\n' || c == ';' || c == '}'; }

    bool atCommentStart() const { return peek() == '/' && (peek(1) == '/' || peek(1) == '*'); }

    // Skips one comment at the position; true when it crossed a line end.
    bool skipComment()
    {
        if (peek(1) == '/')
        {
            m_pos += 2;
            while (peek() != kEnd && peek() != '\n')
            {
                checkHere();
                ++m_pos;
            }
            return false;
        }
        const int start = m_line;
        bool crossed = false;
        m_pos += 2;
        for (;;)
        {
            int c = peek();
            if (c == kEnd)
                fail(start, "unterminated comment");
            if (c == '*' && peek(1) == '/')
            {
                m_pos += 2;
                return crossed;
            }
            checkHere();
            if (c == '\n')
            {
                ++m_line;
                crossed = true;
            }
            ++m_pos;
        }
    }

    // Blanks, comments and line ends (and ';' between statements when asked).
    void skipSpace(bool semicolons)
    {
        for (;;)
        {
            int c = peek();
            if (c == '\r')
                checkHere();
            if (isBlank(c) || (semicolons && c == ';'))
                ++m_pos;
            else if (c == '\n')
                ++m_pos, ++m_line;
            else if (atCommentStart())
                skipComment();
            else
                return;
        }
    }

    // Blanks and comments within a line; true when a block comment crossed a
    // line end, which ends the line like a line feed.
    bool skipInline()
    {
        for (;;)
        {
            int c = peek();
            if (c == '\r')
                checkHere();
            if (isBlank(c))
                ++m_pos;
            else if (atCommentStart())
            {
                if (skipComment())
                    return true;
            }
            else
                return false;
        }
    }

    // After a lone name or a title: consumes a '{' that follows on a later
    // line (past blank and comment lines) and says so; otherwise moves nothing.
    bool braceFollows()
    {
        const size_t pos = m_pos;
        const int line = m_line;
        skipSpace(false);
        if (peek() == '{')
        {
            ++m_pos;
            return true;
        }
        m_pos = pos;
        m_line = line;
        return false;
    }

    // "..." with "" for one quote; ends on its line.
    std::string readQuoted()
    {
        std::string text;
        ++m_pos;
        for (;;)
        {
            int c = peek();
            if (c == kEnd || c == '\n' || (c == '\r' && peek(1) == '\n'))
                fail(m_line, "unterminated string");
            if (c == '"')
            {
                if (peek(1) != '"')
                {
                    ++m_pos;
                    return text;
                }
                ++m_pos;
            }
            else
            {
                checkHere();
            }
            text += static_cast<char>(c);
            ++m_pos;
        }
    }

    std::string readName()
    {
        std::string name;
        if (peek() == '"')
        {
            name = readQuoted();
        }
        else
        {
            for (int c = peek(); c != kEnd && !isNameStop(static_cast<unsigned char>(c)) && !atCommentStart();
                 c = peek())
            {
                name += static_cast<char>(c);
                ++m_pos;
            }
            if (name.empty())
                checkHere(); // a control character where a name should start
        }
        if (name.size() >= static_cast<size_t>(CFG_MAX_NAME))
            fail(m_line, "name longer than " + std::to_string(CFG_MAX_NAME - 1) + " characters");
        return name;
    }

    // The text between a block's kind and its brace: one quoted text, or the
    // rest of the line trimmed.
    std::string readTitle()
    {
        if (peek() == '"')
            return readQuoted();
        std::string title;
        for (int c = peek(); c != kEnd && c != '\n' && c != '{' && c != '}' && c != ';' && !atCommentStart(); c = peek())
        {
            if (c == '=' || c == '"')
                fail(m_line, std::string("unexpected '") + static_cast<char>(c) + "'");
            checkHere();
            title += static_cast<char>(c);
            ++m_pos;
        }
        while (!title.empty() && isBlank(static_cast<unsigned char>(title.back())))
            title.pop_back();
        return title;
    }

    void addValue(CFGVARIABLE& var, const std::string& text, size_t srcStart, size_t srcEnd, bool isQuoted)
    {
        if (var.AllVals >= CFG_MAX_VALUES)
            fail(m_line, "more than " + std::to_string(CFG_MAX_VALUES) + " values for '" + var.Name + "'");
        var.apVal[static_cast<int>(var.AllVals)] =
            cfg::newValue(text.data(), text.size(), m_p + srcStart, srcEnd - srcStart, isQuoted);
        ++var.AllVals;
    }

    // Values after '=', up to the end of the statement.
    void readValues(CFGVARIABLE& var)
    {
        bool lineEnd = skipInline();
        if (lineEnd || isStatementEnd(peek()))
            return;
        for (;;)
        {
            int c = peek();
            if (c == ',' || isStatementEnd(c))
                fail(m_line, "empty value");
            const size_t start = m_pos;
            if (c == '"')
            {
                std::string text = readQuoted();
                const size_t end = m_pos;
                lineEnd = skipInline();
                c = peek();
                if (!lineEnd && c != ',' && !isStatementEnd(c))
                    fail(m_line, "text after closing quote");
                addValue(var, text, start, end, true);
            }
            else
            {
                for (; c != kEnd && c != ',' && c != '\n' && c != ';' && c != '}' && !atCommentStart(); c = peek())
                {
                    if (c == '"' || c == '{')
                        fail(m_line, std::string("unexpected '") + static_cast<char>(c) + "'");
                    checkHere();
                    ++m_pos;
                }
                size_t end = m_pos;
                while (end > start && isBlank(static_cast<unsigned char>(m_p[end - 1])))
                    --end;
                std::string text(m_p + start, end - start);
                addValue(var, text, start, end, false);
                lineEnd = skipInline();
                c = peek();
            }
            if (lineEnd || c != ',')
                return;
            ++m_pos;
            lineEnd = skipInline();
            if (lineEnd)
                fail(m_line, "empty value");
        }
    }

    const char* m_p;
    size_t m_n;
    size_t m_pos = 0;
    int m_line = 1;
};

namespace cfg
{
SCFGValue* newValue(const char* text, size_t textLength, const char* source, size_t sourceLength, bool isQuoted)
{
    // One block: the record, then Text and Source with their terminators.
    const size_t size = sizeof(SCFGValue) + textLength + 1 + sourceLength + 1;
    void* block = ::operator new(size);
    SCFGValue* v = new (block) SCFGValue{};
    char* texts = static_cast<char*>(block) + sizeof(SCFGValue);
    v->Text = texts;
    memcpy(v->Text, text, textLength);
    v->Text[textLength] = '\0';
    v->Source = texts + textLength + 1;
    memcpy(v->Source, source, sourceLength);
    v->Source[sourceLength] = '\0';
    readNumbers(*v, textLength, isQuoted);
    return v;
}

void freeValue(SCFGValue* value)
{
    if (value)
    {
        value->~SCFGValue();
        ::operator delete(value);
    }
}

bool equalsNoCase(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    for (; *a && *b; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b))
            return false;
    return *a == *b;
}

std::string writtenName(const std::string& name)
{
    // A name that begins like a byte order mark would lose it at the start of a file.
    bool plain = !name.empty() && !hasCommentStart(name) && name.rfind("\xEF\xBB\xBF", 0) != 0;
    for (unsigned char c : name)
        if (isNameStop(c))
            plain = false;
    return plain ? name : quoted(name);
}

std::string writtenValue(const std::string& text)
{
    return plainText(text, false) ? text : quoted(text);
}

std::string writtenTitle(const std::string& title)
{
    return plainText(title, true) ? title : quoted(title);
}

bool isWritableText(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (isControl(*p) || *p == '\n' || *p == '\r')
            return false;
    return true;
}

bool parseText(CFGREADER& reader, const char* text, size_t length, const std::string& sourceName,
               std::string& error, int& line)
{
    CCfgParser parser(text, length);
    try
    {
        parser.parseAll(reader);
        return true;
    }
    catch (const SParseFault& fault)
    {
        error = (sourceName.empty() ? std::string("<text>") : sourceName) + ":" + std::to_string(fault.line) + ": " +
                fault.what;
        line = fault.line;
        return false;
    }
}

bool parseValues(CFGVARIABLE& var, const char* valueText, std::string& error)
{
    CCfgParser parser(valueText, strlen(valueText));
    try
    {
        parser.parseValuesOnly(var);
        return true;
    }
    catch (const SParseFault& fault)
    {
        error = fault.what;
        var.clearValues();
        return false;
    }
}
} // namespace cfg
