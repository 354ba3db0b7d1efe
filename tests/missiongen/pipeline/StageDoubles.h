/*
 * Replaces the stages a generation runs through, so a test can drive the main pass without their
 * real work and then see what was asked of them. The overrides report through answer(), which logs
 * the stage and compares its name with failing; the bool stages pass that result back to the
 * generator. Arguments worth checking are kept in public fields next to the log. A test sets
 * failing and realLocations before the pass and reads the log and the kept arguments after it.
 */
#pragma once
// The stages of the main pass as a test double: each call is recorded by
// name, every stage succeeds except the one named to fail. With
// realLocations the location stages run the generator's own.
#include "missiongen/pipeline/GenerationStages.h"

#include <string>
#include <vector>

namespace mgen_test
{
class RecordingStages : public MissionGeneratorSpace::GenerationStages
{
public:
    using MissionGenerator = MissionGeneratorSpace::MissionGenerator;

    bool createLocationManager(MissionGenerator& generator, const MissionGeneratorSpace::CountryDatabase& countries,
                               uint32_t playerCountryId) override
    {
        locationCountryId = playerCountryId;
        if (realLocations)
            GenerationStages::createLocationManager(generator, countries, playerCountryId);
        return answer("createLocationManager");
    }
    bool openLocationDatabase(MissionGenerator& generator, const std::string& path,
                              const std::vector<std::string>& additionalPaths) override
    {
        locationPath = path;
        additionalLocationPaths = additionalPaths;
        // The real stage runs before the answer is formed, and answer() stands left of the &&, so
        // the call is logged even when the real opening fails.
        const bool opened = !realLocations || GenerationStages::openLocationDatabase(generator, path, additionalPaths);
        return answer("openLocationDatabase") && opened;
    }
    void runCareerStep(MissionGenerator&, const std::string& file, const std::string& aces) override
    {
        careerFile = file;
        aliveAces = aces;
        answer("runCareerStep");
    }
    bool applySwitches(MissionGenerator&) override { return answer("applySwitches"); }
    std::u16string buildRoutePointDescription(MissionGenerator&, int32_t slot) override
    {
        // Slots are logged once per round, at slot 0, so the log does not grow with the number of
        // slots. The text still differs by slot: 0 gives "slot a", 3 gives "slot d".
        if (slot == 0)
            answer("buildRoutePointDescription");
        return u"slot " + std::u16string(1, static_cast<char16_t>(u'a' + slot));
    }
    bool resolveLocations(MissionGenerator& generator) override
    {
        const bool resolved = !realLocations || GenerationStages::resolveLocations(generator);
        return answer("resolveLocations") && resolved;
    }
    bool importGroups(MissionGenerator&) override { return answer("importGroups"); }
    void clearUniqueModelPools() override { answer("clearUniqueModelPools"); }
    bool runActions(MissionGenerator&) override { return answer("runActions"); }
    bool removeDeletedObjects(MissionGenerator&) override { return answer("removeDeletedObjects"); }
    bool processUnlinks(MissionGenerator&) override { return answer("processUnlinks"); }
    bool linkPhases(MissionGenerator&) override { return answer("linkPhases"); }
    void mergeGroups(MissionGenerator&) override { answer("mergeGroups"); }
    void importOverlays(MissionGenerator&) override { answer("importOverlays"); }
    void buildBriefings(MissionGenerator&) override { answer("buildBriefings"); }

    bool realLocations = false;
    // Must match the logged name exactly. A void stage named here is still logged, but has no
    // result to fail with.
    std::string failing;            // the stage that answers false
    // Nothing here clears the log, so a second pass on the same object appends to the first.
    std::vector<std::string> calls; // in call order
    uint32_t locationCountryId = 0;
    std::string locationPath;
    std::vector<std::string> additionalLocationPaths;
    std::string careerFile;
    std::string aliveAces;

private:
    bool answer(const char* stage)
    {
        calls.emplace_back(stage);
        return failing != stage;
    }
};
} // namespace mgen_test
