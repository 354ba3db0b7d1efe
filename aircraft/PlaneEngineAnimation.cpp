// The engines' moving parts and what the network copies read of them:
// propeller and turbo-supercharger readings for the sound, the pulse
// streams, the axial airflow and commands 2002 (bits 0..2, 6..8, 15..17)
// and 2006..2024.
#include "aircraft/Plane.h"

#include "aircraft/PlaneEngineEffectsMessages.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"
#include "aircraft/PlaneNetworkArgs.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Damage.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Engine.h"

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// A starter counts as working while either of its sounds is above this.
constexpr double kStarterAudible = 0.001;
// Aircraft type 69 publishes its first engine's ignition mode.
constexpr int32_t kIgnitionModeType = 69;

uint32_t bit(int32_t i) { return 1u << i; }
} // namespace

void CPlane::storeEngineAxialAirflow()
{
    for (int32_t n = 1; n <= kMaxPlaneEngines; ++n)
    {
        const Kestrin::CEngine* engine =
            n <= m_nEngines && m_pAeroplane ? m_pAeroplane->getPointerToEngine(n - 1) : nullptr;
        double airflow = 0;
        if (const Kestrin::CAirscrew* airscrew = engine ? engine->getConstPointerToRotor() : nullptr)
            airflow = airscrew->getAxisWind();
        else if (const auto* jet = Kestrin::asTurboJetEngine(engine))
            airflow = jet->getAirFlowSpeed();
        m_aEngineAxialAirflow[static_cast<size_t>(n - 1)] = airflow;
    }
}

void CPlane::enginesAnimation(double dt)
{
    for (int32_t i = 0; i < m_nEngines && i < kMaxPlaneEngines; ++i)
    {
        const int32_t n = i + 1;
        Kestrin::CEngine* engine = m_pAeroplane ? m_pAeroplane->getPointerToEngine(i) : nullptr;
        SPlaneEngineSound& sound = m_SoundState.engines[static_cast<size_t>(i)];
        if (Kestrin::CAirscrew* airscrew = engine ? engine->getPointerToAirscrew() : nullptr)
        {
            // The blades' phase stays with the airscrew: nothing here reads it.
            sound.propellerRPM = airscrew->getRPM();
            if (const Kestrin::CPropPitchControl* pitch = airscrew->getPointerToPitchControl())
                sound.propellerPitch = pitch->getPitch(); // as the sound collection reads it
        }
        stepEnginePulses(n, dt);
        if (auto* piston = Kestrin::asPistonEngine(engine))
            if (const Kestrin::CTurboSupercharger* turbo = piston->getPointerToTurboSupercharger())
                sound.turboRPM = turbo->getRPM();

        if (n > kNetEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                     EngineEffectsFunction::kEnginesAnimation, "%s",
                                     PlaneNetCopyText::kOnlyThreeEngines);
            continue;
        }
        // The engine's speed and state as the systems step stored them this tick.
        const SEngineRotation& readings = getEngineRotation(n);
        const bool starter = sound.starterVolume > kStarterAudible || sound.starterStartVolume > kStarterAudible;
        const bool running = readings.state != 0;
        const bool stalling = sound.stallPeriod > 0;
        const uint32_t starterBit = bit(kEngineStartBit + i), runningBit = bit(kEngineRunningBit + i),
                       stallBit = bit(kEngineStallBit + i);
        setCommandBits(CMD_PLANE_ENGINE_BITS,
                       (starter ? starterBit : 0u) | (running ? runningBit : 0u) | (stalling ? stallBit : 0u),
                       starterBit | runningBit | stallBit, kEngineBitsFlags);
        if (starter)
            setCommand(CMD_PLANE_ENGINE_START_VALUE + i, static_cast<float>(sound.starterRPM), kEngineValueFlags);
        if (running)
            setCommand(CMD_PLANE_ENGINE_PARAMETER1 + i, static_cast<float>(sound.load), kEngineSlowValueFlags);
        setCommand(CMD_PLANE_ENGINE_SPEED + i, static_cast<float>(readings.speed), kEngineValueFlags);
        if (stalling)
            setCommand(CMD_PLANE_ENGINE_STALL_PERIOD + i, static_cast<float>(sound.stallPeriod),
                       kEngineSlowValueFlags);
        setCommand(CMD_PLANE_ENGINE_PARAMETER2 + i, static_cast<float>(sound.turboRPM), kEngineValueFlags);
        setCommand(CMD_PLANE_ENGINE_PARAMETER4 + i, static_cast<float>(m_aEngineAxialAirflow[static_cast<size_t>(i)]),
                   kEngineValueFlags);
        if (n == 1 && m_planeType == kIgnitionModeType)
            setCommand(CMD_PLANE_ENGINE_WHOLE_VALUE, static_cast<float>(sound.ignitionMode), kEngineValueFlags);
    }
}
} // namespace SimulationSystem
