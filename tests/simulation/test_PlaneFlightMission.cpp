// The shipped mission with the player's trainer in the air: a crew person
// with the player's aircraft controller sits in it, and the stick and
// throttle fed to the simulation thread's input buffer under the
// controller's names make it climb, turn and roll. The player in the twin
// stops and starts its engines from the cockpit and flies on one.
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
    auto fly = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i)
            thread.simulateStep(0.02f);
    };
    // The player's first step puts the levers where the engines' are; then full throttle.
    thread.simulateStep(0.02f);
    input.setControl("RPC_ALL_ENGINES_THROTTLES", 1.0f, 0);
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

TEST_F(WorldCreationTest, TheTwinStartsBothEnginesFromTheCockpitAndFliesOnOneAfterTheOtherIsStopped)
{
    ASSERT_NE(open("Missions/Quiet.mission"), nullptr);
    mission->startSinglePlayerCraft();
    CPlane* heron = findPlane(thread, "Heron");
    ASSERT_NE(heron, nullptr);
    ASSERT_NE(heron->getAeroplane(), nullptr);
    ASSERT_EQ(heron->getNumEngines(), 2);
    // The player leaves the craft the mission gave him for the twin's seat:
    // one craft only reads his controls.
    CPlane* pipit = findPlane(thread, "Pipit");
    ASSERT_NE(pipit, nullptr);
    removeShippedPilot(thread, *pipit);
    auto player = std::make_unique<SSeatedPlayer>(thread, *heron, 0x7F002);
    ASSERT_TRUE(player->seated);
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    auto fly = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i)
            thread.simulateStep(0.02f);
    };
    // A press and the release a step later, as the player's keys give them.
    auto press = [&](const char* control) {
        input.setControl(control, 1.0f, inputinterface::BUTTON_PRESSES & (1 << inputinterface::BUTTON_PRESSES_SHIFT));
        thread.simulateStep(0.02f);
        input.setControl(control, 0.0f, inputinterface::BUTTON_WAS_DOWN | 1);
        thread.simulateStep(0.02f);
        input.setControl(control, 0.0f, 0);
    };
    Kestrin::CAeroplane& aeroplane = *heron->getAeroplane();
    auto engine = [&](int32_t n) -> Kestrin::CEngine& { return *aeroplane.getPointerToEngine(n - 1); };

    const double start[3] = {5000, 1500, 6000};
    aeroplane.setInTheFlight(start, 0, 300 / 3.6);
    thread.simulateStep(0.02f);
    ASSERT_EQ(engine(1).getState(), Kestrin::CEngine::STATE_RUNNING);
    ASSERT_EQ(engine(2).getState(), Kestrin::CEngine::STATE_RUNNING);

    // "All_Engines_Switch" with both running: both stop.
    press("All_Engines_Switch");
    EXPECT_EQ(engine(1).getState(), Kestrin::CEngine::STATE_STOPPED);
    EXPECT_EQ(engine(2).getState(), Kestrin::CEngine::STATE_STOPPED);
    // Each engine's own switch starts it again; full throttle once they run.
    press("Engine_1_Switch");
    press("Engine_2_Switch");
    EXPECT_EQ(engine(1).getPointerToAECS()->getStartMode(), Kestrin::CAECS::kStartModeCranking);
    EXPECT_EQ(engine(2).getPointerToAECS()->getStartMode(), Kestrin::CAECS::kStartModeCranking);
    fly(5);
    ASSERT_EQ(engine(1).getState(), Kestrin::CEngine::STATE_RUNNING);
    ASSERT_EQ(engine(2).getState(), Kestrin::CEngine::STATE_RUNNING);
    input.setControl("RPC_ALL_ENGINES_THROTTLES", 1.0f, 0);
    fly(3);
    EXPECT_NEAR(engine(1).getThrottle(), 1.0, 1e-6);
    EXPECT_NEAR(engine(2).getThrottle(), 1.0, 1e-6);
    EXPECT_GT(engine(2).getThrust(), 0);

    // Engine 2's own switch stops it; the twin flies on engine 1.
    press("Engine_2_Switch");
    EXPECT_EQ(engine(2).getState(), Kestrin::CEngine::STATE_STOPPED);
    const double height = heron->getDynamicBody()->getPosition()[1];
    fly(10);
    EXPECT_EQ(engine(1).getState(), Kestrin::CEngine::STATE_RUNNING);
    EXPECT_EQ(engine(2).getState(), Kestrin::CEngine::STATE_STOPPED);
    EXPECT_GT(engine(1).getThrust(), 0);
    EXPECT_EQ(engine(2).getThrust(), 0);
    EXPECT_TRUE(aeroplane.isInFlight());
    const double* velocity = heron->getDynamicBody()->getVelocity();
    EXPECT_GT(heron->getDynamicBody()->getPosition()[1], height - 150) << "it flies on, not falls";
    EXPECT_GT(std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]),
              150 / 3.6);
    player.reset();
}
