#pragma once
// A rail car (GOT_VEHICLE, never created itself): a ground vehicle that
// runs on the rails of a consist. The head of the consist (normally the
// locomotive) integrates one speed for all its cars from their traction
// and braking forces and advances along its path agent's route; every
// other car places itself each tick at its fixed distance behind the head
// along that route. A hard contact, a second without ground, a health of 0
// or a received state throws a car off the rails: it then moves as a free
// ground vehicle until it is placed on a route again. A car whose health
// falls to its minimum movement health splits the consist there.
// Cars name one another by object id only and resolve the ids on every use.
#include "vehicles/Vehicle.h"
#include "vehicles/trains/ConsistState.h"

#include "platform/mission/PathAgents.h"

#include <memory>
#include <vector>

class CNetPacket;

namespace SimulationSystem
{
constexpr int32_t ARG_TRAIN_WHEELS = 601;
// Sound commands: running (0.75 above 0.5 m/s, else 0.5), speed in km/h,
// the locomotive's horn.
constexpr int32_t CMD_TRAIN_MOVING_SOUND = 5373;
constexpr int32_t CMD_TRAIN_SPEED_SOUND = 5374;
constexpr int32_t CMD_TRAIN_HORN_SOUND = 5358;

class CTrain : public CVehicle
{
public:
    CTrain(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CTrain() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTrain"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void markForRemoval(bool remove) override;
    void registerPackets() override;
    void setPosition(const double position[3]) override;
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    bool onContact(SContactPoint& contact) override;
    // Death is for good: a later rise of the health does not revive the
    // car. The vehicles it carries are destroyed with it.
    void updateDeathState() override;
    float updateRemovalTimer(float timeStep) override;
    void simulateLocal(float timeStep) override;
    // The running and speed sounds at rest (and the horn, for the locomotive).
    void initSound() override;
    // Disabled: the sounds fall silent (0.5).
    void setEnabled(bool enabled) override;

    // The force of this car at a traction and a brake factor, drag,
    // rolling resistance, static friction and brakes against the motion.
    virtual float computeCarForce(float traction, float brakeFactor) const;
    virtual float getSpeed() const { return m_fSpeed; }
    virtual bool isLocomotive() const { return false; }
    virtual void setPathAgent(MissionManagerSpace::CPathAgent* agent) { m_pPathAgent = agent; }
    virtual MissionManagerSpace::CPathAgent* getPathAgent() { return m_pPathAgent; }
    virtual bool setCoupling(const CTrain* front, const CTrain* lead, int32_t index, float distance);
    virtual void appendRearCar(int32_t id) { m_RearCars.push_back(id); }
    virtual void snapshotRemovalList() { m_RemovalList = m_RearCars; }
    virtual int32_t getLeadId() const { return m_iLeadId; }
    virtual int32_t getAssignedLeadId() const { return m_iAssignedLeadId; }
    virtual int32_t getCarAheadId() const;
    virtual int32_t getCarBehindId() const;
    // The force that drives the consist this car heads (0 for a car that
    // drives nothing).
    virtual float computeDriveForce() const { return 0; }
    virtual void detachFromFront();
    virtual void uncoupleRear();
    virtual void becomeHead();
    virtual void onBecameHead() {}
    virtual void truncateConsistFrom(int32_t id);
    virtual void requestHorn(int32_t value) { (void)value; }
    // Puts the car on its agent's route at point heading direction (both
    // (z, x)); off the route at the point when the agent refuses it or a
    // head lies more than 20 m from the route.
    virtual void placeOnPath(const float point[2], const float direction[2]);

    void moveStep(float dt);
    void updateWheelRotation(float dt);
    // Every car of the head's list lists the cars behind it; the lists are
    // kept as the cars to remove with each.
    void buildConsistLists();
    void getTailPosition(double out[3]) const;
    bool isConsistDestroyed() const;
    void resetGroundGrace();
    bool receiveConsistState(CNetPacket* packet);
    // The record this car sends now.
    SConsistState consistState() const;
    // A new agent of this car's own, registered with the mission's rails.
    void createOwnPathAgent();

    CTrain* resolveCar(int32_t id) const;
    int32_t getFrontCarId() const { return m_iFrontCarId; }
    const std::vector<int32_t>& getRearCars() const { return m_RearCars; }
    const std::vector<int32_t>& getRemovalList() const { return m_RemovalList; }
    int32_t getConsistIndex() const { return m_iConsistIndex; }
    float getDistanceBehindLead() const { return m_fDistanceBehindLead; }
    bool isOnPath() const { return m_bOnPath != 0; }
    bool isStateDirty() const { return m_bStateDirty != 0; }
    bool ownsPathAgent() const { return m_bOwnsPathAgent != 0; }
    bool hasNetState() const { return m_bNetStateReceived != 0; }
    int32_t getGroundGrace() const { return m_iGroundGrace; }
    int32_t getCurrentEdge() const { return m_iCurrentEdge; }
    int32_t getPreviousEdge() const { return m_iPreviousEdge; }
    float getLengthBack() const { return static_cast<float>(m_dLengthBack); }
    float getLengthFront() const { return static_cast<float>(m_dLengthFront); }
    float getWheelAngle() const { return m_fWheelAngle; }
    float getBrakingCoefficient() const { return m_fBrakingCoefficient; }
    const double* getDirection() const { return m_Direction; }
    float getGroundClearance() const override { return 0.5f; }

protected:
    void leavePath();
    // Headlights at night; off with the engine or hull at 0.5 and 10 s
    // after the train stopped.
    void updateHeadlights(float dt);
    // The random part of the speed sound's value.
    virtual float soundJitter() const { return 0.001f; }
    void sendConsistState();
    // Rows 0 and 2 of the orientation from the direction, the up row kept.
    void orientAlongDirection();
    // The car stands its distance behind the lead's position along the
    // ground axis (x, z), facing along it.
    void placeBehindLead(const double* leadPosition, double x, double z);
    void releasePathAgent();
    MissionManagerSpace::CPathManager* pathManager() const;

    uint8_t m_bNetStateReceived = 0;
    int32_t m_iGroundGrace = 0;
    int32_t m_iLeadId = -1;
    int32_t m_iAssignedLeadId = -1;
    int32_t m_iFrontCarId = -1;
    std::vector<int32_t> m_RearCars;
    std::vector<int32_t> m_RemovalList;
    MissionManagerSpace::CPathAgent* m_pPathAgent = nullptr; // owned when m_bOwnsPathAgent
    std::unique_ptr<MissionManagerSpace::CPathAgent> m_pOwnAgent;
    MissionManagerSpace::TPathPoint m_PathPos = {0, 0};
    MissionManagerSpace::TPathPoint m_PathDir = {0, 0};
    float m_fSpeed = 0;
    float m_fWheelRadius = 1;
    float m_fWheelAngle = 0;
    float m_fBrakingCoefficient = 100;
    uint8_t m_bOwnsPathAgent = 0;
    int32_t m_iConsistIndex = 0;
    float m_fDistanceBehindLead = 0;
    double m_Direction[3] = {1, 0, 0};
    uint8_t m_bOnPath = 1;
    uint8_t m_bStateDirty = 1;
    int32_t m_iCurrentEdge = -1;
    int32_t m_iPreviousEdge = -1;
    double m_dLengthBack = 3;
    double m_dLengthFront = 3;
    float m_fLightsTimer = 0;
};
} // namespace SimulationSystem
