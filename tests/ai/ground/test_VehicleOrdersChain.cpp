// A tank as the mission makes it: its command monitor takes the mission's
// orders, passes them to the crew, whose vehicle AI acts on them, and
// reports the way-to order once the tank is inside its radius.
#include "GroundTestHost.h"

#include "ai/ground/LandObjectMonitor.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include "vehicles/Tank.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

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

// A tank's monitor ends a way-to unreported at or below the minimum movement
// health of the tank it commands now, stepped ahead or in its turn: the
// parts it asks follow the owner.
TEST(VehicleOrdersChain, AWayToEndsAtTheMinimumMovementHealthOfTheTankCommandedNow)
{
    CGroundTestHost host;
    host.manager.createMission();
    const auto makeTank = [&host](int32_t gid, const char* minimum) {
        const std::string config = std::string("Mass = 3000\nPrioritySpeed = 10\nMaxEngineForce = 12000\n") +
                                   "MinMovementHealth = " + minimum + "\nattach 0 { }\n";
        CFGREADER reader;
        reader.ParseText(config.data(), config.size(), "tank.txt");
        auto tank = std::make_unique<CTank>(gid, 77, &host);
        EXPECT_TRUE(tank->init(&reader, SObjectAttr{}));
        host.add(tank.get());
        return tank;
    };
    const std::unique_ptr<CTank> low = makeTank(0x1000, "0.3"), high = makeTank(0x1100, "0.6");
    struct SCase
    {
        bool highOwner;
        float health;
        bool ahead;
        bool busyAfter;
    } cases[] = {{false, 0.5f, true, true},  {true, 0.5f, true, false},  {false, 0.5f, false, true},
                 {true, 0.5f, false, false}, {false, 0.25f, true, false}, {true, 0.65f, false, true}};
    int32_t key = 41;
    for (const SCase& k : cases)
    {
        CVehicleMonitor monitor(0x2000, &host);
        // The parts are found for the other tank first, then the owner moves.
        monitor.setOwnerBody(k.highOwner ? low.get() : high.get());
        monitor.simulate(0.02f);
        CTank& owner = k.highOwner ? *high : *low;
        monitor.setOwnerBody(&owner);
        CDamage::setHealthCommand(&owner, k.health, 0);
        monitor.onMissionCommand(key++, asScenario(wayTo(1000, 0, 10, 36)));
        ASSERT_TRUE(monitor.isChannelBusy(0));
        if (!k.ahead || !monitor.simulateAhead(0.02f))
            monitor.simulate(0.02f);
        EXPECT_EQ(monitor.isChannelBusy(0), k.busyAfter)
            << "owner " << (k.highOwner ? "high" : "low") << ", health " << k.health << (k.ahead ? ", ahead" : "");
        EXPECT_TRUE(host.routes.empty()) << "ended unreported";
        monitor.uninit();
    }
    for (CTank* tank : {low.get(), high.get()})
    {
        tank->uninit();
        host.objects.erase(tank->getGID());
    }
}
