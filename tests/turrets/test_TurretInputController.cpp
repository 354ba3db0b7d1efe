// The player's gunner station: its numbered controls registered and
// unregistered, the triggers held only by a standing gunner at a ready
// turret, the gunsight knobs and their return to the defaults, the covers,
// reloading, the gun and gun-group switches, the automatic reload, and the
// seat memory that takes the gunner back to the gun.
#include "TurretTestDoubles.h"

#include "turrets/TurretAimSolver.h"
#include "turrets/TurretClasses.h"
#include "turrets/TurretInputController.h"

#include "objects/GameObjectFactory.h"

#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Set in the event byte when the button was already down as the tick began. A held trigger is fed
// as value 1 with this flag and no new press.
constexpr uint8_t kDown = inputinterface::BUTTON_WAS_DOWN;
// Presses are counted in the upper bits and releases in the lowest ones, so press(2) | 2 stands
// for two presses and two releases within one tick. The value fed beside it is the button's state
// at the end of the tick.
constexpr uint8_t press(int n) { return static_cast<uint8_t>(n << inputinterface::BUTTON_PRESSES_SHIFT); }

// Two crew positions, each laying both guns; the gunner stands in 0.1 s.
const char* kStation = "StandDuration = 0.1\nSitDuration = 0.1\ndefaultgun = 0\n"
                       "GunSightDistanceAxisDefault = 0\nGunSightYawAxisDefault = 0.5\n"
                       "TurretsPos { defaultDirection = 1, 0, 0\n"
                       " Joint { Axis = 0, 1, 0; SectorAngleMin = -180; SectorAngleMax = 180; AngularSpeed = 60 } }\n"
                       "TurretsPos { defaultDirection = 1, 0, 0 }\n"
                       "TurretsGun { Rounds = 10 }\nTurretsGun { Rounds = 10 }\n";

// The player manning a turret through the station.
struct SStation
{
    // Builds the whole chain: the controller is initialised and added to the bot, the bot is
    // attached at place 0 and put under player control, and only then is it seated at the turret.
    // The reader is declared last but is constructed before this body runs, so init can use it.
    explicit SStation(const std::string& text = kStation)
        : t(text.c_str()), bot(0x5000, 5u, &t.host, GOT_BOT), controller(0x5001, &t.host)
    {
        controller.init(&reader, SObjectAttr{});
        bot.addController(&controller);
        t->attachChild(&bot, 0);
        bot.setPlayerControlled(true);
        bot.setSeat(t.turret.get(), GOT_VEHICLE_TURRET);
        controller.setCurrentType(GOT_VEHICLE_TURRET);
    }
    // Takes the links apart while all members are still alive; afterwards the controller is
    // destroyed before the bot, and the bot before the turret. Some tests have already called
    // uninit or detach on the controller, so both paths must cope with that.
    ~SStation()
    {
        controller.uninit();
        t->detachChild(&bot);
        bot.removeController(&controller);
    }
    // Passing no events describes a plain level, as for an axis or a button at rest.
    void feed(const char* name, float value, uint8_t events = 0) { t.host.buffer.setControl(name, value, events); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            controller.control(0.02f);
    }
    // The gunner at the gun: the seat flag set and stood up.
    void standAtTheGun()
    {
        // The flag only asks him to stand. Ten ticks make 0.2 s, twice the StandDuration of 0.1 s,
        // so he is up when this returns.
        bot.setSeatFlag(true);
        tick(10);
    }
    // The name must belong to a registered axis, as the result of asAxis is used without a check.
    double axis(const char* name) { return inputinterface::asAxis(t.host.buffer.getItem(name))->getValue(); }

    STestTurret t;
    CBotBody bot;
    CTurretInputController controller;
    CFGREADER reader;
};
} // namespace

TEST(TurretInputController, ItRegistersTheGunnersControlsAfterTheHeadAxesAndUnregistersThemAll)
{
    SStation s;
    const std::vector<std::string>& order = s.t.host.buffer.getOrder();
    const auto& table = CTurretInputController::getControlTable();
    // The positions below rest on this count: indexes 0 to 6 are the head axes and index 7 is the
    // first entry of the station's table.
    ASSERT_EQ(order.size(), 7 + table.size()) << "the head axes, then the station's table";
    EXPECT_EQ(order[0], "BC_HEAD_ZOOM");
    EXPECT_EQ(order[7], "Canopy_Open_Close");
    EXPECT_EQ(order.back(), "BC_HEAD_FOV4");
    struct SCase
    {
        const char* name;
        int32_t id;
        int32_t kind;
        const char* curve;
    };
    // In these rows the entries of kind 1 name a curve file and those of kind 3 have none.
    const SCase cases[] = {
        {"TC_FIRE", 264, 3, ""},
        {"TC_FIRE_SECONDARY", 265, 3, ""},
        {"GS_DISTANCE", 184, 1, "LuaScripts/PCCurves/GC_AXIS.cfg"},
        {"TC_VISOR_YAW", 187, 1, "LuaScripts/PCCurves/VC_VISOR.cfg"},
        {"TC_AIM_Y", 348, 1, "LuaScripts/PCCurves/TC_AIM_Y.cfg"},
        {"BC_GUN5", 329, 3, ""},
        {"autolevelflight_to_right", 2, 3, ""},
    };
    for (const SCase& c : cases)
    {
        const auto* control = s.t.host.buffer.getControl(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->kind, c.kind) << c.name;
        EXPECT_EQ(control->curve, c.curve) << c.name;
        // The id doubles as the index into the controller's items: entry 264 must be the very item
        // the buffer holds for TC_FIRE.
        EXPECT_EQ(s.controller.getInputItems()[static_cast<size_t>(c.id)], s.t.host.buffer.getItem(c.name)) << c.name;
    }
    // The fixture's destructor calls uninit again, so a second call has to be harmless.
    s.controller.uninit();
    for (const SControlEntry& entry : table)
        EXPECT_EQ(s.t.host.buffer.getControl(entry.name), nullptr) << entry.name << " is still registered";
}

TEST(TurretInputController, OnlyAStandingGunnerAtAReadyTurretHoldsTheTriggers)
{
    SStation s;
    CFakeGun& first = s.t.gun(0);
    CFakeGun& second = s.t.gun(1);
    s.feed("TC_FIRE", 1, press(1));
    s.tick();
    EXPECT_FALSE(first.cannon) << "seated: released at once";

    s.standAtTheGun();
    ASSERT_TRUE(s.controller.isStanding());
    s.feed("TC_FIRE", 1, press(1));
    s.tick();
    EXPECT_TRUE(first.cannon);
    EXPECT_FALSE(second.cannon) << "the selected gun fires alone";
    s.feed("TC_FIRE", 1, kDown);
    // Value 0 with one press and one release: the button is up again at the end of the tick, so
    // the trigger is not held although a press was seen.
    s.feed("TC_FIRE_SECONDARY", 0, press(1) | 1);
    s.tick();
    EXPECT_TRUE(first.cannon) << "held";
    EXPECT_FALSE(first.machineGun) << "pressed and released within the tick";
    s.feed("TC_FIRE_SECONDARY", 1, press(1));
    s.tick();
    EXPECT_TRUE(first.machineGun);

    // A blocked turret is not ready: both triggers let go.
    s.t->setFireBlocked(1, true);
    EXPECT_FALSE(s.t->isReadyToFire());
    s.feed("TC_FIRE_SECONDARY", 1, kDown);
    s.tick();
    EXPECT_FALSE(first.cannon);
    EXPECT_FALSE(first.machineGun);
    s.t->clearFireBlocking();
    // The button was down, was released once and pressed once, and ends the tick down. The final
    // state decides, so the trigger is held again.
    s.feed("TC_FIRE", 1, kDown | press(1) | 1);
    s.tick();
    EXPECT_TRUE(first.cannon) << "released and pressed again: held";
    // The same press and release counts as before, but the button ends the tick up, so the trigger
    // is let go.
    s.feed("TC_FIRE", 0, press(1) | 1);
    s.tick();
    EXPECT_FALSE(first.cannon) << "pressed and released: let go";
    s.feed("TC_FIRE", 1, press(1));
    s.tick();

    // Sitting down: released on the first tick he no longer stands.
    s.feed("TC_FIRE_SECONDARY", 1, press(1));
    s.tick();
    ASSERT_TRUE(first.cannon && first.machineGun);
    // Both buttons stay down from here on, so only the change of posture can release the triggers.
    s.feed("TC_FIRE", 1, kDown);
    s.feed("TC_FIRE_SECONDARY", 1, kDown);
    s.bot.setSeatFlag(false);
    int ticks = 0;
    // The triggers are checked before each tick, while he still stands. The limit of 50 ticks is
    // far above the SitDuration of 0.1 s, about 5 ticks, and keeps a gunner who never sits from
    // hanging the test.
    while (s.controller.isStanding() && ticks < 50)
    {
        EXPECT_TRUE(first.cannon) << "held while he still stands, tick " << ticks;
        s.tick();
        ++ticks;
    }
    ASSERT_FALSE(s.controller.isStanding()) << "still standing after " << ticks << " ticks";
    EXPECT_FALSE(first.cannon);
    EXPECT_FALSE(first.machineGun);
}

TEST(TurretInputController, GunsightResetBlendsTheKnobsToTheirDefaultsInHalfASecond)
{
    SStation s;
    s.tick();
    // Defaults run from 0 to 1 and axes from -1 to 1, so the axis is 2 x default - 1: 0 becomes -1
    // for the distance and 0.5 becomes 0 for the yaw.
    EXPECT_DOUBLE_EQ(s.axis("GS_DISTANCE"), -1) << "the first tick sets the defaults";
    EXPECT_DOUBLE_EQ(s.axis("GS_YAW"), 0);
    // Fed only after the first tick, because that tick puts the defaults on the axes and would
    // overwrite these values.
    s.feed("GS_DISTANCE", 1);
    s.feed("GS_YAW", -1);
    s.tick();
    EXPECT_FLOAT_EQ(s.t->getGunSightDistance(), 1);
    EXPECT_FLOAT_EQ(s.t->getGunSightYaw(), 0);

    s.feed("GS_RESET", 1, press(1));
    s.tick();
    // u = 2 / 0.5 x 0.02 = 0.08 of the way to the defaults (-1 and 0).
    EXPECT_NEAR(s.axis("GS_DISTANCE"), 0.92 - 0.08, 1e-6);
    // The yaw goes from -1 towards 0: -1 x 0.92 + 0 x 0.08 = -0.92. The distance goes from 1
    // towards -1: 0.92 - 0.08 = 0.84, which the turret sees as (0.84 + 1) / 2 = 0.92.
    EXPECT_NEAR(s.axis("GS_YAW"), -0.92, 1e-6);
    EXPECT_NEAR(s.t->getGunSightDistance(), (0.84 + 1) * 0.5, 1e-6);
    EXPECT_NEAR(s.t->getGunSightResetTime(), 0.48f, 1e-6);
    // The button is up again from here, yet the blend runs on to its end. The 24 ticks make 0.48
    // s, exactly the time left after the first one.
    s.feed("GS_RESET", 0, kDown | 1);
    s.tick(24);
    EXPECT_NEAR(s.axis("GS_DISTANCE"), -1, 1e-6);
    EXPECT_NEAR(s.axis("GS_YAW"), 0, 1e-6);
    EXPECT_FLOAT_EQ(s.t->getGunSightResetTime(), 0);
    EXPECT_NEAR(s.t->getGunSightDistance(), 0, 1e-6);
    EXPECT_NEAR(s.t->getGunSightYaw(), 0.5, 1e-6);

    // Taking the station gives the knobs the turret's values.
    s.t->setGunSightValues(0.75f, 0.25f);
    s.controller.onActivationChanged(true);
    EXPECT_NEAR(s.axis("GS_DISTANCE"), 0.5, 1e-6);
    EXPECT_NEAR(s.axis("GS_YAW"), -0.5, 1e-6);
    EXPECT_EQ(s.controller.getAimRecheckCountdown(), 0);
}

TEST(TurretInputController, TheVisorAxesStartAtTheDefaultsAndTheYawWrapsOnlyAllTheWayRound)
{
    struct SCase
    {
        const char* keys;
        double wrap;
        double yawAxis; // the default yaw 30 degrees as an axis value
    };
    // A range of -180 to 180 closes the circle, so the yaw axis may wrap; -90 to 90 has two real
    // ends and must not. The default of 30 degrees is divided by the range's limit, giving about
    // 0.167 and 0.333.
    const SCase cases[] = {
        {"VisorYawMin = -180\nVisorYawMax = 180\nVisorYawDefault = 30\n", 1, 30.0 / 180},
        {"VisorYawMin = -90\nVisorYawMax = 90\nVisorYawDefault = 30\n", 0, 30.0 / 90},
    };
    for (const SCase& c : cases)
    {
        SStation s(std::string(c.keys) + kStation);
        // This input must lose: the first tick sets the axis to its default whatever was fed
        // before it.
        s.feed("TC_VISOR_YAW", -1);
        s.tick();
        EXPECT_NEAR(s.axis("TC_VISOR_YAW"), c.yawAxis, 1e-5) << c.keys;
        EXPECT_NEAR(s.axis("TC_VISOR_PITCH"), 0, 1e-6) << c.keys;
        s.controller.onActivationChanged(true);
        EXPECT_EQ(s.t.host.buffer.getItem("TC_VISOR_YAW")->getMovementParameter(1), c.wrap) << c.keys;
    }
}

TEST(TurretInputController, CoversReloadGunAndGroupSwitchesFollowThePresses)
{
    SStation s;
    struct SCase
    {
        const char* name;
        uint8_t events;
        bool canopy, window;
    };
    // The rows share one station and build on each other, so their order matters. The second
    // leaves the canopy open because two toggles cancel out, and the last closes it while the
    // window stays open.
    const SCase cases[] = {
        {"Canopy_Open_Close", press(1), true, false},
        {"Canopy_Open_Close", press(2) | 2, true, false}, // two presses in one tick: toggled twice
        {"Window_Open_Close", press(1), true, true},
        {"Canopy_Open_Close", press(1), false, true},
    };
    bool canopy = false;
    for (const SCase& c : cases)
    {
        // The value stays 0 throughout: the covers follow the counted presses, not the button's
        // state.
        s.feed(c.name, 0, c.events);
        s.tick();
        // The press is taken back after its tick, so that it cannot toggle the cover again during
        // the next row.
        s.feed(c.name, 0, 0);
        if (std::string(c.name) == "Canopy_Open_Close")
            canopy = c.canopy;
        EXPECT_EQ(s.controller.getCanopyFlag(), canopy) << c.name << " " << int(c.events);
        EXPECT_EQ(s.t->getCanopy().m_bOpenRequest != 0, canopy);
        EXPECT_EQ(s.t->getWindow().m_bOpenRequest != 0, c.window);
    }

    // The gunner is still seated here, so a reload on request does not need him to stand, unlike
    // the triggers.
    s.t.gun(0).needsReload = true;
    s.feed("TC_RELOAD", 1, press(1));
    s.tick();
    s.feed("TC_RELOAD", 0, 0);
    EXPECT_EQ(s.t.gun(0).reloads, 1);

    // The switch moves a held trigger to the next gun.
    s.standAtTheGun();
    s.feed("TC_FIRE", 1, press(1));
    s.tick();
    ASSERT_TRUE(s.t.gun(0).cannon);
    // Fire is fed as held, without a new press, so the second gun can only take over a trigger
    // that was already down.
    s.feed("TC_FIRE", 1, kDown);
    s.feed("TC_SWITCHGUN", 1, press(1));
    s.tick();
    s.feed("TC_SWITCHGUN", 0, 0);
    EXPECT_EQ(s.t->getCurrentGunIndex(), 1);
    EXPECT_FALSE(s.t.gun(0).cannon);
    EXPECT_TRUE(s.t.gun(1).cannon);

    ASSERT_EQ(s.t->getCurrentPositionIndex(), 1) << "the last position is the first current one";
    // Two positions exist, so the one after index 1 is 0 again. The switch is only requested here:
    // the new index shows as pending, and firing has to wait for it.
    s.feed("TC_GUARD", 1, press(1));
    s.tick();
    EXPECT_EQ(s.t->getPendingPosition(), 0) << "the next gun group, wrapping";
    EXPECT_FALSE(s.t->isReadyToFire()) << "while the switch is pending";
}

TEST(TurretInputController, TheCoverFlagsStartFromTheCoversWhenTheSeatIsTaken)
{
    SStation s("CanopyOpenByDefault = 1\nWindowOpenByDefault = 1\nAutoCanopy = 0\nAutoWindow = 0\n"
               "TurretsPos { }\nTurretsGun { }\n");
    // No tick has run yet, so the flags were already taken from the open covers when the fixture
    // seated the bot. Had they started as false, the press below would ask for open instead of
    // closed.
    EXPECT_TRUE(s.controller.getCanopyFlag());
    EXPECT_TRUE(s.controller.getWindowFlag());
    s.feed("Canopy_Open_Close", 0, press(1));
    s.tick();
    EXPECT_FALSE(s.controller.getCanopyFlag()) << "the first press closes it";
}

TEST(TurretInputController, AnEmptyMagazineIsReloadedOnlyWithAutomaticReloadAndUnlimitedAmmunition)
{
    struct SCase
    {
        const char* keys;
        bool limited;
        int32_t rounds;
        int wantReloads;
    };
    const SCase cases[] = {
        {"AutoRecharge = 1\n", false, 10, 1},
        {"", false, 10, 0},                  // no automatic reload
        {"AutoRecharge = 1\n", true, 10, 0}, // limited ammunition
    };
    for (const SCase& c : cases)
    {
        SStation s(std::string(c.keys) + kStation);
        CFakeGun& gun = s.t.gun(0);
        gun.limitAmmo = c.limited;
        gun.rounds = c.rounds;
        gun.needsReload = true;
        // The counter is cleared just before the single tick, and no button is pressed, so a
        // reload counted afterwards is the automatic one.
        gun.reloads = 0;
        s.tick();
        EXPECT_EQ(gun.reloads, c.wantReloads) << c.keys << " limited " << c.limited;
    }
}

TEST(TurretInputController, AGunnerAtTheGunWhenTheTurretFailedGoesBackToItWhenItServesAgain)
{
    SStation s;
    s.standAtTheGun();
    ASSERT_TRUE(s.controller.isStanding());
    // Every gun of the group destroyed: not operational, he sits back.
    s.t.gun(0).damage = 1;
    s.t.gun(1).damage = 1;
    EXPECT_FALSE(s.t->isOperational());
    s.tick(10);
    EXPECT_FALSE(s.controller.isStanding());
    // With the flag cleared by hand, only what the controller remembers can bring him back to the
    // gun.
    s.bot.setSeatFlag(false);
    s.t->setFireBlocked(0, true);
    s.tick();
    // Repaired: the seat flag comes back, he stands and the guns are free.
    s.t.gun(0).damage = 0;
    s.tick();
    EXPECT_TRUE(s.bot.getSeatFlag());
    EXPECT_FALSE(s.t->isFireBlocked(0));
    s.tick(10);
    EXPECT_TRUE(s.controller.isStanding());

    // One who had left the gun stays away.
    s.bot.setSeatFlag(false);
    // He sits down while the turret still works, so he is not at the gun when it fails, and the
    // repair must not set the flag again.
    s.tick(10);
    s.t.gun(0).damage = 1;
    s.tick();
    s.t.gun(0).damage = 0;
    s.tick(10);
    EXPECT_FALSE(s.bot.getSeatFlag());
    EXPECT_FALSE(s.controller.isStanding());
}

TEST(TurretInputController, AGunnerOutOfActionCannotFire)
{
    SStation s;
    s.standAtTheGun();
    s.bot.lossOfConsciousness(5, 5);
    for (int i = 0; i < 100 && s.bot.getConsciousnessLoss() < 1; ++i)
        s.bot.CBotPhysiology::simulate(0.02f, SPhysiologyInput{});
    ASSERT_EQ(s.bot.getConsciousnessLoss(), 1.0);
    for (int tick = 0; tick < 3; ++tick)
    {
        // The trigger is pulled by hand before each tick, so a false value afterwards shows that
        // the controller released it, and not merely that it was never pulled.
        s.t.gun(0).cannon = true;
        s.feed("TC_FIRE", 1, tick == 0 ? press(1) : kDown);
        s.tick();
        EXPECT_FALSE(s.t.gun(0).cannon) << "tick " << tick;
    }
}

TEST(TurretInputController, AtTheGunItAimsAlongTheLookAndAwayFromItRechecksOncePerInterval)
{
    SStation s;
    ASSERT_TRUE(s.t->isTurretCameraAllowed());
    const double north[3] = {0, 0, 1};
    // North differs from the guns' default direction (1, 0, 0), so the aim shows which source was
    // used: z = 1 for the stored look, x = 1 for the gun's own sight.
    s.t->setSightDirection(north);
    s.standAtTheGun();
    const double* aim = s.controller.getAimSolver()->getAimDirection();
    EXPECT_DOUBLE_EQ(aim[2], 1) << "along the stored sight direction";
    // At the gun the countdown is kept at the full interval, so the wait is counted from the
    // moment he leaves it.
    EXPECT_EQ(s.controller.getAimRecheckCountdown(), s.t->getAimRecheckInterval());

    // Away from the gun: nothing new until the interval has run out, then
    // once the gun's own sight.
    s.bot.setSeatFlag(false);
    const int32_t interval = s.t->getAimRecheckInterval();
    // Runs one tick fewer than the interval. The count starts with the first tick after the flag
    // is cleared, not when he has finished sitting down.
    for (int32_t tick = 1; tick < interval; ++tick)
    {
        s.tick();
        ASSERT_DOUBLE_EQ(s.controller.getAimSolver()->getAimDirection()[2], 1) << "tick " << tick;
    }
    s.tick();
    EXPECT_NEAR(s.controller.getAimSolver()->getAimDirection()[0], 1, 1e-9) << "the gun's sight, ahead";
    // The value -1 marks the recheck as done, and taking the station sets it back to 0.
    EXPECT_EQ(s.controller.getAimRecheckCountdown(), -1);
    s.controller.onActivationChanged(true);
    EXPECT_EQ(s.controller.getAimRecheckCountdown(), 0) << "taking the station looks again at once";
}

TEST(TurretInputController, WithoutACrewMemberItLetsGoOfTheTrigger)
{
    SStation s;
    s.t.gun(0).cannon = true;
    // The controller loses its crew member but still runs, and it must let go of a trigger that
    // someone else left pulled.
    s.controller.detach();
    s.tick();
    EXPECT_FALSE(s.t.gun(0).cannon);
}

TEST(TurretClasses, TheFactoryKnowsTheGunnerStation)
{
    registerTurretClasses();
    bool found = false;
    // The test looks only for the name, because the creator table may hold other classes in any
    // order.
    for (const auto& entry : getCreatorTable())
        found = found || entry.first == "CTurretInputController";
    EXPECT_TRUE(found);
    // Leaves no gun maker set for tests that run later in the same process.
    setTurretGunMaker(nullptr);
}
