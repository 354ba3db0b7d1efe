/*
 * Reads object definitions into a flat list and looks one up by path and date. parse runs the
 * file's lines through a two-state machine, filling the newest entry until its "end", and then
 * removes the entries of other theatres. findObject therefore answers for the theatre of the last
 * parse.
 */
#include "missiongen/data/ObjectsCFGParser.h"

#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/DefinitionLines.h"

#include <algorithm>

using namespace MissionGeneratorSpace;

void ObjectsCFGParser::parse(CPackageFile* file, int32_t theatre)
{
    m_entries.clear();
    m_iState = 0;
    m_iTheatre = theatre;
    if (!file)
        return;
    forEachDefinitionLine(*file, [this](const std::vector<std::string>& words) {
        const std::string& word = words[0];
        if (m_iState == 0)
        {
            if (word == "Object")
            {
                m_entries.emplace_back();
                m_iState = 1;
            }
            return;
        }
        if (word == "end")
        {
            m_iState = 0;
            return;
        }
        if (words.size() < 2)
            return;
        ObjectEntry& entry = m_entries.back();
        if (word == "Config")
            entry.configPath = words[1];
        else if (word == "probweight")
            entry.weight = readInt(words[1].c_str());
        else if (word == "period" && words.size() >= 3)
            entry.period = {readDefinitionDate(words[1]), readDefinitionDate(words[2])};
        else if (word == "tvd")
        {
            // Clears the mask first, so a second "tvd" line replaces the earlier theatres instead
            // of adding to them.
            entry.theatreMask = 0;
            addTheatreBits(entry.theatreMask, words[1]);
        }
    });
    // The unsigned cast keeps the shift within 0 to 31: theatre 33 gives bit 1, and -1 gives bit
    // 31.
    const uint32_t bit = 1u << (static_cast<uint32_t>(m_iTheatre) % 32);
    std::erase_if(m_entries,
                  [bit](const ObjectEntry& entry) { return entry.theatreMask != 0 && (entry.theatreMask & bit) == 0; });
}

bool ObjectsCFGParser::findObject(ObjectEntry& entry, const LocationManagerSpace::LDate& date,
                                  const std::string& configPath) const
{
    // File order decides between overlapping periods of one path; the weight plays no part here.
    for (const ObjectEntry& candidate : m_entries)
        if (candidate.configPath == configPath &&
            LocationManagerSpace::dateInRange(candidate.period.start, candidate.period.end, date))
        {
            entry = candidate;
            return true;
        }
    return false;
}
