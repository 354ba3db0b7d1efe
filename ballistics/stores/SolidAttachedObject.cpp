// The solid store: the rigid-body step after release, the Mach drag and the
// render state from the rigid state.
#include "ballistics/stores/SolidAttachedObject.h"

#include "objects/MathHelpers.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace SimulationSystem
{
using Collision::Vec3f;

// Gives a released store its motion: update() applies wind, Mach-dependent drag and spin damping,
// runs the body's update and then the solid step. While the store has a parent, only the body's
// update runs. The drag goes through the virtual updateWind(), so a derived store can replace or
// extend it. The rigid state held by the solid property is the shared data: drag reads its
// velocity and changes its spin, and the render state is filled from it. The tick conversion and
// stepped damping are free functions that other stores can use too.
float SMachDrag::coefficient(float mach) const
{
    if (mach > 1.0f)
    {
        // Tested before the interpolation, so with mmax at 1 or below every supersonic speed
        // returns here and the division never meets a zero span.
        if (mach > mmax)
            return cx1;
        // Linear from cxMax at Mach 1 to cx1 at mmax: with the defaults, Mach 1.35 is halfway and
        // gives 0.344.
        return cxMax + (cx1 - cxMax) * (mach - 1.0f) / (mmax - 1.0f);
    }
    if (mach < mkr)
        return cx0;
    // The same on the subsonic side, from cx0 at mkr up to cxMax: Mach 0.865 gives about 0.2845
    // with the defaults.
    return cxMax + (cx0 - cxMax) * (1.0f - mach) / (1.0f - mkr);
}

int32_t storeTicks(float seconds)
{
    const float ticks = seconds * 50.0f;
    // The product is checked, not the input, so seconds that overflow on scaling also give 0. The
    // cap comes before the cast because converting a float outside the integer's range is
    // undefined. 0.05 s gives 2 ticks.
    return std::isfinite(ticks) && ticks > 0.0f ? static_cast<int32_t>(std::min(ticks, 1e9f)) : 0;
}

float spinDamping(float spinSquared, const SSpinDampingSteps& steps)
{
    // The first match wins, so the thresholds must fall; in rising order the lowest would hide the
    // others. The comparison is strict: with the solid store's steps, exactly 1.0 gets 0.99, not
    // 0.98.
    for (size_t i = 0; i < std::size(steps.above); ++i)
        if (spinSquared > steps.above[i])
            return steps.factor[i];
    return 1.0f;
}

float solidSpinDamping(float spinSquared)
{
    constexpr SSpinDampingSteps kSolidSpinDamping{{1.0f, 0.2f, 0.02f}, {0.98f, 0.99f, 0.999f}};
    return spinDamping(spinSquared, kSolidSpinDamping);
}

CSolidAttachedObject::CSolidAttachedObject(int32_t gid, uint32_t networkType, ISimulationHost* owner,
                                           int32_t typeCode)
    : CAttachedObject(gid, networkType, owner, typeCode)
{
}

CSolidAttachedObject::~CSolidAttachedObject() = default;

bool CSolidAttachedObject::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    setWindOwner(this);
    loadWindConfig(reader);
    const bool result = CAttachedObject::init(reader, attributes);
    // Runs even when the attached object's init failed; its own outcome does not enter the result.
    CSolidProperty::init(reader);
    if (!reader)
        return result;
    m_Drag.mkr = reader->GetVarFloat("Mkr", m_Drag.mkr);
    m_Drag.mmax = reader->GetVarFloat("Mmax", m_Drag.mmax);
    m_Drag.cx0 = reader->GetVarFloat("Cx_0", m_Drag.cx0);
    m_Drag.cxMax = reader->GetVarFloat("Cx_max", m_Drag.cxMax);
    m_Drag.cx1 = reader->GetVarFloat("Cx_1", m_Drag.cx1);
    // Without this key the centre of pressure stays at the store's origin, where the drag then
    // acts.
    if (const CFGVARIABLE* cp = reader->GetVar("Cp", 3))
        for (int i = 0; i < 3; ++i)
            m_CentreOfPressure[i] = cp->apVal[i]->F;
    return result;
}

bool CSolidAttachedObject::uninit()
{
    CSolidProperty::uninit();
    return CPhysicsBody::uninit();
}

void CSolidAttachedObject::setPosition(const double position[3]) { CSolidProperty::setPosition(position); }

void CSolidAttachedObject::update(float dt)
{
    // Drag comes before the solid step, so its impulse is already applied when the body is
    // stepped. The parent is asked for again after the body's update, so a change made during that
    // update decides whether the solid step runs.
    if (!getParent())
        updateWind(dt);
    CPhysicsBody::update(dt);
    if (!getParent())
        CSolidProperty::simulate(dt);
}

Vec3f CSolidAttachedObject::airVelocity() const
{
    const double* wind = getWind();
    const Vec3f& v = getState().velocity;
    return Vec3f(v[0] - static_cast<float>(wind[0]), v[1] - static_cast<float>(wind[1]),
                 v[2] - static_cast<float>(wind[2]));
}

void CSolidAttachedObject::applyDrag(float dt)
{
    // The qualified call is essential: a plain updateWind() would dispatch to the override that
    // calls applyDrag() and recurse without end. It must also precede airVelocity(), which reads
    // the wind.
    CWindForce::updateWind(dt);
    const Vec3f u = airVelocity();
    const float s = u.length();
    m_fLastMach = s * kInverseSpeedOfSound;
    m_fLastCx = m_Drag.coefficient(m_fLastMach);
    // Guards the divisions by s when the store moves exactly with the wind.
    if (s > 0.0f)
    {
        const float r = getRadius(false);
        // Grows with the square of the airspeed: radius 0.5 m at 100 m/s is about Mach 0.29, so Cx
        // is 0.194 and the magnitude about 933. Dividing by s below turns u into a direction, and
        // the minus sign opposes the motion.
        const float magnitude = r * r * kDragAreaFactor * m_fLastCx * s * s;
        const float force[3] = {-magnitude * u[0] / s, -magnitude * u[1] / s, -magnitude * u[2] / s};
        double w[16];
        getWorldMatrix(w);
        const float* c = m_CentreOfPressure;
        double at[3];
        // Takes the centre of pressure from store axes to the world; off the origin, the drag also
        // turns the store.
        for (int j = 0; j < 3; ++j)
            at[j] = c[0] * w[j] + c[1] * w[4 + j] + c[2] * w[8 + j] + w[12 + j];
        addImpulse(force, at);
    }
    Vec3f& spin = getState().spin;
    // Applied once per call regardless of dt, and outside the airspeed test, so a store at rest in
    // the air still loses spin.
    spin = spin * solidSpinDamping(spin.lengthSquared());
}

void CSolidAttachedObject::collectArgValues(TAnimationVals& list) { addYoungStoreArg(list); }

void CSolidAttachedObject::fillRootRenderState(SBodyRenderRecord& record) { fillRenderState(record.m_State); }

void CSolidAttachedObject::fillChildRenderState(SBodyRenderRecord& record)
{
    CAttachedObject::fillChildRenderState(record);
    record.m_State.m_fMass = getState().mass;
}

bool CSolidAttachedObject::onContact(SContactPoint& contact) { return resolvePassContact(contact); }

void CSolidAttachedObject::registerContact(const SContactPoint& contact)
{
    CPhysicsBody::registerContact(contact);
    registerPassContact(contact);
}

void CSolidAttachedObject::setVelocity(const float velocity[4]) { CSolidProperty::setVelocity(velocity); }

void CSolidAttachedObject::setOrientation(const float angles[4]) { setHeading(angles[1]); }

void CSolidAttachedObject::getContactCoefficients(const void*, const void*, float* out) const
{
    if (!out)
        return;
    // The same pair is given for every part and contact, since neither pointer is looked at.
    out[0] = getRebound();
    out[1] = getFriction();
}

int32_t CSolidAttachedObject::setMotion(const double position[3], const float velocity[3], const float direction[3])
{
    // setVelocity() takes four components, so the fourth is set to zero rather than passing the
    // caller's array of three.
    const float v[4] = {velocity[0], velocity[1], velocity[2], 0.0f};
    setVelocity(v);
    setPosition(position);
    setAttachDirection(direction, 0.0f);
    return 0;
}

int32_t CSolidAttachedObject::setMotionWithRoll(const double position[3], const float velocity[3],
                                                const float direction[3], float roll)
{
    const float v[4] = {velocity[0], velocity[1], velocity[2], 0.0f};
    setVelocity(v);
    setPosition(position);
    float q[4];
    orientationFromDirection(direction, roll, q);
    float r[9];
    quaternionToRotation3f(q, r);
    // Starts at zero so that the last column stays 0, 0, 0, 1 once m[15] is set. The position goes
    // into the fourth row as well, because the matrix passed on carries the whole pose and not
    // just the rotation.
    double m[16] = {};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[row * 4 + col] = r[row * 3 + col];
    m[12] = position[0];
    m[13] = position[1];
    m[14] = position[2];
    m[15] = 1.0;
    setMatrix(m);
    return 0;
}
} // namespace SimulationSystem
