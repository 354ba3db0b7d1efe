#pragma once
// The machine's handlers, registered into the two handler tables when the
// instruction tables are built (Instructions.cpp), and what they share with
// the machine's step and its lowered form. Internal to script/.
#include "script/Instructions.h"
#include "script/Types.h"
#include "script/TypesTypedef.h"

#include <cstring>

class CExpReference;

// Opcodes 1 to 26: the instructions without operand-stack operands.
void registerControlHandlers(std::array<VMHandler, kHandlerTableSize>& vm);
// Opcodes 28 to 77 by value kind, and the folding subset.
void registerOperatorHandlers(std::array<VMHandler, kHandlerTableSize>& vm, std::array<VMHandler, kHandlerTableSize>& fold);

// Error 15 for a call through reference that failed, naming the arguments'
// kinds. Always false.
bool reportFailedCall(CExpVMContext* context, const CExpReference* reference, const ScriptValue* args, int32_t count);

// The kind a promoting binary instruction brings both operands to: an equal
// pair of kind 3 or more stays; otherwise int below int, int (unsigned when
// either is an unsigned int) for int, else the larger bare kind.
uint8_t promotedKind(uint8_t topKind, uint8_t secondKind);

// Fetches a value for an instruction that needs a plain operand (false for
// a reference or a value its type cannot fetch). Variables
// of the three common arithmetic types are read here directly (what their
// type objects would do); everything else goes through its type object.
inline bool fetchOperandValue(CExpVMContext* context, ScriptValue& value)
{
    const uint8_t kind = value.kind();
    if (kind == VK_REF)
        return false;
    if (kind != VK_TYPED)
        return true;
    const CCBaseType* type = value.m_pType;
    if (!type)
        return false;
    if (value.m_uKind == (VK_TYPED | VK_ADDRESS) && value.m_uPayload != 0)
    {
        switch (type->getTypeCode())
        {
        case TC_INT:
        {
            int32_t x;
            std::memcpy(&x, value.address<const void>(), sizeof(x));
            value.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(x));
            value.m_uKind = VK_INT;
            return true;
        }
        case TC_FLOAT:
        {
            uint32_t bits;
            std::memcpy(&bits, value.address<const void>(), sizeof(bits));
            value.m_uPayload = bits;
            value.m_uKind = VK_FLOAT;
            return true;
        }
        case TC_DOUBLE:
        {
            uint64_t bits;
            std::memcpy(&bits, value.address<const void>(), sizeof(bits));
            value.m_uPayload = bits;
            value.m_uKind = VK_DOUBLE;
            return true;
        }
        default: break;
        }
    }
    return type->fetchValue(context, value);
}

// Stores a plain integer into an int variable with storage, as its type
// would (the low 32 bits); false, with nothing stored, for anything else.
inline bool storeIntFast(const ScriptValue& target, const ScriptValue& source)
{
    if (target.m_uKind != (VK_TYPED | VK_ADDRESS) || target.m_uPayload == 0 || !target.m_pType ||
        target.m_pType->getTypeCode() != TC_INT)
        return false;
    const uint8_t kind = source.m_uKind & VK_KIND_MASK;
    if (kind < VK_CHAR || kind > VK_INT || (source.m_uKind & VK_ADDRESS))
        return false;
    const uint32_t x = static_cast<uint32_t>(source.m_uPayload);
    std::memcpy(target.address<void>(), &x, sizeof(x));
    return true;
}

// The binary integer operators that cannot fail, on the 64-bit payloads of
// the left (l) and right (r) operand, signed where order or shifting needs a
// sign; false for every other opcode. Shared by their handlers and the
// machine's step, so both compute alike.
inline bool intBinary(int32_t opcode, uint64_t l, uint64_t r, uint64_t& out)
{
    switch (opcode)
    {
    case OP_MUL: out = l * r; return true;
    case OP_ADD: out = l + r; return true;
    case OP_SUB: out = l - r; return true;
    case OP_EQUAL: out = l == r; return true;
    case OP_NOTEQUAL: out = l != r; return true;
    case OP_LESS: out = static_cast<int64_t>(l) < static_cast<int64_t>(r); return true;
    case OP_GATE: out = static_cast<int64_t>(l) > static_cast<int64_t>(r); return true;
    case OP_LESSEQ: out = static_cast<int64_t>(l) <= static_cast<int64_t>(r); return true;
    case OP_GATEEQ: out = static_cast<int64_t>(l) >= static_cast<int64_t>(r); return true;
    case OP_AND: out = l & r; return true;
    case OP_OR: out = l | r; return true;
    case OP_XOR: out = l ^ r; return true;
    case OP_ASL: out = l << (r & 63); return true;
    case OP_ASR: out = static_cast<uint64_t>(static_cast<int64_t>(l) >> (r & 63)); return true;
    case OP_LOR: out = l != 0 || r != 0; return true;
    case OP_LAND: out = l != 0 && r != 0; return true;
    default: return false;
    }
}
