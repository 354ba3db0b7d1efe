#pragma once
// The damage component: the damage part of every damageable object, held as
// a second base beside its CPhysicsBody or as a member, bound to the body at
// init. It publishes health and status in the body's command table, turns
// health changes into mission reports and into damage and kill events for
// the server, keeps the detection level that AI spotting reads, applies
// field maintenance and repair, queues hit decals and spawns hit effects,
// and answers the ballistics' energy-loss questions. The base keeps no life
// of its own (its local health is always 1): derived classes supply it.
#include "objects/CommandMonitor.h"
#include "objects/CommandWritePlan.h"
#include "objects/QuickVector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CFGREADER;

namespace Kestrin
{
class CLineAsks;
}

namespace SimulationSystem
{
class CArmorBox;
class CBatchExplosion;
class CDamage;
class CDecalsContainer;
class CPhysicsBody;
struct SContactPoint;

// Commands the damage component publishes on its body.
constexpr int32_t CMD_HEALTH = 15000;          // status byte << 24 | 24-bit health
constexpr int32_t CMD_DETECTION_LEVEL = 15001; // float
constexpr int32_t CMD_MAINTENANCE = 15002;     // eight 4-bit service levels, filtered
constexpr int32_t CMD_MAINTENANCE_EXT = 15003; // the same before filtering
constexpr uint32_t kHealthScale = 16777215;    // full health in the low 24 bits

// Scenario-processor kinds of the damage reports.
constexpr int32_t MSPM_EVENT_KILLED = 9;
constexpr int32_t MSPM_EVENT_DAMAGED = 31;

// Game-mission messages the damage component sends to the mission's owner.
constexpr uint32_t GMM_DAMAGE_EVENT = 15; // a damage or kill event record
constexpr uint32_t GMM_AIRCRAFT_KILLED = 16;
constexpr uint32_t GMM_CREW_KILLED = 33;
constexpr uint32_t kEventRecordSize = 2080;
constexpr int32_t kDamageEventKind = 2;
constexpr int32_t kKillEventKind = 3;

// Force-feedback events of the local player's vehicle.
constexpr int32_t FEEDBACK_CONTACT = 6;
constexpr int32_t FEEDBACK_HIT = 7;
constexpr int32_t FEEDBACK_EXPLOSION = 8;

constexpr int32_t kAttackerForgetTicks = 500;
constexpr int32_t kRepairStatusTicks = 10; // "being repaired" this long after a repair step

// Energy-loss data of one hit part, read by the ballistics on every surface
// hit: a positive armour goes into the bullet's energy loss; a non-positive
// one sends them to the reflect armour box, then to a ricochet chance.
struct SEnergyLoss
{
    float m_fArmor = 20;
    float m_fSecond = 300;
    float m_fExponent = 1;
    uint32_t m_uFlag = 1;
};

// A hit decal waiting to be handed to the decal container. Body frame.
struct SHitDecal
{
    int32_t m_iHitId;
    int32_t m_iTick;
    float m_Position[3];
    float m_Normal[3];
    float m_Stretch[3];
    uint16_t m_uCodeA;
    uint16_t m_uCodeB;
    float m_fSizeA;
    float m_fSizeB;
    uint8_t m_bUseB;
    uint8_t m_uPartNumber;
};

// One face of a hit shape in the world frame, for the area an explosion sees.
struct SHitFace
{
    float m_Normal[3];
    float m_fArea;
};

// The hit convex part: its name, its index in the hit image (the collision
// image without one) and, for explosions, its faces.
struct SHitPart
{
    const char* m_pName = "";
    int32_t m_iIndex = -1;
    const SHitFace* m_pFaces = nullptr;
    uint32_t m_uFaceCount = 0;
};

// A surface hit: the part, the world point and the world surface normal.
struct SHitRecord
{
    SHitPart m_Part;
    double m_Position[3] = {0, 0, 0};
    float m_Normal[3] = {0, 1, 0};
};

// The projectile that hit; the path of its ammunition configuration comes first.
struct SShot
{
    const char* m_pAmmoPath = nullptr;
};

// What a hit gives back to the ballistics (zero from the damage component).
struct SHitResult
{
    float m_fValues[4] = {0, 0, 0, 0};
};

struct SExplosionExposure
{
    bool m_bContact = false; // the target faces away: the blast touches it
    float m_fDistance = 0;   // 0 on contact
};

// A contact of the collision handling: world point and impulse.
struct SContactFeedback
{
    double m_Point[3];
    float m_Impulse[3];
};

// A holder of a damage component that is a member rather than a base.
class IDamageHolder
{
public:
    virtual ~IDamageHolder() = default;
    virtual CDamage* getDamage() = 0;
};

// The damage part of a body (a base or a held member), or null.
CDamage* getDamagePart(CPhysicsBody* body);
const CDamage* getDamagePart(const CPhysicsBody* body);
// The health of the body's damage part; 1 for a body without one (or none).
float damagePartHealth(const CPhysicsBody* body);

class CDamage
{
public:
    CDamage();
    virtual ~CDamage();
    CDamage(const CDamage&) = delete;
    CDamage& operator=(const CDamage&) = delete;

    virtual int32_t getMaterialType(const SHitPart* part, const double* position);
    virtual float getLocalHealth() { return 1.0f; }
    virtual void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                       const double* position, const float* normal, const float* velocity, int32_t hitId);
    virtual void checkBeamStop(bool valid, const double* stopPoint, int32_t hitId);
    // An explosion at position (world) reaching the hit shape at target with
    // the surface normal there; the base keeps the attacker and sends the
    // feedback, the variants take the damage.
    virtual void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                             const SHitPart* shape, const double* target, const float* normal);
    virtual void postDamageEvent(int32_t attackerId, int32_t victimId, float value, const double* position);
    virtual void postOwnDamageEvent();
    virtual void reportDamagedToMission();
    virtual bool crossesReportStep(float health);
    virtual bool exceedsLogThreshold() { return m_fAccumulatedDamage > m_fLogThreshold; }
    virtual void postKillEvent(int32_t attackerId, int32_t victimId, const double* position);
    virtual void postOwnKillEvent();
    virtual void reportDestroyedToMission();
    virtual bool isDeathTransition(float health);
    virtual bool isZeroTransition(float health) { return health != m_fPreviousHealth && health == 0; }
    virtual void spawnHitEffect(const SHitRecord* hit, int32_t material, const char* ammoPath, const float* direction,
                                bool effectFlag, bool allowConditional, bool suppressDecal);
    virtual void repair(float rate, float timeStep);
    virtual bool isReadyForRepair();
    virtual void addHitDecal(const char* ammoPath, const SHitRecord* hit, const double* position, const float* normal,
                             const float* velocity, int32_t hitId);
    virtual bool init(CFGREADER* config, CPhysicsBody* body);
    virtual bool uninit();
    virtual void simulate();
    virtual bool isDestroyed(float* weightedHealth, float* weight);
    virtual void setVulnerable(bool vulnerable);
    virtual bool isVulnerable() const { return m_bVulnerable != 0; }
    virtual float getLifeRateFrag() { return 0; }
    virtual float getLifeRate() { return 0; }
    virtual float getArmor() { return 0; }
    virtual float getTargetHeight() const { return m_fTargetHeight; }
    virtual void decreaseLife(float amount) { (void)amount; }
    // The mission's set-damage command: a value in 0..1 damages the object
    // to that level, a negative one repairs it by that amount. Nothing here;
    // the objects the mission damages so answer it.
    virtual void setDamage(float value) { (void)value; }
    virtual void onContactFeedback(const SContactFeedback* contact);
    // A hard contact of the owner's solid body (its force above 50 times
    // the owner's mass, the approach faster than 1 m/s): the base passes
    // the point and the force to the crew of a controlled owner (the
    // contact feedback); damage components that take collision damage add
    // theirs.
    virtual void onCollision(const SContactPoint& contact);
    virtual const SEnergyLoss* getEnergyLoss(const SHitPart* part) const;
    // The entry of a surface hit: that of its part here; a body may answer
    // by where the hit lies (the forest by its height above the ground).
    virtual const SEnergyLoss* getHitEnergyLoss(const SHitRecord* hit) const
    {
        return getEnergyLoss(hit ? &hit->m_Part : nullptr);
    }
    virtual bool kill();
    virtual bool isBeingRepaired();
    virtual uint32_t filterMaintenanceState(uint32_t word) { return word; }
    virtual bool acceptsHitDecals() const { return m_bVulnerable != 0; }

    // Health from command 15000 of the bound body; 1 without body or command.
    float getHealth() const;
    static float getBodyHealth(const CPhysicsBody* body);
    float getDetectionLevel() const;
    // Raises the detection level to its maximum (or minimum) when that is not
    // below the current one, and schedules the fall back to 0.
    void raiseDetectionLevel(bool useMaximum);
    // Health step of the damaged reports (positive), else 0.1.
    void setDamageReport(float step) { m_fReportStep = step > 0 ? step : 0.1f; }
    // true: report the threshold crossing only; false: every step.
    void setDamageThreshold(bool thresholdOnly) { m_bReportThreshold = thresholdOnly ? 1 : 0; }
    void setLastAttacker(int32_t id);
    // Command 15000 := status << 24 | trunc(health × 16777215 + 0.5), health
    // clamped to 0..1.
    static void setHealthCommand(CPhysicsBody* body, float health, uint8_t status);
    uint32_t getMaintenanceState() const;
    uint32_t getMaintenanceStateExt() const;
    static int32_t getMaterialTypeByName(const char* name);
    static int32_t selectFlightMaterial(int32_t material, bool inFlight);
    // Fragments of the explosion that reach the shape (the randomizer
    // decides a fraction below one).
    static int32_t countFragmentHits(const CBatchExplosion* explosion, const SExplosionExposure& exposure,
                                     const SHitPart* shape, const float* direction);
    static SExplosionExposure computeExplosionExposure(const double* explosion, const double* target,
                                                        const float* normal);
    // The digits after the first '^' of a part name (at most 31; 0 when
    // none follow); -1 without '^'.
    static int32_t parsePartNumber(const char* name);
    // The decal code of two configuration values: high << 8 | low.
    static uint16_t decalCode(int32_t high, int32_t low);

    CPhysicsBody* getBody() const { return m_pBody; }
    // Asks for what getHealth reads, a depth a step: 0 the damage part's
    // own body link and slots, 1 the health's word in the body's table.
    void prefetchHealthReads(Kestrin::CLineAsks& asks, int depth) const;
    float getPreviousHealth() const { return m_fPreviousHealth; }
    float getAccumulatedDamage() const { return m_fAccumulatedDamage; }
    int32_t getLastAttacker() const { return m_iLastAttacker; }
    float getAttackerAge() const { return m_fAttackerAge; }
    float getReportStep() const { return m_fReportStep; }
    bool isReportThresholdOnly() const { return m_bReportThreshold != 0; }
    float getRepairSpeed() const { return m_fRepairSpeed; }
    int32_t getRepairSource() const { return m_iRepairSource; }
    uint32_t getFieldMaintenance() const { return m_uFieldMaintenance; }
    bool getSeekMaintenance() const { return m_bSeekMaintenance != 0; }
    float getBeamStopDistance() const { return m_fBeamStopDistance; }
    float getLogThreshold() const { return m_fLogThreshold; }
    float getLifeWeight() const { return m_fLifeWeight; }
    bool isCritical() const { return m_bCritical != 0; }
    float getMinDetectionLevel() const { return m_fMinDetection; }
    float getMaxDetectionLevel() const { return m_fMaxDetection; }
    float getCurrentDetectionLevel() const { return m_fDetectionLevel; }
    int32_t getDetectionRestoreTick() const { return m_iDetectionRestoreTick; }
    int32_t getDetectionRestoreDelay() const { return m_iDetectionRestoreDelay; }
    int32_t getLastHitTick() const { return m_iLastHitTick; }
    int32_t getLastRepairTick() const { return m_iLastRepairTick; }
    const SEnergyLoss& getDefaultEnergyLoss() const { return m_DefaultEnergyLoss; }
    const std::map<std::string, SEnergyLoss>& getEnergyLossMap() const { return m_EnergyLossMap; }
    const CArmorBox* getReflectArmorBox() const { return m_pReflectArmorBox.get(); }
    const CQuickVector<SHitDecal, 16>& getDecalQueue() const { return m_Decals; }
    // Test and owner seams: the phase that spreads the maintenance step.
    void setMaintenancePhase(int32_t phase) { m_iMaintenancePhase = phase; }
    void setMaintenanceState(uint32_t state) { m_uMaintenanceState = state; }

protected:
    // The body's tick counter (0 without a body).
    int32_t tick() const;
    // The owner's configuration reader of the ammunition, or null.
    CFGREADER* ammoConfig(const char* path) const;
    // The decal container of the owner, or null.
    CDecalsContainer* decalContainer() const;
    // The owner when it is a controlled body driven by the local player.
    class CControlled* feedbackTarget() const;
    // A body-frame copy of a world point / vector.
    void toBodyPoint(const double* world, float out[3]) const;
    void toBodyVector(const float* world, float out[3]) const;
    // The side armour of box at a world normal (0 without a box or a body).
    float armorAt(const CArmorBox* box, const float* normal) const;
    // The life a shot's hit takes from a part of that armour: the damage of
    // the ammunition's round curve at the hit's speed against the armour
    // grown by the incidence (|cos| at least 0.01), over lifeRate; 0
    // without damage or without a life rate.
    float hitLifeLoss(const SShot& shot, const float* normal, const float* velocity, float armour,
                      float lifeRate) const;
    // An explosion's blast (over lifeRate) and then its fragments that reach
    // the shape (over lifeRateFrag) taken off life, which stays at 0 or
    // more.
    void takeExplosion(float& life, const CBatchExplosion& explosion, const SExplosionExposure& exposure,
                       const SHitPart* shape, const float* normal, float armour, float lifeRate,
                       float lifeRateFrag) const;
    void sendEventRecord(const uint8_t* record);
    void reportToMission(int32_t mspmKind);
    void maintenanceStep();
    void handDecals();
    void onAttacker(int32_t attackerId);

private:
    // What the tick reads first, together: the body and its health entry
    // on the object's first line with the table pointer, and every field
    // the step reads on the next one; the rest, and the energy losses, the
    // armour box and the queued decals (read on a hit) behind.
    CPhysicsBody* m_pBody = nullptr; // not owned
    // The health command's entry in the bound body's table: read several
    // times a tick and written every tick.
    mutable CCommandSlots m_HealthSlot{CMD_HEALTH, 1};
    uint32_t m_uMaintenanceState = 0;
    float m_fPreviousHealth = 0;
    float m_fAccumulatedDamage = 0;
    int32_t m_iMaintenancePhase;
    float m_fAttackerAge = 0;
    float m_fLogThreshold = 0.999f;
    float m_fReportStep = 0.75f;
    int32_t m_iDetectionRestoreTick = 0;
    int32_t m_iRepairSource = 0;
    int32_t m_iLastAttacker = -1;
    int32_t m_iLastRepairTick = -10;
    uint8_t m_bCritical = 0;
    uint8_t m_bReportThreshold = 1;
    uint8_t m_bSeekMaintenance = 0;
    uint8_t m_bVulnerable = 1;
    uint32_t m_uMaintenanceStateExt = 0;
    float m_fRepairSpeed = 0.1f;
    float m_fLifeWeight = 0;
    float m_fBeamStopDistance = 0.05f;
    uint32_t m_uFieldMaintenance = 0;
    float m_fDetectionLevel = 0;
    float m_fMinDetection = 0.1f;
    float m_fMaxDetection = 1.0f;
    int32_t m_iDetectionRestoreDelay = 50;
    int32_t m_iLastDetectionTick = -2;
    int32_t m_iLastHitTick = -2;
    float m_fTargetHeight = 0;
    SEnergyLoss m_DefaultEnergyLoss;
    CQuickVector<const SEnergyLoss*, 16> m_EnergyLossIndex;
    std::map<std::string, SEnergyLoss> m_EnergyLossMap;
    std::unique_ptr<CArmorBox> m_pReflectArmorBox;
    CQuickVector<SHitDecal, 16> m_Decals;
};
} // namespace SimulationSystem
