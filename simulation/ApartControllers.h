#pragma once
// The controllers' pass's objects that step apart (each on a worker, with
// draws of its own), as the marks' pass found them this step: the objects in
// registration order, whether each registered object marked apart still
// steps apart (by registration index), what each posted while stepping, and
// the order the shares take them in; the counts of the objects that stepped
// serially and ahead, and every object's pass mark.
#include "objects/ApartPosts.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CSimulated;

struct SApartControllers
{
    // An object with its index into simulated: a share walks order alone,
    // front to back, rather than simulated by strides.
    struct SItem
    {
        CSimulated* simulated;
        uint32_t index;
    };

    std::vector<CSimulated*> simulated;
    std::vector<uint8_t> still;     // by registration index
    std::vector<ApartPosts> posts;  // by the index into simulated
    std::vector<SItem> order;
    size_t serialCount = 0;
    std::atomic<size_t> aheadCount{0};
    // The marks as the marks' pass wrote them, by registration index, so
    // that the walks in order read them without the objects, and the count
    // of objects that had left the list when it read them.
    std::vector<uint8_t> marks;
    uint32_t marksErased = 0;
};
} // namespace SimulationSystem
