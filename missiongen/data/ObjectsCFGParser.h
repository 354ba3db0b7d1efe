#pragma once
// ObjectsCFGParser: which object configurations existed when, how likely
// each is chosen and in which theatres, read from "Objects.cfg":
//
//     Object
//         Config LuaScripts\WorldObjects\Planes\model1.txt
//         probweight 30
//         period 1916.01.01 1917.06.30
//         tvd 1,2
//     end
//
// An entry without "probweight" weighs 1; without "tvd" it serves every
// theatre. parse keeps only the entries of the theatre it is given.
#include "platform/common/Packages.h"
#include "platform/mission/Dates.h"

#include <cstdint>
#include <string>
#include <vector>

struct ObjectEntry
{
    std::string configPath;
    int32_t weight = 1;
    LocationManagerSpace::LDatePeriod period{{1918, 1, 1}, {1918, 1, 1}};
    uint32_t theatreMask = 0; // bit n: theatre n mod 32; 0: every theatre
};

class ObjectsCFGParser
{
public:
    // Empties the store, reads the file (nothing for null) and drops the
    // entries of other theatres.
    void parse(CPackageFile* file, int32_t theatre);
    // The first entry of that exact path whose period holds the date, copied
    // into entry; false (entry untouched) when none.
    bool findObject(ObjectEntry& entry, const LocationManagerSpace::LDate& date, const std::string& configPath) const;

    const std::vector<ObjectEntry>& entries() const { return m_entries; }

private:
    std::vector<ObjectEntry> m_entries;
    int32_t m_iState = 0; // 0 outside an entry, 1 inside
    int32_t m_iTheatre = 0;
};
