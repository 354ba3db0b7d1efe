/*
 * Enters seven camera classes in the creator registry, pairing a class-name string with a creator
 * function instantiated for that class. Registration has no other effect, and creates no object
 * itself.
 */
#include "cameras/CameraClasses.h"

#include "cameras/BombSightAim.h"
#include "cameras/CameraOperator.h"
#include "cameras/MouseControlCameraOperator.h"
#include "cameras/RobotCameraOperator.h"
#include "cameras/TurretCameraBody.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerCameraClasses()
{
    registerCreator("CCameraOperator", &makeCreator<CNetCreator<CCameraOperator>>);
    // The monitor goes through CSimCreator, while the other six classes use CNetCreator; a new
    // class needs the creator template chosen deliberately.
    registerCreator("CCameraOperatorMonitor", &makeCreator<CSimCreator<CCameraOperatorMonitor>>);
    registerCreator("CRobotCameraOperator", &makeCreator<CNetCreator<CRobotCameraOperator>>);
    registerCreator("CMouseControlCameraOperator", &makeCreator<CNetCreator<CMouseControlCameraOperator>>);
    registerCreator("CBombSiteAim", &makeCreator<CNetCreator<CBombSiteAim>>);
    registerCreator("CTurretCamera", &makeCreator<CNetCreator<CTurretCamera>>);
    registerCreator("CVisorCamera", &makeCreator<CNetCreator<CVisorCamera>>);
}
} // namespace SimulationSystem
