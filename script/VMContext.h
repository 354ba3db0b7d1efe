#pragma once
// The call context of the script machine as the type objects, references
// and native functions see it: the this stack of bound methods, the global
// environment taken from the running unit's registry, and the const-variant
// cache of derived types. The machine keeps one context and reuses it for
// every run; the rest of its state (stacks, scopes, temporary area) belongs
// with the machine.
#include "script/Builtins.h"
#include "script/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

class CExpVMContext
{
public:
    static constexpr int32_t kThisStackSize = 1024;
    static constexpr int32_t kThisEmpty = kThisStackSize - 1;

    CExpVMContext() = default;
    CExpVMContext(const CExpVMContext&) = delete;
    CExpVMContext& operator=(const CExpVMContext&) = delete;

    // Stores the object at thisIndex and moves the index down; a full stack
    // (index below 0) stores nothing and answers false.
    bool pushThis(void* object);
    // The most recently stored object, or null when the stack is empty.
    void* popThis();
    int32_t getThisIndex() const { return m_iThisIndex; }
    void setThisIndex(int32_t index) { m_iThisIndex = index; }

    // Takes the function and variable arrays of a registry (null pointers
    // when a table is empty); null unbinds.
    void bindEnvironment(const CExpBuiltins* registry);
    const CExpBuiltins* getEnvironment() const { return m_pEnvironment; }
    // The registry's function at index, or null outside the table.
    FExpBuiltin getGlobalFunction(int32_t index) const;
    // The registry's variable record at index, or null outside the table.
    ScriptValue* getGlobalVariable(int32_t index) const;

    // The type itself when its const flag equals constFlag, else a clone with
    // the flag changed, cached by the type's qualified id for the context's
    // life (the cache keeps the clones alive).
    CCBaseType* getConstVariant(CCBaseType* type, uint8_t constFlag);

private:
    std::array<void*, kThisStackSize> m_apThisStack{};
    int32_t m_iThisIndex = kThisEmpty;

    const CExpBuiltins* m_pEnvironment = nullptr;
    const FExpBuiltin* m_pGlobalFunctions = nullptr;
    int32_t m_iGlobalFunctionCount = 0;
    ScriptValue* const* m_pGlobalVariables = nullptr;
    int32_t m_iGlobalVariableCount = 0;

    std::unordered_map<uint32_t, std::shared_ptr<CCBaseType>> m_constVariants;
};
