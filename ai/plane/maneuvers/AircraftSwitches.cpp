/*
 * Compares the state the aircraft reports with the one wanted and sends its aeroplane a toggle on
 * a mismatch, while the brakes go through the pilot's regulators; nothing is remembered here
 * between calls.
 */
#include "ai/plane/maneuvers/AircraftSwitches.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"

namespace AI
{
using namespace SimulationSystem;

bool isNight(const CPlane& aircraft)
{
    const ISimulationHost* host = aircraft.getOwner();
    // Without a host it counts as day, and so does a factor of exactly 0.5.
    return host && host->getDaylightFactor() < 0.5f;
}

void switchLightsOn(CPlane& aircraft, bool navigation, bool landing)
{
    Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
    if (!aeroplane)
        return;
    // A false argument leaves the lights as they are; it does not put them out.
    if (navigation && !aircraft.getNavigationLights())
        aeroplane->switchNavigationLightsCommand();
    if (landing && !aircraft.getLandingLights() && isNight(aircraft))
        aeroplane->switchLandingLightsCommand();
}

void switchLightsOff(CPlane& aircraft)
{
    Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
    if (!aeroplane)
        return;
    // No night test here, so lights lit in the dark still go out after daybreak.
    if (aircraft.getLandingLights())
        aeroplane->switchLandingLightsCommand();
    if (aircraft.getNavigationLights())
        aeroplane->switchNavigationLightsCommand();
}

void setGearDown(CPlane& aircraft, bool down)
{
    Kestrin::CAeroplane* aeroplane = aircraft.getAeroplane();
    // Repeating a call sends nothing once the reported command matches; a second toggle would
    // reverse the first.
    if (aeroplane && aircraft.getGearDnCommand() != down)
        aeroplane->switchGearCommand();
}

void driveWheelBrakes(CPlaneAI& ai, float both, float left, float right, float dt)
{
    ai.getRegulator(CPlaneAI::REG_WHEEL_BRAKES).update(both, dt);
    ai.getRegulator(CPlaneAI::REG_WHEEL_BRAKE_LEFT).update(left, dt);
    ai.getRegulator(CPlaneAI::REG_WHEEL_BRAKE_RIGHT).update(right, dt);
}
} // namespace AI
