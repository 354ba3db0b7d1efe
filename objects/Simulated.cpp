/*
 * Runs an object's optional script through its owner's script manager. At init the unit is loaded,
 * an instance is made for this object and the top-level code runs; only if that succeeds is the
 * update entry looked up. Each simulate call then goes through callScript with that entry, until
 * uninit drops the instance.
 */
#include "objects/Simulated.h"

#include "objects/ExpressionMan.h"
#include "objects/GameScript.h"
#include "objects/SimulationHost.h"

#include "script/CodeMan.h"
#include "script/CodeUnit.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
CSimulated::CSimulated(int32_t gid, ISimulationHost* owner, int32_t typeCode) : CGameObject(gid, owner, typeCode) {}

// Defined here because the header only declares CGameObjectExeInst, and unique_ptr needs the
// complete type to delete it.
CSimulated::~CSimulated() = default;

bool CSimulated::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!reader || !CGameObject::init(reader, attributes))
        return false;
    const char* script = reader->GetVarString("script", "");
    if (!script || !*script)
        return true;
    CExpressionMan* man = getOwner() ? getOwner()->getExpressionMan() : nullptr;
    if (!man)
        return true;
    CECodeUnit* unit = nullptr;
    {
        // Loading touches the units that scripts on other threads may be running.
        std::lock_guard<std::recursive_mutex> lock(man->getScriptLock());
        unit = man->loadCode(script, LF_READ_CACHE);
    }
    if (!unit)
        return true;
    m_pScript = std::make_unique<CGameObjectExeInst>(unit, this);
    if (man->callScriptFunction(m_pScript.get(), 0, nullptr, nullptr, 0))
        m_iUpdateEntry = unit->findFunction("OnUpdate", 0);
    else
        m_pScript.reset();
    return true;
}

bool CSimulated::uninit()
{
    const bool ok = CGameObject::uninit();
    // The update entry keeps its old index, but simulate and callScript both test the instance
    // first.
    m_pScript.reset();
    return ok;
}

void CSimulated::simulate(float)
{
    // Index 0 is the top-level code, which runs only at init.
    if (m_pScript && m_iUpdateEntry > 0)
        callScript(m_iUpdateEntry, nullptr, nullptr, 0);
}

bool CSimulated::callScript(int32_t functionIndex, ScriptValue* result, const ScriptValue* args, int32_t count)
{
    // An object without an owner, or whose host has no manager, is treated like one without a
    // script.
    CExpressionMan* man = getOwner() ? getOwner()->getExpressionMan() : nullptr;
    if (!m_pScript || !man)
        return false;
    return man->callScriptFunction(m_pScript.get(), functionIndex, result, args, count);
}
} // namespace SimulationSystem
