// The truth of an #if result. The folding itself is the compiler's
// (CompilerDriver.cpp), so #if and compiled code agree on every constant.
#include "script/PreprocessorExpression.h"

#include <cmath>
#include <cstdint>
#include <limits>

int32_t constantToInt32(const ScriptValue& value)
{
    double real = 0;
    switch (value.kind())
    {
    case VK_FLOAT: real = value.getFloat(); break;
    case VK_DOUBLE: real = value.getDouble(); break;
    default: return int32_t(uint32_t(value.m_uPayload));
    }
    if (std::isnan(real) || real >= 2147483648.0 || real <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(real);
}
