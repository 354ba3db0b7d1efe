// A device-driven truck on flat ground, driven by its crew's controls.
#include "HullConfig.h"
#include "WheelTestWorld.h"

#include "drivetrain/HubAuto.h"

#include "platform/input/ControlIds.h"

#include <cmath>

using namespace platform_test;
namespace controls = inputinterface::controls;

namespace
{
// Four wheels at the hull's corners, each driven by an axle of the one
// common engine behind the automatic hub.
std::string truck()
{
    std::string text = hullConfig("mass = 4000\nattach 0 { }\n"
                                  "device CHubAuto { name = hub; ThrottleMapRow0 = 1, 1, 1; ThrottleMapRow2 = -1, -1, -1; "
                                  "ParkOffRPM = 600; GearsSwitchDuration = 0.3 }\n"
                                  "device CEngineCommonSystems { name = e; ControlHub = hub; MaxRPM = 2400; MaxHPRPM = 2000; "
                                  "MaxHP = 150; MaxTorque = 600; GearsForward = 6, 3.5, 2; GearsRear = 6; gearsratio = 5 }\n");
    const char* corners[4] = {"1.5, -1.2, -0.9", "1.5, -1.2, 0.9", "-1.5, -1.2, -0.9", "-1.5, -1.2, 0.9"};
    for (const char* corner : corners)
        text += std::string("device CWheelCar { localorigin = ") + corner +
                "; localdir = 0.3, 0, 0; wheelrad = 0.45; SpringsK = 30; SpringsD = 3; MaxSpringDeep = 0.3; "
                "device CEngineCommonAxle { CommonEngine = e; ControlHub = hub } }\n";
    return text;
}
} // namespace

TEST_F(WheelTest, ATruckUnparksDrivesAndShiftsUnderItsCrewsGas)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, truck());
    ASSERT_TRUE(p.initialised);
    ASSERT_TRUE(p->attachChild(&crew, 0));
    crew.setPlayerControlled(true);
    const double start[3] = {0, 0, 0};
    p->setPosition(start);
    auto* hub = p.device<CHubAuto>(0);
    auto* engine = p.device<CEngineCommon>(1);
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(p->getWheels().size(), 4u);
    p.step(100); // settle on the springs
    p->setCommandBits(CMD_PLATFORM_STATE, PLATFORM_WIRING_INTACT, PLATFORM_WIRING_INTACT, CMD_STATE);
    ASSERT_TRUE(engine->canRun()) << p->getState().position[1] << " up " << p->getWorldTransform()[5];
    ASSERT_TRUE(engine->setStarted(true));
    for (int i = 0; i < 200 && !engine->isWorking(); ++i)
        p.step();
    ASSERT_TRUE(engine->isWorking());
    EXPECT_TRUE(hub->isParked());
    for (const CPhysWheel* wheel : p->getWheels())
        EXPECT_TRUE(wheel->isInContact());

    crew.setAxis(controls::VC_GAS, 1.0);
    int16_t highest = 0;
    for (int i = 0; i < 1000; ++i)
    {
        p.step();
        highest = std::max(highest, engine->getGear());
    }
    EXPECT_FALSE(hub->isParked());
    EXPECT_GT(hub->getClutch(), 0.5f);
    EXPECT_LE(engine->getGear(), hub->getGearLimit());
    const Collision::Vec3d& at = p->getState().position;
    EXPECT_GT(std::fabs(at[0]), 5.0) << "x " << at[0] << " z " << at[2];
    EXPECT_GT(highest, 1);
}

namespace
{
// Two tracks, each driven by an axle side of the one engine; the balance
// map steers by braking the inner side.
std::string tank()
{
    std::string text = hullConfig(
        "mass = 8000\nattach 0 { }\n"
        "device CHubAuto { name = hub; ThrottleMapRow0 = 1, 1, 1; ThrottleMapRow2 = -1, -1, -1; ParkOffRPM = 600; "
        "GearsSwitchDuration = 0.3; AutoBalance = 0; BalanceMapRow0 = -1, 0, 1; BalanceMapRow1 = -1, 0, 1; "
        "BalanceMapRow2 = -1, 0, 1 }\n"
        "device CEngineCommonSystems { name = e; ControlHub = hub; MaxRPM = 2400; MaxHPRPM = 2000; MaxHP = 300; "
        "MaxTorque = 1200; GearsForward = 6, 3.5; GearsRear = 6; gearsratio = 5 }\n");
    const char* sides[2][2] = {{"left", "-1.5, -1.2, -0.9"}, {"right", "-1.5, -1.2, 0.9"}};
    for (const auto& side : sides)
        text += std::string("device CWheelTrack { name = ") + side[0] + "; localorigin = " + side[1] +
                "; localdir = 3, 0, 0; subdiv = 6; wheelrad = 0.4; SpringsK = 30; SpringsD = 3; MaxSpringDeep = 0.3; "
                "device CEngineCommonAxle { name = " + side[0] + "; CommonEngine = e; ControlHub = hub } }\n";
    return text;
}
} // namespace

TEST_F(WheelTest, ATankDrivesAndBrakesASideToTurn)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, tank());
    ASSERT_TRUE(p->attachChild(&crew, 0));
    crew.setPlayerControlled(true);
    const double start[3] = {0, 0, 0};
    p->setPosition(start);
    auto* hub = p.device<CHubAuto>(0);
    auto* engine = p.device<CEngineCommon>(1);
    ASSERT_EQ(p->getWheels().size(), 2u);
    p.step(100);
    p->setCommandBits(CMD_PLATFORM_STATE, PLATFORM_WIRING_INTACT, PLATFORM_WIRING_INTACT, CMD_STATE);
    ASSERT_TRUE(engine->setStarted(true));
    for (int i = 0; i < 200 && !engine->isWorking(); ++i)
        p.step();
    ASSERT_TRUE(engine->isWorking());
    crew.setAxis(controls::VC_GAS, 1.0);
    p.step(300);
    EXPECT_FALSE(hub->isParked());
    const double straight = p->getState().position[0];
    EXPECT_GT(std::fabs(straight), 2.0);

    // Full turn: one side brakes, the hull yaws.
    crew.setAxis(controls::VC_TURN, 1.0);
    float braked = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        p.step();
        for (size_t d = 2; d < p->getDevices().size(); ++d)
            if (const auto* side = dynamic_cast<const CEngineCommonAxle*>(p->getDevices()[d].get()))
                braked = std::max(braked, side->getBrakes());
    }
    EXPECT_GT(braked, 0.0f);
    EXPECT_GT(std::fabs(p->getAngularVelocity()[1]) + std::fabs(p->getState().position[2]), 0.05)
        << "spin " << p->getAngularVelocity()[1] << " z " << p->getState().position[2];
}
