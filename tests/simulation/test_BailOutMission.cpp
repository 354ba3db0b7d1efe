// The shipped trainer's pilot bails out of it in the trainers' mission: the
// engine shot through, the player presses the bail-out key, the pilot
// climbs out along the trainer's exit, jumps, his canopy opens and he
// comes down under it to stand on the ground.
#include "WorldDoubles.h"

#include "characters/BotCharacter.h"
#include "characters/BotTypes.h"
#include "characters/Parachute.h"

#include "aircraft/Plane.h"

#include "platform/input/ControlValue.h"
#include "platform/input/InputBuffer.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
// Takes the first match in the world's object list; null when the mission holds none, which the
// caller has to check before using it.
CPlane* findPipit(CSimulationThread& thread)
{
    for (CPhysicsBody* body : thread.getObjectList())
        if (auto* plane = dynamic_cast<CPlane*>(body); plane && plane->getPlaneClassName() == "Pipit")
            return plane;
    return nullptr;
}

// Length of the whole velocity vector, so sideways drift under the canopy counts as well as the
// sink rate.
double speedOf(const CBotCharacter& pilot)
{
    const float* v = pilot.getMotion().getVelocity();
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

TEST_F(WorldCreationTest, APilotBailsOutOfTheDamagedTrainerAndLandsUnderHisCanopy)
{
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
    mission->startSinglePlayerCraft();
    CPlane* pipit = findPipit(thread);
    ASSERT_NE(pipit, nullptr);
    auto* pilot = dynamic_cast<CBotCharacter*>(pipit->getCrewMember());
    ASSERT_NE(pilot, nullptr) << "the trainer seats a pilot with a figure";
    ASSERT_NE(pilot->getHead(), nullptr) << "and his head";
    pilot->setPlayerControlled(true);
    ASSERT_TRUE(pilot->selectController(false));

    // Gliding at 300 m and 60 m/s with the engine shot through.
    const double start[3] = {0, 300, 0};
    pipit->getAeroplane()->setInTheFlight(start, 0.0, 60.0);
    Kestrin::SDirectHitToArmored round;
    round.m_iShell = 1;
    round.m_fCalibre = 12.7f;
    round.m_fDamage = round.m_fDamage2 = 1e9f;
    ASSERT_EQ(pipit->hitEngines("~eng01", &round, nullptr), 8) << "the engine took the hit";
    // Ten steps, 0.2 s, with the engine dead and no key pressed: the hit alone must not part the
    // pilot from his aircraft.
    for (int i = 0; i < 10; ++i)
        thread.simulateStep(0.02f);
    ASSERT_EQ(pilot->getParent(), pipit);

    // The key, pressed for one step.
    inputinterface::InputBuffer& input = *thread.getInputBuffer();
    // The press count sits in the bits from BUTTON_PRESSES_SHIFT up, so the shifted 1 reports a
    // single press beside the held value of 1.0.
    input.setControl("BC_EJECT", 1.0f, 1 << inputinterface::BUTTON_PRESSES_SHIFT);
    thread.simulateStep(0.02f);
    input.setControl("BC_EJECT", 0.0f, 0);
    EXPECT_TRUE(pilot->isBailingOut());
    EXPECT_EQ(pilot->getMotion().getActionState(), BOT_LEAVING) << "he climbs out";

    // The step that took the key is already behind, so the climb is counted from the one after it.
    int ticks = 0, climbing = 0;
    bool jumped = false, opened = false;
    double slowest = 1e9;
    // Gives up after 6000 steps, 120 s of flight. Standing ends the loop only once the canopy has
    // been seen.
    while (ticks < 50 * 120 && !(opened && pilot->getMotion().getActionState() == BOT_STAND))
    {
        thread.simulateStep(0.02f);
        ++ticks;
        if (!jumped)
        {
            // Losing his parent marks the jump; the step in which that happens is not counted as
            // climbing.
            if (pilot->getParent())
                ++climbing;
            else
                jumped = true;
        }
        if (pilot->getMotion().getActionState() == BOT_PARACHUTE)
        {
            opened = true;
            // The first ten seconds are left out, while the speed of the jump may still be
            // bleeding off. If the canopy is never up that long, slowest stays at 1e9 and the
            // check below fails.
            if (pilot->getParachuteTime() > 10.0f)
                slowest = std::min(slowest, speedOf(*pilot));
        }
        ASSERT_TRUE(std::isfinite(pilot->getPosition()[1]));
    }
    EXPECT_TRUE(jumped);
    // 50 steps of 0.02 s make the second, give or take 0.04 s.
    EXPECT_NEAR(climbing, 50, 2) << "one second along the exit";
    EXPECT_TRUE(opened) << "the canopy opened";
    EXPECT_NE(pilot->getParachute(), nullptr);
    EXPECT_LT(slowest, 10.0) << "he came down slowly under it";
    EXPECT_EQ(pilot->getMotion().getActionState(), BOT_STAND) << "and stands on the ground";
    EXPECT_TRUE(pilot->isAlive());
    // 250 m at 6 m/s takes about 42 s, so 20 s leaves a wide margin.
    EXPECT_GT(pilot->getParachuteTime(), 20.0f) << "some 250 m at about 6 m/s";
    EXPECT_NEAR(pilot->getPosition()[1], 0.8, 0.5);
    EXPECT_EQ(pilot->getParent(), nullptr);
}
