// The aircraft's air data and attitude: airspeeds, wind, angle of attack
// and air path, the conversions between its own axes and world axes, its
// attitude and rates, and the render state of its body. An own aircraft
// reads its physics aeroplane; a network copy derives the same values from
// its replicated body state and the atmosphere.
#include "aircraft/Plane.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/SpeedUnits.h"

#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Radians to degrees: the attitude angles use the reciprocal of pi as a
// 32-bit float, the rates the single-precision radian in degrees, the angle
// between two vectors its own factor.
constexpr float kInvPi = 0.31830987732601135f;
constexpr float kAngleToDegrees = 57.295784f;
// The highest altitude calcTAS accepts. Above it the conversion reports an assertion and answers 0
// instead of extrapolating.
constexpr double kTropopause = 11000.0;

void toFloats(const Kestrin::Vec3& v, float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(v[k]);
}

// An own aircraft's vector as its aeroplane reads it: zeros, reported,
// without an aeroplane.
void fromAeroplane(const CPlane& plane, Kestrin::Vec3 (Kestrin::CAeroplane::*reading)() const, const char* function,
                   float out[3])
{
    // The zeros go in before the null check, so a caller that ignores the report still reads a
    // defined vector.
    std::fill(out, out + 3, 0.0f);
    const Kestrin::CAeroplane* aeroplane = plane.getAeroplane();
    if (!aeroplane)
    {
        // The argument getModelName(true) is evaluated before this call and reports the missing
        // aeroplane too, so one failed reading leaves two messages, the one about the name first.
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kAeroplaneNullModel, plane.getModelName(true).c_str());
        return;
    }
    toFloats((aeroplane->*reading)(), out);
}

float length(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// A zero vector stays zero, because the division is skipped at length 0. The angle methods below
// rely on this: in still air they get zeros to work with, not NaN.
void normalise(float v[3])
{
    const float l = length(v);
    if (l > 0)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

// The angle (degrees) between two unit vectors.
float angleBetween(const float a[3], const float b[3])
{
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // returns NaN; the two early returns cover those cases. A zero vector gives dot 0 and so 90
    // degrees, which the callers cancel by multiplying with a sign of 0.
    const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    if (dot > 1)
        return 0;
    if (dot < -1)
        return 180;
    return std::acos(dot) * kAngleToDegrees;
}

// Zero has sign 0, not 1, so a product with it vanishes when the direction is undefined.
float signOf(float value)
{
    return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
}
} // namespace

// Answers the name with or without an aeroplane; the flag just adds a report. The error paths of
// this file pass true, so the missing aeroplane is logged with the configured plane class beside
// their own message.
std::string CPlane::getModelName(bool report) const
{
    if (!m_pAeroplane && report)
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kGetModelName,
                                 PlaneText::kAirplaneNull, m_Config.planeClass.c_str());
    return getModelName();
}

// ---- conversions ------------------------------------------------------------

void CPlane::calcVector3D_ocsByVector3D_wcs(const double wcs[3], double ocs[3]) const
{
    // An own aircraft with a dynamic body lets the body do the turning. Network copies, and
    // aircraft without a body, use the world transform instead.
    if (!isNetReplica() && m_pDynamicBody)
    {
        const Kestrin::Vec3 v = m_pDynamicBody->toBody(Kestrin::Vec3(wcs[0], wcs[1], wcs[2]));
        for (int k = 0; k < 3; ++k)
            ocs[k] = v[k];
        return;
    }
    // The transform's first three rows are the aircraft's axes in world axes.
    const double* m = getWorldTransform();
    // The result is built in a local array and copied at the end, so the caller may pass the same
    // array as input and output. Each component is the dot product with one axis row: with a first
    // row of (0, 0, 1), the world vector (0, 0, 50) becomes 50 along the own x axis.
    double out[3];
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = wcs[0] * m[axis * 4] + wcs[1] * m[axis * 4 + 1] + wcs[2] * m[axis * 4 + 2];
    std::copy(out, out + 3, ocs);
}

// The inverse of the conversion above: the own components weight the three axis rows, which are
// summed. That undoes the dot products as long as the rows are perpendicular unit vectors, so a
// scaled transform would not survive a round trip.
void CPlane::calcVector3D_wcsByVector3D_ocs(const double ocs[3], double wcs[3]) const
{
    if (!isNetReplica() && m_pDynamicBody)
    {
        const Kestrin::Vec3 v = m_pDynamicBody->toWorld(Kestrin::Vec3(ocs[0], ocs[1], ocs[2]));
        for (int k = 0; k < 3; ++k)
            wcs[k] = v[k];
        return;
    }
    const double* m = getWorldTransform();
    double out[3];
    for (int c = 0; c < 3; ++c)
        out[c] = ocs[0] * m[c] + ocs[1] * m[4 + c] + ocs[2] * m[8 + c];
    std::copy(out, out + 3, wcs);
}

void CPlane::calcPosition_wcsByPosition_ocs(const double ocs[3], double wcs[3]) const
{
    double offset[3];
    calcVector3D_wcsByVector3D_ocs(ocs, offset);
    // The origin is chosen by the same test as the rotation inside calcVector3D_wcsByVector3D_ocs.
    // Keep the two alike, or a point would be turned by one state and shifted by another.
    const double* origin = !isNetReplica() && m_pDynamicBody ? m_pDynamicBody->getPosition() : getPosition();
    for (int k = 0; k < 3; ++k)
        wcs[k] = origin[k] + offset[k];
}

double CPlane::calcTAS(double altitude, double eas) const
{
    // Written as a negated range test so that a NaN altitude fails it as well. A missing
    // atmosphere takes the same path, and the caller gets 0 with a report.
    if (!(altitude >= Kestrin::g_DeadSeaLevel && altitude <= kTropopause) || !m_pAtmosphere)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kCalcTASByEAS, "%s",
                                 PlaneText::kAssert);
        return 0;
    }
    float temperature = 0, pressure = 0, density = 0, sound = 0;
    m_pAtmosphere->getAirState(altitude, temperature, pressure, density, sound);
    // Both speeds stand for the same dynamic pressure, so they differ by the square root of the
    // density ratio. At a quarter of the reference density the factor is 2, and an equivalent
    // airspeed of 100 gives a true airspeed of 200.
    return std::sqrt(Kestrin::g_AirDensity / density) * eas;
}

// ---- air data -----------------------------------------------------------------

namespace
{
// The length of a copy's vector query, or the own aeroplane's instrument
// reading (0, reported, without aeroplane or instruments).
template <class Vector, class Reading>
float airData(const CPlane& plane, Vector vector, Reading reading, const char* function)
{
    // A copy goes through the member query passed in, which derives its vector without an
    // aeroplane; the instruments are read for own aircraft alone. Both arguments must therefore
    // describe the same quantity.
    if (plane.isNetReplica())
    {
        float v[3];
        (plane.*vector)(v);
        return length(v);
    }
    const Kestrin::CAeroplane* aeroplane = plane.getAeroplane();
    const Kestrin::SInstruments* instruments = aeroplane ? aeroplane->getPointerToInstruments() : nullptr;
    if (!instruments)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kAeroplaneOrInstrumentNull, plane.getModelName(true).c_str());
        return 0;
    }
    return reading(*instruments);
}
} // namespace

float CPlane::getTAS() const
{
    return airData(*this, &CPlane::getTrueAirSpeed_wcs,
                   [](const Kestrin::SInstruments& r) { return r.m_fTAS * kKmhToMsF; }, PlaneFunction::kGetTAS);
}

float CPlane::getEAS() const
{
    return airData(*this, &CPlane::getEquivalentAirSpeed_wcs,
                   [](const Kestrin::SInstruments& r) { return r.m_fEAS * kKmhToMsF; }, PlaneFunction::kGetEAS);
}

float CPlane::getWind() const
{
    // The wind reading is passed on as it stands, whereas the two airspeeds above are converted
    // with kKmhToMsF.
    return airData(*this, &CPlane::getWindSpeed_wcs,
                   [](const Kestrin::SInstruments& r) { return static_cast<float>(r.wind); }, PlaneFunction::kGetWind);
}

void CPlane::getWindSpeed_wcs(float out[3]) const
{
    // Cleared first, so a copy without an atmosphere reports and returns zero wind. Its true
    // airspeed then equals its velocity, and the methods built on this one keep working.
    std::fill(out, out + 3, 0.0f);
    if (isNetReplica())
    {
        if (!m_pAtmosphere)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kGetWindSpeedWcs,
                                     PlaneText::kAtmosphereNull, getModelName(true).c_str());
            return;
        }
        // The wind the aeroplanes fly in: the atmosphere's at the body.
        m_pAtmosphere->getWind(getPosition(), 10.0f, out);
        return;
    }
    fromAeroplane(*this, &Kestrin::CAeroplane::getWindSpeed_wcs, PlaneFunction::kGetWindSpeedWcs, out);
}

// Widens to double for the shared conversion and narrows the result again. The copies' branches of
// the own-axes queries use it to turn their world vectors.
void CPlane::toOwnAxes(const float wcs[3], float out[3]) const
{
    const double world[3] = {wcs[0], wcs[1], wcs[2]};
    double own[3];
    calcVector3D_ocsByVector3D_wcs(world, own);
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(own[k]);
}

void CPlane::getWindSpeed_ocs(float out[3]) const
{
    if (isNetReplica())
    {
        float w[3];
        getWindSpeed_wcs(w);
        toOwnAxes(w, out);
        return;
    }
    fromAeroplane(*this, &Kestrin::CAeroplane::getWindSpeed_ocs, PlaneFunction::kGetWindSpeedOcs, out);
}

void CPlane::getTrueAirSpeed_wcs(float out[3]) const
{
    if (isNetReplica())
    {
        float wind[3];
        getWindSpeed_wcs(wind);
        const float* velocity = getVelocity();
        // Airspeed is the motion relative to the moving air. Flying at 100 along x with a wind of
        // 20 the same way gives 80, and with the wind reversed 120.
        for (int k = 0; k < 3; ++k)
            out[k] = velocity[k] - wind[k];
        return;
    }
    fromAeroplane(*this, &Kestrin::CAeroplane::getVectorTAS_wcs, PlaneFunction::kGetTrueAirSpeedWcs, out);
}

void CPlane::getTrueAirSpeed_ocs(float out[3]) const
{
    if (isNetReplica())
    {
        float v[3];
        getTrueAirSpeed_wcs(v);
        toOwnAxes(v, out);
        return;
    }
    fromAeroplane(*this, &Kestrin::CAeroplane::getVectorTAS_ocs, PlaneFunction::kGetTrueAirSpeedOcs, out);
}

void CPlane::getEquivalentAirSpeed_wcs(float out[3]) const
{
    if (!isNetReplica())
    {
        std::fill(out, out + 3, 0.0f);
        if (!m_pAeroplane)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__,
                                     PlaneFunction::kGetEquivalentAirSpeedWcs, PlaneText::kAeroplaneNullModel,
                                     getModelName(true).c_str());
            return;
        }
        // The true airspeed scaled by the square root of the density ratio.
        const float tas = getTAS();
        // Speed and vector come from two sources: the instruments supply the ratio of equivalent
        // to true airspeed, the aeroplane the direction and length that the ratio scales.
        const float eas = m_pAeroplane->getPointerToInstruments()->m_fEAS * kKmhToMsF;
        toFloats(m_pAeroplane->getVectorTAS_wcs(), out);
        // At rest the ratio would divide by zero, so the vector is then left as the aeroplane gave
        // it.
        if (tas > 0)
            for (int k = 0; k < 3; ++k)
                out[k] *= eas / tas;
        return;
    }
    getTrueAirSpeed_wcs(out);
    // Without an atmosphere the density is unknown. The output then holds the true airspeed
    // unscaled, not zeros.
    if (!m_pAtmosphere)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__,
                                 PlaneFunction::kGetEquivalentAirSpeedWcs, PlaneText::kAtmosphereNull,
                                 getModelName(true).c_str());
        return;
    }
    float temperature = Kestrin::g_AirTemperature, pressure = Kestrin::g_AirPressure,
          density = Kestrin::g_AirDensity, sound = Kestrin::g_AirSoundSpeed;
    m_pAtmosphere->getAirState(getPosition()[1], temperature, pressure, density, sound);
    // The reciprocal of the factor in calcTAS: a quarter of the reference density halves the
    // vector. Altitude is the second world coordinate, as height runs along y.
    const float factor = std::sqrt(density / Kestrin::g_AirDensity);
    for (int k = 0; k < 3; ++k)
        out[k] *= factor;
}

float CPlane::getAngleOfAttack() const
{
    float air[3];
    getTrueAirSpeed_wcs(air);
    const double* m = getWorldTransform();
    float x[3] = {static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2])};
    float z[3] = {static_cast<float>(m[8]), static_cast<float>(m[9]), static_cast<float>(m[10])};
    // All three vectors are normalised before angleBetween, which expects unit length. Without
    // airspeed the air vector stays zero, the cross product is zero too, and the method returns 0.
    normalise(air);
    normalise(x);
    normalise(z);
    const float angle = angleBetween(air, x);
    const float cross[3] = {air[1] * x[2] - air[2] * x[1], air[2] * x[0] - air[0] * x[2],
                            air[0] * x[1] - air[1] * x[0]};
    // The angle itself has no sign, so the cross product of air and nose, measured along the own z
    // axis, supplies one. For a level aircraft sinking along (0.985, -0.174, 0), x is (1, 0, 0)
    // and z is (0, 0, 1); the product is +0.174, so the result is about +10 degrees: nose above
    // the path is positive.
    return angle * signOf(cross[0] * z[0] + cross[1] * z[1] + cross[2] * z[2]);
}

float CPlane::getAirPathAngle() const
{
    float velocity[3], wind[3];
    getVelocity_ocs(velocity);
    getWindSpeed_ocs(wind);
    // Wind minus velocity is the air streaming past the aircraft, so in straight flight it points
    // along -x, the reference below. The vertical part is dropped, which keeps the angle in the
    // aircraft's own x-z plane. Velocity (100, 0, -100) in still air gives (-100, 0, 100) and an
    // angle of +45.
    float h[3] = {wind[0] - velocity[0], 0, wind[2] - velocity[2]};
    normalise(h);
    const float back[3] = {-1, 0, 0};
    return angleBetween(h, back) * signOf(h[2]);
}

// Folds the air path angle into -90 to 90 by mirroring about the sideways direction: 120 becomes
// 60 and -120 becomes -60, while 45 passes unchanged.
float CPlane::getFoldedHeading() const
{
    const float a = getAirPathAngle();
    if (a > 90)
        return 180 - a;
    if (a < -90)
        return -180 - a;
    return a;
}

// ---- attitude and rates -------------------------------------------------------

namespace
{
void yawPitchRoll(const double* m, double& yaw, double& pitch, double& roll)
{
    // The transform is stored with four numbers to a row; the fourth of each is skipped to pack
    // the 3 by 3 rotation the library call takes.
    const double rows[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    Kestrin::COrientationMethods::calcYawPitchRollByMatrixRotation(rows, yaw, pitch, roll);
}
} // namespace

float CPlane::getYaw() const
{
    double yaw, pitch, roll;
    yawPitchRoll(getWorldTransform(), yaw, pitch, roll);
    return static_cast<float>(yaw * 180 * kInvPi);
}

float CPlane::getPitch() const
{
    double yaw, pitch, roll;
    yawPitchRoll(getWorldTransform(), yaw, pitch, roll);
    return static_cast<float>(pitch * 180 * kInvPi);
}

float CPlane::getRoll() const
{
    double yaw, pitch, roll;
    yawPitchRoll(getWorldTransform(), yaw, pitch, roll);
    return static_cast<float>(roll * 180 * kInvPi);
}

namespace
{
// The body's angular velocity in its own axes.
void ownRates(const CPlane& plane, double out[3])
{
    // Uses the world transform for own aircraft and copies alike. The result holds the rates about
    // x, y and z, which the getters below read as roll, yaw and pitch in that order.
    const float* w = plane.getAngularVelocity();
    const double* m = plane.getWorldTransform();
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = w[0] * m[axis * 4] + w[1] * m[axis * 4 + 1] + w[2] * m[axis * 4 + 2];
}
} // namespace

float CPlane::getRollRate() const
{
    double rates[3];
    ownRates(*this, rates);
    return static_cast<float>(rates[0]) * Math::kDegreesPerRadianF;
}

float CPlane::getYawRate() const
{
    double rates[3];
    ownRates(*this, rates);
    return static_cast<float>(rates[1]) * Math::kDegreesPerRadianF;
}

float CPlane::getPitchRate() const
{
    double rates[3];
    ownRates(*this, rates);
    return static_cast<float>(rates[2]) * Math::kDegreesPerRadianF;
}

// The nose direction in world axes, climb or dive included: it is not flattened to the horizon.
void CPlane::getHeadingVector(float out[3]) const
{
    const double* m = getWorldTransform();
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(m[k]);
    normalise(out);
}

// ---- render state ---------------------------------------------------------------

void CPlane::getWorldState(SBodyRenderRecord& record)
{
    // Without a body the record is left untouched, so it keeps whatever the caller had in it.
    if (!m_pDynamicBody)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kGetWorldState, "%s",
                                 PlaneText::kAssert);
        return;
    }
    // The motion is written even while the body counts as at rest: the rest
    // check reads it, and a stale one would keep a cold-started aircraft that
    // has since taken off "at rest" with the speed it had on the ground.
    fillWorldState(*m_pDynamicBody, true, record);
}

// With motion false both velocities in the record keep their earlier values; everything else is
// rewritten on each call.
void CPlane::fillWorldState(const Kestrin::CDynamicBody& body, bool motion, SBodyRenderRecord& record)
{
    SBodyState& state = record.m_State;
    const double zero[3] = {0, 0, 0};
    body.calcPosition_bcsByPosition_ocs(zero, state.m_Position);
    if (motion)
    {
        const double* v = body.getVelocity();
        // The angular velocity passes through toWorld before it is stored, while the linear
        // velocity is copied directly. The record thus carries both in world axes.
        const Kestrin::Vec3 w = body.toWorld(body.getAngularVelocityVector());
        for (int k = 0; k < 3; ++k)
        {
            state.m_Velocity[k] = static_cast<float>(v[k]);
            state.m_AngularVelocity[k] = static_cast<float>(w[k]);
        }
    }
    // The body keeps the rotation whose rows are its axes in world axes: the
    // inverse of the engine's, which takes own vectors to world ones. Vector
    // part first, the scalar last.
    const Kestrin::Quat q = body.getOrientationQuaternion();
    // Negating the vector part inverts a unit quaternion: (0, 0.7071, 0, 0.7071) becomes (0,
    // -0.7071, 0, 0.7071). The scalar must keep its sign, since negating all four numbers would
    // describe the same rotation again.
    for (int k = 0; k < 3; ++k)
        state.m_Orientation[k] = static_cast<float>(-q[k]);
    state.m_Orientation[3] = static_cast<float>(q[3]);
    for (int k = 0; k < 3; ++k)
    {
        state.m_CenterOfMass[k] = 0;
        state.m_Inertia[k] = static_cast<float>(body.getInertia()[k]);
    }
    state.m_fMass = static_cast<float>(body.getMass());
}
} // namespace SimulationSystem
