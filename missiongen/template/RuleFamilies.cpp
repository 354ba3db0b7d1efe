/*
 * Keeps a position rule's conditions ordered so that those measuring from another phase are tested
 * last, and ends the test at the first refusal.
 */
#include "missiongen/template/RuleFamilies.h"

namespace MissionGeneratorSpace
{
void Generation::addCondition(Condition* condition)
{
    if (condition->dependsOnPhase())
        m_conditions.push_back(condition);
    else
        m_conditions.push_front(condition);
}

bool Generation::acceptsAll(const LocationRecord* location, LocationManager& locations) const
{
    for (Condition* condition : m_conditions)
        if (!condition->accepts(location, locations))
            return false;
    return true;
}
} // namespace MissionGeneratorSpace
