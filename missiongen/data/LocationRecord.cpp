/*
 * Answers questions about one place from its fields: the name to show, its countries, and whether
 * a squadron is based there on a date.
 */
#include "missiongen/data/LocationRecord.h"

#include "platform/win/Rand.h"

namespace MissionGeneratorSpace
{
const char* LocationRecord::displayName() const
{
    return type == kGeneratedLocationType || type == 0 ? "[generated]" : name.c_str();
}

const uint16_t* LocationRecord::getCountries(uint32_t& count) const
{
    count = static_cast<uint32_t>(countries.size());
    return countries.empty() ? nullptr : countries.data();
}

uint16_t LocationRecord::randomCountry() const
{
    if (countries.empty())
        return 0;
    // The random generator is called only for two or more countries, so shorter lists do not
    // advance its sequence.
    if (countries.size() == 1)
        return countries.front();
    return countries[static_cast<size_t>(win::rand()) % countries.size()];
}

bool LocationRecord::hasSquadAt(int32_t squadron, const TemplateDate& date) const
{
    // Day 12, month 5, year 1943 gives 12 + 155 + 711138 = 711305. Squadron 101012 is compared as
    // parts 101 and 12.
    const uint32_t key = date.day + date.month * 31u + date.year * 366u;
    const uint32_t number = static_cast<uint32_t>(squadron);
    for (const SquadronEntry& entry : squadrons)
        if (entry.countryPart == number / 1000 && entry.numberPart == number % 1000 && entry.firstKey <= key &&
            key <= entry.lastKey)
            return true;
    return false;
}
} // namespace MissionGeneratorSpace
