#pragma once
// Real vehicles driven by the vehicle AI headless on the stand-in terrain:
// a land test host that also finds every body it files in its grid and
// counts the mission's ticks, and a tank or truck with its driver and AI,
// stepped as the simulation thread steps a root body and then its crew.
#include "VehicleAITestSupport.h"

#include "tests/vehicles/GroundTestWorld.h"

#include <cmath>
#include <memory>
#include <string>

class CRealDriveHost : public CLandHost
{
public:
    int32_t getMissionTickCount() const override { return tick; }
    int32_t tick = 0;
};

// The driver's configuration: the obstacle search on every tick.
inline const std::string kRealDriverAI = std::string(kVehicleAIConfig) + "TimeColSearch = -1\n";

// A real vehicle with its driver and AI (driver seat 0).
template <typename T, typename AIClass = AI::CVehicleAI> struct SAIVehicle
{
    SAIVehicle(CLandHost& host, const std::string& config, const double at[3], int32_t gid, int32_t type,
               const std::string& aiConfig = kRealDriverAI)
        : land(host, config.c_str(), at, gid), driver(host, gid + 1)
    {
        aiReader.ParseText(aiConfig.data(), aiConfig.size(), "VehicleAI.txt");
        ai = std::make_unique<AIClass>(gid + 2, &host);
        ai->init(&aiReader, SimulationSystem::SObjectAttr{});
        land.object.attachChild(&driver, 0);
        driver.setSeat(&land.object, type);
        driver.addController(ai.get());
        driver.selectController(true);
        ai->setCurrentType(type);
        host.grid.push_back(&land.object);
    }
    ~SAIVehicle()
    {
        ai->uninit();
        land.object.detachChild(&driver);
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            land.step();
            ai->control(0.02f);
        }
    }
    void command(const MissionManagerSpace::SWorldMessage& record) { ai->propagateCommand(asScenario(record)); }
    double heading() const { return headingOf(land.object.m_Orientation); }
    double speed() const
    {
        const double* v = land.object.getLandVelocity();
        return std::sqrt(v[0] * v[0] + v[2] * v[2]);
    }
    double x() const { return land.object.getPosition()[0]; }
    double z() const { return land.object.getPosition()[2]; }

    SLand<T> land;
    CDriverDouble driver;
    CFGREADER aiReader;
    std::unique_ptr<AIClass> ai;
};
