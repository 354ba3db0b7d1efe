#pragma once
// Pointer and array types: a CCTypedef over a base type (the pointed-to or
// element type). A pointer has count -1, an array its element count.
// Multi-level pointers and multi-dimensional arrays are chains of typedefs
// ending in a type that is not a typedef; the outermost array dimension is
// the outermost typedef.
#include "script/Types.h"

class CCTypedef : public CCBaseType
{
public:
    static constexpr int32_t kPointerCount = -1;

    CCTypedef(std::shared_ptr<CCBaseType> baseType, int32_t count, uint8_t constFlag = 0);

    // A pointer is 8 bytes; an array count x the element size.
    uint64_t getSize() const override;
    // 8 for a pointer; for an array the alignment of the first type of the
    // chain that is not an array (0 when the chain ends without a type).
    uint64_t getAlignment() const override;
    // Element access; the caller sets the value's type to the answer.
    CCBaseType* getMemberByIndex(ScriptValue& value, int32_t index) const override;
    bool fetchValue(CExpVMContext* context, ScriptValue& value) const override;
    bool assignValue(CExpVMContext* context, ScriptValue& destination, const ScriptValue& source) const override;
    // Moves a stored pointer by delta elements.
    bool increment(ScriptValue& destination, int32_t delta) const override;
    // "char * ", "int [3]", "int  (* ) [3]", "int * const ": built on first
    // request and kept as the typedef's name.
    const std::string& getFullName() const override;
    uint32_t getTypeId() const override;
    uint32_t getQualifiedTypeId() const override;
    // Same base and count, const flag 0.
    std::unique_ptr<CCBaseType> clone() const override;
    // Two pointers to the same type are the same type; two arrays of the
    // same shape are not.
    bool isSameType(const CCBaseType* other) const override;
    void setConst(uint8_t constFlag) override;

    bool isArray() const { return m_uIsArray != 0; }
    bool isPointer() const { return m_uIsArray == 0; }
    int32_t getCount() const { return m_iCount; }

private:
    static uint32_t hashId(uint32_t baseId, int32_t count);

    uint8_t m_uIsArray;
    int32_t m_iCount;
    mutable int32_t m_iTypeId = 0;          // 0 = not computed
    mutable int32_t m_iQualifiedTypeId = 0; // 0 = not computed
    mutable bool m_bFullNameBuilt = false;
};

// A new pointer type (count -1, not const) over base.
std::shared_ptr<CCTypedef> makePointerType(std::shared_ptr<CCBaseType> base);

// The shared pointer to const char (the type of string literals and of
// texts handed to scripts) and the shared pointer to char; each made once.
const std::shared_ptr<CCTypedef>& getConstCharPointerType();
const std::shared_ptr<CCTypedef>& getCharPointerType();
