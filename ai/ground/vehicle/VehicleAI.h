#pragma once
// The artificial driver of a ground vehicle. It is the controller of the
// vehicle's driver and drives the vehicle by writing brake, throttle,
// steering, engine start, lights and a crew action into the input values
// the vehicle reads, exactly where a human driver's inputs go. What the
// vehicle does is chosen by the drive machine (mission orders: move to a
// waypoint, stop, idle, formation and column orders; VehicleDriveStates.h)
// while the controller is in mission mode, or by the commander machine
// while a commander's orders rule it.
//
// VehicleAI.cpp: construction, configuration, inputs, mission orders and
// the control step; VehicleGroup.cpp: leader, group order, formation slots,
// pacing and cruise speeds; VehicleAvoidance.cpp: the obstacle search, the
// stuck watch and hull aiming.
#include "ai/ground/vehicle/AvoidanceRecords.h"
#include "ai/ground/vehicle/VehicleAIIds.h"
#include "ai/ground/vehicle/VehicleNavigation.h"

#include "ai/regulator/PidRegulator.h"
#include "ai/states/StateMachine.h"

#include "objects/Controller.h"

#include "platform/input/ControlValue.h"
#include "platform/mission/PathAgents.h"
#include "platform/mission/ScenarioProcessor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace SimulationSystem
{
class CBot;
class CBotCharacter;
class CCommandMonitor;
class CCommObjProperties;
class CControlled;
class IMovingVehicle;
class CMovingObjProperties;
class CPhysicsBody;
class CTurret;
class CVehicle;
class IObjectGroup;
} // namespace SimulationSystem

namespace AI
{
class CVehicleAI;
using CVehicleState = CState<CVehicleAI>;
using CVehicleMachine = CStateMachine<CVehicleAI>;

// One state of each class, made for the owner, added to the machine.
template <class... States> void addVehicleStates(CVehicleMachine& machine, CVehicleAI* owner)
{
    (machine.addState(std::make_unique<States>(owner)), ...);
}

// Adds the commander states to the commander machine. They live in the
// library above the vehicle AI, which sets the maker when the ground AI's
// classes are registered; without one the commander machine stays empty.
using TCommanderStatesMaker = void (*)(CVehicleMachine& commander, CVehicleAI& owner);
void setCommanderStatesMaker(TCommanderStatesMaker maker);

// A command monitor that can tell whether its vehicle may still move (the
// tank platform monitor); the control step asks it every tick.
class IMobilityMonitor
{
public:
    virtual bool isMobile() = 0;

protected:
    ~IMobilityMonitor() = default;
};

// The part the vehicle, ship and train AIs share: the vehicle the driven
// crew member sits in, followed on every change of the served type.
class CVehicleBaseAI : public SimulationSystem::CController
{
public:
    CVehicleBaseAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode);

    // The base type, then the vehicle: the crew member's seat for a ground
    // or naval vehicle type, else none.
    void setCurrentType(int32_t typeCode) override;
    void createInputs() override {}
    SimulationSystem::CControlled* getVehicle() const { return m_pVehicle; }
    const char* getRuntimeClassName() const override { return "class AI::CVehicleBaseAI"; }

    // GOT codes 4 to 7, 36 and 37.
    static bool isGroundOrNavalVehicleType(int32_t typeCode);

private:
    SimulationSystem::CControlled* m_pVehicle = nullptr; // not owned
};

class CVehicleAI : public CVehicleBaseAI
{
public:
    // Tuning of the control step.
    static constexpr int32_t kEngineStartPeriod = 120;   // ticks between engine start presses
    static constexpr float kTimedLimitDuration = 5.0f;   // s
    static constexpr float kLightsHoldTime = 10.0f;      // s standing before the lights go out
    static constexpr float kBailOutArmed = -20.0f;       // the bail-out timer at construction
    static constexpr float kBailOutDone = -10.0f;
    static constexpr float kGroupQueryPeriod = 0.5f;     // s between the group's speed queries
    static constexpr int32_t kMaxNearbyObjects = 512;
    static constexpr int32_t kPositionHistory = 12;
    static constexpr int32_t kHullAimRenewTicks = 10;

    CVehicleAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0);
    ~CVehicleAI() override;

    // Configuration, both machines, the regulators' gains, the path agents.
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    // Deletes both machines and both path agents.
    bool uninit() override;
    void control(float timeStep) override;
    // A driver in mission mode whose vehicle's own tick runs on the workers.
    bool canSimulateApart() const override;
    // The base type; a vehicle with moving properties gives its "PrioritySpeed".
    void setCurrentType(int32_t typeCode) override;
    // While a player drives the crew member, the head-look controls are
    // registered once; then the controller's item.
    inputinterface::IControlValue* getInputItem(int32_t typeCode, int32_t controlId) override;
    // Mission orders (the command record is read, never written).
    void propagateCommand(const SimulationSystem::SScenarioMessage* command) override;
    // The commander's and the crew's object messages (VehicleCommanderMessages.cpp):
    // timed speed limit, hull aim, release, engine switch, tank orders and their end.
    // The crew's load is not one of them (the controller never hears it).
    void receiveCustomMessage(int32_t senderId, const SimulationSystem::SObjectMessage* message) final;
    const char* getRuntimeClassName() const override { return "class AI::CVehicleAI"; }

    // The mission set in the input table (and the shared lights and crew action).
    void bindInputs();
    // Redirects what the vehicle reads to the commander set (on) or the
    // mission set (off); the values themselves stay.
    void setCommanderMode(bool on);
    bool isCommanderMode() const { return m_bCommanderMode; }

    // Timed speed limit: v for 5 s (v of 0.01 m/s or less holds the vehicle).
    virtual void setTimedSpeedLimit(float speed);
    virtual void clearTimedSpeedLimit();
    virtual void cancelSpeedLimit() { m_bTimedLimit = false; }
    bool isTimedLimitActive() const { return m_bTimedLimit; }
    float getTimedLimitTime() const { return m_fTimedLimitTime; }

    // Hull aiming (VehicleAvoidance.cpp).
    virtual void requestHullAim(int32_t targetIndex, bool forward, float coarse, float fine);
    virtual void requestHullAimAtTarget(float heading, int32_t targetId, float coarse, float fine);
    // One step of turning the hull; false without a (valid) request.
    virtual bool updateHullAim(float dt);
    bool isHullAimRequested() const { return m_bHullAimRequest; }
    bool isHullAligned() const { return m_bHullAligned; }
    int32_t getHullAimTargetId() const { return m_iHullAimTargetId; }

    // Obstacle avoidance (VehicleAvoidance.cpp).
    virtual bool avoidsWater() const { return true; }
    // One call a tick from the states; a search every "TimeColSearch"
    // seconds, the last answer between. Returns the avoiding flag.
    virtual uint8_t avoidObstacles(const double position[3], const double heading[3], double lookAhead, bool filter,
                                   SAvoidance& out);
    virtual bool isObstacleType(const SimulationSystem::CPhysicsBody* object) const;
    // The single straight segment from start to end (pairs of world z, x).
    virtual void buildPath(MissionManagerSpace::CPathAgent& agent, const MissionManagerSpace::TPathPoint& start,
                           const MissionManagerSpace::TPathPoint& end);
    virtual void setColumnMode() { m_iMovementMode = MOVEMENT_COLUMN_ROAD; }
    void collectNearbyObjects();
    void resetAvoidance();
    bool isMovingWrongWay() const;
    const float* getAvoidanceHeading() const { return m_AvoidHeading; }
    const std::vector<int32_t>& getNearbyObjects() const { return m_Nearby; }
    int32_t getStuckCounter() const { return m_iStuckCounter; }
    int32_t getAttemptCounter() const { return m_iAttempts; }
    int32_t getGrace() const { return m_iGrace; }
    float getSearchTimer() const { return m_fSearchTimer; }
    float getHoldTimer() const { return m_fHoldTimer; }

    // Group, formation and pacing (VehicleGroup.cpp).
    SimulationSystem::CControlled* findLeader() const;
    SimulationSystem::CControlled* getLeader() const { return findLeader(); }
    SimulationSystem::CControlled* getLastLeader();
    int32_t getGroupSize() const;
    void collectGroupMembers(std::vector<int32_t>& out) const;
    int32_t getIndexInGroup();
    SimulationSystem::CControlled* getPredecessor() const;
    void getFormationOffset(float out[2]) const;
    void setOwnOffset(const float offset[2]);
    bool computeFormationOffsets(int32_t kind, int32_t density, bool commanderLayoutInCommanderMode,
                                 bool commanderLayout);
    bool captureFormation();
    bool updateDriveSpeed();
    float getDriveSpeedFactor() const { return m_fPaceFactor; }
    bool isWaiting() const { return m_bWait; }
    float getCruiseSpeed();
    float getCruiseSpeedRoad();
    const std::map<int32_t, std::pair<float, float>>& getFormationOffsets() const { return m_Offsets; }

    // Values the states read.
    float getSearchDist() const { return m_fSearchDist; }
    float getCoeff() const { return m_fCoeff; }
    float getColumnIntervalDense() const { return static_cast<float>(m_iColumnInterval[0]); }
    float getColumnIntervalSafe() const { return static_cast<float>(m_iColumnInterval[1]); }
    float getColumnIntervalLoose() const { return static_cast<float>(m_iColumnInterval[2]); }
    float getWaitingDist(int32_t density) const;
    // The column interval of a density (1 dense, 2 safe, 3 loose; others dense).
    float getColumnInterval(int32_t density) const;
    int32_t getMovementMode() const { return m_iMovementMode; }
    int32_t getCommanderFormation() const { return m_iCommanderFormation; }
    int32_t getFormationDensity() const { return m_bCommanderMode ? m_iCommanderDensity : m_iMissionDensity; }
    bool isReverse() const { return m_iReverse != 0; }
    int32_t getStopKind() const { return m_iStopKind; }
    float getStopHeading() const { return m_fStopHeading; }
    const double* getWaypoint() const { return m_Waypoint; }
    double getWaypointRadius() const { return m_dWaypointRadius; }
    float getCommandedSpeed() const { return m_fCommandedSpeed; }
    float getTargetSpeed() const { return m_fTargetSpeed; }
    bool isNaval() const { return m_bNaval; }
    bool isManeuvering() const { return m_bManeuvering; }
    void setManeuvering(bool on) { m_bManeuvering = on; }
    float getMaxSpeed() const;
    float getMaxSpeedRoad() const;
    // The timed limit's speed while it is active, else the smaller of the
    // speed cap and the commander's commanded speed.
    float getSpeedLimit() const;
    void setSpeedCap(float speed) { m_fSpeedCap = speed; }
    void setCommanderSpeed(float speed) { m_fCommanderSpeed = speed; }
    // The commander's order: target point, object (-1 none) and the offset
    // added to the object's position, the road flag, the turn angle.
    const double* getCommanderTarget() const { return m_CommanderTarget; }
    int32_t getCommanderTargetId() const { return m_iCommanderTargetId; }
    const double* getCommanderTargetOffset() const { return m_CommanderOffset; }
    bool isOnRoad() const { return m_bOnRoad; }
    float getTurnAngle() const { return m_fTurnAngle; }
    float getCommanderSpeed() const { return m_fCommanderSpeed; }
    int32_t getCommanderDensity() const { return m_iCommanderDensity; }
    int32_t getMissionDensity() const { return m_iMissionDensity; }
    // The engine-stop flag and the commander engine switch (0 or 127).
    void setEngineStop(bool on) { m_bEngineStop = on; }
    bool isEngineStop() const { return m_bEngineStop; }
    void setCommanderEngineSwitch(char value) { setButton(m_Commander.engineStart, value); }
    // Whether a device-driven platform's engine runs (body command 3, bit value 2).
    bool isEngineRunning() const;
    CVehicleNavigationController& getNavigation() { return m_Navigation; }
    CVehicleDriveController& getDriveController() { return m_Drive; }
    int32_t getLightsMode() const { return m_iLightsMode; }
    void setLightsMode(int32_t mode) { m_iLightsMode = mode; }
    float getBailOutTimer() const { return m_fBailOutTimer; }
    double getAccumulatedTime() const { return m_dTime; }

    // Regulators and demands of the two modes.
    CPidRegulator& getForceRegulator() { return m_ForceRegulator; }
    CPidRegulator& getTurnRegulator() { return m_TurnRegulator; }
    CPidRegulator& getCommanderForceRegulator() { return m_CommanderForceRegulator; }
    CPidRegulator& getCommanderTurnRegulator() { return m_CommanderTurnRegulator; }
    double& getBrakeDemand() { return m_dBrakeDemand; }
    double& getCommanderBrakeDemand() { return m_dCommanderBrakeDemand; }
    // The speed and steering demands of commander mode, written by the
    // commander's drive controller.
    void setCommanderDemands(float speed, float steering)
    {
        m_fCommanderSpeedDemand = speed;
        m_fCommanderSteerDemand = steering;
    }
    void setSteerTarget(const float direction[3]);
    const float* getSteerTarget() const { return m_SteerTarget; }
    MissionManagerSpace::CVehiclePathAgent* getPathAgent() const { return m_pPathAgent.get(); }
    MissionManagerSpace::CVehiclePathAgent* getCommanderPathAgent() const { return m_pCommanderPathAgent.get(); }
    CVehicleMachine* getDriveMachine() const { return m_pDriveMachine.get(); }
    CVehicleMachine* getCommanderMachine() const { return m_pCommanderMachine.get(); }

    // The input values (what the vehicle reads through the input table).
    struct SInputSet
    {
        inputinterface::AxisValue brake;
        inputinterface::AxisValue throttle;
        inputinterface::AxisValue steering;
        inputinterface::ButtonValue engineStart;
        inputinterface::ButtonValue lights;
        SInputSet();
    };
    const SInputSet& getMissionInputs() const { return m_Mission; }
    const SInputSet& getCommanderInputs() const { return m_Commander; }
    const inputinterface::ButtonValue& getCrewAction() const { return m_CrewAction; }
    bool areHeadControlsRegistered() const { return m_bHeadControls; }
    // The table's held buttons as bits (getHeldButtons): the plugged set's
    // engine start (under both its ids) and lights, and the crew action.
    static constexpr size_t kHeldWords = VehicleInput::kEngineStartVehicle / 64 + 1;
    const std::array<uint64_t, kHeldWords>& heldButtons() const { return m_HeldButtons; }
    // A value written through the table: the base's write, then the bits.
    bool setInputValue(int32_t typeCode, int32_t controlId, const inputinterface::SControlState& value) override;
    // The base's block (which clears a player's items), then the bits.
    void setInputBlocked(bool blocked) override;

    // The vehicle's body (null without one), its tick count and speed.
    SimulationSystem::CPhysicsBody* getVehicleBody() const;
    // The vehicle's moving properties (null without them), found once per vehicle.
    const SimulationSystem::CMovingObjProperties* getMovingProperties() const { return parts().movingProperties; }
    // The vehicle as a driven vehicle (its obstacle records), or null: found
    // with the other parts, not cast at every obstacle scan.
    SimulationSystem::CVehicle* getDrivenVehicle()
    {
        // parts() follows getVehicle(), which gives the vehicle itself.
        return const_cast<SimulationSystem::CVehicle*>(parts().driven);
    }
    double getVehicleSpeed() const;
    // The horizontal forward axis of the vehicle, normalised (x, 0, z).
    void getHorizontalForward(double out[3]) const;
    // The next value of the mission's shared physics random state (0 without one).
    uint32_t nextPhysicsRandom();
    bool hasPhysicsRandom() const;

protected:
    // For the AIs built on this one (ships): the naval steering, and the
    // input set the vehicle reads now.
    void setNaval(bool naval) { m_bNaval = naval; }
    SInputSet& getCurrentInputs() { return currentSet(); }

private:
    // The hull aim's request from now, towards that target index.
    void startHullAim(int32_t targetIndex, bool forward, float coarse, float fine);

    // What the control step asks of the vehicle, its monitor and the crew
    // member by their types, found again only when one of them changes.
    struct SParts
    {
        const SimulationSystem::CControlled* vehicle = nullptr;
        // The vehicle's properties when it has a damage part (the mobility
        // test's), null otherwise.
        const SimulationSystem::CCommObjProperties* properties = nullptr;
        const SimulationSystem::IMovingVehicle* moving = nullptr;
        const SimulationSystem::CMovingObjProperties* movingProperties = nullptr;
        const SimulationSystem::CVehicle* driven = nullptr;
        const SimulationSystem::CCommandMonitor* monitor = nullptr;
        IMobilityMonitor* mobility = nullptr;
        const SimulationSystem::CBot* crewBody = nullptr;
        const SimulationSystem::CBotCharacter* crew = nullptr;
    };
    const SParts& parts() const;

    SInputSet& currentSet() { return m_bCommanderMode ? m_Commander : m_Mission; }
    void plugSet(SInputSet& set);
    // The one writer of the AI's buttons (the sets' and the crew action):
    // the value, then the bits of its places in the table.
    void setButton(inputinterface::ButtonValue& button, char value);
    // The bit of a control id of the table, set while held.
    void holdButton(int32_t controlId, bool held);
    // The held bits again from the plugged set and the crew action (after
    // a write the AI's own writer did not make).
    void refreshHeldButtons();
    // Lists the filled table's buttons and keeps the bits for it.
    void keepTableButtons();
    // The set's value plugSet puts in the table under the control id, or
    // null for an id it does not plug.
    static inputinterface::IControlValue* pluggedItem(SInputSet& set, int32_t controlId);
    // isControlledType, remembering the type found.
    bool isServedType(int32_t typeCode);
    void readConfiguration(CFGREADER* reader);
    void buildMachines();
    void onFormationCommand(const MissionManagerSpace::SWorldMessage& record);
    // Commander messages (VehicleCommanderMessages.cpp).
    void onTankOrder(int32_t senderId, const SimulationSystem::SObjectMessage& message);
    void onTankOrderEnd(const SimulationSystem::SObjectMessage& message);
    bool isOrderIgnored(int32_t senderId, const SimulationSystem::SObjectMessage& message) const;
    void takeCommanderSpeed(int32_t speedClass);
    void onFormationOrder(int32_t sub, int32_t interval, int32_t formation);
    void onLightsOrder(int32_t sub);
    void onPlatformOrder(int32_t sub);
    void releaseCommander();
    void navigate(float dt);
    // A platform tank's main turret (null for other vehicles).
    SimulationSystem::CTurret* mainTurret() const;
    // A platform tank's main turret that fires (command 600) ends the timed limit.
    void checkMainTurretFire();
    // The parts the control step found (parts()) are passed on.
    void checkMobility(const SParts& found);
    void updateBailOut(float dt);
    // The drive's inputs from the regulators' outputs; gives the vehicle's
    // speed it read, which the lights' step reads too (nothing between
    // moves the vehicle).
    double writeOutputs(float dt, const SParts& found);
    void updateLights(float dt, const SimulationSystem::CVehicle* driven, double speed);
    // A device-driven platform whose engine does not run.
    bool isPlatformEngineOff() const;
    void registerHeadControls();
    // Avoidance parts (VehicleAvoidance.cpp).
    void clearProgressRecord();
    bool monitorProgress(const double position[3], const double heading[3], double lookAhead, SAvoidance& out);
    bool giveUpOnWater(const double position[3], const double heading[3], double lookAhead, SAvoidance& out);
    bool scanObstacles(const double position[3], const double heading[3], double lookAhead, SAvoidance& out);
    void writeAvoidance(SAvoidance& out) const;
    // A block obstacle the vehicle touched, ahead along its track.
    void addRecordedObstacle(SimulationSystem::CVehicle& vehicle, const double position[3], const double heading[3],
                             double lookAhead, bool noNegativeDemand, bool negativePreferred,
                             std::vector<SAvoidInterval>& intervals);
    // Group parts (VehicleGroup.cpp).
    // The vehicle, when it has a command monitor (else null).
    const SimulationSystem::CControlled* commandedVehicle() const;
    SimulationSystem::IObjectGroup* findGroup() const;
    SimulationSystem::CControlled* controlledById(int32_t id) const;
    // The group a commanded vehicle lays its formation out in; without a
    // group the vehicle's own offset is cleared. Null for either lack.
    const SimulationSystem::IObjectGroup* formationGroup();
    // The same with the vehicle's group already found.
    const SimulationSystem::IObjectGroup* formationGroup(const SimulationSystem::IObjectGroup* group);
    // The group's leader when it is not the vehicle itself.
    SimulationSystem::CControlled* leaderOf(const SimulationSystem::IObjectGroup* group) const;
    // The formation captured in the group formationGroup gives.
    bool captureFormationIn(const SimulationSystem::IObjectGroup* group);
    // The member's formation offset, the vehicle's own kept beside it.
    void setMemberOffset(int32_t id, const std::pair<float, float>& offset);
    // The group pacing of the commanded vehicle: whether it waits, and its
    // pace factor.
    bool columnPacing(const SimulationSystem::CControlled* vehicle, const SimulationSystem::IObjectGroup* group);
    bool formationPacing(const SimulationSystem::CControlled* vehicle, const SimulationSystem::IObjectGroup* group);
    void orderedMembers(std::vector<int32_t>& out) const;
    // The smallest speed of the group's members (from 1000), or the
    // vehicle's own without a group.
    float slowestOfGroup(float (SimulationSystem::CMovingObjProperties::*speedOf)() const) const;

    // What the step's passes ask of every driver (canSimulateApart twice a
    // tick, getInputItem from the vehicle's tick), first, on the line of the
    // vehicle the base keeps: the drivers' objects are large and do not stay
    // in the cache between the asks.
    std::unique_ptr<CVehicleMachine> m_pDriveMachine;
    // The set plugSet put in the table (null before): getInputItem answers
    // its controls, which the vehicle reads every tick, from it beside the
    // head controls' flag instead of from the table's lines, the same pointers.
    SInputSet* m_pPlugged = nullptr;
    int32_t m_iMovementMode = 0;
    // The one type code the vehicle asks its items for, once the base has
    // found it among the controlled types (that list only grows): its
    // later asks skip the base's search.
    int32_t m_iServedType = 0;
    bool m_bCommanderMode = false;
    bool m_bHeadControls = false;
    bool m_bServedTypeKnown = false;
    // Not input blocked, kept by setInputBlocked (the base's flag lies on
    // the line of its table).
    bool m_bInputOpen = true;
    // What the control step and the drive states read of the driver every
    // tick besides the above, on a line of their own: spread over the
    // object they cost a line each.
    alignas(64) double m_dTime = 0;
    double m_dWaypointRadius = 0;
    float m_fHoldTimer = 0;
    float m_fTimedLimitTime = 0;
    float m_fSearchTimer = 0;
    float m_fNearbyTimer = 0;
    float m_fSearchDist = 0;
    float m_fCoeff = 0;
    int32_t m_iLastLeaderId = -1;
    int32_t m_iReverse = 0;
    int32_t m_iStuckCounter = 0;
    int32_t m_iAttempts = 0;
    bool m_bFormationCaptured = false;
    bool m_bTimedLimit = false;
    bool m_bManeuvering = true;
    bool m_bHullAimRequest = false;
    // Group pacing.
    float m_fPaceFactor = 1;
    // Path agents, regulators.
    std::unique_ptr<MissionManagerSpace::CVehiclePathAgent> m_pPathAgent;
    std::unique_ptr<MissionManagerSpace::CVehiclePathAgent> m_pCommanderPathAgent;
    CPidRegulator m_ForceRegulator, m_TurnRegulator, m_CommanderForceRegulator, m_CommanderTurnRegulator;
    // Input values.
    SInputSet m_Mission;
    SInputSet m_Commander;
    inputinterface::ButtonValue m_CrewAction;
    double m_dBrakeDemand = 0;
    double m_dCommanderBrakeDemand = 0;
    float m_fCommanderSpeedDemand = 0;
    float m_fCommanderSteerDemand = 0;
    std::unique_ptr<CVehicleMachine> m_pCommanderMachine;
    // Commander mode.
    CVehicleNavigationController m_Navigation{this};
    CVehicleDriveController m_Drive{this};
    double m_CommanderTarget[3] = {0, 0, 0};
    int32_t m_iCommanderTargetId = -1;
    double m_CommanderOffset[2] = {0, 0};
    bool m_bOnRoad = false;
    float m_fTurnAngle = 0;
    bool m_bEngineStop = false;
    int32_t m_iCommanderFormation = 0;
    int32_t m_iCommanderDensity = 2;
    // Mission orders.
    double m_Waypoint[3] = {0, 0, 0};
    float m_fCommandedSpeed = 0;
    int32_t m_iStopKind = 0;
    float m_fStopHeading = 0;
    int32_t m_iMissionDensity = 0;
    // Speeds.
    float m_fSpeedCap = 0;
    float m_fCruiseRoad = 0;
    // Hull aim.
    bool m_bHullAligned = false;
    bool m_bHullForward = true;
    bool m_bHullFinePhase = true;
    float m_fHullHeading = 0;
    float m_fHullCoarse = 90;
    float m_fHullFine = 5;
    int32_t m_iHullAimTargetId = -1;
    int32_t m_iHullAimTargetIndex = -1;
    int32_t m_iHullAimTick = 0;
    double m_dCruiseRoadStamp = -1e9; // when the group was last asked for the road speed
    // What the control step, its outputs, the lights, the bail-out and the
    // follow states' speeds read of the driver every tick besides the lines
    // above, with the parts: two lines from a line's start (spread over the
    // object they took three).
    alignas(64) double m_dCruiseStamp = -1e9; // when the group was last asked (speed, pace)
    double m_dPaceStamp = -1e9;
    float m_fTargetSpeed = 0;
    float m_fCommanderSpeed = 0;
    float m_fSteerDamping = 1;
    float m_fTimedLimitSpeed = 0; // the timed speed limit
    float m_fLightsHoldTimer = 0;
    float m_fLightsHoldTime = kLightsHoldTime;
    float m_fBailOutTimer = kBailOutArmed;
    int32_t m_iLightsMode = LIGHTS_AUTO;
    bool m_bLightsWanted = false;
    bool m_bWait = false; // group pacing
    mutable SParts m_Parts; // found again when the vehicle, its monitor or the crew member changes
    // Formation data.
    std::map<int32_t, std::pair<float, float>> m_Offsets;
    std::map<int32_t, std::pair<float, float>> m_SavedOffsets;
    float m_OwnOffset[2] = {0, 0};
    std::vector<int32_t> m_Members;
    int32_t m_iMemberCount = 0;
    // Avoidance data: what the avoidance reads every tick from a line's start.
    std::vector<int32_t> m_Nearby;
    alignas(64) float m_fSearchPeriod = 0.3f;
    float m_fNearbyPeriod = 10;
    float m_fSide = 0;
    bool m_bAvoiding = false;
    bool m_bUnobstructed = true;
    bool m_bWayOpen = true;
    bool m_bBlocked = false;
    int32_t m_iClosestObstacle = -1;
    float m_AvoidHeading[3] = {1, 0, 0};
    double m_LastPosition[3] = {0, 0, 0};
    double m_LastForward[3] = {0, 0, 0};
    double m_StuckPoint[3] = {0, 0, 0};
    double m_PreviousStuckPoint[3] = {0, 0, 0};
    double m_History[kPositionHistory][3] = {};
    int32_t m_iHistoryIndex = 0;
    int32_t m_iGrace = 0;
    // Configuration.
    int32_t m_iWaitingDist[3] = {40, 55, 70};
    int32_t m_iColumnInterval[3] = {30, 50, 80};
    bool m_bNaval = false;
    float m_SteerTarget[3] = {0, 0, 0};
    // The held bits of the table's buttons (setButton, refreshHeldButtons),
    // behind the rest on a line of their own: the lines the control step
    // reads keep their members.
    std::array<uint64_t, kHeldWords> m_HeldButtons{};
};
} // namespace AI
