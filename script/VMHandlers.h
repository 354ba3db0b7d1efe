#pragma once
// The machine's handlers, registered into the two handler tables when the
// instruction tables are built (Instructions.cpp). Internal to script/.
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

// An int variable with storage: what fetchOperandValue reads as an int.
inline bool isIntVariable(const ScriptValue& value)
{
    return value.m_uKind == (VK_TYPED | VK_ADDRESS) && value.m_uPayload != 0 && value.m_pType &&
           value.m_pType->getTypeCode() == TC_INT;
}
// An int variable that an assignment or a step may write.
inline bool isWritableIntVariable(const ScriptValue& value) { return isIntVariable(value) && !value.m_pType->getConst(); }
// For a value intOperand accepted: an int variable a store may write.
inline bool isWritableFetchedInt(const ScriptValue& value) { return value.m_uKind != VK_INT && !value.m_pType->getConst(); }
// Fetches an int variable in place, as fetchOperandValue does.
inline void fetchIntVariable(ScriptValue& value)
{
    int32_t x;
    std::memcpy(&x, value.address<const void>(), sizeof(x));
    value.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(x));
    value.m_uKind = VK_INT;
}
// The payload an operand has once fetched, when that makes it a signed int
// (a signed int, or an int variable); false for anything else.
inline bool intOperand(const ScriptValue& value, uint64_t& out)
{
    if (value.m_uKind == VK_INT)
    {
        out = value.m_uPayload;
        return true;
    }
    if (!isIntVariable(value))
        return false;
    int32_t x;
    std::memcpy(&x, value.address<const void>(), sizeof(x));
    out = static_cast<uint64_t>(static_cast<int64_t>(x));
    return true;
}
// Stores the low 32 bits into an int variable with storage.
inline void storeInt(const ScriptValue& target, uint64_t payload)
{
    const uint32_t x = static_cast<uint32_t>(payload);
    std::memcpy(target.address<void>(), &x, sizeof(x));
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
// machine's loop, so both compute alike.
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

// intBinary as one function per operator, indexed by opcode (null for the
// opcodes it does not compute), so the machine's loop calls the operator's
// own code instead of selecting it.
using FIntBinary = uint64_t (*)(uint64_t l, uint64_t r);
template <int32_t Opcode> uint64_t intBinaryOf(uint64_t l, uint64_t r)
{
    uint64_t out = 0;
    intBinary(Opcode, l, r, out);
    return out;
}
inline constexpr std::array<FIntBinary, kInstructionCount> kIntBinaryFunctions = [] {
    std::array<FIntBinary, kInstructionCount> t{};
    t[OP_MUL] = intBinaryOf<OP_MUL>;
    t[OP_ADD] = intBinaryOf<OP_ADD>;
    t[OP_SUB] = intBinaryOf<OP_SUB>;
    t[OP_EQUAL] = intBinaryOf<OP_EQUAL>;
    t[OP_NOTEQUAL] = intBinaryOf<OP_NOTEQUAL>;
    t[OP_LESS] = intBinaryOf<OP_LESS>;
    t[OP_GATE] = intBinaryOf<OP_GATE>;
    t[OP_LESSEQ] = intBinaryOf<OP_LESSEQ>;
    t[OP_GATEEQ] = intBinaryOf<OP_GATEEQ>;
    t[OP_AND] = intBinaryOf<OP_AND>;
    t[OP_OR] = intBinaryOf<OP_OR>;
    t[OP_XOR] = intBinaryOf<OP_XOR>;
    t[OP_ASL] = intBinaryOf<OP_ASL>;
    t[OP_ASR] = intBinaryOf<OP_ASR>;
    t[OP_LOR] = intBinaryOf<OP_LOR>;
    t[OP_LAND] = intBinaryOf<OP_LAND>;
    return t;
}();
// intBinary for an opcode known to be one of its operators.
inline uint64_t intBinaryValue(int32_t opcode, uint64_t l, uint64_t r)
{
    return kIntBinaryFunctions[static_cast<size_t>(opcode)](l, r);
}

// A binary operator's int result in its left operand's place: the left
// operand's type stays, as the fetch left it.
inline void setIntResult(ScriptValue& second, uint64_t payload)
{
    second.m_uPayload = payload;
    second.m_uKind = VK_INT;
}
// The same result pushed in place of a left operand loaded from left.
inline void pushIntResult(ScriptValue& slot, const ScriptValue& left, uint64_t payload)
{
    slot.m_uPayload = payload;
    slot.m_uKind = VK_INT;
    slot.m_pType = left.m_pType;
}

// The int assignment an assignment whose result is unused does when nothing
// else can happen: an int variable the assignment may write, a source that
// fetches as it is (a plain integer) or an int variable. False leaves both
// untouched.
inline bool storeIntVariable(const ScriptValue& target, const ScriptValue& source)
{
    if (!isWritableIntVariable(target))
        return false;
    const uint8_t kind = source.m_uKind & static_cast<uint8_t>(~VK_UNSIGNED);
    uint64_t payload = source.m_uPayload;
    if (kind < VK_CHAR || kind > VK_INT)
    {
        if (!intOperand(source, payload))
            return false;
    }
    storeInt(target, payload);
    return true;
}

// Resolves an element of an array value by an int index in place, as the
// element handler does when it succeeds: the element's address and type.
// False, with the value untouched, for anything the handler must decide
// (another kind of value, a pointer, an index outside the array's length, no
// storage).
inline bool resolveIntElement(ScriptValue& array, uint64_t index)
{
    CCBaseType* const type = array.m_pType;
    if (array.kind() != VK_TYPED || !type || type->getTypeCode() != TC_TYPEDEF)
        return false;
    const CCTypedef* const arrayType = static_cast<const CCTypedef*>(type);
    const int32_t i = static_cast<int32_t>(static_cast<uint32_t>(index));
    const int32_t length = arrayType->getCount();
    if (!arrayType->isArray() || (length > 0 && (i < 0 || i >= length)))
        return false;
    // Int elements are addressed here, as the array type would address them
    // (4 bytes each); any other element type answers for itself.
    CCBaseType* element = arrayType->getBaseType().get();
    if (element && element->getTypeCode() == TC_INT && array.m_uPayload != 0)
        array.m_uPayload += static_cast<uint64_t>(static_cast<int64_t>(i)) * 4;
    else if (!(element = arrayType->getMemberByIndex(array, i)))
        return false;
    array.m_pType = element;
    array.m_uKind = VK_TYPED | VK_ADDRESS;
    return true;
}

// += (subtract 0) or -= (subtract 1) of an int on an int variable the
// assignment may write: the 64-bit sum or difference of the fetched
// operands, stored at the variable's 32 bits.
inline void stepIntVariable(const ScriptValue& target, uint64_t value, uint8_t subtract)
{
    int32_t x;
    std::memcpy(&x, target.address<const void>(), sizeof(x));
    const uint64_t current = static_cast<uint64_t>(static_cast<int64_t>(x));
    storeInt(target, subtract ? current - value : current + value);
}

// A double variable with storage that a compound assignment may write.
inline bool isWritableDoubleVariable(const ScriptValue& value)
{
    return value.m_uKind == (VK_TYPED | VK_ADDRESS) && value.m_uPayload != 0 && value.m_pType &&
           value.m_pType->getTypeCode() == TC_DOUBLE && !value.m_pType->getConst();
}
// += (subtract 0) or -= (subtract 1) of a plain float or double on a
// writable double variable, as the compound assignment computes it: both
// brought to double, the sum or difference stored. False, with nothing
// stored, for any other value.
inline bool stepDoubleVariable(const ScriptValue& target, const ScriptValue& value, uint8_t subtract)
{
    double r;
    if (value.m_uKind == VK_DOUBLE)
        r = value.getDouble();
    else if (value.m_uKind == VK_FLOAT)
        r = value.getFloat();
    else
        return false;
    double l;
    std::memcpy(&l, target.address<const void>(), sizeof(l));
    const double result = subtract ? l - r : l + r;
    std::memcpy(target.address<void>(), &result, sizeof(result));
    return true;
}
