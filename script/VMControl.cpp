// Handlers of the instructions without operand-stack operands (opcodes 1 to
// 26): jumps, scopes, immediate loads, frame access, calls and returns,
// run-time arrays and structures, references. They receive no operands and
// work on the context's registers; every stack and code access is checked.
#include "script/CodeUnit.h"
#include "script/Converters.h"
#include "script/ExeInst.h"
#include "script/Reference.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"
#include "script/VMHandlers.h"

#include <cstring>

namespace
{
using namespace ExpOperand;

inline uint64_t operandOf(CExpVMContext* c) { return c->m_pCurrent->m_uOperand; }
// Only the low 32 operand bits count, read as signed: 0xFFFFFFFE gives -2, whatever the upper half
// holds.
inline int32_t operandInt(CExpVMContext* c) { return static_cast<int32_t>(static_cast<uint32_t>(operandOf(c))); }

// The slot from pushValue() arrives zeroed, so payload and kind are all that must be set. When the
// operand stack is full, error 3 has already been reported there and the handler just fails.
bool pushImmediate(CExpVMContext* c, uint64_t payload, uint8_t kind)
{
    ScriptValue* value = c->pushValue();
    if (!value)
        return false;
    value->m_uPayload = payload;
    value->m_uKind = kind;
    return true;
}

// Writes the saved registers back but leaves the record and the scope depth alone. hSpRestore pops
// the record afterwards, while hSpepRestoreStore keeps it so that the scope stays open.
void restoreScope(CExpVMContext* c, const SExpScopeRecord& record)
{
    c->m_iFrameTop = record.m_iFrameTop;
    c->m_iTempUsed = record.m_iTempUsed;
    c->setThisIndex(record.m_iThisIndex);
}

bool storeScope(CExpVMContext* c, uint8_t isLevel)
{
    // At full depth nothing is saved; the matching restore then pops the
    // record of the enclosing scope.
    if (c->m_iScopeDepth < CExpVMContext::kScopeRecordCount)
    {
        c->openScope(c->m_iFrameTop, isLevel);
    }
    return true;
}

bool hNone(ScriptValue*, ScriptValue*, CExpVMContext*) { return true; }

bool hJump(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    // The offset counts from the instruction after the jump. With ip 10 and offset -3 the target
    // is 8; jumpTo sets ip to 7 and the loop's own step arrives at 8.
    return c->jumpTo(static_cast<int64_t>(c->m_iIp) + 1 + jumpOffset(operandOf(c)));
}

bool hSpStore(ScriptValue*, ScriptValue*, CExpVMContext* c) { return storeScope(c, 0); }
bool hSpStoreLevel(ScriptValue*, ScriptValue*, CExpVMContext* c) { return storeScope(c, 1); }

// Closes as many scopes as the operand says, innermost first. The body runs before the count is
// tested, so an operand of 0 or below closes one scope, just like 1; the decoder relies on this
// when it treats every operand up to 1 alike.
bool hSpRestore(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    int32_t remaining = operandInt(c);
    do
    {
        // Record 0 belongs to the run itself and is never popped. Scopes closed by earlier rounds
        // stay closed when this check fails.
        if (c->m_iScopeDepth <= 1)
            return false;
        restoreScope(c, *c->m_pScope);
        --c->m_iScopeDepth;
        // The current scope is the record at depth - 1. Going from depth 3 to 2 makes record 1
        // current, and the next round restores from it.
        c->m_pScope = &c->m_aScopes[c->m_iScopeDepth - 1];
        --remaining;
    } while (remaining > 0);
    return true;
}

// Rewinds to the state at the entry of the current scope without leaving it, then cuts the operand
// stack back to the newest mark. Neither the scope record nor the mark is removed, so the same
// instruction can run again.
bool hSpepRestoreStore(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    restoreScope(c, *c->m_pScope);
    if (c->m_iEpCount <= 0)
        return false;
    const int32_t mark = c->m_aEpMarks[c->m_iEpCount - 1];
    // A mark may only shorten the operand stack; accepting one above the current count would bring
    // stale entries back to life.
    if (mark < 0 || static_cast<uint32_t>(mark) > c->m_uValueCount)
        return false;
    c->m_uValueCount = static_cast<uint32_t>(mark);
    return true;
}

bool hLdiC(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    // The low byte is sign-extended through all 64 bits, so 0xFF becomes -1 here, whereas hLdiB
    // turns the same byte into 255.
    return pushImmediate(c, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(operandOf(c)))), VK_CHAR);
}
bool hLdiB(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    return pushImmediate(c, static_cast<uint8_t>(operandOf(c)), VK_CHAR | VK_UNSIGNED);
}
// Integer immediates are 32-bit values: signed ones sign-extended, unsigned
// ones zero-extended, whatever the upper operand bits hold.
bool hLdiI(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    return pushImmediate(c, static_cast<uint64_t>(static_cast<int64_t>(operandInt(c))), VK_INT);
}
bool hLdiDw(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    return pushImmediate(c, static_cast<uint32_t>(operandOf(c)), VK_INT | VK_UNSIGNED);
}
bool hLdiF(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    // The low half already holds the bits of the float, so it is stored as it is and not converted
    // from an integer.
    return pushImmediate(c, static_cast<uint32_t>(operandOf(c)), VK_FLOAT);
}
bool hLdiD(ScriptValue*, ScriptValue*, CExpVMContext* c) { return pushImmediate(c, operandOf(c), VK_DOUBLE); }

// Serves both OP_LDS and OP_LD_STACK. The frame stack grows downwards, so offset 1 is the entry
// pushed last and larger offsets reach older ones.
bool hLoadFrame(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    const ScriptValue* entry = c->frameEntry(operandInt(c));
    if (!entry)
    {
        c->reportError(RTE_STACK_OVERFLOW);
        return false;
    }
    const ScriptValue copy = *entry;
    return c->pushValue(copy);
}

bool hLdInst(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    if (!c->m_pInstance)
        return false;
    const auto& statics = c->m_pInstance->getStatics();
    const int32_t index = operandInt(c);
    // An index outside the statics or a static without a value fails here without an error report
    // of its own.
    if (index < 0 || static_cast<size_t>(index) >= statics.size() || !statics[index].m_pValue)
        return false;
    return c->pushValue(*statics[index].m_pValue);
}

// Pushes the return word onto the frame stack and goes to an absolute instruction index, unlike
// hJump, whose operand is relative.
bool hCall(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    ScriptValue word{};
    // The word keeps the index of the call itself, not of the instruction after it: hRet puts it
    // into ip and the loop then steps past the call.
    word.m_uPayload = static_cast<uint64_t>(c->m_iIp) << ExpReturnWord::kIndexShift;
    word.m_uKind = VK_INT;
    if (!c->pushFrame(word))
        return false;
    return c->jumpTo(operandInt(c));
}

// Settles the return value first, then takes the return word off the frame stack and continues at
// the caller. The callee's scope must have been restored before, so that the return word is again
// the newest frame entry.
bool hRet(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    const bool returnsValue = static_cast<uint32_t>(operandOf(c)) != 0;
    if (returnsValue)
    {
        ScriptValue* value = c->topValue();
        if (!value)
            return false;
        // A typed value can still refer to a variable. It is fetched here so that the caller gets
        // the value itself; arrays are refused, and structures, which stay addresses after the
        // fetch, are copied.
        if (value->kind() == VK_TYPED)
        {
            CCBaseType* type = value->m_pType;
            if (!type || !type->fetchValue(c, *value))
            {
                c->reportError(RTE_CANNOT_DERIVE_RVALUE);
                return false;
            }
            if (type->getTypeCode() == TC_TYPEDEF && static_cast<const CCTypedef*>(type)->isArray())
            {
                c->reportError(RTE_CANNOT_RETURN_ARRAY);
                return false;
            }
            if (value->isAddress())
            {
                // A structure outlives the callee's scope as a copy in the
                // temporary area; the caller's scope releases it.
                const void* source = value->address<const void>();
                const uint64_t size = type->getSize();
                if (!source)
                    return false;
                uint8_t* copy = c->allocTemp(size, 4);
                if (!copy)
                    return false;
                // The source can itself lie in the temporary area and overlap the new block, which
                // memmove tolerates and memcpy does not.
                std::memmove(copy, source, size);
                value->setAddress(copy);
            }
        }
    }
    if (c->m_iFrameTop >= CExpVMContext::kFrameEmpty)
        return false;
    // Mirrors pushFrame, which stores first and then moves the top down: the newest entry is at
    // top + 1.
    const uint64_t word = c->m_aFrame[++c->m_iFrameTop].m_uPayload;
    const uint64_t caller = word >> ExpReturnWord::kIndexShift;
    // The index must name an existing instruction, so one equal to the instruction count is
    // refused too, although jumpTo accepts that as a target.
    if (caller >= static_cast<uint64_t>(c->m_iInstructionCount))
    {
        c->reportError(RTE_INVALID_CODE_INDEX, static_cast<int64_t>(caller));
        return false;
    }
    c->m_iIp = static_cast<int32_t>(caller);
    if (word & ExpReturnWord::kPointerCall)
    {
        // The pointer call drops its result. Only a value that was actually returned may be
        // removed, otherwise an unrelated operand of the caller would go.
        if (word & ExpReturnWord::kDropMask)
        {
            if (returnsValue && c->m_uValueCount > 0)
                --c->m_uValueCount;
        }
        else if (!returnsValue)
        {
            // Moves the location to the calling instruction first, so that the error names the
            // line of the call and not that of the return.
            c->m_iLocation = c->m_pInstructions[caller].m_iLocation;
            c->reportError(RTE_POINTER_CALL_NO_RESULT);
            return false;
        }
    }
    return true;
}


// Expects, from bottom to top, a sample value of the element type, the variable's reference, and
// the dimensions with the outermost on top. With count 2 and 10 values on the stack, the sample is
// entry 6, the reference 7, dimensions[1] 8 and dimensions[0] 9.
bool hCreateArray(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    const uint64_t operand = operandOf(c);
    const int count = static_cast<int>(operand & kArrayDimMask);
    if (c->m_uValueCount < static_cast<uint32_t>(count) + 2)
        return false;
    ScriptValue* sample = &c->m_aValues[c->m_uValueCount - count - 2];
    const ScriptValue& nameValue = sample[1];
    CExpReference* reference = nameValue.kind() == VK_REF ? nameValue.address<CExpReference>() : nullptr;
    // Reports only when there is a name to report, and leaves the operands on the stack.
    auto refuse = [&]() {
        if (reference)
            c->reportError(RTE_CANNOT_CREATE_ARRAY, reference->getName().c_str());
        return false;
    };

    CCBaseType* elementType = getValueType(*sample);
    if (sample->kind() == VK_NULL || !elementType || count < 1 || count > CExpVMContext::kMaxArrayDimensions)
        return refuse();
    int32_t dimensions[CExpVMContext::kMaxArrayDimensions];
    for (int i = 0; i < count; ++i)
        if (!scriptValueToIndex(c->m_aValues[c->m_uValueCount - 1 - i], dimensions[i]))
            return refuse();

    const uint32_t id = elementType->getTypeId();
    CCBaseType* element = c->getConstVariant(elementType, (operand & kArrayConst) ? 1 : 0);
    CCTypedef* arrayType = nullptr;
    // The operand remembers the element type id and cache slot of an earlier execution. The id
    // alone is not enough, since dimensions are computed at run time and may differ each time, so
    // getCachedArrayType compares them again.
    if (static_cast<uint32_t>(operand >> kArrayTypeIdShift) == id)
        arrayType = c->getCachedArrayType(static_cast<int32_t>((operand >> kArraySlotShift) & 0xFFFF), element, dimensions, count);
    if (!arrayType)
    {
        int32_t slot = 0;
        arrayType = c->getArrayType(element, dimensions, count, id, slot);
        if (!arrayType)
            return refuse();
        // A slot that does not fit in 16 bits is stored as 0, which names no entry because slots
        // are position + 1. Such an instruction goes through getArrayType each time.
        const uint64_t cachedSlot = slot > 0 && slot <= 0xFFFF ? static_cast<uint64_t>(slot) : 0;
        // Rewrites the running instruction: the low 16 bits keep the original operand, the slot
        // and type id go above them.
        c->m_pCurrent->m_uOperand = (operand & 0xFFFF) | (cachedSlot << kArraySlotShift) | (static_cast<uint64_t>(id) << kArrayTypeIdShift);
    }
    if (!reference)
        return false;
    ScriptValue prototype{};
    prototype.m_uKind = VK_TYPED | VK_ADDRESS;
    prototype.m_pType = arrayType;
    const ScriptValue* variable = c->declareVariable(reference, prototype, operand);
    // The operands are removed whether or not the declaration succeeded.
    c->m_uValueCount -= static_cast<uint32_t>(count) + 2;
    return variable != nullptr;
}

bool hAddSp(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    // Computed in 64 bits so that no operand can overflow. A positive operand releases entries, a
    // negative one claims them: from top 1020, +3 gives 1023, the empty stack.
    const int64_t top = static_cast<int64_t>(c->m_iFrameTop) + operandInt(c);
    if (top < -1 || top > CExpVMContext::kFrameEmpty)
    {
        c->reportError(RTE_STACK_OVERFLOW);
        return false;
    }
    c->m_iFrameTop = static_cast<int32_t>(top);
    return true;
}

bool hReduceEp(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    if (c->m_uValueCount == 0)
        return false;
    --c->m_uValueCount;
    return true;
}

// Data words are read by hCopyData and skipped by it; running into one as an instruction is a
// fault.
bool hData(ScriptValue*, ScriptValue*, CExpVMContext*) { return false; }

// Copies bytes embedded in the code after this instruction to the address on top of the operand
// stack, which is removed.
bool hCopyData(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    const int32_t length = operandInt(c);
    ScriptValue* destination = c->topValue();
    if (length <= 0 || !destination)
        return false;
    uint8_t* to = destination->address<uint8_t>();
    --c->m_uValueCount;
    if (!to)
        return false;
    // Eight bytes per data word, rounded up: a length of 20 takes 3 words.
    const int32_t words = (length + 7) / 8;
    if (static_cast<int64_t>(c->m_iIp) + words >= c->m_iInstructionCount)
    {
        c->reportError(RTE_INVALID_CODE_INDEX, static_cast<int64_t>(c->m_iIp) + words);
        return false;
    }
    for (int32_t i = 0; i < length; ++i)
    {
        const uint64_t data = c->m_pInstructions[c->m_iIp + 1 + i / 8].m_uOperand;
        // The lowest byte of a word comes first, whatever the host's byte order. Byte 10 is in the
        // second data word, at bits 16 to 23.
        to[i] = static_cast<uint8_t>(data >> (8 * (i % 8)));
    }
    // Leaves ip on the last data word, so the loop's step lands on the instruction behind the
    // data.
    c->m_iIp += words;
    return true;
}

// Removes the top value and answers the text it points to, or null.
const char* popName(CExpVMContext* c)
{
    ScriptValue* value = c->topValue();
    if (!value)
        return nullptr;
    // Removed before the conversion, so a value that is no text is consumed as well. Lowering the
    // count does not clear the slot, so value can still be read.
    --c->m_uValueCount;
    const char* text = nullptr;
    if (!scriptValueToCString(*value, text))
        return nullptr;
    return text;
}

// Opens a structure in the instance. hStructMem and hStructEnd find it there through
// getCurrentStruct, so they depend on this instruction having run first.
bool hStructBegin(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    const char* name = popName(c);
    if (!name || !c->m_pInstance)
        return false;
    if (!c->m_pInstance->beginStruct(name))
    {
        c->reportError(RTE_STRUCT_REDEFINITION, name);
        return false;
    }
    return true;
}

bool hStructMem(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    const char* name = popName(c);
    CCStruct* structure = c->m_pInstance ? c->m_pInstance->getCurrentStruct() : nullptr;
    if (!name || !structure)
        return false;
    // The frame entry only lends its type to the member; its value is not used.
    const ScriptValue* entry = c->frameEntry(operandInt(c));
    CCBaseType* type = entry ? getValueType(*entry) : nullptr;
    // The structure keeps its member types by shared ownership, so a type without a shared owner
    // is refused.
    std::shared_ptr<CCBaseType> shared = type ? type->weak_from_this().lock() : nullptr;
    if (!shared || !structure->addMember(std::move(shared), name))
    {
        c->reportError(RTE_CANNOT_ADD_MEMBER, name);
        return false;
    }
    return true;
}

bool hStructEnd(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    CCStruct* structure = c->m_pInstance ? c->m_pInstance->getCurrentStruct() : nullptr;
    if (!structure)
        return false;
    ScriptValue prototype{};
    prototype.m_uKind = VK_TYPED | VK_ADDRESS;
    prototype.m_pType = structure;
    ScriptValue* value = c->m_pInstance->allocValue(prototype, 0, c);
    if (!value)
        return false;
    if (value->m_uPayload == 0)
    {
        // Larger than any segment: the structure gets no storage.
        c->reportError(RTE_CANNOT_CREATE_IDENTIFIER, structure->getFullName());
        return false;
    }
    // The static is filed under the low 32 bits of the 64-bit hash of the full name.
    c->m_pInstance->appendStatic(static_cast<uint32_t>(fnv1a64Hash(structure->getFullName())), value);
    return true;
}

bool hReference(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    CExpReference* reference = reinterpret_cast<CExpReference*>(static_cast<uintptr_t>(operandOf(c)));
    if (!reference)
        return false;
    // The slot is pushed first and filled in place by load; on failure it is taken off again, so
    // the operand stack is as it was before.
    ScriptValue* value = c->pushValue();
    if (!value)
        return false;
    if (!reference->load(*value, c))
    {
        --c->m_uValueCount;
        c->reportError(RTE_INVALID_REFERENCE, reference->getName().c_str());
        return false;
    }
    return true;
}
} // namespace

void registerControlHandlers(std::array<VMHandler, kHandlerTableSize>& vm)
{
    const struct
    {
        int32_t m_iOpcode;
        VMHandler m_handler;
    } handlers[] = {
        {OP_NONE, hNone},
        {OP_JUMP, hJump},
        {OP_SP_STORE, hSpStore},
        {OP_SP_STORE_LEVEL, hSpStoreLevel},
        {OP_SP_RESTORE, hSpRestore},
        {OP_SPEP_RESTORE_STORE, hSpepRestoreStore},
        {OP_LDI_C, hLdiC},
        {OP_LDI_B, hLdiB},
        {OP_LDI_I, hLdiI},
        {OP_LDI_DW, hLdiDw},
        {OP_LDI_F, hLdiF},
        {OP_LDI_D, hLdiD},
        {OP_LDS, hLoadFrame},
        {OP_LD_INST, hLdInst},
        {OP_CALL, hCall},
        {OP_RET, hRet},
        {OP_CREATE_ARRAY, hCreateArray},
        {OP_LD_STACK, hLoadFrame},
        {OP_ADD_SP, hAddSp},
        {OP_REDUCE_EP, hReduceEp},
        {OP_DATA, hData},
        {OP_COPY_DATA, hCopyData},
        {OP_STRUCT_BEGIN, hStructBegin},
        {OP_STRUCT_MEM, hStructMem},
        {OP_STRUCT_END, hStructEnd},
        {OP_REFERENCE, hReference},
    };
    // Only the slot for VK_NULL is set, since these instructions have no operand whose kind could
    // select a handler. Other slots of the table are left alone.
    for (const auto& entry : handlers)
        vm[handlerSlot(entry.m_iOpcode, VK_NULL)] = entry.m_handler;
}
