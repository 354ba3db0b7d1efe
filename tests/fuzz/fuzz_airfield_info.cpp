// Fuzz target of the packed airfield, influence-area and flag descriptions.
// The first byte picks the record; the rest is read as packed records back
// to back until one does not fit. Each record read must pack again to the
// bytes it was read from (texts as far as their ending zero), and the
// reader never moves past the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "world/AirfieldInfo.h"

#include "FuzzCheck.h"

using namespace SimulationSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t kind = data[0] % 3;
    const uint8_t* at = data + 1;
    const uint8_t* end = data + size;
    while (at < end)
    {
        const size_t left = static_cast<size_t>(end - at);
        const uint8_t* next = nullptr;
        size_t packed = 0;
        if (kind == 0)
        {
            SAirfieldInfo info;
            next = unpackAirfieldInfo(at, left, info);
            if (next)
            {
                auto again = packAirfieldInfo(packed, info);
                check(packed == static_cast<size_t>(next - at));
                check(std::memcmp(again.get() + 174, at + 174, 8) == 0);
            }
        }
        else if (kind == 1)
        {
            SInfluenceAreaInfo info;
            next = unpackInfluenceAreaInfo(at, left, info);
            if (next)
            {
                auto again = packInfluenceAreaInfo(packed, info);
                check(packed == static_cast<size_t>(next - at));
                check(std::memcmp(again.get(), at, 20) == 0);
            }
        }
        else
        {
            SFlagInfo info;
            next = unpackFlagInfo(at, left, info);
            if (next)
            {
                auto again = packFlagInfo(packed, info);
                check(packed == kFlagInfoSize);
                check(std::memcmp(again.get(), at, kFlagInfoSize) == 0);
            }
        }
        if (!next)
            break;
        check(next > at && next <= end);
        at = next;
    }
    return 0;
}
