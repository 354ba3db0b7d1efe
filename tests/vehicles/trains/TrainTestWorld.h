#pragma once
// Doubles for the train tests: the locomotive and the wagon as the land
// fixtures build them, with the members the tests set, and ground contact
// the test decides; a straight track along +x of the mission's rails; a
// consist of a locomotive and wagons coupled as a mission spawns it.
#include "tests/vehicles/GroundTestWorld.h"

#include "vehicles/trains/TrainCars.h"

#include "platform/mission/Mission.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

template <class Car>
class TTestCar : public Car
{
public:
    TTestCar(int32_t gid, SimulationSystem::ISimulationHost* host) : Car(gid, 77, host) {}
    // When set, the car has no ground under it.
    void updateGroundContact(double timeStep) override
    {
        Car::updateGroundContact(timeStep);
        if (airborne)
            this->m_bOnGround = 0;
    }
    using Car::m_bDead;
    using Car::m_fSpeed;
    using Car::m_Position;
    using Car::m_Velocity;
    bool airborne = false;
};
// A load carried on a car.
class CTestLoad : public SimulationSystem::CAttachedVehicle
{
public:
    CTestLoad(int32_t gid, SimulationSystem::ISimulationHost* host) : CAttachedVehicle(gid, 77, host) {}
};

using CTestLocomotive = TTestCar<SimulationSystem::CTrainLocomotive>;
using CTestWagon = TTestCar<SimulationSystem::CTrainWagon>;

inline const char* kLocomotiveText = "Mass = 10000\nCsf = 0.01\nPrioritySpeed = 10\nMaxEngineForce = 40000\nattach 0 { }\n";
inline const char* kWagonText = "Mass = 5000\nCsf = 0.01\ndmgelement engine { }\nattach 0 { }\n";

// The cars a carriage list names, made beforehand by the test.
class CCarShelf : public SimulationSystem::ITrainCarSource
{
public:
    SimulationSystem::CGameObject* createCar(const char* path, int32_t index) override
    {
        asked.push_back(index);
        auto found = cars.find(path);
        return found == cars.end() ? nullptr : found->second;
    }
    std::map<std::string, SimulationSystem::CGameObject*> cars;
    std::vector<int32_t> asked;
};

// A track of the mission's rails along +x from x = -100 to x = 1000.
inline void layStraightTrack(MissionManagerSpace::CPathAgent& agent)
{
    agent.clearPath();
    agent.addPoint({0, -100});
    agent.addPoint({0, 1000});
}
