#include "cameras/CameraClasses.h"

#include "cameras/CameraOperator.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerCameraClasses()
{
    registerCreator("CCameraOperator", &makeCreator<CNetCreator<CCameraOperator>>);
    registerCreator("CCameraOperatorMonitor", &makeCreator<CSimCreator<CCameraOperatorMonitor>>);
}
} // namespace SimulationSystem
