#pragma once
// The game's side of the script machine: the execution instance that runs
// on behalf of one object, and the external references through which a
// script reaches that object's functions and variables at run time.
#include "script/ExeInst.h"
#include "script/Reference.h"

namespace SimulationSystem
{
class CExpDataContext;

// The running copy of a unit for one object. Its owner (not owned) is the
// reflection context of the object on whose behalf it runs; it must be set
// before any code of the instance runs.
class CGameObjectExeInst : public CExeInst
{
public:
    explicit CGameObjectExeInst(CECodeUnit* unit, CExpDataContext* owner = nullptr) : CExeInst(unit), m_pOwner(owner) {}

    // A run-time error line of the machine: posted as text message 72 to the
    // owner's simulation thread when the owner is a game object; dropped
    // otherwise.
    void onOutput(const char* text) override;

    CExpDataContext* getOwner() const { return m_pOwner; }
    void setOwner(CExpDataContext* owner) { m_pOwner = owner; }

private:
    CExpDataContext* m_pOwner;
};

// An external function of an object script: the call goes to the running
// instance's owner by this reference's name and index.
class CGameObjExternFunc : public CExternFuncRef
{
public:
    using CExternFuncRef::CExternFuncRef;
    bool invoke(ScriptValue* args, int32_t argCount, ScriptValue* result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
};

// An external variable of an object script: {address, kind 23, type} of
// the running instance's owner's variable of that name.
class CGameObjExternVar : public CExternVarRef
{
public:
    using CExternVarRef::CExternVarRef;
    bool load(ScriptValue& result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
};

// The owner of the instance that the machine is running, or null.
CExpDataContext* runningOwner(CExpVMContext* context);
} // namespace SimulationSystem
