#pragma once
// A generator on a template file of the test's own, as the entry points
// make one: the file parsed against the theatre folder with the rules, the
// generator on the stages with the parameters. What the parser prints goes
// to the test's capture.
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/template/TemplateParser.h"

#include <memory>
#include <string>

namespace mgen_test
{
// `parsed` (when given) tells whether the file parsed; where it did not,
// the generator stands on an empty template.
inline std::unique_ptr<MissionGeneratorSpace::MissionGenerator>
generatorOn(const std::string& templateFile, const std::string& theatre, MissionGeneratorSpace::RuleFactory& rules,
            MissionGeneratorSpace::GenerationStages& stages, MissionGeneratorSpace::PropertyNode* parameters,
            bool* parsed = nullptr)
{
    MissionGeneratorSpace::TemplateParser parser(templateFile, nullptr, theatre, rules);
    std::unique_ptr<MissionGeneratorSpace::MissionTemplate> parsedTemplate = parser.parse(nullptr);
    parser.close();
    if (parsed)
        *parsed = parsedTemplate != nullptr;
    auto generator = std::make_unique<MissionGeneratorSpace::MissionGenerator>(std::move(parsedTemplate), stages);
    generator->setParameters(parameters);
    return generator;
}
} // namespace mgen_test
