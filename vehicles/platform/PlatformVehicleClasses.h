#pragma once
// The platform vehicle classes the object factory creates: "CPlatformTruck"
// (wheeled vehicles) and "CPlatformTracks" (tracked vehicles, made as the
// platform tank), both the platform vehicle as it is under their own class
// names, and the driver's controllers "CPlatformInputController" and
// "CPlatformAI". Registering them also registers the device classes the
// platforms build their engines, hubs, wheels and tracks from.
#include "vehicles/platform/PlatformVehicle.h"

namespace SimulationSystem
{
class CPlatformTruck : public CPlatformVehicle
{
public:
    using CPlatformVehicle::CPlatformVehicle;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlatformTruck"; }
};

class CPlatformTracks : public CPlatformVehicle
{
public:
    using CPlatformVehicle::CPlatformVehicle;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlatformTracks"; }
};

// The classes into the factory's table, the device classes into the
// platforms'; true when every device class registered.
bool registerPlatformVehicleClasses();
} // namespace SimulationSystem
