#pragma once
// The test whether the main gun's line of fire is clear of friends and of
// the terrain short of the target. It runs every 1 to 1.5 s; in between
// the last answer stands. A gunner without a first gun has no muzzle to
// test from and does not fire.
#include <cstdint>

namespace AI
{
// The first thing on a segment.
struct SLineHit
{
    enum EKind
    {
        NOTHING,
        TERRAIN,
        OBJECT,
    };
    EKind kind = NOTHING;
    double point[3] = {0, 0, 0};
    int32_t coalition = 0; // of an object's country; 0 none
};

// What the test asks of the world; the gunner answers for its turret.
class ILineOfFireWorld
{
public:
    virtual ~ILineOfFireWorld() = default;
    // The aim solver, a parent and a running mission are there.
    virtual bool canTest() const = 0;
    // The muzzle of the first gun; false without one.
    virtual bool getMuzzle(double muzzle[3]) const = 0;
    // The aim solver's target point and aim direction (a unit vector).
    virtual void getAim(double target[3], double direction[3]) const = 0;
    // The first object on the segment, the parent excluded.
    virtual SLineHit findFirstOnSegment(const double from[3], const double to[3]) = 0;
    // The terrain array's cached answer for the segment (pending blocks);
    // false without a terrain array.
    virtual bool terrainHidesSegment(const double from[3], const double to[3]) = 0;
    virtual int32_t getOwnCoalition() const = 0;
};

class CLineOfFireCheck
{
public:
    // A test's end within this of the target point counts as the target.
    static constexpr double kTargetMargin = 2.0;
    // Without the whole line only this far along the gun is tested.
    static constexpr double kShortLine = 100.0;

    // firstDelay: seconds to the first test (0 to 0.5 at random).
    explicit CLineOfFireCheck(float firstDelay) : m_fTimer(firstDelay) {}

    // The time between tests passes.
    void step(float dt)
    {
        if (m_fTimer > 0)
            m_fTimer = m_fTimer - dt > 0 ? m_fTimer - dt : 0;
    }
    // The cached answer, or a fresh test when one is due; randValue
    // (0..32767) spreads the next test over 1 to 1.5 s.
    bool isBlocked(ILineOfFireWorld& world, int32_t randValue, bool checkFullLine);

    float getTimer() const { return m_fTimer; }
    const double* getLastLine() const { return m_LastLine; } // muzzle, then end

private:
    bool test(ILineOfFireWorld& world, bool checkFullLine);

    float m_fTimer;
    bool m_bBlocked = false;
    double m_LastLine[6] = {0, 0, 0, 0, 0, 0};
};
} // namespace AI
