#pragma once
// Rule doubles for the template tests: every rule records the keyword code
// and words it was made from. Code 0 (no keyword) makes no rule, so the
// parser's refusals can be driven by an unknown name; conditions of
// "in_radius", "range" and "in_sector" depend on another phase.
#include "missiongen/base/Keywords.h"
#include "missiongen/template/RuleFamilies.h"

#include <memory>
#include <string>
#include <vector>

namespace mgen_test
{
using namespace MissionGeneratorSpace;

struct Made
{
    int32_t kind;
    std::vector<std::string> words;
};

class FakeGeneration : public Generation, public Made
{
public:
    explicit FakeGeneration(Made made) : Made(std::move(made)) {}
    void setGenrule(int32_t kind) override { genrule = kind; }
    int32_t genrule = -1;
};

class FakeCondition : public Condition, public Made
{
public:
    FakeCondition(Made made, Phase& owner) : Made(std::move(made)), phase(&owner) {}
    bool dependsOnPhase() const override { return kind == KW_IN_RADIUS || kind == KW_RANGE || kind == KW_IN_SECTOR; }
    Phase* phase;
};

class FakeAction : public Action, public Made
{
public:
    explicit FakeAction(Made made) : Made(std::move(made)) {}
    bool apply(Phase&, MissionGeneratorSpace::PropertyNode&, MissionGeneratorSpace::MissionGenerator&) override
    {
        return false;
    }
};

class FakeMicro : public GeoMicro
{
public:
    explicit FakeMicro(int32_t code) : kind(code) {}
    int32_t kind;
};

class RecordingRules : public RuleFactory
{
public:
    std::unique_ptr<Generation> createGeneration(int32_t kind, const Words& words) override
    {
        return kind ? std::make_unique<FakeGeneration>(Made{kind, {words.begin(), words.end()}}) : nullptr;
    }
    std::unique_ptr<Condition> createCondition(Phase& phase, int32_t kind, const Words& words) override
    {
        return kind ? std::make_unique<FakeCondition>(Made{kind, {words.begin(), words.end()}}, phase) : nullptr;
    }
    std::unique_ptr<Action> createAction(int32_t kind, const Words& words) override
    {
        return kind ? std::make_unique<FakeAction>(Made{kind, {words.begin(), words.end()}}) : nullptr;
    }
    std::unique_ptr<GeoMicro> createMicroPlacement(int32_t kind) override
    {
        ++microRequests;
        return kind ? std::make_unique<FakeMicro>(kind) : nullptr;
    }
    int microRequests = 0;
};
} // namespace mgen_test
