#pragma once
// The sway oscillator: four slowly drifting phases turned into a smooth,
// never-repeating offset in three axes. Camera operators sway the camera
// with it and the aircraft its snow trail. The owner allocates the record,
// fills it from a configuration block, sets the amplitude and frequency
// targets, steps it once per tick and reads the offset.
class CFGREADER;

struct CCameraOperatorMotion
{
    float phases[4];        // radians, never wrapped
    float periods[4];       // seconds per cycle at full frequency; 0: that phase stays still
    float jitterTargets[4]; // 0 to 0.5
    float jitters[4];       // following their targets
    float offset[3];        // of the last step, in the units of maxDeviation
    float maxDeviation;
    float ampTarget;  // 0 to 1
    float freqTarget; // 0 to 1
    float amp;
    float freq;
    int stepCount;

    // Targets, each clamped to 0..1; amp and freq glide to them.
    void setAmplitude(float level);
    void setFrequency(float level);
    // One step of dt seconds.
    void step(float dt);
    const float* getOffset() const { return offset; }
};

// Fills the record from a block: "MaxDeviation" (default 0) and "Periods"
// (two values p0 and p1: periods p0, p0 lengthened by a random 0 to 20 %,
// p1, p1 likewise), and random start phases. A null block leaves every
// field 0.
CCameraOperatorMotion& initShakeOscillator(CCameraOperatorMotion& record, const CFGREADER* block);
