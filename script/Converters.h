#pragma once
// The one way native code reads script arguments as C types and hands texts
// to scripts, so that every binding converts alike. The readers look at the
// low 4 bits of the kind only: the value must already be fetched.
#include "script/Types.h"

// Payload not 0 (a float -0.0 is true: its bits are not 0).
bool scriptValueToBool(const ScriptValue& value);
// Float and double truncated toward 0, else the low 32 bits.
inline int32_t scriptValueToInt(const ScriptValue& value)
{
    switch (value.kind())
    {
    case VK_FLOAT: return truncateToInt32(value.getFloat());
    case VK_DOUBLE: return truncateToInt32(value.getDouble());
    default: return static_cast<int32_t>(static_cast<uint32_t>(value.m_uPayload));
    }
}
// A char, short or int as its low 32 bits, a float or double truncated
// toward 0 (an index or a dimension); false for any other kind.
inline bool scriptValueToIndex(const ScriptValue& value, int32_t& out)
{
    switch (value.kind())
    {
    case VK_CHAR:
    case VK_SHORT:
    case VK_INT:
    case VK_FLOAT:
    case VK_DOUBLE: out = scriptValueToInt(value); return true;
    default: return false;
    }
}
// Float and double truncated toward 0, else the low 16 bits zero-extended.
int32_t scriptValueToFloatOrShort(const ScriptValue& value);
// Float widened, double as is, else the signed 64-bit payload converted.
inline double scriptValueToDouble(const ScriptValue& value)
{
    switch (value.kind())
    {
    case VK_FLOAT: return value.getFloat();
    case VK_DOUBLE: return value.getDouble();
    default: return static_cast<double>(static_cast<int64_t>(value.m_uPayload));
    }
}
// Float as is, double narrowed, else the signed 64-bit payload converted.
inline float scriptValueToFloat(const ScriptValue& value)
{
    switch (value.kind())
    {
    case VK_FLOAT: return value.getFloat();
    case VK_DOUBLE: return static_cast<float>(value.getDouble());
    default: return static_cast<float>(static_cast<int64_t>(value.m_uPayload));
    }
}

// result becomes {text's address, VK_TYPED, pointer to const char}; answers
// that type. The text is not copied: the caller keeps it alive while the
// script uses the value.
CCBaseType* scriptValueFromCString(const char* text, ScriptValue& result);
// The text of a value whose type is a pointer to char or to const char (not
// a char array); false, with text null, for any other value.
bool scriptValueToCString(const ScriptValue& value, const char*& text);
