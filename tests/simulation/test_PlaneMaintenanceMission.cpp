// The trainers' mission's trainer on its field beside the service truck: it
// runs its engine and fires its guns, takes damage, stops its engine, and
// after five seconds at rest the truck's offer reaches it: the crew asks for
// fuel and ammunition, and it is refuelled, re-armed and repaired.
#include "SeatedPlayer.h"
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "aircraft/Plane.h"

#include "vehicles/AttachedVehicle.h"
#include "vehicles/VehicleMaintenance.h"

#include "objects/Damage.h"

#include "platform/input/InputBuffer.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
// The service truck's entity in the trainers' mission.
constexpr int32_t kTruckEntity = 43;
// Its offer: healing 10, repair, re-arm and refuel 50 (code 13), in 60 m.
constexpr uint32_t kTruckOffer = (13u << 16) | (13u << 12) | (13u << 8) | (8u << 4) | 13u;
// Service states of the aircraft.
constexpr uint8_t kEnginesRunning = 1, kWaiting = 2, kDone = 4;

uint32_t commandOf(const CPhysicsBody& body, int32_t id)
{
    int32_t value = 0;
    return body.getCommandValue(id, &value) ? static_cast<uint32_t>(value) : 0;
}
} // namespace

TEST_F(WorldCreationTest, TheTrainerStoppedBesideTheServiceTruckIsRefuelledReArmedAndRepaired)
{
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
    ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr); // the rounds fly
    auto* truck = entityObject<CAttachedVehicle>(kTruckEntity);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->getType(), GOT_VEHICLE);
    EXPECT_EQ(commandOf(*truck, CMD_MAINTENANCE_SUPPLY), kTruckOffer);
    EXPECT_EQ(commandOf(*truck, CMD_MAINTENANCE_RADIUS), 60u);

    mission->startSinglePlayerCraft();
    CPlane* pipit = findPlane(thread, "Pipit");
    ASSERT_NE(pipit, nullptr);
    ASSERT_NE(pipit->getAeroplane(), nullptr);
    EXPECT_TRUE(pipit->getSeekMaintenance());
    SSeatedPlayer player(thread, *pipit, 0x7F001);
    ASSERT_TRUE(player.seated);
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    Kestrin::CAeroplane& trainer = *pipit->getAeroplane();
    Kestrin::CEngine& engine = *trainer.getPointerToEngine(0);
    Kestrin::CFuelSystem* fuel = trainer.getPointerToFuelSystem();
    ASSERT_NE(fuel, nullptr);

    // Loaded and fuelled, the engine running at idle, on the grass 30 m
    // from the truck; then two seconds of fire from both guns.
    pipit->setWeaponMode(1);
    pipit->applyPayloadVariant(0);
    pipit->resetWeaponInstruments();
    ASSERT_TRUE(pipit->getGun(0).ammunitionLoaded);
    const int32_t fullLoad = pipit->getGun(0).rounds;
    ASSERT_GT(fullLoad, 0);
    fuel->setFuel(fuel->getFuelSystemCapacity());
    input.setControl("RPC_ALL_ENGINES_THROTTLES", 0.0f, 0);
    engine.setRunning(0.0);
    pipit->getGun(0).fireCommand = pipit->getGun(1).fireCommand = true;
    for (int tick = 0; tick < 100; ++tick)
        thread.simulateStep(0.02f);
    pipit->getGun(0).fireCommand = pipit->getGun(1).fireCommand = false;
    EXPECT_LT(pipit->getGun(0).rounds, fullLoad);
    EXPECT_LT(pipit->getGun(1).rounds, fullLoad);
    EXPECT_LT(fuel->getFuel(), fuel->getFuelSystemCapacity());

    // The damage: the engine and the gear hurt, half the fuel gone.
    engine.setLife(0.5);
    trainer.getPointerToLandingGear()->setLife(0.5);
    fuel->setFuel(fuel->getFuelSystemCapacity() / 2);
    ASSERT_TRUE(pipit->isNeedToRepair());

    // At rest with the engine running the truck's offer arrives, but no
    // service starts before the engine stops.
    for (int tick = 0; tick < 400; ++tick)
        thread.simulateStep(0.02f);
    EXPECT_EQ(pipit->getMaintenanceWord() & 0xFFFF0u, kTruckOffer & 0xFFFF0u);
    EXPECT_EQ(pipit->getRefuelState(), kEnginesRunning);
    EXPECT_EQ(pipit->getRepairState(), kEnginesRunning);

    engine.stopEngine();
    for (int tick = 0; tick < 2000 && pipit->getRefuelState() != kWaiting; ++tick)
        thread.simulateStep(0.02f);
    ASSERT_EQ(pipit->getRefuelState(), kWaiting) << "refuelling waits for the crew";
    ASSERT_EQ(pipit->getRearmState(), kWaiting);

    // The crew asks for fuel and ammunition; the repair runs by itself.
    for (const char* control : {"Toggle_Refuel", "Toggle_Rearm"})
    {
        input.setControl(control, 1.0f, 1 << inputinterface::BUTTON_PRESSES_SHIFT);
        thread.simulateStep(0.02f);
        input.setControl(control, 0.0f, 1);
        thread.simulateStep(0.02f);
    }
    int ticks = 0;
    for (; ticks < 3000 && !(pipit->getRefuelState() == kDone && pipit->getRearmState() == kDone &&
                             pipit->getRepairState() == kDone);
         ++ticks)
        thread.simulateStep(0.02f);
    EXPECT_EQ(pipit->getRefuelState(), kDone);
    EXPECT_EQ(pipit->getRearmState(), kDone);
    EXPECT_EQ(pipit->getRepairState(), kDone) << "stage " << pipit->getRepairStage();
    EXPECT_DOUBLE_EQ(fuel->getFuel(), fuel->getFuelSystemCapacity());
    EXPECT_EQ(pipit->getGun(0).rounds, fullLoad);
    EXPECT_EQ(pipit->getGun(1).rounds, fullLoad);
    EXPECT_DOUBLE_EQ(engine.getLife(), 1);
    EXPECT_DOUBLE_EQ(trainer.getPointerToLandingGear()->getLife(), 1);
    EXPECT_FALSE(pipit->isNeedToRepair());

    // Beyond the truck's radius nothing is offered any more.
    trainer.setOnTheGround(1200, 2040, 0);
    for (int tick = 0; tick < 400; ++tick)
        thread.simulateStep(0.02f);
    EXPECT_EQ(pipit->getMaintenanceWord() & 0xFFFF0u, 0u);
}
