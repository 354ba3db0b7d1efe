#pragma once
// The rule actions by template keyword code and the words of the action's
// call; null, with its usage line logged, when the count is wrong or the
// code names no action ("<empty>" gives null silently).
#include "missiongen/template/RuleFamilies.h"

#include <cstdint>
#include <memory>

namespace MissionGeneratorSpace
{
std::unique_ptr<Action> createAction(int32_t kind, const Words& words);
} // namespace MissionGeneratorSpace
