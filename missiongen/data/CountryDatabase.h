#pragma once
// MissionGeneratorSpace::CountryDatabase: the countries of a theatre, their
// coalitions and the random choice of an enemy or a friend, read from the
// theatre's "countries.cfg":
//
//     Coalition
//     {
//         Name = Allies;
//         Mask = 1;
//         101 = Russia*;      id = name; a trailing '*' makes it selectable
//         102 = Britain;
//     }
//
// Every enemy picked during one generation comes from one coalition: the
// first pick remembers it until resetEnemyCoalition (start of a generation).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace MissionGeneratorSpace
{
struct Country
{
    std::string name;
    int32_t coalitionMask = 0;
    int32_t id = 0;
    uint8_t selectable = 0; // may be picked at random as an enemy
};

struct Coalition
{
    std::string name;
    int32_t mask = 0;
};

class CountryDatabase
{
public:
    // Reads the file; a missing or broken file leaves the database empty.
    explicit CountryDatabase(const std::string& path);

    // The coalition the enemy picks of this generation come from; -1: none yet.
    static int32_t rememberedEnemyCoalition();
    static void resetEnemyCoalition();

    // The first country in name order with that id, or null.
    const Country* findCountryById(int32_t id) const;
    // Empty when no country has the id.
    std::string getCountryName(int32_t id) const;
    // 0 when no country has the id.
    int32_t getCountryCoalition(int32_t id) const;
    // 0 when no country has the name.
    int32_t getCountryId(std::string_view name) const;
    // 0 when no coalition has the name.
    int32_t getCoalitionMask(std::string_view name) const;
    // Both ids known, with different (areEnemies) or equal (areAllies) masks.
    bool areEnemies(int32_t a, int32_t b) const;
    bool areAllies(int32_t a, int32_t b) const;
    // The id of a country of another coalition, or 0.
    int32_t randomEnemyCountry(int32_t id) const;
    // The id of a country of the same coalition (perhaps id itself), or 0.
    int32_t randomFriendlyCountry(int32_t id) const;

    const std::map<std::string, std::unique_ptr<Country>, std::less<>>& countries() const { return m_countries; }
    const std::map<std::string, std::unique_ptr<Coalition>, std::less<>>& coalitions() const { return m_coalitions; }

private:
    std::map<std::string, std::unique_ptr<Country>, std::less<>> m_countries;
    std::map<std::string, std::unique_ptr<Coalition>, std::less<>> m_coalitions;
};
} // namespace MissionGeneratorSpace
