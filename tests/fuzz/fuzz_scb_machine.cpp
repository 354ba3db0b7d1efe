// Fuzz target of the machine's lowered form against its handlers. Any bytes
// are read as a ".scb" file; a unit whose code only jumps forward, calls
// nothing and touches no memory outside the machine and the instance (ints,
// chars, floats and doubles in locals, statics and members, their
// operators, stores, steps, branches, scopes and frame entries) runs its top-level
// code once with every instruction through its handler and once through
// the lowered form, twice, each on its own machine and instance: the
// outcome, the values left on the stack, the run-time error lines and the
// statics must be the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "script/CodeUnit.h"
#include "script/ExeInst.h"
#include "script/ReferenceCreator.h"
#include "script/UnitFile.h"
#include "script/VM.h"

namespace
{
// Instructions that end by themselves: forward jumps only, no calls or
// returns (a return jumps to a word taken from the frame), and no access
// through an address a script could make up.
bool runnable(const CECodeUnit& unit)
{
    const std::vector<SExpInstruction>& code = unit.m_instructions;
    for (size_t i = 0; i < code.size(); ++i)
    {
        const SExpInstruction& instruction = code[i];
        const int32_t opcode = instruction.opcode();
        switch (opcode)
        {
        case OP_JUMP:
        case OP_BRZ_E:
        case OP_BRNZ_E:
        case OP_BRNEG_E:
        case OP_BRZ_ER:
        case OP_BRNZ_ER:
        case OP_BRZ_ERJ:
            if (ExpOperand::jumpOffset(instruction.m_uOperand) < 0)
                return false;
            break;
        case OP_REFERENCE:
        {
            // Names of locals, statics and members, and plain numbers (a
            // typed constant could be a pointer to anywhere). Nothing else
            // makes a pointer: casts, addresses, arrays and structures are
            // left out.
            const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(instruction.m_uOperand));
            if (!reference)
                return false;
            const std::type_info& type = typeid(*reference);
            if (type == typeid(CConstRef))
            {
                const uint8_t kind = static_cast<const CConstRef*>(reference)->getKind() & ~(VK_ADDRESS | VK_UNSIGNED);
                if (kind < VK_CHAR || kind > VK_DOUBLE)
                    return false;
                break;
            }
            if (type != typeid(CReferenceCreator::CLocalRef) && type != typeid(CReferenceCreator::CStaticRef) &&
                type != typeid(CMemberRef))
                return false;
            break;
        }
        case OP_NONE:
        case OP_SP_STORE:
        case OP_SP_STORE_LEVEL:
        case OP_SP_RESTORE:
        case OP_LDI_C:
        case OP_LDI_B:
        case OP_LDI_I:
        case OP_LDI_DW:
        case OP_LDI_F:
        case OP_LDI_D:
        case OP_LDS:
        case OP_LD_INST:
        case OP_LD_STACK:
        case OP_ADD_SP:
        case OP_REDUCE_EP:
        case OP_PUSH_ARG:
        case OP_POST_INC:
        case OP_POST_DEC:
        case OP_PRE_INC:
        case OP_PRE_DEC:
        case OP_NEG:
        case OP_NOT:
        case OP_BIT_NOT:
        case OP_SIZEOF:
        case OP_ASSIGN:
        case OP_ASSIGN_ADD:
        case OP_ASSIGN_SUB:
        case OP_COMMA: break;
        default:
            if (opcode < OP_MUL || opcode > OP_LAND)
                return false;
            break;
        }
    }
    return true;
}

struct SOutcome
{
    bool m_bResult = false;
    std::vector<std::pair<uint64_t, uint8_t>> m_values;
    std::vector<std::pair<uint64_t, uint8_t>> m_statics;
    std::string m_sErrors;
    bool operator==(const SOutcome&) const = default;
};

// A plain value as it is; one holding an address by its kind only (the
// addresses of two machines differ).
std::pair<uint64_t, uint8_t> comparable(const ScriptValue& value)
{
    if (value.isAddress() || value.kind() >= VK_REF)
        return {0, value.m_uKind};
    return {value.m_uPayload, value.m_uKind};
}

SOutcome run(CECodeUnit& unit, bool handlersOnly, const std::string& log)
{
    CExpVM vm;
    vm.setLogPath(log);
    vm.setHandlersOnly(handlersOnly);
    SOutcome outcome;
    for (int round = 0; round < 2; ++round)
    {
        CExeInst instance(&unit);
        outcome.m_bResult = vm.call(&instance, 0, nullptr, nullptr, 0);
        const CExpVMContext& context = *vm.getContext();
        for (uint32_t i = 0; i < context.m_uValueCount; ++i)
            outcome.m_values.push_back(comparable(context.m_aValues[i]));
        for (const CExeInst::SStatic& entry : instance.getStatics())
        {
            ScriptValue value = entry.m_pValue ? *entry.m_pValue : ScriptValue{};
            if (value.kind() == VK_TYPED && value.m_pType && value.m_uPayload && value.m_pType->getSize() <= 8)
                value.m_pType->fetchValue(vm.getContext(), value);
            outcome.m_statics.push_back(comparable(value));
        }
    }
    vm.flushErrors(false, &outcome.m_sErrors);
    return outcome;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_scb_machine", "exp.log");
    static CReferenceCreator compiler;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CECodeUnit unit(&compiler);
    uint8_t key = 0;
    if (!readCodeUnit(unit, in, key) || unit.m_instructions.size() > 4096 || !runnable(unit))
        return 0;
    const SOutcome handlers = run(unit, true, scratch.path);
    const SOutcome lowered = run(unit, false, scratch.path);
    check(lowered == handlers);
    return 0;
}
