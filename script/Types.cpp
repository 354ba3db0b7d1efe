#include "script/Types.h"

#include "script/Converters.h"

#include "script/TypesStorage.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"

#include <array>
#include <type_traits>

// ---------------------------------------------------------------- base type

CCBaseType::CCBaseType(uint8_t typeCode, std::shared_ptr<CCBaseType> baseType, std::string_view name, uint8_t constFlag)
    : m_uTypeCode(typeCode), m_pBaseType(std::move(baseType)), m_name(name), m_uConst(constFlag)
{
    rebuildFullName();
}

CCBaseType::~CCBaseType() = default;

void CCBaseType::rebuildFullName()
{
    if (m_uConst && !m_name.empty())
        m_sFullName = "const " + m_name.text();
    else
        m_sFullName = m_name.text();
}

uint64_t CCBaseType::getSize() const
{
    if (m_uSize)
        return m_uSize;
    switch (m_uTypeCode)
    {
    case TC_BYTE:
    case TC_CHAR: m_uSize = 1; break;
    case TC_WORD:
    case TC_SHORT: m_uSize = 2; break;
    case TC_DWORD:
    case TC_INT: m_uSize = 4; break;
    case TC_QWORD:
    case TC_INT64: m_uSize = 8; break;
    case TC_FLOAT: m_uSize = 4; break;
    case TC_DOUBLE: m_uSize = 8; break;
    default: m_uSize = 0; break;
    }
    return m_uSize;
}

uint64_t CCBaseType::getAlignment() const
{
    const uint64_t size = getSize();
    return size < 2 ? 1 : size;
}

CCBaseType* CCBaseType::getMemberByIndex(ScriptValue&, int32_t) const { return nullptr; }
bool CCBaseType::resolveMember(CExpVMContext*, ScriptValue&, const SHashedName&) const { return false; }
bool CCBaseType::fetchValue(CExpVMContext*, ScriptValue&) const { return false; }
bool CCBaseType::assignValue(CExpVMContext*, ScriptValue&, const ScriptValue&) const { return false; }
bool CCBaseType::increment(ScriptValue&, int32_t) const { return false; }
const std::string& CCBaseType::getFullName() const { return m_sFullName; }
uint32_t CCBaseType::getTypeId() const { return static_cast<uint32_t>(m_name.hash()); }
uint32_t CCBaseType::getQualifiedTypeId() const { return getTypeId() + kConstQualifiedIdStep * m_uConst; }

bool CCBaseType::isSameType(const CCBaseType* other) const
{
    return other && other->getTypeId() == getTypeId();
}

void CCBaseType::setConst(uint8_t constFlag)
{
    m_uConst = constFlag;
    rebuildFullName();
}

// ---------------------------------------------------------- shared helpers

namespace
{
// A source value as a 32-bit integer for integer storage; kinds above
// VK_DOUBLE (references, typed values) do not convert.
bool sourceToInt32(const ScriptValue& source, int32_t& out)
{
    if (source.kind() > VK_DOUBLE)
        return false;
    out = scriptValueToInt(source);
    return true;
}

// A source value as a number: float, double or the signed 64-bit payload.
bool sourceToReal(const ScriptValue& source, float& out)
{
    if (source.kind() > VK_DOUBLE)
        return false;
    out = scriptValueToFloat(source);
    return true;
}

bool sourceToReal(const ScriptValue& source, double& out)
{
    if (source.kind() > VK_DOUBLE)
        return false;
    out = scriptValueToDouble(source);
    return true;
}

// The bits of a T a value stands for: read at its address, or the low bytes
// of the payload when the value holds them itself.
template <class T> bool loadAddressOrPayload(const ScriptValue& value, T& out)
{
    if (value.isAddress())
        return loadStorage(value, out);
    out = static_cast<T>(value.m_uPayload);
    return true;
}

// Loads 1, 2, 4 or 8 bytes from the address or from the payload, extends
// them (a signed T with its sign) and sets exactly the given kind byte.
template <class T> bool fetchInteger(ScriptValue& value, uint8_t kind)
{
    T x;
    if (!loadAddressOrPayload(value, x))
        return false;
    using Wide = std::conditional_t<std::is_signed_v<T>, int64_t, uint64_t>;
    value.m_uPayload = static_cast<uint64_t>(static_cast<Wide>(x));
    value.m_uKind = kind;
    return true;
}

template <class T> bool assignInteger(ScriptValue& destination, const ScriptValue& source)
{
    int32_t v;
    if (!sourceToInt32(source, v))
        return false;
    return storeStorage(destination, static_cast<T>(v));
}

template <class T> bool assignReal(ScriptValue& destination, const ScriptValue& source)
{
    T v;
    return sourceToReal(source, v) && storeStorage(destination, v);
}

// Adds at the storage width, wrapping.
template <class T> bool incrementInteger(ScriptValue& destination, int32_t delta)
{
    using U = std::make_unsigned_t<T>;
    U x;
    if (!loadStorage(destination, x))
        return false;
    x = static_cast<U>(x + static_cast<U>(delta));
    return storeStorage(destination, x);
}

template <class T> bool incrementReal(ScriptValue& destination, int32_t delta)
{
    T x;
    if (!loadStorage(destination, x))
        return false;
    x += static_cast<T>(delta);
    return storeStorage(destination, x);
}
} // namespace

// ------------------------------------------------------------- void, NULL

CCvoid::CCvoid(uint8_t constFlag) : CCBaseType(TC_VOID, nullptr, "void", constFlag) {}
std::unique_ptr<CCBaseType> CCvoid::clone() const { return std::make_unique<CCvoid>(); }

CCnullptr::CCnullptr(uint8_t constFlag) : CCBaseType(TC_VOID, nullptr, "NULL", constFlag) {}
std::unique_ptr<CCBaseType> CCnullptr::clone() const { return std::make_unique<CCnullptr>(); }

bool CCnullptr::fetchValue(CExpVMContext*, ScriptValue& value) const
{
    value.m_uPayload = 0;
    value.m_uKind = VK_NULL;
    return true;
}

bool CCnullptr::assignValue(CExpVMContext* context, ScriptValue& destination, const ScriptValue& source) const
{
    if (source.kind() == VK_NULL)
        return true;
    if (source.kind() != VK_TYPED || !source.m_pType || !context)
        return false;
    const CCBaseType* sourceType = source.m_pType;
    const bool isPointer = sourceType->getTypeCode() == TC_TYPEDEF &&
                           static_cast<const CCTypedef*>(sourceType)->getCount() < 0;
    if (sourceType->getTypeCode() != TC_FUNCPTR && !isPointer)
        return false;
    ScriptValue* record = nullptr;
    if (!loadStorage(destination, record) || !record)
        return false;
    CCBaseType* variant = context->getConstVariant(source.m_pType, 0);
    if (!variant)
        return false;
    record->m_pType = variant;
    destination.m_pType = variant;
    return storeStorage(destination, source.m_uPayload);
}

// ------------------------------------------------------------- integers

CCbool::CCbool(uint8_t constFlag) : CCBaseType(TC_BYTE, nullptr, "bool", constFlag) {}
CCbyte::CCbyte(uint8_t constFlag) : CCBaseType(TC_BYTE, nullptr, "unsigned char", constFlag) {}
CCchar::CCchar(uint8_t constFlag) : CCBaseType(TC_CHAR, nullptr, "char", constFlag) {}
CCword::CCword(uint8_t constFlag) : CCBaseType(TC_WORD, nullptr, "unsigned short", constFlag) {}
CCshort::CCshort(uint8_t constFlag) : CCBaseType(TC_SHORT, nullptr, "short", constFlag) {}
CCdword::CCdword(uint8_t constFlag) : CCBaseType(TC_DWORD, nullptr, "unsigned int", constFlag) {}
CCint::CCint(uint8_t constFlag) : CCBaseType(TC_INT, nullptr, "int", constFlag) {}
CCfloat::CCfloat(uint8_t constFlag) : CCBaseType(TC_FLOAT, nullptr, "float", constFlag) {}
CCdouble::CCdouble(uint8_t constFlag) : CCBaseType(TC_DOUBLE, nullptr, "double", constFlag) {}

std::unique_ptr<CCBaseType> CCbool::clone() const { return std::make_unique<CCbool>(); }
std::unique_ptr<CCBaseType> CCbyte::clone() const { return std::make_unique<CCbyte>(); }
std::unique_ptr<CCBaseType> CCchar::clone() const { return std::make_unique<CCchar>(); }
std::unique_ptr<CCBaseType> CCword::clone() const { return std::make_unique<CCword>(); }
std::unique_ptr<CCBaseType> CCshort::clone() const { return std::make_unique<CCshort>(); }
std::unique_ptr<CCBaseType> CCdword::clone() const { return std::make_unique<CCdword>(); }
std::unique_ptr<CCBaseType> CCint::clone() const { return std::make_unique<CCint>(); }
std::unique_ptr<CCBaseType> CCfloat::clone() const { return std::make_unique<CCfloat>(); }
std::unique_ptr<CCBaseType> CCdouble::clone() const { return std::make_unique<CCdouble>(); }

bool CCbool::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<uint8_t>(v, VK_CHAR | VK_UNSIGNED); }
bool CCbyte::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<uint8_t>(v, VK_CHAR | VK_UNSIGNED); }
bool CCchar::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<int8_t>(v, VK_CHAR); }
bool CCword::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<uint16_t>(v, VK_SHORT | VK_UNSIGNED); }
bool CCshort::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<int16_t>(v, VK_SHORT); }
bool CCdword::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<uint32_t>(v, VK_INT | VK_UNSIGNED); }
bool CCint::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<int32_t>(v, VK_INT); }

// bool stores the low byte of the 32-bit conversion, as the other 8-bit types.
bool CCbool::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignInteger<uint8_t>(d, s); }
bool CCbyte::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignInteger<uint8_t>(d, s); }
bool CCchar::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignInteger<uint8_t>(d, s); }
bool CCword::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignInteger<uint16_t>(d, s); }
bool CCshort::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignInteger<uint16_t>(d, s); }
bool CCdword::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignInteger<uint32_t>(d, s); }
bool CCint::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignInteger<uint32_t>(d, s); }

bool CCbool::increment(ScriptValue& d, int32_t delta) const { return incrementInteger<uint8_t>(d, delta); }
bool CCbyte::increment(ScriptValue& d, int32_t delta) const { return incrementInteger<uint8_t>(d, delta); }
bool CCchar::increment(ScriptValue& d, int32_t delta) const { return incrementInteger<uint8_t>(d, delta); }
bool CCword::increment(ScriptValue& d, int32_t delta) const { return incrementInteger<uint16_t>(d, delta); }
bool CCshort::increment(ScriptValue& d, int32_t delta) const { return incrementInteger<uint16_t>(d, delta); }
bool CCdword::increment(ScriptValue& d, int32_t delta) const { return incrementInteger<uint32_t>(d, delta); }
bool CCint::increment(ScriptValue& d, int32_t delta) const { return incrementInteger<uint32_t>(d, delta); }

// ---------------------------------------------------------------- reals

// A real's bits load as an unsigned word of its width: they go in unextended.
bool CCfloat::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<uint32_t>(v, VK_FLOAT); }
bool CCdouble::fetchValue(CExpVMContext*, ScriptValue& v) const { return fetchInteger<uint64_t>(v, VK_DOUBLE); }

bool CCfloat::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignReal<float>(d, s); }
bool CCdouble::assignValue(CExpVMContext*, ScriptValue& d, const ScriptValue& s) const { return assignReal<double>(d, s); }

bool CCfloat::increment(ScriptValue& d, int32_t delta) const { return incrementReal<float>(d, delta); }
bool CCdouble::increment(ScriptValue& d, int32_t delta) const { return incrementReal<double>(d, delta); }

// ------------------------------------------------------ function pointer

CCfuncptr::CCfuncptr(uint8_t constFlag) : CCBaseType(TC_FUNCPTR, nullptr, "FUNCPTR", constFlag) {}
std::unique_ptr<CCBaseType> CCfuncptr::clone() const { return std::make_unique<CCfuncptr>(); }

bool CCfuncptr::fetchValue(CExpVMContext*, ScriptValue& value) const
{
    return fetchStoredWord(value);
}

bool CCfuncptr::assignValue(CExpVMContext*, ScriptValue& destination, const ScriptValue& source) const
{
    // The index is stored before the type check, so a mismatch still leaves
    // the new index in place.
    if (!storeStorage(destination, static_cast<uint32_t>(source.m_uPayload)))
        return false;
    const CCBaseType* sourceType = getValueType(source);
    if (sourceType && sourceType->getTypeCode() != TC_VOID)
    {
        const CCBaseType* destinationType = destination.m_pType ? destination.m_pType : this;
        return destinationType->isSameType(sourceType);
    }
    return true;
}

// ------------------------------------------------------------- factories

std::shared_ptr<CCvoid> makeSharedCCvoid() { return std::make_shared<CCvoid>(); }
std::shared_ptr<CCnullptr> makeSharedCCnullptr() { return std::make_shared<CCnullptr>(); }
std::shared_ptr<CCbool> makeSharedCCbool() { return std::make_shared<CCbool>(); }
std::shared_ptr<CCbyte> makeSharedCCbyte() { return std::make_shared<CCbyte>(); }
std::shared_ptr<CCchar> makeCharType(uint8_t constFlag) { return std::make_shared<CCchar>(constFlag); }
std::shared_ptr<CCword> makeSharedCCword() { return std::make_shared<CCword>(); }
std::shared_ptr<CCshort> makeSharedCCshort() { return std::make_shared<CCshort>(); }
std::shared_ptr<CCdword> makeSharedCCdword() { return std::make_shared<CCdword>(); }
std::shared_ptr<CCint> makeSharedCCint() { return std::make_shared<CCint>(); }
std::shared_ptr<CCfloat> makeSharedCCfloat() { return std::make_shared<CCfloat>(); }
std::shared_ptr<CCdouble> makeSharedCCdouble() { return std::make_shared<CCdouble>(); }
std::shared_ptr<CCfuncptr> makeSharedCCfuncptr(uint8_t constFlag) { return std::make_shared<CCfuncptr>(constFlag); }

// ------------------------------------------------------------ value kinds

CCBaseType* getValueType(const ScriptValue& value)
{
    // Index = kind, + 8 with the unsigned flag; 6, 7, 14 and 15 stay empty.
    static const std::array<std::shared_ptr<CCBaseType>, 16> basicTypes = [] {
        std::array<std::shared_ptr<CCBaseType>, 16> t{};
        t[0] = makeSharedCCnullptr();
        t[1] = makeCharType();
        t[2] = makeSharedCCshort();
        t[3] = makeSharedCCint();
        t[4] = makeSharedCCfloat();
        t[5] = makeSharedCCdouble();
        t[8] = makeSharedCCnullptr();
        t[9] = makeSharedCCbyte();
        t[10] = makeSharedCCword();
        t[11] = makeSharedCCdword();
        t[12] = makeSharedCCfloat();
        t[13] = makeSharedCCdouble();
        return t;
    }();
    const uint8_t kind = value.kind();
    if (kind == VK_REF)
        return nullptr;
    if (kind >= VK_TYPED)
        return value.m_pType;
    return basicTypes[kind + (value.isUnsigned() ? 8 : 0)].get();
}

std::string getValueKindName(const ScriptValue& value)
{
    const bool isUnsigned = value.isUnsigned();
    switch (value.kind())
    {
    case VK_NULL: return "NULL";
    case VK_CHAR: return isUnsigned ? "unsigned char" : "char";
    case VK_SHORT: return isUnsigned ? "unsigned short" : "short";
    case VK_INT: return isUnsigned ? "unsigned int" : "int";
    case VK_FLOAT: return "float";
    case VK_DOUBLE: return "double";
    case VK_REF: return "ref";
    case VK_TYPED: return value.m_pType ? value.m_pType->getFullName() : "CType";
    default: return std::string();
    }
}

void convertValueToKind(ScriptValue& value, uint8_t kind)
{
    const uint32_t bits = static_cast<uint32_t>(scriptValueToInt(value));
    switch (kind & VK_KIND_MASK)
    {
    case VK_CHAR:
        value.m_uPayload = (kind & VK_UNSIGNED) ? uint64_t(uint8_t(bits)) : uint64_t(int64_t(int8_t(bits)));
        break;
    case VK_SHORT:
        value.m_uPayload = (kind & VK_UNSIGNED) ? uint64_t(uint16_t(bits)) : uint64_t(int64_t(int16_t(bits)));
        break;
    case VK_INT:
        value.m_uPayload = (kind & VK_UNSIGNED) ? uint64_t(bits) : uint64_t(int64_t(int32_t(bits)));
        break;
    case VK_FLOAT: value.setFloat(scriptValueToFloat(value)); break;
    case VK_DOUBLE: value.setDouble(scriptValueToDouble(value)); break;
    default: value.m_uPayload = 0; break;
    }
    value.m_uKind = kind;
}
