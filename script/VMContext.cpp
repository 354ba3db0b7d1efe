#include "script/VMContext.h"

#include "script/CodeUnit.h"
#include "script/ExeInst.h"
#include "script/Reference.h"
#include "script/TypesTypedef.h"
#include "script/VM.h"

#include <cstring>

// --------------------------------------------------------------- environment

void CExpVMContext::bindEnvironment(const CExpBuiltins* registry)
{
    m_pEnvironment = registry;
    m_pGlobalFunctions = nullptr;
    m_iGlobalFunctionCount = 0;
    m_pGlobalVariables = nullptr;
    m_iGlobalVariableCount = 0;
    m_pOperatorFunctions = nullptr;
    m_pOperatorKeys = nullptr;
    if (!registry)
        return;
    const auto& functions = registry->getFunctionTable();
    const auto& variables = registry->getVariableTable();
    m_iGlobalFunctionCount = static_cast<int32_t>(functions.size());
    m_pGlobalFunctions = functions.empty() ? nullptr : functions.data();
    m_iGlobalVariableCount = static_cast<int32_t>(variables.size());
    m_pGlobalVariables = variables.empty() ? nullptr : variables.data();
    m_pOperatorFunctions = registry->getOperatorFunctions();
    m_pOperatorKeys = registry->getOperatorKeys();
}

FExpBuiltin CExpVMContext::getGlobalFunction(int32_t index) const
{
    if (!m_pGlobalFunctions || index < 0 || index >= m_iGlobalFunctionCount)
        return nullptr;
    return m_pGlobalFunctions[index];
}

ScriptValue* CExpVMContext::getGlobalVariable(int32_t index) const
{
    if (!m_pGlobalVariables || index < 0 || index >= m_iGlobalVariableCount)
        return nullptr;
    return m_pGlobalVariables[index];
}

// ------------------------------------------------------------- derived types

namespace
{
std::shared_ptr<CCBaseType> sharedType(CCBaseType* type)
{
    return type ? type->weak_from_this().lock() : nullptr;
}

uint32_t hashDimensions(const int32_t* dimensions, int count)
{
    uint64_t hash = kFnv64OffsetBasis;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t d = static_cast<uint32_t>(dimensions[i]);
        const unsigned char bytes[4] = {static_cast<unsigned char>(d), static_cast<unsigned char>(d >> 8),
                                        static_cast<unsigned char>(d >> 16), static_cast<unsigned char>(d >> 24)};
        hash = fnv1a64Hash(bytes, sizeof(bytes), hash);
    }
    return static_cast<uint32_t>(hash);
}
} // namespace

CCBaseType* CExpVMContext::makeConstVariant(CCBaseType* type, uint8_t constFlag)
{
    const uint32_t key = type->getQualifiedTypeId();
    auto found = m_constVariants.find(key);
    if (found != m_constVariants.end())
        return found->second.get();
    std::shared_ptr<CCBaseType> variant = type->clone();
    if (!variant)
        return nullptr;
    variant->setConst(constFlag);
    CCBaseType* result = variant.get();
    m_constVariants.emplace(key, std::move(variant));
    return result;
}

CCTypedef* CExpVMContext::getPointerType(CCBaseType* type)
{
    if (!type)
        return nullptr;
    const uint32_t key = type->getQualifiedTypeId();
    auto found = m_pointerTypes.find(key);
    if (found != m_pointerTypes.end())
        return found->second.get();
    std::shared_ptr<CCBaseType> base = sharedType(type);
    if (!base)
        return nullptr;
    auto pointer = std::make_shared<CCTypedef>(std::move(base), CCTypedef::kPointerCount, 0);
    CCTypedef* result = pointer.get();
    m_pointerTypes.emplace(key, std::move(pointer));
    return result;
}

CCTypedef* CExpVMContext::getCachedArrayType(int32_t cacheSlot, CCBaseType* elementType, const int32_t* dimensions, int count) const
{
    if (!elementType || cacheSlot <= 0 || static_cast<size_t>(cacheSlot) > m_arrayTypes.size())
        return nullptr;
    const SArrayCacheEntry& entry = m_arrayTypes[cacheSlot - 1];
    if (entry.m_uElementTypeId != elementType->getTypeId() || entry.m_uElementQualifiedId != elementType->getQualifiedTypeId() ||
        entry.m_iCount != count)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (entry.m_dimensions[i] != dimensions[i])
            return nullptr;
    return entry.m_pType.get();
}

CCTypedef* CExpVMContext::getArrayType(CCBaseType* elementType, const int32_t* dimensions, int count, uint32_t elementTypeId,
                                       int32_t& cacheSlot)
{
    cacheSlot = 0;
    if (!elementType || !dimensions || count < 1 || count > kMaxArrayDimensions)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (dimensions[i] < 0) // a negative count would make a pointer
            return nullptr;
    const uint32_t hash = hashDimensions(dimensions, count);
    const uint32_t qualifiedId = elementType->getQualifiedTypeId();
    for (size_t i = 0; i < m_arrayTypes.size(); ++i)
    {
        const SArrayCacheEntry& entry = m_arrayTypes[i];
        if (entry.m_uElementQualifiedId != qualifiedId || entry.m_uDimensionHash != hash || entry.m_iCount != count)
            continue;
        // The dimensions themselves are compared as well: a hash collision
        // must not hand out an array of another size.
        if (std::memcmp(entry.m_dimensions.data(), dimensions, sizeof(int32_t) * count) != 0)
            continue;
        cacheSlot = static_cast<int32_t>(i) + 1;
        return entry.m_pType.get();
    }
    std::shared_ptr<CCBaseType> element = sharedType(elementType);
    if (!element)
        return nullptr;
    std::shared_ptr<CCTypedef> type = std::make_shared<CCTypedef>(std::move(element), dimensions[count - 1], 0);
    for (int i = count - 2; i >= 0; --i)
        type = std::make_shared<CCTypedef>(type, dimensions[i], 0);
    SArrayCacheEntry entry;
    entry.m_uElementTypeId = elementTypeId;
    entry.m_uDimensionHash = hash;
    entry.m_uElementQualifiedId = qualifiedId;
    entry.m_iCount = count;
    std::memcpy(entry.m_dimensions.data(), dimensions, sizeof(int32_t) * count);
    entry.m_pType = type;
    m_arrayTypes.push_back(std::move(entry));
    cacheSlot = static_cast<int32_t>(m_arrayTypes.size());
    return type.get();
}

// -------------------------------------------------------------- declarations

ScriptValue* CExpVMContext::declareVariable(CExpReference* reference, const ScriptValue& initial, uint64_t operand)
{
    if (!reference)
        return nullptr;
    const uint8_t constFlag = (operand & ExpOperand::kDeclareConst) ? 1 : 0;
    const char* name = reference->getName().c_str();
    switch (reference->getRefKind())
    {
    case REF_STATIC:
    {
        if (!m_pInstance)
            return nullptr;
        ScriptValue* value = m_pInstance->allocStatic(reference, initial, operand, this);
        if (!value)
            return nullptr;
        if (value->m_uPayload == 0)
        {
            reportError(RTE_CANNOT_CREATE_IDENTIFIER, name);
            return nullptr;
        }
        return value;
    }
    case REF_LOCAL:
    {
        CCBaseType* type = getConstVariant(getValueType(initial), constFlag);
        if (type)
        {
            const uint64_t size = type->getSize();
            if (m_iFrameTop < 0 || size >= static_cast<uint64_t>(kTempAreaSize - m_iTempUsed))
                reportError(RTE_STACK_OVERFLOW);
            else
            {
                uint8_t* data = &m_aTemp[m_iTempUsed];
                // Most locals are 4 or 8 bytes; a library call costs more than
                // the store.
                if (size == 4)
                    std::memset(data, 0, 4);
                else if (size == 8)
                    std::memset(data, 0, 8);
                else
                    std::memset(data, 0, size);
                m_iTempUsed += static_cast<int32_t>(size);
                ScriptValue* entry = &m_aFrame[m_iFrameTop--];
                entry->setAddress(data);
                entry->m_uKind = VK_TYPED | VK_ADDRESS;
                entry->m_pType = type;
                if (initial.kind() == VK_NULL && size >= sizeof(ScriptValue*))
                    std::memcpy(data, &entry, sizeof(entry));
                return entry;
            }
        }
        if (initial.kind() == VK_REF && initial.m_uPayload)
            reportError(RTE_IDENTIFIER_NOT_FOUND, initial.address<CExpReference>()->getName().c_str());
        else
        {
            reportError(RTE_CANNOT_CREATE_IDENTIFIER, name);
            reportError(RTE_STACK_OVERFLOW);
        }
        return nullptr;
    }
    default: reportError(RTE_CANNOT_CREATE_IDENTIFIER, name); return nullptr;
    }
}

int32_t CExpVMContext::insertArgs(int32_t index, const ScriptValue* values, int32_t count)
{
    if (count < 0 || (count > 0 && !values) || m_iFrameTop + 1 < count || index <= m_iFrameTop || index > kFrameStackSize)
    {
        reportError(RTE_STACK_OVERFLOW);
        return -1;
    }
    if (count == 0)
        return 0;
    const int32_t first = m_iFrameTop + 1;
    std::memmove(&m_aFrame[first - count], &m_aFrame[first], sizeof(ScriptValue) * (index - first));
    std::memcpy(&m_aFrame[index - count], values, sizeof(ScriptValue) * count);
    m_iFrameTop -= count;
    return count;
}

// -------------------------------------------------------------------- stacks

ScriptValue* CExpVMContext::reportStackOverflow()
{
    reportError(RTE_STACK_OVERFLOW);
    return nullptr;
}

bool CExpVMContext::jumpTo(int64_t target)
{
    if (target < 0 || target > m_iInstructionCount)
    {
        reportError(RTE_INVALID_CODE_INDEX, target);
        return false;
    }
    m_iIp = static_cast<int32_t>(target) - 1;
    return true;
}

uint8_t* CExpVMContext::allocTemp(uint64_t size, uint32_t alignment)
{
    const uint64_t start = (static_cast<uint64_t>(m_iTempUsed) + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
    if (start + size >= static_cast<uint64_t>(kTempAreaSize))
    {
        reportError(RTE_STACK_OVERFLOW);
        return nullptr;
    }
    m_iTempUsed = static_cast<int32_t>(start + size);
    return &m_aTemp[start];
}

void CExpVMContext::beginRun(CECodeUnit* unit, CExeInst* instance, int32_t startIndex)
{
    m_pUnit = unit;
    m_pInstance = instance;
    m_pInstructions = unit && !unit->m_instructions.empty() ? unit->m_instructions.data() : nullptr;
    m_iInstructionCount = unit ? static_cast<int32_t>(unit->m_instructions.size()) : 0;
    m_iIp = startIndex;
    m_iFrameTop = kFrameEmpty;
    m_iThisIndex = kThisEmpty;
    m_iTempUsed = 0;
    m_iScopeDepth = 1;
    m_iEpCount = 0;
    m_pScope = &m_aScopes[0];
    m_pCurrent = nullptr;
    m_iLocation = 0;
    m_bFaultReported = false;
    m_uValueCount = 0;
    bindEnvironment(unit ? unit->getEnvironment() : nullptr);
}

int CExpVMContext::reportError(int code, const SExpMessageArg& first, const SExpMessageArg& second)
{
    if (m_pVM)
        m_pVM->reportError(this, code, first, second);
    return 0;
}

// --------------------------------------------------------- operator functions

bool callOperatorFunction(int32_t opcode, ScriptValue* top, ScriptValue* second, CExpVMContext* context)
{
    if (!context || !top || opcode < CExpBuiltins::kFirstOperator || opcode >= CExpBuiltins::kOperationCount)
        return false;
    const CExpBuiltins* environment = context->getEnvironment();
    const FExpOperator* functions = context->getOperatorFunctions();
    const uint64_t* keys = context->getOperatorKeys();
    if (!environment || !functions || !keys)
        return false;
    const CCBaseType* topType = getValueType(*top);
    const CCBaseType* secondType = second ? getValueType(*second) : nullptr;
    const uint64_t key = CExpBuiltins::makeOperatorKey(topType ? topType->getTypeId() : 0, secondType ? secondType->getTypeId() : 0);

    const int32_t row = opcode * CExpBuiltins::kOperatorSlots;
    SExpInstruction* instruction = context->m_pCurrent;
    using namespace ExpOperand;
    if (instruction)
    {
        const int32_t cached = static_cast<int32_t>((instruction->m_uOperand >> kOperatorSlotShift) & kOperatorSlotMask);
        if (cached > 0 && cached <= CExpBuiltins::kOperatorSlots && keys[row + cached - 1] == key && functions[row + cached - 1])
            return functions[row + cached - 1](top, second, context, row + cached - 1);
    }
    const int32_t slot = environment->findOperator(opcode, key);
    if (slot < 0 || slot >= CExpBuiltins::kOperatorSlots || !functions[row + slot])
        return false;
    if (instruction)
        instruction->m_uOperand = (instruction->m_uOperand & ~(kOperatorSlotMask << kOperatorSlotShift)) |
                                  (static_cast<uint64_t>(slot + 1) << kOperatorSlotShift);
    return functions[row + slot](top, second, context, row + slot);
}
