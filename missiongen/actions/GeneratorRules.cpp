/*
 * Passes each factory call on to the free function that builds that kind of rule, so its user
 * needs to know the RuleFactory interface alone.
 */
#include "missiongen/actions/GeneratorRules.h"

#include "missiongen/actions/ActionFactory.h"
#include "missiongen/rules/LocationConditions.h"
#include "missiongen/rules/MicroPlacement.h"
#include "missiongen/rules/PositionRules.h"

namespace MissionGeneratorSpace
{
std::unique_ptr<Generation> GeneratorRules::createGeneration(int32_t kind, const Words& words)
{
    // The namespace must be spelled out: the bare name would find this method first and call
    // itself without end.
    return MissionGeneratorSpace::createGeneration(kind, words);
}

std::unique_ptr<Condition> GeneratorRules::createCondition(Phase& phase, int32_t kind, const Words& words)
{
    return MissionGeneratorSpace::createCondition(phase, kind, words);
}

std::unique_ptr<Action> GeneratorRules::createAction(int32_t kind, const Words& words)
{
    return MissionGeneratorSpace::createAction(kind, words);
}

std::unique_ptr<GeoMicro> GeneratorRules::createMicroPlacement(int32_t kind)
{
    return createGeoMicro(kind);
}
} // namespace MissionGeneratorSpace
