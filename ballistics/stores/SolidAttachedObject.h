#pragma once
// A store that, once released, falls as a rigid body under the contact
// model of solid bodies: it bounces, slides and rests on terrain, water and
// objects, feels the wind, and takes an air drag whose coefficient follows
// its Mach number, acting at a centre of pressure. Plain droppable items
// use it as it is; containers, torpedoes and drop tanks build on it.
#include "ballistics/AttachedObject.h"

#include "characters/Parachute.h"

#include "collision/bodies/SolidProperty.h"

#include "objects/TypeCodes.h"

namespace SimulationSystem
{
// 1 / 340.29 m/s, the speed of sound at sea level.
constexpr float kInverseSpeedOfSound = 0.0029386354f;
// pi x 1.225 / 2: air density at sea level over a reference area pi r^2.
constexpr float kDragAreaFactor = 1.9242256f;

// The drag coefficients of a solid store by Mach number.
struct SMachDrag
{
    float mkr = 0.73f;   // "Mkr": below it the low-speed coefficient
    float mmax = 1.7f;   // "Mmax": above it the supersonic coefficient
    float cx0 = 0.194f;  // "Cx_0"
    float cxMax = 0.375f; // "Cx_max", at Mach 1
    float cx1 = 0.313f;  // "Cx_1"

    float coefficient(float mach) const;
};

// Seconds read from a configuration as ticks of 0.02 s (truncated); a
// value that is no number or not above 0 gives 0, and a delay never
// exceeds 1e9 ticks, so that tick counts plus delays stay in range.
int32_t storeTicks(float seconds);

// A store's spin damping in three steps: the factor of the first step whose
// |w|^2 threshold the spin exceeds (thresholds falling), none below the last.
struct SSpinDampingSteps
{
    float above[3];
    float factor[3];
};
float spinDamping(float spinSquared, const SSpinDampingSteps& steps);

// The spin damping of a free store: x 0.98 above |w|^2 1, 0.99 above 0.2,
// 0.999 above 0.02, none below.
float solidSpinDamping(float spinSquared);

class CSolidAttachedObject : public CAttachedObject, public CSolidProperty, public CWindForce
{
public:
    CSolidAttachedObject(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode = GOT_TRASH);
    ~CSolidAttachedObject() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSolidAttachedObject"; }

    // The wind's keys, the store's init (it fails on it or an empty
    // "object_name"), then in every case the solid property and the drag
    // keys ("Mkr", "Mmax", "Cx_0", "Cx_max", "Cx_1", "Cp").
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    void setPosition(const double position[3]) override;
    // Free: the wind and drag step, the body, then the solid step.
    void update(float dt) override;
    // Only the young-store argument.
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void fillChildRenderState(SBodyRenderRecord& record) override;
    bool onContact(SContactPoint& contact) override;
    void registerContact(const SContactPoint& contact) override;
    void setVelocity(const float velocity[4]) override;
    // Only the heading (the second angle) is used.
    void setOrientation(const float angles[4]) override;
    void getContactCoefficients(const void* part, const void* contact, float* out) const override;
    // Velocity and position; with roll the rigid pose turns to the
    // direction, without it only the attach orientation does.
    int32_t setMotionWithRoll(const double position[3], const float velocity[3], const float direction[3],
                              float roll) override;
    int32_t setMotion(const double position[3], const float velocity[3], const float direction[3]) override;
    virtual bool isLive() const { return !isInert(); }
    // The wind component's step of a free store: the drag.
    void updateWind(float dt) override { applyDrag(dt); }

    using CPhysicsBody::simulate;
    using CAttachedObject::getLandscape;
    const SMachDrag& getMachDrag() const { return m_Drag; }
    const float* getCentreOfPressure() const { return m_CentreOfPressure; }
    float getLastMach() const { return m_fLastMach; }
    float getLastDragCoefficient() const { return m_fLastCx; }

protected:
    // The wind at the store, then the Mach drag at the centre of pressure
    // and the spin damping.
    void applyDrag(float dt);
    // The store's speed through the air (world velocity minus the wind).
    Collision::Vec3f airVelocity() const;

private:
    SMachDrag m_Drag;
    float m_CentreOfPressure[3] = {0.0f, 0.0f, 0.0f};
    float m_fLastMach = 0.0f;
    float m_fLastCx = 0.0f;
};
} // namespace SimulationSystem
