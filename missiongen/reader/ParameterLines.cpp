#include "missiongen/reader/ParameterLines.h"

#include <string>

namespace MissionGeneratorSpace
{
namespace
{
template <class Char>
bool isSkipped(Char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ':' || c == '=';
}

// Cuts the next word out of the line, in place. Answers the cursor for the
// next call, or null when the word is empty (the line ends).
template <class Char>
Char* cutWord(Char* cursor, std::basic_string<Char>& word, bool narrow, bool& marked)
{
    Char previous = 0; // the character before the current one, skipped ones included
    while (isSkipped(*cursor))
        previous = *cursor++;
    Char* const start = cursor;
    bool quoted = false;
    for (Char* p = start;; ++p)
    {
        const Char c = *p;
        if (c == 0)
        {
            word.assign(start, p);
            return word.empty() ? nullptr : p;
        }
        if (c == '"')
        {
            if (quoted)
            {
                // The closing quote ends the word; the character after it is
                // consumed as the word's end.
                Char* end = p + 1;
                word.assign(start, end);
                if (*end == 0)
                    return end;
                if (narrow && *end == ';')
                    marked = true;
                *end = 0;
                return end + 1;
            }
            quoted = true;
        }
        else if (!quoted)
        {
            bool ends = c == '\t' || c == '\n' || c == '\r' || c == ';' || c == '=';
            if (c == ' ')
                ends = !narrow || previous != ',';
            if (ends)
            {
                if (narrow && c == ';')
                    marked = true;
                *p = 0;
                word.assign(start, p);
                return word.empty() ? nullptr : p + 1;
            }
        }
        previous = c;
    }
}

template <class List, class Char>
std::unique_ptr<List> splitLine(Char* line, bool narrow, bool& marked)
{
    if (!line || line[0] == '#')
        return nullptr;
    auto list = std::make_unique<List>(KW_NONE);
    std::basic_string<Char> word;
    for (Char* cursor = line; cursor;)
    {
        cursor = cutWord(cursor, word, narrow, marked);
        if (cursor)
            list->pushLexem(word);
    }
    return list;
}
} // namespace

std::unique_ptr<LexemList> splitParameterLine(char* line)
{
    bool marked = false;
    std::unique_ptr<LexemList> list = splitLine<LexemList>(line, true, marked);
    if (list)
        list->endsStatement = marked;
    return list;
}

std::unique_ptr<WideLexemList> splitWideParameterLine(char16_t* line)
{
    bool marked = false;
    return splitLine<WideLexemList>(line, false, marked);
}
} // namespace MissionGeneratorSpace
