// The crew places: the ejection place's eject control, canopy, air, tilt
// arguments and kill order, the commander's place, and the ejector
// controller's timing.
#include "tests/vehicles/platform/PlatformTankWorld.h"

#include "objects/DamageVariants.h"
#include "objects/EjectOrder.h"

#include <gtest/gtest.h>

using namespace platform_tank_test;
using platform_vehicle_test::argValue;

namespace
{
// Registers the device doubles before each test body runs, so they are in place when a test builds
// its tank. The host belongs to the fixture and so outlives the places and tanks of a test, whose
// destructors still erase themselves from it.
class CrewPlacesTest : public ::testing::Test
{
protected:
    CrewPlacesTest() { platform_test::registerDeviceDoubles(); }
    CVehicleHost host;
};

// A crew child with a damage part that the kill order reaches.
class CKillable : public CControlled, public CDamageCommObj
{
public:
    CKillable(CVehicleHost& host, int32_t gid) : CControlled(gid, 5u, &host, GOT_BOT) {}
    // Only counts and leaves the child as it was, so one child can receive the order again and
    // show whether a second kill got through.
    bool kill() override
    {
        ++kills;
        return true;
    }
    int kills = 0;
};
} // namespace

TEST_F(CrewPlacesTest, PlacesCarryTheirTypeCodesAndTheEjectionPlaceItsDefaults)
{
    CCommanderPlace commander(0x10, 1u, &host);
    EXPECT_EQ(commander.getType(), GOT_COMMANDER_PLACE);
    SEjectionPlace place(host, 0x20);
    EXPECT_TRUE(place.initialised);
    EXPECT_EQ(place->getType(), GOT_EJECTION_PLACE);
    EXPECT_EQ(place->getAlongBotArg(), 662);
    EXPECT_EQ(place->getSideBotArg(), 663);
    EXPECT_FLOAT_EQ(place->getPoisoningRate(), 0.05f);
    EXPECT_FLOAT_EQ(place->getRecoveryRate(), 0.05f) << "ventilation 1 without a parent";
    EXPECT_FLOAT_EQ(place->getSupply(), 0.0f);
    EXPECT_FLOAT_EQ(place->getVentilation(), 1.0f);

    // Without "moveBotDeviator" nothing tilts: both arguments show 0.5.
    place->update(0.02f);
    TAnimationVals args;
    place->collectArgValues(args);
    EXPECT_FLOAT_EQ(argValue(args, 662), 0.5f);
    EXPECT_FLOAT_EQ(argValue(args, 663), 0.5f);

    // The first number of GunGasPoisoning is the poisoning rate and the third the recovery rate,
    // which is multiplied by the ventilation: 0.4 * 1 = 0.4 without a parent.
    SEjectionPlace custom(host, 0x30,
                          "GunGasPoisoning = 0.2, 7, 0.4\nalongBotArg = 700\nsideBotArg = -1\n"
                          "moveBotDeviator { MaxDeviation = 0.1 }\n");
    EXPECT_FLOAT_EQ(custom->getPoisoningRate(), 0.2f);
    EXPECT_FLOAT_EQ(custom->getRecoveryRate(), 0.4f);
    TAnimationVals customArgs;
    custom->collectArgValues(customArgs);
    // The lookup gives NaN for an argument that is not in the list, so the NaN checks test
    // presence. The -1 hides the side argument instead of bringing back its default 663.
    EXPECT_FALSE(std::isnan(argValue(customArgs, 700)));
    EXPECT_TRUE(std::isnan(argValue(customArgs, 663))) << "a negative argument is not shown";
    CPhysicsBody::TArgTable table;
    custom->collectAnimArgs(table);
    ASSERT_GE(table.findIndex(700), 0);
    EXPECT_EQ(table.value(table.findIndex(700)).m_uFlags, 512);
}

TEST_F(CrewPlacesTest, TheEjectControlOpensTheCanopyAndStaysSeenWhileTheControlExists)
{
    SEjectionPlace place(host, 0x20);
    // Starts from a known closed canopy, since the values below build on each other.
    place->setCanopyOpen(0.0f);
    place->update(0.02f);
    EXPECT_FALSE(place->isEjecting()) << "no eject control";
    EXPECT_FLOAT_EQ(place->getCanopyOpen(), 0.0f);
    place.crew->setButton(CONTROL_EJECT, false);
    place->update(0.02f);
    EXPECT_FALSE(place->isEjecting()) << "a control without a press";
    place.crew->setButton(CONTROL_EJECT, true);
    place->update(0.02f);
    EXPECT_TRUE(place->isEjecting());
    // Each update covers a quarter of what is left to open: 0 + 0.25 * 1 = 0.25, then 0.25 + 0.25
    // * 0.75 = 0.4375 below.
    EXPECT_FLOAT_EQ(place->getCanopyOpen(), 0.25f);
    place.crew->setButton(CONTROL_EJECT, false);
    place->update(0.02f);
    EXPECT_TRUE(place->isEjecting()) << "ejecting stays while the control exists";
    EXPECT_FLOAT_EQ(place->getCanopyOpen(), 0.4375f);
    // Releasing the button was not enough; the state ends only when the crew member no longer has
    // the control.
    place.crew->items.erase(CONTROL_EJECT);
    place->update(0.02f);
    EXPECT_FALSE(place->isEjecting()) << "the control is gone";
}

TEST_F(CrewPlacesTest, AKillOrderKillsTheCrewOfTheChildrenButNotOnAReplica)
{
    SEjectionPlace place(host, 0x20);
    CKillable child(host, 0x40);
    place->attachChild(&child, 0);
    // A message of another kind must leave the crew alone, so the order is recognised by its kind.
    SObjectMessage other;
    other.m_uKind = 5000;
    place->receiveCustomMessage(1, &other);
    EXPECT_EQ(child.kills, 0);
    SObjectMessage kill;
    kill.m_uKind = MSG_KILL_CREW;
    place->receiveCustomMessage(1, &kill);
    EXPECT_EQ(child.kills, 1);

    child.setNetReplica();
    place->receiveCustomMessage(1, &kill);
    EXPECT_EQ(child.kills, 1) << "a replica child is killed by its own peer";
    // The child is destroyed before the place, whose helper detaches only its own crew member, so
    // the test has to detach this one itself.
    place->detachChild(&child);
}

TEST_F(CrewPlacesTest, ThePlaceBreathesTheTanksAirAndCopiesItsCommands)
{
    // The places outlive the tank, which detaches them at its end.
    SEjectionPlace place(host, 0x20, "GunGasPoisoning = 0.1, 0, 0.5\n");
    STank tank(host);
    // Attached through the helper, which remembers the child and detaches it when the tank ends.
    tank.attach(place.body.get(), 2);
    EXPECT_EQ(place->getPartnerId(), tank->getPartnerId());
    EXPECT_FLOAT_EQ(place->getVentilation(), tank->getVentilation());
    // The recovery rate now uses the tank's ventilation in place of the 1 of a place without a
    // parent; 0.5 is the third number of the place's text.
    EXPECT_FLOAT_EQ(place->getRecoveryRate(), tank->getVentilation() * 0.5f);
    EXPECT_FLOAT_EQ(place->getGasConcentration(), tank->getGasConcentration());

    tank->setCommandValue(2000, 0x1234, 0);
    tank->setCommandValue(20012, 7, 0);
    // The commands were set on the tank alone; the update carries them over. The default of -1
    // below would show a command that did not arrive.
    place->update(0.02f);
    EXPECT_EQ(place->getCommandOrDefault(2000, -1), 0x1234);
    EXPECT_EQ(place->getCommandOrDefault(20012, -1), 7);
}

// ---- the ejector controller --------------------------------------------------------

namespace
{
// An ejector controller set up from text. The reader is declared before the controller, so it is
// still there when the controller is destroyed.
struct SEjector
{
    SEjector(CVehicleHost& host, const std::string& text) : controller(0x70, &host)
    {
        reader.ParseText(text.data(), text.size(), "Ejector.txt");
        ok = controller.init(&reader, SObjectAttr{});
    }
    CFGREADER reader;
    CEjectorController controller;
    bool ok = false;
};
} // namespace

TEST_F(CrewPlacesTest, TheEjectorReadsItsDurationWithinItsLimitsAndOwnsTheEjectEntry)
{
    struct SCase
    {
        const char* text;
        float duration;
        bool always;
    };
    // The duration defaults to 1 s and is held between 0.1 and 60: 0.01 rises to 0.1 and 100 falls
    // to 60.
    const SCase cases[] = {{"", 1.0f, false},
                           {"PreEjectDuration = 0.01\n", 0.1f, false},
                           {"PreEjectDuration = 100\nAlwaysEject = true\n", 60.0f, true}};
    for (const SCase& c : cases)
    {
        SEjector e(host, c.text);
        EXPECT_TRUE(e.ok) << c.text;
        EXPECT_FLOAT_EQ(e.controller.getPreEjectDuration(), c.duration) << c.text;
        EXPECT_EQ(e.controller.isAlwaysEject(), c.always) << c.text;
        EXPECT_TRUE(e.controller.isArtificial());
        // Must stop the test on failure, as the next line indexes the table at this position.
        ASSERT_GT(e.controller.getInputItems().size(), static_cast<size_t>(CONTROL_EJECT));
        EXPECT_EQ(e.controller.getInputItems()[CONTROL_EJECT], &e.controller.getEjectControl());
    }
}

TEST_F(CrewPlacesTest, AlwaysEjectSetsTheEjectControlOnTheFirstStep)
{
    SEjector e(host, "AlwaysEject = 1\nPreEjectDuration = 0.5\n");
    e.controller.control(0.02f);
    EXPECT_TRUE(e.controller.isEjecting());
    // The value is a char, and 0x88 would compare as a negative number where char is signed, hence
    // the cast.
    EXPECT_EQ(static_cast<uint8_t>(e.controller.getEjectControl().getValue()), 0x88);
    EXPECT_NE(static_cast<uint8_t>(e.controller.getEjectControl().getValue()) & EJECT_CONTROL_SET_BITS, 0);
    e.controller.control(0.1f);
    // 0.1 s of 0.5 s gives 0.2. The 0.02 s of the step that began the ejection is not counted, or
    // this would read 0.24.
    EXPECT_FLOAT_EQ(e.controller.getProgress(), 0.2f);
    // Ten more steps bring 1.1 s against a duration of 0.5 s, well past the end.
    for (int i = 0; i < 10; ++i)
        e.controller.control(0.1f);
    EXPECT_FLOAT_EQ(e.controller.getProgress(), 1.0f) << "at most 1";
}

TEST_F(CrewPlacesTest, EjectorsLeaveOnlyAfterTheDriverDiesInTheirEjectOrderAtTheSixtyFourthSteps)
{
    // Two places that leave in order: the one on site 3 waits for site 2.
    SEjectionPlace front(host, 0x20, "EjectOnlyAfterPreviousGunner = true\n");
    SEjectionPlace back(host, 0x30, "EjectOnlyAfterPreviousGunner = true\n");
    STank tank(host);
    tank.attach(front.body.get(), 2);
    tank.attach(back.body.get(), 3);
    SEjector first(host, "");
    SEjector second(host, "");
    first.controller.attach(front.crew.get());
    second.controller.attach(back.crew.get());
    // Both controllers are stepped together and so reach their checks in the same round, the front
    // one first.
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i)
        {
            first.controller.control(0.02f);
            second.controller.control(0.02f);
        }
    };

    // The checks fall on steps 64, 128, 192 and 256. This run ends on the first, with the driver
    // still alive.
    run(64);
    EXPECT_FALSE(first.controller.isEjecting()) << "the driver is alive";
    // Cleared flags make the driver count as dead. The 63 steps that follow end at step 127, one
    // short of the next check.
    tank.driver->setInfoFlags(0);
    run(63);
    EXPECT_FALSE(first.controller.isEjecting()) << "only at the 64-step checks";
    // Set just before step 128, so that check finds the driver dead but the crew held. The chance
    // is not made up for later: the next one is step 192.
    tank->setCommandValue(CMD_EJECTION_BLOCK, 1, 0);
    run(1);
    EXPECT_FALSE(first.controller.isEjecting()) << "the tank holds its crew";
    tank->setCommandValue(CMD_EJECTION_BLOCK, 0, 0);
    run(64);
    EXPECT_TRUE(first.controller.isEjecting()) << "the first place goes";
    EXPECT_FALSE(second.controller.isEjecting()) << "the place ahead is still manned";
    // With the front crew member dead too, the place ahead no longer counts as manned, and the
    // check at step 256 lets the second go.
    front.crew->setInfoFlags(0);
    run(64);
    EXPECT_TRUE(second.controller.isEjecting());
    first.controller.detach();
    second.controller.detach();
}

TEST_F(CrewPlacesTest, TheSeatedFigureTiltsWithThePlaceAndStaysWithinItsRangeWhateverItsSmoothing)
{
    // A smoothing above 1 is taken as 1: the tilt never overshoots.
    SEjectionPlace place(host, 0x20,
                         "moveBotDeviator { MaxDeviation = 0.1 }\naccelBotDirK = 50\naccelBotSideK = 50\n"
                         "accelBotDirSmooth = 2.5\naccelBotSideSmooth = -3\n");
    // The limits are checked after every update, since an overshoot in between could have settled
    // again by the last one. The gains of 50 are there to push the tilt hard.
    for (int i = 0; i < 50; ++i)
    {
        place->update(0.02f);
        EXPECT_GE(place->getAlongTilt(), -1.0f);
        EXPECT_LE(place->getAlongTilt(), 1.0f);
        EXPECT_FLOAT_EQ(place->getSideTilt(), 0.0f) << "a negative smoothing holds the tilt";
    }
    TAnimationVals args;
    place->collectArgValues(args);
    // The tilt runs from -1 to 1 but the argument from 0 to 1, with 0.5 for no tilt.
    const float along = argValue(args, 662);
    EXPECT_GE(along, 0.0f);
    EXPECT_LE(along, 1.0f);
}
