// The AI pilot's readings of its aircraft's flight state: the instruments,
// the attitude and sideslip ahead by the leads of the present gains, the
// limiters that fade demands near the angle-of-attack and sideslip limits,
// and the direct attitude correction of the spin recovery.
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"

#include "characters/BotPhysiology.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The band of a limiter starts this much inside the minimum of its side.
constexpr float kLimiterMargin = 3;
// The look-ahead (s) of the angle of attack the limiter reads.
constexpr float kLimiterLookAhead = 0.1f;

const Kestrin::SInstruments* instrumentsOf(const CPlane* aircraft)
{
    return aircraft ? aircraft->getInstruments() : nullptr;
}

// The alert load factor moves from the profile's to this one as the
// pilot's vision loss grows over the band.
constexpr float kGreyOutLoadFactor = 2;
constexpr double kVisionLossStart = 0.5, kVisionLossScale = 2.5; // full at 0.9


// (1 - f) d, f the place of value in the band lower..upper (0..1, NaN 0).
float fade(float demand, float value, float lower, float upper)
{
    const float f = (value - lower) / (upper - lower);
    const float k = f > 0 ? (f < 1 ? f : 1.0f) : 0.0f;
    return (1 - k) * demand;
}

// An attitude angle one lead time ahead at its present rate: the profile's
// lead of that axis, none without a profile; 0 without an aircraft.
float predictedAttitude(const CPlane* aircraft, const SPlaneAIProfile* profile, float (CPlane::*angle)() const,
                        float rate, float SPlaneAIProfile::*lead)
{
    const float seconds = profile ? profile->*lead : 0.0f;
    return aircraft ? (aircraft->*angle)() + rate * seconds : 0.0f;
}
} // namespace

CPlaneAI::SStepReadings* CPlaneAI::stepReadingsOf(const CPlane* aircraft) const
{
    SStepReadings& r = m_StepReadings;
    if (!r.open)
        return nullptr;
    if (r.aircraft != aircraft)
        r = SStepReadings{true, aircraft};
    return &r;
}

template <class T>
T CPlaneAI::readOnce(bool SStepReadings::*known, T SStepReadings::*value, T (*read)(const CPlane&)) const
{
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return 0;
    SStepReadings* r = stepReadingsOf(aircraft);
    if (!r)
        return read(*aircraft);
    if (!(r->*known))
        r->*value = read(*aircraft), r->*known = true;
    return r->*value;
}

double CPlaneAI::getOwnHeight() const
{
    return readOnce<double>(&SStepReadings::heightKnown, &SStepReadings::height,
                            [](const CPlane& aircraft) { return aircraft.getTrueAltitude(); });
}

float CPlaneAI::getOwnHealth() const
{
    return readOnce<float>(&SStepReadings::healthKnown, &SStepReadings::health,
                           [](const CPlane& aircraft) { return CDamage::getBodyHealth(&aircraft); });
}

float CPlaneAI::getOwnRollRate() const
{
    return readOnce<float>(&SStepReadings::rollRateKnown, &SStepReadings::rollRate,
                           [](const CPlane& aircraft) { return aircraft.getRollRate(); });
}

float CPlaneAI::getOwnPitchRate() const
{
    return readOnce<float>(&SStepReadings::pitchRateKnown, &SStepReadings::pitchRate,
                           [](const CPlane& aircraft) { return aircraft.getPitchRate(); });
}

float CPlaneAI::getOwnYawRate() const
{
    return readOnce<float>(&SStepReadings::yawRateKnown, &SStepReadings::yawRate,
                           [](const CPlane& aircraft) { return aircraft.getYawRate(); });
}

float CPlaneAI::getCAS() const
{
    const Kestrin::SInstruments* instruments = instrumentsOf(getAircraft());
    return instruments ? static_cast<float>(instruments->cas) : 0.0f;
}

float CPlaneAI::getAttackAngle() const
{
    const Kestrin::SInstruments* instruments = instrumentsOf(getAircraft());
    return instruments ? static_cast<float>(instruments->angleOfAttack) : 0.0f;
}

float CPlaneAI::predictAttackAngle(float seconds) const { return getAttackAngle() + seconds * m_fMeanAoARate; }

float CPlaneAI::predictPitch() const
{
    return predictedAttitude(getAircraft(), m_pProfile.get(), &CPlane::getPitch, getOwnPitchRate(),
                             &SPlaneAIProfile::pitchLead);
}

float CPlaneAI::predictRoll() const
{
    return predictedAttitude(getAircraft(), m_pProfile.get(), &CPlane::getRoll, getOwnRollRate(),
                             &SPlaneAIProfile::rollLead);
}

float CPlaneAI::predictYaw() const
{
    return predictedAttitude(getAircraft(), m_pProfile.get(), &CPlane::getYaw, getOwnYawRate(),
                             &SPlaneAIProfile::yawLead);
}

float CPlaneAI::predictSlipAngle() const
{
    const CPlane* aircraft = getAircraft();
    const Kestrin::SInstruments* instruments = instrumentsOf(aircraft);
    if (!aircraft)
        return 0;
    const float lead = m_pProfile ? m_pProfile->yawLead : 0.0f;
    return (instruments ? static_cast<float>(instruments->sideslip) : 0.0f) + getOwnYawRate() * lead;
}

double CPlaneAI::getLoadFactor() const
{
    const CPlane* aircraft = getAircraft();
    const Kestrin::CAeroplane* aeroplane = aircraft ? aircraft->getAeroplane() : nullptr;
    return aeroplane ? aeroplane->getLoadFactor() : 0.0;
}

float CPlaneAI::limitByAttackAngle(float demand) const
{
    const float a = predictAttackAngle(kLimiterLookAhead);
    // A demand that already takes the angle back stays.
    if ((a > 0 && demand < 0) || (a < 0 && demand > 0) || !m_pProfile)
        return demand;
    const SPlaneAIProfile& p = *m_pProfile;
    const float s = signOf(a);
    return a > 0 ? fade(demand, a, p.minAttackAngle - kLimiterMargin * s, p.maxAttackAngle)
                 : fade(demand, a, p.minNegativeAttackAngle - kLimiterMargin * s, p.maxNegativeAttackAngle);
}

float CPlaneAI::limitBySlipAngle(float demand) const { return limitBySlipAngle(demand, predictSlipAngle()); }

float CPlaneAI::limitBySlipAngle(float demand, float slipAhead) const
{
    const float b = slipAhead;
    if ((b > 0 && demand < 0) || (b < 0 && demand > 0) || !m_pProfile)
        return demand;
    const SPlaneAIProfile& p = *m_pProfile;
    const float s = signOf(b), side = b > 0 ? 1.0f : -1.0f;
    return fade(demand, b, side * p.minSlipAngle - kLimiterMargin * s, side * p.maxSlipAngle);
}

float CPlaneAI::alertLoadFactor(float structureAlertNy, double visionLoss)
{
    const double b = std::clamp((std::fabs(visionLoss) - kVisionLossStart) * kVisionLossScale, 0.0, 1.0);
    return static_cast<float>((1 - b) * structureAlertNy + kGreyOutLoadFactor * b);
}

float CPlaneAI::getAlertLoadFactor() const
{
    const float ny = m_pProfile ? m_pProfile->structureAlertNy : 0.0f;
    // The pilot body's g indicator: blackout positive, redout negative.
    const auto* physiology = dynamic_cast<const CBotPhysiology*>(getControlledBody());
    return physiology ? alertLoadFactor(ny, physiology->getGIndicator()) : ny;
}

const inputinterface::ButtonValue* CPlaneAI::getEngineSwitchControl(int32_t engine) const
{
    const bool single = engine >= 1 && engine <= AIControl::kEngines;
    return m_Controls.button(single ? AIControl::kEngineSwitch1 + engine - 1 : AIControl::kAllEnginesSwitch);
}

void CPlaneAI::turnAircraftTowards(const float direction[3], float largestAngle)
{
    CPlane* aircraft = getAircraft();
    Kestrin::CAeroplane* aeroplane = aircraft ? aircraft->getAeroplane() : nullptr;
    if (!aeroplane)
        return;
    Kestrin::CDynamicBody& body = *aeroplane->getPointerToDynamicBody();
    const double* rows = body.getOrientation();
    double u[3] = {direction[0], direction[1], direction[2]};
    const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (!(ul > 0))
        return;
    for (double& c : u)
        c /= ul;
    const double f[3] = {rows[0], rows[1], rows[2]};
    double n[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(nl > 0))
        return; // along the direction already (or straight against it: no axis)
    for (double& c : n)
        c /= nl;
    const double phi = std::acos(std::clamp(f[0] * u[0] + f[1] * u[1] + f[2] * u[2], -1.0, 1.0));
    const double angle = std::min(std::fabs(static_cast<double>(largestAngle)) * Math::kRadiansPerDegree, phi);
    // Every axis turns about n: the frame stays orthonormal around the new
    // longitudinal axis.
    const double c = std::cos(angle), s = std::sin(angle);
    double turned[9];
    for (int r = 0; r < 3; ++r)
    {
        const double* v = rows + 3 * r;
        const double cross[3] = {n[1] * v[2] - n[2] * v[1], n[2] * v[0] - n[0] * v[2], n[0] * v[1] - n[1] * v[0]};
        const double dot = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
        for (int k = 0; k < 3; ++k)
            turned[3 * r + k] = v[k] * c + cross[k] * s + n[k] * dot * (1 - c);
    }
    body.setOrientation(turned);
    // The body rates are read in the turned axes from here on.
    m_StepReadings.rollRateKnown = m_StepReadings.pitchRateKnown = m_StepReadings.yawRateKnown = false;
}
} // namespace AI
