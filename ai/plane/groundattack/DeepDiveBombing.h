#pragma once
// The steep dive on one ground object: the approach at the dive height,
// the roll-in over the wing or the push-over, the dive with air brakes and
// siren while the predicted bomb impact is steered onto the aim point, the
// release through the fire requests, the pull-out above the exit height
// and the climb away. It feeds the AI pilot's roll, pitch, yaw and speed
// regulators every tick and switches the air brakes and the siren itself.
#include "ai/plane/groundattack/DiveBombing.h"

#include <cfloat>
#include <cstdint>
#include <deque>

namespace AI
{
class CPlaneAttackDeepDiveBombing : public CPlaneDiveBombing
{
public:
    // Its entry phases (the shared ones in EDivePhase).
    enum EPhase : int32_t
    {
        RUN_IN = 1,
        ROLL_IN = 2,
        PULL_THROUGH = 3, // over the wing only
    };
    static constexpr int32_t kPitchRates = 10;

    CPlaneAttackDeepDiveBombing(SimulationSystem::CController* owner, int32_t priority, int32_t targetId,
                                bool salvoAll, bool salvo2, bool salvo4);
    // Air brakes and siren go off.
    ~CPlaneAttackDeepDiveBombing() override;

    // 0 without aircraft, 1 once done or the target object is destroyed.
    int32_t status() override { return diveStatus(DONE); }
    void fly(const SDiveInputs& in, double dt) override;

    bool areDiveDevicesOn() const { return m_bDiveDevices; }

private:
    void switchDiveDevices(const SDiveInputs& in, bool on);
    void changePhase(const SDiveInputs& in, float hd, float gs, float hA, float plTA);
    float rollDemand(const SDiveInputs& in, const SDiveSight& s, float hA) const;
    float pitchDemand(const SDiveInputs& in, const SDiveSight& s, float pTA, float plTA, float avgRate, bool& vs);

    float m_fLastPitchTargAngle = FLT_MAX;
    std::deque<float> m_lPitchTargRates;
    bool m_bDiveDevices = false;
    float m_fStep = 0.02f; // the tick of the present step
};
} // namespace AI
