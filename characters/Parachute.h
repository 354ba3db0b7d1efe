#pragma once
// A parachute in three parts: the hook a body carries (the canopy's
// parameters, the descent state its own step keeps and the point where the
// slings attach), the wind a drifting body feels (the atmosphere's wind,
// fading out near the ground, and a slowly wandering gust), and the
// visible canopy, a game object of its own that follows the body it is
// hooked to, collapses when its load has landed, takes damage and
// replicates its state.
#include "objects/Damage.h"
#include "objects/PhysicsBody.h"

#include <memory>
#include <string>

class CFGREADER;
class CNetPacket;

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CCharacterAnimator;

// The canopy's parameters, read from a body's "parachute" block.
struct SParachuteParams
{
    std::string visibleParachute; // configuration of the canopy object; empty: none
    float maxRad = 2.9f;          // m, full canopy radius
    float minRad = 0.5f;          // m, at the start of the opening and when damaged
    float maxSlings = 6.0f;       // m, full sling length
    float slingsDuration = 1.0f;  // s to pay the slings out
    float pDuration = 0.3f;       // s to inflate once the slings are at 90 %
    float maxOpeningTension = 10.0f; // kgf, the sling force cap while they pay out
    float slingsAttach[3] = {0.0f, 0.5f, 0.0f}; // body frame, m
};

class CParachuteHook
{
public:
    virtual ~CParachuteHook() = default;
    // The "parachute" block of the configuration, when there is one.
    void loadHookConfig(const CFGREADER* config);
    // The world point where the slings attach; the base answers the origin.
    virtual void getHookPoint(double out[3]) const;

    SParachuteParams& getParachuteParams() { return m_Params; }
    const SParachuteParams& getParachuteParams() const { return m_Params; }

    // The descent state, kept by the owner's own step.
    double m_adCanopyPoint[3] = {0.0, 0.0, 0.0};
    float m_afCanopyVelocity[3] = {0.0f, 0.0f, 0.0f};
    float m_fSlingLength = 0.0f;
    float m_fCanopyRadius = 0.0f;
    float m_fCanopyMass = 0.0f; // the owner's to use

private:
    SParachuteParams m_Params;
};

class CWindForce
{
public:
    virtual ~CWindForce() = default;
    // The owner's mission landscape, then "CalcWind" (false) and
    // "RNDWindFactor" (0) of the configuration.
    void loadWindConfig(const CFGREADER* config);
    void setWindOwner(CPhysicsBody* owner) { m_pWindOwner = owner; }
    // The wind at the owner this step (m/s, world): the random gust plus the
    // atmosphere's wind, in full from 20 m above the ground, fading to
    // nothing at 5 m.
    // (Named apart from the bodies' own update, which its owners also have.)
    virtual void updateWind(float dt);
    const double* getWind() const { return m_adWind; }
    float getRandomWindFactor() const { return m_fRandomWindFactor; }
    void setRandomWindFactor(float factor) { m_fRandomWindFactor = factor; }
    bool isCalcWind() const { return m_bCalcWind; }
    float getGroundHeight() const { return m_fGroundHeight; }
    const double* getGustDirection() const { return m_adGustDirection; }
    // The share of the atmosphere's wind at a height above the ground.
    static double atmosphereShare(double height);

private:
    CPhysicsBody* m_pWindOwner = nullptr; // not owned
    bool m_bPlainWind = true;
    bool m_bCalcWind = true;
    float m_fRandomWindFactor = 0.01f;
    float m_fLastGustTime = 0.0f;
    float m_fClock = 0.0f;
    double m_adGustDirection[3] = {0.0, 0.0, 0.0};
    double m_adSmoothedGust[3] = {0.0, 0.0, 0.0};
    double m_adWind[3] = {0.0, 0.0, 0.0};
    const MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    float m_fGroundHeight = 0.0f;
};

// Packet slot and wire size of the canopy's state.
constexpr int32_t PARACHUTE_SLOT_STATE = 4;
constexpr uint8_t PARACHUTE_STATE_PACKET_TYPE = 3;
constexpr size_t PARACHUTE_STATE_PACKET_SIZE = 35;

class CParachute : public CPhysicsBody, public CDamage, public IDamageHolder
{
public:
    enum EState : int32_t
    {
        STATE_CREATED = 0,
        STATE_OPEN = 1,
        STATE_COLLAPSING = 2,
        STATE_DAMAGED = 3,
        STATE_DAMAGED_COLLAPSING = 4,
    };

    CParachute(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CParachute() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CParachute"; }

    // The body's and the damage part's init, the "animator" file,
    // "StringsLength" (8.4, at least 1), "Radius" (3.4), "MaxCloseTime" (5,
    // at least 0.1) and "OrientationAxe" (0, held to 0..2).
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    using CDamage::init;
    using CPhysicsBody::simulate;
    // Both parts: the damage part's, the animator, then the body's.
    bool uninit() override;
    void registerPackets() override;
    // The canopy's place; its anchor 1 m above.
    void setPosition(const double position[3]) override;
    const double* getPosition() const override { return m_adPosition; }
    // The authoritative step: health, the state packet on the first step
    // and when the damage changes, the state step; removed once the hooked
    // body is gone.
    void update(float timeStep) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    // While open a contact destroys a vulnerable canopy.
    bool onContact(SContactPoint& contact) override;

    CDamage* getDamage() override { return this; }
    float getLocalHealth() override { return m_fLife; }
    // While open: the hit feedback, and 1/8 of the life when vulnerable.
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;

    // The body under the canopy; the canopy takes over its vulnerability.
    void setHookedBody(int32_t objectId);
    int32_t getHookedBodyId() const { return m_iHookedBody; }
    void playAnimation(const char* name);
    // One state step (the replicas' whole step).
    void stepState(float dt);
    bool onPacket(CNetPacket* packet);
    // The 35 bytes of the state packet (country, owner, damaged flag, hooked
    // body, position).
    void writeStatePacket(uint8_t out[PARACHUTE_STATE_PACKET_SIZE]) const;

    int32_t getState() const { return m_iState; }
    bool isOpen() const { return m_iState == STATE_OPEN; }
    bool isDamaged() const { return m_bDamaged; }
    bool isSettled() const { return m_bSettled; }
    bool isCloseAnimationStarted() const { return m_bCloseStarted; }
    float getLife() const { return m_fLife; }
    void setLife(float life) { m_fLife = life; }
    float getStringsLength() const { return m_fStringsLength; }
    float getCanopyRadius() const { return m_fRadius; }
    float getMaxCloseTime() const { return m_fMaxCloseTime; }
    int32_t getOrientationAxe() const { return m_iOrientationAxe; }
    int32_t getSurfaceKind() const { return m_iSurfaceKind; }
    float getCloseAngle() const { return m_fCloseAngle; }
    float getTurnedAngle() const { return m_fTurnedAngle; }
    const double* getAnchor() const { return m_adAnchor; }
    const float* getCanopyVelocity() const { return m_afVelocity; }
    const float* getOrientation() const { return m_afOrientation; } // 4x4, rows
    CCharacterAnimator* getAnimator() const { return m_pAnimator.get(); }
    // The remaining turn below which "close" starts: 1.15 atan(Radius / StringsLength).
    float closeAnimationAngle() const;

private:
    CPhysicsBody* hookedBody() const;
    void followHook(CPhysicsBody& body, float dt);
    void collapse(float dt);
    void sendState();

    int32_t m_iHookedBody = -1;
    std::unique_ptr<CCharacterAnimator> m_pAnimator;
    float m_fLastDt = 0.0f;
    float m_fCloseAngle = 0.0f;
    float m_fTurnedAngle = 0.0f;
    float m_fMaxCloseTime = 5.0f;
    float m_fTurnRate = 0.0f;
    float m_fStringsLength = 8.4f;
    float m_fRadius = 3.4f;
    float m_fLife = 1.0f;
    int32_t m_iOrientationAxe = 0;
    int32_t m_iSurfaceKind = 1;
    bool m_bCloseStarted = false;
    bool m_bSettled = false;
    bool m_bDamaged = false;
    int32_t m_iState = STATE_CREATED;
    int32_t m_iSteps = 0;
    float m_afOrientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_adPosition[3] = {0.0, 0.0, 0.0};
    double m_adAnchor[3] = {0.0, 0.0, 0.0};
    float m_afVelocity[3] = {0.0f, 0.0f, 0.0f};
};
} // namespace SimulationSystem
