#pragma once
// The tethered observation balloon of a mission: a controlled vehicle
// whose flight is one of the physics engine's balloon models, held on a
// cord that a ground winch pays out and hauls in, lifted by a buoyancy that
// shrinks with the gas it loses, and pushed by what it touches. Its damage
// story (gas loss, fire, explosion, fall, tip-over, sinking, removal and
// repair) lives in AerostatDamage.cpp.
#include "objects/Controlled.h"
#include "objects/DamageVariants.h"

#include <cstdint>
#include <memory>
#include <string>

class CNetPacket;

namespace Kestrin
{
class CAerostat;
class CAtmosphere;
class CDynamicBody;
class CEarth_Terrain;
class CNormal3D;
class CTerrainPoint;
} // namespace Kestrin

namespace SimulationSystem
{
// Packet slot, type and flag of the anchor.
constexpr int AEROSTAT_SLOT_ANCHOR = 1;
constexpr uint8_t AEROSTAT_ANCHOR_PACKET_TYPE = 3;
// Buoyancy of a full envelope, newtons per cubic metre.
constexpr float kAerostatLiftPerVolume = 11.29f;
// Animation arguments and body commands the balloon shows its story by.
constexpr int32_t AEROSTAT_ARG_EXPLODED = 1;
constexpr int32_t AEROSTAT_ARG_BURN = 2;
constexpr int32_t AEROSTAT_ARG_DAMAGE = 10210;
constexpr int32_t AEROSTAT_ARG_FIRE = 53850;
constexpr int32_t AEROSTAT_ARG_CORD_ANGLE_0 = 25000;
constexpr int32_t AEROSTAT_ARG_CORD_ANGLE_1 = 25001;
constexpr int32_t AEROSTAT_ARG_CORD_HIDDEN = 25002;
constexpr int32_t AEROSTAT_CMD_FIRE = 0;
constexpr int32_t AEROSTAT_CMD_INTACT = 1;
// Info flags the balloon keeps: alive, and the mission's no-map-icon bit.
constexpr uint32_t AEROSTAT_INFO_ALIVE = 8;
constexpr uint32_t AEROSTAT_INFO_NO_ICON = 0x10;

class CAerostat : public CControlled, public CDamageCommObj
{
public:
    CAerostat(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CAerostat() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void registerPackets() override;
    // Anchors the cord on the ground below and pays out what reaches it.
    void setPosition(const double position[3]) override;
    void update(float dt) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void collectAnimArgs(TArgTable& table) override;
    // Resolves a contact with an impulse pushing the balloon away and
    // gathers it for the next physics step; a hard one costs gas.
    bool onContact(SContactPoint& contact) override;
    // The world position of the geometry centre.
    const double* getPosition() const override;
    // The body's radius when above 1 m, else 15 m.
    float getRadius(bool hitImage) const override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAerostat"; }
    // The body's step; the damage part's own step runs inside update.
    using CPhysicsBody::simulate;

    // Damage: only a vulnerable balloon takes hits and blasts.
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit, const double* position,
               const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;
    // A positive amount costs gas; a negative one repairs (and brings a
    // fallen or exploded balloon back).
    void decreaseLife(float amount) override;

    float getHeightAboveGround();
    bool isEngageable() const { return m_bEngageable; }
    void setCordTargetLength(float length);
    void setEngageable(bool value) { m_bEngageable = value; }
    void setLimitAmmo(bool value) { m_bLimitAmmo = value; }
    void setDeleteAfterDeath(bool value) { m_bDeleteAfterDeath = value; }
    void setObservationRadius(float radius) { m_fObservationRadius = radius; }
    // The cord as seen from the balloon, mapped to 0..1; false when the
    // anchor lies (almost) on the balloon's vertical axis line above it.
    bool computeCordAngles();
    bool readAnchor(CNetPacket* packet);

    // State, for the mission's object information and for tests.
    Kestrin::CAerostat* getModel() const { return m_pModel.get(); }
    Kestrin::CDynamicBody* getDynamicBody() const { return m_pDynamicBody; }
    Kestrin::CEarth_Terrain* getTerrain() const { return m_pTerrain.get(); }
    const double* getAnchor() const { return m_Anchor; }
    float getCordLength() const { return m_fCordLength; }
    float getCordTargetLength() const { return m_fCordTargetLength; }
    float getCurrentCordSpeed() const { return m_fCurrentCordSpeed; }
    float getMinCordLength() const { return m_fMinCordLength; }
    float getVolume() const { return m_fVolume; }
    float getSphereRadius() const { return m_fSphereRadius; }
    const double* getForceSum() const { return m_ForceSum; }
    const double* getMomentSum() const { return m_MomentSum; }
    const double* getCordAngles() const { return m_CordAngles; }
    bool areCordAnglesValid() const { return m_bCordAnglesValid; }
    bool isAnchorKnown() const { return m_bAnchorKnown; }
    bool getLimitAmmo() const { return m_bLimitAmmo; }
    bool getDeleteAfterDeath() const { return m_bDeleteAfterDeath; }
    float getObservationRadius() const { return m_fObservationRadius; }
    bool isExploded() const { return m_bExploded; }
    bool hasFallen() const { return m_bFallen; }
    bool isOnWater() const { return m_bOnWater; }
    float getShownLife() const { return m_fShownLife; }
    float getDeadLife() const { return m_fDeadLife; }
    float getBurn() const { return m_fBurn; }
    float getTipOverTime() const { return m_fTipOverTime; }
    float getFireTimer() const { return m_fFireTimer; }
    float getFireDuration() const { return m_fFireDuration; }
    float getSinkDepth() const { return m_fSinkDepth; }
    float getRemovalTimer() const { return m_fRemovalTimer; }
    float getVerticalSpeed() const { return m_fVerticalSpeed; }
    const double* getGroundPoint() const { return m_GroundPoint; }
    const double* getWreckMatrix() const { return m_WreckMatrix; }

private:
    // --- body and physics (Aerostat.cpp) ---
    void searchAnchor();
    void sendAnchor();
    // The winch step of one tick and the cord's pull (world frame).
    void winchAndCord(float dt, const double position[3], double cordForce[3]);
    void physicsStep(float dt);
    // Turns a world vector into the first item's frame.
    void toItemFrame(const double world[3], double out[3]) const;

    // --- damage, fire and fall (AerostatDamage.cpp) ---
    void gasLossStep(float dt);
    void explode();
    // The bottom point met the ground at height with the ground normal.
    void touchDown(double height, const Kestrin::CNormal3D& normal);
    void removalAndInfoStep(float dt);
    // Every convex of the collision image collides (false) or stops (true).
    void setPartsHidden(bool hidden);

    std::unique_ptr<Kestrin::CAerostat> m_pModel;
    Kestrin::CDynamicBody* m_pDynamicBody = nullptr; // the model's
    bool m_bEngageable = true;
    bool m_bLimitAmmo = true;
    bool m_bDeleteAfterDeath = false;
    double m_Anchor[3] = {0, 0, 0};
    float m_fCordLength = 0;
    float m_fCordTargetLength = 0;
    float m_fCordSpeed = 10;
    float m_fCurrentCordSpeed = 10;
    float m_fMinCordLength = 50;
    float m_fRemovalTimer = 45;
    mutable double m_Centre[3] = {0, 0, 0};
    float m_GeometryCentre[3] = {0, 0, 0};
    double m_ForceCentre[3] = {0, 0, 0};
    float m_BottomPoint[3] = {0, 0, 0};
    float m_fVolume = 0;
    float m_fSphereRadius = 0;
    float m_fDropHeight = 0;
    double m_MomentSum[3] = {0, 0, 0};
    double m_ForceSum[3] = {0, 0, 0};
    double m_CordAngles[2] = {0.5, 0.5};
    bool m_bCordAnglesValid = false;
    bool m_bSearchAnchor = false;
    std::string m_sRopePath;
    float m_fGasLossSpeed = 0.2f;
    float m_fShownLife = 1;
    float m_fDeadLife = 0.7f;
    bool m_bExploded = false;
    float m_fBurn = 0;
    float m_fTipOverTime = 0;
    bool m_bFallen = false;
    float m_fVerticalSpeed = 0;
    std::string m_sExplosionPath;
    float m_fFireDuration = 30;
    float m_fFireTimer = 30;
    double m_WreckMatrix[16] = {};
    double m_GroundPoint[3] = {0, 0, 0};
    double m_TipAxis[3] = {0, 0, 0};
    bool m_bOnWater = false;
    float m_fSinkDepth = 0;
    float m_fSinkSpeed = 0;
    int32_t m_iInfoCounter = 0;
    float m_fObservationRadius = 0;
    std::unique_ptr<Kestrin::CEarth_Terrain> m_pTerrain;
    std::unique_ptr<Kestrin::CTerrainPoint> m_pTerrainPoint;
    Kestrin::CAtmosphere* m_pAtmosphere = nullptr; // the engine's one instance
    bool m_bAnchorToSend = false;
    bool m_bAnchorKnown = false;
};
} // namespace SimulationSystem
