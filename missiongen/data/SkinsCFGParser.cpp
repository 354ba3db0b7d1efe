/*
 * Loads squadron skins and pilot names, then draws skins and names at random from them. The two
 * parse methods fill maps keyed by squadron id and by country number, and add to what is already
 * there. A skin query gathers the entries that fit the date and plane, and a weighted draw picks
 * one of them. The ordinary query then always goes on to build a pilot name, while the ace query
 * takes the name from the entry. Names can be built only from lists that parsePilotNames has
 * loaded beforehand.
 */
#include "missiongen/data/SkinsCFGParser.h"

#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/DefinitionLines.h"
#include "platform/common/VarValues.h"
#include "platform/win/Rand.h"

#include <cctype>

using namespace MissionGeneratorSpace;
using LocationManagerSpace::LDate;

namespace
{
constexpr size_t kPlaneConfigLimit = 255;

// Lower case with '\' as '/', at most 255 characters.
std::string planeKey(const std::string& config)
{
    // Both sides of a comparison pass through here, so configs that differ only after character
    // 255 count as equal. The unsigned char cast is needed because tolower is undefined for
    // negative values.
    std::string key = config.substr(0, kPlaneConfigLimit);
    for (char& c : key)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The rank digit of a draw: about 50, 30, 12, 5, 2 and 1 percent.
char rankDigit(int32_t draw)
{
    // The limits are cumulative and must stay ascending. A draw of 30000 passes 16384 and 26214
    // and stops at 30146, which gives '2'; 32439 and above falls through to '5'.
    const int32_t limits[] = {16384, 26214, 30146, 31784, 32439};
    for (int32_t rank = 0; rank < 5; ++rank)
        if (draw < limits[rank])
            return static_cast<char>('0' + rank);
    return '5';
}

// The entries the test accepts of the periods that hold the date, in the
// file's order.
template <class Accept>
std::vector<const SkinEntry*> entriesOn(const std::vector<SkinPeriod>& periods, const LDate& date, Accept accept)
{
    // The pointers lead into the period vectors themselves, so they hold only until more skins are
    // parsed for that squadron.
    std::vector<const SkinEntry*> found;
    for (const SkinPeriod& period : periods)
        if (LocationManagerSpace::dateInRange(period.period.start, period.period.end, date))
            for (const SkinEntry& entry : period.entries)
                if (accept(entry))
                    found.push_back(&entry);
    return found;
}

// The first entry whose running weight (its own and the earlier ones')
// reaches the drawn value; the only one when there is one.
const SkinEntry* pickWeighted(const std::vector<const SkinEntry*>& candidates, bool ace)
{
    if (candidates.empty())
        return nullptr;
    // Neither this exit nor the one for a total of zero uses up a random number, so the number of
    // candidates affects the draws that follow.
    if (candidates.size() == 1)
        return candidates.front();
    // The sum is 64 bits wide so that adding many 32-bit weights cannot overflow.
    int64_t total = 0;
    for (const SkinEntry* entry : candidates)
        total += entry->weight;
    if (total <= 0)
        return candidates.front(); // no weight at all: the first
    const int32_t draw = win::rand();
    // Ordinary skins take the first running weight at least the draw modulo
    // the total; ace skins the first above the draw scaled onto the total.
    const int64_t wanted = ace ? static_cast<int64_t>(draw / 32768.0 * static_cast<double>(total)) : draw % total;
    // For aces with weights 3 and 1, a draw of 24576 scales to 24576 / 32768 * 4 = 3. The first
    // running weight, 3, is not above it, so the second entry, at 4, is taken.
    int64_t running = 0;
    for (const SkinEntry* entry : candidates)
    {
        running += entry->weight;
        if (ace ? running > wanted : running >= wanted)
            return entry;
    }
    return candidates.back();
}
} // namespace

void SkinsCFGParser::parseSkins(CPackageFile* file)
{
    // An earlier file may have ended inside a section, so the state starts over, while the skins
    // already read stay.
    m_iState = 0;
    if (!file)
        return;
    forEachDefinitionLine(*file, [this](const std::vector<std::string>& words) { readSkinLine(words); });
}

SkinEntry* SkinsCFGParser::lastEntry()
{
    // Returns the entry that the lines of a skin section fill, or null when the squadron has no
    // period yet or its last period has no entry.
    std::vector<SkinPeriod>& periods = m_skins[m_iSquadron];
    if (periods.empty() || periods.back().entries.empty())
        return nullptr;
    return &periods.back().entries.back();
}

void SkinsCFGParser::readSkinLine(const std::vector<std::string>& words)
{
    const std::string& word = words[0];
    const bool hasValue = words.size() >= 2;
    switch (m_iState)
    {
    case 0:
        if (word == "squadron")
        {
            m_iState = 1;
            if (hasValue)
                m_iSquadron = readInt(words[1].c_str());
        }
        break;
    case 1:
        if (word == "period")
            m_iState = 2;
        else if (word == "end")
            m_iState = 0;
        break;
    case 2:
        if (word == "period")
        {
            // Inside the section the same word starts a dated period. Without two dates it keeps
            // the default, the single day 1918.01.01.
            SkinPeriod& period = m_skins[m_iSquadron].emplace_back();
            if (words.size() >= 3)
                period.period = {readDefinitionDate(words[1]), readDefinitionDate(words[2])};
        }
        else if (word == "skin")
        {
            // The state changes even when there is no period to hold the entry, so that the
            // section's "end" closes this section and not the one around it.
            m_iState = 3;
            std::vector<SkinPeriod>& periods = m_skins[m_iSquadron];
            if (!periods.empty())
                periods.back().entries.emplace_back();
        }
        else if (word == "end")
            m_iState = 1;
        break;
    case 3:
        if (word == "end")
        {
            m_iState = 2;
            break;
        }
        if (!hasValue)
            break;
        if (SkinEntry* entry = lastEntry())
        {
            // In this state "skin" is the texture line; the "skin" that opened the section was
            // consumed in state 2.
            if (word == "skin")
                entry->skin = words[1];
            else if (word == "plane")
                entry->planeConfig = words[1];
            else if (word == "name")
                entry->name = words[1];
            else if (word == "type")
                entry->ace = readInt(words[1].c_str()) != 0;
            else if (word == "probweight")
                entry->weight = readInt(words[1].c_str());
        }
        break;
    default:
        break;
    }
}

void SkinsCFGParser::parsePilotNames(CPackageFile* file)
{
    if (!file)
        return;
    // Every line stands on its own here, so no state is kept. A name listed twice is stored twice
    // and is drawn twice as often.
    forEachDefinitionLine(*file, [this](const std::vector<std::string>& words) {
        if (words.size() < 3)
            return;
        if (words[0] == "name")
            m_firstNames[readInt(words[1].c_str())].push_back(words[2]);
        else if (words[0] == "lname")
            m_lastNames[readInt(words[1].c_str())].push_back(words[2]);
    });
}

void SkinsCFGParser::pickSkin(int32_t squadronId, const LDate& date, const std::string& planeConfig,
                              std::string& skin, std::string& pilotName)
{
    // Normalised once here, while each entry's config is normalised as it is compared.
    const std::string wanted = planeKey(planeConfig);
    const std::vector<const SkinEntry*> candidates = entriesOn(
        m_skins[squadronId], date,
        [&wanted](const SkinEntry& entry) { return !entry.ace && planeKey(entry.planeConfig) == wanted; });
    if (const SkinEntry* taken = pickWeighted(candidates, false))
    {
        skin = taken->skin;
        pilotName = taken->name;
    }
    // Runs even when no skin was found. If the country lacks first or last names, the text set
    // above, or else the caller's own, stays in front of the id and rank.
    makePilotName(squadronId, pilotName);
}

void SkinsCFGParser::pickAceSkin(int32_t squadronId, const LDate& date, const std::string& planeConfig,
                                 const std::string& aliveAces, std::string& aceSkin, std::string& aceName)
{
    const SUVarValuesTable aces(aliveAces);
    // Scans the whole table for each entry tested. Names must match exactly, and rows without a
    // "name" are passed over, so an empty table leaves no ace to choose.
    auto isAlive = [&aces](const std::string& name) {
        for (int row = 0; row < aces.size(); ++row)
        {
            const SUVarVal* alive = aces.getRow(row)->find("name");
            if (alive && alive->getString() == name)
                return true;
        }
        return false;
    };
    const std::vector<const SkinEntry*> candidates =
        entriesOn(m_skins[squadronId], date, [&](const SkinEntry& entry)
                  { return entry.ace && entry.planeConfig == planeConfig && isAlive(entry.name); });
    const SkinEntry* taken = pickWeighted(candidates, true);
    if (!taken)
        return;
    aceSkin = taken->skin;
    // The 9 lies outside the 0 to 5 that rankDigit yields, which tells an ace from an ordinary
    // pilot.
    aceName = taken->name + "," + std::to_string(squadronId) + ",9";
}

void SkinsCFGParser::makePilotName(int32_t squadronId, std::string& name)
{
    const std::string id = std::to_string(squadronId);
    // Id 101001 gives country 101; an id shorter than three digits is used whole.
    const int32_t country = readInt(id.substr(0, 3).c_str());
    const std::vector<std::string>& first = m_firstNames[country];
    const std::vector<std::string>& last = m_lastNames[country];
    // Looking up an unknown country creates empty lists, and this test keeps the modulo below from
    // dividing by zero.
    if (!first.empty() && !last.empty())
    {
        // Separate statements fix the order of the draws: first name, last name, then rank.
        const size_t i = static_cast<size_t>(win::rand()) % first.size();
        const size_t j = static_cast<size_t>(win::rand()) % last.size();
        name = first[i] + " " + last[j];
    }
    name += "," + id + "," + rankDigit(win::rand());
}

void SkinsCFGParser::renewPilotName(std::string& name)
{
    // In "John Smith,101001,2" the commas are at 10 and 17, so the six characters from 11 are the
    // id, 101001.
    const size_t first = name.find(',');
    const size_t last = name.rfind(',');
    if (first == std::string::npos || first == last)
        return;
    makePilotName(readInt(name.substr(first + 1, last - first - 1).c_str()), name);
}
