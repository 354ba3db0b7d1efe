#pragma once
// What the aircraft's animation collection keeps from tick to tick: the
// cloud check, the two-stage smoothing of the controls and of each engine's
// first lever, the wheels' rolling values (their mean ground speed goes to
// the sound state); and the draw-argument caches whose values reach their
// replicated command bytes once they hold still for a tick (kept in the
// exterior animation record, whose rows read them).
#include <array>
#include <cstdint>

namespace SimulationSystem
{
constexpr int32_t kAnimationEngines = 4;
constexpr int32_t kAnimationRollWheels = 4;
constexpr double kAnimationTick = 0.02;   // s, one collection a tick
constexpr double kCloudCheckPeriod = 2.0; // s between two cloud tests
constexpr double kCloudRayHalfLength = 50; // m behind and ahead

// A value smoothed in two stages: the first follows the input, the second
// the first, each by a share k a tick.
struct STwoStageSmoothing
{
    double stage1 = 0;
    double stage2 = 0;
    void step(double input, double k)
    {
        stage1 += (input - stage1) * k;
        stage2 += (stage1 - stage2) * k;
    }
};

// Draw-argument caches (-1 until read): the cockpit frames 22001 + 10j, the
// damage states whose bytes the copies read (12600.., 12620.., 12860..,
// 13300 + 10j, 13100 + 10j + a) and the four bomb-bay doors.
struct SPlaneDamageCaches
{
    std::array<double, 100> frames;
    std::array<double, 20> block12600;
    std::array<double, 20> block12620;
    std::array<double, 20> block12860;
    std::array<double, 10> gearLegs;     // 13300 + 10j
    std::array<double, 50> exterior;     // 13100 + 10j + a, j 0..9, a 0..4
    std::array<double, 4> bombBayDoors;
    // The aeroplane's draw-argument revision the frames were read at (0:
    // never read).
    uint64_t framesRevision = 0;
    // Refreshes in a row (at most 2) that found that revision again: a
    // value that changed reaches its command on the refresh after, and
    // settles there on the one after that.
    uint8_t framesSettled = 0;
    // Counts the refreshes that changed a value here (the doors too) or the
    // revision the frames were read at: rows that read only these values
    // and the draw arguments of framesRevision give the same output while
    // it stands.
    uint64_t valuesRevision = 0;
    SPlaneDamageCaches()
    {
        frames.fill(-1);
        block12600.fill(-1);
        block12620.fill(-1);
        block12860.fill(-1);
        gearLegs.fill(-1);
        exterior.fill(-1);
        bombBayDoors.fill(-1);
    }
};

// The mixture indicator of a piston engine: 0 up to 0.55, 0.8 from 1.15,
// steps of 0.2 between (the factor just above 5 puts 0.75 and 0.95 on their
// upper step).
double mixtureIndicator(double mixture);
// The rounds of a pilot's hand gun as its argument shows them: rounds r of
// a gun whose second counter is c, 1 - (r - 1) / (c - 1) within 0..1, 0 for
// c of 1.
double handGunRoundsValue(double rounds, double magazines);

struct SPlaneAnimationState
{
    double cloudTimer = 0;
    bool inCloud = false;
    STwoStageSmoothing pedals;
    STwoStageSmoothing stickPitch;
    STwoStageSmoothing stickRoll;
    std::array<STwoStageSmoothing, kAnimationEngines> engineLever{};
    std::array<double, kAnimationRollWheels> wheelRoll{};
    double pilotOil = 0;         // the oil the pilot got this tick
    std::array<double, 2> vapour{}; // the two wing-vapour values
};
} // namespace SimulationSystem
