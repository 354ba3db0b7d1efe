/*
 * Maps the name "CPlaneInputController" to a creator function, so the object factory can build
 * that controller by name.
 */
#include "ai/plane/controller/PlaneControllerClasses.h"

#include "ai/plane/controller/PlaneInputController.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerPlaneControllerClasses()
{
    registerCreator("CPlaneInputController", &makeCreator<CSimCreator<CPlaneInputController>>);
}
} // namespace SimulationSystem
