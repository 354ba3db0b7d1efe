#pragma once
// The common base of every object that stands or drives on land: a
// controlled body with the vehicle damage component, the common mission
// settings, the ammunition list of its turrets, the crew escape and the
// field-maintenance supply as mixins. It keeps the lists of its vehicle
// turrets and spotlights, a kinematic position, velocity and orientation
// that follow the terrain through cached probes (LandTerrain.cpp), dies when
// its health falls to 0 (and lives again when repaired), plays its
// destruction effect, burns and smokes, removes its wreck 450 s after death
// when the mission allows, drives the sound variables and animation
// arguments of its turrets' fire (LandObjectArgs.cpp) and replicates one
// land-state packet (LandState.h). The factory creates only its subclasses,
// which pass their object type code.
#include "vehicles/AmmunitionList.h"
#include "vehicles/CommObjProperties.h"
#include "vehicles/CraftQueries.h"
#include "vehicles/CrewEscape.h"
#include "vehicles/LandState.h"
#include "vehicles/TerrainProbe.h"
#include "vehicles/TurretFireArgs.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/VehicleMaintenance.h"

#include "objects/CommandWritePlan.h"
#include "objects/Controlled.h"
#include "objects/SoundLevels.h"

#include <map>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CSpotlight;
class IVehicleTurret;

// Animation arguments the land object writes.
constexpr int32_t ARG_SEASON = 3;
constexpr int32_t ARG_SMOKE_FLAG = 998;
constexpr int32_t ARG_FIRE_FLAG = 999;
// Sound variables (commands 5000 + n) of a land object, switched between
// kSoundOn and kSoundOff (objects/SoundLevels.h).
constexpr int32_t CMD_SOUND_EXPLOSION = 5375;
constexpr int32_t CMD_SOUND_FIRE_LOOP = 5377;
constexpr int32_t CMD_SOUND_FIRE_LEVEL = 5378;
// The run of sound variables a land object writes every tick (its
// engine's from 5356 and its fire's), kept in CLandObject::m_SoundSlots.
constexpr int32_t kLandSoundFirst = 5356;
constexpr int32_t kLandSoundCount = CMD_SOUND_FIRE_LEVEL - kLandSoundFirst + 1;

// A command's value as a float; false when the body has no such command.
bool commandFloat(const CPhysicsBody& body, int32_t id, float& out);
// The same for an id of the slots' run, on the entry they resolved.
bool commandFloat(const CPhysicsBody& body, CCommandSlots& slots, int32_t id, float& out);
// setCommand of an id of the slots' run, on the entry they resolved.
void setSlotCommand(CPhysicsBody& body, CCommandSlots& slots, int32_t id, float value, uint16_t flags);
// The axes x, y and z into rows 0, 1 and 2 of an orientation kept as 16
// doubles row by row; the fourth column is left as it is.
void setAxisRows(double* m, const double* x, const double* y, const double* z);

class CLandObject : public CControlled,
                    public CDamageVehicleObj,
                    public CCommObjProperties,
                    public CTurretParamProteries,
                    public CCrewEscape,
                    public CVehicleMaintenance,
                    public ILandState
{
public:
    // Seconds after death at which the wreck marks itself for removal.
    static constexpr float kRemovalDelay = 450;
    // The contact points of which the ground contact steps the first two.
    static constexpr int kContactPoints = 4;
    static constexpr int kProbes = 4;

    CLandObject(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CLandObject() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    using CPhysicsBody::simulate;
    // Disabling silences the turrets' gun sounds first.
    void setEnabled(bool enabled) override;
    // The controlled body's slots, then the land state (slot 18).
    void registerPackets() override;
    // Stores the position (x, height y, z) and places the probes there.
    void setPosition(const double position[3]) override;
    // Only the heading (the second angle) turns the object about its up axis.
    void setOrientation(const float angles[4]) override;
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void initSound() override;
    // The sound variables of fire, explosion and the turrets' guns.
    void simulateLocal(float timeStep) override;
    void networkUpdate(float timeStep, float delay) override;
    void updateReplicaImage(float timeStep) override;
    void collectAnimArgs(TArgTable& table) override;
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    void detachChild(CPhysicsBody* child) override;
    void forgetDeletedChild(CPhysicsBody* child) override;
    // A root object owned here is where its kinematic position says, also
    // before its first step; a carried one or a network copy where its
    // transform puts it.
    const double* getPosition() const override
    {
        // A root object of this process's own answers from the line of its
        // position: the parent's and the replica flag's lines are not read.
        if (m_bOwnPosition)
            return m_Position;
        return getParent() || isNetReplica() ? CControlled::getPosition() : m_Position;
    }
    // The controlled body's, then whether the position is the object's own.
    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    void setNetReplica() override;

    // The damage part: hits damage the elements only while the object is
    // vulnerable, and only then is its health recomputed.
    float getLocalHealth() override;
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit, const double* position,
               const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;
    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    // The skill goes to the object's own crew bot and its turrets' crews.
    void setAISkill(int32_t level) override;
    float getMinAttackHealth() const override { return m_fMinAttackHealth; }

    // The steps of the tick that subclasses may change.
    virtual void applyImpactDamage(float impulse, const SContactPoint* contact);
    virtual void updateDeathState();
    virtual float updateRemovalTimer(float timeStep);
    virtual void collectDamageArgs(TAnimationVals& list) { (void)list; }
    virtual void collectFireFlags(TAnimationVals& list);
    virtual void updateFireAndSmoke(float timeStep) { (void)timeStep; }
    virtual void applyFireDamage(float timeStep);
    virtual bool isOtherTurretInSiege(const IVehicleTurret* turret) const;
    // Forgets the turrets and spotlights and marks every child owned here
    // for removal.
    virtual void removeAttachments();
    // The objects of "OnDropWaterScript" and "OnDropLandScript", placed at
    // the object's position; null when none is made or it is no body.
    virtual CPhysicsBody* spawnWaterDropObject(float fallHeight);
    virtual CPhysicsBody* spawnLandDropObject(float fallHeight);
    // Terrain following (LandTerrain.cpp).
    virtual void alignToGround(float timeStep);
    virtual void updateContactPoints(double timeStep);
    virtual void updateGroundContact(double timeStep);
    virtual void getCornerPoints(double corners[4][3]) const;
    virtual void updateCornerPoints() { getCornerPoints(m_Corners); }
    virtual float getGroundClearance() const { return kGroundClearance; }
    virtual void updateReplicaGround(double timeStep);
    virtual void sink(float timeStep);
    virtual void checkWaterNearby();
    // Out of line, the steps of the ground contact most ticks leave out: the
    // water surface where the bed lies below the ground (true: in water, the
    // ground then the bed), the ground's roughness after a query, a landing's
    // drop object and impact, a contact point's first probe and the tilt in
    // the air.
    [[gnu::noinline, gnu::cold]] bool stepWaterSurface(float dt, bool fine, double& ground, double bed);
    [[gnu::noinline, gnu::cold]] void takeSurfaceRoughness();
    [[gnu::noinline, gnu::cold]] void landOnGround(double ground, double bed, bool inWater, float dt);
    [[gnu::noinline, gnu::cold]] void placeContactProbe(SGroundContactPoint& point);
    [[gnu::noinline, gnu::cold]] void alignInAir(float timeStep);

    // Sends the land state to every peer.
    void sendLandState() override;
    // Takes a land state of exactly 36 bytes; false, changing nothing, for
    // a shorter one.
    bool receiveLandState(CNetPacket* packet);
    SLandState makeLandState() const;
    // The object's height and probes at its position on the ground.
    void initGroundProbes();
    // Height of probe 0 less that of probe 1.
    float getSurfaceHeightDifference() const;
    float getRemovalDelay() const { return kRemovalDelay; }
    bool isBurning() const { return m_fFireIntensity > 0.01f; }
    void resetTurretAIs();
    // The turrets' guns drive the fire arguments; without a turret among
    // the children the children are not walked.
    void updateTurretFireArgs(float timeStep);
    bool hasTurretChild() const { return m_bTurretChild != 0; }

    bool isDead() const { return m_bDead != 0; }
    bool areDestroyedEffectsDone() const { return m_bDestroyedEffectsDone != 0; }
    bool isExplosionSoundPending() const { return m_bExplosionSoundPending != 0; }
    float getFireIntensity() const { return m_fFireIntensity; }
    float getSmokeIntensity() const { return m_fSmokeIntensity; }
    float getFireElapsed() const { return m_fFireElapsed; }
    float getFireEffectTime() const { return m_fFireEffectTime; }
    float getDestructArgValue() const { return m_fDestructArgValue; }
    float getRemovalTimer() const { return m_fRemovalTimer; }
    float getMinFiringHealth() const { return m_fMinFiringHealth; }
    float getLandMass() const { return m_fMass; }
    float getMoveOrientSmooth() const { return m_fMoveOrientSmooth; }
    float getCriticalWaterLevel() const { return m_fCriticalWaterLevel; }
    float getCriticalHeightLevel() const { return m_fCriticalHeightLevel; }
    float getDivingSpeed() const { return m_fDivingSpeed; }
    float getSeasonValue() const { return m_fSeasonValue; }
    bool getUseDistortions() const { return m_bUseDistortions != 0; }
    bool isExplosive() const { return m_bIsExplosive != 0; }
    bool isFiring() const { return m_bIsFiring != 0; }
    bool getFreezeOnDestroy() const { return m_bFreezeOnDestroy != 0; }
    int32_t getDestructArg() const { return m_iDestructArg; }
    int32_t getFiringArg() const { return m_iFiringArg; }
    int32_t getSmokeArgBase() const { return m_iSmokeArgBase; }
    int32_t getSmokeArgTotalNum() const { return m_iSmokeArgTotalNum; }
    float getSmokeStartHealth() const { return m_fSmokeStartHealth; }
    const std::string& getExplosionScript() const { return m_sExplosionScript; }
    const std::string& getDropLandScript() const { return m_sOnDropLandScript; }
    const std::string& getDropWaterScript() const { return m_sOnDropWaterScript; }
    const double* getOrientationRows() const { return m_Orientation; }
    const double* getLandVelocity() const { return m_Velocity; }
    void setLandVelocity(const double velocity[3]);
    const std::vector<IVehicleTurret*>& getTurrets() const { return m_Turrets; }
    const std::vector<CSpotlight*>& getSpotlights() const { return m_Spotlights; }
    const std::map<int32_t, SFireArgState>& getFireArgs() const { return m_FireArgs; }
    const std::map<int32_t, int32_t>& getGunSounds() const { return m_GunSounds.variables(); }
    // Ground state.
    bool isOnGround() const { return m_bOnGround != 0; }
    bool isInWater() const { return m_bInWater != 0; }
    bool isWaterNearby() const { return m_bWaterNearby != 0; }
    bool isSunk() const { return m_bSunk != 0; }
    bool isParked() const { return m_bParked != 0; }
    void setParked(bool parked) { m_bParked = parked ? 1 : 0; }
    float getAirborneTime() const { return m_fAirborneTime; }
    float getLastGroundHeight() const { return m_fLastGroundHeight; }
    float getAlignFactor() const { return m_fAlignFactor; }
    float getRoughness() const { return m_fRoughness; }
    float getSurfaceRoughness() const { return m_fSurfaceRoughness; }
    const STerrainProbe& getProbe(int i) const { return m_Probes[i]; }
    const SGroundContactPoint& getContactPoint(int i) const { return m_ContactPoints[i]; }
    const double* getCorner(int i) const { return m_Corners[i]; }
    const double* getGroundSide() const { return m_GroundSide; }
    const float* getGroundPlane() const { return m_GroundPlane; }
    bool isDistortionActive() const { return m_bDistortionActive != 0; }

    static constexpr float kGroundClearance = 0.3f;

    // Whole: the health above which a vehicle's tick may step apart.
    static constexpr float kIntactHealth = 0.999f;
    // The land object's own reasons to keep a vehicle's tick in the serial
    // group (CVehicle::canStepApart), one bit each.
    enum ESerialReason : uint8_t
    {
        SERIAL_DEAD = 1,
        SERIAL_SUNK = 2,
        SERIAL_IN_WATER = 4,
        SERIAL_AIRBORNE = 8,
        SERIAL_HEALTH = 16, // below kIntactHealth, or at or below "MinFiringHealth"
        SERIAL_ESCAPE = 32, // the crew escape has begun
        SERIAL_SEND = 64,   // a static vehicle's first send is still to come
    };
    // Kept in the class's byte of the body's serial marks.
    uint8_t getSerialReasons() const { return static_cast<uint8_t>(getSerialMarks() >> kClassSerialShift); }

protected:
    // The cached health of the damage part.
    float health() const { return getCachedHealth(); }
    // The flags are written through these, which keep their reasons beside
    // them.
    void setDead(bool dead)
    {
        m_bDead = dead ? 1 : 0;
        markSerial(SERIAL_DEAD, dead);
    }
    void setSunk()
    {
        m_bSunk = 1;
        markSerial(SERIAL_SUNK, true);
    }
    void setInWater(bool inWater)
    {
        m_bInWater = inWater ? 1 : 0;
        markSerial(SERIAL_IN_WATER, inWater);
    }
    void setOnGround(bool onGround)
    {
        m_bOnGround = onGround ? 1 : 0;
        markSerial(SERIAL_AIRBORNE, !onGround);
    }
    void markSerial(uint8_t reason, bool on) { setSerialMark(static_cast<uint16_t>(reason << kClassSerialShift), on); }
    void onCachedHealth() override;
    void onEscapeStarted() override { markSerial(SERIAL_ESCAPE, true); }
    // Whether the object is dead; the first time its health is found gone
    // it is marked dead at exactly zero health.
    bool checkDeath();
    void refreshInfoFlags();
    // What the object explodes into at death ("ExplosionScript").
    void spawnDestructionEffect();
    CPhysicsBody* spawnDropObject(const std::string& path);
    // The landscape of the running mission, or null.
    MissionManagerSpace::DBLandscape* landscape() const;
    // The landscape's height of the kind at (x, z); without a landscape
    // the fallback.
    double landscapeHeight(double x, double z, int32_t surfaceKind, double fallback) const;
    // Radians per second at which an object airborne for more than 0.1 s
    // tips over (about 65 degrees per second).
    virtual float airborneTipRate() const { return kAirborneTipRate; }
    static constexpr float kAirborneTipRate = 1.1344640f;

    // The force of one 0.02 s tick of a contact's impulse, -50 J along the
    // normal with J = -1.1 v / (1 / m other + 1 / m own) and v the approach
    // speed along it; false, with force untouched, for a separating one.
    bool contactForce(const SContactPoint& contact, float force[3]) const;
    // After death: the fire fades over "FireEffectTime" (fireIntensity, or
    // the smoke when intoSmoke) and the other one is 0.
    void fadeWreckFire(float timeStep, bool intoSmoke);
    // Alive: no destroyed model state, and smoke 1 - h from
    // "SmokeStartHealth" down.
    void smokeByHealth(float h);
    // The smoke argument at the smoke level, and the fire argument at the
    // fire level while the object may burn and has not sunk.
    void collectSmokeAndFire(TAnimationVals& list, int32_t smokeArg, uint16_t flags) const;
    // Fire and attack animation of one turret gun, and the sound of its shot.
    void driveGunFireArgs(IVehicleTurret& turret, int32_t gun, float timeStep);
    void collectTurretArgs(TAnimationVals& list);
    void rebuildAttachmentLists();
    // Whether a child answers asVehicleTurret, found again whenever the
    // children change (attached, detached or deleted).
    void findTurretChild();
    // Drops from the turrets and spotlights those no longer among the
    // children (one that left, or was deleted while attached), the others
    // kept in their order; then finds whether a child is a turret.
    void keepAttachedOnly();
    void readLandKeys(CFGREADER* reader);
    // Every probe takes the landscape and the host it lacks (see
    // bindTerrainProbe), until all have one.
    void bindGroundProbes(const MissionManagerSpace::DBLandscape* terrain);
    // The axis rows of the orientation as they are now into m_PreviousRows:
    // the next render state's rates start from them.
    void keepPreviousRows()
    {
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 3; ++i)
                m_PreviousRows[3 * row + i] = m_Orientation[4 * row + i];
    }
    // A step of probe 1 (the second ground) at the point, its height kept
    // beside the ground plane.
    void stepSecondGroundProbe(float dt, const double* p, float* plane, bool fine);

    std::vector<IVehicleTurret*> m_Turrets;     // not owned: children
    std::vector<CSpotlight*> m_Spotlights;      // not owned: children
    std::map<int32_t, SFireArgState> m_FireArgs; // by argument number
    CTurretGunSounds m_GunSounds;
    // Where the sound variables of the tick's writes lie in the command
    // table: resolved again only after an insert.
    CCommandSlots m_SoundSlots{kLandSoundFirst, kLandSoundCount};
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr; // the mission's
    uint8_t m_bInWater = 0;
    uint8_t m_bOnGround = 1;
    uint8_t m_bWaterNearby = 0;
    float m_fAirborneTime = 0;
    float m_fLastGroundHeight = 0;
    float m_fCriticalWaterLevel = 1;
    float m_fCriticalHeightLevel = 4;
    float m_fDivingSpeed = 0.3f;
    // The health limits, the state flags and the fire and smoke levels: read
    // with the ground flags above by every tick and the test to step apart.
    float m_fMinFiringHealth = 0;
    float m_fMinAttackHealth = 0;
    float m_fFireEffectTime = 100;
    float m_fFireElapsed = 0;
    float m_fFireIntensity = 0;
    float m_fSmokeIntensity = 0;
    float m_fDestructArgValue = 0;
    int32_t m_iDestructArg = 281;
    int32_t m_iFiringArg = 60100;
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
    uint8_t m_bParked = 0;
    uint8_t m_bProbesBound = 0; // every probe has its landscape
    uint8_t m_bFreezeOnDestroy = 0;
    uint8_t m_bStateSendPending = 1;
    uint8_t m_bTurretChild = 0; // a child is a turret (findTurretChild)
    float m_fRemovalTimer = 0;
    float m_fMoveOrientSmooth = 0.35f;
    // The orientation on two lines, the axis rows it had when the tick
    // began (every step keeps them) with the position and velocity on the
    // two lines behind it, then the probes on lines of their own.
    alignas(64) double m_Orientation[16];
    // The three axis rows of m_Orientation (3 x 3, row by row), kept by
    // keepPreviousRows: the render state's rates are worked out from them.
    // Without the matrix's fourth column and row they leave room for the
    // position and the velocity on their second line.
    double m_PreviousRows[9];
    double m_Position[3] = {0, 0, 0};
    double m_Velocity[3] = {0, 0, 0};
    // Set only while the object has no parent and is no network copy, so
    // that getPosition answers m_Position at once. Every writer that gives
    // it a parent or makes it a copy clears it (setParent, setNetReplica);
    // a parent that goes first clears the link alone, which leaves the flag
    // clear and getPosition asking as before.
    uint8_t m_bOwnPosition = 1;
    STerrainProbe m_Probes[kProbes];
    // Written and read by every tick, on the line behind the probes; the
    // quaternions behind them are written at a placement only.
    float m_GroundPlane[4] = {0, 1, 0, 0};
    float m_fRoughness = 0;
    float m_fSurfaceRoughness = 0;
    // Probe 1's height, kept by every step and reset of it: the dust reads
    // it every tick, the probe's own lines only every 100th.
    double m_dSecondGroundHeight = 0;
    double m_OrientationQuaternion[4] = {0, 0, 0, 1};
    double m_OrientationQuaternionCopy[4] = {0, 0, 0, 1};
    SGroundContactPoint m_ContactPoints[kContactPoints];
    uint8_t m_bUseDistortions = 1;
    uint8_t m_bDistortionActive = 0;
    float m_fAlignFactor = 1;
    double m_GroundSide[3] = {0, 0, 1};
    double m_Corners[4][3] = {};
    std::string m_sOnDropLandScript;
    std::string m_sOnDropWaterScript;
    std::string m_sExplosionScript;
    int32_t m_iInfoFlagTicks = 0;
    float m_fSeasonValue = 0;
};
} // namespace SimulationSystem
