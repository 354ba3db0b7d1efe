#pragma once
// The animation value: one argument of a body's visual model, and the same
// record as an entry of a body's command table.
#include <cstdint>

#include "objects/QuickVector.h"

namespace SimulationSystem
{
// Flag bits of an animation value.
constexpr uint16_t ANIMVAL_LINEAR = 0x0001;    // smoothed linearly on network copies
constexpr uint16_t ANIMVAL_CYCLIC = 0x0080;    // cyclic in 0..1, smoothed the short way across 1
constexpr uint16_t ANIMVAL_NO_SMOOTH = 0x0200; // never smoothed

// 20 bytes, in this order: other records and packets rely on the layout.
struct SAnimationVal
{
    int32_t m_iId;         // argument id (or command id)
    float m_fValue;        // current value; command entries may carry integer bits
    float m_fPrevValue;    // the value before the last write (smoothing, command table)
    uint16_t m_uFlags;     // ANIMVAL_* and the command entry bits
    uint16_t m_uReserved;  // always 0
    int32_t m_iExtra;      // 0 for values appended or received
};
static_assert(sizeof(SAnimationVal) == 20, "SAnimationVal is a 20-byte record");

using TAnimationVals = CQuickVector<SAnimationVal, 16>;

// Appends (id, value, flags) to a body's list of the tick.
inline void addAnimationVal(TAnimationVals& list, int32_t id, float value, uint16_t flags)
{
    list.pushBack(SAnimationVal{id, value, 0.0f, flags, 0, 0});
}
} // namespace SimulationSystem
