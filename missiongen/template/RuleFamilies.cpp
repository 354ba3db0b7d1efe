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
} // namespace MissionGeneratorSpace
