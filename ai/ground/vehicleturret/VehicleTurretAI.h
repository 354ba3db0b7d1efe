#pragma once
// The artificial gunner of a vehicle turret (tanks, trucks, train cars,
// ships): every tick it searches for targets by its mode, picks the one its
// guns kill fastest against the danger it poses, aims with a lead, a
// skill-dependent error that it walks onto the target burst by burst, and
// pulls the main and coaxial triggers. Mission commands choose the mode and
// priority; it may ask the carrier's vehicle AI to slow, stop or turn the
// hull (VehicleTurretAI.cpp: configuration, commands and the tick;
// VehicleTurretAiming.cpp: firing solutions, errors, readiness;
// VehicleTurretTargets.cpp: candidates, filters, scores and the searches).
#include "objects/Controller.h"

#include "vehicles/turrets/VehicleTurretAILink.h"

#include "ballistics/BallisticTable.h"

#include "platform/physics/Kestrin.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CVehicleTurret;
class CPhysicsBody;
class CDamage;
struct SBulletKind;
} // namespace SimulationSystem

namespace SimulationSystem
{
// The controller of a vehicle turret's crew member: the AI below and the
// player's input controller derive it. Its init sizes the input table.
class CVehicleTurretController : public CController
{
public:
    static constexpr int32_t kInputCount = 349;
    CVehicleTurretController(int32_t gid, ISimulationHost* owner, int32_t typeCode) : CController(gid, owner, typeCode)
    {
    }
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override
    {
        return initController(reader, attributes, kInputCount);
    }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleTurretController"; }
    void createInputs() override { registerControls(); }
    virtual void registerControls() = 0;
};
} // namespace SimulationSystem

namespace AI
{
class CVehicleAI;
using TVehicleTurretTargets = std::vector<SimulationSystem::CPhysicsBody*>;

// Modes of the turret AI.
enum : int32_t
{
    VTAI_MODE_NONE = 0,
    VTAI_MODE_AREA = 1,
    VTAI_MODE_TARGET = 2,
    VTAI_MODE_GROUP = 3,
    VTAI_MODE_FREE = 4,
};

// The per-level entries of the tuning, as the configuration lists them.
enum : int32_t
{
    SKILL_ENTRY_HIGH = 0,
    SKILL_ENTRY_MEDIUM = 1,
    SKILL_ENTRY_LOW = 2,
};
// 1 and anything outside 0..4 use the low entry, 2 the medium one, 0, 3
// and 4 the high one: the gunner's level entries (GunnerLevel.h) in this
// table's order.
int32_t skillEntry(int32_t level);

// A per-level error pair: the error at the targeting distance (m) and its
// sigma (the error over the maximum displacement in standard deviations).
struct SAimErrorPair
{
    double maxError = 1;
    double sigma = 1;
    double clampLimit() const { return sigma > 0 ? maxError / sigma : 0; }
};

// A firing solution: the turn of the barrel and what it takes to get there.
struct SFiringSolution
{
    float yaw = 0;      // rad, from the present yaw
    float pitch = 0;    // rad, from the present pitch
    float distance = 0; // m, horizontal, before the lead
    float flightTime = 0;
    int32_t passes = 0; // of the lead iteration
    double laidAt[3] = {0, 0, 0}; // the point the barrel is laid at: the aim point led by the flight
};

// The last burst's aim: the tick, the target, the aim point, the target's
// velocity then and the solution the barrel was laid by.
struct SBurstAim
{
    int32_t tick = -1;
    int32_t targetId = -1;
    double aim[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    SFiringSolution solution;
};

// What the recognition filter remembers of a vehicle (ticks of the turret).
struct SRecognitionRecord
{
    int32_t objectId = -1;
    int32_t firstSeen = 0, lastSeen = 0, recognisedAt = 0, expiry = 0;
    int32_t keep = 30000;
    bool recognised = false;
};

class CVehicleTurretAI : public SimulationSystem::CVehicleTurretController, public SimulationSystem::IVehicleTurretAILink
{
public:
    static constexpr int32_t kLeadPasses = 6;
    static constexpr float kLeadSettled = 0.25f;
    static constexpr int32_t kStartErrorResetTicks = 500;
    static constexpr double kStartErrorResetDistance = 100;
    static constexpr int32_t kRecognitionKeepTicks = 30000;
    static constexpr float kNoScore = 9000000;
    static constexpr float kWorstTime = 3000;

    CVehicleTurretAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0);
    ~CVehicleTurretAI() override;
    const char* getRuntimeClassName() const override { return "class AI::CVehicleTurretAI"; }

    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    bool uninit() override;
    void control(float timeStep) override;
    void setCurrentType(int32_t typeCode) override;
    // Mission commands 11, 14, 15, 23 and 33; the record is read, never written.
    void propagateCommand(const SimulationSystem::SScenarioMessage* command) override;
    void clearVehicleAILink() override { m_pVehicleAI = nullptr; }
    void registerControls() override {}

    // The steps a variant changes.
    virtual int32_t chooseGunForTarget(SimulationSystem::CPhysicsBody* target);
    virtual void collectTargetsInArc(const TVehicleTurretTargets& in, TVehicleTurretTargets& out);
    virtual void filterReachableTargets(TVehicleTurretTargets& list);
    virtual void filterLineOfSight(TVehicleTurretTargets& list);
    virtual bool isPitchReachable(float pitchDifference) const;
    virtual bool isFireAllowed() { return true; }
    virtual int32_t chooseBestTarget(const TVehicleTurretTargets& list, float& score);
    virtual void resetAim();
    virtual bool computeFiringSolution(const double aimPoint[3], const float velocity[3], bool ballistic,
                                       SFiringSolution& out);
    virtual bool isCommandedMode(int32_t mode) const { return mode >= VTAI_MODE_AREA && mode <= VTAI_MODE_GROUP; }

    // Aiming, errors and readiness (VehicleTurretAiming.cpp).
    bool isYawReachable(float yawDifference) const;
    void drawTargetAimOffset(int32_t targetId);
    void drawPointAimOffset(double distance, bool air);
    void resetStartAimError(int32_t targetId);
    void refineAimError();
    // The angular error put onto the aim point of a vehicle target.
    void applyAngularError(double aimPoint[3], const float velocity[3]) const;
    float drawFireDelay() const;
    bool choosePointInArea(bool air, double out[3]);
    bool isReadyToFire(bool& coaxialLoaded);
    bool prepareDeployment();
    bool isCoverOpen();
    void updateBarrelClearance(float timeStep);
    void buildFiringTables();
    bool mayRest();

    // Search and choice (VehicleTurretTargets.cpp).
    void collectCandidates(double x, double z, double radius, bool air, bool ground, TVehicleTurretTargets& out);
    void removeDeepUnderwaterTargets(TVehicleTurretTargets& list);
    void removeLowAngleTargets(TVehicleTurretTargets& list);
    bool isBelowLowTargetAngle(const SimulationSystem::CPhysicsBody* body) const;
    void filterRecognizedVehicles(TVehicleTurretTargets& list);
    int32_t computeRecognitionDelay(const SimulationSystem::CPhysicsBody* body) const;
    float estimateKillTime(const SimulationSystem::SBulletKind* gun, SimulationSystem::CDamage* target, float distance);
    int32_t searchFree();
    int32_t searchAttackArea(bool& shell);
    int32_t searchAttackTarget();
    int32_t searchAttackGroup();
    float getSearchRadius() const;

    // What tests and variants read.
    SimulationSystem::CVehicleTurret* getTurret() const { return m_pTurret; }
    CVehicleAI* getVehicleAI() const { return m_pVehicleAI; }
    int32_t getMode() const { return m_iMode; }
    int32_t getDefaultMode() const { return m_iDefaultMode; }
    int32_t getPriority() const { return m_iPriority; }
    int32_t getSearchPriority() const { return m_iSearchPriority; }
    int32_t getTargetId() const { return m_iTargetId; }
    void setTargetId(int32_t id) { m_iTargetId = id; }
    int32_t getCommandTargetId() const { return m_iCommandTargetId; }
    int32_t getCommandGroupId() const { return m_iCommandGroupId; }
    int32_t getSelectedGun() const { return m_iSelectedGun; }
    void setSelectedGun(int32_t gun) { m_iSelectedGun = gun; }
    bool isGroundAttack() const { return m_bGroundAttack; }
    const double* getGroundPoint() const { return m_GroundPoint; }
    const double* getTargetOffset() const { return m_TargetOffset; }
    float getYawError() const { return m_fYawError; }
    float getPitchError() const { return m_fPitchError; }
    int32_t getHalvings() const { return m_iHalvings; }
    int32_t getLastResetTick() const { return m_iLastResetTick; }
    int32_t getDropTick() const { return m_iDropTick; }
    int32_t getTick() const { return m_iTick; }
    float getFireDelay() const { return m_fFireDelay; }
    const SBurstAim& getLastBurstAim() const { return m_LastBurst; }
    bool isFireDelayArmed() const { return m_bFireDelayArmed; }
    const std::map<int32_t, SRecognitionRecord>& getRecognitionMemory() const { return m_Recognition; }
    const std::vector<std::unique_ptr<SimulationSystem::CBallisticTable>>& getFiringTables() const { return m_Tables; }
    float getMaxSearchTime() const { return m_fMaxSearchTime; }
    void setSearchNow() { m_bSearchNow = true; }
    void setPriorities(int32_t priority, int32_t searchPriority)
    {
        m_iPriority = priority;
        m_iSearchPriority = searchPriority;
    }
    // The muzzle point of the current gun in the world.
    void getMuzzlePoint(double out[3]) const;

protected:
    // One uniform draw of the C library's generator in [a, b) or [a, b].
    static float uniformOpen(float a, float b);
    static float uniformClosed(float a, float b);
    // A draw in (-1, 1] of the mission's physics random state.
    double physicsRandom() const;
    // Two standard normal numbers from the physics random state.
    void gaussianPair(double& g1, double& g2) const;
    SimulationSystem::CPhysicsBody* findBody(int32_t id) const;
    SimulationSystem::CPhysicsBody* getParentBody() const;
    SimulationSystem::CPhysicsBody* getTopmostBody() const;
    int32_t now() const { return m_iTick; }
    // The carrier is damaged past attacking, or under the surface.
    bool isCarrierUnfit() const;
    bool isSubmerged() const;
    // A carrier unfit, or under the surface without submerged aiming: the
    // turret goes back to its default mode, drops its target and rests its
    // aim (true).
    bool standDownIfUnfit();
    void updateVehicleAILink();
    // The attack-area clock; true when the area ended this tick.
    bool stepAreaTime(float timeStep);
    void reportAreaAttacked();
    void runSearch(bool withErrors);
    // The aim point of the target or the ground point; false ends the tick.
    bool computeAimPoint(float timeStep, double aim[3], float velocity[3], bool withErrors);
    void setAimCommands(const SFiringSolution& solution);
    void pullTriggers(const double aim[3], const float velocity[3], const SFiringSolution& solution, bool mainMayFire,
                      bool coaxialLoaded);
    void requestHullTurn(const double aim[3], const SFiringSolution& solution);
    // The lead iterations of the ballistic solution.
    bool leadByTable(const SimulationSystem::CBallisticTable& table, const double muzzle[3], double point[3],
                     const float velocity[3], double direction[3], SFiringSolution& out) const;
    bool leadByPhysics(const double muzzle[3], double point[3], const float velocity[3], double direction[3],
                       SFiringSolution& out) const;
    // The searches' common filters: depth, line of sight, low angle, recognition.
    void applySearchFilters(TVehicleTurretTargets& list);
    // The other candidates around the turret within radius, without those of exclude.
    void collectOthers(double radius, const TVehicleTurretTargets& exclude, TVehicleTurretTargets& out);
    int32_t weighAgainstOthers(int32_t best, float bestScore, double radius, const TVehicleTurretTargets& exclude,
                               bool fallbackSearch);
    void dropBeyondRadius(TVehicleTurretTargets& list, double radius) const;
    bool isAirAllowed() const { return m_fAirPriority > 0; }
    bool isGroundAllowed() const { return m_fLandPriority > 0; }
    // Time per round of the own or a target's weapons.
    const std::vector<SimulationSystem::SBulletKind>* getGuns() const;
    const std::array<Kestrin::ArmorParameters, 5>* bulletParameters(const std::string& script);
    // What an explosion script does: blast and fragment curves, the reduced
    // radius and the fragments' density there.
    struct SExplosionParameters
    {
        std::array<Kestrin::ArmorParameters, 5> blast{}, fragments{};
        float radius = 0;
        float density = 0;
    };
    const SExplosionParameters* explosionParameters(const std::string& script);

    SimulationSystem::CVehicleTurret* m_pTurret = nullptr; // not owned
    CVehicleAI* m_pVehicleAI = nullptr;                    // not owned
    int32_t m_iTick = 0;

    // Tuning.
    float m_fAirPriority = 0, m_fLandPriority = 0;
    float m_fMaxSearchTime = 10;
    bool m_bHasFuse = false;
    float m_fMediumCriteria = 0.5f, m_fLowCriteria = 0.85f;
    float m_fDangerDistance = 1000;
    float m_fGroundAttackTime = 10;
    bool m_bPointingWhenRecharge = true;
    bool m_bCanFreeSearch = false;
    float m_fMaxVehicleSpeedToAttack = 0.1f;
    bool m_bArtilleryFire = false;
    SAimErrorPair m_AirPair[3], m_LandPair[3];
    float m_fMinFuse[3] = {0, 0, 0}, m_fMaxFuse[3] = {0, 0, 0};
    float m_fLowTargetAngle = -1.5707964f;
    float m_fTargetingDistance = 1;
    float m_fSearchErrorTime = 1;
    float m_fTargetingError = 0.0025f;
    bool m_bSubmergedAiming = false;
    int32_t m_iShootTimeout = 25, m_iNotShootTimeout = 150;
    bool m_bProcessColls = true;
    float m_fStartAimErr[3] = {0.12f * 0.017453292f, 0.24f * 0.017453292f, 0.48f * 0.017453292f};
    float m_fRecognitionDelay[3] = {10, 30, 60};
    float m_fKvSide = 0.2f;

    // Mode and priorities.
    int32_t m_iMode = VTAI_MODE_NONE, m_iDefaultMode = VTAI_MODE_NONE;
    bool m_bGroundAttack = false;
    int32_t m_iPriority = 1, m_iSearchPriority = 1;

    // Targets.
    int32_t m_iTargetId = -1, m_iPreviousTargetId = -1, m_iLastTickTargetId = -1, m_iLastFiredTargetId = -1;
    int32_t m_iCommandTargetId = -1, m_iCommandGroupId = -1;
    int32_t m_iSelectedGun = 0;

    // Attack area.
    double m_AreaCentre[3] = {0, 0, 0};
    float m_fAreaRadius = 0, m_fAreaDuration = 99999, m_fAreaElapsed = 0;
    int32_t m_iAreaCommandId = 0;
    bool m_bAreaAir = false, m_bAreaGround = false, m_bAreaShell = false;

    // Ground attack.
    double m_GroundPoint[3] = {0, 0, 0};
    bool m_bAirPoint = false;
    float m_fPointTimer = 0;

    // Timers.
    float m_fSearchTimer = 0;
    bool m_bSearchNow = true;
    float m_fErrorRedrawTimer = 0;
    float m_fFireDelay = 0;
    bool m_bFireDelayArmed = false;
    float m_fPostShotTimer = 0;
    int32_t m_iEngagedUntil = 0, m_iLostTargetFold = 0, m_iDropTick = 0;
    float m_fBarrelTimer = 0;

    // Aim error.
    double m_TargetOffset[3] = {0, 0, 0};
    float m_fYawError = 0, m_fPitchError = 0;
    float m_fYawSign = 1, m_fPitchSign = 1;
    int32_t m_iHalvings = 0;
    int32_t m_iLastResetTick = -1000;
    double m_ResetPosition[3] = {0, 0, 0};
    int32_t m_iRefinedTargetId = -1;
    SBurstAim m_LastBurst;

    // Caches and flags.
    std::vector<std::unique_ptr<SimulationSystem::CBallisticTable>> m_Tables;
    std::map<std::string, std::array<Kestrin::ArmorParameters, 5>> m_BulletCache;
    std::map<std::string, SExplosionParameters> m_ExplosionCache;
    std::map<int32_t, SRecognitionRecord> m_Recognition;
    bool m_bTablesBuilt = false;
    bool m_bBarrelClear = true;
    bool m_bReRefine = false;
};
} // namespace AI
