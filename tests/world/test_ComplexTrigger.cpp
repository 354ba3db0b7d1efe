// The complex trigger: who counts in its zone (types, countries, scripts
// and names, sphere or cylinder), and the events it reports to the
// scenario processor as objects appear, enter, leave, vanish, stand, take
// off, are damaged, killed or repaired, fire flares, drop bombs and jump.
#include "tests/world/LogicTestHost.h"

#include "world/ComplexTrigger.h"
#include "world/FlareGun.h"

#include "objects/Bot.h"
#include "objects/BotSubType.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/mission/MissionObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Differs from a plain CBot in its subtype alone, which is what the trigger must go by when it
// tells a jumper from any other person.
class CParatrooper : public CBot
{
public:
    using CBot::CBot;
    int32_t getBotSubType() const override { return BOT_SUBTYPE_PARATROOPER; }
};

using CBodyProbe = CProbe<CPhysicsBody>;
using CPlaneProbe = CProbe<CControlled>;
using CParaProbe = CProbe<CParatrooper>;
using TCodes = std::vector<int32_t>;

// Every event bit on.
constexpr uint32_t kAll = 0x1FFFFF;

// Gives each test an enabled trigger at the origin with a radius of 100 m, both vehicles and
// planes checked, and no filters by country, script or name. The trigger is declared last and so
// destroyed first, before the reader and the host it was built with.
class ComplexTriggerTest : public ::testing::Test
{
protected:
    void SetUp() override { make(); }
    // Replaces the trigger with a fresh one, so a test can run several cases. The old one is
    // uninitialised first. The host and its bodies stay, and a body already present is therefore
    // new to the next trigger.
    void make()
    {
        if (trigger)
            trigger->uninit();
        trigger = std::make_unique<CComplexTrigger>(0x100, 77, &host);
        reader = std::make_unique<CFGREADER>();
        static const char kText[] = "object_name = \"trigger\"\n";
        // sizeof counts the terminating zero of the array, which must not be parsed as text.
        reader->ParseText(kText, sizeof kText - 1, "ComplexTrigger.txt");
        // A failed ASSERT leaves make() only; the calling test would go on.
        ASSERT_TRUE(trigger->init(reader.get(), SObjectAttr{}));
        const double origin[3] = {0, 0, 0};
        trigger->setPosition(origin);
        trigger->setZoneRadius(100);
        trigger->setChecks(true, true);
        trigger->setDamageReport(0.1f, false);
    }
    void TearDown() override
    {
        if (trigger)
            trigger->uninit();
    }
    // Steps the trigger; the codes it reported.
    TCodes tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            host.now += 0.02;
            trigger->simulate(0.02f);
        }
        return host.takeCodes();
    }
    // Each probe gets its own id. The caller must keep the returned pointer for as long as the
    // object is to exist.
    template <class T> std::unique_ptr<CProbe<T>> probe(int32_t type, double x, double y, double z, int16_t country = 0)
    {
        const double at[3] = {x, y, z};
        return std::make_unique<CProbe<T>>(host, nextGid++, type, at, country);
    }

    CLogicTestHost host;
    std::unique_ptr<CFGREADER> reader;
    std::unique_ptr<CComplexTrigger> trigger;
    int32_t nextGid = 0x500;
};
} // namespace

TEST_F(ComplexTriggerTest, AnObjectAppearingInsideSpawnsOneComingFromNearbyEnters)
{
    trigger->setEventsFilter(CTE_SPAWNED | CTE_ENTERED_SIMPLE | CTE_ENTERED_ALIVE);
    auto teleported = probe<CPhysicsBody>(GOT_VEHICLE, 50, 0, 0);
    auto near = probe<CPhysicsBody>(GOT_TANK, 300, 0, 0);
    EXPECT_EQ(tick(), (TCodes{57})) << "the tank 300 m away is only in the outer list";
    // The outer list holds objects inside the zone as well as those near it, so the vehicle at 50
    // m and the tank at 300 m are both in it.
    EXPECT_EQ(trigger->getOuter().size(), 2);
    const double inside[3] = {80, 0, 0};
    // The tank was in the outer list on the previous tick, so reaching 80 m counts as entering and
    // not as spawning. With its health at 0, the event for entering alive stays out.
    near->moveTo(inside);
    near->setHealth(0);
    EXPECT_EQ(tick(), (TCodes{58})) << "entered, not alive";
    EXPECT_TRUE(tick(3).empty());
}

TEST_F(ComplexTriggerTest, WhoCountsFollowsTypesCountriesScriptsAndNames)
{
    struct SCase
    {
        const char* what;
        int32_t type;
        int16_t country;
        const char* title;
        bool planes, vehicles;
        bool counts;
    };
    // Each row should fail for one reason alone. The person is refused because the filter set
    // below has just the spawned bit; a person is watched only when the landing event is on.
    const SCase cases[] = {
        {"a vehicle", GOT_VEHICLE, 101, "", true, true, true},
        {"a vehicle, vehicles not checked", GOT_VEHICLE, 101, "", true, false, false},
        {"a plane, planes not checked", GOT_PLANE, 101, "", false, true, false},
        {"a static block is never watched", GOT_STATIC, 101, "", true, true, false},
        {"a person without the landing bit", GOT_BOT, 101, "", true, true, false},
        {"another country", GOT_SHIP, 301, "", true, true, false},
        {"a name of the filter, case and slashes aside", GOT_TANK, 201, "column/tank", true, true, true},
        {"a name not in the filter", GOT_TANK, 201, "column/truck", true, true, false},
    };
    for (const SCase& c : cases)
    {
        // A new trigger per row drops the countries and names added for the row before.
        make();
        trigger->setEventsFilter(CTE_SPAWNED);
        // The arguments are vehicles first, then planes, the reverse of the order in SCase.
        trigger->setChecks(c.vehicles, c.planes);
        trigger->addCountry(101);
        trigger->addCountry(201);
        // The wording of the description decides whether the filter is set: the last two rows
        // contain "name". Rewording a row can change what it tests.
        if (std::string(c.what).find("name") != std::string::npos)
            trigger->addNameFilter("Column\\Tank");
        auto body = probe<CPhysicsBody>(c.type, 10, 0, 10, c.country);
        body->setTitle(c.title);
        EXPECT_EQ(tick().size(), c.counts ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(CComplexTrigger::normalised("Column\\Tank"), "column/tank");
    // Normalising also cuts the text to 255 characters, besides lowering the case and turning the
    // slashes.
    EXPECT_EQ(CComplexTrigger::normalised(std::string(300, 'A').c_str()), std::string(255, 'a'));
}

TEST_F(ComplexTriggerTest, AnAircraftsScriptMustPassTheScriptFilter)
{
    trigger->setEventsFilter(CTE_SPAWNED);
    trigger->addScriptFilter("LuaScripts\\WorldObjects\\Planes\\Fighter.txt");
    auto plane = probe<CControlled>(GOT_PLANE, 10, 0, 0);
    EXPECT_TRUE(tick().empty()) << "the probe's script is probe.txt";
    make();
    trigger->setEventsFilter(CTE_SPAWNED);
    trigger->addScriptFilter("PROBE.TXT");
    // The plane was never moved or rebuilt. It counts as spawned because this trigger sees it for
    // the first time, and its script matches regardless of case.
    EXPECT_EQ(tick(), (TCodes{57}));
}

TEST_F(ComplexTriggerTest, ACylinderIgnoresHeight)
{
    trigger->setEventsFilter(CTE_SPAWNED);
    // In the sphere the distance is about 3001 m, far outside. In the cylinder only the 90 m along
    // the ground count.
    auto high = probe<CControlled>(GOT_PLANE, 90, 3000, 0);
    tick();
    EXPECT_EQ(trigger->getInner().size(), 0);
    trigger->setCylinder(true);
    tick();
    EXPECT_EQ(trigger->getInner().size(), 1);
    // The radius itself counts as inside.
    const double edge[3] = {100, 3000, 0};
    high->moveTo(edge);
    tick();
    EXPECT_EQ(trigger->getInner().size(), 1);
}

TEST_F(ComplexTriggerTest, AnAircraftLandingStandingAndTakingOffReportsEachOnce)
{
    // The spawned bit is left out because the plane first appears inside the zone and would report
    // that on the first tick.
    trigger->setEventsFilter(kAll & ~CTE_SPAWNED);
    auto plane = probe<CControlled>(GOT_PLANE, 20, 0, 0);
    plane->setSpeed(30, 0, 0);
    EXPECT_TRUE(tick(5).empty());
    // A drift of 0.5 still counts as standing; a full stop is not needed.
    plane->setSpeed(0, 0, 0.5f);
    // 1 s of standing: the first tick gives 0.02 s on top of the first one carried.
    TCodes codes = tick(51);
    EXPECT_EQ(codes, (TCodes{64}));
    EXPECT_TRUE(tick(100).empty()) << "once per stop";
    plane->setMaintenanceRequested(true);
    // The take-off event follows the maintenance request while the plane is still almost at rest.
    // Gaining speed afterwards adds no second event.
    EXPECT_EQ(tick(), (TCodes{66}));
    plane->setSpeed(60, 0, 0);
    EXPECT_TRUE(tick(20).empty());
}

TEST_F(ComplexTriggerTest, DamageIsReportedByStepOrByThreshold)
{
    struct SCase
    {
        const char* what;
        float report;
        bool threshold;
        uint32_t filter;
        TCodes expected;
    };
    // Health falls by 0.04 a tick. With a 0.1 step the loss reaches 0.12 at 0.88 and reports; from
    // there to 0.80 it is 0.08, too little for another. With 0.03 every tick reports. With a
    // threshold of 0.9 the drop from 0.92 to 0.88 reports once, along with the critical event.
    const SCase cases[] = {
        {"a 10 % step", 0.1f, false, CTE_DAMAGED, {67}},
        {"a 3 % step", 0.03f, false, CTE_DAMAGED, {67, 67, 67, 67, 67}},
        {"crossing 0.9", 0.9f, true, CTE_DAMAGED | CTE_CRITICALLY_DAMAGED, {67, 68}},
    };
    for (const SCase& c : cases)
    {
        make();
        trigger->setEventsFilter(c.filter);
        trigger->setDamageReport(c.report, c.threshold);
        auto tank = probe<CPhysicsBody>(GOT_TANK, 0, 0, 30);
        // The tank must be seen once at full health, as damage is measured against what the
        // trigger knew before.
        tick();
        TCodes codes;
        for (float health : {0.96f, 0.92f, 0.88f, 0.84f, 0.80f})
        {
            tank->setHealth(health);
            const TCodes step = tick();
            codes.insert(codes.end(), step.begin(), step.end());
        }
        EXPECT_EQ(codes, c.expected) << c.what;
    }
}

TEST_F(ComplexTriggerTest, AKilledObjectThatVanishesIsFinishedButNotAlive)
{
    trigger->setEventsFilter(CTE_KILLED | CTE_REPAIRED | CTE_FINISHED_SIMPLE | CTE_FINISHED_ALIVE);
    auto tank = probe<CPhysicsBody>(GOT_TANK, 0, 0, 30);
    auto truck = probe<CPhysicsBody>(GOT_VEHICLE, 0, 0, -30);
    tick();
    tank->setHealth(0);
    EXPECT_EQ(tick(), (TCodes{70}));
    tank->leave();
    // The trigger is told that the object is gone, yet must still report it as finished on the
    // next tick. It was dead, so the event for finishing alive does not follow.
    trigger->forgetObject(static_cast<uint32_t>(tank->getGID()));
    EXPECT_EQ(tick(), (TCodes{62}));
    // The truck, repaired from 0.5, then whisked away more than 500 m in one tick.
    truck->setHealth(0.5f);
    // The trigger has to see 0.5 on a tick of its own; otherwise health would go from 1 to 1 and
    // no repair could be noticed.
    tick();
    truck->setHealth(1);
    EXPECT_EQ(tick(), (TCodes{69}));
    const double far[3] = {0, 0, 5000};
    truck->moveTo(far);
    // The truck is beyond the outer range as well, which makes this finished and not left. It was
    // alive, so both events come.
    EXPECT_EQ(tick(), (TCodes{62, 63}));
}

TEST_F(ComplexTriggerTest, LeavingTheZoneButStayingNearIsLeft)
{
    trigger->setEventsFilter(CTE_LEFT_SIMPLE | CTE_LEFT_ALIVE | CTE_FINISHED_SIMPLE);
    auto truck = probe<CPhysicsBody>(GOT_VEHICLE, 0, 0, 50);
    tick();
    // At 400 m the truck is outside the radius of 100 m but still in the outer range, and this is
    // what separates leaving from finishing.
    const double out[3] = {0, 0, 400};
    truck->moveTo(out);
    EXPECT_EQ(tick(), (TCodes{60, 61}));
    EXPECT_TRUE(tick().empty());
}

TEST_F(ComplexTriggerTest, FlaresBombsAndParatroopersAreNewObjects)
{
    trigger->setEventsFilter(CTE_FIRED_FLARE | CTE_DROPPED_BOMBS | CTE_PARATROOPER_JUMPED);
    auto plane = probe<CControlled>(GOT_PLANE, 0, 500, 0);
    // The plane flies at 500 m, so a sphere of 100 m would not contain it and its flares and bombs
    // would go unreported.
    trigger->setCylinder(true);
    tick();
    // Flares: the shot count of the body and its children.
    plane->setCommandValue(CMD_FLARE_SHOTS, 1, 2);
    EXPECT_EQ(tick(), (TCodes{73}));
    EXPECT_TRUE(tick().empty());
    // The count rises by two, from 1 to 3, and still gives one event: the trigger reports that it
    // grew, not by how much.
    plane->setCommandValue(CMD_FLARE_SHOTS, 3, 2);
    EXPECT_EQ(tick(), (TCodes{73}));
    // A bomb of the plane inside, and one of an aircraft elsewhere.
    auto bomb = probe<CPhysicsBody>(GOT_AMMO, 0, 400, 0);
    // A bomb is tied to its aircraft by this id. The second bomb falls in the same place but names
    // an id that is not in the zone, so it adds no event.
    bomb->getAttr().m_BelongsToID = plane->getGID();
    auto stranger = probe<CPhysicsBody>(GOT_AMMO, 0, 400, 0);
    stranger->getAttr().m_BelongsToID = 0x7777;
    EXPECT_EQ(tick(), (TCodes{71}));
    EXPECT_TRUE(tick().empty());
    // A paratrooper anywhere: jumped, once.
    auto jumper = probe<CParatrooper>(GOT_BOT, 9000, 900, 9000);
    EXPECT_EQ(tick(), (TCodes{77}));
    EXPECT_TRUE(tick().empty());
}

TEST_F(ComplexTriggerTest, AParatrooperStandingAliveInsideForThreeSecondsHasLandedOnce)
{
    trigger->setEventsFilter(CTE_PARATROOPER_LANDED);
    auto jumper = probe<CParatrooper>(GOT_BOT, 0, 0, 20);
    auto person = probe<CBot>(GOT_BOT, 0, 0, 25);
    // While falling at 5 m/s the jumper is in the zone but not standing, so the 3 s have not
    // begun.
    jumper->setSpeed(0, -5, 0);
    EXPECT_TRUE(tick(20).empty());
    EXPECT_EQ(trigger->getInner().size(), 1) << "only the paratrooper counts";
    jumper->setSpeed(0, 0, 0);
    EXPECT_TRUE(tick(150).empty()) << "3 s exactly is not yet more than 3 s";
    // Tick 151 brings the standing time to 3.02 s, the first value above 3 s.
    EXPECT_EQ(tick(), (TCodes{78}));
    jumper->setSpeed(0, -5, 0);
    tick(5);
    jumper->setSpeed(0, 0, 0);
    // Six more seconds of standing would be enough for a second landing if the first were not
    // remembered.
    EXPECT_TRUE(tick(300).empty()) << "once per paratrooper";
}

TEST_F(ComplexTriggerTest, ADisabledTriggerKeepsItsListsAndComparesWithThemLater)
{
    trigger->setEventsFilter(CTE_SPAWNED | CTE_FINISHED_SIMPLE);
    auto truck = probe<CPhysicsBody>(GOT_VEHICLE, 0, 0, 50);
    EXPECT_EQ(tick(), (TCodes{57}));
    trigger->setEnabled(false);
    // The truck goes while the trigger is disabled. Its entry stays in the inner list, and the
    // first tick after enabling finds the difference and reports it as finished.
    truck->leave();
    EXPECT_TRUE(tick(10).empty());
    EXPECT_EQ(trigger->getInner().size(), 1);
    trigger->setEnabled(true);
    EXPECT_EQ(tick(), (TCodes{62}));
}

TEST_F(ComplexTriggerTest, AMissionTriggerFiresTheLogicOfExactlyTheFilteredCodes)
{
    // Each code fires the subtitle of its number + 100.
    std::string text = "Mission { Type = 0; Country = 101, 1 }\n"
                       "MCU_TR_ComplexTrigger { Index = 10; Radius = 100; DamageReport = 10; DamageThreshold = 0\n"
                       "  CheckPlanes = 1; CheckVehicles = 1; Country = 101\n"
                       "  EventsFilterSpawned = 1; EventsFilterEnteredSimple = 1; EventsFilterDamaged = 1\n"
                       "  EventsFilterKilled = 1; EventsFilterFinishedSimple = 1; EventsFilterStationaryAndAlive = 1\n"
                       "  EventsFilterTookOff = 1; EventsFilterParatrooperJumped = 1; EventsFilterParatrooperLandedAlive = 1\n";
    std::string subtitles;
    // Codes outside the filter get a subtitle too, so an event that slipped past the filter would
    // show up as an extra number.
    for (int code = 57; code <= 78; ++code)
    {
        text += "  OnEvent = " + std::to_string(code) + ", " + std::to_string(code + 100) + "\n";
        subtitles += "MCU_TR_Subtitle { Index = " + std::to_string(code + 100) + " }\n";
    }
    // The brace closes the trigger's block, so the subtitles become objects of the mission and not
    // part of the trigger.
    text += "}\n" + subtitles;
    std::string error;
    ASSERT_TRUE(host.openMission(text, error)) << error;
    // The new trigger is bound once the mission is open, and it takes its radius, filter and
    // country from object 10. The values set by make() are the starting point.
    make();
    trigger->bindMissionObject(10);
    EXPECT_EQ(trigger->getMissionObjectId(), 10);
    EXPECT_EQ(trigger->getZoneRadius(), 100.0);
    // Ties the trigger to mission object 10 in the host, so that its reports reach the OnEvent
    // lines of that object.
    host.entities[trigger.get()] = 10;
    // The raw codes from tick are dropped; what counts is which subtitles the processor fired
    // after all these ticks.
    auto run = [&](int ticks) {
        tick(ticks);
        return host.runProcessor();
    };
    auto tank = probe<CPhysicsBody>(GOT_TANK, 0, 0, 30, 101);        // spawned
    auto plane = probe<CControlled>(GOT_PLANE, 0, 0, 300, 101);      // near, then enters
    auto enemy = probe<CPhysicsBody>(GOT_TANK, 0, 0, 20, 201);       // another country: never
    auto jumper = probe<CParatrooper>(GOT_BOT, 5000, 500, 0, 101);   // jumped far away
    // The tank is kept moving so that it never reports standing still, which would mix with the
    // plane's event.
    tank->setSpeed(5, 0, 0);
    EXPECT_EQ(run(1), (TCodes{157, 177}));
    const double inside[3] = {0, 0, 60};
    plane->moveTo(inside);
    EXPECT_EQ(run(1), (TCodes{158}));
    tank->setHealth(0.8f);
    // A loss of 0.2 exceeds the DamageReport of 10, which is in percent, so 0.1.
    EXPECT_EQ(run(1), (TCodes{167}));
    // 55 ticks are 1.1 s, just over the second that is needed.
    EXPECT_EQ(run(55), (TCodes{164})) << "the plane stood still alive for a second";
    plane->setMaintenanceRequested(true);
    plane->setSpeed(60, 0, 0);
    tank->setHealth(0);
    // The plane's take-off gives 166. The tank's fall from 0.8 to 0 counts both as damage and as a
    // kill.
    EXPECT_EQ(run(1), (TCodes{166, 167, 170}));
    tank->leave();
    EXPECT_EQ(run(1), (TCodes{162}));
    const double landing[3] = {10, 0, 10};
    jumper->moveTo(landing);
    // It appeared inside, stood alive for a second, then for more than 3 s.
    EXPECT_EQ(run(152), (TCodes{157, 164, 178}));
    EXPECT_TRUE(run(100).empty());
}

TEST_F(ComplexTriggerTest, AnotherMissionObjectLeavesTheDefaults)
{
    std::string error;
    ASSERT_TRUE(host.openMission("Mission { Type = 0 }\nMCU_Icon { Index = 3 }\n", error)) << error;
    make();
    // Object 3 exists but is an icon, and the mission has no object 99. Both calls must leave the
    // trigger unbound, with the id at -1 and no events on.
    trigger->bindMissionObject(3);
    trigger->bindMissionObject(99);
    EXPECT_EQ(trigger->getMissionObjectId(), -1);
    EXPECT_EQ(trigger->getEventsFilter(), 0u);
}
