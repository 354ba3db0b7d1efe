// A device-driven truck on flat ground, driven by its crew's controls.
#include "HullConfig.h"
#include "WheelTestWorld.h"

#include "tests/support/DriveConfigs.h"

#include "drivetrain/HubAuto.h"

#include "platform/input/ControlIds.h"

#include <cmath>

using namespace platform_test;
namespace controls = inputinterface::controls;

namespace
{
std::string truck() { return hullConfig(drive_configs::truckDevices()); }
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
std::string tank() { return hullConfig(drive_configs::tankDevices()); }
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
