#pragma once
// The common base of every object that stands or drives on land: a
// controlled body with the vehicle damage component, the common mission
// settings and the field-maintenance supply as mixins. It keeps its own
// kinematic position, velocity and orientation, dies when its health falls
// to 0 (and lives again when repaired), burns down while its fire lasts and
// removes its wreck 450 s after death when the mission allows. The factory
// creates only its subclasses, which pass their object type code.
//
// Not here yet: the turrets, spotlights and their ammunition list, crew
// escape, terrain following, sinking, the destruction effect, the sound
// variables, the animation arguments and the land-state packet.
#include "vehicles/CommObjProperties.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/VehicleMaintenance.h"

#include "objects/Controlled.h"

namespace SimulationSystem
{
class CLandObject : public CControlled,
                    public CDamageVehicleObj,
                    public CCommObjProperties,
                    public CVehicleMaintenance
{
public:
    // Seconds after death at which the wreck marks itself for removal.
    static constexpr float kRemovalDelay = 450;

    CLandObject(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CLandObject() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    using CPhysicsBody::simulate;
    void update(float timeStep) override;
    // Stores the position (x, height y, z).
    void setPosition(const double position[3]) override;
    // Only the heading (the second angle) turns the object about its up axis.
    void setOrientation(const float angles[4]) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    // A root object is where its kinematic position says, also before its
    // first step; a carried one where its parent's transform puts it.
    const double* getPosition() const override { return getParent() ? CControlled::getPosition() : m_Position; }

    // The damage part: hits damage the elements only while the object is
    // vulnerable, and only then is its health recomputed.
    float getLocalHealth() override;
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit, const double* position,
               const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;
    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    float getMinAttackHealth() const override { return m_fMinAttackHealth; }

    // The steps of the tick that subclasses may change.
    virtual void updateDeathState();
    virtual float updateRemovalTimer(float timeStep);
    virtual void updateFireAndSmoke(float timeStep) { (void)timeStep; }
    virtual void applyFireDamage(float timeStep);

    float getRemovalDelay() const { return kRemovalDelay; }
    bool isBurning() const { return m_fFireIntensity > 0.01f; }
    bool isDead() const { return m_bDead != 0; }
    bool areDestroyedEffectsDone() const { return m_bDestroyedEffectsDone != 0; }
    bool isExplosionSoundPending() const { return m_bExplosionSoundPending != 0; }
    float getFireIntensity() const { return m_fFireIntensity; }
    float getSmokeIntensity() const { return m_fSmokeIntensity; }
    float getFireElapsed() const { return m_fFireElapsed; }
    float getDestructArgValue() const { return m_fDestructArgValue; }
    float getRemovalTimer() const { return m_fRemovalTimer; }
    float getMinFiringHealth() const { return m_fMinFiringHealth; }
    float getLandMass() const { return m_fMass; }
    const double* getOrientationRows() const { return m_Orientation; }

protected:
    // The cached health of the damage part.
    float health() const { return getCachedHealth(); }
    void refreshInfoFlags();

    double m_Position[3] = {0, 0, 0};
    double m_Velocity[3] = {0, 0, 0};
    double m_Orientation[16];
    double m_OrientationQuaternion[4] = {0, 0, 0, 1};
    float m_fMinFiringHealth = 0;
    float m_fMinAttackHealth = 0;
    float m_fFireEffectTime = 100;
    float m_fFireElapsed = 0;
    float m_fFireIntensity = 0;
    float m_fSmokeIntensity = 0;
    float m_fDestructArgValue = 0;
    int32_t m_iDestructArg = 281;
    int32_t m_iSmokeArg = 0;
    int32_t m_iSmokeArgTotalNum = 1;
    int32_t m_iSmokeArgBase = 60000;
    float m_fSmokeStartHealth = 0.6f;
    uint8_t m_bExplosionSoundPending = 0;
    uint8_t m_bDestroyedEffectsDone = 0;
    uint8_t m_bDead = 0;
    float m_fMass = 1e15f;
    uint8_t m_bIsExplosive = 1;
    uint8_t m_bIsFiring = 1;
    uint8_t m_bSunk = 0;
    uint8_t m_bFreezeOnDestroy = 0;
    float m_fRemovalTimer = 0;
    int32_t m_iInfoFlagTicks = 0;
};
} // namespace SimulationSystem
