#pragma once
// The parser's rule factory with the real position rules, conditions and
// micro-placements; actions stay the recording doubles.
#include "missiongen/rules/LocationConditions.h"
#include "missiongen/rules/MicroPlacement.h"
#include "missiongen/rules/PositionRules.h"
#include "tests/missiongen/template/RuleDoubles.h"

namespace mgen_test
{
class LocationRules : public RecordingRules
{
public:
    std::unique_ptr<Generation> createGeneration(int32_t kind, const Words& words) override
    {
        return MissionGeneratorSpace::createGeneration(kind, words);
    }
    std::unique_ptr<Condition> createCondition(Phase& phase, int32_t kind, const Words& words) override
    {
        return MissionGeneratorSpace::createCondition(phase, kind, words);
    }
    std::unique_ptr<GeoMicro> createMicroPlacement(int32_t kind) override
    {
        return MissionGeneratorSpace::createGeoMicro(kind);
    }
};
} // namespace mgen_test
