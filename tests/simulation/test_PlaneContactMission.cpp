// The trainers' mission's trainer belly-lands (gear up, throttle closed,
// sinking onto the ground, which the flight model carries) and slides on;
// then, nosing over into the twin parked ahead of it, it touches the twin
// through the pair collision: its turning propeller strikes the twin's
// airframe and breaks, and both aircraft take the contact's push. And the
// trainer, flown low into the airfield's service truck, damages its
// propeller on the truck, which takes the impact's damage.
#include "SeatedPlayer.h"
#include "MissionCraft.h"
#include "ThreadBodies.h"
#include "WorldDoubles.h"

#include "tests/aircraft/PlaneParts.h"

#include "platform/input/InputBuffer.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"

#include "vehicles/AttachedVehicle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
const Collision::CConvexInstance* collisionPart(CPlane& plane, const std::string& name)
{
    return aircraft_test::placedPart(plane, name, false);
}

int32_t ramHits(CPlane& plane) { return aircraft_test::ramHits(*plane.getAeroplane()); }
} // namespace

TEST_F(WorldCreationTest, ABellyLandingThenANoseOverIntoTheParkedTwinStrikeItWithThePropeller)
{
    CPlane* pipit = nullptr;
    CPlane* heron = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTrainers(*this, pipit, heron));
    SSeatedPlayer player(thread, *pipit, 0x7F001);
    ASSERT_TRUE(player.seated);
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    Kestrin::CAeroplane& trainer = *pipit->getAeroplane();
    Kestrin::CAirscrew* airscrew = pipit->getPointerToAirscrew(1);
    ASSERT_NE(airscrew, nullptr);
    const MissionManagerSpace::DBLandscape* landscape = manager.getDBLandscape();
    ASSERT_NE(landscape, nullptr);
    auto groundAt = [&](double x, double z) {
        return landscape->getHeight(x, z, nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    };

    // The belly landing: gear up and trimmed level at 30 m/s two metres over
    // the ground, the throttle closed; the airframe settles on the ground.
    const double belly[3] = {3000, groundAt(3000, 3000) + 2.0, 3000};
    trainer.setInTheFlight(belly, 0, 30);
    thread.simulateStep(0.02f);
    input.setControl("RPC_ALL_ENGINES_THROTTLES", 0.0f, 0);
    bool landed = false;
    for (int tick = 0; tick < 400 && !landed; ++tick)
    {
        thread.simulateStep(0.02f);
        landed = !trainer.isInFlight();
    }
    ASSERT_TRUE(landed);
    EXPECT_GT(trainer.getPointerToDynamicBody()->getPosition()[1], groundAt(3000, 3000) - 1.0);
    EXPECT_FALSE(airscrew->isPropBroken()); // no other body touched yet

    // The nose-over: the trainer tips onto its nose at 15 m/s with its
    // propeller turning, straight into the twin's fuselage, which stands at
    // rest just ahead of the propeller.
    const double noseDown[9] = {0.94, -0.34, 0, 0.34, 0.94, 0, 0, 0, 1};
    Kestrin::CDynamicBody& body = *trainer.getPointerToDynamicBody();
    body.setOrientation(noseDown);
    const double forward[3] = {15, -2, 0};
    body.setVelocity(forward);
    trainer.getPointerToEngine(0)->setRunning(1.0);
    thread.simulateStep(0.02f);
    const Collision::CConvexInstance* propeller = collisionPart(*pipit, "Eng0_Spin0");
    ASSERT_NE(propeller, nullptr);
    Kestrin::CDynamicBody& twin = *heron->getAeroplane()->getPointerToDynamicBody();
    const double still[3] = {0, 0, 0};
    const double level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    twin.setOrientation(level);
    const Collision::CConvexInstance* target = nullptr;
    for (const auto& [name, part] : heron->getCollisionMap())
        if (part.itemIdx >= 0 && name[0] != '~' && getEngineNumberByPartName(name.c_str()) == 0 &&
            (target = collisionPart(*heron, name)))
            break;
    ASSERT_NE(target, nullptr);
    const Collision::Vec3d prop = propeller->getWorldCentre();
    const Collision::Vec3d aim = target->getWorldCentre();
    double at[3];
    for (int i = 0; i < 3; ++i)
        at[i] = twin.getPosition()[i] + prop[i] - aim[i] + (i == 0 ? 0.3 : 0.0);
    twin.setPosition(at);
    const int32_t hitsBefore = ramHits(*heron);
    bool touched = false;
    for (int tick = 0; tick < 25 && !(touched && airscrew->isPropBroken()); ++tick)
    {
        twin.setVelocity(still);
        twin.setAngularVelocity(still);
        thread.simulateStep(0.02f);
        touched = touched || pipit->getContactMarks().count(heron->getGID()) != 0;
    }
    EXPECT_TRUE(touched);
    EXPECT_TRUE(airscrew->isPropBroken());
    EXPECT_GT(ramHits(*heron), hitsBefore);
    EXPECT_TRUE(heron->getContactMarks().count(pipit->getGID()) != 0);
}

TEST_F(WorldCreationTest, TheTrainerFlownIntoTheServiceTruckDamagesItsPropellerAndTheTruck)
{
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
    mission->startSinglePlayerCraft();
    CPlane* pipit = findPlane(thread, "Pipit");
    ASSERT_NE(pipit, nullptr);
    ASSERT_NE(pipit->getAeroplane(), nullptr);
    CAttachedVehicle* truck = lastBodyOf<CAttachedVehicle>(thread);
    ASSERT_NE(truck, nullptr);
    SSeatedPlayer player(thread, *pipit, 0x7F001);
    ASSERT_TRUE(player.seated);
    thread.simulateStep(0.02f);
    EXPECT_FLOAT_EQ(truck->getHealth(), 1.0f);
    Kestrin::CAirscrew* airscrew = pipit->getPointerToAirscrew(1);
    ASSERT_NE(airscrew, nullptr);
    ASSERT_FALSE(airscrew->isNeedToRepair());

    // Level at 35 m/s (faster than an idling propeller stands), a metre and
    // a half over the ground, its engine running, straight at the truck's
    // end 20 m ahead, the propeller's side of the airframe on the truck's
    // middle.
    const double* at = truck->getPosition();
    const MissionManagerSpace::DBLandscape* landscape = manager.getDBLandscape();
    const double start[3] = {at[0] - 20, landscape->getHeight(at[0] - 20, at[2], nullptr,
                                                              MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND) + 1.5,
                             at[2] + 1.2};
    Kestrin::CAeroplane& trainer = *pipit->getAeroplane();
    ASSERT_EQ(trainer.setInTheFlight(start, 0, 35), 0);
    bool touched = false;
    for (int tick = 0; tick < 100 && !(touched && truck->getHealth() < 1.0f && airscrew->isPropBroken()); ++tick)
    {
        thread.simulateStep(0.02f);
        touched = touched || pipit->getContactMarks().count(truck->getGID()) != 0;
    }
    EXPECT_TRUE(touched) << "the trainer last at x " << trainer.getPointerToDynamicBody()->getPosition()[0];
    EXPECT_LT(truck->getHealth(), 1.0f) << "the truck takes the impact";
    EXPECT_TRUE(airscrew->isPropBroken()) << "the propeller struck the truck";
}
