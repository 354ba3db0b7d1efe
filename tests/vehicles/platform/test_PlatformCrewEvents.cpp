// The driver's events of a platform vehicle: each damage posted once
// through its latch, with its speaker, recipients and local flag, and its
// repair event; the "drv_" forms with a human crew, the "ext_" forms of the
// damage events without one; the fuel latches that start set; the wounds.
#include "tests/vehicles/platform/PlatformVehicleWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform_vehicle_test;

namespace
{
// A systems engine with its four system groups and its own, behind a hub
// with a group, and two tracks with theirs.
constexpr const char* kDrive =
    "dgroup Engine { }\ndgroup Fuel { }\ndgroup Oil { }\ndgroup Water { }\ndgroup Gearbox { }\n"
    "dgroup Box { }\ndgroup TrackL { }\ndgroup TrackR { }\n"
    "device CHubAuto { name = hub; dgroup = Box }\n"
    "device CEngineCommonSystems { dgroup = Engine; DGFuelTank = Fuel; DGOilTank = Oil; DGWaterTank = Water; "
    "DGGearbox = Gearbox; ControlHub = hub }\n"
    "device CWheelTrack { name = left; dgroup = TrackL }\n"
    "device CWheelTrack { name = right; dgroup = TrackR }\n";

// Each test damages or repairs something on a vehicle, lets it run to its next crew-event tick and
// compares what the host recorded. An event that is expected but absent may be held back by its
// latch, so some tests read the latches too.
class PlatformCrewEventsTest : public ::testing::Test
{
protected:
    PlatformCrewEventsTest() { platform_test::registerDeviceDoubles(); }

    // The events of the next crew-event tick (every 16th).
    std::vector<SCrewEvent> nextEvents(SVehicle& v)
    {
        // Events of earlier ticks are dropped first. The target is the next multiple of 16 and
        // lies always ahead: from tick 99 it is (6 + 1) * 16 = 112, from tick 112 it is 128.
        host.events.clear();
        v.stepTo((v->getBodyTicks() / 16 + 1) * 16);
        return host.events;
    }
    // The keys keep their order and their duplicates, so a comparison also catches an event posted
    // twice.
    static std::vector<std::string> keysOf(const std::vector<SCrewEvent>& events)
    {
        std::vector<std::string> keys;
        for (const SCrewEvent& event : events)
            keys.push_back(event.key);
        return keys;
    }

    CVehicleHost host;
};

// Writes the life straight into the damage group without going through a hit. The group must exist
// in the vehicle's text, since the pointer is used unchecked.
void setLife(SVehicle& v, const char* group, float life) { v.group(group)->m_fLife = life; }
} // namespace

TEST_F(PlatformCrewEventsTest, WithAHumanCrewEachDamageIsToldOnceAndItsRepairOnce)
{
    SVehicle v(host, kDrive);
    // Tick 99 is the last one before the events begin. The first multiple of 16 after it is 112,
    // so that is the first evaluation.
    v.stepTo(99);
    EXPECT_TRUE(host.events.empty()) << "nothing before tick 100";
    EXPECT_TRUE(nextEvents(v).empty()) << "an intact vehicle with a full tank says nothing";

    struct SCase
    {
        const char* group;
        float life;
        const char* key;
        int32_t speaker;
        int32_t recipients;
        bool local;
        // Shared by the two stages of the fuel and of the gearbox damage: whichever stage was
        // told, the same repair event follows.
        const char* fix;
    };
    const int32_t driver = SVehicle::kDriverGid, vehicle = SVehicle::kGid;
    // The life chooses between two events of one group: fuel at 0.9 is a leak but at 0.5 a fire,
    // and the gearbox at 0.1 is gear damage but at 0 a lost transmission. Speaker, recipients and
    // local flag go with the event, so the two fuel rows differ in their recipients.
    const std::vector<SCase> cases = {
        {"Oil", 0.5f, "drv_damoil", driver, 0, true, "drv_fixoil"},
        {"Water", 0.5f, "drv_damcool", driver, 0, true, "drv_fixcool"},
        {"Fuel", 0.5f, "drv_damfuelfire", vehicle, 0, true, "drv_fixfuel"},
        {"Fuel", 0.9f, "drv_damfuel", vehicle, -1, true, "drv_fixfuel"},
        {"Gearbox", 0.1f, "drv_damgear", driver, 0, true, "drv_fixtransmis"},
        {"Gearbox", 0.0f, "drv_damtransmis", vehicle, 0, true, "drv_fixtransmis"},
        {"Engine", 0.5f, "drv_damengine", vehicle, 0, true, "drv_fixengine"},
        {"Box", 0.5f, "drv_damsteer", vehicle, 0, true, "drv_fixsteer"},
        {"TrackL", 0.0f, "drv_damtracklft", vehicle, 0, true, "drv_fixtracklft"},
        {"TrackR", 0.0f, "drv_damtrackrgt", vehicle, 0, true, "drv_fixtrackrgt"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        setLife(v, c.group, c.life);
        const std::vector<SCrewEvent> raised = nextEvents(v);
        // Exactly one key is allowed, so the graver stage must not post the lighter one as well.
        // The assertion also guards the access to raised[0].
        ASSERT_EQ(keysOf(raised), std::vector<std::string>{c.key});
        EXPECT_EQ(raised[0].speaker, c.speaker);
        EXPECT_EQ(raised[0].recipients, c.recipients);
        EXPECT_EQ(raised[0].local, c.local);
        // The damage is still there on this tick, so the silence comes from the latch.
        EXPECT_TRUE(nextEvents(v).empty()) << "told once per damage";
        // Full life clears the latch as well as posting the repair, which leaves the vehicle clean
        // for the next row; all rows share one vehicle.
        setLife(v, c.group, 1.0f);
        const std::vector<SCrewEvent> fixed = nextEvents(v);
        ASSERT_EQ(keysOf(fixed), std::vector<std::string>{c.fix});
        // Unlike the damage events, every repair event has the same sender and flags: the driver
        // speaks, the recipients are -1 and it is not local.
        EXPECT_EQ(fixed[0].speaker, driver);
        EXPECT_EQ(fixed[0].recipients, -1);
        EXPECT_FALSE(fixed[0].local);
        EXPECT_TRUE(nextEvents(v).empty());
    }

    // The driver's wound, once, cleared when he is healed.
    v.driver->setLife(0.5f);
    EXPECT_EQ(keysOf(nextEvents(v)), std::vector<std::string>{"drv_wounded"});
    EXPECT_TRUE(nextEvents(v).empty());
    v.driver->setLife(1.0f);
    EXPECT_TRUE(nextEvents(v).empty());
    // Healing posts nothing, so the cleared latch is the only sign that a later wound would be
    // told again.
    EXPECT_EQ(v->getEventLatch(LATCH_WOUNDED), 0);
    // The latch was just seen to be clear, so it cannot be what keeps this wound quiet; the life
    // of 0.0005 is.
    v.driver->setLife(0.0005f);
    EXPECT_TRUE(nextEvents(v).empty()) << "a driver at 0.001 or less says nothing";
}

TEST_F(PlatformCrewEventsTest, AnAICrewPostsTheExtFormsToAllPlayersAndTheLatchesStillChange)
{
    SVehicle v(host, kDrive, false);
    // The first evaluation passes with everything intact, so what is raised below comes from the
    // damage alone.
    v.stepTo(112);
    host.events.clear();
    setLife(v, "Fuel", 0.5f);
    setLife(v, "Gearbox", 0.0f);
    setLife(v, "Engine", 0.5f);
    setLife(v, "Box", 0.5f);
    setLife(v, "TrackL", 0.0f);
    setLife(v, "Oil", 0.5f);
    v.driver->setLife(0.5f);
    const std::vector<SCrewEvent> raised = nextEvents(v);
    // Six groups and the driver are hurt, but only five events come: the oil damage and the wound
    // have no form for this crew. They still set their latches, as checked below.
    EXPECT_EQ(keysOf(raised), (std::vector<std::string>{"ext_damfuelfire", "ext_damtransmis", "ext_damengine",
                                                         "ext_damsteer", "ext_damtracklft"}));
    for (const SCrewEvent& event : raised)
    {
        EXPECT_EQ(event.speaker, SVehicle::kGid);
        EXPECT_EQ(event.recipients, 0);
    }
    EXPECT_FALSE(raised.front().local) << "the fuel fire is local only with a human crew";
    EXPECT_EQ(v->getEventLatch(LATCH_OIL), 1);
    EXPECT_EQ(v->getEventLatch(LATCH_WOUNDED), 1);
    EXPECT_EQ(v->getEventLatch(LATCH_GEAR), 1) << "the transmission sets the gear latch too";
    setLife(v, "Oil", 1.0f);
    setLife(v, "Gearbox", 1.0f);
    // The repairs are silent here, yet the latches must clear; otherwise the same damage could not
    // be noticed a second time.
    EXPECT_TRUE(nextEvents(v).empty()) << "no repair events without a human crew";
    EXPECT_EQ(v->getEventLatch(LATCH_OIL), 0);
    EXPECT_EQ(v->getEventLatch(LATCH_TRANSMISSION), 0);
    EXPECT_EQ(v->getEventLatch(LATCH_GEAR), 0);
}

TEST_F(PlatformCrewEventsTest, TheFuelLatchesStartSetSoAFullOrLowTankIsToldOnlyAfterACrossing)
{
    SVehicle v(host, kDrive);
    // The index counts the device blocks of the text: the hub is 0 and the engine 1.
    auto* engine = v.device<platform_test::CSystemsEngineDouble>(1);
    ASSERT_NE(engine, nullptr);
    // Set before the first evaluation. The low-fuel latch is already set then, so the vehicle
    // takes the low tank as known.
    engine->setFuelFraction(0.05f);
    v.stepTo(112);
    EXPECT_TRUE(host.events.empty()) << "a low tank at the start";
    engine->setFuelFraction(0.5f);
    // Half a tank posts nothing but clears the low-fuel latch, which is what lets the next fall to
    // 0.05 be told.
    EXPECT_TRUE(nextEvents(v).empty());
    engine->setFuelFraction(0.05f);
    EXPECT_EQ(keysOf(nextEvents(v)), std::vector<std::string>{"drv_fuellow"});
    engine->setFuelFraction(0.0f);
    const std::vector<SCrewEvent> empty = nextEvents(v);
    // Only the empty tank is told, because the low-fuel latch is still set from the step before.
    ASSERT_EQ(keysOf(empty), std::vector<std::string>{"drv_fuelempty"});
    EXPECT_EQ(empty[0].speaker, SVehicle::kDriverGid);
    EXPECT_EQ(empty[0].recipients, -1);
    EXPECT_FALSE(empty[0].local);
    engine->setFuelFraction(1.0f);
    EXPECT_EQ(keysOf(nextEvents(v)), std::vector<std::string>{"drv_fuelfilled"});
    engine->setOil(0.0f);
    // The empty oil supply has its own event, separate from damage to the oil group, which is
    // intact here.
    EXPECT_EQ(keysOf(nextEvents(v)), std::vector<std::string>{"drv_damoilempty"});
}
