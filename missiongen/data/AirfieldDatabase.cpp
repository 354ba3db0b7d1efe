/*
 * Loads the airfield records of a location database and answers which squadrons are based where on
 * given dates. openDatabaseBinary() must succeed first; until then the queries return empty lists.
 * Both queries turn their dates into keys with keyOf(), compare these with the first and last key
 * of the squadron entries, and join the two id parts with squadronId().
 */
#include "missiongen/data/AirfieldDatabase.h"

#include "missiongen/data/LocationDatabase.h"
#include "missiongen/data/LocationTypes.h"
#include "platform/common/Packages.h"

#include <algorithm>
#include <memory>

namespace MissionGeneratorSpace
{
namespace
{
uint32_t keyOf(const LocationManagerSpace::LDate& date)
{
    return static_cast<uint32_t>(date.year * 366 + date.month * 31 + date.day);
}

// Country part 101 and number part 5 give 101005. Ids stay distinct as long as the number part is
// below 1000.
int32_t squadronId(const SquadronEntry& entry)
{
    return entry.countryPart * 1000 + entry.numberPart;
}

// Keeps the order of first appearance, which a sorted set would lose.
void addOnce(std::vector<int32_t>& ids, int32_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}
} // namespace

bool AirfieldDatabase::openDatabaseBinary(const std::string& path)
{
    // Cleared before anything can fail, so a failed load does not leave the airfields of an
    // earlier file behind.
    m_airfields.clear();
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    // The size is checked first because the header is read from the buffer, and the records start
    // kLdbHeaderSize bytes into it.
    if (!file || file->size() < static_cast<int32_t>(kLdbHeaderSize))
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(file->size()));
    if (file->read(bytes.data(), file->size()) != file->size())
        return false;
    uint32_t count = 0;
    if (!readLdbHeader(bytes.data(), count))
        return false;
    std::vector<LocationRecord> records;
    uint32_t broken = 0;
    if (!readLdbRecords(bytes.data() + kLdbHeaderSize, bytes.size() - kLdbHeaderSize, count, records, broken))
        return false;
    for (LocationRecord& record : records)
        if (record.type == LOCATION_AIRFIELD)
            m_airfields.push_back(std::move(record));
    return true;
}

std::vector<int32_t> AirfieldDatabase::squadronsByDistance(const LocationManagerSpace::LDate& date, float x,
                                                           float z) const
{
    const uint32_t key = keyOf(date);
    std::vector<std::pair<float, int32_t>> found;
    for (const LocationRecord& airfield : m_airfields)
    {
        const float dx = airfield.x - x;
        const float dz = airfield.z - z;
        // Repeated ids are dropped per airfield only; a squadron with valid entries at two
        // airfields appears twice in the result.
        std::vector<int32_t> here;
        for (const SquadronEntry& entry : airfield.squadrons)
            if (entry.firstKey <= key && key <= entry.lastKey)
                addOnce(here, squadronId(entry));
        for (int32_t id : here)
            found.emplace_back(dx * dx + dz * dz, id);
    }
    // Compares distances alone; comparing whole pairs would order equally near squadrons by id
    // instead of file order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int32_t> ids;
    for (const auto& [distance, id] : found)
        ids.push_back(id);
    return ids;
}

std::vector<AirfieldWithSquadrons> AirfieldDatabase::airfieldsWithSquadrons(const LocationManagerSpace::LDate& from,
                                                                            const LocationManagerSpace::LDate& to) const
{
    const uint32_t first = keyOf(from);
    const uint32_t last = keyOf(to);
    std::vector<AirfieldWithSquadrons> list;
    for (const LocationRecord& airfield : m_airfields)
    {
        AirfieldWithSquadrons entry{airfield.x, airfield.y, airfield.z, airfield.name, {}};
        for (const SquadronEntry& squadron : airfield.squadrons)
            if (squadron.firstKey <= last && first <= squadron.lastKey)
                addOnce(entry.squadrons, squadronId(squadron));
        if (!entry.squadrons.empty())
            list.push_back(std::move(entry));
    }
    return list;
}
} // namespace MissionGeneratorSpace
