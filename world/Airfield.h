#pragma once
// An airfield: a static block the mission makes a base for aircraft. It
// keeps its mission airfield's plane entries and hands out planes and free
// spawn points, carries the services, call sign and coalition, obeys the
// mission's commands and replicates all of it; its tower answers radio
// requests by the runway box and the approach funnel and keeps the landing
// queue. (Airfield.cpp: the object, commands and state; AirfieldPlanes.cpp:
// plane sets and spawning; AirfieldRunway.cpp: geometry, tower, queue.)
#include "world/AirfieldInfo.h"
#include "world/StaticBlock.h"

#include "platform/mission/MissionObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace SimulationSystem
{
// Tower requests and replies (object message kinds).
enum ETowerRequest : uint32_t
{
    TOWER_TAXI = 4096,
    TOWER_TAKEOFF = 4097,
    TOWER_MISSION_START = 4098,
    TOWER_RETURN_TO_BASE = 4099,
    TOWER_APPROACH = 4100,
    TOWER_LANDING = 4101,
    TOWER_RUNWAY_POINTS = 4102,
    TOWER_LANDING_CONFIRM = 4103,
};
// Results of CAirfield::spawnPlane.
enum ESpawnResult : int32_t
{
    SPAWN_OK = 0,
    SPAWN_NO_ENTRY = 1,
    SPAWN_NONE_AVAILABLE = 2,
    SPAWN_NO_FREE_POINT = 3,
    SPAWN_NO_COALITION = 7,
    SPAWN_BALANCE_LOCK = 10,
};
// The chart point type of a runway point.
constexpr int32_t RUNWAY_POINT_TYPE = 2;

struct SSpawnPoint
{
    virtual ~SSpawnPoint() = default;
    double position[3] = {0, 0, 0};
    double direction[3] = {0, 0, 0};
    uint8_t valid = 1;
    double reservedUntil = 0; // airfield clock; 0 free
};

class CAirfield : public CStaticBlock
{
public:
    static constexpr int kLandingQueueSize = 31;

    struct SPlaneState
    {
        int32_t available = 0; // negative: unlimited
        double renewalStart = 0;
        uint8_t nextCallNum = 0;
    };

    CAirfield(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CAirfield() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void registerPackets() override;
    void update(float dt) override;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAirfield"; }
    // The spawn record of the n-th entry of the active set with a free point.
    virtual int32_t spawnPlane(int32_t n, SSpawnPlaneRecord& record);
    // The same record without position and direction; 0 found, 1 none.
    virtual int32_t describePlane(int32_t n, SSpawnPlaneRecord& record);

    // Binding to the mission airfield: its chart and services.
    void loadFromMission(int32_t missionId);
    void setCallSign(uint16_t sign, uint16_t number);
    void setBalanceLock(bool locked);
    bool acceptsObjectType(int32_t type) const;
    int32_t collectLandingIds(int32_t* ids, int32_t max) const;

    // Plane supply.
    void loadPlanes(int32_t missionId);
    bool takePlane(int32_t entry);
    bool findFreeSpawnPoint(float objectRadius, double position[3], double direction[3]);
    bool returnPlane(const char* configPath);
    bool isOutOfPlanes() const;
    void collectSpawnPoints();
    void releaseSpawnPoints();

    // Runway geometry and the tower's checks (true: clear).
    void getRunwayStart(double origin[3], float& heading) const;
    void toRunwayFrame(const double world[3], double alongLateral[2], double alongHeight[2]) const;
    bool isApproachClear(int32_t requesterId) const;
    bool isRunwayClear(int32_t requesterId) const;
    bool isTakeoffPathClear(int32_t requesterId, const double position[3]) const;
    bool isLandingPathClear(int32_t requesterId, const double position[3]) const;
    bool isNearAirfield(const double position[3]) const;
    void getRunwayDirection(float out[3]) const;
    void getTakeoffDirection(float out[3]) const;
    void getTakeoffPoint(double out[3]) const;

    // The landing queue of arriving aircraft (at most 31 ids).
    int32_t getLandingQueue(const int32_t** ids) const;
    bool pushLandingQueueFront(int32_t id);
    bool pushLandingQueueBack(int32_t id);
    void setLandingQueueSize(int32_t n);
    bool beginLandingQueueTick();

    // The description of the airfield and its planes of the active set.
    SAirfieldInfo& fillAirfieldInfo(SAirfieldInfo& info) const;

    int32_t getActivePlaneSet() const { return m_iActiveSet; }
    int32_t getChangeCounter() const { return m_iChangeCounter; }
    bool getBalanceLock() const { return m_bBalanceLock; }
    int32_t getSpawnKind() const { return m_iSpawnKind; }
    float getDefaultObjectRadius() const { return m_fDefaultObjectRadius; }
    float getLandRadius() const { return m_fLandRadius; }
    double getClock() const { return m_dClock; }
    int32_t getMissionId() const { return m_iMissionId; }
    bool getReturnPlanes() const { return m_bReturnPlanes; }
    bool getRepairFriendlies() const { return m_bRepair; }
    bool getRehealFriendlies() const { return m_bHeal; }
    bool getRearmFriendlies() const { return m_bRearm; }
    bool getRefuelFriendlies() const { return m_bRefuel; }
    bool getHydrodrome() const { return m_bHydrodrome; }
    int32_t getMaintenanceRadius() const { return m_iMaintenanceRadius; }
    uint16_t getCallSign() const { return m_uCallSign; }
    uint16_t getCallNum() const { return m_uCallNum; }
    const std::vector<MissionManagerSpace::MAirfield::VPPPoint>& getRunwayPoints() const { return m_vRunway; }
    // A point of the field's chart in world coordinates.
    void toWorld(const MissionManagerSpace::MAirfield::VPPPoint& point, double world[3]) const;
    const std::vector<MissionManagerSpace::PlaneDesc>& getPlanes() const { return m_vPlanes; }
    const std::vector<SPlaneState>& getPlaneStates() const { return m_vPlaneStates; }
    const std::vector<std::unique_ptr<SSpawnPoint>>& getSpawnPoints() const { return m_vSpawnPoints; }
    const std::vector<int32_t>& getAcceptedTypes() const { return m_vAccepted; }

protected:
    // The entry index of the n-th entry of the active set, or -1.
    int32_t activeEntry(int32_t n) const;
    // The record's fields from an entry (no position or direction).
    void fillRecord(const MissionManagerSpace::PlaneDesc& plane, uint8_t callNum, SSpawnPlaneRecord& record,
                    bool withTacticalCode) const;
    // The coalition of the airfield's country (0 without a mission).
    int32_t coalition() const;
    MissionManagerSpace::MAirfield* missionAirfield() const;
    void changed();

private:
    struct SRunwayFrame;
    // The objects that occupy the runway and its approach, in the runway frame.
    template <class Test> bool anyCandidate(int32_t requesterId, Test test) const;
    bool inFunnel(double along, double lateral, double height, double length, double farHalfWidth,
                  double farHalfHeight) const;
    // Inside the runway's box: from its start (-L1) to end along it, within
    // half its width across and its height above and below.
    bool inRunwayBox(double along, double lateral, double height, double end) const;
    void planeRenewal();
    void drawDebug() const;
    void sendPhrase(const char* key, int32_t addressee) const;

    std::vector<std::unique_ptr<SSpawnPoint>> m_vSpawnPoints;
    float m_fLandRadius = 1000;
    float m_fTakeoffDx = 50, m_fTakeoffDz = -50, m_fTakeoffDoy = -45;
    double m_dClock = 0;
    bool m_bHydrodrome = false;
    bool m_bReturnPlanes = false, m_bRepair = false, m_bHeal = false, m_bRearm = false, m_bRefuel = false;
    float m_fRepairTime = 4, m_fHealTime = 1, m_fRearmTime = 1, m_fRefuelTime = 1;
    int32_t m_iMaintenanceRadius = 0;
    uint16_t m_uCallSign = 0, m_uCallNum = 0;
    bool m_bBalanceLock = false;
    bool m_bDebug = false;
    std::vector<int32_t> m_vAccepted; // sorted, no duplicates
    std::vector<MissionManagerSpace::PlaneDesc> m_vPlanes;
    std::vector<SPlaneState> m_vPlaneStates;
    int32_t m_iActiveSet = 0;
    int32_t m_iChangeCounter = 0;
    std::vector<MissionManagerSpace::MAirfield::VPPPoint> m_vRunway;
    float m_fL1 = 1000, m_fL2 = 2000, m_fW1 = 100, m_fW2 = 800, m_fH1 = 100, m_fH2 = 500;
    int32_t m_iSpawnKind = 3;
    float m_fDefaultObjectRadius = 25;
    std::array<int32_t, kLandingQueueSize> m_LandingQueue{};
    int32_t m_iLandingCount = 0;
    int32_t m_iLandingQueueTick = -1;
    int32_t m_iMissionId = -1;
};

// An airfield of bots: spawns in the air when StartInAir is set, keeps
// its entries' call numbers and fills no tactical code.
class CBotField : public CAirfield
{
public:
    using CAirfield::CAirfield;
    int32_t spawnPlane(int32_t n, SSpawnPlaneRecord& record) override;
    int32_t describePlane(int32_t n, SSpawnPlaneRecord& record) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBotField"; }
};
} // namespace SimulationSystem
