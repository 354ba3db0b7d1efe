#pragma once
// The link between the code-unit manager's loader and the script compiler,
// and the one predefine the game sets. A manager whose compiler is a
// CExpCompiler makes this link itself; a host sets its own IUnitCompiler
// only to compile some other way.
#include "script/CodeMan.h"

#include <cstdint>
#include <string>

class CExpCompiler;

class CExpUnitCompiler : public IUnitCompiler
{
public:
    explicit CExpUnitCompiler(CExpCompiler& compiler) : m_compiler(compiler) {}

    bool compileUnit(const std::string& sourcePath, CECodeUnit& unit) override;
    uint32_t definitionsStamp() override;
    void reportUnitError(int32_t location, int code, const std::string& argument) override;

private:
    CExpCompiler& m_compiler;
};

// The macros every compile starts with: none, or "_DEBUG" (empty value) when
// the setting "system\sdebug" is not 0. Changing it makes every cached unit
// stale, since the units record the stamp of these macros.
void setScriptPredefines(CExpCompiler& compiler, int32_t sdebug);
