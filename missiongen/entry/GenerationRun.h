#pragma once
// MissionGeneratorSpace::GenerationRun: the stages of a real generation run,
// on top of the generator's own: the career variables of ordinary
// missions, the unique model pools, the actions pass and the mission
// geometry. The functions it runs are free so that the tests reach them
// one by one.
#include "missiongen/pipeline/GenerationStages.h"
#include "missiongen/pipeline/MissionGenerator.h"

namespace MissionGeneratorSpace
{
class GenerationRun : public GenerationStages
{
public:
    void runCareerStep(MissionGenerator& generator, const std::string& careerFile,
                       const std::string& aliveAces) override;
    void clearUniqueModelPools() override;
    bool runActions(MissionGenerator& generator) override;
    void mergeGroups(MissionGenerator& generator) override;
};

// Every action rule in order on the objects of its phase: a rule naming a
// dynamic set ("MCU_H_Dynamic" of that "Name") reaches the set's Targets
// (a batch action all at once), any other every direct child of the group
// that is not removed and no helper ("MCU_H_" anywhere in the name) but
// "MCU_H_PresetDescription". The shared random value is drawn afresh for
// each rule. Always true.
bool performActions(MissionGenerator& generator);
// Every kept phase's group placed on its location; the mission's centre
// (the middle of the box of the counted objects, see accumulateBounds;
// names beginning with "NOCUT" do not count) and radius (the largest
// distance of an object from it) handed to the generator and logged; the
// "NOCUT" marks dropped from the names.
void mergeGeometry(MissionGenerator& generator);
// The career variables of an ordinary mission: the skins and pilot names
// looked for (only their absence is told), the career assembly, then every
// squadron variable logged between the two "Career Variables" lines.
void setCareerVariables(MissionGenerator& generator, const std::string& databasePath, const std::string& aliveAces);
// Logs the skins or pilot names file of the theatre that cannot be opened.
void checkSkinAndNameLists(const MissionGenerator& generator);
} // namespace MissionGeneratorSpace
