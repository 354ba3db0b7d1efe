// Line scanning, bracket checks, body splitting and the message table of the
// grammar readers.
#include "script/GrammarText.h"

#include "platform/core/Vararg.h"

namespace
{
// Message formats; every one is passed to the handler with the flag 1.
const char* const MESSAGE_FORMATS[] = {
    "Error: unmatched (): %s\n",
    "Error: unmatched []: %s\n",
    "Error: unmatched {}, %s\n",
    "Error: undefined rule name, %s\n",
    "Error: undefined rule/token name, %s\n",
    "Error: nothing to define, %s\n",
    "Error: = expected after '%c', %s\n",
    "Error: duplicate rule name, %s\n",
    "Error: duplicate token name, %s\n",
    "Error: line too long, %s\n",
    "Error: definition too large, %s\n",
    "Referenced rule '%s' not found",
};

// Replaces every occurrence of a two-character escape in s from `from` on.
// A replacement never creates an occurrence before itself, so the search
// goes on at the replaced character.
void replaceEscape(std::string& s, size_t from, char second, char byte)
{
    for (size_t pos = s.find('\\', from); pos != std::string::npos && pos + 1 < s.size();
         pos = s.find('\\', pos))
    {
        if (s[pos + 1] == second)
        {
            s.replace(pos, 2, 1, byte);
            // Four backslashes in a row thus shrink to a single one.
            if (byte == '\\')
                continue; // the new backslash may start the next escape
        }
        ++pos;
    }
}

// \x with up to two lowercase hexadecimal digits becomes that byte (\x alone
// gives 0). The byte may complete an escape with a backslash before it, so
// the search resumes one character back.
void replaceHexEscapes(std::string& s, size_t from)
{
    size_t pos = from;
    while ((pos = s.find("\\x", pos)) != std::string::npos)
    {
        int value = 0;
        size_t digits = 0;
        while (digits < 2 && pos + 2 + digits < s.size())
        {
            // Reading stops at two digits or at the first character that is none: \x41b gives 'A'
            // and b, \xg gives 0 and g.
            int d = hexDigitValue(s[pos + 2 + digits]);
            if (d < 0)
                break;
            value = value * 16 + d;
            ++digits;
        }
        s.replace(pos, 2 + digits, 1, char(value));
        // For example \x5cx41 first becomes \x41 and then 'A'. Each replacement shortens the text,
        // so the loop ends, and the step back never goes before `from`.
        pos = pos > from ? pos - 1 : from;
    }
}

void replaceEscapes(std::string& s, size_t from)
{
    // Each pass runs over the whole quoted part and sees what the earlier ones produced. The
    // backslash pass comes before the hexadecimal one, so \\x41 turns into \x41 and then into 'A'.
    replaceEscape(s, from, 'r', '\r');
    replaceEscape(s, from, 'n', '\n');
    replaceEscape(s, from, 't', '\t');
    replaceEscape(s, from, '\\', '\\');
    replaceHexEscapes(s, from);
}
} // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An end past the text is cut to its length, and a start at or past either end gives an empty
// part. Both strings are cut alike, which keeps the flags aligned with the characters.
SGrammarText SGrammarText::sub(size_t begin, size_t end) const
{
    SGrammarText part;
    if (begin < end && begin < chars.size())
    {
        part.chars = chars.substr(begin, end - begin);
        part.quoted = quoted.substr(begin, end - begin);
    }
    return part;
}

// The views point into text, which must outlive them. Empty lines in the middle are kept, but a
// final line feed adds no line: "a\n" gives one line, "a\n\nb" gives three.
std::vector<std::string_view> splitGrammarLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!last && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!last || !line.empty())
            lines.push_back(line);
        if (last)
            break;
        start = end + 1;
    }
    return lines;
}

bool isBlankGrammarLine(std::string_view line)
{
    // Only the very first character counts, so a ';' after a space does not make the line a
    // comment.
    if (!line.empty() && line.front() == ';')
        return true;
    for (char c : line)
    {
        if (static_cast<unsigned char>(c) > 32)
            return false;
    }
    return true;
}

// Characters and flags are appended in pairs so that both strings keep one length. A quote left
// open at the end keeps its characters as quoted, with their escapes unreplaced.
SGrammarText scanGrammarLine(std::string_view line)
{
    SGrammarText out;
    out.chars.reserve(line.size());
    out.quoted.reserve(line.size());
    char quote = 0;
    size_t quoteStart = 0;
    for (char c : line)
    {
        if (quote)
        {
            // A backslash does not protect the quote character. A quote of the same kind has to be
            // written as a \x escape, which is replaced only once the part is closed.
            if (c == quote)
            {
                replaceEscapes(out.chars, quoteStart);
                // Replacement can only shorten the part, and its flags are all 1, so cutting the
                // tail keeps the two strings in step.
                out.quoted.resize(out.chars.size());
                quote = 0;
            }
            else
            {
                out.chars.push_back(c);
                out.quoted.push_back(1);
            }
        }
        else if (c == '\'' || c == '"')
        {
            quote = c;
            quoteStart = out.chars.size();
        }
        else if (static_cast<unsigned char>(c) > 32)
        {
            out.chars.push_back(c);
            out.quoted.push_back(0);
        }
    }
    return out;
}

std::string grammarMessage(EGrammarMessage message, const std::string& text, char bracket)
{
    // The enum value is the index, so MESSAGE_FORMATS must keep the order of EGrammarMessage.
    const char* format = MESSAGE_FORMATS[message];
    if (message == GM_EQUALS_EXPECTED)
        return CVararg(format, bracket, text.c_str()).str();
    return CVararg(format, text.c_str()).str();
}

int checkGrammarBrackets(const SGrammarText& line)
{
    static const char PAIRS[3][2] = {{'(', ')'}, {'[', ']'}, {'{', '}'}};
    static const EGrammarMessage MESSAGES[3] = {GM_UNMATCHED_PARENTHESES, GM_UNMATCHED_BRACKETS,
                                                GM_UNMATCHED_BRACES};
    for (int pair = 0; pair < 3; ++pair)
    {
        long depth = 0;
        // A closing bracket without an opening one drives depth to -1 and stops the scan, so )( is
        // refused. Each pair is counted alone, so ([)] passes.
        for (size_t i = 0; i < line.size() && depth >= 0; ++i)
        {
            if (line.quoted[i])
                continue;
            if (line.chars[i] == PAIRS[pair][0])
                ++depth;
            else if (line.chars[i] == PAIRS[pair][1])
                --depth;
        }
        if (depth != 0)
            return MESSAGES[pair];
    }
    return -1;
}

size_t findClosingBracket(const SGrammarText& text, size_t open)
{
    const char opening = text.chars[open];
    // In ASCII ')' directly follows '(', while ']' and '}' are two codes after their openings. The
    // character at open must be an unquoted opening bracket, since the count starts with it.
    const char closing = opening == '(' ? ')' : char(opening + 2);
    long depth = 0;
    for (size_t i = open; i < text.size(); ++i)
    {
        if (text.quoted[i])
            continue;
        if (text.chars[i] == opening)
            ++depth;
        else if (text.chars[i] == closing && --depth == 0)
            return i;
    }
    return text.size();
}

// In (a=b)=c a search for '=' from 0 skips the one at 2 and returns 5.
size_t findOutsideParentheses(const SGrammarText& text, size_t from, char wanted)
{
    long parentheses = 0;
    for (size_t i = from; i < text.size(); ++i)
    {
        if (text.quoted[i])
            continue;
        const char c = text.chars[i];
        if (c == '(')
            ++parentheses;
        else if (c == ')')
            --parentheses;
        else if (c == wanted && parentheses == 0)
            return i;
    }
    return text.size();
}

// Each round reads an element, its mark and a '|' in that order: a+|[bc]* gives the character at 0
// with REP_ONE_OR_MORE and alternative set, then a list from 4 to 6 with REP_ZERO_OR_MORE.
std::vector<SBodyItem> splitGrammarBody(const SGrammarText& body, char specialMark)
{
    std::vector<SBodyItem> items;
    size_t i = 0;
    while (i < body.size())
    {
        SBodyItem item{SBodyItem::ITEM_CHAR, i, i + 1, REP_ONCE, false};
        const char c = body.chars[i];
        if (!body.quoted[i] && (c == '(' || c == '[' || c == '{'))
        {
            size_t close = findClosingBracket(body, i);
            item.kind = c == '(' ? SBodyItem::ITEM_GROUP : c == '[' ? SBodyItem::ITEM_LIST : SBodyItem::ITEM_REFERENCE;
            item.begin = i + 1;
            item.end = close;
            // Without a closing bracket the item reaches to the end of the body and the loop
            // stops.
            i = close < body.size() ? close + 1 : close;
        }
        else
        {
            ++i;
        }
        // One mark at most is taken per element; in a+* the '*' becomes a character element of its
        // own.
        if (i < body.size() && !body.quoted[i])
        {
            switch (body.chars[i])
            {
            case '?': item.repetition = REP_OPTIONAL; ++i; break;
            case '*': item.repetition = REP_ZERO_OR_MORE; ++i; break;
            case '+': item.repetition = REP_ONE_OR_MORE; ++i; break;
            default:
                if (body.chars[i] == specialMark)
                {
                    item.repetition = REP_SPECIAL;
                    ++i;
                }
                break;
            }
        }
        if (body.isUnquoted(i, '|'))
        {
            item.alternative = true;
            ++i;
        }
        items.push_back(item);
    }
    return items;
}
