#pragma once
// Dates and date periods of the mission library's location database, and the
// line splitter of its definition files.
#include <cstdint>
#include <string>
#include <vector>

namespace LocationManagerSpace
{
struct LDate
{
    LDate() = default;
    LDate(int32_t y, int32_t m, int32_t d) : year(y), month(m), day(d) {}
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

// Dates order by year, then month, then day.
bool operator==(const LDate& a, const LDate& b);
bool operator<(const LDate& a, const LDate& b);
bool operator>(const LDate& a, const LDate& b);

struct LDatePeriod
{
    LDatePeriod() = default;
    LDatePeriod(const LDate& s, const LDate& e) : start(s), end(e) {}
    LDate start;
    LDate end;
};

// True when date lies from start to end, both included.
bool dateInRange(const LDate& start, const LDate& end, const LDate& date);

// An ordered list of periods; appendPeriod keeps every period it is given.
class LPeriodList
{
public:
    void appendPeriod(const LDatePeriod& period) { m_periods.push_back(period); }
    const std::vector<LDatePeriod>& periods() const { return m_periods; }

private:
    std::vector<LDatePeriod> m_periods;
};
} // namespace LocationManagerSpace

namespace MissionManagerSpace
{
namespace ParserUtils
{
// Appends the words of one line to words: a word is a run of characters
// other than space, tab, carriage return and line feed.
void parseLineIntoWords(std::vector<std::string>& words, const char* line);
} // namespace ParserUtils
} // namespace MissionManagerSpace
