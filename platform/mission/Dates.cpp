/*
 * Orders dates and splits text lines into words; the greater-than and range checks both rest on
 * operator<, so a change there alters them all.
 */
#include "platform/mission/Dates.h"

#include <tuple>

namespace LocationManagerSpace
{
bool operator==(const LDate& a, const LDate& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool operator<(const LDate& a, const LDate& b)
{
    // The first differing field decides: 5/12/31 precedes 6/1/1 on the year alone.
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

bool operator>(const LDate& a, const LDate& b)
{
    return b < a;
}

bool dateInRange(const LDate& start, const LDate& end, const LDate& date)
{
    return !(date < start) && !(date > end);
}
} // namespace LocationManagerSpace

namespace MissionManagerSpace::ParserUtils
{
void parseLineIntoWords(std::vector<std::string>& words, const char* line)
{
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const char* p = line;
    while (*p)
    {
        while (*p && separator(*p))
            ++p;
        const char* start = p;
        while (*p && !separator(*p))
            ++p;
        // Trailing separators leave an empty run at the terminator, which must not become a word.
        if (p > start)
            words.emplace_back(start, p);
    }
}
} // namespace MissionManagerSpace::ParserUtils
