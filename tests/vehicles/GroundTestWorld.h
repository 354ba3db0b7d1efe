#pragma once
// Doubles for the static and ground vehicle tests: the vehicle classes as
// the land-object fixtures build them (object id and host), with the
// members the tests set up; a host whose landscape is one of the test maps.
#include "LandTestWorld.h"

#include "vehicles/Fortification.h"
#include "vehicles/StaticVehicle.h"
#include "vehicles/Tank.h"
#include "vehicles/Truck.h"

#include <string>

class CTestStatic : public SimulationSystem::CStaticVehicle
{
public:
    CTestStatic(int32_t gid, SimulationSystem::ISimulationHost* host) : CStaticVehicle(gid, 77, host) {}
    using CStaticVehicle::m_Orientation;
    using CStaticVehicle::m_Position;
};

class CTestFortification : public SimulationSystem::CFortification
{
public:
    CTestFortification(int32_t gid, SimulationSystem::ISimulationHost* host) : CFortification(gid, 77, host) {}
    using CFortification::m_fSmokeIntensity;
};

class CTestTank : public SimulationSystem::CTank
{
public:
    CTestTank(int32_t gid, SimulationSystem::ISimulationHost* host) : CTank(gid, 77, host) {}
    using CTank::m_ExternalForce;
    using CTank::m_Orientation;
    using CTank::m_Position;
    using CTank::m_Velocity;
};

class CTestTruck : public SimulationSystem::CTruck
{
public:
    CTestTruck(int32_t gid, SimulationSystem::ISimulationHost* host) : CTruck(gid, 77, host) {}
    using CTruck::m_Orientation;
    using CTruck::m_Position;
    using CTruck::m_Velocity;
};

// The heading of orientation rows (radians, 0 along +x, growing towards +z).
inline double headingOf(const double* rows) { return std::atan2(rows[2], rows[0]); }
