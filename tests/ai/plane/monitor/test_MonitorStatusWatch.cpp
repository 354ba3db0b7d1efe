// The aircraft's status watch: the fuel laws, the mission events, parking,
// the lost leader, the map's edge with its one-shot messages, and the
// player's navigation messages.
#include "tests/ai/plane/monitor/MonitorTestHost.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;
using namespace monitor_test;

namespace
{
// Adds nothing to the base fixture but gives these tests their own name, and serves as the base
// for the return tests below.
class MonitorStatusWatchTest : public MonitorFixture
{
};

// Reads a value at a byte offset of a message. It copies instead of casting the pointer because
// the offsets need not be aligned: the navigation message starts with a single byte, which shifts
// everything after it. There is no range check, so callers compare the message's size first, and T
// must be a plain type that can be copied byte by byte.
template <typename T> T at(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A crew member with a damage part of its own, which the test hits.
class CHitGunner : public flight_test::CTestPilot, public IDamageHolder
{
public:
    // The damage part is initialised with an empty configuration and this gunner as its holder, so
    // a test can hit the gunner itself without an aircraft's damage model.
    CHitGunner(CMonitorHost& host, int32_t gid) : CTestPilot(host, gid)
    {
        damage.init(&reader, this);
        damage.setVulnerable(false); // no decals
    }
    // Undoes the init of the constructor while the reader is still there; members are destroyed
    // only after this body has run.
    ~CHitGunner() override { damage.uninit(); }
    CDamage* getDamage() override { return &damage; }
    // Registers a hit on the damage part without a shooter or any other object. The gunner's life
    // is set separately through setLife, so tests can tell a hit from a wound.
    void hit() { damage.onHit(nullptr, 5, nullptr, nullptr, nullptr, nullptr, nullptr, 1); }
    CFGREADER reader;
    CDamage damage;
};
// A gunner's place on the aircraft: its crew member is the person attached.
class CGunnerPlace : public CControlled
{
public:
    // The configuration consists of one attachment point with number 0, which is the one the
    // gunner is attached to later.
    CGunnerPlace(CMonitorHost& host, int32_t gid) : CControlled(gid, 0, &host, GOT_VEHICLE_TURRET)
    {
        const char text[] = "attach 0 { }\n";
        // The length leaves out the terminating zero of the text.
        reader.ParseText(text, sizeof text - 1, "GunnerPlace.txt");
        CControlled::init(&reader, SObjectAttr{});
    }
    // Pairs with the init in the constructor, and runs before the reader is destroyed.
    ~CGunnerPlace() override { CControlled::uninit(); }
    CFGREADER reader;
};
} // namespace

// Checks the static fuel formulas on their own, without a flight, so that the limits can be tested
// to the metre.
TEST_F(MonitorStatusWatchTest, TheFuelLaws)
{
    // Bingo fuel: (F / R) x 2000 against D x 1.1 + 4208.6.
    struct SBingo
    {
        double fuel, rate, distance;
        bool bingo;
    };
    // With fuel 100 and rate 10 the left side is 20000. At 14355 the need is 19999.1 and the fuel
    // suffices; at 14356 it is 20000.2 and it does not. A rate of 0 never gives bingo, even at
    // 1e9, while an empty tank gives it at distance 0, because the constant part alone exceeds 0.
    const SBingo bingo[] = {
        {100, 10, 14355, false}, {100, 10, 14356, true}, {100, 0, 1e9, false}, {0, 10, 0, true}};
    for (const SBingo& c : bingo)
        EXPECT_EQ(CFokkerDr1Monitor::isBingoFuel(c.fuel, c.rate, c.distance), c.bingo) << c.distance;

    // The return's range: the minimum cruise speed raised by the tailwind
    // (m/s x 3.6) over the fuel's endurance, against D x 1.07 + 32100.
    const float calm[3] = {0, 0, 0};
    // The wind blows along x with 10 m/s, which is 36 km/h. Flying towards +x turns 270 into 306,
    // and flying the other way into 234.
    const float wind[3] = {10, 0, 0};
    // 100 units of fuel at 10 a minute last 10 minutes, and 16.666666 turns km/h times minutes
    // into metres: 270 gives about 45000 m.
    EXPECT_NEAR(CFokkerDr1Monitor::returnRange(270, calm, 1, 0, 100, 10), 270 * 10 * 16.666666, 1e-6);
    EXPECT_NEAR(CFokkerDr1Monitor::returnRange(270, wind, 1, 0, 100, 10), 306 * 10 * 16.666666, 1e-6);
    EXPECT_NEAR(CFokkerDr1Monitor::returnRange(270, wind, -1, 0, 100, 10), 234 * 10 * 16.666666, 1e-6);
    // Without a fuel rate the range is 0 and not the result of a division by zero. This is the
    // opposite of the bingo check, where a rate of 0 means that there is no shortage.
    EXPECT_EQ(CFokkerDr1Monitor::returnRange(270, wind, 1, 0, 100, 0), 0);
    EXPECT_NEAR(CFokkerDr1Monitor::returnNeed(10000), 10700 + 32100.002, 1e-6);
}

// Each change of the pilot's life is reported when it happens and not again on later steps,
// although the condition itself lasts.
TEST_F(MonitorStatusWatchTest, PilotAndAircraftEventsAreReportedOnce)
{
    SFlightPlane own(host, 0x100);
    own.plane.fly(0, 1000, 0, 80);
    // Stores on board keep the event for missing bombs out of the reports, which are compared as a
    // complete list.
    own.plane.bombs = 2;
    own.run(10);
    EXPECT_TRUE(host.reports.empty());
    own.pilot.setLife(0.5f);
    own.run(10);
    EXPECT_EQ(host.reportedKinds(), std::vector<int32_t>{MSPM_EVENT_PILOT_WOUNDED});
    own.pilot.setLife(0);
    own.run(10);
    // The list is not cleared in between, so the wound must appear only once although the pilot
    // went on from wounded to killed.
    EXPECT_EQ(host.reportedKinds(), (std::vector<int32_t>{MSPM_EVENT_PILOT_WOUNDED, MSPM_EVENT_PILOT_KILLED}));
    own.run(10);
    EXPECT_EQ(host.reports.size(), 2u);
    for (const auto& r : host.reports)
    {
        EXPECT_EQ(r.key, -1);
        EXPECT_EQ(r.record.get<uint8_t>(8), 1);
        EXPECT_EQ(r.record.getI32(0), 0);
        EXPECT_EQ(r.record.getI32(16), 0);
    }
}

// A step is 0.02 s by default, so 75 steps are 1.5 s. The two gaps of 1.5 s add up to 3 s and
// still cause no report, which shows that a refill restarts the time instead of pausing it.
TEST_F(MonitorStatusWatchTest, StoresRunOutOnlyWhenGoneForTwoSeconds)
{
    SFlightPlane own(host, 0x100);
    own.plane.fly(0, 1000, 0, 80);
    own.plane.bombs = 0;
    own.run(75); // 1.5 s without stores
    own.plane.bombs = 1;
    own.run(5);
    own.plane.bombs = 0;
    own.run(75);
    EXPECT_TRUE(host.reports.empty());
    // Another 50 steps bring the second gap to 2.5 s, past the limit of 2 s.
    own.run(50);
    EXPECT_EQ(host.reportedKinds(), std::vector<int32_t>{MSPM_EVENT_PLANE_BINGO_BOMBS});
    // Three more seconds without stores must not repeat the event.
    own.run(150);
    EXPECT_EQ(host.reports.size(), 1u);
}

// The state the aircraft starts in is not an event: standing on the ground at first gives no
// landing, and the list begins with the take-off.
TEST_F(MonitorStatusWatchTest, TakeOffAndLandingAlternateAndACrashIsReported)
{
    SFlightPlane own(host, 0x100);
    own.plane.bombs = 1;
    own.plane.fly(0, 0, 0);
    // Every phase lasts 30 steps, or 0.6 s, so the watch sees the aircraft settled on the ground
    // or in the air before the next change.
    own.run(30);
    own.plane.fly(0, 100, 0, 60);
    own.run(30);
    own.plane.fly(0, 0, 0);
    own.run(30);
    own.plane.fly(0, 100, 0, 60);
    own.run(30);
    EXPECT_EQ(host.reportedKinds(),
              (std::vector<int32_t>{MSPM_EVENT_TAKEOF, MSPM_EVENT_LAND, MSPM_EVENT_TAKEOF}));
    host.reports.clear();
    // Low, slow and without health: this must count as a crash and not as another landing, so the
    // list holds one event.
    own.plane.fly(0, 5, 0, 3);
    own.plane.setHealth(0);
    own.run(2);
    EXPECT_EQ(host.reportedKinds(), std::vector<int32_t>{MSPM_EVENT_PLANE_CRASHED});
}

TEST_F(MonitorStatusWatchTest, AParkedAIAircraftIsRemovedWithItsPilot)
{
    SFlightPlane own(host, 0x100);
    own.plane.engines.resize(1);
    own.plane.fly(0, 0, 0);
    own.plane.own[0] = 20;
    own.run(1, 0.1f);
    own.plane.own[0] = 0;
    // The engine is stopped only after the first step, so the wait is measured from there.
    own.plane.engines[0].state = 0;
    own.run(295, 0.1f);
    EXPECT_FALSE(own.pilot.isMarkedForRemoval());
    own.run(10, 0.1f);
    EXPECT_TRUE(own.pilot.isMarkedForRemoval());
    // Takes the mark back before the aircraft and its pilot are destroyed at the end of the test.
    own.pilot.markForRemoval(false);
}

// Death takes a member out of the flight whoever it is, but only the death of the leader produces
// the event for a new one. The wingman dies first to show the difference.
TEST_F(MonitorStatusWatchTest, ALeaderWhosePilotDiesHandsTheFlightOn)
{
    SFlightPlane leader(host, 0x100), wingman(host, 0x200), third(host, 0x300);
    auto flight = group(0x3000, {&leader.plane, &wingman.plane, &third.plane});
    for (SFlightPlane* p : {&leader, &wingman, &third})
        p->plane.fly(0, 1000, 0, 80);
    third.pilot.setLife(0);
    // Only the monitor of the aircraft concerned is stepped. It removes itself from the group,
    // without help from the leader's monitor.
    third.run(2);
    EXPECT_EQ(flight->members, (std::vector<int32_t>{0x100, 0x200}));
    EXPECT_EQ(wingman.plane.count(FLIGHT_EVENT_NEW_LEADER), 0);
    leader.pilot.setLife(0);
    leader.run(2);
    EXPECT_EQ(flight->members, std::vector<int32_t>{0x200});
    // The event goes to 0x200, now first in the member list.
    EXPECT_EQ(wingman.plane.count(FLIGHT_EVENT_NEW_LEADER), 1);
}

// Leaving and coming back use different borders. The aircraft is outside beyond 1000 but counts as
// back only below 500, so one that flies along the edge does not switch to and fro. Each change
// sends one message, however often the check runs.
TEST_F(MonitorStatusWatchTest, TheMapEdgeSendsOneCruiseOutAndOneEndBackIn)
{
    SFlightPlane own(host, 0x100);
    // The limits are the smallest x and z, then the largest x and z. The test crosses the x border
    // first and the z border at the end.
    own.monitor.setMapLimits(-1000, -2000, 1000, 2000);
    auto cruises = [&own]() { return own.pilot.count(FLIGHT_ORDER_RETURN_CRUISE); };
    auto ends = [&own]() { return own.pilot.count(FLIGHT_ORDER_END_RETURN_CRUISE); };
    own.plane.fly(1001, 300, 0);
    own.plane.heading[0] = 0, own.plane.heading[2] = 1;
    own.monitor.checkMapLimits();
    // The second call with the same position must not send a second cruise.
    own.monitor.checkMapLimits();
    ASSERT_EQ(cruises(), 1);
    EXPECT_TRUE(own.monitor.isOutsideMap());
    // A reference into the pilot's list of received messages. It is read completely before the
    // aircraft runs on, since a new message may move the list's elements.
    const auto& message = own.pilot.received.back();
    // The second integer gives the payload's size in bytes, which the next check confirms.
    EXPECT_EQ(std::make_pair(message.first, message.second), std::make_pair(1, 80));
    ASSERT_EQ(message.payload.size(), 80u);
    // The cruise leads to x 0 and z 0, the middle of these limits. The aircraft is at 300 but the
    // point lies at 500, so a low aircraft is sent up.
    EXPECT_EQ(at<double>(message.payload, 0), 0.0);
    EXPECT_EQ(at<double>(message.payload, 8), 500.0);
    EXPECT_EQ(at<double>(message.payload, 16), 0.0);
    EXPECT_EQ(at<float>(message.payload, 32), 1.0f);
    EXPECT_EQ(at<float>(message.payload, 68), 200.0f);
    EXPECT_EQ(at<float>(message.payload, 72), 350.0f);
    EXPECT_EQ(at<int32_t>(message.payload, 76), 2);
    // The bytes between the fields checked above must be zero, so nothing left over in memory gets
    // into the message.
    for (size_t i = 36; i < 68; ++i)
        EXPECT_EQ(message.payload[i], 0) << i;

    // Outside, the status watch and the task work rest.
    own.run(3);
    EXPECT_EQ(cruises(), 1);
    // 501 is well inside the map but not yet past the inner border, so the cruise goes on. At 499
    // it ends, and the repeated check does not end it twice.
    own.plane.fly(501, 300, 0);
    own.monitor.checkMapLimits();
    EXPECT_EQ(ends(), 0);
    own.plane.fly(499, 300, 0);
    own.monitor.checkMapLimits();
    own.monitor.checkMapLimits();
    EXPECT_EQ(ends(), 1);
    EXPECT_FALSE(own.monitor.isOutsideMap());

    // High up, the cruise keeps its height.
    own.plane.fly(0, 2000, -2001);
    // Coming back has armed the check again, so leaving over the z border, 1 m beyond -2000, sends
    // a second cruise.
    own.monitor.checkMapLimits();
    ASSERT_EQ(cruises(), 2);
    EXPECT_EQ(at<double>(own.pilot.received.back().payload, 8), 2000.0);
}

TEST_F(MonitorStatusWatchTest, ThePlayersNavigationMessages)
{
    SFlightPlane own(host, 0x100);
    // Messages sent while the aircraft was set up are dropped, because the test counts and indexes
    // them from 0.
    host.messages.clear();
    own.monitor.setPlayerControlled(true);
    own.monitor.setPlayerControlled(false);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0], std::make_pair(kOutNavigationShow, std::string()));
    EXPECT_EQ(host.messages[1], std::make_pair(kOutNavigationHide, std::string()));

    // Without a flight model the message carries the aiming record only.
    own.plane.getAimingRecord().ownId = 0x100;
    own.plane.getAimingRecord().leadState = 2;
    SPlayerReport report;
    ASSERT_TRUE(own.monitor.buildPlayerReport(nullptr, 0, report));
    EXPECT_EQ(report.kind, kOutNavigationData);
    // The first byte holds flags that tell which parts follow. Here only the aiming record does.
    ASSERT_EQ(report.data.size(), 1u + kAimingRecordSize);
    EXPECT_EQ(report.data[0], kNavAiming);
    EXPECT_EQ(std::memcmp(report.data.data() + 1, &own.plane.getAimingRecord(), sizeof(SAimingRecord)), 0);

    // An owner that is no aircraft gets none.
    CFokkerDr1Monitor lone(0x999, &host);
    CCarriedBody body(host, 0x998);
    lone.setOwnerBody(&body);
    EXPECT_FALSE(lone.buildPlayerReport(nullptr, 0, report));
    // The body is declared after the monitor and so is destroyed before it. Clearing the owner
    // keeps the monitor from holding a pointer to it.
    lone.setOwnerBody(nullptr);
}

// Runs the rule of the bomb test for two other supplies, and checks that the turret events wait
// forever on an aircraft without turrets.
TEST_F(MonitorStatusWatchTest, GunsAndCargoRunOutAfterTwoSecondsAndNoTurretsMeanNoTurretEvents)
{
    // Each watch: what empties it, what fills it again, and its event.
    struct SWatch
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*set)(CMonitorPlane&, bool full);
        int32_t event;
    };
    const SWatch watches[] = {
        {"guns", [](CMonitorPlane& p, bool full) { p.ammo = full ? 50 : 0; }, MSPM_EVENT_PLANE_BINGO_MAINMG},
        {"cargo", [](CMonitorPlane& p, bool full) { p.cargo = full; }, MSPM_EVENT_PLANE_BINGO_CARGO},
    };
    for (const SWatch& w : watches)
    {
        host.reports.clear();
        // A new aircraft for each watch, so no timer or reported event is carried over from the
        // one before.
        SFlightPlane own(host, 0x100);
        own.plane.fly(0, 1000, 0, 80);
        // Bombs stay on board so that their own event cannot join the list.
        own.plane.bombs = 1;
        // Refilled within 2 s: nothing; empty for 2 s: the event, once.
        for (bool full : {false, true, false})
        {
            w.set(own.plane, full);
            // Empty for 1.5 s, refilled for 0.1 s, empty for another 1.5 s: neither gap reaches 2
            // s.
            own.run(full ? 5 : 75);
        }
        EXPECT_TRUE(host.reports.empty()) << w.name;
        // The second gap grows to 2.5 s and raises the event. The 200 steps after it, 4 s more,
        // must add nothing.
        own.run(50);
        own.run(200);
        EXPECT_EQ(host.reportedKinds(), std::vector<int32_t>{w.event}) << w.name;
        // An event stays in the pending set until it is reported. With no turrets on board these
        // two are still there at the end.
        EXPECT_TRUE(own.monitor.getPendingEvents().count(MSPM_EVENT_PLANE_BINGO_TURRETS)) << w.name;
        EXPECT_TRUE(own.monitor.getPendingEvents().count(MSPM_EVENT_PLANE_GUNNERS_KILLED)) << w.name;
    }
}

namespace
{
// A flight far from its friendly airfield at the origin, its return decided
// by the AI: fuel for 1 minute of cruise (bingo) or plenty.
class ReturnToBaseTest : public MonitorStatusWatchTest
{
protected:
    void SetUp() override
    {
        MonitorStatusWatchTest::SetUp();
        // The airfield lies at the origin, so an aircraft's x is its distance to home.
        home = std::make_unique<picture_test::CTestGround>(host, 0x4000, GOT_AIRFIELD, 101, 0, 0);
    }
    // Prepares an aircraft 50000 m from home with a fuel rate of 1. With 1 unit the bingo check
    // compares 2000 with 59208.6 and fails at once; with 1000 units it compares 2000000 and passes
    // easily. The fuel argument alone therefore decides whether the aircraft must return.
    static void equip(SFlightPlane& p, float fuel)
    {
        p.plane.fly(50000, 1000, 0, 80);
        p.plane.setAiRTBDecision(true);
        p.plane.withInstruments = true;
        p.plane.instruments.fuel = fuel;
        p.plane.performance.cruiseFuelRate = 1;
        p.plane.performance.minCruiseCAS = 300;
        p.plane.eas = 80;
    }
    // Counts messages by kind and second integer, because the return messages of a leader and a
    // wingman differ only in that integer in the checks below.
    static int received(const CMonitorPlane& plane, uint32_t kind, int32_t b)
    {
        int n = 0;
        for (const auto& r : plane.received)
            n += r.kind == kind && r.second == b;
        return n;
    }
    std::unique_ptr<picture_test::CTestGround> home;
};
} // namespace

// The wingman leaves the group, reports it, and gives itself the return order, all within three
// steps of its own monitor. The leader is never stepped, so nothing here comes from it.
TEST_F(ReturnToBaseTest, AWingmanOutOfFuelLeavesReportsAndGoesHomeOnce)
{
    SFlightPlane leader(host, 0x100), wingman(host, 0x200);
    auto flight = group(0x3000, {&leader.plane, &wingman.plane});
    equip(leader, 1000);
    equip(wingman, 1);
    wingman.run(3);
    EXPECT_EQ(flight->members, std::vector<int32_t>{0x100});
    // The event carries 1 as second integer and must not be sent a second time with 0.
    EXPECT_EQ(received(wingman.plane, FLIGHT_EVENT_WINGMAN_GOES_HOME, 1), 1);
    EXPECT_EQ(received(wingman.plane, FLIGHT_EVENT_WINGMAN_GOES_HOME, 0), 0);
    EXPECT_EQ(received(wingman.plane, FLIGHT_ORDER_RETURN_TO_BASE, 1), 1);
    EXPECT_EQ(wingman.monitor.getOrderState(), static_cast<int32_t>(FLIGHT_ORDER_RETURN_TO_BASE));
    EXPECT_EQ(wingman.pilot.count(FLIGHT_TASK_BOMB_DOORS), 1);
    EXPECT_EQ(wingman.pilot.count(FLIGHT_TASK_RELEASE_ALL_STORES), 1);
    EXPECT_EQ(leader.plane.count(FLIGHT_EVENT_LEADER_GOES_HOME), 0);
    // The return check disarms itself once the order has been given. This is what keeps the 20
    // steps below from repeating it.
    EXPECT_FALSE(wingman.monitor.isReturnCheckArmed());
    // The decision is made once: the doors and the release stop with it.
    wingman.run(20);
    EXPECT_EQ(wingman.pilot.count(FLIGHT_TASK_BOMB_DOORS), 1);
    EXPECT_EQ(received(wingman.plane, FLIGHT_ORDER_RETURN_TO_BASE, 1), 1);
}

// Every aircraft has plenty of fuel, so the empty guns are the only reason to return. The three
// steps before that show that nothing happens without a reason.
TEST_F(ReturnToBaseTest, ALeaderOutOfAmmunitionSendsItsFlightHomeFirst)
{
    SFlightPlane leader(host, 0x100), wingman(host, 0x200), third(host, 0x300);
    auto flight = group(0x3000, {&leader.plane, &wingman.plane, &third.plane});
    for (SFlightPlane* p : {&leader, &wingman, &third})
        equip(*p, 1000);
    leader.run(3);
    EXPECT_EQ(leader.plane.count(FLIGHT_ORDER_RETURN_TO_BASE), 0);
    leader.plane.ammo = 0;
    // One step is enough: unlike the ammunition event for the mission, this decision does not wait
    // for 2 s.
    leader.run(1);
    EXPECT_EQ(flight->members, (std::vector<int32_t>{0x200, 0x300}));
    EXPECT_EQ(wingman.plane.count(FLIGHT_EVENT_LEADER_GOES_HOME), 1);
    EXPECT_EQ(third.plane.count(FLIGHT_EVENT_LEADER_GOES_HOME), 1);
    // The leader's own order has 0 as second integer, where the wingman in the test above gets 1.
    EXPECT_EQ(received(leader.plane, FLIGHT_ORDER_RETURN_TO_BASE, 0), 1);
    EXPECT_EQ(leader.plane.count(FLIGHT_EVENT_WINGMAN_GOES_HOME), 0);
    // The new leader fires the flight's return flare (index 1) after 1.5 s.
    EXPECT_EQ(wingman.monitor.getPendingFlare(), 1);
    // The delay is still whole because the new leader's monitor has not been stepped since it got
    // the event.
    EXPECT_FLOAT_EQ(wingman.monitor.getPendingFlareDelay(), 1.5f);
}

TEST_F(ReturnToBaseTest, AnAircraftAlreadyLandingKeepsItsReturnArmedAndItsStoresGoing)
{
    SFlightPlane own(host, 0x100);
    equip(own, 1);
    // The flag in the airfield dialogue says that a landing is already ordered. No return order is
    // given then, and since the check is disarmed only with that order, it stays armed.
    own.ai.getAirfieldDialogue()->m_uFlags |= DIALOGUE_LANDING_ORDERED;
    own.run(5);
    EXPECT_TRUE(own.monitor.isReturnCheckArmed());
    EXPECT_EQ(own.plane.count(FLIGHT_ORDER_RETURN_TO_BASE), 0);
    // An armed check asks for the doors and the release again on later steps, so five steps give
    // at least three requests. The equal counts show that the two go out as a pair.
    EXPECT_GE(own.pilot.count(FLIGHT_TASK_BOMB_DOORS), 3);
    EXPECT_EQ(own.pilot.count(FLIGHT_TASK_BOMB_DOORS), own.pilot.count(FLIGHT_TASK_RELEASE_ALL_STORES));
    // Without the AI's decision nothing of it happens.
    SFlightPlane other(host, 0x200);
    equip(other, 1);
    // The fuel is just as short as above, so only this switch holds the return back.
    other.plane.setAiRTBDecision(false);
    other.run(5);
    EXPECT_EQ(other.pilot.count(FLIGHT_TASK_BOMB_DOORS), 0);
    EXPECT_TRUE(other.monitor.isReturnCheckArmed());
}

// The message is the flag byte, the aiming record, the navigation target and the navigation block,
// one after the other without gaps. The test computes where each part starts and reads the fields
// from there.
TEST_F(MonitorStatusWatchTest, TheFullNavigationMessageCarriesEveryBlockAtItsOffset)
{
    SFlightPlane own(host, 0x100);
    own.plane.fly(1200, 800, -300, 60);
    own.plane.withInstruments = true;
    // The pattern 3, 10, 17 and so on does not repeat within 256 bytes, so instruments copied from
    // or to a shifted position would not compare equal.
    for (size_t i = 0; i < sizeof own.plane.instruments; ++i)
        reinterpret_cast<uint8_t*>(&own.plane.instruments)[i] = static_cast<uint8_t>(i * 7 + 3);
    own.plane.setAltMessagesFlag(1);
    own.pilot.setPlayerControlled(true);
    auto route = makeCommand(MSPM_CMD_WAYTO);
    setPoint(route, 5000, 900, 7000);
    // Six bytes: the five letters and the terminating zero.
    std::memcpy(route.bytes + FlightCommand::kRouteName, "Alpha", 6);
    own.command(11, route);

    // The counter is reached through a static function and not through the monitor, so calls made
    // by other tests would shift it. At 0 the next call sends the full message.
    CFokkerDr1Monitor::navigationCallCounter() = 0;
    SPlayerReport report;
    ASSERT_TRUE(own.monitor.buildPlayerReport(nullptr, 0, report));
    const std::vector<uint8_t>& data = report.data;
    ASSERT_EQ(data.size(), 1u + kAimingRecordSize + sizeof(SNavigationTarget) + NavigationBlock::kSize);
    EXPECT_EQ(data[0], kNavAiming | kNavTarget | kNavBlock);

    const size_t target = 1 + kAimingRecordSize;
    EXPECT_EQ(at<int32_t>(data, target), NAV_TARGET_ROUTE_POINT);
    EXPECT_STREQ(reinterpret_cast<const char*>(data.data() + target + 4), "Alpha");
    EXPECT_EQ(at<int32_t>(data, target + 36), -1);
    EXPECT_EQ(at<double>(data, target + 48), 5000.0);
    EXPECT_EQ(at<double>(data, target + 64), 7000.0);

    const size_t block = target + sizeof(SNavigationTarget);
    EXPECT_EQ(data[block + NavigationBlock::kAltMessages], 1);
    EXPECT_EQ(std::memcmp(data.data() + block + NavigationBlock::kInstruments, &own.plane.instruments,
                          sizeof(Kestrin::SInstruments)),
              0);
    EXPECT_EQ(at<double>(data, block + NavigationBlock::kPosition), 1200.0);
    EXPECT_EQ(at<double>(data, block + NavigationBlock::kPosition + 8), 800.0);
    EXPECT_EQ(at<double>(data, block + NavigationBlock::kPosition + 16), -300.0);
    EXPECT_EQ(at<double>(data, block + NavigationBlock::kThrottle), 0.0);
    EXPECT_EQ(at<int32_t>(data, block + NavigationBlock::kPlayerCountry), 201);
    EXPECT_EQ(at<float>(data, block + NavigationBlock::kPilotLoad), 1.0f);
    // Without a point of interest the type is -1 and the position stays zero.
    EXPECT_EQ(at<int32_t>(data, block + NavigationBlock::kPoiType), -1);
    EXPECT_EQ(at<double>(data, block + NavigationBlock::kPoiPosition), 0.0);
    // The player's person with the AI flying: the autopilot is on.
    EXPECT_EQ(data[block + NavigationBlock::kAutopilot], 1);
    EXPECT_EQ(data[block + NavigationBlock::kAutomation], 0);
    // Compared as a whole, so no service bit or hit bit may be set beside the unhurt one.
    EXPECT_EQ(at<uint32_t>(data, block + NavigationBlock::kStatus), static_cast<uint32_t>(NAV_CREW_UNHURT));

    // The other four calls of five carry the aiming record only.
    for (int call = 1; call < 5; ++call)
    {
        ASSERT_TRUE(own.monitor.buildPlayerReport(nullptr, 0, report));
        EXPECT_EQ(report.data.size(), 1u + kAimingRecordSize) << call;
    }
    // The sixth call since the reset is full again, with all three flags.
    ASSERT_TRUE(own.monitor.buildPlayerReport(nullptr, 0, report));
    EXPECT_EQ(report.data[0], kNavAiming | kNavTarget | kNavBlock);

    // A wounded pilot is not unhurt.
    own.pilot.setLife(0.5f);
    // Without this reset the next message would be a short one and the status could not be read
    // from it.
    CFokkerDr1Monitor::navigationCallCounter() = 0;
    ASSERT_TRUE(own.monitor.buildPlayerReport(nullptr, 0, report));
    EXPECT_EQ(at<uint32_t>(report.data, block + NavigationBlock::kStatus), 0u);
    own.pilot.setPlayerControlled(false);
}

// Each of the three services is translated by itself: 0 sets nothing, 1 and 2 set only the service
// bit, 3 adds the running bit and 4 adds the one for not needed. The last row mixes three states
// to show that they do not affect each other.
TEST(MonitorServiceFlags, EachServiceStateSetsItsBits)
{
    struct SCase
    {
        uint8_t refuel, rearm, repair;
        uint32_t flags;
    };
    const SCase cases[] = {
        {0, 0, 0, 0},
        {1, 1, 1, NAV_REFUEL_SERVICE | NAV_REARM_SERVICE | NAV_REPAIR_SERVICE},
        {2, 0, 0, NAV_REFUEL_SERVICE},
        {3, 0, 0, NAV_REFUEL_SERVICE | NAV_REFUEL_RUNNING},
        {4, 0, 0, NAV_REFUEL_SERVICE | NAV_REFUEL_NOT_NEEDED},
        {0, 3, 0, NAV_REARM_SERVICE | NAV_REARM_RUNNING},
        {0, 4, 0, NAV_REARM_SERVICE | NAV_REARM_NOT_NEEDED},
        {0, 0, 3, NAV_REPAIR_SERVICE | NAV_REPAIR_RUNNING},
        {0, 0, 4, NAV_REPAIR_SERVICE | NAV_REPAIR_NOT_NEEDED},
        {3, 4, 2,
         NAV_REFUEL_SERVICE | NAV_REFUEL_RUNNING | NAV_REARM_SERVICE | NAV_REARM_NOT_NEEDED | NAV_REPAIR_SERVICE},
    };
    // The values are printed as int because a uint8_t would come out as a character.
    for (const SCase& c : cases)
        EXPECT_EQ(serviceStatusFlags(c.refuel, c.rearm, c.repair), c.flags)
            << int(c.refuel) << " " << int(c.rearm) << " " << int(c.repair);
}

// The status looks at the whole crew: the pilot and the persons sitting at the gunners' places
// attached to the aircraft. The unhurt bit needs everybody to be well, and a recent hit shows as a
// bit of its own.
TEST_F(MonitorStatusWatchTest, TheCrewsHealthAndRecentHitsInTheNavigationStatus)
{
    SFlightPlane own(host, 0x100);
    own.plane.withInstruments = true;
    own.pilot.setPlayerControlled(true);
    CGunnerPlace first(host, 0x500), second(host, 0x600);
    CHitGunner gunner1(host, 0x510), gunner2(host, 0x610);
    // The gunners hang on their places and the places on the aircraft, so the search has to go
    // down two levels to find them.
    ASSERT_TRUE(own.plane.attachChild(&first, 0));
    ASSERT_TRUE(own.plane.attachChild(&second, 0));
    ASSERT_TRUE(first.attachChild(&gunner1, 0));
    ASSERT_TRUE(second.attachChild(&gunner2, 0));
    // Resets the call counter so that each look gets a full message, and keeps only the two crew
    // bits of the status.
    auto crewBits = [&]()
    {
        CFokkerDr1Monitor::navigationCallCounter() = 0;
        SPlayerReport report;
        EXPECT_TRUE(own.monitor.buildPlayerReport(nullptr, 0, report));
        const size_t block = 1 + kAimingRecordSize + sizeof(SNavigationTarget);
        EXPECT_EQ(report.data.size(), block + NavigationBlock::kSize);
        // A pilot without a person's body shows the load 1.
        EXPECT_EQ(at<float>(report.data, block + NavigationBlock::kPilotLoad), 1.0f);
        return at<uint32_t>(report.data, block + NavigationBlock::kStatus) & (NAV_CREW_UNHURT | NAV_CREW_HIT);
    };
    EXPECT_EQ(crewBits(), static_cast<uint32_t>(NAV_CREW_UNHURT)); // nobody hit yet
    // The wounded gunner sits at the second place, so the search must not stop after the first
    // one.
    gunner2.setLife(0.5f);
    EXPECT_EQ(crewBits(), 0u); // a wounded gunner
    gunner2.setLife(1);
    gunner2.hit();
    EXPECT_EQ(crewBits(), static_cast<uint32_t>(NAV_CREW_HIT)); // a gunner just hit
    gunner1.hit();
    EXPECT_EQ(crewBits(), static_cast<uint32_t>(NAV_CREW_HIT)); // the first one hit ends the search
    gunner1.setNetReplica();
    gunner2.setNetReplica();
    EXPECT_EQ(crewBits(), static_cast<uint32_t>(NAV_CREW_UNHURT)); // a copy's hits are the owner's
    // Detached from the inside out, persons before their places, while all of them still exist. As
    // local objects the gunners are destroyed before the places, and the places before the
    // aircraft.
    second.detachChild(&gunner2);
    first.detachChild(&gunner1);
    own.plane.detachChild(&second);
    own.plane.detachChild(&first);
    own.pilot.setPlayerControlled(false);
}
