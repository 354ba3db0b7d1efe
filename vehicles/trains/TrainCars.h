#pragma once
// The two rail cars the factory creates. The locomotive ("CTrainLocomotive")
// makes its own agent on the rails, drives the consist it heads with its
// engine (331 throttle, no reverse; 334 brake) and is the train its
// driver sees. The wagon ("CTrainWagon") is pulled; a group of wagons left
// without a locomotive brakes by itself and, when the mission deletes its
// dead, is removed 600 s after it was uncoupled.
#include "vehicles/trains/Train.h"

#include "ai/ground/train/TrainBody.h"

#include <string>
#include <vector>

namespace SimulationSystem
{
constexpr int32_t ARG_EXHAUST = 63100;
constexpr int32_t ARG_EXHAUST_PUFF_A = 63101;
constexpr int32_t ARG_EXHAUST_PUFF_B = 63102;

// The exhaust of a locomotive at a health, a speed (m/s, either sign) and a
// wheel turn: the smoke's strength and its puffs.
struct SExhaust
{
    float strength = 0;
    float puffs = 0;
};
SExhaust exhaustOf(bool alive, float speed, float wheelAngle);

class CTrainLocomotive : public CTrain, public AI::ITrainBody
{
public:
    CTrainLocomotive(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTrainLocomotive"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void update(float timeStep) override;
    void setPosition(const double position[3]) override;
    void setOrientation(const float angles[4]) override;
    void setEnabled(bool enabled) override;
    void setDriveControl(int32_t controlId, float value) override;
    float computeDriveForce() const override;
    bool isLocomotive() const override { return true; }
    void requestHorn(int32_t value) override { m_iHornRequest = value; }
    void simulateLocal(float timeStep) override;
    // The car's arguments, then the exhaust (63100 the smoke's strength,
    // 63101 and 63102 its puffs).
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    // Smoke over "SmokeArgTotalNum" arguments from "SmokeArgBase", band by
    // band of the health, and the fire while "IsFiring".
    void collectDamageArgs(TAnimationVals& list) override;

    // The driver's view (AI::ITrainBody).
    MissionManagerSpace::CPathAgent* getPathAgent() override { return m_pPathAgent; }
    float getCurrentSpeed() const override { return m_fSpeed; }
    float getForwardSlope() const override { return static_cast<float>(m_Orientation[1]); }
    float getTrackSpeedLimit() const override { return m_fPrioritySpeed; }
    AI::TVec3 getLeadPosition() const override;
    AI::TVec3 getTrainPosition() const override;
    void requestCarRefresh() override { resetGroundGrace(); }
    void setControlInput(int32_t input, float value) override { setDriveControl(input, value); }
    void requestHorn() override { requestHorn(1); }
    bool canMove() const override { return CVehicle::canMove(); }

    float getThrottle() const { return m_fThrottle; }
    float getThrottleDemand() const { return m_fThrottleDemand; }
    float getBrakeDemand() const { return m_fBrakeDemand; }
    float getEngineShift() const { return m_fEngineShift; }
    int32_t getHornRequest() const { return m_iHornRequest; }

private:
    void stepThrottle(float dt);
    float soundJitter() const override { return 0.01f; }

    float m_fThrottle = 0;
    float m_fEngineShift = 0.2f;
    float m_fThrottleDemand = 0;
    float m_fBrakeDemand = 0;
    float m_fMaxEngineForce = 40000;
    float m_fMaxTransmissionKoeff = 1.5f;
    float m_fMaxTransmissionKoeff2 = 1;
    float m_fThresholdK = 0.3f;
    float m_fThresholdK2 = 0.1f;
    int32_t m_iHornRequest = 0;
};

class CTrainWagon : public CTrain
{
public:
    static constexpr double kHeadlessRemoval = 600; // s

    CTrainWagon(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTrainWagon"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void update(float timeStep) override;
    void setPosition(const double position[3]) override;
    void setOrientation(const float angles[4]) override;
    float computeDriveForce() const override;
    void onBecameHead() override;

    double getRemovalTime() const { return m_dRemovalTime; }

private:
    double m_dRemovalTime = 0;
};

// The carriages of a mission train: the configurations of its cars in
// train order, created as the mission's vehicle spawn creates them.
class ITrainCarSource
{
public:
    virtual ~ITrainCarSource() = default;
    // The car of configuration path, with the head's country; null when
    // it cannot be made.
    virtual CGameObject* createCar(const char* path, int32_t index) = 0;
};

// Couples the carriages behind head: each wagon at the sum of the coupling
// lengths from the head, in the head's rear list and on its agent; a
// locomotive among them is removed at once; another object stays
// uncoupled. Then the lists of the consist are built. The cars made.
std::vector<CGameObject*> buildConsist(CTrain& head, const std::vector<std::string>& carriages,
                                       ITrainCarSource& source);
} // namespace SimulationSystem
