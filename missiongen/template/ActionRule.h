#pragma once
// An action rule: what to do (the action) to which objects (an object name
// in a phase's group), under which condition expressions (all must hold).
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
    void addCondition(const std::string& expression) { m_conditions.push_back(expression); }

    Action* getAction() const { return m_action.get(); }
    const std::string& getPhaseName() const { return m_sPhaseName; }
    const std::string& getObjectName() const { return m_sObjectName; }
    const std::vector<std::string>& getConditions() const { return m_conditions; }

private:
    std::unique_ptr<Action> m_action;
    std::string m_sPhaseName;
    std::string m_sObjectName;
    std::vector<std::string> m_conditions;
};
} // namespace MissionGeneratorSpace
