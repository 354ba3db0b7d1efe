#pragma once
// What a walk ahead listed (Kestrin::CLineAsks in COUNT mode with a list):
// the list a walk makes, whether one stretch it was handed holds a given one
// whole, whether any shares a byte with it.
#include "platform/physics/CacheLines.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace test_support
{
// The stretches walk(asks) hands a counting list.
template <typename TWalk>
std::vector<Kestrin::SAskedStretch> listAsks(TWalk&& walk)
{
    std::vector<Kestrin::SAskedStretch> listed;
    Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT, &listed);
    walk(asks);
    return listed;
}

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

inline bool asksTouch(const std::vector<Kestrin::SAskedStretch>& listed, const void* data, size_t bytes)
{
    const char* at = static_cast<const char*>(data);
    return std::any_of(listed.begin(), listed.end(),
                       [at, bytes](const Kestrin::SAskedStretch& stretch)
                       {
                           const char* from = static_cast<const char*>(stretch.data);
                           return from < at + bytes && at < from + stretch.bytes;
                       });
}
} // namespace test_support
