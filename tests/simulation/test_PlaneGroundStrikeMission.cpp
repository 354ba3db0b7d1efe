// The trainers' mission's trainer, stalled nose up, falls onto the flat
// field at 43 m/s: its tail and belly strike the ground, the aircraft's
// health falls to nothing, the kill is posted and reported to the mission,
// the broken tail comes off, and it lies wrecked, low and still, as the
// flight monitor's crash report asks. A belly landing at a few m/s before
// it leaves it whole.
#include "SeatedPlayer.h"
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "objects/Damage.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr double kDeg = 3.14159265358979323846 / 180;

int32_t itemNamed(Kestrin::CAeroplane& aeroplane, const char* name)
{
    const auto& items = aeroplane.getPointersToItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (Kestrin::CItem* item = items[i]->asItem(); item && item->getName() == name)
            return static_cast<int32_t>(i);
    return -1;
}

double speedOf(const CPlane& plane)
{
    float v[3];
    plane.getVelocity_wcs(v);
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

TEST_F(WorldCreationTest, ATrainerStalledNoseUpIntoTheFieldAt43MetresASecondIsWrecked)
{
    CPlane* pipit = nullptr;
    CPlane* heron = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTrainers(*this, pipit, heron));
    SSeatedPlayer player(thread, *pipit, 0x7F001);
    ASSERT_TRUE(player.seated);
    Kestrin::CAeroplane& trainer = *pipit->getAeroplane();
    Kestrin::CDynamicBody& body = *trainer.getPointerToDynamicBody();
    const MissionManagerSpace::DBLandscape* landscape = manager.getDBLandscape();
    ASSERT_NE(landscape, nullptr);
    const double x = 3000, z = 3000;
    const double ground = landscape->getHeight(x, z, nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    // The aircraft hands the aeroplane its vulnerability after its first
    // ticks; until then nothing harms it.
    for (int tick = 0; tick < 160; ++tick)
        thread.simulateStep(0.02f);
    ASSERT_GT(trainer.getVulnerability(), 0);

    // A belly landing first: gear up, level at 30 m/s, sinking at 2 m/s.
    const double low[3] = {x, ground + 2.0, z};
    trainer.setInTheFlight(low, 0, 30);
    const double sinking[3] = {30, -2, 0};
    body.setVelocity(sinking);
    bool landed = false;
    for (int tick = 0; tick < 400 && !landed; ++tick)
    {
        thread.simulateStep(0.02f);
        landed = !trainer.isInFlight();
    }
    ASSERT_TRUE(landed);
    for (int tick = 0; tick < 100; ++tick)
        thread.simulateStep(0.02f);
    EXPECT_EQ(pipit->getHealth(), 1.0f) << "a belly landing at 2 m/s leaves it whole";
    EXPECT_EQ(trainer.getLife(), 1.0);

    // Stalled nose up 45 degrees, its tail a metre over the field, falling
    // at 43 m/s.
    const int32_t tail = itemNamed(trainer, "Tail");
    ASSERT_GT(tail, 0);
    ASSERT_TRUE(trainer.isItemPresent(tail));
    body.setOrientation(Kestrin::CDynamicBody::quaternionByYawPitchRoll(0, 45 * kDeg, 0));
    body.setAngularVelocity(Kestrin::Vec3(0, 0, 0));
    const double high[3] = {x, ground + 5.0, z};
    body.setPosition(high);
    const double falling[3] = {0, -43, 0};
    body.setVelocity(falling);
    const size_t eventsBefore = log.events.size();
    int ticks = 0;
    for (; ticks < 500 && !(pipit->getHealth() == 0 && speedOf(*pipit) < 1); ++ticks)
        thread.simulateStep(0.02f);
    EXPECT_LT(ticks, 500);
    EXPECT_EQ(pipit->getHealth(), 0.0f);
    EXPECT_EQ(trainer.getLife(), 0.0);
    EXPECT_FALSE(trainer.isItemPresent(tail)) << "the tail, struck to pieces, came off";
    // The kill the damage part posts (kind 3) for the trainer, by nobody.
    int kills = 0;
    for (size_t i = eventsBefore; i < log.events.size(); ++i)
    {
        const std::vector<uint8_t>& record = log.events[i];
        kills += record.size() >= kEventRecordSize && CWorldTestLog::at<int32_t>(record, 0) == kKillEventKind &&
                 CWorldTestLog::at<int32_t>(record, 164) == pipit->getGID();
    }
    EXPECT_EQ(kills, 1);
    // What the flight monitor reports as a crash: wrecked, under 20 m and
    // under 10 m/s.
    EXPECT_TRUE(pipit->isOutOfAction() || pipit->getHealth() <= 0);
    EXPECT_LT(pipit->getTrueAltitude(), 20);
    EXPECT_LT(speedOf(*pipit), 10);
}
