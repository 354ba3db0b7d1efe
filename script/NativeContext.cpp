#include "script/NativeContext.h"

#include "script/RuntimeMessages.h"
#include "script/VMContext.h"

namespace native
{
void* allocateTemporary(CExpVMContext* context, uint64_t size, uint32_t alignment)
{
    return context ? context->allocTemp(size, alignment < 4 ? 4 : alignment) : nullptr;
}

uint64_t knownRoom(CExpVMContext* context, const void* address)
{
    if (!context || !address)
        return UINT64_MAX;
    const uint8_t* begin = context->m_aTemp.data();
    const uint8_t* end = begin + context->m_aTemp.size();
    const uint8_t* at = static_cast<const uint8_t*>(address);
    // Compared as integers: the address may belong to any other block.
    const uintptr_t a = reinterpret_cast<uintptr_t>(at);
    if (a >= reinterpret_cast<uintptr_t>(begin) && a < reinterpret_cast<uintptr_t>(end))
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(end) - a);
    return UINT64_MAX;
}

bool reportError(CExpVMContext* context, int code, const char* text)
{
    if (!context)
        return false;
    context->reportError(code, text);
    return true;
}

bool getFunctionArgument(CExpVMContext* context, int32_t n, ScriptValue& value)
{
    if (!context || context->m_iScopeDepth < 1 || context->m_iScopeDepth > CExpVMContext::kScopeRecordCount)
        return false;
    // The current record when it was saved at a function's entry, else the
    // nearest function-level record below it.
    const SExpScopeRecord* scope = nullptr;
    if (context->m_pScope && context->m_pScope->m_uIsLevel)
        scope = context->m_pScope;
    else
        for (int32_t i = context->m_iScopeDepth - 2; i >= 0 && !scope; --i)
            if (context->m_aScopes[i].m_uIsLevel)
                scope = &context->m_aScopes[i];
    if (!scope)
        return false;
    // Entry saved + 1 is the return word; the arguments follow it.
    const int64_t index = static_cast<int64_t>(scope->m_iFrameTop) + n + 2;
    // Only entries in use: nothing above the frame stack's top is read.
    if (index <= context->m_iFrameTop || index >= CExpVMContext::kFrameStackSize)
        return false;
    value = context->m_aFrame[static_cast<size_t>(index)];
    return true;
}

bool insertDefaults(CExpVMContext* context, ScriptValue*& args, int32_t argCount, const ScriptValue* defaults, int32_t count)
{
    if (!context || count <= 0 || argCount < 0)
        return context && count == 0 && argCount >= 0;
    // The given arguments are the frame stack's top entries (none given:
    // the defaults go right above the top).
    int64_t index = static_cast<int64_t>(context->m_iFrameTop) + 1;
    if (argCount > 0)
    {
        const uintptr_t base = reinterpret_cast<uintptr_t>(context->m_aFrame.data());
        const uintptr_t at = reinterpret_cast<uintptr_t>(args);
        if (at != base + static_cast<uintptr_t>(index) * sizeof(ScriptValue))
            return false;
        index += argCount;
    }
    if (index > CExpVMContext::kFrameStackSize)
        return false;
    if (context->insertArgs(static_cast<int32_t>(index), defaults, count) != count)
        return false;
    args = context->m_aFrame.data() + (context->m_iFrameTop + 1);
    return true;
}

void releaseDefaults(CExpVMContext* context, int32_t count)
{
    if (context && count > 0)
        context->m_iFrameTop += count;
}

CExeInst* runningInstance(CExpVMContext* context)
{
    return context ? context->m_pInstance : nullptr;
}
} // namespace native
