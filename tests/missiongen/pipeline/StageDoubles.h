#pragma once
// The stages of the main pass as a test double: each call is recorded by
// name, every stage succeeds except the one named to fail.
#include "missiongen/pipeline/GenerationStages.h"

#include <string>
#include <vector>

namespace mgen_test
{
class RecordingStages : public MissionGeneratorSpace::GenerationStages
{
public:
    using MissionGenerator = MissionGeneratorSpace::MissionGenerator;

    bool createLocationManager(MissionGenerator&, const MissionGeneratorSpace::CountryDatabase&,
                               uint32_t playerCountryId) override
    {
        locationCountryId = playerCountryId;
        return answer("createLocationManager");
    }
    bool openLocationDatabase(MissionGenerator&, const std::string& path,
                              const std::vector<std::string>& additionalPaths) override
    {
        locationPath = path;
        additionalLocationPaths = additionalPaths;
        return answer("openLocationDatabase");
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
        if (slot == 0)
            answer("buildRoutePointDescription");
        return u"slot " + std::u16string(1, static_cast<char16_t>(u'a' + slot));
    }
    bool resolveLocations(MissionGenerator&) override { return answer("resolveLocations"); }
    bool importGroups(MissionGenerator&) override { return answer("importGroups"); }
    void clearUniqueModelPools() override { answer("clearUniqueModelPools"); }
    bool runActions(MissionGenerator&) override { return answer("runActions"); }
    bool removeDeletedObjects(MissionGenerator&) override { return answer("removeDeletedObjects"); }
    bool processUnlinks(MissionGenerator&) override { return answer("processUnlinks"); }
    bool linkPhases(MissionGenerator&) override { return answer("linkPhases"); }
    void mergeGroups(MissionGenerator&) override { answer("mergeGroups"); }
    void importOverlays(MissionGenerator&) override { answer("importOverlays"); }
    void buildBriefings(MissionGenerator&) override { answer("buildBriefings"); }

    std::string failing;            // the stage that answers false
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
