#include "script/Converters.h"

#include "script/TypesTypedef.h"

bool scriptValueToBool(const ScriptValue& value)
{
    return value.m_uPayload != 0;
}

int32_t scriptValueToFloatOrShort(const ScriptValue& value)
{
    switch (value.kind())
    {
    case VK_FLOAT: return truncateToInt32(value.getFloat());
    case VK_DOUBLE: return truncateToInt32(value.getDouble());
    default: return static_cast<int32_t>(static_cast<uint16_t>(value.m_uPayload));
    }
}

CCBaseType* scriptValueFromCString(const char* text, ScriptValue& result)
{
    CCBaseType* type = getConstCharPointerType().get();
    result.setTypedPointer(text, type);
    return type;
}

bool scriptValueToCString(const ScriptValue& value, const char*& text)
{
    text = nullptr;
    if (!getCharPointerType()->isSameType(getValueType(value)))
        return false;
    text = value.address<const char>();
    return true;
}
