#pragma once
// Script values for the hooks and reflected methods the objects call
// ("OnAddVisualImage", "OnObjectAttach", the game object types): an int, a
// float, a double, and a char buffer the script may rewrite; and whether a
// hook's result counts as true.
#include "script/Value.h"

#include <cstdint>

namespace SimulationSystem
{
ScriptValue intValue(int32_t value);
ScriptValue textBufferValue(char* buffer);
ScriptValue floatValue(float value);
ScriptValue doubleValue(double value);
// Zero (of its kind) and null are false.
bool scriptResultIsTrue(const ScriptValue& value);
} // namespace SimulationSystem
