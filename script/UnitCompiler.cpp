/*
 * Forwards the loader's compile, stamp and error calls to one CExpCompiler, and sets the macros
 * its preprocessor starts from.
 */
#include "script/UnitCompiler.h"

#include "script/Compiler.h"
#include "script/Preprocessor.h"

bool CExpUnitCompiler::compileUnit(const std::string& sourcePath, CECodeUnit& unit)
{
    unit.clearSymbols();
    return m_compiler.compile(sourcePath.c_str(), nullptr, &unit);
}

uint32_t CExpUnitCompiler::definitionsStamp()
{
    return m_compiler.preprocessor().definitionsStamp();
}

void CExpUnitCompiler::reportUnitError(int32_t location, int code, const std::string& argument)
{
    m_compiler.reportError(location, code, argument);
}

void setScriptPredefines(CExpCompiler& compiler, int32_t sdebug)
{
    // Clearing first means that a call with 0 also removes a "_DEBUG" set earlier.
    compiler.preprocessor().m_PredefinedMacros.clear();
    if (sdebug != 0)
        compiler.preprocessor().m_PredefinedMacros["_DEBUG"] = "";
}
