/*
 * Lays integers out as bytes in a fixed order before hashing them, and builds hashed names from C
 * strings.
 */
#include "script/TypesHash.h"

#include "platform/net/LittleEndian.h"

uint64_t fnv1a64HashWord(uint64_t value)
{
    uint8_t bytes[8];
    LittleEndian::write(bytes, value);
    return fnv1a64Hash(bytes, sizeof(bytes));
}

uint64_t fnv1a64HashWord32(uint32_t value)
{
    uint8_t bytes[4];
    LittleEndian::write(bytes, value);
    return fnv1a64Hash(bytes, sizeof(bytes));
}

SHashedName makeHashedName(const char* text)
{
    // A string_view must not be built from a null pointer.
    return SHashedName(text ? std::string_view(text) : std::string_view());
}
