#pragma once
// An action rule: what to do (the action) to which objects (an object name
// in a phase's group, or the phase's whole property set when empty), under
// which condition expressions (all must hold).
//
// Conditions see, after the object's own properties, one more: "LocationY",
// the height of the phase's location ("%f", 0 without one).
#include "missiongen/base/PropertyNode.h"
#include "missiongen/expression/Expression.h"
#include "missiongen/template/RuleFamilies.h"

#include <memory>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
class ActionRule
{
public:
    ActionRule(std::unique_ptr<Action> action, std::string phaseName, std::string objectName)
        : m_action(std::move(action)), m_sPhaseName(std::move(phaseName)), m_sObjectName(std::move(objectName))
    {
    }

    // Appends a condition expression (the text between a call's parentheses).
    void addCondition(const std::string& expression);

    // Every condition is evaluated; when all hold, the action's apply runs
    // (its result is not the rule's concern).
    void runOnObject(const PropertyNode* parameters, Phase& phase, PropertyNode& object, bool quiet,
                     MissionGenerator& generator);
    // The objects that pass every condition (tested up to the first that
    // fails) go, in order, to one applyToAll; none passing does nothing.
    void runOnObjects(const PropertyNode* parameters, Phase& phase, const std::vector<PropertyNode*>& objects,
                      bool quiet, MissionGenerator& generator);

    Action* getAction() const { return m_action.get(); }
    const std::string& getPhaseName() const { return m_sPhaseName; }
    const std::string& getObjectName() const { return m_sObjectName; }
    const std::vector<std::string>& getConditions() const { return m_conditions; }
    const std::vector<std::unique_ptr<Expression>>& getExpressions() const { return m_expressions; }

private:
    std::unique_ptr<Action> m_action;
    std::string m_sPhaseName;
    std::string m_sObjectName;
    std::vector<std::string> m_conditions;
    std::vector<std::unique_ptr<Expression>> m_expressions;
};

// The node "AdditionalProps" the conditions of a phase's rules consult.
std::unique_ptr<PropertyNode> makeAdditionalProperties(const Phase& phase);
// The object's "Name", else the node's own name.
std::string objectLogName(const PropertyNode& object);
// The object's "Name", else "<invalid>" (the actions' and stages' log lines).
const char* nameOrInvalid(const PropertyNode& object);
} // namespace MissionGeneratorSpace
