// The player's tank of a mission (its AI level 0): the mission seats the
// player as its driver and its gunner with the player's controllers, and
// the numbered controls fed to the simulation thread's input buffer drive
// the tank (throttle 331, steering 332, brake 334) and lay and fire its gun
// (the same steering and throttle as yaw and pitch, the brake as trigger).
#include "WorldDoubles.h"

#include "PlatoonFight.h"
#include "ThreadBodies.h"

#include "vehicles/Tank.h"
#include "vehicles/controllers/VehicleInputController.h"
#include "vehicles/controllers/VehicleTurretInputController.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Bot.h"

#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kMission = "Missions/PlayerTank.mission";
constexpr float kStep = 0.02f;

// Button event bytes: bit 6 down at the start of the step, bits 3-5
// presses, bits 0-2 releases.
constexpr uint8_t kPressed = 0x08;
constexpr uint8_t kHeld = 0x40;
constexpr uint8_t kReleased = 0x41;

class PlayerTankTest : public WorldCreationTest
{
protected:
    // The mission's player's tank, made as a single-player start makes it.
    CTank* start()
    {
        if (!open(kMission) || !thread.createObject(kFactoryConfig))
            return nullptr;
        mission->startSinglePlayerCraft();
        return firstBodyOf<CTank>(thread);
    }
    inputinterface::InputBuffer& input() { return *thread.getInputBuffer(); }
    void feed(const char* name, float value, uint8_t events = 0) { input().setControl(name, value, events); }
    // Steps of the simulation; a button's events last the first step only.
    void run(int ticks, float brake)
    {
        for (int tick = 0; tick < ticks; ++tick)
        {
            m_clock.advance(20);
            thread.simulateStep(kStep);
            feed("VC_BRAKE", brake, brake > 0.5f ? kHeld : 0);
        }
    }
    static double distance(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[2] - b[2]); }
};

TEST_F(PlayerTankTest, ThePlayerDrivesTheTankAndFiresItsGunThroughTheNumberedControls)
{
    CTank* tank = start();
    ASSERT_NE(tank, nullptr);
    CVehicleTurret* gun = gunOf(*tank);
    ASSERT_NE(gun, nullptr);
    const CBot* driver = tank->getCrewMember();
    const CBot* gunner = gun->getCrewMember();
    ASSERT_TRUE(driver && gunner);
    EXPECT_TRUE(driver->isPlayerControlled());
    EXPECT_TRUE(gunner->isPlayerControlled());
    EXPECT_NE(dynamic_cast<const CVehicleInputController*>(driver->getActiveController()), nullptr)
        << "the driver's seat takes the player's vehicle controller";
    EXPECT_NE(dynamic_cast<const CVehicleTurretInputController*>(gunner->getActiveController()), nullptr)
        << "the gunner's seat takes the player's turret controller";
    for (const char* name : {"VC_GAS", "VC_TURN", "VC_ENGINE_SWITCH", "VC_BRAKE", "Landing_Lights"})
        EXPECT_TRUE(input().isRegistered(name)) << name;

    // Full throttle, half steering: the tank drives off and turns, the gun
    // swings round and rises; nothing fires.
    const double start[3] = {tank->getPosition()[0], tank->getPosition()[1], tank->getPosition()[2]};
    const float yaw = gun->getYaw(), pitch = gun->getPitch();
    feed("VC_GAS", 1.0f);
    feed("VC_TURN", 0.5f);
    run(250, 0);
    const double driven = distance(tank->getPosition(), start);
    EXPECT_GT(tank->getDrive().throttle, 0.5f) << "331 reached the tank's throttle";
    EXPECT_GT(tank->getDrive().steering, 0.0f) << "332 reached the tank's steering";
    EXPECT_EQ(tank->getDrive().brake, 0.0f);
    EXPECT_GT(driven, 5.0) << "the tank drove off";
    EXPECT_NE(gun->getYaw(), yaw) << "the steering swung the gun";
    EXPECT_GT(gun->getPitch(), pitch) << "the throttle raised the gun";
    EXPECT_EQ(gun->getShotCount(), 0) << "nothing fired before the brake";

    // The brake pressed and held: the tank brakes and the gun fires bursts.
    feed("VC_GAS", 0.0f);
    feed("VC_TURN", 0.0f);
    feed("VC_BRAKE", 1.0f, kPressed);
    run(150, 1.0f);
    const int32_t rounds = gun->getShotCount();
    EXPECT_EQ(tank->getDrive().brake, 1.0f) << "334 held the tank's brake";
    EXPECT_GE(rounds, 3) << "the brake's trigger fired the gun";

    // Released: the trigger lets go and the gun falls silent.
    feed("VC_BRAKE", 0.0f, kReleased);
    run(1, 0);
    const int32_t afterRelease = gun->getShotCount();
    run(150, 0);
    EXPECT_EQ(gun->getShotCount(), afterRelease) << "no more rounds once the brake was released";
    EXPECT_LE(afterRelease - rounds, 3) << "at most the burst under way ends";
    EXPECT_EQ(tank->getDrive().brake, 0.0f) << "the release let the brake go";
}
} // namespace
