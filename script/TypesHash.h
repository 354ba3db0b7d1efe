#pragma once
// Hashed names: a text kept together with its 64-bit FNV-1a hash. Every
// symbol table of the script language is keyed by this record, so lookups
// compare hashes first and texts only on a hash match.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr uint64_t kFnv64OffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnv64Prime = 0x100000001b3ull;

constexpr uint64_t fnv1a64Hash(const void* data, size_t length, uint64_t hash = kFnv64OffsetBasis)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i)
    {
        hash ^= bytes[i];
        hash *= kFnv64Prime;
    }
    return hash;
}

inline uint64_t fnv1a64Hash(std::string_view text)
{
    return fnv1a64Hash(text.data(), text.size());
}

// Hash of a 64-bit value over its 8 bytes, low byte first (type ids and
// operator keys are hashed this way whatever the host byte order).
uint64_t fnv1a64HashWord(uint64_t value);
// Hash of a 32-bit value over its 4 bytes, low byte first.
uint64_t fnv1a64HashWord32(uint32_t value);

struct SHashedName
{
    std::string m_sText;
    uint64_t m_uHash = fnv1a64Hash(std::string_view());

    SHashedName() = default;
    explicit SHashedName(std::string_view text) : m_sText(text), m_uHash(fnv1a64Hash(text)) {}

    // Assigning a new text recomputes the hash.
    SHashedName& operator=(std::string_view text)
    {
        m_sText.assign(text);
        m_uHash = fnv1a64Hash(m_sText);
        return *this;
    }

    const std::string& text() const { return m_sText; }
    const char* c_str() const { return m_sText.c_str(); }
    uint64_t hash() const { return m_uHash; }
    // Member tables key by the low half only.
    uint32_t key32() const { return static_cast<uint32_t>(m_uHash); }
    bool empty() const { return m_sText.empty(); }

    bool operator==(const SHashedName& other) const { return m_uHash == other.m_uHash && m_sText == other.m_sText; }
};

// A null text is taken as the empty name.
SHashedName makeHashedName(const char* text);

struct SHashedNameHash
{
    size_t operator()(const SHashedName& name) const { return static_cast<size_t>(name.m_uHash); }
};
