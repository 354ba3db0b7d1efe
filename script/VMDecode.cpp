/*
 * Turns an instruction vector into one decoded record per position, where a record can stand for a
 * whole sequence starting there and carries its span, offsets, constants and jump target.
 * Positions are decoded independently, so a jump into the middle of a sequence still finds a valid
 * record. CDecoder matches the patterns, and decodeInstructions appends an end record and numbers
 * the records that own a member site. CExpDecodedCache::get keeps the records and sites per unit
 * and decodes again when the instructions have changed. SExpMemberSite::find fills a site with the
 * result of a structure member lookup.
 */
#include "script/VMDecode.h"

#include "script/Reference.h"
#include "script/ReferenceCreator.h"
#include "script/VMHandlers.h"

#include <typeinfo>

#include <cstring>

namespace
{
using namespace ExpOperand;

// Frame offsets beyond this are left to the handlers (they fail there), so
// that frame top + offset never overflows.
constexpr int32_t kMaxFrameOffset = 1 << 14;

// Matches patterns over borrowed code, which must outlive the decoder. The predicates below each
// test one position, and sequential and jumping build the record.
class CDecoder
{
public:
    CDecoder(const SExpInstruction* code, int32_t count) : m_code(code), m_iCount(count) {}

    // The first matching pattern wins, so a pattern must stand before any that is a prefix of it:
    // FX_LDS_LDI_BRANCH, for example, comes before FX_LDS_LDI_BINARY, which would otherwise
    // swallow its first three instructions.
    SExpDecoded decode(int32_t i) const
    {
        SExpDecoded d;
        // A pattern that fails halfway may already have written some of these, so each pattern has
        // to fill the ones it uses again.
        int32_t a = 0, c = 0, k = 0, target = 0;
        uint8_t binary = 0, onNonZero = 0, delta = 0;
        // Longest sequences first.
        uint8_t inner = 0;
        // Matches target = a op (c op k), where the inner operator runs first. The room check
        // comes first because the fields are edited after sequential; without it, an empty record
        // could be given a case.
        if (room(i, 7) && load(i, a) && load(i + 1, c) && immediate(i + 2, k) && integerBinary(i + 3, inner) &&
            integerBinary(i + 4, binary) && load(i + 5, target) && assign(i + 6))
        {
            // Both frame offsets share m_iA as 16-bit halves, which fits since load only accepts
            // offsets between -16384 and 16384. For a = 3 and c = -2 the result is 0xFFFE0003.
            const uint32_t loads = static_cast<uint16_t>(a) | (static_cast<uint32_t>(c) << 16);
            d = sequential(i, FX_LDS_LDS_LDI_BINARY_BINARY_STORE, 7, binary, static_cast<int32_t>(loads), k);
            d.m_uB = inner;
            d.m_iTarget = target; // the store's frame offset
            d.m_uSame = (c == a ? 1 : 0) | (target == a ? 2 : 0);
            // Source, operand and target are one variable, as in x = x op (x op k). This case
            // needs a single offset, so m_iA holds it plainly instead of the packed pair.
            if (d.m_uSame == 3)
            {
                d.m_uCase = FX_SAME_LDI_BINARY_BINARY_STORE;
                d.m_iA = a;
            }
            return d;
        }
        if (room(i, 3) && (load(i, a) || staticLoad(i, a)) && selfLoading(i + 1) && memberAccess(i + 2))
        {
            // Tried first, because a plain member load is the beginning of a method call.
            if (methodCall(i, d))
            {
                d.m_iA = a;
                // Tells where the object comes from: 0 for a static of the instance, 1 for the
                // frame.
                d.m_uB = opcodeAt(i) == OP_LD_INST ? 0 : 1;
                // Up to here m_uSame is the argument count and m_uBinary the mask of loaded
                // arguments; the mask is then replaced by the variant chosen from all three.
                d.m_uBinary = methodCallVariant(d.m_uB != 0, d.m_uSame, d.m_uBinary);
                return d;
            }
            d = sequential(i, FX_LOAD_MEMBER, 3, 0, a, 0);
            d.m_uB = opcodeAt(i) == OP_LD_INST ? 0 : 1;
            return d;
        }
        if (room(i, 2) && load(i, a) && argument(i + 1))
            return sequential(i, FX_LDS_PUSH_ARG, 2, 0, a, 0);
        if (room(i, 2) && immediate(i, k) && argument(i + 1))
            return sequential(i, FX_LDI_PUSH_ARG, 2, 0, k, 0);
        // The frame adjustment goes into m_iA and the argument count into m_iC.
        if (room(i, 2) && call(i, c) && frameAdjustment(i + 1, a))
            return sequential(i, FX_CALL_NATIVE, 2, 0, a, c);
        // The end of a counting loop: close the body's scope, step the variable, jump back. An
        // operand up to 1 closes exactly one scope in hSpRestore; larger ones are not fused. No
        // room check is needed, as control leaves through the jump and jumpTarget has checked
        // where to.
        if (opcodeAt(i) == OP_SP_RESTORE && static_cast<int32_t>(static_cast<uint32_t>(m_code[i].m_uOperand)) <= 1 &&
            load(i + 1, a) && step(i + 2, delta) && opcodeAt(i + 3) == OP_JUMP && jumpTarget(i + 3, target))
            return jumping(FX_RESTORE_STEP_JUMP, 4, 0, 1, a, delta == 1 ? 1 : -1, target);
        // The same loop end without a scope to close; m_uB is 0 here and 1 above.
        if (load(i, a) && step(i + 1, delta) && opcodeAt(i + 2) == OP_JUMP && jumpTarget(i + 2, target))
            return jumping(FX_RESTORE_STEP_JUMP, 3, 0, 0, a, delta == 1 ? 1 : -1, target);
        uint8_t subtract = 0;
        // Matches target += x[y] or target -= x[y]: the element is computed first and the variable
        // to change is loaded last.
        if (room(i, 5) && load(i, a) && load(i + 1, c) && element(i + 2) && load(i + 3, target) && assignStep(i + 4, subtract))
        {
            d = sequential(i, FX_INDEX_ASSIGN_STEP, 5, 0, a, c);
            d.m_uB = subtract;
            d.m_iTarget = target; // the store's frame offset
            return d;
        }
        // Stores into x[y]. The value to store is already on the operand stack when the sequence
        // starts.
        if (room(i, 4) && load(i, a) && load(i + 1, c) && element(i + 2) && assign(i + 3))
            return sequential(i, FX_INDEX_STORE, 4, 0, a, c);
        if (room(i, 5) && load(i, a) && immediate(i + 1, k) && integerBinary(i + 2, binary) && load(i + 3, c) && assign(i + 4))
        {
            d = sequential(i, FX_LDS_LDI_BINARY_STORE, 5, binary, a, k);
            d.m_iTarget = c; // the store's frame offset
            // Bit 2 has the same meaning as in the seven-instruction case: the target is also the
            // source, as in i = i + 1.
            d.m_uSame = c == a ? 2 : 0;
            return d;
        }
        if (room(i, 4) && load(i, a) && immediate(i + 1, k) && integerBinary(i + 2, binary) && argument(i + 3))
            return sequential(i, FX_LDS_LDI_BINARY_PUSH, 4, binary, a, k);
        if (load(i, a) && immediate(i + 1, k) && integerBinary(i + 2, binary) && branch(i + 3, onNonZero, target))
        {
            d = jumping(FX_LDS_LDI_BRANCH, 4, binary, onNonZero, a, k, target);
            // The scope store is only noted, not included in the span of 4. opcodeAt answers -1
            // past the end, so looking one further is allowed.
            d.m_uSame = opcodeAt(i + 4) == OP_SP_STORE ? 4 : 0; // a loop body's scope follows
            return d;
        }
        if (room(i, 3) && load(i, a) && immediate(i + 1, k) && integerBinary(i + 2, binary))
            return sequential(i, FX_LDS_LDI_BINARY, 3, binary, a, k);
        if (room(i, 3) && load(i, a) && load(i + 1, c) && integerBinary(i + 2, binary))
            return sequential(i, FX_LDS_LDS_BINARY, 3, binary, a, c);
        if (room(i, 3) && load(i, a) && load(i + 1, c) && element(i + 2))
            return sequential(i, FX_LDS_LDS_INDEX, 3, 0, a, c);
        if (room(i, 3) && integerBinary(i, binary) && load(i + 1, c) && assign(i + 2))
            return sequential(i, FX_BINARY_STORE, 3, binary, c, 0);
        if (integerBinary(i, binary) && branch(i + 1, onNonZero, target))
            return jumping(FX_BINARY_BRANCH, 2, binary, onNonZero, 0, 0, target);
        if (room(i, 2) && load(i, a) && integerBinary(i + 1, binary))
            return sequential(i, FX_LDS_BINARY, 2, binary, a, 0);
        if (room(i, 2) && localReference(i) && assign(i + 1))
            return sequential(i, FX_DECLARE_INT, 2, 0, 0, 0);
        // The restored scope is again exactly one. m_uB records whether the return passes a value.
        if (opcodeAt(i) == OP_SP_RESTORE && static_cast<int32_t>(static_cast<uint32_t>(m_code[i].m_uOperand)) <= 1 &&
            opcodeAt(i + 1) == OP_RET)
            return jumping(FX_RESTORE_RET, 2, 0, static_cast<uint32_t>(m_code[i + 1].m_uOperand) != 0 ? 1 : 0, 0, 0, 0);
        // onNonZero only serves as storage here: it receives the subtract flag, 1 for -=.
        if (room(i, 2) && load(i, c) && assignStep(i + 1, onNonZero))
        {
            // The variable's type decides at run time: ints, doubles.
            d = sequential(i, FX_LDS_ASSIGN_STEP, 2, 0, c, 0);
            d.m_uB = onNonZero;
            return d;
        }
        if (room(i, 2) && immediate(i, k) && integerBinary(i + 1, binary))
            return sequential(i, FX_LDI_BINARY, 2, binary, k, 0);
        if (room(i, 2) && load(i, c) && assign(i + 1))
            return sequential(i, FX_LDS_STORE, 2, 0, c, 0);
        if (room(i, 2) && load(i, a) && step(i + 1, delta))
            return sequential(i, FX_LDS_STEP, 2, 0, a, delta == 1 ? 1 : -1);

        // No sequence starts here, so the instruction is decoded alone. Leaving the switch with
        // break means that its operand is outside what the fast cases cover, and it gets an empty
        // record.
        const SExpInstruction& instruction = m_code[i];
        const int32_t opcode = opcodeAt(i);
        const uint64_t operand = instruction.m_uOperand;
        const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(operand));
        switch (opcode)
        {
        case OP_LDS:
        case OP_LD_STACK:
            if (load(i, a))
                return sequential(i, FX_LDS, 1, 0, a, 0);
            break;
        case OP_LDI_I: return sequential(i, FX_LDI_I, 1, 0, low, 0);
        case OP_LD_INST: return sequential(i, FX_LD_INST, 1, 0, low, 0);
        case OP_REFERENCE:
            if (selfLoading(i))
                return sequential(i, FX_REFERENCE, 1, 0, 0, 0);
            break;
        case OP_JUMP:
            if (jumpTarget(i, target))
                return jumping(FX_JUMP, 1, 0, 0, 0, 0, target);
            break;
        case OP_SP_STORE:
        case OP_SP_STORE_LEVEL:
            d = sequential(i, FX_SP_STORE, 1, 0, 0, 0);
            d.m_uB = opcode == OP_SP_STORE_LEVEL ? 1 : 0;
            return d;
        case OP_SP_RESTORE:
            if (low <= 1)
                return sequential(i, FX_SP_RESTORE, 1, 0, 0, 0);
            break;
        case OP_CALL:
            // A target equal to the instruction count is accepted, as in jumpTo; the end record
            // stands there.
            if (low >= 0 && low <= m_iCount)
                return jumping(FX_CALL, 1, 0, 0, 0, 0, low);
            break;
        case OP_ADD_SP:
            if (frameAdjustment(i, a))
                return sequential(i, FX_ADD_SP, 1, 0, a, 0);
            break;
        // The next position comes from the return word, so a return may be the last instruction
        // and needs no check for a successor.
        case OP_RET: return jumping(FX_RET, 1, 0, low != 0 ? 1 : 0, 0, 0, 0);
        case OP_PUSH_ARG:
            if (argument(i))
                return sequential(i, FX_PUSH_ARG, 1, 0, 0, 0);
            break;
        case OP_ASSIGN:
            if (assign(i))
                return sequential(i, FX_ASSIGN, 1, 0, 0, 0);
            break;
        case OP_MEMBER_ACCESS: return sequential(i, FX_MEMBER_ACCESS, 1, 0, 0, 0);
        case OP_FUNC_CALL: return sequential(i, FX_CALL_REFERENCE, 1, 0, 0, 0);
        case OP_ARRAYRESOLVE:
            if (element(i))
                return sequential(i, FX_INDEX, 1, 0, 0, 0);
            break;
        case OP_ASSIGN_ADD:
        case OP_ASSIGN_SUB:
            if (assignStep(i, onNonZero))
            {
                d = sequential(i, FX_ASSIGN_STEP, 1, 0, 0, 0);
                d.m_uB = onNonZero;
                return d;
            }
            break;
        default:
            if (integerBinary(i, binary))
                return sequential(i, FX_BINARY, 1, binary, 0, 0);
            if (branch(i, onNonZero, target))
                return jumping(FX_BRANCH, 1, 0, onNonZero, 0, 0, target);
            break;
        }
        // A default record names no fast case and leaves the instruction to its handler.
        return SExpDecoded{};
    }

private:
    // After the member access at i + 2: up to kMaxMethodArguments int
    // immediates or frame loads, each pushed as an argument, then a call
    // with that many arguments and (with arguments) its frame adjustment.
    // d.m_uBinary: bit j set for a load.
    bool methodCall(int32_t i, SExpDecoded& d) const
    {
        // Each argument is a value followed by its push, so the scan moves in steps of two. For an
        // immediate and then a load, count is 2, loads is binary 10, the call is at i + 7, its
        // adjustment at i + 8, and the span is 9. Without arguments the call is at i + 3 and the
        // span is 4.
        int32_t at = i + 3, count = 0, value = 0, adjustment = 0;
        uint8_t loads = 0;
        // The loop may go one past the maximum, so that a call with too many arguments is noticed
        // below and refused rather than cut short. The values themselves are not kept in the
        // record, only which of them are loads.
        for (; count <= kMaxMethodArguments && argument(at + 1) && (immediate(at, value) || load(at, value)); at += 2, ++count)
            loads |= static_cast<uint8_t>((opcodeAt(at) == OP_LDI_I ? 0 : 1) << count);
        int32_t arguments = 0;
        // The counts must agree; otherwise some arguments were pushed before this sequence or in a
        // form not recognised here.
        if (count > kMaxMethodArguments || !call(at, arguments) || arguments != count)
            return false;
        if (count > 0 && !frameAdjustment(at + 1, adjustment))
            return false;
        const int32_t span = at + (count > 0 ? 2 : 1) - i;
        d = sequential(i, FX_METHOD_CALL, static_cast<uint8_t>(span), loads, 0, 0);
        d.m_uSame = static_cast<uint8_t>(count);
        d.m_iTarget = adjustment;
        // sequential returns an empty record when nothing follows the call, and the caller then
        // has to treat this as no match.
        return d.m_uCase == FX_METHOD_CALL;
    }

    // Answers -1 for a position outside the code, an instruction without a description or an
    // unknown opcode. The predicates read m_code[i] only after this has matched, which is what
    // lets patterns probe past the end.
    int32_t opcodeAt(int32_t i) const
    {
        if (i < 0 || i >= m_iCount)
            return -1;
        const SExpInstructionDesc* desc = m_code[i].m_pDesc;
        return desc && desc->m_iOpcode >= 0 && desc->m_iOpcode < kInstructionCount ? desc->m_iOpcode : -1;
    }
    bool load(int32_t i, int32_t& offset) const
    {
        const int32_t opcode = opcodeAt(i);
        if (opcode != OP_LDS && opcode != OP_LD_STACK)
            return false;
        // Written even when the offset is then refused, so callers may use it only after true.
        offset = static_cast<int32_t>(static_cast<uint32_t>(m_code[i].m_uOperand));
        return offset > -kMaxFrameOffset && offset < kMaxFrameOffset;
    }
    bool staticLoad(int32_t i, int32_t& index) const
    {
        if (opcodeAt(i) != OP_LD_INST)
            return false;
        index = static_cast<int32_t>(static_cast<uint32_t>(m_code[i].m_uOperand));
        return true;
    }
    bool frameAdjustment(int32_t i, int32_t& offset) const
    {
        if (opcodeAt(i) != OP_ADD_SP)
            return false;
        offset = static_cast<int32_t>(static_cast<uint32_t>(m_code[i].m_uOperand));
        return offset > -kMaxFrameOffset && offset < kMaxFrameOffset;
    }
    // A member access that keeps the member only.
    bool memberAccess(int32_t i) const { return opcodeAt(i) == OP_MEMBER_ACCESS && (m_code[i].m_uOperand & kDropMask) == 1; }
    // A call through a reference that drops nothing; count: its arguments.
    bool call(int32_t i, int32_t& count) const
    {
        if (opcodeAt(i) != OP_FUNC_CALL || (m_code[i].m_uOperand & kDropMask) != 0)
            return false;
        count = static_cast<int32_t>((m_code[i].m_uOperand >> kArgCountShift) & kArgCountMask);
        return true;
    }
    bool immediate(int32_t i, int32_t& value) const
    {
        if (opcodeAt(i) != OP_LDI_I)
            return false;
        value = static_cast<int32_t>(static_cast<uint32_t>(m_code[i].m_uOperand));
        return true;
    }
    // An operator the loop computes on two ints, its result kept.
    bool integerBinary(int32_t i, uint8_t& opcode) const
    {
        const int32_t op = opcodeAt(i);
        uint64_t out = 0;
        // The trial with 0 and 0 only asks whether intBinary accepts the operator, and its result
        // is thrown away; an operator refused for these operands is not fused. The kind of table
        // entry and the drop count of 1 must fit as well. g_instructionDescs has to be initialised
        // before.
        if (op < 0 || !g_instructionDescs[op].m_uPromote || g_instructionDescs[op].m_uUnary || !intBinary(op, 0, 0, out) ||
            !kIntBinaryFunctions[static_cast<size_t>(op)] ||
            (m_code[i].m_uOperand & kDropMask) != 1)
            return false;
        opcode = static_cast<uint8_t>(op);
        return true;
    }
    // An argument push that drops nothing more.
    bool argument(int32_t i) const { return opcodeAt(i) == OP_PUSH_ARG && (m_code[i].m_uOperand & kDropMask) == 0; }
    // A reference to a local variable of a function: loading it pushes the
    // reference itself.
    bool localReference(int32_t i) const
    {
        if (opcodeAt(i) != OP_REFERENCE)
            return false;
        const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(m_code[i].m_uOperand));
        // typeid compares the exact class, so a class derived from CLocalRef does not match.
        return reference && typeid(*reference) == typeid(CReferenceCreator::CLocalRef);
    }
    // An element access that keeps the element only.
    bool element(int32_t i) const { return opcodeAt(i) == OP_ARRAYRESOLVE && (m_code[i].m_uOperand & kDropMask) == 1; }
    // += or -= whose result is dropped with both operands (subtract: 1 for -=).
    bool assignStep(int32_t i, uint8_t& subtract) const
    {
        const int32_t op = opcodeAt(i);
        // The whole operand must equal kResultUnused, not just its drop bits, so an instruction
        // with any additional operand bit stays outside the fast cases.
        if ((op != OP_ASSIGN_ADD && op != OP_ASSIGN_SUB) || m_code[i].m_uOperand != kResultUnused)
            return false;
        subtract = op == OP_ASSIGN_SUB ? 1 : 0;
        return true;
    }
    // A reference whose load pushes the reference itself (names of locals,
    // statics, members and registry functions).
    bool selfLoading(int32_t i) const
    {
        if (opcodeAt(i) != OP_REFERENCE)
            return false;
        const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(m_code[i].m_uOperand));
        if (!reference)
            return false;
        // Again the exact class counts. A new reference class whose load pushes itself is not
        // fused until it is listed here.
        const std::type_info& type = typeid(*reference);
        return type == typeid(CReferenceCreator::CLocalRef) || type == typeid(CReferenceCreator::CStaticRef) ||
               type == typeid(CMemberRef) || type == typeid(CGlobalFuncRef);
    }
    // An assignment whose result is dropped with both operands.
    bool assign(int32_t i) const { return opcodeAt(i) == OP_ASSIGN && m_code[i].m_uOperand == kResultUnused; }
    bool jumpTarget(int32_t i, int32_t& target) const
    {
        // The same formula as in hJump, in 64 bits so that the sum cannot wrap. The instruction
        // count itself is a valid target. Callers check the opcode first, since i is not tested
        // here.
        const int64_t to = static_cast<int64_t>(i) + 1 + jumpOffset(m_code[i].m_uOperand);
        if (to < 0 || to > m_iCount)
            return false;
        target = static_cast<int32_t>(to);
        return true;
    }
    // A branch that removes its value.
    bool branch(int32_t i, uint8_t& onNonZero, int32_t& target) const
    {
        // Testing the opcode first also guarantees that i lies inside the code when the operand is
        // read.
        const int32_t op = opcodeAt(i);
        if ((op != OP_BRZ_ER && op != OP_BRNZ_ER) || (m_code[i].m_uOperand & kDropMask) != 0 || !jumpTarget(i, target))
            return false;
        onNonZero = op == OP_BRNZ_ER ? 1 : 0;
        return true;
    }
    // ++ or -- whose value is dropped.
    bool step(int32_t i, uint8_t& delta) const
    {
        const int32_t op = opcodeAt(i);
        if ((op != OP_PRE_INC && op != OP_POST_INC && op != OP_PRE_DEC && op != OP_POST_DEC) ||
            (m_code[i].m_uOperand & kDropMask) != 1)
            return false;
        // Prefix and postfix forms differ only in the value they leave, and that value is dropped,
        // so both reduce to a direction.
        delta = op == OP_PRE_INC || op == OP_POST_INC ? 1 : 0;
        return true;
    }

    // Whether a sequence of span instructions from i leaves one after it.
    bool room(int32_t i, int32_t span) const { return i + span < m_iCount; }
    // A sequence that continues at the next instruction: never one that
    // reaches the end of the code.
    SExpDecoded sequential(int32_t i, uint8_t fastCase, uint8_t span, uint8_t binary, int32_t a, int32_t c) const
    {
        SExpDecoded d;
        // The same condition as room, needed for the single-instruction cases that do not call
        // room themselves.
        if (i + span >= m_iCount)
            return d;
        d.m_uCase = fastCase;
        d.m_uSpan = span;
        d.m_uBinary = binary;
        d.m_iA = a;
        d.m_iC = c;
        return d;
    }
    // Makes no check for a following instruction. A branch that is not taken continues at most at
    // the position just past the code, where the end record stands.
    static SExpDecoded jumping(uint8_t fastCase, uint8_t span, uint8_t binary, uint8_t b, int32_t a, int32_t c, int32_t target)
    {
        SExpDecoded d;
        d.m_uCase = fastCase;
        d.m_uSpan = span;
        d.m_uBinary = binary;
        d.m_uB = b;
        d.m_iA = a;
        d.m_iC = c;
        d.m_iTarget = target;
        return d;
    }

    const SExpInstruction* m_code;
    int32_t m_iCount;
};
} // namespace

// Returns count + 1 records, one for each instruction and the end record; a count of 0 or below
// gives the end record alone.
std::vector<SExpDecoded> decodeInstructions(const SExpInstruction* code, int32_t count)
{
    // Must come before decoding, because integerBinary reads the instruction descriptions.
    initInstructionDescs();
    count = count > 0 ? count : 0;
    std::vector<SExpDecoded> decoded(static_cast<size_t>(count) + 1);
    const CDecoder decoder(code, count);
    int32_t sites = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        SExpDecoded& entry = decoded[static_cast<size_t>(i)];
        entry = decoder.decode(i);
        // In records that own a member site, m_iC holds the number of the site, in code order from
        // 0. CExpDecodedCache::get counts owners with the same test, so each number is a valid
        // index into its site vector.
        if (SExpMemberSite::isOwner(entry))
            entry.m_iC = sites++;
    }
    decoded.back().m_uCase = FX_END;
    return decoded;
}

// Looks the member up and remembers it for this type and name. The site is cleared first, so a
// failed lookup leaves it empty instead of holding an earlier result.
bool SExpMemberSite::find(const CCBaseType* type, const CExpReference* name)
{
    *this = SExpMemberSite{};
    // Only a structure's own lookup is kept (its resolveMember is final).
    const auto* structure = dynamic_cast<const CCStruct*>(type);
    const CCStruct::SMember* member = structure && name ? structure->findMember(name->getName()) : nullptr;
    if (!member)
        return false;
    m_pType = type;
    m_pName = name;
    // m_pMember points into the structure, so it may be used only while the layout generation is
    // still the one noted here.
    m_uGeneration = CCStruct::layoutGeneration();
    m_pMember = member;
    m_uKey = name->getName().key32();
    // The method fields are filled only when the member's reference has a native call; otherwise
    // they keep their cleared state.
    if (CExpReference* method = member->m_pReference.get(); method && method->getNativeCall())
    {
        m_pMethod = method;
        m_pCall = method->getNativeCall();
        m_iMethodArgs = method->getNativeArgCount();
        m_bContextFree = method->isNativeContextFree();
    }
    return true;
}

// Returns pointers into the cache entry. They stay valid until this unit is decoded again or the
// cache is emptied, so they must be fetched anew after such a call.
SExpDecodedUnit CExpDecodedCache::get(const CECodeUnit* unit, const SExpInstruction* code, int32_t count)
{
    const size_t size = static_cast<size_t>(count > 0 ? count : 0);
    auto found = m_units.find(unit);
    if (found != m_units.end())
    {
        SEntry& entry = found->second;
        // The unit's address alone proves nothing, as its instructions can change: hCreateArray,
        // for one, rewrites its own operand. The bytes are therefore compared with the copy taken
        // at decoding.
        if (entry.m_source.size() == size &&
            (size == 0 || std::memcmp(entry.m_source.data(), code, size * sizeof(SExpInstruction)) == 0))
            return {entry.m_decoded.data(), entry.m_sites.data()};
    }
    else if (m_units.size() >= kMaxUnits)
        m_units.clear();
    // Reached for a new unit or changed instructions. A new unit that finds the cache full has
    // just emptied it completely, which invalidates the pointers handed out for other units too.
    SEntry& entry = m_units[unit];
    entry.m_source.assign(code, code + size);
    entry.m_decoded = decodeInstructions(code, count);
    size_t sites = 0;
    for (const SExpDecoded& decoded : entry.m_decoded)
        sites += SExpMemberSite::isOwner(decoded) ? 1 : 0;
    // Every site starts empty after decoding, since the site numbers may now belong to other
    // instructions.
    entry.m_sites.assign(sites, SExpMemberSite{});
    return {entry.m_decoded.data(), entry.m_sites.data()};
}
