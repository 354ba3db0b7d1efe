/*
 * Links the monitor's class name to a creator function, so that the factory can build it by name.
 */
#include "ai/plane/monitor/PlaneMonitorClasses.h"

#include "ai/plane/monitor/FokkerDr1Monitor.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerPlaneMonitorClasses()
{
    registerCreator("CFokkerDr1Monitor", &makeCreator<CSimCreator<CFokkerDr1Monitor>>);
}
} // namespace SimulationSystem
