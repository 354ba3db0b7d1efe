// The makers of the engine device classes.
#include "drivetrain/EngineClasses.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/DevicePrototypes.h"
#include "drivetrain/DraftEngine.h"
#include "drivetrain/GeneratorEngine.h"

namespace SimulationSystem
{
// Hands the engine classes to the maker registry in one call. Each name must equal an entry of
// kDeviceClassOrder, letter case included, or it is refused and the result is false; the order of
// this list has no effect.
bool registerEngineClasses()
{
    return registerDeviceClasses({
        {"CEngineDraft", &makeDevice<CEngineDraft>},
        {"CEngineCommonSystems", &makeDevice<CEngineCommonSystems>},
        {"CEngineCommon", &makeDevice<CEngineCommon>},
        {"CEngineCommonAxle", &makeDevice<CEngineCommonAxle>},
        {"CEngineCommonElectro", &makeDevice<CEngineCommonElectro>},
        {"CEngineCommonGen", &makeDevice<CEngineCommonGen>},
    });
}
} // namespace SimulationSystem
