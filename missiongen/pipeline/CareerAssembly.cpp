// Career assembly: the real squadrons near the start of the player's route
// on the career date, up to three or two per squadron category on each
// side, written into the parameters as the career variables
// ("$by_<side>_<category>_squadron_<N>", "..._skin_<N>", "..._name_<N>",
// "..._ace_skin_<N>", "..._ace_name_<N>", "..._country_<N>" and forty
// further pilot names "..._name_<N>_01" .. "_40").
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/RandomDraw.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/AirfieldDatabase.h"
#include "missiongen/data/DefinitionLines.h"
#include "missiongen/data/SkinsCFGParser.h"
#include "missiongen/pipeline/MissionGenerator.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace MissionGeneratorSpace
{
namespace
{
constexpr const char* kDefaultCareerDate = "06.06.1918";
constexpr int32_t kNamesPerSlot = 40;

struct Category
{
    // Types must run from 1 without gaps, because assembleCareer finds a category by position, as
    // kCategories[type - 1], and does not compare this field.
    int32_t type;
    // Becomes part of the parameter names, so changing a spelling here renames the variables that
    // are written.
    const char* word;
    int32_t slots;
    // Used for the shortage log alone.
    const char* noun;
};

// The squadron types career assembly knows, in type order.
constexpr Category kCategories[] = {
    {1, "fighter", 3, "fighters"},
    {2, "bomber", 2, "bombers"},
    {3, "recon", 2, "recons"},
    {4, "transport", 2, "transports"},
    {5, "attack", 2, "attackers"},
    {6, "heavy_fighter", 2, "heavy fighters"},
    {7, "night_fighter", 2, "night fighters"},
    {8, "light_bomber", 2, "light bombers"},
    {9, "communication", 2, "communications"},
    {10, "frontline_spotter", 2, "frontline_spotters"},
    {11, "jet_fighter", 2, "jet_fighters"},
    {12, "jet_bomber", 2, "jet_bombers"},
    {13, "night_bomber", 2, "night_bombers"},
    {14, "night_lignt_bomber", 2, "night_lignt_bombers"},
};
constexpr size_t kCategoryCount = sizeof(kCategories) / sizeof(kCategories[0]);
// Index 0 is the side allied with the player; assembleCareer picks the index by that meaning.
constexpr const char* kSides[] = {"friendly", "enemy"};

// For side 0 and the first category this gives "$by_friendly_fighter_squadron_"; the slot number
// or a part such as "skin_" follows directly.
std::string categoryPrefix(size_t side, const Category& category)
{
    return std::string("$by_") + kSides[side] + "_" + category.word + "_squadron_";
}

// The texts carried from one squadron to the next.
struct WorkingTexts
{
    // These start values can reach the parameters: a category left empty is filled with whatever
    // texts are in hand, and those are the defaults if no squadron was ever picked.
    std::string planeConfig = "LuaScripts\\WorldObjects\\nieuport28.txt";
    std::string model = "Graphics\\Planes\\Nieuport28\\nieuport28.mgm";
    std::string skin = "nieuport28\\nieuport28_default.dds";
    std::string pilotName = "player plane name";
    std::string aceSkin = "nieuport28\\nieuport28_default.dds";
    std::string aceName = "Ace Name";
};
} // namespace

// Writes one squadron into a slot of its category. The counter starts at 1 and names the next free
// slot, so slots fill in the order of the calls; once it has passed the last slot, a newcomer must
// win a draw to replace an earlier squadron. Needs m_pParameters to be set, which assembleCareer
// checks.
void MissionGenerator::fillCareerSlot(int32_t& counter, int32_t slots, const std::string& prefix,
                                      const std::string& model, const std::string& skin, const std::string& pilotName,
                                      const std::string& aceSkin, const std::string& aceName, int32_t squadronId)
{
    const int32_t taken = counter;
    int32_t slot = taken;
    if (taken > slots)
    {
        // Past the slots a squadron replaces one at random, ever less often.
        const float draw = randomDraw();
        // With three slots the first squadron past them has a counter of 4 and a chance of 9 / 12
        // = 0.75; after one replacement the counter is 5 and the chance 9 / 20 = 0.45.
        const float keep = static_cast<float>(slots * slots) / static_cast<float>((taken - 1) * taken);
        if (!(keep > draw))
            return;
        // A draw of 0.5 on three slots gives 1 + 1 = 2. The minimum keeps a draw of exactly 1 from
        // naming slot 4.
        slot = std::min(slots, static_cast<int32_t>(randomDraw() * slots) + 1);
    }
    const std::string number = std::to_string(slot);
    m_pParameters->setQuotedProperty(prefix + number, model);
    m_pParameters->setQuotedProperty(prefix + "skin_" + number, skin);
    m_pParameters->setQuotedProperty(prefix + "name_" + number, pilotName);
    m_pParameters->setQuotedProperty(prefix + "ace_skin_" + number, aceSkin);
    m_pParameters->setQuotedProperty(prefix + "ace_name_" + number, aceName);
    // The thousands of a squadron id are its country: 102005 gives 102.
    m_pParameters->setQuotedProperty(prefix + "country_" + number, std::to_string(squadronId / 1000));
    // Reached only after a write, so a squadron turned away leaves the counter, and the next one's
    // chance, unchanged.
    ++counter;
}

// Works in three passes that depend on their order: candidates are spread over the slots, short
// categories are topped up, and then further pilot names are derived from the finished slots. Does
// nothing without parameters.
void MissionGenerator::assembleCareer(const std::string& databasePath, const std::string& aliveAces)
{
    if (!m_pParameters)
        return;
    PropertyNode& parameters = *m_pParameters;
    const std::string folder =
        parameters.hasProperty("$tvd") ? parameters.getString("$tvd") : std::string(kDefaultBaseFolder);
    AirfieldDatabase airfields;
    airfields.openDatabaseBinary(databasePath);

    std::string dateText = parameters.getString("$date");
    if (dateText.empty())
        dateText = kDefaultCareerDate;
    // The fields are cut by fixed position, so the date must be "DD.MM.YYYY": year from 6, month
    // from 3, day from 0.
    m_careerDate = {readIntAt(dateText, 6, 4), readIntAt(dateText, 3, 2), readIntAt(dateText, 0, 2)};

    // The order of this list matters, as earlier candidates take the free slots and later ones
    // have to win a draw.
    const std::vector<int32_t> candidates = airfields.squadronsByDistance(
        m_careerDate, static_cast<float>(parameters.getDouble("$route0_x")),
        static_cast<float>(parameters.getDouble("$route0_z")));
    const int32_t player = parameters.getInt("$playersquad");

    int32_t counters[2][kCategoryCount];
    // Counters start at 1, so a value of n means that n - 1 squadrons were placed.
    for (auto& side : counters)
        for (int32_t& counter : side)
            counter = 1;
    WorkingTexts working;

    SkinsCFGParser store;
    // Skins and pilot names go into the same store and have to be read before the first pick
    // below.
    readDefinitionFile(store, folder, kSkinsFile, &SkinsCFGParser::parseSkins);
    readDefinitionFile(store, folder, kPilotNamesFile, &SkinsCFGParser::parsePilotNames);

    for (int32_t squadron : candidates)
    {
        if (squadron == player)
            continue;
        // A squadron with no plane on the career date is passed over. The plane chosen here also
        // steers the skin picks that follow.
        if (!m_squadrons.pickPlaneForDate(squadron, m_careerDate, working.planeConfig, working.model, working.skin))
            continue;
        store.pickSkin(squadron, m_careerDate, working.planeConfig, working.skin, working.pilotName);
        // The ace starts as a copy of the ordinary pilot, so whatever pickAceSkin leaves alone
        // still belongs to this squadron and not to the one before.
        working.aceSkin = working.skin;
        working.aceName = working.pilotName;
        store.pickAceSkin(squadron, m_careerDate, working.planeConfig, aliveAces, working.aceSkin, working.aceName);
        // Without a country table every squadron counts as enemy.
        const size_t side = m_countries && m_countries->areAllies(player / 1000, squadron / 1000) ? 0 : 1;
        const int32_t type = getSquadronType(squadron);
        // Keeps the index type - 1 inside the table. The squadron gets no slot, but its texts stay
        // in hand and may later fill an empty category.
        if (type < 1 || type > static_cast<int32_t>(kCategoryCount))
            continue;
        const Category& category = kCategories[type - 1];
        fillCareerSlot(counters[side][type - 1], category.slots, categoryPrefix(side, category), working.model,
                       working.skin, working.pilotName, working.aceSkin, working.aceName, squadron);
    }

    bool shortage = false;
    // A counter not above the slot count means a free slot: with three slots, 3 stands for two
    // squadrons placed, 4 for a full category.
    for (size_t side = 0; side < 2; ++side)
        for (size_t i = 0; i < kCategoryCount; ++i)
            shortage = shortage || counters[side][i] <= kCategories[i].slots;
    if (shortage)
    {
        mgen_Log("[core]:error: cannot find enough squadrons for career variables!\n");
        // Lists all categories, the full ones too. The number counts replacements as well, so it
        // can be higher than the slots.
        for (size_t side = 0; side < 2; ++side)
            for (size_t i = 0; i < kCategoryCount; ++i)
                mgen_Log("found %d %s %s\n", counters[side][i] - 1, kSides[side], kCategories[i].noun);
        // Short categories repeat their first squadron, else the texts in hand.
        for (size_t side = 0; side < 2; ++side)
            for (size_t i = 0; i < kCategoryCount; ++i)
            {
                const int32_t taken = counters[side][i];
                if (taken > kCategories[i].slots)
                    continue;
                const std::string prefix = categoryPrefix(side, kCategories[i]);
                // Above 1 means slot 1 was filled and can be copied. An empty category keeps the
                // texts last loaded, which may come from the category handled before it.
                if (taken > 1)
                {
                    working.model = parameters.getString(prefix + "1");
                    working.skin = parameters.getString(prefix + "skin_1");
                    working.pilotName = parameters.getString(prefix + "name_1");
                }
                // Begins at the first free slot, so squadrons already placed are not overwritten.
                // The name is renewed before each write to give the repeated squadron a different
                // pilot.
                for (int32_t slot = taken; slot <= kCategories[i].slots; ++slot)
                {
                    store.renewPilotName(working.pilotName);
                    const std::string number = std::to_string(slot);
                    parameters.setQuotedProperty(prefix + number, working.model);
                    parameters.setQuotedProperty(prefix + "skin_" + number, working.skin);
                    parameters.setQuotedProperty(prefix + "name_" + number, working.pilotName);
                }
            }
    }

    // Forty further pilots per slot, each a fresh name of the slot's squadron.
    std::vector<std::pair<std::string, std::string>> names;
    // Gathered only now, when the top-up has given each slot a name. A side has 3 + 13 * 2 = 29
    // slots, both have 58, so the rounds below write 58 * 40 = 2320 names.
    for (size_t side = 0; side < 2; ++side)
        for (const Category& category : kCategories)
            for (int32_t slot = 1; slot <= category.slots; ++slot)
            {
                const std::string key = categoryPrefix(side, category) + "name_" + std::to_string(slot);
                names.emplace_back(key, parameters.getString(key));
            }
    for (int32_t i = 1; i <= kNamesPerSlot; ++i)
    {
        char suffix[8];
        std::snprintf(suffix, sizeof(suffix), "_%02d", i);
        for (const auto& [key, value] : names)
        {
            // Renews a copy, so each further name is derived from the slot's own pilot and not
            // from the name made in the round before.
            std::string name = value;
            store.renewPilotName(name);
            parameters.setQuotedProperty(key + suffix, name);
        }
    }
}
} // namespace MissionGeneratorSpace
