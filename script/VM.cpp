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
