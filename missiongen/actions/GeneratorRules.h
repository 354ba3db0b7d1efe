#pragma once
// MissionGeneratorSpace::GeneratorRules: the rule factory the template
// parser gets in a generation: the position rules, location conditions
// and micro-placements of missiongen/rules and the actions of this folder.
#include "missiongen/template/RuleFamilies.h"

namespace MissionGeneratorSpace
{
class GeneratorRules : public RuleFactory
{
public:
    std::unique_ptr<Generation> createGeneration(int32_t kind, const Words& words) override;
    std::unique_ptr<Condition> createCondition(Phase& phase, int32_t kind, const Words& words) override;
    std::unique_ptr<Action> createAction(int32_t kind, const Words& words) override;
    std::unique_ptr<GeoMicro> createMicroPlacement(int32_t kind) override;
};
} // namespace MissionGeneratorSpace
