#pragma once
// The career reports of the mission library: what the career map shows of
// one day of a career (its icons), as a key/value text.
#include <string>

namespace MissionManagerSpace
{
class CCareerReportsManager
{
public:
    // The icons of the day's report on the map, with texts in the language;
    // empty when no report of that day and map is kept.
    static std::string getIconsData(const std::string& forDay, const std::string& map, const std::string& language);
};
} // namespace MissionManagerSpace
