// Handlers of the instructions that take operand-stack values (opcodes 28
// to 77), by value kind: argument pushing, branches, member and element
// access, calls, casts, arithmetic, comparison, logic and assignment.
//
// Integer arithmetic works on the whole 64-bit payload and wraps; nothing
// is narrowed before a value is stored into a typed variable. A binary
// handler receives left in second and right in top and leaves its result
// in second. Handlers also used for constant folding receive no context and
// must not touch one.
#include "script/CodeUnit.h"
#include "script/Converters.h"
#include "script/ExeInst.h"
#include "script/Reference.h"
#include "script/TypesTypedef.h"
#include "script/VM.h"
#include "script/VMContext.h"
#include "script/VMHandlers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace ExpOperand;

using Table = std::array<VMHandler, kHandlerTableSize>;

inline uint64_t operandOf(CExpVMContext* c) { return c && c->m_pCurrent ? c->m_pCurrent->m_uOperand : 0; }
inline int64_t asSigned(const ScriptValue& v) { return static_cast<int64_t>(v.m_uPayload); }

inline void setInt(ScriptValue& v, int64_t x)
{
    v.m_uPayload = static_cast<uint64_t>(x);
    v.m_uKind = VK_INT;
}

inline bool isArrayType(const CCBaseType* type)
{
    return type && type->getTypeCode() == TC_TYPEDEF && static_cast<const CCTypedef*>(type)->isArray();
}
inline bool isTypedef(const CCBaseType* type) { return type && type->getTypeCode() == TC_TYPEDEF; }

inline bool fetch(CExpVMContext* c, ScriptValue& v) { return fetchOperandValue(c, v); }

// A fault the loop must not also report as an unsupported operator.
bool fault(CExpVMContext* c, int code)
{
    if (c)
    {
        c->reportError(code);
        c->m_bFaultReported = true;
    }
    return false;
}

template <class T> T realOf(const ScriptValue& v)
{
    if constexpr (std::is_same_v<T, float>)
        return v.getFloat();
    else
        return v.getDouble();
}
template <class T> void setReal(ScriptValue& v, T x)
{
    if constexpr (std::is_same_v<T, float>)
        v.setFloat(x);
    else
        v.setDouble(x);
}

// ------------------------------------------------------------ PUSH_ARG

bool hPushArg(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    ScriptValue value = *top;
    if (value.kind() == VK_TYPED && isArrayType(value.m_pType))
    {
        CCTypedef* pointer = c->getPointerType(value.m_pType->getBaseType().get());
        if (!pointer)
            return false;
        value.m_pType = pointer;
        value.m_uKind &= static_cast<uint8_t>(~VK_ADDRESS);
    }
    --c->m_uValueCount;
    c->pushFrame(value); // a full frame stack reports error 3; the value is lost
    return true;
}

// ------------------------------------------------------------- branches

bool branch(CExpVMContext* c) { return c->jumpTo(static_cast<int64_t>(c->m_iIp) + 1 + jumpOffset(operandOf(c))); }
void removeTop(CExpVMContext* c) { --c->m_uValueCount; }

bool hBrzE0(ScriptValue*, ScriptValue*, CExpVMContext* c) { return branch(c); }
bool hBrzEInt(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (top->m_uPayload != 0)
        return true;
    if (top->kind() == VK_TYPED)
        top->m_uKind = VK_INT;
    return branch(c);
}
bool hBrzEReal(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (top->m_uPayload != 0) // bit pattern: -0.0 does not jump
        return true;
    setInt(*top, 0);
    return branch(c);
}
bool hNoJump(ScriptValue*, ScriptValue*, CExpVMContext*) { return true; }
bool hBrnzEInt(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (top->m_uPayload == 0)
        return true;
    top->m_uPayload = 1;
    return branch(c);
}
bool hBrnzEOther(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (top->m_uPayload == 0)
        return true;
    setInt(*top, 1);
    return branch(c);
}
bool hBrnegE1(ScriptValue* top, ScriptValue*, CExpVMContext* c) { return static_cast<int8_t>(top->m_uPayload) < 0 ? branch(c) : true; }
bool hBrnegE2(ScriptValue* top, ScriptValue*, CExpVMContext* c) { return static_cast<int16_t>(top->m_uPayload) < 0 ? branch(c) : true; }
bool hBrnegE3(ScriptValue* top, ScriptValue*, CExpVMContext* c) { return static_cast<int32_t>(top->m_uPayload) < 0 ? branch(c) : true; }
template <class T> bool hBrnegEReal(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (!(realOf<T>(*top) < T(0)))
        return true;
    top->m_uKind = VK_INT; // the payload bits stay
    return branch(c);
}
bool hBrzEr0(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    removeTop(c);
    return branch(c);
}
bool hBrzEr(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    const bool jump = top->m_uPayload == 0;
    removeTop(c);
    return jump ? branch(c) : true;
}
bool hBrnzEr0(ScriptValue*, ScriptValue*, CExpVMContext* c)
{
    removeTop(c);
    return true;
}
bool hBrnzEr(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    const bool jump = top->m_uPayload != 0;
    removeTop(c);
    return jump ? branch(c) : true;
}
bool hBrzErj(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (top->kind() != VK_NULL && top->m_uPayload != 0)
        return true;
    removeTop(c);
    return branch(c);
}

// ------------------------------------------------------------- unary

bool hNegInt(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    top->m_uPayload = 0 - top->m_uPayload;
    return true;
}
bool hNegFloat(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    top->m_uPayload ^= 0x80000000ull;
    return true;
}
bool hNegDouble(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    top->m_uPayload ^= 0x8000000000000000ull;
    return true;
}
bool hNegTyped(ScriptValue* top, ScriptValue*, CExpVMContext* c) { return callOperatorFunction(OP_NEG, top, nullptr, c); }

bool hNotNull(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    setInt(*top, 1);
    return true;
}
bool hNotInt(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    top->m_uPayload = top->m_uPayload == 0 ? 1 : 0;
    return true;
}
template <class T> bool hNotReal(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    const T x = realOf<T>(*top);
    setInt(*top, (x == T(0) || std::isnan(x)) ? 1 : 0);
    return true;
}
bool hNotTyped(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    setInt(*top, top->m_uPayload == 0 ? 1 : 0);
    return true;
}

bool hBitNotInt(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    top->m_uPayload = ~top->m_uPayload;
    return true;
}
template <class T> bool hBitNotReal(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    setInt(*top, ~truncateToInt32(realOf<T>(*top)));
    return true;
}

bool hSizeofBasic(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    static constexpr int64_t kSizes[6] = {8, 1, 2, 4, 4, 8};
    setInt(*top, kSizes[top->kind()]);
    return true;
}
bool hSizeofTyped(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    if (!top->m_pType)
        return false;
    setInt(*top, static_cast<int64_t>(top->m_pType->getSize()));
    return true;
}

// The texts of the basic kinds live as long as the program; a typed value
// names its type, which outlives the value.
bool hTypename(ScriptValue* top, ScriptValue*, CExpVMContext*)
{
    static const char* const kSigned[6] = {"NULL", "char", "short", "int", "float", "double"};
    static const char* const kUnsigned[6] = {"NULL", "unsigned char", "unsigned short", "unsigned int", "float", "double"};
    const char* text;
    if (top->kind() == VK_TYPED)
        text = top->m_pType ? top->m_pType->getFullName().c_str() : "CType";
    else
        text = (top->isUnsigned() ? kUnsigned : kSigned)[top->kind()];
    top->setTypedPointer(text, getConstCharPointerType().get());
    return true;
}

bool steppable(const ScriptValue& v) { return v.isAddress() && v.m_pType && !v.m_pType->getConst(); }

template <int Delta> bool hPostStep(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (!steppable(*top))
        return false;
    ScriptValue old = *top;
    if (!fetch(c, old) || !top->m_pType->increment(*top, Delta))
        return false;
    *top = old;
    return true;
}
template <int Delta> bool hPreStep(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (!steppable(*top) || !top->m_pType->increment(*top, Delta))
        return false;
    if ((operandOf(c) & kDropMask) == 0)
        return fetch(c, *top);
    return true;
}

bool hAddressTyped(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (!top->isAddress() || !top->m_pType)
    {
        c->reportError(RTE_ADDRESS_NEEDS_LVALUE, getValueKindName(*top));
        return false;
    }
    CCBaseType* pointee = isArrayType(top->m_pType) ? top->m_pType->getBaseType().get() : top->m_pType;
    CCTypedef* pointer = c->getPointerType(pointee);
    if (!pointer)
        return false;
    top->m_pType = pointer;
    top->m_uKind &= static_cast<uint8_t>(~VK_ADDRESS);
    return true;
}

CCBaseType* sharedFuncptrType()
{
    static const std::shared_ptr<CCfuncptr> type = makeSharedCCfuncptr();
    return type.get();
}

bool hAddressRef(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    const CExpReference* reference = top->address<CExpReference>();
    const CLocalFuncRef* function = top->isAddress() && reference && reference->getRefKind() == REF_LOCAL_FUNC
                                        ? dynamic_cast<const CLocalFuncRef*>(reference)
                                        : nullptr;
    if (!function)
    {
        c->reportError(RTE_ADDRESS_NEEDS_LVALUE, getValueKindName(*top));
        return false;
    }
    top->m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(function->getFunctionNumber())));
    top->m_uKind = VK_TYPED;
    top->m_pType = sharedFuncptrType();
    return true;
}

bool hDeref(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    const ScriptValue operand = *top; // named as it came, should the access fail
    CCBaseType* type = top->m_pType;
    if (!isTypedef(type) || !type->getBaseType() || !type->fetchValue(c, *top))
    {
        c->reportError(RTE_CANNOT_DEREFERENCE, getValueKindName(operand));
        return false;
    }
    if (top->m_uPayload == 0)
    {
        c->reportError(RTE_NULL_POINTER, getValueKindName(operand));
        return false;
    }
    top->m_pType = type->getBaseType().get();
    top->m_uKind = VK_TYPED | VK_ADDRESS;
    return true;
}

// ------------------------------------------------------------- calls

std::string callText(const CExpReference* reference, const ScriptValue* args, int32_t count)
{
    std::string text = reference ? reference->getName().text() : std::string();
    text += "(";
    for (int32_t i = 0; i < count; ++i)
    {
        if (i)
            text += ", ";
        text += getValueKindName(args[i]);
    }
    return text + ")";
}

bool hCallReference(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    const int32_t count = static_cast<int32_t>((operandOf(c) >> kArgCountShift) & kArgCountMask);
    CExpReference* reference = top->address<CExpReference>();
    ScriptValue* args = c->frameEntry(1);
    // The arguments must lie inside the frame stack.
    const bool inFrame = count == 0 || (args && c->m_iFrameTop + count <= CExpVMContext::kFrameEmpty);
    if (!inFrame)
    {
        c->reportError(RTE_FAILED_CALL, reference ? reference->getName().text() + "()" : std::string("()"));
        return false;
    }
    if (!reference || !reference->invoke(count ? args : nullptr, count, top, c))
        return reportFailedCall(c, reference, args, count);
    return true;
}

bool hCallPointer(ScriptValue* top, ScriptValue*, CExpVMContext* c)
{
    if (!top->m_pType || top->m_pType->getTypeCode() != TC_FUNCPTR || !fetch(c, *top))
        return false;
    const uint64_t operand = operandOf(c);
    const int32_t count = static_cast<int32_t>((operand >> kArgCountShift) & kArgCountMask);
    const int64_t entry = asSigned(*top);
    --c->m_uValueCount;
    if (entry == 0)
        return fault(c, RTE_NULL_POINTER_CALL);
    // Only a function entry of the running unit may be called: the machine
    // reads its parameter word there.
    if (entry < 0 || entry >= c->m_iInstructionCount)
    {
        c->reportError(RTE_INVALID_CODE_INDEX, entry);
        c->m_bFaultReported = true;
        return false;
    }
    const uint32_t parameters = static_cast<uint32_t>(c->m_pInstructions[entry].m_uOperand);
    const int32_t parameterCount = static_cast<int32_t>(parameters >> kParamCountShift);
    const bool varArgs = (parameters & kVarArgs) != 0;
    if (!(parameterCount == count || (parameterCount < count && varArgs)))
    {
        c->reportError(RTE_POINTER_CALL_ARGUMENTS, parameterCount, count);
        c->m_bFaultReported = true;
        return false;
    }
    ScriptValue word{};
    word.m_uPayload = (static_cast<uint64_t>(c->m_iIp) << ExpReturnWord::kIndexShift) | (operand & ExpReturnWord::kDropMask) |
                      ExpReturnWord::kPointerCall;
    word.m_uKind = VK_INT;
    if (!c->pushFrame(word))
    {
        c->m_bFaultReported = true;
        return false;
    }
    c->m_iIp = static_cast<int32_t>(entry) - 1;
    // The loop's drop then leaves the stack as the callee's RET expects.
    c->m_uValueCount += static_cast<uint32_t>(operand & kDropMask);
    return true;
}

// ------------------------------------------------------ element and member


bool hArrayResolve(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    int32_t index = 0;
    if (second->kind() != VK_TYPED || !scriptValueToIndex(*top, index))
    {
        c->reportError(RTE_CANNOT_RESOLVE_ARRAY, getValueKindName(*second));
        return false;
    }
    const CCBaseType* type = second->m_pType;
    // An array of known length is not indexed outside its elements.
    if (isArrayType(type))
    {
        const int32_t length = static_cast<const CCTypedef*>(type)->getCount();
        if (length > 0 && (index < 0 || index >= length))
        {
            second->m_pType = nullptr;
            c->reportError(RTE_CANNOT_RESOLVE_ARRAY, getValueKindName(*second));
            return false;
        }
    }
    CCBaseType* element = type ? type->getMemberByIndex(*second, index) : nullptr;
    second->m_pType = element;
    if (!element)
    {
        c->reportError(RTE_CANNOT_RESOLVE_ARRAY, getValueKindName(*second));
        return false;
    }
    second->m_uKind = VK_TYPED | VK_ADDRESS;
    return true;
}

std::string memberName(const ScriptValue& top)
{
    if (top.kind() == VK_REF && top.m_uPayload)
        return top.address<CExpReference>()->getName().text();
    return getValueKindName(top);
}

bool hMemberAccess(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    // The error names the left operand as it came; its text is only made then.
    const ScriptValue left = *second;
    if (second->kind() == VK_TYPED && top->kind() == VK_REF && top->m_uPayload && second->m_pType &&
        second->m_pType->resolveMember(c, *second, top->address<CExpReference>()->getName()))
        return true;
    c->reportError(RTE_MEMBER_NEEDS_STRUCT, getValueKindName(left), memberName(*top));
    return false;
}

bool hPtrAccess(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    const ScriptValue left = *second; // named as it came, should the access fail
    CCBaseType* type = second->kind() == VK_TYPED ? second->m_pType : nullptr;
    if (type && !type->fetchValue(c, *second))
        type = nullptr;
    if (second->m_uPayload == 0)
    {
        c->reportError(RTE_NULL_POINTER, getValueKindName(left));
        return false;
    }
    if (isTypedef(type) && type->getBaseType() && top->kind() == VK_REF && top->m_uPayload)
    {
        CCBaseType* pointee = type->getBaseType().get();
        second->m_pType = pointee;
        second->m_uKind = VK_TYPED | VK_ADDRESS;
        if (pointee->resolveMember(c, *second, top->address<CExpReference>()->getName()))
            return true;
    }
    c->reportError(RTE_POINTER_NEEDS_STRUCT, getValueKindName(left), memberName(*top));
    return false;
}

// ------------------------------------------------------------- casts

bool castable(CExpVMContext* c, const ScriptValue* top, const ScriptValue* second, CCBaseType*& target)
{
    target = getValueType(*top);
    const CCBaseType* source = getValueType(*second);
    if (target && source && target->getTypeCode() < TC_STRUCT && source->getTypeCode() < TC_STRUCT && target->getTypeCode() != TC_VOID)
        return true;
    c->reportError(RTE_CANNOT_CONVERT, getValueKindName(*second), getValueKindName(*top));
    return false;
}

bool hRcast(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    CCBaseType* target = nullptr;
    if (!castable(c, top, second, target))
        return false;
    second->m_uKind = VK_TYPED | (second->m_uKind & VK_ADDRESS);
    second->m_pType = target;
    return true;
}

bool hScast(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    CCBaseType* target = nullptr;
    if (!castable(c, top, second, target))
        return false;
    if (target->getTypeCode() != TC_TYPEDEF)
    {
        ScriptValue kindSample = *top;
        if (!fetch(c, kindSample))
        {
            c->reportError(RTE_CANNOT_CONVERT, getValueKindName(*second), getValueKindName(*top));
            return false;
        }
        if ((second->m_uKind & 0x2F) != kindSample.m_uKind)
            convertValueToKind(*second, kindSample.m_uKind);
    }
    second->m_uKind = VK_TYPED | (second->m_uKind & VK_ADDRESS);
    second->m_pType = target;
    return true;
}

// ------------------------------------------------------ integer arithmetic

template <int32_t Opcode> bool hIntBinary(ScriptValue* top, ScriptValue* second, CExpVMContext*)
{
    return intBinary(Opcode, second->m_uPayload, top->m_uPayload, second->m_uPayload);
}

bool hAsrInt(ScriptValue* top, ScriptValue* second, CExpVMContext*)
{
    const uint64_t shift = top->m_uPayload & 63;
    if (second->isUnsigned())
        second->m_uPayload >>= shift;
    else
        second->m_uPayload = static_cast<uint64_t>(asSigned(*second) >> shift);
    return true;
}

// A quotient or remainder of l by r can be taken: x / 0 and MIN / -1 are
// refused with their run-time errors instead of trapping the process.
template <class T> bool divisible(CExpVMContext* c, T l, T r)
{
    if (r == 0)
        return fault(c, RTE_DIVISION_BY_ZERO);
    if (l == std::numeric_limits<T>::min() && r == -1)
        return fault(c, RTE_DIVISION_OVERFLOW);
    return true;
}

// Signed 64-bit division, or its remainder.
template <bool Remainder> bool hDivideInt(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    const int64_t l = asSigned(*second);
    const int64_t r = asSigned(*top);
    if (!divisible(c, l, r))
        return false;
    second->m_uPayload = static_cast<uint64_t>(Remainder ? l % r : l / r);
    return true;
}

// --------------------------------------------------------- real arithmetic

#define SCRIPT_REAL_ARITHMETIC(Name, op)                                            \
    template <class T> bool Name(ScriptValue* top, ScriptValue* second, CExpVMContext*) \
    {                                                                               \
        setReal<T>(*second, realOf<T>(*second) op realOf<T>(*top));                 \
        return true;                                                                \
    }
SCRIPT_REAL_ARITHMETIC(hMulReal, *)
SCRIPT_REAL_ARITHMETIC(hDivReal, /)
SCRIPT_REAL_ARITHMETIC(hAddReal, +)
SCRIPT_REAL_ARITHMETIC(hSubReal, -)
#undef SCRIPT_REAL_ARITHMETIC

template <class T> bool hModReal(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    const int32_t l = truncateToInt32(realOf<T>(*second));
    const int32_t r = truncateToInt32(realOf<T>(*top));
    if (!divisible(c, l, r))
        return false;
    setInt(*second, l % r);
    return true;
}

// Bit comparison of the payloads: +0.0 and -0.0 differ, a NaN equals itself.
#define SCRIPT_BITS_TEST(Name, test)                                          \
    bool Name(ScriptValue* top, ScriptValue* second, CExpVMContext*)          \
    {                                                                         \
        const uint64_t l = second->m_uPayload;                                \
        const uint64_t r = top->m_uPayload;                                   \
        setInt(*second, (test) ? 1 : 0);                                      \
        return true;                                                          \
    }
SCRIPT_BITS_TEST(hEqualBits, l == r)
SCRIPT_BITS_TEST(hNotEqualBits, l != r)
SCRIPT_BITS_TEST(hLorBits, l != 0 || r != 0)
SCRIPT_BITS_TEST(hLandBits, l != 0 && r != 0)
#undef SCRIPT_BITS_TEST

// An unordered pair (a NaN) compares true.
#define SCRIPT_REAL_COMPARE(Name, op)                                               \
    template <class T> bool Name(ScriptValue* top, ScriptValue* second, CExpVMContext*) \
    {                                                                               \
        const T l = realOf<T>(*second);                                             \
        const T r = realOf<T>(*top);                                                \
        setInt(*second, (l op r || std::isunordered(l, r)) ? 1 : 0);                \
        return true;                                                                \
    }
SCRIPT_REAL_COMPARE(hLessReal, <)
SCRIPT_REAL_COMPARE(hGateReal, >)
SCRIPT_REAL_COMPARE(hLessEqReal, <=)
SCRIPT_REAL_COMPARE(hGateEqReal, >=)
#undef SCRIPT_REAL_COMPARE

#define SCRIPT_REAL_BITS(Name, expression)                                          \
    template <class T> bool Name(ScriptValue* top, ScriptValue* second, CExpVMContext*) \
    {                                                                               \
        const int32_t l = truncateToInt32(realOf<T>(*second));                      \
        const int32_t r = truncateToInt32(realOf<T>(*top));                         \
        setInt(*second, static_cast<int64_t>(expression));                          \
        return true;                                                                \
    }
SCRIPT_REAL_BITS(hAndReal, l & r)
SCRIPT_REAL_BITS(hOrReal, l | r)
SCRIPT_REAL_BITS(hXorReal, l ^ r)
SCRIPT_REAL_BITS(hAslReal, static_cast<int32_t>(static_cast<uint32_t>(l) << (r & 31)))
SCRIPT_REAL_BITS(hAsrReal, static_cast<int64_t>(l) >> (r & 63))
#undef SCRIPT_REAL_BITS

// ------------------------------------------------------- typed arithmetic

// An operand's element size when it is a pointer or array (arrays decay to
// a pointer to their element type); 0 otherwise.
uint64_t elementSize(const ScriptValue& v)
{
    if (v.kind() != VK_TYPED || !isTypedef(v.m_pType) || !v.m_pType->getBaseType())
        return 0;
    return v.m_pType->getBaseType()->getSize();
}

// second = pointer +/- count elements; the pointer may stand on either side.
bool offsetPointer(ScriptValue* top, ScriptValue* second, CExpVMContext* c, bool subtract)
{
    ScriptValue* pointer = nullptr;
    const ScriptValue* count = nullptr;
    if (top->kind() == VK_INT && second->kind() == VK_TYPED && isTypedef(second->m_pType))
    {
        pointer = second;
        count = top;
    }
    else if (second->kind() == VK_INT && top->kind() == VK_TYPED && isTypedef(top->m_pType))
    {
        pointer = top;
        count = second;
    }
    if (!pointer || !pointer->m_pType->getBaseType())
        return false;
    CCBaseType* type = pointer->m_pType;
    if (isArrayType(type))
    {
        type = c->getPointerType(type->getBaseType().get());
        if (!type)
            return false;
    }
    const uint64_t step = static_cast<uint64_t>(asSigned(*count)) * pointer->m_pType->getBaseType()->getSize();
    ScriptValue result{};
    result.m_uPayload = subtract ? pointer->m_uPayload - step : pointer->m_uPayload + step;
    result.m_uKind = VK_TYPED;
    result.m_pType = type;
    *second = result;
    return true;
}

bool hAddTyped(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    return offsetPointer(top, second, c, false) || callOperatorFunction(OP_ADD, top, second, c);
}

bool hSubTyped(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    if (offsetPointer(top, second, c, true))
        return true;
    const CCBaseType* left = second->kind() == VK_TYPED ? second->m_pType : nullptr;
    const CCBaseType* right = top->kind() == VK_TYPED ? top->m_pType : nullptr;
    if (left && right && left->getTypeId() == right->getTypeId() && isTypedef(right) && !static_cast<const CCTypedef*>(right)->isArray())
    {
        const uint64_t size = elementSize(*top);
        if (size != 0) // pointers to zero-sized types have no distance
        {
            setInt(*second, (asSigned(*second) - asSigned(*top)) / static_cast<int64_t>(size));
            return true;
        }
    }
    return callOperatorFunction(OP_SUB, top, second, c);
}

bool hMulTyped(ScriptValue* top, ScriptValue* second, CExpVMContext* c) { return callOperatorFunction(OP_MUL, top, second, c); }
bool hDivTyped(ScriptValue* top, ScriptValue* second, CExpVMContext* c) { return callOperatorFunction(OP_DIV, top, second, c); }

// ------------------------------------------------------------ assignment

// An assignment's target must be an address; anything else is reported.
bool isAssignable(const ScriptValue& target, CExpVMContext* c)
{
    if (target.isAddress())
        return true;
    c->reportError(RTE_NOT_LVALUE);
    return false;
}

// Unless the result is unused, second becomes the target's fetched value.
bool yieldTarget(ScriptValue* second, const ScriptValue& target, CExpVMContext* c)
{
    if (operandOf(c) & kResultUnused)
        return true;
    *second = target;
    return fetch(c, *second);
}

// An assignment done yields the target (yieldTarget); one refused is reported.
bool concludeAssignment(bool assigned, ScriptValue* second, const ScriptValue& target, CExpVMContext* c)
{
    if (!assigned)
    {
        c->reportError(RTE_CANNOT_ASSIGN, getValueKindName(*second), getValueKindName(target));
        return false;
    }
    return yieldTarget(second, target, c);
}

bool hAssignDeclare(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    if (!isAssignable(*top, c))
        return false;
    ScriptValue* variable = c->declareVariable(top->address<CExpReference>(), *second, operandOf(c));
    if (!variable)
        return false;
    const bool assigned =
        storeIntFast(*variable, *second) || (variable->m_pType && variable->m_pType->assignValue(c, *variable, *second));
    return concludeAssignment(assigned, second, *variable, c);
}

bool hAssignTyped(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    if (!isAssignable(*top, c))
        return false;
    ScriptValue* target = top;
    bool constAllowed = (operandOf(c) & kAllowConstTarget) != 0;
    if (top->kind() == VK_REF)
    {
        target = c->declareVariable(top->address<CExpReference>(), *second, operandOf(c));
        if (!target)
            return false;
        constAllowed = true;
    }
    const bool permitted = target->kind() == VK_TYPED && target->m_pType && (!target->m_pType->getConst() || constAllowed);
    const bool assigned =
        (permitted && target->m_pType->assignValue(c, *target, *second)) || callOperatorFunction(OP_ASSIGN, target, second, c);
    return concludeAssignment(assigned, second, *target, c);
}

bool hCopy(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    if (!isAssignable(*top, c))
        return false;
    CCBaseType* type = top->kind() == VK_TYPED ? top->m_pType : nullptr;
    if (!type)
        return false;
    bool done = type->assignValue(c, *top, *second);
    if (!done && isArrayType(type) && static_cast<CCTypedef*>(type)->getCount() > 0)
    {
        void* to = top->address<void>();
        const void* from = second->address<const void>();
        if (to && from)
        {
            std::memmove(to, from, type->getSize());
            done = true;
        }
    }
    return concludeAssignment(done || callOperatorFunction(OP_ASSIGN, top, second, c), second, *top, c);
}

template <int32_t Opcode> bool hAssignStep(ScriptValue* top, ScriptValue* second, CExpVMContext* c)
{
    constexpr int32_t arithmetic = Opcode == OP_ASSIGN_ADD ? OP_ADD : OP_SUB;
    if (top->isAddress() && top->m_pType && !top->m_pType->getConst() && !second->isAddress())
    {
        ScriptValue target = *top;
        ScriptValue value = *second;
        if (fetch(c, target))
        {
            const uint8_t kind = promotedKind(target.m_uKind, value.m_uKind);
            const uint8_t base = kind & VK_KIND_MASK;
            if (base < VK_REF)
            {
                if ((target.m_uKind & 0x2F) != kind)
                    convertValueToKind(target, kind);
                if ((value.m_uKind & 0x2F) != kind)
                    convertValueToKind(value, kind);
            }
            const VMHandler handler = base != VK_REF && base < kHandlerKinds ? g_vmHandlers[handlerSlot(arithmetic, base)] : nullptr;
            if (handler && handler(&value, &target, c) && top->m_pType->assignValue(c, *top, target))
            {
                *second = target;
                return yieldTarget(second, *top, c);
            }
        }
    }
    return callOperatorFunction(Opcode, top, second, c);
}

bool hComma(ScriptValue* top, ScriptValue* second, CExpVMContext*)
{
    *second = *top;
    return true;
}

// ------------------------------------------------------------ registration

void set(Table& table, int32_t opcode, std::initializer_list<int> kinds, VMHandler handler)
{
    for (int kind : kinds)
        table[handlerSlot(opcode, kind)] = handler;
}

template <class T> struct SRealHandlers
{
    static constexpr VMHandler mul = hMulReal<T>;
    static constexpr VMHandler div = hDivReal<T>;
    static constexpr VMHandler mod = hModReal<T>;
    static constexpr VMHandler add = hAddReal<T>;
    static constexpr VMHandler sub = hSubReal<T>;
    static constexpr VMHandler less = hLessReal<T>;
    static constexpr VMHandler gate = hGateReal<T>;
    static constexpr VMHandler lessEq = hLessEqReal<T>;
    static constexpr VMHandler gateEq = hGateEqReal<T>;
    static constexpr VMHandler bitAnd = hAndReal<T>;
    static constexpr VMHandler bitOr = hOrReal<T>;
    static constexpr VMHandler bitXor = hXorReal<T>;
    static constexpr VMHandler asl = hAslReal<T>;
    static constexpr VMHandler asr = hAsrReal<T>;
};

template <class T> void registerReal(Table& vm, Table& fold, int kind)
{
    using H = SRealHandlers<T>;
    const struct
    {
        int32_t m_iOpcode;
        VMHandler m_handler;
        bool m_bFold;
    } rows[] = {
        {OP_MUL, H::mul, true},          {OP_DIV, H::div, true},          {OP_MOD, H::mod, true},
        {OP_ADD, H::add, true},          {OP_SUB, H::sub, true},          {OP_EQUAL, hEqualBits, true},
        {OP_NOTEQUAL, hNotEqualBits, true}, {OP_LESS, H::less, true},     {OP_GATE, H::gate, true},
        {OP_LESSEQ, H::lessEq, true},    {OP_GATEEQ, H::gateEq, true},    {OP_AND, H::bitAnd, true},
        {OP_OR, H::bitOr, true},         {OP_XOR, H::bitXor, true},       {OP_ASL, H::asl, true},
        {OP_ASR, H::asr, true},          {OP_LOR, hLorBits, false},       {OP_LAND, hLandBits, false},
    };
    for (const auto& row : rows)
    {
        vm[handlerSlot(row.m_iOpcode, kind)] = row.m_handler;
        if (row.m_bFold)
            fold[handlerSlot(row.m_iOpcode, kind)] = row.m_handler;
    }
}
} // namespace

bool reportFailedCall(CExpVMContext* context, const CExpReference* reference, const ScriptValue* args, int32_t count)
{
    context->reportError(RTE_FAILED_CALL, callText(reference, args, count));
    return false;
}

uint8_t promotedKind(uint8_t topKind, uint8_t secondKind)
{
    const uint8_t top = topKind & VK_KIND_MASK;
    const uint8_t second = secondKind & VK_KIND_MASK;
    if (topKind == secondKind && top >= VK_INT)
        return topKind;
    const uint8_t m = top > second ? top : second;
    if (m < VK_INT)
        return VK_INT;
    if (m == VK_INT)
    {
        // Only unsigned int makes the pair unsigned: unsigned char and
        // unsigned short promote to a signed int.
        auto unsignedInt = [](uint8_t kind) { return (((kind >> 5) + (kind & VK_KIND_MASK)) & 4) != 0; };
        return (unsignedInt(topKind) || unsignedInt(secondKind)) ? (VK_INT | VK_UNSIGNED) : VK_INT;
    }
    return m;
}

void registerOperatorHandlers(Table& vm, Table& fold)
{
    set(vm, OP_PUSH_ARG, {0, 1, 2, 3, 4, 5, 7}, hPushArg);

    set(vm, OP_BRZ_E, {0}, hBrzE0);
    set(vm, OP_BRZ_E, {1, 2, 3, 7}, hBrzEInt);
    set(vm, OP_BRZ_E, {4, 5}, hBrzEReal);
    set(vm, OP_BRNZ_E, {0}, hNoJump);
    set(vm, OP_BRNZ_E, {1, 2, 3}, hBrnzEInt);
    set(vm, OP_BRNZ_E, {4, 5, 7}, hBrnzEOther);
    set(vm, OP_BRNEG_E, {0}, hNoJump);
    set(vm, OP_BRNEG_E, {1}, hBrnegE1);
    set(vm, OP_BRNEG_E, {2}, hBrnegE2);
    set(vm, OP_BRNEG_E, {3}, hBrnegE3);
    set(vm, OP_BRNEG_E, {4}, hBrnegEReal<float>);
    set(vm, OP_BRNEG_E, {5}, hBrnegEReal<double>);
    set(vm, OP_BRZ_ER, {0}, hBrzEr0);
    set(vm, OP_BRZ_ER, {1, 2, 3, 4, 5, 7}, hBrzEr);
    set(vm, OP_BRNZ_ER, {0}, hBrnzEr0);
    set(vm, OP_BRNZ_ER, {1, 2, 3, 4, 5, 7}, hBrnzEr);
    set(vm, OP_BRZ_ERJ, {0, 1, 2, 3, 4, 5, 7}, hBrzErj);
    set(vm, OP_COPY, {7}, hCopy);

    set(vm, OP_FUNC_CALL, {6}, hCallReference);
    set(vm, OP_FUNC_CALL, {7}, hCallPointer);
    set(vm, OP_POST_INC, {7}, hPostStep<1>);
    set(vm, OP_POST_DEC, {7}, hPostStep<-1>);
    set(vm, OP_PRE_INC, {7}, hPreStep<1>);
    set(vm, OP_PRE_DEC, {7}, hPreStep<-1>);
    set(vm, OP_ARRAYRESOLVE, {7}, hArrayResolve);
    set(vm, OP_MEMBER_ACCESS, {7}, hMemberAccess);
    set(vm, OP_PTR_ACCESS, {7}, hPtrAccess);
    set(vm, OP_ADDRESS, {7}, hAddressTyped);
    set(vm, OP_ADDRESS, {6}, hAddressRef);
    set(vm, OP_DEREF, {7}, hDeref);

    for (Table* table : {&vm, &fold})
    {
        set(*table, OP_NEG, {1, 2, 3}, hNegInt);
        set(*table, OP_NEG, {4}, hNegFloat);
        set(*table, OP_NEG, {5}, hNegDouble);
        set(*table, OP_NOT, {0}, hNotNull);
        set(*table, OP_NOT, {1, 2, 3}, hNotInt);
        set(*table, OP_NOT, {4}, hNotReal<float>);
        set(*table, OP_NOT, {5}, hNotReal<double>);
        set(*table, OP_NOT, {7}, hNotTyped);
        set(*table, OP_BIT_NOT, {1, 2, 3}, hBitNotInt);
        set(*table, OP_BIT_NOT, {4}, hBitNotReal<float>);
        set(*table, OP_BIT_NOT, {5}, hBitNotReal<double>);
        set(*table, OP_SIZEOF, {0, 1, 2, 3, 4, 5}, hSizeofBasic);
        set(*table, OP_SIZEOF, {7}, hSizeofTyped);
    }
    set(vm, OP_NEG, {7}, hNegTyped);
    set(vm, OP_TYPENAME, {0, 1, 2, 3, 4, 5, 7}, hTypename);
    set(vm, OP_RCAST, {0, 1, 2, 3, 4, 5, 7}, hRcast);
    set(vm, OP_SCAST, {0, 1, 2, 3, 4, 5, 7}, hScast);

    const struct
    {
        int32_t m_iOpcode;
        VMHandler m_handler;
        VMHandler m_fold;
    } integerRows[] = {
        {OP_MUL, hIntBinary<OP_MUL>, hIntBinary<OP_MUL>},
        {OP_DIV, hDivideInt<false>, hDivideInt<false>},
        {OP_MOD, hDivideInt<true>, hDivideInt<true>},
        {OP_ADD, hIntBinary<OP_ADD>, hIntBinary<OP_ADD>},
        {OP_SUB, hIntBinary<OP_SUB>, hIntBinary<OP_SUB>},
        {OP_EQUAL, hIntBinary<OP_EQUAL>, hIntBinary<OP_EQUAL>},
        {OP_NOTEQUAL, hIntBinary<OP_NOTEQUAL>, hIntBinary<OP_NOTEQUAL>},
        {OP_LESS, hIntBinary<OP_LESS>, hIntBinary<OP_LESS>},
        {OP_GATE, hIntBinary<OP_GATE>, hIntBinary<OP_GATE>},
        {OP_LESSEQ, hIntBinary<OP_LESSEQ>, hIntBinary<OP_LESSEQ>},
        {OP_GATEEQ, hIntBinary<OP_GATEEQ>, hIntBinary<OP_GATEEQ>},
        {OP_AND, hIntBinary<OP_AND>, hIntBinary<OP_AND>},
        {OP_OR, hIntBinary<OP_OR>, hIntBinary<OP_OR>},
        {OP_XOR, hIntBinary<OP_XOR>, hIntBinary<OP_XOR>},
        {OP_ASL, hIntBinary<OP_ASL>, hIntBinary<OP_ASL>},
        // Unsigned operands shift in zeros; folded constants are signed.
        {OP_ASR, hAsrInt, hIntBinary<OP_ASR>},
        {OP_LOR, hIntBinary<OP_LOR>, hIntBinary<OP_LOR>},
        {OP_LAND, hIntBinary<OP_LAND>, hIntBinary<OP_LAND>},
    };
    for (const auto& row : integerRows)
    {
        vm[handlerSlot(row.m_iOpcode, VK_INT)] = row.m_handler;
        fold[handlerSlot(row.m_iOpcode, VK_INT)] = row.m_fold;
    }
    registerReal<float>(vm, fold, VK_FLOAT);
    registerReal<double>(vm, fold, VK_DOUBLE);

    set(vm, OP_MUL, {7}, hMulTyped);
    set(vm, OP_DIV, {7}, hDivTyped);
    set(vm, OP_ADD, {7}, hAddTyped);
    set(vm, OP_SUB, {7}, hSubTyped);
    set(vm, OP_EQUAL, {7}, hEqualBits);
    set(vm, OP_NOTEQUAL, {7}, hNotEqualBits);
    set(vm, OP_LOR, {7}, hLorBits);
    set(vm, OP_LAND, {7}, hLandBits);

    set(vm, OP_ASSIGN, {6}, hAssignDeclare);
    set(vm, OP_ASSIGN, {7}, hAssignTyped);
    set(vm, OP_ASSIGN_ADD, {7}, hAssignStep<OP_ASSIGN_ADD>);
    set(vm, OP_ASSIGN_SUB, {7}, hAssignStep<OP_ASSIGN_SUB>);
    set(vm, OP_COMMA, {0, 1, 2, 3, 4, 5, 7}, hComma);
}
