#pragma once
// Damage split into named groups: the damage component of turrets and
// device-driven platforms. Each "dgroup" block of the owner's configuration
// covers some convex parts of its damage image (the hit image when the body
// has one, else the collision image); a hit, a blast or a hard collision
// damages the group of the struck part. A group carries an optional shield
// and armour box, smokes, fires its destruction effects once when its life
// runs out, can take other groups down with it and repairs at the rate the
// maintenance state selects. The owner's condition is the weighted mean
// strength of its groups.
#include "objects/Damage.h"
#include "objects/MaintenanceLevels.h"
#include "objects/QuickVector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFGREADER;

namespace Collision
{
class CConvexSet;
}

namespace SimulationSystem
{
class CArmorBox;
class CDamageGroups;
class CPhysicsBody;
struct SContactPoint;

// GUI messages of the groups of the local player's vehicle (value: the
// group's GUI id).
constexpr int32_t GUI_GROUP_HALF_LIFE = 697; // extra 0
constexpr int32_t GUI_GROUP_DESTROYED = 698; // extra: the amount of the last hit
constexpr int32_t GUI_GROUP_REPAIR_TIME = 699; // extra: whole minutes left
constexpr int32_t GUI_GROUP_REPAIRED = 700;  // extra 0

// Bits of a group's GUI flags ("GuiParam").
constexpr int32_t GROUP_GUI_DESTROYED = 1;
constexpr int32_t GROUP_GUI_REPAIR_TIME = 2;
constexpr int32_t GROUP_GUI_REPAIRED = 4;
constexpr int32_t GROUP_GUI_HALF_LIFE = 8;

// Batch item sizes of the destruction effects.
constexpr uint32_t kAnimatedEffectItemSize = 104;
constexpr uint32_t kExplosionItemSize = 208;

// What one convex part of a group gives a hit.
struct SDamagePartValues
{
    float m_fStrength = 1;
    float m_fArmor = 1;
    int32_t m_iMaterial = 5; // MT_ARMOR
};

struct SDamageGroup
{
    static constexpr int kMaxConvexEntries = 8;
    static constexpr size_t kMaxNameLength = 20;

    SDamageGroup(const CFGREADER* block, CPhysicsBody* owner, CDamageGroups* groups);
    ~SDamageGroup();
    SDamageGroup(const SDamageGroup&) = delete;
    SDamageGroup& operator=(const SDamageGroup&) = delete;

    // Damage of attacker (-1: none): the shield takes it first; the rest
    // comes off the life. The destruction effects fire on the step from a
    // positive life to none.
    void applyDamage(int32_t attackerId, float amount);
    void kill() { applyDamage(-1, 100); }
    // One repair step of dt seconds at the rate the maintenance state gives.
    void repair(uint32_t state, float dt);
    void addLife(float x);
    // The values of a struck part in this group, or null.
    const SDamagePartValues* getPartValues(const SHitPart* part) const;
    const SDamagePartValues* getPartValuesByIndex(int32_t index) const;
    bool hasPart(int32_t index) const { return getPartValuesByIndex(index) != nullptr; }

    // clamp(1 - strength / (shieldMax + 1), 0, damageMaxVal).
    float getDamageLevel() const;
    float getStrength() const { return m_fLife + m_fShield; }
    float getLife() const { return m_fLife; }
    float getShield() const { return m_fShield; }
    float getLevel() const { return m_fSmokeLevel; }
    int32_t getDamageArg() const { return m_iDamageArg; }
    int32_t getSmokeArg() const { return m_iSmokeArg; }
    // Means over the parts' values; 0 without parts.
    float getMeanArmor() const { return meanOf(&SDamagePartValues::m_fArmor); }
    float getMeanStrength() const { return meanOf(&SDamagePartValues::m_fStrength); }
    const std::string& getName() const { return m_sName; }
    int32_t getPartCount() const { return m_Parts.size(); }
    const CArmorBox* getArmorBox() const { return m_pArmorBox.get(); }

    std::unique_ptr<CArmorBox> m_pArmorBox;
    const CFGREADER* m_pConfig = nullptr;
    int32_t m_iDamageArg = 0;
    int32_t m_iSmokeArg = 0;
    int32_t m_iStampTick = -10;
    int32_t m_iRepairSource = 0;
    int32_t m_iGuiId = 0;
    int32_t m_iGuiFlags = 0;
    int32_t m_iLastRepairMinutes = -1;
    CPhysicsBody* m_pOwner = nullptr; // not owned
    float m_fLife = 1;
    float m_fShield = 0;
    float m_fMinValidLife = 0;
    float m_fShieldMax = 0;
    float m_fMinHealthToSmoke = 1;
    float m_fSmokeLevel = 0;
    float m_fSmokeDec = 0.1f;
    float m_fLifeRateFrag = 1;
    float m_fDamageMaxVal = 1;
    float m_fSphereHitProtection = 0;
    float m_fCollisionMinImpulse = 0;
    float m_fCollisionLifeRate = 0;
    float m_fBurnLifeReduce = 0;
    float m_fRepairSpeed = 0.1f;
    int32_t m_iHold = 0;
    uint8_t m_bAlwaysColDamage = 0;
    uint8_t m_bInstantRepair = 0;
    std::string m_sExplosion;
    std::string m_sExplosionAnimation;
    std::string m_sRepairDependsOn;
    uint8_t m_bIsCritical = 0;
    uint8_t m_bAutokillWithBody = 1;
    float m_fLifeK = 1;
    SDamageGroup* m_pDependency = nullptr; // not owned; found on first need
    bool m_bDependencyLooked = false;
    float m_fInstantProgress = 0;
    float m_fRepairThreshold = 1;
    float m_fOutzoneRepairSpeedMul = 0.5f;
    CQuickVectorMap<int16_t, SDamagePartValues, 16> m_Parts; // by part index in the damage image
    std::vector<std::string> m_KillChildren;
    std::string m_sName;

private:
    float meanOf(float SDamagePartValues::*field) const;
    void onDestroyed(int32_t attackerId, float amount);
    bool postsGui(int32_t flag) const;
    CDamageGroups* m_pGroups = nullptr; // not owned
};

class CDamageGroups : public CDamage
{
public:
    CDamageGroups();
    ~CDamageGroups() override;

    // The image whose parts the groups cover: the hit image when the body
    // has one, else the collision image; null without either.
    static Collision::CConvexSet* damageImage(const CPhysicsBody* body);

    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    float getLocalHealth() override { return getCondition(); }
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;
    void repair(float rate, float timeStep) override;
    bool init(CFGREADER* config, CPhysicsBody* body) override;
    bool uninit() override;
    void simulate() override;
    bool isDestroyed(float* weightedHealth, float* weight) override;
    float getLifeRateFrag() override;
    float getLifeRate() override;
    float getArmor() override { return getArmorForAI(); }
    bool kill() override;

    float getCondition();
    float getArmorForAI();
    // value in -1..1: a positive value damages every group that dies with
    // the body; a negative one repairs every group by -value.
    void applyBodyDamage(float value);
    // A contact of the collision pass: groups that take collision damage
    // take it, the parts on the side of the impact more.
    void onCollision(const SContactPoint& contact) override;
    bool wasHitRecently() const;

    SDamageGroup* getGroup(int32_t index) const;
    int32_t getGroupCount() const { return static_cast<int32_t>(m_Groups.size()); }
    // The group of that name, letter case ignored; none for an empty name.
    SDamageGroup* findByName(const std::string& name) const;
    SDamageGroup* findGroupByPart(const SHitPart* part) const;
    SDamageGroup* findGroupByPartIndex(int32_t index) const;
    void markDirty() { m_bDirty = 1; }
    int32_t ownerTick() const { return tick(); }

private:
    // The mean over the groups of one of their means, kept in the cache; a
    // cache still at 0 is worked out again.
    float cachedGroupMean(float& cache, float (SDamageGroup::*mean)() const) const;

    std::vector<std::unique_ptr<SDamageGroup>> m_Groups;
    float m_fCondition = 1;
    float m_fLifeRateFragCache = 0;
    float m_fLifeRateCache = 0;
    float m_fArmorCache = 0;
    uint8_t m_bDirty = 1;
    float m_fArmorForAI = 0;
};
} // namespace SimulationSystem
