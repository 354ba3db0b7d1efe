#pragma once
// The gun attack on an aircraft at close range: each step it works out
// where to point the guns (lead and bullet drop), turns that into roll,
// pitch, yaw and speed errors for the AI pilot's regulators, opens and
// stops fire through the fire-request list, and answers a few dangerous
// situations with an evasive sub-maneuver (a military turn, a weave, an
// extension), which then flies alone until it is done. It never finishes:
// the combat state that made it deletes it.
#include "ai/plane/pilot/Maneuver.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
struct SPlaneAIProfile;

class CPlaneShortRangeInterception : public CPlaneManeuver
{
public:
    // leadBlend: the tail-chase blends on (the combat state passes true).
    CPlaneShortRangeInterception(SimulationSystem::CController* owner, int32_t priority, uint32_t targetId,
                                 bool leadBlend);
    // A gun burst still running is cut; the look direction is switched off.
    ~CPlaneShortRangeInterception() override;

    int32_t status() override { return MANEUVER_RUNNING; }
    void update(double dt) override;

    uint32_t getTargetId() const { return m_nTargetID; }
    CPlaneManeuver* getEvasion() const { return m_pEvasion.get(); }
    double getFlightTime() const { return m_dFlightTime; }
    // The aim point of the last step (world axes).
    const float* getAimPoint() const { return m_vAimPoint; }
    // The angle (degrees) between the aim direction and the guns of the last step.
    float getAimError() const { return m_fAimError; }
    // The four errors fed last step: roll, pitch, yaw (degrees), speed (km/h).
    const float* getLastErrors() const { return m_afErrors; }

    // The fire cones at a distance: half-angles (degrees) within which fire
    // opens and beyond which it stops, and the burst for an aim error.
    struct SFireCones
    {
        float open = 0, stop = 0;
    };
    static SFireCones fireCones(const SPlaneAIProfile& p, float distance);
    static float burstLength(float aimError, float openAngle);
    // The g-fatigue after a step under the normal load factor n.
    static float fatigueAfter(float fatigue, double n, float dt);
    // The own forward speed over the target's above which full power is
    // demanded, by skill (0 never: always full power).
    static float fullPowerRatio(int32_t skill);
    // The nose angle (degrees): the aim direction S off the bullet line B
    // in the pitch plane, the plane across the wing axis W; positive when
    // the aim lies above (a pull), 0 when either lies along W.
    static float noseAngle(const float S[3], const float B[3], const float W[3]);
    // The wing angle (degrees): the roll about the heading H that turns the
    // wing axis W onto the one across H and the lift point's direction Q,
    // blended by z toward the target's wing axis Wt (all unit vectors).
    static float wingAngle(const float H[3], const float W[3], const float Q[3], const float Wt[3], float z);
    // The bank the turn asks for: the present roll plus the wing angle,
    // led by the wing angle's rate over the roll lead time.
    static float turnRoll(float roll, float wingAngle, float lastWingAngle, float rollLead, float dt);

private:
    struct SReadings;
    // The guns: cancel or open fire for this step's aim error.
    void controlFire(const SReadings& r, const SPlaneAIProfile& p, float aimError);
    void lookOff();

    uint32_t m_nTargetID;
    bool m_bLeadBlend;
    std::unique_ptr<CPlaneManeuver> m_pEvasion;
    std::unique_ptr<CPlaneIgnitionController> m_pIgnition;
    float m_vLastTargetVelocity[3] = {0, 0, 0};
    float m_fLastWingAngle = 0;
    double m_dFlightTime = -1;
    float m_vAimPoint[3] = {0, 0, 0};
    float m_fAimError = 180;
    float m_afErrors[4] = {0, 0, 0, 0};
};
} // namespace AI
