// The radio monitor: the leader's orders on mission commands, the answers
// and reports on object messages, the gunners' reports spoken on board, the
// reports that come by themselves, and the arguments of every phrase.
#include "tests/ai/plane/monitor/MonitorTestHost.h"

#include "world/Spotter.h"
#include "world/WorldHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace monitor_test;

namespace
{
constexpr int32_t kAll = IWorldHost::RADIO_TO_ALL;
constexpr int32_t kAboard = IWorldHost::RADIO_ABOARD;

// A body of a type and detail type, for the order phrases.
class CKindBody : public CPhysicsBody
{
public:
    // The body parses its configuration from text built in memory, so a table row can choose the
    // detail type without a file on disk. The reader is a member and so lives as long as the body
    // that was initialised from it.
    CKindBody(CMonitorHost& host, int32_t gid, int32_t type, const char* detail)
        : CPhysicsBody(gid, 82, &host, type), host(host)
    {
        // Without a detail the text holds an unrelated key, so detail_type is absent rather than
        // empty.
        const std::string text = detail ? std::string("detail_type = ") + detail + "\n" : std::string("a = 1\n");
        reader.ParseText(text.data(), text.size(), "Kind.txt");
        CGameObject::init(&reader, SObjectAttr{});
        host.add(this);
    }
    // Takes the id out of the host's table, so a later lookup cannot reach a destroyed body.
    ~CKindBody() override { host.objects.erase(getGID()); }
    const double* getPosition() const override { return at; }
    CMonitorHost& host;
    CFGREADER reader;
    double at[3] = {0, 0, 0};
};

// "key speaker addressee kind" and, when there is one, the position.
std::vector<std::string> takeChat(CMonitorHost& host)
{
    // Drains the host's record: the lines come out in the order spoken, and the clearing at the
    // end makes each check cover only what was said since the previous call. Ids print in decimal,
    // so an object made as 0x700 shows up as 1792 in the expected lines.
    std::vector<std::string> out;
    for (const auto& p : host.chatPhrases)
    {
        std::ostringstream line;
        line << p.key << ' ' << p.speaker << ' ' << p.addressee << ' ' << p.addressing;
        // A phrase without a position gets no " @" part, so the expected text also tells "no
        // position" from a position of 0,0,0.
        if (p.hasPosition)
            line << " @" << p.position[0] << ',' << p.position[1] << ',' << p.position[2];
        out.push_back(line.str());
    }
    host.chatPhrases.clear();
    return out;
}

using Lines = std::vector<std::string>;

// Shared set-up for the radio tests: one leader, id 1200, at (100, 1000, 200), already bound to
// its radio monitor and with an empty chat record. The expected positions are offsets from that
// place, so moving the leader changes them.
class RadioMonitorTest : public MonitorFixture
{
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        // Fixes the sequence of std::rand, so anything drawn from it repeats from run to run.
        std::srand(1);
        leader = std::make_unique<SFlightPlane>(host, 1200);
        leader->plane.place(100, 1000, 200, 1000);
        // The first step binds the radio monitor.
        leader->run(1);
        // Drops whatever the binding step may have said, so a test starts from silence.
        host.chatPhrases.clear();
    }
    void TearDown() override
    {
        // The leader is destroyed before the base fixture tears down, while the host it was built
        // on is still set up.
        leader.reset();
        MonitorFixture::TearDown();
    }
    std::unique_ptr<SFlightPlane> leader;
};
} // namespace

// Aircraft are told apart by priority type, the other bodies by object type and then detail type.
// The plural is not always the single form with an "s": tracks and static vehicles keep one form
// for some details, and GOT_VEHICLE uses "tp_ord_vehicles" for both. A ship stays a ship even with
// DET_AAA.
TEST(RadioOrderPhrase, NamesTheTargetsKindAndItsPlural)
{
    struct Case
    {
        int32_t type;
        const char* detail;
        int32_t priority; // aircraft only
        const char* single;
        const char* plural;
    };
    const Case cases[] = {
        {GOT_PLANE, nullptr, 1, "tp_ord_fighter", "tp_ord_fighters"},
        {GOT_PLANE, nullptr, 2, "tp_ord_fighter", "tp_ord_fighters"},
        {GOT_PLANE, nullptr, 4, "tp_ord_bomber", "tp_ord_bombers"},
        {GOT_PLANE, nullptr, 5, "tp_ord_recon", "tp_ord_recons"},
        {GOT_PLANE, nullptr, 7, "tp_ord_atkpl", "tp_ord_atkpls"},
        {GOT_PLANE, nullptr, 8, "tp_ord_trpln", "tp_ord_trplns"},
        {GOT_PLANE, nullptr, 0, "tp_ord_pln", "tp_ord_plns"},
        {GOT_SHIP, "DET_AAA", 0, "tp_ord_ship", "tp_ord_ships"},
        {GOT_TANK, "DET_AAA", 0, "tp_ord_triplea", "tp_ord_tripleas"},
        {GOT_TANK, "DET_ARTILLERY", 0, "tp_ord_artillery", "tp_ord_artillerys"},
        {GOT_TANK, "DET_FIRINGPOINT", 0, "tp_ord_firingpnt", "tp_ord_firingpnts"},
        {GOT_TANK, "DET_TRANSPORT", 0, "tp_ord_transport", "tp_ord_transports"},
        {GOT_TANK, nullptr, 0, "tp_ord_tank", "tp_ord_tanks"},
        {GOT_TRACK, "DET_AAA", 0, "tp_ord_triplea", "tp_ord_triplea"},
        {GOT_TRACK, "DET_ARTILLERY", 0, "tp_ord_artillery", "tp_ord_artillery"},
        {GOT_TRACK, "DET_FIRINGPOINT", 0, "tp_ord_firingpnt", "tp_ord_firingpnts"},
        {GOT_TRACK, nullptr, 0, "tp_ord_transport", "tp_ord_transport"},
        {GOT_STATIC_VEHICLE, "DET_AAA", 0, "tp_ord_triplea", "tp_ord_triplea"},
        {GOT_STATIC_VEHICLE, "DET_FIRINGPOINT", 0, "tp_ord_firingpnt", "tp_ord_firingpnts"},
        {GOT_STATIC_VEHICLE, "DET_TRANSPORT", 0, "tp_ord_transport", "tp_ord_transport"},
        {GOT_VEHICLE, nullptr, 0, "tp_ord_vehicles", "tp_ord_vehicles"},
    };
    CMonitorHost host;
    // Counts up so that each row's body has an id of its own.
    int32_t gid = 0x500;
    for (const Case& c : cases)
    {
        std::unique_ptr<CPhysicsBody> target;
        // Only the aircraft double carries a priority type, so GOT_PLANE rows need it; the other
        // rows go through the configured detail type.
        if (c.type == GOT_PLANE)
        {
            auto plane = std::make_unique<CMonitorPlane>(host, gid++, 201);
            plane->priorityType = c.priority;
            target = std::move(plane);
        }
        else
            target = std::make_unique<CKindBody>(host, gid++, c.type, c.detail);
        EXPECT_EQ(CRadioMonitor::getOrderPhrase(target.get(), false), c.single) << c.type << " " << c.priority;
        EXPECT_EQ(CRadioMonitor::getOrderPhrase(target.get(), true), c.plural) << c.type << " " << c.priority;
    }
    // A null target gives an empty phrase, in the plural too.
    EXPECT_EQ(CRadioMonitor::getOrderPhrase(nullptr, true), "");
    // The wingman's form swaps the "tp_ord_" prefix for "tp_mate_" and keeps the rest, including a
    // plural ending.
    EXPECT_EQ(CRadioMonitor::wingmanForm("tp_ord_fighter"), "tp_mate_fighter");
    EXPECT_EQ(CRadioMonitor::wingmanForm("tp_ord_vehicles"), "tp_mate_vehicles");
}

TEST_F(RadioMonitorTest, TheLeaderOrdersItsFlightOnMissionCommands)
{
    CMonitorPlane fighter(host, 0x700, 201);
    fighter.priorityType = 1;
    // Seen from the leader this is (600 - 100, 1500 - 1000, -300 - 200), the 500,500,-500 expected
    // below.
    fighter.place(600, 1500, -300, 1500);

    MissionManagerSpace::SWorldMessage attack = makeCommand(MSPM_CMD_ATTACK, true, 0x700);
    // The whole-group flag is what turns "tp_ord_fighter" into the plural.
    attack.set<uint8_t>(FlightCommand::kWholeGroup, 1);
    leader->command(1, attack);
    EXPECT_EQ(takeChat(host), Lines{"tp_ord_fighters 1200 1792 0 @500,500,-500"});
    leader->command(1, makeCommand(MSPM_CMD_ATTACK, true, 0x799)); // no such object
    EXPECT_TRUE(takeChat(host).empty());

    struct AreaCase
    {
        uint8_t air, ground, bomb;
        int32_t bombs;
        const char* said; // null: nothing
    };
    // Air and ground together have a phrase of their own, and either one takes precedence over
    // bombing. The drop order needs the bomb flag alone and bombs on board: with no bombs, or with
    // no flag set, nothing is said.
    const AreaCase areas[] = {
        {1, 1, 0, 0, "tp_ord_patrolairgnd"}, {1, 0, 1, 2, "tp_ord_patrolair"}, {0, 1, 1, 2, "tp_ord_patrolgnd"},
        {0, 0, 1, 2, "tp_ord_droponme"},     {0, 0, 1, 0, nullptr},            {0, 0, 0, 2, nullptr},
    };
    for (const AreaCase& c : areas)
    {
        MissionManagerSpace::SWorldMessage area = makeCommand(MSPM_CMD_ATTACK_AREA);
        setPoint(area, 1100, 0, 2200);
        area.set<uint8_t>(FlightCommand::kAreaAir, c.air);
        area.set<uint8_t>(FlightCommand::kAreaGround, c.ground);
        area.set<uint8_t>(FlightCommand::kAreaBomb, c.bomb);
        // The bomb count is set before the command, since the order is chosen as the command
        // arrives.
        leader->plane.bombs = c.bombs;
        leader->command(2, area);
        // An area order goes to all (-1), with the area's centre relative to the leader: 1100 -
        // 100, 0 - 1000, 2200 - 200.
        const Lines expected = c.said ? Lines{std::string(c.said) + " 1200 -1 0 @1000,-1000,2000"} : Lines{};
        EXPECT_EQ(takeChat(host), expected) << int(c.air) << int(c.ground) << int(c.bomb) << " " << c.bombs;
    }

    leader->command(3, makeCommand(MSPM_CMD_FORCECOMPLETE));
    EXPECT_EQ(takeChat(host), Lines{"tp_ord_rejoin 1200 -1 0 @0,0,0"});
    leader->command(4, makeCommand(MSPM_CMD_LAND));
    EXPECT_TRUE(takeChat(host).empty());
}

TEST_F(RadioMonitorTest, ALeaderCoveringASpottersObjectReportsItsArrivalBySize)
{
    // The object to be covered; the spotter is attached to it as a child below, and the report is
    // addressed to that spotter (0x801, printed as 2049), not to this object.
    CMonitorPlane covered(host, 0x800, 101);
    CFGREADER config;
    static const char kText[] = "object_name = \"spotter\"\nRange = 3000\nUpdatePeriod = 1\n";
    // The size leaves out the literal's terminating zero.
    config.ParseText(kText, sizeof kText - 1, "Spotter.txt");
    CSpotter spotter(0x801, 77, &host);
    ASSERT_TRUE(spotter.init(&config, SObjectAttr{}));
    host.add(&spotter);
    ASSERT_TRUE(covered.attachChild(&spotter, 0));

    // Without a group nothing is said.
    leader->command(1, makeCommand(MSPM_CMD_COVER, true, 0x800));
    EXPECT_TRUE(takeChat(host).empty());

    // Both wingmen are declared outside the loop, so they outlive every group that lists them.
    SFlightPlane second(host, 1300);
    SFlightPlane third(host, 1400);
    const struct
    {
        std::vector<CPhysicsBody*> members;
        const char* phrase;
    } cases[] = {
        {{&leader->plane}, "tp_sing_rep_arrive"},
        {{&leader->plane, &second.plane}, "tp_pair_rep_arrive"},
        {{&leader->plane, &second.plane, &third.plane}, "tp_grp_rep_arrive"},
    };
    for (const auto& c : cases)
    {
        // The group lasts for one pass, so the same id can be used again with one, two and then
        // three members.
        auto flight = group(0x900, c.members);
        leader->command(1, makeCommand(MSPM_CMD_COVER, true, 0x800));
        EXPECT_EQ(takeChat(host), Lines{std::string(c.phrase) + " 1200 2049 0 @0,0,0"});
    }
    // An object without a spotter: nothing.
    auto flight = group(0x900, {&leader->plane});
    CMonitorPlane bare(host, 0x802, 101);
    leader->command(1, makeCommand(MSPM_CMD_COVER, true, 0x802));
    EXPECT_TRUE(takeChat(host).empty());
    // The spotter is a local declared after its parent and so is destroyed first. It is detached,
    // shut down and taken out of the host's table before that, so neither the parent nor the host
    // is left pointing at it.
    covered.detachChild(&spotter);
    spotter.uninit();
    host.objects.erase(spotter.getGID());
}

TEST_F(RadioMonitorTest, TheLeaderAnswersSpottersAndOrdersTheDrop)
{
    CMonitorPlane target(host, 0x700, 201);
    target.priorityType = 3;
    // Relative to the leader this is 100 - 100, 0 - 1000, 1200 - 200, hence @0,-1000,1000 in the
    // first row.
    target.place(100, 0, 1200, 0);
    const struct
    {
        uint32_t kind;
        int32_t a, b;
        Lines said;
    } cases[] = {
        {FLIGHT_ORDER_SPOTTER_TARGET, 0x700, 0x801, {"tp_ord_bomber 1200 2049 0 @0,-1000,1000"}},
        {FLIGHT_ORDER_SPOTTER_TARGET, 0x799, 0x801, {}},
        {FLIGHT_EVENT_SPOTTER_TAKES, 0x801, 1, {"tp_copy 1200 2049 0"}},
        {FLIGHT_EVENT_SPOTTER_TAKES, 0x801, 0, {}},
        {FLIGHT_EVENT_SPOTTER_RELEASES, 0x801, 1, {"tp_roger 1200 2049 0"}},
        {FLIGHT_EVENT_SPOTTER_RELEASES, 0x801, 0, {}},
        {FLIGHT_TASK_RELEASE_BOMBS, 0, 0, {"tp_ord_dropnow 1200 -1 0"}},
        {FLIGHT_TASK_RELEASE_ALL_STORES, 0, 0, {"tp_ord_dropnow 1200 -1 0"}},
        {FLIGHT_TASK_ATTACK, 0x700, 0, {}}, // a wingman's report
        {FLIGHT_TASK_CANCEL_ATTACK, 0x700, 0, {"tp_mate_trgfaraway 1200 1792 0"}},
        {FLIGHT_EVENT_WINGMAN_GOES_HOME, 0, 1, {"tp_mate_bingofuel 1200 -1 0"}},
        {FLIGHT_EVENT_WINGMAN_GOES_HOME, 0, 0, {"tp_mate_outammo 1200 -1 0"}},
    };
    // All rows run on the same leader without a step in between. For the spotter events the second
    // argument decides between an answer and silence; for the going-home event it picks low fuel
    // (1) or no ammunition (0).
    for (const auto& c : cases)
    {
        leader->tell(c.kind, c.a, c.b);
        EXPECT_EQ(takeChat(host), c.said) << std::hex << c.kind;
    }
    // The going-home report brings "tp_mate_rtb" 20 s later.
    leader->run(999);
    EXPECT_TRUE(takeChat(host).empty());
    // At 0.02 s a step, 999 steps make 19.98 s, just short of the delay, and two more pass it. The
    // two going-home rows together bring a single "tp_mate_rtb".
    leader->run(2);
    EXPECT_EQ(takeChat(host), Lines{"tp_mate_rtb 1200 -1 0"});
}

TEST_F(RadioMonitorTest, AWingmanReportsItsTargetOnceASilenceWindow)
{
    SFlightPlane wingman(host, 1300);
    wingman.plane.place(0, 1000, 0, 1000);
    auto flight = group(0x900, {&leader->plane, &wingman.plane});
    // This step binds the wingman's own radio monitor; messages told to it earlier would find it
    // unbound.
    wingman.run(1);
    CMonitorPlane target(host, 0x700, 201);
    target.priorityType = 1;
    target.place(50, 1000, 0, 1000);

    wingman.tell(FLIGHT_TASK_ATTACK, 0x700, 0);
    EXPECT_EQ(takeChat(host), Lines{"tp_mate_fighter 1300 1792 0 @50,0,0"});
    // The window's length varies, so the test checks its range and not one value.
    const float window = wingman.monitor.getRadioMonitor().getTimer(CRadioMonitor::TIMER_WINGMAN_SILENCE);
    EXPECT_GE(window, 20.0f);
    EXPECT_LE(window, 50.0f);
    // One second later: ignored, whatever the code.
    wingman.run(50);
    // 50 steps are 1 s, well inside even the shortest window of 20 s.
    wingman.tell(FLIGHT_TASK_CANCEL_ATTACK, 0x700, 0);
    wingman.tell(GUNNER_WOUNDED, 0x1500, 0);
    EXPECT_TRUE(takeChat(host).empty());
    // A silenced report is not recorded either, so it cannot hold back a later one.
    EXPECT_TRUE(wingman.monitor.getRadioMonitor().getGunnerReports().empty());
    // Orders are the leader's: a wingman's release message says nothing.
    wingman.monitor.getRadioMonitor().setTimer(CRadioMonitor::TIMER_WINGMAN_SILENCE, CRadioMonitor::kIdle);
    // The window is idle by now, so this silence comes from the speaker being a wingman.
    wingman.tell(FLIGHT_TASK_RELEASE_BOMBS, 0, 0);
    EXPECT_TRUE(takeChat(host).empty());
    // The leader is never silenced, and says no wingman's target report.
    leader->tell(FLIGHT_TASK_ATTACK, 0x700, 0);
    leader->tell(FLIGHT_TASK_CANCEL_ATTACK, 0x700, 0);
    // The second message is answered straight after the first, which shows that no window was
    // opened for the leader.
    EXPECT_EQ(takeChat(host), Lines{"tp_mate_trgfaraway 1200 1792 0"});
}

TEST_F(RadioMonitorTest, GunnersSpeakOnBoardWithTheirHoldTimes)
{
    const int32_t gunner = 0x1500;
    const auto said = [this] { return takeChat(host); };
    // Held phrases: once, then again only after their hold.
    const struct
    {
        uint32_t kind;
        const char* phrase;
        int holdSteps; // of 0.02 s
    } held[] = {
        {GUNNER_TARGET_DESTROYED, "tg_trgdestr", 250},
        {GUNNER_FIRING, "tg_firing", 750},
        {GUNNER_TARGET_FAR_AWAY, "tg_trgfaraway", 1500},
        {GUNNER_UNDER_ATTACK, "tg_underattack", 1500},
    };
    // Each hold is checked from both sides. For 250 steps (5 s), 248 steps or 4.96 s still keep
    // the phrase back, and 3 more make 5.02 s and let it through. The next kind is told while this
    // one's new hold is running, so the holds are separate for each kind.
    for (const auto& h : held)
    {
        leader->tell(h.kind, gunner, 0);
        leader->tell(h.kind, gunner, 0);
        EXPECT_EQ(said(), Lines{std::string(h.phrase) + " 5376 -1 4"}) << h.phrase;
        leader->run(h.holdSteps - 2);
        leader->tell(h.kind, gunner, 0);
        EXPECT_TRUE(said().empty()) << h.phrase;
        leader->run(3);
        leader->tell(h.kind, gunner, 0);
        EXPECT_EQ(said(), Lines{std::string(h.phrase) + " 5376 -1 4"}) << h.phrase;
    }

    // Wounded once, out of ammunition on each report while the entry holds
    // another code; the ammunition's return clears only an ammunition entry.
    leader->tell(GUNNER_WOUNDED, gunner, 0);
    leader->tell(GUNNER_WOUNDED, gunner, 0);
    // Damage stays unsaid because the gunner's entry already holds the wound.
    leader->tell(GUNNER_DAMAGE, gunner, 0);
    leader->tell(GUNNER_OUT_OF_AMMO_FIRST, gunner, 0);
    leader->tell(GUNNER_OUT_OF_AMMO_FIRST, gunner, 0);
    leader->tell(GUNNER_AMMO_BACK_FIRST, gunner, 0);
    EXPECT_EQ(said(), (Lines{"tg_wounded 5376 -1 4", "tg_outammo 5376 -1 4", "tg_outammo 5376 -1 4"}));
    // The ammunition reports were spoken but did not replace the wound, and the ammunition's
    // return left it in place.
    EXPECT_EQ(leader->monitor.getRadioMonitor().getGunnerReports().at(gunner), static_cast<int32_t>(GUNNER_WOUNDED));

    // A second crew member starts without an entry, as entries are kept by gunner id. The first
    // ammunition report fills the entry, so its repeat is silent, while the neighbouring code
    // differs from it and is spoken.
    const int32_t loader = 0x1600;
    leader->tell(GUNNER_OUT_OF_AMMO_FIRST + 2, loader, 0);
    leader->tell(GUNNER_OUT_OF_AMMO_FIRST + 2, loader, 0);
    leader->tell(GUNNER_OUT_OF_AMMO_FIRST + 3, loader, 0);
    leader->tell(GUNNER_DAMAGE, loader, 0);
    EXPECT_EQ(said(), (Lines{"tg_outammo 5632 -1 4", "tg_outammo 5632 -1 4"}));
    leader->tell(GUNNER_AMMO_BACK_FIRST + 2, loader, 0);
    EXPECT_TRUE(leader->monitor.getRadioMonitor().getGunnerReports().count(loader) == 0);
    // With the entry cleared, the same damage report that was silent before is now spoken.
    leader->tell(GUNNER_DAMAGE, loader, 0);
    EXPECT_EQ(said(), Lines{"tg_damage 5632 -1 4"});
}

TEST_F(RadioMonitorTest, FireReportsWaitThreeSecondsAndHoldThirty)
{
    const int32_t gunner = 0x1500;
    // Three reports half a second apart: repeats neither speak at once nor restart the wait. After
    // the loop 75 steps (1.5 s) have passed; the 80 below bring it to 3.1 s from the first report
    // but only 2.1 s from the last, and the phrase still comes.
    for (int i = 0; i < 3; ++i)
    {
        leader->tell(GUNNER_FIRE_ON_BOARD, gunner, 0);
        leader->run(25);
    }
    EXPECT_TRUE(takeChat(host).empty());
    leader->run(80);
    EXPECT_EQ(takeChat(host), Lines{"tg_infire 5376 -1 4"});
    EXPECT_EQ(leader->monitor.getRadioMonitor().getFireSource(), gunner);
    // Within the hold: nothing.
    leader->tell(GUNNER_FIRE_ON_BOARD, gunner, 0);
    // 200 steps are 4 s, longer than the 3 s wait, so an accepted report would have been heard by
    // now.
    leader->run(200);
    EXPECT_TRUE(takeChat(host).empty());

    // The engine fire in the name of its latest reporter.
    leader->tell(GUNNER_ENGINE_FIRE, gunner, 0);
    // Replaces the reporter without adding a second phrase: one line comes, spoken by 0x1600
    // (5632). The hold on the other fire report does not block it.
    leader->tell(GUNNER_ENGINE_FIRE, 0x1600, 0);
    leader->run(151);
    EXPECT_EQ(takeChat(host), Lines{"tg_enginfire 5632 -1 4"});
}

TEST_F(RadioMonitorTest, StateReportsComeOnceOnTheirStepsAndDeathSilencesTheRadio)
{
    // The owner's id 1200 is a multiple of 100: the report steps come when
    // its step count is one too. The test aircraft does not step.
    leader->plane.onFire = true;
    leader->pilot.setLife(0.5f);
    leader->run(1);
    EXPECT_EQ(takeChat(host), (Lines{"tp_mate_wounded 1200 -1 0", "tp_mate_infire 1200 -1 0"}));
    // The wound and the fire still apply, but each has been said and is not repeated.
    leader->run(1);
    EXPECT_TRUE(takeChat(host).empty());
    leader->plane.fuel = 0.0005f;
    // Sets up a fall together with the empty tank, so that only the fuel report may come.
    leader->plane.structureLife = 0;
    leader->run(1);
    EXPECT_EQ(takeChat(host), Lines{"tp_mate_outfuel 1200 -1 0"}); // falling needs fuel
    // No flag for falling is set, as that phrase was not spoken.
    EXPECT_EQ(leader->monitor.getRadioMonitor().getSaid(),
              CRadioMonitor::SAID_WOUNDED | CRadioMonitor::SAID_ON_FIRE | CRadioMonitor::SAID_OUT_OF_FUEL);

    leader->pilot.setLife(0);
    // Three steps, yet the death is announced once.
    leader->run(3);
    EXPECT_EQ(takeChat(host), Lines{"tp_dead 1200 -1 0"});
    leader->tell(GUNNER_WOUNDED, 0x1500, 0);
    leader->command(1, makeCommand(MSPM_CMD_FORCECOMPLETE));
    // After death neither a gunner's message, a mission command nor the passing steps produce a
    // phrase.
    leader->run(100);
    EXPECT_TRUE(takeChat(host).empty());
}

TEST_F(RadioMonitorTest, AFallingAircraftWithFuelSaysSo)
{
    // The counterpart of the empty-tank case above: the same lost structure, with the fuel left as
    // it was.
    leader->plane.structureLife = 0;
    leader->run(1);
    EXPECT_EQ(takeChat(host), Lines{"tp_mate_falling 1200 -1 0"});
}

TEST_F(RadioMonitorTest, ItSpeaksOnlyForTheAircraftThatOwnsTheMonitorNow)
{
    CMonitorPlane other(host, 1500, 101);
    other.place(0, 1000, 0, 1000);
    // Changes the monitor's owner only; the radio monitor follows at the next step, after which it
    // speaks with the new owner's id, 1500.
    leader->monitor.setOwnerBody(&other);
    leader->tell(FLIGHT_TASK_RELEASE_BOMBS, 0, 0); // still bound to the old owner: silent
    EXPECT_TRUE(takeChat(host).empty());
    leader->run(1);
    leader->tell(FLIGHT_TASK_RELEASE_BOMBS, 0, 0);
    EXPECT_EQ(takeChat(host), Lines{"tp_ord_dropnow 1500 -1 0"});
    // The other aircraft is a local and dies with this test, while the monitor lives on until
    // TearDown, so the owner is put back first.
    leader->monitor.setOwnerBody(&leader->plane);
}
