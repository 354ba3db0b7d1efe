#pragma once
// The bases of the rule families a template names: position rules
// (Generation), location conditions (Condition), micro-placements (GeoMicro)
// and rule actions (Action). The template holds them through these bases;
// the rule folder derives the real rules from them and creates them through
// a RuleFactory.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace MissionGeneratorSpace
{
class Phase;

// The words of a call's parameters, cut in list mode.
using Words = std::deque<std::string>;

// A location condition of a "check" statement; owned by the template.
class Condition
{
public:
    virtual ~Condition() = default;
    // True when the condition measures from another phase's location: such
    // conditions run after every other one.
    virtual bool dependsOnPhase() const = 0;
    // The keyword code of the condition's kind (KW_...) and the phase it
    // checks; 0 and null for a rule that does not tell.
    virtual int32_t keywordKind() const { return 0; }
    virtual const Phase* phase() const { return nullptr; }
};

// The position rule of a phase; owned by its phase.
class Generation
{
public:
    virtual ~Generation() = default;
    // Conditions that depend on another phase go to the end, the others to
    // the front (so those run in the reverse order of their statements).
    void addCondition(Condition* condition);
    const std::deque<Condition*>& conditions() const { return m_conditions; }
    // The keyword code of the phase statement's fourth word; only the
    // server-given waypoint rule takes it.
    virtual void setGenrule(int32_t /*kind*/) {}

private:
    std::deque<Condition*> m_conditions; // owned by the template
};

// The micro-placement of a phase's group; owned by its phase.
class GeoMicro
{
public:
    virtual ~GeoMicro() = default;
};

// What an action rule does to the objects it selects; owned by its rule.
class Action
{
public:
    virtual ~Action() = default;
};

// Creates the rules the template statements name, by keyword code and
// parameter words; null when the code or the words make no rule.
class RuleFactory
{
public:
    virtual ~RuleFactory() = default;
    virtual std::unique_ptr<Generation> createGeneration(int32_t kind, const Words& words) = 0;
    virtual std::unique_ptr<Condition> createCondition(Phase& phase, int32_t kind, const Words& words) = 0;
    virtual std::unique_ptr<Action> createAction(int32_t kind, const Words& words) = 0;
    virtual std::unique_ptr<GeoMicro> createMicroPlacement(int32_t kind) = 0;
};
} // namespace MissionGeneratorSpace
