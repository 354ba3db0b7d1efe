#include "script/TypesHash.h"

uint64_t fnv1a64HashWord(uint64_t value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return fnv1a64Hash(bytes, sizeof(bytes));
}

uint64_t fnv1a64HashWord32(uint32_t value)
{
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return fnv1a64Hash(bytes, sizeof(bytes));
}

SHashedName makeHashedName(const char* text)
{
    return SHashedName(text ? std::string_view(text) : std::string_view());
}
