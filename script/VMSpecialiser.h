#pragma once
// The specialiser of the lowered form (VMLower.h): one block's instructions
// turned into register operations for the kinds and types its operands
// have when the block is entered. Internal to script/: the model it keeps
// and its values (VMSpecialiseModel.cpp), the instructions it lowers
// (VMSpecialise.cpp).
#include "script/Types.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"
#include "script/VMLower.h"

#include <cstdint>
#include <typeinfo>
#include <vector>


namespace ExpLowering
{

// Frame offsets beyond this are left to the handlers.
inline constexpr int32_t kMaxFrameOffset = 1 << 14;
// The instructions of other blocks (a loop's condition, the blocks a branch
// falls into) that a block may lower with its own.
inline constexpr int32_t kTakeIn = 24;

enum EScalar : uint8_t
{
    S_NONE = 0,
    S_INT = 1,
    S_FLOAT = 2,
    S_DOUBLE = 3,
};

inline uint8_t kindOfScalar(uint8_t scalar)
{
    switch (scalar)
    {
    case S_INT: return VK_INT;
    case S_FLOAT: return VK_FLOAT;
    case S_DOUBLE: return VK_DOUBLE;
    default: return VK_NULL;
    }
}

// The scalar kind of a plain value (exactly a signed int, a float or a
// double); S_NONE otherwise.
inline uint8_t plainScalar(uint8_t kindByte)
{
    switch (kindByte)
    {
    case VK_INT: return S_INT;
    case VK_FLOAT: return S_FLOAT;
    case VK_DOUBLE: return S_DOUBLE;
    default: return S_NONE;
    }
}

// The scalar a variable of the type holds, for the three types whose
// fetch, assignment and step are known here; S_NONE for any other.
inline uint8_t variableScalar(const CCBaseType* type)
{
    if (!type)
        return S_NONE;
    const std::type_info& info = typeid(*type);
    if (info == typeid(CCint))
        return S_INT;
    if (info == typeid(CCdouble))
        return S_DOUBLE;
    if (info == typeid(CCfloat))
        return S_FLOAT;
    return S_NONE;
}

inline const CCTypedef* arrayType(const CCBaseType* type)
{
    if (!type || type->getTypeCode() != TC_TYPEDEF)
        return nullptr;
    const auto* array = static_cast<const CCTypedef*>(type);
    return array->isArray() && array->getBaseType() ? array : nullptr;
}

// What a value found in the machine is: a variable (kind 0x17 with storage)
// of its type, or a plain scalar.
struct SFound
{
    bool m_bVariable = false;
    uint8_t m_uScalar = S_NONE; // of a plain value, or of a scalar variable
    CCBaseType* m_pType = nullptr;
};

inline SFound classify(const ScriptValue& value)
{
    SFound found;
    if (value.m_uKind == (VK_TYPED | VK_ADDRESS) && value.m_uPayload != 0 && value.m_pType)
    {
        found.m_bVariable = true;
        found.m_pType = value.m_pType;
        found.m_uScalar = variableScalar(value.m_pType);
        return found;
    }
    found.m_uScalar = plainScalar(value.m_uKind);
    return found;
}

enum EWhere : uint8_t
{
    W_REG,    // a value in register m_uReg
    W_IMM,    // an immediate
    W_FRAME,  // the frame slot m_iSlot (relative to the frame top when the block was entered)
    W_STATIC, // the instance's static m_iSlot
    W_STACK,  // the operand that was at stack position m_iSlot when the block was entered
    W_REF,    // a reference (m_uImm)
    W_LVAL,   // the variable at register m_uReg + m_iOffset, of type m_pType
    W_METHOD, // a bound method of member site m_iSite, its object's address in m_uReg
};

struct SAbs
{
    uint8_t m_uWhere = W_REG;
    uint8_t m_uScalar = S_NONE; // of W_REG and W_IMM
    uint8_t m_uReg = 0;
    // An int that is its own low 32 bits sign-extended, or a float whose
    // upper half is zero: stored into a variable and read back, it is the
    // same value.
    bool m_bClean = false;
    // What is known of an int's truth: 1 not 0, 2 it is 0 (the value a
    // short circuit's branch kept on its way); and an int that is 0 or 1.
    uint8_t m_uTruth = 0;
    bool m_bBoolean = false;
    int32_t m_iSlot = 0;
    int32_t m_iOffset = 0;
    int32_t m_iSite = -1;
    uint64_t m_uImm = 0;
    CCBaseType* m_pType = nullptr;
    // The stack position the value is written at (relative to the count
    // when the block was entered), or kNowhere.
    int32_t m_iWritten = kNowhere;
    static constexpr int32_t kNowhere = INT32_MIN;
};

// What the block knows of a variable (a frame slot or a static) it has
// reached: the register holding its address, once guarded, and the register
// holding its value while no store may have changed it.
struct SKnown
{
    bool m_bStatic = false;
    int32_t m_iKey = 0;
    bool m_bAddress = false;
    uint8_t m_uAddress = 0;
    bool m_bValue = false;
    uint8_t m_uValue = 0;
    bool m_bValueClean = false;
};

// A frame slot the block itself wrote.
struct SSlot
{
    int32_t m_iSlot = 0;
    SFound m_found;
};

class CSpecialiser
{
public:
    // Lowers the block's instructions from start into its operations from
    // out on (start and out past what was lowered before it).
    CSpecialiser(CExpLoweredUnit& unit, const SExpBlock& block, const SExpMachineView& view, int32_t start, int32_t out)
        : m_unit(unit), m_block(block), m_pContext(view.m_pContext), m_uSp0(view.m_uValueCount), m_iFp0(view.m_iFrameTop),
          m_code(unit.code()), m_ops(unit.ops() + block.m_iPc), m_iStart(start), m_iEnd(block.m_iEnd), m_iResume(start), m_iOut(out),
          m_iCommitOut(out)
    {
        m_iDepth0 = m_pContext->m_iScopeDepth;
    }

    void run();

private:
    // ------------------------------------------------------------ output

    // A new operation, or null (and the block ended for the handlers) when
    // the room is used up.
    SExpOp* emit(uint8_t op);
    uint8_t newReg() { return static_cast<uint8_t>(m_uRegs < kLoweredRegisters ? m_uRegs++ : kLoweredRegisters - 1); }
    void place(uint8_t op, int32_t x, int32_t y);
    // The handlers run from instruction from through instruction last; the
    // block's instructions after it are lowered when they are reached.
    void handOver(int32_t from, int32_t last);

    // Drops what was emitted since the last commit and lets the handlers run
    // from there through the instruction being lowered: nothing dropped has
    // changed the machine.
    void abandon();
    // The lowering stops before instruction ip: what the model holds is
    // written out, the handlers run ip, and the rest follows it.
    int32_t stopAt(int32_t ip);
    int32_t fail();

    // The operation that continues at instruction target, reached from
    // instruction from (the end of the code records it as the last run).
    int32_t successor(int32_t target, int32_t from) const;

    // ---------------------------------------------------------- the model

    SAbs pop();
    void push(SAbs value);
    SAbs reg(uint8_t r, uint8_t scalar);
    SAbs immediate(uint64_t bits, uint8_t scalar);

    // The operand that stood at stack position slot when the block was
    // entered (null when there was none).
    const ScriptValue* incoming(int32_t slot) const;
    // What frame slot s holds: what the block wrote there, else what the
    // machine holds now. False outside the frame stack.
    bool frameSlot(int32_t s, SFound& found) const;
    void wroteSlot(int32_t s, const SFound& found);
    SKnown& known(bool isStatic, int32_t key);
    void forgetSlot(int32_t s);
    // A store through an address that may lie anywhere.
    void forgetValues();
    // The value stored into a variable, as reading it back gives it.
    void stored(SKnown& entry, const SAbs& v, uint8_t scalar);
    const ScriptValue* staticRecord(int32_t index) const;
    // Frame offset of slot s for an operation emitted now.
    int32_t frameOffset(int32_t s) const { return s - m_iFpC; }
    // Stack position p for an operation emitted now.
    int32_t stackOffset(int32_t p) const { return p - m_iSpC; }

    // ------------------------------------------------------------ commits

    // Writes out every value of the model not yet on the stack where the
    // instructions would have it, for an operation that commits the
    // machine to having run up to instruction resume. False when one cannot
    // be written (the block then ends for the handlers).
    bool commit(int32_t resume, bool infallible);
    // The committing operation takes the pending changes: afterwards the
    // machine stands after the instructions up to the commit's resume point.
    void applyPending(SExpOp& o);
    // A committing operation: the commit up to resume, then op emitted
    // taking the pending changes; null when either fails.
    SExpOp* emitCommitting(uint8_t op, int32_t resume, bool infallible);

    bool materialise(const SAbs& value, int32_t position);

    // What REFERENCE pushes for the reference, when that does not depend on
    // the machine: a constant, or the reference itself.
    bool referenceValue(uint64_t bits, ScriptValue& loaded);

    // ------------------------------------------------------------ values

    // The fetched scalar of a model value, in a register or as an immediate.
    bool value(const SAbs& v, SAbs& out);
    // The value of a variable at an address.
    bool load(const SAbs& lvalue, SAbs& out);
    // The address of a variable of type expected (null: any type the
    // machine shows) as a W_LVAL, its type guarded.
    // The kind a value has on the stack (ScriptValue::kind()), or -1 when
    // only the run knows it.
    int32_t kindOf(const SAbs& v);
    // A value dropped unread: its load's checks kept (a stack operand that
    // must be there, a frame entry that must exist). False for a method.
    bool discard(const SAbs& v);
    bool addressOf(const SAbs& v, CCBaseType* expected, SAbs& out);
    bool knownAddress(uint8_t address, CCBaseType* type, SAbs& out);
    // The type of the variable a model value stands for, or null.
    CCBaseType* variableType(const SAbs& v) const;
    uint8_t offsetReg(const SAbs& lvalue);
    // A value in a register (an immediate loaded).
    uint8_t inReg(const SAbs& v);

    // A scalar converted to another, as the machine converts it: ints
    // through their 64-bit payload, reals to ints by truncation to 32 bits.
    bool convert(SAbs& v, uint8_t to);

    // ------------------------------------------------------- instructions

    int32_t operandInt(int32_t ip) const { return static_cast<int32_t>(static_cast<uint32_t>(m_code[ip].m_uOperand)); }
    int32_t opcodeAt(int32_t ip) const;
    bool inBlock(int32_t ip) const { return ip < m_iEnd; }
    // The block a branch falls into (or the lowering reaches), when it may
    // be lowered right there: short enough for what the block may take in,
    // and not lowered here already.
    bool continuable(int32_t next, int32_t& end) const;
    bool taken(int32_t start) const;
    void takeIn(int32_t start, int32_t end);
    // A short block that tests and branches (a loop's condition), which a
    // jump to it may take in: its instructions are lowered in place of the
    // jump, once per block.
    bool inlinable(int32_t target, int32_t& end) const;
    int32_t jumpTarget(int32_t ip) const;

    // Lowers the instruction at ip; the next instruction to lower, or -1
    // when the block's operations end here.
    int32_t step(int32_t ip);

    // ------------------------------------------------------------ operators

    int32_t binary(int32_t ip, int32_t opcode);

    // Emits the operator on two operands of one scalar kind.
    bool operate(int32_t opcode, uint8_t scalar, SAbs left, SAbs right, SAbs& result);
    // d = left op right: rr on two registers, rk (when there is one) on a
    // register and right's immediate; null when the room is used up.
    SExpOp* emitBinary(uint8_t rr, uint8_t rk, const SAbs& left, const SAbs& right);
    // An int result of opcode: a comparison or logic gives 0 or 1, and the
    // last comparison is the operation just emitted (a branch may take it).
    void noteIntResult(int32_t opcode, SAbs& result);

    int32_t unary(int32_t ip, int32_t opcode);

    // An element of an array variable by an int index: its address.
    int32_t element(int32_t ip);

    // A member of a structure variable by name: a data member's address,
    // or a bound method with a direct call kept for its call.
    int32_t member(int32_t ip);

    // ---------------------------------------------------------- assignments

    // The store of a scalar into a variable of a known scalar type,
    // converting as the variable's assignment converts.
    // The store of a scalar into a variable of a known scalar type,
    // converting as the variable's assignment converts. The target is a
    // frame slot (its address guarded here unless the block knows it) or an
    // address; what the block knows of the variables follows the store.
    bool store(const SAbs& target, SAbs v, uint8_t targetScalar);

    int32_t assign(int32_t ip);

    // A local declared from a scalar: its type is the value's basic type.
    int32_t declare(int32_t ip, const SAbs& target, SAbs v, uint8_t constFlag);

    // += and -=: the variable's value and the operand brought to one kind,
    // added or subtracted, stored back as the variable's assignment
    // converts.
    int32_t assignStep(int32_t ip, bool subtract);

    // ++ and -- whose value is not used.
    int32_t stepVariable(int32_t ip, int32_t delta);

    // ------------------------------------------------------------ scopes

    // A function's entry: its level saved and its arguments declared as
    // its first locals, each from the plain int, float or double the call
    // pushed. 0 when the entry is not of that form (the scope alone is
    // saved then).
    int32_t enter(int32_t ip);

    int32_t spRestore(int32_t ip);

    // ------------------------------------------------------- calls and returns

    int32_t call(int32_t ip);

    // RET, after restore scopes (-1: none).
    int32_t ret(int32_t ip, int32_t restore);

    int32_t pushArgument(int32_t ip);

    // A call through a reference: a registry or host function, or a bound
    // method found by a member access in this block. The block ends there.
    int32_t callReference(int32_t ip);

    // ----------------------------------------------------------- branches

    int32_t branch(int32_t ip, bool onNonZero);
    // A branch's fall-through: the block after it lowered right here when
    // it may be, else the operation of that block.
    int32_t fallInto(SExpOp& o, int32_t ip);
    // A comparison into a branch taken when its result is non-zero (or zero).
    void fuseCompare(SExpOp& o, bool onNonZero);

    // The branches that keep their int value on the stack (the short
    // circuits and the switch dispatch).
    int32_t keptBranch(int32_t ip, int32_t opcode);
    // A switch's dispatch from ip, the switch value on top: its tests and
    // their jumps as one table; 0 when the instructions there are not a
    // dispatch of the compiler's form.
    int32_t dispatch(int32_t ip);

    CExpLoweredUnit& m_unit;
    const SExpBlock& m_block;
    CExpVMContext* m_pContext;
    const uint32_t m_uSp0;
    const int32_t m_iFp0;
    const SExpInstruction* m_code;
    SExpOp* m_ops;
    const int32_t m_iStart;
    int32_t m_iEnd;              // the end of what is lowered: the block's, or an inlined one's
    bool m_bInlined = false;     // a loop's condition taken in
    bool m_bTakenIn = false;     // lowering other blocks' instructions
    std::vector<int32_t> m_takenIn; // the blocks taken in
    int32_t m_iTaken = 0;        // their instructions

    std::vector<SAbs> m_stack; // the model's entries above m_iHeight - size
    std::vector<SAbs> m_savedStack; // the model before the instruction being lowered
    std::vector<SKnown> m_known;
    std::vector<SKnown> m_savedKnown;
    int32_t m_iSavedHeight = 0;
    int32_t m_iSavedOut = 0;
    int32_t m_iHeight = 0;      // the operand count the instructions have reached, from the block's
    int32_t m_iLowest = 0;      // the lowest incoming position taken
    std::vector<SSlot> m_slots;
    std::vector<int32_t> m_scopes; // frame tops the block's own scope records saved
    int32_t m_iDepth0 = 1;

    int32_t m_iSpC = 0; // committed operand count, from the block's
    int32_t m_iFpC = 0; // committed frame top, from the block's
    int32_t m_iFpP = 0; // pending frame pushes (negative) and adjustments
    int32_t m_iResume;
    int32_t m_iNextResume = 0;
    int32_t m_iOut;
    int32_t m_iCommitOut;
    uint8_t m_uRegs = 0;
    int32_t m_iIp = 0;
    int32_t m_iLastCompare = -1;
    int32_t m_iLastCompareOpcode = 0;
    bool m_bStopped = false;
    bool m_bGenerationChecked = false;
    bool m_bInfallibleCommit = false;
};
} // namespace ExpLowering
