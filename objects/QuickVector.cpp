/*
 * Reports a failed allocation or a capacity above INT32_MAX, then aborts, so container code needs
 * no failure path.
 */
#include "objects/QuickVector.h"

#include "platform/core/GlobalError.h"

void quickVectorOutOfMemory(int64_t elements, size_t elementSize)
{
    CGlobalError::ms_pErr->message("CQuickVector::reserve", "out of memory: no block for %lld elements of %zu bytes",
                                   static_cast<long long>(elements), elementSize);
    std::abort();
}
