#pragma once
// MissionGeneratorSpace::MissionGenerator: the generator object of one
// generation: the parsed template, the generation parameters and the run
// state of the main generation pass (the theatre's databases, the mission
// date, the player's country, the route point descriptions).
//
// The main pass loads the databases of the theatre folder ("$tvd", else
// "scg\0\"; its first digit run is the theatre number) and the shared
// scripts folder "scg\scripts\", normalises the parameters, settles the
// player's country and the date, and then runs the stages in order,
// stopping at the first that fails with its "[core]:error:" line.
#include "missiongen/base/PropertyNode.h"
#include "missiongen/base/WidePropertyNode.h"
#include "missiongen/briefing/BriefingTemplate.h"
#include "missiongen/data/CountryDatabase.h"
#include "missiongen/data/LocationManager.h"
#include "missiongen/data/ModelDatabase.h"
#include "missiongen/data/ObjectsCFGParser.h"
#include "missiongen/data/SquadronCFGParser.h"
#include "missiongen/overlay/LgbOverlay.h"
#include "missiongen/pipeline/GenerationStages.h"
#include "missiongen/template/MissionTemplate.h"
#include "platform/mission/Dates.h"
#include "platform/mission/Mission.h"

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MissionGeneratorSpace
{
// The theatre folder every theatre-less generation uses.
inline constexpr const char* kDefaultBaseFolder = "scg\\0\\";
// The folder of the databases all theatres share.
inline constexpr const char* kScriptsFolder = "scg\\scripts\\";
// Route slots with a description text.
constexpr size_t kRoutePointSlots = 13;

// The country of a squadron text: its first three characters are the
// country id; the name is empty when the database has no such country.
void countryFromSquad(std::string_view squad, std::string& countryName, uint32_t& countryId,
                      const CountryDatabase& countries);

// The heading of a placement angle (degrees): 450 - angle, less 360 from 360 on.
float headingFromAngle(float angle);

// The first direct "MCU_Waypoint" of the phase's group, given a further
// "fullName" property with the phase's full name; null without one.
PropertyNode* firstWaypointOfPhase(const Phase& phase);
// The first direct "MCU_CMD_Formation" of the phase's group, or null.
PropertyNode* firstFormationOfPhase(const Phase& phase);

class MissionGenerator
{
public:
    MissionGenerator(std::unique_ptr<MissionTemplate> missionTemplate, GenerationStages& stages);
    MissionGenerator(const MissionGenerator&) = delete;
    MissionGenerator& operator=(const MissionGenerator&) = delete;
    ~MissionGenerator();

    // 0 for a mission, 1 for a quick mission; set before the pass.
    void setQuickMission(uint8_t flag) { m_uQuickMission = flag; }
    uint8_t isQuickMission() const { return m_uQuickMission; }
    // The "$" parameters, the caller's; the pass reads its own when none.
    void setParameters(PropertyNode* parameters);
    PropertyNode* getParameters() const { return m_pParameters; }
    void setMode(int32_t mode) { m_iMode = mode; }
    int32_t getMode() const { return m_iMode; }

    bool generate(const char* locationName, const char* missionFile, const char* parameterFolder,
                  const std::vector<std::string>* additionalLocations);
    // The pass; true when every stage succeeded. The mission file is the
    // mission manager's business, not the pass's.
    bool runMainPass(const std::string& locationName, const std::string& missionFile,
                     const std::string& parameterFolder, const std::vector<std::string>* additionalLocations);

    // --- queries ---
    // The pass of the point queries on the caller's parameters: countries,
    // locations, switches, groups, locations, actions, unlinks, links and
    // the merge; false at the first failing step, with its words.
    bool runQueryPass(const std::string& locationName, const std::vector<std::string>* additionalLocations);
    // 26 entries: the route slots 0..12 (the first waypoint of the enabled
    // phase "WP_TAKEOFF", "WP1_IN" .. "WP5_IN", "WP_ACTION", "WP1_OUT" ..
    // "WP5_OUT", "WP_LAND"), then each slot's formation command; null where none.
    void collectRoutePoints(std::vector<PropertyNode*>& routeTable) const;
    // The first waypoint of the first enabled "WP_ACTION" phase with a group, or null.
    PropertyNode* findActionWaypoint() const;

    // The run's location manager (the location stages make it); null before.
    void setLocationManager(std::unique_ptr<LocationManager> locations) { m_locations = std::move(locations); }
    LocationManager* getLocationManager() const { return m_locations.get(); }
    // Every phase's location, in name order, each reported in the log with
    // its generation ("unknown" without one) and its placement angle as a
    // heading (headingFromAngle); phases left without one are reported and
    // the pass goes on (true).
    bool resolveLocations();

    // Every phase's group read from its chosen block, indices from 1,
    // shifted onto its reference point; false only when a phase has no block.
    bool importGroups();
    // The "MCU_H_Extended" helpers of a fresh group: their properties (but
    // names, ids, lists, texts and positions) go to every object of their
    // Targets, marked extended; from mode 3 the helpers are removed.
    void importExtendedHelpers(PropertyNode& group);
    // The block's texts of every language ("<path without extension>.eng",
    // ...), those with entries kept by the phase, their waypoint tokens
    // replaced; sets the localisation flag.
    void importLocalizations(Phase& phase, const std::string& blockPath);
    // Each "$waypoint_NN_desc" of a text becomes route point description NN
    // (0..12); a token with fewer than 16 characters to the end stays.
    void substituteWaypointTokens(std::u16string& text) const;
    // The token at that place; answers where the scan goes on (after the
    // token when fewer than 16 characters remain, after the description).
    size_t replaceWaypointToken(std::u16string& text, size_t position) const;
    // Global indices for the enabled groups, then the template's links.
    bool linkPhases();
    // The mission object of an index in a group (an entity's linked object
    // for an "MCU_TR_Entity"), or null.
    PropertyNode* resolveMissionObject(PropertyNode* group, int32_t index);
    // The switches' dropped cases disable their phases; always true.
    bool applySwitches();
    // Turns the group by its phase's placement angle and moves it onto the
    // location (after the phase's micro-placement); false without location.
    bool placeGroup(Phase& phase, PropertyNode& group, const LocationRecord* location);
    // The unlink records; false without parameters or with a phase that
    // lacks its block set, or a matching phase its group.
    bool processUnlinks();
    // Cuts the gate helper of every group loose from non-player objects.
    bool unlinkGate(const std::vector<PropertyNode*>& groups, const std::string& gate, bool isOutput,
                    uint32_t playerLevel);
    // Every "$overlay" ("<file>[:<range km>|:none]") read from the base
    // folder, numbered after the mission's objects and, with a range, cut to
    // range + mission radius around the mission centre; failures are logged.
    void importOverlays();
    const std::vector<std::unique_ptr<LgbOverlay>>& getOverlays() const { return m_overlays; }
    // The placed groups' centre and radius (metres), set by the merge stage.
    void setMissionGeometry(float x, float y, float z, float radius);
    void getMissionGeometry(float& x, float& y, float& z) const
    {
        x = m_afCentre[0];
        y = m_afCentre[1];
        z = m_afCentre[2];
    }
    float getMissionRadius() const { return m_fRadius; }
    // References to objects marked deleted, and their entities, removed.
    bool removeDeletedObjects();

    uint32_t getIndexedObjectCount() const { return m_uIndexedObjects; }
    int32_t getHighestIndex() const { return m_iHighestIndex; }
    uint32_t getHelperCount() const { return m_uHelpers; }
    uint8_t getLocalizationFlag() const { return m_uLocalization; }
    void setRoutePointDescription(size_t slot, std::u16string text) { m_routePointDescriptions.at(slot) = std::move(text); }

    // --- briefing texts ---
    // Every "MCU_H_PresetDescription" of every phase's group (searched
    // below other nodes, not below a match), phases in name order.
    void collectPresetDescriptions(PresetSets& presets) const;
    // The description of route slot 0..12 from
    // "<base>i18n\<$language>\waypoint_<slot>_desc.cfg"; empty without
    // "$route<slot>_type".
    std::u16string buildRoutePointDescription(int32_t slot);
    // The briefing variables of a language ("briefparams", made on first
    // use; see BriefingVariables.h), from the language's
    // "<base>i18n\<language>\briefing.cfg" (nothing without it, but a line
    // on standard output) and "cites.cfg": the cites, the mission type
    // name, the career and weather messages, the date and time, with
    // "Keywords" the target area variables, and "$author".
    void setBriefingVariables(const PresetSets& presets, const std::string& language);
    // The "MissionTypes" text of "$missiontype", else "MissionGen generic".
    void setMissionTypeName(const WidePropertyNode& configuration, const std::string& language);
    // The briefing of every language from "<base>i18n\<language>\template.cfg"; always true.
    bool buildBriefings();
    const WidePropertyNode* getBriefingVariables() const { return m_briefingVariables.get(); }
    const std::map<std::string, std::u16string>& getBriefings() const { return m_briefings; }
    const std::map<std::string, std::u16string>& getMissionTypeNames() const { return m_missionTypeNames; }
    // The mission name of a language, an empty one added when there is none.
    std::u16string& missionTypeName(const std::string& language) { return m_missionTypeNames[language]; }

    // The weather parameters into the mission's atmosphere; false without parameters.
    bool applyWeather(MissionManagerSpace::MissionManager& missions);
    // --- career ---
    // The career variables of every squadron category (see
    // CareerAssembly.cpp) from the squadrons based near "$route0_x/z" on the
    // career date ("$date", day first; "06.06.1918" when empty) in the
    // location database file; shortages are reported and filled up.
    void assembleCareer(const std::string& databasePath, const std::string& aliveAces);
    // One squadron into a category's slots: slot = the counter while there
    // are free slots, else, with falling chance, a random slot; the counter
    // counts the squadrons taken.
    void fillCareerSlot(int32_t& counter, int32_t slots, const std::string& prefix, const std::string& model,
                        const std::string& skin, const std::string& pilotName, const std::string& aceSkin,
                        const std::string& aceName, int32_t squadronId);
    LocationManagerSpace::LDate getCareerDate() const { return m_careerDate; }

    // One "key = value" log line per career variable of a squadron category.
    void logSquadronVariables(const std::string& prefix, int32_t squadronCount, int32_t nameCount) const;

    // Look-ups of the stages and rules; null or 0 when absent.
    Phase* findPhase(std::string_view name) const { return m_template->findPhase(name); }
    BlockSet* findBlockSet(std::string_view name) const { return m_template->findBlockSet(name); }
    Condition* findCheck(const Phase* phase, int32_t keywordKind) const;
    LocationManagerSpace::LDate getMissionDate() const { return {m_iYear, m_iMonth, m_iDay}; }
    ObjectsCFGParser& getObjectStore() { return m_objects; }
    int32_t getSquadronType(int32_t squadronId) const;

    MissionTemplate& getTemplate() { return *m_template; }
    const std::string& getBaseFolder() const { return m_sBaseFolder; }
    int32_t getTheatre() const { return m_iTheatre; }
    const CountryDatabase* getCountries() const { return m_countries.get(); }
    const ModelDatabase* getModels() const { return m_models.get(); }
    SquadronCFGParser& getSquadronStore() { return m_squadrons; }
    const std::string& getPlayerCountryName() const { return m_sPlayerCountry; }
    uint32_t getPlayerCountryId() const { return m_uPlayerCountryId; }
    const std::array<std::u16string, kRoutePointSlots>& getRoutePointDescriptions() const
    {
        return m_routePointDescriptions;
    }

private:
    bool loadParameters(const std::string& parameterFolder);
    void settlePlayerCountry();
    // A "$playersquad" decides the player's country: its name and id, written
    // back to the parameters.
    void takeSquadCountry(PropertyNode& parameters);
    bool openLocations(const std::string& locationName, const std::vector<std::string>* additionalLocations);
    void loadSquadronsAndObjects();
    void readMissionDate();
    bool runStages(const std::string& locationName);
    // From the unique model pools to the merge, as both passes run them.
    bool runGroupStages();

    std::unique_ptr<MissionTemplate> m_template;
    GenerationStages& m_stages;
    std::unique_ptr<ModelDatabase> m_models;
    std::unique_ptr<CountryDatabase> m_countries;
    std::unique_ptr<LocationManager> m_locations; // reads the countries: goes first
    SquadronCFGParser m_squadrons;
    ObjectsCFGParser m_objects;
    int32_t m_iYear = 1916;
    int32_t m_iMonth = 6;
    int32_t m_iDay = 1;
    PropertyNode* m_pParameters = nullptr;
    std::unique_ptr<PropertyNode> m_ownParameters; // read by the pass itself
    int32_t m_iMode = 4;
    std::string m_sPlayerCountry = "Russia";
    uint32_t m_uPlayerCountryId = 105;
    uint8_t m_uQuickMission = 0;
    std::array<std::u16string, kRoutePointSlots> m_routePointDescriptions;
    std::string m_sBaseFolder;
    int32_t m_iTheatre = 0;
    uint32_t m_uIndexedObjects = 0;
    int32_t m_iHighestIndex = 0;
    uint32_t m_uHelpers = 0;
    uint8_t m_uLocalization = 0;
    float m_afCentre[3] = {0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    std::vector<std::unique_ptr<LgbOverlay>> m_overlays;
    std::unique_ptr<WidePropertyNode> m_briefingVariables;
    LocationManagerSpace::LDate m_careerDate{1918, 6, 6};
    std::map<std::string, std::u16string> m_briefings;        // by language code
    std::map<std::string, std::u16string> m_missionTypeNames; // by language code
};
} // namespace MissionGeneratorSpace
