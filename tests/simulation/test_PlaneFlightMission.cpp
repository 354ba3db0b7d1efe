// The shipped mission with the player's trainer in the air: a crew person
// with the player's aircraft controller sits in it, and the stick and
// throttle fed to the simulation thread's input buffer under the
// controller's names make it climb, turn and roll.
#include "SeatedPlayer.h"
#include "WorldDoubles.h"

#include "aircraft/Plane.h"

#include "platform/input/InputBuffer.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace SimulationSystem;

namespace
{
CPlane* findPlane(CSimulationThread& thread, const char* planeClass)
{
    for (CPhysicsBody* body : thread.getObjectList())
        if (auto* plane = dynamic_cast<CPlane*>(body); plane && plane->getPlaneClassName() == planeClass)
            return plane;
    return nullptr;
}

struct SFlightState
{
    double height;
    double climb;   // m/s
    double heading; // rad, of the nose on the horizontal plane
    double bank;    // rad, the wings against the horizon
};

SFlightState flightState(const CPlane& plane)
{
    const Kestrin::CDynamicBody& body = *plane.getDynamicBody();
    const Kestrin::Vec3 nose = body.toWorld(Kestrin::Vec3(1, 0, 0));
    const Kestrin::Vec3 wing = body.toWorld(Kestrin::Vec3(0, 0, 1));
    return {body.getPosition()[1], body.getVelocity()[1], std::atan2(nose.z(), nose.x()), std::asin(wing.y())};
}
} // namespace

TEST_F(WorldCreationTest, ThePlayersTrainerClimbsTurnsAndRollsUnderStickAndThrottle)
{
    ASSERT_NE(open("Missions/Quiet.mission"), nullptr);
    mission->startSinglePlayerCraft();
    CPlane* pipit = findPlane(thread, "Pipit");
    ASSERT_NE(pipit, nullptr);
    ASSERT_NE(pipit->getAeroplane(), nullptr);

    // The player's person, seated with the player's controller.
    auto player = std::make_unique<SSeatedPlayer>(thread, *pipit, 0x7F001);
    ASSERT_TRUE(player->initialised);
    ASSERT_TRUE(player->seated);
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    ASSERT_TRUE(input.isRegistered("RPC_PITCH"));

    // Level at 800 m, 220 km/h, heading along x; full throttle.
    const double start[3] = {2000, 800, 2000};
    pipit->getAeroplane()->setInTheFlight(start, 0, 220 / 3.6);
    input.setControl("RPC_ALL_ENGINES_THROTTLES", 1.0f, 0);
    auto fly = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i)
            thread.simulateStep(0.02f);
    };
    fly(3.2); // a player's first 3 s leave the stick as the pilot holds it
    EXPECT_EQ(pipit->getControlMode(), 2);
    EXPECT_NEAR(pipit->getAeroplane()->getEngineThrottle(0), 1.0, 1e-6);
    const SFlightState level = flightState(*pipit);

    // Stick back: it climbs.
    input.setControl("RPC_PITCH", -0.3f, 0);
    fly(3);
    const SFlightState climbing = flightState(*pipit);
    EXPECT_GT(climbing.climb, 3.0);
    EXPECT_GT(climbing.height, level.height + 5);

    // Stick to the side, pedal with it: it rolls and turns.
    input.setControl("RPC_PITCH", -0.1f, 0);
    input.setControl("RPC_ROLL", 0.4f, 0);
    input.setControl("RPC_YAW", -0.3f, 0);
    fly(1.5);
    const SFlightState rolled = flightState(*pipit);
    EXPECT_GT(std::fabs(rolled.bank), 20 * M_PI / 180) << rolled.bank;
    input.setControl("RPC_ROLL", 0.0f, 0);
    fly(3);
    const SFlightState turned = flightState(*pipit);
    double turn = std::remainder(turned.heading - level.heading, 2 * M_PI);
    EXPECT_GT(std::fabs(turn), 15 * M_PI / 180) << turn;

    // The player's controller gives its registrations back; the twins'
    // pilots keep theirs.
    const auto registrations = [&input] {
        const inputinterface::InputBuffer::SControl* pitch = input.getControl("RPC_PITCH");
        return pitch ? pitch->registrations : 0;
    };
    const int32_t seated = registrations();
    player.reset();
    EXPECT_EQ(registrations(), seated - 1);
}
