#pragma once
// A searchlight (type 34): an anti-aircraft lamp, standing or carried by a
// vehicle, that is switched on at night, sweeps the sky, locks onto hostile
// aircraft and follows them. Its behaviour is a state machine of four
// states (idle, random search, search, track); the mount turns in yaw and
// pitch under two velocity-form PID regulators, at most 30 degrees a second;
// the lamp's brightness follows how far the beam reaches an aircraft. The
// beam counts in the visibility of aircraft at night (countCoveringBeams).
#include "ai/states/StateMachine.h"

#include "objects/DamageVariants.h"
#include "objects/PhysicsBody.h"

#include <cstdint>

namespace SimulationSystem
{
class CSpotlight;

// The states, by id.
enum ESpotlightState : int32_t
{
    SL_STATE_IDLE = 0,
    SL_STATE_SEARCH = 1,
    SL_STATE_RANDOM_SEARCH = 2,
    SL_STATE_TRACK = 3,
};

// One velocity-form regulator: gains, the error sum and the last error.
struct SSpotlightPid
{
    float kp = 0, ki = 0, kd = 0;
    float sum = 0;
    float previousError = 0;
    bool firstStep = true;
};

class CSpotlight : public CPhysicsBody, public CDamageCommObj
{
public:
    using TMachine = AI::CStateMachine<CSpotlight>;

    CSpotlight(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CSpotlight() override;

    using CPhysicsBody::simulate;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void update(float dt) override;
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    void propagateCommand(const SScenarioMessage* command) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSpotlight"; }

    bool isLightOn() const { return m_bLightOn; }
    // The beam's world direction from the current yaw and pitch.
    void getBeamDirection(float out[3]) const;
    float getBeamRadiusAt(float distance) const;
    int32_t getSiegeArgNum() const { return m_iSiegeArgNum; }
    float getSiegeValue() const { return m_fSiege; }
    // Stores the unit vector (a zero vector unchanged) as the world aim.
    void setAimDirection(const float direction[3]);

    // The nearest hostile aircraft in reach that fewer than maxVisibility
    // beams cover; null for none.
    CPhysicsBody* findTarget(float maxVisibility);
    float getTargetElevation(const CPhysicsBody* aircraft) const;
    // How well the beam can light the aircraft (visibility x health /
    // distance); 0 out of reach. visibility takes the visibility measured.
    float getBeamExposure(const CPhysicsBody* aircraft, float& visibility) const;
    // How far along the beam it meets an aircraft (the lit one first).
    float measureBeamRange(int32_t& litId);
    void updateBeamLight();
    void stepAimRegulators(float dt);
    // Whether the aircraft lies in this switched-on beam.
    bool isInBeam(const CPhysicsBody& aircraft, float* along = nullptr) const;
    // The switched-on beams of the list that cover the aircraft.
    static int countCoveringBeams(const CQuickVector<CPhysicsBody*>& bodies, const CPhysicsBody& aircraft);

    // For the states and tests.
    TMachine& getMachine() { return m_Machine; }
    int32_t getCoalition() const { return m_iCoalition; }
    int32_t coalitionOf(int16_t country) const;
    int8_t getPriority() const { return m_iPriority; }
    bool isHostileAircraft(const CPhysicsBody& body) const;
    float getSearchRadius() const { return m_fSearchRad; }
    float getSearchAngle() const { return m_fSearchAngle; }
    float getMinElevation() const { return m_fMinZAngle; }
    const float* getAngles() const { return m_Angles; }
    const float* getRates() const { return m_Rates; }
    const float* getWorldAim() const { return m_WorldAim; }
    const float* getLastTrackDirection() const { return m_LastTrack; }
    void setLastTrackDirection(const float d[3]);
    float getBrightness() const { return m_fBrightness; }
    float getBeamEndFraction() const { return m_fBeamEnd; }
    int32_t getTrackedId() const { return m_iTrackedId; }
    void setTrackedId(int32_t id);
    int32_t getLitId() const { return m_iLitId; }
    const SSpotlightPid& getLivePid(int axis) const { return m_Live[axis]; }
    void resetRegulators();
    void setLightOn(bool on) { m_bLightOn = on; }
    bool hasArea() const { return m_bArea; }
    const double* getAreaCentre() const { return m_AreaCentre; }
    float getAreaRadius() const { return m_fAreaRadius; }
    const double* lightPosition() const { return getPosition(); }
    CPhysicsBody* aircraftById(int32_t id) const;
    float getDaylight() const;
    float visibilityOf(const CPhysicsBody& aircraft) const;

private:
    void readConfig(CFGREADER* config);
    void setPriority(int8_t priority);
    void worldToLocal(const float world[3], float local[3]) const;

    int32_t m_iArgAxisY = 0, m_iArgAxisZ = 0, m_iArgDamage = 0, m_iArgBeamVis = 0, m_iArgLightPos = 0,
            m_iArgLightVis = 0, m_iArgLightBright = 0;
    int32_t m_iCoalition = 0;
    int32_t m_iCommandKind = 0;
    int8_t m_iPriority = 1;
    TMachine m_Machine{0, this};
    SSpotlightPid m_Live[2];
    SSpotlightPid m_Configured[2];
    float m_fSearchRad = 2000, m_fSearchAngle = 0, m_fBeamRadStart = 2, m_fBeamRadEnd = 40, m_fMinZAngle = 0;
    float m_WorldAim[3] = {0, 1, 0};
    float m_LocalAim[3] = {1, 0, 0};
    float m_Angles[2] = {0, 0};
    float m_Rates[2] = {0, 0};
    float m_LastTrack[3] = {0, 1, 0};
    bool m_bLightOn = false;
    bool m_bArea = false;
    double m_AreaCentre[3] = {0, 1, 0};
    float m_fAreaRadius = 1000;
    bool m_bStopVehicleWhenPointing = false;
    int32_t m_iTrackedId = -1;
    int32_t m_iRampCounter = 0;
    float m_fBeamEnd = 0;
    float m_fBrightness = 0;
    int32_t m_iLitId = -1;
    float m_fSeasonFactor = 0;
    float m_fMaxVehicleSpeedToAttack = 1000;
    int32_t m_iSiegeArgNum = -1;
    float m_fSiege = 0;
    float m_fSiegeTime = 2;
};
} // namespace SimulationSystem
