/*
 * Connects running scripts to the object they run for: error lines go to its host, and external
 * functions and variables are resolved by name and index through its reflection context. The owner
 * is looked up at each access, so a reference is not tied to one object.
 */
#include "objects/GameScript.h"

#include "objects/ExpDataContext.h"
#include "objects/GameObject.h"
#include "objects/SimulationHost.h"

#include "script/NativeContext.h"

#include <cstring>

namespace SimulationSystem
{
void CGameObjectExeInst::onOutput(const char* text)
{
    CGameObject* object = dynamic_cast<CGameObject*>(m_pOwner);
    if (!object || !object->getOwner() || !text)
        return;
    // The length counts the terminating zero, so "abc" is posted as 4 bytes.
    postOutText(*object->getOwner(), text, std::strlen(text) + 1);
}

// Null also when the running instance is not a CGameObjectExeInst; invoke and load then return
// false.
CExpDataContext* runningOwner(CExpVMContext* context)
{
    auto* instance = dynamic_cast<CGameObjectExeInst*>(native::runningInstance(context));
    return instance ? instance->getOwner() : nullptr;
}

bool CGameObjExternFunc::invoke(ScriptValue* args, int32_t argCount, ScriptValue* result, CExpVMContext* context)
{
    CExpDataContext* owner = runningOwner(context);
    return owner && owner->callFunction(getName(), getIndex(), args, argCount, result, context);
}

std::unique_ptr<CExpReference> CGameObjExternFunc::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    return std::make_unique<CGameObjExternFunc>(creator, name);
}

bool CGameObjExternVar::load(ScriptValue& result, CExpVMContext* context)
{
    CExpDataContext* owner = runningOwner(context);
    return owner && owner->getVariable(getName(), getIndex(), result, context);
}

std::unique_ptr<CExpReference> CGameObjExternVar::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    return std::make_unique<CGameObjExternVar>(creator, name);
}
} // namespace SimulationSystem
