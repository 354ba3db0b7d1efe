#pragma once
// The last phase of an AI landing: from short final the flare, the
// touch-down and the roll-out until the aircraft is almost stopped. Each
// tick it takes an aim point on the runway, the glide toward it, the flare
// pitch, a speed schedule, rudder and wheel brakes, and feeds the AI
// pilot's roll, pitch, yaw and throttle regulators and its three wheel
// brake regulators. The landing maneuver makes it with the runway's
// threshold A and a point B on the runway axis 2000 m along it.
#include "ai/plane/combat/TouchDownRecords.h"
#include "ai/plane/pilot/Maneuver.h"

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
struct SPlaneAIProfile;

class CPlaneTouchDown : public CPlaneIgnitionController
{
public:
    // The wheels lie this far ahead of and below the aircraft's origin.
    static constexpr float kWheelAhead = 1.194f;
    static constexpr float kWheelBelow = 1.578f;
    // A no-flaps landing aims this far down the runway.
    static constexpr float kNoFlapsDistance = 20;
    // Finished below this forward speed (km/h) and height (m).
    static constexpr float kStopSpeed = 45;
    static constexpr float kStopHeight = 10;

    // a: x and z of the threshold; b: the point on the axis 2000 m on.
    CPlaneTouchDown(SimulationSystem::CController* owner, int32_t id, const float a[2], const float b[3]);

    int32_t status() override;
    void update(double dt) override;

    // The touch-down distance d (m) moved by the wind along the heading:
    // up to 1.5 times with a 10 m/s tailwind, down to half with a headwind.
    static float windScaledDistance(float d, const float wind[3], const float heading[3]);
    // "TouchDownDistance" by the fuel left, moved by the wind.
    static float touchDownDistance(const SPlaneAIProfile& p, const STouchDownInputs& in);
    // The aim point: at the terrain height under A, d down the runway from
    // A toward B.
    static void aimPoint(const float a[2], const float b[3], float d, float groundHeight, float out[3]);
    // One tick's errors and brake demands from the readings.
    STouchDownOutputs compute(const SPlaneAIProfile& p, const STouchDownInputs& in) const;
    // The aim point of the readings and the terrain height under A.
    void fixAimPoint(const SPlaneAIProfile& p, const STouchDownInputs& in, float groundHeight);
    // The first update's part: the aim point, the tail-wheel lock and the
    // lights.
    void start(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& p, const STouchDownInputs& in);

    const float* getAimPoint() const { return m_afAim; }
    bool hasAimPoint() const { return m_bStarted; }

private:
    STouchDownInputs read(SimulationSystem::CPlane& aircraft) const;
    void controlEngine(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& p, float throttleError,
                       float forwardSpeed);

    float m_afA[2];
    float m_afB[3];
    bool m_bStarted = false;
    float m_afAim[3] = {0, 0, 0};
};
} // namespace AI
