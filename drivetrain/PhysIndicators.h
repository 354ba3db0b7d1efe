#pragma once
// Instrument values of one owner (an engine, a platform): named values the
// owner writes, optional per-step smoothing, and the configured list of
// "indicator" entries that turn values into model animation arguments.
#include "objects/AnimationVal.h"
#include "objects/QuickVector.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
// Indicator ids by name; id 0 is never named.
using TIndicatorNames = std::map<std::string, int32_t, std::less<>>;

// The names of a text such as "A, B, C": separated by commas, blanks
// skipped; the n-th name gets id n (from 1).
TIndicatorNames makeIndicatorNames(const char* text);

// One "indicator" entry: 7 x 4 bytes.
struct SDeviceIndicatorEntry
{
    int32_t m_iId;
    int32_t m_iArgument; // model animation argument; 0 drives nothing
    int32_t m_iFlags;    // animation value flags (the low 16 bits pass on)
    float m_fMinimum;    // the value that maps to 0
    float m_fMaximum;    // the value that maps to 1
    float m_fInverseRange; // 1 / (maximum - minimum); 0 when they are equal
    float m_fSmoothing;  // share of the difference taken per step; 1: none
};
static_assert(sizeof(SDeviceIndicatorEntry) == 28, "an indicator entry is 28 bytes");

// A smoothed value not yet smoothed holds this mark.
constexpr float kIndicatorNotSmoothed = 1e20f;

class CPhysIndicators
{
public:
    CPhysIndicators() = default;
    virtual ~CPhysIndicators() = default;

    // Sizes the value arrays to the largest id + 1 (raw 0, smoothed not yet
    // smoothed) and appends an entry for every "indicator" variable of the
    // block: name, argument, minimum, maximum [, smoothing [, flags]]. A line
    // with fewer than four values or an unknown name adds nothing. The
    // number of the block's variables.
    virtual int32_t init(const CFGREADER* config, const TIndicatorNames& names);
    // The raw value; 0 outside the array.
    virtual float getIndicator(int32_t index) const;
    // Ignored outside the array.
    virtual void setIndicator(int32_t index, float value);
    // One smoothing step of the entries that smooth (per step: dt unused).
    virtual void update(float dt);
    // Appends (argument, value mapped to 0..1, flags) of every entry that
    // drives an argument, in entry order.
    virtual void collectArgs(TAnimationVals& list) const;

    int32_t getIndicatorCount() const { return static_cast<int32_t>(m_Raw.size()); }
    float getSmoothed(int32_t index) const;
    const CQuickVector<SDeviceIndicatorEntry, 16>& getEntries() const { return m_Entries; }

private:
    std::vector<float> m_Raw;
    std::vector<float> m_Smoothed;
    CQuickVector<SDeviceIndicatorEntry, 16> m_Entries;
};
} // namespace SimulationSystem
