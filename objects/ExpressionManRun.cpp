// The run side of the script manager: every script run goes through here,
// under the one script lock.
#include "objects/ExpressionMan.h"

#include "objects/GameScript.h"

#include "script/VM.h"
#include "script/VMContext.h"

namespace SimulationSystem
{
bool CExpressionMan::callScriptFunction(CGameObjectExeInst* instance, int32_t functionIndex, ScriptValue* result,
                                        const ScriptValue* args, int32_t count)
{
    if (!instance || !m_pVM)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_scriptLock);
    if (!m_pVM->call(instance, functionIndex, nullptr, args, count))
        return false;
    // A function that returned a value leaves exactly that one value.
    const CExpVMContext* context = m_pVM->getContext();
    if (result && context && context->m_uValueCount == 1)
        *result = context->m_aValues[0];
    return true;
}

bool CExpressionMan::runOnSharedInstance(CExpDataContext* owner, CECodeUnit* unit, ScriptValue* result)
{
    if (!m_pShared || !m_pVM || !unit)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_scriptLock);
    m_pShared->setOwner(owner);
    return m_pVM->evaluate(unit, m_pShared.get(), result);
}
} // namespace SimulationSystem
