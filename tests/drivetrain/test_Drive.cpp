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
