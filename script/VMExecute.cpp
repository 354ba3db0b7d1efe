// The machine's loop over the lowered form (VMLower.h): threaded dispatch
// through a table of case labels, the registers (operand count, frame top)
// and the block's value registers held in locals. An operation whose check
// fails goes back to its block's resume point, from which the handlers run
// the instructions one by one up to the next block; so do the blocks the
// lowered form leaves to the handlers.
#include "script/CodeUnit.h"
#include "script/ExeInst.h"
#include "script/VM.h"
#include "script/VMHandlers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
// memcpy lets the address have any alignment, which the packed storage made by declareArgument
// needs. The return type sign-extends: the bytes FF FF FF FF come back as -1.
inline int64_t load32(uint64_t address)
{
    int32_t x;
    std::memcpy(&x, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), sizeof(x));
    return x;
}
// A 32-bit int as the 64-bit register holds it: sign-extended.
inline uint64_t loadInt(uint64_t address) { return static_cast<uint64_t>(load32(address)); }
// The zero-extending twin of load32, for floats: the same four FF bytes give 4294967295. A float's
// register so has a zero upper half, and realOperation can compare or test whole registers and see
// just the float's bits.
inline uint64_t load32Bits(uint64_t address)
{
    uint32_t x;
    std::memcpy(&x, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), sizeof(x));
    return x;
}
inline uint64_t load64(uint64_t address)
{
    uint64_t x;
    std::memcpy(&x, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), sizeof(x));
    return x;
}
// Keeps the low 32 bits, so it serves ints and floats alike, and an int result that outgrew 32
// bits wraps here: 2147483648 in the register is stored as -2147483648.
inline void store32(uint64_t address, uint64_t bits)
{
    const uint32_t x = static_cast<uint32_t>(bits);
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &x, sizeof(x));
}
inline void store64(uint64_t address, uint64_t bits)
{
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &bits, sizeof(bits));
}
inline double dbl(uint64_t bits) { return std::bit_cast<double>(bits); }
// The cast drops the upper half of the register; its counterpart bitsOf(float) fills that half
// with zeros again.
inline float flt(uint64_t bits) { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }
inline uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }
inline uint64_t bitsOf(float x) { return std::bit_cast<uint32_t>(x); }
// Turns a signed offset into a form that can be added to an unsigned address: widen(-8) is 2^64 -
// 8, and the sum wraps round to address - 8.
inline uint64_t widen(int64_t x) { return static_cast<uint64_t>(x); }
// Reads a register as T; instantiated for float and double, so the real operations can share one
// body for both widths.
template <class T> inline T real(uint64_t bits)
{
    if constexpr (std::is_same_v<T, float>)
        return flt(bits);
    else
        return dbl(bits);
}

// The shared basic types of the int, float and double kinds, by kind.
CCBaseType* const kBasicTypes[6] = {nullptr,
                                     nullptr,
                                     nullptr,
                                     getValueType(ScriptValue{0, VK_INT, nullptr}),
                                     getValueType(ScriptValue{0, VK_FLOAT, nullptr}),
                                     getValueType(ScriptValue{0, VK_DOUBLE, nullptr})};

// Payload, kind and type change together, so a slot never pairs a new payload with the kind or
// type of the value it held before. Plain ints, floats and doubles are written with a null type.
inline void setValue(ScriptValue& slot, uint64_t payload, uint8_t kind, CCBaseType* type)
{
    slot.m_uPayload = payload;
    slot.m_uKind = kind;
    slot.m_pType = type;
}

// Whether the count arguments from first on have the kind bytes of kinds
// (one byte each, the first lowest); unrolled for each count up to 8.
template <int32_t... I> inline bool argumentsOfKinds(const ScriptValue* first, uint64_t kinds, std::integer_sequence<int32_t, I...>)
{
    // The fold stops at the first mismatch. Argument 1 is compared with bits 8 to 15 of kinds,
    // argument 2 with bits 16 to 23; one byte each is why 64 bits suffice for 8 arguments. Kinds
    // must be identical: an int does not pass for a double here.
    return (... && (first[I].m_uKind == static_cast<uint8_t>(kinds >> (8 * I))));
}
// Turns a run-time count into one of the unrolled tests. A count of 0 or above 8 answers false,
// which sends VM_ENTER to its resume point before it has changed anything.
inline bool argumentsOfKinds(const ScriptValue* first, uint64_t kinds, int32_t count)
{
    switch (count)
    {
    case 1: return argumentsOfKinds(first, kinds, std::make_integer_sequence<int32_t, 1>());
    case 2: return argumentsOfKinds(first, kinds, std::make_integer_sequence<int32_t, 2>());
    case 3: return argumentsOfKinds(first, kinds, std::make_integer_sequence<int32_t, 3>());
    case 4: return argumentsOfKinds(first, kinds, std::make_integer_sequence<int32_t, 4>());
    case 5: return argumentsOfKinds(first, kinds, std::make_integer_sequence<int32_t, 5>());
    case 6: return argumentsOfKinds(first, kinds, std::make_integer_sequence<int32_t, 6>());
    case 7: return argumentsOfKinds(first, kinds, std::make_integer_sequence<int32_t, 7>());
    case 8: return argumentsOfKinds(first, kinds, std::make_integer_sequence<int32_t, 8>());
    default: return false;
    }
}

// One argument declared as a local: its storage at data, its frame entry at
// entry, the value as the local holds it in value and its address in
// address. The storage of the next one.
inline uint8_t* declareArgument(const ScriptValue& argument, uint8_t kind, uint8_t* data, ScriptValue& entry, uint64_t& value,
                                uint64_t& address)
{
    // The frame entry becomes a variable: its payload is the address of the storage, its kind says
    // typed address, and its type is the shared basic type that VM_GUARD_VARIABLE later compares
    // by pointer.
    const uint64_t payload = argument.m_uPayload;
    address = reinterpret_cast<uintptr_t>(data);
    setValue(entry, address, VK_TYPED | VK_ADDRESS, kBasicTypes[kind]);
    if (kind == VK_DOUBLE)
    {
        store64(address, payload);
        value = payload;
        return data + 8;
    }
    // An int or float takes 4 bytes with no padding after it, so an int followed by a double sits
    // at offsets 0 and 4 and the two use 12 bytes.
    store32(address, payload);
    // The register gets what a reload of the new local would give: the low 32 bits, sign-extended
    // for an int and zero-extended for a float. An int payload of 4294967295 therefore becomes -1.
    value = kind == VK_INT ? widen(static_cast<int32_t>(static_cast<uint32_t>(payload))) : static_cast<uint32_t>(payload);
    return data + 4;
}
// The count arguments above top + 1 declared, each below the one before:
// the first at top; unrolled for each count up to 8.
template <int32_t... I>
inline void declareArguments(ScriptValue* top, uint8_t* data, uint64_t kinds, uint64_t* values, uint64_t* addresses,
                             std::integer_sequence<int32_t, I...>)
{
    // Arguments are read upward from top + 2 while the locals are written downward from top, so no
    // argument is overwritten before it is read, and the return word at top + 1 stays. With top at
    // slot 100 and two arguments, slots 102 and 103 are read and 100 and 99 written. The comma
    // fold runs left to right, handing each returned data pointer to the next declaration.
    const ScriptValue* const arguments = top + 2;
    ((data = declareArgument(arguments[I], static_cast<uint8_t>(kinds >> (8 * I)), data, *(top - I), values[I], addresses[I])), ...);
}
// The run-time form for L_ENTER. The default case declares nothing, but VM_ENTER does not get that
// far with such a count, as argumentsOfKinds has already refused it.
inline void declareArguments(ScriptValue* top, uint8_t* data, uint64_t kinds, uint64_t* values, uint64_t* addresses, int32_t count)
{
    switch (count)
    {
    case 1: return declareArguments(top, data, kinds, values, addresses, std::make_integer_sequence<int32_t, 1>());
    case 2: return declareArguments(top, data, kinds, values, addresses, std::make_integer_sequence<int32_t, 2>());
    case 3: return declareArguments(top, data, kinds, values, addresses, std::make_integer_sequence<int32_t, 3>());
    case 4: return declareArguments(top, data, kinds, values, addresses, std::make_integer_sequence<int32_t, 4>());
    case 5: return declareArguments(top, data, kinds, values, addresses, std::make_integer_sequence<int32_t, 5>());
    case 6: return declareArguments(top, data, kinds, values, addresses, std::make_integer_sequence<int32_t, 6>());
    case 7: return declareArguments(top, data, kinds, values, addresses, std::make_integer_sequence<int32_t, 7>());
    case 8: return declareArguments(top, data, kinds, values, addresses, std::make_integer_sequence<int32_t, 8>());
    default: return;
    }
}

// A comparison, remainder, bit operation or logic of two reals (kind T), as
// the handlers compute them; false when the remainder's divisor is 0 or
// the quotient overflows, which the handler reports.
template <class T> bool realOperation(int32_t opcode, uint64_t a, uint64_t b, uint64_t& out)
{
    const T l = real<T>(a);
    const T r = real<T>(b);
    // Used by the remainder, the bit operations and the shifts, which work on 32-bit ints; the
    // comparisons use l and r, and equality and logic use the raw bits.
    const int32_t li = truncateToInt32(l);
    const int32_t ri = truncateToInt32(r);
    switch (opcode)
    {
    // Equality compares bit patterns: 0.0 and -0.0 are unequal, and a NaN equals one with the same
    // bits.
    case OP_EQUAL: out = a == b; return true;
    case OP_NOTEQUAL: out = a != b; return true;
    // The four orderings also answer 1 when either operand is a NaN, so NaN < 1.0 and NaN > 1.0
    // both give 1. Rewriting one as the negation of its opposite would change that result.
    case OP_LESS: out = l < r || std::isunordered(l, r); return true;
    case OP_GATE: out = l > r || std::isunordered(l, r); return true;
    case OP_LESSEQ: out = l <= r || std::isunordered(l, r); return true;
    case OP_GATEEQ: out = l >= r || std::isunordered(l, r); return true;
    case OP_MOD:
        // Both cases are undefined for C++ integer division, so they must be caught before the %
        // below.
        if (ri == 0 || (li == std::numeric_limits<int32_t>::min() && ri == -1))
            return false;
        out = widen(li % ri);
        return true;
    case OP_AND: out = widen(li & ri); return true;
    case OP_OR: out = widen(li | ri); return true;
    case OP_XOR: out = widen(li ^ ri); return true;
    // The shift is done unsigned, with the count masked to 0..31, then read back as signed: 1
    // shifted by 31 gives -2147483648, and a count of 33 shifts by 1.
    case OP_ASL: out = widen(static_cast<int32_t>(static_cast<uint32_t>(li) << (ri & 31))); return true;
    // Here the operand is widened first and the count masked to 0..63, so a count of 33 shifts out
    // the whole value and leaves 0, or -1 for a negative operand.
    case OP_ASR: out = widen(static_cast<int64_t>(li) >> (ri & 63)); return true;
    // Truth is taken from the bits, so -0.0 counts as true here, whereas L_NOT_D and L_NOT_F treat
    // it as zero.
    case OP_LOR: out = a != 0 || b != 0; return true;
    case OP_LAND: out = a != 0 && b != 0; return true;
    // An opcode without a case leaves out unwritten; the caller takes false as a reason to hand
    // the instruction to its handler.
    default: return false;
    }
}
} // namespace

// Runs from the context's m_iIp until the end of the code (true) or until a step or call fails or
// the position leaves the code (false). Control moves between two modes: lowered operations
// dispatched through o, and the handlers at the label generic. The labels deopt and generic lead
// from the first to the second, and pcAt leads back wherever an instruction has an operation to
// enter at.
bool CExpVM::execute()
{
    CExpVMContext* const c = m_pContext.get();
    SExpInstruction* const code = c->m_pInstructions;
    const int32_t count = c->m_iInstructionCount;
    // The two base pointers are held for the whole run, across handler steps and native calls, so
    // nothing called from here may move the storage of either stack.
    ScriptValue* const values = c->m_aValues.data();
    ScriptValue* const frame = c->m_aFrame.data();
    // sp counts the operands, so the top one is values[sp - 1]. The frame stack grows down: fp is
    // the next free slot, frame[fp + 1] the latest entry, kFrameEmpty the value of fp when nothing
    // is on it and -1 when it is full.
    uint32_t sp = c->m_uValueCount;
    int32_t fp = c->m_iFrameTop;
    int32_t ip = c->m_iIp;
    constexpr uint32_t kValues = CExpVMContext::kOperandStackSize;
    constexpr uint32_t kFrames = static_cast<uint32_t>(CExpVMContext::kFrameStackSize);
    constexpr uint8_t kVariable = VK_TYPED | VK_ADDRESS;

    // The registers stay in locals; they are written back whenever anything
    // outside the loop may look at them, and when the run ends.
#define VM_LEAVE(result)         \
    do                           \
    {                            \
        c->m_uValueCount = sp;   \
        c->m_iFrameTop = fp;     \
        c->m_iIp = ip;           \
        return (result);         \
    } while (0)
    // One instruction through its handler, the registers taken back from the
    // context; a failed step, or one that leaves the code, ends the run.
#define VM_STEP_GENERIC()                                                             \
    do                                                                                \
    {                                                                                 \
        int32_t next = ip;                                                            \
        const bool stepped = stepGeneric(next);                                       \
        ip = next;                                                                    \
        sp = c->m_uValueCount;                                                        \
        fp = c->m_iFrameTop;                                                          \
        if (!stepped || static_cast<uint32_t>(ip) > static_cast<uint32_t>(count))     \
            VM_LEAVE(false);                                                          \
    } while (0)
    // The unsigned comparison refuses a negative position along with one past the end. A position
    // equal to count is accepted: there is nothing left to run, and that is a normal end.
    if (static_cast<uint32_t>(ip) > static_cast<uint32_t>(count))
        VM_LEAVE(false);
    if (m_bHandlersOnly)
    {
        // Every instruction through its handler.
        while (ip < count)
        {
            VM_STEP_GENERIC();
        }
        // The step macro has already left for any position outside 0..count, so the loop can end
        // only with ip equal to count.
        VM_LEAVE(true);
    }

    // Labels as values, a GCC and Clang extension. The table and the operation numbers must follow
    // the same list in the same order, which is why the table is generated from
    // SCRIPT_LOWERED_OPERATIONS rather than written out.
    static const void* const kLabels[] = {
#define SCRIPT_LOWERED_LABEL(name) &&L_##name,
        SCRIPT_LOWERED_OPERATIONS(SCRIPT_LOWERED_LABEL)
#undef SCRIPT_LOWERED_LABEL
    };
    static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == kLoweredOperationCount, "one label per operation");
// Each operation carries the address of its own case, so dispatch is one indirect jump with no
// range test or table lookup. An operation written during the run must have m_pCase set before it
// is reached.
#define VM_DISPATCH() goto* o->m_pCase
    CExpLoweredUnit& lowered = m_lowered.get(c->m_pUnit, code, count, kLabels);
    // Read once and used to the end of the run, also after specialise and specialiseFrom, so those
    // have to rewrite operations in place and not move the array.
    SExpOp* const ops = lowered.ops();
    // Left uninitialised: an operation may read a register only after an earlier one on the same
    // path has written it.
    uint64_t r[kLoweredRegisters];
    // The operation being run. The label deopt works out the failing position from it, so it has
    // to be set before each dispatch and must not move ahead of a check.
    const SExpOp* o = nullptr;

#define VM_NEXT()          \
    do                     \
    {                      \
        ++o;               \
        VM_DISPATCH();     \
    } while (0)
// pc may itself read through o, as in VM_GOTO(o->m_iX): the right-hand side is evaluated before o
// is assigned.
#define VM_GOTO(pc)        \
    do                     \
    {                      \
        o = ops + (pc);    \
        VM_DISPATCH();     \
    } while (0)
// Applies the stack movement the operation stands for. It must follow the last check that can go
// to deopt, because deopt hands sp and fp to the handlers as they are and those then repeat the
// instructions that move them.
#define VM_COMMIT()        \
    do                     \
    {                      \
        sp += o->m_iSp;    \
        fp += o->m_iFp;    \
    } while (0)
// The frame entry at fp + offset, or the resume point.
#define VM_FRAME(name, offset)                                     \
    const uint32_t name##Index = static_cast<uint32_t>(fp + (offset)); \
    if (name##Index >= kFrames)                                    \
        goto deopt;                                                \
    const ScriptValue& name = frame[name##Index]
// A variable of the operation's type.
#define VM_GUARD_VARIABLE(entry)                                                                                        \
    if ((entry).m_uKind != kVariable || (entry).m_pType != reinterpret_cast<const CCBaseType*>(o->m_uK) || !(entry).m_uPayload) \
    goto deopt
// The operand at sp + offset (below sp), or the resume point.
#define VM_OPERAND(name, offset)                            \
    const uint32_t name##Index = sp + static_cast<uint32_t>(offset); \
    if (name##Index >= sp)                                  \
        goto deopt;                                         \
    const ScriptValue& name = values[name##Index]
// Makes two operations: one with b in a register, and one with the suffix K with b as the constant
// in the operation. The arithmetic is unsigned, so overflow wraps instead of being undefined. Both
// operands are copied before the result is written, so d may name the same register as a or b.
#define VM_INT_RR(label, expression)                  \
    L_##label:                                        \
    {                                                 \
        const uint64_t a = r[o->m_uA], b = r[o->m_uB]; \
        r[o->m_uD] = (expression);                    \
        VM_NEXT();                                    \
    }                                                 \
    L_##label##K:                                     \
    {                                                 \
        const uint64_t a = r[o->m_uA], b = o->m_uK;   \
        r[o->m_uD] = (expression);                    \
        VM_NEXT();                                    \
    }
// The register and constant forms for reals, computed in T. Nothing is checked: under IEEE
// arithmetic a division by zero gives an infinity or a NaN and the block goes on.
#define VM_REAL_RR(label, T, expression)                            \
    L_##label:                                                      \
    {                                                               \
        const T a = real<T>(r[o->m_uA]);                            \
        const T b = real<T>(r[o->m_uB]);                            \
        r[o->m_uD] = bitsOf(static_cast<T>(expression));            \
        VM_NEXT();                                                  \
    }                                                               \
    L_##label##K:                                                   \
    {                                                               \
        const T a = real<T>(r[o->m_uA]);                            \
        const T b = real<T>(o->m_uK);                               \
        r[o->m_uD] = bitsOf(static_cast<T>(expression));            \
        VM_NEXT();                                                  \
    }
// A comparison fused with its branch, on signed 64-bit values. x is the operation to go to when
// the test holds and z the one when it does not; the stack movement is the same both ways.
#define VM_BRANCH_I(label, test)                       \
    L_BR_##label##_I:                                  \
    {                                                  \
        const int64_t a = static_cast<int64_t>(r[o->m_uA]); \
        const int64_t b = static_cast<int64_t>(r[o->m_uB]); \
        VM_COMMIT();                                   \
        VM_GOTO((test) ? o->m_iX : o->m_iZ);          \
    }                                                  \
    L_BR_##label##_IK:                                 \
    {                                                  \
        const int64_t a = static_cast<int64_t>(r[o->m_uA]); \
        const int64_t b = static_cast<int64_t>(o->m_uK); \
        VM_COMMIT();                                   \
        VM_GOTO((test) ? o->m_iX : o->m_iZ);          \
    }
// The variable at frame entry fp + x: its address into a, its value as load
// reads it into d.
#define VM_LOAD_VARIABLE(label, load)      \
    L_##label:                             \
    {                                      \
        VM_FRAME(e, o->m_iX);              \
        VM_GUARD_VARIABLE(e);              \
        r[o->m_uA] = e.m_uPayload;         \
        r[o->m_uD] = load(e.m_uPayload);   \
        VM_NEXT();                         \
    }
// A plain value of the kind into d, from the entry that entry names (a
// frame entry or an operand) at x.
#define VM_LOAD_PLAIN(label, entry, kind)  \
    L_##label:                             \
    {                                      \
        entry(e, o->m_iX);                 \
        if (e.m_uKind != (kind))           \
            goto deopt;                    \
        r[o->m_uD] = e.m_uPayload;         \
        VM_NEXT();                         \
    }
// The address a variable entry holds into d.
#define VM_ADDRESS(label, entry)           \
    L_##label:                             \
    {                                      \
        entry(e, o->m_iX);                 \
        VM_GUARD_VARIABLE(e);              \
        r[o->m_uD] = e.m_uPayload;         \
        VM_NEXT();                         \
    }
// b into the variable at frame entry fp + x, its address into a.
#define VM_STORE_VARIABLE(label, store)    \
    L_##label:                             \
    {                                      \
        VM_FRAME(e, o->m_iX);              \
        VM_GUARD_VARIABLE(e);              \
        r[o->m_uA] = e.m_uPayload;         \
        store(e.m_uPayload, r[o->m_uB]);   \
        VM_COMMIT();                       \
        VM_NEXT();                         \
    }
// The value at a + x stepped: stepped is the new value, computed from the
// address.
#define VM_INCREMENT(label, store, stepped)                          \
    L_##label:                                                       \
    {                                                                \
        const uint64_t address = r[o->m_uA] + widen(o->m_iX);        \
        store(address, (stepped));                                   \
        VM_COMMIT();                                                 \
        VM_NEXT();                                                   \
    }
// A value into entry `at` of slots (limit entries).
#define VM_SET_ENTRY(label, slots, limit, at, payload, kind, type) \
    L_##label:                                                   \
    {                                                            \
        const uint32_t index = (at);                             \
        if (index >= (limit))                                    \
            goto deopt;                                          \
        setValue(slots[index], (payload), (kind), (type));       \
        VM_NEXT();                                               \
    }
// Into the frame entry at fp + x, and into the operand at sp + x.
#define VM_PUSH(label, payload, kind, type) \
    VM_SET_ENTRY(label, frame, kFrames, static_cast<uint32_t>(fp + o->m_iX), payload, kind, type)
// Writes a value held in a register or constant to its place on the operand stack without moving
// sp; a later commit takes it in. With sp at 3 and x at 1 the value goes to values[4].
#define VM_MATERIALISE(label, payload, kind, type) \
    VM_SET_ENTRY(label, values, kValues, sp + static_cast<uint32_t>(o->m_iX), payload, kind, type)

    {
        // A negative answer means no operation can be entered at this instruction, so the handlers
        // run until one can. The braces end the local's scope, as C++ does not allow a goto past
        // an initialised variable into its scope; the cases below use braces for the same reason.
        const int32_t entry = lowered.pcAt(ip);
        if (entry < 0)
            goto generic;
        VM_GOTO(entry);
    }

    // ---------------------------------------------------------- control
L_END:
    ip = count;
    // Leaves the context's current instruction and location as a run through the handlers would. A
    // negative x means there is no instruction to name, and both stay as they were.
    if (o->m_iX >= 0)
    {
        c->m_pCurrent = &code[o->m_iX];
        c->m_iLocation = code[o->m_iX].m_iLocation;
    }
    VM_LEAVE(true);
L_SPECIALISE:
{
    // The registers go back first, because specialise is given the context as well as sp and fp
    // and must find them in agreement.
    c->m_uValueCount = sp;
    c->m_iFrameTop = fp;
    const int32_t b = o->m_iX;
    lowered.specialise(b, SExpMachineView{c, sp, fp});
    // The block's position is read after the call, so it is the one specialise has left there.
    VM_GOTO(lowered.blocks()[static_cast<size_t>(b)].m_iPc);
}
L_GENERIC:
{
    // Through instruction y - 1, then on to the next operation; anywhere
    // else the handlers go on to the next block.
    const int32_t from = o->m_iX;
    // y is where the next operation in the array continues. When it does not lie after x, there is
    // no such operation, and the loop at generic takes over.
    const int32_t to = o->m_iY;
    ip = from;
    if (to <= from)
        goto generic;
    c->m_uValueCount = sp;
    c->m_iFrameTop = fp;
    // With x at 10 and y at 13, instructions 10, 11 and 12 are stepped and the loop ends at 13. A
    // jump to 13 or beyond, or back to 10 or earlier, ends it too, and the tests below sort out
    // which it was.
    do
    {
        VM_STEP_GENERIC();
    } while (ip > from && ip < to);
    // Only an arrival at exactly y may fall through to the next operation, as that one was built
    // for the state at y.
    if (ip == to)
        VM_NEXT();
    if (lowered.pcAt(ip) >= 0)
        VM_GOTO(lowered.pcAt(ip));
    goto generic;
}
L_RESUME:
{
    c->m_uValueCount = sp;
    c->m_iFrameTop = fp;
    // The operation's own position, which tells specialiseFrom where in the array to put what it
    // lowers.
    const int32_t pc = static_cast<int32_t>(o - ops);
    lowered.specialiseFrom(pc, o->m_iX, SExpMachineView{c, sp, fp});
    // specialiseFrom replaces the operation that o points to. If it is still a resume operation,
    // dispatching it again would come straight back here without progress.
    if (o->m_uOp == LO_RESUME)
    {
        // Nothing could be lowered there: the handlers take it.
        ip = o->m_iX;
        goto generic;
    }
    // Dispatches the same position again, not the next one, since a new operation now stands
    // there.
    VM_DISPATCH();
}
// Operations within a block reach the stacks by offsets from an sp and fp that have not moved yet.
// The commit brings both up to date before the target applies offsets of its own.
L_JUMP:
    VM_COMMIT();
    VM_GOTO(o->m_iX);
L_SYNC:
    VM_COMMIT();
    VM_GOTO(o->m_iX);

    // ------------------------------------------------------------ loads
L_LDK:
    r[o->m_uD] = o->m_uK;
    VM_NEXT();
    VM_LOAD_VARIABLE(LFV_I, loadInt)
    VM_LOAD_VARIABLE(LFV_D, load64)
    VM_LOAD_VARIABLE(LFV_F, load32Bits)
    VM_LOAD_PLAIN(LFP_I, VM_FRAME, VK_INT)
    VM_LOAD_PLAIN(LFP_D, VM_FRAME, VK_DOUBLE)
    VM_LOAD_PLAIN(LFP_F, VM_FRAME, VK_FLOAT)
    VM_LOAD_PLAIN(LSP_I, VM_OPERAND, VK_INT)
    VM_LOAD_PLAIN(LSP_D, VM_OPERAND, VK_DOUBLE)
    VM_LOAD_PLAIN(LSP_F, VM_OPERAND, VK_FLOAT)
    VM_ADDRESS(ADDR_F, VM_FRAME)
L_ADDR_G:
{
    // The static is looked up afresh each time and its record checked for presence and type, so
    // nothing depends on where an earlier run found it.
    const CExeInst* instance = c->m_pInstance;
    if (!instance)
        goto deopt;
    const auto& statics = instance->getStatics();
    // The unsigned comparison also refuses a negative index.
    if (static_cast<uint32_t>(o->m_iX) >= statics.size())
        goto deopt;
    const ScriptValue* record = statics[static_cast<size_t>(o->m_iX)].m_pValue;
    if (!record)
        goto deopt;
    VM_GUARD_VARIABLE(*record);
    r[o->m_uD] = record->m_uPayload;
    VM_NEXT();
}
    VM_ADDRESS(ADDR_S, VM_OPERAND)
L_GEN:
    // k is the generation of the structure layouts that the operations after this one rely on.
    // Once the count has moved on, member offsets may no longer hold, and the handlers look them
    // up instead.
    if (CCStruct::layoutGeneration() != o->m_uK)
        goto deopt;
    VM_NEXT();
L_ELEM:
{
    // The index is the low 32 bits of the register, taken as signed.
    const int32_t index = static_cast<int32_t>(static_cast<uint32_t>(r[o->m_uB]));
    // A positive x is the number of elements. As unsigned, an index of -1 becomes 4294967295, so
    // one comparison covers both ends of the range.
    if (o->m_iX > 0 && static_cast<uint32_t>(index) >= static_cast<uint32_t>(o->m_iX))
        goto deopt;
    // y is the element size in bytes: index 3 with size 8 adds 24. The product is formed in 64
    // bits, so index 1000000000 with size 8 does not overflow.
    r[o->m_uD] = r[o->m_uA] + static_cast<uint64_t>(static_cast<int64_t>(index) * o->m_iY);
    VM_NEXT();
}
L_OFFS:
    r[o->m_uD] = r[o->m_uA] + widen(o->m_iX);
    VM_NEXT();
// Loads through an address already in a register, x bytes further on, and skips the frame lookup
// and type check that the LFV loads make.
L_LDA_I:
    r[o->m_uD] = loadInt(r[o->m_uA] + widen(o->m_iX));
    VM_NEXT();
L_LDA_D:
    r[o->m_uD] = load64(r[o->m_uA] + widen(o->m_iX));
    VM_NEXT();
L_LDA_F:
    r[o->m_uD] = load32Bits(r[o->m_uA] + widen(o->m_iX));
    VM_NEXT();

    // ------------------------------------------------------ conversions
L_I2D:
    // The register is read as a signed 64-bit value. Above 2^53 the result rounds:
    // 9007199254740993 becomes 9007199254740992.
    r[o->m_uD] = bitsOf(static_cast<double>(static_cast<int64_t>(r[o->m_uA])));
    VM_NEXT();
L_I2F:
    // Converted straight from the integer and not by way of a double, which would round twice and
    // can end on a different float.
    r[o->m_uD] = bitsOf(static_cast<float>(static_cast<int64_t>(r[o->m_uA])));
    VM_NEXT();
L_F2D:
    r[o->m_uD] = bitsOf(static_cast<double>(flt(r[o->m_uA])));
    VM_NEXT();
L_D2F:
    r[o->m_uD] = bitsOf(static_cast<float>(dbl(r[o->m_uA])));
    VM_NEXT();
L_D2I:
    // The result is a 32-bit int sign-extended into the register, the same form loadInt produces.
    r[o->m_uD] = widen(truncateToInt32(dbl(r[o->m_uA])));
    VM_NEXT();
L_F2I:
    r[o->m_uD] = widen(truncateToInt32(flt(r[o->m_uA])));
    VM_NEXT();

    // -------------------------------------------------------------- ints
    VM_INT_RR(ADD_I, a + b)
    VM_INT_RR(SUB_I, a - b)
    VM_INT_RR(MUL_I, a * b)
    VM_INT_RR(AND_I, a & b)
    VM_INT_RR(OR_I, a | b)
    VM_INT_RR(XOR_I, a ^ b)
    VM_INT_RR(SHL_I, a << (b & 63))
    VM_INT_RR(SHR_I, static_cast<uint64_t>(static_cast<int64_t>(a) >> (b & 63)))
    VM_INT_RR(EQ_I, a == b)
    VM_INT_RR(NE_I, a != b)
    VM_INT_RR(LT_I, static_cast<int64_t>(a) < static_cast<int64_t>(b))
    VM_INT_RR(GT_I, static_cast<int64_t>(a) > static_cast<int64_t>(b))
    VM_INT_RR(LE_I, static_cast<int64_t>(a) <= static_cast<int64_t>(b))
    VM_INT_RR(GE_I, static_cast<int64_t>(a) >= static_cast<int64_t>(b))
L_LOR_I:
    // Both operands are already in registers, so the short circuit has no visible effect; the
    // result is exactly 0 or 1.
    r[o->m_uD] = r[o->m_uA] != 0 || r[o->m_uB] != 0;
    VM_NEXT();
L_LAND_I:
    r[o->m_uD] = r[o->m_uA] != 0 && r[o->m_uB] != 0;
    VM_NEXT();
L_DIV_I:
L_DIV_IK:
L_MOD_I:
L_MOD_IK:
{
    // Refused as the handler refuses them: x / 0 and INT64_MIN / -1.
    const bool constant = o->m_uOp == LO_DIV_IK || o->m_uOp == LO_MOD_IK;
    // The four operations share one body. Division truncates toward zero and the remainder takes
    // the sign of the dividend: for -7 and 2 the results are -3 and -1.
    const int64_t a = static_cast<int64_t>(r[o->m_uA]);
    const int64_t b = static_cast<int64_t>(constant ? o->m_uK : r[o->m_uB]);
    if (b == 0 || (a == std::numeric_limits<int64_t>::min() && b == -1))
        goto deopt;
    r[o->m_uD] = static_cast<uint64_t>(o->m_uOp == LO_DIV_I || o->m_uOp == LO_DIV_IK ? a / b : a % b);
    VM_NEXT();
}
L_NEG_I:
    // Unsigned subtraction, so the most negative value wraps to itself instead of overflowing.
    r[o->m_uD] = 0 - r[o->m_uA];
    VM_NEXT();
L_NOT_I:
    r[o->m_uD] = r[o->m_uA] == 0 ? 1 : 0;
    VM_NEXT();
L_BNOT_I:
    r[o->m_uD] = ~r[o->m_uA];
    VM_NEXT();

    // ----------------------------------------------------------- reals
    VM_REAL_RR(ADD_D, double, a + b)
    VM_REAL_RR(SUB_D, double, a - b)
    VM_REAL_RR(MUL_D, double, a * b)
    VM_REAL_RR(DIV_D, double, a / b)
    VM_REAL_RR(ADD_F, float, a + b)
    VM_REAL_RR(SUB_F, float, a - b)
    VM_REAL_RR(MUL_F, float, a * b)
    VM_REAL_RR(DIV_F, float, a / b)
L_CMP_D:
    // x is the opcode. realOperation takes its operands by value, so d may be the same register as
    // a or b although it is passed by reference.
    if (!realOperation<double>(o->m_iX, r[o->m_uA], r[o->m_uB], r[o->m_uD]))
        goto deopt;
    VM_NEXT();
L_CMP_F:
    if (!realOperation<float>(o->m_iX, r[o->m_uA], r[o->m_uB], r[o->m_uD]))
        goto deopt;
    VM_NEXT();
L_NEG_D:
    // Flips the sign bit alone, so 0.0 becomes -0.0; computing 0 - x would give 0.0.
    r[o->m_uD] = r[o->m_uA] ^ 0x8000000000000000ull;
    VM_NEXT();
L_NEG_F:
    // A float's sign is bit 31 of the register, and the upper half stays zero as the other float
    // operations expect.
    r[o->m_uD] = r[o->m_uA] ^ 0x80000000ull;
    VM_NEXT();
L_NOT_D:
{
    const double x = dbl(r[o->m_uA]);
    // A NaN counts as zero, so its negation is 1, just as for 0.0 and -0.0.
    r[o->m_uD] = (x == 0.0 || std::isnan(x)) ? 1 : 0;
    VM_NEXT();
}
L_NOT_F:
{
    const float x = flt(r[o->m_uA]);
    r[o->m_uD] = (x == 0.0f || std::isnan(x)) ? 1 : 0;
    VM_NEXT();
}

    // ----------------------------------------------- stores and steps
    VM_STORE_VARIABLE(SFV_I, store32)
    VM_STORE_VARIABLE(SFV_D, store64)
    VM_STORE_VARIABLE(SFV_F, store32)
L_STA_I:
L_STA_F:
    // One store serves both kinds, as an int and a float each keep their bits in the low half of
    // the register.
    store32(r[o->m_uA] + widen(o->m_iX), r[o->m_uB]);
    VM_COMMIT();
    VM_NEXT();
L_STA_D:
    store64(r[o->m_uA] + widen(o->m_iX), r[o->m_uB]);
    VM_COMMIT();
    VM_NEXT();
L_IFV_I:
{
    VM_FRAME(e, o->m_iX);
    VM_GUARD_VARIABLE(e);
    // The address is left in a, so later operations of the block can use the variable without
    // another frame lookup and check.
    r[o->m_uA] = e.m_uPayload;
    // Only the low 32 bits of the sum are stored, so it wraps like a 32-bit int: 2147483647
    // stepped by 1 becomes -2147483648. A step of -1 widens to 2^64 - 1 and subtracts 1 in those
    // bits.
    store32(e.m_uPayload, load32Bits(e.m_uPayload) + static_cast<uint64_t>(o->m_iY));
    VM_COMMIT();
    VM_NEXT();
}
    // The macro's local named address is what the last argument refers to. Unlike L_IFV_I this
    // starts from an address in a register; the real forms convert the step y to their own type
    // first.
    VM_INCREMENT(INC_I, store32, load32Bits(address) + static_cast<uint64_t>(o->m_iY))
    VM_INCREMENT(INC_D, store64, bitsOf(dbl(load64(address)) + static_cast<double>(o->m_iY)))
    VM_INCREMENT(INC_F, store32, bitsOf(flt(load32Bits(address)) + static_cast<float>(o->m_iY)))
L_DECL_I:
L_DECL_F:
L_DECL_D:
{
    // The local gets its storage as its declaration gives it.
    const int32_t top = fp + o->m_iFp;
    const int32_t size = o->m_uOp == LO_DECL_D ? 8 : 4;
    // top is the slot about to be written, so 0 is still usable. The storage test is strict: a
    // 4-byte local is refused when exactly 4 bytes are left and goes to its handler.
    if (top < 0 || size >= CExpVMContext::kTempAreaSize - c->m_iTempUsed)
        goto deopt;
    VM_COMMIT();
    uint8_t* data = &c->m_aTemp[static_cast<size_t>(c->m_iTempUsed)];
    c->m_iTempUsed += size;
    // This push moves fp down by one more than the commit above did, so the operation's m_iFp
    // covers just what came before the declaration.
    setValue(frame[fp--], reinterpret_cast<uintptr_t>(data), kVariable, reinterpret_cast<CCBaseType*>(o->m_uK));
    r[o->m_uA] = reinterpret_cast<uintptr_t>(data);
    // d: the value as the new local holds it.
    const uint64_t value = r[o->m_uB];
    if (size == 8)
    {
        store64(reinterpret_cast<uintptr_t>(data), value);
        r[o->m_uD] = value;
    }
    else
    {
        store32(reinterpret_cast<uintptr_t>(data), value);
        // Matches what loading the local would give. An int value of 4294967296 + 5 was cut to 5
        // in storage, so the register must hold 5 as well.
        r[o->m_uD] = o->m_uOp == LO_DECL_I ? widen(static_cast<int32_t>(static_cast<uint32_t>(value))) : static_cast<uint32_t>(value);
    }
    VM_NEXT();
}

    // ---------------------------------------- pushes and operand values
    VM_PUSH(PUSH_I, r[o->m_uB], VK_INT, nullptr)
    VM_PUSH(PUSH_D, r[o->m_uB], VK_DOUBLE, nullptr)
    VM_PUSH(PUSH_F, r[o->m_uB], VK_FLOAT, nullptr)
    VM_PUSH(PUSH_C, o->m_uK, static_cast<uint8_t>(o->m_iY), o->m_iZ >= 0 ? lowered.type(o->m_iZ) : nullptr)
    VM_PUSH(PUSH_K, o->m_uK, static_cast<uint8_t>(o->m_iY), nullptr)
    VM_PUSH(PUSH_P, r[o->m_uA], VK_TYPED, reinterpret_cast<CCBaseType*>(o->m_uK))
    VM_MATERIALISE(MAT_I, r[o->m_uB], VK_INT, nullptr)
    VM_MATERIALISE(MAT_D, r[o->m_uB], VK_DOUBLE, nullptr)
    VM_MATERIALISE(MAT_F, r[o->m_uB], VK_FLOAT, nullptr)
    VM_MATERIALISE(MAT_C, o->m_uK, static_cast<uint8_t>(o->m_iY), o->m_iZ >= 0 ? lowered.type(o->m_iZ) : nullptr)
    VM_MATERIALISE(MAT_K, o->m_uK, static_cast<uint8_t>(o->m_iY), nullptr)
    VM_MATERIALISE(MAT_L, r[o->m_uA], kVariable, reinterpret_cast<CCBaseType*>(o->m_uK))
L_MAT_FR:
{
    // Copies the whole frame entry, kind and type included, so it can move a value whose kind the
    // operation does not name.
    const uint32_t at = sp + static_cast<uint32_t>(o->m_iX);
    VM_FRAME(e, o->m_iY);
    if (at >= kValues)
        goto deopt;
    values[at] = e;
    VM_NEXT();
}
L_CHK_FR:
{
    // Nothing is loaded: the range test inside VM_FRAME is the purpose. It goes to the resume
    // point when the entry at fp + x lies outside the frame stack.
    VM_FRAME(e, o->m_iX);
    (void)e;
    VM_NEXT();
}
L_CHK_FP:
{
    // The frame top after a movement of x may be anything from -1, a full stack, to kFrameEmpty,
    // an empty one.
    const int32_t top = fp + o->m_iX;
    if (top < -1 || top > CExpVMContext::kFrameEmpty)
        goto deopt;
    VM_NEXT();
}
L_CHK_SP:
{
    // x is negative for an operand that exists: with sp at 2, -1 names index 1. With sp at 0 the
    // same sum wraps to 4294967295 and is refused.
    VM_OPERAND(e, o->m_iX);
    (void)e;
    VM_NEXT();
}

    // ----------------------------------------------------------- scopes
L_SP_STORE:
{
    // At full depth the handler saves nothing; it decides.
    const int32_t depth = c->m_iScopeDepth;
    if (depth >= CExpVMContext::kScopeRecordCount)
        goto deopt;
    VM_COMMIT();
    // Opened after the commit, so the scope starts from the frame top that the preceding
    // instructions leave.
    c->openScope(fp, static_cast<uint8_t>(o->m_uB));
    VM_NEXT();
}
// The level, then each argument (at frame top + 2 + i once the level's
// return word is below: a declaration moves the top by one and the next
// argument's offset by two) declared as its declaration would declare it.
// k: each argument's kind byte; z: the storage they take. ENTER1 to ENTER4
// take that many arguments, ENTER x.
#define VM_ENTER(label, count, ...)                                                                                    \
    label:                                                                                                             \
    {                                                                                                                  \
        const int32_t depth = c->m_iScopeDepth;                                                                        \
        const int32_t top = fp + o->m_iFp;                                                                             \
        if (depth >= CExpVMContext::kScopeRecordCount || top < (count) - 1 || top + 1 + (count) > CExpVMContext::kFrameEmpty || \
            c->m_iTempUsed + o->m_iZ >= CExpVMContext::kTempAreaSize ||                                                 \
            !argumentsOfKinds(&frame[top + 2], o->m_uK, __VA_ARGS__))                                                  \
            goto deopt;                                                                                                \
        VM_COMMIT();                                                                                                   \
        c->openScope(fp, 1);                                                                                           \
        uint8_t* const data = &c->m_aTemp[static_cast<size_t>(c->m_iTempUsed)];                                       \
        c->m_iTempUsed += o->m_iZ;                                                                                     \
        declareArguments(&frame[fp], data, o->m_uK, &r[o->m_uD], &r[o->m_uA], __VA_ARGS__);                            \
        fp -= (count);                                                                                                 \
        VM_NEXT();                                                                                                     \
    }
    // For one to four arguments the count is part of the type and the checks and declarations
    // expand in place; L_ENTER passes x and goes through the switches. With fp at 100 and an int
    // and a double, the arguments are in slots 102 and 103, z is 12, the locals take slots 100 and
    // 99, and fp ends at 98. Values go to registers d and d + 1, addresses to a and a + 1.
    VM_ENTER(L_ENTER1, 1, std::make_integer_sequence<int32_t, 1>())
    VM_ENTER(L_ENTER2, 2, std::make_integer_sequence<int32_t, 2>())
    VM_ENTER(L_ENTER3, 3, std::make_integer_sequence<int32_t, 3>())
    VM_ENTER(L_ENTER4, 4, std::make_integer_sequence<int32_t, 4>())
    VM_ENTER(L_ENTER, o->m_iX, o->m_iX)
#undef VM_ENTER
L_SP_RESTORE:
{
    const int32_t depth = c->m_iScopeDepth;
    const int32_t scopes = o->m_iX;
    // At least one scope must remain, because m_pScope is pointed at the record below the closed
    // ones.
    if (depth <= scopes)
        goto deopt;
    // The outermost of the scopes being closed: with depth 5 and two scopes it is record 3, the
    // depth becomes 3, and record 2 is the current one. Restoring from it undoes the inner scope
    // as well.
    const SExpScopeRecord& record = c->m_aScopes[static_cast<size_t>(depth - scopes)];
    // y gives the frame top that the lowered code counts on after the restore. If the record says
    // otherwise, the offsets of the following operations would name the wrong entries, so the
    // handlers take over.
    if (record.m_iFrameTop != fp + o->m_iFp + o->m_iY)
        goto deopt;
    sp += o->m_iSp;
    // fp comes from the record, which already accounts for the pending frame movement; only sp
    // needs its delta.
    fp = record.m_iFrameTop;
    c->m_iTempUsed = record.m_iTempUsed;
    c->setThisIndex(record.m_iThisIndex);
    c->m_iScopeDepth = depth - scopes;
    c->m_pScope = &c->m_aScopes[static_cast<size_t>(depth - scopes - 1)];
    VM_NEXT();
}

    // --------------------------------------------------------- branches
L_BRZ:
    // The commit touches sp and fp but no register, so the tested value is still there to choose
    // between x, the jump, and z, the way on.
    VM_COMMIT();
    VM_GOTO(r[o->m_uA] == 0 ? o->m_iX : o->m_iZ);
L_BRNZ:
    VM_COMMIT();
    VM_GOTO(r[o->m_uA] != 0 ? o->m_iX : o->m_iZ);
    VM_BRANCH_I(LT, a < b)
    VM_BRANCH_I(GE, a >= b)
    VM_BRANCH_I(GT, a > b)
    VM_BRANCH_I(LE, a <= b)
    VM_BRANCH_I(EQ, a == b)
    VM_BRANCH_I(NE, a != b)
L_BR_CMP_D:
L_BR_CMP_F:
{
    uint64_t truth = 0;
    const bool computed = o->m_uOp == LO_BR_CMP_D ? realOperation<double>(o->m_iY, r[o->m_uA], r[o->m_uB], truth)
                                                  : realOperation<float>(o->m_iY, r[o->m_uA], r[o->m_uB], truth);
    if (!computed)
        goto deopt;
    VM_COMMIT();
    // d is not a register here but the wanted outcome: non-zero jumps to x when the comparison
    // holds, zero when it does not.
    VM_GOTO((truth != 0) == (o->m_uD != 0) ? o->m_iX : o->m_iZ);
}
L_BRE:
{
    // The tested int stays: BRNZ_E leaves 1 when it jumps.
    const uint64_t v = r[o->m_uA];
    if (sp + static_cast<uint32_t>(o->m_iY) >= kValues)
        goto deopt;
    // y is counted from sp before the commit, so the slot has to be chosen first.
    ScriptValue& slot = values[sp + static_cast<uint32_t>(o->m_iY)];
    const bool jump = o->m_uB ? v != 0 : v == 0;
    // With b 1, a tested 7 jumps and leaves 1, and a tested 0 falls through and stays 0. With b 0
    // the value is left as it was either way.
    setValue(slot, o->m_uB && jump ? 1 : v, VK_INT, nullptr);
    VM_COMMIT();
    VM_GOTO(jump ? o->m_iX : o->m_iZ);
}
L_BRJ:
{
    // b 0: when 0 the value goes with the jump; b 1: when not 0.
    const uint64_t v = r[o->m_uA];
    if (sp + static_cast<uint32_t>(o->m_iY) >= kValues)
        goto deopt;
    // For b 0 this is true when v is 0, for b 1 when v is not 0.
    if ((v == 0) != (o->m_uB != 0))
    {
        VM_COMMIT();
        // The operation's delta counts the tested value as still on the stack, so the way that
        // gives it up drops one more. Its slot needs no write, since it ends up above the top.
        --sp;
        VM_GOTO(o->m_iX);
    }
    setValue(values[sp + static_cast<uint32_t>(o->m_iY)], v, VK_INT, nullptr);
    VM_COMMIT();
    VM_GOTO(o->m_iZ);
}
L_BRNEG:
{
    const uint64_t v = r[o->m_uA];
    if (sp + static_cast<uint32_t>(o->m_iY) >= kValues)
        goto deopt;
    setValue(values[sp + static_cast<uint32_t>(o->m_iY)], v, VK_INT, nullptr);
    VM_COMMIT();
    // The sign is that of the low 32 bits, while the slot keeps the whole register: 4294967295
    // counts as -1 and goes to x.
    VM_GOTO(static_cast<int32_t>(static_cast<uint32_t>(v)) < 0 ? o->m_iX : o->m_iZ);
}

L_SWITCH:
{
    // The value is gone on every way out of the dispatch.
    VM_COMMIT();
    const int64_t v = static_cast<int64_t>(r[o->m_uA]);
    const SExpSwitchTable& table = lowered.switchTable(o->m_iX);
    if (table.m_bDense)
    {
        // One unsigned comparison covers both ends. With a first value of 10 and three entries, 12
        // gives index 2, while 9 wraps to 2^64 - 1 and goes to z, the default.
        const uint64_t at = static_cast<uint64_t>(v) - static_cast<uint64_t>(table.m_iFirst);
        VM_GOTO(at < table.m_pcs.size() ? table.m_pcs[at] : o->m_iZ);
    }
    // The binary search needs m_values in ascending order, with m_targets holding the matching
    // position at the same index.
    const auto found = std::lower_bound(table.m_values.begin(), table.m_values.end(), v);
    VM_GOTO(found != table.m_values.end() && *found == v ? table.m_targets[static_cast<size_t>(found - table.m_values.begin())]
                                                         : o->m_iZ);
}

    // ------------------------------------------------ calls and returns
L_CALL:
{
    // The return word needs a free slot, and slot 0 is the last one.
    if (fp + o->m_iFp < 0)
        goto deopt;
    VM_COMMIT();
    // y is the index of the call instruction itself; L_RET adds 1 to resume after it. The low bits
    // below kIndexShift stay zero, so the word is not marked as a pointer call.
    setValue(frame[fp--], static_cast<uint64_t>(o->m_iY) << ExpReturnWord::kIndexShift, VK_INT, nullptr);
    VM_GOTO(o->m_iX);
}
L_RET:
{
    // The returned value's slot, the top once the pending values are in.
    const uint32_t height = sp + static_cast<uint32_t>(o->m_iSp);
    const uint32_t top = height - 1;
    // b 0 returns nothing and needs no slot. For the others a height of 0 would make top wrap
    // round, so it is refused before top is used.
    if (o->m_uB != 0 && (height == 0 || height > kValues))
        goto deopt;
    // b 1 to 3 mean an int, float or double held in register a; 4 means the value is already on
    // the operand stack and must be of one of those kinds.
    if (o->m_uB == 4 && (values[top].m_uKind < VK_INT || values[top].m_uKind > VK_DOUBLE))
        goto deopt;
    // The frame top with the function's own entries gone, just below the return word: from the
    // delta when no scope is closed here, otherwise from the scope record.
    int32_t restored = fp + o->m_iFp;
    const SExpScopeRecord* record = nullptr;
    const int32_t depth = c->m_iScopeDepth;
    if (o->m_iX >= 0)
    {
        if (depth <= o->m_iX)
            goto deopt;
        record = &c->m_aScopes[static_cast<size_t>(depth - o->m_iX)];
        restored = record->m_iFrameTop;
    }
    // A return word of a call within the code, or of the host's call; a
    // function-pointer call's return is the handler's.
    if (restored < -1 || restored >= CExpVMContext::kFrameEmpty)
        goto deopt;
    // The word is read in place, without moving fp, so a refusal below still finds the stack as
    // the handlers need it.
    const uint64_t word = frame[restored + 1].m_uPayload;
    const uint64_t caller = word >> ExpReturnWord::kIndexShift;
    if (caller >= static_cast<uint64_t>(count) || (word & ExpReturnWord::kPointerCall))
        goto deopt;
    static constexpr uint8_t kKinds[] = {VK_NULL, VK_INT, VK_FLOAT, VK_DOUBLE};
    // Written only now that every check has passed. For b 4 the value already stands in its slot.
    if (o->m_uB >= 1 && o->m_uB <= 3)
        setValue(values[top], r[o->m_uA], kKinds[o->m_uB], nullptr);
    sp += o->m_iSp;
    if (record)
    {
        c->m_iTempUsed = record->m_iTempUsed;
        c->setThisIndex(record->m_iThisIndex);
        c->m_iScopeDepth = depth - o->m_iX;
        c->m_pScope = &c->m_aScopes[static_cast<size_t>(depth - o->m_iX - 1)];
    }
    // Frees the return word's slot as well, which ends what L_CALL pushed.
    fp = restored + 1;
    const int32_t next = static_cast<int32_t>(caller) + 1;
    // A caller index of count - 1 leaves nothing to run after the return, so the run goes to an
    // end operation instead of looking up a position.
    if (next >= count)
        VM_GOTO(lowered.endAfter(o->m_iY));
    const int32_t pc = lowered.pcAt(next);
    if (pc < 0)
    {
        // The return is already complete, with sp and fp those of the caller, so the handlers
        // carry on at the next instruction and do not repeat the return.
        ip = next;
        goto generic;
    }
    VM_GOTO(pc);
}
L_CALLR:
L_METHOD:
{
    // The two operations differ in where the callee comes from. L_CALLR has the reference in k and
    // the argument count in x; L_METHOD has a member cache number in x, takes both from that
    // cache, and uses k for the type of the reference value.
    const bool method = o->m_uOp == LO_METHOD;
    SExpMemberSite* site = method ? &lowered.site(o->m_iX) : nullptr;
    const int32_t args = method ? site->m_iMethodArgs : o->m_iX;
    const int32_t top = fp + o->m_iFp;
    const uint32_t slot = sp + static_cast<uint32_t>(o->m_iSp) - 1; // the result, where the callee stood
    // The arguments must lie within the frame stack, from top + 1 to top + args. A method call
    // without a current this index is left to the handler.
    if (slot >= kValues || (args > 0 && top + args > CExpVMContext::kFrameEmpty) || (method && c->getThisIndex() < 0))
        goto deopt;
    VM_COMMIT();
    CExpReference* const reference = method ? site->m_pMethod : reinterpret_cast<CExpReference*>(o->m_uK);
    ScriptValue& result = values[slot];
    // The slot first holds the reference, the callee as an operand, and the call then gets the
    // same slot for its result. If the call fails, the error report still has a value to describe.
    setValue(result, reinterpret_cast<uintptr_t>(reference), VK_REF | VK_ADDRESS,
             method ? reinterpret_cast<CCBaseType*>(o->m_uK) : nullptr);
    SExpInstruction* const instruction = &code[o->m_iY];
    ScriptValue* const arguments = &frame[fp + 1];
// Makes the context look as it would with the call's handler running: both stacks, position,
// instruction and location. Clearing the fault flag lets the code after the call tell whether the
// callee reported its own failure.
#define VM_WRITE_BACK()                              \
    do                                               \
    {                                                \
        c->m_uValueCount = sp;                       \
        c->m_iFrameTop = fp;                         \
        c->m_iIp = o->m_iY;                          \
        c->m_pCurrent = instruction;                 \
        c->m_iLocation = instruction->m_iLocation;   \
        c->m_bFaultReported = false;                 \
    } while (0)
    bool called;
    if (method)
    {
        // A context-free call skips the stores and the reload. The others may look at the context
        // or move the stacks, so they need both.
        if (!site->m_bContextFree)
            VM_WRITE_BACK();
        void* const object = reinterpret_cast<void*>(static_cast<uintptr_t>(r[o->m_uA]));
        // A null object counts as a failed call and the callee is not entered. Without arguments
        // the pointer passed is null, not the address of an unrelated frame entry.
        called = object && site->m_pCall(reference, object, args ? arguments : nullptr, &result, c);
        if (!site->m_bContextFree)
        {
            sp = c->m_uValueCount;
            fp = c->m_iFrameTop;
        }
        else if (!called)
            VM_WRITE_BACK();
    }
    else
    {
        VM_WRITE_BACK();
        called = reference->invoke(args ? arguments : nullptr, args, &result, c);
        sp = c->m_uValueCount;
        fp = c->m_iFrameTop;
    }
    if (!called)
    {
        // A context-free call has been written back by now too, so the reports find the position
        // and location of this call. The general operator message is added only if no fault has
        // been reported by then.
        reportFailedCall(c, reference, arguments, args);
        if (!c->m_bFaultReported)
            reportUnsupportedOperator(c, &result, nullptr, instruction->m_pDesc);
        // Read back from the context, as the reports may have changed it; VM_LEAVE would otherwise
        // overwrite it with the older locals.
        ip = c->m_iIp;
        sp = c->m_uValueCount;
        fp = c->m_iFrameTop;
        VM_LEAVE(false);
    }
    // How many operands go away after the call, for instance a result nobody uses.
    const uint32_t drop = o->m_uB;
    if (drop > sp)
    {
        ip = o->m_iY;
        VM_LEAVE(false); // malformed code: nothing to drop
    }
    sp -= drop;
    if (o->m_uD)
    {
        // The frame adjustment after the call; outside the frame stack its
        // handler reports it.
        const int32_t adjusted = fp + args;
        if (adjusted < -1 || adjusted > CExpVMContext::kFrameEmpty)
        {
            // The call itself is done, so the handler starts at the adjustment that follows it;
            // going to deopt would make the call a second time.
            ip = o->m_iY + 1;
            goto generic;
        }
        fp = adjusted;
    }
    VM_GOTO(o->m_iZ);
}

deopt:
{
    // Back to the last resume point, the handlers from there.
    const int32_t pc = static_cast<int32_t>(o - ops);
    // The resume point must lie after every effect the block has already made, since the handlers
    // run again whatever comes after it.
    ip = lowered.resumeAt(pc);
    // Tells the lowered form which block did not hold, so the failure is recorded against that
    // block.
    lowered.failed(lowered.blockAt(pc));
}
generic:
{
    c->m_uValueCount = sp;
    c->m_iFrameTop = fp;
    // At least one instruction is stepped before pcAt is asked. The resume point may be a block's
    // own start, and entering it again at once would meet the same failed check without any
    // progress.
    do
    {
        VM_STEP_GENERIC();
    } while (lowered.pcAt(ip) < 0);
    VM_GOTO(lowered.pcAt(ip));
}
#undef VM_LEAVE
#undef VM_WRITE_BACK
#undef VM_DISPATCH
#undef VM_NEXT
#undef VM_GOTO
#undef VM_COMMIT
#undef VM_FRAME
#undef VM_GUARD_VARIABLE
#undef VM_OPERAND
#undef VM_INT_RR
#undef VM_REAL_RR
#undef VM_BRANCH_I
#undef VM_STEP_GENERIC
#undef VM_LOAD_VARIABLE
#undef VM_LOAD_PLAIN
#undef VM_ADDRESS
#undef VM_STORE_VARIABLE
#undef VM_INCREMENT
#undef VM_SET_ENTRY
#undef VM_PUSH
#undef VM_MATERIALISE
}
