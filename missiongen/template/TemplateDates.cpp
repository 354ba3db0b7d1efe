/*
 * Turns separated text into three integers for dates and times; both parsers share one splitter
 * and write to the caller's record only after it succeeds.
 */
#include "missiongen/template/TemplateDates.h"

#include "missiongen/base/TextNumbers.h"

#include <string>

namespace MissionGeneratorSpace
{
namespace
{
// The three leading integers around the first and the last separator.
bool readThree(std::string_view text, char separator, int32_t values[3])
{
    const size_t first = text.find(separator);
    const size_t last = text.rfind(separator);
    if (first == std::string_view::npos || first == last)
        return false;
    const std::string whole(text);
    values[0] = readInt(whole.c_str());
    values[1] = readInt(whole.c_str() + first + 1);
    values[2] = readInt(whole.c_str() + last + 1);
    return true;
}
} // namespace

uint32_t dateKey(uint16_t year, uint8_t month, uint8_t day)
{
    // 06.06.1918 gives 701988 + 186 + 6 = 702180.
    return uint32_t{year} * 366u + uint32_t{month} * 31u + uint32_t{day};
}

bool parseDate(std::string_view text, TemplateDate& date)
{
    int32_t values[3];
    if (!readThree(text, '.', values))
        return false;
    date.day = static_cast<uint8_t>(values[0]);
    date.month = static_cast<uint8_t>(values[1]);
    date.year = static_cast<uint16_t>(values[2]);
    // Built from the narrowed fields, so the key agrees with what the record holds.
    date.key = dateKey(date.year, date.month, date.day);
    return true;
}

bool parseTime(std::string_view text, TemplateTime& time)
{
    int32_t values[3];
    if (!readThree(text, ':', values))
        return false;
    time.hours = values[0];
    time.minutes = values[1];
    time.seconds = values[2];
    return true;
}
} // namespace MissionGeneratorSpace
