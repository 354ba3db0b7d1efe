/*
 * Tests mission objects against a rule's condition expressions and hands those that pass to the
 * rule's action, singly or as a batch. Both paths first build a temporary property node from the
 * phase, which the conditions consult beside the run's parameters and the object. The naming
 * helpers supply text for log lines.
 */
#include "missiongen/template/ActionRule.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/template/Phase.h"

#include <cstdio>

namespace MissionGeneratorSpace
{
void ActionRule::addCondition(const std::string& expression)
{
    m_conditions.push_back(expression);
    // Both lists grow together, so the text at an index is the source of the expression at the
    // same index.
    m_expressions.push_back(std::make_unique<Expression>(expression));
}

std::unique_ptr<PropertyNode> makeAdditionalProperties(const Phase& phase)
{
    auto node = std::make_unique<PropertyNode>("AdditionalProps", nullptr);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (phase.getLocation())
        phase.getLocationPosition(x, y, z);
    node->addProperty("LocationY", formatFloat(y));
    return node;
}

std::string objectLogName(const PropertyNode& object)
{
    const Property* name = object.findProperty("Name");
    return name ? name->value : object.name();
}

// The pointer leads into the object's own property, so it holds only while that property is
// neither changed nor removed.
const char* nameOrInvalid(const PropertyNode& object)
{
    const Property* name = object.findProperty("Name");
    return name ? name->value.c_str() : "<invalid>";
}

void ActionRule::runOnObject(const PropertyNode* parameters, Phase& phase, PropertyNode& object, bool quiet,
                             MissionGenerator& generator)
{
    const std::unique_ptr<PropertyNode> additional = makeAdditionalProperties(phase);
    bool passes = true;
    // There is no early exit: later conditions are still tested after one fails, unlike in
    // runOnObjects. A rule without conditions passes.
    for (const auto& condition : m_expressions)
        if (!condition->test(parameters, &object, additional.get(), quiet))
            passes = false;
    if (!passes || !m_action)
        return;
    mgen_Log("[action] processing action %s on '%s'\n", m_action->getName(), objectLogName(object).c_str());
    m_action->apply(phase, object, generator);
}

void ActionRule::runOnObjects(const PropertyNode* parameters, Phase& phase, const std::vector<PropertyNode*>& objects,
                              bool quiet, MissionGenerator& generator)
{
    // One node serves the whole batch, since it depends on the phase and not on the object.
    const std::unique_ptr<PropertyNode> additional = makeAdditionalProperties(phase);
    std::vector<PropertyNode*> passing;
    for (PropertyNode* object : objects)
    {
        bool passes = true;
        for (const auto& condition : m_expressions)
            if (!condition->test(parameters, object, additional.get(), quiet))
            {
                passes = false;
                break;
            }
        if (passes)
            passing.push_back(object);
    }
    // Checked after the tests, so the conditions run even for a rule without an action.
    if (passing.empty() || !m_action)
        return;
    mgen_Log("[action] processing batch action '%s' on %lu objects\n", m_action->getName(),
             static_cast<unsigned long>(passing.size()));
    for (PropertyNode* object : passing)
        std::printf("   %s '%s'\n", object->name().c_str(), objectLogName(*object).c_str());
    m_action->applyToAll(phase, generator, passing);
}
} // namespace MissionGeneratorSpace
