/*
 * Ties the names of the two rail car classes to creators, so the object factory can make them.
 */
#include "vehicles/trains/TrainClasses.h"

#include "vehicles/trains/TrainCars.h"

#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
void registerTrainClasses()
{
    registerCreator("CTrainLocomotive", &makeCreator<CNetCreator<CTrainLocomotive>>);
    registerCreator("CTrainWagon", &makeCreator<CNetCreator<CTrainWagon>>);
}
} // namespace SimulationSystem
