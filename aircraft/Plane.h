#pragma once
// The aircraft: the game object of every aircraft of a mission, flown by the
// local player, by an AI controller, or the network copy of an aircraft that
// another peer owns. It wraps the physics engine's aeroplane and the pilot
// object bound to it, reads its configuration and the performance of its AI
// profile, knows its named parts through its collision map, and carries its
// health and the damageable and vulnerable factors of the options and of
// the mission.
#include "aircraft/NamedPlaneParts.h"
#include "aircraft/PlaneConfig.h"

#include "world/CameraOperatorMotion.h"
#include "world/TacticalCodeAnimator.h"

#include "objects/Controlled.h"
#include "objects/Damage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kestrin
{
class CAeroplane;
class CAtmosphere;
class CDynamicBody;
class CEarth_Terrain;
class CPilot;
class CSimpleObject;
class CTerrainPoint;
} // namespace Kestrin

namespace SimulationSystem
{
// Body command 2000: byte 0 the combined damageability, byte 1 the combined
// vulnerability, each as round(value x 255).
constexpr int32_t CMD_PLANE_FACTORS = 2000;
// The factors reach the physics aeroplane from this tick on.
constexpr int32_t kPlaneFactorTick = 150;
// Collision group bit of every aircraft.
constexpr uint32_t kPlaneCollisionGroup = 0x40;
// The aircraft is no longer engageable by the vulnerability rule below this.
constexpr double kEngageableVulnerability = 0.3;

class CPlane : public CControlled, public CDamage, public CTacticalCodeAnimator
{
public:
    CPlane(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CPlane() override;

    using CDamage::init;
    using CTacticalCodeAnimator::init;
    using CTacticalCodeAnimator::update;
    // Reads the configuration and the AI profile; always true.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlane"; }
    // Disabling mutes the aircraft at once.
    void setEnabled(bool enabled) override;
    // The body leaving the pilot's crew site is remembered.
    void detachChild(CPhysicsBody* child) override;
    // The early-tick steps, then the body's update.
    void update(float timeStep) override;
    using CPhysicsBody::simulate;

    // Creates and binds the physics aeroplane and the pilot object; false
    // for a network copy and on every failure (reported).
    virtual bool initKestrin();
    virtual void setEngageable(bool engageable) { m_bEngageable = engageable; }
    virtual bool isEngageable() const { return m_bEngageable; }
    // Factors in 0..1; another value is refused with kRefusedFactor and no
    // change. 0 when stored.
    virtual int32_t setOptionsDamageable(double value);
    virtual int32_t setMissionManagerDamageable(double value);
    virtual int32_t setOptionsVulnerable(double value);
    virtual int32_t setMissionManagerVulnerable(double value);

    // Damage part: the health, and vulnerability by the combined factor.
    float getLocalHealth() override { return calcHealth(); }
    bool isVulnerable() const override { return m_dVulnerable > kEngageableVulnerability; }
    float calcHealth();
    // The aircraft is destroyed whatever its aeroplane says.
    void setDestroyed(bool destroyed) { m_bDestroyed = destroyed; }

    // Queues an object to be created from path and attached at site during
    // the next tick; an empty path is ignored, a queued site takes the new path.
    void addObjectToAttach(int32_t site, const char* path);
    const std::map<int32_t, std::string>& getPendingAttachments() const { return m_PendingAttachments; }

    // Named parts.
    int32_t initCollisionMap();
    bool getPlanePart(const Collision::CConvexInstance* instance, SPlanePart& out) const;
    static bool getPlanePart(const char* modelName, const TPlaneCollisionMap& map, const char* convexName,
                             SPlanePart& out)
    {
        return findPlanePart(modelName, map, convexName, out);
    }
    static bool getPlanePart(const char* modelName, const TPlaneCollisionMap& map,
                             const Collision::CConvexInstance* instance, SPlanePart& out)
    {
        return findPlanePart(modelName, map, instance, out);
    }
    static int32_t getEngineNumberByPartName(const char* name) { return SimulationSystem::getEngineNumberByPartName(name); }
    const TPlaneCollisionMap& getCollisionMap() const { return m_collisionMap; }

    // The configured "plane_class"; "unknown" (reported) without one.
    std::string getPlaneClassName() const;
    // The physics aeroplane's model name, else the configured class name.
    std::string getModelName() const;
    // Engine number within 1..engine count with an engine there; reported otherwise.
    bool isEngineExist(int32_t engine) const;
    // The report of an engine whose first rotor is missing; its result code.
    static int32_t reportRotorNotFound(int32_t rotor, int32_t engine);

    // Shuts the effects down: every sound stops at once. Runs from the
    // destructor when it has not run before.
    void stopAllEffects();
    bool areEffectsStopped() const { return m_bEffectsStopped; }
    // Every sound of the aircraft stops at once.
    void allSoundsMute();

    // The camera's head shake in 0..1; another value is reported and limited.
    void setHeadShake(float value);
    float getHeadShake() const { return m_fHeadShake; }

    // Flight state the controllers read (PlaneQueries.cpp).
    // Height (m) above the terrain under the aircraft; without a terrain
    // object it is reported and measured from height 0.
    virtual double getTrueAltitude() const;
    // World velocity, and the same in the aircraft's own axes (forward first).
    virtual void getVelocity_wcs(float out[3]) const;
    virtual void getVelocity_ocs(float out[3]) const;
    // The forward axis on the horizontal plane, normalised (x, 0, z).
    virtual void getHeadingVectorHorizontal(float out[3]) const;
    // Engine 1..N: 1 running, 0 stopped (also without an aeroplane), -1
    // out of range.
    virtual int32_t getEngineState(int32_t engine) const;
    // The automatic engine-control unit's start mode of engine 1..N; 0 when
    // none is in progress or out of range.
    virtual uint32_t getEngineAECSStartMode(int32_t engine) const;
    // The cockpit's take-off clearance tip: set when the leader orders
    // take-off, cleared by the tips that show it.
    void setTakeoffClearanceTip(bool on) { m_bTakeoffClearanceTip = on; }
    bool getTakeoffClearanceTip() const { return m_bTakeoffClearanceTip; }

    // Aircraft alive in the process.
    static int32_t getPlaneCount() { return s_nPlanes; }

    // State, for the other parts of the aircraft and for tests.
    Kestrin::CAeroplane* getAeroplane() const { return m_pAeroplane.get(); }
    Kestrin::CPilot* getPilot() const { return m_pPilot.get(); }
    Kestrin::CDynamicBody* getDynamicBody() const { return m_pDynamicBody; }
    Kestrin::CAtmosphere* getAtmosphere() const { return m_pAtmosphere; }
    Kestrin::CEarth_Terrain* getTerrain(int i) const { return m_pTerrain[i != 0].get(); }
    Kestrin::CTerrainPoint* getTerrainPoint() const { return m_pTerrainPoint.get(); }
    const SPlaneConfig& getPlaneConfig() const { return m_Config; }
    const SPlanePerformance& getPerformance() const { return m_Performance; }
    int32_t getPlaneType() const { return m_planeType; }
    virtual int32_t getNumEngines() const { return m_nEngines; }
    // The engine record (1..) whose cockpit the player sits in; 0 none.
    int32_t getCockpitEngine() const { return m_iCockpitEngine; }
    int32_t getNumItems() const { return m_nItems; }
    double getExplosionTime() const { return m_explosionTime; }
    int32_t getCurrentPayloadVariant() const { return m_iPayloadVariant; }
    int32_t getLastCrewId() const { return m_lastCrewId; }
    CPhysicsBody* getLastCrew() const { return m_pLastCrew; }
    bool isAeroplaneReady() const { return m_bAeroplaneReady; }
    double getOptionsDamageable() const { return m_dOptionsDamageable; }
    double getMissionDamageable() const { return m_dMissionDamageable; }
    double getDamageable() const { return m_dDamageable; }
    double getOptionsVulnerable() const { return m_dOptionsVulnerable; }
    double getMissionVulnerable() const { return m_dMissionVulnerable; }
    double getVulnerable() const { return m_dVulnerable; }
    // The visual part carrying payload slot i, or null.
    const Collision::CConvexInstance* getPayloadSlotConvex(int32_t slot) const;
    int32_t getStartMode() const { return m_iStartMode; }
    // The sway of the snow trail, from the "snowtrail" block; null without one.
    const CCameraOperatorMotion* getSnowTrailShake() const { return m_pSnowTrailShake.get(); }
    double getCreationStamp() const { return m_dCreationStamp; }

private:
    // The payload variant from now on; a number outside 0..127 is ignored.
    void setPayloadVariant(int32_t variant);
    void setNumberOfEnginesByType();
    void markCockpitEngineByType();
    void createTerrainObjects();
    void resolvePayloadConvexes();
    // Early ticks: the camera's head shake is taken, the engines are
    // re-checked, the factors reach the aeroplane, queued objects are attached.
    void startUpSteps();
    void attachPendingObjects();
    void applyDamageable();
    void updateVulnerability();
    // Stores a factor in 0..1 and re-applies it; refuses any other value.
    int32_t setFactor(double value, double& target, const char* function, void (CPlane::*apply)());
    void checkEnginesExist();

    std::unique_ptr<Kestrin::CAeroplane> m_pAeroplane;
    std::unique_ptr<Kestrin::CPilot> m_pPilot;
    Kestrin::CDynamicBody* m_pDynamicBody = nullptr; // the aeroplane's
    Kestrin::CAtmosphere* m_pAtmosphere = nullptr;   // the engine's singleton
    std::unique_ptr<Kestrin::CEarth_Terrain> m_pTerrain[2];
    std::unique_ptr<Kestrin::CTerrainPoint> m_pTerrainPoint;
    std::unique_ptr<CCameraOperatorMotion> m_pSnowTrailShake;
    int32_t m_planeType = 0;
    int32_t m_nItems = 0;
    const std::vector<Kestrin::CSimpleObject*>* m_apItems = nullptr;
    const bool* m_abItemExists = nullptr;
    int32_t m_nEngines = 0;
    int32_t m_iCockpitEngine = 0;

    SPlaneConfig m_Config;
    SPlanePerformance m_Performance;
    TPlaneCollisionMap m_collisionMap;
    std::vector<const Collision::CConvexInstance*> m_PayloadConvexes;
    std::map<int32_t, std::string> m_PendingAttachments;

    CPhysicsBody* m_pLastCrew = nullptr;
    int32_t m_lastCrewId = -1;
    double m_explosionTime = -1;
    int32_t m_iPayloadVariant = -1;
    int32_t m_iStartMode = 2;
    bool m_bEngageable = false;
    bool m_bRemovalEnabled = true;
    bool m_bEffectsStopped = false;
    bool m_bDestroyed = false;
    bool m_bAeroplaneReady = false;
    double m_dPhysicsStep = 0.02;
    float m_fHealth = 1;
    double m_burnThreshold = -1;
    double m_dOptionsDamageable = 1, m_dMissionDamageable = 1, m_dDamageable = 1;
    double m_dOptionsVulnerable = 1, m_dMissionVulnerable = 1, m_dVulnerable = 1;
    float m_fHeadShake = 0;
    bool m_bTakeoffClearanceTip = false;
    double m_dCreationStamp = 0;
    double m_dCreationStamp2 = 0;

    static int32_t s_nPlanes;
};
} // namespace SimulationSystem
