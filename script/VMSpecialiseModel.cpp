// The specialiser's model (VMSpecialiser.h): the operations it emits and
// where it hands over to the handlers, the operand stack, frame slots,
// scopes and variables it follows, the commits that write what it holds
// out where the instructions would have it, and the loads, addresses,
// stores and conversions of values.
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

// Lowers one instruction after another until step() returns a negative value, which means that the
// lowering has stopped and the hand-over, if any, is already placed. Otherwise it ends with a sync
// that commits the model at m_iEnd and carries the successor's place.
void CSpecialiser::run()
{
    int32_t ip = m_iStart;
    for (;;)
    {
        for (; ip < m_iEnd; ++ip)
        {
            m_iIp = ip;
            // This snapshot lets stopAt() undo an instruction that is found unsuitable halfway,
            // after it has popped operands or emitted operations. It must be taken before step()
            // touches the model.
            m_savedStack = m_stack;
            m_savedKnown = m_known;
            m_iSavedHeight = m_iHeight;
            m_iSavedOut = m_iOut;
            const int32_t next = step(ip);
            if (next < 0)
                return;
            // step() names the next instruction to lower and the loop adds one itself. If step(5)
            // has dealt with 5, 6 and 7 and returns 8, ip becomes 7 here and 8 on the next round.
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
    SExpOp* sync = emitCommitting(LO_SYNC, m_iEnd, true);
    // Null also covers the break on m_bStopped above, since commit() refuses once the lowering has
    // stopped.
    if (!sync)
        return;
    sync->m_iX = successor(m_iEnd, m_iEnd - 1);
}

// Appends a cleared operation, or abandons the lowering and returns null when room or registers
// run out, so callers must test the result before filling it in. With a room of 10, the last
// operation accepted goes to place 6, which leaves 7, 8 and 9 free.
SExpOp* CSpecialiser::emit(uint8_t op)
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
    // Each operation is tied to the instruction of the last commit, not to the one being lowered,
    // because the stack and frame in memory match the model only as of that commit.
    m_unit.setResume(m_block.m_iPc + m_iOut, m_iResume);
    ++m_iOut;
    return &o;
}

// Unlike emit(), this neither checks the room nor refuses after a stop, because it fills the
// places emit() keeps free. handOver() needs at most two of them.
void CSpecialiser::place(uint8_t op, int32_t x, int32_t y)
{
    SExpOp& o = m_ops[m_iOut];
    o = SExpOp{};
    o.m_uOp = op;
    o.m_iX = x;
    o.m_iY = y;
    m_unit.setResume(m_block.m_iPc + m_iOut, m_iResume);
    ++m_iOut;
}

// Ends the lowering by leaving instructions from to last to the handlers. When the block goes on
// after last, a second operation resumes at the next instruction; at the block's end, or once
// another block has been taken in, -1 is given instead and no resume is placed.
void CSpecialiser::handOver(int32_t from, int32_t last)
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

// Gives up everything since the last commit, so that the handlers redo it from there. If the
// commit was at instruction 12 with 5 operations out, and trouble comes in instruction 15 after 9,
// the count goes back to 5 and the handlers get 12 to 15, with 16 as the next. A second call does
// nothing.
void CSpecialiser::abandon()
{
    if (m_bStopped)
        return;
    m_iOut = m_iCommitOut;
    handOver(m_iResume, m_iIp);
}

// Stops ahead of one instruction while keeping the work done before it, unlike abandon(). It
// commits the model as of ip, then hands just that instruction over. The result is -1 on every
// path, so step code can return it directly.
int32_t CSpecialiser::stopAt(int32_t ip)
{
    if (m_bStopped)
        return -1;
    // Rewinding applies only to the instruction now being lowered, as the snapshot describes no
    // other.
    if (ip == m_iIp && m_iOut >= m_iSavedOut)
    {
        // The instruction's operands stay for the handlers.
        m_stack = m_savedStack;
        m_known = m_savedKnown;
        m_iHeight = m_iSavedHeight;
        m_iOut = m_iSavedOut;
    }
    SExpOp* sync = emitCommitting(LO_SYNC, ip, true);
    if (!sync)
        return -1;
    // emit() has already counted the sync, so this is the place right after it, where handOver()
    // puts the generic operation.
    sync->m_iX = m_block.m_iPc + m_iOut;
    handOver(ip, ip);
    return -1;
}

// Abandons and gives the negative result that ends run(). Functions that return bool write fail()
// >= 0, which is false.
int32_t CSpecialiser::fail()
{
    abandon();
    return -1;
}

// Finds where control continues at target. A target past the last instruction gets the unit's end
// for from, and one without a place of its own falls back to the place of the unit's count.
int32_t CSpecialiser::successor(int32_t target, int32_t from) const
{
    if (target >= m_unit.count())
        return m_unit.endAfter(from);
    const int32_t pc = m_unit.pcAt(target);
    return pc >= 0 ? pc : m_unit.pcAt(m_unit.count());
}

// Takes the top value the model holds, or describes a slot below all it has pushed. Slots count
// from the stack pointer at entry, so with a height of 0 the first such operand is slot -1 and the
// next is -2.
SAbs CSpecialiser::pop()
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
    // The operand already lies in its slot, so pushing it back to the same position costs no write
    // at the next commit.
    incoming.m_iWritten = m_iHeight;
    m_iLowest = std::min(m_iLowest, m_iHeight);
    return incoming;
}

void CSpecialiser::push(SAbs value)
{
    // A value counts as written only at the position where it really lies. Anywhere else it is
    // marked kNowhere, and commit() will write it out.
    if (value.m_iWritten != m_iHeight)
        value.m_iWritten = SAbs::kNowhere;
    m_stack.push_back(value);
    ++m_iHeight;
}

SAbs CSpecialiser::reg(uint8_t r, uint8_t scalar)
{
    SAbs value;
    value.m_uReg = r;
    value.m_uScalar = scalar;
    return value;
}

SAbs CSpecialiser::immediate(uint64_t bits, uint8_t scalar)
{
    SAbs value;
    value.m_uWhere = W_IMM;
    value.m_uImm = bits;
    value.m_uScalar = scalar;
    return value;
}

// Reads a live operand from below the entry stack pointer. With m_uSp0 at 10, slot -1 is value 9;
// slot 0 and above were not there at entry and give null, as does a slot below the bottom of the
// stack.
const ScriptValue* CSpecialiser::incoming(int32_t slot) const
{
    const int64_t at = static_cast<int64_t>(m_uSp0) + slot;
    return at >= 0 && at < static_cast<int64_t>(m_uSp0) ? &m_pContext->m_aValues[static_cast<size_t>(at)] : nullptr;
}

// Tells what a frame slot holds at this point of the lowered code. Writes made by the code come
// first, searched from the newest so that the latest wins; otherwise the entry now in the
// context's frame is classified. False means the slot is outside the frame stack.
bool CSpecialiser::frameSlot(int32_t s, SFound& found) const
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

// Records what the slot now holds and drops the address and value registers known for it, which
// belong to its former content.
void CSpecialiser::wroteSlot(int32_t s, const SFound& found)
{
    m_slots.push_back({s, found});
    forgetSlot(s);
}

// Finds or adds the entry for a frame slot or static. Adding may move the entries, so a reference
// should not be kept over another call that can add one; value() looks its entry up again for this
// reason.
SKnown& CSpecialiser::known(bool isStatic, int32_t key)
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

void CSpecialiser::forgetSlot(int32_t s)
{
    for (SKnown& entry : m_known)
        if (!entry.m_bStatic && entry.m_iKey == s)
            entry = SKnown{true, INT32_MIN};
}

void CSpecialiser::forgetValues()
{
    // Addresses stay known, so the next read of a variable needs only a load through its address
    // register.
    for (SKnown& entry : m_known)
        entry.m_bValue = false;
}

// Notes the register a variable was stored from, so that later reads can reuse it. An int is kept
// only if clean: a store keeps 32 bits, so a register with 4294967301 would not match the
// variable, which then holds 5. Immediates are not kept.
void CSpecialiser::stored(SKnown& entry, const SAbs& v, uint8_t scalar)
{
    entry.m_bValue = v.m_uWhere == W_REG && (scalar == S_DOUBLE || v.m_bClean);
    entry.m_uValue = v.m_uReg;
    entry.m_bValueClean = true;
}

// Null stands for no instance, an index out of range or a static whose record pointer is itself
// null, so callers test only the result.
const ScriptValue* CSpecialiser::staticRecord(int32_t index) const
{
    const CExeInst* instance = m_pContext->m_pInstance;
    if (!instance || index < 0 || static_cast<size_t>(index) >= instance->getStatics().size())
        return nullptr;
    return instance->getStatics()[static_cast<size_t>(index)].m_pValue;
}

// Writes the held values out, emits op, then lets op carry the stack and frame changes. The order
// matters: until op is emitted the old resume point must stand, as a failure before it is redone
// from there.
SExpOp* CSpecialiser::emitCommitting(uint8_t op, int32_t resume, bool infallible)
{
    if (!commit(resume, infallible))
        return nullptr;
    SExpOp* o = emit(op);
    if (o)
        applyPending(*o);
    return o;
}

// Brings the stack in memory in line with the model before the operation that will move the stack
// pointer. With infallible set, operands already consumed may be overwritten, since nothing after
// the writes can then need them again.
bool CSpecialiser::commit(int32_t resume, bool infallible)
{
    if (m_bStopped)
        return false;
    m_bInfallibleCommit = infallible;
    // The position of the lowest value held. With a height of 3 and two values held, base is 1 and
    // they belong at 1 and 2.
    const int32_t base = m_iHeight - static_cast<int32_t>(m_stack.size());
    // The writes may fail (a frame entry or a stack slot out of range): none
    // may come after a write over an operand the block consumed, which the
    // handlers would find gone. So frame entries are checked first when such
    // a write is to be made, and the highest slot is written first.
    bool overConsumed = false;
    // Take an addition from a committed height of 0: it pops slots -1 and -2 and pushes its result
    // at -2. That is below m_iSpC and still holds an operand the handlers would read if they had
    // to redo the addition.
    for (size_t i = 0; i < m_stack.size(); ++i)
        overConsumed = overConsumed || (m_stack[i].m_iWritten != base + static_cast<int32_t>(i) && base + static_cast<int32_t>(i) < m_iSpC);
    if (overConsumed)
        for (size_t i = 0; i < m_stack.size(); ++i)
            if (m_stack[i].m_uWhere == W_FRAME && m_stack[i].m_iWritten != base + static_cast<int32_t>(i))
            {
                SExpOp* o = emit(LO_CHK_FR);
                if (!o)
                    return fail() >= 0;
                o->m_iX = frameOffset(m_stack[i].m_iSlot);
            }
    for (size_t i = m_stack.size(); i-- > 0;)
    {
        SAbs& value = m_stack[i];
        const int32_t position = base + static_cast<int32_t>(i);
        if (value.m_iWritten == position)
            continue;
        if (!materialise(value, position))
            return fail() >= 0;
        value.m_iWritten = position;
    }
    // Only noted here; applyPending() makes it the resume point once the committing operation
    // exists.
    m_iNextResume = resume;
    return true;
}

// Makes the pending state the committed one. The operation gets the stack change as a difference,
// so going from a committed 0 to a height of -1 gives -1. As emit() has already tied the operation
// to the old resume point, only later ones use the new.
void CSpecialiser::applyPending(SExpOp& o)
{
    o.m_iSp = m_iHeight - m_iSpC;
    o.m_iFp = m_iFpP;
    m_iSpC = m_iHeight;
    m_iFpC += m_iFpP;
    m_iFpP = 0;
    m_iResume = m_iNextResume;
    // The committing operation is counted in, so abandon() can no longer drop it or anything
    // before it.
    m_iCommitOut = m_iOut;
}

// Emits the write of one held value to its stack position, in a form chosen by where the value is.
// False leaves the caller to abandon, which commit() does through fail().
bool CSpecialiser::materialise(const SAbs& value, int32_t position)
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
        // Done in two steps: the address goes into a register, then the record is written out
        // through it. The type travels with both operations.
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
        // LO_MAT_L uses m_iX for the stack position, so it has no field left for an offset, which
        // must be added into a register first.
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
        // The reference is loaded now, during lowering, and its result is written as a constant.
        // The type goes in as an index in the unit, or -1 for none.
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

// Loads a reference during lowering and accepts the result only where it can stand as a constant.
// An exact CConstRef gives whatever it loads. For other classes, the load must give back the
// reference itself: the same bits, kind VK_REF with VK_ADDRESS, and no type.
bool CSpecialiser::referenceValue(uint64_t bits, ScriptValue& loaded)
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

// Gets a scalar into a register or immediate, trying the cheapest way first: a register already
// known, then a load through a known address, then a full read of the slot. What it learns about
// frame slots and statics is recorded for later reads.
bool CSpecialiser::value(const SAbs& v, SAbs& out)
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
        // Indexed by scalar, so the order int, float, double must match the S_ values. Index 0 is
        // S_NONE, which was turned away above.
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
            // The operation that reads a variable also leaves its address in m_uA, so a later read
            // or store of the slot need not resolve it again.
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
        // Stack operands are not entered among the known ones, so reading the same operand twice
        // emits the load twice.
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
        // Looked up again because addressOf() may have added an entry since the first lookup.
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

// Reads a scalar variable through its address register plus offset. The result is clean, as it
// comes straight from a variable of that type, so stored() may keep it. Types that are not scalar
// fail before anything is emitted.
bool CSpecialiser::load(const SAbs& lvalue, SAbs& out)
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

// Gives the kind a value would have once written out, without emitting anything, or -1 if it is
// not settled here. Frame and stack operands fall under -1.
int32_t CSpecialiser::kindOf(const SAbs& v)
{
    switch (v.m_uWhere)
    {
    case W_REG:
    case W_IMM: return v.m_uScalar == S_NONE ? -1 : kindOfScalar(v.m_uScalar);
    case W_LVAL: return VK_TYPED;
    case W_STATIC:
    {
        const ScriptValue* record = staticRecord(v.m_iSlot);
        return record ? record->kind() : -1;
    }
    case W_REF:
    {
        ScriptValue loaded{};
        return referenceValue(v.m_uImm, loaded) ? loaded.kind() : -1;
    }
    default: return -1;
    }
}

// Drops a value nobody uses. Registers, immediates and the like vanish without code, but a stack
// or frame operand still gets its check, so a slot out of range is not passed over. A method is
// refused.
bool CSpecialiser::discard(const SAbs& v)
{
    if (v.m_uWhere == W_METHOD)
        return false;
    if (v.m_uWhere != W_STACK && v.m_uWhere != W_FRAME)
        return true;
    SExpOp* o = emit(v.m_uWhere == W_STACK ? LO_CHK_SP : LO_CHK_FR);
    if (!o)
        return false;
    o->m_iX = v.m_uWhere == W_STACK ? stackOffset(v.m_iSlot) : frameOffset(v.m_iSlot);
    return true;
}

// Turns a variable into an address register with its type. A null expected accepts any type. Plain
// values have no address here and fail, as does a missing record, which leaves found as it
// started.
bool CSpecialiser::addressOf(const SAbs& v, CCBaseType* expected, SAbs& out)
{
    if (v.m_uWhere == W_LVAL)
    {
        out = v;
        return !expected || v.m_pType == expected;
    }
    SFound found;
    switch (v.m_uWhere)
    {
    case W_FRAME:
        if (!frameSlot(v.m_iSlot, found))
            return false;
        break;
    case W_STATIC:
        if (const ScriptValue* record = staticRecord(v.m_iSlot))
            found = classify(*record);
        break;
    case W_STACK:
        if (const ScriptValue* operand = incoming(v.m_iSlot))
            found = classify(*operand);
        break;
    default: return false;
    }
    if (!found.m_bVariable || (expected && found.m_pType != expected))
        return false;
    // A frame or static slot's address, once taken, is known.
    if (v.m_uWhere != W_STACK)
        if (const SKnown& entry = known(v.m_uWhere == W_STATIC, v.m_iSlot); entry.m_bAddress)
            return knownAddress(entry.m_uAddress, found.m_pType, out);
    SExpOp* o = emit(v.m_uWhere == W_FRAME ? LO_ADDR_F : v.m_uWhere == W_STATIC ? LO_ADDR_G : LO_ADDR_S);
    if (!o)
        return false;
    // A static is named by its index as it stands, while frame and stack slots must be turned into
    // offsets.
    o->m_iX = v.m_uWhere == W_FRAME    ? frameOffset(v.m_iSlot)
              : v.m_uWhere == W_STATIC ? v.m_iSlot
                                       : stackOffset(v.m_iSlot);
    o->m_uK = reinterpret_cast<uintptr_t>(found.m_pType);
    out.m_pType = found.m_pType;
    o->m_uD = newReg();
    if (v.m_uWhere == W_FRAME || v.m_uWhere == W_STATIC)
    {
        SKnown& entry = known(v.m_uWhere == W_STATIC, v.m_iSlot);
        entry.m_bAddress = true;
        entry.m_uAddress = o->m_uD;
    }
    return knownAddress(o->m_uD, out.m_pType, out);
}

bool CSpecialiser::knownAddress(uint8_t address, CCBaseType* type, SAbs& out)
{
    // Starting from an empty value clears any offset left in out. The type is passed by value, so
    // addressOf() can hand in out.m_pType although out is reset here.
    out = SAbs{};
    out.m_uWhere = W_LVAL;
    out.m_uReg = address;
    out.m_pType = type;
    return true;
}

// Answers from the model and the live values alone and emits nothing, so it can be asked before
// deciding how to lower an instruction.
CCBaseType* CSpecialiser::variableType(const SAbs& v) const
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

uint8_t CSpecialiser::offsetReg(const SAbs& lvalue)
{
    SExpOp* o = emit(LO_OFFS);
    // A null here means emit() has stopped the lowering. The register returned is then harmless,
    // because the caller's next emit() fails too; inReg() relies on the same when it returns 0.
    if (!o)
        return lvalue.m_uReg;
    o->m_uD = newReg();
    o->m_uA = lvalue.m_uReg;
    o->m_iX = lvalue.m_iOffset;
    return o->m_uD;
}

// Expects a register or an immediate, the two forms value() produces besides failing, as anything
// else would have its m_uImm loaded as a constant.
uint8_t CSpecialiser::inReg(const SAbs& v)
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

// Changes v to another scalar in place. Immediates are converted now and cost no operation;
// registers get a conversion into a new register, which leaves the source intact for known entries
// that name it.
bool CSpecialiser::convert(SAbs& v, uint8_t to)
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
            // The 32-bit result is sign-extended to fill the payload, so -2 is held as
            // 0xFFFFFFFFFFFFFFFE.
            v = immediate(static_cast<uint64_t>(static_cast<int64_t>(x)), S_INT);
            return true;
        }
        convertValueToKind(constant, kindOfScalar(to));
        v = immediate(constant.m_uPayload, to);
        return true;
    }
    uint8_t op = 0;
    // Source and target are packed into one number, unique because scalars stay below 4: int to
    // double is 1 * 4 + 3 = 7. Pairs with S_NONE end in the default and fail.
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
    // reg() does not mark the result clean, so stored() will not reuse an int or float made here,
    // only a double.
    v = reg(o->m_uD, to);
    return true;
}

} // namespace ExpLowering
