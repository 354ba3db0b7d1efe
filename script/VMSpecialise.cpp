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
#include "script/CodeUnit.h"
#include "script/ExeInst.h"
#include "script/ReferenceCreator.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"
#include "script/VMHandlers.h"
#include "script/VMLower.h"

#include <bit>
#include <typeinfo>

namespace
{
using namespace ExpOperand;

// Frame offsets beyond this are left to the handlers.
constexpr int32_t kMaxFrameOffset = 1 << 14;
// The instructions of other blocks (a loop's condition, the blocks a branch
// falls into) that a block may lower with its own.
constexpr int32_t kTakeIn = 24;

enum EScalar : uint8_t
{
    S_NONE = 0,
    S_INT = 1,
    S_FLOAT = 2,
    S_DOUBLE = 3,
};

uint8_t kindOfScalar(uint8_t scalar)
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
uint8_t plainScalar(uint8_t kindByte)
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
uint8_t variableScalar(const CCBaseType* type)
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

const CCTypedef* arrayType(const CCBaseType* type)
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

SFound classify(const ScriptValue& value)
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

    void run()
    {
        int32_t ip = m_iStart;
        for (;;)
        {
            for (; ip < m_iEnd; ++ip)
            {
                m_iIp = ip;
                m_savedStack = m_stack;
                m_savedKnown = m_known;
                m_iSavedHeight = m_iHeight;
                m_iSavedOut = m_iOut;
                const int32_t next = step(ip);
                if (next < 0)
                    return;
                ip = next - 1;
            }
            // The next block, lowered right here while that may be.
            int32_t end = 0;
            if (m_bStopped || !continuable(m_iEnd, end))
                break;
            ip = m_iEnd;
            takeIn(ip, end);
        }
        // Falls through to the next block.
        if (!commit(m_iEnd, true))
            return;
        SExpOp* sync = emit(LO_SYNC);
        if (!sync)
            return;
        applyPending(*sync);
        sync->m_iX = successor(m_iEnd, m_iEnd - 1);
    }

private:
    // ------------------------------------------------------------ output

    // A new operation, or null (and the block ended for the handlers) when
    // the room is used up.
    SExpOp* emit(uint8_t op)
    {
        // Three places stay free for the operations that hand over to the
        // handlers.
        if (m_bStopped || m_iOut + 4 > m_block.m_iRoom || m_uRegs >= kLoweredRegisters)
        {
            abandon();
            return nullptr;
        }
        SExpOp& o = m_ops[m_iOut];
        o = SExpOp{};
        o.m_uOp = op;
        m_unit.setResume(m_block.m_iPc + m_iOut, m_iResume);
        ++m_iOut;
        return &o;
    }
    uint8_t newReg() { return static_cast<uint8_t>(m_uRegs < kLoweredRegisters ? m_uRegs++ : kLoweredRegisters - 1); }
    void place(uint8_t op, int32_t x, int32_t y)
    {
        SExpOp& o = m_ops[m_iOut];
        o = SExpOp{};
        o.m_uOp = op;
        o.m_iX = x;
        o.m_iY = y;
        m_unit.setResume(m_block.m_iPc + m_iOut, m_iResume);
        ++m_iOut;
    }
    // The handlers run from instruction from through instruction last; the
    // block's instructions after it are lowered when they are reached.
    void handOver(int32_t from, int32_t last)
    {
        m_bStopped = true;
        const int32_t next = last + 1;
        if (next >= m_block.m_iEnd || m_bTakenIn)
        {
            place(LO_GENERIC, from, -1);
            return;
        }
        place(LO_GENERIC, from, next);
        place(LO_RESUME, next, 0);
    }

    // Drops what was emitted since the last commit and lets the handlers run
    // from there through the instruction being lowered: nothing dropped has
    // changed the machine.
    void abandon()
    {
        if (m_bStopped)
            return;
        m_iOut = m_iCommitOut;
        handOver(m_iResume, m_iIp);
    }
    // The lowering stops before instruction ip: what the model holds is
    // written out, the handlers run ip, and the rest follows it.
    int32_t stopAt(int32_t ip)
    {
        if (m_bStopped)
            return -1;
        if (ip == m_iIp && m_iOut >= m_iSavedOut)
        {
            // The instruction's operands stay for the handlers.
            m_stack = m_savedStack;
            m_known = m_savedKnown;
            m_iHeight = m_iSavedHeight;
            m_iOut = m_iSavedOut;
        }
        if (!commit(ip, true))
            return -1;
        SExpOp* sync = emit(LO_SYNC);
        if (!sync)
            return -1;
        applyPending(*sync);
        sync->m_iX = m_block.m_iPc + m_iOut;
        handOver(ip, ip);
        return -1;
    }
    int32_t fail()
    {
        abandon();
        return -1;
    }

    // The operation that continues at instruction target, reached from
    // instruction from (the end of the code records it as the last run).
    int32_t successor(int32_t target, int32_t from) const
    {
        if (target >= m_unit.count())
            return m_unit.endAfter(from);
        const int32_t pc = m_unit.pcAt(target);
        return pc >= 0 ? pc : m_unit.pcAt(m_unit.count());
    }

    // ---------------------------------------------------------- the model

    SAbs pop()
    {
        --m_iHeight;
        if (!m_stack.empty())
        {
            SAbs top = m_stack.back();
            m_stack.pop_back();
            return top;
        }
        // An operand that was on the stack when the block was entered.
        SAbs incoming;
        incoming.m_uWhere = W_STACK;
        incoming.m_iSlot = m_iHeight;
        incoming.m_iWritten = m_iHeight;
        m_iLowest = std::min(m_iLowest, m_iHeight);
        return incoming;
    }
    void push(SAbs value)
    {
        if (value.m_iWritten != m_iHeight)
            value.m_iWritten = SAbs::kNowhere;
        m_stack.push_back(value);
        ++m_iHeight;
    }
    SAbs reg(uint8_t r, uint8_t scalar)
    {
        SAbs value;
        value.m_uReg = r;
        value.m_uScalar = scalar;
        return value;
    }
    SAbs immediate(uint64_t bits, uint8_t scalar)
    {
        SAbs value;
        value.m_uWhere = W_IMM;
        value.m_uImm = bits;
        value.m_uScalar = scalar;
        return value;
    }

    // The operand that stood at stack position slot when the block was
    // entered (null when there was none).
    const ScriptValue* incoming(int32_t slot) const
    {
        const int64_t at = static_cast<int64_t>(m_uSp0) + slot;
        return at >= 0 && at < static_cast<int64_t>(m_uSp0) ? &m_pContext->m_aValues[static_cast<size_t>(at)] : nullptr;
    }
    // What frame slot s holds: what the block wrote there, else what the
    // machine holds now. False outside the frame stack.
    bool frameSlot(int32_t s, SFound& found) const
    {
        for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
            if (it->m_iSlot == s)
            {
                found = it->m_found;
                return true;
            }
        const int64_t at = static_cast<int64_t>(m_iFp0) + s;
        if (at < 0 || at >= CExpVMContext::kFrameStackSize)
            return false;
        found = classify(m_pContext->m_aFrame[static_cast<size_t>(at)]);
        return true;
    }
    void wroteSlot(int32_t s, const SFound& found)
    {
        m_slots.push_back({s, found});
        forgetSlot(s);
    }
    SKnown& known(bool isStatic, int32_t key)
    {
        for (SKnown& entry : m_known)
            if (entry.m_bStatic == isStatic && entry.m_iKey == key)
                return entry;
        SKnown entry;
        entry.m_bStatic = isStatic;
        entry.m_iKey = key;
        m_known.push_back(entry);
        return m_known.back();
    }
    void forgetSlot(int32_t s)
    {
        for (SKnown& entry : m_known)
            if (!entry.m_bStatic && entry.m_iKey == s)
                entry = SKnown{true, INT32_MIN};
    }
    // A store through an address that may lie anywhere.
    void forgetValues()
    {
        for (SKnown& entry : m_known)
            entry.m_bValue = false;
    }
    // The value stored into a variable, as reading it back gives it.
    void stored(SKnown& entry, const SAbs& v, uint8_t scalar)
    {
        entry.m_bValue = v.m_uWhere == W_REG && (scalar == S_DOUBLE || v.m_bClean);
        entry.m_uValue = v.m_uReg;
        entry.m_bValueClean = true;
    }
    const ScriptValue* staticRecord(int32_t index) const
    {
        const CExeInst* instance = m_pContext->m_pInstance;
        if (!instance || index < 0 || static_cast<size_t>(index) >= instance->getStatics().size())
            return nullptr;
        return instance->getStatics()[static_cast<size_t>(index)].m_pValue;
    }
    // Frame offset of slot s for an operation emitted now.
    int32_t frameOffset(int32_t s) const { return s - m_iFpC; }
    // Stack position p for an operation emitted now.
    int32_t stackOffset(int32_t p) const { return p - m_iSpC; }

    // ------------------------------------------------------------ commits

    // Writes out every value of the model not yet on the stack where the
    // instructions would have it, for an operation that commits the
    // machine to having run up to instruction resume. False when one cannot
    // be written (the block then ends for the handlers).
    bool commit(int32_t resume, bool infallible)
    {
        if (m_bStopped)
            return false;
        m_bInfallibleCommit = infallible;
        const int32_t base = m_iHeight - static_cast<int32_t>(m_stack.size());
        for (size_t i = 0; i < m_stack.size(); ++i)
        {
            SAbs& value = m_stack[i];
            const int32_t position = base + static_cast<int32_t>(i);
            if (value.m_iWritten == position)
                continue;
            if (!materialise(value, position))
                return fail() >= 0;
            value.m_iWritten = position;
        }
        m_iNextResume = resume;
        return true;
    }
    // The committing operation takes the pending changes: afterwards the
    // machine stands after the instructions up to the commit's resume point.
    void applyPending(SExpOp& o)
    {
        o.m_iSp = m_iHeight - m_iSpC;
        o.m_iFp = m_iFpP;
        m_iSpC = m_iHeight;
        m_iFpC += m_iFpP;
        m_iFpP = 0;
        m_iResume = m_iNextResume;
        m_iCommitOut = m_iOut;
    }

    bool materialise(const SAbs& value, int32_t position)
    {
        const int32_t x = stackOffset(position);
        // A value written over an operand the block consumed would be lost
        // to the handlers should a later check fail before the commit.
        if (position < m_iSpC && !m_bInfallibleCommit)
            return false;
        SExpOp* o = nullptr;
        switch (value.m_uWhere)
        {
        case W_REG:
            o = emit(value.m_uScalar == S_INT ? LO_MAT_I : value.m_uScalar == S_DOUBLE ? LO_MAT_D : LO_MAT_F);
            if (!o)
                return false;
            o->m_uB = value.m_uReg;
            break;
        case W_IMM:
            o = emit(LO_MAT_K);
            if (!o)
                return false;
            o->m_uK = value.m_uImm;
            o->m_iY = kindOfScalar(value.m_uScalar);
            break;
        case W_FRAME:
            o = emit(LO_MAT_FR);
            if (!o)
                return false;
            o->m_iY = frameOffset(value.m_iSlot);
            break;
        case W_STATIC:
        {
            // A copy of the static's record, as its load pushes it.
            const ScriptValue* record = staticRecord(value.m_iSlot);
            if (!record || !record->m_pType)
                return false;
            const uint8_t r = newReg();
            o = emit(LO_ADDR_G);
            if (!o)
                return false;
            o->m_uD = r;
            o->m_iX = value.m_iSlot;
            o->m_uK = reinterpret_cast<uintptr_t>(record->m_pType);
            o = emit(LO_MAT_L);
            if (!o)
                return false;
            o->m_uA = r;
            o->m_uK = reinterpret_cast<uintptr_t>(record->m_pType);
            break;
        }
        case W_LVAL:
        {
            uint8_t r = value.m_uReg;
            if (value.m_iOffset != 0)
                r = offsetReg(value);
            o = emit(LO_MAT_L);
            if (!o)
                return false;
            o->m_uA = r;
            o->m_uK = reinterpret_cast<uintptr_t>(value.m_pType);
            break;
        }
        case W_REF:
        {
            ScriptValue loaded{};
            if (!referenceValue(value.m_uImm, loaded))
                return false;
            o = emit(LO_MAT_C);
            if (!o)
                return false;
            o->m_uK = loaded.m_uPayload;
            o->m_iY = loaded.m_uKind;
            o->m_iZ = loaded.m_pType ? m_unit.addType(loaded.m_pType) : -1;
            break;
        }
        case W_STACK:
            // Already in place unless it moved, which nothing here does.
            return value.m_iSlot == position;
        default: return false;
        }
        o->m_iX = x;
        return true;
    }

    // What REFERENCE pushes for the reference, when that does not depend on
    // the machine: a constant, or the reference itself.
    bool referenceValue(uint64_t bits, ScriptValue& loaded)
    {
        auto* reference = reinterpret_cast<CExpReference*>(static_cast<uintptr_t>(bits));
        if (!reference)
            return false;
        loaded = ScriptValue{};
        if (typeid(*reference) == typeid(CConstRef))
            return reference->load(loaded, m_pContext);
        if (!reference->load(loaded, m_pContext))
            return false;
        return loaded.m_uPayload == bits && loaded.m_uKind == (VK_REF | VK_ADDRESS) && !loaded.m_pType;
    }

    // ------------------------------------------------------------ values

    // The fetched scalar of a model value, in a register or as an immediate.
    bool value(const SAbs& v, SAbs& out)
    {
        switch (v.m_uWhere)
        {
        case W_REG:
        case W_IMM: out = v; return v.m_uScalar != S_NONE;
        case W_FRAME:
        {
            SFound found;
            if (!frameSlot(v.m_iSlot, found) || found.m_uScalar == S_NONE)
                return false;
            SKnown& entry = known(false, v.m_iSlot);
            if (entry.m_bValue)
            {
                out = reg(entry.m_uValue, found.m_uScalar);
                out.m_bClean = entry.m_bValueClean;
                return true;
            }
            if (found.m_bVariable && entry.m_bAddress)
            {
                SAbs lvalue;
                lvalue.m_uWhere = W_LVAL;
                lvalue.m_uReg = entry.m_uAddress;
                lvalue.m_pType = found.m_pType;
                if (!load(lvalue, out))
                    return false;
                SKnown& again = known(false, v.m_iSlot);
                again.m_bValue = true;
                again.m_uValue = out.m_uReg;
                again.m_bValueClean = true;
                return true;
            }
            static constexpr uint8_t kVariable[] = {0, LO_LFV_I, LO_LFV_F, LO_LFV_D};
            static constexpr uint8_t kPlain[] = {0, LO_LFP_I, LO_LFP_F, LO_LFP_D};
            SExpOp* o = emit(found.m_bVariable ? kVariable[found.m_uScalar] : kPlain[found.m_uScalar]);
            if (!o)
                return false;
            o->m_uD = newReg();
            o->m_iX = frameOffset(v.m_iSlot);
            o->m_uK = reinterpret_cast<uintptr_t>(found.m_pType);
            out = reg(o->m_uD, found.m_uScalar);
            out.m_bClean = found.m_bVariable;
            SKnown& again = known(false, v.m_iSlot);
            if (found.m_bVariable)
            {
                o->m_uA = newReg();
                again.m_bAddress = true;
                again.m_uAddress = o->m_uA;
            }
            again.m_bValue = true;
            again.m_uValue = o->m_uD;
            again.m_bValueClean = out.m_bClean;
            return true;
        }
        case W_STACK:
        {
            const ScriptValue* operand = incoming(v.m_iSlot);
            if (!operand)
                return false;
            const SFound found = classify(*operand);
            if (found.m_uScalar == S_NONE)
                return false;
            if (found.m_bVariable)
            {
                SAbs lvalue;
                return addressOf(v, found.m_pType, lvalue) && load(lvalue, out);
            }
            static constexpr uint8_t kPlain[] = {0, LO_LSP_I, LO_LSP_F, LO_LSP_D};
            SExpOp* o = emit(kPlain[found.m_uScalar]);
            if (!o)
                return false;
            o->m_uD = newReg();
            o->m_iX = stackOffset(v.m_iSlot);
            out = reg(o->m_uD, found.m_uScalar);
            return true;
        }
        case W_STATIC:
        {
            const ScriptValue* record = staticRecord(v.m_iSlot);
            if (!record)
                return false;
            const SFound found = classify(*record);
            if (!found.m_bVariable || found.m_uScalar == S_NONE)
                return false;
            if (const SKnown& entry = known(true, v.m_iSlot); entry.m_bValue)
            {
                out = reg(entry.m_uValue, found.m_uScalar);
                out.m_bClean = entry.m_bValueClean;
                return true;
            }
            SAbs lvalue;
            if (!addressOf(v, found.m_pType, lvalue) || !load(lvalue, out))
                return false;
            SKnown& entry = known(true, v.m_iSlot);
            entry.m_bValue = true;
            entry.m_uValue = out.m_uReg;
            entry.m_bValueClean = true;
            return true;
        }
        case W_LVAL: return load(v, out);
        default: return false;
        }
    }
    // The value of a variable at an address.
    bool load(const SAbs& lvalue, SAbs& out)
    {
        const uint8_t scalar = variableScalar(lvalue.m_pType);
        static constexpr uint8_t kLoad[] = {0, LO_LDA_I, LO_LDA_F, LO_LDA_D};
        if (scalar == S_NONE)
            return false;
        SExpOp* o = emit(kLoad[scalar]);
        if (!o)
            return false;
        o->m_uD = newReg();
        o->m_uA = lvalue.m_uReg;
        o->m_iX = lvalue.m_iOffset;
        out = reg(o->m_uD, scalar);
        out.m_bClean = true;
        return true;
    }
    // The address of a variable of type expected (null: any type the
    // machine shows) as a W_LVAL, its type guarded.
    bool addressOf(const SAbs& v, CCBaseType* expected, SAbs& out)
    {
        SExpOp* o = nullptr;
        switch (v.m_uWhere)
        {
        case W_LVAL: out = v; return !expected || v.m_pType == expected;
        case W_FRAME:
        {
            SFound found;
            if (!frameSlot(v.m_iSlot, found) || !found.m_bVariable || (expected && found.m_pType != expected))
                return false;
            if (const SKnown& entry = known(false, v.m_iSlot); entry.m_bAddress)
                return knownAddress(entry.m_uAddress, found.m_pType, out);
            o = emit(LO_ADDR_F);
            if (!o)
                return false;
            o->m_iX = frameOffset(v.m_iSlot);
            o->m_uK = reinterpret_cast<uintptr_t>(found.m_pType);
            out.m_pType = found.m_pType;
            break;
        }
        case W_STATIC:
        {
            const ScriptValue* record = staticRecord(v.m_iSlot);
            const SFound found = record ? classify(*record) : SFound{};
            if (!found.m_bVariable || (expected && found.m_pType != expected))
                return false;
            if (const SKnown& entry = known(true, v.m_iSlot); entry.m_bAddress)
                return knownAddress(entry.m_uAddress, found.m_pType, out);
            o = emit(LO_ADDR_G);
            if (!o)
                return false;
            o->m_iX = v.m_iSlot;
            o->m_uK = reinterpret_cast<uintptr_t>(found.m_pType);
            out.m_pType = found.m_pType;
            break;
        }
        case W_STACK:
        {
            const ScriptValue* operand = incoming(v.m_iSlot);
            const SFound found = operand ? classify(*operand) : SFound{};
            if (!found.m_bVariable || (expected && found.m_pType != expected))
                return false;
            o = emit(LO_ADDR_S);
            if (!o)
                return false;
            o->m_iX = stackOffset(v.m_iSlot);
            o->m_uK = reinterpret_cast<uintptr_t>(found.m_pType);
            out.m_pType = found.m_pType;
            break;
        }
        default: return false;
        }
        o->m_uD = newReg();
        if (v.m_uWhere == W_FRAME || v.m_uWhere == W_STATIC)
        {
            SKnown& entry = known(v.m_uWhere == W_STATIC, v.m_iSlot);
            entry.m_bAddress = true;
            entry.m_uAddress = o->m_uD;
        }
        return knownAddress(o->m_uD, out.m_pType, out);
    }
    bool knownAddress(uint8_t address, CCBaseType* type, SAbs& out)
    {
        out = SAbs{};
        out.m_uWhere = W_LVAL;
        out.m_uReg = address;
        out.m_pType = type;
        return true;
    }
    // The type of the variable a model value stands for, or null.
    CCBaseType* variableType(const SAbs& v) const
    {
        switch (v.m_uWhere)
        {
        case W_LVAL: return v.m_pType;
        case W_FRAME:
        {
            SFound found;
            return frameSlot(v.m_iSlot, found) && found.m_bVariable ? found.m_pType : nullptr;
        }
        case W_STATIC:
        {
            const ScriptValue* record = staticRecord(v.m_iSlot);
            const SFound found = record ? classify(*record) : SFound{};
            return found.m_bVariable ? found.m_pType : nullptr;
        }
        case W_STACK:
        {
            const ScriptValue* operand = incoming(v.m_iSlot);
            const SFound found = operand ? classify(*operand) : SFound{};
            return found.m_bVariable ? found.m_pType : nullptr;
        }
        default: return nullptr;
        }
    }
    uint8_t offsetReg(const SAbs& lvalue)
    {
        SExpOp* o = emit(LO_OFFS);
        if (!o)
            return lvalue.m_uReg;
        o->m_uD = newReg();
        o->m_uA = lvalue.m_uReg;
        o->m_iX = lvalue.m_iOffset;
        return o->m_uD;
    }
    // A value in a register (an immediate loaded).
    uint8_t inReg(const SAbs& v)
    {
        if (v.m_uWhere == W_REG)
            return v.m_uReg;
        SExpOp* o = emit(LO_LDK);
        if (!o)
            return 0;
        o->m_uD = newReg();
        o->m_uK = v.m_uImm;
        return o->m_uD;
    }

    // A scalar converted to another, as the machine converts it: ints
    // through their 64-bit payload, reals to ints by truncation to 32 bits.
    bool convert(SAbs& v, uint8_t to)
    {
        if (v.m_uScalar == to)
            return true;
        if (v.m_uWhere == W_IMM)
        {
            ScriptValue constant{};
            constant.m_uPayload = v.m_uImm;
            constant.m_uKind = kindOfScalar(v.m_uScalar);
            if (to == S_INT)
            {
                // As a store into an int converts: truncated to 32 bits.
                int32_t x = static_cast<int32_t>(static_cast<uint32_t>(constant.m_uPayload));
                if (v.m_uScalar == S_FLOAT)
                    x = truncateToInt32(constant.getFloat());
                else if (v.m_uScalar == S_DOUBLE)
                    x = truncateToInt32(constant.getDouble());
                v = immediate(static_cast<uint64_t>(static_cast<int64_t>(x)), S_INT);
                return true;
            }
            convertValueToKind(constant, kindOfScalar(to));
            v = immediate(constant.m_uPayload, to);
            return true;
        }
        uint8_t op = 0;
        switch (v.m_uScalar * 4 + to)
        {
        case S_INT * 4 + S_DOUBLE: op = LO_I2D; break;
        case S_INT * 4 + S_FLOAT: op = LO_I2F; break;
        case S_FLOAT * 4 + S_DOUBLE: op = LO_F2D; break;
        case S_DOUBLE * 4 + S_FLOAT: op = LO_D2F; break;
        case S_DOUBLE * 4 + S_INT: op = LO_D2I; break;
        case S_FLOAT * 4 + S_INT: op = LO_F2I; break;
        default: return false;
        }
        SExpOp* o = emit(op);
        if (!o)
            return false;
        o->m_uD = newReg();
        o->m_uA = v.m_uReg;
        v = reg(o->m_uD, to);
        return true;
    }

    // ------------------------------------------------------- instructions

    int32_t operandInt(int32_t ip) const { return static_cast<int32_t>(static_cast<uint32_t>(m_code[ip].m_uOperand)); }
    int32_t opcodeAt(int32_t ip) const
    {
        if (ip < 0 || ip >= m_unit.count())
            return -1;
        const SExpInstructionDesc* desc = m_code[ip].m_pDesc;
        return desc && desc->m_iOpcode >= 0 && desc->m_iOpcode < kInstructionCount ? desc->m_iOpcode : -1;
    }
    bool inBlock(int32_t ip) const { return ip < m_iEnd; }
    // The block a branch falls into (or the lowering reaches), when it may
    // be lowered right there: short enough for what the block may take in,
    // and not lowered here already.
    bool continuable(int32_t next, int32_t& end) const
    {
        if (next != m_iEnd || next >= m_unit.count() || !m_unit.isLeader(next) || taken(next))
            return false;
        end = next + 1;
        while (end < m_unit.count() && !m_unit.isLeader(end))
            ++end;
        return m_iTaken + (end - next) <= kTakeIn;
    }
    bool taken(int32_t start) const
    {
        if (start >= m_block.m_iStart && start < m_block.m_iEnd)
            return true;
        for (int32_t at : m_takenIn)
            if (at == start)
                return true;
        return false;
    }
    void takeIn(int32_t start, int32_t end)
    {
        m_takenIn.push_back(start);
        m_iTaken += end - start;
        m_iEnd = end;
        m_bTakenIn = true;
    }
    // A short block that tests and branches (a loop's condition), which a
    // jump to it may take in: its instructions are lowered in place of the
    // jump, once per block.
    bool inlinable(int32_t target, int32_t& end) const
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
    int32_t jumpTarget(int32_t ip) const
    {
        const int64_t to = static_cast<int64_t>(ip) + 1 + jumpOffset(m_code[ip].m_uOperand);
        return to < 0 || to > m_unit.count() ? -1 : static_cast<int32_t>(to);
    }

    // Lowers the instruction at ip; the next instruction to lower, or -1
    // when the block's operations end here.
    int32_t step(int32_t ip)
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
        case OP_LDI_I: push(immediate(static_cast<uint64_t>(static_cast<int64_t>(operandInt(ip))), S_INT)); return ip + 1;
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
            SAbs right = pop();
            pop();
            if (right.m_uWhere == W_STACK || right.m_uWhere == W_METHOD)
                return stopAt(ip);
            push(right);
            return ip + 1;
        }
        case OP_REDUCE_EP:
        {
            const SAbs dropped = pop();
            if (dropped.m_uWhere == W_METHOD)
                return fail();
            if (dropped.m_uWhere == W_STACK)
            {
                SExpOp* o = emit(LO_CHK_SP);
                if (!o)
                    return -1;
                o->m_iX = stackOffset(dropped.m_iSlot);
            }
            return ip + 1;
        }
        case OP_ADD_SP:
        {
            const int32_t delta = operandInt(ip);
            if (delta <= -kMaxFrameOffset || delta >= kMaxFrameOffset)
                return stopAt(ip);
            m_iFpP += delta;
            SExpOp* o = emit(LO_CHK_FP);
            if (!o)
                return -1;
            o->m_iX = m_iFpP;
            return ip + 1;
        }
        case OP_SP_STORE_LEVEL:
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
            m_scopes.push_back(m_iFpC);
            return ip + 1;
        }
        case OP_SP_RESTORE: return spRestore(ip);
        case OP_JUMP:
        {
            const int32_t target = jumpTarget(ip);
            int32_t end = 0;
            if (target >= 0 && inlinable(target, end))
            {
                m_bInlined = true;
                takeIn(target, end);
                return target;
            }
            if (target < 0 || !commit(ip + 1, true))
                return target < 0 ? stopAt(ip) : -1;
            SExpOp* o = emit(LO_JUMP);
            if (!o)
                return -1;
            applyPending(*o);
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

    // ------------------------------------------------------------ operators

    int32_t binary(int32_t ip, int32_t opcode)
    {
        if ((m_code[ip].m_uOperand & kDropMask) != 1)
            return stopAt(ip);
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

    // Emits the operator on two operands of one scalar kind.
    bool operate(int32_t opcode, uint8_t scalar, SAbs left, SAbs right, SAbs& result)
    {
        struct SIntRow
        {
            int32_t m_iOpcode;
            uint8_t m_uRR, m_uRK;
            bool m_bCommutes;
            int32_t m_iSwapped; // the opcode with the operands exchanged, or -1
        };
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
            for (const SIntRow& row : kInt)
            {
                if (row.m_iOpcode != opcode)
                    continue;
                if (left.m_uWhere == W_IMM && right.m_uWhere != W_IMM && row.m_iSwapped >= 0)
                    return operate(row.m_iSwapped, scalar, right, left, result);
                const bool constant = right.m_uWhere == W_IMM && row.m_uRK != 0;
                const uint8_t a = inReg(left);
                const uint8_t b = constant ? 0 : inReg(right);
                SExpOp* o = emit(constant ? row.m_uRK : row.m_uRR);
                if (!o)
                    return false;
                o->m_uD = newReg();
                o->m_uA = a;
                o->m_uB = b;
                o->m_uK = right.m_uImm;
                result = reg(o->m_uD, S_INT);
                m_iLastCompare = (opcode >= OP_EQUAL && opcode <= OP_GATEEQ) ? m_iOut - 1 : -1;
                m_iLastCompareOpcode = opcode;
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
            if (left.m_uWhere == W_IMM && right.m_uWhere != W_IMM && (opcode == OP_ADD || opcode == OP_MUL))
                std::swap(left, right);
            const bool constant = right.m_uWhere == W_IMM;
            const uint8_t a = inReg(left);
            const uint8_t b = constant ? 0 : inReg(right);
            SExpOp* o = emit(constant ? rk : rr);
            if (!o)
                return false;
            o->m_uD = newReg();
            o->m_uA = a;
            o->m_uB = b;
            o->m_uK = right.m_uImm;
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
        o->m_iX = opcode;
        result = reg(o->m_uD, S_INT);
        m_iLastCompare = (opcode >= OP_EQUAL && opcode <= OP_GATEEQ) ? m_iOut - 1 : -1;
        m_iLastCompareOpcode = opcode;
        return true;
    }

    int32_t unary(int32_t ip, int32_t opcode)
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
            scalar = S_INT;
            break;
        default:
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
        push(reg(o->m_uD, scalar));
        m_iLastCompare = -1;
        return ip + 1;
    }

    // An element of an array variable by an int index: its address.
    int32_t element(int32_t ip)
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

    // A member of a structure variable by name: a data member's address,
    // or a bound method with a direct call kept for its call.
    int32_t member(int32_t ip)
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
            result.m_iOffset += data->m_iOffset;
            result.m_pType = data->m_pType.get();
            push(result);
            return ip + 1;
        }
        if (!found.m_pCall)
            return stopAt(ip);
        SAbs method;
        method.m_uWhere = W_METHOD;
        method.m_uReg = object.m_iOffset != 0 ? offsetReg(object) : object.m_uReg;
        method.m_iSite = m_unit.addSite();
        method.m_pType = type;
        m_unit.site(method.m_iSite) = found;
        push(method);
        return ip + 1;
    }

    // ---------------------------------------------------------- assignments

    // The store of a scalar into a variable of a known scalar type,
    // converting as the variable's assignment converts.
    // The store of a scalar into a variable of a known scalar type,
    // converting as the variable's assignment converts. The target is a
    // frame slot (its address guarded here unless the block knows it) or an
    // address; what the block knows of the variables follows the store.
    bool store(const SAbs& target, SAbs v, uint8_t targetScalar)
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
        if (entry)
            stored(*entry, v.m_uWhere == W_REG ? v : reg(b, targetScalar), targetScalar);
        else
            forgetValues();
        return true;
    }

    int32_t assign(int32_t ip)
    {
        const uint64_t operand = m_code[ip].m_uOperand;
        if ((operand & kDropMask) != kResultUnused || (operand & ~(kDropMask | kDeclareConst | kAllowConstTarget)) != 0)
            return stopAt(ip);
        const SAbs target = pop();
        const SAbs valueModel = pop();
        SAbs v;
        if (!value(valueModel, v))
            return stopAt(ip);
        if (target.m_uWhere == W_REF)
            return declare(ip, target, v, (operand & kDeclareConst) ? 1 : 0);
        CCBaseType* type = variableType(target);
        const uint8_t targetScalar = variableScalar(type);
        if (targetScalar == S_NONE || (type->getConst() && !(operand & kAllowConstTarget)))
            return stopAt(ip);
        if (target.m_uWhere == W_FRAME)
        {
            const bool guarded = !known(false, target.m_iSlot).m_bAddress;
            if (!commit(ip + 1, !guarded) || !store(target, v, targetScalar))
                return fail();
            return ip + 1;
        }
        SAbs address;
        if (!addressOf(target, type, address))
            return stopAt(ip);
        if (target.m_uWhere == W_STATIC)
            address = target;
        if (!commit(ip + 1, true) || !store(address, v, targetScalar))
            return fail();
        return ip + 1;
    }

    // A local declared from a scalar: its type is the value's basic type.
    int32_t declare(int32_t ip, const SAbs& target, SAbs v, uint8_t constFlag)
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
        entry.m_uAddress = o->m_uA;
        entry.m_bValue = true;
        entry.m_uValue = o->m_uD;
        entry.m_bValueClean = true;
        return ip + 1;
    }

    // += and -=: the variable's value and the operand brought to one kind,
    // added or subtracted, stored back as the variable's assignment
    // converts.
    int32_t assignStep(int32_t ip, bool subtract)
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

    // ++ and -- whose value is not used.
    int32_t stepVariable(int32_t ip, int32_t delta)
    {
        if ((m_code[ip].m_uOperand & kDropMask) != 1)
            return stopAt(ip);
        const SAbs target = pop();
        CCBaseType* type = variableType(target);
        const uint8_t scalar = variableScalar(type);
        if (scalar == S_NONE || type->getConst())
            return stopAt(ip);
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
        if (target.m_uWhere == W_FRAME || target.m_uWhere == W_STATIC)
            known(target.m_uWhere == W_STATIC, target.m_iSlot).m_bValue = false;
        else
            forgetValues();
        return ip + 1;
    }

    // ------------------------------------------------------------ scopes

    // A function's entry: its level saved and its arguments declared as
    // its first locals, each from the plain int, float or double the call
    // pushed. 0 when the entry is not of that form (the scope alone is
    // saved then).
    int32_t enter(int32_t ip)
    {
        int32_t count = 0;
        uint32_t kinds = 0;
        for (int32_t at = ip + 1; count < 8 && at + 2 < m_iEnd; at += 3, ++count)
        {
            const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(m_code[at + 1].m_uOperand));
            if (opcodeAt(at) != OP_LD_STACK || operandInt(at) != 2 + 2 * count || opcodeAt(at + 1) != OP_REFERENCE ||
                !reference || reference->getRefKind() != REF_LOCAL || opcodeAt(at + 2) != OP_ASSIGN ||
                m_code[at + 2].m_uOperand != kResultUnused)
                break;
            SFound found;
            if (!frameSlot(m_iFpC + m_iFpP + 2 + count, found) || found.m_bVariable || found.m_uScalar == S_NONE)
                break;
            kinds |= static_cast<uint32_t>(found.m_uScalar) << (2 * count);
        }
        if (count == 0 || m_uRegs + 2 * count > kLoweredRegisters || !commit(ip + 1 + 3 * count, false))
            return 0;
        static constexpr uint8_t kEnter[] = {LO_ENTER, LO_ENTER1, LO_ENTER2, LO_ENTER3, LO_ENTER4};
        SExpOp* o = emit(count <= 4 ? kEnter[count] : LO_ENTER);
        if (!o)
            return -1;
        o->m_iX = count;
        for (int32_t i = 0; i < count; ++i)
        {
            const uint8_t scalar = static_cast<uint8_t>((kinds >> (2 * i)) & 3);
            o->m_uK |= static_cast<uint64_t>(kindOfScalar(scalar)) << (8 * i);
            o->m_iZ += scalar == S_DOUBLE ? 8 : 4;
        }
        o->m_uD = m_uRegs;
        m_uRegs = static_cast<uint8_t>(m_uRegs + count);
        o->m_uA = m_uRegs;
        m_uRegs = static_cast<uint8_t>(m_uRegs + count);
        applyPending(*o);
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

    int32_t spRestore(int32_t ip)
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
            const int32_t record = m_iDepth0 - (count - saved);
            if (record < 1 || record >= CExpVMContext::kScopeRecordCount)
                return stopAt(ip);
            restored = m_pContext->m_aScopes[static_cast<size_t>(record)].m_iFrameTop - m_iFp0;
        }
        if (!commit(ip + 1, false))
            return -1;
        SExpOp* o = emit(LO_SP_RESTORE);
        if (!o)
            return -1;
        o->m_iX = count;
        applyPending(*o);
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
            m_iDepth0 -= count - saved;
            m_scopes.clear();
        }
        return ip + 1;
    }

    // ------------------------------------------------------- calls and returns

    int32_t call(int32_t ip)
    {
        const int32_t target = operandInt(ip);
        if (target < 0 || target >= m_unit.count() || m_unit.pcAt(target) < 0)
            return stopAt(ip);
        if (!commit(ip + 1, false))
            return -1;
        SExpOp* o = emit(LO_CALL);
        if (!o)
            return -1;
        applyPending(*o);
        o->m_iX = m_unit.pcAt(target);
        o->m_iY = ip;
        m_bStopped = true;
        return -1;
    }

    // RET, after restore scopes (-1: none).
    int32_t ret(int32_t ip, int32_t restore)
    {
        const int32_t start = restore >= 0 ? ip - 1 : ip;
        const bool returnsValue = operandInt(ip) != 0;
        uint8_t kind = 0;
        SAbs v;
        if (returnsValue)
        {
            const SAbs model = pop();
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
                m_stack.back().m_iWritten = m_iHeight - 1;
            }
        }
        if (!commit(ip + 1, false))
            return -1;
        SExpOp* o = emit(LO_RET);
        if (!o)
            return -1;
        applyPending(*o);
        o->m_uA = v.m_uReg;
        o->m_uB = kind;
        o->m_iX = restore;
        o->m_iY = ip;
        m_bStopped = true;
        return -1;
    }

    int32_t pushArgument(int32_t ip)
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
        o->m_iX = slot - m_iFpC;
        --m_iFpP;
        wroteSlot(slot, pushed);
        m_iLastCompare = -1;
        return ip + 1;
    }

    // A call through a reference: a registry or host function, or a bound
    // method found by a member access in this block. The block ends there.
    int32_t callReference(int32_t ip)
    {
        const uint64_t operand = m_code[ip].m_uOperand;
        const int32_t count = static_cast<int32_t>((operand >> kArgCountShift) & kArgCountMask);
        const SAbs callee = pop();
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
        m_stack.back().m_iWritten = m_iHeight - 1;
        if (!commit(after, false))
            return -1;
        SExpOp* o = emit(callee.m_uWhere == W_METHOD ? LO_METHOD : LO_CALLR);
        if (!o)
            return -1;
        applyPending(*o);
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
        o->m_iZ = successor(after, after - 1);
        m_bStopped = true;
        return -1;
    }

    // ----------------------------------------------------------- branches

    int32_t branch(int32_t ip, bool onNonZero)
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
            if (!commit(ip + 1, true))
                return -1;
            SExpOp* o = emit(LO_JUMP);
            if (!o)
                return -1;
            applyPending(*o);
            o->m_iX = taken ? successor(target, ip) : successor(ip + 1, ip);
            m_bStopped = true;
            return -1;
        }
        // A comparison just made is tested where it is computed.
        SExpOp* compare = nullptr;
        if (m_iLastCompare == m_iOut - 1 && m_ops[m_iLastCompare].m_uD == v.m_uReg)
            compare = &m_ops[m_iLastCompare];
        if (!commit(ip + 1, true))
            return -1;
        SExpOp* o = nullptr;
        if (compare && m_iCommitOut <= m_iLastCompare && m_iOut == m_iLastCompare + 1)
        {
            o = compare;
            fuseCompare(*o, onNonZero);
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
    // A branch's fall-through: the block after it lowered right here when
    // it may be, else the operation of that block.
    int32_t fallInto(SExpOp& o, int32_t ip)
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
    // A comparison into a branch taken when its result is non-zero (or zero).
    void fuseCompare(SExpOp& o, bool onNonZero)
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
        o.m_iY = o.m_iX;
        o.m_uD = onNonZero ? 1 : 0;
    }

    // The branches that keep their int value on the stack (the short
    // circuits and the switch dispatch).
    int32_t keptBranch(int32_t ip, int32_t opcode)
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
        return fallInto(*o, ip);
    }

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
} // namespace

void CExpLoweredUnit::specialise(int32_t b, const SExpMachineView& view)
{
    if (b < 0 || static_cast<size_t>(b) >= m_blocks.size())
        return;
    SExpBlock& block = m_blocks[static_cast<size_t>(b)];
    ++block.m_uSpecialised;
    CSpecialiser(*this, block, view, block.m_iStart, 0).run();
    link(block.m_iPc, block.m_iPc + block.m_iRoom);
}

void CExpLoweredUnit::specialiseFrom(int32_t pc, int32_t ip, const SExpMachineView& view)
{
    const int32_t b = blockAt(pc);
    if (b < 0)
        return;
    const SExpBlock& block = m_blocks[static_cast<size_t>(b)];
    if (ip <= block.m_iStart || ip >= block.m_iEnd || pc <= block.m_iPc || pc >= block.m_iPc + block.m_iRoom)
        return;
    CSpecialiser(*this, block, view, ip, pc - block.m_iPc).run();
    link(pc, block.m_iPc + block.m_iRoom);
}
