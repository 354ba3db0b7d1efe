#pragma once
// Doubles for the static and ground vehicle tests: the vehicle classes as
// the land-object fixtures build them (object id and host), with the
// members the tests set up; a host whose landscape is one of the test maps.
#include "LandTestWorld.h"

#include "vehicles/Fortification.h"
#include "vehicles/StaticVehicle.h"
#include "vehicles/Tank.h"
#include "vehicles/Truck.h"

#include <array>
#include <cmath>
#include <cstddef>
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

// A moving vehicle class with its place and motion open to the test.
template <class TVehicle> class CTestMoving : public TVehicle
{
public:
    CTestMoving(int32_t gid, SimulationSystem::ISimulationHost* host) : TVehicle(gid, 77, host) {}
    using TVehicle::m_Orientation;
    using TVehicle::m_Position;
    using TVehicle::m_Velocity;
};

class CTestTank : public CTestMoving<SimulationSystem::CTank>
{
public:
    using CTestMoving::CTestMoving;
    using CTank::m_CollisionSpin;
    using CTank::m_ExternalForce;
};

using CTestTruck = CTestMoving<SimulationSystem::CTruck>;

// The heading of orientation rows (radians, 0 along +x, growing towards +z).
inline double headingOf(const double* rows) { return std::atan2(rows[2], rows[0]); }

// A wall met 8 m east of the origin (its normal west), on a convex part
// "wall" of radius 3 centred at (10, 0, <centreZ>) whose corners the test
// lists; the lists stay the test's.
struct SWallContact
{
    template <size_t N>
    SWallContact(const std::array<float, 3> (&local)[N], const std::array<double, 3> (&world)[N], double centreZ = 0)
    {
        box.radius = 3;
        box.centre[0] = 10;
        box.centre[2] = centreZ;
        box.partName = "wall";
        box.vertexCount = static_cast<int32_t>(N);
        box.local = local;
        box.world = world;
        wall.m_Normal[0] = -1;
        wall.m_Point[0] = 8;
    }

    SimulationSystem::SObstacleShape box;
    SimulationSystem::SContactPoint wall{};
};
