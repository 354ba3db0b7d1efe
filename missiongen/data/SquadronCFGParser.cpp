/*
 * Reads squadron definitions and answers questions about their planes, airfields and periods.
 * parse sends every line to readLine, whose state follows the nesting of the sections and which
 * fills the newest definition and its newest period. Definitions are appended and never merged, so
 * one id may occur several times: getType stops at the first, while the period queries go through
 * them all. The two airfield tests share listPeriods and overlaps and so agree on what counts as a
 * match.
 */
#include "missiongen/data/SquadronCFGParser.h"

#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/DefinitionLines.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cctype>

using namespace MissionGeneratorSpace;
using LocationManagerSpace::LDate;
using LocationManagerSpace::LDatePeriod;

namespace
{
// The squadron's period and the range touch at an end or overlap.
bool overlaps(const LDatePeriod& period, const LDate& from, const LDate& to)
{
    // The equality tests add the touching ends that the strict comparison leaves out: a period
    // ending on 1917.01.31 meets a range that starts that day.
    const LDate& s = period.start;
    const LDate& e = period.end;
    return s == from || e == from || s == to || e == to || (s < to && e > from);
}

// The file name of a plane config without its folder and extension.
std::string planeName(const std::string& config)
{
    // Keeps the case, unlike planeKey, because the result becomes part of file paths. The folder
    // goes first, so a dot in a folder name cannot cut the text short.
    size_t separator = config.rfind('/');
    if (separator == std::string::npos)
        separator = config.rfind('\\');
    const size_t begin = separator == std::string::npos ? 0 : separator + 1;
    std::string name = config.substr(begin);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}
} // namespace

// Turns "LuaScripts\WorldObjects\Planes\Model1.txt" into "model1". Both the stored configs and the
// plane asked for must pass through here to compare equal.
std::string SquadronCFGParser::planeKey(std::string config)
{
    const size_t dot = config.rfind('.');
    if (dot != std::string::npos)
        config.erase(dot);
    for (char separator : {'/', '\\'})
    {
        const size_t at = config.rfind(separator);
        if (at != std::string::npos)
            config.erase(0, at + 1);
    }
    for (char& c : config)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return config;
}

void SquadronCFGParser::parse(CPackageFile* file)
{
    // Only the state is reset. Definitions stay, so several files can be read into one store;
    // clear empties it.
    m_iState = 0;
    if (!file)
        return;
    forEachDefinitionLine(*file, [this](const std::vector<std::string>& words) { readLine(words); });
}

void SquadronCFGParser::readLine(const std::vector<std::string>& words)
{
    const std::string& word = words[0];
    // Valid for this one line only, since adding a definition may move the vector. The branch that
    // adds one therefore calls back() again.
    SquadronDefinition* last = m_definitions.empty() ? nullptr : &m_definitions.back();
    switch (m_iState)
    {
    case 0:
        if (word == "Squadron")
        {
            m_iState = 1;
            if (words.size() >= 2)
            {
                m_definitions.emplace_back();
                m_definitions.back().id = readInt(words[1].c_str());
            }
        }
        break;
    case 1:
        if (word == "period")
            m_iState = 2;
        else if (word == "end")
            m_iState = 0;
        else if (words.size() >= 2 && last && word == "type")
            last->type = readInt(words[1].c_str());
        else if (words.size() >= 2 && last && word == "aigen")
            last->aigen = readInt(words[1].c_str()) != 0;
        break;
    case 2:
        // "mission" and "end" come before the test of last, so the nesting is followed even when
        // there is no definition to fill.
        if (word == "mission")
            m_iState = 3;
        else if (word == "end")
            m_iState = 1;
        else if (!last)
            break;
        else if (word == "period")
        {
            // A period line without both dates still opens a period, from 1918.01.01 to
            // 1918.02.02, so this branch must stay ahead of the word count test below.
            SquadronPeriod period;
            period.period = words.size() >= 3 ? LDatePeriod(readDefinitionDate(words[1]), readDefinitionDate(words[2]))
                                              : LDatePeriod({1918, 1, 1}, {1918, 2, 2});
            last->periods.push_back(std::move(period));
        }
        else if (words.size() < 2)
            break;
        else if (word == "plane")
        {
            // Kept twice: the definition remembers its latest plane, while the period collects all
            // of its planes.
            last->plane = words[1];
            if (!last->periods.empty())
                last->periods.back().planeConfigs.push_back(words[1]);
        }
        else if (word == "airfield" && !last->periods.empty())
            last->periods.back().airfield = words[1];
        break;
    // Everything up to "end" is dropped. Without this state the mission's "end" would close the
    // period section, and later lines would be read in the wrong one.
    default:
        if (word == "end")
            m_iState = 2;
        break;
    }
}

bool SquadronCFGParser::pickPlaneForDate(int32_t id, const LDate& date, std::string& planeConfig,
                                         std::string& modelPath, std::string& skinPath) const
{
    // A definition that is not aigen is skipped, but the search goes on, so a later one with the
    // same id can still answer.
    for (const SquadronDefinition& definition : m_definitions)
    {
        if (definition.id != id || !definition.aigen)
            continue;
        for (const SquadronPeriod& period : definition.periods)
        {
            if (!LocationManagerSpace::dateInRange(period.period.start, period.period.end, date))
                continue;
            planeConfig.clear();
            // A random number is drawn only when there is a real choice.
            const size_t count = period.planeConfigs.size();
            if (count == 1)
                planeConfig = period.planeConfigs[0];
            else if (count > 1)
                planeConfig = period.planeConfigs[static_cast<size_t>(win::rand()) % count];
            // For "LuaScripts\WorldObjects\Planes\nieuport28.txt" and id 101001 the paths are
            // "graphics\planes\nieuport28\nieuport28.mgm" and "nieuport28\101001.dds".
            const std::string name = planeName(planeConfig);
            modelPath = "graphics\\planes\\" + name + "\\" + name + ".mgm";
            skinPath = name + "\\" + std::to_string(id) + ".dds";
            return true;
        }
    }
    return false;
}

void SquadronCFGParser::collectPeriodsForPlane(const std::string& plane, std::vector<AirfieldPeriod>& out) const
{
    // The plane must already be in planeKey form. A period that lists it under several configs is
    // appended once, and squadron and airfield are not recorded, hence the empty names in the
    // result.
    LocationManagerSpace::LPeriodList list;
    for (const SquadronDefinition& definition : m_definitions)
        for (const SquadronPeriod& period : definition.periods)
            if (std::any_of(period.planeConfigs.begin(), period.planeConfigs.end(),
                            [&plane](const std::string& config) { return planeKey(config) == plane; }))
                list.appendPeriod(period.period);
    for (const LDatePeriod& period : list.periods())
        out.emplace_back(std::string(), period);
}

void SquadronCFGParser::collectPlanesInRange(int32_t id, const LDate& from, const LDate& to,
                                             std::vector<std::string>& out, const std::string& airfield) const
{
    using LocationManagerSpace::dateInRange;
    for (const SquadronDefinition& definition : m_definitions)
    {
        if (definition.id != id)
            continue;
        for (const SquadronPeriod& period : definition.periods)
        {
            const LDate& s = period.period.start;
            const LDate& e = period.period.end;
            // The first two tests catch a range that begins or ends within the period, the last
            // two a period that begins or ends within the range. A plane flown in two matching
            // periods is listed twice.
            if (period.airfield == airfield &&
                (dateInRange(s, e, from) || dateInRange(s, e, to) || dateInRange(from, to, s) || dateInRange(from, to, e)))
                out.insert(out.end(), period.planeConfigs.begin(), period.planeConfigs.end());
        }
    }
}

void SquadronCFGParser::listPeriods(int32_t id, std::vector<AirfieldPeriod>& out) const
{
    for (const SquadronDefinition& definition : m_definitions)
        if (definition.id == id)
            for (const SquadronPeriod& period : definition.periods)
                out.emplace_back(period.airfield, period.period);
}

bool SquadronCFGParser::findStartAtAirfield(int32_t id, const LDate& from, const LDate& to, LDate& start,
                                            const std::string& airfield) const
{
    std::vector<AirfieldPeriod> pairs;
    listPeriods(id, pairs);
    // An id without periods returns here, before start is written.
    if (pairs.empty())
        return false;
    bool found = false;
    LDate earliest = from;
    for (const auto& [name, period] : pairs)
    {
        if (name != airfield || !overlaps(period, from, to))
            continue;
        // The first match must replace the initial value even when it starts later: with from at
        // 1917.03.01 and a single period starting 1917.05.01, the answer is 1917.05.01.
        if (!found || period.start < earliest)
            earliest = period.start;
        found = true;
    }
    start = earliest;
    return found;
}

int32_t SquadronCFGParser::getType(int32_t id) const
{
    // A squadron without a "type" line also gives -1, the field's default.
    for (const SquadronDefinition& definition : m_definitions)
        if (definition.id == id)
            return definition.type;
    return -1;
}

bool SquadronCFGParser::isAtAirfieldInRange(int32_t id, const LDate& from, const LDate& to,
                                            const std::string& airfield) const
{
    std::vector<AirfieldPeriod> pairs;
    listPeriods(id, pairs);
    return std::any_of(pairs.begin(), pairs.end(), [&](const AirfieldPeriod& pair) {
        return pair.first == airfield && overlaps(pair.second, from, to);
    });
}
