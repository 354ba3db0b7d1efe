// A network copy's engines: the owner's engine values smoothed, the speed
// floor of a running engine, the propeller's phase, the start sequence and
// turbojet stalls its sounds follow.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"

#include "platform/input/Telemetry.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AnimatedObject.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Linear change toward target at rate per second over one copy step.
void linearStep(double& x, double target, double rate)
{
    Kestrin::CLinearFilter::linearIncrement(x, target, 1.0 / rate, kNetStep);
}

// The report names the rotor as "#%1" and the engine by its number.
std::string rotorNotFound(int32_t engine)
{
    std::string text = PlaneNetCopyText::kRotorNotFound;
    const size_t at = text.find("%i");
    return text.replace(at, 2, std::to_string(engine));
}

// The aircraft type whose first engine replicates its ignition mode.
constexpr int32_t kNetIgnitionType = 69;
constexpr double kNetIgnitionModes = 3;

bool bitSet(int32_t word, int32_t bit)
{
    return ((static_cast<uint32_t>(word) >> bit) & 1u) != 0;
}
} // namespace

int32_t CPlane::smoothNetEngineParameter(int32_t engine, int32_t slot, double& value)
{
    const char* const function = PlaneNetCopyFunction::kSmoothNetEngineParameter;
    if (engine < 1 || engine > m_nEngines || engine > kNetEngines)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                 PlaneNetCopyText::kEngineOutOfRange, m_nEngines, engine);
        return PlaneResult::kOutOfRange;
    }
    if (slot < 0 || slot >= kNetSmoothingSlots)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                 PlaneNetCopyText::kSlotOutOfRange, kNetSmoothingSlots - 1, engine, slot);
        return PlaneResult::kOutOfRange;
    }
    auto& filters = m_aNetEngines[static_cast<size_t>(engine - 1)].filters[static_cast<size_t>(slot)];
    if (filters[0])
    {
        // Two first-order lags in series: a second-order lag at the copy's step.
        filters[0]->setIn(value);
        filters[0]->simulate(kNetStep);
        filters[1]->setIn(filters[0]->getOut());
        filters[1]->simulate(kNetStep);
        value = filters[1]->getOut();
        return 0;
    }
    if (filters[1])
    {
        filters[1].reset();
        CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                 PlaneNetCopyText::kFilterNotProper, engine, slot);
        return PlaneResult::kBlockCheck;
    }
    filters[0] = std::make_unique<Kestrin::CAperiodicFilter>();
    if (filters[0]->setTimeConstant(kNetSmoothingTime) < 0)
    {
        filters[0].reset();
        CDebugInfo::errorMessage(PlaneResult::kNotInitialized, true, true, __LINE__, function,
                                 PlaneNetCopyText::kFilterNotInitialized, engine, slot);
        return PlaneResult::kNotInitialized;
    }
    filters[1] = std::make_unique<Kestrin::CAperiodicFilter>();
    filters[1]->setTimeConstant(kNetSmoothingTime);
    filters[0]->reset(value);
    filters[1]->reset(value);
    return 0;
}

void CPlane::netCopyEngines(TArgTable& args)
{
    int32_t bits = 0;
    getCommandI(CMD_PLANE_ENGINE_BITS, &bits);
    for (int32_t l = 0; l < m_nEngines; ++l)
    {
        if (l >= kNetEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                     PlaneNetCopyFunction::kReceiveNetArguments, "%s",
                                     PlaneNetCopyText::kOnlyThreeEngines);
            continue;
        }
        SNetEngine& net = m_aNetEngines[static_cast<size_t>(l)];
        Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(l);
        if (!engine)
        {
            net.running = false;
            net.parameter[0] = net.parameter[1] = net.parameter[2] = net.parameter4 = 0;
            net.rotation = 0;
            continue;
        }
        net.running = bitSet(bits, kEngineRunningBit + l);

        double speed = net.parameter[0];
        getNetFloat(CMD_PLANE_ENGINE_SPEED + l, speed);
        if (net.running)
            speed = std::max(speed, kNetRunningEngineSpeed);
        smoothNetEngineParameter(l + 1, 0, speed);
        net.parameter[0] = speed;

        if (net.running)
        {
            double parameter = net.parameter[1];
            getNetFloat(CMD_PLANE_ENGINE_PARAMETER1 + l, parameter);
            parameter = std::max(parameter, kNetRunningParameter1);
            smoothNetEngineParameter(l + 1, 1, parameter);
            net.parameter[1] = parameter;
        }
        else
            linearStep(net.parameter[1], 0, kNetEngineValueRate);

        // Type 69's ignition mode (2021) goes to the copy's sound state, not
        // into the turbo-supercharger value below (netEngineSoundState).
        double parameter2 = net.parameter[2];
        getNetFloat(CMD_PLANE_ENGINE_PARAMETER2 + l, parameter2);
        smoothNetEngineParameter(l + 1, 2, parameter2);
        net.parameter[2] = parameter2;
        double parameter4 = net.parameter4;
        getNetFloat(CMD_PLANE_ENGINE_PARAMETER4 + l, parameter4);
        smoothNetEngineParameter(l + 1, 4, parameter4);
        net.parameter4 = parameter4;

        // An animated rotor of the engine shows its own rotation.
        const Kestrin::CAnimatedRotationObject* rotor = engine->getConstPointerToRotor(1);
        if (rotor && rotor->isAnimation())
        {
            int32_t ids[2] = {-1, -1};
            rotor->getRotationAnimationArgs(ids[0], ids[1]);
            for (int32_t k = 0; k < 2; ++k)
                if (ids[k] >= 0)
                    args.findOrInsert(ids[k]) =
                        SAnimationVal{ids[k], static_cast<float>(rotor->getDrawArg()), 0.0f, 0, 0, 0};
        }
        // The propeller turns with the engine and shows its phase and blur.
        Kestrin::CAirscrew* airscrew = engine->getPointerToAirscrew();
        const Kestrin::SAirscrewBlurData* blur = airscrew ? airscrew->getAirscrewBlurData() : nullptr;
        net.rotation = 0;
        if (blur)
        {
            // Without its rotor the propeller's sense of turning is not known: as the engine's.
            net.rotation = net.parameter[0];
            if (!rotor && !net.rotorReported)
            {
                net.rotorReported = true;
                CDebugInfo::errorMessage(PlaneResult::kNotFound, true, true, __LINE__,
                                         PlaneNetCopyFunction::kReceiveNetArguments, "%s",
                                         rotorNotFound(l + 1).c_str());
            }
            if (net.blurTimer >= -0.5)
                net.blurTimer += kNetStep;
            // Exact for any speed the owner sends: the phase stays in 0..2 pi.
            net.phase = std::fmod(net.phase + net.rotation / Kestrin::g_RotationSpeedToRPM * kNetStep, 2 * M_PI);
            if (net.phase < 0)
                net.phase += 2 * M_PI;
            if (!(net.phase < 2 * M_PI))
                net.phase = 0;
            const bool vr = inputinterface::InputInterface::Instance().isVRActive();
            getPropBlurCalculator().calcPropBlurPhase(vr, net.rotation, net.phase, *blur, &net.blurTimer,
                                                      &net.blurPhase, &net.blurLevel);
            args.findOrInsert(14130 + 100 * l) =
                SAnimationVal{14130 + 100 * l, net.blurPhase, 0.0f, ANIMVAL_CYCLIC, 0, 0};
            args.findOrInsert(14134 + 100 * l) = SAnimationVal{14134 + 100 * l, net.blurLevel, 0.0f, 0, 0, 0};
        }
        // The rotation clocks run on the owner's speed.
        SEngineRotation& clock = getEngineRotation(l + 1);
        clock.speed = net.parameter[0];
        clock.state = net.running ? 1 : 0;
    }
    stepEngineRotation(kNetStep);
    for (int32_t l = 0; l < std::min(m_nEngines, kNetEngines); ++l)
    {
        const SNetEngine& net = m_aNetEngines[static_cast<size_t>(l)];
        args.findOrInsert(14136 + 100 * l) =
            SAnimationVal{14136 + 100 * l, static_cast<float>(net.parameter[1]), 0.0f, ANIMVAL_NO_SMOOTH, 0, 0};
        args.findOrInsert(14131 + 100 * l) = SAnimationVal{
            14131 + 100 * l, static_cast<float>(getEngineRotation(l + 1).phase), 0.0f, ANIMVAL_CYCLIC, 0, 0};
    }
}

int32_t CPlane::setNetSound(TArgTable& args)
{
    (void)args;
    int32_t bits = 0;
    getCommandI(CMD_PLANE_ENGINE_BITS, &bits);
    for (int32_t i = 0; i < m_nEngines; ++i)
    {
        if (i >= kNetEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneNetCopyFunction::kSetNetSound,
                                     "%s", PlaneNetCopyText::kOnlyThreeEngines);
            SPlaneEngineSound& sound = m_SoundState.engines[static_cast<size_t>(i)];
            sound.startVolume = sound.starterVolume = sound.starterStartVolume = sound.starterRPM = 0;
            continue;
        }
        SNetEngine& net = m_aNetEngines[static_cast<size_t>(i)];
        Kestrin::CEngine* engine = m_pAeroplane ? m_pAeroplane->getPointerToEngine(i) : nullptr;
        if (!engine)
        {
            // A lost engine is silent.
            m_SoundState.engines[static_cast<size_t>(i)] = SPlaneEngineSound();
            continue;
        }
        const bool starting = bitSet(bits, kEngineStartBit + i);
        if (starting)
        {
            double value = net.startValue;
            getNetFloat(CMD_PLANE_ENGINE_START_VALUE + i, value);
            smoothNetEngineParameter(i + 1, 3, value);
            net.startValue = value;
            if (net.startState == 0)
                net.startState = 1;
            else if (net.startState == 1)
            {
                net.startTimer += kNetStep;
                if (net.startTimer > kNetStartTime)
                    net.startState = 2;
            }
            else
                net.startTimer = 0;
        }
        else
        {
            net.startState = 0;
            net.startTimer = 0;
        }
        linearStep(net.started, net.startState == 2 ? 1.0 : 0.0, kNetEngineValueRate);
        linearStep(net.starting, starting && net.startState == 1 ? 1.0 : 0.0, kNetEngineValueRate);

        if (engine->getSpec().kind == Kestrin::ENGINE_JET)
        {
            net.turbojet = Kestrin::CMathematics::limitValue((net.parameter[0] - 60) * 0.004166666666666667, 1.0);
            double period = 0;
            if (bitSet(bits, kEngineStallBit + i))
            {
                getNetFloat(CMD_PLANE_ENGINE_STALL_PERIOD + i, period);
                if (!(period > 0))
                    period = kNetDefaultStallPeriod;
            }
            if (!net.stallTimer)
                net.stallTimer = std::make_unique<Kestrin::CTimer>();
            if (!(period > 0))
            {
                net.stallTimer->setPeriod(0);
                netEngineSoundState(i, true);
                continue;
            }
            net.stallTimer->simulate(kNetStep);
            if (net.stallTimer->getPeriod() == 0 || net.stallTimer->isEvent(true))
            {
                const double next = Kestrin::CRandomizer::instance().getRandom() * period;
                net.stallTimer->setPeriod(std::max(next, kNetLeastStallPeriod));
                net.stall = true;
            }
            netEngineSoundState(i, true);
        }
        else
        {
            linearStep(net.runningValue, net.running ? 1.0 : 0.0, kNetEngineValueRate);
            stepEnginePulses(i + 1, kNetStep);
            netEngineSoundState(i, false);
        }
    }
    setEnginesSound();
    publishSirens();
    return 0;
}

// What a copy hears of an engine comes from what its owner replicates:
// - running (bit 5 + n of 2002) is the engine state;
// - the start sequence of the starter bit (bit n - 1): its first 3 s
//   ("starting") are the starter's start, after them ("started") the
//   starter runs on and the engine catches: the starter's and the engine's
//   start volumes; the starter's RPM is the smoothed 2015 + n;
// - the engine's volume is a turbojet's value by its speed, else the
//   running value that follows the running bit;
// - RPM, load and turbosupercharger RPM are the smoothed 2006 + n, 2009 + n
//   and 2018 + n; the ignition mode of type 69 is 2021;
// - the fire level is the copy's engine fire of the fire byte (2026);
// - the propeller's speed is the copy's propeller rotation;
// - a stall the stall timer fires is the stall trigger;
// - the cylinder pulses are the copy's rotation clocks.
// Not replicated, and silent on the copy: damage, detonation, the starter's
// clutch and the propeller's pitch; the manifold pressure stays standard.
void CPlane::netEngineSoundState(int32_t slot, bool jet)
{
    SNetEngine& net = m_aNetEngines[static_cast<size_t>(slot)];
    SPlaneEngineSound& sound = m_SoundState.engines[static_cast<size_t>(slot)];
    sound.state = net.running ? 1 : 0;
    sound.starterStartVolume = net.starting;
    sound.starterVolume = sound.startVolume = net.started;
    sound.starterRPM = net.startValue;
    sound.engineVolume = jet ? net.turbojet : net.runningValue;
    sound.rpm = net.parameter[0];
    sound.load = net.parameter[1];
    sound.turboRPM = net.parameter[2];
    // The ignition modes are 0 (off) to 3 (both magnetos); another value
    // leaves the copy's mode as it was.
    double ignition = 0;
    if (m_planeType == kNetIgnitionType && slot == 0 && getNetFloat(CMD_PLANE_ENGINE_WHOLE_VALUE, ignition) &&
        ignition >= 0 && ignition < kNetIgnitionModes + 1)
        sound.ignitionMode = static_cast<int32_t>(std::trunc(ignition));
    sound.fireLevel = getEngineFireIntensity(slot + 1);
    sound.propellerRPM = net.rotation;
    sound.damageVolume = sound.detonationVolume = sound.propellerPitch = 0;
    sound.manifoldPressure = Kestrin::g_AirPressure;
    if (net.stall)
    {
        net.stall = false;
        sound.stall.event = 1;
    }
}
} // namespace SimulationSystem
