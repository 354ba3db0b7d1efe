#include "script/VM.h"

#include "script/CodeUnit.h"
#include "script/ExeInst.h"
#include "script/VMHandlers.h"
#include "platform/win/DebugOutput.h"

#include <cstring>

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

// One step per instruction: the descriptor decides whether operands are
// fetched and promoted, the opcode and the result kind pick the handler.
// The frame loads, integer immediates, jumps, calls, scope saves and
// restores, frame adjustments and int assignments that make up most of any
// script are done in the loop itself;
// every case they do not cover exactly (a full stack, an entry outside the
// frame, a jump outside the code, another type) goes to its handler, which
// reports as before. The instruction pointer lives in a local; the context's
// registers (ip, current instruction, location) are written before anything
// that reads them runs and when the loop ends.
bool CExpVM::execute()
{
    CExpVMContext* const context = m_pContext.get();
    SExpInstruction* const code = context->m_pInstructions;
    const uint32_t count = static_cast<uint32_t>(context->m_iInstructionCount);
    ScriptValue* const values = context->m_aValues.data();
    const VMHandler* const handlers = g_vmHandlers.data();
    int32_t ip = context->m_iIp;
    SExpInstruction* instruction = nullptr;
    auto enter = [&]() {
        context->m_iIp = ip;
        context->m_pCurrent = instruction;
        context->m_iLocation = instruction->m_iLocation;
    };
    auto leave = [&](bool result) {
        if (instruction && context->m_pCurrent != instruction)
        {
            context->m_pCurrent = instruction;
            context->m_iLocation = instruction->m_iLocation;
        }
        context->m_iIp = ip;
        return result;
    };
    while (static_cast<uint32_t>(ip) < count)
    {
        instruction = &code[ip];
        const SExpInstructionDesc* const desc = instruction->m_pDesc;
        if (!desc || static_cast<uint32_t>(desc->m_iOpcode) >= static_cast<uint32_t>(kInstructionCount))
            return leave(false);
        const int32_t opcode = desc->m_iOpcode;

        if (!desc->m_uAutoFetch)
        {
            switch (opcode)
            {
            case OP_LDS:
            case OP_LD_STACK:
            {
                const int64_t index = static_cast<int64_t>(context->m_iFrameTop) +
                                      static_cast<int32_t>(static_cast<uint32_t>(instruction->m_uOperand));
                if (static_cast<uint64_t>(index) < static_cast<uint64_t>(CExpVMContext::kFrameStackSize) &&
                    context->m_uValueCount < CExpVMContext::kOperandStackSize)
                {
                    values[context->m_uValueCount++] = context->m_aFrame[static_cast<size_t>(index)];
                    ++ip;
                    continue;
                }
                break;
            }
            case OP_LDI_I:
                if (context->m_uValueCount < CExpVMContext::kOperandStackSize)
                {
                    ScriptValue& value = values[context->m_uValueCount++];
                    value = ScriptValue{};
                    value.m_uPayload = static_cast<uint64_t>(
                        static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(instruction->m_uOperand))));
                    value.m_uKind = VK_INT;
                    ++ip;
                    continue;
                }
                break;
            case OP_JUMP:
            {
                const int64_t target = static_cast<int64_t>(ip) + 1 + ExpOperand::jumpOffset(instruction->m_uOperand);
                if (target >= 0 && target <= static_cast<int64_t>(count))
                {
                    ip = static_cast<int32_t>(target);
                    continue;
                }
                break;
            }
            case OP_SP_STORE:
            case OP_SP_STORE_LEVEL:
                // At full depth nothing is saved (the handler's rule).
                if (context->m_iScopeDepth < CExpVMContext::kScopeRecordCount)
                {
                    SExpScopeRecord& record = context->m_aScopes[context->m_iScopeDepth];
                    record.m_iFrameTop = context->m_iFrameTop;
                    record.m_iTempUsed = context->m_iTempUsed;
                    record.m_iThisIndex = context->getThisIndex();
                    record.m_uIsLevel = opcode == OP_SP_STORE_LEVEL ? 1 : 0;
                    context->m_pScope = &record;
                    ++context->m_iScopeDepth;
                }
                ++ip;
                continue;
            case OP_SP_RESTORE:
                // One scope, the common case; more, or none left, go to the handler.
                if (static_cast<int32_t>(static_cast<uint32_t>(instruction->m_uOperand)) <= 1 && context->m_iScopeDepth > 1)
                {
                    const SExpScopeRecord& record = *context->m_pScope;
                    context->m_iFrameTop = record.m_iFrameTop;
                    context->m_iTempUsed = record.m_iTempUsed;
                    context->setThisIndex(record.m_iThisIndex);
                    --context->m_iScopeDepth;
                    context->m_pScope = &context->m_aScopes[context->m_iScopeDepth - 1];
                    ++ip;
                    continue;
                }
                break;
            case OP_CALL:
            {
                // The return word goes below the arguments; a full frame stack or
                // an entry outside the code goes to the handler, which reports.
                const int32_t target = static_cast<int32_t>(static_cast<uint32_t>(instruction->m_uOperand));
                if (context->m_iFrameTop >= 0 && target >= 0 && static_cast<uint32_t>(target) <= count)
                {
                    ScriptValue& word = context->m_aFrame[context->m_iFrameTop--];
                    word = ScriptValue{};
                    word.m_uPayload = static_cast<uint64_t>(ip) << ExpReturnWord::kIndexShift;
                    word.m_uKind = VK_INT;
                    ip = target;
                    continue;
                }
                break;
            }
            case OP_ADD_SP:
            {
                const int64_t frameTop = static_cast<int64_t>(context->m_iFrameTop) +
                                         static_cast<int32_t>(static_cast<uint32_t>(instruction->m_uOperand));
                if (frameTop >= -1 && frameTop <= CExpVMContext::kFrameEmpty)
                {
                    context->m_iFrameTop = static_cast<int32_t>(frameTop);
                    ++ip;
                    continue;
                }
                break;
            }
            default: break;
            }
            enter();
            const VMHandler handler = handlers[handlerSlot(opcode, VK_NULL)];
            if (!handler || !handler(nullptr, nullptr, context))
            {
                ip = context->m_iIp;
                return leave(false);
            }
            ip = context->m_iIp + 1;
            continue;
        }

        enter();
        const uint32_t valueCount = context->m_uValueCount;
        if (valueCount == 0)
            return leave(false);
        ScriptValue* top = &values[valueCount - 1];
        ScriptValue* second = nullptr;
        if (desc->m_uFetchTop && !fetchOperandValue(context, *top))
        {
            reportError(context, RTE_CANNOT_DERIVE_RVALUE);
            return leave(false);
        }
        uint8_t kind = top->m_uKind;
        bool done = false;
        if (!desc->m_uUnary)
        {
            if (valueCount < 2)
                return leave(false);
            second = &values[valueCount - 2];
            if (desc->m_uFetchSecond && !fetchOperandValue(context, *second))
            {
                reportError(context, RTE_CANNOT_DERIVE_RVALUE);
                return leave(false);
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
                        return leave(false);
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
                return leave(false);
            }
            context->m_bFaultReported = false;
            if (!handler(top, second, context))
            {
                if (opcode > OP_OPERATORS && opcode != OP_ASSIGN && !context->m_bFaultReported)
                    reportUnsupportedOperator(context, top, second, desc);
                ip = context->m_iIp;
                return leave(false);
            }
        }
        const uint32_t drop = static_cast<uint32_t>(instruction->m_uOperand & ExpOperand::kDropMask);
        if (drop > context->m_uValueCount)
        {
            ip = context->m_iIp;
            return leave(false); // malformed code: nothing to drop
        }
        context->m_uValueCount -= drop;
        ip = context->m_iIp + 1;
    }
    return leave(ip == static_cast<int32_t>(count));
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
