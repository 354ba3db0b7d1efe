/*
 * Fills the MissionManager's mission from a finished generator and its parameter tree.
 * writeMission settles the language and the descriptive texts, then runs buildLocalisation,
 * applyMissionOptions and exportPhases in that order. They all reach the same mission through
 * missionOf and the same property groups through the template's phases. The order matters: text
 * ids are shifted in the groups before mission objects are created from them. setDefaultSky stands
 * apart and gives the atmosphere its starting values before any weather is applied.
 */
#include "missiongen/entry/MissionOutput.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/WideText.h"
#include "missiongen/briefing/MissionWeather.h"
#include "missiongen/data/CountryDatabase.h"
#include "missiongen/objects/MissionObjects.h"

#include <algorithm>

namespace MissionGeneratorSpace
{
using MissionManagerSpace::MAtmosphere;
using MissionManagerSpace::Mission;
using MissionManagerSpace::MissionManager;

namespace
{
constexpr const char* kAuthor = "TARN auto-generated";
constexpr const char* kQuickAuthor = "QEN mission generator";
constexpr uint32_t kFirstTextId = 3;

// Creates the mission on first use, so callers can rely on a reference and need no null check.
Mission& missionOf(MissionManager& missions)
{
    Mission* mission = missions.getMission();
    return mission ? *mission : *missions.createMission();
}

// The number of "count" characters at "at" of the text.
int32_t field(const std::string& text, size_t at, size_t count)
{
    // field("19.11.1942", 3, 2) reads "11" and gives 11. The start must lie within the text, since
    // substr throws beyond its end; callers therefore check the length first.
    return readInt(text.substr(at, count).c_str());
}

// A parameter given: its value into the setter.
template <class Setter>
void ifGiven(const PropertyNode& parameters, const char* name, Setter&& set)
{
    // An absent parameter leaves the earlier value alone, while one that is present but empty
    // still reaches the setter.
    if (parameters.hasProperty(name))
        set(parameters.getString(name));
}

// The theatre's countries into the mission's country table, each with the
// coalition of its coalition's mask (bit n: coalition n + 1), so that the
// generated sides are enemies as the theatre has them; a mask without a bit
// in reach leaves its countries out (neutral).
void applyCountries(const CountryDatabase* countries, Mission& mission)
{
    if (!countries)
        return;
    // The lowest bit set wins and the search stops there: mask 6 has bits 1 and 2, so the country
    // joins coalition 2.
    for (const auto& [name, country] : countries->countries())
        for (int16_t bit = 0; bit < 4; ++bit)
            if (country->coalitionMask & (1 << bit))
            {
                // The setter takes 16 bits, so the id is clamped first: 40000 becomes 32767
                // instead of wrapping to a negative number.
                mission.setCountryCoalition(static_cast<int16_t>(std::clamp(country->id, 0, 32767)),
                                            static_cast<int16_t>(bit + 1));
                break;
            }
}

// Overrides only what the parameters name; other fields keep the default sky or the weather
// applied before.
void applyAtmosphereParameters(PropertyNode& parameters, MAtmosphere& atmosphere)
{
    ifGiven(parameters, "$cloudconfig", [&](const std::string& v) { atmosphere.cloudConfig = v; });
    ifGiven(parameters, "$cloudlevel", [&](const std::string& v) { atmosphere.cloudLevel = readInt(v.c_str()); });
    if (parameters.hasProperty("$cloudheight"))
    {
        const int32_t height = roundCloudHeight(parameters.getInt("$cloudheight"));
        atmosphere.cloudHeight = height;
        // The rounded height goes back into the tree, so a later reader of "$cloudheight" sees the
        // value the mission has.
        parameters.setInt("$cloudheight", height);
    }
    ifGiven(parameters, "$seastate", [&](const std::string& v) { atmosphere.seaState = readInt(v.c_str()); });
    ifGiven(parameters, "$preclevel",
            [&](const std::string& v) { atmosphere.precipitationLevel = readInt(v.c_str()); });
    ifGiven(parameters, "$prectype", [&](const std::string& v) { atmosphere.precipitationType = readInt(v.c_str()); });
    ifGiven(parameters, "$turbulence", [&](const std::string& v) { atmosphere.turbulence = readDouble(v.c_str()); });
    ifGiven(parameters, "$temppresslevel",
            [&](const std::string& v) { atmosphere.tempPressLevel = readDouble(v.c_str()); });
    ifGiven(parameters, "$temperature", [&](const std::string& v) { atmosphere.temperature = readDouble(v.c_str()); });
    ifGiven(parameters, "$pressure", [&](const std::string& v) { atmosphere.pressure = readInt(v.c_str()); });
    ifGiven(parameters, "$haze", [&](const std::string& v) { atmosphere.haze = readDouble(v.c_str()); });
    ifGiven(parameters, "$layerfog", [&](const std::string& v) { atmosphere.layerFog = readInt(v.c_str()); });
}
} // namespace

void setDefaultSky(MissionManager& missions)
{
    MAtmosphere& atmosphere = missionOf(missions).editAtmosphere();
    // Drops whatever was set before, so this belongs ahead of the weather and the parameter
    // overrides.
    atmosphere.clear();
    atmosphere.precipitationType = 0;
    atmosphere.precipitationLevel = 10;
    atmosphere.cloudLevel = 0;
    atmosphere.cloudHeight = 500;
    atmosphere.cloudConfig = "sky.ini";
    atmosphere.seaState = 0;
    atmosphere.turbulence = 0.0;
}

bool writeMission(MissionGenerator& generator, MissionManager* missions)
{
    if (!missions)
        return false;
    // The startup configuration gives the language only as a default; a "$language" parameter
    // replaces it.
    std::string language = MissionManagerSpace::MultiLanguageLocalizationTable::getLocalizatinExtFromStartupCFG();
    std::u16string author = toWide(kAuthor);
    if (PropertyNode* parameters = generator.getParameters())
    {
        if (parameters->hasProperty("$language"))
            language = parameters->getString("$language");
        else
            parameters->setProperty("$language", language);
    }
    // The built-in author is passed as the default, so it survives when the briefing variables
    // have no "$author".
    if (const WidePropertyNode* variables = generator.getBriefingVariables())
        author = variables->getString(u"$author", author);
    bool changed = false;
    missions->setCurrentLocalizationExt(language, changed);

    Mission& mission = missionOf(*missions);
    mission.setLCName(generator.missionTypeName(language));
    const auto& briefings = generator.getBriefings();
    // A language without a briefing is no failure: the description is left unset and the mission
    // is still written.
    if (const auto found = briefings.find(language); found != briefings.end())
        mission.setLCDesc(found->second);
    else
        mgen_Log("Failed to set briefing for %s\n", language.c_str());
    // Quick missions carry their own fixed author, even when "$author" is given.
    mission.setLCAuthor(generator.isQuickMission() ? toWide(kQuickAuthor) : author);

    // Objects must come last, as they are created from groups whose text ids and links are settled
    // by then. The first step to fail ends the chain, and the caller does not save.
    return buildLocalisation(generator, missions) && applyMissionOptions(generator, *missions) &&
           exportPhases(generator, *missions);
}

bool buildLocalisation(MissionGenerator& generator, MissionManager* missions)
{
    if (!missions)
        return false;
    // Having no localised blocks is a normal case and counts as success.
    if (!generator.getLocalizationFlag())
    {
        mgen_Log("[i18n]: skipping localisation build step (no blocks have assigned localizations)\n");
        return true;
    }
    const PropertyNode* parameters = generator.getParameters();
    const std::string language =
        parameters && parameters->hasProperty("$language") ? parameters->getString("$language") : std::string("eng");
    Mission& mission = missionOf(*missions);
    // The next free text id of the mission, carried from phase to phase so that their ranges do
    // not overlap.
    uint64_t next = kFirstTextId;
    for (const auto& [name, phase] : generator.getTemplate().phases())
    {
        if (!phase->enabled)
            continue;
        LocalizationFile* texts = phase->findLocalization(language);
        PropertyNode* group = phase->getGroup();
        if (!texts)
        {
            mgen_Log("[i18n]:warning: no localisation for phase '%s', ignoring\n", name.c_str());
            continue;
        }
        if (!group)
        {
            mgen_Log("[i18n]:warning: no group for phase '%s', ignoring\n", name.c_str());
            continue;
        }
        mgen_Log("[i18n]: processing localisation for phase '%s'\n", name.c_str());
        // Guards the arithmetic below, which needs a real lowest index; an empty file takes up no
        // ids.
        if (texts->lowestIndex() == LocalizationFile::kNoIndex || texts->entryCount() == 0)
        {
            mgen_Log("[i18n]:warning: localisation is dummy for phase '%s', ignoring\n", name.c_str());
            continue;
        }
        texts->setMissionBase(next);
        // Texts and nodes must move by the same distance. With next 3 and file indexes 10 to 14,
        // the difference wraps in unsigned arithmetic and the cast turns it into -7, so 10 to 14
        // become 3 to 7.
        group->offsetLocalisationIds(static_cast<int32_t>(next - texts->lowestIndex()));
        MissionTextTable table;
        if (!texts->applyToMission(&table))
        {
            mgen_Log("[i18n]:error: failed to update localization for phase '%s'\n", name.c_str());
            // Unlike the skipped phases above, this ends the whole export.
            return false;
        }
        for (const auto& [id, text] : table)
            mission.getLocalizationTable().setText(language, id, text);
        // The full index range is reserved, gaps included: 14 - 10 + 1 = 5 moves next from 3 to 8.
        next += texts->highestIndex() - texts->lowestIndex() + 1;
    }
    return true;
}

bool applyMissionOptions(MissionGenerator& generator, MissionManager& missions)
{
    Mission& mission = missionOf(missions);
    MissionManagerSpace::MissionDesc& desc = mission.editDescription();
    // Defaults first: the date, time, map files and season set here stay wherever the parameters
    // below are absent or too short.
    desc.year = 1942;
    desc.month = 11;
    desc.day = 19;
    desc.hour = 12;
    desc.minute = 30;
    mission.setHeightMapFile("graphics\\landscape\\height.hini");
    mission.setTexturesFile("graphics\\landscape\\textures.tini");
    mission.setForestsFile("graphics\\landscape\\trees\\woods.wds");
    mission.setMissionType(0);
    // Comes before the parameters are read, so explicit atmosphere values override the weather.
    if (generator.isQuickMission())
        generator.applyWeather(missions);
    mission.setSeasonPrefix("su");
    applyCountries(generator.getCountries(), mission);

    PropertyNode* parameters = generator.getParameters();
    if (parameters)
    {
        const std::string date = parameters->getString("$date");
        // The order is day, month, year: "19.11.1942" has them at 0, 3 and 6. A shorter text keeps
        // the default date.
        if (date.size() >= 10)
        {
            desc.day = field(date, 0, 2);
            desc.month = field(date, 3, 2);
            desc.year = field(date, 6, 4);
        }
        const std::string time = parameters->getString("$time");
        // Needs the full "HH:MM:SS": "06:45:30" gives 6, 45 and 30, while "06:45" changes nothing.
        if (time.size() >= 8)
        {
            desc.hour = field(time, 0, 2);
            desc.minute = field(time, 3, 2);
            desc.second = field(time, 6, 2);
        }
        ifGiven(*parameters, "$missiontype", [&](const std::string& v) { mission.setMissionType(readInt(v.c_str())); });
        const int32_t campaign = parameters->hasProperty("$campaignId") ? parameters->getInt("$campaignId") : 0;
        // Campaign in the upper bits, chapter in the low eight: campaign 2 and chapter 5 give 512
        // | 5 = 517. A chapter must stay within 0 to 255 or it runs into the campaign's bits. The
        // shift is done unsigned because overflow of a signed one may be undefined.
        int32_t aqm = static_cast<int32_t>(static_cast<uint32_t>(campaign) << 8);
        if (parameters->hasProperty("$chapterId"))
            aqm |= parameters->getInt("$chapterId");
        mission.setAqmId(aqm);
        ifGiven(*parameters, "$hmap", [&](const std::string& v) { mission.setHeightMapFile(v); });
        ifGiven(*parameters, "$guimap", [&](const std::string& v) { mission.setGUIMapFolder(v); });
        ifGiven(*parameters, "$textures", [&](const std::string& v) { mission.setTexturesFile(v); });
        ifGiven(*parameters, "$forests", [&](const std::string& v) { mission.setForestsFile(v); });
        ifGiven(*parameters, "$seasonprefix", [&](const std::string& v) { mission.setSeasonPrefix(v); });
        applyAtmosphereParameters(*parameters, mission.editAtmosphere());
    }
    // Only logged; the mission is still written without a player country.
    if (!parameters || !parameters->hasProperty("$playercountryid"))
        mgen_Log("[core]:error: can't determine player country\n");
    return true;
}

bool exportPhases(MissionGenerator& generator, MissionManager& missions)
{
    Mission& mission = missionOf(missions);
    // Each threshold below adds a clean-up: above 0 drops "to_delete", above 1 the inputs and
    // outputs, above 2 the dynamic sets.
    const int32_t level = generator.getMode();
    for (const auto& [name, phase] : generator.getTemplate().phases())
    {
        if (!phase->enabled)
            continue;
        PropertyNode* group = phase->getGroup();
        if (!group)
        {
            mgen_Log("[mission]:warning: no group for phase '%s'm ignore\n", name.c_str());
            continue;
        }
        group->clearTargets("MCU_H_Input");
        IdList outputs;
        if (level > 1)
        {
            group->removeDescendants("MCU_H_Input", nullptr);
            // Collects the ids of the removed outputs, so that links to them can be taken out of
            // the remaining nodes below; otherwise they would point at objects that are never
            // created.
            group->removeDescendants("MCU_H_Output", &outputs);
        }
        if (level > 0)
            group->removeDescendants("to_delete", nullptr);
        if (!outputs.empty())
            group->unlinkIds(outputs);
        // The actions pass finds its targets through these sets, so they can go only now, after it
        // has run.
        if (level > 2)
            group->removeDescendants("MCU_H_Dynamic", nullptr);
        // Links and positions are written after the removals and before the objects are created
        // from the group, so that these reflect its final state.
        group->writeLinks();
        group->writePositions();
        createMissionObjects(*group, &missions, &mission);
    }
    // Overlays belong to no phase and are built once, after the objects of all exported phases.
    for (const auto& overlay : generator.getOverlays())
        overlay->build(&missions, &mission);
    return true;
}
} // namespace MissionGeneratorSpace
