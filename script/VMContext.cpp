#include "script/VMContext.h"

bool CExpVMContext::pushThis(void* object)
{
    if (m_iThisIndex < 0)
        return false;
    m_apThisStack[m_iThisIndex] = object;
    --m_iThisIndex;
    return true;
}

void* CExpVMContext::popThis()
{
    if (m_iThisIndex >= kThisEmpty)
        return nullptr;
    ++m_iThisIndex;
    return m_apThisStack[m_iThisIndex];
}

void CExpVMContext::bindEnvironment(const CExpBuiltins* registry)
{
    m_pEnvironment = registry;
    m_pGlobalFunctions = nullptr;
    m_iGlobalFunctionCount = 0;
    m_pGlobalVariables = nullptr;
    m_iGlobalVariableCount = 0;
    if (!registry)
        return;
    const auto& functions = registry->getFunctionTable();
    const auto& variables = registry->getVariableTable();
    m_iGlobalFunctionCount = static_cast<int32_t>(functions.size());
    m_pGlobalFunctions = functions.empty() ? nullptr : functions.data();
    m_iGlobalVariableCount = static_cast<int32_t>(variables.size());
    m_pGlobalVariables = variables.empty() ? nullptr : variables.data();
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

CCBaseType* CExpVMContext::getConstVariant(CCBaseType* type, uint8_t constFlag)
{
    if (!type || type->getConst() == constFlag)
        return type;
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
