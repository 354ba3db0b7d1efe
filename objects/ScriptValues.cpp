/*
 * Builds script values from a zeroed record, a payload and a kind tag, and judges a result's truth
 * by that kind.
 */
#include "objects/ScriptValues.h"

namespace SimulationSystem
{
ScriptValue intValue(int32_t value)
{
    ScriptValue v{};
    // Sign-extended to 64 bits: -1 is stored as 0xFFFFFFFFFFFFFFFF, not 0x00000000FFFFFFFF.
    v.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(value));
    v.m_uKind = VK_INT;
    return v;
}

ScriptValue textBufferValue(char* buffer)
{
    ScriptValue v{};
    v.setAddress(buffer);
    v.m_uKind = VK_CHAR | VK_ADDRESS;
    return v;
}

ScriptValue floatValue(float value)
{
    ScriptValue v{};
    v.setFloat(value);
    v.m_uKind = VK_FLOAT;
    return v;
}

ScriptValue doubleValue(double value)
{
    ScriptValue v{};
    v.setDouble(value);
    v.m_uKind = VK_DOUBLE;
    return v;
}

bool scriptResultIsTrue(const ScriptValue& value)
{
    switch (value.kind())
    {
    // Floating kinds compare as numbers: -0.0 is false and NaN is true.
    case VK_FLOAT:
        return value.getFloat() != 0.0f;
    case VK_DOUBLE:
        return value.getDouble() != 0.0;
    case VK_NULL:
        return false;
    default:
        return value.m_uPayload != 0;
    }
}
} // namespace SimulationSystem
