#include "script/VM.h"

#include "script/CodeUnit.h"
#include "script/ExeInst.h"
#include "script/VMHandlers.h"
#include "platform/win/DebugOutput.h"

#include <array>
#include <cstring>
#include <utility>

namespace
{
// Assigns a plain integer to an int variable when nothing else can happen
// (a writable variable with storage, an integer source): the store and the
// result the assignment handler would leave. False leaves both untouched.
inline bool assignIntFast(ScriptValue* target, ScriptValue* source, uint64_t operand)
{
    if (target->m_pType && target->m_pType->getConst() && !(operand & ExpOperand::kAllowConstTarget))
        return false;
    if (!storeIntFast(*target, *source))
        return false;
    if (!(operand & ExpOperand::kResultUnused))
    {
        source->m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(source->m_uPayload))));
        source->m_uKind = VK_INT;
        source->m_pType = target->m_pType;
    }
    return true;
}

// A 32-bit immediate as the 64-bit payload of a signed int.
constexpr uint64_t widen(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

// How far the instructions of a member method call site went in one step.
enum class EMethodCall
{
    NotTaken, // nothing changed: the member access runs as its own entry
    Stepped,  // ip, operand count and frame top are in the context, ip at
              // the next instruction to run
    Called,   // the method ran: the same, ip at the call
    Failed,   // the call failed and was reported, with every register
              // written back as for the call's handler
};

// The instructions of a FX_METHOD_CALL entry of one shape (object from the
// frame or a static, Count arguments, Loads the frame loads among them) at
// ip, as far as they are plain: the object and the bound method found in the
// call site's cache, the object stored on the this stack and the method's
// reference pushed (what the member access leaves), each argument that is an
// int pushed as its load and push would push it, and with all of them
// pushed the call, made directly as the call's own entry makes it (a call
// that needs the registers gets them written back first). The first
// argument that is not a plain int, or a stack without room, stops before
// it (Stepped), so that its own entries go on from there. Kept out of the
// dispatch loop, so that its few values stay in registers.
template <bool FromFrame, int32_t Count, uint32_t Loads>
EMethodCall callMethod(CExpVMContext* context, const SExpDecoded& e, SExpMemberSite& site, int32_t ip, uint32_t sp, int32_t fp)
{
    constexpr uint32_t kValues = CExpVMContext::kOperandStackSize;
    constexpr uint32_t kFrames = static_cast<uint32_t>(CExpVMContext::kFrameStackSize);
    const SExpInstruction* const code = context->m_pInstructions;
    ScriptValue* const frame = context->m_aFrame.data();
    const ScriptValue* source = nullptr;
    if constexpr (FromFrame)
    {
        if (const uint32_t index = static_cast<uint32_t>(fp + e.m_iA); index < kFrames)
            source = &frame[index];
    }
    else if (const CExeInst* instance = context->m_pInstance)
    {
        const auto& statics = instance->getStatics();
        if (static_cast<uint32_t>(e.m_iA) < statics.size())
            source = statics[static_cast<size_t>(e.m_iA)].m_pValue;
    }
    const auto* name = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(code[ip + 1].m_uOperand));
    if (!source || sp + 2 > kValues || !name || source->kind() != VK_TYPED || !source->m_pType)
        return EMethodCall::NotTaken;
    if (!site.matches(source->m_pType, name, name->getName().key32()) && !site.find(source->m_pType, name))
        return EMethodCall::NotTaken;
    const int32_t thisIndex = context->getThisIndex();
    // A full this stack is the member access's error.
    if (!site.m_pMethod || site.m_iMethodArgs != Count || !context->pushThis(source->address<void>()))
        return EMethodCall::NotTaken;
    ScriptValue& result = context->m_aValues[sp++];
    result.m_pType = source->m_pType;
    result.setAddress(site.m_pMethod);
    result.m_uKind = VK_REF | VK_ADDRESS;
    // Argument J: its load at ip + 3 + 2 J.
    int32_t stop = 0;
    auto push = [&]<int32_t J>() {
        const int32_t operand = static_cast<int32_t>(static_cast<uint32_t>(code[ip + 3 + 2 * J].m_uOperand));
        uint64_t payload = widen(operand);
        CCBaseType* type = nullptr;
        if constexpr (((Loads >> J) & 1) != 0)
        {
            const uint32_t index = static_cast<uint32_t>(fp + operand);
            if (index >= kFrames || !intOperand(frame[index], payload))
                return stop = J, false;
            type = frame[index].m_pType;
        }
        if (fp < 0 || sp >= kValues)
            return stop = J, false;
        ScriptValue& argument = frame[fp--];
        argument.m_pType = type;
        argument.m_uPayload = payload;
        argument.m_uKind = VK_INT;
        return true;
    };
    const bool pushed = [&]<int32_t... J>(std::integer_sequence<int32_t, J...>) {
        return (true && ... && push.template operator()<J>());
    }(std::make_integer_sequence<int32_t, Count>());
    context->m_uValueCount = sp;
    context->m_iFrameTop = fp;
    if (!pushed)
    {
        context->m_iIp = ip + 3 + 2 * stop;
        return EMethodCall::Stepped;
    }
    const int32_t callAt = ip + 3 + 2 * Count;
    context->m_iIp = callAt;
    // The call takes the object straight off the this stack again.
    context->setThisIndex(thisIndex);
    void* const object = source->address<void>();
    ScriptValue* const args = &frame[fp + 1];
    auto writeBack = [&] {
        const SExpInstruction* instruction = &code[callAt];
        context->m_pCurrent = const_cast<SExpInstruction*>(instruction);
        context->m_iLocation = instruction->m_iLocation;
        context->m_bFaultReported = false;
    };
    if (!site.m_bContextFree)
        writeBack();
    if (object && site.m_pCall(site.m_pMethod, object, Count ? args : nullptr, &result, context))
        return EMethodCall::Called;
    writeBack();
    reportFailedCall(context, site.m_pMethod, args, Count);
    return EMethodCall::Failed;
}

using FMethodCall = EMethodCall (*)(CExpVMContext*, const SExpDecoded&, SExpMemberSite&, int32_t, uint32_t, int32_t);

template <bool FromFrame, int32_t Count, uint32_t... Loads>
constexpr void addMethodCalls(std::array<FMethodCall, kMethodCallVariants>& table, std::integer_sequence<uint32_t, Loads...>)
{
    ((table[methodCallVariant(FromFrame, Count, Loads)] = &callMethod<FromFrame, Count, Loads>), ...);
}

// Each shape's callMethod, by methodCallVariant.
constexpr std::array<FMethodCall, kMethodCallVariants> kMethodCalls = [] {
    std::array<FMethodCall, kMethodCallVariants> table{};
    static_assert(kMaxMethodArguments == 3, "one row per argument count");
    addMethodCalls<false, 0>(table, std::make_integer_sequence<uint32_t, 1>());
    addMethodCalls<false, 1>(table, std::make_integer_sequence<uint32_t, 2>());
    addMethodCalls<false, 2>(table, std::make_integer_sequence<uint32_t, 4>());
    addMethodCalls<false, 3>(table, std::make_integer_sequence<uint32_t, 8>());
    addMethodCalls<true, 0>(table, std::make_integer_sequence<uint32_t, 1>());
    addMethodCalls<true, 1>(table, std::make_integer_sequence<uint32_t, 2>());
    addMethodCalls<true, 2>(table, std::make_integer_sequence<uint32_t, 4>());
    addMethodCalls<true, 3>(table, std::make_integer_sequence<uint32_t, 8>());
    return table;
}();

class CRunGuard
{
public:
    explicit CRunGuard(std::atomic<bool>& running) : m_running(running), m_bEntered(!running.exchange(true)) {}
    ~CRunGuard()
    {
        if (m_bEntered)
            m_running.store(false);
    }
    bool entered() const { return m_bEntered; }

private:
    std::atomic<bool>& m_running;
    bool m_bEntered;
};
} // namespace

CExpVM::CExpVM() : m_pContext(std::make_unique<CExpVMContext>(this))
{
    initInstructionDescs();
}

CExpVM::~CExpVM() = default;

bool CExpVM::run(CECodeUnit* unit, CExeInst* instance, int32_t startIndex, const ScriptValue* args, int32_t argCount)
{
    CRunGuard guard(m_bRunning);
    if (!guard.entered() || !unit)
        return false;
    CExpVMContext* context = m_pContext.get();
    context->beginRun(unit, instance, startIndex);

    for (int32_t i = argCount - 1; args && i >= 0; --i)
        context->pushFrame(args[i]); // a full stack reports error 3 and drops the argument
    context->m_uValueCount = 0;

    const int32_t count = context->m_iInstructionCount;
    if (startIndex != 0)
    {
        if (startIndex < 0 || startIndex >= count)
            return false;
        ScriptValue word{};
        word.m_uPayload = static_cast<uint64_t>(count - 1) << ExpReturnWord::kIndexShift;
        word.m_uKind = VK_INT;
        context->pushFrame(word);
    }
    return execute();
}

// The step of one instruction through its descriptor and handlers: the
// descriptor decides whether operands are fetched and promoted, the opcode
// and the result kind pick the handler. False ends the run (ip then holds
// the index the run stops at). The context's registers are current on
// entry and on return.
bool CExpVM::stepGeneric(int32_t& ip)
{
    CExpVMContext* const context = m_pContext.get();
    ScriptValue* const values = context->m_aValues.data();
    const VMHandler* const handlers = g_vmHandlers.data();
    SExpInstruction* const instruction = &context->m_pInstructions[ip];
    const SExpInstructionDesc* const desc = instruction->m_pDesc;
    if (!desc || static_cast<uint32_t>(desc->m_iOpcode) >= static_cast<uint32_t>(kInstructionCount))
        return false;
    const int32_t opcode = desc->m_iOpcode;
    context->m_iIp = ip;
    context->m_pCurrent = instruction;
    context->m_iLocation = instruction->m_iLocation;

    if (!desc->m_uAutoFetch)
    {
        const VMHandler handler = handlers[handlerSlot(opcode, VK_NULL)];
        if (!handler || !handler(nullptr, nullptr, context))
        {
            ip = context->m_iIp;
            return false;
        }
        ip = context->m_iIp + 1;
        return true;
    }

    const uint32_t valueCount = context->m_uValueCount;
    if (valueCount == 0)
        return false;
    ScriptValue* top = &values[valueCount - 1];
    ScriptValue* second = nullptr;
    if (desc->m_uFetchTop && !fetchOperandValue(context, *top))
    {
        reportError(context, RTE_CANNOT_DERIVE_RVALUE);
        return false;
    }
    uint8_t kind = top->m_uKind;
    bool done = false;
    if (!desc->m_uUnary)
    {
        if (valueCount < 2)
            return false;
        second = &values[valueCount - 2];
        if (desc->m_uFetchSecond && !fetchOperandValue(context, *second))
        {
            reportError(context, RTE_CANNOT_DERIVE_RVALUE);
            return false;
        }
        if (opcode == OP_ASSIGN && assignIntFast(top, second, instruction->m_uOperand))
            done = true; // only the drop below remains
        else if (top->m_uKind == VK_INT && second->m_uKind == VK_INT)
        {
            // A pair of signed ints stays as it is, promoted or not; the
            // operators that cannot fail are computed here.
            done = desc->m_uPromote && intBinary(opcode, second->m_uPayload, top->m_uPayload, second->m_uPayload);
        }
        else if (!desc->m_uPromote)
            kind = top->kind() > second->kind() ? top->m_uKind : second->m_uKind;
        else
        {
            kind = promotedKind(top->m_uKind, second->m_uKind);
            if (kind != top->m_uKind || kind != second->m_uKind)
            {
                const uint8_t base = kind & VK_KIND_MASK;
                if (base < VK_REF)
                {
                    if ((top->m_uKind & 0x2F) != kind)
                        convertValueToKind(*top, kind);
                    if ((second->m_uKind & 0x2F) != kind)
                        convertValueToKind(*second, kind);
                }
                else if (base == VK_REF)
                {
                    reportUnsupportedOperator(context, top, second, desc);
                    return false;
                }
            }
        }
    }

    if (!done)
    {
        // Kinds above VK_TYPED come from no valid value; they have no slot.
        const uint8_t slotKind = kind & VK_KIND_MASK;
        const VMHandler handler = slotKind < kHandlerKinds ? handlers[handlerSlot(opcode, slotKind)] : nullptr;
        if (!handler)
        {
            reportUnsupportedOperator(context, top, second, desc);
            return false;
        }
        context->m_bFaultReported = false;
        if (!handler(top, second, context))
        {
            if (opcode > OP_OPERATORS && opcode != OP_ASSIGN && !context->m_bFaultReported)
                reportUnsupportedOperator(context, top, second, desc);
            ip = context->m_iIp;
            return false;
        }
    }
    const uint32_t drop = static_cast<uint32_t>(instruction->m_uOperand & ExpOperand::kDropMask);
    if (drop > context->m_uValueCount)
    {
        ip = context->m_iIp;
        return false; // malformed code: nothing to drop
    }
    context->m_uValueCount -= drop;
    ip = context->m_iIp + 1;
    return true;
}

// The loop runs the unit's decoded form (VMDecode.h): each entry's fast case
// checks everything its instructions would check and, when all passes, does
// their work on the registers held in locals (ip, operand count, frame
// top); anything else runs the one instruction through stepGeneric with the
// registers written back first and read again after. So what a script
// observes is the handlers' behaviour. The context's location registers
// (current instruction, location) are written by stepGeneric, which runs
// every handler, and when the loop ends.
bool CExpVM::execute()
{
    CExpVMContext* const context = m_pContext.get();
    SExpInstruction* const code = context->m_pInstructions;
    const int32_t count = context->m_iInstructionCount;
    const SExpDecodedUnit form = m_decoded.get(context->m_pUnit, code, count);
    const SExpDecoded* const decoded = form.m_pEntries;
    SExpMemberSite* const sites = form.m_pSites;
    ScriptValue* const values = context->m_aValues.data();
    ScriptValue* const frame = context->m_aFrame.data();
    int32_t ip = context->m_iIp;
    uint32_t sp = context->m_uValueCount;
    int32_t fp = context->m_iFrameTop;
    SExpInstruction* instruction = nullptr; // the last instruction run
    uint64_t l = 0, r = 0;
    VMHandler handler = nullptr;
    ScriptValue* top = nullptr;
    ScriptValue* second = nullptr;
    static CCBaseType* const intType = getValueType(ScriptValue{0, VK_INT, nullptr});
    constexpr uint32_t kValues = CExpVMContext::kOperandStackSize;
    constexpr uint32_t kFrames = static_cast<uint32_t>(CExpVMContext::kFrameStackSize);
    auto leave = [&](bool result) {
        context->m_uValueCount = sp;
        context->m_iFrameTop = fp;
        if (instruction && context->m_pCurrent != instruction)
        {
            context->m_pCurrent = instruction;
            context->m_iLocation = instruction->m_iLocation;
        }
        context->m_iIp = ip;
        return result;
    };
    // The frame entry at fp + offset, or null outside the frame stack.
    auto frameAt = [&](int32_t offset) -> ScriptValue* {
        const uint32_t index = static_cast<uint32_t>(fp + offset);
        return index < kFrames ? &frame[index] : nullptr;
    };

    // Threaded dispatch: every case ends by jumping to the next entry's case.
    // The entry after the last instruction ends the run; jump targets lie
    // within [0, count], and a step that leaves ip outside ends it too.
    static const void* const kCases[] = {
        &&cFX_GENERIC,
        &&cFX_LDS,
        &&cFX_LDI_I,
        &&cFX_JUMP,
        &&cFX_SP_STORE,
        &&cFX_SP_RESTORE,
        &&cFX_CALL,
        &&cFX_ADD_SP,
        &&cFX_RET,
        &&cFX_PUSH_ARG,
        &&cFX_BINARY,
        &&cFX_BRANCH,
        &&cFX_ASSIGN,
        &&cFX_LDS_BINARY,
        &&cFX_LDS_LDS_BINARY,
        &&cFX_LDS_LDI_BINARY,
        &&cFX_LDS_LDI_BRANCH,
        &&cFX_BINARY_BRANCH,
        &&cFX_BINARY_STORE,
        &&cFX_LDS_STORE,
        &&cFX_LDS_LDI_BINARY_STORE,
        &&cFX_LDS_STEP,
        &&cFX_LDS_LDI_BINARY_PUSH,
        &&cFX_DECLARE_INT,
        &&cFX_RESTORE_RET,
        &&cFX_LDI_BINARY,
        &&cFX_INDEX,
        &&cFX_LDS_LDS_INDEX,
        &&cFX_ASSIGN_STEP,
        &&cFX_LDS_ASSIGN_STEP,
        &&cFX_LDS_LDS_LDI_BINARY_BINARY_STORE,
        &&cFX_SAME_LDI_BINARY_BINARY_STORE,
        &&cFX_RESTORE_STEP_JUMP,
        &&cFX_INDEX_STORE,
        &&cFX_INDEX_ASSIGN_STEP,
        &&cFX_LD_INST,
        &&cFX_REFERENCE,
        &&cFX_MEMBER_ACCESS,
        &&cFX_CALL_REFERENCE,
        &&cFX_LOAD_MEMBER,
        &&cFX_CALL_NATIVE,
        &&cFX_LDS_PUSH_ARG,
        &&cFX_LDI_PUSH_ARG,
        &&cFX_METHOD_CALL,
        &&cFX_END,
    };
    static_assert(sizeof(kCases) / sizeof(kCases[0]) == kFastCaseCount, "one case per decoded kind, in its order");
    const SExpDecoded* e = nullptr;
#define VM_DISPATCH()                   \
    do                                  \
    {                                   \
        e = &decoded[ip];               \
        goto* kCases[e->m_uCase];       \
    } while (0)
    if (static_cast<uint32_t>(ip) > static_cast<uint32_t>(count))
        return leave(false);
    VM_DISPATCH();
    {
    cFX_LDS:
        if (const ScriptValue* entry = frameAt(e->m_iA); entry && sp < kValues)
        {
            values[sp++] = *entry;
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDI_I:
        if (sp < kValues)
        {
            ScriptValue& value = values[sp++];
            value.m_uPayload = widen(e->m_iA);
            value.m_uKind = VK_INT;
            value.m_pType = nullptr;
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_JUMP:
        instruction = &code[ip];
        ip = e->m_iTarget;
        VM_DISPATCH();
    cFX_SP_STORE:
        // At full depth nothing is saved (the handler's rule).
        if (context->m_iScopeDepth < CExpVMContext::kScopeRecordCount)
        {
            SExpScopeRecord& record = context->m_aScopes[context->m_iScopeDepth];
            record.m_iFrameTop = fp;
            record.m_iTempUsed = context->m_iTempUsed;
            record.m_iThisIndex = context->getThisIndex();
            record.m_uIsLevel = e->m_uB;
            context->m_pScope = &record;
            ++context->m_iScopeDepth;
        }
        ++ip;
        VM_DISPATCH();
    cFX_SP_RESTORE:
        // None left goes to the handler.
        if (context->m_iScopeDepth > 1)
        {
            const SExpScopeRecord& record = *context->m_pScope;
            fp = record.m_iFrameTop;
            context->m_iTempUsed = record.m_iTempUsed;
            context->setThisIndex(record.m_iThisIndex);
            --context->m_iScopeDepth;
            context->m_pScope = &context->m_aScopes[context->m_iScopeDepth - 1];
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_CALL:
        // The return word goes below the arguments.
        if (fp >= 0)
        {
            ScriptValue& word = frame[fp--];
            word = ScriptValue{};
            word.m_uPayload = static_cast<uint64_t>(ip) << ExpReturnWord::kIndexShift;
            word.m_uKind = VK_INT;
            instruction = &code[ip];
            ip = e->m_iTarget;
            VM_DISPATCH();
        }
        goto generic;
    cFX_ADD_SP:
        if (const int32_t newTop = fp + e->m_iA; newTop >= -1 && newTop <= CExpVMContext::kFrameEmpty)
        {
            fp = newTop;
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_RET:
    {
        // A plain value or an int variable, to a caller within the code.
        ScriptValue* value = sp ? &values[sp - 1] : nullptr;
        if (e->m_uB && (!value || (value->kind() == VK_TYPED && !isIntVariable(*value))))
            goto generic;
        if (fp >= CExpVMContext::kFrameEmpty)
            goto generic;
        const uint64_t word = frame[fp + 1].m_uPayload;
        const uint64_t caller = word >> ExpReturnWord::kIndexShift;
        if (caller >= static_cast<uint64_t>(count) || (word & ExpReturnWord::kPointerCall))
            goto generic;
        if (e->m_uB && value->kind() == VK_TYPED)
            fetchIntVariable(*value);
        ++fp;
        instruction = &code[ip];
        ip = static_cast<int32_t>(caller) + 1;
        VM_DISPATCH();
    }
    cFX_PUSH_ARG:
        if (sp && fp >= 0 && intOperand(values[sp - 1], l))
        {
            ScriptValue& value = values[--sp];
            value.m_uPayload = l;
            value.m_uKind = VK_INT;
            frame[fp--] = value;
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_BINARY:
        if (sp >= 2 && intOperand(values[sp - 2], l) && intOperand(values[sp - 1], r))
        {
            --sp;
            setIntResult(values[sp - 1], intBinaryValue(e->m_uBinary, l, r));
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_BRANCH:
        if (sp && intOperand(values[sp - 1], l))
        {
            --sp;
            instruction = &code[ip];
            ip = (l != 0) == (e->m_uB != 0) ? e->m_iTarget : ip + 1;
            VM_DISPATCH();
        }
        goto generic;
    cFX_ASSIGN:
        if (sp >= 2 && storeIntVariable(values[sp - 1], values[sp - 2]))
        {
            sp -= 2;
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_BINARY:
        if (const ScriptValue* entry = frameAt(e->m_iA);
            entry && sp && sp < kValues && intOperand(values[sp - 1], l) && intOperand(*entry, r))
        {
            setIntResult(values[sp - 1], intBinaryValue(e->m_uBinary, l, r));
            ip += 2;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_LDS_BINARY:
    {
        const ScriptValue* left = frameAt(e->m_iA);
        const ScriptValue* right = frameAt(e->m_iC);
        if (left && right && sp + 2 <= kValues && intOperand(*left, l) && intOperand(*right, r))
        {
            pushIntResult(values[sp++], *left, intBinaryValue(e->m_uBinary, l, r));
            ip += 3;
            VM_DISPATCH();
        }
        goto generic;
    }
    cFX_LDS_LDI_BINARY:
        if (const ScriptValue* entry = frameAt(e->m_iA); entry && sp + 2 <= kValues && intOperand(*entry, l))
        {
            pushIntResult(values[sp++], *entry, intBinaryValue(e->m_uBinary, l, widen(e->m_iC)));
            ip += 3;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_LDI_BRANCH:
        if (const ScriptValue* entry = frameAt(e->m_iA); entry && sp + 2 <= kValues && intOperand(*entry, l))
        {
            const uint64_t result = intBinaryValue(e->m_uBinary, l, widen(e->m_iC));
            if ((result != 0) == (e->m_uB != 0))
            {
                instruction = &code[ip + 3];
                ip = e->m_iTarget;
                VM_DISPATCH();
            }
            // A loop's body scope, saved as its SP_STORE would save it.
            if ((e->m_uSame & 4) && context->m_iScopeDepth < CExpVMContext::kScopeRecordCount)
            {
                SExpScopeRecord& record = context->m_aScopes[context->m_iScopeDepth];
                record.m_iFrameTop = fp;
                record.m_iTempUsed = context->m_iTempUsed;
                record.m_iThisIndex = context->getThisIndex();
                record.m_uIsLevel = 0;
                context->m_pScope = &record;
                ++context->m_iScopeDepth;
                instruction = &code[ip + 4];
                ip += 5;
                VM_DISPATCH();
            }
            instruction = &code[ip + 3];
            ip += 4;
            VM_DISPATCH();
        }
        goto generic;
    cFX_BINARY_BRANCH:
        if (sp >= 2 && intOperand(values[sp - 2], l) && intOperand(values[sp - 1], r))
        {
            const uint64_t result = intBinaryValue(e->m_uBinary, l, r);
            sp -= 2;
            instruction = &code[ip + 1];
            ip = (result != 0) == (e->m_uB != 0) ? e->m_iTarget : ip + 2;
            VM_DISPATCH();
        }
        goto generic;
    cFX_BINARY_STORE:
        if (ScriptValue* target = frameAt(e->m_iA); target && sp >= 2 && sp <= kValues && isWritableIntVariable(*target) &&
                                                    intOperand(values[sp - 2], l) && intOperand(values[sp - 1], r))
        {
            storeInt(*target, intBinaryValue(e->m_uBinary, l, r));
            sp -= 2;
            ip += 3;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_STORE:
        if (ScriptValue* target = frameAt(e->m_iA); target && sp && sp < kValues && storeIntVariable(*target, values[sp - 1]))
        {
            --sp;
            ip += 2;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_LDI_BINARY_STORE:
    {
        ScriptValue* entry = frameAt(e->m_iA);
        if (!entry || sp + 2 > kValues || !intOperand(*entry, l))
            goto generic;
        ScriptValue* target = entry;
        if (e->m_uSame & 2 ? !isWritableFetchedInt(*entry) : !(target = frameAt(e->m_iTarget)) || !isWritableIntVariable(*target))
            goto generic;
        storeInt(*target, intBinaryValue(e->m_uBinary, l, widen(e->m_iC)));
        ip += 5;
        VM_DISPATCH();
    }
    cFX_LDS_STEP:
        if (ScriptValue* entry = frameAt(e->m_iA); entry && sp < kValues && isWritableIntVariable(*entry))
        {
            int32_t x;
            std::memcpy(&x, entry->address<const void>(), sizeof(x));
            storeInt(*entry, static_cast<uint64_t>(static_cast<int64_t>(x) + e->m_iC));
            ip += 2;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_LDI_BINARY_PUSH:
        if (const ScriptValue* entry = frameAt(e->m_iA); entry && sp + 2 <= kValues && fp >= 0 && intOperand(*entry, l))
        {
            ScriptValue& argument = frame[fp--];
            argument.m_uPayload = intBinaryValue(e->m_uBinary, l, widen(e->m_iC));
            argument.m_uKind = VK_INT;
            argument.m_pType = entry->m_pType;
            ip += 4;
            VM_DISPATCH();
        }
        goto generic;
    cFX_DECLARE_INT:
        // The local gets the int type and 4 bytes of the temporary area, as
        // its declaration would give it.
        if (sp && sp < kValues && fp >= 0 && CExpVMContext::kTempAreaSize - context->m_iTempUsed > 4 &&
            intOperand(values[sp - 1], l))
        {
            uint8_t* data = &context->m_aTemp[static_cast<size_t>(context->m_iTempUsed)];
            context->m_iTempUsed += 4;
            ScriptValue& variable = frame[fp--];
            variable.setAddress(data);
            variable.m_uKind = VK_TYPED | VK_ADDRESS;
            variable.m_pType = intType;
            storeInt(variable, l);
            --sp;
            ip += 2;
            VM_DISPATCH();
        }
        goto generic;
    cFX_RESTORE_RET:
        if (context->m_iScopeDepth > 1)
        {
            const SExpScopeRecord& record = *context->m_pScope;
            const int32_t restored = record.m_iFrameTop;
            ScriptValue* value = sp ? &values[sp - 1] : nullptr;
            if (e->m_uB && (!value || (value->kind() == VK_TYPED && !isIntVariable(*value))))
                goto generic;
            if (restored < -1 || restored >= CExpVMContext::kFrameEmpty)
                goto generic;
            const uint64_t word = frame[restored + 1].m_uPayload;
            const uint64_t caller = word >> ExpReturnWord::kIndexShift;
            if (caller >= static_cast<uint64_t>(count) || (word & ExpReturnWord::kPointerCall))
                goto generic;
            context->m_iTempUsed = record.m_iTempUsed;
            context->setThisIndex(record.m_iThisIndex);
            --context->m_iScopeDepth;
            context->m_pScope = &context->m_aScopes[context->m_iScopeDepth - 1];
            if (e->m_uB && value->kind() == VK_TYPED)
                fetchIntVariable(*value);
            fp = restored + 1;
            instruction = &code[ip + 1];
            ip = static_cast<int32_t>(caller) + 1;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDI_BINARY:
        if (sp && sp < kValues && intOperand(values[sp - 1], l))
        {
            setIntResult(values[sp - 1], intBinaryValue(e->m_uBinary, l, widen(e->m_iA)));
            ip += 2;
            VM_DISPATCH();
        }
        goto generic;
    cFX_INDEX:
        if (sp >= 2 && intOperand(values[sp - 1], r) && resolveIntElement(values[sp - 2], r))
        {
            --sp;
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_LDS_INDEX:
    {
        const ScriptValue* array = frameAt(e->m_iA);
        const ScriptValue* index = frameAt(e->m_iC);
        if (array && index && sp + 2 <= kValues && intOperand(*index, r))
        {
            // Resolved in the free slot: pushed only when it succeeds.
            values[sp] = *array;
            if (resolveIntElement(values[sp], r))
            {
                ++sp;
                ip += 3;
                VM_DISPATCH();
            }
        }
        goto generic;
    }
    cFX_ASSIGN_STEP:
        if (sp >= 2 && isWritableIntVariable(values[sp - 1]) && intOperand(values[sp - 2], r))
        {
            stepIntVariable(values[sp - 1], r, e->m_uB);
            sp -= 2;
            ++ip;
            VM_DISPATCH();
        }
        if (sp >= 2 && isWritableDoubleVariable(values[sp - 1]) && stepDoubleVariable(values[sp - 1], values[sp - 2], e->m_uB))
        {
            sp -= 2;
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_ASSIGN_STEP:
        if (const ScriptValue* target = frameAt(e->m_iA);
            target && sp && sp < kValues && isWritableIntVariable(*target) && intOperand(values[sp - 1], r))
        {
            stepIntVariable(*target, r, e->m_uB);
            --sp;
            ip += 2;
            VM_DISPATCH();
        }
        if (const ScriptValue* target = frameAt(e->m_iA); target && sp && sp < kValues && isWritableDoubleVariable(*target) &&
                                                           stepDoubleVariable(*target, values[sp - 1], e->m_uB))
        {
            --sp;
            ip += 2;
            VM_DISPATCH();
        }
        goto generic;
    cFX_LDS_LDS_LDI_BINARY_BINARY_STORE:
    {
        // One slot loaded twice, or stored into, is checked once.
        ScriptValue* left = frameAt(static_cast<int16_t>(e->m_iA));
        if (!left || sp + 3 > kValues || !intOperand(*left, l))
            goto generic;
        r = l;
        if (!(e->m_uSame & 1))
        {
            const ScriptValue* right = frameAt(static_cast<int16_t>(static_cast<uint32_t>(e->m_iA) >> 16));
            if (!right || !intOperand(*right, r))
                goto generic;
        }
        ScriptValue* target = left;
        if (e->m_uSame & 2 ? !isWritableFetchedInt(*left) : !(target = frameAt(e->m_iTarget)) || !isWritableIntVariable(*target))
            goto generic;
        const uint64_t inner = intBinaryValue(e->m_uB, r, widen(e->m_iC));
        storeInt(*target, intBinaryValue(e->m_uBinary, l, inner));
        ip += 7;
        VM_DISPATCH();
    }
    cFX_SAME_LDI_BINARY_BINARY_STORE:
        if (ScriptValue* x = frameAt(e->m_iA); x && sp + 3 <= kValues && isWritableIntVariable(*x))
        {
            int32_t value;
            std::memcpy(&value, x->address<const void>(), sizeof(value));
            l = widen(value);
            storeInt(*x, intBinaryValue(e->m_uBinary, l, intBinaryValue(e->m_uB, l, widen(e->m_iC))));
            ip += 7;
            VM_DISPATCH();
        }
        goto generic;
    cFX_RESTORE_STEP_JUMP:
    {
        const SExpScopeRecord* record = e->m_uB ? context->m_pScope : nullptr;
        if ((record && context->m_iScopeDepth <= 1) || sp >= kValues)
            goto generic;
        const uint32_t index = static_cast<uint32_t>((record ? record->m_iFrameTop : fp) + e->m_iA);
        if (index >= kFrames || !isWritableIntVariable(frame[index]))
            goto generic;
        if (record)
        {
            fp = record->m_iFrameTop;
            context->m_iTempUsed = record->m_iTempUsed;
            context->setThisIndex(record->m_iThisIndex);
            --context->m_iScopeDepth;
            context->m_pScope = &context->m_aScopes[context->m_iScopeDepth - 1];
        }
        int32_t x;
        std::memcpy(&x, frame[index].address<const void>(), sizeof(x));
        storeInt(frame[index], static_cast<uint64_t>(static_cast<int64_t>(x) + e->m_iC));
        instruction = &code[ip + (record ? 3 : 2)];
        ip = e->m_iTarget;
        VM_DISPATCH();
    }
    cFX_INDEX_STORE:
    {
        const ScriptValue* array = frameAt(e->m_iA);
        const ScriptValue* index = frameAt(e->m_iC);
        if (!array || !index || !sp || sp + 2 > kValues || !intOperand(*index, r))
            goto generic;
        ScriptValue element = *array;
        if (!resolveIntElement(element, r) || !storeIntVariable(element, values[sp - 1]))
            goto generic;
        --sp;
        ip += 4;
        VM_DISPATCH();
    }
    cFX_INDEX_ASSIGN_STEP:
    {
        const ScriptValue* array = frameAt(e->m_iA);
        const ScriptValue* index = frameAt(e->m_iC);
        const ScriptValue* target = frameAt(e->m_iTarget);
        if (!array || !index || !target || sp + 3 > kValues || !intOperand(*index, r) || !isWritableIntVariable(*target))
            goto generic;
        ScriptValue element = *array;
        if (!resolveIntElement(element, r) || !intOperand(element, l))
            goto generic;
        stepIntVariable(*target, l, e->m_uB);
        ip += 5;
        VM_DISPATCH();
    }
    cFX_LD_INST:
        if (const CExeInst* instance = context->m_pInstance; instance && sp < kValues)
        {
            const auto& statics = instance->getStatics();
            if (static_cast<uint32_t>(e->m_iA) < statics.size() && statics[static_cast<size_t>(e->m_iA)].m_pValue)
            {
                values[sp++] = *statics[static_cast<size_t>(e->m_iA)].m_pValue;
                ++ip;
                VM_DISPATCH();
            }
        }
        goto generic;
    cFX_REFERENCE:
        if (sp < kValues)
        {
            ScriptValue& value = values[sp++];
            value.m_uPayload = code[ip].m_uOperand;
            value.m_uKind = VK_REF | VK_ADDRESS;
            value.m_pType = nullptr;
            ++ip;
            VM_DISPATCH();
        }
        goto generic;
    cFX_MEMBER_ACCESS:
        // The kinds that pick the member handler, as the descriptor would.
        if (sp >= 2 && values[sp - 1].kind() == VK_REF && values[sp - 2].kind() == VK_TYPED)
        {
            handler = g_vmHandlers[handlerSlot(OP_MEMBER_ACCESS, VK_TYPED)];
            top = &values[sp - 1];
            second = &values[sp - 2];
            goto runHandler;
        }
        goto generic;
    cFX_CALL_REFERENCE:
        if (sp && values[sp - 1].kind() == VK_REF)
        {
            handler = g_vmHandlers[handlerSlot(OP_FUNC_CALL, VK_REF)];
            top = &values[sp - 1];
            second = nullptr;
            goto runHandler;
        }
        goto generic;
    cFX_LOAD_MEMBER:
    {
        // The value as the load leaves it, the name as its reference pushes
        // it, then what the member access would find, taken from the call
        // site's cache while the type's members stay as they were.
        const ScriptValue* source = nullptr;
        if (e->m_uB)
            source = frameAt(e->m_iA);
        else if (const CExeInst* instance = context->m_pInstance)
        {
            const auto& statics = instance->getStatics();
            if (static_cast<uint32_t>(e->m_iA) < statics.size())
                source = statics[static_cast<size_t>(e->m_iA)].m_pValue;
        }
        const auto* name = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(code[ip + 1].m_uOperand));
        if (!source || sp + 2 > kValues || !name || source->kind() != VK_TYPED || !source->m_pType)
            goto memberSlow;
        SExpMemberSite& site = sites[e->m_iC];
        if (!site.matches(source->m_pType, name, name->getName().key32()) && !site.find(source->m_pType, name))
            goto memberSlow;
        const CCStruct::SMember* member = site.m_pMember;
        if (member->isData())
        {
            ScriptValue& value = values[sp];
            value = *source;
            value.m_uPayload += static_cast<uint64_t>(static_cast<int64_t>(member->m_iOffset));
            value.m_pType = member->m_pType.get();
        }
        else
        {
            // A full this stack is the handler's error.
            if (!context->pushThis(source->address<void>()))
                goto memberSlow;
            ScriptValue& value = values[sp];
            value.m_pType = source->m_pType;
            value.setAddress(member->m_pReference.get());
            value.m_uKind = VK_REF | VK_ADDRESS;
        }
        ++sp;
        ip += 3;
        VM_DISPATCH();
    }
    memberSlow:
        if (e->m_uB)
            goto cFX_LDS;
        goto cFX_LD_INST;
    cFX_CALL_NATIVE:
    {
        // A bound method given all its arguments is called directly, with the
        // registers written back as for its handler; anything else goes to
        // the handler. The frame adjustment follows either way.
        ScriptValue* const result = sp ? &values[sp - 1] : nullptr;
        if (!result || result->kind() != VK_REF)
            goto generic;
        CExpReference* const reference = result->address<CExpReference>();
        const int32_t argCount = e->m_iC;
        if (!reference || !reference->getNativeCall() || reference->getNativeArgCount() != argCount ||
            fp + argCount > CExpVMContext::kFrameEmpty || context->getThisIndex() >= CExpVMContext::kThisEmpty)
            goto cFX_CALL_REFERENCE;
        instruction = &code[ip];
        context->m_iIp = ip;
        context->m_pCurrent = instruction;
        context->m_iLocation = instruction->m_iLocation;
        context->m_uValueCount = sp;
        context->m_iFrameTop = fp;
        context->m_bFaultReported = false;
        ScriptValue* const args = &frame[fp + 1];
        // The object is taken first, so a failing call still consumes it.
        void* const object = context->popThis();
        if (!object || !reference->getNativeCall()(reference, object, argCount ? args : nullptr, result, context))
        {
            reportFailedCall(context, reference, args, argCount);
            top = result;
            second = nullptr;
            goto handlerFailed;
        }
        sp = context->m_uValueCount;
        fp = context->m_iFrameTop;
        ip = context->m_iIp + 1;
        if (static_cast<uint32_t>(ip) > static_cast<uint32_t>(count))
            return leave(false);
        // The adjustment's own entry handles a top outside the frame stack.
        if (const int32_t newTop = fp + e->m_iA; newTop >= -1 && newTop <= CExpVMContext::kFrameEmpty)
        {
            fp = newTop;
            ++ip;
        }
        VM_DISPATCH();
    }
    cFX_METHOD_CALL:
    {
        // Member, arguments and call in one step when they are plain; the
        // member access as its own entry otherwise.
        const uint32_t at = sp; // the method's reference, then its result
        const EMethodCall done = kMethodCalls[e->m_uBinary](context, *e, sites[e->m_iC], ip, sp, fp);
        if (done == EMethodCall::NotTaken)
            goto cFX_LOAD_MEMBER;
        sp = context->m_uValueCount;
        fp = context->m_iFrameTop;
        ip = context->m_iIp;
        if (done == EMethodCall::Stepped)
            VM_DISPATCH();
        instruction = &code[ip];
        if (done == EMethodCall::Failed)
        {
            top = &values[at];
            second = nullptr;
            goto handlerFailed;
        }
        if (static_cast<uint32_t>(++ip) > static_cast<uint32_t>(count))
            return leave(false);
        // The adjustment's own entry handles a top outside the frame stack.
        if (const int32_t newTop = fp + e->m_iTarget; e->m_uSame && newTop >= -1 && newTop <= CExpVMContext::kFrameEmpty)
        {
            fp = newTop;
            ++ip;
        }
        VM_DISPATCH();
    }
    cFX_LDS_PUSH_ARG:
        // The argument keeps the loaded value's type, as its push leaves it.
        if (const ScriptValue* entry = frameAt(e->m_iA); entry && sp < kValues && fp >= 0 && intOperand(*entry, l))
        {
            ScriptValue& argument = frame[fp--];
            argument.m_pType = entry->m_pType;
            argument.m_uPayload = l;
            argument.m_uKind = VK_INT;
            ip += 2;
            VM_DISPATCH();
        }
        goto cFX_LDS;
    cFX_LDI_PUSH_ARG:
        if (sp < kValues && fp >= 0)
        {
            ScriptValue& argument = frame[fp--];
            argument.m_uPayload = widen(e->m_iA);
            argument.m_uKind = VK_INT;
            argument.m_pType = nullptr;
            ip += 2;
            VM_DISPATCH();
        }
        goto cFX_LDI_I;
    runHandler:
        // An operator's handler chosen above, run as the step would run it.
        instruction = &code[ip];
        context->m_iIp = ip;
        context->m_pCurrent = instruction;
        context->m_iLocation = instruction->m_iLocation;
        context->m_uValueCount = sp;
        context->m_iFrameTop = fp;
        context->m_bFaultReported = false;
        if (!handler(top, second, context))
            goto handlerFailed;
        sp = context->m_uValueCount;
        fp = context->m_iFrameTop;
        if (const uint32_t drop = static_cast<uint32_t>(instruction->m_uOperand & ExpOperand::kDropMask); drop > sp)
        {
            ip = context->m_iIp;
            return leave(false); // malformed code: nothing to drop
        }
        else
            sp -= drop;
        ip = context->m_iIp + 1;
        if (static_cast<uint32_t>(ip) > static_cast<uint32_t>(count))
            return leave(false);
        VM_DISPATCH();
    handlerFailed:
        if (!context->m_bFaultReported)
            reportUnsupportedOperator(context, top, second, instruction->m_pDesc);
        ip = context->m_iIp;
        sp = context->m_uValueCount;
        fp = context->m_iFrameTop;
        return leave(false);
    cFX_GENERIC:
    generic:
        context->m_uValueCount = sp;
        context->m_iFrameTop = fp;
        // The step works on its own copy of ip, so that the loop's stays in
        // a register.
        instruction = &code[ip];
        int32_t next = ip;
        const bool stepped = stepGeneric(next);
        ip = next;
        sp = context->m_uValueCount;
        fp = context->m_iFrameTop;
        if (!stepped || static_cast<uint32_t>(ip) > static_cast<uint32_t>(count))
            return leave(false);
        VM_DISPATCH();
    }
    cFX_END:
    return leave(true);
#undef VM_DISPATCH
}

bool CExpVM::evaluate(CECodeUnit* unit, CExeInst* instance, ScriptValue* result)
{
    if (!run(unit, instance, 0, nullptr, 0))
        return false;
    CExpVMContext* context = m_pContext.get();
    const bool single = context->m_uValueCount == 1;
    if (result ? !single : single)
    {
        reportError(context, RTE_EXPRESSION);
        return false;
    }
    if (!result)
        return true;
    *result = context->m_aValues[0];
    return fetchOperandValue(context, *result);
}

bool CExpVM::call(CExeInst* instance, int32_t startIndex, ScriptValue* result, const ScriptValue* args, int32_t argCount)
{
    if (!instance)
        return false;
    if (!run(instance->getUnit(), instance, startIndex, args, argCount))
        return false;
    if (!result)
        return true;
    CExpVMContext* context = m_pContext.get();
    if (context->m_uValueCount != 1)
        return false;
    *result = context->m_aValues[0];
    return true;
}

int CExpVM::reportError(CExpVMContext* context, int code, const SExpMessageArg& first, const SExpMessageArg& second)
{
    if (!context || !context->m_pUnit)
        return 0;
    const std::vector<std::string>& files = context->m_pUnit->getSourceFiles();
    if (files.empty())
        return 0;
    const std::string line = formatRuntimeLocationPrefix(files, context->m_iLocation) + formatRuntimeMessage(code, first, second);
    if (!m_log.addLine(line))
        return 0;
    if (context->m_pInstance)
        context->m_pInstance->onOutput(line.c_str());
    OutputDebugStringA((line + "\n").c_str());
    return 0;
}

int CExpVM::reportUnsupportedOperator(CExpVMContext* context, const ScriptValue* top, const ScriptValue* second,
                                      const SExpInstructionDesc* descriptor)
{
    const std::string topName = top ? getValueKindName(*top) : std::string();
    const std::string secondName = second ? getValueKindName(*second) : std::string();
    std::string op;
    if (descriptor)
    {
        op = descriptor->m_sText;
        if (op.empty() && descriptor->m_iOpcode >= 0 && descriptor->m_iOpcode < kInstructionCount)
            op = g_instructionNames[descriptor->m_iOpcode];
    }
    const bool topFirst = descriptor && descriptor->m_uUnary == descriptor->m_uLeftToRight;
    const std::string text = topFirst ? topName + " " + op + " " + secondName : secondName + " " + op + " " + topName;
    return reportError(context, RTE_UNSUPPORTED_OPERATOR, text);
}

int32_t CExpVM::flushErrors(bool truncate, std::string* text)
{
    return m_log.flush(truncate, text);
}
