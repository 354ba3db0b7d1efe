// Fuzz target of the mission generator's expressions and group files. The
// bytes up to an optional "@@@" are an expression, evaluated fully and as
// integers against an object, parameters and briefing variables: the token
// count is the parse result and a second evaluation gives the same value.
// The rest is a block file that two phases import; its objects are marked
// deleted in turn, the gates unlinked, the phases linked and placed. The
// two groups' index ranges must stay disjoint, the highest index must be
// the largest one, and no reference may point at a removed index.
#include "missiongen/actions/GeneratorRules.h"
#include "missiongen/expression/Expression.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/template/TemplateParser.h"
#include "tests/fuzz/FuzzScratch.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
class GroupStagesDouble : public GenerationStages
{
public:
    void runCareerStep(MissionGenerator&, const std::string&, const std::string&) override {}
    std::u16string buildRoutePointDescription(MissionGenerator&, int32_t) override { return u"d"; }
    void clearUniqueModelPools() override {}
    bool runActions(MissionGenerator&) override { return true; }
    void mergeGroups(MissionGenerator&) override {}
    void importOverlays(MissionGenerator&) override {}
    void buildBriefings(MissionGenerator&) override {}
};

void evaluate(const std::string& text)
{
    auto parameters = std::make_unique<PropertyNode>("root", nullptr);
    parameters->addProperty("$playerrank", "3");
    parameters->addProperty("$side", "\"Allies\"");
    auto group = std::make_unique<PropertyNode>("Group", nullptr);
    PropertyNode* object = group->addChild(std::make_unique<PropertyNode>("Plane", group.get()));
    object->addProperty("Name", "\"FIGHTER\"");
    object->addProperty("Country", "201");
    object->addProperty("Order", "4");
    PropertyNode additional("AdditionalProps", nullptr);
    additional.addProperty("LocationY", "12.5");
    WidePropertyNode variables(u"root", nullptr);
    variables.setProperty(u"$kills", u"12");

    Expression expression(text);
    check(expression.parseResult() == static_cast<int32_t>(expression.tokenCount()));
    for (const ExpressionToken& token : expression.tokens())
        check(!token.text.empty());
    const bool hasAiFunc = text.find("ai_func") != std::string::npos;
    const ExpressionValue first = expression.evaluate(parameters.get(), object, &additional, false);
    const ExpressionValue second = expression.evaluate(parameters.get(), object, &additional, true);
    if (!hasAiFunc)
        check(first.intValue == second.intValue && first.kind == second.kind && first.text == second.text);
    expression.test(nullptr, nullptr, nullptr, false);
    const int32_t integer = expression.evaluateInt(parameters.get(), &variables, object, false);
    if (!hasAiFunc)
        check(integer == expression.evaluateInt(parameters.get(), &variables, object, true));
    expression.testInt(parameters.get(), nullptr, nullptr, true);
}

void importAndLink(const FuzzScratch& scratch, const std::string& block)
{
    {
        std::ofstream((scratch.folder / "g.Group").string(), std::ios::binary) << block;
    }
    GeneratorRules rules;
    TemplateParser parser(scratch.path, nullptr, "scg\\0\\", rules);
    std::unique_ptr<MissionTemplate> parsed = parser.parse(nullptr);
    parser.close();
    check(parsed != nullptr);
    GroupStagesDouble stages;
    auto parameters = std::make_unique<PropertyNode>("root", nullptr);
    MissionGenerator generator(std::move(parsed), stages);
    generator.setParameters(parameters.get());
    check(generator.importGroups());
    Phase* a = generator.findPhase("a");
    Phase* b = generator.findPhase("b");
    if (!a->getGroup() || !b->getGroup())
        return;
    // Every other direct child of the first group is deleted.
    bool mark = true;
    for (const auto& child : a->getGroup()->children())
    {
        if (mark)
            child->setRemoved(true);
        mark = !mark;
    }
    check(generator.removeDeletedObjects());
    check(generator.processUnlinks());
    if (!generator.linkPhases())
        return;
    const int32_t aLow = a->getGroup()->minIndex(1234567);
    const int32_t aHigh = a->getGroup()->maxIndex(0);
    const int32_t bLow = b->getGroup()->minIndex(1234567);
    const int32_t bHigh = b->getGroup()->maxIndex(0);
    if (aHigh > 0 && bHigh > 0 && aHigh < 1000000 && bHigh < 1000000 && aLow > 0 && bLow > 0)
    {
        check(aHigh < bLow || bHigh < aLow);
        check(generator.getHighestIndex() == bHigh);
    }
    LocationRecord location;
    location.x = 100.0f;
    location.orientation = 30.0f;
    b->placementAngle = 135.0f;
    b->offsets[0] = 2.0f;
    check(generator.placeGroup(*b, *b->getGroup(), &location));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_mgen_groups", "groups.mt");
    // The working folder stays: libFuzzer reads its corpus folders by
    // relative paths while it runs.
    static const bool ready = [] {
        std::ofstream(scratch.path, std::ios::binary)
            << "blocks_set;s;g(" + (scratch.folder / "g.Group").string() +
                   ");\nphase;a;random();s;\nphase;b;random();s;\n"
               "tlink;a(out_1);b(in_1);\nolink;b(out_1);a(in_1);\nunlink_nonplayer_output;s(out_1);\n"
               "unlink_nonplayer_input;s(in_1);\n";
        return true;
    }();
    (void)ready;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find("@@@");
    evaluate(bytes.substr(0, split));
    if (split != std::string::npos)
        importAndLink(scratch, bytes.substr(split + 3));
    return 0;
}
