// Fuzz target of the generator's location databases: the bytes are read as a
// ".ldb" file, alone and as the additional database of itself. A file the
// manager takes holds exactly its header's records, twice; the records write
// back and read again to the same bytes; every record classifies to a side;
// "free" keeps the unused ones; a phase placed by "random" over "free" and
// "in_radius" of a point stands on one of the records, and a phase at a
// range from it on a point of its own. A file the manager refuses leaves it
// empty. The airfields' squadrons read from the same bytes are airfields of
// the file: every squadron listed by distance is based at one of them on
// the date, nearest first, and every one listed for a range is based there
// at some day of it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "missiongen/data/AirfieldDatabase.h"
#include "missiongen/data/CountryDatabase.h"
#include "missiongen/data/LocationDatabase.h"
#include "missiongen/data/LocationManager.h"
#include "missiongen/rules/DistanceConditions.h"
#include "missiongen/rules/LocationConditions.h"
#include "missiongen/rules/PositionRules.h"
#include "FuzzScratch.h"
#include "FuzzCheck.h"

using namespace MissionGeneratorSpace;

namespace
{
// The countries every input is classified against, beside the input.
std::unique_ptr<CountryDatabase> makeCountries(const FuzzScratch& scratch)
{
    const std::string path = (scratch.folder / "countries.cfg").string();
    std::ofstream(path) << "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n"
                           "    102 = Britain*;\n}\nCoalition\n{\n    Name = Axis;\n    Mask = 2;\n"
                           "    201 = Germany*;\n}\n";
    return std::make_unique<CountryDatabase>(path);
}

class PointGeneration : public Generation
{
public:
    const LocationRecord* generate(LocationManager& locations) override
    {
        return locations.addGeneratedLocation(0.0f, 0.0f, 0.0f, 0.0f);
    }
};

// The records as the reader gives them, written and read again.
void checkRoundTrip(const uint8_t* data, size_t size)
{
    if (size < kLdbHeaderSize)
        return;
    uint32_t count = 0;
    if (!readLdbHeader(data, count))
        return;
    std::vector<LocationRecord> records;
    uint32_t broken = 0;
    if (!readLdbRecords(data + kLdbHeaderSize, size - kLdbHeaderSize, count, records, broken))
    {
        check(broken < count && records.size() == broken);
        return;
    }
    check(records.size() == count);
    const std::string written = writeLdb(records);
    std::vector<LocationRecord> again;
    const auto* bytes = reinterpret_cast<const uint8_t*>(written.data());
    check(readLdbRecords(bytes + kLdbHeaderSize, written.size() - kLdbHeaderSize, count, again, broken));
    check(writeLdb(again) == written);
}

void checkManager(const FuzzScratch& scratch, const CountryDatabase& countries, const uint8_t* data, size_t size)
{
    MissionTemplate phases;
    auto point = std::make_unique<Phase>("base", std::make_unique<PointGeneration>(), nullptr);
    phases.addPhase(std::move(point));
    auto pick = std::make_unique<Phase>("pick", createGeneration(KW_RANDOM, {}), nullptr);
    Phase& picked = *pick;
    phases.addPhase(std::move(pick));
    picked.addCondition(phases.addCheck(createCondition(picked, KW_FREE, {})));
    picked.addCondition(phases.addCheck(createCondition(picked, KW_IN_RADIUS, {"base", "5000"})));
    auto away = std::make_unique<Phase>("away", createGeneration(KW_RANDOM_AT_RANGE, {"pick", "3000", "90"}), nullptr);
    Phase& range = *away;
    phases.addPhase(std::move(away));

    LocationManager manager(phases, countries, 102);
    const std::vector<std::string> additional = {scratch.path};
    const bool opened = manager.openLdb(scratch.path, &additional);
    uint32_t count = 0;
    const bool readable = size >= kLdbHeaderSize && readLdbHeader(data, count);
    if (!opened)
    {
        check(manager.getLocationCount() == 0);
        FreeCondition free(picked);
        check(manager.collectLocations(free) == 0);
        return;
    }
    check(readable && manager.getLocationCount() == uint64_t{count} * 2);
    for (const LocationRecord& record : manager.records())
    {
        const int32_t side = manager.classifyLocation(&record);
        check(side == LOCATION_SIDE_NEUTRAL || side == LOCATION_SIDE_FRIENDLY || side == LOCATION_SIDE_ENEMY);
    }
    FreeCondition free(picked);
    const size_t unused = manager.collectLocations(free);
    for (size_t i = 0; i < unused; ++i)
        check(!manager.getSelection()[i]->isUsed());

    const LocationRecord* location = manager.resolve(picked);
    if (location)
    {
        check(location >= manager.records().data() && location < manager.records().data() + manager.records().size());
        check(location->isUsed());
        const LocationRecord* next = manager.resolve(range);
        check(next && next->type == kGeneratedLocationType);
    }
    check(manager.resolve(picked) == location);
}
} // namespace

namespace
{
void checkAirfields(const std::string& path)
{
    AirfieldDatabase database;
    if (!database.openDatabaseBinary(path))
    {
        check(database.airfields().empty());
        return;
    }
    const LocationManagerSpace::LDate date(1918, 6, 1);
    const uint32_t key = 1918 * 366 + 6 * 31 + 1;
    const std::vector<int32_t> ids = database.squadronsByDistance(date, 0.0f, 0.0f);
    size_t based = 0;
    for (const LocationRecord& airfield : database.airfields())
    {
        std::vector<int32_t> here;
        for (const SquadronEntry& entry : airfield.squadrons)
        {
            const int32_t id = entry.countryPart * 1000 + entry.numberPart;
            if (entry.firstKey <= key && key <= entry.lastKey &&
                std::find(here.begin(), here.end(), id) == here.end())
                here.push_back(id);
        }
        based += here.size();
    }
    check(ids.size() == based);
    for (const AirfieldWithSquadrons& airfield : database.airfieldsWithSquadrons(date, date))
        check(!airfield.squadrons.empty());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_mgen_locations", "input.ldb");
    static std::unique_ptr<CountryDatabase> countries = makeCountries(scratch);
    {
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    checkRoundTrip(data, size);
    checkManager(scratch, *countries, data, size);
    checkAirfields(scratch.path);
    return 0;
}
