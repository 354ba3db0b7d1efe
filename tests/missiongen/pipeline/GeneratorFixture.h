#pragma once
// A generator on files of the test's own, as the entry points make one: a
// template file parsed against the theatre folder with the rules, the
// generator on the stages with the parameters; and the fixture the
// generator tests share, in a scratch folder of its own. What the parser
// and the generator print goes to the test's capture.
#include "missiongen/actions/GeneratorRules.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/template/TemplateParser.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/pipeline/StageDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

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

// The state of a generator test: the rules of a generation, the stage
// doubles, the parameters, the generator the test makes on them and the
// log of its last captured call.
class GeneratorFixture : public ScratchFolder
{
protected:
    // What the call answers; what it prints goes to `log`.
    template <class Call>
    auto logged(Call call)
    {
        testing::internal::CaptureStdout();
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>)
        {
            call();
            log = testing::internal::GetCapturedStdout();
        }
        else
        {
            auto result = call();
            log = testing::internal::GetCapturedStdout();
            return result;
        }
    }
    bool logHas(const std::string& text) const { return log.find(text) != std::string::npos; }

    MissionGeneratorSpace::GeneratorRules rules;
    RecordingStages stages;
    std::unique_ptr<MissionGeneratorSpace::PropertyNode> parameters;
    std::unique_ptr<MissionGeneratorSpace::MissionGenerator> generator;
    std::string log;
};
} // namespace mgen_test
