// The makers of the wheel device classes.
#include "drivetrain/WheelClasses.h"

#include "drivetrain/DevicePrototypes.h"
#include "drivetrain/WheelCar.h"

namespace SimulationSystem
{
bool registerWheelClasses() { return registerDeviceClass("CWheelCar", &makeDevice<CWheelCar>); }
} // namespace SimulationSystem
