#pragma once
// The bases of the rule families a template names: position rules
// (Generation), location conditions (Condition), micro-placements (GeoMicro)
// and rule actions (Action). The template holds them through these bases;
// the rule folder derives the real rules from them and creates them through
// a RuleFactory. The location manager and its records lie in a higher
// folder: here they are only named.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
class LocationManager;
class LocationRecord;
class MissionGenerator;
class MissionTemplate;
class Phase;
class PropertyNode;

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
    // The keyword, for log lines.
    virtual const char* getKeyword() const { return "base"; }

    // Whether the phase may stand on the location (null is never accepted).
    virtual bool accepts(const LocationRecord* /*location*/, LocationManager& /*locations*/) { return false; }
    // True when the condition reduces whole candidate arrays with filter
    // rather than location by location.
    virtual bool hasBulkFilter() const { return false; }
    // Moves the accepted entries of the array to its front and returns
    // their number.
    virtual size_t filter(const LocationRecord** /*array*/, size_t /*count*/, LocationManager& /*locations*/)
    {
        return 0;
    }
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
    // True when every condition accepts the location (also with none).
    bool acceptsAll(const LocationRecord* location, LocationManager& locations) const;
    // The keyword code of the phase statement's fourth word; only the
    // server-given waypoint rule takes it.
    virtual void setGenrule(int32_t /*kind*/) {}

    // A location for the phase (a database record, or a point the manager
    // adds), or null; the rule's orientation then holds the placement angle.
    virtual const LocationRecord* generate(LocationManager& /*locations*/) { return nullptr; }
    // Degrees; 90 (no turn of the group) until a rule sets it.
    float getOrientation() const { return m_fOrientation; }
    // The rule's keyword code and keyword; 0 and "base" for none.
    virtual int32_t getKind() const { return 0; }
    virtual const char* getKeyword() const { return "base"; }

protected:
    float m_fOrientation = 90.0f;

private:
    std::deque<Condition*> m_conditions; // owned by the template
};

// The micro-placement of a phase's group; owned by its phase.
class GeoMicro
{
public:
    virtual ~GeoMicro() = default;
    // Writes the phase's placement angle and offsets for the location; the
    // result tells whether the rule's own test passed, the fields are what
    // counts.
    virtual bool place(const LocationRecord& /*location*/, Phase& /*phase*/, LocationManager& /*locations*/)
    {
        return false;
    }
};

// What an action rule does to the objects it selects; owned by its rule.
// The actions themselves need the whole generator and live above it.
class Action
{
public:
    virtual ~Action() = default;
    // Performs the action on one object; the result tells whether it did.
    virtual bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) = 0;
    // Performs the action once for all the objects (batch actions only).
    virtual bool applyToAll(Phase& /*phase*/, MissionGenerator& /*generator*/,
                            const std::vector<PropertyNode*>& /*objects*/)
    {
        return false;
    }
    // True when the members of a dynamic group go to applyToAll together.
    virtual bool isBatchAction() const { return false; }
    // For log lines.
    virtual const char* getName() const { return "base"; }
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
