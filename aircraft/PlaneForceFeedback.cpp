// Force feedback and view shake while a player flies the aircraft: the
// stick's force, strength and shake on the crew channels of the pitch (4)
// and roll (5) axes, sent at most at the force-feedback rate of real time
// and only when they change, and the shake of the pilot's head and of the
// cockpit of some types.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"

#include "aircraft/EngineVibrationTables.h"
#include "aircraft/PlaneDeviceMessages.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/SpeedUnits.h"

#include "characters/BotHead.h"
#include "objects/Bot.h"

#include "platform/input/ControlValue.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
using Kestrin::CShake;
namespace DF = DeviceFunction;

namespace
{
constexpr int32_t kPitchChannel = 4;
constexpr int32_t kRollChannel = 5;
// In g, the unit in which keepForceFeedbackKicks stores the kicks; a kick of 5 or less does not
// reach the stick.
constexpr double kKickDeadZone = 5;
// Strength and shake grow to their full size over this time; the force itself is not ramped.
constexpr double kRampTime = 3; // s of simulated time
constexpr double kSendTolerance = 0.05;
constexpr double kLeast = 0.001;
// Body command of the shaking cockpit element: four bytes.
constexpr int32_t CMD_COCKPIT_SHAKE = 2005;
constexpr uint16_t kCockpitShakeFlags = 8;

bool hasShakingCockpit(int32_t type)
{
    static constexpr int32_t kTypes[] = {7, 10, 12, 15, 19, 21, 25, 26, 30, 51, 59, 64, 75, 80, 83, 84};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// Packs the four floats in the order force, strength, amplitude, frequency. The bytes are copied
// as they are, so the receiver depends on that order and on the size checked below.
inputinterface::SControlState axisRecord(float force, float strength, float amplitude, float frequency)
{
    const float values[4] = {force, strength, amplitude, frequency};
    inputinterface::SControlState record;
    static_assert(sizeof(values) == sizeof(record), "an axis record is four floats");
    std::memcpy(&record, values, sizeof values);
    return record;
}
} // namespace

// g is the load as a multiple of the aircraft's weight, limited to gLimit and scaled down below
// speedForG; s is the speed as a share of speedForS. A load equal to the weight at 10 km/h, with
// 20 and 400 as reference speeds, gives g 0.5 and s 0.025.
void CPlane::calcGLoadFactorAndSpeedFactor(double load, double speed, double speedForG, double speedForS,
                                           double gLimit, double& g, double& s) const
{
    const double mass = m_pAeroplane ? m_pAeroplane->getMass() : 0;
    // Written as a negation so that a NaN mass is caught too. Both results are set to 0, so
    // callers can use them without a check of their own.
    if (!(mass > 0))
    {
        reportPlaneAssert(DF::kFFBFactors, __LINE__);
        g = s = 0;
        return;
    }
    using Kestrin::CMathematics;
    g = CMathematics::limitValue(load / (mass * Kestrin::g_SeaLevelGravitation), gLimit) *
        CMathematics::limitValue(speed / speedForG, 1.0);
    s = CMathematics::limitValue(speed / speedForS, 1.0);
}

void CPlane::FFB_addWheelsRollShake(CShake& shake)
{
    const Kestrin::CLandingGear* gear = m_pAeroplane ? m_pAeroplane->getPointerToLandingGear() : nullptr;
    if (!gear)
        return;
    double load = 0, weighted = 0;
    for (const Kestrin::CGearPost& post : gear->getGearPosts())
    {
        const Kestrin::CWheel* wheel = post.getPointerToWheel();
        if (!wheel)
        {
            reportPlaneAssert(DF::kFFBWheels, __LINE__);
            continue;
        }
        if (!wheel->isInContact())
            continue;
        load += wheel->getNormalForce();
        // Weighting by load lets the wheel that carries most decide the speed: 3000 at 10 m/s and
        // 1000 at 2 m/s average 8 m/s.
        weighted += std::fabs(wheel->getGroundSpeed()) * wheel->getNormalForce();
    }
    if (load < 0)
        reportPlaneAssert(DF::kFFBWheels, __LINE__);
    // Nothing is on the ground, and the division by the load below would fail.
    if (!(load > 0))
        return;
    double g = 0, s = 0;
    calcGLoadFactorAndSpeedFactor(load, weighted * kMsToKmh / load, 20, 400, 2, g, s);
    // At a standstill g is 0 and no shake is added, although the frequency has a floor of 3. With
    // g 0.5 and s 0.025 the amplitude is 0.075 and the frequency 3.5.
    if (g * 0.15 > 0)
        shake += CShake(g * 0.15, s * 20 + 3);
}

void CPlane::FFB_updatePitchAxis(const CShake& shake)
{
    FFB_updateAxis(true, shake);
}

void CPlane::FFB_updateRollAxis(const CShake& shake)
{
    FFB_updateAxis(false, shake);
}

// Builds the stick's state from the control system, the given shake and the stored kick, and sends
// it only if it differs enough from the state last sent on this axis.
void CPlane::FFB_updateAxis(bool pitch, const CShake& shake)
{
    Kestrin::CControlSystem* controls = m_pAeroplane ? m_pAeroplane->getPointerToControlSystem() : nullptr;
    if (!controls)
        return;
    const int32_t channel = pitch ? kPitchChannel : kRollChannel;
    // Without a taker for the channel the control system is told that the axis has no force
    // feedback; the stored kick and the last sent state stay as they are.
    if (!queryCrewCommand(channel))
    {
        pitch ? controls->setPitchFFB(false) : controls->setRollFFB(false);
        return;
    }
    // A reference to the axis's own member, so the object created on first use lasts and the next
    // call compares against it.
    std::unique_ptr<Kestrin::CFFB_Shake>& sent = pitch ? m_pPitchAxisShake : m_pRollAxisShake;
    if (!sent)
        sent = std::make_unique<Kestrin::CFFB_Shake>();
    pitch ? controls->setPitchFFB(true) : controls->setRollFFB(true);
    double force = 0, strength = 0;
    CShake stick;
    if (pitch)
        controls->getStickPitchFFB(force, strength, stick);
    else
        controls->getStickRollFFB(force, strength, stick);
    // Amplified before the given shake is added, so that only the stick's own shake grows tenfold.
    stick.multiplyAmplitude(10);
    force *= m_dForceScale;
    stick += shake;
    // Also a reference, because the kick has to be cleared in the member once it has been sent.
    double& kick = pitch ? m_dPitchKick : m_dRollKick;
    double k = kick;
    if (std::fabs(k) > kKickDeadZone)
    {
        // Only the part beyond the dead zone counts, so the effect starts from zero: a kick of 8
        // leaves 3, which adds 1.5 to the strength and takes 1.5 from the force; a kick of -8 adds
        // 1.5 to both.
        k -= std::copysign(kKickDeadZone, k);
        strength += std::fabs(k) * 0.5;
        force -= k * 0.5;
    }
    const double t = m_pAeroplane->getSimulatedTime();
    if (t < kRampTime)
    {
        strength *= t / kRampTime;
        stick.multiplyAmplitude(t / kRampTime);
    }
    Kestrin::CFFB_Shake next(stick);
    next.setForce(force);
    next.setStrength(strength);
    // Done before the comparison, so that it is the quantized values that are checked for a
    // change.
    next.quantize(0.005, 0.5, 3);
    // Returning here leaves the kick stored, so it is not lost but counted again on the next
    // update.
    if (!sent->update(next, kSendTolerance))
        return;
    // Tells FFB_reset that there is something to take back.
    m_bForceFeedbackActive = true;
    kick = 0;
    // The pitch channel takes the force with the opposite sign to the control system's; roll is
    // passed on unchanged.
    double outForce = pitch ? -sent->getForce() : sent->getForce();
    double outStrength = sent->getStrength();
    if (outStrength < 0)
        reportPlaneAssert(DF::kFFBCheck, __LINE__);
    // A force without noticeable strength is sent as a clean zero, and the same goes for the
    // frequency of a vanishing shake below.
    if (outStrength < kLeast)
        outForce = outStrength = 0;
    double amplitude = sent->getAmplitude(), frequency = sent->getFrequency();
    if (amplitude < kLeast)
        amplitude = frequency = 0;
    sendCrewCommand(channel, axisRecord(static_cast<float>(outForce), static_cast<float>(outStrength),
                                        static_cast<float>(amplitude), static_cast<float>(frequency)));
}

// Returns kNotExists both when neither axis has a taker and when the last update is too recent, so
// that result is routine and not an error.
int32_t CPlane::FFB_update(double dt)
{
    if (!queryCrewCommand(kPitchChannel) && !queryCrewCommand(kRollChannel))
        return PlaneResult::kNotExists;
    if (!m_pAeroplane || !m_pAeroplane->getPointerToControlSystem())
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, DF::kFFBUpdate, "%s",
                                        DeviceText::kNoControlSystem);
    initFFB_updateRealTimePeriod();
    // Real time in seconds, so the sending rate does not follow the speed of the simulation.
    const double now = timeGetTime() * 0.001;
    if (now - m_dFFBLastUpdate < getFFB_updateRealTimePeriod())
        return PlaneResult::kNotExists;
    m_dFFBLastUpdate = now;
    const bool incapacitated = m_pPilot && (m_pPilot->isLOC() || m_pPilot->getLife() <= 0);
    // The force fades and returns gradually with dt instead of jumping when the pilot's state
    // changes.
    m_dForceScale = Kestrin::CMathematics::increaseValue(m_dForceScale, incapacitated ? -dt : dt, 1);

    CShake shake = m_pAeroplane->getAerodynamicShake();
    // Terrain contact of the hard points, sliding at the aircraft's ground speed.
    int32_t touching = 0;
    double load = 0;
    for (const Kestrin::SContactPoint& point : m_pAeroplane->getPointerToLandingGear()->getContactPoints())
    {
        if (!point.contact)
            continue;
        ++touching;
        load += point.normal;
    }
    if (load < 0)
        reportPlaneAssert(DF::kFFBTerrain, __LINE__);
    // The load is averaged over the touching points: 4000 and 2000 count as 3000, not as 6000.
    if (touching > 0 && load > 0)
    {
        const double* v = m_pDynamicBody ? m_pDynamicBody->getVelocity() : nullptr;
        // Components 0 and 2 are the horizontal ones, so a vertical drop does not count as
        // sliding.
        const double sliding = v ? std::sqrt(v[0] * v[0] + v[2] * v[2]) : 0.0;
        double g = 0, s = 0;
        calcGLoadFactorAndSpeedFactor(load / touching, sliding * kMsToKmh, 30, 300, 2, g, s);
        if (g * 0.1 > 0)
            shake += CShake(g * 0.1, s * 15 + 5);
    }
    FFB_addWheelsRollShake(shake);
    // The roll axis has to come first: the higher frequency and the firing shake that follow are
    // meant for pitch alone and change the same object.
    FFB_updateRollAxis(shake);
    shake.multiplyFrequency(1.3);
    const bool firing = std::any_of(m_aGuns.begin(), m_aGuns.end(), [](const SPlaneGun& gun) {
        return gun.taken && gun.gun && gun.gun->isFiring();
    });
    if (firing)
        shake += CShake(0.15, 7);
    FFB_updatePitchAxis(shake);
    return 0;
}

// Sends zeros to both channels, once only: the flag stays down until an axis is sent again.
void CPlane::FFB_reset()
{
    if (!m_bForceFeedbackActive)
        return;
    m_bForceFeedbackActive = false;
    sendCrewCommand(kPitchChannel, axisRecord(0, 0, 0, 0));
    sendCrewCommand(kRollChannel, axisRecord(0, 0, 0, 0));
}

// Keeps the strongest acceleration since the last send, with its sign, because sending is slower
// than the simulation and would miss short jolts. Readings of 3, -6 and 4 leave -6.
void CPlane::keepForceFeedbackKicks()
{
    if (!m_pDynamicBody)
        return;
    const Kestrin::Vec3& a = m_pDynamicBody->getAcceleration_ocs();
    const double pitch = a[0] / Kestrin::g_SeaLevelGravitation;
    const double roll = a[2] / Kestrin::g_SeaLevelGravitation;
    if (std::fabs(pitch) > std::fabs(m_dPitchKick))
        m_dPitchKick = pitch;
    if (std::fabs(roll) > std::fabs(m_dRollKick))
        m_dRollKick = roll;
}

void CPlane::updateHeadShake(double dt)
{
    CBot* crew = getCrewMember();
    auto* head = crew ? dynamic_cast<CBotHead*>(crew->getHead()) : nullptr;
    if (!head)
        return;
    CShake translation, rotation;
    const bool light = isLightEngineShakeType(m_planeType);
    for (int32_t e = 0; m_pAeroplane && e < m_nEngines; ++e)
    {
        Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e);
        const double r = engine ? engine->getRPM() : 0;
        if (r == 0)
            continue;
        // Below 100 rpm the shake fades with the square of the speed, a quarter of it remaining at
        // 50, and the two formulas meet at 100.
        double k = std::fabs(r) >= 100 ? 1 : r * r * 0.0001;
        if (!engine->getPointerToAirscrew())
            k *= 0.2;
        translation += CShake(engineVibrationTable(r, light ? 0.0005 : 0.0018, light ? 0.0002 : 0.0001) * k, engineVibrationTable(r, 10, 20));
        rotation += CShake(engineVibrationTable(r, light ? 0.01 : 0.02, 0.005) * k, engineVibrationTable(r, 8, 15));
    }
    const int32_t firing = static_cast<int32_t>(std::count_if(m_aGuns.begin(), m_aGuns.end(), [](const SPlaneGun& gun) {
        return gun.taken && gun.gun && gun.gun->isFiring();
    }));
    if (firing > 0)
    {
        // Amplitude and frequency both grow with the number of firing guns: four give a frequency
        // of 28 and a rotation of 0.08.
        translation += CShake(firing * 0.0002, firing * 7);
        rotation += CShake(firing * 0.02, firing * 7);
    }
    if (m_pAeroplane)
    {
        CShake airframe;
        if (const Kestrin::CControlSystem* controls = m_pAeroplane->getPointerToControlSystem())
        {
            airframe = controls->getStickRollShake() + controls->getStickPitchShake();
            // Scales the stick's shake only; the aerodynamic shake is added afterwards at its own
            // size.
            airframe.multiplyAmplitude(3);
        }
        airframe += m_pAeroplane->getAerodynamicShake();
        // Rotation takes the airframe shake at full size, so this must come before the reduction
        // that makes it fit the translation.
        rotation += airframe;
        airframe.multiplyAmplitude(0.007);
        translation += airframe;
    }
    // Each call closes part of the gap to the target, a fifth of it at a dt of 0.02. The cap at 1
    // keeps a long step from overshooting.
    const double w = std::min(dt * 10, 1.0);
    const double target[4] = {translation.getAmplitude(), translation.getFrequency(), rotation.getAmplitude(),
                              rotation.getFrequency()};
    for (int i = 0; i < 4; ++i)
        m_adViewShake[i] += (target[i] - m_adViewShake[i]) * w;
    // Scales only the amplitudes given to the head; the smoothed values and the cockpit element
    // below do not depend on it.
    const float level = m_fHeadShake;
    auto axes = [](double amplitude, double frequency, float a[3], float f[3]) {
        for (int i = 0; i < 3; ++i)
            a[i] = static_cast<float>(amplitude);
        // The three axes share one amplitude but run at different frequencies, so the head does
        // not swing along a single straight line.
        f[0] = static_cast<float>(1.57 * frequency);
        f[1] = static_cast<float>(frequency);
        f[2] = static_cast<float>(1.27 * frequency);
    };
    float amplitude[3], frequency[3];
    axes(level * m_adViewShake[0], m_adViewShake[1], amplitude, frequency);
    head->setPositionShake(amplitude, frequency);
    // The arrays are filled again here, so the position shake has to be handed over first.
    axes(level * m_adViewShake[2], m_adViewShake[3], amplitude, frequency);
    head->setRotationShake(amplitude, frequency);
    if (hasShakingCockpit(m_planeType))
    {
        // Each value is scaled so that 1 stands for a translation of 0.015, a rotation of 0.8 or a
        // frequency of 30.
        setCommandByte(CMD_COCKPIT_SHAKE, 0, static_cast<float>(m_adViewShake[0] / 0.015), kCockpitShakeFlags);
        setCommandByte(CMD_COCKPIT_SHAKE, 1, static_cast<float>(m_adViewShake[1] / 30), kCockpitShakeFlags);
        setCommandByte(CMD_COCKPIT_SHAKE, 2, static_cast<float>(m_adViewShake[2] * 1.25), kCockpitShakeFlags);
        setCommandByte(CMD_COCKPIT_SHAKE, 3, static_cast<float>(m_adViewShake[3] / 30), kCockpitShakeFlags);
    }
}
} // namespace SimulationSystem
