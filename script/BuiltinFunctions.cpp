// The 44 functions of the built-in registry. Each handler checks its own
// argument count and kinds; a handler that fails leaves the result as it
// was. Texts are read only through non-null pointers, and nothing is written
// past the end of a block whose size the machine knows.
#include "script/BuiltinFormat.h"
#include "script/Builtins.h"
#include "script/Converters.h"
#include "script/ExeInst.h"
#include "script/NativeContext.h"
#include "script/RuntimeMessages.h"
#include "script/Tstruct.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"

#include "platform/win/DebugOutput.h"
#include "platform/win/Rand.h"
#include "platform/win/Time.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// ---- value helpers ------------------------------------------------------

bool isExactlyFloat(const ScriptValue& v) { return v.m_uKind == VK_FLOAT; }
bool isExactlyDouble(const ScriptValue& v) { return v.m_uKind == VK_DOUBLE; }

void setInt(ScriptValue& r, int32_t value)
{
    r.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(value));
    r.m_uKind = VK_INT;
}
void setFloat(ScriptValue& r, float value)
{
    r.setFloat(value);
    r.m_uKind = VK_FLOAT;
}
void setDouble(ScriptValue& r, double value)
{
    r.setDouble(value);
    r.m_uKind = VK_DOUBLE;
}

// The types the string functions compare against: ids only, never objects.
const CCTypedef& charPointer() { return *getCharPointerType(); }
const CCTypedef& constCharPointer() { return *getConstCharPointerType(); }

bool isCharPointer(const ScriptValue& v)
{
    return v.kind() == VK_TYPED && v.m_pType && v.m_pType->getTypeId() == charPointer().getTypeId();
}
bool isWritableCharPointer(const ScriptValue& v)
{
    return isCharPointer(v) && v.m_pType->getQualifiedTypeId() != constCharPointer().getQualifiedTypeId();
}
// The text of a char pointer; null for a null pointer, which every string
// built-in refuses.
const char* textOf(const ScriptValue& v)
{
    return v.address<const char>();
}

bool isIntTyped(const ScriptValue& v)
{
    static const auto intType = makeSharedCCint();
    const CCBaseType* type = getValueType(v);
    return type && type->getTypeId() == intType->getTypeId();
}

const CCTypedef* typedefOf(const ScriptValue& v)
{
    if (v.kind() != VK_TYPED || !v.m_pType || v.m_pType->getTypeCode() != TC_TYPEDEF)
        return nullptr;
    return static_cast<const CCTypedef*>(v.m_pType);
}

bool isPointerTyped(const ScriptValue& v)
{
    const CCTypedef* type = typedefOf(v);
    return type && type->isPointer();
}

// The room behind a destination: the array's size when the value is typed
// as an array, the temporary area's rest when it lies there, else unknown.
uint64_t roomBehind(CExpVMContext* context, const ScriptValue& v, const void* address)
{
    uint64_t room = native::knownRoom(context, address);
    if (const CCTypedef* type = typedefOf(v); type && type->isArray())
        room = std::min(room, type->getSize());
    return room;
}

// ---- mathematics --------------------------------------------------------

template <float (*F)(float), double (*D)(double)>
bool unaryMath(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 1)
        return false;
    if (isExactlyFloat(args[0]))
        setFloat(*result, F(args[0].getFloat()));
    else
        setDouble(*result, D(scriptValueToDouble(args[0])));
    return true;
}

// The standard library's functions, for floats and for doubles.
template <class T> T sinOf(T x) { return std::sin(x); }
template <class T> T cosOf(T x) { return std::cos(x); }
template <class T> T asinOf(T x) { return std::asin(x); }
template <class T> T acosOf(T x) { return std::acos(x); }
template <class T> T atanOf(T x) { return std::atan(x); }
template <class T> T sqrtOf(T x) { return std::sqrt(x); }

bool fnPow(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 2)
        return false;
    if (isExactlyFloat(args[0]))
        setFloat(*result, std::pow(args[0].getFloat(), scriptValueToFloat(args[1])));
    else
        setDouble(*result, std::pow(scriptValueToDouble(args[0]), scriptValueToDouble(args[1])));
    return true;
}

// The one-argument conversions: Convert sets the result from the argument.
template <void (*Convert)(ScriptValue&, const ScriptValue&)>
bool conversion(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 1)
        return false;
    Convert(*result, args[0]);
    return true;
}

void toChar(ScriptValue& r, const ScriptValue& v)
{
    r.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(scriptValueToInt(v))));
    r.m_uKind = VK_CHAR;
}
void toShort(ScriptValue& r, const ScriptValue& v)
{
    r.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(scriptValueToInt(v))));
    r.m_uKind = VK_SHORT;
}
void toInt(ScriptValue& r, const ScriptValue& v) { setInt(r, scriptValueToInt(v)); }
void toFloat(ScriptValue& r, const ScriptValue& v) { setFloat(r, scriptValueToFloat(v)); }
void toDouble(ScriptValue& r, const ScriptValue& v) { setDouble(r, scriptValueToDouble(v)); }
void toRounded(ScriptValue& r, const ScriptValue& v) { setInt(r, truncateToInt32(std::floor(scriptValueToDouble(v) + 0.5))); }

// Floor by truncation: a value outside the integer range is its own floor.
float floorOf(float x)
{
    if (!(x > -2147483648.0f && x < 2147483648.0f))
        return x;
    const float t = static_cast<float>(static_cast<int32_t>(x));
    return t != x && x < 0.0f ? t - 1.0f : t;
}
double floorOf(double x)
{
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0))
        return x;
    const double t = static_cast<double>(static_cast<int64_t>(x));
    return t != x && x < 0.0 ? t - 1.0 : t;
}

float fracOf(float x) { return x - floorOf(x); }
double fracOf(double x) { return x - floorOf(x); }

bool fnRandom(ScriptValue*, int32_t, ScriptValue* result, CExpVMContext*)
{
    // One 32767th: 0..32767 maps onto 0..1 inclusive.
    static const float kScale = std::bit_cast<float>(0x38000100u);
    setFloat(*result, static_cast<float>(win::rand()) * kScale);
    return true;
}

bool fnIf(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 3)
        return false;
    *result = scriptValueToInt(args[0]) != 0 ? args[1] : args[2];
    return true;
}

template <class T>
T clampTo(T value, T lower, T upper)
{
    const T r = upper < value ? upper : value;
    return lower < r ? r : lower;
}

bool fnClamp(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 3)
        return false;
    if (isExactlyFloat(args[0]))
        setFloat(*result, clampTo(args[0].getFloat(), scriptValueToFloat(args[1]), scriptValueToFloat(args[2])));
    else if (isExactlyDouble(args[0]))
        setDouble(*result, clampTo(args[0].getDouble(), scriptValueToDouble(args[1]), scriptValueToDouble(args[2])));
    else
        setInt(*result, clampTo(scriptValueToInt(args[0]), scriptValueToInt(args[1]), scriptValueToInt(args[2])));
    return true;
}

float saturateOf(float x)
{
    const float r = x < 1.0f ? x : 1.0f;
    return r > 0.0f ? r : 0.0f;
}
double saturateOf(double x)
{
    const double r = x < 1.0 ? x : 1.0;
    return r > 0.0 ? r : 0.0;
}

// The larger kind byte (flags included, so an unsigned integer wins over a
// float) decides the arithmetic of min and max.
template <bool Larger>
bool minMax(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 2)
        return false;
    const uint8_t kind = std::max(args[0].m_uKind, args[1].m_uKind);
    auto pick = [](auto a, auto b) { return Larger ? (b > a ? b : a) : (b < a ? b : a); };
    if (kind == VK_FLOAT)
        setFloat(*result, pick(scriptValueToFloat(args[0]), scriptValueToFloat(args[1])));
    else if (kind == VK_DOUBLE)
        setDouble(*result, pick(scriptValueToDouble(args[0]), scriptValueToDouble(args[1])));
    else
        setInt(*result, pick(scriptValueToInt(args[0]), scriptValueToInt(args[1])));
    return true;
}

bool fnAbs(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 1)
        return false;
    const ScriptValue& v = args[0];
    if (v.kind() == VK_FLOAT)
    {
        result->m_uPayload = v.m_uPayload & 0x7FFFFFFFull;
        result->m_uKind = VK_FLOAT;
    }
    else if (v.kind() == VK_DOUBLE)
    {
        result->m_uPayload = v.m_uPayload & 0x7FFFFFFFFFFFFFFFull;
        result->m_uKind = VK_DOUBLE;
    }
    else
    {
        const uint32_t low = static_cast<uint32_t>(v.m_uPayload);
        // -2147483648 stays itself: negation in unsigned arithmetic.
        setInt(*result, static_cast<int32_t>(static_cast<int32_t>(low) < 0 ? 0u - low : low));
    }
    return true;
}

// ---- output -------------------------------------------------------------

void emit(const char* text)
{
    OutputDebugStringA(text);
    std::fputs(text, stdout);
}

bool fnPrint(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    int32_t printed = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const ScriptValue& v = args[i];
        std::string text;
        char number[64];
        switch (v.m_uKind & 0x0F)
        {
        case VK_NULL: text = "NULL"; break;
        case VK_CHAR:
            if (v.isUnsigned())
            {
                std::snprintf(number, sizeof number, "%i", static_cast<int>(static_cast<uint32_t>(v.m_uPayload)));
                text = number;
            }
            else
                text.assign(1, static_cast<char>(v.m_uPayload));
            break;
        case VK_SHORT:
        case VK_INT:
            std::snprintf(number, sizeof number, "%i", static_cast<int>(static_cast<uint32_t>(v.m_uPayload)));
            text = number;
            break;
        case VK_FLOAT:
        case VK_DOUBLE:
        {
            // "%f" of a large double is long: size the text first.
            const double d = v.kind() == VK_FLOAT ? static_cast<double>(v.getFloat()) : v.getDouble();
            const int length = std::snprintf(nullptr, 0, "%f", d);
            text.resize(static_cast<size_t>(std::max(length, 0)) + 1);
            std::snprintf(text.data(), text.size(), "%f", d);
            text.resize(static_cast<size_t>(std::max(length, 0)));
            break;
        }
        case VK_TYPED:
        {
            const CCBaseType* type = v.m_pType;
            if (!type)
                continue;
            if (type->getTypeCode() == TC_TYPEDEF)
            {
                const CCBaseType* base = type->getBaseType().get();
                // A null text is skipped, not read.
                if (!base || base->getSize() != 1 || v.m_uPayload == 0)
                    continue;
                text = v.address<const char>();
            }
            else if (type->getTypeCode() == TC_FUNCPTR)
            {
                std::snprintf(number, sizeof number, "0x%.4x", static_cast<unsigned>(v.m_uPayload));
                text = number;
            }
            else
                continue;
            break;
        }
        default: continue; // references and kinds 8 to 15 print nothing
        }
        emit(text.c_str());
        ++printed;
    }
    std::fflush(stdout);
    setInt(*result, printed);
    return true;
}

bool fnGetTickCount(ScriptValue*, int32_t, ScriptValue* result, CExpVMContext*)
{
    setInt(*result, static_cast<int32_t>(GetTickCount()));
    return true;
}

// ---- texts --------------------------------------------------------------

bool fnSprintf(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    if (count < 2 || count > 10)
        return false;
    const ScriptValue& dest = args[0];
    const ScriptValue& format = args[1];
    if (!isCharPointer(dest) || dest.m_pType->getQualifiedTypeId() != charPointer().getQualifiedTypeId() || dest.isAddress())
        return false;
    if (!isCharPointer(format) || format.isAddress())
        return false;
    char* to = dest.address<char>();
    if (!to || !textOf(format))
        return false;
    std::string text;
    if (!formatScriptText(textOf(format), args + 2, count - 2, text))
        return false;
    if (text.size() + 1 > roomBehind(context, dest, to))
        return false;
    std::memcpy(to, text.c_str(), text.size() + 1);
    setInt(*result, 1);
    return true;
}

bool fnStrlen(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 1 || !isCharPointer(args[0]) || !textOf(args[0]))
        return false;
    setInt(*result, static_cast<int32_t>(std::strlen(textOf(args[0]))));
    return true;
}

bool fnStrcmp(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 2 || !isCharPointer(args[0]) || !isCharPointer(args[1]) || !textOf(args[0]) || !textOf(args[1]))
        return false;
    const int c = std::strcmp(textOf(args[0]), textOf(args[1])); // compares bytes as unsigned
    setInt(*result, c < 0 ? -1 : (c > 0 ? 1 : 0));
    return true;
}

void setCharPointer(ScriptValue& result, const void* address)
{
    result.setTypedPointer(address, getCharPointerType().get());
}

// The two texts of a copy: a writable char pointer to copy to and a char
// pointer to copy from, neither null.
bool copyTexts(const ScriptValue* args, char*& to, const char*& from)
{
    if (!isWritableCharPointer(args[0]) || !isCharPointer(args[1]))
        return false;
    to = args[0].address<char>();
    from = textOf(args[1]);
    return to && from;
}

// The second text with its closing zero copied over the first (or, to
// append, behind it) when the first one's room holds it; the first text is
// the result.
bool copyWhole(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context, bool append)
{
    char* to = nullptr;
    const char* from = nullptr;
    if (count != 2 || !copyTexts(args, to, from))
        return false;
    const size_t have = append ? std::strlen(to) : 0;
    const size_t add = std::strlen(from);
    if (have + add + 1 > roomBehind(context, args[0], to))
        return false;
    std::memmove(to + have, from, add + 1);
    setCharPointer(*result, to);
    return true;
}

bool fnStrcpy(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    return copyWhole(args, count, result, context, false);
}

bool fnStrcpyT(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    char* to = nullptr;
    const char* from = nullptr;
    if (count != 3 || args[2].kind() > VK_DOUBLE || !copyTexts(args, to, from))
        return false;
    const int32_t n = scriptValueToInt(args[2]);
    if (n > 0)
    {
        if (static_cast<uint64_t>(n) > roomBehind(context, args[0], to))
            return false;
        size_t i = 0;
        while (i + 1 < static_cast<size_t>(n) && from[i])
        {
            to[i] = from[i];
            ++i;
        }
        to[i] = 0;
    }
    setCharPointer(*result, to);
    return true;
}

bool fnStrcat(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    return copyWhole(args, count, result, context, true);
}

bool fnStrlwr(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 1 || !isWritableCharPointer(args[0]))
        return false;
    char* text = args[0].address<char>();
    if (!text)
        return false;
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    setCharPointer(*result, text);
    return true;
}

bool fnStrstr(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 2 || !isCharPointer(args[0]) || !isCharPointer(args[1]) || !textOf(args[0]) || !textOf(args[1]))
        return false;
    setCharPointer(*result, std::strstr(textOf(args[0]), textOf(args[1])));
    return true;
}

bool fnStrchr(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 2 || !isCharPointer(args[0]) || !textOf(args[0]))
        return false;
    setCharPointer(*result, std::strchr(textOf(args[0]), static_cast<char>(static_cast<uint32_t>(args[1].m_uPayload))));
    return true;
}

bool fnAtoi(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 1 || !isCharPointer(args[0]) || !textOf(args[0]))
        return false;
    setInt(*result, std::atoi(textOf(args[0])));
    return true;
}

// ---- memory -------------------------------------------------------------

// The address a pointer or array argument stands for; a pointer still held
// in its storage cell is loaded first. False for any other argument.
bool pointerAddress(CExpVMContext* context, const ScriptValue& v, ScriptValue& loaded)
{
    if (!typedefOf(v))
        return false;
    loaded = v;
    if (loaded.isAddress() && !v.m_pType->fetchValue(context, loaded))
        return false;
    return true;
}

bool fnMemset(ScriptValue* args, int32_t count, ScriptValue*, CExpVMContext* context)
{
    ScriptValue target;
    if (count != 3 || !pointerAddress(context, args[0], target))
        return false;
    void* to = target.address<void>();
    const int32_t size = scriptValueToInt(args[2]);
    if (!to || size < 0 || static_cast<uint64_t>(size) > roomBehind(context, target, to))
        return false;
    std::memset(to, scriptValueToInt(args[1]) & 0xFF, static_cast<size_t>(size));
    return true;
}

bool fnMemcmp(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    if (count != 3 || !typedefOf(args[0]) || !typedefOf(args[1]))
        return false;
    const void* a = args[0].address<const void>();
    const void* b = args[1].address<const void>();
    const int32_t size = scriptValueToInt(args[2]);
    if (!a || !b || size < 0)
        return false;
    if (static_cast<uint64_t>(size) > roomBehind(context, args[0], a) || static_cast<uint64_t>(size) > roomBehind(context, args[1], b))
        return false;
    setInt(*result, std::memcmp(a, b, static_cast<size_t>(size)));
    return true;
}

const std::shared_ptr<CCTypedef>& voidPointerType()
{
    static const std::shared_ptr<CCTypedef> type = makePointerType(makeSharedCCvoid());
    return type;
}

bool fnMalloc(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    CExeInst* instance = native::runningInstance(context);
    if (count != 1 || !isIntTyped(args[0]) || !instance)
        return false;
    // The instance records the block and frees it at the latest with itself.
    void* block = instance->heapAlloc(static_cast<uint32_t>(args[0].m_uPayload));
    result->setTypedPointer(block, voidPointerType().get());
    return true;
}

bool fnFree(ScriptValue* args, int32_t count, ScriptValue*, CExpVMContext* context)
{
    if (count != 1 || !isPointerTyped(args[0]))
        return false;
    void* block = args[0].address<void>();
    if (!block)
        return true;
    CExeInst* instance = native::runningInstance(context);
    return instance && instance->heapFree(block);
}

bool fnRealloc(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    CExeInst* instance = native::runningInstance(context);
    if (count != 2 || !isPointerTyped(args[0]) || !isIntTyped(args[1]) || !instance)
        return false;
    void* old = args[0].address<void>();
    void* block = instance->heapRealloc(old, static_cast<uint32_t>(args[1].m_uPayload));
    // A block of another owner fails; so does a failed growth, which keeps
    // the old block recorded (and valid) instead of losing it.
    if (old && !block)
        return false;
    result->setTypedPointer(block, args[0].m_pType);
    return true;
}

// ---- language support ---------------------------------------------------

bool fnTstruct(ScriptValue*, int32_t, ScriptValue* result, CExpVMContext* context)
{
    static const std::shared_ptr<CCtstruct> type = std::make_shared<CCtstruct>();
    float* cell = static_cast<float*>(native::allocateTemporary(context, 3 * sizeof(float)));
    if (!cell)
        return false;
    cell[0] = 0.0f;
    cell[1] = 1.0f;
    cell[2] = 2.0f;
    result->setAddress(cell);
    result->m_uKind = VK_TYPED | VK_ADDRESS;
    result->m_pType = type.get();
    return true;
}

bool fnIstype(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    if (count != 2)
        return false;
    const CCBaseType* first = getValueType(args[0]);
    if (!first)
        return false;
    setInt(*result, first->isSameType(getValueType(args[1])) ? 1 : 0);
    return true;
}

bool fnError(ScriptValue* args, int32_t count, ScriptValue*, CExpVMContext* context)
{
    if (count == 1 && context && isCharPointer(args[0]) && textOf(args[0]))
        native::reportError(context, RTE_TEXT, textOf(args[0]));
    return false; // the script stops here
}

bool fnDir(ScriptValue*, int32_t, ScriptValue* result, CExpVMContext* context)
{
    const CExpBuiltins* registry = context ? context->getEnvironment() : nullptr;
    if (!registry)
        return false;
    result->setTypedPointer(registry->getDescription().c_str(), getConstCharPointerType().get());
    return true;
}

bool fnVaArg(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    if (count != 1 || !isIntTyped(args[0]))
        return false;
    ScriptValue value;
    if (!native::getFunctionArgument(context, static_cast<int32_t>(args[0].m_uPayload), value))
        return false;
    *result = value;
    return true;
}

struct SBuiltin
{
    const char* m_szName;
    FExpBuiltin m_function;
    const char* m_szParameters;
};

// Registration order gives the indices of the built-in registry.
const SBuiltin kBuiltins[] = {
    {"sin", unaryMath<sinOf, sinOf>, "fRad"},
    {"cos", unaryMath<cosOf, cosOf>, "fRad"},
    {"asin", unaryMath<asinOf, asinOf>, "fVal"},
    {"acos", unaryMath<acosOf, acosOf>, "fVal"},
    {"atan", unaryMath<atanOf, atanOf>, "fTg"},
    {"pow", fnPow, "fVal,fPower"},
    {"sqrt", unaryMath<sqrtOf, sqrtOf>, "fVal"},
    {"char", conversion<toChar>, "val"},
    {"short", conversion<toShort>, "val"},
    {"int", conversion<toInt>, "val"},
    {"float", conversion<toFloat>, "val"},
    {"double", conversion<toDouble>, "val"},
    {"round", conversion<toRounded>, "fVal"},
    {"frac", unaryMath<fracOf, fracOf>, "fVal"},
    {"floor", unaryMath<floorOf, floorOf>, "fVal"},
    {"random", fnRandom, ""},
    {"IF", fnIf, "cond, ValTrue, ValFalse"},
    {"clamp", fnClamp, "val, min, max"},
    {"saturate", unaryMath<saturateOf, saturateOf>, "fVal"},
    {"min", minMax<false>, "val0, val1"},
    {"max", minMax<true>, "val0, val1"},
    {"abs", fnAbs, "val"},
    {"print", fnPrint, "val0, ..."},
    {"GetTickCount", fnGetTickCount, ""},
    {"sprintf", fnSprintf, "sDest, sFmt, ..."},
    {"strlen", fnStrlen, "str"},
    {"strcmp", fnStrcmp, "str0, str1"},
    {"strcpy", fnStrcpy, "sDest, sSrc"},
    {"strcpy_t", fnStrcpyT, "sDest, sSrc, nDestMaxSZ"},
    {"strcat", fnStrcat, "sDest, sSrc"},
    {"strlwr", fnStrlwr, "str"},
    {"strstr", fnStrstr, "str, substr"},
    {"strchr", fnStrchr, "str, char"},
    {"atoi", fnAtoi, "str"},
    {"memset", fnMemset, "ptr, val, size"},
    {"memcmp", fnMemcmp, "ptr0, ptr1, size"},
    {"tstruct", fnTstruct, ""},
    {"istype", fnIstype, "val0, val1"},
    {"__error", fnError, "str"},
    {"dir", fnDir, ""},
    {"va_arg", fnVaArg, "arg_num"},
    {"malloc", fnMalloc, "size"},
    {"free", fnFree, "ptr"},
    {"realloc", fnRealloc, "old_ptr, new_size"},
};
static_assert(std::size(kBuiltins) == 44);
} // namespace

void registerBuiltinFunctions(CExpBuiltins& registry)
{
    for (const SBuiltin& builtin : kBuiltins)
        registry.addFunction(builtin.m_szName, builtin.m_function, builtin.m_szParameters);
}
