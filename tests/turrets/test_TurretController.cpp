/*
 * Builds a gunner, his controller and a turret on a carrier from test doubles, then advances them
 * in steps of 0.02 s and reads back the controller's state. SStation wires the parts together and
 * takes them apart again, so each test starts seated and freshly attached. Requests only set a
 * wish; the progress values move when control() runs, which the run() helper calls in a loop. The
 * expected numbers follow from the durations in the station text.
 */
#include "TurretGunDoubles.h"

#include "turrets/TurretAimSolver.h"

#include "characters/BotCharacter.h"

#include "world/MissionCommand.h"

#include "objects/EjectOrder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
// The tests' running times are derived from these durations: a step of 0.02 s moves standing up by
// 0.02 / 0.5 = 0.04, sitting down by 0.02 and the pre-eject blend by 0.05. Changing a value here
// shifts the expected progress in several tests.
const char* kStation = "StandDuration = 0.5\nSitDuration = 1\nPreEjectDuration = 0.4\n"
                       "TurretsPos { defaultDirection = 1, 0, 0\n"
                       " Joint { Axis = 0, 1, 0; SectorAngleMin = -180; SectorAngleMax = 180; AngularSpeed = 60 }\n"
                       " BotSwitchArg = 21007; BotRotationArg = 22021 }\n";

// A gunner on a turret carried by a vehicle without a crew of its own,
// which holds its crew aboard unless told otherwise.
struct SStation
{
    explicit SStation(bool holdCrew = true, const std::string& text = kStation)
        : t(text), carrier(&t.host, GOT_VEHICLE), bot(0x5000, 5u, &t.host, GOT_BOT), controller(0x5001, &t.host)
    {
        const char* c = "artificial = 1\ncontrolledtype = GOT_VEHICLE_TURRET\n";
        reader.ParseText(c, std::strlen(c), "controller.txt");
        // The reader must have parsed its text before init, which takes the controller's settings
        // from it. Both happen before the gunner boards, and the tests expect the controller to
        // know its turret as soon as this constructor ends.
        controller.init(&reader, SObjectAttr{});
        carrier.body.attachChild(t.turret.get(), 0);
        bot.addController(&controller);
        t->attachChild(&bot, 0);
        if (holdCrew)
            carrier.body.setCommandValue(CMD_EJECTION_BLOCK, 1, 0);
    }
    ~SStation()
    {
        // The links are undone while all the bodies still exist, since the members are destroyed
        // only after this body has run.
        t->detachChild(&bot);
        bot.removeController(&controller);
        carrier.body.detachChild(t.turret.get());
    }
    // Seconds of control steps.
    void run(float seconds)
    {
        // Adding 0.5 rounds to the nearest step, because the cast alone would drop a step when the
        // float product falls just under a whole number: 0.26 s gives 13.5, hence 13 steps.
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i)
            controller.control(0.02f);
    }
    // Must stay the first member: the carrier, the bot and the controller are all constructed with
    // the address of its host, and members are built in the order of declaration.
    SGunTurret t;
    STestCarrier carrier;
    CBotBody bot;
    CTestTurretController controller;
    CFGREADER reader;
};
} // namespace

TEST(TurretController, TheGunnerStandsAndSitsAtTheTurretsPace)
{
    SStation s;
    ASSERT_EQ(s.controller.getTurret(), s.t.turret.get());
    // Progress runs from 1, seated, down to 0, standing.
    EXPECT_FLOAT_EQ(s.controller.getSitProgress(), 1);
    s.controller.requestSit(); // seated already: nothing
    EXPECT_FALSE(s.controller.isSitRequested());
    s.controller.requestStand();
    s.run(0.26f);
    // 13 steps of 0.04 take the progress from 1 to 0.48. The next 13 would reach -0.04, so the
    // exact 0 below also checks the clamp.
    EXPECT_NEAR(s.controller.getSitProgress(), 0.48f, 1e-4f);
    EXPECT_FLOAT_EQ(s.t->getSeatedProgress(), s.controller.getSitProgress()) << "the turret shows the progress";
    s.run(0.26f);
    EXPECT_TRUE(s.controller.isStanding());
    EXPECT_FLOAT_EQ(s.controller.getSitProgress(), 0);

    // Sitting down waits while a joint is off its rest by more than 2 degrees.
    STurretJoint& joint = s.t->getCurrentPosition()->m_Joints[0];
    // The joint position is a fraction of its 360 degree sector, with 0.5 at rest, so this puts it
    // 3 degrees off. The request then stays pending instead of being dropped.
    joint.m_dPosition = 0.5 + 3.0 / 360;
    s.controller.requestSit();
    EXPECT_TRUE(s.controller.isSitRequested());
    s.run(0.5f);
    EXPECT_FLOAT_EQ(s.controller.getSitProgress(), 0);
    joint.m_dPosition = 0.5;
    s.run(0.5f);
    // 25 steps of 0.02 give 0.5. The 30 steps after that overshoot 1, where the progress stops and
    // the request is cleared.
    EXPECT_NEAR(s.controller.getSitProgress(), 0.5f, 1e-4f);
    s.run(0.6f);
    EXPECT_FLOAT_EQ(s.controller.getSitProgress(), 1);
    EXPECT_FALSE(s.controller.isSitRequested());
}

TEST(TurretController, TheStationsPartsTellTheirKindsAsACastWould)
{
    SStation s;
    CPhysicsBody& gunner = s.bot;
    CPhysicsBody& turret = *s.t.turret;
    EXPECT_EQ(gunner.asBot(), &s.bot);
    EXPECT_EQ(turret.asBot(), nullptr);
    EXPECT_EQ(s.bot.asBotBody(), &s.bot);
    // The casts choose the overload for a CBot pointer; a bare nullptr in the next check would
    // carry no type to choose by.
    EXPECT_EQ(botBodyOf(static_cast<const CBot*>(&s.bot)), &s.bot);
    EXPECT_EQ(botBodyOf(static_cast<CBot*>(nullptr)), nullptr);
    EXPECT_EQ(s.t->getCrewBody(), &s.bot);
    EXPECT_EQ(characterOf(&s.bot), dynamic_cast<const CBotCharacter*>(&s.bot)) << "a body that is not a figure";
    CController& controller = s.controller;
    EXPECT_EQ(controller.asTurretController(), &s.controller);
    EXPECT_EQ(turretControllerOf(&controller), &s.controller);
    EXPECT_EQ(turretControllerOf(nullptr), nullptr);
    EXPECT_EQ(controlledOf(&turret), s.t.turret.get());
    EXPECT_EQ(controlledOf(&gunner), nullptr);
    EXPECT_EQ(controlledOf(static_cast<CGameObject*>(&turret)), s.t.turret.get());
    EXPECT_EQ(controlledOf(static_cast<CGameObject*>(nullptr)), nullptr);
    EXPECT_EQ(turret.asVehicleTurret(), nullptr) << "a mount is no vehicle's turret";
}

TEST(TurretController, AStandingGunnerSitsDownOnceTheGunLiesOnItsAim)
{
    SStation s;
    s.controller.requestStand();
    s.run(0.6f);
    ASSERT_TRUE(s.controller.isStanding());
    // The gun line lies along the commanded direction.
    const double ahead[3] = {1, 0, 0};
    // This equals defaultDirection in the station text, so the untouched joint already points the
    // right way.
    s.controller.getAimSolver()->setAimDirection(ahead);
    s.controller.getAimSolver()->update(0.02f);
    for (int i = 0; i < 6; ++i)
        s.t->simulate(0.02f);
    // No test code calls requestSit here: this single control step has to raise the request by
    // itself.
    s.controller.control(0.02f);
    EXPECT_TRUE(s.controller.isSitRequested());
}

TEST(TurretController, WithTheCrewAheadGoneTheGunnerStandsBlendsAndIsReadyToEject)
{
    SStation s(false);
    // The check runs on every 64th step.
    s.run(62 * 0.02f);
    EXPECT_FALSE(s.controller.isEjectRequested());
    s.run(2 * 0.02f);
    ASSERT_TRUE(s.controller.isEjectRequested());
    // The cast brings 136 to the same char value on platforms where char is signed, where it would
    // otherwise be compared as a positive int with a negative number.
    EXPECT_EQ(s.controller.getEjectControl().getValue(), static_cast<char>(136));
    // Seated, he first stands up over the stand time, then blends to the
    // pre-eject pose over its time.
    EXPECT_FALSE(s.controller.isStanding());
    // 26 steps of 0.04 just complete the standing up. The blend must still be at 0, which shows
    // that the two phases do not overlap.
    s.run(0.52f);
    EXPECT_TRUE(s.controller.isStanding());
    EXPECT_FLOAT_EQ(s.controller.getPreEjectProgress(), 0);
    s.run(0.2f);
    // Ten steps of 0.05 make 0.5; the tolerance allows for one step more or less. Eleven further
    // steps pass 1 and finish the blend.
    EXPECT_NEAR(s.controller.getPreEjectProgress(), 0.5f, 0.06f);
    EXPECT_FALSE(s.controller.isPreEjectDone());
    s.run(0.22f);
    EXPECT_TRUE(s.controller.isPreEjectDone());
    // An eject request is never taken back, and he does not sit again.
    s.controller.requestSit();
    s.run(1);
    EXPECT_TRUE(s.controller.isEjectRequested());
    EXPECT_TRUE(s.controller.isStanding());
}

TEST(TurretController, ACarrierThatHoldsItsCrewKeepsTheGunnerAboard)
{
    SStation s;
    // 150 steps, so the check on every 64th step comes round twice.
    s.run(3);
    EXPECT_FALSE(s.controller.isEjectRequested());
}

TEST(TurretController, TheFiguresArgumentsFollowTheStationCycle)
{
    SStation s;
    // Seated: the stand argument at 1, the overridden arms at the middle,
    // the position's own arguments followed, everything else the
    // controller's own.
    EXPECT_FLOAT_EQ(s.controller.getDefaultArg(TURRET_ARG_STAND), 1);
    EXPECT_FLOAT_EQ(s.controller.getDefaultArg(22002), 0.5f);
    struct SFlags
    {
        int32_t id;
        uint16_t flags;
    };
    // 21007 and 22021 are the BotSwitchArg and BotRotationArg of the station text and must change
    // together with it. 12345 appears nowhere in that text and so covers the fallback.
    const SFlags flags[] = {{TURRET_ARG_STAND, 130}, {22002, 136}, {22003, 136}, {21007, 2},
                            {22021, 130},            {22006, 130}, {22012, 130}, {12345, 136}};
    for (const SFlags& f : flags)
        EXPECT_EQ(s.controller.getArgFlags(f.id), f.flags) << f.id;
    s.controller.requestStand();
    s.run(0.6f);
    EXPECT_FLOAT_EQ(s.controller.getDefaultArg(TURRET_ARG_STAND), 0);
    // The controller is still standing at this point, so death overrides the station cycle.
    s.t->setDeathProgress(1);
    EXPECT_FLOAT_EQ(s.controller.getDefaultArg(TURRET_ARG_STAND), 1) << "a dead gunner slumps back";
}

TEST(TurretController, MissionCommandsAndLeavingTheTurret)
{
    SStation s;
    SMissionCommand limit;
    limit.m_iMspmKind = MSPM_CMD_BEHAVIOUR_LIMITAMMO;
    limit.m_uFlag = 1;
    s.controller.propagateCommand(&limit);
    SMissionCommand country;
    country.m_iMspmKind = MSPM_CMD_BEHAVIOUR_COUNTRY;
    country.m_iArgument = 201;
    s.controller.propagateCommand(&country);
    EXPECT_EQ(s.controller.getAttr().m_CountryID, 201);
    // Another seat type: no turret, no solver.
    s.controller.setCurrentType(GOT_PLANE);
    EXPECT_EQ(s.controller.getTurret(), nullptr);
    EXPECT_EQ(s.controller.getAimSolver(), nullptr);
    // 100 steps, enough to go past the 64th as well.
    s.run(2); // steps without a turret do no harm
}
