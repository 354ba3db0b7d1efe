// The platform vehicle's own behaviour: the two extinguisher stages, the
// radio mode and the chat's radio, the radioman and the radio-loss
// message, the light modes past unconfigured lights, the life states of the
// 64-tick checks and the crew's air rates.
#include "tests/vehicles/platform/PlatformVehicleWorld.h"

#include "platform/input/ControlIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform_vehicle_test;

namespace
{
namespace ids = inputinterface::controls;

// GoogleTest builds a new fixture for each test, so the host, with the radio and GUI messages it
// records, starts fresh and the counts below don't depend on test order.
class PlatformVehicleTest : public ::testing::Test
{
protected:
    // The doubles are registered before a test body builds its first vehicle.
    PlatformVehicleTest() { platform_test::registerDeviceDoubles(); }
    CVehicleHost host;
};

// The extinguisher's state after each tick until it settles.
struct SFire
{
    int32_t delay;
    int32_t left;
    int32_t count0;
    int32_t count1;
};
} // namespace

// A step is 0.02 s, so the configured seconds turn into ticks: stage 0 waits 0.1 / 0.02 = 5 and
// discharges for 10, stage 1 waits 10 and discharges for 20. The two stages are used up in order,
// one for each fire.
TEST_F(PlatformVehicleTest, StageZeroFightsTheFirstFireStageOneTheNextAndThenTheFireBurnsOn)
{
    // Stage 0: 0.1 s to discharge, 0.2 s long; stage 1: 0.2 s, 0.4 s.
    SVehicle v(host, "FireExCount = 1, 1\nFireExTimeout = 0.1, 0.2\nFireExDuration = 0.2, 0.4\nFireExArg = 90\n");
    v.step(3);
    EXPECT_EQ(v->getExtinguisherDelay(), -1) << "no fire, nothing armed";
    v->setCommand(CMD_FIRE_FLAG, 1.0f, 0);
    v.step();
    EXPECT_EQ(v->getExtinguisherDelay(), 5) << "0.1 s / 0.02 s of stage 0";
    v.step(5);
    EXPECT_EQ(v->getExtinguisherDelay(), 0);
    // A delay of 0 isn't yet the discharge. The next tick starts it, takes one from the stage's
    // count and already uses up the first of the 10 ticks, which leaves 9.
    v.step();
    EXPECT_EQ(v->getFireExCount(0), 0);
    EXPECT_EQ(v->getFireExCount(1), 1);
    EXPECT_EQ(v->getDischargeTotal(), 10) << "0.2 s of stage 0";
    EXPECT_EQ(v->getDischargeLeft(), 9);
    EXPECT_NE(v.command(CMD_FIRE_FLAG), 0) << "the fire still burns";
    v.step(4);
    EXPECT_EQ(v->getDischargeLeft(), 5);
    EXPECT_EQ(v.command(CMD_FIRE_FLAG), 0) << "cleared at half the discharge";
    // The argument shows the share of the discharge still left: 5 of 10 ticks gives 0.5.
    TAnimationVals args;
    v->collectArgValues(args);
    EXPECT_FLOAT_EQ(argValue(args, 90), 0.5f);
    v.step(5);
    EXPECT_EQ(v->getDischargeLeft(), 0);

    // The fire again: stage 1 after its own timeout, then nothing.
    v->setCommand(CMD_FIRE_FLAG, 1.0f, 0);
    v.step();
    EXPECT_EQ(v->getExtinguisherDelay(), 10) << "0.2 s of stage 1";
    // Ten ticks run the delay down and the eleventh starts the discharge, as in stage 0.
    v.step(11);
    EXPECT_EQ(v->getFireExCount(1), 0);
    EXPECT_EQ(v->getDischargeTotal(), 20);
    v.step(20);
    EXPECT_EQ(v.command(CMD_FIRE_FLAG), 0);
    v->setCommand(CMD_FIRE_FLAG, 1.0f, 0);
    // Fifty ticks are longer than stage 1's delay and discharge together (10 + 20), so a stage
    // armed by mistake would have put the fire out by now.
    v.step(50);
    EXPECT_EQ(v->getExtinguisherDelay(), -1) << "no discharge left: the fire is no longer fought";
    EXPECT_NE(v.command(CMD_FIRE_FLAG), 0);
}

TEST_F(PlatformVehicleTest, WithoutDischargesNoExtinguisherIsEverArmed)
{
    SVehicle v(host, "FireExCount = 0, 0\n");
    v->setCommand(CMD_FIRE_FLAG, 1.0f, 0);
    // The flag stays set for 8 s, far beyond the delays used above, and the delay never leaves its
    // idle value of -1.
    v.step(400);
    EXPECT_EQ(v->getExtinguisherDelay(), -1);
    EXPECT_EQ(v->getDischargeTotal(), 0);
    EXPECT_NE(v.command(CMD_FIRE_FLAG), 0);
}

TEST_F(PlatformVehicleTest, TheRadioModeFollowsTheChannelSwitchAndGoesOffWithTheWiring)
{
    SVehicle v(host, "dgroup Wiring { }\nDGWiring = Wiring\nattach 1 { }\n");
    CCrewPlace radio(host, 0x3000, "IsRadioman = 1\n");
    CCrewBot radioman(host, 0x3001);
    // The crew is attached before the first step because the radioman is looked for then. A
    // vehicle that finds none loses its radio for good.
    v->attachChild(&radio, 1);
    radio.attachChild(&radioman, 0);
    v.step();
    EXPECT_EQ(v->getRadioMode(), 1) << "on the first tick";
    ASSERT_FALSE(host.radios.empty());
    EXPECT_TRUE(host.radios.back().on);

    // From mode 1 the switch runs 2, 0, 1, and the chat's radio is on in mode 1 and off in mode 0.
    v.press(ids::Switch_Radio_Channel);
    v.step();
    EXPECT_EQ(v->getRadioMode(), 2);
    // A single message here means that the mode set on the first tick sent none; only the press
    // did. The assertion also guards the index below.
    ASSERT_EQ(host.guiOf(GUI_RADIO_MODE).size(), 1u);
    EXPECT_FLOAT_EQ(host.guiOf(GUI_RADIO_MODE)[0].value, 2.0f);
    v.press(ids::Switch_Radio_Channel);
    v.step();
    EXPECT_EQ(v->getRadioMode(), 0);
    EXPECT_FALSE(host.radios.back().on) << "mode 0 turns the chat's radio off";
    v.press(ids::Switch_Radio_Channel);
    v.step();
    EXPECT_EQ(v->getRadioMode(), 1);
    EXPECT_GT(v->getRadiomanId(), 0);
    EXPECT_EQ(v.command(CMD_PLATFORM_STATE) & PLATFORM_RADIO_LOST, 0);

    // The wiring goes: GUI 685 once, the radio off, the radio lost.
    v.group("Wiring")->kill();
    v.step();
    EXPECT_EQ(host.guiOf(GUI_WIRING_LOST).size(), 1u);
    EXPECT_EQ(v->getRadioMode(), 0);
    EXPECT_FALSE(host.radios.back().on);
    EXPECT_EQ(v.command(CMD_PLATFORM_STATE) & PLATFORM_WIRING_INTACT, 0);
    EXPECT_NE(v.command(CMD_PLATFORM_STATE) & PLATFORM_RADIO_LOST, 0);
    v.press(ids::Switch_Radio_Channel);
    v.step();
    EXPECT_FALSE(host.radios.back().on) << "a lost radio stays off whatever the mode";
    EXPECT_EQ(host.guiOf(GUI_WIRING_LOST).size(), 1u);
    // The crew place is declared after the vehicle and so is destroyed before it. Detaching it
    // keeps the vehicle from holding a child that is gone.
    v->detachChild(&radio);
}

TEST_F(PlatformVehicleTest, WithoutAGameChatTheRadioModeStays)
{
    host.hasChat = false;
    SVehicle v(host, "");
    v.press(ids::Switch_Radio_Channel);
    v.step(2);
    EXPECT_EQ(v->getRadioMode(), 0);
}

TEST_F(PlatformVehicleTest, WithoutARadiomanTheRadioIsLostForGoodAndTheLeaderTellsItsGroupEveryStep)
{
    CCommandMonitor* monitor = nullptr;
    // The maker hands ownership of the monitor to its caller and keeps only a plain pointer, by
    // which the test sees that the configured file name led to this maker.
    host.makers["Monitor.txt"] = [&monitor, this](int32_t gid) {
        auto made = std::make_unique<CCommandMonitor>(gid, &host, 0);
        monitor = made.get();
        return made;
    };
    SVehicle v(host, "commandmonitor = \"Monitor.txt\"\n");
    ASSERT_NE(monitor, nullptr);
    CCrewPlace member(host, 0x3100, "", GOT_TANK);
    CGroupDouble group(host, 0x3200, {SVehicle::kGid, 0x3100});
    // The vehicle is tied to its group by the group's id, stored as a command value. This has to
    // be in place before the first step, whose loss message the member must receive.
    v->setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(group.getGID()), 0);

    v.step();
    EXPECT_EQ(v->getRadiomanId(), -1);
    EXPECT_NE(v.command(CMD_PLATFORM_STATE) & PLATFORM_RADIO_LOST, 0);
    ASSERT_EQ(v->received.size(), 1u) << "the vehicle hears of its loss once";
    EXPECT_EQ(v->received[0].second, MSG_RADIO_LOST);
    EXPECT_EQ(member.received.size(), 1u);
    v.step(9);
    EXPECT_EQ(v->received.size(), 1u);
    // One message from the first step and nine from these make 10, while the vehicle's own list
    // stays at one.
    EXPECT_EQ(member.received.size(), 10u) << "kept: the group hears it on every crew step";
    for (const auto& [sender, kind] : member.received)
    {
        EXPECT_EQ(sender, SVehicle::kGid);
        EXPECT_EQ(kind, MSG_RADIO_LOST);
    }
    EXPECT_EQ(v->getRadiomanId(), -1) << "never looked for again";
    EXPECT_EQ(v->getRadioMode(), 0);
}

TEST_F(PlatformVehicleTest, TheCockpitLightsCyclePastTheLightsThatAreNotConfigured)
{
    struct SCase
    {
        const char* config;
        // The mode expected after each press, from a start at 0: 1 is the point light, 2 the flood
        // light, 0 off. With only the flood light configured, mode 1 is skipped and the presses
        // give 2, 0, 2, 0.
        std::vector<int32_t> modes;
    };
    const std::vector<SCase> cases = {
        {"ElectricPointLightArg = 70\nElectricFloodLightArg = 71\n", {1, 2, 0, 1}},
        {"ElectricFloodLightArg = 71\n", {2, 0, 2, 0}},
        {"ElectricPointLightArg = 70\n", {1, 0, 1, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.config);
        SVehicle v(host, c.config);
        v.step();
        std::vector<int32_t> modes;
        for (size_t i = 0; i < c.modes.size(); ++i)
        {
            v.press(ids::Cockpit_Lights);
            v.step();
            modes.push_back(v->getLightMode());
        }
        EXPECT_EQ(modes, c.modes);
    }
    // The levels follow the mode at 2 a second, shown with the wiring's.
    SVehicle v(host, "ElectricPointLightArg = 70\nElectricFloodLightArg = 71\nHeadLightArg = 72\n");
    v.press(ids::Cockpit_Lights);
    v.press(ids::Landing_Lights);
    // At 2 a second a level needs 0.5 s, or 25 ticks, to reach 1, so after 30 it's full and held
    // there.
    v.step(30);
    EXPECT_FLOAT_EQ(v->getPointLevel(), 1.0f);
    EXPECT_FLOAT_EQ(v->getFloodLevel(), 0.0f);
    EXPECT_FLOAT_EQ(v->getHeadLightLevel(), 1.0f);
    TAnimationVals args;
    v->collectArgValues(args);
    // The point light's own level is 1 by now, so the wiring's level alone decides what argument
    // 70 shows.
    EXPECT_NEAR(argValue(args, 70), v->getWiringLevel(), 1e-6);
    EXPECT_FLOAT_EQ(argValue(args, 72), 1.0f);
}

TEST_F(PlatformVehicleTest, TheLifeStateFollowsTheDriverAndTheCrewPartsEvery64Ticks)
{
    {
        SVehicle v(host, "");
        v.stepTo(63);
        // The state is set one tick before the check, so tick 64 has to confirm it from the driver
        // and the crew parts.
        v->setLifeState(PLATFORM_ALIVE);
        v.stepTo(64);
        EXPECT_EQ(v.command(CMD_LIFE_STATE), PLATFORM_ALIVE) << "a living driver, no dead part";
        v.driver->setLife(0.0f);
        // The driver dies just after the check of tick 64, so the old state stands through tick
        // 127 and changes on 128.
        v.stepTo(127);
        EXPECT_EQ(v.command(CMD_LIFE_STATE), PLATFORM_ALIVE) << "only every 64th tick";
        v.step();
        EXPECT_EQ(v.command(CMD_LIFE_STATE), PLATFORM_DISABLED);
    }
    {
        SVehicle v(host, "attach 1 { }\n");
        CCrewPlace gun(host, 0x3000);
        CCrewBot gunner(host, 0x3001);
        v->attachChild(&gun, 1);
        gun.attachChild(&gunner, 0);
        v->setLifeState(PLATFORM_ALIVE);
        v.stepTo(64);
        EXPECT_EQ(v.command(CMD_LIFE_STATE), PLATFORM_ALIVE);
        EXPECT_FALSE(v->hasDeadCrewPart());
        // A health of 0.005 is above zero but already counts as dead. The query tells so at once,
        // while the life state waits for tick 128.
        gun.setHealth(0.005f);
        EXPECT_TRUE(v->hasDeadCrewPart());
        v.stepTo(128);
        EXPECT_EQ(v.command(CMD_LIFE_STATE), PLATFORM_DESTROYED);
        // Taken apart from the inside out, since gunner and gun are destroyed before the vehicle.
        gun.detachChild(&gunner);
        v->detachChild(&gun);
    }
}

TEST_F(PlatformVehicleTest, TheCrewsAirRisesAtFiveAndFallsAtOneAndAQuarterHundredthsWithoutGunGas)
{
    SVehicle v(host, "");
    v.step();
    EXPECT_FLOAT_EQ(v->getPoisoningRate(), 0.05f);
    EXPECT_FLOAT_EQ(v->getVentilation(), 0.25f);
    // The recovery rate equals the poisoning rate times the ventilation: 0.05 x 0.25 = 0.0125.
    EXPECT_FLOAT_EQ(v->getRecoveryRate(), 0.0125f);
}

TEST_F(PlatformVehicleTest, TheRadioVolumeMovesAThirdASecondWhileAButtonIsHeld)
{
    SVehicle v(host, "");
    v.driver->setButton(ids::Radio_Volume_Decrease, true);
    auto* held = inputinterface::asButton(v.driver->items[ids::Radio_Volume_Decrease].get());
    // 75 ticks are 1.5 s, and a third a second over that time takes 0.5 off a full volume of 1.
    for (int i = 0; i < 75; ++i)
    {
        // The down value is written again before each step so that all 75 ticks see the button
        // held.
        held->setValue(static_cast<char>(inputinterface::BUTTON_DOWN));
        v.step();
    }
    EXPECT_NEAR(v->getRadioVolume(), 0.5f, 1e-4);
    v.body->simulateLocal(0.02f);
    // One more tick of movement would be about 0.0067, well outside the tolerance, so the command
    // must carry the same volume as the getter.
    EXPECT_NEAR(v.commandValue(5004), 0.5f, 1e-4);
}
