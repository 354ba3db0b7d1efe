#pragma once
// One compiled script: its instructions, function table, symbol table,
// include list and stamps. A unit holds code only; the data of each running
// copy lives in an execution instance (ExeInst.h). Units are owned by the
// code-unit manager and shared by every instance that runs them.
#include "script/Instructions.h"
#include "script/ReferenceCreator.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A function of the unit as the compiler declared it.
struct SExpFunction
{
    std::string m_sName;
    std::vector<std::string> m_argumentNames;
    std::vector<uint32_t> m_argumentValues;
    std::vector<int32_t> m_callPositions; // instructions that name the function
    uint8_t m_uReturnsValue = 0;
    uint8_t m_uExported = 0;
    uint8_t m_uExternal = 0;
    uint8_t m_uInMemory = 0; // kept in memory only
    uint8_t m_uVarArgs = 0;
    int32_t m_iEntry = -1; // first instruction of the body; -1 without a body
    int32_t m_iBodyLength = 0;
    uint32_t m_uExtra = 0;
};

// A source file of the unit: the main source first, then each include.
struct SExpIncludeRecord
{
    std::string m_sName;
    uint32_t m_uStamp = 0;
    uint8_t m_uRelative = 0; // relative to the main source's folder
};

class CECodeUnit
{
public:
    // The compiler is not owned; its registry is the unit's global
    // environment (built-in functions, variables and operators).
    explicit CECodeUnit(CReferenceCreator* compiler);
    ~CECodeUnit();

    CECodeUnit(const CECodeUnit&) = delete;
    CECodeUnit& operator=(const CECodeUnit&) = delete;

    // The entry index of a function, or -1 when it is absent or argCount
    // (when 0 or more) differs from its number of arguments.
    int32_t findFunction(const char* name, int32_t argCount) const;
    // The file names of the include list, in location file-index order.
    const std::vector<std::string>& getSourceFiles() const;
    const CExpBuiltins* getEnvironment() const;

    // Empties the symbol table (the unit's references are deleted).
    void clearSymbols() { m_symbols.clear(); }

    CReferenceCreator* m_pCompiler;
    uint8_t m_uFormat = 0;
    SExpSymbolTable m_symbols;
    std::vector<SExpIncludeRecord> m_includes;
    uint32_t m_uVersionStamp = 0;
    uint32_t m_uDefinitionsStamp = 0;
    std::vector<SExpInstruction> m_instructions;
    std::unordered_map<SHashedName, SExpFunction, SHashedNameHash> m_functions;
    uint8_t m_uValid = 0;

private:
    mutable std::vector<std::string> m_sourceFiles; // rebuilt when the include list changed
};
