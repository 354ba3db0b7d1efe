#pragma once
// The value record of the script machine. Stacks, instance variables,
// registry variables and native-call arguments all hold values in this one
// 24-byte form; native code copies records byte for byte, so the layout must
// not change.
#include <bit>
#include <cstdint>

class CCBaseType;

// Low 4 bits of the kind byte.
enum EValueKind : uint8_t
{
    VK_NULL = 0,
    VK_CHAR = 1,
    VK_SHORT = 2,
    VK_INT = 3,
    VK_FLOAT = 4,
    VK_DOUBLE = 5,
    VK_REF = 6,   // payload: a compiler reference object
    VK_TYPED = 7, // data described by the type pointer
};

// Flag bits of the kind byte.
constexpr uint8_t VK_KIND_MASK = 0x0F;
constexpr uint8_t VK_ADDRESS = 0x10;  // the payload is the address of the data (an lvalue)
constexpr uint8_t VK_UNSIGNED = 0x20; // integer kinds 1 to 3 are unsigned

struct ScriptValue
{
    // An integer sign- or zero-extended to 64 bits, a float in the low 32
    // bits with the high half zero, a double, an address or a reference.
    uint64_t m_uPayload;
    // EValueKind in the low 4 bits plus EValueFlag bits; the 7 padding bytes
    // after it carry nothing.
    uint8_t m_uKind;
    // Meaningful for VK_TYPED only; not owned (type objects are kept alive by
    // the registries, units, instances and type caches).
    CCBaseType* m_pType;

    uint8_t kind() const { return m_uKind & VK_KIND_MASK; }
    bool isAddress() const { return (m_uKind & VK_ADDRESS) != 0; }
    bool isUnsigned() const { return (m_uKind & VK_UNSIGNED) != 0; }

    float getFloat() const { return std::bit_cast<float>(static_cast<uint32_t>(m_uPayload)); }
    double getDouble() const { return std::bit_cast<double>(m_uPayload); }
    void setFloat(float f) { m_uPayload = std::bit_cast<uint32_t>(f); }
    void setDouble(double d) { m_uPayload = std::bit_cast<uint64_t>(d); }
    template <class T> T* address() const { return reinterpret_cast<T*>(static_cast<uintptr_t>(m_uPayload)); }
    void setAddress(const void* p) { m_uPayload = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }
    // A typed pointer: the address p, kind VK_TYPED (no flags) and the type.
    void setTypedPointer(const void* p, CCBaseType* type)
    {
        setAddress(p);
        m_uKind = VK_TYPED;
        m_pType = type;
    }
};

static_assert(sizeof(ScriptValue) == 24, "script values are copied as 24-byte records");
