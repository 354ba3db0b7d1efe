// The makers of the wheel and hub device classes.
#include "drivetrain/WheelClasses.h"

#include "drivetrain/DevicePrototypes.h"
#include "drivetrain/HubAuto.h"
#include "drivetrain/HubDraft.h"
#include "drivetrain/WheelCar.h"
#include "drivetrain/WheelTrack.h"

namespace SimulationSystem
{
bool registerWheelClasses()
{
    bool all = registerDeviceClass("CWheelCar", &makeDevice<CWheelCar>);
    all = registerDeviceClass("CWheelTrack", &makeDevice<CWheelTrack>) && all;
    all = registerDeviceClass("CHubDraft", &makeDevice<CHubDraft>) && all;
    all = registerDeviceClass("CHubAuto", &makeDevice<CHubAuto>) && all;
    all = registerDeviceClass("CHubElectroAuto", &makeDevice<CHubElectroAuto>) && all;
    all = registerDeviceClass("CHubGroup", &makeDevice<CHubGroup>) && all;
    return all;
}
} // namespace SimulationSystem
