#pragma once
// Writes overlay files for the tests: a tree of set records, laid out as
// the overlay reader expects (records with all their descendants, each
// property entry's texts zero-ended in their areas).
#include "tests/support/LittleEndianText.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mgen_test
{
struct LgbSet
{
    LgbSet(std::string setName = {}, float setX = 0, float setY = 0, float setZ = 0, int32_t setId = 0)
        : name(std::move(setName)), x(setX), y(setY), z(setZ), id(setId)
    {
    }

    std::string name;
    float x = 0, y = 0, z = 0;
    int32_t id = 0;
    uint16_t enabled = 1;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<LgbSet> children;
};

using test_support::putFloat;
using test_support::putU16;
using test_support::putU32;

// One record with its descendants.
inline std::string lgbRecord(const LgbSet& set)
{
    std::string out(40, '\0');
    putU16(out, 4, set.enabled);
    const std::string nameArea = set.name + std::string(4 - set.name.size() % 4, '\0');
    putU16(out, 6, static_cast<uint16_t>(nameArea.size()));
    putU16(out, 8, static_cast<uint16_t>(set.children.size()));
    putU16(out, 10, static_cast<uint16_t>(set.children.size()));
    putU16(out, 12, static_cast<uint16_t>(set.properties.size()));
    putFloat(out, 24, set.x);
    putFloat(out, 28, set.y);
    putFloat(out, 32, set.z);
    putU32(out, 36, static_cast<uint32_t>(set.id));
    out += nameArea;
    for (const auto& [name, value] : set.properties)
    {
        std::string entry(8, '\0');
        const std::string names = name + std::string(1, '\0');
        const std::string values = value + std::string(2, '\0');
        putU16(entry, 4, static_cast<uint16_t>(names.size()));
        putU16(entry, 6, static_cast<uint16_t>(values.size()));
        out += entry + names + values;
    }
    putU32(out, 20, static_cast<uint32_t>(out.size()));
    for (const LgbSet& child : set.children)
        out += lgbRecord(child);
    putU32(out, 16, static_cast<uint32_t>(out.size()));
    return out;
}

// A whole file: the header and the root record.
inline std::string lgbFile(const LgbSet& root, uint32_t setCount, int32_t firstId, int32_t lastId)
{
    std::string out = "LGB0" + std::string(16, '\0');
    putU32(out, 4, setCount);
    putU32(out, 12, static_cast<uint32_t>(firstId));
    putU32(out, 16, static_cast<uint32_t>(lastId));
    return out + lgbRecord(root);
}
} // namespace mgen_test
