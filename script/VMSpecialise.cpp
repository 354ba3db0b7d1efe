// The specialiser of the lowered form: one block's instructions turned into
// register operations for the kinds and types its operands have when the
// block is entered (VMLower.h says what must stay true).
//
// It follows the instructions with a model of the operand stack whose
// entries say where a value is (a register, an immediate, a frame slot, a
// static, an operand already on the stack, an element or member address)
// and of the frame slots and scopes the block itself makes. Frame slots and
// statics that exist when the block is entered are read from the machine;
// each becomes a guarded operation, so another kind or type later fails its
// check. Values are loaded where an operation needs them; conversions
// between ints, floats and doubles are inserted where the operands differ,
// and folded where the operand is an immediate. Whatever it cannot lower
// ends the block's operations with the handlers running on from there.
#include "script/VMSpecialiser.h"

#include "script/CodeUnit.h"
#include "script/ExeInst.h"
#include "script/ReferenceCreator.h"
#include "script/VMContext.h"
#include "script/VMHandlers.h"

#include <algorithm>
#include <bit>

namespace ExpLowering
{
using namespace ExpOperand;

// Returns -1 for a position outside the unit as well as for a descriptor outside the known range,
// so callers can look ahead at ip + 1 or ip + 2 without a bounds check of their own.
int32_t CSpecialiser::opcodeAt(int32_t ip) const
{
    if (ip < 0 || ip >= m_unit.count())
        return -1;
    const SExpInstructionDesc* desc = m_code[ip].m_pDesc;
    return desc && desc->m_iOpcode >= 0 && desc->m_iOpcode < kInstructionCount ? desc->m_iOpcode : -1;
}

// Tells whether lowering can run straight on into the block that directly follows m_iEnd. It must
// begin at a leader, must not have been lowered here already, and its length must still fit in the
// kTakeIn budget. The end is found by scanning to the next leader and is written even when the
// budget then refuses it, so callers use it only on true.
bool CSpecialiser::continuable(int32_t next, int32_t& end) const
{
    if (next != m_iEnd || next >= m_unit.count() || !m_unit.isLeader(next) || taken(next))
        return false;
    end = next + 1;
    while (end < m_unit.count() && !m_unit.isLeader(end))
        ++end;
    return m_iTaken + (end - next) <= kTakeIn;
}

// A block counts as taken when start lies anywhere in the block's own range, or equals the start
// of a block added by takeIn. Without this test a loop's back edge could be lowered into itself
// again and again.
bool CSpecialiser::taken(int32_t start) const
{
    if (start >= m_block.m_iStart && start < m_block.m_iEnd)
        return true;
    for (int32_t at : m_takenIn)
        if (at == start)
            return true;
    return false;
}

// Moving m_iEnd is what lets the lowering carry on: inBlock, enter and continuable then work
// against the new end. The length is charged to m_iTaken, the total that continuable and inlinable
// hold to kTakeIn.
void CSpecialiser::takeIn(int32_t start, int32_t end)
{
    m_takenIn.push_back(start);
    m_iTaken += end - start;
    m_iEnd = end;
    m_bTakenIn = true;
}

// Accepts a jump target that is a short block ending in a test that removes its value, such as a
// loop's condition, so that it can be lowered in place of the jump. The block must have fewer than
// 8 instructions: with target 10, a next leader at 17 is accepted and one at 18 is refused.
// m_bInlined limits this to one such block, and callers must pass a target that is not negative.
bool CSpecialiser::inlinable(int32_t target, int32_t& end) const
{
    if (m_bInlined || target >= m_unit.count() || !m_unit.isLeader(target) || taken(target))
        return false;
    end = target + 1;
    while (end < m_unit.count() && !m_unit.isLeader(end) && end - target < 8)
        ++end;
    if (end - target >= 8 || (end < m_unit.count() && !m_unit.isLeader(end)))
        return false;
    const int32_t last = opcodeAt(end - 1);
    return (last == OP_BRZ_ER || last == OP_BRNZ_ER) && m_iTaken + (end - target) <= kTakeIn;
}

// Offsets count from the instruction after the jump: at ip 10 an offset of -4 gives 7. The sum is
// made in 64 bits so that it cannot overflow, and a target equal to the unit's count is accepted,
// since that is the end of the code.
int32_t CSpecialiser::jumpTarget(int32_t ip) const
{
    const int64_t to = static_cast<int64_t>(ip) + 1 + jumpOffset(m_code[ip].m_uOperand);
    return to < 0 || to > m_unit.count() ? -1 : static_cast<int32_t>(to);
}

// Lowers one instruction, changing the model and usually emitting operations, and returns the
// instruction to go on with. That is not always ip + 1: folded sequences skip ahead, and an
// inlined jump moves to its target. After an operation that ends the block it returns -1 with
// m_bStopped set.
int32_t CSpecialiser::step(int32_t ip)
{
    const int32_t opcode = opcodeAt(ip);
    const uint64_t operand = m_code[ip].m_uOperand;
    switch (opcode)
    {
    case OP_NONE: return ip + 1;
    case OP_LDS:
    case OP_LD_STACK:
    {
        const int32_t offset = operandInt(ip);
        if (offset <= -kMaxFrameOffset || offset >= kMaxFrameOffset)
            return stopAt(ip);
        SAbs v;
        v.m_uWhere = W_FRAME;
        // Slots are numbered from the frame top at entry. m_iFpC is the movement that operations
        // have already made and m_iFpP the part still pending, so the same variable keeps its slot
        // number while the top moves.
        v.m_iSlot = m_iFpC + m_iFpP + offset;
        push(v);
        return ip + 1;
    }
    case OP_LD_INST:
    {
        if (!staticRecord(operandInt(ip)))
            return stopAt(ip);
        SAbs v;
        v.m_uWhere = W_STATIC;
        v.m_iSlot = operandInt(ip);
        push(v);
        return ip + 1;
    }
    case OP_LDI_I:
        // A constant with BRZ_ERJ two instructions later may be the first test of a switch.
        // dispatch answers 0 when it is not one, and the constant is then pushed as usual.
        if (opcodeAt(ip + 2) == OP_BRZ_ERJ)
            if (const int32_t next = dispatch(ip); next != 0)
                return next;
        // The int is sign-extended to 64 bits, so -1 is held as all ones, the form in which ints
        // are compared and folded as immediates.
        push(immediate(static_cast<uint64_t>(static_cast<int64_t>(operandInt(ip))), S_INT));
        return ip + 1;
    case OP_LDI_F: push(immediate(static_cast<uint32_t>(operand), S_FLOAT)); return ip + 1;
    case OP_LDI_D: push(immediate(operand, S_DOUBLE)); return ip + 1;
    case OP_REFERENCE:
    {
        if (!operand)
            return stopAt(ip);
        SAbs v;
        v.m_uWhere = W_REF;
        v.m_uImm = operand;
        push(v);
        return ip + 1;
    }
    case OP_COMMA:
    {
        if ((operand & kDropMask) != 1)
            return stopAt(ip);
        // The handler takes the kind of the higher operand, and has none
        // for a name: the kinds must be known here, and not end in a name.
        SAbs right = pop();
        const SAbs left = pop();
        const int32_t leftKind = kindOf(left);
        const int32_t rightKind = kindOf(right);
        if (leftKind < 0 || rightKind < 0 || std::max(leftKind, rightKind) == VK_REF)
            return stopAt(ip);
        push(right);
        return ip + 1;
    }
    case OP_REDUCE_EP:
    {
        if (!discard(pop()))
            return fail();
        return ip + 1;
    }
    case OP_ADD_SP:
    {
        const int32_t delta = operandInt(ip);
        if (delta <= -kMaxFrameOffset || delta >= kMaxFrameOffset)
            return stopAt(ip);
        // The move stays pending, and the operation only checks the accumulated total, not this
        // step: from a pending 0, moves of 1 and then 2 give checks for 1 and 3. The next
        // operation that goes through applyPending carries the move out.
        m_iFpP += delta;
        SExpOp* o = emit(LO_CHK_FP);
        if (!o)
            return -1;
        o->m_iX = m_iFpP;
        return ip + 1;
    }
    case OP_SP_STORE_LEVEL:
        // A scope opened at a function's start may be followed by the copying of its arguments,
        // which enter folds into one operation. A result of 0 means that the pattern was not
        // found, and the plain scope store below is used.
        if (const int32_t next = enter(ip); next != 0)
            return next;
        [[fallthrough]];
    case OP_SP_STORE:
    {
        if (!commit(ip + 1, false))
            return -1;
        SExpOp* o = emit(LO_SP_STORE);
        if (!o)
            return -1;
        o->m_uB = opcode == OP_SP_STORE_LEVEL ? 1 : 0;
        applyPending(*o);
        // The top is recorded after applyPending has folded the pending move into m_iFpC, so a
        // later restore returns to the frame top the scope really began with.
        m_scopes.push_back(m_iFpC);
        return ip + 1;
    }
    case OP_SP_RESTORE: return spRestore(ip);
    case OP_JUMP:
    {
        const int32_t target = jumpTarget(ip);
        int32_t end = 0;
        // No operation is emitted for a jump whose target is lowered in place: the target's
        // instructions simply follow. This is tried first, because the other way ends the block.
        if (target >= 0 && inlinable(target, end))
        {
            m_bInlined = true;
            takeIn(target, end);
            return target;
        }
        if (target < 0)
            return stopAt(ip);
        SExpOp* o = emitCommitting(LO_JUMP, ip + 1, true);
        if (!o)
            return -1;
        o->m_iX = successor(target, ip);
        m_bStopped = true;
        return -1;
    }
    case OP_CALL: return call(ip);
    case OP_RET: return ret(ip, -1);
    case OP_PUSH_ARG: return pushArgument(ip);
    case OP_BRZ_ER:
    case OP_BRNZ_ER: return branch(ip, opcode == OP_BRNZ_ER);
    case OP_BRZ_E:
    case OP_BRNZ_E:
    case OP_BRNEG_E:
    case OP_BRZ_ERJ: return keptBranch(ip, opcode);
    case OP_NEG:
    case OP_NOT:
    case OP_BIT_NOT: return unary(ip, opcode);
    case OP_ARRAYRESOLVE: return element(ip);
    case OP_MEMBER_ACCESS: return member(ip);
    case OP_ASSIGN: return assign(ip);
    case OP_ASSIGN_ADD:
    case OP_ASSIGN_SUB: return assignStep(ip, opcode == OP_ASSIGN_SUB);
    case OP_PRE_INC:
    case OP_POST_INC:
    case OP_PRE_DEC:
    case OP_POST_DEC: return stepVariable(ip, opcode == OP_PRE_INC || opcode == OP_POST_INC ? 1 : -1);
    case OP_FUNC_CALL: return callReference(ip);
    default:
        if (opcode >= OP_MUL && opcode <= OP_LAND)
            return binary(ip, opcode);
        return stopAt(ip);
    }
}

int32_t CSpecialiser::binary(int32_t ip, int32_t opcode)
{
    if ((m_code[ip].m_uOperand & kDropMask) != 1)
        return stopAt(ip);
    // The right operand was pushed last and is popped first. The drop of 1 required above agrees
    // with the model: two operands go and one result comes.
    const SAbs rightModel = pop();
    const SAbs leftModel = pop();
    SAbs left, right;
    if (!value(leftModel, left) || !value(rightModel, right))
        return stopAt(ip);
    // Promotion: the larger kind; an int with a real becomes that real.
    const uint8_t promoted = std::max(left.m_uScalar, right.m_uScalar);
    if (!convert(left, promoted) || !convert(right, promoted))
        return fail();
    SAbs result;
    if (!operate(opcode, promoted, left, right, result))
        return m_bStopped ? -1 : stopAt(ip);
    push(result);
    return ip + 1;
}

// Both operands must already have the given scalar kind. Ints go through the table, after "&&" and
// "||" with a known side have been folded; reals have their own operations for + - * / and one
// comparing operation for the rest. Where the operation allows it, a constant is moved to the
// right, since only the right operand has an immediate form.
bool CSpecialiser::operate(int32_t opcode, uint8_t scalar, SAbs left, SAbs right, SAbs& result)
{
    struct SIntRow
    {
        int32_t m_iOpcode;
        uint8_t m_uRR, m_uRK;
        bool m_bCommutes;
        int32_t m_iSwapped; // the opcode with the operands exchanged, or -1
    };
    // An m_uRK of 0 means that there is no immediate form, so a constant is put in a register, as
    // for "&&" and "||". An m_iSwapped of -1 marks operations whose operands cannot be exchanged,
    // such as subtraction and shifts; a constant on their left goes in a register too.
    static constexpr SIntRow kInt[] = {
        {OP_ADD, LO_ADD_I, LO_ADD_IK, true, OP_ADD},     {OP_SUB, LO_SUB_I, LO_SUB_IK, false, -1},
        {OP_MUL, LO_MUL_I, LO_MUL_IK, true, OP_MUL},     {OP_AND, LO_AND_I, LO_AND_IK, true, OP_AND},
        {OP_OR, LO_OR_I, LO_OR_IK, true, OP_OR},         {OP_XOR, LO_XOR_I, LO_XOR_IK, true, OP_XOR},
        {OP_ASL, LO_SHL_I, LO_SHL_IK, false, -1},        {OP_ASR, LO_SHR_I, LO_SHR_IK, false, -1},
        {OP_EQUAL, LO_EQ_I, LO_EQ_IK, true, OP_EQUAL},   {OP_NOTEQUAL, LO_NE_I, LO_NE_IK, true, OP_NOTEQUAL},
        {OP_LESS, LO_LT_I, LO_LT_IK, false, OP_GATE},    {OP_GATE, LO_GT_I, LO_GT_IK, false, OP_LESS},
        {OP_LESSEQ, LO_LE_I, LO_LE_IK, false, OP_GATEEQ}, {OP_GATEEQ, LO_GE_I, LO_GE_IK, false, OP_LESSEQ},
        {OP_LOR, LO_LOR_I, 0, true, OP_LOR},             {OP_LAND, LO_LAND_I, 0, true, OP_LAND},
        {OP_DIV, LO_DIV_I, LO_DIV_IK, false, -1},        {OP_MOD, LO_MOD_I, LO_MOD_IK, false, -1},
    };
    if (scalar == S_INT)
    {
        // A short circuit's kept value whose truth is known decides "&&"
        // and "||", or leaves the other side's 0 or 1 as it is.
        if (opcode == OP_LAND || opcode == OP_LOR)
        {
            // The answer is 0 when nothing is known, 1 for a value that is not 0 and 2 for a value
            // of 0. That makes 3 - decides the opposite truth.
            auto truth = [](const SAbs& v) -> uint8_t {
                return v.m_uWhere == W_IMM ? (v.m_uImm != 0 ? 1 : 2) : v.m_uTruth;
            };
            for (int side = 0; side < 2; ++side)
            {
                const SAbs& known = side ? right : left;
                const SAbs& other = side ? left : right;
                const uint8_t decides = opcode == OP_LAND ? 2 : 1; // the truth that decides alone
                // For "x && 0" the right side has truth 2, which decides "&&" alone, so the result
                // is the immediate 0 whatever x holds. For "||" a known nonzero side gives 1 in
                // the same way.
                if (truth(known) == decides)
                {
                    result = immediate(opcode == OP_LAND ? 0 : 1, S_INT);
                    result.m_bBoolean = result.m_bClean = true;
                    return true;
                }
                // The other side may stand for the result only if it is already 0 or 1: "5 && (a <
                // b)" is just the comparison, but "1 && x" with x at 7 must give 1, not 7.
                if (truth(known) == 3 - decides && other.m_bBoolean)
                {
                    result = other;
                    return true;
                }
            }
        }
        for (const SIntRow& row : kInt)
        {
            if (row.m_iOpcode != opcode)
                continue;
            // The constant moves to the right, with the opcode mirrored where order matters: "5 <
            // x" becomes "x > 5" and uses LO_GT_IK. The call goes only one level deep, because the
            // new left operand is not an immediate.
            if (left.m_uWhere == W_IMM && right.m_uWhere != W_IMM && row.m_iSwapped >= 0)
                return operate(row.m_iSwapped, scalar, right, left, result);
            const SExpOp* o = emitBinary(row.m_uRR, row.m_uRK, left, right);
            if (!o)
                return false;
            result = reg(o->m_uD, S_INT);
            noteIntResult(opcode, result);
            return true;
        }
        return false;
    }
    // Floats and doubles.
    const bool isDouble = scalar == S_DOUBLE;
    uint8_t rr = 0, rk = 0;
    switch (opcode)
    {
    case OP_ADD: rr = isDouble ? LO_ADD_D : LO_ADD_F; rk = isDouble ? LO_ADD_DK : LO_ADD_FK; break;
    case OP_SUB: rr = isDouble ? LO_SUB_D : LO_SUB_F; rk = isDouble ? LO_SUB_DK : LO_SUB_FK; break;
    case OP_MUL: rr = isDouble ? LO_MUL_D : LO_MUL_F; rk = isDouble ? LO_MUL_DK : LO_MUL_FK; break;
    case OP_DIV: rr = isDouble ? LO_DIV_D : LO_DIV_F; rk = isDouble ? LO_DIV_DK : LO_DIV_FK; break;
    default: break;
    }
    if (rr)
    {
        // Only addition and multiplication can change sides. For "2.0 - x" or "2.0 / x" the
        // constant is loaded into a register instead.
        if (left.m_uWhere == W_IMM && right.m_uWhere != W_IMM && (opcode == OP_ADD || opcode == OP_MUL))
            std::swap(left, right);
        const SExpOp* o = emitBinary(rr, rk, left, right);
        if (!o)
            return false;
        result = reg(o->m_uD, scalar);
        m_iLastCompare = -1;
        return true;
    }
    // Comparisons, remainders, bit operations and logic on reals: int
    // results.
    const uint8_t a = inReg(left);
    const uint8_t b = inReg(right);
    SExpOp* o = emit(isDouble ? LO_CMP_D : LO_CMP_F);
    if (!o)
        return false;
    o->m_uD = newReg();
    o->m_uA = a;
    o->m_uB = b;
    // One operation serves the remaining opcodes on reals and finds out from m_iX which one to
    // perform. The result is an int even when the operands are doubles.
    o->m_iX = opcode;
    result = reg(o->m_uD, S_INT);
    noteIntResult(opcode, result);
    return true;
}

// Emits the immediate form when the right operand is a constant and such a form exists (rk is not
// 0), otherwise the register form. A left constant is always put in a register. Returns null when
// the emit fails, and callers must not use the result then.
SExpOp* CSpecialiser::emitBinary(uint8_t rr, uint8_t rk, const SAbs& left, const SAbs& right)
{
    const bool constant = right.m_uWhere == W_IMM && rk != 0;
    const uint8_t a = inReg(left);
    const uint8_t b = constant ? 0 : inReg(right);
    SExpOp* o = emit(constant ? rk : rr);
    if (!o)
        return nullptr;
    o->m_uD = newReg();
    o->m_uA = a;
    o->m_uB = b;
    o->m_uK = right.m_uImm;
    return o;
}

// Must be called directly after the emit, because it takes m_iOut - 1 as the index of the
// operation that made the result. branch uses that index to turn a comparison into a branch.
// Comparisons, "&&" and "||" are marked as giving only 0 or 1, which operate relies on when it
// folds.
void CSpecialiser::noteIntResult(int32_t opcode, SAbs& result)
{
    const bool comparison = opcode >= OP_EQUAL && opcode <= OP_GATEEQ;
    result.m_bBoolean = result.m_bClean = comparison || opcode == OP_LOR || opcode == OP_LAND;
    m_iLastCompare = comparison ? m_iOut - 1 : -1;
    m_iLastCompareOpcode = opcode;
}

int32_t CSpecialiser::unary(int32_t ip, int32_t opcode)
{
    if ((m_code[ip].m_uOperand & kDropMask) != 0)
        return stopAt(ip);
    const SAbs model = pop();
    SAbs v;
    if (!value(model, v))
        return stopAt(ip);
    uint8_t op = 0;
    uint8_t scalar = v.m_uScalar;
    switch (opcode)
    {
    case OP_NEG: op = v.m_uScalar == S_INT ? LO_NEG_I : v.m_uScalar == S_DOUBLE ? LO_NEG_D : LO_NEG_F; break;
    case OP_NOT:
        op = v.m_uScalar == S_INT ? LO_NOT_I : v.m_uScalar == S_DOUBLE ? LO_NOT_D : LO_NOT_F;
        // The result of "!" is an int whatever the operand was, unlike negation, which keeps the
        // operand's kind.
        scalar = S_INT;
        break;
    default:
        // Bitwise complement is lowered for ints only; on a float or double the handlers take
        // over.
        if (v.m_uScalar != S_INT)
            return stopAt(ip);
        op = LO_BNOT_I;
        break;
    }
    const uint8_t a = inReg(v);
    SExpOp* o = emit(op);
    if (!o)
        return -1;
    o->m_uD = newReg();
    o->m_uA = a;
    SAbs result = reg(o->m_uD, scalar);
    result.m_bBoolean = result.m_bClean = opcode == OP_NOT;
    push(result);
    m_iLastCompare = -1;
    return ip + 1;
}

// Turns an array and an index into an element address, held as a register plus a byte offset,
// without reading the element. A constant index is checked and folded here; another index needs
// LO_ELEM, which is given the length and the element size.
int32_t CSpecialiser::element(int32_t ip)
{
    if ((m_code[ip].m_uOperand & kDropMask) != 1)
        return stopAt(ip);
    const SAbs indexModel = pop();
    const SAbs arrayModel = pop();
    const CCTypedef* type = arrayType(variableType(arrayModel));
    SAbs index;
    if (!type || !value(indexModel, index) || index.m_uScalar != S_INT)
        return stopAt(ip);
    CCBaseType* elementType = type->getBaseType().get();
    const int32_t length = type->getCount();
    const int64_t size = static_cast<int64_t>(elementType->getSize());
    SAbs array;
    if (!addressOf(arrayModel, const_cast<CCTypedef*>(type), array))
        return stopAt(ip);
    // An offset left over from a member is added into the register first, because LO_ELEM takes
    // its base from a register alone and the result's offset field is then free for the element's
    // own offset.
    if (array.m_iOffset != 0)
    {
        array.m_uReg = offsetReg(array);
        array.m_iOffset = 0;
    }
    SAbs result;
    result.m_uWhere = W_LVAL;
    result.m_pType = elementType;
    if (index.m_uWhere == W_IMM)
    {
        const int32_t i = static_cast<int32_t>(static_cast<uint32_t>(index.m_uImm));
        const int64_t offset = static_cast<int64_t>(i) * size;
        // Index 3 with elements of 4 bytes gives offset 12 and no operation. An index outside a
        // known length, or an offset that does not fit in 32 bits, is left to the handlers; a
        // length of 0 or less gives no bound to check.
        if ((length > 0 && (i < 0 || i >= length)) || offset < INT32_MIN || offset > INT32_MAX)
            return stopAt(ip);
        result.m_uReg = array.m_uReg;
        result.m_iOffset = static_cast<int32_t>(offset);
    }
    else
    {
        if (size > INT32_MAX)
            return stopAt(ip);
        SExpOp* o = emit(LO_ELEM);
        if (!o)
            return -1;
        o->m_uD = newReg();
        o->m_uA = array.m_uReg;
        o->m_uB = index.m_uReg;
        o->m_iX = length;
        o->m_iY = static_cast<int32_t>(size);
        result.m_uReg = o->m_uD;
    }
    push(result);
    m_iLastCompare = -1;
    return ip + 1;
}

// Looks the member up now, while specialising, so that at run time only the found result is used.
// A data member becomes an address; a method becomes a W_METHOD entry that callReference consumes.
int32_t CSpecialiser::member(int32_t ip)
{
    if ((m_code[ip].m_uOperand & kDropMask) != 1)
        return stopAt(ip);
    const SAbs nameModel = pop();
    const SAbs objectModel = pop();
    CCBaseType* type = variableType(objectModel);
    const auto* name = nameModel.m_uWhere == W_REF ? reinterpret_cast<const CExpReference*>(nameModel.m_uImm) : nullptr;
    SExpMemberSite found;
    if (!name || !found.find(type, name))
        return stopAt(ip);
    // The lookup's result holds for one generation only, so LO_GEN is emitted before the first
    // member that depends on it. The flag keeps later members in the same run from repeating the
    // check.
    if (!m_bGenerationChecked)
    {
        SExpOp* o = emit(LO_GEN);
        if (!o)
            return -1;
        o->m_uK = found.m_uGeneration;
        m_bGenerationChecked = true;
    }
    SAbs object;
    if (!addressOf(objectModel, type, object))
        return stopAt(ip);
    const CCStruct::SMember* data = found.m_pMember;
    if (data->isData())
    {
        SAbs result = object;
        // Nested members need no operation, as their offsets add up: an object at offset 8 with a
        // member at 4 gives 12 from the same register.
        result.m_iOffset += data->m_iOffset;
        result.m_pType = data->m_pType.get();
        push(result);
        return ip + 1;
    }
    if (!found.m_pCall)
        return stopAt(ip);
    SAbs method;
    method.m_uWhere = W_METHOD;
    // A method entry keeps only a register, so an offset within a larger object has to be added in
    // beforehand.
    method.m_uReg = object.m_iOffset != 0 ? offsetReg(object) : object.m_uReg;
    method.m_iSite = m_unit.addSite();
    method.m_pType = type;
    // What was found is copied into a site of the unit, because the operation has room only for an
    // index, and the call needs it long after this specialiser is gone.
    m_unit.site(method.m_iSite) = found;
    push(method);
    return ip + 1;
}

// Writes v to a frame slot, a static, or an element or member address, converting it to the
// target's kind first. A static's address must already be known, as the callers ensure through
// addressOf. For a frame slot the address may be unknown, and the guarded form then checks the
// type while it stores.
bool CSpecialiser::store(const SAbs& target, SAbs v, uint8_t targetScalar)
{
    if (!convert(v, targetScalar))
        return false;
    const uint8_t b = inReg(v);
    if (m_bStopped)
        return false;
    SKnown* entry = nullptr;
    if (target.m_uWhere == W_FRAME)
        entry = &known(false, target.m_iSlot);
    else if (target.m_uWhere == W_STATIC)
        entry = &known(true, target.m_iSlot);
    // The guarded form is used only the first time. It is given the expected type in m_uK and
    // leaves the slot's address in m_uA, which is remembered so that later stores to the slot use
    // the plain form.
    const bool guarded = target.m_uWhere == W_FRAME && !entry->m_bAddress;
    static constexpr uint8_t kFrame[] = {0, LO_SFV_I, LO_SFV_F, LO_SFV_D};
    static constexpr uint8_t kAddress[] = {0, LO_STA_I, LO_STA_F, LO_STA_D};
    SExpOp* o = emit(guarded ? kFrame[targetScalar] : kAddress[targetScalar]);
    if (!o)
        return false;
    o->m_uB = b;
    if (guarded)
    {
        o->m_iX = frameOffset(target.m_iSlot);
        o->m_uK = reinterpret_cast<uintptr_t>(variableType(target));
        o->m_uA = newReg();
        entry = &known(false, target.m_iSlot);
        entry->m_bAddress = true;
        entry->m_uAddress = o->m_uA;
    }
    else if (entry)
        o->m_uA = entry->m_uAddress;
    else
    {
        o->m_uA = target.m_uReg;
        o->m_iX = target.m_iOffset;
    }
    applyPending(*o);
    // For a variable the stored value is now known and can be used again without a load. A write
    // through an element or member address could have hit any variable whose value is remembered,
    // so those values are forgotten.
    if (entry)
        stored(*entry, v.m_uWhere == W_REG ? v : reg(b, targetScalar), targetScalar);
    else
        forgetValues();
    return true;
}

int32_t CSpecialiser::assign(int32_t ip)
{
    const uint64_t operand = m_code[ip].m_uOperand;
    // Only assignments whose result is not used are lowered, and any flag other than the two const
    // ones sends the instruction to the handlers.
    if ((operand & kDropMask) != kResultUnused || (operand & ~(kDropMask | kDeclareConst | kAllowConstTarget)) != 0)
        return stopAt(ip);
    const SAbs target = pop();
    const SAbs valueModel = pop();
    SAbs v;
    if (!value(valueModel, v))
        return stopAt(ip);
    // A name that is still a bare reference has no storage yet: the assignment declares it.
    if (target.m_uWhere == W_REF)
        return declare(ip, target, v, (operand & kDeclareConst) ? 1 : 0);
    CCBaseType* type = variableType(target);
    const uint8_t targetScalar = variableScalar(type);
    if (targetScalar == S_NONE || (type->getConst() && !(operand & kAllowConstTarget)))
        return stopAt(ip);
    if (target.m_uWhere == W_FRAME)
    {
        // Whether the store will be guarded has to be settled before commit, which is told so by
        // its second argument. store then makes the same choice from the same entry.
        const bool guarded = !known(false, target.m_iSlot).m_bAddress;
        if (!commit(ip + 1, !guarded) || !store(target, v, targetScalar))
            return fail();
        return ip + 1;
    }
    SAbs address;
    if (!addressOf(target, type, address))
        return stopAt(ip);
    // addressOf was needed to make the static's address known, but store gets the static itself,
    // so that it can find the entry and record the new value there.
    if (target.m_uWhere == W_STATIC)
        address = target;
    if (!commit(ip + 1, true) || !store(address, v, targetScalar))
        return fail();
    return ip + 1;
}

// Declares a local with its first value. The type is worked out from the kind of the value, with
// the const flag applied, and must map back to the same scalar, or the handlers do it.
int32_t CSpecialiser::declare(int32_t ip, const SAbs& target, SAbs v, uint8_t constFlag)
{
    const auto* reference = reinterpret_cast<CExpReference*>(static_cast<uintptr_t>(target.m_uImm));
    if (reference->getRefKind() != REF_LOCAL)
        return stopAt(ip);
    ScriptValue sample{};
    sample.m_uKind = kindOfScalar(v.m_uScalar);
    CCBaseType* type = m_pContext->getConstVariant(getValueType(sample), constFlag);
    if (!type || variableScalar(type) != v.m_uScalar)
        return stopAt(ip);
    const uint8_t b = inReg(v);
    if (!commit(ip + 1, false))
        return -1;
    static constexpr uint8_t kDeclare[] = {0, LO_DECL_I, LO_DECL_F, LO_DECL_D};
    SExpOp* o = emit(kDeclare[v.m_uScalar]);
    if (!o)
        return -1;
    o->m_uB = b;
    o->m_uA = newReg();
    o->m_uD = newReg();
    o->m_uK = reinterpret_cast<uintptr_t>(type);
    // The slot is taken before applyPending and is the same as m_iFpC after it. The frame grows
    // downwards, so with m_iFpC at -3 and nothing pending the variable gets slot -3 and the top
    // becomes -4.
    const int32_t slot = m_iFpC + m_iFpP;
    applyPending(*o);
    --m_iFpC; // the declaration's own push
    SFound found;
    found.m_bVariable = true;
    found.m_uScalar = v.m_uScalar;
    found.m_pType = type;
    wroteSlot(slot, found);
    SKnown& entry = known(false, slot);
    entry.m_bAddress = true;
    // The declaration leaves both the address and the value in registers, so neither a load nor a
    // type check is needed when the block uses the variable next.
    entry.m_uAddress = o->m_uA;
    entry.m_bValue = true;
    entry.m_uValue = o->m_uD;
    entry.m_bValueClean = true;
    return ip + 1;
}

// Lowers "+=" and "-=". The arithmetic is done in the larger kind and store converts back: for an
// int 3 and a double 2.5 the sum is 5.5 as a double, which is then converted to int.
int32_t CSpecialiser::assignStep(int32_t ip, bool subtract)
{
    if (m_code[ip].m_uOperand != kResultUnused)
        return stopAt(ip);
    const SAbs target = pop();
    const SAbs valueModel = pop();
    CCBaseType* type = variableType(target);
    const uint8_t targetScalar = variableScalar(type);
    SAbs v;
    if (targetScalar == S_NONE || type->getConst() || !value(valueModel, v))
        return stopAt(ip);
    SAbs address;
    SAbs current;
    // An element or member is read through the address just computed, so it is not worked out
    // twice. A variable is read through its own entry, where its value may already be in a
    // register.
    if (!addressOf(target, type, address) || !value(target.m_uWhere == W_LVAL ? address : target, current))
        return stopAt(ip);
    const uint8_t promoted = std::max(current.m_uScalar, v.m_uScalar);
    SAbs result;
    if (!convert(current, promoted) || !convert(v, promoted) ||
        !operate(subtract ? OP_SUB : OP_ADD, promoted, current, v, result))
        return fail();
    const bool variable = target.m_uWhere == W_FRAME || target.m_uWhere == W_STATIC;
    if (!commit(ip + 1, true) || !store(variable ? target : address, result, targetScalar))
        return fail();
    return ip + 1;
}

int32_t CSpecialiser::stepVariable(int32_t ip, int32_t delta)
{
    // With a drop of 1 the variable is popped and no result is pushed. That is why the prefix and
    // postfix forms can share this code: the value they would differ in is thrown away.
    if ((m_code[ip].m_uOperand & kDropMask) != 1)
        return stopAt(ip);
    const SAbs target = pop();
    CCBaseType* type = variableType(target);
    const uint8_t scalar = variableScalar(type);
    if (scalar == S_NONE || type->getConst())
        return stopAt(ip);
    // An int in the frame whose address is not yet known gets one operation that checks the type,
    // finds the address and steps the value. Other variables have their address loaded first.
    if (target.m_uWhere == W_FRAME && scalar == S_INT && !known(false, target.m_iSlot).m_bAddress)
    {
        if (!commit(ip + 1, false))
            return -1;
        SExpOp* o = emit(LO_IFV_I);
        if (!o)
            return -1;
        o->m_iX = frameOffset(target.m_iSlot);
        o->m_iY = delta;
        o->m_uK = reinterpret_cast<uintptr_t>(type);
        o->m_uA = newReg();
        applyPending(*o);
        SKnown& entry = known(false, target.m_iSlot);
        entry.m_bAddress = true;
        entry.m_uAddress = o->m_uA;
        // The step changes the variable in memory, so a copy of the old value in a register must
        // not be used again. The address stays good.
        entry.m_bValue = false;
        return ip + 1;
    }
    SAbs address;
    if (!addressOf(target, type, address))
        return stopAt(ip);
    if (!commit(ip + 1, true))
        return -1;
    static constexpr uint8_t kStep[] = {0, LO_INC_I, LO_INC_F, LO_INC_D};
    SExpOp* o = emit(kStep[scalar]);
    if (!o)
        return -1;
    o->m_uA = address.m_uReg;
    o->m_iX = address.m_iOffset;
    o->m_iY = delta;
    applyPending(*o);
    // A variable loses only its own remembered value. An element or member may overlap a variable,
    // so the remembered values are dropped together.
    if (target.m_uWhere == W_FRAME || target.m_uWhere == W_STATIC)
        known(target.m_uWhere == W_STATIC, target.m_iSlot).m_bValue = false;
    else
        forgetValues();
    return ip + 1;
}

// Recognises a function's opening, in which arguments are copied one by one into declared locals,
// and replaces it with a single operation. Each copy is three instructions: load the argument,
// name the local, assign. Returns 0 when there is nothing to fold, so that the caller lowers the
// scope store alone.
int32_t CSpecialiser::enter(int32_t ip)
{
    int32_t count = 0;
    uint32_t kinds = 0;
    for (int32_t at = ip + 1; count < 8 && at + 2 < m_iEnd; at += 3, ++count)
    {
        const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(m_code[at + 1].m_uOperand));
        // The offset grows by 2 for each argument: the next argument is one slot higher, and each
        // declaration has moved the top one slot lower. The second argument, 3 slots above the
        // first top, is therefore loaded with offset 4.
        if (opcodeAt(at) != OP_LD_STACK || operandInt(at) != 2 + 2 * count || opcodeAt(at + 1) != OP_REFERENCE ||
            !reference || reference->getRefKind() != REF_LOCAL || opcodeAt(at + 2) != OP_ASSIGN ||
            m_code[at + 2].m_uOperand != kResultUnused)
            break;
        SFound found;
        // The argument must be a plain number in its slot, not a variable. Its kind is packed in 2
        // bits, which suffice for the three scalars.
        if (!frameSlot(m_iFpC + m_iFpP + 2 + count, found) || found.m_bVariable || found.m_uScalar == S_NONE)
            break;
        kinds |= static_cast<uint32_t>(found.m_uScalar) << (2 * count);
    }
    // Each parameter takes two registers, one for its value and one for its address, so the room
    // for both is checked before anything is emitted.
    if (count == 0 || m_uRegs + 2 * count > kLoweredRegisters || !commit(ip + 1 + 3 * count, false))
        return 0;
    static constexpr uint8_t kEnter[] = {LO_ENTER, LO_ENTER1, LO_ENTER2, LO_ENTER3, LO_ENTER4};
    SExpOp* o = emit(count <= 4 ? kEnter[count] : static_cast<uint8_t>(LO_ENTER));
    if (!o)
        return -1;
    o->m_iX = count;
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t scalar = static_cast<uint8_t>((kinds >> (2 * i)) & 3);
        // The kinds go into m_uK one byte each, which is why no more than 8 parameters are folded.
        // m_iZ adds up the size of the values: an int and a double give 4 + 8 = 12.
        o->m_uK |= static_cast<uint64_t>(kindOfScalar(scalar)) << (8 * i);
        o->m_iZ += scalar == S_DOUBLE ? 8 : 4;
    }
    // The registers form two runs, the values first and then the addresses. With 5 registers in
    // use and 2 parameters, the values are in 5 and 6, the addresses in 7 and 8, and the next free
    // one is 9.
    o->m_uD = m_uRegs;
    m_uRegs = static_cast<uint8_t>(m_uRegs + count);
    o->m_uA = m_uRegs;
    m_uRegs = static_cast<uint8_t>(m_uRegs + count);
    applyPending(*o);
    // The top is saved before the parameters take their slots, so leaving the scope frees them
    // too.
    m_scopes.push_back(m_iFpC);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t scalar = static_cast<uint8_t>((kinds >> (2 * i)) & 3);
        ScriptValue sample{};
        sample.m_uKind = kindOfScalar(scalar);
        SFound found;
        found.m_bVariable = true;
        found.m_uScalar = scalar;
        found.m_pType = getValueType(sample);
        const int32_t slot = m_iFpC;
        --m_iFpC;
        wroteSlot(slot, found);
        SKnown& entry = known(false, slot);
        entry.m_bAddress = true;
        entry.m_uAddress = static_cast<uint8_t>(o->m_uA + i);
        entry.m_bValue = true;
        entry.m_uValue = static_cast<uint8_t>(o->m_uD + i);
        entry.m_bValueClean = true;
    }
    return ip + 1 + 3 * count;
}

// Leaves one or more scopes, taking 0 or less as one. When a return follows in the same block, the
// two become one operation and ret handles both.
int32_t CSpecialiser::spRestore(int32_t ip)
{
    const int32_t count = std::max(operandInt(ip), 1);
    const bool returns = opcodeAt(ip + 1) == OP_RET && inBlock(ip + 1);
    if (returns)
        return ret(ip + 1, count);
    // The frame top it restores: saved by this block, or before it.
    int32_t restored = 0;
    const int32_t saved = static_cast<int32_t>(m_scopes.size());
    if (count <= saved)
        restored = m_scopes[static_cast<size_t>(saved - count)];
    else
    {
        // The scopes saved in this block are used up first and the rest come from the machine's
        // records. With 1 saved here, a depth of 5 at entry and a count of 3, the record is 5 - 2
        // = 3.
        const int32_t record = m_iDepth0 - (count - saved);
        if (record < 1 || record >= CExpVMContext::kScopeRecordCount)
            return stopAt(ip);
        // The machine holds an absolute frame top; subtracting m_iFp0 turns it into the numbering
        // that the block's slots use.
        restored = m_pContext->m_aScopes[static_cast<size_t>(record)].m_iFrameTop - m_iFp0;
    }
    if (!commit(ip + 1, false))
        return -1;
    SExpOp* o = emit(LO_SP_RESTORE);
    if (!o)
        return -1;
    o->m_iX = count;
    applyPending(*o);
    // The distance is taken after applyPending, so that a pending move is counted in m_iFpC and
    // not lost.
    o->m_iY = restored - m_iFpC;
    m_iFpC = restored;
    // The slots it frees may be declared again, with new storage.
    for (SKnown& entry : m_known)
        if (!entry.m_bStatic && entry.m_iKey <= restored)
            entry = SKnown{true, INT32_MIN};
    if (count <= saved)
        m_scopes.resize(static_cast<size_t>(saved - count));
    else
    {
        // Leaving scopes older than the block lowers the depth that later restores count from; in
        // the example above it goes from 5 to 3.
        m_iDepth0 -= count - saved;
        m_scopes.clear();
    }
    return ip + 1;
}

int32_t CSpecialiser::call(int32_t ip)
{
    // The operand is the callee's position itself, not an offset as in a jump. A callee with no
    // lowered position is left to the handlers.
    const int32_t target = operandInt(ip);
    if (target < 0 || target >= m_unit.count() || m_unit.pcAt(target) < 0)
        return stopAt(ip);
    SExpOp* o = emitCommitting(LO_CALL, ip + 1, false);
    if (!o)
        return -1;
    o->m_iX = m_unit.pcAt(target);
    o->m_iY = ip;
    // The callee runs next and may change frame slots and statics, so nothing in the model can be
    // carried past the call.
    m_bStopped = true;
    return -1;
}

// Lowers a return, alone or joined with the scope restore before it. A restore count of 0 or more
// means joined, and -1 means that there was none.
int32_t CSpecialiser::ret(int32_t ip, int32_t restore)
{
    // When the restore is joined in, it has not been lowered yet. Stopping must go back to it at
    // ip - 1, or the handlers would run the return without leaving the scopes.
    const int32_t start = restore >= 0 ? ip - 1 : ip;
    const bool returnsValue = operandInt(ip) != 0;
    uint8_t kind = 0;
    SAbs v;
    if (returnsValue)
    {
        const SAbs model = pop();
        // A value that was on the operand stack at entry stays there, marked as kind 4, and needs
        // no register. Kinds 1 to 3 say that an int, float or double is in m_uA, and 0 that
        // nothing is returned.
        if (model.m_uWhere == W_STACK)
        {
            const ScriptValue* operand = incoming(model.m_iSlot);
            if (!operand || plainScalar(operand->m_uKind) == S_NONE)
                return stopAt(start);
            kind = 4;
            push(model);
        }
        else
        {
            if (!value(model, v))
                return stopAt(start);
            static constexpr uint8_t kKinds[] = {0, 1, 2, 3};
            kind = kKinds[v.m_uScalar];
            v.m_uReg = inReg(v);
            v.m_uWhere = W_REG;
            // The value's slot is written by the return itself.
            push(v);
            // Marking the entry as already in its place keeps the commit from storing it a second
            // time.
            m_stack.back().m_iWritten = m_iHeight - 1;
        }
    }
    SExpOp* o = emitCommitting(LO_RET, ip + 1, false);
    if (!o)
        return -1;
    o->m_uA = v.m_uReg;
    o->m_uB = kind;
    o->m_iX = restore;
    o->m_iY = ip;
    m_bStopped = true;
    return -1;
}

// Moves the top operand into the next frame slot as an argument. The slot is written now, but the
// frame top moves only when a later operation applies the pending move, so several arguments share
// one adjustment.
int32_t CSpecialiser::pushArgument(int32_t ip)
{
    if ((m_code[ip].m_uOperand & kDropMask) != 0)
        return stopAt(ip);
    const SAbs model = pop();
    const int32_t slot = m_iFpC + m_iFpP;
    SFound pushed;
    SExpOp* o = nullptr;
    CCBaseType* type = variableType(model);
    if (const CCTypedef* array = arrayType(type))
    {
        // An array goes as a pointer to its first element.
        CCTypedef* pointer = m_pContext->getPointerType(array->getBaseType().get());
        SAbs address;
        if (!pointer || !addressOf(model, type, address))
            return stopAt(ip);
        // LO_PUSH_P pushes a register as it is, so an offset has to be added in first.
        if (address.m_iOffset != 0)
            address.m_uReg = offsetReg(address);
        o = emit(LO_PUSH_P);
        if (!o)
            return -1;
        o->m_uA = address.m_uReg;
        o->m_uK = reinterpret_cast<uintptr_t>(pointer);
    }
    else if (model.m_uWhere == W_REF)
    {
        ScriptValue constant{};
        const auto* reference = reinterpret_cast<CExpReference*>(static_cast<uintptr_t>(model.m_uImm));
        // Only a name of exactly the class CConstRef is accepted. Its value is read now and placed
        // in the operation, which is sound for a constant but would go stale for a variable.
        if (typeid(*reference) != typeid(CConstRef) || !referenceValue(model.m_uImm, constant) ||
            constant.kind() != VK_TYPED || !fetchOperandValue(m_pContext, constant))
            return stopAt(ip);
        o = emit(LO_PUSH_C);
        if (!o)
            return -1;
        o->m_uK = constant.m_uPayload;
        o->m_iY = constant.m_uKind;
        o->m_iZ = constant.m_pType ? m_unit.addType(constant.m_pType) : -1;
    }
    else if (model.m_uWhere == W_IMM)
    {
        o = emit(LO_PUSH_K);
        if (!o)
            return -1;
        o->m_uK = model.m_uImm;
        o->m_iY = kindOfScalar(model.m_uScalar);
        pushed.m_uScalar = model.m_uScalar;
    }
    else
    {
        SAbs v;
        if (!value(model, v))
            return stopAt(ip);
        const uint8_t b = inReg(v);
        static constexpr uint8_t kPush[] = {0, LO_PUSH_I, LO_PUSH_F, LO_PUSH_D};
        o = emit(kPush[v.m_uScalar]);
        if (!o)
            return -1;
        o->m_uB = b;
        pushed.m_uScalar = v.m_uScalar;
    }
    // The position is relative to the top that the machine has at that moment. With nothing
    // pending, three arguments in a row are written at 0, -1 and -2.
    o->m_iX = slot - m_iFpC;
    --m_iFpP;
    wroteSlot(slot, pushed);
    m_iLastCompare = -1;
    return ip + 1;
}

// Lowers a call through a method found by member or through a reference to an address. The
// arguments are already in the frame; the operand gives their count. The block ends here, and m_iZ
// tells where to go on after the call.
int32_t CSpecialiser::callReference(int32_t ip)
{
    const uint64_t operand = m_code[ip].m_uOperand;
    const int32_t count = static_cast<int32_t>((operand >> kArgCountShift) & kArgCountMask);
    const SAbs callee = pop();
    // An ADD_SP directly after the call that removes exactly the arguments is done by the call
    // operation itself, and execution then resumes one instruction later.
    const bool adjusts = opcodeAt(ip + 1) == OP_ADD_SP && inBlock(ip + 1) && operandInt(ip + 1) == count;
    const int32_t after = adjusts ? ip + 2 : ip + 1;
    ScriptValue loaded{};
    if (callee.m_uWhere == W_METHOD)
    {
        if (m_unit.site(callee.m_iSite).m_iMethodArgs != count)
            return fail();
    }
    else if (callee.m_uWhere != W_REF || !referenceValue(callee.m_uImm, loaded) || loaded.m_uKind != (VK_REF | VK_ADDRESS))
        return callee.m_uWhere == W_METHOD ? fail() : stopAt(ip);
    // The call's result slot, where the reference stands.
    SAbs slot;
    slot.m_uWhere = W_REG;
    push(slot);
    // The call writes its result into this slot, so the entry is marked as written and commit
    // stores nothing there.
    m_stack.back().m_iWritten = m_iHeight - 1;
    SExpOp* o = emitCommitting(callee.m_uWhere == W_METHOD ? LO_METHOD : LO_CALLR, after, false);
    if (!o)
        return -1;
    if (callee.m_uWhere == W_METHOD)
    {
        o->m_uA = callee.m_uReg;
        o->m_iX = callee.m_iSite;
        o->m_uK = reinterpret_cast<uintptr_t>(callee.m_pType);
    }
    else
    {
        o->m_iX = count;
        o->m_uK = callee.m_uImm;
    }
    o->m_uB = static_cast<uint8_t>(operand & kDropMask);
    o->m_uD = adjusts ? 1 : 0;
    o->m_iY = ip;
    // The second argument is the instruction that control leaves from, here the last one folded
    // into the call.
    o->m_iZ = successor(after, after - 1);
    m_bStopped = true;
    return -1;
}

// Lowers a conditional jump that removes its value. A constant condition becomes a plain jump, a
// comparison made just before is turned into the branch itself, and anything else is tested in its
// register.
int32_t CSpecialiser::branch(int32_t ip, bool onNonZero)
{
    const int32_t target = jumpTarget(ip);
    if (target < 0 || (m_code[ip].m_uOperand & kDropMask) != 0)
        return stopAt(ip);
    const SAbs model = pop();
    SAbs v;
    if (!value(model, v))
        return stopAt(ip);
    if (v.m_uWhere == W_IMM)
    {
        // A constant condition: one way only.
        const bool taken = (v.m_uImm != 0) == onNonZero;
        SExpOp* o = emitCommitting(LO_JUMP, ip + 1, true);
        if (!o)
            return -1;
        o->m_iX = taken ? successor(target, ip) : successor(ip + 1, ip);
        m_bStopped = true;
        return -1;
    }
    // A comparison just made is tested where it is computed.
    SExpOp* compare = nullptr;
    // The comparison can be reused only if it is the last operation and its result is the very
    // value tested; otherwise something else may still need its register.
    if (m_iLastCompare == m_iOut - 1 && m_ops[m_iLastCompare].m_uD == v.m_uReg)
        compare = &m_ops[m_iLastCompare];
    if (!commit(ip + 1, true))
        return -1;
    SExpOp* o = nullptr;
    // commit may have emitted operations of its own. The comparison becomes the branch only if it
    // is still the last operation, since nothing can run after a branch on the way to its target.
    if (compare && m_iCommitOut <= m_iLastCompare && m_iOut == m_iLastCompare + 1)
    {
        o = compare;
        fuseCompare(*o, onNonZero);
        m_iLastCompare = -1;
    }
    else
    {
        o = emit(onNonZero ? LO_BRNZ : LO_BRZ);
        if (!o)
            return -1;
        o->m_uA = v.m_uReg;
    }
    applyPending(*o);
    o->m_iX = successor(target, ip);
    return fallInto(*o, ip);
}

// Settles where a branch goes when it is not taken. If the following block can be lowered here
// too, m_iZ is the position of the next operation to be emitted, so the branch has to be the last
// one so far. Otherwise the way on leads to a successor and the operations end.
int32_t CSpecialiser::fallInto(SExpOp& o, int32_t ip)
{
    int32_t end = 0;
    if (continuable(ip + 1, end))
    {
        o.m_iZ = m_block.m_iPc + m_iOut;
        takeIn(ip + 1, end);
        return ip + 1;
    }
    o.m_iZ = successor(ip + 1, ip);
    m_bStopped = true;
    return -1;
}

// Rewrites a comparison in place as a branch. Its operands stay where they are, and a branch on
// falsehood uses the opposite test: "x < 5" followed by BRZ_ER becomes a branch on "x >= 5".
void CSpecialiser::fuseCompare(SExpOp& o, bool onNonZero)
{
    struct SRow
    {
        uint8_t m_uFrom;
        uint8_t m_uTrue, m_uFalse; // the branch taken on truth, on falsehood
    };
    static constexpr SRow kRows[] = {
        {LO_LT_I, LO_BR_LT_I, LO_BR_GE_I},     {LO_LT_IK, LO_BR_LT_IK, LO_BR_GE_IK}, {LO_GE_I, LO_BR_GE_I, LO_BR_LT_I},
        {LO_GE_IK, LO_BR_GE_IK, LO_BR_LT_IK},  {LO_GT_I, LO_BR_GT_I, LO_BR_LE_I},    {LO_GT_IK, LO_BR_GT_IK, LO_BR_LE_IK},
        {LO_LE_I, LO_BR_LE_I, LO_BR_GT_I},     {LO_LE_IK, LO_BR_LE_IK, LO_BR_GT_IK}, {LO_EQ_I, LO_BR_EQ_I, LO_BR_NE_I},
        {LO_EQ_IK, LO_BR_EQ_IK, LO_BR_NE_IK},  {LO_NE_I, LO_BR_NE_I, LO_BR_EQ_I},    {LO_NE_IK, LO_BR_NE_IK, LO_BR_EQ_IK},
    };
    for (const SRow& row : kRows)
        if (o.m_uOp == row.m_uFrom)
        {
            o.m_uOp = onNonZero ? row.m_uTrue : row.m_uFalse;
            return;
        }
    // A real comparison: its opcode, and the truth that takes the branch.
    o.m_uOp = o.m_uOp == LO_CMP_F ? LO_BR_CMP_F : LO_BR_CMP_D;
    // The opcode moves to m_iY because the caller puts the jump target in m_iX next.
    o.m_iY = o.m_iX;
    o.m_uD = onNonZero ? 1 : 0;
}

// Lowers the branches that leave their value on the operand stack on at least one way. The value
// must be an int. After the branch the model still holds it, now with what the branch has shown
// about it.
int32_t CSpecialiser::keptBranch(int32_t ip, int32_t opcode)
{
    const int32_t target = jumpTarget(ip);
    if (target < 0 || (m_code[ip].m_uOperand & kDropMask) != 0)
        return stopAt(ip);
    const SAbs model = pop();
    SAbs v;
    if (!value(model, v) || v.m_uScalar != S_INT)
        return stopAt(ip);
    const uint8_t a = inReg(v);
    // The value's slot is written by the branch itself.
    push(reg(a, S_INT));
    // The entry is marked as written so that commit leaves the slot to the branch, which is told
    // the slot's position in m_iY.
    m_stack.back().m_iWritten = m_iHeight - 1;
    if (!commit(ip + 1, true))
        return -1;
    const int32_t position = stackOffset(m_iHeight - 1);
    // A short circuit whose jump lands on the branch that tests its value
    // and removes it (a condition of "&&" or "||"): that branch jumps too,
    // straight from here.
    int32_t to = target;
    uint8_t op = opcode == OP_BRNEG_E ? LO_BRNEG : opcode == OP_BRZ_ERJ ? LO_BRJ : LO_BRE;
    const int32_t tested = opcodeAt(target);
    // In a condition such as "a && b", a being 0 jumps to a BRZ_ER that would test the same 0 and
    // jump again. The branch goes directly to that second target and drops the value, so the slot
    // need not be filled on that way.
    if ((opcode == OP_BRZ_E && tested == OP_BRZ_ER) || (opcode == OP_BRNZ_E && tested == OP_BRNZ_ER))
    {
        if ((m_code[target].m_uOperand & kDropMask) == 0 && jumpTarget(target) >= 0)
        {
            to = jumpTarget(target);
            op = LO_BRJ;
        }
    }
    SExpOp* o = emit(op);
    if (!o)
        return -1;
    applyPending(*o);
    o->m_uA = a;
    o->m_uB = opcode == OP_BRNZ_E ? 1 : 0;
    o->m_iY = position;
    o->m_iX = successor(to, to == target ? ip : target);
    m_iLastCompare = -1;
    // On the way on, the kept value is known: BRNZ_E kept a 0, the others a
    // value that is not 0 (BRNEG_E tells nothing of it).
    if (opcode != OP_BRNEG_E)
        m_stack.back().m_uTruth = opcode == OP_BRNZ_E ? 2 : 1;
    return fallInto(*o, ip);
}

namespace
{
// A switch's dispatch as the compiler lays it out: tests that subtract a
// constant and jump when the difference is 0 (the case), tests of its sign
// that pick the half to search, tails that drop the value and jump to the
// default.
struct SDispatchNode
{
    enum EKind : uint8_t
    {
        TEST,
        SIGN,
        TAIL,
    } m_eKind = TAIL;
    int64_t m_iConstant = 0; // TEST: subtracted
    int32_t m_iTarget = 0;   // TEST: the case; TAIL: the default
    int32_t m_iNext = -1;    // TEST: the node after it; SIGN: taken when not negative
    int32_t m_iNegative = -1; // SIGN: taken when the difference is negative as 32 bits
};

class CDispatchReader
{
public:
    CDispatchReader(const SExpInstruction* code, int32_t count) : m_code(code), m_iCount(count) {}

    // The node at ip, or -1 when the instructions there are not one.
    int32_t read(int32_t ip)
    {
        // The limit on nodes bounds both the work and the depth of the recursion on long or odd
        // sequences.
        if (m_nodes.size() > 512 || ip < 0 || ip + 1 >= m_iCount)
            return -1;
        SDispatchNode node;
        if (opcodeAt(ip) == OP_REDUCE_EP && opcodeAt(ip + 1) == OP_JUMP)
        {
            node.m_iTarget = target(ip + 1);
            return node.m_iTarget < 0 ? -1 : add(node);
        }
        // One test is three instructions: load a constant, subtract it, and jump if the difference
        // is 0. The difference stays on the stack for the next test, so later constants are
        // relative to the earlier ones.
        if (opcodeAt(ip) != OP_LDI_I || opcodeAt(ip + 1) != OP_SUB || (m_code[ip + 1].m_uOperand & kDropMask) != 1 ||
            opcodeAt(ip + 2) != OP_BRZ_ERJ || (m_code[ip + 2].m_uOperand & kDropMask) != 0)
            return -1;
        node.m_eKind = SDispatchNode::TEST;
        node.m_iConstant = static_cast<int32_t>(static_cast<uint32_t>(m_code[ip].m_uOperand));
        node.m_iTarget = target(ip + 2);
        if (node.m_iTarget < 0)
            return -1;
        const int32_t test = add(node);
        int32_t next = -1;
        if (opcodeAt(ip + 3) == OP_BRNEG_E && (m_code[ip + 3].m_uOperand & kDropMask) == 0)
        {
            SDispatchNode sign;
            sign.m_eKind = SDispatchNode::SIGN;
            const int32_t negative = target(ip + 3);
            sign.m_iNext = read(ip + 4);
            // Only a forward jump is followed. Reading therefore always moves to higher positions
            // and must end, even on code that contains a loop.
            sign.m_iNegative = negative > ip + 3 ? read(negative) : -1;
            if (sign.m_iNext < 0 || sign.m_iNegative < 0)
                return -1;
            next = add(sign);
        }
        else
            next = read(ip + 3);
        if (next < 0)
            return -1;
        // The link is set through the index after the recursion, because read appends nodes and
        // the vector may have moved them.
        m_nodes[static_cast<size_t>(test)].m_iNext = next;
        return test;
    }

    // The instruction a value reaches from node first.
    int32_t walk(int32_t first, uint64_t value) const
    {
        for (int32_t at = first, steps = 0; at >= 0 && steps < 1024; ++steps)
        {
            const SDispatchNode& node = m_nodes[static_cast<size_t>(at)];
            switch (node.m_eKind)
            {
            case SDispatchNode::TEST:
                value -= static_cast<uint64_t>(node.m_iConstant);
                if (value == 0)
                    return node.m_iTarget;
                at = node.m_iNext;
                break;
            case SDispatchNode::SIGN:
                // The sign is read from the low 32 bits only, although the subtraction is made in
                // 64.
                at = static_cast<int32_t>(static_cast<uint32_t>(value)) < 0 ? node.m_iNegative : node.m_iNext;
                break;
            default: return node.m_iTarget;
            }
        }
        return -1;
    }
    // The values a test may catch: each test's constant plus what the tests
    // before it on its way subtracted.
    void candidates(int32_t at, uint64_t base, std::vector<int64_t>& out) const
    {
        while (at >= 0 && out.size() < 1024)
        {
            const SDispatchNode& node = m_nodes[static_cast<size_t>(at)];
            if (node.m_eKind == SDispatchNode::TAIL)
                return;
            if (node.m_eKind == SDispatchNode::SIGN)
            {
                // Both halves start from the same base, since a sign test subtracts nothing. The
                // negative half is searched by recursion and the other by the loop.
                candidates(node.m_iNegative, base, out);
                at = node.m_iNext;
                continue;
            }
            base += static_cast<uint64_t>(node.m_iConstant);
            // Constants 5 and then 3 give the values 5 and 8. The sums are made unsigned, so a
            // wrap is well defined.
            out.push_back(static_cast<int64_t>(base));
            at = node.m_iNext;
        }
    }
    // The one default every tail jumps to, or -1.
    int32_t defaultTarget() const
    {
        int32_t found = -1;
        for (const SDispatchNode& node : m_nodes)
            if (node.m_eKind == SDispatchNode::TAIL)
            {
                if (found >= 0 && found != node.m_iTarget)
                    return -1;
                found = node.m_iTarget;
            }
        return found;
    }

private:
    int32_t add(const SDispatchNode& node)
    {
        m_nodes.push_back(node);
        return static_cast<int32_t>(m_nodes.size() - 1);
    }
    int32_t opcodeAt(int32_t ip) const
    {
        if (ip < 0 || ip >= m_iCount)
            return -1;
        const SExpInstructionDesc* desc = m_code[ip].m_pDesc;
        return desc && desc->m_iOpcode >= 0 && desc->m_iOpcode < kInstructionCount ? desc->m_iOpcode : -1;
    }
    int32_t target(int32_t ip) const
    {
        const int64_t to = static_cast<int64_t>(ip) + 1 + jumpOffset(m_code[ip].m_uOperand);
        // Unlike jumpTarget, this refuses the position just past the last instruction, since a
        // node or a case has to be an instruction.
        return to < 0 || to >= m_iCount ? -1 : static_cast<int32_t>(to);
    }

    const SExpInstruction* m_code;
    int32_t m_iCount;
    std::vector<SDispatchNode> m_nodes;
};
} // namespace

// Replaces a whole tree of switch tests with one table operation. The tree is read, the values it
// may catch are collected, and each is played through to find its target. Returns 0 when this is
// not possible, with the model as it was, so that the caller lowers the first constant in the
// usual way.
int32_t CSpecialiser::dispatch(int32_t ip)
{
    if (m_stack.empty() && incoming(m_iHeight - 1) == nullptr)
        return 0;
    CDispatchReader reader(m_code, m_unit.count());
    const int32_t root = reader.read(ip);
    const int32_t fallback = root >= 0 ? reader.defaultTarget() : -1;
    if (fallback < 0 || m_unit.pcAt(fallback) < 0)
        return 0;
    std::vector<int64_t> values;
    reader.candidates(root, 0, values);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.empty() || values.size() >= 1024)
        return 0;
    SExpSwitchTable table;
    for (const int64_t value : values)
    {
        // A collected value is not simply given its test's target: a sign test may send it to the
        // other half, or an earlier test may catch it. Playing it from the root gives the place it
        // really reaches.
        const int32_t reached = reader.walk(root, static_cast<uint64_t>(value));
        if (reached < 0 || m_unit.pcAt(reached) < 0)
            return 0;
        // Values that end at the default need no entry, as that is where unmatched values go.
        if (reached == fallback)
            continue;
        table.m_values.push_back(value);
        table.m_targets.push_back(m_unit.pcAt(reached));
    }
    const SAbs model = pop();
    SAbs v;
    // The checks above leave the model alone; from the pop on it has changed, and value may have
    // emitted a load. If the operand is not an int, the saved stack, output position and known
    // entries are put back before giving up.
    if (!value(model, v) || v.m_uScalar != S_INT)
    {
        m_stack = m_savedStack;
        m_iHeight = m_iSavedHeight;
        m_iOut = m_iSavedOut;
        m_known = m_savedKnown;
        return 0;
    }
    const uint8_t a = inReg(v);
    if (!table.m_values.empty())
    {
        const int64_t first = table.m_values.front();
        const int64_t span = table.m_values.back() - first + 1;
        // A direct table is used when the range is at most 256 and not too sparse. The values 1, 2
        // and 10 span 10, within 4 * 3 + 8 = 20, and qualify; 1 and 100 span 100, above 16, and
        // are kept as a list.
        if (span > 0 && span <= 256 && span <= 4 * static_cast<int64_t>(table.m_values.size()) + 8)
        {
            table.m_bDense = true;
            table.m_iFirst = first;
            // Gaps between the cases are filled with the default first, so an index inside the
            // range needs no further check.
            table.m_pcs.assign(static_cast<size_t>(span), m_unit.pcAt(fallback));
            for (size_t i = 0; i < table.m_values.size(); ++i)
                table.m_pcs[static_cast<size_t>(table.m_values[i] - first)] = table.m_targets[i];
        }
    }
    SExpOp* o = emitCommitting(LO_SWITCH, ip, true);
    if (!o)
        return -1;
    o->m_uA = a;
    o->m_iX = m_unit.addSwitch(std::move(table));
    // A value missing from the table passes the tests without a match and ends at a tail, and the
    // tails share this one target. An empty table is therefore still correct: it sends each value
    // here.
    o->m_iZ = m_unit.pcAt(fallback);
    m_bStopped = true;
    return -1;
}
} // namespace ExpLowering


// Lowers a block from its first instruction, replacing the operations from the start of its room,
// and counts the attempt in m_uSpecialised. An index out of range is ignored. The links are redone
// over the whole room, since any operation in it may have changed.
void CExpLoweredUnit::specialise(int32_t b, const SExpMachineView& view)
{
    if (b < 0 || static_cast<size_t>(b) >= m_blocks.size())
        return;
    SExpBlock& block = m_blocks[static_cast<size_t>(b)];
    ++block.m_uSpecialised;
    ExpLowering::CSpecialiser(*this, block, view, block.m_iStart, 0).run();
    link(block.m_iPc, block.m_iPc + block.m_iRoom);
}

// Lowers the rest of a block again from the middle and keeps the operations before pc. Both
// positions must lie strictly inside the block, as a fresh start belongs to specialise. Only the
// part from pc onwards is linked again.
void CExpLoweredUnit::specialiseFrom(int32_t pc, int32_t ip, const SExpMachineView& view)
{
    const int32_t b = blockAt(pc);
    if (b < 0)
        return;
    const SExpBlock& block = m_blocks[static_cast<size_t>(b)];
    if (ip <= block.m_iStart || ip >= block.m_iEnd || pc <= block.m_iPc || pc >= block.m_iPc + block.m_iRoom)
        return;
    ExpLowering::CSpecialiser(*this, block, view, ip, pc - block.m_iPc).run();
    link(pc, block.m_iPc + block.m_iRoom);
}

