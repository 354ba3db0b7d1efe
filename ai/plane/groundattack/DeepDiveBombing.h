#pragma once
// The steep dive on one ground object: the approach at the dive height,
// the roll-in over the wing or the push-over, the dive with air brakes and
// siren while the predicted bomb impact is steered onto the aim point, the
// release through the fire requests, the pull-out above the exit height
// and the climb away. It feeds the AI pilot's roll, pitch, yaw and speed
// regulators every tick and switches the air brakes and the siren itself.
#include "ai/plane/groundattack/DiveCommon.h"
#include "ai/plane/pilot/FireRequest.h"

#include <cfloat>
#include <cstdint>
#include <deque>

namespace AI
{
// The four demands of the last step (degrees, m/s or km/h as fed).
struct SDiveDemands
{
    float roll = 0, pitch = 0, yaw = 0, speed = 0;
    bool verticalSpeed = false;
    bool fed = false;
};

class CPlaneAttackDeepDiveBombing : public CPlaneManeuver
{
public:
    enum EPhase : int32_t
    {
        APPROACH = 0,
        RUN_IN = 1,
        ROLL_IN = 2,
        PULL_THROUGH = 3, // over the wing only
        DIVE = 4,
        PULL_OUT = 5,
        CLIMB_OUT = 6,
        DONE = 7,
    };
    static constexpr int32_t kPitchRates = 10;

    CPlaneAttackDeepDiveBombing(SimulationSystem::CController* owner, int32_t priority, int32_t targetId,
                                bool salvoAll, bool salvo2, bool salvo4);
    // A gun burst in progress stops; air brakes and siren go off.
    ~CPlaneAttackDeepDiveBombing() override;

    // 0 without aircraft, 1 once done or the target object is destroyed.
    int32_t status() override;
    void update(double dt) override;
    // One step on a read flight state.
    void fly(const SDiveInputs& in, double dt);

    int32_t getPhase() const { return m_nPhase; }
    void setPhase(int32_t phase) { m_nPhase = phase; }
    int32_t getTargetId() const { return m_nTargetID; }
    float getExitAltitude() const { return m_fExitAltitude; }
    bool isReleased() const { return m_bReleased; }
    bool areDiveDevicesOn() const { return m_bDiveDevices; }
    const SDiveDemands& getDemands() const { return m_Demands; }
    const float* getAimPoint() const { return m_vAim; }
    float getMiss() const { return m_fMiss; }

private:
    void switchDiveDevices(const SDiveInputs& in, bool on);
    void changePhase(const SDiveInputs& in, float hd, float gs, float hA, float plTA);
    float rollDemand(const SDiveInputs& in, float hA, float hd, float pTA, bool near, const float A[3],
                     const float hD[3]) const;
    float pitchDemand(const SDiveInputs& in, float pTA, float plTA, float hd, bool near, float avgRate, bool& vs);

    int32_t m_nPhase = APPROACH;
    int32_t m_nTargetID;
    float m_vTargetPoint[3] = {0, 0, 0};
    int32_t m_nBombsReference = 0;
    int32_t m_nReleaseKind = FIRE_DROP_BOMBS;
    float m_vLastMiss[3] = {0, 0, 0};
    float m_fLastPitchTargAngle = FLT_MAX;
    std::deque<float> m_lPitchTargRates;
    float m_fTargAngleOffset = 0;
    float m_fExitAltitude = -100;
    bool m_bReleased = false;
    bool m_bSalvoAll, m_bSalvo2, m_bSalvo4;
    bool m_bDiveDevices = false;
    SDiveDemands m_Demands;
    float m_vAim[3] = {0, 0, 0};
    float m_fMiss = 0;
    float m_fStep = 0.02f; // the tick of the present step
};
} // namespace AI
