// The trainers' mission with the player's trainer in the air: a crew person
// with the player's aircraft controller sits in it, and the stick and
// throttle fed to the simulation thread's input buffer under the
// controller's names make it climb, turn and roll. The player in the twin
// stops and starts its engines from the cockpit and flies on one.
#include "SeatedPlayer.h"
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "aircraft/Plane.h"

#include "platform/input/InputBuffer.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace SimulationSystem;

namespace
{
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
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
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

    // Level at 800 m, 220 km/h, heading along x; full throttle. The stick,
    // pedals and throttle are held: the input buffer takes them each step,
    // as a player's devices give them.
    const double start[3] = {2000, 800, 2000};
    pipit->getAeroplane()->setInTheFlight(start, 0, 220 / 3.6);
    std::vector<std::pair<std::string, float>> held;
    auto hold = [&held](const char* control, float value) {
        for (auto& h : held)
            if (h.first == control)
            {
                h.second = value;
                return;
            }
        held.emplace_back(control, value);
    };
    auto fly = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i)
        {
            for (const auto& h : held)
                input.setControl(h.first, h.second, 0);
            thread.simulateStep(0.02f);
        }
    };
    // The player's first step puts the levers where the engines' are; then full throttle.
    thread.simulateStep(0.02f);
    hold("RPC_ALL_ENGINES_THROTTLES", 1.0f);
    fly(3.2); // a player's first 3 s leave the stick as the pilot holds it
    EXPECT_EQ(pipit->getControlMode(), 2);
    EXPECT_NEAR(pipit->getAeroplane()->getEngineThrottle(0), 1.0, 1e-6);
    const SFlightState level = flightState(*pipit);

    // Stick back: it climbs.
    hold("RPC_PITCH", -0.3f);
    fly(3);
    const SFlightState climbing = flightState(*pipit);
    EXPECT_GT(climbing.climb, 3.0);
    EXPECT_GT(climbing.height, level.height + 5);

    // Stick to the side, pedal with it: it rolls and turns.
    hold("RPC_PITCH", -0.1f);
    hold("RPC_ROLL", 0.4f);
    hold("RPC_YAW", -0.3f);
    fly(1.5);
    const SFlightState rolled = flightState(*pipit);
    EXPECT_GT(std::fabs(rolled.bank), 20 * M_PI / 180) << rolled.bank;
    hold("RPC_ROLL", 0.0f);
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
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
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
    EXPECT_LT(engine(2).getThrust(), 0) << "the stopped engine's propeller windmills";
    EXPECT_TRUE(aeroplane.isInFlight());
    const double* velocity = heron->getDynamicBody()->getVelocity();
    EXPECT_GT(heron->getDynamicBody()->getPosition()[1], height - 150) << "it flies on, not falls";
    EXPECT_GT(std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]),
              150 / 3.6);
    player.reset();
}

TEST_F(WorldCreationTest, TheTrainerTaxisTakesOffFromTheFieldCyclesItsGearAndLandsOnItsWheels)
{
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
    mission->startSinglePlayerCraft();
    CPlane* pipit = findPlane(thread, "Pipit");
    ASSERT_NE(pipit, nullptr);
    Kestrin::CAeroplane* aeroplane = pipit->getAeroplane();
    ASSERT_NE(aeroplane, nullptr);
    auto player = std::make_unique<SSeatedPlayer>(thread, *pipit, 0x7F003);
    ASSERT_TRUE(player->seated);
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    const Kestrin::CLandingGear& gear = *aeroplane->getPointerToLandingGear();
    const auto onWheelsOnly = [&gear] {
        for (const Kestrin::SContactPoint& point : gear.getContactPoints())
            if (point.contact)
                return false;
        return gear.isAnyContact();
    };
    const auto press = [&](const char* control) {
        input.setControl(control, 1.0f, inputinterface::BUTTON_PRESSES & (1 << inputinterface::BUTTON_PRESSES_SHIFT));
        thread.simulateStep(0.02f);
        input.setControl(control, 0.0f, inputinterface::BUTTON_WAS_DOWN | 1);
        thread.simulateStep(0.02f);
        input.setControl(control, 0.0f, 0);
    };
    // The player's stick holds an attitude (degrees) with the wings level.
    const auto hold = [&](double pitch, double throttle, double brakes = 0) {
        const double pitchSignal = 0.08 * (pitch - pipit->getPitch()) - 0.03 * pipit->getPitchRate();
        const double rollSignal = -0.05 * pipit->getRoll() - 0.02 * pipit->getRollRate();
        const double yawSignal = 0.1 * pipit->getYaw() + 0.05 * pipit->getYawRate();
        input.setControl("RPC_PITCH", static_cast<float>(-std::clamp(pitchSignal, -1.0, 1.0)), 0);
        input.setControl("RPC_ROLL", static_cast<float>(-std::clamp(rollSignal, -1.0, 1.0)), 0);
        input.setControl("RPC_YAW", static_cast<float>(std::clamp(yawSignal, -1.0, 1.0)), 0);
        input.setControl("RPC_ALL_ENGINES_THROTTLES", static_cast<float>(throttle), 0);
        input.setControl("RPC_WHEEL_BRAKES", static_cast<float>(brakes), 0);
        thread.simulateStep(0.02f);
    };
    const double start[3] = {pipit->getPosition()[0], pipit->getPosition()[1], pipit->getPosition()[2]};
    const auto fromStart = [&] { return std::hypot(pipit->getPosition()[0] - start[0], pipit->getPosition()[2] - start[2]); };

    // Standing where the mission put it, on its wheels; the engine starts.
    thread.simulateStep(0.02f);
    EXPECT_LT(pipit->getTrueAltitude(), 2.0);
    EXPECT_TRUE(onWheelsOnly());
    press("Engine_1_Switch");
    for (int i = 0; i < 300; ++i)
        hold(pipit->getPitch(), 0.0);
    ASSERT_EQ(pipit->getEngineState(1), 1);

    // Taxi, then the take-off run.
    for (int i = 0; i < 500; ++i)
    {
        hold(pipit->getPitch(), 0.35);
        ASSERT_TRUE(onWheelsOnly()) << i;
    }
    EXPECT_GT(fromStart(), 5.0);
    int ticks = 0;
    while (gear.isAnyContact() || pipit->getTrueAltitude() < 5)
    {
        hold(pipit->getTAS() > 32 ? 8.0 : 0.0, 1.0);
        ASSERT_LT(++ticks, 3000) << "still on the ground at " << pipit->getTAS() << " m/s";
    }
    // Climbing away, the gear comes up, and goes down again.
    while (pipit->getTrueAltitude() < 150)
    {
        hold(8.0, 1.0);
        ASSERT_LT(++ticks, 12000);
    }
    press("Gear_Up");
    for (int i = 0; i < 500; ++i)
        hold(2.0 - 0.5 * pipit->getVelocity()[1], 0.6);
    EXPECT_FALSE(pipit->getGearDnCommand());
    EXPECT_EQ(gear.getGearPosition(), 0) << "gear up and locked";
    press("Gear_Dn");
    for (int i = 0; i < 400; ++i)
        hold(2.0 - 0.5 * pipit->getVelocity()[1], 0.6);
    EXPECT_EQ(gear.getGearPosition(), 1) << "gear down and locked";

    // Down to the ground and the landing roll, on its wheels.
    ticks = 0;
    double touchdownSink = 0;
    while (!gear.isAnyContact())
    {
        const double agl = pipit->getTrueAltitude();
        const double wantedSink = agl > 6 ? -2.5 : -0.6;
        hold(std::clamp(2.0 + 3.0 * (wantedSink - pipit->getVelocity()[1]), -8.0, 10.0), agl > 6 ? 0.2 : 0.0);
        touchdownSink = pipit->getVelocity()[1];
        ASSERT_LT(++ticks, 20000) << "still flying at " << agl << " m";
    }
    EXPECT_GT(touchdownSink, -3.0) << "a landing, not a crash";
    for (int i = 0; i < 3000 && pipit->getTAS() > 0.5; ++i)
        hold(10.0, 0.0, i > 100 ? 0.3 : 0.0);
    EXPECT_LT(pipit->getTAS(), 1.0);
    EXPECT_TRUE(onWheelsOnly()) << "on its wheels, nothing else touching";
    EXPECT_EQ(aeroplane->getLife(), 1);
    player.reset();
}
