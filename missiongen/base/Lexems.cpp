/*
 * Cuts a writable line into lexems, overwriting terminators with NUL as it goes. parseLexems calls
 * nextLexem with the cursor of the call before until it answers null, and collects copies, so the
 * list does not depend on the line buffer afterwards. The buffer stays changed even when no list
 * is returned.
 */
#include "missiongen/base/Lexems.h"

namespace MissionGeneratorSpace
{
char* nextLexem(char* cursor, std::string& lexem, bool listMode, bool& endsStatement)
{
    if (!cursor)
        return nullptr;
    while (isBlank(*cursor))
        ++cursor;
    char* const start = cursor;

    enum class End
    {
        Text,  // the end of the line
        Space, // a space outside parentheses, keyword mode
        Other, // a comma, tab, CR, LF or ";"
    };
    End end = End::Text;
    bool inQuotes = false;
    int depth = 0;
    bool inBrackets = false;
    char* p = start;
    for (; *p; ++p)
    {
        const char c = *p;
        if (c == '"')
        {
            // The quote itself stays in the lexem; only the state flips.
            inQuotes = !inQuotes;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (c == '[')
            inBrackets = true;
        else if (c == ']')
            inBrackets = false;

        if (c == ' ')
        {
            // In keyword mode "set(a, b)" stays one lexem, because its space lies at depth 1.
            if (depth == 0 && !listMode)
            {
                end = End::Space;
                break;
            }
        }
        else if (c == ',')
        {
            if (listMode && !inBrackets && !inQuotes)
            {
                end = End::Other;
                break;
            }
        }
        else if ((c == '\t' || c == '\n' || c == '\r' || c == ';') && !inQuotes)
        {
            // Only ever set, never cleared here, so the caller starts it at false. A ";" with no
            // lexem before it counts too.
            if (c == ';')
                endsStatement = true;
            end = End::Other;
            break;
        }
    }

    char* lexemEnd = p;
    char* next = p;
    if (end == End::Space)
    {
        // The space and the spaces of the lexem right before it become NUL;
        // the cursor stays on the NUL, so the next call ends the line.
        while (lexemEnd > start && lexemEnd[-1] == ' ')
            --lexemEnd;
        for (char* q = lexemEnd; q <= p; ++q)
            *q = '\0';
    }
    else if (end == End::Other)
    {
        *p = '\0';
        // Steps past the terminator. In list mode "12, 14" gives "12", then "14" once the leading
        // blank is skipped.
        next = p + 1;
    }
    // Two commas in a row stop the cutting: "a,,b" yields only "a".
    if (lexemEnd == start)
        return nullptr;
    lexem.assign(start, lexemEnd);
    return next;
}

std::unique_ptr<LexemList> parseLexems(char* line, bool listMode, bool plain)
{
    bool endsStatement = false;
    std::string first;
    char* cursor = nextLexem(line, first, listMode, endsStatement);

    std::unique_ptr<LexemList> list;
    if (plain)
    {
        list = std::make_unique<LexemList>(KW_NONE);
        if (cursor)
            list->pushLexem(first);
    }
    else
    {
        // An empty line is looked up as empty text, finds code 0 and so gives null, like an
        // unknown word.
        int32_t keyword = findKeyword(cursor ? std::string_view(first) : std::string_view());
        if (keyword == KW_NONE)
            return nullptr;
        list = std::make_unique<LexemList>(keyword);
    }
    while (cursor)
    {
        std::string lexem;
        cursor = nextLexem(cursor, lexem, listMode, endsStatement);
        if (cursor)
            list->pushLexem(lexem);
    }
    list->endsStatement = endsStatement;
    return list;
}
} // namespace MissionGeneratorSpace
