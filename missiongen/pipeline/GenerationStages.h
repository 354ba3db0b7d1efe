#pragma once
// MissionGeneratorSpace::GenerationStages: the stages the main generation
// pass runs after loading the theatre, in the pass's order. The location
// manager, the career step and the stages from the switches on are each a
// stage of their own; the pass only orders them and stops at the first
// failure. The location stages are the generator's own (a location manager
// on the generator's template, its databases, every phase's location), and
// so are the switches, the group import, the removal of deleted objects,
// the unlinks and the linking; the others come with their stages.
#include <cstdint>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
class CountryDatabase;
class MissionGenerator;

class GenerationStages
{
public:
    virtual ~GenerationStages() = default;

    // The run's location manager for the player's country.
    virtual bool createLocationManager(MissionGenerator& generator, const CountryDatabase& countries,
                                       uint32_t playerCountryId);
    // The location database (".ldb") and the additional ones into the
    // location manager; false without a manager or a readable database.
    virtual bool openLocationDatabase(MissionGenerator& generator, const std::string& path,
                                      const std::vector<std::string>& additionalPaths);
    // Ordinary missions only: the career data file and the alive aces text.
    virtual void runCareerStep(MissionGenerator& generator, const std::string& careerFile,
                               const std::string& aliveAces) = 0;
    virtual bool applySwitches(MissionGenerator& generator);
    // The description text of route slot 0..12
    // (MissionGenerator::buildRoutePointDescription).
    virtual std::u16string buildRoutePointDescription(MissionGenerator& generator, int32_t slot);
    // MissionGenerator::resolveLocations.
    virtual bool resolveLocations(MissionGenerator& generator);
    virtual bool importGroups(MissionGenerator& generator);
    virtual void clearUniqueModelPools() = 0;
    virtual bool runActions(MissionGenerator& generator) = 0;
    virtual bool removeDeletedObjects(MissionGenerator& generator);
    virtual bool processUnlinks(MissionGenerator& generator);
    virtual bool linkPhases(MissionGenerator& generator);
    virtual void mergeGroups(MissionGenerator& generator) = 0;
    // MissionGenerator::importOverlays.
    virtual void importOverlays(MissionGenerator& generator);
    // MissionGenerator::buildBriefings.
    virtual void buildBriefings(MissionGenerator& generator);
};
} // namespace MissionGeneratorSpace
