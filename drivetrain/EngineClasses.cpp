// The makers of the engine device classes.
#include "drivetrain/EngineClasses.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/DevicePrototypes.h"
#include "drivetrain/DraftEngine.h"
#include "drivetrain/GeneratorEngine.h"

namespace SimulationSystem
{
bool registerEngineClasses()
{
    bool all = registerDeviceClass("CEngineDraft", &makeDevice<CEngineDraft>);
    all = registerDeviceClass("CEngineCommonSystems", &makeDevice<CEngineCommonSystems>) && all;
    all = registerDeviceClass("CEngineCommon", &makeDevice<CEngineCommon>) && all;
    all = registerDeviceClass("CEngineCommonAxle", &makeDevice<CEngineCommonAxle>) && all;
    all = registerDeviceClass("CEngineCommonElectro", &makeDevice<CEngineCommonElectro>) && all;
    all = registerDeviceClass("CEngineCommonGen", &makeDevice<CEngineCommonGen>) && all;
    return all;
}
} // namespace SimulationSystem
