#pragma once
// Dates and times as templates and parameters write them: "06.06.1918"
// (day first) and "12:30:00". A date orders by its key,
// year * 366 + month * 31 + day.
#include <cstdint>
#include <string_view>

namespace MissionGeneratorSpace
{
struct TemplateDate
{
    uint8_t day = 0;
    uint8_t month = 0;
    uint16_t year = 0;
    uint32_t key = 0;
};

struct TemplateTime
{
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
};

// The ordering key of a date (on the stored widths).
uint32_t dateKey(uint16_t year, uint8_t month, uint8_t day);

// Needs a first and a last '.' at different places; the three numbers are
// read as leading decimal integers (0 without digits) and kept in the
// record's widths. False, and the record untouched, otherwise.
bool parseDate(std::string_view text, TemplateDate& date);
// The same with ':' into hours, minutes and seconds.
bool parseTime(std::string_view text, TemplateTime& time);
} // namespace MissionGeneratorSpace
