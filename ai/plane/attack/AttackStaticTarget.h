#pragma once
// One attack run of an AI pilot against one object or one point, flown by
// the run itself: every tick it works out an aim point, turns it into bank,
// pitch, sideslip and airspeed errors for the AI pilot's regulators, and
// fires by queueing fire requests (bombs in a level run, rockets, or guns).
#include "ai/plane/pilot/Maneuver.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace SimulationSystem
{
class CPlane;
class CPhysicsBody;
} // namespace SimulationSystem

namespace AI
{
struct SPlaneAIProfile;

class CPlaneAttackStaticTarget : public CPlaneManeuver
{
public:
    // The aim-angle rates kept (no step of the run reads them).
    static constexpr size_t kAimRateSamples = 10;
    // Seconds the point attack flies on after its first store has left.
    static constexpr float kReleaseLinger = 10;
    // Ticks between two line-of-fire checks.
    static constexpr int32_t kLineCheckTicks = 50;

    CPlaneAttackStaticTarget(SimulationSystem::CController* owner, int32_t priority, int32_t targetId);
    // The handed-in maneuver is flown first, alone, until it finishes.
    CPlaneAttackStaticTarget(SimulationSystem::CController* owner, int32_t priority, int32_t targetId,
                             std::unique_ptr<CPlaneManeuver> initial);
    // A point (world x, y, z) attacked from an altitude (m above sea level).
    CPlaneAttackStaticTarget(SimulationSystem::CController* owner, int32_t priority, const float point[3],
                             float attackAltitude);
    ~CPlaneAttackStaticTarget() override;

    int32_t status() override;
    void update(double dt) override;
    EManeuverKind getKind() const override { return EManeuverKind::ATTACK_STATIC_TARGET; }

    // The cached line check: a friend on the line of fire within range,
    // asked of the flight's picture at most every 50 ticks of the aircraft.
    bool isLineOfFireBlocked(float range);

    // What the run's owners and the tests read.
    int32_t getTargetId() const { return m_nTargetID; }
    bool isPointTarget() const { return m_nTargetID == -1; }
    bool isBombMode() const { return m_bBombMode; }
    bool isRocketMode() const { return m_bRocketMode; }
    bool isFirstUpdatePending() const { return m_bFirstUpdate; }
    bool areRocketsSpent() const { return m_bRocketsSpent; }
    float getHoldTimer() const { return m_fHoldTimer; }
    float getReleaseTimer() const { return m_fReleaseTimer; }
    int32_t getInitialStores() const { return m_nInitialStores; }
    int32_t getReleaseKind() const { return m_nReleaseKind; }
    double getBurstTimer() const { return m_dBurstTimer; }
    CPlaneManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }
    bool isSubManeuverExclusive() const { return m_bExclusiveSub; }
    const float* getWobblePhases() const { return m_afWobblePhase; }
    const std::deque<float>& getAimAngleRates() const { return m_lstAimAngleRates; }
    bool isSalvoAll() const { return m_bSalvoAll; }
    bool isSalvo2() const { return m_bSalvo2; }
    bool isSalvo4() const { return m_bSalvo4; }

    // --- The rules of one tick that need no aircraft (the tests' handles) ---
    // The bomb's lead (m) for a height H above the terrain, the target's
    // speed and horizontal course, and the own horizontal heading: the fall
    // time plus 2 s of the target's travel, a slow target's aim drawn back
    // along the heading by 2 m (150 m and below) to 15 m (5000 m and above).
    static void bombLead(float height, float targetSpeed, const float course[3], const float heading[3],
                         float out[3]);
    // The release requests of a stick: the seconds of each kind-7 request
    // in their order for n stores, spacing s, the salvo flags and whether
    // the whole load goes (a point target or a salvo-all load).
    static std::deque<float> releaseTimes(int32_t stores, float spacing, bool wholeLoad, bool salvo2, bool salvo4);
    // The number of kind-9 requests of a rocket salvo, the seconds the
    // controls and aim are held after it, and whether it takes the last.
    struct SRocketSalvo
    {
        int32_t requests = 1;
        float hold = 0.1f;
        bool spent = false;
    };
    static SRocketSalvo rocketSalvo(int32_t rockets, bool wholeLoad, bool salvo2, bool salvo4);
    // The altitude commanded for a wanted one: never below 30 m above the
    // terrain under the aircraft (P.y - H + 30).
    static float commandedAltitude(float wanted, float ownY, float height);

private:
    // The working state of one tick (what the steps pass along).
    struct STick;

    void init(SimulationSystem::CController* owner);
    bool stepSubManeuver(double dt);
    void chooseWeaponMode(const SimulationSystem::CPlane& aircraft);
    bool readTarget(STick& t);
    void readOwnState(const SimulationSystem::CPlane& aircraft, STick& t);
    void computePrecision(const SimulationSystem::CPlane& aircraft, STick& t);
    void computeAimGeometry(STick& t, float dt);
    // Bomb run.
    void bombSight(SimulationSystem::CPlane& aircraft, STick& t);
    void bombAimPoint(STick& t);
    void bombRelease(SimulationSystem::CPlane& aircraft, STick& t, float dt);
    void releaseTimerStep(const SimulationSystem::CPlane& aircraft, float dt);
    void sendFlightTask(uint32_t code, int32_t parameter, bool toOwnAircraft, float* farthest);
    // Gun and rocket runs.
    void gunSafetyRequest(const SimulationSystem::CPlane& aircraft);
    void rocketAimPoint(SimulationSystem::CPlane& aircraft, STick& t, float dt);
    void gunAimPoint(SimulationSystem::CPlane& aircraft, STick& t);
    void aircraftGunAimPoint(SimulationSystem::CPlane& aircraft, STick& t, float dt);
    void fireWeapons(SimulationSystem::CPlane& aircraft, STick& t);
    void launchRockets(SimulationSystem::CPlane& aircraft, STick& t);
    void fireGuns(SimulationSystem::CPlane& aircraft, STick& t);
    bool hasPendingRequest() const;
    // Steering: false when the tick ends (a spiral descent flies alone).
    bool steer(SimulationSystem::CPlane& aircraft, STick& t);
    void protectFromGround(SimulationSystem::CPlane& aircraft, STick& t);
    void airspeedError(SimulationSystem::CPlane& aircraft, STick& t);
    void feedRegulators(SimulationSystem::CPlane& aircraft, STick& t, float dt);
    void repositionAgainstAerostat(SimulationSystem::CPlane& aircraft, STick& t);
    bool targetDestroyed() const;

    int32_t m_nTargetID;
    float m_vTargetPoint[3] = {0, 0, 0};
    float m_fAttackAltitude = 0;
    bool m_bFirstUpdate = true;
    bool m_bBombMode = false;
    bool m_bRocketMode = false;
    int32_t m_nReleaseKind = 0;
    int32_t m_nInitialStores = 0;
    float m_fReleaseTimer = kReleaseLinger;
    bool m_bExclusiveSub = false;
    std::unique_ptr<CPlaneManeuver> m_pSubManeuver;
    std::unique_ptr<CPlaneIgnitionController> m_pIgnition;
    float m_vPrevMiss[3] = {0, 0, 0};
    float m_vLastImpact[3] = {0, 0, 0};
    float m_fPrevAimAngle = 3.4028235e38f;
    std::deque<float> m_lstAimAngleRates;
    double m_dFlightTime = -1;
    double m_dBurstTimer = 0;
    float m_afWobblePhase[3] = {0, 0, 0};
    double m_vPrevTargetVel[3] = {0, 0, 0};
    float m_fHoldTimer = -1;
    double m_vPrevRocketMiss[3] = {0, 0, 0};
    bool m_bSalvoAll = false;
    bool m_bSalvo2 = false;
    bool m_bSalvo4 = false;
    float m_vTargetHeadingSample[3] = {0, 0, 0};
    float m_vHeldAimPoint[3] = {0, 0, 0};
    float m_fAimHoldTimer = 0;
    bool m_bRocketsSpent = false;
    bool m_bLineBlocked = false;
    int32_t m_nLineCheckTick = -1;
};
} // namespace AI
