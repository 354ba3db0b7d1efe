#pragma once
// The animation value: one argument of a body's visual model, and the same
// record as an entry of a body's command table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

// A list of animation values. Besides the plain growable array it can be
// filled again over its own elements (a replay): rewind, append the new
// values in order, finishReplay. An appended value equal to the element
// already at its place is not written again (most of a body's values stay
// the same from tick to tick), and finishReplay tells whether the list kept
// its layout: the same count, and the same id and flags at every place.
//
// A stretch is a run of values that depends only on inputs whose revision
// the filler knows (an aeroplane's draw arguments): keepStretch keeps the
// run where the filling before wrote it at the same place and revision,
// without producing it again; else the filler produces it and says so with
// endStretch.
class CAnimationVals : public CQuickVector<SAnimationVal, 16>
{
public:
    void rewind()
    {
        m_iReplay = size();
        m_bLayoutKept = true;
        ++m_uFilling;
        CQuickVector::clear();
    }
    bool finishReplay()
    {
        const bool kept = m_bLayoutKept && size() == m_iReplay;
        m_iReplay = 0;
        return kept;
    }

    // Appends (id, value, flags) with every other field 0: addAnimationVal.
    // Runs for every value of every body each tick: the common case, an
    // equal element already in place, is inline.
    void add(int32_t id, float value, uint16_t flags)
    {
        if (size() < m_iReplay && holds(data()[size()], id, value, flags))
            keepNext();
        else
            append(SAnimationVal{id, value, 0.0f, flags, 0, 0});
    }

    void pushBack(const SAnimationVal& value)
    {
        if (size() < m_iReplay)
            replace(value);
        else
            CQuickVector::pushBack(value);
    }

    // True (and the run kept) when the filling before wrote stretch key at
    // this place from inputs of this revision.
    bool keepStretch(uint32_t key, uint64_t revision);
    // Stretch key, produced from inputs of revision, began at start.
    void endStretch(uint32_t key, uint64_t revision, int start);

    // Emptying or moving elements outside a filling forgets the stretches.
    void clear()
    {
        m_Stretches.clear();
        m_iReplay = 0;
        CQuickVector::clear();
    }
    void insert(int i, const SAnimationVal& value)
    {
        m_Stretches.clear();
        CQuickVector::insert(i, value);
    }
    void erase(int i)
    {
        m_Stretches.clear();
        CQuickVector::erase(i);
    }

private:
    struct SStretch
    {
        uint32_t key;
        int32_t start;
        int32_t count;
        uint32_t filling; // the filling that last wrote or kept it
        uint64_t revision;
    };

    // True when old is (id, value, flags) with every other field 0; compared
    // as the record's words: id; value and previous value; flags, reserved
    // and extra.
    static bool holds(const SAnimationVal& old, int32_t id, float value, uint16_t flags)
    {
        uint32_t valueBits;
        std::memcpy(&valueBits, &value, 4);
        uint64_t oldValues, oldFlags;
        const char* bytes = reinterpret_cast<const char*>(&old);
        std::memcpy(&oldValues, bytes + offsetof(SAnimationVal, m_fValue), 8);
        std::memcpy(&oldFlags, bytes + offsetof(SAnimationVal, m_uFlags), 8);
        return old.m_iId == id && oldValues == valueBits && oldFlags == flags;
    }
    // The element at the next place, written by the filling before, becomes
    // value (unless it is already).
    void replace(const SAnimationVal& value);
    // pushBack out of line: add stays small enough to inline.
    void append(const SAnimationVal& value);

    int32_t m_iReplay = 0; // elements of the filling before, during a replay
    bool m_bLayoutKept = true;
    uint32_t m_uFilling = 0;
    std::vector<SStretch> m_Stretches;
};
using TAnimationVals = CAnimationVals;

// Appends (id, value, flags) to a body's list of the tick.
inline void addAnimationVal(TAnimationVals& list, int32_t id, float value, uint16_t flags)
{
    list.add(id, value, flags);
}
} // namespace SimulationSystem
