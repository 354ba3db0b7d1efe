// The propeller and the turning parts behind it: a fixed-pitch propeller's
// blades, the moment of inertia and angular momentum of what turns, and the
// wash the propeller blows over the tail.
#include "platform/physics/Engine.h"
#include "platform/physics/PhysicsConstants.h"

#include <cmath>

namespace Kestrin
{
namespace
{
// An engine closer than this (m) to the centre line blows its wash over the tail.
constexpr double kCentreLine = 0.5;
constexpr double kCentreLineWash = 0.6;
} // namespace

SFixedPitchBlades SFixedPitchBlades::fromSpec(const SEngineSpec& spec)
{
    SFixedPitchBlades blades;
    const double d = spec.propDiameter;
    if (spec.kind != ENGINE_PISTON || !(spec.propPitch > 0) || !(d > 0) || !(spec.rpmMax > 0) || !(spec.power > 0))
        return blades;
    blades.diameter = d;
    blades.d4 = d * d * d * d;
    blades.d5 = blades.d4 * d;
    blades.j0 = spec.propPitch / d;
    // At the design point: the rated power at the rated turns, and the
    // efficiency J cT(J) / cP(J) there (cP = 2 pi cQ).
    const double n = spec.rpmMax / 60.0;
    const double x = kDesignAdvance;
    const double power = spec.power / (kSeaLevelDensity * n * n * n * blades.d5);
    const double cP0 = power / (1 - (x / kTorqueAdvance) * (x / kTorqueAdvance));
    blades.cQ = cP0 / kTwoPi;
    const double jd = x * blades.j0;
    blades.cT = spec.propEfficiency * power / (jd * (1 - x * x));
    return blades;
}

double SFixedPitchBlades::thrust(double airDensity, double turns, double airspeed) const
{
    const double advance = airspeed / (diameter * j0);
    return airDensity * d4 * cT * (turns * turns - advance * advance);
}

double SFixedPitchBlades::torque(double airDensity, double turns, double airspeed) const
{
    const double advance = airspeed / (diameter * j0 * kTorqueAdvance);
    return airDensity * d5 * cQ * (turns * turns - advance * advance);
}

double SFixedPitchBlades::torqueSlope(double airDensity, double turns) const
{
    return 2 * airDensity * d5 * cQ * turns;
}

double CEngine::getRotorInertia() const
{
    if (m_pSpec->kind != ENGINE_PISTON)
        return 0;
    const double d = m_pSpec->propDiameter;
    double inertia = m_pSpec->propInertia >= 0 ? m_pSpec->propInertia : 0.5 * d * d * d;
    if (m_Airscrew.isPropBroken())
        inertia = 0;
    if (m_pSpec->rotary)
        inertia += m_pSpec->engineInertia;
    // A shaft with nothing on it still turns something.
    return inertia > 0.05 ? inertia : 0.05;
}

double CEngine::getRotorAngularMomentum() const
{
    if (m_pSpec->kind != ENGINE_PISTON)
        return 0;
    return getRotationSense() * getRotorInertia() * m_dRPM * kTwoPi / 60.0;
}

double CEngine::getSlipstreamShare() const
{
    if (m_pSpec->kind != ENGINE_PISTON)
        return 0;
    if (m_pSpec->slipstream >= 0)
        return m_pSpec->slipstream;
    return std::fabs(m_pSpec->position[2]) < kCentreLine ? kCentreLineWash : 0;
}

double CEngine::getSlipstreamPressure() const
{
    const double radius = 0.5 * m_pSpec->propDiameter;
    if (!(m_dThrust > 0) || !(radius > 0))
        return 0;
    return getSlipstreamShare() * m_dThrust / (kPi * radius * radius);
}
} // namespace Kestrin
