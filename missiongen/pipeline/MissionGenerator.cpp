/*
 * Drives one generation from the parameters to the briefings. runMainPass prepares the shared
 * state, namely the theatre folder, databases, player's country and date, and then hands the
 * generator to the stages, which read and change that state through it. The order is fixed,
 * because later steps build on earlier ones: descriptions are made before the groups are imported,
 * and links are made before the groups are merged. The first step that reports failure ends the
 * pass with false. The remaining functions are small services for the stages, such as finding
 * locations, applying the weather and logging career variables.
 */
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/briefing/MissionWeather.h"
#include "missiongen/data/DefinitionLines.h"
#include "missiongen/pipeline/ParameterNormalisation.h"
#include "missiongen/reader/ParameterReader.h"
#include "platform/common/Packages.h"

#include <cstdio>

namespace MissionGeneratorSpace
{
namespace
{
constexpr const char* kDefaultDate = "06.06.1918";
// Shorter "$date" texts hold no day, month and year: the default date serves.
constexpr size_t kShortestDate = 6;
constexpr int32_t kMaxLoggedSquadrons = 9;
} // namespace

void countryFromSquad(std::string_view squad, std::string& countryName, uint32_t& countryId,
                      const CountryDatabase& countries)
{
    // The three characters are copied into a string of their own because a string_view need not
    // end in a null character, which readInt's argument requires. The text "105023" gives country
    // 105.
    const int32_t id = readInt(std::string(squad.substr(0, 3)).c_str());
    countryId = static_cast<uint32_t>(id);
    countryName = countries.getCountryName(id);
}

float headingFromAngle(float angle)
{
    // Turns a counter-clockwise angle into a clockwise heading: 180 gives 270, and 0 gives 450 and
    // so 90. Only one full turn is taken off, so angles from 0 to 360 end up in 0 to below 360.
    const float heading = 450.0f - angle;
    return heading >= 360.0f ? heading - 360.0f : heading;
}

// A null template is replaced by an empty one, so m_template can be used everywhere without a
// test. The stages are held by reference only and must outlive the generator.
MissionGenerator::MissionGenerator(std::unique_ptr<MissionTemplate> missionTemplate, GenerationStages& stages)
    : m_template(missionTemplate ? std::move(missionTemplate) : std::make_unique<MissionTemplate>()),
      m_stages(stages)
{
    m_pParameters = m_template->getParameters();
}

MissionGenerator::~MissionGenerator() = default;

// Generator and template must point at the same parameters, so both are set together. Neither
// takes ownership here: the node has to live as long as they use it.
void MissionGenerator::setParameters(PropertyNode* parameters)
{
    m_pParameters = parameters;
    m_template->setParameters(parameters);
}

// Null texts become empty ones here, since a std::string must not be made from a null pointer. The
// list of additional locations may stay null.
bool MissionGenerator::generate(const char* locationName, const char* missionFile, const char* parameterFolder,
                                const std::vector<std::string>* additionalLocations)
{
    return runMainPass(locationName ? locationName : "", missionFile ? missionFile : "",
                       parameterFolder ? parameterFolder : "", additionalLocations);
}

bool MissionGenerator::runMainPass(const std::string& locationName, const std::string& /*missionFile*/,
                                   const std::string& parameterFolder,
                                   const std::vector<std::string>* additionalLocations)
{
    // The enemy coalition belongs to the class and not to one database, so the value of an earlier
    // run would otherwise carry over into this one.
    CountryDatabase::resetEnemyCoalition();

    // The parameters may still be null here. Those read from the file by loadParameters come later
    // and do not change the folder. File names are appended directly, so "$tvd" has to end with
    // its separator.
    m_sBaseFolder = m_pParameters && m_pParameters->hasProperty("$tvd") ? m_pParameters->getString("$tvd")
                                                                         : std::string(kDefaultBaseFolder);
    // Reading starts at the first digit: "scg\2\" gives theatre 2, and a folder without digits
    // gives 0.
    const size_t digit = m_sBaseFolder.find_first_of("0123456789");
    m_iTheatre = digit == std::string::npos ? 0 : readInt(m_sBaseFolder.c_str() + digit);

    // The countries come first because the model database is handed a pointer to them.
    m_countries = std::make_unique<CountryDatabase>(m_sBaseFolder + "countries.cfg");
    m_models = std::make_unique<ModelDatabase>(std::string(kScriptsFolder) + "models.cfg", m_countries.get(),
                                               m_iTheatre);
    // Starting values for each pass, replaced by settlePlayerCountry when the parameters say
    // otherwise.
    m_sPlayerCountry = "Axis";
    m_uPlayerCountryId = 201;

    if (!loadParameters(parameterFolder))
        return logCoreError("failed to load mission parameters");
    // The parameters are logged before and after normalising, so the log shows both what came in
    // and what the stages work with.
    mgen_Log("[core]: received from server\n");
    m_pParameters->dumpProperties();
    normaliseParameters(*m_pParameters);
    mgen_Log("[core]: using\n");
    m_pParameters->dumpProperties();

    // Has to come after the countries are loaded, as a squadron's country name is looked up there,
    // and before the location manager, which is given the country id.
    settlePlayerCountry();
    if (!m_stages.createLocationManager(*this, *m_countries, m_uPlayerCountryId))
        return logCoreError("failed to create location manager");
    if (!openLocations(locationName, additionalLocations))
        return logCoreError("location database not found");
    loadSquadronsAndObjects();
    readMissionDate();
    return runStages(locationName);
}

bool MissionGenerator::loadParameters(const std::string& parameterFolder)
{
    // Parameters that are already set win, and the folder is then not read at all.
    if (m_pParameters)
        return true;
    ParameterFile file;
    openParameterFile(file, parameterFolder + "missionparams.dat");
    m_ownParameters = readParameterTree(file);
    if (!m_ownParameters)
        return false;
    // m_ownParameters keeps the tree alive, while generator and template only point to it.
    setParameters(m_ownParameters.get());
    return true;
}

void MissionGenerator::settlePlayerCountry()
{
    PropertyNode& parameters = *m_pParameters;
    if (parameters.hasProperty("$playercountry"))
    {
        m_sPlayerCountry = parameters.getString("$playercountry");
        parameters.setProperty("$playercountry", m_sPlayerCountry);
    }
    if (parameters.hasProperty("$playercountryid"))
    {
        m_uPlayerCountryId = static_cast<uint32_t>(parameters.getInt("$playercountryid"));
        parameters.setInt("$playercountryid", static_cast<int32_t>(m_uPlayerCountryId));
    }
    // Comes last so that a squadron overrules both the name and the id given above.
    takeSquadCountry(parameters);
}

void MissionGenerator::takeSquadCountry(PropertyNode& parameters)
{
    if (!parameters.hasProperty("$playersquad"))
        return;
    // Name and id are set together from the one squadron text, so they cannot disagree. For an id
    // the database does not know, the empty name is written back as well.
    countryFromSquad(parameters.getString("$playersquad"), m_sPlayerCountry, m_uPlayerCountryId, *m_countries);
    parameters.setProperty("$playercountry", m_sPlayerCountry);
    parameters.setInt("$playercountryid", static_cast<int32_t>(m_uPlayerCountryId));
}

bool MissionGenerator::openLocations(const std::string& locationName,
                                     const std::vector<std::string>* additionalLocations)
{
    std::vector<std::string> additionalPaths;
    // A null list means no additional databases. The paths then stay empty and only the main one
    // is opened.
    if (additionalLocations)
        for (const std::string& name : *additionalLocations)
            additionalPaths.push_back(m_sBaseFolder + name + ".ldb");
    return m_stages.openLocationDatabase(*this, m_sBaseFolder + locationName + ".ldb", additionalPaths);
}

void MissionGenerator::loadSquadronsAndObjects()
{
    m_squadrons.clear();
    // A missing file too goes to the parser, which starts afresh.
    for (const DefinitionFile& squadrons : {kSquadronsFile, kSquadrons2File})
    {
        const std::unique_ptr<CPackageFile> file = openDefinitionFile(m_sBaseFolder, squadrons);
        m_squadrons.parse(file.get());
    }
    // A missing objects file is logged and does not end the pass.
    const std::unique_ptr<CPackageFile> objects = openOrLog(std::string(kScriptsFolder) + "Objects.cfg",
                                                            "[core]:error: can't open objects configuration file\n");
    m_objects.parse(objects.get(), m_iTheatre);
}

void MissionGenerator::readMissionDate()
{
    std::string date = m_pParameters->getString("$date");
    if (date.size() < kShortestDate)
        date = kDefaultDate;
    // Day, month and year sit at fixed places, so "14.09.1917" gives 14, 9 and 1917. Single-digit
    // days and months need their leading zero.
    m_iDay = readIntAt(date, 0, 2);
    m_iMonth = readIntAt(date, 3, 2);
    m_iYear = readIntAt(date, 6, 4);
}

bool MissionGenerator::runStages(const std::string& locationName)
{
    // A quick mission skips the career step and goes straight to the switches.
    if (!m_uQuickMission)
        m_stages.runCareerStep(*this, m_sBaseFolder + locationName + "bin", m_pParameters->getString("$aliveaces"));
    if (!m_stages.applySwitches(*this))
        return logCoreError("randomizer failed");
    // Every slot is filled before importGroups, which copies these texts into the phases'
    // localisations.
    for (size_t slot = 0; slot < kRoutePointSlots; ++slot)
        m_routePointDescriptions[slot] = m_stages.buildRoutePointDescription(*this, static_cast<int32_t>(slot));
    if (!m_stages.resolveLocations(*this))
        return logCoreError("failed to correct geo");
    if (!m_stages.importGroups(*this))
        return logCoreError("blocks import failed");
    // The failing group stage has already logged its own line, so none is added here.
    if (!runGroupStages())
        return false;
    // Overlays are numbered after the mission's objects, so they have to wait until linking has
    // settled the highest index. Neither of these two steps can make the pass fail.
    m_stages.importOverlays(*this);
    m_stages.buildBriefings(*this);
    return true;
}

bool MissionGenerator::runGroupStages()
{
    m_stages.clearUniqueModelPools();
    // Deleted objects are removed only if the actions succeeded. Both steps share one error text,
    // so the log does not tell which of them failed.
    if (!m_stages.runActions(*this) || !m_stages.removeDeletedObjects(*this))
        return logCoreError("failed perform actions");
    // Unlinking comes before linking, so it works on the references the groups brought along and
    // not on those the links add.
    if (!m_stages.processUnlinks(*this))
        return logCoreError("failed to process unlinks");
    if (!m_stages.linkPhases(*this))
        return logCoreError("failed to link phases");
    // Linking looks up gates in each phase's own group, so the groups may be merged only
    // afterwards.
    m_stages.mergeGroups(*this);
    return true;
}

bool MissionGenerator::resolveLocations()
{
    for (const auto& [name, phase] : m_template->phases())
    {
        mgen_Log("[geo]: searching location for '%s' (generation: %s)\n", name.c_str(),
                 phase->getGeneration() ? phase->getGeneration()->getKeyword() : "unknown");
        // Without a location manager every phase counts as not found, which is logged phase by
        // phase.
        const LocationRecord* location = m_locations ? m_locations->resolve(*phase) : nullptr;
        if (location)
            mgen_Log("[geo]: location for '%s' is (%4.2f, %4.2f, %4.2f)\n  orientation: %4.2f\n", name.c_str(),
                     location->x, location->y, location->z, headingFromAngle(phase->placementAngle));
        else
            mgen_Log("[geo]:error: failed to find location for '%s'\n", name.c_str());
    }
    return true;
}

bool MissionGenerator::applyWeather(MissionManagerSpace::MissionManager& missions)
{
    // The namespace is spelled out because the plain name would find this member, which hides the
    // free function of the same name.
    return MissionGeneratorSpace::applyWeather(m_pParameters, m_uQuickMission != 0, missions);
}

void MissionGenerator::logSquadronVariables(const std::string& prefix, int32_t squadronCount,
                                            int32_t nameCount) const
{
    // Without parameters the keys are still logged, each with an empty value.
    auto logKey = [this](const std::string& key) {
        const std::string value = m_pParameters ? m_pParameters->getString(key) : std::string();
        mgen_Log("%s = %s\n", key.c_str(), value.c_str());
    };
    // The cap covers the squadrons only; nameCount is used as given. A count of 0 or less logs
    // nothing.
    const int32_t squadrons = squadronCount < kMaxLoggedSquadrons ? squadronCount : kMaxLoggedSquadrons;
    for (int32_t n = 1; n <= squadrons; ++n)
    {
        const std::string number = std::to_string(n);
        logKey(prefix + number);
        logKey(prefix + "skin_" + number);
        logKey(prefix + "country_" + number);
        for (int32_t k = 1; k <= nameCount; ++k)
        {
            char name[16];
            // The name number has two digits: squadron 2 and name 1 give the key prefix +
            // "name_2_01".
            std::snprintf(name, sizeof(name), "_%02d", k);
            logKey(prefix + "name_" + number + name);
        }
        logKey(prefix + "ace_skin_" + number);
        logKey(prefix + "ace_name_" + number);
    }
}

Condition* MissionGenerator::findCheck(const Phase* phase, int32_t keywordKind) const
{
    return m_template->findCheck(phase, keywordKind);
}

int32_t MissionGenerator::getSquadronType(int32_t squadronId) const
{
    // The first definition with the id decides if there are several.
    for (const SquadronDefinition& definition : m_squadrons.definitions())
        if (definition.id == squadronId)
            return definition.type;
    return 0;
}
} // namespace MissionGeneratorSpace
