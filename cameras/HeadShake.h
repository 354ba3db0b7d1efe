#pragma once
// A four-oscillator random shake: a three-component offset for a view or a
// head. Cameras use it for the explosion tilt; aircraft, vehicles, turrets
// and camera rigs keep their own, each read from a configuration block.
// The gains of the tilt that rides on a shake (readShakeTiltGains) are read
// in world/, where the vehicles reach them too; every holder of a shake
// reads them, so they come with it.
#include "world/ShakeTiltGains.h"

#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
// What gates a shake: the manager's "camera\cinematic" setting.
class IShakeOwner
{
public:
    virtual ~IShakeOwner() = default;
    virtual bool isCinematicEnabled() const = 0;
};

class CHeadShake
{
public:
    // Zeroes the record and keeps the owner (may be null: never gated); reads
    // "MaxDeviation" (default 0), "HiFreqAmp" (default 0.5) and "Periods"
    // (two values: each gives a pair of oscillators, the second up to 20 %
    // slower) from the block (may be null); the phases start at random.
    void init(const IShakeOwner* owner, const CFGREADER* block);
    // One step of dt seconds: the levels approach their targets, the offset
    // is taken, then the phases advance.
    void update(float dt);
    // The offset; (0, 0, 0) while the owner's cinematic setting is off.
    void getOffset(float out[3]) const;
    // Levels 0 to 1 (clamped).
    void setAmplitude(float level);
    void setFrequency(float level);
    // Both levels at once.
    void setLevel(float level)
    {
        setAmplitude(level);
        setFrequency(level);
    }

    float getPhase(int i) const { return m_fPhase[i]; }
    float getPeriod(int i) const { return m_fPeriod[i]; }
    float getAmplitude() const { return m_fAmplitude; }
    float getFrequency() const { return m_fFrequency; }
    float getMaxDeviation() const { return m_fMaxDeviation; }
    float getHiFreqAmp() const { return m_fHiFreqAmp; }
    int32_t getSteps() const { return m_iSteps; }

private:
    float m_fPhase[4] = {};        // radians
    float m_fPeriod[4] = {};       // seconds; 0 holds the oscillator still
    float m_fJitterTarget[4] = {}; // 0 to 0.5, drawn every 16 steps
    float m_fJitter[4] = {};
    float m_fOffset[3] = {};
    float m_fMaxDeviation = 0;
    float m_fAmplitudeTarget = 0;
    float m_fFrequencyTarget = 0;
    float m_fAmplitude = 0;
    float m_fFrequency = 0;
    float m_fHiFreqAmp = 0;
    int32_t m_iSteps = 0;
    const IShakeOwner* m_pOwner = nullptr;
};
} // namespace SimulationSystem
