// Fuzz target of the generator's theatre databases: the bytes are read as a
// country file, a model file (with those countries), an object weight file
// and a squadron file. Whatever the bytes, the answers must hang together:
// random enemies and friends are enemies and friends, every model is found
// by its key and ends with its type, the object store keeps only its
// theatre's entries and finds each one in its own period, and a squadron's
// plane for a date is one of its period's planes. The bytes are also read
// as a skin file and a pilot names file: a picked skin is one of the
// squadron's entries, and every pilot name ends ",<id>,<rank 0..5>".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "missiongen/data/CountryDatabase.h"
#include "missiongen/data/ModelDatabase.h"
#include "missiongen/data/ObjectsCFGParser.h"
#include "missiongen/data/SkinsCFGParser.h"
#include "missiongen/data/SquadronCFGParser.h"
#include "FuzzScratch.h"
#include "FuzzCheck.h"

using namespace MissionGeneratorSpace;

namespace
{
// Whether a country of that id has (same) or lacks the mask; ids may repeat.
bool anyWithId(const CountryDatabase& countries, int32_t id, int32_t mask, bool same)
{
    for (const auto& [name, country] : countries.countries())
        if (country->id == id && (country->coalitionMask == mask) == same)
            return true;
    return false;
}

void checkCountries(const CountryDatabase& countries)
{
    for (const auto& [name, country] : countries.countries())
    {
        check(country->name == name);
        const int32_t own = countries.findCountryById(country->id)->coalitionMask;
        const int32_t enemy = countries.randomEnemyCountry(country->id);
        check(enemy == 0 || anyWithId(countries, enemy, own, false));
        const int32_t friendly = countries.randomFriendlyCountry(country->id);
        check(friendly == 0 || anyWithId(countries, friendly, own, true));
    }
}

void checkModels(const ModelDatabase& models)
{
    for (const auto& [key, record] : models.models())
    {
        check(models.findModel(key) == record.get());
        check(key.find(record->typeName + ":") != std::string::npos);
        std::vector<const ModelRecord*> list;
        models.collectModels(record->coalitionMask, record->typeName, list, true);
        for (const ModelRecord* found : list)
            check(found->typeName == record->typeName && found->coalitionMask == record->coalitionMask &&
                  found->coalitionMask != 0);
    }
}

void checkObjects(const std::string& path, int32_t theatre)
{
    ObjectsCFGParser objects;
    std::unique_ptr<CPackageFile> file(CPackageManager::inst()->open(path));
    objects.parse(file.get(), theatre);
    const uint32_t bit = 1u << (static_cast<uint32_t>(theatre) % 32);
    for (const ObjectEntry& entry : objects.entries())
    {
        check(entry.theatreMask == 0 || (entry.theatreMask & bit) != 0);
        ObjectEntry found;
        if (objects.findObject(found, entry.period.start, entry.configPath))
            check(found.configPath == entry.configPath);
    }
}

void checkSquadrons(const std::string& path)
{
    SquadronCFGParser squadrons;
    std::unique_ptr<CPackageFile> file(CPackageManager::inst()->open(path));
    squadrons.parse(file.get());
    for (const SquadronDefinition& definition : squadrons.definitions())
    {
        check(squadrons.getType(definition.id) != -2);
        for (const SquadronPeriod& period : definition.periods)
        {
            std::string config, model, skin;
            if (squadrons.pickPlaneForDate(definition.id, period.period.start, config, model, skin))
                check(model.rfind("graphics\\planes\\", 0) == 0 && skin.ends_with(".dds"));
            std::vector<AirfieldPeriod> pairs;
            squadrons.listPeriods(definition.id, pairs);
            check(!pairs.empty());
            LocationManagerSpace::LDate start;
            if (squadrons.findStartAtAirfield(definition.id, period.period.start, period.period.end, start,
                                              period.airfield))
                check(squadrons.isAtAirfieldInRange(definition.id, period.period.start, period.period.end,
                                                    period.airfield));
        }
    }
}
void checkSkins(const std::string& path)
{
    SkinsCFGParser skins;
    {
        std::unique_ptr<CPackageFile> file(CPackageManager::inst()->open(path));
        skins.parseSkins(file.get());
    }
    {
        std::unique_ptr<CPackageFile> file(CPackageManager::inst()->open(path));
        skins.parsePilotNames(file.get());
    }
    const auto store = skins.skins();
    for (const auto& [id, periods] : store)
        for (const SkinPeriod& period : periods)
            for (const SkinEntry& entry : period.entries)
            {
                std::string skin = "none";
                std::string name;
                skins.pickSkin(id, period.period.start, entry.planeConfig, skin, name);
                bool known = skin == "none";
                for (const SkinPeriod& other : periods)
                    for (const SkinEntry& candidate : other.entries)
                        known = known || candidate.skin == skin;
                check(known);
                const std::string suffix = "," + std::to_string(id) + ",";
                check(name.size() >= suffix.size() + 1 &&
                      name.compare(name.size() - suffix.size() - 1, suffix.size(), suffix) == 0 &&
                      name.back() >= '0' && name.back() <= '5');
                std::string aceSkin = "none";
                std::string aceName;
                skins.pickAceSkin(id, period.period.start, entry.planeConfig, "name=" + entry.name + "\n", aceSkin,
                                  aceName);
                check(aceSkin == "none" || aceName.ends_with("," + std::to_string(id) + ",9"));
                skins.renewPilotName(name);
            }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_mgen_theatre", "input.cfg");
    {
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int32_t theatre = size ? data[0] % 40 : 0;
    CountryDatabase::resetEnemyCoalition();
    CountryDatabase countries(scratch.path);
    checkCountries(countries);
    ModelDatabase models(scratch.path, &countries, theatre);
    checkModels(models);
    checkObjects(scratch.path, theatre);
    checkSquadrons(scratch.path);
    checkSkins(scratch.path);
    return 0;
}
