#pragma once
// What a walk ahead listed (Kestrin::CLineAsks in COUNT mode with a list):
// whether one stretch it was handed holds a given one whole.
#include "platform/physics/CacheLines.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace test_support
{
inline bool asksCover(const std::vector<Kestrin::SAskedStretch>& listed, const void* data, size_t bytes)
{
    const char* at = static_cast<const char*>(data);
    return std::any_of(listed.begin(), listed.end(),
                       [at, bytes](const Kestrin::SAskedStretch& stretch)
                       {
                           const char* from = static_cast<const char*>(stretch.data);
                           return from <= at && at + bytes <= from + stretch.bytes;
                       });
}
} // namespace test_support
