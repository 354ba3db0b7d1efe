#pragma once
// A spotter (type 42): a forward observer riding on a vehicle, ship,
// platform or aircraft that the mission marks as one. It takes one client
// flight (a plane or a shared group of planes) that asks for it, confirms
// the flight's arrival within its range, picks and hands out targets on the
// mission's attack commands, warns a bomber flight off when enemy fighters
// gather, and releases the flight when the task ends. Decisions run on the
// owning peer; copies keep the client and the activity flag.
#include "objects/BodyReplication.h"
#include "objects/PhysicsBody.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace SimulationSystem
{
class IWorldHost;

// The object messages between a flight and its spotter.
constexpr uint32_t SPOTTER_MSG_TAKE = 0xDEED000B;         // flight: take this client, releasing a current one
constexpr uint32_t SPOTTER_MSG_TAKE_IF_FREE = 0xDEED000F; // flight: take this client only when free
constexpr uint32_t SPOTTER_MSG_LEAVE = 0xDEED000E;        // flight: it leaves
constexpr uint32_t SPOTTER_MSG_ARRIVED = 0xDEED000C;      // spotter: spotter id, 1
constexpr uint32_t SPOTTER_MSG_RELEASED = 0xDEED000D;     // spotter: spotter id, with-phrase flag
constexpr uint32_t SPOTTER_MSG_HOLD = 0xCEFF000C;         // spotter: spotter id, 1
constexpr uint32_t SPOTTER_MSG_ATTACK = 0xCEFF000D;       // spotter: target id, spotter id

// Body command of the spotter's range (own) and of the parent's spotter value.
constexpr int32_t SPOTTER_CMD_RANGE = 30000;
// Body command naming the shared group a body belongs to.
constexpr int32_t CMD_SHARED_GROUP = 10000;

class CSpotter : public CPhysicsBody
{
public:
    // Results of chooseAreaTarget.
    enum EAreaChoice : int32_t
    {
        AREA_NOTHING = 0,
        AREA_NEW_TARGET = 1,
        AREA_KEPT_TARGET = 2,
        AREA_TARGETS_GONE = 3,
    };

    CSpotter(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CSpotter() override;

    using CPhysicsBody::init;
    using CPhysicsBody::simulate;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void update(float dt) override;
    void propagateCommand(const SScenarioMessage* command) override;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    // Client id (i32), then the active byte.
    void writeNetState(CNetPacket* packet) override;
    void readNetState(CNetPacket* packet) override;
    void collectAnimArgs(TArgTable& table) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSpotter"; }

    bool hasClient() const { return m_iClient >= 0; }
    int32_t getClient() const { return m_iClient; }
    bool isActive() const { return m_bActive; }
    bool isArrivalPending() const { return m_bArrivalPending; }
    bool hasAreaTask() const { return m_bAreaTask; }
    bool isDesignating() const { return m_bDesignating; }
    int32_t getTargetId() const { return m_iTarget; }
    float getAreaTimer() const { return m_fAreaTimer; }
    float getRange() const;
    uint16_t getCallSign() const { return m_uCallSign; }
    uint16_t getCallNumber() const { return m_uCallNumber; }
    // The target each member of the client was given (-1 none).
    const std::map<int32_t, int32_t>& getMemberTargets() const { return m_MemberTargets; }

    void release(bool withPhrase);
    // kind with (a, b) to every member of the client.
    void notifyClient(uint32_t kind, int32_t a, int32_t b);
    void sayPhrase(const std::string& key, bool aboutTarget);
    // The client's leading aircraft: a group's leader or the plane itself.
    CPhysicsBody* getClientLeader(int32_t clientId) const;
    // The radio key that names a target ("ts_ord_tank"...), plural when asked and allowed.
    std::string getTargetPhrase(int32_t targetId, bool plural) const;
    EAreaChoice chooseAreaTarget();
    void areaTaskStep();
    void designateStep();
    void runawayCheck();

    // Candidates: ids ordered by score (lowest first), and each id's score.
    using TScores = std::multimap<float, int32_t>;
    using TScoreOf = std::map<int32_t, float>;
    void collectCandidates(TScores& scores, TScoreOf& scoreOf, const double centre[3], float radius) const;
    // The target, then the other members of its shared group.
    std::vector<int32_t> collectTargetGroup(int32_t target) const;
    static void keepOnly(TScores& scores, TScoreOf& scoreOf, const std::vector<int32_t>& ids);
    void syncMembers();

private:
    IWorldHost* world() const;
    CPhysicsBody* bodyById(int32_t id) const;
    // The client's members (a plane client: itself); false when the client
    // is a group, with isGroup set.
    std::vector<int32_t> clientMembers(bool* isGroup = nullptr) const;
    int32_t coalitionOfBody(const CPhysicsBody* body) const;
    bool isDestroyed(const CPhysicsBody* body) const;
    bool isFighter(const CPhysicsBody* body) const;
    void dropClient();
    void readParent();
    void linkToMission();
    // Hands every member whose target is no longer a candidate the next
    // candidate, walking the scores from start; skipLeader leaves the leader be.
    void assignMembers(const TScores& scores, const TScoreOf& scoreOf, size_t start, int32_t leaderId, bool skipLeader);
    void sendAttack(int32_t memberId, int32_t targetId);

    int32_t m_iClient = -1;
    bool m_bInitialised = false;
    bool m_bRefresh = true;
    bool m_bActive = false;
    float m_fUpdateTimer = 0;
    float m_fUpdatePeriod = 1;
    uint16_t m_uCallSign = 45;
    uint16_t m_uCallNumber = 0;
    bool m_bArrivalPending = false;
    bool m_bAreaTask = false;
    bool m_bAttackAir = false;
    bool m_bAttackGround = false;
    float m_fAreaTimer = -10;
    float m_fAreaRadius = 0;
    double m_AreaCentre[3] = {0, 0, 0};
    bool m_bDesignating = false;
    int32_t m_iTarget = -1;
    std::map<int32_t, int32_t> m_MemberTargets;
};
} // namespace SimulationSystem
