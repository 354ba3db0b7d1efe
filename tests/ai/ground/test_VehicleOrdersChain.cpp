// A tank as the mission makes it: its command monitor takes the mission's
// orders, passes them to the crew, whose vehicle AI acts on them, and
// reports the way-to order once the tank is inside its radius.
#include "GroundTestHost.h"

#include "ai/ground/LandObjectMonitor.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include "vehicles/Tank.h"

#include "objects/Bot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;

namespace
{
class CCrew : public CBot
{
public:
    CCrew(CGroundTestHost& host, int32_t gid) : CBot(gid, 77, &host, GOT_BOT), m_Host(host)
    {
        CBot::init(&m_Reader, SObjectAttr{});
        host.add(this);
    }
    ~CCrew() override
    {
        m_Host.objects.erase(getGID());
        uninit();
    }

private:
    CGroundTestHost& m_Host;
    CFGREADER m_Reader;
};

SWorldMessage wayTo(double x, double z, float radius, float kmh)
{
    SWorldMessage c = groundCommand(MSPM_CMD_WAYTO);
    c.setF64(GroundCommand::kGoal, x);
    c.setF64(GroundCommand::kGoal + 16, z);
    c.set<float>(GroundCommand::kArrivalRadius, radius);
    c.set<float>(AI::VehicleCommand::kWaypointSpeed, kmh);
    return c;
}

SWorldMessage stopAtOnce()
{
    SWorldMessage c = groundCommand(13, false);
    c.setI32(AI::VehicleCommand::kOrder, AI::FormationOrder::kStopAtOnce);
    return c;
}
} // namespace

TEST(VehicleOrdersChain, TheMonitorPassesTheOrdersToTheDriverAndReportsTheWaypoint)
{
    CGroundTestHost host;
    host.manager.createMission();
    host.makers["monitors/vehicle.txt"] = [&host](int32_t gid) { return std::make_unique<CVehicleMonitor>(gid, &host); };
    const char* config = "Mass = 3000\nPrioritySpeed = 10\nMaxEngineForce = 12000\nattach 0 { }\n"
                         "commandmonitor = monitors/vehicle.txt\n";
    CFGREADER tankReader;
    tankReader.ParseText(config, std::strlen(config), "tank.txt");
    CTank tank(0x1000, 77, &host);
    ASSERT_TRUE(tank.init(&tankReader, SObjectAttr{}));
    host.add(&tank);
    ASSERT_NE(dynamic_cast<CVehicleMonitor*>(tank.getCommandMonitor()), nullptr);

    CCrew driver(host, 0x1001);
    const std::string aiConfig = "controlledtype = GOT_TANK\nForceP = 1\nTurnP = 1\n";
    CFGREADER aiReader;
    aiReader.ParseText(aiConfig.data(), aiConfig.size(), "VehicleAI.txt");
    AI::CVehicleAI ai(0x1002, &host);
    ai.init(&aiReader, SObjectAttr{});
    ASSERT_TRUE(tank.attachChild(&driver, 0));
    driver.setSeat(&tank, GOT_TANK);
    driver.addController(&ai);
    driver.selectController(true);
    ai.setCurrentType(GOT_TANK);
    const auto step = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
        {
            ++host.tick;
            tank.simulate(0.02f);
            tank.updateWorldTransforms();
            tank.rotateRenderRecords();
            ai.control(0.02f);
            tank.getCommandMonitor()->simulate(0.02f);
        }
    };

    // A way-to order 40 m ahead reaches the driver through the monitor.
    tank.onMissionCommand(41, asScenario(wayTo(40, 0, 10, 36)));
    step(2);
    EXPECT_DOUBLE_EQ(ai.getWaypoint()[0], 40);
    EXPECT_FLOAT_EQ(ai.getCommandedSpeed(), 10);
    EXPECT_EQ(ai.getDriveMachine()->getCurrentState()->getId(), AI::VEHICLE_STATE_MOVETO);
    EXPECT_TRUE(host.routes.empty()) << "not there yet";

    // A stop order: the tank brakes and stays where it is.
    tank.onMissionCommand(42, asScenario(stopAtOnce()));
    step(50);
    EXPECT_EQ(ai.getDriveMachine()->getCurrentState()->getId(), AI::VEHICLE_STATE_STOP);
    EXPECT_DOUBLE_EQ(ai.getMissionInputs().brake.getValue(), 1.0);
    EXPECT_TRUE(tank.isParked());

    // Inside the radius the monitor reports the waypoint reached, once.
    const double there[3] = {35, 0, 2};
    tank.setPosition(there);
    step(3);
    ASSERT_EQ(host.routes.size(), 1u);
    EXPECT_EQ(host.routes[0].kind, 41);
    EXPECT_EQ(host.routes[0].mspmKind, MSPM_EVENT_MOVETO);

    ai.uninit();
    tank.detachChild(&driver);
    tank.getCommandMonitor()->uninit();
    tank.uninit();
    host.objects.erase(tank.getGID());
}
