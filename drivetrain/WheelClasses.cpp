// The makers of the wheel and hub device classes.
#include "drivetrain/WheelClasses.h"

#include "drivetrain/DevicePrototypes.h"
#include "drivetrain/HubAuto.h"
#include "drivetrain/HubDraft.h"
#include "drivetrain/WheelCar.h"
#include "drivetrain/WheelTrack.h"

namespace SimulationSystem
{
// Ties each class name to the makeDevice instance of that class and passes on the result of
// registerDeviceClasses. The compiler does not check a name against its type, so each pair must be
// kept matching by hand.
bool registerWheelClasses()
{
    return registerDeviceClasses({
        {"CWheelCar", &makeDevice<CWheelCar>},
        {"CWheelTrack", &makeDevice<CWheelTrack>},
        {"CHubDraft", &makeDevice<CHubDraft>},
        {"CHubAuto", &makeDevice<CHubAuto>},
        {"CHubElectroAuto", &makeDevice<CHubElectroAuto>},
        {"CHubGroup", &makeDevice<CHubGroup>},
    });
}
} // namespace SimulationSystem
