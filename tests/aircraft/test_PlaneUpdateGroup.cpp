// The aircraft's update group: a trainer flown by its AI pilot, whole and
// well in flight, steps on the workers (group 3); the player, a service, a
// fire, a round fired, an explosion or a siren keeps it in the serial group.
// The test to step apart reads the reasons the aircraft keeps beside its
// aeroplane: each writer of what a reason stands for moves it.
#include "GunTestHost.h"
#include "PlaneCrew.h"

#include "aircraft/PlaneGuns.h"
#include "aircraft/PlaneNetworkArgs.h"

#include "characters/BotTypes.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
constexpr int32_t kApart = 3;
constexpr int32_t kSerial = 2;
// The aircraft's first ticks set it up, and it must have flown 3 s: well
// past both within this many ticks.
constexpr int kApartWithin = 400;

// The reasons as the flags and records they stand for give them.
int reasonsOf(const CPlane& p)
{
    bool gunsBusy = p.isGunFired();
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
        gunsBusy = gunsBusy || (p.getGun(slot).taken && p.getGun(slot).serviceState != kServiceIdle);
    const struct
    {
        bool holds;
        uint8_t reason;
    } parts[] = {
        {p.isPlayerAboard(), CPlane::SERIAL_PLAYER},
        {p.getMaintenanceWord() != 0, CPlane::SERIAL_MAINTENANCE},
        {p.getExplosionTime() >= 0 || p.isHidden(), CPlane::SERIAL_EXPLODED},
        {p.areEffectsStopped(), CPlane::SERIAL_EFFECTS_STOPPED},
        {p.isTankFire() || p.isFuelLeak() || p.getTankFireTime() > 0, CPlane::SERIAL_FIRE},
        {gunsBusy, CPlane::SERIAL_GUNS},
        {p.getSiren(0).siren != nullptr || p.getSiren(1).siren != nullptr, CPlane::SERIAL_SIRENS},
    };
    int reasons = 0;
    for (const auto& part : parts)
        if (part.holds)
            reasons |= part.reason;
    return reasons;
}

// The shipped aircraft of a type with its guns loaded, its AI pilot seated,
// set flying level 1,000 m up.
class PlaneUpdateGroupTest : public ::testing::Test
{
protected:
    explicit PlaneUpdateGroupTest(const char* type = "pipit") : plane(host, "", 1, shippedConfig(type)) {}
    void SetUp() override
    {
        ASSERT_TRUE(crew.board(*plane, false));
        crew.setActionState(BOT_SEATED);
        const double start[3] = {0, 1000, 0};
        plane->getAeroplane()->setInTheFlight(start, 0, 60);
    }
    void TearDown() override { plane->detachChild(&crew); }
    // The aircraft's steps, each followed by the placing of the object where
    // its aeroplane flies, as the simulation step's placing pass does.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            plane->simulate(0.02f);
            crew.controller.clearButtons();
            plane->updateWorldTransforms();
        }
    }
    // The reasons the aircraft keeps (a number, to print as one).
    int kept() { return plane->getSerialReasons(); }
    // Ticks until the aircraft steps apart, at most kApartWithin; its group at the end.
    int32_t tickUntilApart()
    {
        for (int i = 0; i < kApartWithin && plane->getUpdateGroup() != kApart; ++i)
            tick();
        return plane->getUpdateGroup();
    }

    CReports reports;
    CGunHost host;
    SArmedPlane plane;
    CCrewPerson crew{host, 0x3000, true};
};

class HeronUpdateGroupTest : public PlaneUpdateGroupTest
{
protected:
    HeronUpdateGroupTest() : PlaneUpdateGroupTest("heron") {}
};
} // namespace

TEST_F(PlaneUpdateGroupTest, AnAIFlownTrainerStepsOnTheWorkersOnceWellInFlight)
{
    tick(kPlaneFactorTick);
    EXPECT_EQ(plane->getUpdateGroup(), kSerial) << "its first ticks set it up";
    EXPECT_EQ(kept(), 0);
    ASSERT_EQ(tickUntilApart(), kApart) << "reasons " << kept();
    EXPECT_GT(plane->getAeroplane()->getInFlightTimer(), 3.0);
    // It stays there while it flies on.
    tick(50);
    EXPECT_EQ(plane->getUpdateGroup(), kApart);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

// Each writer of a flag or record moves its reason with it: the reasons
// equal the ones the flags give after the writer and after the ticks that
// follow, the aircraft stays serial while any holds, and steps apart again
// once they are gone.
TEST_F(PlaneUpdateGroupTest, EachWriterMovesItsReasonWithTheFlag)
{
    ASSERT_EQ(tickUntilApart(), kApart);
    const auto ticksShowTheFlags = [&](const char* what, int ticks) {
        for (int i = 0; i < ticks; ++i)
        {
            tick();
            ASSERT_EQ(kept(), reasonsOf(*plane)) << what << ", tick " << i + 1;
            if (kept() != 0)
            {
                ASSERT_EQ(plane->getUpdateGroup(), kSerial) << what << ", tick " << i + 1;
            }
        }
    };
    const struct
    {
        const char* what;
        uint8_t reason;
        std::function<void()> make;
        std::function<void()> undo;
        int ticks; // stepped after the make and after the undo
    } cases[] = {
        {"the player aboard", CPlane::SERIAL_PLAYER, [&] { crew.setPlayerControlled(true), tick(); },
         [&] { crew.setPlayerControlled(false), tick(); }, 3},
        {"the player aboard (set)", CPlane::SERIAL_PLAYER, [&] { plane->setPlayerAboard(true); },
         [&] { plane->setPlayerAboard(false); }, 0},
        {"a maintenance word", CPlane::SERIAL_MAINTENANCE, [&] { plane->filterMaintenanceState(0x100); },
         [&] { plane->filterMaintenanceState(0); }, 0},
        {"a tank fire", CPlane::SERIAL_FIRE, [&] { plane->setFuelFire(true); }, [&] { plane->setFuelFire(false); }, 0},
        {"a tank fire put out by the systems step", CPlane::SERIAL_FIRE, [&] { plane->setFuelFire(true); },
         [&] { tick(); }, 2},
        {"a tank fire's time", CPlane::SERIAL_FIRE, [&] { plane->setTankFireTime(1); },
         [&] { plane->setTankFireTime(0); }, 0},
        {"the fuel effects cleared", CPlane::SERIAL_FIRE, [&] { plane->setFuelFire(true); },
         [&] { plane->clearFuelEffectFlags(); }, 0},
        {"a gun cocked", CPlane::SERIAL_GUNS, [&] { plane->gunCocking(0); },
         [&] {
             for (int i = 0; i < kApartWithin && plane->getGun(0).serviceState != kServiceIdle; ++i)
                 ticksShowTheFlags("the gun's service", 1);
         },
         2},
        {"a round fired", CPlane::SERIAL_GUNS, [&] { plane->gunShot(0, 0); }, [&] { tick(); }, 2},
    };
    for (const auto& c : cases)
    {
        c.make();
        EXPECT_EQ(kept() & c.reason, c.reason) << c.what;
        EXPECT_EQ(kept(), reasonsOf(*plane)) << c.what;
        EXPECT_EQ(plane->getUpdateGroup(), kSerial) << c.what;
        c.undo();
        EXPECT_EQ(kept(), reasonsOf(*plane)) << "undone: " << c.what;
        ticksShowTheFlags(c.what, c.ticks);
        EXPECT_EQ(kept(), 0) << "undone: " << c.what;
        EXPECT_EQ(tickUntilApart(), kApart) << "undone: " << c.what;
    }
}

// Blown apart: the explosion's start, then the wreck hidden with its
// effects stopped, each moves its reason; it never steps apart again.
TEST_F(PlaneUpdateGroupTest, AnExplosionKeepsItSerialForGood)
{
    ASSERT_EQ(tickUntilApart(), kApart);
    plane->getAeroplane()->explode();
    bool hidden = false;
    for (int i = 0; i < kApartWithin && !hidden; ++i)
    {
        tick();
        ASSERT_EQ(kept(), reasonsOf(*plane)) << "tick " << i + 1;
        ASSERT_NE(kept() & CPlane::SERIAL_EXPLODED, 0) << "tick " << i + 1;
        ASSERT_EQ(plane->getUpdateGroup(), kSerial) << "tick " << i + 1;
        hidden = plane->isHidden();
    }
    ASSERT_TRUE(hidden);
    EXPECT_NE(kept() & CPlane::SERIAL_EFFECTS_STOPPED, 0);
}

// The heron's siren, bound with its aeroplane, keeps it serial while it flies.
TEST_F(HeronUpdateGroupTest, ASirenBoundKeepsItSerial)
{
    EXPECT_EQ(kept(), CPlane::SERIAL_SIRENS);
    EXPECT_EQ(kept(), reasonsOf(*plane));
    tick(kApartWithin);
    EXPECT_EQ(kept(), reasonsOf(*plane));
    EXPECT_EQ(plane->getUpdateGroup(), kSerial);
}
