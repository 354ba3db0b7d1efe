/*
 * Reads coalitions and their countries into two maps keyed by name, then answers lookups, enemy
 * and ally tests and random picks. Countries refer to their coalition by mask alone, and two
 * countries are on the same side when their masks are equal. Lookups by id walk the country map,
 * so name order decides between equal ids. The enemy picks also share one remembered coalition
 * mask, which outlives any single database.
 */
#include "missiongen/data/CountryDatabase.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/reader/ParameterReader.h"
#include "platform/win/Rand.h"

namespace MissionGeneratorSpace
{
namespace
{
// One value for the whole process: loading another database does not reset it, and
// randomEnemyCountry() changes it although it is const.
int32_t g_iEnemyCoalition = -1;
constexpr int kEnemyPasses = 25;
} // namespace

int32_t CountryDatabase::rememberedEnemyCoalition()
{
    return g_iEnemyCoalition;
}

void CountryDatabase::resetEnemyCoalition()
{
    g_iEnemyCoalition = -1;
}

CountryDatabase::CountryDatabase(const std::string& path)
{
    ParameterFile file;
    openParameterFile(file, path);
    std::unique_ptr<PropertyNode> tree = readParameterTree(file);
    file.reset();
    if (!tree)
    {
        mgen_Log("[countries]:error: failed to read country definition file '%s'\n", path.c_str());
        return;
    }
    for (const auto& group : tree->children())
    {
        if (group->name() != "Coalition")
        {
            mgen_Log("[countries]:warning: unexpected section '%s' in country configuration, ignoring\n",
                     group->name().c_str());
            continue;
        }
        if (!group->hasProperty("Name"))
        {
            mgen_Log("[countries]:warning: no name for coalition, ignoring\n");
            continue;
        }
        auto coalition = std::make_unique<Coalition>();
        coalition->name = group->getString("Name");
        coalition->mask = group->getInt("Mask");
        // Copied now because coalition is moved into the map before the countries are read.
        const int32_t mask = coalition->mask;
        mgen_Log("[countries]: processing coalition '%s'\n", coalition->name.c_str());
        // A later section with the same name replaces this coalition, while the countries already
        // read stay.
        m_coalitions[coalition->name] = std::move(coalition);
        for (const Property& property : group->properties())
        {
            if (property.name == "Name" || property.name == "Mask")
                continue;
            auto country = std::make_unique<Country>();
            // The property's name holds the id and its value the country's name.
            country->id = readInt(property.name.c_str());
            country->coalitionMask = mask;
            country->name = property.value;
            // "Russia*" becomes "Russia" and selectable; a lone "*" stays a name, so the name is
            // never cut down to nothing.
            if (country->name.size() >= 2 && country->name.back() == '*')
            {
                country->name.pop_back();
                country->selectable = 1;
            }
            // A name listed twice keeps its last entry, even when that is in another coalition.
            m_countries[country->name] = std::move(country);
        }
    }
}

const Country* CountryDatabase::findCountryById(int32_t id) const
{
    for (const auto& [name, country] : m_countries)
        if (country->id == id)
            return country.get();
    return nullptr;
}

std::string CountryDatabase::getCountryName(int32_t id) const
{
    const Country* country = findCountryById(id);
    return country ? country->name : std::string();
}

int32_t CountryDatabase::getCountryCoalition(int32_t id) const
{
    auto it = m_countries.find(getCountryName(id));
    return it == m_countries.end() ? 0 : it->second->coalitionMask;
}

int32_t CountryDatabase::getCountryId(std::string_view name) const
{
    auto it = m_countries.find(name);
    return it == m_countries.end() ? 0 : it->second->id;
}

int32_t CountryDatabase::getCoalitionMask(std::string_view name) const
{
    auto it = m_coalitions.find(name);
    return it == m_coalitions.end() ? 0 : it->second->mask;
}

// An unknown id makes both this and areAllies() false, so "not enemies" does not mean "allies". A
// known country is its own ally.
bool CountryDatabase::areEnemies(int32_t a, int32_t b) const
{
    const Country* first = findCountryById(a);
    const Country* second = findCountryById(b);
    return first && second && first->coalitionMask != second->coalitionMask;
}

bool CountryDatabase::areAllies(int32_t a, int32_t b) const
{
    const Country* first = findCountryById(a);
    const Country* second = findCountryById(b);
    return first && second && first->coalitionMask == second->coalitionMask;
}

int32_t CountryDatabase::randomEnemyCountry(int32_t id) const
{
    const Country* own = findCountryById(id);
    if (!own)
        return 0;
    const Country* fallback = nullptr;
    // Repeated because a candidate is taken with a chance of one half only. With a single
    // candidate, all 25 passes miss about once in 33 million calls.
    for (int pass = 0; pass < kEnemyPasses; ++pass)
    {
        for (const auto& [name, country] : m_countries)
        {
            if (country->coalitionMask == own->coalitionMask)
                continue;
            const bool fits = g_iEnemyCoalition == -1 || g_iEnemyCoalition == country->coalitionMask;
            fallback = fits ? country.get() : nullptr;
            // The order of the tests matters: a random number is drawn only for a selectable
            // country that fits, so a change to the list shifts the random numbers drawn
            // afterwards. Earlier names are favoured: of two candidates the first wins about two
            // times in three.
            if (country->selectable && fits && win::rand() % 4 < 2)
            {
                // Binds later picks to this coalition until resetEnemyCoalition() is called.
                g_iEnemyCoalition = country->coalitionMask;
                return country->id;
            }
        }
    }
    if (!fallback)
        return 0;
    if (g_iEnemyCoalition != -1)
        return fallback->id;
    return fallback->coalitionMask == -1 ? fallback->id : 0;
}

// Makes one pass in name order, taking each country of the coalition with a chance of one half,
// and falls back on the last one. Three countries thus get 1/2, 1/4 and 1/4. The own country takes
// part, so 0 comes back only for an unknown id; selectable plays no role.
int32_t CountryDatabase::randomFriendlyCountry(int32_t id) const
{
    const Country* own = findCountryById(id);
    if (!own)
        return 0;
    const Country* last = nullptr;
    for (const auto& [name, country] : m_countries)
    {
        if (country->coalitionMask != own->coalitionMask)
            continue;
        if (win::rand() % 4 < 2)
            return country->id;
        last = country.get();
    }
    return last ? last->id : 0;
}
} // namespace MissionGeneratorSpace
