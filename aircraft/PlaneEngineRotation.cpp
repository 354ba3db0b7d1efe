// The engines' rotation phases and pulse events, from the shaft speed the
// systems step stores each tick.
#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Filters.h"

#include <algorithm>

namespace SimulationSystem
{
using Kestrin::CMathematics;

void CPlane::storeEngineRotationReadings()
{
    for (int32_t n = 1; n <= std::min(m_nEngines, kMaxBankEngines); ++n)
    {
        const Kestrin::CEngine* engine = m_pAeroplane ? m_pAeroplane->getPointerToEngine(n - 1) : nullptr;
        SEngineRotation& r = getEngineRotation(n);
        r.speed = engine ? engine->getRPM() : 0;
        r.state = engine ? static_cast<uint8_t>(engine->getState()) : 0;
    }
}

void CPlane::stepEngineRotation(double dt)
{
    for (int32_t n = 1; n <= std::min(m_nEngines, kMaxBankEngines); ++n)
    {
        if (!m_pAeroplane || !m_pAeroplane->getPointerToEngine(n - 1))
            continue;
        SEngineRotation& r = getEngineRotation(n);
        r.phase += std::min(r.speed, kEngineRotationMaxRPM) * kEngineRotationScale * dt;
        CMathematics::reduceToRange(r.phase, 1, true);
    }
}

void CPlane::stepEnginePulses(int32_t engine, double dt)
{
    if (engine < 1 || engine > m_nEngines || engine > kMaxBankEngines)
        return;
    SEngineRotation& r = getEngineRotation(engine);
    const double omega = r.speed / Kestrin::g_RotationSpeedToRPM;
    for (SEnginePulseStream& stream : r.streams)
    {
        stream.angle += omega * dt;
        stream.timer += dt;
    }
    if (r.state)
        return;
    // An event once the stream has turned a period and 0.2 s have passed,
    // whichever comes last.
    for (SEnginePulseStream& stream : r.streams)
        if (stream.timer > kEnginePulseMinInterval && CMathematics::reduceToRange(stream.angle, r.period, true) > 0)
        {
            stream.event = 1;
            CMathematics::reduceToRange(stream.timer, kEnginePulseMinInterval, true);
        }
}
} // namespace SimulationSystem
