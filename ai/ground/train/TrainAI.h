#pragma once
// The driver of a train. A train follows its rails, so there is nothing to
// steer and nothing to avoid: the train's own path agent finds the way
// along the track from the leading car to the waypoint, and the driver
// regulates throttle and brake along it, slows down on descents and
// sounds the horn now and then. Two states: moving to the waypoint and
// standing (TrainStates.h).
#include "ai/ground/train/TrainBody.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include "ai/regulator/PidRegulator.h"

#include "aircraft/SpeedUnits.h"
#include "ai/states/StateMachine.h"

#include "platform/mission/ScenarioProcessor.h"

#include <cstdint>
#include <memory>

namespace AI
{
class CTrainAI;
using TTrainStateMachine = CStateMachine<CTrainAI>;

constexpr int32_t TRAIN_STATE_MOVETO = 1;
constexpr int32_t TRAIN_STATE_IDLE = 2;

// The fields of a way-to order the driver reads.
namespace TrainOrder
{
constexpr size_t kGoal = 21;          // f64 x3: world x, y, z
constexpr size_t kArrivalRadius = 89; // f32: metres; 0 or less: 30 m
constexpr size_t kSpeed = 93;         // f32: km/h
} // namespace TrainOrder

class CTrainAI : public CVehicleBaseAI
{
public:
    static constexpr float kDefaultArrivalRadius = 30.0f;
    static constexpr float kKmhToMs = SimulationSystem::kKmhToMsF;
    // The slope factor on a descent: 1 + 20 y, never below 0.25.
    static constexpr float kSlopeGain = 20.0f;
    static constexpr float kMinSlopeFactor = 0.25f;

    CTrainAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0);
    ~CTrainAI() override;

    // The controller's initialisation, then the driver's.
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    // Builds the machine, standing; sets the regulator's gains.
    bool initDriver();
    // Leaves the train braked and drops the machine.
    bool uninit() override;
    // The base type; for a vehicle (type 4) the crew member's seat is the
    // train when it is one, for any other type there is none.
    void setCurrentType(int32_t typeCode) override;
    // The train the driver now serves (null: none), with its path agent.
    void setTrain(ITrainBody* train);
    // The driver leaves: throttle 0, full brake.
    void detach() override;
    // The mission's orders, as onCommand.
    void propagateCommand(const SimulationSystem::SScenarioMessage* command) override;
    // Idle (0) and way-to (11) orders; others are ignored.
    void onCommand(const MissionManagerSpace::SWorldMessage& command);
    // One step: the state, then the throttle and brake inputs. Without a
    // train nothing happens.
    void control(float timeStep) override;
    const char* getRuntimeClassName() const override { return "class AI::CTrainAI"; }

    ITrainBody* getTrain() const { return m_pTrain; }
    MissionManagerSpace::CPathAgent* getPathAgent() const { return m_pAgent; }
    CPidRegulator& getSpeedRegulator() { return m_Regulator; }
    double getBrakeDemand() const { return m_fBrakeDemand; }
    void setBrakeDemand(double demand) { m_fBrakeDemand = demand; }
    const TVec3& getWaypoint() const { return m_Waypoint; }
    float getTargetSpeed() const { return m_fTargetSpeed; }
    float getArrivalRadius() const { return m_fArrivalRadius; }
    // The ordered speed, cut on a descent by max(1 + 20 y, 0.25).
    float getSlopeLimitedSpeed() const;
    TTrainStateMachine* getMachine() const { return m_pMachine.get(); }

    // A path search from the leading car to the waypoint; a search that
    // cannot start drops the agent's path. Nothing without a registered agent.
    void searchPath();

private:
    // Throttle 0, full brake.
    void brakeTrain();

    MissionManagerSpace::CPathAgent* m_pAgent = nullptr; // the train's
    CPidRegulator m_Regulator;
    double m_fBrakeDemand = 0.0;
    ITrainBody* m_pTrain = nullptr; // not owned
    std::unique_ptr<TTrainStateMachine> m_pMachine;
    TVec3 m_Waypoint;
    float m_fTargetSpeed = 0.0f;
    float m_fArrivalRadius = 0.0f;
};
} // namespace AI
