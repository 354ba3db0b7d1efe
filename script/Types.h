#pragma once
// Script type objects. Every type a script can name or a value can carry is
// a CCBaseType: the primitive types here, pointers and arrays (CCTypedef,
// TypesTypedef.h) and structures (CCStruct, Struct.h). Type objects are
// shared by pointer and never change after construction, except for their
// cached size and ids, a structure's members and the const flag. Types are
// compared by their 32-bit ids, never by their texts.
//
// Operations report failure by their boolean or null result; nothing throws.
// A failed fetch or assignment leaves the values as they were.
#include "script/TypesHash.h"
#include "script/Value.h"

#include "platform/core/TruncatedInt.h"

#include <cstdint>
#include <memory>
#include <string>

class CExpVMContext;

// Type codes. 7 and 8 (64-bit integers) have no class; their size is 8.
enum ETypeCode : uint8_t
{
    TC_VOID = 0, // void and the null type
    TC_BYTE = 1, // unsigned char and bool
    TC_CHAR = 2,
    TC_WORD = 3,
    TC_SHORT = 4,
    TC_DWORD = 5,
    TC_INT = 6,
    TC_QWORD = 7,
    TC_INT64 = 8,
    TC_FLOAT = 9,
    TC_DOUBLE = 10,
    TC_TYPEDEF = 11, // pointer or array
    TC_STRUCT = 12,
    TC_FUNCPTR = 13,
};

// The qualified id of a const type is its id plus this.
constexpr uint32_t kConstQualifiedIdStep = 256;

class CCBaseType : public std::enable_shared_from_this<CCBaseType>
{
public:
    // The full name is "const " + name when the const flag is set and the
    // name is not empty, else the name.
    CCBaseType(uint8_t typeCode, std::shared_ptr<CCBaseType> baseType, std::string_view name, uint8_t constFlag);
    virtual ~CCBaseType();

    CCBaseType(const CCBaseType&) = delete;
    CCBaseType& operator=(const CCBaseType&) = delete;

    // Bytes of a value of the type; by type code for the primitives, cached.
    virtual uint64_t getSize() const;
    // getSize, but 1 when the size is below 2.
    virtual uint64_t getAlignment() const;
    // Element or member access by index: moves value's payload to the
    // element and answers its type; null when there is none.
    virtual CCBaseType* getMemberByIndex(ScriptValue& value, int32_t index) const;
    virtual bool resolveMember(CExpVMContext* context, ScriptValue& value, const SHashedName& member) const;
    // Turns a typed value (data or its address) into a plain value.
    virtual bool fetchValue(CExpVMContext* context, ScriptValue& value) const;
    // destination's payload is the storage address; source may be any kind.
    virtual bool assignValue(CExpVMContext* context, ScriptValue& destination, const ScriptValue& source) const;
    // destination's payload is the storage address.
    virtual bool increment(ScriptValue& destination, int32_t delta) const;
    virtual const std::string& getFullName() const;
    // Low 32 bits of the name hash: "char" and "const char" share one id.
    virtual uint32_t getTypeId() const;
    virtual uint32_t getQualifiedTypeId() const;
    // A new type object of the same class, owned by the caller.
    virtual std::unique_ptr<CCBaseType> clone() const = 0;
    // other is present and has this type's id.
    virtual bool isSameType(const CCBaseType* other) const;
    // Sets the const flag and rebuilds the full name.
    virtual void setConst(uint8_t constFlag);

    uint8_t getTypeCode() const { return m_uTypeCode; }
    const std::shared_ptr<CCBaseType>& getBaseType() const { return m_pBaseType; }
    const SHashedName& getName() const { return m_name; }
    uint8_t getConst() const { return m_uConst; }

protected:
    void rebuildFullName();

    uint8_t m_uTypeCode;
    std::shared_ptr<CCBaseType> m_pBaseType;
    mutable SHashedName m_name;
    std::string m_sFullName;
    uint8_t m_uConst;
    mutable uint64_t m_uSize = 0; // 0 = not computed yet
};

class CCvoid : public CCBaseType
{
public:
    explicit CCvoid(uint8_t constFlag = 0);
    uint64_t getSize() const override { return 0; }
    std::unique_ptr<CCBaseType> clone() const override;
};

// The type of a variable declared from NULL: its storage holds, in its first
// 8 bytes, the address of the variable's own value record, so that the first
// pointer assigned to it can give the variable its type.
class CCnullptr : public CCBaseType
{
public:
    explicit CCnullptr(uint8_t constFlag = 0);
    uint64_t getSize() const override { return 8; }
    bool fetchValue(CExpVMContext* context, ScriptValue& value) const override;
    bool assignValue(CExpVMContext* context, ScriptValue& destination, const ScriptValue& source) const override;
    std::unique_ptr<CCBaseType> clone() const override;
};

#define SCRIPT_DECLARE_PRIMITIVE(Class)                                                                        \
    class Class : public CCBaseType                                                                            \
    {                                                                                                          \
    public:                                                                                                    \
        explicit Class(uint8_t constFlag = 0);                                                                 \
        bool fetchValue(CExpVMContext* context, ScriptValue& value) const override;                            \
        bool assignValue(CExpVMContext* context, ScriptValue& destination, const ScriptValue& source) const override; \
        bool increment(ScriptValue& destination, int32_t delta) const override;                                \
        std::unique_ptr<CCBaseType> clone() const override;                                                    \
    };

SCRIPT_DECLARE_PRIMITIVE(CCbool)   // code 1, "bool"
SCRIPT_DECLARE_PRIMITIVE(CCbyte)   // code 1, "unsigned char"
SCRIPT_DECLARE_PRIMITIVE(CCchar)   // code 2, "char"
SCRIPT_DECLARE_PRIMITIVE(CCword)   // code 3, "unsigned short"
SCRIPT_DECLARE_PRIMITIVE(CCshort)  // code 4, "short"
SCRIPT_DECLARE_PRIMITIVE(CCdword)  // code 5, "unsigned int"
SCRIPT_DECLARE_PRIMITIVE(CCint)    // code 6, "int"
SCRIPT_DECLARE_PRIMITIVE(CCfloat)  // code 9, "float"
SCRIPT_DECLARE_PRIMITIVE(CCdouble) // code 10, "double"

#undef SCRIPT_DECLARE_PRIMITIVE

// Function pointer ("FUNCPTR"): the payload is the function's entry index.
class CCfuncptr : public CCBaseType
{
public:
    explicit CCfuncptr(uint8_t constFlag = 0);
    uint64_t getSize() const override { return 8; }
    bool fetchValue(CExpVMContext* context, ScriptValue& value) const override;
    bool assignValue(CExpVMContext* context, ScriptValue& destination, const ScriptValue& source) const override;
    std::unique_ptr<CCBaseType> clone() const override;
};

// Each call makes a fresh shared type object with the standard name and
// const flag 0 (makeCharType takes the const flag: "const char" is a char
// with the flag set).
std::shared_ptr<CCvoid> makeSharedCCvoid();
std::shared_ptr<CCnullptr> makeSharedCCnullptr();
std::shared_ptr<CCbool> makeSharedCCbool();
std::shared_ptr<CCbyte> makeSharedCCbyte();
std::shared_ptr<CCchar> makeCharType(uint8_t constFlag = 0);
std::shared_ptr<CCword> makeSharedCCword();
std::shared_ptr<CCshort> makeSharedCCshort();
std::shared_ptr<CCdword> makeSharedCCdword();
std::shared_ptr<CCint> makeSharedCCint();
std::shared_ptr<CCfloat> makeSharedCCfloat();
std::shared_ptr<CCdouble> makeSharedCCdouble();
std::shared_ptr<CCfuncptr> makeSharedCCfuncptr(uint8_t constFlag = 0);

// The type of a value: none for VK_REF; the record's own type for VK_TYPED
// and above; otherwise one of the shared basic types chosen by the kind and
// the unsigned flag (kind 0 the null type). The basic types are made once.
CCBaseType* getValueType(const ScriptValue& value);
inline CCBaseType* scriptValueType(const ScriptValue& value) { return getValueType(value); }

// The name by which messages refer to a value's kind: "NULL", "char" or
// "unsigned char", ..., "ref", the type's full name for VK_TYPED ("CType"
// without a type), the empty text for kinds 8 to 15.
std::string getValueKindName(const ScriptValue& value);

// Converts a fetched value in place to the kind byte given; the kind byte
// becomes exactly that byte.
void convertValueToKind(ScriptValue& value, uint8_t kind);

// Float to 32-bit integer, truncating toward zero. NaN and values outside
// the int range give -2147483648, as the machine's conversion does.
using core::truncateToInt32;
