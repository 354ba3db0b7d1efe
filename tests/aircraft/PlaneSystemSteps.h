#pragma once
// What the aircraft tests do to an aircraft's systems on the way to the
// state they check: every engine spun down and stopped, a rifle round at a
// part of its systems, the oil radiator holed by sure hits.
#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Damage.h"
#include "platform/physics/Engine.h"
#include "platform/physics/PipelineSystem.h"

#include <cstdint>

namespace aircraft_test
{
// Every engine of the aircraft spun down and stopped.
inline void stopEngines(Kestrin::CAeroplane& aeroplane)
{
    for (int32_t e = 0; e < aeroplane.getNumberOfEngines(); ++e)
    {
        Kestrin::CEngine& engine = *aeroplane.getPointerToEngine(e);
        engine.stopEngine();
        for (int i = 0; i < 5000 && (engine.getState() != 0 || engine.getPointerToAECS()->getStartMode() != 0 ||
                                     engine.getRPM() > 30);
             ++i)
            engine.simulation(0.02, 1.225, 0, 0);
    }
}

// A rifle-calibre round (7.92 mm, a shell) of that damage straight at a part.
inline Kestrin::SDirectHitToArmored rifleRound(float damage)
{
    Kestrin::SDirectHitToArmored round;
    round.m_iShell = 1;
    round.m_fCalibre = 7.92f;
    round.m_fDamage = round.m_fDamage2 = damage;
    return round;
}

// The part of the aircraft's systems of that name.
inline Kestrin::SUnitPart unitPart(const char* name)
{
    Kestrin::SUnitPart part;
    part.setName(name, false);
    return part;
}

// That many rounds that cannot miss into the first oil radiator; whether
// the aircraft took every one (its systems' result 0).
inline bool holeOilRadiator(SimulationSystem::CPlane& plane, int holes)
{
    const Kestrin::SDirectHitToArmored round = rifleRound(1e9f);
    const Kestrin::SUnitPart part = unitPart("~ocooler01");
    bool taken = true;
    for (int i = 0; i < holes; ++i)
        taken = plane.hitSystems(0x2400, part, &round, nullptr) == 0 && taken;
    return taken;
}
} // namespace aircraft_test
