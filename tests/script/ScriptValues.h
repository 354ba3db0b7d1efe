#pragma once
// The script values tests hand to types and native functions: integers,
// floats, doubles and typed cells, made as the machine makes them.
#include "script/VMContext.h"

#include <cstdint>

namespace native_test
{
inline ScriptValue intValue(int32_t v, uint8_t kind = VK_INT)
{
    ScriptValue r{};
    r.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(v));
    r.m_uKind = kind;
    return r;
}
inline ScriptValue unsignedValue(uint32_t v)
{
    ScriptValue r{};
    r.m_uPayload = v;
    r.m_uKind = VK_INT | VK_UNSIGNED;
    return r;
}
inline ScriptValue floatValue(float v)
{
    ScriptValue r{};
    r.setFloat(v);
    r.m_uKind = VK_FLOAT;
    return r;
}
inline ScriptValue doubleValue(double v)
{
    ScriptValue r{};
    r.setDouble(v);
    r.m_uKind = VK_DOUBLE;
    return r;
}
inline ScriptValue typedValue(const void* address, CCBaseType* type, uint8_t flags = 0)
{
    ScriptValue r{};
    r.setAddress(address);
    r.m_uKind = VK_TYPED | flags;
    r.m_pType = type;
    return r;
}
// A cell of the type at the address, as an assignment's destination.
inline ScriptValue cell(void* storage, CCBaseType* type = nullptr) { return typedValue(storage, type, VK_ADDRESS); }
} // namespace native_test
