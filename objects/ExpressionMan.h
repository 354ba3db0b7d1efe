#pragma once
// The script manager of the simulation thread: the one owner of the game's
// script compiler, the loaded units (through the unit manager base), the
// cache folder "LuaScripts\scb\", one script machine and one shared
// execution instance. Objects load their scripts through loadCode and run
// them through callScriptFunction.
//
// Script calls are serialised: every run of the machine holds the
// manager's script lock, so hooks that objects run from worker threads
// never enter the one machine at the same time.
#include "script/CodeMan.h"
#include "script/Value.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CExpVM;
class CFGREADER;
template <typename T>
class CCommonRecord;

namespace SimulationSystem
{
class CExpDataContext;
class CGameObjectExeInst;
class CScriptCompiler;

class CExpressionMan : public CECodeMan
{
public:
    static constexpr const char* kUnitFolder = "LuaScripts\\scb\\";
    static constexpr const char* kIncludeFolder = "LuaScripts\\scommon\\";
    static constexpr const char* kDebugSwitch = "system\\sdebug";
    static constexpr const char* kLogFile = "exp.log";

    // compiledUnitsOnly: mode 2 (read cached units only), else 7 (read,
    // compile, write).
    explicit CExpressionMan(bool compiledUnitsOnly);
    ~CExpressionMan() override;

    // Forgets every loaded unit.
    void unloadAll() override;

    // Loads the script of every configuration (and of their "device"
    // blocks, to any depth) with every load flag; "_DEBUG" is predefined
    // when "system\sdebug" is not 0.
    void precompileConfigs(const std::vector<std::string>& paths);
    void compileConfigScripts(const CFGREADER* config);
    // Starts a new "exp.log" with the pending compile errors, which also
    // replace text (each followed by "\n"); true when there was one.
    bool flushCompileErrors(std::string& text);
    // Writes the pending compile and run-time errors to "exp.log"
    // (truncated first when freshLog); true when there was one of either.
    bool reportErrors(bool freshLog);

    // Runs one function of the instance's unit (0: the top-level code)
    // under the script lock. The result, when given, receives the
    // function's value when it left one. False for a null instance.
    bool callScriptFunction(CGameObjectExeInst* instance, int32_t functionIndex, ScriptValue* result, const ScriptValue* args,
                            int32_t count);
    // Runs a unit's top-level code on the shared instance on behalf of
    // owner, delivering its value into result.
    bool runOnSharedInstance(CExpDataContext* owner, CECodeUnit* unit, ScriptValue* result);

    CScriptCompiler* getScriptCompiler() const { return m_pScriptCompiler.get(); }
    CExpVM* getVM() const { return m_pVM.get(); }
    CGameObjectExeInst* getSharedInstance() const { return m_pShared.get(); }
    // The lock every script run holds; a host that runs scripts on several
    // threads takes it around anything else that touches the machine.
    std::recursive_mutex& getScriptLock() { return m_scriptLock; }

private:
    int readDebugSwitch();

    std::unique_ptr<CScriptCompiler> m_pScriptCompiler;
    std::unique_ptr<CGameObjectExeInst> m_pShared;
    std::unique_ptr<CCommonRecord<int>> m_pDebugSwitch;
    std::unique_ptr<CExpVM> m_pVM;
    std::recursive_mutex m_scriptLock;
};
} // namespace SimulationSystem
