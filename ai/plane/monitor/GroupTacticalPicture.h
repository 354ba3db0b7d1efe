#pragma once
// The tactical picture of one flight: the objects tracked within 10 km of
// the aircraft it is built around (the leader), the task that restricts what
// the flight may attack (an area, a list of targets or a list of objects to
// protect), the two ranked target lists the searches rebuild (air and
// ground, lowest score first) and a few cached answers (nearest enemy,
// nearest friendly airfield and point of interest, the main threat to the
// protected objects). Every flight command monitor owns one and steps it;
// the AI pilots of the flight query it.
//
// Objects are never held by pointer between calls: tracks, targets and the
// leader are object ids resolved through the simulation thread on every use.
// A leader that is not an aircraft leaves every query with its empty (or
// cached) answer and every search doing nothing.
//
// Files: GroupTacticalPicture.cpp (tracks, tasks, refresh, queries),
// TacticalGeometry.cpp (the skill tables and the time and aspect
// arithmetic), CollisionForecast.cpp (the closing times and the three
// collision forecasts), PictureQueries.cpp (the pilots' cached questions:
// nearest collisions, fire cone, line of fire, friends near the leader),
// AirTargetSearch.cpp, GroundTargetSearch.cpp,
// ProtectThreatSearch.cpp (the three searches and the main threat).
#include "ai/plane/monitor/QuickCellMatrix.h"
#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/ObjectRef.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace SimulationSystem
{
class CGameObject;
class CPhysicsBody;
class CPlane;
class ISimulationHost;
} // namespace SimulationSystem

namespace AI
{
// The largest float: no area, never reached.
inline constexpr float kNever = 3.4028235e38f;

// A target and its score; the empty entry names nothing and scores 0.
struct STargetEntry
{
    CObjectRef target;
    float score = 0;
};

// A ranked target list: scores ascending and unique (an entry whose score
// equals an existing key is dropped).
using TTargetList = std::map<float, CObjectRef>;

// One tracked object: its position at the last sample and the velocity
// between the last two samples; for aircraft also the world velocity and
// the acceleration sampled every second tick.
struct STrackedObject
{
    CObjectRef object;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float horizontalVelocity[3] = {0, 0, 0};
    float measuredVelocity[3] = {0, 0, 0};
    float acceleration[3] = {0, 0, 0};
    // Whether the acceleration sampling has measured this track's velocity.
    bool sampled = false;

    // A new sample: the velocity over interval seconds when interval > 0,
    // then the position; nothing without a leader or a body to sample.
    void update(float interval, const SimulationSystem::CPlane* leader);
};

// The threat query's answer: the enemy aircraft that aims most at the
// leader and the one the leader aims most at, each with its value, and the
// enemy that aims most at the protected object the query names. A value is
// the aim (closingFactor, 0..1) scaled down beyond the reference distance
// (reference / distance), so 1 is an enemy pointing straight at its subject
// from 1000 m or less.
struct SThreatChain
{
    STargetEntry strongest;
    STargetEntry second;
    STargetEntry toProtected;
};

enum ETaskKind : int32_t
{
    TASK_NONE = 0,
    TASK_AREA = 1,
    TASK_TARGETS = 2,
    TASK_PROTECT = 3,
};

enum ETaskPriority : uint32_t
{
    PRIORITY_LOW = 0,
    PRIORITY_MEDIUM = 1,
    PRIORITY_HIGH = 2,
};

class CGroupTacticalPicture : public IFlightTacticalPicture
{
public:
    // Skill 1 novice, 2 normal, 3 high, 4 ace (0 reads as 4).
    CGroupTacticalPicture(SimulationSystem::ISimulationHost* thread, uint32_t leaderId, int32_t skill);
    ~CGroupTacticalPicture() { clear(); }
    CGroupTacticalPicture(const CGroupTacticalPicture&) = delete;
    CGroupTacticalPicture& operator=(const CGroupTacticalPicture&) = delete;
    // Empties the lists, sets, tracks and the ignore list.
    void clear();

    // Per-tick upkeep: timers, the ignore list, the track table every 5 s,
    // the aircraft's accelerations every second tick, the nearest friendly
    // airfield every 60 s.
    void update(float dt);
    // Rebuilds both target lists once the refresh timer has run out.
    void refreshTargets(float interval, uint32_t priority, bool withGround);

    // Tasks; each clears the data of the others.
    void setAreaTask(const float centre[3], float radius, uint8_t airFlag, uint8_t groundFlag);
    void setTargetList(const std::vector<int32_t>& ids);
    void setProtectedList(const std::vector<int32_t>& ids);
    void clearTask();
    // Puts the id on the excluded set (remove false) or takes it off.
    void setTargetExcluded(int32_t id, bool remove);
    // Expires the cached queries so that each recomputes on its next call.
    void reset() override;

    // The nearest enemy in the air (air) or on the ground (ground); the
    // score is its distance.
    STargetEntry findNearestEnemy(bool air, bool ground);
    // The enemy nearest to the line along direction (its length is the
    // range) within 10 degrees; the score is angle x distance.
    STargetEntry findEnemyAlongDirection(const float direction[3]);
    // The nearest point of interest of the leader's coalition that attracts
    // planes, cached for interval seconds.
    CObjectRef findNearestFriendlyPoi(float interval);
    // The enemy aircraft most dangerous to the protected objects, cached for
    // interval seconds.
    STargetEntry findMainThreat(float interval);
    // The threat chain around the leader and the friendly aircraft keyId
    // (-1: none), cached for interval seconds (reset expires it).
    const SThreatChain& getTargets(float interval, int32_t keyId);
    // Entries of the air list (air) plus those of the ground list (ground).
    int32_t countTargets(bool air, bool ground) const;
    // Puts the id on the ignore list for that long (or sets its time) and
    // takes it off both target lists.
    void excludeTarget(int32_t id, float seconds);
    // Erases the first entry (in score order) that names the id.
    static void removeFromTargetList(TTargetList& list, int32_t id);

    // The searches refreshTargets runs (the leader resolved).
    void searchAirTargets(uint32_t priority, SimulationSystem::CPlane* leader);
    void searchGroundTargets(uint32_t priority, SimulationSystem::CPlane* leader);
    void searchProtectThreats(uint32_t priority, SimulationSystem::CPlane* leader);

    // --- Skill tables and arithmetic (TacticalGeometry.cpp) ---
    // The skill class of an aircraft (null: the leader): the picture's skill
    // for a fighter or without an aircraft, else 1 below skill 3 and 2 from it.
    int32_t getSkillClass(const SimulationSystem::CPlane* aircraft) const;
    // 100 m for classes 4 and 0, 75 for 3, 50 for 2, 0 for any other.
    static float getAltitudeMargin(int32_t skillClass);
    // 1000 m for classes 4 and 0, 750 for 3, 500 for 2, 250 for any other.
    static float getClassDistanceLimit(int32_t skillClass);
    // 5 anti-aircraft guns, 4 aircraft, 3 tanks and platforms, 2 artillery,
    // ships and locomotives, 1 everything else and nothing.
    static int32_t classifyTarget(const SimulationSystem::CGameObject* object);
    // Stepped horizontal closing of two movers (5 s steps of step seconds up
    // to lookAhead): the time stepped when they end up closer than
    // threshold, else kNever.
    static float interceptGeometry(const float a[3], const float va[3], const float b[3], const float vb[3],
                                   float step, float lookAhead, float threshold);
    // climbTime(altitude) - climbTime(own altitude) when the aircraft is not
    // higher than altitude, else 0.
    static float climbTimeTo(const SimulationSystem::CPlane* aircraft, float altitude);
    // climbTime(a + b) - climbTime(c) when a is at least c, else 0 (also
    // without an aircraft).
    static float climbTimeBetween(const SimulationSystem::CPlane* aircraft, float a, float b, float c);
    // The time to fly from p to q: the climb at the best climb speed, the
    // rest at the highest true airspeed of q's height; kNever when that
    // speed is 0; 0 without an aircraft.
    static float timeToReach(const SimulationSystem::CPlane* aircraft, const float p[3], const float q[3]);
    // timeToReach to where the target moving at v will be by then.
    static float timeToIntercept(const SimulationSystem::CPlane* aircraft, const float p[3], const float q[3],
                                 const float v[3]);
    // Horizontal gap over the closing speed along it; kNever when not closing.
    static float horizontalClosingTime(const float a[3], const float va[3], const float b[3], const float vb[3]);
    // Height gap over the difference of climb rates: 0 within 50 m, kNever
    // when the gap and the rates' difference have different signs.
    static float verticalClosingTime(const float a[3], const float va[3], const float b[3], const float vb[3]);

    // --- Collision forecasts (CollisionForecast.cpp) ---
    // The first time (s) two movers come within their swept radius over
    // steps stretches of the horizon (m), the radius growing to factor
    // times the two radii at the horizon; kNever when they never do or
    // either has no track.
    float collisionTimePlanes(const SimulationSystem::CPlane* a, const SimulationSystem::CPlane* b, float horizon,
                              float radiusFactor, int32_t steps) const;
    float collisionTimeAerostat(const CObjectRef& aerostat, const CObjectRef& aircraft, float horizon,
                                float radiusFactor, int32_t steps) const;
    // The same over the horizontal plane without accelerations, at most 1 s
    // a stretch; ends with the elapsed time once the two are within
    // 2 x b's radius + a's radius.
    float groundCollisionTime(const SimulationSystem::CPlane* a, const SimulationSystem::CPlane* b, float horizon,
                              float radiusFactor, int32_t steps) const;

    // --- The pilots' questions (PictureQueries.cpp), cached for the period ---
    SCollisionForecast getNearestAirCollision(float refreshPeriod) override;
    SCollisionForecast getNearestGroundCollision(float refreshPeriod) override;
    // No live friendly aircraft within range in the cone of the half angle
    // (degrees) about the leader's heading, nor touching its edge.
    bool isFireConeClear(float range, float halfAngle, float refreshPeriod) override;
    // No friendly target-kind object within range along the direction
    // closer to the line than the two radii and the margin (not cached).
    bool isLineOfFireClear(const float direction[3], float range, float margin) const override;
    // Objects in the air within the skill's radius of the leader; the
    // centroid (getFriendsCentroid) is their mean position with the leader's.
    int32_t countFriendsNearLeader(float refreshPeriod) override;
    const float* getFriendsCentroid() const override { return m_FriendsCentroid; }

    static bool isFighter(const SimulationSystem::CPlane* aircraft);
    static bool isEscortFighter(const SimulationSystem::CPlane* aircraft);

    // --- State the flight command monitor reads ---
    int32_t getTaskKind() const { return m_iTaskKind; }
    uint32_t getLeaderId() const { return m_uLeaderId; }
    int32_t getSkill() const { return m_iSkill; }
    float getReferenceDistance() const { return m_fReferenceDistance; }
    float getMaxDistance() const { return m_fMaxDistance; }
    float getLookAheadTime() const { return m_fLookAheadTime; }
    float getReevaluationPeriod() const { return m_fReevaluationPeriod; }
    float getAttackCheckPeriod() const { return m_fAttackCheckPeriod; }
    float getSureDetectionDistance() const { return m_fSureDetectionDistance; }
    float getTargetCaptureTime() const { return m_fCriticalCaptureTime; }
    float getReleaseTime() const { return m_fReleaseTime; }
    int32_t getNearestFriendlyAirfield() const { return m_iAirfield; }
    const std::map<int32_t, STrackedObject>& getTracks() const { return m_Tracks; }
    const std::map<int32_t, float>& getIgnoreList() const { return m_IgnoreList; }
    const std::set<int32_t>& getTargetIds() const { return m_TargetIds; }
    const std::set<int32_t>& getProtectedIds() const { return m_ProtectedIds; }
    const std::set<int32_t>& getExcludedIds() const { return m_ExcludedIds; }
    const TTargetList& getAirTargets() const { return m_AirTargets; }
    const TTargetList& getGroundTargets() const { return m_GroundTargets; }
    const std::vector<SimulationSystem::CPhysicsBody*>& getEnemyPlanesNear() const { return m_EnemyPlanesNear; }
    const STargetEntry& getMainThreat() const { return m_MainThreat; }
    bool hasArea() const { return m_fAreaRadius != kNever; }
    float getRebuildTimer() const { return m_fRebuildTimer; }

private:
    // The leader when it is an aircraft.
    SimulationSystem::CPlane* resolveLeader() const;
    bool areEnemies(const SimulationSystem::CGameObject* a, const SimulationSystem::CGameObject* b) const;
    void updateIgnoreList(float dt, bool& stop);
    void rebuildTracks(SimulationSystem::CPlane* leader);
    void sampleAccelerations(float dt);
    void findNearestAirfield(const SimulationSystem::CPlane* leader);
    // The track of a body, made (sampled with interval 0) when it has none.
    STrackedObject& trackOf(SimulationSystem::CPhysicsBody* body);
    const STrackedObject* findTrack(int32_t id) const;
    void clearWorkingLists();
    // The air (ground false) or ground forecast of two tracked aircraft.
    float forecastPlanes(const SimulationSystem::CPlane* a, const SimulationSystem::CPlane* b, float horizon,
                         float radiusFactor, int32_t steps, bool ground) const;
    // The near-planes lists: aircraft tracks within 10 km of the leader.
    void collectNearPlanes(const SimulationSystem::CPlane* leader);
    void resetArea();
    // A list task: the area and both lists cleared, then the ids in the
    // task's own list (targets for TASK_TARGETS, else the protected).
    void setListTask(int32_t kind, const std::vector<int32_t>& ids);
    // The leader a cached query answers for: null while the query's timer
    // runs (its cached answer stands) or without a leader; else the timer
    // restarts with the period and the answer starts afresh.
    template <class T>
    const SimulationSystem::CPlane* refreshingLeader(float& timer, float period, T& answer, const T& fresh) const
    {
        if (timer > 0)
            return nullptr;
        timer = period;
        answer = fresh;
        return resolveLeader();
    }
    // The air search's halves; the first answers the number of friendly
    // candidates near the leader, which the second weighs escorts against.
    int32_t searchAirPlanes(uint32_t priority, SimulationSystem::CPlane* leader);
    void searchAirBalloons(uint32_t priority, SimulationSystem::CPlane* leader, int32_t friendsNear);
    // Adds each named target that bodyOf resolves (a plane, a balloon) and
    // the list does not hold yet, in the order of the target ids.
    template <class BodyOf> void addNamedTargets(std::vector<SimulationSystem::CPhysicsBody*>& list, BodyOf bodyOf) const;
    // Closer than the sure-detection distance, or visible at 0.5 or more.
    bool isSeen(SimulationSystem::CPlane* leader, SimulationSystem::CPhysicsBody* body, float factor) const;
    bool passesAirTaskFilter(uint32_t priority, SimulationSystem::CPlane* leader, SimulationSystem::CPhysicsBody* body) const;
    // The task's area or target list over one air candidate: none when the
    // task names neither, else whether it may be taken. At low priority one
    // inside gets the task's bonus on its score, and one outside the area is
    // taken only when outsideAllowed; at any other priority only one inside.
    std::optional<bool> taskScope(uint32_t priority, const SimulationSystem::CPhysicsBody* body, bool outsideAllowed,
                                  float& score) const;
    bool isPureFighterLeader(const SimulationSystem::CPlane* leader) const;

    // The step counts every timer down and walks the ignore list; the
    // queries of an idle flight read their timers, cached answers and the
    // periods: all of it lies together at the front.
    int32_t m_iTaskKind = TASK_NONE;
    uint32_t m_uLeaderId = kNoObject;
    SimulationSystem::ISimulationHost* m_pThread = nullptr;
    float m_fRebuildTimer = 0;
    float m_fAccelerationTimer = 0;
    float m_fRefreshTimer = 0;
    float m_fMainThreatTimer = 0;
    float m_fThreatTimer = 0;
    float m_fAirfieldTimer = 0;
    float m_fPoiTimer = 0;
    float m_fAirCollisionTimer = 0;
    float m_fGroundCollisionTimer = 0;
    float m_fFireConeTimer = 0;
    float m_fFriendsTimer = 0;
    int32_t m_iThreatKey = -1;
    int32_t m_iAirfield = -1;
    float m_fReevaluationPeriod = 5;
    std::map<int32_t, float> m_IgnoreList;
    CObjectRef m_Poi;
    SThreatChain m_Threats;
    int32_t m_iSkill = 4;
    float m_fReferenceDistance = 1000;
    float m_fMaxDistance = 2000;
    float m_fLookAheadTime = 90;
    float m_fAttackCheckPeriod = 1;
    float m_fSureDetectionDistance = 60;
    float m_fCriticalCaptureTime = 300;
    float m_fReleaseTime = 360;
    float m_AreaCentre[3] = {0, 0, 0};
    float m_fAreaRadius = kNever;
    uint8_t m_bAreaAir = 0;
    uint8_t m_bAreaGround = 0;
    bool m_bFireConeClear = true;
    int32_t m_iFriendsNear = 0;
    float m_FriendsCentroid[3] = {0, 0, 0};
    STargetEntry m_MainThreat;
    SCollisionForecast m_AirCollision;
    SCollisionForecast m_GroundCollision;
    std::set<int32_t> m_TargetIds;
    std::set<int32_t> m_ProtectedIds;
    std::set<int32_t> m_ExcludedIds;
    std::map<int32_t, STrackedObject> m_Tracks;
    // Working lists of a refresh.
    std::vector<SimulationSystem::CPhysicsBody*> m_PlanesNear, m_EnemyPlanesNear, m_OtherPlanesNear;
    std::vector<SimulationSystem::CPhysicsBody*> m_AirCandidates, m_EnemyAirCandidates, m_OtherAirCandidates;
    std::vector<SimulationSystem::CPhysicsBody*> m_GroundCandidates, m_EnemyGroundCandidates,
        m_OtherGroundCandidates;
    TTargetList m_AirTargets;
    TTargetList m_GroundTargets;
};

// a x |b| when a > 0, else 0: a the cosine between va and the line from a to
// b, b the cosine between va and vb (zero vectors give 0).
float closingFactor(const float a[3], const float va[3], const float b[3], const float vb[3]);
// How well a placed to attack b: the closing factor over the distance,
// doubled from 250 m above, halved from 250 m below; 0 at one point.
float attackAdvantage(const float a[3], const float va[3], const float b[3], const float vb[3]);
} // namespace AI
