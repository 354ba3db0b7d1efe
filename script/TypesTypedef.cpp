/*
 * Gives pointer and array types their size, element access, assignment, name, ids and comparison.
 * Walks along a chain of typedefs end where asTypedef answers null, at the first type that is no
 * typedef or at a missing base. A pointer value flagged as an address names the cell that holds
 * the pointer, so the pointer must be loaded before its target can be reached, while an array's
 * address already is its first element. Size, full name and both ids are computed on first request
 * and cached; setConst drops the caches that depend on the const flag.
 */
#include "script/TypesTypedef.h"

#include "script/TypesStorage.h"

namespace
{
const CCTypedef* asTypedef(const CCBaseType* type)
{
    return type && type->getTypeCode() == TC_TYPEDEF ? static_cast<const CCTypedef*>(type) : nullptr;
}
} // namespace

CCTypedef::CCTypedef(std::shared_ptr<CCBaseType> baseType, int32_t count, uint8_t constFlag)
    : CCBaseType(TC_TYPEDEF, std::move(baseType), std::string_view(), constFlag),
      m_uIsArray(count >= 0 ? 1 : 0), m_iCount(count)
{
}

uint64_t CCTypedef::getSize() const
{
    // 0 means not computed, so a size of 0 is never cached: an element type that has no size yet
    // is asked again on the next call.
    if (m_uSize)
        return m_uSize;
    if (isPointer())
        m_uSize = 8;
    else if (m_pBaseType)
    {
        // An element larger than what the count can multiply saturates, so a
        // structure refuses such a member instead of wrapping its layout.
        const uint64_t elementSize = m_pBaseType->getSize();
        uint64_t size;
        if (__builtin_mul_overflow(static_cast<uint64_t>(m_iCount), elementSize, &size))
            size = UINT64_MAX;
        m_uSize = size;
    }
    return m_uSize;
}

uint64_t CCTypedef::getAlignment() const
{
    if (isPointer())
        return 8;
    const CCBaseType* type = m_pBaseType.get();
    // An array aligns as what it finally holds: int [2][3] steps through its inner array to int,
    // while an array of pointers stops at 8.
    while (const CCTypedef* level = asTypedef(type))
    {
        if (level->isPointer())
            return 8;
        type = level->getBaseType().get();
    }
    return type ? type->getAlignment() : 0;
}

CCBaseType* CCTypedef::getMemberByIndex(ScriptValue& value, int32_t index) const
{
    if (!m_pBaseType)
        return nullptr;
    uint64_t address = value.m_uPayload;
    // A pointer still in its cell is loaded first; a pointer already fetched, like an array, has
    // its base address in the payload.
    if (isPointer() && value.isAddress() && !loadStorage(value, address))
        return nullptr;
    // A null array or pointer has no elements to address.
    if (address == 0)
        return nullptr;
    // Sign-extending the index lets the unsigned product wrap correctly: -2 over 4-byte elements
    // gives address - 8.
    value.m_uPayload = address + static_cast<uint64_t>(static_cast<int64_t>(index)) * m_pBaseType->getSize();
    return m_pBaseType.get();
}

bool CCTypedef::fetchValue(CExpVMContext*, ScriptValue& value) const
{
    // An array is handled by the address of its first element.
    return isArray() || fetchStoredWord(value);
}

bool CCTypedef::assignValue(CExpVMContext*, ScriptValue& destination, const ScriptValue& source) const
{
    if (isArray())
        return false;
    const uint8_t kind = source.kind();
    // Kinds up to VK_INT are stored without a type check. A typed source needs the same
    // unqualified id, so an int * cell also takes an int * const.
    if (kind > VK_INT && !(kind == VK_TYPED && source.m_pType && source.m_pType->getTypeId() == getTypeId()))
        return false;
    return storeStorage(destination, source.m_uPayload);
}

bool CCTypedef::increment(ScriptValue& destination, int32_t delta) const
{
    // Only a stored pointer moves; an array's storage is its elements.
    if (isArray() || !m_pBaseType)
        return false;
    uint64_t stored;
    if (!loadStorage(destination, stored))
        return false;
    // A delta of 3 over 4-byte elements adds 12; a negative delta wraps round to a subtraction.
    stored += static_cast<uint64_t>(static_cast<int64_t>(delta)) * m_pBaseType->getSize();
    return storeStorage(destination, stored);
}

const std::string& CCTypedef::getFullName() const
{
    if (m_bFullNameBuilt)
        return m_name.text();
    std::string text;
    bool outerWasPointer = false;
    const CCBaseType* type = this;
    while (const CCTypedef* level = asTypedef(type))
    {
        if (level->isPointer())
        {
            text.insert(0, level->getConst() ? "* const " : "* ");
            outerWasPointer = true;
        }
        else
        {
            // Brackets keep a pointer to an array apart from an array of pointers: "* " becomes "
            // (* ) " and then " (* ) [3]", whereas an array of 3 pointers gives "* [3]".
            if (outerWasPointer)
                text = " (" + text + ") ";
            text += level->getConst() ? "const [" : "[";
            text += std::to_string(level->getCount());
            text += "]";
            outerWasPointer = false;
        }
        type = level->getBaseType().get();
    }
    const std::string endName = type ? type->getFullName() : std::string();
    m_name = endName + " " + text;
    m_bFullNameBuilt = true;
    return m_name.text();
}

uint32_t CCTypedef::hashId(uint32_t baseId, int32_t count)
{
    const uint32_t v = (baseId & 0xFFFFFFF0u) | (static_cast<uint32_t>(count) & 0xFu);
    return static_cast<uint32_t>(fnv1a64HashWord32(v));
}

uint32_t CCTypedef::getTypeId() const
{
    if (m_iTypeId == 0)
        m_iTypeId = static_cast<int32_t>(hashId(m_pBaseType ? m_pBaseType->getTypeId() : 0, m_iCount));
    return static_cast<uint32_t>(m_iTypeId);
}

uint32_t CCTypedef::getQualifiedTypeId() const
{
    if (m_iQualifiedTypeId == 0)
    {
        // The added 1 separates the const form from the plain one, and the base's qualified id
        // carries in the const flags further down.
        const uint32_t id = hashId(m_pBaseType ? m_pBaseType->getQualifiedTypeId() : 0, m_iCount) + (m_uConst ? 1 : 0);
        m_iQualifiedTypeId = static_cast<int32_t>(id);
    }
    return static_cast<uint32_t>(m_iQualifiedTypeId);
}

std::unique_ptr<CCBaseType> CCTypedef::clone() const
{
    return std::make_unique<CCTypedef>(m_pBaseType, m_iCount, 0);
}

bool CCTypedef::isSameType(const CCBaseType* other) const
{
    const CCTypedef* otherTypedef = asTypedef(other);
    // A pointer straight to an end type leaves the answer to that type's own isSameType; without a
    // base the answer is false.
    if (otherTypedef && isPointer() && otherTypedef->isPointer() && !asTypedef(m_pBaseType.get()))
        return m_pBaseType && m_pBaseType->isSameType(otherTypedef->getBaseType().get());

    // Walk both chains in step: same codes and counts at every level, ending
    // together; only an innermost pointer level compares the end types.
    const CCBaseType* a = this;
    const CCBaseType* b = other;
    int32_t innermostCount = 0;
    while (true)
    {
        if (!a || !b || a->getTypeCode() != b->getTypeCode())
            return false;
        const CCTypedef* levelA = asTypedef(a);
        if (!levelA)
            break;
        const CCTypedef* levelB = static_cast<const CCTypedef*>(b);
        if (levelA->getCount() != levelB->getCount())
            return false;
        innermostCount = levelA->getCount();
        a = levelA->getBaseType().get();
        b = levelB->getBaseType().get();
    }
    // Two char ** end with count -1 and go on to compare char with char; two int [3] end with
    // count 3 and are different.
    return innermostCount == kPointerCount && a->isSameType(b);
}

void CCTypedef::setConst(uint8_t constFlag)
{
    // The const flag takes part in the full name and the qualified id.
    m_uConst = constFlag;
    m_name = std::string_view();
    m_sFullName.clear();
    m_bFullNameBuilt = false;
    // m_iTypeId stays valid, because const takes no part in it.
    m_iQualifiedTypeId = 0;
}

std::shared_ptr<CCTypedef> makePointerType(std::shared_ptr<CCBaseType> base)
{
    return std::make_shared<CCTypedef>(std::move(base), CCTypedef::kPointerCount, 0);
}

const std::shared_ptr<CCTypedef>& getConstCharPointerType()
{
    static const std::shared_ptr<CCTypedef> type = makePointerType(makeCharType(1));
    return type;
}

const std::shared_ptr<CCTypedef>& getCharPointerType()
{
    static const std::shared_ptr<CCTypedef> type = makePointerType(makeCharType(0));
    return type;
}
