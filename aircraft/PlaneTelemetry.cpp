// The telemetry output of the player's aircraft: every tick its engines,
// gear posts and flight state go to the telemetry device in numbered value
// channels for motion platforms and similar hardware.
#include "aircraft/Plane.h"

#include "aircraft/EngineVibrationTables.h"
#include "aircraft/PlaneDeviceMessages.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/SpeedUnits.h"

#include "platform/input/Telemetry.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
using Kestrin::CShake;

namespace
{
// Value channels.
enum ETelemetryChannel : int32_t
{
    // The channel numbers go to the device unchanged, so renumbering them changes what the
    // receiving side reads. Channels 0 to 3 carry one value per engine.
    TELEMETRY_ENGINE_RPM = 0,
    TELEMETRY_MANIFOLD_PRESSURE = 1,
    TELEMETRY_ENGINE_VIBRATION_FREQUENCY = 2,
    TELEMETRY_ENGINE_VIBRATION_AMPLITUDE = 3,
    TELEMETRY_GEAR_RETRACTION = 4,
    TELEMETRY_GEAR_COMPRESSION = 5,
    // Metres per second; the angle of attack after it is in radians.
    TELEMETRY_EAS = 6,
    TELEMETRY_AOA = 7,
    TELEMETRY_ACCELERATION = 8,
    // Two values, the frequency and then the amplitude.
    TELEMETRY_STICK_SHAKE = 9,
    TELEMETRY_VERTICAL_SPEED = 10,
    TELEMETRY_STICK_PITCH = 11,
    TELEMETRY_STICK_ROLL = 12,
};
// Sizes the value arrays in outputTelemetry, so the engine count must be cut to it before they are
// filled; the post limit below works the same way.
constexpr int32_t kMaxEngines = 4;
constexpr int32_t kMaxPosts = 4;

void write(inputinterface::ITelemetryDevice& device, int32_t channel, float value)
{
    device.writeValues(channel, &value, 1);
}
} // namespace

// Sets the device up at the first chance and again every 10 seconds of the aircraft's age: after a
// setup at age 3 the next comes at 13. A negative time means none has been done. Without a device
// the time is not touched, so setup follows on the first step that finds one.
void CPlane::telemetrySetupStep()
{
    constexpr double kSetupPeriod = 10; // s
    if (!m_bPlayerAboard)
        return;
    inputinterface::ITelemetryDevice* device = inputinterface::InputInterface::Instance().getTelemetryDevice();
    if (device && (m_dTelemetrySetupAge < 0 || m_age - m_dTelemetrySetupAge >= kSetupPeriod))
    {
        m_dTelemetrySetupAge = m_age;
        setupTelemetry(device);
    }
}

// Writes the channels in turn: engines, gear, flight state, stick. Excess engines or posts and
// missing gear are reported and the output goes on, but missing instruments end it, with the
// engine and gear channels already sent and the rest left out for that call.
void CPlane::outputTelemetry(inputinterface::ITelemetryDevice* device)
{
    if (!device || !m_pAeroplane)
        return;
    const char* const function = DeviceFunction::kOutputTelemetry;
    const std::string model = getModelName();
    int32_t engines = m_nEngines;
    if (engines > kMaxEngines)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, PlaneText::kTelemetryEngines,
                                 kMaxEngines, model.c_str());
        engines = kMaxEngines;
    }
    const double firstAmplitude = isLightEngineShakeType(m_planeType) ? 0.01 : 0.02;
    // Zero-filled, so an engine that is missing still holds its slot and sends zeros; index e
    // stays engine e.
    float rpm[kMaxEngines] = {}, manifold[kMaxEngines] = {}, frequency[kMaxEngines] = {}, amplitude[kMaxEngines] = {};
    for (int32_t e = 0; e < engines; ++e)
    {
        const Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e);
        if (!engine)
            continue;
        const double r = engine->getRPM();
        rpm[e] = static_cast<float>(r);
        manifold[e] = static_cast<float>(engine->getManifoldPressure());
        // A stopped engine has sent its speed and manifold pressure by now and keeps zero
        // vibration, even when damaged.
        if (r == 0)
            continue;
        CShake shake;
        const double m = engine->getDamageVibrationMagnitude();
        if (m > 0)
        {
            const Kestrin::CAirscrew* rotor = engine->getConstPointerToRotor();
            const double maxRPM = rotor ? engine->getSpec().rpmMax : 0;
            // Damage shakes at 5 plus up to 7 with the share of the maximum speed: 8.5 at half of
            // it, 12 at full. Without a rotor or a limit the division is avoided, the error is
            // reported and the frequency stays at 5.
            double f = 5;
            if (maxRPM > 0)
                f += std::fabs(r) * 7 / maxRPM;
            else
                CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                         DeviceText::kTelemetryRotorLimit, e + 1, model.c_str());
            shake = CShake(m * 0.00001, f);
        }
        double a = engineVibrationTable(r, firstAmplitude, 0.005);
        // Fades the amplitude out towards standstill: at 50 rpm the factor is 0.25, and at 100 it
        // would be exactly 1, so there is no jump at the threshold.
        if (std::fabs(r) < 100)
            a *= r * r * 0.0001;
        // An engine without its rotor keeps a fifth of the running vibration.
        if (!engine->getConstPointerToRotor())
            a *= 0.2;
        shake += CShake(a, engineVibrationTable(r, 8, 15));
        frequency[e] = static_cast<float>(shake.getFrequency());
        amplitude[e] = static_cast<float>(shake.getAmplitude());
    }
    // A negative engine count must become 0 before the cast, as -1 would turn into a huge unsigned
    // count.
    const uint32_t n = static_cast<uint32_t>(std::max(engines, 0));
    device->writeValues(TELEMETRY_ENGINE_RPM, rpm, n);
    device->writeValues(TELEMETRY_MANIFOLD_PRESSURE, manifold, n);
    device->writeValues(TELEMETRY_ENGINE_VIBRATION_FREQUENCY, frequency, n);
    device->writeValues(TELEMETRY_ENGINE_VIBRATION_AMPLITUDE, amplitude, n);

    if (const Kestrin::CLandingGear* gear = m_pAeroplane->getPointerToLandingGear())
    {
        int32_t posts = gear->getNumGearItems();
        if (posts > kMaxPosts)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                     PlaneText::kTelemetryGears, kMaxPosts, model.c_str());
            posts = kMaxPosts;
        }
        float retraction[kMaxPosts] = {}, compression[kMaxPosts] = {};
        const bool retractable = gear->isRetractionGear();
        // Remaining posts are packed to the front while the count sent stays the same. With three
        // posts and the second one's part gone, slots 0 and 1 hold posts 0 and 2, and slot 2 sends
        // zeros.
        int32_t slot = 0;
        for (int32_t j = 0; j < posts; ++j)
        {
            const Kestrin::CGearPost& post = gear->getGearPosts()[static_cast<size_t>(j)];
            // A post whose wheel is gone with its part sends nothing.
            if (j < m_nWheels && m_abItemExists && m_aWheels[j].itemIdx >= 0 && m_aWheels[j].itemIdx < m_nItems &&
                !m_abItemExists[m_aWheels[j].itemIdx])
                continue;
            // Fixed gear has no phase to read and sends a constant 1.
            retraction[slot] = retractable ? static_cast<float>(post.getRetractionPhase()) : 1.0f;
            compression[slot] = static_cast<float>(post.getStockCompressionNormalized());
            ++slot;
        }
        device->writeValues(TELEMETRY_GEAR_RETRACTION, retraction, static_cast<uint32_t>(posts));
        device->writeValues(TELEMETRY_GEAR_COMPRESSION, compression, static_cast<uint32_t>(posts));
    }
    else
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kTelemetryNoGear, model.c_str());

    const Kestrin::SInstruments* instruments = m_pAeroplane->getPointerToInstruments();
    if (!instruments)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 DeviceText::kTelemetryNoInstruments, model.c_str());
        return;
    }
    write(*device, TELEMETRY_EAS, instruments->m_fEAS * kKmhToMsF);
    write(*device, TELEMETRY_AOA, instruments->m_fAngleOfAttack * Kestrin::g_DegToRad);
    write(*device, TELEMETRY_VERTICAL_SPEED, instruments->m_fVerticalSpeed);

    // Stays at zero without a dynamic body, so the channel is still written.
    float acceleration[3] = {};
    if (m_pDynamicBody)
    {
        const Kestrin::Vec3& a = m_pDynamicBody->getAcceleration_ocs();
        // The division and multiplication by gravity cancel out, so the values keep the unit of
        // getAcceleration_ocs.
        for (int i = 0; i < 3; ++i)
            acceleration[i] = static_cast<float>(a[i] / Kestrin::g_SeaLevelGravitation) * Kestrin::g_SeaLevelGravitation;
    }
    device->writeValues(TELEMETRY_ACCELERATION, acceleration, 3);

    const Kestrin::CControlSystem* controls = m_pAeroplane->getPointerToControlSystem();
    CShake stick;
    if (controls)
    {
        stick = controls->getStickPitchShake() + controls->getStickRollShake();
        // Must come before the aerodynamic shake is added, so that only the controls' own shake is
        // tripled.
        stick.multiplyAmplitude(3);
    }
    stick += m_pAeroplane->getAerodynamicShake();
    const float shake[2] = {static_cast<float>(stick.getFrequency()), static_cast<float>(stick.getAmplitude())};
    device->writeValues(TELEMETRY_STICK_SHAKE, shake, 2);
    using Channel = Kestrin::CControlSystem::CONTROL_CHANEL;
    // Without a control system both stick channels send 0, so the device does not hold an old
    // deflection.
    write(*device, TELEMETRY_STICK_PITCH,
          controls ? static_cast<float>(controls->getStickSignal(Channel::CHANNEL_PITCH)) : 0.0f);
    write(*device, TELEMETRY_STICK_ROLL,
          controls ? static_cast<float>(controls->getStickSignal(Channel::CHANNEL_ROLL)) : 0.0f);
}
} // namespace SimulationSystem
