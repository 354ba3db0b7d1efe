#pragma once
// The order of a walk that asks ahead over a run of items [first, end):
// before the item at i is worked on, the one so many places ahead is
// asked for, and at the run's first item those before it too, so that
// every item of the run is asked once, ahead places before its turn.
#include <cstdint>

namespace Kestrin
{
template <typename TAsk>
void askAheadInRun(int32_t first, int32_t end, int32_t i, int32_t ahead, TAsk&& ask)
{
    if (i == first)
        for (int32_t k = first; k < end && k < first + ahead; ++k)
            ask(k);
    if (i + ahead < end)
        ask(i + ahead);
}
} // namespace Kestrin
