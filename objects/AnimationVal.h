#pragma once
// The animation value: one argument of a body's visual model, and the same
// record as an entry of a body's command table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "objects/QuickVector.h"

namespace Kestrin
{
class CLineAsks;
}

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
    using TBase = CQuickVector<SAnimationVal, 16>;

public:
    CAnimationVals() = default;
    ~CAnimationVals() { std::free(m_pPacked); }

    void rewind()
    {
        m_iReplay = size();
        m_bLayoutKept = true;
        ++m_uFilling;
        TBase::clear();
    }
    bool finishReplay()
    {
        const bool kept = m_bLayoutKept && size() == m_iReplay;
        m_iReplay = 0;
        return kept;
    }

    // Appends (id, value, flags) with every other field 0: addAnimationVal.
    // Runs for every value of every body each tick: the common case, an
    // equal element already in place, is inline and reads the element's
    // packed copy only.
    void add(int32_t id, float value, uint16_t flags)
    {
        const int at = size();
        const uint64_t wanted = pack(id, value, flags);
        if (at < m_iPacked && m_pPacked[at] == wanted && wanted != kUnpacked)
            keepNext();
        else
            addSlow(id, value, flags);
    }

    void pushBack(const SAnimationVal& value)
    {
        if (size() < m_iReplay)
            replace(value);
        else
            append(value);
    }

    // True (and the run kept) when the filling before wrote stretch key at
    // this place from inputs of this revision.
    bool keepStretch(uint32_t key, uint64_t revision);
    // Stretch key, produced from inputs of revision, began at start.
    void endStretch(uint32_t key, uint64_t revision, int start);

    // Hands asks what the next filling reads of the blocks apart from the
    // list's head: the stretches' records, and the packed copies of the
    // places no stretch of the last filling covers (a kept stretch is
    // passed over whole, its copies unread). Reads the records to find them.
    void prefetchForNextFilling(Kestrin::CLineAsks& asks) const;
    // Hands asks the list's head, which every filling reads: its pointers
    // and counts, the filling's marks and the stretches' vector, and the
    // elements while they lie inside it. Not the inline places otherwise.
    void prefetchHead(Kestrin::CLineAsks& asks) const;

    // Emptying or moving elements outside a filling forgets the stretches.
    void clear()
    {
        m_Stretches.clear();
        m_iReplay = 0;
        m_iPacked = 0;
        TBase::clear();
    }
    void insert(int i, const SAnimationVal& value)
    {
        m_Stretches.clear();
        forgetPackedFrom(i);
        TBase::insert(i, value);
    }
    void erase(int i)
    {
        m_Stretches.clear();
        forgetPackedFrom(i);
        TBase::erase(i);
    }
    void resize(int n, const SAnimationVal& fill)
    {
        forgetPackedFrom(size());
        TBase::resize(n, fill);
    }
    void reserve(int n)
    {
        // The first growth moves only the counted elements.
        forgetPackedFrom(size());
        TBase::reserve(n);
    }

    // Reading through these is free; a caller with a writable element may
    // change it unseen, so the packed copies are not trusted after them.
    const SAnimationVal* data() const { return TBase::data(); }
    const SAnimationVal& operator[](int i) const { return TBase::operator[](i); }
    const SAnimationVal* begin() const { return TBase::begin(); }
    const SAnimationVal* end() const { return TBase::end(); }
    SAnimationVal* data()
    {
        m_iPacked = 0;
        return TBase::data();
    }
    SAnimationVal& operator[](int i)
    {
        m_iPacked = 0;
        return TBase::operator[](i);
    }
    SAnimationVal* begin()
    {
        m_iPacked = 0;
        return TBase::begin();
    }
    SAnimationVal* end()
    {
        m_iPacked = 0;
        return TBase::end();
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

    // An element as one word: its value's bits, its id and its flags, for
    // an element whose other fields are 0, whose id lies below kPackedIds
    // and whose flags below kPackedFlags; else kUnpacked, which no other
    // element packs to (its id field is kPackedIds).
    static constexpr int kFlagBits = 10;
    static constexpr uint32_t kPackedFlags = 1u << kFlagBits;
    static constexpr uint32_t kPackedIds = (1u << (32 - kFlagBits)) - 1;
    static constexpr uint64_t kUnpacked = uint64_t(kPackedIds) << kFlagBits;
    static uint64_t pack(int32_t id, float value, uint16_t flags)
    {
        uint32_t valueBits;
        std::memcpy(&valueBits, &value, 4);
        if (static_cast<uint32_t>(id) >= kPackedIds || flags >= kPackedFlags)
            return kUnpacked;
        return uint64_t(valueBits) << 32 | uint64_t(static_cast<uint32_t>(id)) << kFlagBits | flags;
    }
    static uint64_t pack(const SAnimationVal& value)
    {
        uint32_t prevBits;
        std::memcpy(&prevBits, &value.m_fPrevValue, 4);
        if (prevBits != 0 || value.m_uReserved != 0 || value.m_iExtra != 0)
            return kUnpacked;
        return pack(value.m_iId, value.m_fValue, value.m_uFlags);
    }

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
    // The stretch of key, null for none; keys are unique in the list.
    SStretch* findStretch(uint32_t key);
    // add out of line: the element at the next place is compared whole
    // (or it is not from a filling before) and written unless it holds
    // the value already.
    void addSlow(int32_t id, float value, uint16_t flags);
    // The element at the next place, written by the filling before, becomes
    // value (unless it is already).
    void replace(const SAnimationVal& value);
    // A new element at the end.
    void append(const SAnimationVal& value);
    // The packed copy of the element at place at, which holds value; the
    // copies run on unbroken from place 0.
    void notePacked(int at, const SAnimationVal& value);
    void forgetPackedFrom(int at)
    {
        if (at < m_iPacked)
            m_iPacked = at < 0 ? 0 : at;
    }

    int32_t m_iReplay = 0; // elements of the filling before, during a replay
    bool m_bLayoutKept = true;
    uint32_t m_uFilling = 0;
    // Packed copies of the elements at places 0 .. m_iPacked - 1 (counted
    // or left from a longer filling before), in a block of m_iPackedRoom.
    int32_t m_iPacked = 0;
    int32_t m_iPackedRoom = 0;
    // Where the search for a stretch's key starts: the fillers ask for
    // their keys in the same order every filling, so mostly it is there.
    int32_t m_iNextStretch = 0;
    uint64_t* m_pPacked = nullptr;
    std::vector<SStretch> m_Stretches;
};
using TAnimationVals = CAnimationVals;

// Appends (id, value, flags) to a body's list of the tick.
inline void addAnimationVal(TAnimationVals& list, int32_t id, float value, uint16_t flags)
{
    list.add(id, value, flags);
}
} // namespace SimulationSystem
