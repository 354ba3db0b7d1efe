// The platform tank: its turrets by role, the ammunition set, the steering
// levers, the kill order of a destroyed tank, the status record and the
// crew events.
#include "tests/vehicles/platform/PlatformTankWorld.h"

#include "drivetrain/PlatformIds.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform_tank_test;
using platform_vehicle_test::argValue;
using platform_vehicle_test::SCrewEvent;

namespace
{
constexpr const char* kEngine = "device CEngineCommon { }\n";

// Holds the host that records events, outgoing messages and objects. The loader and gunner tests
// do without this fixture and use a CTankHost, which also records event arguments and GUI
// messages.
class PlatformTankTest : public ::testing::Test
{
protected:
    PlatformTankTest() { platform_test::registerDeviceDoubles(); }
    // Drops older events, then runs to the next multiple of 16, for example from tick 99 to 112.
    // Only this tank is stepped, although several may share the host.
    std::vector<std::string> nextEventKeys(STank& tank)
    {
        host.events.clear();
        tank.stepTo((tank->getBodyTicks() / 16 + 1) * 16);
        return host.eventKeys();
    }
    CVehicleHost host;
};

// A crew child of the tank that records the object messages it is sent.
class CMessageProbe : public CEjectionPlace
{
public:
    using CEjectionPlace::CEjectionPlace;
    // The kind is noted before the base class handles the message, and a null message is noted as
    // 0. The call to the base keeps the place behaving as it would without the probe.
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override
    {
        kinds.push_back(message ? message->m_uKind : 0u);
        CEjectionPlace::receiveCustomMessage(senderId, message);
    }
    std::vector<uint32_t> kinds;
};
} // namespace

TEST_F(PlatformTankTest, TurretsTakeTheirRolesByAttachSiteAndTheLaterOfOneSiteWins)
{
    // The turrets are declared before the tank, so the tank is destroyed first and never holds a
    // turret that is gone.
    STankTurret main(host, 0x3001), second(host, 0x3002), third(host, 0x3003), other(host, 0x3004),
        later(host, 0x3005);
    STank tank(host);
    EXPECT_EQ(tank->getStatusMessageKind(), 61);
    // The tank overrides both the kind and the size of the record; a plain platform vehicle sends
    // 72 bytes of kind 62.
    EXPECT_EQ(tank->getStatusMessageSize(), 172);
    tank.attach(main.body.get(), 1);
    tank.attach(second.body.get(), 2);
    tank.attach(third.body.get(), 3);
    tank.attach(other.body.get(), 4);
    CTurret *m = nullptr, *s = nullptr, *t = nullptr;
    tank->getTurretsByRole(&m, &s, &t);
    EXPECT_EQ(m, main.body.get());
    EXPECT_EQ(s, second.body.get());
    EXPECT_EQ(t, third.body.get());
    // Each of the three outputs may be null when the caller does not want that role.
    tank->getTurretsByRole(nullptr, nullptr, nullptr);

    tank.detach(second.body.get());
    tank->getTurretsByRole(&m, &s, &t);
    EXPECT_EQ(s, nullptr) << "a detached turret leaves its role";

    // Site 4 is no role; a later turret on site 1 replaces the earlier one.
    tank.attach(later.body.get(), 1);
    // Both turrets are on site 1 now. The earlier one is only hidden, not detached, and takes the
    // role back once the later one is marked for removal below.
    EXPECT_EQ(tank->getMainTurret(), later.body.get());

    // A turret being removed no longer counts.
    later->markForRemoval(true);
    EXPECT_EQ(tank->getMainTurret(), main.body.get());
    (void)other;
}

TEST_F(PlatformTankTest, TheAmmunitionSetLivesInCommand20007AndGoesToTheMainTurret)
{
    struct SCase
    {
        const char* text;
        int32_t set;
    };
    // Sets from 0 to 127 are accepted. A text with 128 or -1 falls back to set 0, just as an
    // absent setting does.
    for (const SCase& c : {SCase{"", 0}, SCase{"DefaultAmmunition = 5\n", 5}, SCase{"DefaultAmmunition = 127\n", 127},
                           SCase{"DefaultAmmunition = 128\n", 0}, SCase{"DefaultAmmunition = -1\n", 0}})
    {
        STank tank(host, c.text);
        EXPECT_EQ(tank->getAmmunitionSet(), c.set) << c.text;
    }

    // Both turrets get this same text, so when one of them stays unloaded below, the cause is its
    // site and not its ammunition.
    const char* kSets = "TurretsPos { }\nTurretsGun { }\nTurretsGun { }\n"
                        "gunammunition0 { }\ngunammunition1 { }\n"
                        "ammunition3 { gunammunition0 = 0, 1\ngunammunition1 = 1 }\n";
    STankTurret main(host, 0x3001, kSets), side(host, 0x3002, kSets);
    STank tank(host);
    EXPECT_FALSE(tank->setAmmunitionSet(128));
    EXPECT_FALSE(tank->setAmmunitionSet(-1));
    EXPECT_TRUE(tank->setAmmunitionSet(3));
    // The default of -1 is a number setAmmunitionSet refuses, so a 3 can only come from the stored
    // command.
    EXPECT_EQ(tank->getCommandOrDefault(CMD_AMMUNITION_SET, -1), 3);
    tank->applyToMainTurret();
    EXPECT_TRUE(main.gun(0).loads.empty()) << "no turret on site 1 yet";

    // A turret takes its carrier's set as it is attached; the tank applies
    // it again when asked.
    tank.attach(side.body.get(), 2);
    tank.attach(main.body.get(), 1);
    // Attaching already loaded both turrets. Their lists are emptied so that what follows comes
    // from applyToMainTurret alone.
    for (int g = 0; g < 2; ++g)
    {
        main.gun(g).loads.clear();
        side.gun(g).loads.clear();
    }
    tank->applyToMainTurret();
    // One entry per gun: the set is applied once, and each gun gets its own load from the lines of
    // ammunition3.
    EXPECT_EQ(main.gun(0).loads, std::vector<int32_t>{2});
    EXPECT_EQ(main.gun(1).loads, std::vector<int32_t>{1});
    EXPECT_TRUE(side.gun(0).loads.empty()) << "only the turret on site 1";
}

TEST_F(PlatformTankTest, TheLeversSettleAtTheMiddleAndAreShownWhenConfigured)
{
    STank plain(host, kEngine);
    plain.step(3);
    TAnimationVals none;
    plain->collectArgValues(none);
    EXPECT_EQ(plain->getLeverArg(0), 0);

    STank tank(host, std::string(kEngine) + "leverargs = 71, 72\n");
    EXPECT_EQ(tank->getLeverArg(0), 71);
    EXPECT_EQ(tank->getLeverArg(1), 72);
    tank.step();
    // The lever starts at 0 and each step covers a tenth of the remaining distance: 0.1 * 0.5 =
    // 0.05, after the next step 0.095.
    EXPECT_FLOAT_EQ(tank->getLeverLeft(), 0.05f) << "a tenth of the way to 0.5 when straight and still";
    EXPECT_FLOAT_EQ(tank->getLeverRight(), 0.05f);
    tank.step(200);
    // After 201 steps the rest is 0.5 * 0.9^201, far below the tolerance.
    EXPECT_NEAR(tank->getLeverLeft(), 0.5f, 1e-3f);
    TAnimationVals args;
    tank->collectArgValues(args);
    EXPECT_NEAR(argValue(args, 71), 0.5f, 1e-3f);
    EXPECT_NEAR(argValue(args, 72), 0.5f, 1e-3f);

    STank engineless(host);
    engineless.step(3);
    // Without an engine the levers are not moved at all and keep their starting value, rather than
    // settling at the middle.
    EXPECT_FLOAT_EQ(engineless->getLeverLeft(), 0.0f) << "no engine, no levers";
}

TEST_F(PlatformTankTest, ADestroyedTankWithADeadCrewPartOrdersItsTurretsAndEjectionPlacesToKillTheirCrews)
{
    STankTurret turret(host, 0x3001);
    turret.seat(0x3101, false);
    CMessageProbe place(0x3201, 9u, &host);
    CFGREADER placeReader;
    // The reader takes the length of the text, and 13 counts its line break too. The site 0 must
    // be read before init.
    placeReader.ParseText("attach 0 { }\n", 13, "Place.txt");
    place.init(&placeReader, SObjectAttr{});
    host.add(&place);
    platform_vehicle_test::CCrewPlace gunner(host, 0x3301);
    CCrewBot gunnerBot(host, 0x3302);
    gunner.attachChild(&gunnerBot, 0);
    STank tank(host, "dgroup Hull { IsCritical = true }\n");
    tank.attach(turret.body.get(), 1);
    tank.attach(&place, 2);
    tank.attach(&gunner, 3);

    tank.step(5);
    EXPECT_TRUE(place.kinds.empty()) << "an intact tank sends nothing";
    // The first of two conditions: a crew part of the tank is dead, while its damage groups are
    // still whole.
    gunner.setHealth(0.0f);
    // The life state is put back to alive before the step, here and again below, so that the step
    // itself has to decide from the parts and the groups.
    tank->setCommandValue(CMD_LIFE_STATE, PLATFORM_ALIVE, 0);
    tank.step();
    EXPECT_TRUE(place.kinds.empty()) << "a dead crew part alone is not enough";
    // The qualified call destroys the damage groups, the critical Hull among them, without running
    // a kill of the tank's own. That gives the second condition, and the next step sends the
    // order.
    tank->CDamageGroups::kill();
    tank->setCommandValue(CMD_LIFE_STATE, PLATFORM_ALIVE, 0);
    tank.step();
    // Stops the test if nothing arrived, because back() needs an element.
    ASSERT_FALSE(place.kinds.empty());
    EXPECT_EQ(place.kinds.back(), MSG_KILL_CREW);
    EXPECT_TRUE(gunner.received.empty()) << "only turrets and ejection places hear it";
    tank.detach(&place);
    tank.detach(&gunner);
    // The bot is declared after its place and is destroyed before it, so it has to be taken off by
    // hand.
    gunner.detachChild(&gunnerBot);
    // The host belongs to the fixture and outlives the probe, so its entry is removed before the
    // probe is shut down.
    host.objects.erase(place.getGID());
    place.uninit();
}

TEST_F(PlatformTankTest, TheStatusRecordCarriesTheMainTurretsGunsAtTheirOffsets)
{
    STankTurret main(host, 0x3001, "TurretsPos { }\nTurretsGun { }\nTurretsGun { }\n");
    STankTurret second(host, 0x3002);
    STank tank(host);
    tank.attach(main.body.get(), 1);
    tank.attach(second.body.get(), 2);
    // The low byte is the current gun, which appears at offset 145 of the record; the reload state
    // shows there as bit 0 of the word at offset 22.
    main.set(0, 0x0301);                      // gun 1, reloading
    main.set(1, 0x00AABBCC);                  // damage bytes
    main.set(2, 0x7F3F);                      // main gun 0x3F, machine gun 0x7F
    main.set(3, 0x0309);                      // gun 0: 3 belts, gun 1: 9 (shown as 8)
    main.set(4, 0x0102);                      // current belts 1 and 2
    // Two belts share a command, the even one in the upper half. 0xFFFF read back as a signed
    // 16-bit number is -1.
    main.set(5, (40u << 16) | 0xFFFFu);       // gun 0 belts 0 (40) and 1 (-1)
    main.set(9, 5u << 16);                    // gun 1 belts 0 (5) and 1 (0)
    // Belt types are packed one to a byte, the first belt in the highest byte: 0x04 for belt 0 and
    // 0x06 for belt 1.
    main.set(21, 0x04060000u);                // gun 0 types: belt 0 type 4, belt 1 type 6
    main.set(23, 0x06040000u);                // gun 1 types: belt 0 type 6, belt 1 type 4
    second.set(2, 0x55);

    tank.stepTo(5);
    const std::string r = tank.lastRecord();
    ASSERT_EQ(r.size(), 172u);
    EXPECT_FLOAT_EQ(read<float>(r, 60), 0.0f) << "standing still";
    EXPECT_EQ(read<int16_t>(r, 72), 0) << "the hull looks along x";
    EXPECT_EQ(read<int16_t>(r, 74), 180) << "the turret's forward row points the other way";
    EXPECT_EQ(read<int16_t>(r, 76), 0) << "no gunner";
    EXPECT_EQ(read<int16_t>(r, 80), 40);
    EXPECT_EQ(read<int16_t>(r, 82), -1);
    // Rounds are 16-bit numbers from offset 80 with room for eight belts per gun, so gun 1 starts
    // 8 * 2 = 16 bytes later, at 96.
    EXPECT_EQ(read<int16_t>(r, 80 + 16), 5) << "gun 1, belt 0";
    EXPECT_EQ(read<uint8_t>(r, 144), 2);
    EXPECT_EQ(read<uint8_t>(r, 145), 1);
    EXPECT_EQ(read<uint8_t>(r, 146), 3);
    // The turret reports 9 belts but the record has room for 8, so the count is cut to what the
    // table can hold.
    EXPECT_EQ(read<uint8_t>(r, 147), 8);
    EXPECT_EQ(read<uint8_t>(r, 150), 1);
    EXPECT_EQ(read<uint8_t>(r, 151), 2);
    // In order: the three bytes of 0x00AABBCC from high to low, the main gun and the machine gun
    // from 0x7F3F with the low byte first, the second turret's gun, and 0 for site 3, which is
    // vacant.
    const uint8_t damage[7] = {0xAA, 0xBB, 0xCC, 0x3F, 0x7F, 0x55, 0x00};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(read<uint8_t>(r, 154 + i), damage[i]) << "damage byte " << i;
    // Type 4 (full), type 6 (empty, then full from gun 1), the empty type 4
    // of gun 1 matches the full one.
    EXPECT_EQ(read<int8_t>(r, 161), 4);
    EXPECT_EQ(read<int8_t>(r, 162), 6);
    // A zero ends the list of types: four belts were looked at, but only two different types are
    // among them.
    EXPECT_EQ(read<int8_t>(r, 163), 0);
    EXPECT_EQ(read<uint16_t>(r, 22) & 0x1, 0x1) << "reloading";
    EXPECT_EQ(read<uint16_t>(r, 22) & 0x8, 0) << "a local turret";
    // The bit is compared with what the two turrets themselves answer, so the check holds whether
    // or not they need ammunition.
    EXPECT_EQ((read<uint32_t>(r, 64) & 0x040) != 0, !main->needsRearm() && !second->needsRearm());
}

TEST_F(PlatformTankTest, WithoutAMainTurretTheGunsPartKeepsItsInitialValues)
{
    // Two TurretsPos blocks make two gun groups, and the guns part is written only for a main
    // turret with one.
    STankTurret two(host, 0x3001, "TurretsPos { }\nTurretsPos { }\nTurretsGun { }\n");
    STank tank(host);
    tank.stepTo(5);
    std::string r = tank.lastRecord();
    ASSERT_EQ(r.size(), 172u);
    // The two angles start at -1, which tells them apart from a real angle of 0; the gun count
    // starts at 0.
    EXPECT_EQ(read<int16_t>(r, 74), -1);
    EXPECT_EQ(read<int16_t>(r, 76), -1);
    EXPECT_EQ(read<uint8_t>(r, 144), 0);

    tank.attach(two.body.get(), 1);
    two.set(0, 0x0007);
    tank.stepTo(10);
    r = tank.lastRecord();
    EXPECT_EQ(read<int16_t>(r, 74), -1) << "two gun groups: no guns part";
    // The command names gun 7, and that number would stand in this byte if the guns part had been
    // filled in.
    EXPECT_EQ(read<uint8_t>(r, 145), 0);
}

TEST_F(PlatformTankTest, AHumanGunnerMakesTheRecordDueOnEveryTick)
{
    STankTurret main(host, 0x3001);
    STank tank(host, "", false);
    tank.attach(main.body.get(), 1);
    tank.stepTo(10);
    // Ticks 5 and 10 have passed, on which a human crew would have got a record, and the turret
    // has no gunner yet.
    EXPECT_TRUE(host.outsOf(61).empty()) << "an AI crew gets no panel";
    main.seat(0x3101, true);
    tank.step(3);
    // Ticks 11, 12 and 13 are not multiples of five, so the three records show that the five-tick
    // rhythm no longer applies. The driver is still an AI.
    EXPECT_EQ(host.outsOf(61).size(), 3u);
}

TEST_F(PlatformTankTest, TheDriverTellsTheStartOnceAndTheFireThroughItsLatch)
{
    STank tank(host, kEngine);
    ASSERT_NE(tank.device(0), nullptr);
    // The engine must be running before the first evaluation at tick 112, since the start is
    // looked at only then. The cast relies on the text's single device being an engine.
    static_cast<CPhysEngine*>(tank.device(0))->setStarted(true);
    tank.stepTo(99);
    EXPECT_EQ(nextEventKeys(tank), std::vector<std::string>{"drv_start"});
    EXPECT_TRUE(nextEventKeys(tank).empty()) << "the start is told once";

    tank->setCommandValue(CMD_FIRE_FLAG, 1, 0);
    std::vector<std::string> keys = nextEventKeys(tank);
    // The key is searched for and the list is not compared, so other events of the same tick do
    // not matter.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "drv_fire"), keys.end());
    tank->setCommandValue(CMD_FIRE_FLAG, 0, 0);
    keys = nextEventKeys(tank);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "drv_firestop"), keys.end());

    // An engine started after the first evaluation is never announced.
    STank late(host, kEngine);
    late.stepTo(99);
    // This evaluation finds the engine stopped and uses up the only chance to tell the start,
    // which is why starting it afterwards has no effect.
    EXPECT_TRUE(nextEventKeys(late).empty());
    static_cast<CPhysEngine*>(late.device(0))->setStarted(true);
    keys = nextEventKeys(late);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "drv_start"), keys.end()) << "a later start is never told";
}

TEST_F(PlatformTankTest, WithoutAHumanCrewTheFireIsAnExternalEvent)
{
    STank tank(host, kEngine, false);
    tank.stepTo(99);
    tank->setCommandValue(CMD_FIRE_FLAG, 1, 0);
    std::vector<std::string> keys = nextEventKeys(tank);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "ext_fire"), keys.end());
    // The crew decides the form of the fire event and also whether the driver's own events exist
    // at all; the end of the fire has no external form, as the last check shows.
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "drv_start"), keys.end());
    tank->setCommandValue(CMD_FIRE_FLAG, 0, 0);
    keys = nextEventKeys(tank);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "drv_firestop"), keys.end()) << "human only";
}

TEST(PlatformTankLoader, TheFirstEvaluationRecordsTheTypeThenEachEndedReloadIsTold)
{
    platform_test::registerDeviceDoubles();
    CTankHost host;
    STankTurret main(host, 0x3001);
    CCrewBot& gunner = main.seat(0x3101, false);
    STank tank(host);
    tank.attach(main.body.get(), 1);
    // Describes belt 0 of gun 0: the type goes into the top byte of command 21 and the rounds into
    // the upper half of command 5. The rounds pass through an unsigned type so that -1 becomes
    // 0xFFFF instead of a negative number being shifted.
    auto belt = [&](uint32_t type, int16_t rounds) {
        main.set(21, type << 24);
        main.set(5, static_cast<uint32_t>(static_cast<uint16_t>(rounds)) << 16);
    };
    // Empties all three recordings and runs to the next crew-event tick, so each check sees the
    // results of one evaluation.
    auto crewStep = [&] {
        host.events.clear();
        host.eventArguments.clear();
        host.gui.clear();
        tank.stepTo((tank->getBodyTicks() / 16 + 1) * 16);
    };
    // A reload is told when it ends, so it takes two evaluations: one that sees the reload bit
    // 0x0100 and stays silent, and one that finds it gone. The new belt is written between them,
    // while the loader is not looking.
    auto reload = [&](uint32_t type, int16_t rounds) {
        main.set(0, 0x0100);
        crewStep();
        EXPECT_TRUE(host.eventArguments.empty()) << "nothing while reloading";
        main.set(0, 0);
        belt(type, rounds);
        crewStep();
    };

    belt(2, 10);
    tank.stepTo(99);
    crewStep();
    // The recorded type is what later reloads are compared with: an equal one is told as rounds
    // left, a different one as loaded.
    EXPECT_EQ(tank->getLastAmmoType(), 2);
    EXPECT_TRUE(host.eventArguments.empty()) << "the first evaluation only records the type";
    EXPECT_TRUE(host.gui.empty());

    // A belt of a new type with 5 rounds: loaded, not left; type 7 speaks as 3.
    reload(7, 5);
    ASSERT_EQ(host.eventKeys(), std::vector<std::string>{"load_loaded"});
    // Type 7 is only spoken as 3. The tank goes on remembering 7, so the next reload of 7 counts
    // as the same type.
    EXPECT_EQ(host.eventArguments.back(), "ammotype=3");
    EXPECT_EQ(host.events.back().speaker, gunner.getGID());
    ASSERT_EQ(host.guiOf(707).size(), 1u);
    EXPECT_EQ(tank->getLastAmmoType(), 7);

    reload(7, 5);
    ASSERT_EQ(host.eventKeys(), std::vector<std::string>{"load_left"});
    EXPECT_EQ(host.eventArguments.back(), "ammotype=3&ammoleft=5");

    reload(7, 1);
    // A single round has its own event, which comes in place of the one with the number of rounds
    // left.
    EXPECT_EQ(host.eventKeys(), std::vector<std::string>{"load_last"});
    reload(1, 0);
    // Type 1 differs from the last type, but with 0 rounds the empty belt is told and not the
    // loading.
    EXPECT_EQ(host.eventKeys(), std::vector<std::string>{"load_empty"});
    EXPECT_EQ(host.eventArguments.back(), "ammotype=1");
    EXPECT_EQ(host.guiOf(710).size(), 1u) << "the empty belt of type 1";
    EXPECT_TRUE(host.guiOf(704).empty()) << "no rounds: no loaded message";

    reload(4, -1);
    EXPECT_TRUE(host.eventArguments.empty()) << "negative rounds end the step";
}

TEST(PlatformTankGunner, GunMachineGunAndTraverseDamageAreToldOnceUntilRepaired)
{
    platform_test::registerDeviceDoubles();
    CTankHost host;
    STankTurret main(host, 0x3001,
                     "TurretsPos { }\nTurretsGun { }\nTurretsGun { }\n"
                     "dgroup TurretTurnMain { }\ndgroup TurretTurn { }\n");
    CCrewBot& gunner = main.seat(0x3101, false);
    STank tank(host);
    tank.attach(main.body.get(), 1);
    // The turret counts its own ticks apart from the tank's. 101 steps bring it past 100, which
    // the assertion below makes sure of before the gunner's events are tried.
    for (int i = 0; i < 101; ++i)
        main->simulate(0.02f);
    ASSERT_GT(main->getBodyTicks(), 100);
    auto crewStep = [&] {
        host.events.clear();
        tank.stepTo((tank->getBodyTicks() / 16 + 1) * 16);
        return host.eventKeys();
    };
    main.set(0, 0);
    // The low byte is the main gun and the next one the machine gun; 0x7F in both means intact, 0
    // destroyed.
    main.set(2, 0x7F7F);
    tank.stepTo(99);
    crewStep();
    // The reload bit is masked out because it says nothing about damage.
    EXPECT_EQ(tank->getCrewEventBits() & ~TANK_EVENT_RELOADING, 0u) << "intact guns and drives";

    main.set(2, 0x0000);
    EXPECT_EQ(crewStep(), (std::vector<std::string>{"gun_damgun", "gun_dammg"}));
    EXPECT_EQ(host.events.front().speaker, gunner.getGID());
    EXPECT_TRUE(crewStep().empty()) << "told once";
    // The keys are not looked at here; what counts is that the repair clears both bits, so that
    // new damage would be told again.
    main.set(2, 0x7F7F);
    crewStep();
    EXPECT_EQ(tank->getCrewEventBits() & (TANK_EVENT_GUN_DAMAGED | TANK_EVENT_MG_DAMAGED), 0u) << "repaired";

    SDamageGroup* turnMain = main->findByName("TurretTurnMain");
    SDamageGroup* turn = main->findByName("TurretTurn");
    ASSERT_NE(turnMain, nullptr);
    ASSERT_NE(turn, nullptr);
    // The two drives are destroyed one after the other. With the main drive gone the traverse
    // still works on the second one, so the gunner first speaks of the reserve, and of a damaged
    // turret only when both are gone.
    turnMain->m_fLife = 0.0f;
    EXPECT_EQ(crewStep(), std::vector<std::string>{"gun_reserve"}) << "the reserve drive takes over";
    turn->m_fLife = 0.0f;
    EXPECT_EQ(crewStep(), std::vector<std::string>{"gun_damturret"});
    turnMain->m_fLife = 1.0f;
    turn->m_fLife = 1.0f;
    crewStep();
    // With both drives whole again neither bit may stay set, though they were set on different
    // ticks.
    EXPECT_EQ(tank->getCrewEventBits() & (TANK_EVENT_RESERVE_TRAVERSE | TANK_EVENT_TRAVERSE_DAMAGED), 0u);
}

TEST_F(PlatformTankTest, TheWiringIsToldWhenItGoesAndWhenItComesBack)
{
    // DGWiring links the damage group to the tank's wiring; the group's own name is free.
    STank tank(host, std::string(kEngine) + "dgroup Wiring { }\nDGWiring = Wiring\n");
    tank.stepTo(99);
    EXPECT_TRUE(nextEventKeys(tank).empty()) << "intact wiring";
    tank->findByName("Wiring")->m_fLife = 0.0f;
    std::vector<std::string> keys = nextEventKeys(tank);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "drv_electro_dmg"), keys.end());
    // The search above allows other events beside this one, and the count makes sure that it was
    // posted only once on this tick.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "drv_electro_dmg"), 1);
    keys = nextEventKeys(tank);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "drv_electro_dmg"), keys.end()) << "told once";
    tank->findByName("Wiring")->m_fLife = 1.0f;
    keys = nextEventKeys(tank);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "drv_electro_fix"), keys.end());
}

TEST(PlatformTankGunner, ATurretLeaningBeyondItsLimitHoldsTheTiltMessage)
{
    platform_test::registerDeviceDoubles();
    for (const bool leaning : {false, true})
    {
        CTankHost host;
        STankTurret main(host, 0x3001,
                         "TurretsPos { Joint { Axis = 0, 1, 0; SectorAngleMin = -180; SectorAngleMax = 180;"
                         " MaxInclineAngle = 60 } }\nTurretsGun { }\n");
        main.seat(0x3101, false);
        STank tank(host, leaning ? "attach 1 { rotation = 0, 0, 40 }\n" : "");
        tank.attach(main.body.get(), 1);
        // The turret is stepped once by itself before the tank runs, so the first crew evaluation
        // already finds it tilted with its site.
        main->simulate(0.02f); // the turret takes its place on the site
        tank.stepTo(99);
        // Messages up to tick 99 are dropped, so only the evaluation at tick 112 can have produced
        // what is found below.
        host.gui.clear();
        tank.stepTo(112);
        // One comparison serves both rounds of the loop: message 701 must be there for the leaning
        // turret and must be absent for the upright one.
        EXPECT_EQ(host.guiOf(701).empty(), !leaning) << (leaning ? "leaning 40 degrees" : "upright");
    }
}
