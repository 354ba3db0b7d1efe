#pragma once
// SkinsCFGParser: the skins a theatre's squadrons wore, period by period
// ("skins.cfg"), and the pilot names of each country ("PilotNames.cfg"):
//
//     squadron 101001                   (lower case, unlike squadrons.cfg)
//         period
//             period 1917.01.01 1918.12.31
//             skin
//                 skin nieuport28\101001_a.dds
//                 plane LuaScripts\WorldObjects\Planes\nieuport28.txt
//                 name Ace Smith        ace skins: the ace's name
//                 type 1                1: an ace's skin
//                 probweight 3          relative weight
//             end
//         end
//     end
//
//     name 101 John                     first names of country 101
//     lname 101 Smith                   last names
//
// A pilot name text is "<first> <last>,<squadron id>,<rank 0..5>", an ace's
// "<name>,<squadron id>,9". The country of a squadron id is its first three
// digits. A skin entry without "type" is ordinary, without "probweight" of
// weight 1.
#include "platform/common/Packages.h"
#include "platform/mission/Dates.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SkinEntry
{
    std::string skin;
    std::string planeConfig;
    std::string name;
    bool ace = false;
    int32_t weight = 1;
};

struct SkinPeriod
{
    LocationManagerSpace::LDatePeriod period{{1918, 1, 1}, {1918, 1, 1}};
    std::vector<SkinEntry> entries;
};

class SkinsCFGParser
{
public:
    // Nothing is read from a null file.
    void parseSkins(CPackageFile* file);
    void parsePilotNames(CPackageFile* file);

    // A weighted random ordinary skin of the plane (configs compared lower
    // case with '\' as '/') of a period holding the date: skin and pilot
    // name become the entry's; then, always, a new pilot name of the squadron.
    void pickSkin(int32_t squadronId, const LocationManagerSpace::LDate& date, const std::string& planeConfig,
                  std::string& skin, std::string& pilotName);
    // A weighted random ace skin of the plane (config compared exactly)
    // whose ace is a "name" of the alive aces table text; the ace name gets
    // ",<id>,9". Nothing changes without one.
    void pickAceSkin(int32_t squadronId, const LocationManagerSpace::LDate& date, const std::string& planeConfig,
                     const std::string& aliveAces, std::string& aceSkin, std::string& aceName);
    // "<first> <last>" of the squadron's country when it has both kinds of
    // names (else the text keeps its name), then ",<id>,<rank>".
    void makePilotName(int32_t squadronId, std::string& name);
    // A new name for the squadron between the text's first and last comma;
    // unchanged without two distinct commas.
    void renewPilotName(std::string& name);

    const std::map<int32_t, std::vector<SkinPeriod>>& skins() const { return m_skins; }
    const std::map<int32_t, std::vector<std::string>>& firstNames() const { return m_firstNames; }
    const std::map<int32_t, std::vector<std::string>>& lastNames() const { return m_lastNames; }

private:
    void readSkinLine(const std::vector<std::string>& words);
    SkinEntry* lastEntry();

    std::map<int32_t, std::vector<SkinPeriod>> m_skins;
    std::map<int32_t, std::vector<std::string>> m_firstNames;
    std::map<int32_t, std::vector<std::string>> m_lastNames;
    int32_t m_iState = 0; // 0 outside, 1 squadron, 2 period section, 3 skin section
    int32_t m_iSquadron = 0;
};
