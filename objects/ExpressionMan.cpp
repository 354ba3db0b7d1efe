/*
 * Builds and dismantles the script manager, precompiles the scripts that configurations name and
 * drains the pending script errors. The unit manager base needs a compiler at construction, so one
 * is made first and adopted by a smart pointer afterwards. Precompiling sets the predefined macros
 * once, then walks the configurations recursively and hands their scripts to loadCode. Unloading
 * units and flushing run-time errors both take the script lock.
 */
#include "objects/ExpressionMan.h"

#include "objects/GameScript.h"
#include "objects/ScriptCompiler.h"

#include "base/CommonRecord.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"

#include "script/Preprocessor.h"
#include "script/VM.h"

namespace SimulationSystem
{
namespace
{
// The base is built over the compiler, which the manager then owns.
CScriptCompiler* newCompiler()
{
    return new CScriptCompiler;
}
} // namespace

CExpressionMan::CExpressionMan(bool compiledUnitsOnly)
    : CECodeMan(newCompiler(), compiledUnitsOnly ? LF_READ_CACHE : (LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE))
{
    m_pScriptCompiler.reset(static_cast<CScriptCompiler*>(getCompiler()));
    m_pShared = std::make_unique<CGameObjectExeInst>(nullptr);
    m_pDebugSwitch = std::make_unique<CCommonRecord<int>>(kDebugSwitch, 0);
    setUnitFolder(kUnitFolder);
    m_pScriptCompiler->preprocessor().setIncludeFolder(kIncludeFolder);
    m_pVM = std::make_unique<CExpVM>();
}

CExpressionMan::~CExpressionMan()
{
    // Units go while the machine and the compiler still exist; the qualified name shows that no
    // derived override can run from here.
    CExpressionMan::unloadAll();
    m_pVM.reset();
    // The base must not reach the compiler once it is gone: drop the link
    // first (getUnitCompiler follows the cleared compiler and lets go of it).
    setCompiler(nullptr);
    getUnitCompiler();
    m_pScriptCompiler.reset();
    m_pDebugSwitch.reset();
    m_pShared.reset();
}

void CExpressionMan::unloadAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_scriptLock);
    CECodeMan::unloadAll();
}

int CExpressionMan::readDebugSwitch()
{
    // The record takes the settings store's lock; without a store it reads 0.
    return m_pDebugSwitch ? m_pDebugSwitch->getValue() : 0;
}

void CExpressionMan::precompileConfigs(const std::vector<std::string>& paths)
{
    // The table belongs to the preprocessor and outlives this call, so it is emptied first: a
    // "_DEBUG" from an earlier call would otherwise remain after the switch went back to 0.
    auto& macros = m_pScriptCompiler->preprocessor().m_PredefinedMacros;
    macros.clear();
    if (readDebugSwitch() != 0)
        macros["_DEBUG"] = "";
    for (const std::string& path : paths)
    {
        SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(path.c_str());
        if (config)
            compileConfigScripts(config.get());
        config.release();
    }
}

void CExpressionMan::compileConfigScripts(const CFGREADER* config)
{
    if (!config)
        return;
    const char* script = config->GetVarString("script", "");
    // The flags are given explicitly, whatever mode the constructor chose.
    if (script && *script)
        loadCode(script, LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE);
    if (!config->GetBlock("device"))
        return;
    static const SCFGList deviceList("device");
    for (int i = 0; i < config->GetAllBlocks(); ++i)
        if (config->GetBlockID(i, deviceList) == 0)
            compileConfigScripts(config->GetBlock(i));
}

bool CExpressionMan::flushCompileErrors(std::string& text)
{
    m_pScriptCompiler->clearLog();
    std::string lines;
    // Without pending errors the caller's text keeps its old content.
    if (m_pScriptCompiler->flushErrors(&lines) <= 0)
        return false;
    text = lines;
    return true;
}

bool CExpressionMan::reportErrors(bool freshLog)
{
    if (freshLog)
        m_pScriptCompiler->clearLog();
    const int32_t compileLines = m_pScriptCompiler->flushErrors(nullptr);
    std::lock_guard<std::recursive_mutex> lock(m_scriptLock);
    // The machine may start the log afresh only if no compile line has just gone into it: with
    // freshLog and 3 compile lines it gets false, and the run-time lines follow them.
    const int32_t runtimeLines = m_pVM->flushErrors(freshLog && compileLines == 0, nullptr);
    return compileLines > 0 || runtimeLines > 0;
}
} // namespace SimulationSystem
