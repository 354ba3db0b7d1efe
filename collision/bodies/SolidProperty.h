#pragma once
// The rigid-body core of the game objects that move as one solid piece
// under their own simple dynamics (solid bodies, debris, rope nodes, ...).
// The owning class takes it as a second base beside CPhysicsBody and
// forwards its per-tick step to it: mass properties from the owner's convex
// set and children, gravity, the contact step, one integration step, and
// sleep while the owner is frozen. Its base answers ground heights with the
// landscape's surface distortion and keeps a smoothed ground roughness.
#include "collision/ContactResponse.h"
#include "collision/RigidBody.h"

#include "objects/BodyContact.h"

#include <cstdint>
#include <vector>

class CFGREADER;

namespace MissionManagerSpace
{
class DBLandscape;
class MissionManager;
} // namespace MissionManagerSpace

namespace SimulationSystem
{
class CPhysicsBody;
class ISimulationHost;
struct SBodyState;

// Body command carrying the smoothed ground roughness under the body.
constexpr int32_t CMD_GROUND_ROUGHNESS = 20001;
// Landscape height query modes of the contact code.
constexpr int32_t HEIGHT_UNDER_POINT = 0x301;
constexpr int32_t HEIGHT_TERRAIN_CONTACT = 768;
constexpr int32_t HEIGHT_PLAIN_SURFACE = 0x400;

class CDistortedHeightProperty
{
public:
    CDistortedHeightProperty();
    virtual ~CDistortedHeightProperty() = default;

    // Samples the roughness under the owner every 32 ticks while it moves
    // (always when forced) and moves the smoothed value 5 % towards it.
    virtual void updateRoughness(bool force);
    virtual float getRoughness() const { return m_fRoughness; }
    // Ground height at (x, z) for a point on the plane through the owner's
    // centre of mass across its up axis, raised by offset; normalOut (four
    // floats) takes the surface normal when given.
    virtual float getDistortedHeight(double x, double z, float offset, float* normalOut, int32_t flags);

    int32_t getPhase() const { return m_iPhase; }
    float getRoughnessTarget() const { return m_fRoughnessTarget; }

protected:
    // The owning body and the landscape it stands on; set by the owner's init.
    CPhysicsBody* m_pOwner = nullptr;
    MissionManagerSpace::MissionManager* m_pMissionManager = nullptr;
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;

private:
    float m_fRoughness = 0.0f;
    float m_fRoughnessTarget = 0.0f;
    int32_t m_iPhase;
    int32_t m_iCogTick = -1;
    double m_WorldCog[3] = {0, 0, 0};
};

class CSolidProperty : public CDistortedHeightProperty
{
public:
    CSolidProperty();
    ~CSolidProperty() override = default;

    // Returns the mass-dirty flag and clears it.
    virtual bool takeMassDirtyFlag();
    // Owner hook: appends the tick's own contact records; empty here.
    virtual void collectContacts(float dt, std::vector<SContactPoint>& contacts);
    // Collects the contacts of a body near the ground and adds their
    // weighted forces.
    virtual void contactStep(float dt);
    // Fills the record's force when it is zero; true for a hard contact.
    virtual bool resolveContact(SContactPoint& contact);
    // Adds the record's force weighted by the force sum, and its torque.
    virtual void contactForce(const SContactPoint& contact, float forceSum);
    // Hands a hard contact to the owner's damage part.
    virtual void applyDamage(const SContactPoint& contact);
    // Finds the owner and the landscape and reads the configuration.
    virtual bool init(CFGREADER* config);
    virtual bool uninit() { return true; }

    // The per-tick step the owner calls from its update.
    void simulate(float dt);
    void integrate(float dt);
    // Mass, centre of mass and inertia from the owner's convex set and its
    // massive children.
    void updateMassProperties();
    // A force for this tick (not an impulse); at point (world) it adds its torque.
    void addImpulse(const float force[3], const double* point);
    // Rows 0..2 the orientation, row 3 the body origin.
    void getWorldMatrix(double out[16]) const;
    void setMatrix(const double matrix[16]);
    void setPosition(const double position[3]);
    void setVelocity(const float velocity[3]);
    // The rotation becomes a turn of heading (rad) about the vertical.
    void setHeading(float heading);
    // The mass the configuration gave ("mass"); the mass properties follow
    // at their next update (the state's mass at once).
    void setConfiguredMass(float mass);
    // The owner's render state from the rigid state: position, velocity,
    // the spin negated, centre of mass, inertia moments, mass, orientation.
    void fillRenderState(SBodyState& state) const;
    // The collision pass's two calls as a movable owner answers them: the
    // contact resolved (resolveContact) and its force added to the sum that
    // the contacts registered after it are weighed by; then each registered
    // contact's force, weighed by that sum.
    bool resolvePassContact(SContactPoint& contact);
    void registerPassContact(const SContactPoint& contact);
    float getContactForceSum() const { return m_fContactForceSum; }
    void setTorqueLimit(float limit) { m_fTorqueLimit = limit; }
    // Radians per second, 0 for none.
    void setSpinLimit(float limit) { m_fSpinLimit = limit; }
    MissionManagerSpace::DBLandscape* getLandscape() const { return m_pLandscape; }

    Collision::SRigidState& getState() { return m_State; }
    const Collision::SRigidState& getState() const { return m_State; }
    const std::vector<SContactPoint>& getContacts() const { return m_Contacts; }
    float getFriction() const { return m_fFriction; }
    float getRebound() const { return m_fRebound; }
    float getMaxDepth() const { return m_fMaxDepth; }
    float getGravityFactor() const { return m_fGravityFactor; }
    float getTorqueLimit() const { return m_fTorqueLimit; }
    float getSpinLimit() const { return m_fSpinLimit; }
    float getStabSpin() const { return m_fStabSpin; }
    float getConfiguredMass() const { return m_fConfiguredMass; }
    float getInertiaFactor() const { return m_fInertiaFactor; }
    bool isFreezeEnabled() const { return m_bEnableFreeze; }
    bool hasDynamicCog() const { return m_bDynamicCog; }

    // The penalty spring and the impulse of a record from this body's side.
    Collision::Vec3f computePenaltyForce(const SContactPoint& contact, bool withFriction) const;
    Collision::Vec3f computeImpulse(const SContactPoint& contact, bool withFriction) const;

private:
    Collision::SContactTerms contactTerms(const SContactPoint& contact) const;
    // Inverse effective mass of the other body of a record along u.
    float otherInverseMass(const SContactPoint& contact, const Collision::Vec3f& u) const;

    std::vector<SContactPoint> m_Contacts;
    // Force sum of the contacts resolved since the last registration pass.
    float m_fContactForceSum = 0.0f;
    bool m_bRegistering = false;
    bool m_bEnableFreeze = true;
    bool m_bMassDirty = true;
    bool m_bDynamicCog = false;
    bool m_bLimitI = true;
    Collision::SRigidState m_State;
    float m_fInertiaFactor = 1.0f;
    float m_fMaxDepth = 0.2f;
    float m_fGravityFactor = 1.0f;
    float m_fStabSpin = 0.0f;
    float m_fTorqueLimit = 200.0f;
    float m_fSpinLimit = 0.0f;
    float m_fConfiguredMass = 50000.0f;
    float m_fFriction = 0.2f;
    float m_fRebound = 0.1f;
};

// Ground height at (x, z) with the landscape's distortion scaled by factor
// (0 or less: none), for callers without a body.
float getDistortedGroundHeight(MissionManagerSpace::DBLandscape* landscape, float factor, double x, double z,
                               float* normalOut, int32_t flags);
} // namespace SimulationSystem
