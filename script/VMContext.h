#pragma once
// The execution context of the script machine: the registers and stacks of
// a run (operand stack, frame stack, this stack, scope records, temporary
// area), the binding to the running unit, instance and environment, and the
// caches of derived types (pointer, const and array types) that live as
// long as the context. The machine keeps one context and reuses it for
// every run; type objects, references and native functions see the machine
// through it.
//
// Stacks are fixed arrays: a run allocates nothing. The frame stack and the
// this stack grow downwards (1023 empty, -1 full); the operand stack grows
// upwards from 0. Handlers read and write the registers directly, but every
// push and every frame access goes through the checked operations below.
#include "script/Builtins.h"
#include "script/Instructions.h"
#include "script/RuntimeMessages.h"
#include "script/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CCTypedef;
class CECodeUnit;
class CExeInst;
class CExpReference;
class CExpVM;

struct SExpScopeRecord
{
    int32_t m_iFrameTop = 0;
    int32_t m_iTempUsed = 0;
    int32_t m_iThisIndex = 0;
    // 1 when saved on entry to a function body; built-ins that read the
    // running function's arguments find its frame by it.
    uint8_t m_uIsLevel = 0;
};

class CExpVMContext
{
public:
    static constexpr int32_t kThisStackSize = 1024;
    static constexpr int32_t kThisEmpty = kThisStackSize - 1;
    static constexpr uint32_t kOperandStackSize = 8192;
    static constexpr int32_t kFrameStackSize = 1024;
    static constexpr int32_t kFrameEmpty = kFrameStackSize - 1;
    static constexpr int32_t kScopeRecordCount = 128;
    static constexpr int32_t kEpMarkCount = 128;
    static constexpr int32_t kTempAreaSize = 16384;
    static constexpr int kMaxArrayDimensions = 8;

    CExpVMContext() = default;
    explicit CExpVMContext(CExpVM* vm) : m_pVM(vm) {}
    CExpVMContext(const CExpVMContext&) = delete;
    CExpVMContext& operator=(const CExpVMContext&) = delete;

    // ------------------------------------------------------------ this stack
    // Stores the object at thisIndex and moves the index down; a full stack
    // (index below 0) stores nothing and answers false.
    bool pushThis(void* object)
    {
        if (m_iThisIndex < 0)
            return false;
        m_apThisStack[m_iThisIndex] = object;
        --m_iThisIndex;
        return true;
    }
    // The most recently stored object, or null when the stack is empty.
    void* popThis()
    {
        if (m_iThisIndex >= kThisEmpty)
            return nullptr;
        // SP_RESTORE may bring back any index; below -1 there is nothing stored.
        if (m_iThisIndex < -1)
            m_iThisIndex = -1;
        ++m_iThisIndex;
        return m_apThisStack[m_iThisIndex];
    }
    int32_t getThisIndex() const { return m_iThisIndex; }
    void setThisIndex(int32_t index) { m_iThisIndex = index; }

    // ------------------------------------------------------------ environment
    // Takes the function, variable and operator tables of a registry (null
    // pointers when a table is empty); null unbinds.
    void bindEnvironment(const CExpBuiltins* registry);
    const CExpBuiltins* getEnvironment() const { return m_pEnvironment; }
    // The registry's function at index, or null outside the table.
    FExpBuiltin getGlobalFunction(int32_t index) const;
    // The registry's variable record at index, or null outside the table.
    ScriptValue* getGlobalVariable(int32_t index) const;
    const FExpOperator* getOperatorFunctions() const { return m_pOperatorFunctions; }
    const uint64_t* getOperatorKeys() const { return m_pOperatorKeys; }

    // ---------------------------------------------------------- derived types
    // The type itself when its const flag equals constFlag, else a clone with
    // the flag changed, cached by the type's qualified id for the context's
    // life (the cache keeps the clones alive).
    CCBaseType* getConstVariant(CCBaseType* type, uint8_t constFlag)
    {
        return !type || type->getConst() == constFlag ? type : makeConstVariant(type, constFlag);
    }
    // The pointer type over type, cached by its qualified id; null when the
    // type is not held by a shared owner.
    CCTypedef* getPointerType(CCBaseType* type);
    // The array type of count dimensions over elementType (dimensions[0]
    // outermost), cached; cacheSlot receives the entry's position + 1. Null
    // for a count outside 1 to 8, a negative dimension or an element type
    // without a shared owner.
    CCTypedef* getArrayType(CCBaseType* elementType, const int32_t* dimensions, int count, uint32_t elementTypeId, int32_t& cacheSlot);
    // The cached array type at cacheSlot (position + 1) when it was built
    // for exactly these element ids and dimensions, else null.
    CCTypedef* getCachedArrayType(int32_t cacheSlot, CCBaseType* elementType, const int32_t* dimensions, int count) const;

    // -------------------------------------------------------- declarations
    // Creates the variable that reference names (a static of the instance or
    // a local in the temporary area) typed like initial (const for operand
    // bit 8); reports the failure and answers null when it cannot.
    ScriptValue* declareVariable(CExpReference* reference, const ScriptValue& initial, uint64_t operand);
    // Inserts count values so that they occupy frame entries index - count
    // to index - 1, moving frameTop + 1 .. index - 1 down; answers count, or
    // -1 (error 3, nothing changed) when the frame stack has no room or
    // index lies outside the used part of the frame stack.
    int32_t insertArgs(int32_t index, const ScriptValue* values, int32_t count);

    // ---------------------------------------------------------------- stacks
    // The new top of the operand stack (zeroed), or null after error 3 when
    // the stack is full.
    ScriptValue* pushValue()
    {
        if (m_uValueCount >= kOperandStackSize)
            return reportStackOverflow();
        ScriptValue* value = &m_aValues[m_uValueCount++];
        *value = ScriptValue{};
        return value;
    }
    bool pushValue(const ScriptValue& value)
    {
        if (m_uValueCount >= kOperandStackSize)
            return reportStackOverflow();
        m_aValues[m_uValueCount++] = value;
        return true;
    }
    ScriptValue* topValue() { return m_uValueCount ? &m_aValues[m_uValueCount - 1] : nullptr; }
    // Pushes onto the frame stack; a full stack reports error 3 and answers
    // false (the value is not pushed).
    bool pushFrame(const ScriptValue& value)
    {
        if (m_iFrameTop < 0)
            return reportStackOverflow();
        m_aFrame[m_iFrameTop--] = value;
        return true;
    }
    // Frame entry frameTop + offset, or null when that lies outside the
    // frame stack.
    ScriptValue* frameEntry(int64_t offset)
    {
        const int64_t index = static_cast<int64_t>(m_iFrameTop) + offset;
        if (index < 0 || index >= kFrameStackSize)
            return nullptr;
        return &m_aFrame[static_cast<size_t>(index)];
    }
    // Saves frameTop, the temporary area's use and the this index in the
    // scope record at the current depth, which becomes the current scope;
    // the caller has checked that the depth is below kScopeRecordCount.
    void openScope(int32_t frameTop, uint8_t isLevel)
    {
        SExpScopeRecord& record = m_aScopes[static_cast<size_t>(m_iScopeDepth)];
        record.m_iFrameTop = frameTop;
        record.m_iTempUsed = m_iTempUsed;
        record.m_iThisIndex = m_iThisIndex;
        record.m_uIsLevel = isLevel;
        m_pScope = &record;
        ++m_iScopeDepth;
    }
    // Continues at target (ip becomes target - 1; the loop steps past it).
    // A target outside [0, instruction count] reports error 29 and answers
    // false, so no code runs outside its instruction vector.
    bool jumpTo(int64_t target);
    // Reserves size bytes of the temporary area at tempUsed rounded up to
    // alignment; null after error 3 when tempUsed would reach 16384.
    uint8_t* allocTemp(uint64_t size, uint32_t alignment);

    // Resets the registers for a new run over unit and instance.
    void beginRun(CECodeUnit* unit, CExeInst* instance, int32_t startIndex);

    // Reports a run-time error through the machine at the current location
    // (nothing without a machine). Always 0.
    int reportError(int code, const SExpMessageArg& first = {}, const SExpMessageArg& second = {});

    // ------------------------------------------------------------- registers
    CExpVM* m_pVM = nullptr;
    CExeInst* m_pInstance = nullptr;
    CECodeUnit* m_pUnit = nullptr;
    SExpInstruction* m_pInstructions = nullptr;
    int32_t m_iInstructionCount = 0;
    SExpInstruction* m_pCurrent = nullptr;
    int32_t m_iLocation = 0;
    int32_t m_iIp = 0;
    // Set by a handler that reported its own fault, so that the loop adds no
    // unsupported-operator line for it.
    bool m_bFaultReported = false;

    std::array<int32_t, kEpMarkCount> m_aEpMarks{};
    int32_t m_iEpCount = 0;
    std::array<SExpScopeRecord, kScopeRecordCount> m_aScopes{};
    SExpScopeRecord* m_pScope = &m_aScopes[0];
    int32_t m_iScopeDepth = 1;

    alignas(16) std::array<uint8_t, kTempAreaSize> m_aTemp{};
    int32_t m_iTempUsed = 0;

    std::array<ScriptValue, kOperandStackSize> m_aValues{};
    uint32_t m_uValueCount = 0;
    std::array<ScriptValue, kFrameStackSize> m_aFrame{};
    int32_t m_iFrameTop = kFrameEmpty;

private:
    // The cached clone of type with the other const flag.
    CCBaseType* makeConstVariant(CCBaseType* type, uint8_t constFlag);
    // Error 3 for a push onto a full stack; always null.
    ScriptValue* reportStackOverflow();

    struct SArrayCacheEntry
    {
        uint32_t m_uElementTypeId = 0;
        uint32_t m_uDimensionHash = 0;
        uint32_t m_uElementQualifiedId = 0;
        int32_t m_iCount = 0;
        std::array<int32_t, kMaxArrayDimensions> m_dimensions{};
        std::shared_ptr<CCTypedef> m_pType;
    };

    std::array<void*, kThisStackSize> m_apThisStack{};
    int32_t m_iThisIndex = kThisEmpty;

    const CExpBuiltins* m_pEnvironment = nullptr;
    const FExpBuiltin* m_pGlobalFunctions = nullptr;
    int32_t m_iGlobalFunctionCount = 0;
    ScriptValue* const* m_pGlobalVariables = nullptr;
    int32_t m_iGlobalVariableCount = 0;
    const FExpOperator* m_pOperatorFunctions = nullptr;
    const uint64_t* m_pOperatorKeys = nullptr;

    std::unordered_map<uint32_t, std::shared_ptr<CCBaseType>> m_constVariants;
    std::unordered_map<uint32_t, std::shared_ptr<CCTypedef>> m_pointerTypes;
    std::vector<SArrayCacheEntry> m_arrayTypes;
};

// Calls the operator function registered for the operands' types (key:
// second's type id in the high half, top's in the low half, 0 for a unary
// operator), caching the slot in bits 2-5 of the current instruction's
// operand. False when there is none or it failed; reports nothing.
bool callOperatorFunction(int32_t opcode, ScriptValue* top, ScriptValue* second, CExpVMContext* context);
